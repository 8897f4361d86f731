/*
 * Fills and drives the race-history grid of the horse profile. LoadRows rebuilds every cell from
 * rows and ranks_, and OnCellAction opens the window that matches the clicked cell. Sorting
 * reorders rows through a comparer, which UmaSenrekiSorter builds from the helper's ranks.
 * UpdateRanks recomputes ranks_ under a wait cursor and replaces it only after a full success, so
 * LoadRows has to run again afterwards for the grid to show the new ranks.
 */
#include "uma_senreki_grid.h"

#include "db_error_report.h"
#include "grid_text_fit.h"
#include "mdi_child.h"
#include "openers.h"
#include "text_convert.h"
#include "uma_rank_model.h"

void GridUmaSenrekiHelper::SetupGrid()
{
    using namespace uma_senreki;
    GridSenrekiHelper::SetupGrid();
    grid->AppendCols(kColumnCount);
    // LoadRows deletes these rows before it fills the grid.
    grid->AppendRows(2);
    for (int c = 0; c < kColumnCount; ++c) {
        grid->SetColLabelValue(c, u8(kColumns[c].label));
        grid->SetColSize(c, ScaleWidth(kColumns[c].width));
    }
}

void GridUmaSenrekiHelper::LoadRows()
{
    using namespace uma_senreki;
    if (!grid) return;
    // One repaint for the whole fill, not one per cell.
    wxGridUpdateLocker batch(grid);
    // Clears the table and deletes the old rows only when rows exist, so DeleteRows is never
    // called with a count of zero.
    if (grid->GetNumberRows() > 0) {
        table->Clear();
        grid->DeleteRows(0, grid->GetNumberRows());
    }
    // An empty history skips AppendRows and leaves a grid with no rows.
    if (!rows.empty()) grid->AppendRows(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const UmaSenrekiCells cells = makeUmaSenrekiCells(rows[static_cast<size_t>(i)], ranks_);
        for (int c = 0; c < kColumnCount; ++c) {
            grid->SetCellValue(i, c, cells.text[static_cast<size_t>(c)]);
            SetCellColours(i, c, cells.back[static_cast<size_t>(c)], cells.fore[static_cast<size_t>(c)]);
            // Left-aligned columns get no alignment call, so they keep the grid's default.
            if (kColumns[c].align == Align::Centre)
                grid->SetCellAlignment(i, c, wxALIGN_CENTRE, wxALIGN_CENTRE);
            else if (kColumns[c].align == Align::Right)
                grid->SetCellAlignment(i, c, wxALIGN_RIGHT, wxALIGN_CENTRE);
        }
        // The index and passing-order columns get their renderers after the texts are set, and
        // they draw from the cell data instead of the text.
        SetIdxCellRenderer(i, kIdx, cells.idx.speedIdx, cells.idx.paceIdx, cells.idx.senkoIdx, cells.idx.agariIdx);
        SetTsuukajunCellRenderer(i, kTsuukajun, cells.tsuukajun);
    }
    // Runs after every row is filled, so the widths fit the widest text in each column.
    widenColumnsToTexts(*grid);
    grid->ForceRefresh();
}

void GridUmaSenrekiHelper::OnCellAction(int row, int col)
{
    // Returns early for header clicks, the empty area below the rows, or a row past the list.
    if (!grid || row < 0 || row >= static_cast<int>(rows.size())) return;
    MDIParentEx* parent = findMDIParentFrame(grid);
    if (!parent) return;
    const UmaSenrekiAction a = umaSenrekiAction(rows[static_cast<size_t>(row)], col);
    switch (a.kind) {
        case UmaSenrekiAction::RaceSelect:
            opener::openRaceSelectFrame(parent, a.kaisaibi);
            break;
        case UmaSenrekiAction::RaceCard:
            opener::openShutsubahyouFrame(parent, a.code, 13, false);
            break;
        case UmaSenrekiAction::Jockey:
            opener::openJockeyProfile(parent, a.code);
            break;
        case UmaSenrekiAction::Uma:
            opener::openUmaProfile(parent, a.code);
            break;
        case UmaSenrekiAction::None:
            break;
    }
}

wxString GridUmaSenrekiHelper::GetSortKey(int col) const
{
    return col >= 0 && col < uma_senreki::kColumnCount ? wxString(uma_senreki::kColumns[col].sortKey) : wxString();
}

void GridUmaSenrekiHelper::SortRows(GridSortComparer* comparer)
{
    if (!comparer) return;
    // Notifies the comparer of the direction before the sort runs.
    comparer->OnDirectionChanged();
    sortGridRows(rows, comparer);
}

namespace {
// The wait cursor on a window while it lives; the window's own cursor after.
class WaitCursorScope {
public:
    explicit WaitCursorScope(wxWindow* window) : window_(window)
    {
        // With a null window neither the constructor nor the destructor changes any cursor.
        if (!window_) return;
        old_ = window_->GetCursor();
        window_->SetCursor(wxCursor(wxCURSOR_WAIT));
    }
    ~WaitCursorScope()
    {
        if (window_) window_->SetCursor(old_);
    }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    wxWindow* window_;
    wxCursor old_;
};
}  // namespace

bool GridUmaSenrekiHelper::UpdateRanks(wxWindow* busy)
{
    UmaRankMap computed;
    if (!runReportingDbError([&] {
            WaitCursorScope wait(busy);
            // The cursor is restored when this lambda ends or throws, before runReportingDbError
            // reports the error.
            computed = computeUmaRanks(umacode_, rows);
        }))
        return false;
    // Reached only when the whole pass succeeded; after a database error ranks_ keeps its earlier
    // map.
    ranks_ = std::move(computed);
    return true;
}

UmaSenrekiSorter::UmaSenrekiSorter(const GridUmaSenrekiHelper& helper)
{
    // Adds the comparers in the order makeUmaSenrekiComparers returns them.
    for (auto& comparer : makeUmaSenrekiComparers(helper.Ranks())) AddComparer(std::move(comparer));
}

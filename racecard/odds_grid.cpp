/*
 * Draws the odds page into a wxGrid in two forms. Views 8 to 13 become a popularity list:
 * buildNinkiEntries builds it, rankNinkiEntries ranks it, and ShowNinkiList lays it out in groups
 * of 25 rows and three columns. Views 3 to 7 fill a Matrix with sizes, a block order and a
 * callback that lists one block's combinations. ShowMatrix then places each block as a name cell
 * over a label and odds column pair. The runners from SetRows or SetRunners and the odds row from
 * SetOddsRow are read by LoadRows, and a block whose horse is not among the runners is left out.
 */
#include "odds_grid.h"

#include "dbaccess.h"
#include "grid_text_fit.h"
#include "odds_text.h"
#include "race_card_model.h"
#include "text_convert.h"
#include "ui_style.h"

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>

namespace {

// The arrays cover horses 1 to 18; a larger or negative count reads nothing outside them.
int clampedCount(const OddsRow* odds)
{
    if (!odds) return 0;
    return std::clamp(static_cast<int>(odds->runnerCount), 0, kMaxComboUmaban);
}

// Any price under 10, negative ones included, gets the shared kNinkiNoOddsKey. Other entries are
// keyed by sum, which is the price itself or, for a wide range, low plus high: 12 and 20 give 32.
int32_t ninkiKey(int32_t value, int32_t sum) { return value < 10 ? kNinkiNoOddsKey : sum; }

NinkiEntry entry(const wxString& label, int32_t value)
{
    return {label, oddsText(value, wxEmptyString), ninkiKey(value, value)};
}

struct ListWidths {
    int rank, label, odds;
};

// These are unscaled widths of the rank, label and odds columns. View 10 shows a price range and
// gets a wider odds column.
ListWidths listWidths(int view)
{
    switch (view) {
    case 10: return {30, 60, 95};
    case 12: return {30, 65, 65};
    case 13: return {35, 75, 65};
    default: return {30, 45, 65};
    }
}

const wxColour kWhite(255, 255, 255);
const wxColour kBlack(0, 0, 0);
const wxColour kRankGrey(128, 128, 128);

}  // namespace

std::vector<NinkiEntry> buildNinkiEntries(int view, const OddsRow* odds)
{
    std::vector<NinkiEntry> out;
    if (!odds) return out;
    const int n = clampedCount(odds);
    switch (view) {
    case 8:
        if (!odds->HasArray(BetType::Wakuren)) break;
        // Frames run to the smaller of the field and kMaxWakuban. Because j starts at i,
        // same-frame pairs are listed; a negative price leaves the pair out.
        for (int i = 1; i <= std::min(n, kMaxWakuban); ++i)
            for (int j = i; j <= std::min(n, kMaxWakuban); ++j) {
                const int32_t v = odds->GetWakurenOdds(i, j);
                if (v >= 0) out.push_back(entry(wxString::Format("%d-%d", i, j), v));
            }
        break;
    case 9:
        for (int a = 1; a <= n; ++a)
            for (int b = a + 1; b <= n; ++b) out.push_back(entry(wxString::Format("%d-%d", a, b), odds->GetUmarenOdds(a, b)));
        break;
    case 10:
        for (int a = 1; a <= n; ++a)
            for (int b = a + 1; b <= n; ++b) {
                const int32_t lo = odds->GetWideOdds(a, b, false), hi = odds->GetWideOdds(a, b, true);
                out.push_back({wxString::Format("%d-%d", a, b), oddsRangeText(lo, hi, wxEmptyString), ninkiKey(lo, lo + hi)});
            }
        break;
    case 11:
        for (int a = 1; a <= n; ++a)
            for (int b = 1; b <= n; ++b)
                if (a != b) out.push_back(entry(wxString::Format(u8("%d→%d"), a, b), odds->GetUmatanOdds(a, b)));
        break;
    case 12:
        for (int a = 1; a <= n; ++a)
            for (int b = a + 1; b <= n; ++b)
                for (int c = b + 1; c <= n; ++c)
                    out.push_back(entry(wxString::Format("%d-%d-%d", a, b, c), odds->SanrenpukuIndex(a, b, c)));
        break;
    case 13: {
        // This is the count for 18 horses: 18 times 17 times 16 ordered triples.
        out.reserve(4896);
        const wxString format = u8("%d→%d→%d");
        for (int a = 1; a <= n; ++a)
            for (int b = 1; b <= n; ++b)
                for (int c = 1; c <= n; ++c)
                    if (a != b && b != c && a != c)
                        out.push_back(entry(wxString::Format(format, a, b, c), odds->GetSanrentanOdds(a, b, c)));
        break;
    }
    default: break;
    }
    return out;
}

std::vector<int> rankNinkiEntries(std::vector<NinkiEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const NinkiEntry& a, const NinkiEntry& b) { return a.key < b.key; });
    std::vector<int> ranks(entries.size());
    for (size_t f = 0; f < entries.size(); ++f)
        ranks[f] = f > 0 && entries[f].key == entries[f - 1].key ? ranks[f - 1] : static_cast<int>(f) + 1;
    return ranks;
}

// ---------------------------------------------------------------- matrices

struct GridOddsHelper::Matrix {
    // One label and odds cell pair; colourValue is what oddsColour receives for the odds cell.
    struct Combo {
        wxString label;
        wxString odds;
        int32_t colourValue;
    };
    int columns = 0, rows = 0;
    int labelWidth = 0, oddsWidth = 0;
    std::vector<int> blocks;  // the block horses in position order
    // Folded (views 3, 4, 6): lower blocks upside down in column 2C - p - 2
    // from row foldRow - column / 2; else left to right from row foldRow.
    bool folded = false;
    int foldRow = 0;
    bool skipEmptyBlocks = false;
    // Appends the combinations of block horse h in display order. The callbacks set in LoadRows
    // capture its locals by reference, so a Matrix is only used within that call.
    std::function<void(int h, std::vector<Combo>&)> combos;
};

void GridOddsHelper::SetupGrid()
{
    GridHelper::SetupGrid();
    grid->SetColLabelSize(0);
    grid->SetRowLabelSize(0);
}

void GridOddsHelper::SetRows(const std::vector<IBPP::Row>& rows)
{
    std::vector<OddsRunner> runners;
    runners.reserve(rows.size());
    for (const IBPP::Row& r : rows)
        runners.push_back({ibppGet<int>(r, runner_col::kUmaban), ibppGet<int>(r, runner_col::kWakuban),
                           ibppGetWxString(r, runner_col::kUmaname)});
    SetRunners(std::move(runners));
}

void GridOddsHelper::SetRunners(std::vector<OddsRunner> runners)
{
    runnerRows = std::move(runners);
    // The sort is stable, so runners with the same number keep their order and RunnerOf finds the
    // first of them.
    std::stable_sort(runnerRows.begin(), runnerRows.end(),
                     [](const OddsRunner& a, const OddsRunner& b) { return a.umaban < b.umaban; });
}

const OddsRunner* GridOddsHelper::RunnerOf(int umaban) const
{
    const auto it = std::find_if(runnerRows.begin(), runnerRows.end(),
                                 [umaban](const OddsRunner& r) { return r.umaban == umaban; });
    return it == runnerRows.end() ? nullptr : &*it;
}

void GridOddsHelper::ClearGrid()
{
    if (!grid) return;
    if (table) table->Clear();
    if (grid->GetNumberRows() > 0) grid->DeleteRows(0, grid->GetNumberRows());
    if (grid->GetNumberCols() > 0) grid->DeleteCols(0, grid->GetNumberCols());
}

void GridOddsHelper::LoadRows()
{
    // A view outside 3 to 13 throws before the grid is checked, even when there is no grid.
    if (viewType < 3 || viewType > 13) throw std::runtime_error("Not implemented.");
    if (!grid) return;
    const OddsRow* odds = oddsRow;
    const int n = clampedCount(odds);
    if (viewType >= 8) {
        const ListWidths w = listWidths(viewType);
        ShowNinkiList(buildNinkiEntries(viewType, odds), w.rank, w.label, w.odds);
        return;
    }
    using Combo = Matrix::Combo;
    Matrix m;
    const int axis = viewValue;
    const bool trio = viewType == 6 || viewType == 7;
    // Too few horses for the combination, or an axis outside the field: an empty grid.
    const bool drawable = odds && (trio ? n >= 3 && axis >= 1 && axis <= n : n >= 2);
    if (!drawable) {
        grid->BeginBatch();
        ClearGrid();
        grid->EndBatch();
        grid->ForceRefresh();
        return;
    }
    switch (viewType) {
    case 3:
    case 4:
        // Horse n has no higher partner, so only horses 1 to n - 1 head blocks. With 18 horses
        // there are 18 columns, 19 rows and fold row 18, with nine blocks across row 0. Block 10,
        // at position 18, folds to column 16 at row 18 - 8 = 10, under block 9's nine
        // combinations. Block 17 lands in column 2 at row 17, under block 2's sixteen.
        for (int h = 1; h < n; ++h) m.blocks.push_back(h);
        m.columns = (n - 1) / 2 * 2 + 2;
        m.rows = n % 2 ? n : n + 1;
        m.folded = true;
        m.foldRow = n;
        m.labelWidth = 46;
        m.oddsWidth = viewType == 3 ? 70 : 90;
        m.combos = [&, wide = viewType == 4](int h, std::vector<Combo>& out) {
            for (int b = h + 1; b <= n; ++b) {
                const wxString label = wxString::Format("%d-%d", h, b);
                if (wide) {
                    const int32_t lo = odds->GetWideOdds(h, b, false), hi = odds->GetWideOdds(h, b, true);
                    // A wide cell is coloured by its lower price.
                    out.push_back({label, oddsRangeText(lo, hi, wxEmptyString), lo});
                } else {
                    const int32_t v = odds->GetUmarenOdds(h, b);
                    out.push_back({label, oddsText(v, wxEmptyString), v});
                }
            }
        };
        break;
    case 5:
        // Each horse heads a block of n - 1 ordered pairs. With 18 horses, blocks 1 to 9 fill rows
        // 0 to 17, and block 10 starts again in column 0 at row 18.
        for (int h = 1; h <= n; ++h) m.blocks.push_back(h);
        m.columns = (n - 1) / 2 * 2 + 2;
        m.rows = 2 * n;
        m.foldRow = n;
        m.labelWidth = 50;
        m.oddsWidth = 70;
        m.combos = [&](int h, std::vector<Combo>& out) {
            for (int b = 1; b <= n; ++b)
                if (b != h) {
                    const int32_t v = odds->GetUmatanOdds(h, b);
                    out.push_back({wxString::Format(u8("%d→%d"), h, b), oddsText(v, wxEmptyString), v});
                }
        };
        break;
    case 6:
        // The axis heads no block, and the last horse has no higher partner.
        for (int h = 1; h < n; ++h)
            if (h != axis) m.blocks.push_back(h);
        m.columns = (n - 2) / 2 * 2 + 2;
        m.rows = (n - 1) % 2 ? n - 1 : n;
        m.folded = true;
        m.foldRow = n - 1;
        // With the axis at n, block n - 1 has no partner left and is not drawn.
        m.skipEmptyBlocks = true;
        m.labelWidth = m.oddsWidth = 70;
        m.combos = [&](int h, std::vector<Combo>& out) {
            for (int u = h + 1; u <= n; ++u) {
                if (u == axis) continue;
                int t[3] = {axis, h, u};
                // The triple is sorted so that label and lookup both use rising order, wherever
                // the axis falls.
                std::sort(t, t + 3);
                const int32_t v = odds->SanrenpukuIndex(t[0], t[1], t[2]);
                out.push_back({wxString::Format("%d-%d-%d", t[0], t[1], t[2]), oddsText(v, wxEmptyString), v});
            }
        };
        break;
    case 7:
        for (int h = 1; h <= n; ++h)
            if (h != axis) m.blocks.push_back(h);
        m.columns = (n - 2) / 2 * 2 + 2;
        m.rows = 2 * n - 2;
        m.foldRow = n - 1;
        m.labelWidth = m.oddsWidth = 70;
        m.combos = [&](int h, std::vector<Combo>& out) {
            for (int u = 1; u <= n; ++u) {
                if (u == h || u == axis) continue;
                const int32_t v = odds->GetSanrentanOdds(axis, h, u);
                out.push_back({wxString::Format(u8("%d→%d→%d"), axis, h, u), oddsText(v, wxEmptyString), v});
            }
        };
        break;
    default: break;
    }
    ShowMatrix(m);
}

void GridOddsHelper::ShowMatrix(const Matrix& m)
{
    grid->BeginBatch();
    ClearGrid();
    grid->AppendCols(m.columns);
    grid->AppendRows(m.rows);
    std::vector<Matrix::Combo> combos;
    for (size_t i = 0; i < m.blocks.size(); ++i) {
        const int h = m.blocks[i];
        const int p = 2 * static_cast<int>(i);
        const OddsRunner* runner = RunnerOf(h);
        if (!runner) continue;
        combos.clear();
        m.combos(h, combos);
        if (m.skipEmptyBlocks && combos.empty()) continue;
        int col = p, row = 0;
        // Only positions in the first row set column widths; folded or later blocks use the widths
        // of the columns they land in.
        if (p < m.columns) {
            grid->SetColSize(col, ScaleWidth(m.labelWidth));
            grid->SetColSize(col + 1, ScaleWidth(m.oddsWidth));
        } else if (m.folded) {
            col = 2 * m.columns - p - 2;
            row = m.foldRow - col / 2;
        } else {
            col = p - m.columns;
            row = m.foldRow;
        }
        // A block that would land outside the grid is not drawn.
        if (col < 0 || col + 1 >= m.columns || row < 0 || row >= m.rows) continue;
        // A negative frame number is drawn with frame 0's colours.
        const auto waku = static_cast<uint32_t>(std::max(0, runner->wakuban));
        grid->SetCellValue(row, col, wxString::Format("%d.", h) + runner->umaname);
        SetCellColours(row, col, getWakuColour(waku), getWakuTextColour(waku));
        grid->SetCellSize(row, col, 1, 2);
        grid->SetCellAlignment(row, col, wxALIGN_CENTRE, wxALIGN_CENTRE);
        for (size_t k = 0; k < combos.size(); ++k) {
            const int r = row + 1 + static_cast<int>(k);
            // Combinations beyond the last grid row are dropped.
            if (r >= m.rows) break;
            grid->SetCellValue(r, col, combos[k].label);
            SetCellColours(r, col, kWhite, kBlack);
            grid->SetCellAlignment(r, col, wxALIGN_CENTRE, wxALIGN_CENTRE);
            grid->SetCellValue(r, col + 1, combos[k].odds);
            SetCellColours(r, col + 1, kWhite, oddsColour(combos[k].colourValue));
            grid->SetCellAlignment(r, col + 1, wxALIGN_RIGHT, wxALIGN_CENTRE);
        }
    }
    // The set widths were measured with narrower fonts: a long name heading
    // its block widens the block's combination column.
    widenColumnsToTexts(*grid);
    grid->EndBatch();
    grid->ForceRefresh();
}

// ---------------------------------------------------------------- popularity lists

namespace {

// Figures in the same places draw equally wide: the fonts' figures are all of one width.
wxString textShape(const wxString& text)
{
    wxString shape;
    // Example: 12.3 and 45.6 share the shape 00.0.
    for (const wxUniChar ch : text) shape += ch >= '0' && ch <= '9' ? wxUniChar('0') : ch;
    return shape;
}

// Thousands of cells of a few shapes: measured is the first column of a
// kind that holds a shape not seen before, and every column of the kind
// takes the widest width.
void widenListColumns(wxGrid& grid, const int (&widths)[3])
{
    std::set<wxString> seen[3];
    std::vector<int> probe;
    for (int c = 0; c < grid.GetNumberCols(); ++c)
        for (int r = 0; r < grid.GetNumberRows(); ++r)
            if (seen[c % 3].insert(textShape(grid.GetCellValue(r, c))).second && (probe.empty() || probe.back() != c))
                probe.push_back(c);
    widenColumnsToTexts(grid, probe);
    int widest[3] = {widths[0], widths[1], widths[2]};
    for (const int c : probe) widest[c % 3] = std::max(widest[c % 3], grid.GetColSize(c));
    // Every column of a kind takes the widest measured width of that kind, and never less than the
    // given width.
    for (int c = 0; c < grid.GetNumberCols(); ++c) grid.SetColSize(c, widest[c % 3]);
}

}  // namespace

void GridOddsHelper::ShowNinkiList(std::vector<NinkiEntry> entries, int rankWidth, int labelWidth, int oddsWidth)
{
    if (!grid) return;
    constexpr int kRows = 25;
    grid->BeginBatch();
    ClearGrid();
    const std::vector<int> ranks = rankNinkiEntries(entries);
    if (!entries.empty()) {
        // The count is rounded up: 153 entries make seven groups and 21 columns, with 3 rows in
        // the last group.
        const int groups = static_cast<int>((entries.size() + kRows - 1) / kRows);
        grid->AppendCols(groups * 3);
        grid->AppendRows(kRows);
    }
    const int widths[3] = {ScaleWidth(rankWidth), ScaleWidth(labelWidth), ScaleWidth(oddsWidth)};
    for (size_t f = 0; f < entries.size(); ++f) {
        const NinkiEntry& e = entries[f];
        // Entries run down a group's 25 rows and then move on to the next three columns.
        const int row = static_cast<int>(f) % kRows;
        const int col = static_cast<int>(f) / kRows * 3;
        if (row == 0)
            for (int k = 0; k < 3; ++k) grid->SetColSize(col + k, widths[k]);
        grid->SetCellValue(row, col, wxString::Format("%d", ranks[f]));
        SetCellColours(row, col, kRankGrey, kWhite);
        grid->SetCellAlignment(row, col, wxALIGN_CENTRE, wxALIGN_CENTRE);
        grid->SetCellValue(row, col + 1, e.label);
        SetCellColours(row, col + 1, kWhite, kBlack);
        grid->SetCellAlignment(row, col + 1, wxALIGN_CENTRE, wxALIGN_CENTRE);
        grid->SetCellValue(row, col + 2, e.odds);
        // An entry without a price is coloured as the value 1 instead of by its key.
        SetCellColours(row, col + 2, kWhite, oddsColour(e.key == kNinkiNoOddsKey ? 1 : e.key));
        grid->SetCellAlignment(row, col + 2, wxALIGN_RIGHT, wxALIGN_CENTRE);
    }
    widenListColumns(*grid, widths);
    grid->EndBatch();
    grid->ForceRefresh();
}

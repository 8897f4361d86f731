/*
 * GridHelper ties one controller to one wxGrid: it sets up the grid's look, shows tooltips for
 * clipped cells, and watches scrolling and resizing. It also lets go of the grid, or deletes
 * itself, when the grid is destroyed. GridSorter maps grids to their helpers and turns each
 * column-sort event into a comparer, which it picks from the helper's sort key. The helper then
 * reorders and reshows its rows. The two objects hold pointers to each other (helper->sorter,
 * helpers_), and every path that unbinds one side also clears the other. Attach must come before
 * SetupGrid, BindGridDestroy or any cell call.
 */
#include "grid_sort.h"

#include "debug_report.h"
#include "grid_freeze.h"
#include "ui_style.h"

#include <cmath>
#include <stdexcept>

namespace {

// The same list is used both to bind and to unbind, so the two sets of handlers stay matched.
const wxEventTypeTag<wxScrollWinEvent> kScrollEvents[] = {
    wxEVT_SCROLLWIN_TOP,      wxEVT_SCROLLWIN_BOTTOM,   wxEVT_SCROLLWIN_LINEUP,      wxEVT_SCROLLWIN_LINEDOWN,
    wxEVT_SCROLLWIN_PAGEUP,   wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE,
};

bool endsWith(const wxString& text, const wxString& tail)
{
    // A tail longer than the text never matches, so "DESC" does not end "ESC".
    return text.length() >= tail.length() && text.compare(text.length() - tail.length(), tail.length(), tail) == 0;
}

}  // namespace

wxGridCellCoords gridCellAt(const wxGrid& grid, const wxWindow* window, const wxPoint& pos)
{
    const wxWindow* cellWindows[] = {grid.GetGridWindow(), grid.GetFrozenColGridWindow(), grid.GetFrozenRowGridWindow(),
                                     grid.GetFrozenCornerGridWindow()};
    // Frozen cell windows are null while nothing is frozen; the null check on `window` keeps a
    // null from matching those entries.
    if (!window || std::find(std::begin(cellWindows), std::end(cellWindows), window) == std::end(cellWindows))
        return wxGridCellCoords(-1, -1);
    // The toolkit names its cell windows by the place they take in the grid.
    wxGridWindow* cells = grid.DevicePosToGridWindow(window->GetPosition());
    // Null when no cell window lies at that position.
    if (!cells) return wxGridCellCoords(-1, -1);
    // As the toolkit's own mouse handling: the window's offset beside the
    // frozen parts first, then its scroll position.
    const wxPoint logical = grid.CalcGridWindowUnscrolledPosition(pos + grid.GetGridWindowOffset(cells), cells);
    return wxGridCellCoords(grid.YToRow(logical.y, false, cells), grid.XToCol(logical.x, false, cells));
}

bool parseLeadingNumber(const wxString& text, double& value)
{
    // Works on UTF-8 bytes, so full-width digits are not figures here.
    const std::string s = text.utf8_string();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const char* begin = s.c_str() + i;
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    // Overflow such as "1e999" gives infinity and is refused here.
    if (end == begin || !std::isfinite(v)) return false;
    // strtod also reads "inf", "nan" and hexadecimal forms: only plain numbers count.
    for (const char* p = begin; p < end; ++p)
        if (!(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == '-' || *p == '+')) return false;
    // `value` is written only on success. An exponent form such as "2e3" fails as a whole instead
    // of yielding 2.
    value = v;
    return true;
}

// ---------------------------------------------------------------- GridHelper

GridHelper::GridHelper() : alive(std::make_shared<bool>(true)) {}

// Clearing the token first makes any AfterScroll already queued by OnGridScroll do nothing once
// this object is gone.
GridHelper::~GridHelper()
{
    *alive = false;
    // Detaching from the sorter keeps it from holding a pointer to a deleted helper.
    if (sorter) sorter->RemoveGridHelper(this);
    if (grid) {
        UnbindGrid();
        if (destroyBound) gridWindow->Unbind(wxEVT_DESTROY, &GridHelper::OnGridDestroy, this);
    }
}

void GridHelper::Attach(wxGrid* g, wxGridStringTable* t, bool setup)
{
    // Re-attaching drops every binding on the old grid. handlersBound becomes false, so only a
    // later SetupGrid binds handlers on the new grid.
    if (grid) {
        UnbindGrid();
        if (destroyBound) gridWindow->Unbind(wxEVT_DESTROY, &GridHelper::OnGridDestroy, this);
        destroyBound = false;
    }
    grid = g;
    gridWindow = g;
    table = t;
    // The `true` hands ownership of the table to the grid.
    grid->SetTable(table, true, wxGrid::wxGridSelectCells);
    grid->Bind(wxEVT_DESTROY, &GridHelper::OnGridDestroy, this);
    destroyBound = true;
    if (setup) SetupGrid();
}

void GridHelper::AttachGrid(wxGrid* g) { Attach(g, new wxGridStringTable(0, 0), true); }

void GridHelper::OnCellAction(int, int) {}
void GridHelper::OnCellRightClick(int, int) {}
void GridHelper::OnScrolledToBottom() {}
wxString GridHelper::GetSortKey(int) const { return {}; }
void GridHelper::SortRows(GridSortComparer*) {}
std::unique_ptr<GridSortComparer> GridHelper::CreateTextComparer(int) { return nullptr; }
std::unique_ptr<GridSortComparer> GridHelper::CreateNumericComparer(int) { return nullptr; }

void GridHelper::ClearRows()
{
    if (table && table->GetNumberRows() > 0) table->DeleteRows(0, static_cast<size_t>(table->GetNumberRows()));
}

void GridHelper::SetupGrid()
{
    grid->EnableEditing(false);
    grid->EnableDragGridSize(false);
    grid->EnableDragColMove(false);
    grid->EnableHidingColumns(false);
    grid->EnableDragColSize(false);
    grid->EnableDragRowSize(false);
    const wxFont font = createDefaultFont(false);
    grid->SetLabelFont(font.Bold());
    grid->SetDefaultCellFont(font);
    grid->SetRowLabelSize(1);

    // Guarded so that calling SetupGrid again from overrides never binds the same handlers twice.
    if (!handlersBound) {
        cellWindow = grid->GetGridWindow();
        cellWindow->Bind(wxEVT_MOTION, &GridHelper::OnGridMotion, this);
        cellWindow->Bind(wxEVT_SIZE, &GridHelper::OnGridSize, this);
        for (const auto& type : kScrollEvents) grid->Bind(type, &GridHelper::OnGridScroll, this);
        grid->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &GridHelper::OnLabelLeftClick, this);
        handlersBound = true;
    }
    // Frozen windows exist only while columns are frozen, which is why KeepNamingColumns calls
    // this again.
    BindCellWindows();
}

void GridHelper::BindCellWindows()
{
    if (!handlersBound) return;
    for (wxWindow* w : {grid->GetFrozenColGridWindow(), grid->GetFrozenRowGridWindow(), grid->GetFrozenCornerGridWindow()}) {
        // Skips windows that are absent or already bound, so repeated calls bind each window once.
        if (!w || std::find(frozenWindows.begin(), frozenWindows.end(), w) != frozenWindows.end()) continue;
        w->Bind(wxEVT_MOTION, &GridHelper::OnGridMotion, this);
        w->Bind(wxEVT_DESTROY, &GridHelper::OnCellWindowDestroy, this);
        frozenWindows.push_back(w);
    }
}

void GridHelper::OnCellWindowDestroy(wxWindowDestroyEvent& event)
{
    // Skipped so the grid and other handlers still see the destroy event.
    event.Skip();
    auto* w = dynamic_cast<wxWindow*>(event.GetEventObject());
    const auto it = std::find(frozenWindows.begin(), frozenWindows.end(), w);
    if (it == frozenWindows.end()) return;
    frozenWindows.erase(it);
    // Forgets the window so a later window at the same address is not taken as already showing its
    // tooltip.
    if (lastTipWindow == w) lastTipWindow = nullptr;
}

void GridHelper::UnbindGrid()
{
    if (!handlersBound) return;
    for (wxWindow* w : frozenWindows) {
        w->Unbind(wxEVT_MOTION, &GridHelper::OnGridMotion, this);
        w->Unbind(wxEVT_DESTROY, &GridHelper::OnCellWindowDestroy, this);
    }
    frozenWindows.clear();
    lastTipWindow = nullptr;
    // The main cell window's destruction is not tracked; it is unbound here while the grid still
    // exists.
    cellWindow->Unbind(wxEVT_MOTION, &GridHelper::OnGridMotion, this);
    cellWindow->Unbind(wxEVT_SIZE, &GridHelper::OnGridSize, this);
    for (const auto& type : kScrollEvents) gridWindow->Unbind(type, &GridHelper::OnGridScroll, this);
    gridWindow->Unbind(wxEVT_GRID_LABEL_LEFT_CLICK, &GridHelper::OnLabelLeftClick, this);
    handlersBound = false;
}

void GridHelper::GridDestroyed()
{
    UnbindGrid();
    grid = nullptr;
    // Everything is cleared before the possible `delete this`, and nothing is touched after it.
    gridWindow = cellWindow = nullptr;
    table = nullptr;
    destroyBound = false;
    if (deleteWithGrid) delete this;
}

void GridHelper::OnGridDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Only the grid's own destroy event counts, not one for another object.
    if (gridWindow && event.GetEventObject() == gridWindow) GridDestroyed();
}

void GridHelper::BindGridDestroy()
{
    // Throws before setting the flag, so a helper never waits for the destruction of a grid it
    // does not have.
    if (!grid) throw std::runtime_error("グリッドがアタッチされていません");
    deleteWithGrid = true;
}

// The scaled width is truncated toward zero.
int GridHelper::ScaleWidth(int width) const { return static_cast<int>(width * getUiScale(largeFont)); }

void GridHelper::UseLargeFontInCells()
{
    if (!largeFont) return;
    const wxFont font = createDefaultFont(true);
    grid->SetDefaultCellFont(font);
    grid->SetLabelFont(font.Bold());
    int w = 0, h = 0;
    // The sample mixes kanji with Latin letters, so the measured height covers both scripts; rows
    // get 6 extra pixels and labels 8.
    grid->GetTextExtent(wxString::FromUTF8("漢字Ag"), &w, &h, nullptr, nullptr, &font);
    grid->SetDefaultRowSize(h + 6, true);
    grid->SetColLabelSize(h + 8);
}

void GridHelper::SetColumnRenderer(int col, wxGridCellRenderer* renderer)
{
    auto* attr = new wxGridCellAttr;
    attr->SetRenderer(renderer);
    // Each call installs a new column attribute, which replaces any earlier one set for that
    // column.
    grid->SetColAttr(col, attr);
}

void GridHelper::SetCellColours(int row, int col, const wxColour& back, const wxColour& text)
{
    if (back.IsOk()) grid->SetCellBackgroundColour(row, col, back);
    if (text.IsOk()) grid->SetCellTextColour(row, col, text);
}

void GridHelper::SetRowHidden(int row, bool hidden)
{
    // Unhiding restores the default row height, not a height set earlier, and a row that is
    // already visible keeps its size.
    if (hidden)
        grid->SetRowSize(row, 0);
    else if (grid->GetRowSize(row) == 0)
        grid->SetRowSize(row, grid->GetDefaultRowSize());
}

bool GridHelper::IsRowHidden(int row) const { return grid->GetRowSize(row) == 0; }

wxString GridHelper::GetToolTipText(int row, int col) const
{
    // Also catches the (-1, -1) that gridCellAt returns off the cells.
    if (row < 0 || col < 0 || !toolTips || !grid || !table) return {};
    if (row >= table->GetNumberRows() || col >= table->GetNumberCols()) return {};
    const wxString text = table->GetValue(row, col);
    int width = 0, height = 0;
    const wxFont font = grid->GetDefaultCellFont();
    grid->GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
    // A 120-pixel text in a 100-pixel column gives the text, and an 80-pixel one gives empty. A
    // text exactly as wide as the column also shows its tooltip.
    return width < grid->GetColSize(col) ? wxString() : text;
}

void GridHelper::ShowToolTipAt(wxWindow* window, const wxPoint& pos)
{
    if (!grid || !table || !window || table->GetNumberRows() < 1 || table->GetNumberCols() < 1) return;
    const wxGridCellCoords cell = gridCellAt(*grid, window, pos);
    // Motion within the same cell leaves the tooltip alone, so it is not reset on every pixel
    // moved.
    if (window == lastTipWindow && cell.GetRow() == lastTipRow && cell.GetCol() == lastTipCol) return;
    // Each cell window has a tooltip of its own.
    currentTip = GetToolTipText(cell.GetRow(), cell.GetCol());
    window->SetToolTip(currentTip);
    lastTipWindow = window;
    lastTipRow = cell.GetRow();
    lastTipCol = cell.GetCol();
}

void GridHelper::OnGridMotion(wxMouseEvent& event)
{
    // Passed on as well: the grid's own hover and drag handling need it.
    event.Skip();
    ShowToolTipAt(dynamic_cast<wxWindow*>(event.GetEventObject()), event.GetPosition());
}

void GridHelper::OnGridScroll(wxScrollWinEvent& event)
{
    event.Skip();
    // The grid scrolls after the handlers bound here; look once it has.
    std::weak_ptr<bool> token = alive;
    grid->CallAfter([this, token] {
        if (auto a = token.lock(); a && *a) AfterScroll();
    });
}

void GridHelper::AfterScroll()
{
    if (!grid) return;
    int unitX = 0, unitY = 0;
    grid->GetScrollPixelsPerUnit(&unitX, &unitY);
    // Example: 20 pixels per unit at view start 10 gives top 200. With 300 visible of a 500-pixel
    // virtual height, 500 >= 500 reports the bottom.
    const int top = grid->GetViewStart().y * unitY;
    const int visible = grid->GetGridWindow()->GetClientSize().y;
    if (top + visible >= grid->GetVirtualSize().y) OnScrolledToBottom();
    // Grids that fill only the visible rows need a reload after each scroll.
    if (reloadOnViewChange) LoadRows();
}

void GridHelper::OnGridSize(wxSizeEvent& event)
{
    event.Skip();
    // A resize changes both which rows are visible and whether the naming columns still fit in
    // half the width.
    if (reloadOnViewChange) LoadRows();
    KeepNamingColumns();
}

void GridHelper::KeepNamingColumns()
{
    // With no naming columns set, the freeze state of the grid is never touched.
    if (!grid || namingColumns <= 0) return;
    freezeNamingColumns(*grid, namingColumns);
    BindCellWindows();
}

void GridHelper::OnLabelLeftClick(wxGridEvent&)
{
    // Not passed on: a label click never selects a column; the sort event
    // still comes when the button is released.
    grid->ClearSelection();
}

// ---------------------------------------------------------------- GridSorter

GridSorter::~GridSorter()
{
    // Clears each helper's back pointer so that a helper deleted later does not call into this
    // sorter.
    for (auto& [grid, helper] : helpers_) {
        grid->Unbind(wxEVT_GRID_COL_SORT, &GridSorter::OnSort, this);
        grid->Unbind(wxEVT_DESTROY, &GridSorter::OnGridDestroyed, this);
        if (helper->sorter == this) helper->sorter = nullptr;
    }
}

void GridSorter::AddGridHelper(GridHelper* helper)
{
    wxGrid* grid = helper->GetGrid();
    if (!grid) return;
    // A helper moving from another sorter is removed there first, so it is never registered with
    // two sorters.
    if (helper->sorter && helper->sorter != this) helper->sorter->RemoveGridHelper(helper);
    auto [it, inserted] = helpers_.insert({grid, helper});
    // The grid is already registered, so its events are already bound. Only the helper is swapped,
    // and the replaced helper loses its link to this sorter.
    if (!inserted) {
        if (it->second != helper && it->second->sorter == this) it->second->sorter = nullptr;
        it->second = helper;
    } else {
        grid->Bind(wxEVT_GRID_COL_SORT, &GridSorter::OnSort, this);
        grid->Bind(wxEVT_DESTROY, &GridSorter::OnGridDestroyed, this);
    }
    helper->sorter = this;
}

void GridSorter::RemoveGridHelper(GridHelper* helper)
{
    for (auto it = helpers_.begin(); it != helpers_.end(); ++it) {
        if (it->second != helper) continue;
        it->first->Unbind(wxEVT_GRID_COL_SORT, &GridSorter::OnSort, this);
        it->first->Unbind(wxEVT_DESTROY, &GridSorter::OnGridDestroyed, this);
        // The loop stops right after erasing, because the iterator is no longer valid.
        helpers_.erase(it);
        break;
    }
    if (helper->sorter == this) helper->sorter = nullptr;
}

void GridSorter::OnGridDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // The map is keyed by wxWindow*, because during destruction only the window part of the grid
    // can be relied on.
    auto it = helpers_.find(dynamic_cast<wxWindow*>(event.GetEventObject()));
    if (it == helpers_.end()) return;
    it->first->Unbind(wxEVT_GRID_COL_SORT, &GridSorter::OnSort, this);
    it->first->Unbind(wxEVT_DESTROY, &GridSorter::OnGridDestroyed, this);
    if (it->second->sorter == this) it->second->sorter = nullptr;
    helpers_.erase(it);
}

void GridSorter::AddComparer(std::unique_ptr<GridSortComparer> comparer)
{
    if (!comparer) return;
    const wxString name = comparer->GetName();
    auto it = comparers_.find(name);
    // Assigning below destroys the old comparer, so current_ must not go on pointing at it.
    if (it != comparers_.end() && it->second.get() == current_) current_ = nullptr;
    comparers_[name] = std::move(comparer);
}

GridSortComparer* GridSorter::GetRegisteredComparer(const wxString& name) const
{
    auto it = comparers_.find(name);
    return it == comparers_.end() ? nullptr : it->second.get();
}

GridSortComparer* GridSorter::FindComparer(const wxString& name)
{
    // Clicking the same named sort again only flips its direction.
    if (current_ && current_->GetName() == name) {
        current_->InvertDirection();
        return current_;
    }
    GridSortComparer* found = GetRegisteredComparer(name);
    if (!found) return nullptr;
    current_ = found;
    // The per-column comparer is dropped because current_ now points to a registered one.
    columnComparer_.reset();
    // SetDescending also runs OnDirectionChanged, even when the direction does not change.
    found->SetDescending(found->GetDefaultDescending());
    return found;
}

bool GridSorter::IsGridFocused(wxGrid* grid) const
{
    // Focus usually rests on a child window of the grid, so each parent up the chain is checked.
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == grid) return true;
    return false;
}

void GridSorter::OnSort(wxGridEvent& event)
{
    auto* grid = dynamic_cast<wxGrid*>(event.GetEventObject());
    if (!grid) return;
    if (!IsGridFocused(grid)) {
        // The first click only focuses; no sort mark for a sort that did not happen.
        grid->SetFocus();
        event.Veto();
        return;
    }
    // Allow lets the grid show its sort mark; Veto leaves the earlier mark in place.
    if (SortByColumn(grid, event.GetCol()))
        event.Allow();
    else
        event.Veto();
}

bool GridSorter::SortByColumn(wxGrid* grid, int col)
{
    auto it = helpers_.find(grid);
    if (it == helpers_.end()) return false;
    GridHelper* helper = it->second;
    const wxString key = helper->GetSortKey(col);
    if (key.empty()) return false;

    GridSortComparer* comparer = nullptr;
    // "NumericDESC" and "TextDESC" build the same comparers as their plain keys; the suffix only
    // changes direction below.
    const bool numeric = key == "Numeric" || key == "NumericDESC";
    if (numeric || key == "Text" || key == "TextDESC") {
        std::unique_ptr<GridSortComparer> made =
            numeric ? helper->CreateNumericComparer(col) : helper->CreateTextComparer(col);
        if (!made) return false;
        // Keys include the grid pointer and the column, so another click on the same column flips
        // direction, while a different column replaces the comparer.
        if (current_ && current_->IsSameComparer(*made)) {
            current_->InvertDirection();
        } else {
            columnComparer_ = std::move(made);
            current_ = columnComparer_.get();
        }
        // A DESC column: descending on the first click and on every further one.
        if (endsWith(key, "DESC")) current_->InvertDirection();
        comparer = current_;
    } else {
        comparer = FindComparer(key);
    }
    // A key naming no registered comparer is reported and the sort refused.
    if (!comparer) {
        debugReport("GridSorter::OnSort", "false", "指定されたComparer名が存在しません");
        return false;
    }
    // Selection is cleared after the rows are reshown, because selected cells would now mark
    // different rows.
    helper->SortRows(comparer);
    helper->ShowSortedRows();
    grid->ClearSelection();
    return true;
}

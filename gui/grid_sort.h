// The grid framework: GridHelper, the controller behind every wxGrid of the
// program, and column sorting through named comparers (GridSorter).
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/grid.h>

class GridSorter;

// Orders the rows of one controller. Descending comparers sort with the
// arguments of Compare swapped.
class GridSortComparer {
public:
    virtual ~GridSortComparer() = default;
    // The name a sort key selects it by ("Text", "Numeric" or a registered name).
    virtual wxString GetName() const = 0;
    // The direction in which it starts when it becomes current.
    virtual bool GetDefaultDescending() const { return false; }
    // Runs after every change of `descending` (e.g. to take a snapshot).
    virtual void OnDirectionChanged() {}
    // Identity: two comparers with equal keys are the same comparer.
    virtual wxString GetKey() const { return GetName(); }
    bool IsSameComparer(const GridSortComparer& other) const { return GetKey() == other.GetKey(); }

    void SetDescending(bool value)
    {
        descending = value;
        OnDirectionChanged();
    }
    void InvertDirection() { SetDescending(!descending); }

    bool descending = false;
};

// A comparer over rows of type Row.
template <class Row>
class GridRowComparer : public GridSortComparer {
public:
    // Whether a comes before b in ascending order.
    virtual bool Compare(const Row& a, const Row& b) const = 0;
    bool Before(const Row& a, const Row& b) const { return descending ? Compare(b, a) : Compare(a, b); }
};

// Sorts rows with a comparer made for them; false (rows unchanged) for a
// comparer of another row type or none. Equal rows keep their order.
template <class Row>
bool sortGridRows(std::vector<Row>& rows, const GridSortComparer* comparer)
{
    auto* typed = dynamic_cast<const GridRowComparer<Row>*>(comparer);
    if (!typed) return false;
    std::stable_sort(rows.begin(), rows.end(), [typed](const Row& a, const Row& b) { return typed->Before(a, b); });
    return true;
}

// The cell under `pos` of `window`, one of the grid's cell windows (the main
// one or that of its frozen columns or rows), found as the toolkit finds it:
// each window shows its own columns and rows, the main one scrolled and
// beside the frozen ones. (-1, -1) off the cells or for another window.
wxGridCellCoords gridCellAt(const wxGrid& grid, const wxWindow* window, const wxPoint& pos);

// The number a cell text starts with (after blanks; sign and decimals
// allowed), or false when it has none.
bool parseLeadingNumber(const wxString& text, double& value);

// The per-column comparers for the keys "Text" and "Numeric": they compare
// the value that `text` gives for a row. Numeric ones put rows without a
// number after all numbers (in ascending order).
template <class Row>
class ColumnTextComparer : public GridRowComparer<Row> {
public:
    using TextOf = std::function<wxString(const Row&)>;
    ColumnTextComparer(const wxGrid* grid, int col, TextOf text) : grid_(grid), col_(col), text_(std::move(text)) {}
    wxString GetName() const override { return "Text"; }
    wxString GetKey() const override { return wxString::Format("Text Grid:%p , Row:%03d", grid_, col_); }
    bool Compare(const Row& a, const Row& b) const override { return text_(a) < text_(b); }

private:
    const wxGrid* grid_;
    int col_;
    TextOf text_;
};

template <class Row>
class ColumnNumericComparer : public GridRowComparer<Row> {
public:
    using TextOf = std::function<wxString(const Row&)>;
    ColumnNumericComparer(const wxGrid* grid, int col, TextOf text) : grid_(grid), col_(col), text_(std::move(text)) {}
    wxString GetName() const override { return "Numeric"; }
    wxString GetKey() const override { return wxString::Format("Numeric Grid:%p , Row:%03d", grid_, col_); }
    bool Compare(const Row& a, const Row& b) const override
    {
        double x = 0, y = 0;
        const bool hx = parseLeadingNumber(text_(a), x), hy = parseLeadingNumber(text_(b), y);
        if (hx != hy) return hx;
        return hx && x < y;
    }

private:
    const wxGrid* grid_;
    int col_;
    TextOf text_;
};

// The controller of one grid: loads its rows, sets up its columns, gives sort
// keys and comparers and acts on cells. The grid (and its table) belong to
// the window; the window deletes the controller or lets the grid's
// destruction do it (BindGridDestroy).
class GridHelper {
public:
    GridHelper();
    virtual ~GridHelper();
    GridHelper(const GridHelper&) = delete;
    GridHelper& operator=(const GridHelper&) = delete;

    // Gives the table to the grid (which owns it, cell selection) and runs
    // SetupGrid when `setup`.
    virtual void Attach(wxGrid* grid, wxGridStringTable* table, bool setup);
    // Attach with a new empty table, set up.
    virtual void AttachGrid(wxGrid* grid);
    // (Re)fills the table from the controller's data.
    virtual void LoadRows() = 0;
    // Cell actions; the owning window binds the grid's double and right
    // clicks and calls these.
    virtual void OnCellAction(int row, int col);
    virtual void OnCellRightClick(int row, int col);
    virtual void OnScrolledToBottom();
    // The cell's whole text when it does not fit its column, else empty.
    virtual wxString GetToolTipText(int row, int col) const;
    virtual void ClearRows();
    // "Text", "TextDESC", "Numeric", "NumericDESC", a name registered with
    // the window's sorter, or empty (the column does not sort).
    virtual wxString GetSortKey(int col) const;
    // Puts the controller's rows into the comparer's order (none: nothing).
    virtual void SortRows(GridSortComparer* comparer);
    // Shows the rows again after a header click sorted them: LoadRows, unless
    // the controller can do with less for the same rows in a new order.
    virtual void ShowSortedRows() { LoadRows(); }
    virtual std::unique_ptr<GridSortComparer> CreateTextComparer(int col);
    virtual std::unique_ptr<GridSortComparer> CreateNumericComparer(int col);
    // The look every grid shares; overrides call it first, then make columns.
    virtual void SetupGrid();

    // The controller is deleted when its grid is destroyed. Throws
    // std::runtime_error when no grid is attached.
    void BindGridDestroy();

    wxGrid* GetGrid() const { return grid; }
    wxGridStringTable* GetTable() const { return table; }

    // Large font: column widths grow by kLargeFontScale.
    void SetLargeFont(bool large) { largeFont = large; }
    bool IsLargeFont() const { return largeFont; }
    // A width given for 96 dpi, scaled for the screen and the large font.
    int ScaleWidth(int width) const;
    // With the large-font flag set: the large font in the cells (its bold form
    // in the labels), with rows and labels high enough for it; for grids whose
    // cells follow the window kind's font size as their widths do.
    void UseLargeFontInCells();

    // The first `count` columns say which row is which: they stay in view
    // while the grid scrolls sideways (freezeNamingColumns at each resize;
    // controllers call KeepNamingColumns after each fill).
    void SetNamingColumns(int count) { namingColumns = count; }
    void KeepNamingColumns();

    // Reload after every resize or scroll of the grid (for grids that only
    // fill the visible rows).
    void SetReloadOnViewChange(bool on) { reloadOnViewChange = on; }
    void SetToolTipsEnabled(bool on) { toolTips = on; }

    // One renderer shared by every cell of the column (the grid owns it).
    void SetColumnRenderer(int col, wxGridCellRenderer* renderer);
    void SetCellColours(int row, int col, const wxColour& back, const wxColour& text);
    // A row of height 0 is not shown.
    void SetRowHidden(int row, bool hidden);
    bool IsRowHidden(int row) const;

    // The tooltip last set on a cell window (for the owning window).
    const wxString& CurrentToolTip() const { return currentTip; }
    // What a mouse motion to `pos` of the cell window `window` (the main one
    // or that of the frozen columns) does.
    void ShowToolTipAt(wxWindow* window, const wxPoint& pos);

protected:
    wxGrid* grid = nullptr;
    wxGridStringTable* table = nullptr;
    bool largeFont = false;
    bool reloadOnViewChange = false;
    bool toolTips = true;
    int namingColumns = 0;

private:
    friend class GridSorter;
    void OnGridMotion(wxMouseEvent& event);
    void OnGridScroll(wxScrollWinEvent& event);
    void OnGridSize(wxSizeEvent& event);
    void OnLabelLeftClick(wxGridEvent& event);
    // The grid is going: let go of it and, after BindGridDestroy, delete this.
    void OnGridDestroy(wxWindowDestroyEvent& event);
    void AfterScroll();
    // Motion over every cell window the grid has now: the frozen columns get
    // a window of their own when they freeze and lose it when let go.
    void BindCellWindows();
    void OnCellWindowDestroy(wxWindowDestroyEvent& event);
    void UnbindGrid();
    void GridDestroyed();

    const wxWindow* lastTipWindow = nullptr;
    wxCoord lastTipRow = -1;
    wxCoord lastTipCol = -1;
    wxString currentTip;
    bool handlersBound = false;
    bool deleteWithGrid = false;
    bool destroyBound = false;
    // The grid as a window and its cell windows, kept for unbinding while the
    // grid is being destroyed, when it is no longer a wxGrid.
    wxWindow* gridWindow = nullptr;
    wxWindow* cellWindow = nullptr;
    std::vector<wxWindow*> frozenWindows;
    GridSorter* sorter = nullptr;
    // Cleared when the controller goes, so that late calls do nothing.
    std::shared_ptr<bool> alive;
};

// The sort controller of one window: grid -> controller, name -> registered
// comparer (owned), and the current comparer. A header click on a registered
// grid sorts through the controller's key for the column.
class GridSorter : public wxEvtHandler {
public:
    GridSorter() = default;
    ~GridSorter() override;

    void AddGridHelper(GridHelper* helper);
    void RemoveGridHelper(GridHelper* helper);
    // Registers under the comparer's name, replacing one of that name.
    void AddComparer(std::unique_ptr<GridSortComparer> comparer);
    // The current comparer flips when it has that name; else the registered
    // one becomes current in its default direction. nullptr when unknown.
    virtual GridSortComparer* FindComparer(const wxString& name);
    GridSortComparer* GetCurrentComparer() const { return current_; }
    GridSortComparer* GetRegisteredComparer(const wxString& name) const;

    // What a header click on `col` of `grid` does; false when refused.
    bool SortByColumn(wxGrid* grid, int col);

protected:
    // Whether the grid holds the keyboard focus.
    virtual bool IsGridFocused(wxGrid* grid) const;

private:
    void OnSort(wxGridEvent& event);
    void OnGridDestroyed(wxWindowDestroyEvent& event);

    // Keyed by the grid as a window: its destroy event comes when only that
    // part of it is left.
    std::map<wxWindow*, GridHelper*> helpers_;
    std::map<wxString, std::unique_ptr<GridSortComparer>> comparers_;
    std::unique_ptr<GridSortComparer> columnComparer_;  // per-column one, when current
    GridSortComparer* current_ = nullptr;
};

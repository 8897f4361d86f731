// The grid framework: column sorting through the window's sorter, tooltips
// for cut-off cells, hidden rows, shared renderers and the controller's life.
#include "grid_sort.h"
#include "gui_test.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

namespace {


// One row of test data: `name` is what the text comparer and "ByName" sort by, and `value` is what
// the two numeric columns sort by.
struct Row {
    wxString name;
    wxString value;
};

// Column 0 "Text" (name), 1 "Numeric" (value), 2 "NumericDESC" (value),
// 3 not sortable, 4 the registered comparer "ByName", 5 an unknown name.
class TestHelper : public GridHelper {
public:
    // When `destroyed` is given, the destructor sets it, so a test can see the helper deleted
    // along with its grid.
    explicit TestHelper(bool* destroyed = nullptr) : destroyed_(destroyed) {}
    ~TestHelper() override
    {
        if (destroyed_) *destroyed_ = true;
    }
    void SetupGrid() override
    {
        GridHelper::SetupGrid();
        // Six columns, one per entry of the key table in GetSortKey; LoadRows fills only columns 0
        // and 1.
        table->AppendCols(6);
    }
    void LoadRows() override
    {
        // Counting loads lets a test show that a refused header click did not reload the table.
        ++loads;
        ClearRows();
        // Each load rebuilds the table from `rows` in their current order, so after SortRows
        // reorders the vector the grid shows the new order.
        table->AppendRows(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            table->SetValue(static_cast<int>(i), 0, rows[i].name);
            table->SetValue(static_cast<int>(i), 1, rows[i].value);
        }
    }
    wxString GetSortKey(int col) const override
    {
        // An empty key (column 3) and a name no comparer has (column 5) are both refused by the
        // sorter, as is any column outside 0 to 5, such as 9, which also yields "".
        static const char* keys[] = {"Text", "Numeric", "NumericDESC", "", "ByName", "NoSuchComparer"};
        return col >= 0 && col < 6 ? keys[col] : "";
    }
    // Sorting reorders the data vector, not the grid; Values() and the reloaded cells then show
    // the result.
    void SortRows(GridSortComparer* comparer) override { sortGridRows(rows, comparer); }
    std::unique_ptr<GridSortComparer> CreateTextComparer(int col) override
    {
        return std::make_unique<ColumnTextComparer<Row>>(grid, col, [](const Row& r) { return r.name; });
    }
    std::unique_ptr<GridSortComparer> CreateNumericComparer(int col) override
    {
        return std::make_unique<ColumnNumericComparer<Row>>(grid, col, [](const Row& r) { return r.value; });
    }
    // Counted so a test can check how often the bottom is reported.
    void OnScrolledToBottom() override { ++bottoms; }

    // The value column in the current row order, which the sort tests compare against kAscending
    // and kDescending.
    std::vector<wxString> Values() const
    {
        std::vector<wxString> v;
        for (const auto& r : rows) v.push_back(r.value);
        return v;
    }

    std::vector<Row> rows;
    int loads = 0;
    int bottoms = 0;

private:
    bool* destroyed_;
};

class ByNameComparer : public GridRowComparer<Row> {
public:
    explicit ByNameComparer(bool* destroyed = nullptr) : destroyed_(destroyed) {}
    ~ByNameComparer() override
    {
        if (destroyed_) *destroyed_ = true;
    }
    wxString GetName() const override { return "ByName"; }
    // A first click on column 4 therefore sorts descending, putting "d" first; the next click
    // flips to ascending.
    bool GetDefaultDescending() const override { return true; }
    // A plain less-than on the name; the direction is applied outside Compare.
    bool Compare(const Row& a, const Row& b) const override { return a.name < b.name; }

private:
    bool* destroyed_;
};

// A sorter whose grids count as focused unless told otherwise.
class TestSorter : public GridSorter {
public:
    // When false, IsGridFocused reports the grid unfocused, so the sorter refuses the click.
    bool focused = true;

protected:
    bool IsGridFocused(wxGrid*) const override { return focused; }
};

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        frame = new wxFrame(nullptr, wxID_ANY, "grid");
        grid = new wxGrid(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 200));
        frame->SetClientSize(400, 200);
        // The values mix numbers of different lengths with the non-number "x", so a numeric sort
        // differs from a text sort: numerically 9 < 10 < 100, and "x" comes after the numbers when
        // ascending.
        helper.rows = {{"b", "10"}, {"d", "9"}, {"a", "100"}, {"c", "x"}};
        helper.AttachGrid(grid);
        helper.LoadRows();
        // The helper is registered after its grid is attached and loaded, so the sorter's first
        // click works on filled rows.
        sorter.AddGridHelper(&helper);
        sorter.AddComparer(std::make_unique<ByNameComparer>());
        frame->Show();
        pumpEvents();
    }
    void TearDown() override
    {
        // Destroying the frame also destroys the grid; pumping events lets the deferred deletion
        // finish before the next test.
        if (frame) frame->Destroy();
        pumpEvents();
    }
    // A click on a column header as the grid reports it; true when accepted.
    bool clickHeader(int col)
    {
        // Row -1 with a column is a header event; the sorter vetoes it to refuse, which IsAllowed
        // then reports.
        wxGridEvent ev(grid->GetId(), wxEVT_GRID_COL_SORT, grid, -1, col);
        grid->ProcessWindowEvent(ev);
        return ev.IsAllowed();
    }
    wxFrame* frame = nullptr;
    wxGrid* grid = nullptr;
    TestHelper helper;
    TestSorter sorter;
};

using Values = std::vector<wxString>;
const Values kAscending{"9", "10", "100", "x"};
// The exact reverse of kAscending, so "x" leads when descending.
const Values kDescending{"x", "100", "10", "9"};

TEST_F(GridTest, NumericColumnAlternatesAndDescColumnStaysDescending)
{
    // Repeated clicks on column 1 alternate, starting ascending; clicks on column 2 stay
    // descending; going back to column 1 starts it ascending again.
    const struct {
        int col;
        Values expected;
    } clicks[] = {
        {1, kAscending}, {1, kDescending}, {1, kAscending},     // "Numeric"
        {2, kDescending}, {2, kDescending}, {2, kDescending},  // "NumericDESC"
        {1, kAscending},                                        // back: its own first direction
    };
    for (const auto& c : clicks) {
        EXPECT_TRUE(clickHeader(c.col));
        EXPECT_EQ(helper.Values(), c.expected) << "column " << c.col;
        // Cell (0, 1) shows that the grid itself was reloaded in the sorted order, not only the
        // vector.
        EXPECT_EQ(grid->GetCellValue(0, 1), c.expected.front());
    }
    EXPECT_EQ(sorter.GetCurrentComparer()->GetName(), "Numeric");
}

TEST_F(GridTest, TextAndRegisteredComparers)
{
    EXPECT_TRUE(clickHeader(0));
    EXPECT_EQ(helper.rows.front().name, "a");
    // "ByName" starts descending (its default) and then flips.
    EXPECT_TRUE(clickHeader(4));
    EXPECT_EQ(helper.rows.front().name, "d");
    EXPECT_TRUE(clickHeader(4));
    EXPECT_EQ(helper.rows.front().name, "a");
    // The current comparer is the registered instance itself.
    EXPECT_EQ(sorter.GetCurrentComparer(), sorter.GetRegisteredComparer("ByName"));
}

TEST_F(GridTest, ColumnsWithoutAComparerAreRefused)
{
    const Values before = helper.Values();
    const int loads = helper.loads;
    // Column 3 has an empty key, 5 names no registered comparer, and 9 lies past the six columns.
    for (int col : {3, 5, 9}) {
        EXPECT_FALSE(clickHeader(col)) << col;
        EXPECT_EQ(helper.Values(), before);
    }
    // No reload and no current comparer: a refused click leaves everything as it was.
    EXPECT_EQ(helper.loads, loads);
    EXPECT_EQ(sorter.GetCurrentComparer(), nullptr);
}

TEST_F(GridTest, FirstClickOnAnUnfocusedGridOnlyFocusesIt)
{
    sorter.focused = false;
    const Values before = helper.Values();
    EXPECT_FALSE(clickHeader(1));
    EXPECT_EQ(helper.Values(), before);
    sorter.focused = true;
    EXPECT_TRUE(clickHeader(1));
    EXPECT_EQ(helper.Values(), kAscending);
}

TEST_F(GridTest, LabelClickNeverSelectsAColumn)
{
    // A selected column makes a label click's effect visible: the click must clear it rather than
    // select a column.
    grid->SelectCol(1);
    ASSERT_TRUE(grid->IsSelection());
    wxGridEvent ev(grid->GetId(), wxEVT_GRID_LABEL_LEFT_CLICK, grid, -1, 1);
    grid->ProcessWindowEvent(ev);
    EXPECT_FALSE(grid->IsSelection());
}

TEST_F(GridTest, CutOffCellsGetTheirTextAsToolTip)
{
    const wxString text = "a rather long cell text";
    grid->SetCellValue(0, 0, text);
    int width = 0, height = 0;
    const wxFont font = grid->GetDefaultCellFont();
    grid->GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
    const struct {
        int colWidth;
        bool tip;
    } cases[] = {{width + 1, false}, {width, true}, {width - 10, true}};
    for (const auto& c : cases) {
        grid->SetColSize(0, c.colWidth);
        EXPECT_EQ(helper.GetToolTipText(0, 0), c.tip ? text : wxString()) << c.colWidth;
    }
    // Row -1 is the header, which never gets a cell tooltip.
    EXPECT_EQ(helper.GetToolTipText(-1, 0), "");
    helper.SetToolTipsEnabled(false);
    EXPECT_EQ(helper.GetToolTipText(0, 0), "");
    helper.SetToolTipsEnabled(true);

    // The mouse over the cell sets the tooltip; moving within it does not
    // build it again.
    const wxRect cell = grid->CellToRect(0, 0);
    helper.ShowToolTipAt(grid->GetGridWindow(), cell.GetTopLeft() + wxPoint(2, 2));
    EXPECT_EQ(helper.CurrentToolTip(), text);
    EXPECT_EQ(grid->GetGridWindow()->GetToolTipText(), text);
    // Overwriting the tooltip shows whether it is built again: a move within the same cell leaves
    // "kept".
    grid->GetGridWindow()->SetToolTip("kept");
    helper.ShowToolTipAt(grid->GetGridWindow(), cell.GetTopLeft() + wxPoint(4, 3));
    EXPECT_EQ(grid->GetGridWindow()->GetToolTipText(), "kept");
    const wxRect other = grid->CellToRect(1, 1);
    helper.ShowToolTipAt(grid->GetGridWindow(), other.GetTopLeft() + wxPoint(2, 2));
    // Cell (1, 1) holds the short "9", which fits, so the current tooltip becomes empty.
    EXPECT_EQ(helper.CurrentToolTip(), "");
}

TEST_F(GridTest, AnEmptyGridGetsNoToolTip)
{
    helper.rows.clear();
    helper.LoadRows();
    // With no rows there is no cell under the point, so the window's tooltip is left as set.
    grid->GetGridWindow()->SetToolTip("none");
    helper.ShowToolTipAt(grid->GetGridWindow(), wxPoint(5, 5));
    EXPECT_EQ(grid->GetGridWindow()->GetToolTipText(), "none");
}

TEST_F(GridTest, HiddenRowsRenderersAndCellColours)
{
    helper.SetRowHidden(1, true);
    EXPECT_TRUE(helper.IsRowHidden(1));
    // A hidden row has height 0.
    EXPECT_EQ(grid->GetRowSize(1), 0);
    helper.SetRowHidden(1, false);
    EXPECT_FALSE(helper.IsRowHidden(1));

    auto* renderer = new wxGridCellNumberRenderer;
    helper.SetColumnRenderer(1, renderer);
    for (int row : {0, 3}) {
        wxGridCellRenderer* r = grid->GetCellRenderer(row, 1);
        EXPECT_EQ(r, renderer);
        // GetCellRenderer hands back a reference, which must be released each time.
        r->DecRef();
    }
    // Cell colours are set without replacing the column's renderer, checked below.
    helper.SetCellColours(2, 1, *wxRED, *wxWHITE);
    EXPECT_EQ(grid->GetCellBackgroundColour(2, 1), *wxRED);
    EXPECT_EQ(grid->GetCellTextColour(2, 1), *wxWHITE);
    wxGridCellRenderer* r = grid->GetCellRenderer(2, 1);  // the colour keeps the column's renderer
    EXPECT_EQ(r, renderer);
    r->DecRef();
}

TEST_F(GridTest, ScrollingToTheBottomIsReportedOncePerScroll)
{
    // Two hundred rows make the grid tall enough to scroll within its 200-pixel height.
    helper.rows.assign(200, Row{"n", "1"});
    helper.LoadRows();
    pumpEvents();
    const auto scroll = [&](wxEventType type) {
        wxScrollWinEvent ev(type, 0, wxVERTICAL);
        ev.SetEventObject(grid);
        grid->ProcessWindowEvent(ev);
        pumpEvents();
    };
    scroll(wxEVT_SCROLLWIN_BOTTOM);
    EXPECT_EQ(helper.bottoms, 1);
    scroll(wxEVT_SCROLLWIN_TOP);
    // Going back to the top reports nothing; only reaching the bottom again reports a second time.
    EXPECT_EQ(helper.bottoms, 1);
    scroll(wxEVT_SCROLLWIN_BOTTOM);
    EXPECT_EQ(helper.bottoms, 2);
}

TEST_F(GridTest, ControllerGoesWithItsGrid)
{
    bool destroyed = false;
    // Not deleted by the test: once BindGridDestroy is bound, destroying `other` deletes it, which
    // sets `destroyed`.
    auto* owned = new TestHelper(&destroyed);
    try {
        // Without an attached grid, binding throws runtime_error with the message checked below.
        owned->BindGridDestroy();
        ADD_FAILURE() << "no exception without a grid";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "グリッドがアタッチされていません");
    }
    auto* other = new wxGrid(frame, wxID_ANY);
    owned->AttachGrid(other);
    owned->BindGridDestroy();
    sorter.AddGridHelper(owned);
    other->Destroy();
    EXPECT_TRUE(destroyed);
}

TEST(GridSorterTest, TheSorterOwnsItsComparers)
{
    bool first = false, second = false;
    {
        GridSorter sorter;
        sorter.AddComparer(std::make_unique<ByNameComparer>(&first));
        // Adding a comparer with a name already registered deletes the earlier one at once; the
        // sorter deletes the second when it goes out of scope.
        sorter.AddComparer(std::make_unique<ByNameComparer>(&second));  // same name replaces
        EXPECT_TRUE(first);
        EXPECT_FALSE(second);
        ASSERT_NE(sorter.FindComparer("ByName"), nullptr);
        EXPECT_TRUE(sorter.GetCurrentComparer()->descending);
        EXPECT_FALSE(sorter.FindComparer("ByName")->descending);
        EXPECT_EQ(sorter.FindComparer("Missing"), nullptr);
    }
    EXPECT_TRUE(second);
}

TEST(GridSorterTest, LeadingNumbers)
{
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"12", true, 12}, {" 3.5秒", true, 3.5}, {"-7", true, -7}, {"", false, 0},
                 {"---", false, 0}, {"inf", false, 0}, {"0x10", false, 0}, {"abc", false, 0}};
    for (const auto& c : cases) {
        double v = 0;
        // The cases are UTF-8 because some hold Japanese.
        EXPECT_EQ(parseLeadingNumber(wxString::FromUTF8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}


TEST_F(GridTest, TheRealFocusDecidesTheFirstClick)
{
    // A plain GridSorter uses the real focus check rather than TestSorter's flag.
    GridSorter plain;
    TestHelper other;
    auto* second = new wxGrid(frame, wxID_ANY, wxPoint(0, 100), wxSize(200, 100));
    other.rows = {{"b", "2"}, {"a", "1"}};
    other.AttachGrid(second);
    other.LoadRows();
    plain.AddGridHelper(&other);
    // With the focus on the first grid, the first header click on `second` is refused.
    grid->SetFocus();
    pumpEvents();
    wxGridEvent first(second->GetId(), wxEVT_GRID_COL_SORT, second, -1, 1);
    second->ProcessWindowEvent(first);
    EXPECT_FALSE(first.IsAllowed());
    // Once events are processed the second grid has focus, so the repeated click is accepted.
    pumpEvents();
    wxGridEvent again(second->GetId(), wxEVT_GRID_COL_SORT, second, -1, 1);
    second->ProcessWindowEvent(again);
    EXPECT_TRUE(again.IsAllowed());
    // Column 1 sorts by value ascending, so "a" with value 1 comes first.
    EXPECT_EQ(other.rows.front().name, "a");
}

}  // namespace

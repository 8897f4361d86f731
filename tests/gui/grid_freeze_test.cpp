// The columns that name a grid's rows stay in view while it scrolls sideways:
// frozen where the grid has rows and room, let go where it has not, and the
// frozen grid still scrolls with Shift and the wheel and renders whole; the
// tooltips of cut-off cells come for the cell under the pointer on either
// side of the frozen edge.
#include "grid_freeze.h"
#include "grid_render.h"
#include "grid_sort.h"
#include "gui_test.h"

#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/tooltip.h>

#include <cstring>
#include <utility>

namespace {

constexpr int kNaming = 3;

// A frame with a grid of 30 columns of 80 pixels, much wider than the frame.
struct WideGrid {
    explicit WideGrid(int rows)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "naming columns", wxPoint(0, 0), wxSize(700, 300));
        grid = new wxGrid(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxALWAYS_SHOW_SB);
        grid->CreateGrid(rows, 30);
        grid->SetRowLabelSize(1);
        for (int c = 0; c < grid->GetNumberCols(); ++c) {
            grid->SetColSize(c, 80);
            for (int r = 0; r < rows; ++r) grid->SetCellValue(r, c, wxString::Format("%d-%d", r, c));
        }
        // The naming cells stand out from the others.
        for (int r = 0; r < rows; ++r) grid->SetCellBackgroundColour(r, 2, wxColour(255, 255, 192));
        frame->Show();
        pumpEvents();
        // Placed by hand: the frame's size is the window manager's.
        grid->SetSize(0, 0, 600, 250);
        pumpEvents();
    }
    ~WideGrid()
    {
        frame->Destroy();
        pumpEvents();
    }
    // The grid `width` pixels wide.
    void resize(int width)
    {
        grid->SetSize(width, 250);
        pumpEvents();
    }
    void scrollToRightEnd()
    {
        grid->Scroll(grid->GetScrollRange(wxHORIZONTAL), 0);
        pumpEvents();
    }
    wxFrame* frame;
    wxGrid* grid;
};

TEST(NamingColumns, FrozenWhereTheGridHasRowsAndRoomLetGoElsewhere)
{
    REQUIRE_GUI();
    {
        // The toolkit freezes no columns of a grid without rows: they freeze at the fill.
        WideGrid w(0);
        freezeNamingColumns(*w.grid, kNaming);
        EXPECT_EQ(w.grid->GetNumberFrozenCols(), 0);
        w.grid->AppendRows(5);
        freezeNamingColumns(*w.grid, kNaming);
        EXPECT_EQ(w.grid->GetNumberFrozenCols(), kNaming);
    }
    WideGrid w(5);
    const struct {
        int width;   // of the frame's client area
        int count;   // naming columns asked for
        int frozen;  // columns frozen then
    } cases[] = {
        {600, kNaming, kNaming},
        {400, kNaming, 0},  // 241 pixels of naming and row labels leave too little for the others
        {600, kNaming, kNaming},
        {600, 0, 0},
        {600, 30, 0},  // every column: nothing would scroll
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.count);
        w.resize(c.width);
        freezeNamingColumns(*w.grid, c.count);
        EXPECT_EQ(w.grid->GetNumberFrozenCols(), c.frozen);
    }
}

TEST(NamingColumns, StayInViewAtTheRightEndAndTheGridStillScrollsAndRenders)
{
    REQUIRE_GUI();
    WideGrid w(20);
    const wxImage before = renderGridCells(*w.grid);
    freezeNamingColumns(*w.grid, kNaming);
    ASSERT_EQ(w.grid->GetNumberFrozenCols(), kNaming);

    // Shift with the wheel over the frozen columns scrolls the others sideways.
    ASSERT_TRUE(w.grid->GetFrozenColGridWindow());
    turnWheel(w.grid->GetFrozenColGridWindow(), -120, true);
    EXPECT_GT(w.grid->GetViewStart().x, 0);
    turnWheel(w.grid->GetGridWindow(), -120, true);
    EXPECT_GT(w.grid->GetViewStart().x, 0);

    w.scrollToRightEnd();
    const int last = w.grid->GetNumberCols() - 1;
    EXPECT_TRUE(w.grid->IsVisible(0, last, true));
    for (int c = 0; c < kNaming; ++c) EXPECT_TRUE(w.grid->IsVisible(0, c, true)) << c;
    EXPECT_FALSE(w.grid->IsVisible(0, kNaming, false));

    // Drawn for a test, the frozen grid gives what it gave before it froze.
    const wxImage frozen = renderGridCells(*w.grid);
    ASSERT_EQ(frozen.GetSize(), before.GetSize());
    EXPECT_EQ(0, memcmp(frozen.GetData(), before.GetData(), static_cast<size_t>(before.GetWidth() * before.GetHeight() * 3)));
    EXPECT_EQ(cellPixel(*w.grid, frozen, 0, 2), wxColour(255, 255, 192));

    // Its columns cannot be moved while they are frozen.
    EXPECT_FALSE(w.grid->EnableDragColMove(true));
}

// A controller of 30 columns of 80 pixels and 5 rows, whose first three name them.
class NamingHelper : public GridHelper {
public:
    NamingHelper() { SetNamingColumns(kNaming); }
    void SetupGrid() override
    {
        GridHelper::SetupGrid();
        grid->AppendCols(30);
        for (int c = 0; c < 30; ++c) grid->SetColSize(c, 80);
    }
    void LoadRows() override
    {
        ClearRows();
        grid->AppendRows(5);
        KeepNamingColumns();
    }
};

// A frame with the controller's grid, `width` pixels wide, filled.
struct NamingFrame {
    explicit NamingFrame(int width)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "naming columns", wxPoint(0, 0), wxSize(700, 300));
        grid = new wxGrid(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxALWAYS_SHOW_SB);
        helper.AttachGrid(grid);
        frame->Show();
        grid->SetSize(0, 0, width, 250);
        pumpEvents();
        helper.LoadRows();
    }
    ~NamingFrame()
    {
        frame->Destroy();
        pumpEvents();
    }
    wxFrame* frame;
    wxGrid* grid;
    NamingHelper helper;
};

TEST(NamingColumns, AControllerKeepsThemThroughResizes)
{
    REQUIRE_GUI();
    NamingFrame f(400);
    wxGrid* grid = f.grid;
    EXPECT_EQ(grid->GetNumberFrozenCols(), 0);
    for (const auto& [width, frozen] : {std::pair{600, kNaming}, std::pair{400, 0}, std::pair{650, kNaming}}) {
        grid->SetSize(width, 250);
        pumpEvents();
        EXPECT_EQ(grid->GetNumberFrozenCols(), frozen) << width;
    }
}

// A mouse motion to `pos` of `window` as the toolkit hands it on; the
// tooltip the window has then.
wxString tipAfterMotion(wxWindow* window, const wxPoint& pos)
{
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetEventObject(window);
    motion.SetPosition(pos);
    window->GetEventHandler()->ProcessEvent(motion);
    return window->GetToolTipText();
}

TEST(NamingColumns, CutCellsGetTheirTooltipOnEitherSideOfTheFrozenEdge)
{
    REQUIRE_GUI();
    NamingFrame f(600);
    wxGrid* grid = f.grid;
    const wxString cut = wxString::FromUTF8("とても長い馬名が入ったセル");
    constexpr int kRow = 2;
    constexpr int kFrozenCut = 1;  // a naming column
    constexpr int kScrolledCut = 21;
    for (int c = 0; c < grid->GetNumberCols(); ++c) grid->SetCellValue(kRow, c, wxString::Format("%d", c));
    grid->SetCellValue(kRow, kFrozenCut, cut);
    grid->SetCellValue(kRow, kScrolledCut, cut);
    ASSERT_EQ(f.helper.GetToolTipText(kRow, kScrolledCut), cut);

    // The pointer over the middle of each column of the row that the window
    // shows whole: a tip only over the cut cells.
    const auto checkRow = [&](wxWindow* window, int first, int last, int left) {
        for (int c = first; c < last; ++c) {
            const wxRect cell = grid->CellToRect(kRow, c);
            const wxPoint pos(cell.x - left + cell.width / 2, cell.y + cell.height / 2);
            if (cell.x - left < 0 || cell.GetRight() - left >= window->GetClientSize().x) continue;
            const bool tip = c == kFrozenCut || c == kScrolledCut;
            EXPECT_EQ(tipAfterMotion(window, pos), tip ? cut : wxString()) << "column " << c;
        }
    };
    const auto colLeft = [&](int col) { return grid->CellToRect(0, col).x; };
    // Scrolls the main window to about `col`; the pixels it scrolled.
    const auto scrolledTo = [&](int col) {
        int unitX = 0, unitY = 0;
        grid->GetScrollPixelsPerUnit(&unitX, &unitY);
        grid->Scroll((colLeft(col) - colLeft(grid->GetNumberFrozenCols())) / unitX, 0);
        pumpEvents();
        return grid->GetViewStart().x * unitX;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "frozen at the fill" : "frozen again after a narrow spell");
        ASSERT_EQ(grid->GetNumberFrozenCols(), kNaming);
        // Scrolled sideways: the main window shows the columns from its left
        // edge on, beside the frozen ones.
        const int scrolled = scrolledTo(kScrolledCut - 1);
        ASSERT_GT(scrolled, 0);
        const int frozenWidth = colLeft(kNaming);
        checkRow(grid->GetGridWindow(), kNaming, grid->GetNumberCols(), scrolled + frozenWidth);
        ASSERT_TRUE(grid->GetFrozenColGridWindow());
        checkRow(grid->GetFrozenColGridWindow(), 0, kNaming, 0);

        // Too narrow to freeze: the frozen window goes, the main one shows every column.
        grid->SetSize(400, 250);
        pumpEvents();
        ASSERT_EQ(grid->GetNumberFrozenCols(), 0);
        const int plain = scrolledTo(kScrolledCut - 3);
        checkRow(grid->GetGridWindow(), 0, grid->GetNumberCols(), plain);
        checkRow(grid->GetGridWindow(), 0, grid->GetNumberCols(), scrolledTo(0));
        grid->SetSize(600, 250);
        pumpEvents();
    }
}

}  // namespace

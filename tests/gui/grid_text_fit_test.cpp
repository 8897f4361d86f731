#include "grid_text_fit.h"
#include "gui_test.h"
#include "text_convert.h"
#include "ui_style.h"

#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <vector>

namespace {

struct Cell {
    const char* text;
    bool large;  // drawn in a larger bold font than the grid's
};

// The width one column widens to from narrow, holding those cells.
int widenedWidth(const std::vector<Cell>& cells, bool& fits)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "fit");
    auto* grid = new wxGrid(frame, wxID_ANY);
    grid->CreateGrid(static_cast<int>(cells.size()), 1);
    grid->SetColSize(0, 10);
    for (int r = 0; r < static_cast<int>(cells.size()); ++r) {
        const Cell& cell = cells[static_cast<size_t>(r)];
        grid->SetRowSize(r, 48);
        grid->SetCellValue(r, 0, cell.text);
        // A font object of its own per cell, as attributes make them.
        if (cell.large) grid->SetCellFont(r, 0, grid->GetDefaultCellFont().Bold().Scaled(1.6f));
    }
    widenColumnsToTexts(*grid);
    fits = gridTextFaults(*grid).empty();
    const int width = grid->GetColSize(0);
    frame->Destroy();
    return width;
}

}  // namespace

// Of the plain cells only the widest text of each font is drawn to widen a
// column: the widest must be chosen by its own font and by its widest line.
TEST(GridTextFit, ColumnWidensToItsWidestCellAsDrawn)
{
    REQUIRE_GUI();
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        size_t widest;
    } cases[] = {
        {"fewer letters in a larger font", {{"MMMMMMMMMM", false}, {"MMMMMMM", true}, {"MMMMMMMM", false}}, 1},
        {"more letters in the grid's font", {{"MMMMMMM", true}, {"MMMMMMMMMMMMMMMMMMMM", false}}, 1},
        {"a short first line", {{"MMMMMM", false}, {"i\nMMMMMMMMMM", false}}, 1},
        {"lines narrower than their sum", {{"MMMMMMMMMM", false}, {"MMMMMM\nMMMMMM", false}}, 0},
        {"lines in a larger font", {{"MMMMMMMMMMMM", false}, {"MMMMMMMMMMMM", true}, {"i\nMMMMMMMMM\n\ni", true}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool fits = false, alone = false;
        const int width = widenedWidth(c.cells, fits);
        EXPECT_TRUE(fits);
        EXPECT_EQ(width, widenedWidth({c.cells[c.widest]}, alone));
    }
}

namespace {

// Draws one text from the cell's left and another ending at its right edge,
// as a past run's figures and its place.
class TwoTextRenderer : public wxGridCellStringRenderer {
public:
    TwoTextRenderer(wxString left, wxString right) : left_(std::move(left)), right_(std::move(right)) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col, bool sel) override
    {
        wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, sel);
        dc.DrawText(left_, rect.x + 2, rect.y);
        dc.DrawText(right_, rect.GetRight() + 1 - dc.GetTextExtent(right_).x, rect.y);
    }

private:
    wxString left_, right_;
};

struct TwoTextCase {
    const char* left;
    const char* right;
    bool figuresMeet;
};

class GridTextFitTest : public ::testing::TestWithParam<bool> {};

// Two texts that touch read as one number when figures meet ("-14" and
// "11着" read "-1411着"): the column lacks the gap and widens to it exactly;
// other texts may touch.
TEST_P(GridTextFitTest, FiguresSideBySideKeepAGap)
{
    REQUIRE_GUI();
    const bool large = GetParam();
    const TwoTextCase cases[] = {
        {"-14", "11着", true}, {"85", "12", true}, {"3", "-5", true}, {"-14", " 1着", false}, {"(3)", "-14", false}, {"0", "-", false},
        {"中山芝", "85", false},
    };
    auto* frame = new wxFrame(nullptr, wxID_ANY, "fit");
    auto* grid = new wxGrid(frame, wxID_ANY);
    grid->CreateGrid(1, 1);
    const wxFont font = createDefaultFont(large);
    grid->SetDefaultCellFont(font);
    grid->SetRowSize(0, 40);
    // Measured as the check measures: on a graphics context.
    wxBitmap pixel(1, 1, 24);
    wxMemoryDC target(pixel);
    wxGCDC dc(target);
    dc.SetFont(font);
    const int gap = figureGapWidth(font.GetPointSize());
    EXPECT_GE(gap, 2);
    for (const TwoTextCase& c : cases) {
        SCOPED_TRACE(c.left + std::string(" | ") + c.right);
        const wxString left = u8(c.left), right = u8(c.right);
        grid->SetCellRenderer(0, 0, new TwoTextRenderer(left, right));
        // Touching: the left text ends where the right one starts (a cell is
        // a pixel narrower than its column: the grid line).
        grid->SetColSize(0, 3 + dc.GetTextExtent(left).x + dc.GetTextExtent(right).x);
        const std::vector<GridTextFault> faults = gridTextFaults(*grid);
        if (!c.figuresMeet) {
            EXPECT_TRUE(faults.empty());
            continue;
        }
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].need, gap);
        const int touching = grid->GetColSize(0);
        widenColumnsToTexts(*grid);
        EXPECT_TRUE(gridTextFaults(*grid).empty());
        EXPECT_GE(grid->GetColSize(0), touching + gap);
        EXPECT_LE(grid->GetColSize(0), touching + gap + 1);
    }
    frame->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Fonts, GridTextFitTest, ::testing::Values(false, true));

}  // namespace

#include "grid_text_fit.h"
#include "gui_test.h"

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

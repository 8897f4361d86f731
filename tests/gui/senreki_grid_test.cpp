/*
 * Tests the senreki grid's two cell renderers: the index cell's slot width by display scale and
 * font size, how the passing-order text is read into positions with their marks and colours, and
 * what both cells draw. GridFixture builds a one-row, two-column grid in a frame over fresh test
 * databases and attaches a RunGrid helper to it. Each drawing case sets both renderers through the
 * helper, renders the grid's cells to an image and counts the pixels near each expected colour,
 * column by column.
 */
#include "dbaccess.h"
#include "grid_render.h"
#include "gui_test.h"
#include "senreki_grid.h"
#include "setting_colours.h"
#include "test_support.h"
#include "text_convert.h"
#include "ui_style.h"

#include <wx/frame.h>

#include <cstdlib>

namespace {

void savePng(const wxImage& image, const wxString& path)
{
    // The PNG handler is added only when none is registered, so repeated saves share one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

// A grid of two cells: the index cell and the passing-order cell of one run.
class RunGrid : public GridSenrekiHelper {
public:
    // Rows are never loaded: each test sets the cells' renderers itself.
    void LoadRows() override {}
};

struct GridFixture {
    GridFixture()
    {
        // The user_setting table starts empty, so the renderers draw in the default colours.
        resetTestDatabases();
        createTestDb(DbId::User, {"CREATE TABLE user_setting(id varchar(100) not null primary key, val varchar(4000))"});
        frame = new wxFrame(nullptr, wxID_ANY, "runs");
        grid = new wxGrid(frame, wxID_ANY);
        helper = new RunGrid;
        helper->AttachGrid(grid);
        helper->BindGridDestroy();
        grid->AppendCols(2);
        grid->AppendRows(1);
        // count depends on these sizes to find each cell: column 0 spans x 0 to 131 and column 1
        // begins at x 132.
        grid->SetColSize(0, 132);
        grid->SetColSize(1, 60);
        grid->SetRowSize(0, 20);
    }
    ~GridFixture() { frame->Destroy(); }

    // Pixels of about `colour` inside the cell (text edges blend into the background).
    int count(const wxImage& image, int col, const wxColour& colour)
    {
        // x0 is the cell's left edge, the sum of the earlier columns' widths; a one-pixel border
        // is skipped on each side, so column 1 scans x 133 to 190 and y 1 to 18.
        int x0 = 0;
        for (int c = 0; c < col; ++c) x0 += grid->GetColSize(c);
        int n = 0;
        // Each channel may differ by up to 79 from the target, wide enough to catch blended text
        // edges.
        for (int x = x0 + 1; x < x0 + grid->GetColSize(col) - 1; ++x)
            for (int y = 1; y < grid->GetRowSize(0) - 1; ++y)
                if (std::abs(image.GetRed(x, y) - colour.Red()) < 80 && std::abs(image.GetGreen(x, y) - colour.Green()) < 80 &&
                    std::abs(image.GetBlue(x, y) - colour.Blue()) < 80)
                    ++n;
        return n;
    }

    wxFrame* frame;
    wxGrid* grid;
    RunGrid* helper;
};

}  // namespace

TEST(SenrekiGrid, SlotWidthByScreenAndFont)
{
    struct Case {
        double dpi;
        int points;
        int width;
    } cases[] = {{1.0, 9, 23}, {1.0, 10, 23}, {1.0, 12, 31}, {1.5, 9, 34}, {1.5, 12, 46}};
    for (const Case& c : cases) {
        // The trace packs both inputs into one number: scale 1.5 at 12 points shows as 162.
        SCOPED_TRACE(c.dpi * 100 + c.points);
        EXPECT_EQ(GridSenrekiIdxCellRenderer::SlotWidth(c.dpi, c.points), c.width);
    }
}

TEST(SenrekiGrid, PassingOrderPieces)
{
    struct Case {
        const char* text;
        // Each text is read in two-character pieces; pieces before the first nonzero one are
        // dropped, so 00000305 gives 3 and 5, while later zeros stay, as in 01000203 giving 1, 0,
        // 2, 3.
        std::vector<int> values;
    } cases[] = {
        {"00000305", {3, 5}},  {"01000203", {1, 0, 2, 3}}, {"00000000", {}}, {"03000000", {3, 0, 0, 0}},
        // Pieces past the end read 0, and count once a position was seen.
        {"", {}},              {"0", {}},                   {"1", {1, 0, 0, 0}}, {" 5 7", {5, 7, 0, 0}},
        {"1x021314", {1, 2, 13, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GridSenrekiTsuukajunCellRenderer::Positions(c.text), c.values);
    }
    // 0 shows a dash, 3 and 20 circled numbers, 21 plain digits.
    EXPECT_EQ(GridSenrekiTsuukajunCellRenderer::PositionText(0), u8("－"));
    EXPECT_EQ(GridSenrekiTsuukajunCellRenderer::PositionText(3), u8("③"));
    EXPECT_EQ(GridSenrekiTsuukajunCellRenderer::PositionText(20), u8("⑳"));
    EXPECT_EQ(GridSenrekiTsuukajunCellRenderer::PositionText(21), "21");
    EXPECT_EQ(GridSenrekiTsuukajunCellRenderer::PositionColour(1), wxColour(255, 0, 0));
    EXPECT_EQ(GridSenrekiTsuukajunCellRenderer::PositionColour(3), wxColour(0, 0, 255));
    EXPECT_EQ(GridSenrekiTsuukajunCellRenderer::PositionColour(4), *wxBLACK);
}

TEST(SenrekiGrid, CellsDrawTheirValuesInTheirColours)
{
    REQUIRE_GUI();
    GridFixture f;
    const wxColour red(255, 0, 0), blue(0, 0, 255), green(0, 100, 0), magenta(255, 0, 255);
    struct Case {
        int speed, pace, senko, agari;
        const char* order;
        bool selected;
        // Colours that must show in the index cell and the passing-order cell.
        std::vector<wxColour> idx, tsuukajun;
        std::vector<wxColour> absent;
    } cases[] = {
        // Speed 100 red, senko 10 blue, agari 5 green; passing ① red, ③ blue.
        {100, 12, 10, 5, "01030000", false, {red, blue, green}, {red, blue}, {magenta}},
        // The same on a selected row keeps the colours.
        {100, 12, 10, 5, "01030000", true, {red, blue, green}, {red, blue}, {magenta}},
        // Speed 75 magenta; no values drawn in the passing-order cell.
        {75, -9999, -9999, -9999, "00000000", false, {magenta}, {}, {red, blue}},
    };
    for (const Case& c : cases) {
        // The trace reads 1001 for speed 100 on a selected row, 750 for speed 75 unselected.
        SCOPED_TRACE(c.speed * 10 + c.selected);
        f.helper->SetIdxCellRenderer(0, 0, c.speed, c.pace, c.senko, c.agari);
        f.helper->SetTsuukajunCellRenderer(0, 1, c.order);
        if (c.selected)
            f.grid->SelectRow(0);
        else
            f.grid->ClearSelection();
        const wxImage image = renderGridCells(*f.grid);
        for (const wxColour& colour : c.idx) EXPECT_GT(f.count(image, 0, colour), 0) << colour.GetAsString();
        for (const wxColour& colour : c.tsuukajun) EXPECT_GT(f.count(image, 1, colour), 0) << colour.GetAsString();
        // Absent colours are checked only in the passing-order cell: no magenta there, and for
        // speed 75 neither red nor blue, as that cell draws nothing.
        for (const wxColour& colour : c.absent) {
            EXPECT_EQ(f.count(image, 1, colour), 0) << colour.GetAsString();
        }
        // Screenshots are saved only when KT_SCREENSHOT_DIR is set and only for unselected rows,
        // so the two speed-100 cases do not write the same file.
        if (const char* dir = std::getenv("KT_SCREENSHOT_DIR"); dir && !c.selected)
            savePng(image, wxString::Format("%s/senreki_cells_%d.png", dir, c.speed));
        // The cells' texts stay empty.
        EXPECT_TRUE(f.grid->GetCellValue(0, 0).empty());
    }
}

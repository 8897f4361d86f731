// The special-entry list: the races of the coming days grouped by course,
// the texts and colours of a race card, the double click and a screenshot.
#include "app_clock.h"
#include "grid_render.h"
#include "gui_test.h"
#include "openers.h"
#include "select_gui.h"
#include "select_world.h"
#include "test_support.h"
#include "text_convert.h"
#include "text_fit.h"
#include "tokubetsu_select_frame.h"
#include "user_setting.h"
#include "window_test.h"

#include <gtest/gtest.h>

#include <wx/toolbar.h>

namespace {

// Parses the fixed clock text as an ISO date and time with a space between its parts, so every
// test loads the races of the same coming days on every run.
wxDateTime tokubetsuNow()
{
    wxDateTime t;
    t.ParseISOCombined(kTokubetsuNow, ' ');
    return t;
}

// Column 1 of each row is taken as a string, the race code, keeping the row order, so a course's
// rows compare directly against a list of expected codes.
std::vector<std::string> codesOf(const std::vector<IBPP::Row>& rows)
{
    std::vector<std::string> codes;
    for (const IBPP::Row& r : rows) codes.push_back(ibppGet<std::string>(r, 1));
    return codes;
}

TEST(TokubetsuModel, CoursesInTheOrderOfTheirFirstRaceAndTheCellsOfARace)
{
    // Called only so the selection world's rows are in the test home before the loader reads them;
    // the returned world is not needed here.
    selectWorld();
    const TokubetsuRaces list = loadTokubetsuRaces(tokubetsuNow());
    // Course "09" leads because its first race, 202501040911 on the 4th, is the earliest of all
    // the listed races.
    EXPECT_EQ(list.places, (std::vector<std::string>{"09", "06", "08"}));
    EXPECT_EQ(codesOf(list.races.at("09")), (std::vector<std::string>{"202501040911", "202501120911"}));
    EXPECT_EQ(codesOf(list.races.at("06")),
              (std::vector<std::string>{"202501050611", "202501110610", "202501120611"}));
    // MaxRows is the length of the longest column: "06" has three races, so the grid needs three
    // rows.
    EXPECT_EQ(list.MaxRows(), 3u);

    // `place` and `index` pick one race of the grouped list; the other fields are the texts and
    // the surface number its cell must show.
    struct Case {
        std::string place;
        size_t index;
        const char* day;
        const char* raceNum;
        const char* name;
        const char* distance;
        int kind;
        const char* nominations;
    } cases[] = {
        {"09", 0, "4日", "11R", "障害特別", "障3000", 10, "12頭"},   // grade E: no grade text
        {"06", 0, "5日", "11R", "中山金杯(GIII)", "芝2000", 1, "25頭"},
        {"06", 1, "11日", "10R", "ニューイヤーＳ", "ダ1800", 2, "18頭"},  // grade L: none
        {"08", 1, "11日", "10R", "淀重賞(重賞)", "ダ1400", 2, "16頭"},     // grade D: one
        {"09", 1, "12日", "11R", "境界特別", "1000", 0, "9頭"},            // no surface
    };
    // Each cell is built from the row alone; the race name is streamed with the first check so
    // that a failure says which case broke.
    for (const Case& c : cases) {
        const TokubetsuCell cell = tokubetsuCell(list.races.at(c.place)[c.index]);
        EXPECT_EQ(cell.day, u8(c.day)) << c.name;
        EXPECT_EQ(cell.raceNum, u8(c.raceNum));
        EXPECT_EQ(cell.name, u8(c.name));
        EXPECT_EQ(cell.distance, u8(c.distance));
        EXPECT_EQ(cell.surfaceKind, c.kind);
        EXPECT_EQ(cell.nominations, u8(c.nominations));
        // Every added race carries the same conditions text, so it is checked once for all cases
        // rather than kept in the table.
        EXPECT_EQ(cell.conditions, u8("サラ４上オープン"));
    }
    // The day after the last entries lists only what lies around the latest grade "E" race.
    wxDateTime later = tokubetsuNow();
    // Ten days past the clock lies beyond the last added entries, yet the same three courses come
    // back in the same order.
    later.Add(wxDateSpan::Days(10));
    const TokubetsuRaces after = loadTokubetsuRaces(later);
    EXPECT_EQ(after.places, (std::vector<std::string>{"09", "06", "08"}));
    // Grouping no rows gives no places rather than an error.
    EXPECT_TRUE(groupTokubetsuRows({}).places.empty());
}

TEST(TokubetsuModel, ColumnsShareTheRoomDownToTheLeastWidth)
{
    struct Case {
        int room, count, least;
        std::vector<int> widths;
    } cases[] = {
        {785, 2, 200, {393, 392}},   // the first takes the odd pixel
        {785, 3, 200, {262, 262, 261}},
        {900, 3, 300, {300, 300, 300}},
        {785, 3, 300, {300, 300, 300}},  // wider than the room: a sideways bar
        {785, 1, 200, {785}},
        {785, 0, 200, {}},
    };
    // Each width is room / count, and the remainder goes one pixel each to the leading columns:
    // 785 / 3 is 261 remainder 2, giving 262, 262, 261. When the share is below `least`, every
    // column takes `least` instead (785 / 3 = 261 < 300, so 300 each, 900 in all), and a count of
    // 0 gives no widths.
    for (const Case& c : cases) {
        // Several cases share a room, so the trace names both the room and the count.
        SCOPED_TRACE(std::to_string(c.room) + "/" + std::to_string(c.count));
        EXPECT_EQ(shareColumnWidths(c.room, c.count, c.least), c.widths);
    }
}

class TokubetsuFrameTest : public MainWindowTest {
protected:
    // The world is made ready before the main window is shown at the fixed clock, so every frame
    // this fixture opens lists the same races.
    void SetUp() override
    {
        REQUIRE_GUI();
        selectWorld();
        ShowMainWindow(tokubetsuNow());
    }
};

TEST_F(TokubetsuFrameTest, OneColumnPerCourseWithItsRaceCards)
{
    TokubetsuSelectFrame* list = openTokubetsuSelectFrame(parent);
    // Events are pumped so the frame's pending layout and paint work has run before the grid is
    // inspected.
    pumpEvents();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetName(), "TokubetsuSelectFrame");
    EXPECT_EQ(list->GetTitle(), u8("特別登録馬"));
    // A second open returns the frame that is already shown instead of making another one.
    EXPECT_EQ(openTokubetsuSelectFrame(parent), list);
    wxToolBar* tb = list->Toolbar();
    ASSERT_TRUE(tb->FindById(ID_TokubetsuIkkatsu));
    EXPECT_EQ(tb->FindById(ID_TokubetsuIkkatsu)->GetLabel(), u8("一括処理"));
    // The batch tool is disabled here, where no batch dialog is registered; the batch test
    // registers one before opening and expects the tool enabled.
    EXPECT_FALSE(tb->GetToolEnabled(ID_TokubetsuIkkatsu));

    wxGrid* grid = list->Grid();
    ASSERT_EQ(grid->GetNumberCols(), 3);
    // Three courses give three columns; the three rows come from the longest column, "06".
    ASSERT_EQ(grid->GetNumberRows(), 3);
    EXPECT_EQ(grid->GetColLabelValue(0), u8("阪神"));
    EXPECT_EQ(grid->GetColLabelValue(1), u8("中山"));
    EXPECT_EQ(grid->GetColLabelValue(2), u8("京都"));
    const wxImage image = renderGridCells(*grid);
    // Column colours in turn; the box of a surface; the cell without a race is plain.
    EXPECT_EQ(cellPixel(*grid, image, 1, 0, 40, 33), wxColour(192, 255, 255));
    EXPECT_EQ(cellPixel(*grid, image, 0, 1, 40, 33), wxColour(192, 255, 192));
    EXPECT_EQ(cellPixel(*grid, image, 0, 2, 40, 33), wxColour(192, 192, 255));
    const int w = grid->GetColSize(0);
    // The point near the cell's top right falls inside the surface box. Course "06" row 0 is turf
    // (kind 1) and row 1 is dirt (kind 2); course "09" row 0 is the jump race (kind 10), and its
    // row 1 has no surface, so the same spot shows the plain column colour.
    EXPECT_EQ(cellPixel(*grid, image, 0, 1, w - 10, 14), wxColour(0, 128, 0));    // turf
    EXPECT_EQ(cellPixel(*grid, image, 1, 1, w - 10, 14), wxColour(128, 64, 0));   // dirt
    EXPECT_EQ(cellPixel(*grid, image, 0, 0, w - 10, 14), wxColour(0, 0, 255));    // jump
    EXPECT_EQ(cellPixel(*grid, image, 1, 0, w - 10, 14), wxColour(192, 255, 255)); // none: the cell's colour
    // Column "09" has only two races, so its third row holds no race and stays white.
    EXPECT_EQ(cellPixel(*grid, image, 2, 0, 40, 20), *wxWHITE);
}

TEST_F(TokubetsuFrameTest, TextsFitTheirCellsWithEitherFont)
{
    // The frame is closed and the events pumped at the end of each round; otherwise the next open
    // would return the old frame, which was built with the previous font setting.
    for (const long large : {0L, 1L}) {
        SCOPED_TRACE(large);
        setUserSettingLong("FontDenmaSelect", large);
        TokubetsuSelectFrame* list = openTokubetsuSelectFrame(parent);
        pumpEvents();
        ASSERT_TRUE(list);
        for (const std::string& fault : textFitFaults(*list->Grid())) ADD_FAILURE() << fault;
        list->Close(true);
        pumpEvents();
    }
    // The font setting is put back to normal so that later tests in this process are not affected
    // by it.
    setUserSettingLong("FontDenmaSelect", 0);
}

// In a main window of 800 x 600 and of 1280 x 800, with either font: the
// columns fill the grid's width without a sideways bar when their cards fit
// in it, every card whole.
TEST_F(TokubetsuFrameTest, ColumnsShareTheWidthOfTheWindow)
{
    for (const wxSize screen : {wxSize(800, 600), wxSize(1280, 800)})
        for (const long large : {0L, 1L}) {
            SCOPED_TRACE(std::to_string(screen.x) + (large ? " large" : " normal"));
            // The main window is resized before the list is opened, so the list lays itself out
            // for that screen size.
            parent->SetSize(screen);
            setUserSettingLong("FontDenmaSelect", large);
            TokubetsuSelectFrame* list = openTokubetsuSelectFrame(parent);
            ASSERT_TRUE(list);
            // Polls for up to ten seconds until the list is on screen and has grown to nearly the
            // main window's width, so the measurements below are taken on the final layout.
            ASSERT_TRUE(waitFor([&] {
                pumpEvents();
                return list->IsShownOnScreen() && list->GetSize().x > screen.x - 20;
            }, 10));
            wxGrid* grid = list->Grid();
            ASSERT_EQ(grid->GetNumberCols(), 3);
            // The grid reaches the window's right edge and bottom.
            EXPECT_EQ(grid->GetRect().GetRight(), list->GetClientSize().x - 1);
            EXPECT_EQ(grid->GetRect().GetBottom(), list->GetClientAreaOrigin().y + list->GetClientSize().y - 1);
            int sum = 0;
            std::string widths;
            for (int c = 0; c < grid->GetNumberCols(); ++c) {
                sum += grid->GetColSize(c);
                widths += std::to_string(grid->GetColSize(c)) + " ";
                EXPECT_GE(grid->GetColSize(c), list->LeastColumnWidth()) << c;
            }
            // The cell area is the grid window's client width, which leaves out the row labels;
            // the column widths are compared against this width.
            const int cells = grid->GetGridWindow()->GetClientSize().x;
            // When three least widths fit into the cell area, the columns must fill it exactly and
            // the scroll range must not exceed the thumb; when they do not fit, each column is
            // held at the least width.
            if (3 * list->LeastColumnWidth() <= cells) {
                EXPECT_EQ(sum, cells) << widths;
                EXPECT_LE(grid->GetScrollRange(wxHORIZONTAL), grid->GetScrollThumb(wxHORIZONTAL)) << "a sideways bar";
            } else {
                EXPECT_EQ(sum, 3 * list->LeastColumnWidth()) << widths;  // and a sideways bar
            }
            for (const std::string& fault : textFitFaults(*grid)) ADD_FAILURE() << fault;
            list->Close(true);
            pumpEvents();
        }
    setUserSettingLong("FontDenmaSelect", 0);
}

TEST_F(TokubetsuFrameTest, DoubleClickOpensTheSpecialEntryCard)
{
    // Records the card opens made while it exists, so the test can read each open's race code,
    // page and special-entry flag.
    RecordedOpens opens;
    TokubetsuSelectFrame* list = openTokubetsuSelectFrame(parent);
    ASSERT_TRUE(list);
    // OpenCell takes a row and then a column: row 1 of column "06" is race 202501110610.
    list->OpenCell(1, 1);
    ASSERT_EQ(opens.cards.size(), 1u);
    EXPECT_EQ(opens.cards[0].racecode, "202501110610");
    EXPECT_EQ(opens.cards[0].page, 0);
    EXPECT_TRUE(opens.cards[0].tokubetsu);
    // Below a column's last race, and outside the grid: nothing.
    list->OpenCell(2, 0);
    list->OpenCell(0, 3);
    list->OpenCell(-1, 0);
    EXPECT_EQ(opens.cards.size(), 1u);
    // A real double-click event at row 0, column 2 goes through the grid's own handler and opens
    // the first race of "08", the same path that OpenCell takes.
    wxGridEvent dbl(list->Grid()->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, list->Grid(), 0, 2);
    list->Grid()->GetEventHandler()->ProcessEvent(dbl);
    ASSERT_EQ(opens.cards.size(), 2u);
    EXPECT_EQ(opens.cards[1].racecode, "202501050811");
}

TEST_F(TokubetsuFrameTest, NoComingRacesGiveAnEmptyGrid)
{
    // The frame is built directly from empty races, without the loader; OpenCell(0, 0) on the
    // empty grid must simply return.
    auto* list = new TokubetsuSelectFrame(parent, TokubetsuRaces{});
    pumpEvents();
    EXPECT_EQ(list->Grid()->GetNumberCols(), 0);
    EXPECT_EQ(list->Grid()->GetNumberRows(), 0);
    list->OpenCell(0, 0);
}

TEST_F(TokubetsuFrameTest, Screenshot)
{
    TokubetsuSelectFrame* list = openTokubetsuSelectFrame(parent);
    ASSERT_TRUE(list);
    saveSelectScreenshot(parent, "tokubetsu_select.png");
}

TEST_F(TokubetsuFrameTest, BatchToolHandsTheCoursesToTheBatchOutput)
{
    std::vector<opener::IkkatsuCourse> seen;
    bool tokubetsu = false;
    // The registered function stands in for the batch dialog and records the courses and the flag
    // it is given.
    opener::registerIkkatsuDialog([&](wxWindow*, const std::vector<opener::IkkatsuCourse>& courses, bool t) {
        seen = courses;
        tokubetsu = t;
    });
    TokubetsuSelectFrame* list = openTokubetsuSelectFrame(parent);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->Toolbar()->GetToolEnabled(ID_TokubetsuIkkatsu));
    wxCommandEvent tool(wxEVT_TOOL, ID_TokubetsuIkkatsu);
    list->GetEventHandler()->ProcessEvent(tool);
    opener::registerIkkatsuDialog({});
    EXPECT_TRUE(tokubetsu);
    const TokubetsuRaces& races = list->Races();
    ASSERT_EQ(seen.size(), races.places.size());
    for (size_t c = 0; c < seen.size(); ++c) {
        SCOPED_TRACE(c);
        const std::vector<IBPP::Row>& rows = races.races.at(races.places[c]);
        EXPECT_EQ(seen[c].place, races.places[c]);
        // A course's kai and nichi come from its first race row, columns 4 and 5, and its races
        // must keep the column's order.
        EXPECT_EQ(seen[c].kai, ibppGet<int>(rows.front(), 4));
        EXPECT_EQ(seen[c].nichi, ibppGet<int>(rows.front(), 5));
        std::vector<std::string> codes;
        for (const opener::IkkatsuRace& race : seen[c].races) codes.push_back(race.racecode);
        EXPECT_EQ(codes, codesOf(rows));
    }
}

}  // namespace

// The race selection window of a meeting day: its pages, the race grid's
// cells and colours, previous and next meeting, the clicks, the check-race
// menu, the real-time requests and the items that reload it.
#include "race_select_frame.h"

#include "app_clock.h"
#include "check_race.h"
#include "check_race_menu.h"
#include "dbaccess.h"
#include "grid_render.h"
#include "gui_test.h"
#include "ipc.h"
#include "ipc_items.h"
#include "jv_test_support.h"
#include "jvcode.h"
#include "kaisai_check_uma_grid.h"
#include "kaisai_jockey_grid.h"
#include "message_boxes.h"
#include "message_service.h"
#include "openers.h"
#include "race_card_world.h"
#include "race_select_world.h"
#include "seiseki_ichiran_grid.h"
#include "seiseki_ichiran_page.h"
#include "screen_pixels.h"
#include "screenshot.h"
#include "select_gui.h"
#include "task_process.h"
#include "test_support.h"
#include "text_fit.h"
#include "user_setting.h"
#include "window_test.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include <signal.h>
#include <sys/wait.h>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/grid.h>
#include <wx/hyperlink.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>

namespace {

// Builds a wxString from UTF-8 text, as every Japanese literal here is UTF-8.
wxString u(const char* s) { return wxString::FromUTF8(s); }

// With KT_SELECT_PEER_DAY set, this test binary is a second instance of the
// program: it opens the race selection window of that day, writes the file
// KT_SELECT_PEER_READY, waits for a reload of the window by another
// instance's item and ends: 0 when it reloaded and showed no message.
class RaceSelectPeer : public ::testing::Environment {
public:
    // Runs before any test of the binary and returns at once unless both variables are set and the
    // day is not empty; in peer mode it ends the process itself, so no test runs.
    void SetUp() override
    {
        const char* day = std::getenv("KT_SELECT_PEER_DAY");
        const char* ready = std::getenv("KT_SELECT_PEER_READY");
        if (!day || !*day || !ready) return;
        int rc = 1;
        // Without a display or an IPC server the peer exits with 1, which the parent reads as a
        // failure.
        if (guiAvailable() && startIPCServer()) {
            loadCodeTablesFromJVDb();
            auto* main = new TestMainWindow(wxSize(1260, 900));
            main->Show();
            RaceSelectFrame* f = openRaceSelectFrame(main, dateOf(day));
            pumpEvents();
            // The load count is taken before the ready file is written, so a reload sent right
            // after the parent sees the file is still counted.
            const int loads = f->RacePageLoads();
            testMessages().clear();
            std::ofstream(ready) << "ready\n";
            // Waits for the window's race page to load again, which only another instance's item
            // can cause here.
            const bool reloaded = waitFor([&] { return f->RacePageLoads() > loads; }, 120);
            pumpEvents();
            rc = reloaded && testMessages().notices.empty() ? 0 : 1;
            main->Destroy();
            pumpEvents();
        }
        std::exit(rc);
    }
};
// Registers the peer check at static initialisation, so it runs ahead of every test; gtest owns
// the environment object.
const auto* const racePeer = ::testing::AddGlobalTestEnvironment(new RaceSelectPeer);

// One call of the card opener as recorded by the fixture: the race code and the card page asked
// for.
struct CardOpening {
    std::string racecode;
    int page;
};

class RaceSelectFrameTest : public ::testing::Test {
protected:
    // Empties check_race so marks left by earlier tests do not show, and starts the IPC server
    // once per process through the static local.
    void SetUp() override
    {
        REQUIRE_GUI();
        world = &raceSelectWorld();
        sqlSubmit("DELETE FROM check_race");
        testMessages().clear();
        static bool server = startIPCServer();
        ASSERT_TRUE(server);
        // Openers and the task starter are swapped for recorders, so the tests read what would
        // have opened or started instead of opening windows or processes.
        opener::registerRaceSelectFrame(
            [](MDIParentEx* p, const IBPP::Date& d) { openRaceSelectFrame(p, d); });
        opener::registerShutsubahyouFrame([this](MDIParentEx*, const std::string& rc, int page, bool tokubetsu) {
            // Every card opened from this window must be the normal card, never the special one.
            EXPECT_FALSE(tokubetsu);
            cards.push_back({rc, page});
        });
        // Each start is recorded with its arguments; the return value stands for the started
        // process, and 0 makes the window report a failed start.
        setTaskStarter([this](const std::vector<wxString>& args) {
            started.push_back(args);
            return startResult;
        });
        parent = new TestMainWindow(wxSize(1260, 900));
        parent->Show();
        pumpEvents();
    }
    void TearDown() override
    {
        // The real task starter and the real clock come back before the main window goes, so later
        // tests start clean.
        setTaskStarter(nullptr);
        appclock::reset();
        if (parent) parent->Destroy();
        pumpEvents();
    }
    RaceSelectFrame* open(const std::string& day)
    {
        RaceSelectFrame* f = openRaceSelectFrame(parent, dateOf(day));
        pumpEvents();
        return f;
    }
    RaceSelectFrame* windowOf(const std::string& day)
    {
        // Null when no window of that day is open under this parent; windows are found by the name
        // "RaceSelect_" plus the day.
        return dynamic_cast<RaceSelectFrame*>(wxWindow::FindWindowByName("RaceSelect_" + day, parent));
    }
    void selectPage(RaceSelectFrame* f, int page)
    {
        // Setting the selection runs the page-change handlers; pumping lets what they queue run
        // before the test reads the page.
        f->Notebook()->SetSelection(static_cast<size_t>(page));
        pumpEvents();
    }
    std::vector<std::string> startedWords(size_t i) const
    {
        std::vector<std::string> out;
        // Fails through at() when fewer than i + 1 starts were recorded.
        for (const wxString& a : started.at(i)) out.push_back(a.ToStdString());
        return out;
    }

    const RaceSelectWorld* world = nullptr;
    TestMainWindow* parent = nullptr;
    std::vector<CardOpening> cards;
    std::vector<std::vector<wxString>> started;
    long startResult = 999999999;
};

// A pixel clearly red, as a grade-A name is drawn.
bool hasRedPixel(const wxImage& image, const wxRect& r)
{
    // Stops short of GetBottom and GetRight, which wx counts inside the rectangle, so the last row
    // and column are not read.
    for (int y = r.y; y < r.GetBottom(); ++y)
        for (int x = r.x; x < r.GetRight(); ++x)
            if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 90 && image.GetBlue(x, y) < 90) return true;
    return false;
}

wxRect cellRect(const wxGrid& g, int row, int col)
{
    // Sums the sizes of the rows and columns before the cell, so the rectangle starts at the
    // top-left of the first cell, without labels or scrolling.
    int x = 0, y = 0;
    for (int c = 0; c < col; ++c) x += g.GetColSize(c);
    for (int r = 0; r < row; ++r) y += g.GetRowSize(r);
    return {x, y, g.GetColSize(col), g.GetRowSize(row)};
}

TEST_F(RaceSelectFrameTest, ThreeCourseDayGivesNineLabelledColumnsAndTheColoursOfItsRaces)
{
    const std::string day = world->threeCourseDay;
    RaceSelectFrame* f = open(day);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetName(), "RaceSelect_" + day);
    // Opening the same day again returns the window already open rather than a second one.
    EXPECT_EQ(open(day), f);
    wxGrid* g = f->RaceGrid();
    ASSERT_EQ(g->GetNumberCols(), 9);
    ASSERT_EQ(g->GetNumberRows(), 12);
    ASSERT_EQ(f->Places().size(), 3u);
    // Each course k takes three columns: its mark at 3k, its races at 3k + 1 and its results at 3k
    // + 2.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(g->GetColLabelValue(3 * k), u("印"));
        EXPECT_TRUE(g->GetColLabelValue(3 * k + 1).Matches(u("*回*日"))) << g->GetColLabelValue(3 * k + 1);
        EXPECT_EQ(g->GetColLabelValue(3 * k + 2), u("結果"));
    }
    // The race columns of the three courses are cyan, green and blue in course order; pink marks
    // the first course's results column.
    const wxColour cyan(192, 255, 255), green(192, 255, 192), blue(192, 192, 255), pink(255, 192, 192);
    // The first course has ten races: its race column stays coloured below them.
    EXPECT_EQ(g->GetCellBackgroundColour(10, 1), cyan);
    EXPECT_EQ(g->GetCellBackgroundColour(11, 1), cyan);
    EXPECT_EQ(g->GetCellBackgroundColour(11, 4), green);
    // The third has ten too: white below them, and no results mark.
    EXPECT_EQ(g->GetCellBackgroundColour(9, 7), blue);
    EXPECT_EQ(g->GetCellBackgroundColour(10, 7), *wxWHITE);
    EXPECT_EQ(g->GetCellValue(10, 8), "");
    // Stage 2: no "結果", still pink; a result stage: "結果".
    EXPECT_EQ(g->GetCellValue(0, 2), "");
    EXPECT_EQ(g->GetCellBackgroundColour(0, 2), pink);
    EXPECT_EQ(g->GetCellValue(1, 2), u("結果"));
    // The race cells are drawn by the window's own renderer, which the pixel checks below depend
    // on.
    EXPECT_TRUE(dynamic_cast<RaceSelectGridCellRenderer*>(g->GetCellRenderer(0, 1)));

    // Renders the cells to an image, so colours are read as drawn rather than as set on the cells.
    const wxImage image = renderGridCells(*g);
    EXPECT_EQ(cellPixel(*g, image, 0, 2), pink);
    EXPECT_EQ(cellPixel(*g, image, 11, 1), cyan);
    EXPECT_EQ(cellPixel(*g, image, 0, 1), *wxBLACK);  // the race-number square
    // Grade A is drawn red; grades E and L are not.
    const auto nameArea = [&](int row) {
        wxRect r = cellRect(*g, row, 4);
        return wxRect(r.x + r.width / 6, r.y + 1, r.width / 2, r.height / 2);
    };
    EXPECT_TRUE(hasRedPixel(image, nameArea(10)));
    EXPECT_FALSE(hasRedPixel(image, nameArea(9)));
    EXPECT_FALSE(hasRedPixel(image, nameArea(8)));
    // The suffix and the graded-race test differ by grade: L gets a suffix but is not a graded
    // race.
    EXPECT_EQ(gradeSuffix("A"), u("(GI)"));
    EXPECT_EQ(gradeSuffix("E"), "");
    EXPECT_EQ(gradeSuffix("L"), u("(L)"));
    EXPECT_TRUE(isJuushouGrade("A"));
    EXPECT_FALSE(isJuushouGrade("L"));
}

TEST_F(RaceSelectFrameTest, ChangedPostTimeIsYellowOnTheTimeOrderPageOnly)
{
    RaceSelectFrame* f = open(world->lastDay);
    ASSERT_TRUE(f);
    selectPage(f, 1);
    wxGrid* g = f->TimeGrid();
    ASSERT_EQ(g->GetNumberCols(), 8);
    ASSERT_EQ(static_cast<size_t>(g->GetNumberRows()), f->RaceRows().size());
    EXPECT_EQ(g->GetColLabelValue(1), u("発走"));
    int yellow = 0;
    for (int r = 0; r < g->GetNumberRows(); ++r) {
        // A changed post time is one with bcHassou set; exactly those rows have a yellow time
        // cell.
        const bool changed = f->RaceRows()[static_cast<size_t>(r)].bcHassou.has_value();
        EXPECT_EQ(g->GetCellBackgroundColour(r, 1) == wxColour(255, 255, 0), changed) << r;
        yellow += changed;
        if (r > 0) {
            // The rows of the time page never go back in post time.
            EXPECT_LE(f->RaceRows()[static_cast<size_t>(r - 1)].hassou, f->RaceRows()[static_cast<size_t>(r)].hassou);
        }
    }
    // At least one change is required, so the yellow check cannot pass on a day without changes.
    EXPECT_GE(yellow, 1);
    // The first page never uses yellow, in any of its 12 rows and 9 columns.
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 9; ++c) EXPECT_NE(f->RaceGrid()->GetCellBackgroundColour(r, c), wxColour(255, 255, 0));
}

TEST_F(RaceSelectFrameTest, RealTimeToolFollowsTheStages)
{
    RaceSelectFrame* f = open(world->threeCourseDay);
    ASSERT_TRUE(f);
    // A race card stage is not final.
    EXPECT_TRUE(f->ToolBar()->GetToolEnabled(RaceSelectFrame::kToolSokuhou));
    RaceSelectFrame* final = open(world->finalDay);
    EXPECT_FALSE(final->ToolBar()->GetToolEnabled(RaceSelectFrame::kToolSokuhou));
    // A race code is the day, the course and a two-digit race number; this is race 3 of the day's
    // first course.
    const std::string race = world->finalDay + placeOf(world->finalDay, 0) + "03";
    // Stage 5 makes the final day no longer all final, so a reload turns the tool on; stage 7
    // turns it off again.
    jvExecute("UPDATE race SET data_kubun='5' WHERE racecode=?", {race});
    final->ShowRaceSelectPage();
    EXPECT_TRUE(final->ToolBar()->GetToolEnabled(RaceSelectFrame::kToolSokuhou));
    jvExecute("UPDATE race SET data_kubun='7' WHERE racecode=?", {race});
    final->ShowRaceSelectPage();
    EXPECT_FALSE(final->ToolBar()->GetToolEnabled(RaceSelectFrame::kToolSokuhou));
}

TEST_F(RaceSelectFrameTest, PreviousAndNextSkipDaysWithoutJRARaces)
{
    // The handlers do not read the event, so an empty one is enough.
    wxCommandEvent none;
    RaceSelectFrame* before = open(world->beforeLocal);
    before->OnNextKaisai(none);
    pumpEvents();
    EXPECT_TRUE(windowOf(world->afterLocal)) << "the day of local races only is skipped";
    EXPECT_FALSE(windowOf(world->localOnlyDay));
    RaceSelectFrame* after = windowOf(world->afterLocal);
    ASSERT_TRUE(after);
    after->OnPrevKaisai(none);
    // Going back activates the window already open for the earlier day rather than opening
    // another.
    EXPECT_EQ(parent->GetCurrentPage(), before);
    EXPECT_FALSE(windowOf(world->localOnlyDay));

    RaceSelectFrame* first = open(world->firstDay);
    testMessages().clear();
    first->OnPrevKaisai(none);
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], u("この開催より前の開催は登録されていません"));

    RaceSelectFrame* last = open(world->lastDay);
    testMessages().clear();
    last->OnNextKaisai(none);
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], u("次の開催は登録されていません"));
    // No message path may open a window for the local-only day after the last one.
    EXPECT_FALSE(windowOf(world->localAfterLast));
}

TEST_F(RaceSelectFrameTest, TitleWithoutTheYearOnlyInTheCurrentYear)
{
    const IBPP::Date d = dateOf(world->lastDay);
    // On January 1 of the day's own year the title has month and day only.
    appclock::set(wxDateTime(1, wxDateTime::Jan, d.Year(), 12));
    RaceSelectFrame* f = open(world->lastDay);
    EXPECT_EQ(f->GetTitle(), wxString::Format(u("レース選択－%d月%d日"), d.Month(), d.Day()));
    // A year later the title of the first day carries its year.
    appclock::set(wxDateTime(1, wxDateTime::Jan, d.Year() + 1, 12));
    RaceSelectFrame* g = open(world->firstDay);
    const IBPP::Date e = dateOf(world->firstDay);
    EXPECT_EQ(g->GetTitle(), wxString::Format(u("レース選択－%d年%d月%d日"), e.Year(), e.Month(), e.Day()));
}

TEST_F(RaceSelectFrameTest, TwoCoursesGiveSixPagesAndAResultsPageNeedsResults)
{
    RaceSelectFrame* f = open(world->twoCourseDay);
    ASSERT_TRUE(f);
    wxNotebook* nb = f->Notebook();
    ASSERT_EQ(nb->GetPageCount(), 6u);
    const char* fixed[] = {"レース選択", "レース選択(時間順)", "騎手", "チェック馬"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(nb->GetPageText(i), u(fixed[i]));
    // Each results page is named by its course's four-character name followed by "成績", in course
    // order after the four fixed pages.
    EXPECT_EQ(nb->GetPageText(4), wxString(getJVCodePlace(placeOf(world->twoCourseDay, 0)).name4) + u("成績"));
    EXPECT_EQ(nb->GetPageText(5), wxString(getJVCodePlace(placeOf(world->twoCourseDay, 1)).name4) + u("成績"));
    // Two courses give two sets of three columns.
    EXPECT_EQ(f->RaceGrid()->GetNumberCols(), 6);

    // A course without results: the message, and back to the page before.
    const std::string place = placeOf(world->twoCourseDay, 1);
    // Sets every race of that course on that day back to stage 2; the day is found through the
    // course's first race code.
    jvExecute("UPDATE race SET data_kubun='2' WHERE kaisaibi=(SELECT kaisaibi FROM race WHERE racecode=?) AND place=?",
              {world->twoCourseDay + place + "01", place});
    // Page 1 is shown first, so the page the window must return to is known.
    selectPage(f, 1);
    testMessages().clear();
    selectPage(f, 5);
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], u("成績が確定しているレースがありません"));
    EXPECT_EQ(nb->GetSelection(), 1);
    testMessages().clear();
    selectPage(f, 4);
    EXPECT_TRUE(testMessages().notices.empty());
    EXPECT_EQ(nb->GetSelection(), 4);
    // Puts the course back to final, as the world is shared by the later tests.
    jvExecute("UPDATE race SET data_kubun='7' WHERE kaisaibi=(SELECT kaisaibi FROM race WHERE racecode=?) AND place=?",
              {world->twoCourseDay + place + "01", place});
}

TEST_F(RaceSelectFrameTest, DoubleClickOpensTheCardAtItsPage)
{
    RaceSelectFrame* f = open(world->threeCourseDay);
    wxGrid* g = f->RaceGrid();
    const auto dclick = [&](wxGrid* grid, int row, int col) {
        wxGridEvent e(grid->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, grid, row, col);
        // The handler is called directly, so no real grid click is needed.
        f->OnGridLeftDblClick(e);
    };
    // The race cell of a stage-2 race opens the card at page 0, its results cell at page 13, and
    // the mark column opens nothing.
    dclick(g, 0, 1);
    dclick(g, 0, 2);  // stage 2: still the results page
    dclick(g, 0, 0);
    dclick(g, 11, 1);  // no twelfth race
    // Row 4, column 4 is race 5 of the second course.
    dclick(g, 4, 4);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].racecode, world->stage2Race);
    EXPECT_EQ(cards[0].page, 0);
    EXPECT_EQ(cards[1].racecode, world->stage2Race);
    EXPECT_EQ(cards[1].page, 13);
    EXPECT_EQ(cards[2].racecode, world->threeCourseDay + placeOf(world->threeCourseDay, 1) + "05");
    EXPECT_EQ(cards[2].page, 0);
    selectPage(f, 1);
    // On the time page, row 2 opens the card of the third race in time order.
    dclick(f->TimeGrid(), 2, 5);
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[3].racecode, f->RaceRows()[2].racecode);
    EXPECT_EQ(cards[3].page, 0);
}

TEST_F(RaceSelectFrameTest, CheckRaceMenuWritesSendsAndReloadsTheWindowsOfThatDay)
{
    // List 1 named "注目" with colour 255, which shows as a red cell background.
    sqlSubmit("UPDATE OR INSERT INTO check_race_master(id,name,color) VALUES(1,?,255)", std::string("注目"));
    RaceSelectFrame* other = open(world->lastDay);
    RaceSelectFrame* f = open(world->threeCourseDay);
    ReceivedItems log;
    const int otherLoads = other->RacePageLoads();
    const int loads = f->RacePageLoads();
    // Race 4 of the second course is shown in row 3, and its mark in column 3, the second course's
    // mark column.
    const std::string race = world->threeCourseDay + placeOf(world->threeCourseDay, 1) + "04";
    ActionMenu menu = BuildCheckRaceMenu(race);
    ASSERT_GE(menu.menu->GetMenuItemCount(), 3u);
    EXPECT_EQ(menu.menu->GetMenuItems().back()->GetItemLabelText(), u("チェックレース消去"));
    // The first item sets the race on list 1; the last one clears it.
    EXPECT_TRUE(menu.Run(menu.menu->GetMenuItems().front()->GetId()));
    pumpEvents();
    const auto rows = sqlExecute<DbId::User>("SELECT id FROM check_race WHERE racecode=?", race);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(ibppGet<int>(rows.front(), 1), 1);
    // The write is sent to every instance as a check-race item carrying the race code.
    ASSERT_FALSE(log.items.empty());
    EXPECT_EQ(log.items.back().first, ipcitem::kCheckRace);
    EXPECT_EQ(log.items.back().second, race);
    // Only the window of the race's day reloads; the window of another day keeps its count.
    EXPECT_EQ(f->RacePageLoads(), loads + 1);
    EXPECT_EQ(other->RacePageLoads(), otherLoads);
    EXPECT_EQ(f->RaceGrid()->GetCellValue(3, 3), u("注目"));
    EXPECT_EQ(f->RaceGrid()->GetCellBackgroundColour(3, 3), wxColour(255, 0, 0));

    // Any letter case; not while the jockeys page is shown.
    f->OnIPCEvent("CHECKRACE", race.data(), race.size(), wxIPC_PRIVATE);
    EXPECT_EQ(f->RacePageLoads(), loads + 2);
    // While the jockeys page is shown, the item does not reload the race page.
    selectPage(f, 2);
    const int shownLoads = f->RacePageLoads();
    f->OnIPCEvent("checkrace", race.data(), race.size(), wxIPC_PRIVATE);
    EXPECT_EQ(f->RacePageLoads(), shownLoads);
    selectPage(f, 0);
    EXPECT_TRUE(menu.Run(menu.menu->GetMenuItems().back()->GetId()));
    EXPECT_TRUE(sqlExecute<DbId::User>("SELECT id FROM check_race WHERE racecode=?", race).empty());
    EXPECT_EQ(f->RaceGrid()->GetCellValue(3, 3), "");

    // A database error shows its text and sends nothing.
    const size_t sent = log.items.size();
    testMessages().clear();
    // A race code with a character appended to it makes the write fail.
    setCheckRace(race + "X", 1);
    EXPECT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(log.items.size(), sent);
}

TEST_F(RaceSelectFrameTest, SokuhouItemsReloadTheWindowsOfTheirDayAndTellOnlyTheRequester)
{
    RaceSelectFrame* f = open(world->threeCourseDay);
    RaceSelectFrame* other = open(world->lastDay);
    const std::string day = world->threeCourseDay;
    // Sends the item to every listening instance, this one too, and lets it arrive.
    const auto poke = [](const char* item, const std::string& data) {
        ClientSideIPC().PokeAll(ipcitem::kTopic, item, data.data(), data.size());
        pumpEvents();
    };
    int loads = f->RacePageLoads();
    const int otherLoads = other->RacePageLoads();
    // Only 0B11 data for the day leaves the window as it is; a list that also holds 0B12 for the
    // day reloads it once.
    poke(ipcitem::kSokuhou, "0B11 " + day);
    EXPECT_EQ(f->RacePageLoads(), loads);
    poke(ipcitem::kSokuhou, "0B11 " + day + " 0B12 " + day);
    EXPECT_EQ(f->RacePageLoads(), ++loads);
    EXPECT_EQ(other->RacePageLoads(), otherLoads);

    testMessages().clear();
    // Each window has its own notify key, so a notification reaches just the window that asked.
    const std::string key = f->GetNotifyKey().ToStdString();
    EXPECT_NE(key, other->GetNotifyKey().ToStdString());
    poke(ipcitem::kSokuhouWithNotification, "0B12 " + day + " " + key);
    EXPECT_EQ(f->RacePageLoads(), ++loads);
    ASSERT_EQ(testMessages().notices.size(), 1u);
    // The notice is the day's change text, or the no-change text when there is none.
    EXPECT_EQ(testMessages().notices[0], f->ChangeInfo().empty() ? u("変更情報はありません。") : f->ChangeInfo());
    // Another window's key: a reload of this day, no message here.
    testMessages().clear();
    poke(ipcitem::kSokuhouWithNotification, "0B12 " + day + " " + other->GetNotifyKey().ToStdString());
    EXPECT_EQ(f->RacePageLoads(), ++loads);
    // testMessages collects from every window of this process, so the one notice here is the other
    // window's.
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], other->ChangeInfo().empty() ? u("変更情報はありません。") : other->ChangeInfo());
}

TEST_F(RaceSelectFrameTest, RealTimeRequestsStartTheTaskWithTheirWords)
{
    RaceSelectFrame* f = open(world->threeCourseDay);
    const std::string day = world->threeCourseDay;
    wxCommandEvent tool;
    f->OnSokuhou(tool);
    ASSERT_EQ(started.size(), 1u);
    // The real-time tool asks for 0B11, 0B14 and 0B12 of the day, in that order.
    EXPECT_EQ(startedWords(0),
              (std::vector<std::string>{"--jvsokuhou", "0B11", day, "0B14", day, "0B12", day}));
    wxHyperlinkEvent link(f, RaceSelectFrame::kChangeLinkId, "");
    f->OnChangeInfoLink(link);
    ASSERT_EQ(started.size(), 2u);
    // The change link asks for the same data through the notifying option and adds the window's
    // key last.
    EXPECT_EQ(startedWords(1), (std::vector<std::string>{"--jvsokuhou_with_notification", "0B11", day, "0B14", day,
                                                         "0B12", day, f->GetNotifyKey().ToStdString()}));
    f->OnSokuhouOdds(tool);
    ASSERT_EQ(started.size(), 3u);
    // The odds tool asks only for 0B30 of the day.
    EXPECT_EQ(startedWords(2), (std::vector<std::string>{"--jvsokuhou", "0B30", day}));
    EXPECT_TRUE(testMessages().notices.empty());

    // A start that fails is told.
    startResult = 0;
    f->OnSokuhou(tool);
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], u("データ取得を開始できませんでした"));
}

// A task standing in for the program's real-time task: it prints
// $KT_TASK_LINE as its last line and ends at once, or, when $KT_TASK_GO is
// set, writes its process id to $KT_TASK_GO.pid and waits for that file first.
std::string writeTaskScript()
{
    // The script lives in the test home and reads its behaviour from the environment at each run,
    // so one file serves every case.
    const std::string path = testHome() + "/realtime-task.sh";
    std::ofstream(path) << "#!/bin/sh\n"
                           "if [ -n \"$KT_TASK_GO\" ]; then\n"
                           "  echo $$ > \"$KT_TASK_GO.pid\"\n"
                           "  while [ ! -e \"$KT_TASK_GO\" ]; do sleep 0.05; done\n"
                           "fi\n"
                           "printf '%s\\n' \"$KT_TASK_LINE\"\n";
    // Owner read, write and execute, so the task can be started directly.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// The process id of the task script held by the file `go` (KT_TASK_GO), 0
// when it has not written it within a minute.
long heldTaskPid(const std::string& go)
{
    long pid = 0;
    // The read fails until the script has written the file, so waitFor keeps trying until a
    // positive id is read or the time is up.
    return waitFor([&] { return static_cast<bool>(std::ifstream(go + ".pid") >> pid) && pid > 0; }, 60) ? pid : 0;
}

// Whether the task has ended and been reaped: its end has been handed over.
bool taskReaped(long pid)
{
    // kill with signal 0 fails with ESRCH only when no process of that id exists, a zombie
    // included, so its end has been collected.
    return waitFor([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }, 60);
}

// The two tools' fetches tell how their task ended, as the card's fetch
// does: a task that ends at once with no data too. A window closed before
// its task ends tells nothing.
TEST_F(RaceSelectFrameTest, RealTimeToolsTellHowTheirTaskEnded)
{
    RaceSelectFrame* f = open(world->threeCourseDay);
    ASSERT_TRUE(f);
    // The real starter comes back, so the tools start the script as a separate process.
    setTaskStarter(nullptr);
    setTaskExecutable(writeTaskScript());
    // Pointers to member functions, so one table drives both tools.
    const auto sokuhou = &RaceSelectFrame::OnSokuhou;
    const auto odds = &RaceSelectFrame::OnSokuhouOdds;
    struct Case {
        void (RaceSelectFrame::*tool)(wxCommandEvent&);
        const char* line;
        const char* told;
    };
    const Case cases[] = {
        {sokuhou, "no data", "速報馬体重・速報開催情報・速報成績データ: 取得対象となるデータがありませんでした"},
        {odds, "no data", "速報オッズデータ: 取得対象となるデータがありませんでした"},
        {sokuhou, "completed", "速報馬体重・速報開催情報・速報成績データの取得が完了しました。"},
        {odds, "completed", "速報オッズデータの取得が完了しました。"},
        {sokuhou, "stopped", "データ取得をキャンセルしました。"},
        {odds, "他のデータ取得を実行中です", "他のデータ取得を実行中です"},
        {sokuhou, "", "データ取得が完了しませんでした。"},  // killed or crashed: no line
    };
    wxCommandEvent tool;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        setenv("KT_TASK_LINE", c.line, 1);
        testMessages().clear();
        (f->*c.tool)(tool);
        // Each end must give a notice, and exactly the one listed.
        ASSERT_TRUE(waitFor([] { return !testMessages().notices.empty(); }, 60)) << "the fetch ended without a word";
        EXPECT_EQ(testMessages().notices, std::vector<wxString>{u(c.told)});
    }

    const std::string go = testHome() + "/task-go";
    setenv("KT_TASK_GO", go.c_str(), 1);
    setenv("KT_TASK_LINE", "no data", 1);
    testMessages().clear();
    // The script now waits for the go file, so the window can be closed while its task still runs.
    f->OnSokuhou(tool);
    const long pid = heldTaskPid(go);
    ASSERT_GT(pid, 0);
    f->Close(true);
    pumpEvents();
    ASSERT_FALSE(windowOf(world->threeCourseDay));
    // Only after the window is gone is the task let to end.
    std::ofstream(go) << "go\n";
    EXPECT_TRUE(taskReaped(pid));
    pumpEvents();
    unsetenv("KT_TASK_GO");
    unsetenv("KT_TASK_LINE");
    setTaskExecutable({});
    // The closed window's task ended with "no data" and still no notice came.
    EXPECT_TRUE(testMessages().notices.empty());
}

// The change link's fetch answers with the day's changes when its data has
// come (the item its task sends, OnIPCEvent); every other end is told as the
// tools tell theirs, a task killed on its way too.
TEST_F(RaceSelectFrameTest, ChangeLinkTellsAnEndWithoutItsData)
{
    RaceSelectFrame* f = open(world->threeCourseDay);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ToolBar()->GetToolEnabled(RaceSelectFrame::kToolSokuhou));
    setTaskStarter(nullptr);
    setTaskExecutable(writeTaskScript());
    const std::string go = testHome() + "/link-go";
    setenv("KT_TASK_GO", go.c_str(), 1);
    struct Case {
        const char* line;
        bool kill;         // killed while it waits, instead of ending with the line
        const char* told;  // nullptr: nothing from the task's end
    };
    const Case cases[] = {
        {"", true, "データ取得が完了しませんでした。"},
        {"stopped", false, "データ取得をキャンセルしました。"},
        {"他のデータ取得を実行中です", false, "他のデータ取得を実行中です"},
        {"completed, records left out: 2 (0B12 20230107)", false,
         "速報馬体重・速報開催情報・速報成績データの取得が完了しました。\n2 (0B12 20230107)"},
        {"completed", false, nullptr},
        {"no data", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Old files from the case before are removed, so the pid read is this task's and the
        // script waits again.
        std::filesystem::remove(go);
        std::filesystem::remove(go + ".pid");
        setenv("KT_TASK_LINE", c.line, 1);
        testMessages().clear();
        wxHyperlinkEvent link(f, RaceSelectFrame::kChangeLinkId, "");
        f->OnChangeInfoLink(link);
        const long pid = heldTaskPid(go);
        ASSERT_GT(pid, 0);
        // Killed, the script prints no line at all.
        if (c.kill) ::kill(static_cast<pid_t>(pid), SIGKILL);
        else std::ofstream(go) << "go\n";
        ASSERT_TRUE(taskReaped(pid));
        // Waits only when a notice is expected; the cases without one pass at once and are checked
        // after pumping.
        EXPECT_TRUE(waitFor([&] { return !c.told || !testMessages().notices.empty(); }, 60));
        pumpEvents();
        EXPECT_EQ(testMessages().notices, c.told ? std::vector<wxString>{u(c.told)} : std::vector<wxString>{});
    }
    unsetenv("KT_TASK_GO");
    unsetenv("KT_TASK_LINE");
    setTaskExecutable({});
}

// The real path: the program's task (unattended, over a data folder without
// real-time data) fetches and tells every instance; this process and a
// second one each have the day's window open.
TEST_F(RaceSelectFrameTest, NotifiedFetchReloadsTheDayInTwoProcessesAndTellsOnlyTheRequester)
{
    const std::string day = world->threeCourseDay;
    const std::string ready = testHome() + "/peer-ready";
    // Starts this same binary as the peer; its environment ends the process before the filtered
    // test can run.
    const int peer = startProcess({binPath("select_tests"), "--gtest_filter=KaisaiYears.*"},
                                  {"KVRO_TARLY_HOME=" + testHome(), "KT_KEEP_HOME=1", "KT_SELECT_PEER_DAY=" + day,
                                   "KT_SELECT_PEER_READY=" + ready});
    ASSERT_GT(peer, 0);
    // This process opens its windows only once the peer's window is open and its load count taken.
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(ready); }, 120));

    RaceSelectFrame* f = open(day);
    RaceSelectFrame* other = open(world->lastDay);
    ASSERT_TRUE(f && other);
    const int loads = f->RacePageLoads(), otherLoads = other->RacePageLoads();
    // The real program runs unattended over an empty data folder, so it fetches nothing and does
    // not wait for the user.
    setenv("KVRO_TARLY_UNATTENDED", "1", 1);
    setenv("KVRO_TARLY_JVDATA", makeTempDir("jvdata").c_str(), 1);
    long task = 0;
    // Starts the real program and keeps its process id for the wait below.
    setTaskStarter([&](const std::vector<wxString>& args) {
        task = startTaskProcess(args, binPath("kvro_tarly"));
        return task;
    });
    testMessages().clear();
    wxHyperlinkEvent link(f, RaceSelectFrame::kChangeLinkId, "");
    f->OnChangeInfoLink(link);
    ASSERT_GT(task, 0);
    EXPECT_TRUE(waitFor([&] { return !testMessages().notices.empty(); }, 120));
    EXPECT_TRUE(waitFor([&] { return !isProcessRunning(task); }, 60));
    int status = -1;
    // The peer exits once its window has reloaded or its wait runs out.
    EXPECT_TRUE(waitFor([&] { return ::waitpid(peer, &status, WNOHANG) == peer; }, 120));
    unsetenv("KVRO_TARLY_UNATTENDED");
    unsetenv("KVRO_TARLY_JVDATA");
    pumpEvents();

    // Exit 0 means the peer's window reloaded and showed no message, since its key was not the
    // requester's.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the peer's window reloaded and told nothing";
    EXPECT_GT(f->RacePageLoads(), loads);
    // The window of another day does not reload.
    EXPECT_EQ(other->RacePageLoads(), otherLoads);
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], f->ChangeInfo().empty() ? u("変更情報はありません。") : f->ChangeInfo());
}

TEST_F(RaceSelectFrameTest, RequestsRefusedWithTheirMessages)
{
    wxCommandEvent tool;
    // The only entries-stage race of the day is outside the JRA.
    RaceSelectFrame* entries = open(world->entriesDay);
    // A day with a race still missing horse numbers refuses the request with a message and starts
    // nothing.
    entries->RequestSokuhou(false);
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0],
              u("馬番が取得されていないレースがあります。JRA-VANデータ取得を行ってください。"));

    // Every race final: the link shows the stored changes instead of fetching.
    RaceSelectFrame* last = open(world->finalDay);
    ASSERT_FALSE(last->ToolBar()->GetToolEnabled(RaceSelectFrame::kToolSokuhou));
    testMessages().clear();
    wxHyperlinkEvent link(last, RaceSelectFrame::kChangeLinkId, "");
    // With every race final, the link shows the stored change text and starts no task.
    last->OnChangeInfoLink(link);
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], last->ChangeInfo().empty() ? u("変更情報はありません") : last->ChangeInfo());

    // No JRA race with horse numbers and without final odds: nothing to fetch, tool off.
    RaceSelectFrame* local = open(world->localAfterLast);
    EXPECT_FALSE(local->ToolBar()->GetToolEnabled(RaceSelectFrame::kToolSokuhouOdds));
    testMessages().clear();
    // The odds tool's handler, called even though the tool is off, explains that there is nothing
    // to fetch.
    local->OnSokuhouOdds(tool);
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_TRUE(testMessages().notices[0].StartsWith(u("取得対象のレースがありませんでした。\n")));
}

TEST_F(RaceSelectFrameTest, ChangeTextOfAGeneratedDayListsItsChanges)
{
    RaceSelectFrame* f = open(world->lastDay);
    const wxString& info = f->ChangeInfo();
    ASSERT_FALSE(info.empty());
    // Each race's changes start with a heading in 【】 brackets.
    EXPECT_TRUE(info.StartsWith(u("【")));
    EXPECT_TRUE(info.Contains(u("[発走時刻変更]")));
    EXPECT_TRUE(info.Contains(u("[騎手変更]")));
    EXPECT_TRUE(info.Contains(u("[出走取消]")) || info.Contains(u("[競走除外]")));
    // The whole text, from the day's rows: jockey changes to apprentices
    // with their weights, a distance and surface change, runners scratched
    // and excluded, a cancelled race and post times moved (a race of the
    // card stage with three changes at once).
    EXPECT_EQ(info, u("【東京1R】\n"
                      "[騎手変更] 1番 ゼビジバレデネソ 山田誠(53.0) → ▲林亮(50.0)　　\n"
                      "\n【東京4R】\n"
                      "[コース変更] 芝1900m → ダ1700m\n"
                      "\n【東京9R 天竜特別】\n"
                      "[出走取消] 1番 レサブア\n"
                      "\n【東京12R】\n"
                      "[競走除外] 10番 セロヌエ\n"
                      "\n【京都11R 春雷ステークス】\n"
                      "[出走取消] 7番 ゾグワ\n"
                      "[出走取消] 12番 バアデギギチコカ\n"
                      "\n【京都12R】\n"
                      "[出走取消] 2番 ツルウワフ\n"
                      "\n【小倉1R】\n"
                      "レース中止"
                      "\n【小倉5R】\n"
                      "[発走時刻変更] 12:25 → 12:35\n"
                      "[騎手変更] 4番 ブカソグエポネー 斎藤武(54.0) → ▲井上武(51.0)　　\n"
                      "[出走取消] 5番 パゴプメイー\n"
                      "\n【小倉12R】\n"
                      "[発走時刻変更] 15:55 → 16:05\n"))
        << info.utf8_str().data();
}

TEST_F(RaceSelectFrameTest, ScreenshotOfAThreeCourseDay)
{
    sqlSubmit("UPDATE OR INSERT INTO check_race_master(id,name,color) VALUES(1,?,255)", std::string("注目"));
    const std::string day = world->threeCourseDay;
    // Race 5 of the first course on list 1 puts "注目" into row 4 of the first mark column.
    writeCheckRace(day + placeOf(day, 0) + "05", 1);
    RaceSelectFrame* f = open(day);
    parent->SetSize(1280, 900);
    pumpEvents();
    EXPECT_TRUE(std::filesystem::exists(saveWindowScreenshot(parent, "race_select_page0.png")));
    EXPECT_EQ(f->RaceGrid()->GetCellValue(4, 0), u("注目"));
    // The notebook lies below the window's own toolbar.
    EXPECT_GE(f->Notebook()->GetPosition().y, f->ToolBar()->GetSize().y);
}

// ---------------------------------------------------------------- pages 2 to 4 + k

// The runners of a day's JRA races, by horse code: (race code, jockey code).
std::map<std::string, std::pair<std::string, std::string>> runnersOf(const std::string& day)
{
    std::map<std::string, std::pair<std::string, std::string>> out;
    // Stages 1 to 7 count as runners of the day.
    for (const auto& r : jvQuery("SELECT umacode,racecode,jockey_code FROM raceuma WHERE racecode STARTING WITH ? "
                                 "AND data_kubun BETWEEN '1' AND '7' ORDER BY racecode,umaban",
                                 {day}))
        out.emplace(r[0], std::make_pair(r[1], r[2]));
    return out;
}

void dclick(RaceSelectFrame* f, wxGrid* grid, int row, int col)
{
    wxGridEvent e(grid->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, grid, row, col);
    // The event object is set, so the handler can tell which page's grid was clicked.
    e.SetEventObject(grid);
    f->OnGridLeftDblClick(e);
}

TEST_F(RaceSelectFrameTest, JockeysPageListsEveryRideOfTheDayAndOpensProfilesAndCards)
{
    const std::string day = world->threeCourseDay;
    std::vector<std::string> profiles;
    opener::registerJockeyProfile([&](MDIParentEx*, const std::string& code) { profiles.push_back(code); });
    RaceSelectFrame* f = open(day);
    ASSERT_TRUE(f);
    auto* g = dynamic_cast<wxGrid*>(f->Notebook()->GetPage(2));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->GetNumberRows(), 0) << "read when first shown";
    selectPage(f, 2);
    ASSERT_EQ(g->GetNumberCols(), GridKaisaiJockeyHelper::kColumnCount);

    // One row per jockey of a ride; the ride counts add up to the day's rides.
    std::set<std::string> masters;
    // Only jockeys found in the jockey table are counted, so rides of jockeys without a row there
    // are left out.
    for (const auto& r : jvQuery("SELECT jockey_code FROM jockey")) masters.insert(r[0]);
    std::map<std::string, int> rides;
    for (const auto& [horse, ride] : runnersOf(day))
        if (masters.count(ride.second)) ++rides[ride.second];
    // More than ten jockeys, so a near-empty page cannot pass.
    ASSERT_GT(rides.size(), 10u);
    ASSERT_EQ(static_cast<size_t>(g->GetNumberRows()), rides.size());
    const auto& rows = f->JockeyHelper()->Rows();
    for (int r = 0; r < g->GetNumberRows(); ++r) {
        // Row r of the grid is row r of the helper: the short name, the ride count, then at least
        // one filled race cell.
        const KaisaiJockeyRow& j = rows[static_cast<size_t>(r)];
        EXPECT_EQ(g->GetCellValue(r, 0), u(j.nameRyaku.c_str()));
        EXPECT_EQ(g->GetCellValue(r, 1), wxString::Format("%d", rides[j.code])) << j.code;
        int filled = 0;
        for (int c = GridKaisaiJockeyHelper::kRaceColumn; c < GridKaisaiJockeyHelper::kColumnCount; ++c)
            filled += !g->GetCellValue(r, c).empty();
        EXPECT_GE(filled, 1) << j.code;
    }

    // The name opens the profile, a filled race cell that race's card.
    dclick(f, g, 0, 0);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0], rows[0].code);
    // Finds the first filled race cell of row 0; kRaceColumn holds race 1, so kRaceColumn + 4
    // holds race 5.
    int col = GridKaisaiJockeyHelper::kRaceColumn;
    while (g->GetCellValue(0, col).empty()) ++col;
    dclick(f, g, 0, col);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].racecode.substr(0, 8), day);
    // Characters 10 and 11 of a race code are the race number.
    EXPECT_EQ(std::stoi(cards[0].racecode.substr(10, 2)), col - GridKaisaiJockeyHelper::kRaceColumn + 1);
    // Unregisters the recorder, which holds references to this test's locals.
    opener::registerJockeyProfile(nullptr);
}

// Two runners of the day on a check list: the first and the last of the day.
std::vector<std::string> checkTwoRunners(const std::string& day)
{
    // Clears all checked horses and puts list 1 in place, so the check horse page lists only the
    // two set here.
    sqlSubmit("DELETE FROM check_uma");
    sqlSubmit("UPDATE OR INSERT INTO check_uma_master(id,name,color) VALUES(1,?,255)", std::string("注目"));
    const auto rows = jvQuery("SELECT umacode FROM raceuma WHERE racecode STARTING WITH ? AND data_kubun BETWEEN '1' "
                              "AND '7' AND umacode<>'0000000000' ORDER BY racecode,umaban",
                              {day});
    // The first and the last runner of the day in race and horse number order.
    const std::vector<std::string> codes{rows.front()[0], rows.back()[0]};
    for (const std::string& c : codes) sqlSubmit("INSERT INTO check_uma(umacode,id) VALUES(?,1)", c);
    return codes;
}

// Checks a runner of the day's first open race (条件 "オープン", wider than
// its column's set width); its horse code.
std::string checkOpenRaceRunner(const std::string& day)
{
    const auto rows = jvQuery("SELECT ru.umacode FROM raceuma ru INNER JOIN race r ON r.racecode=ru.racecode WHERE "
                              "r.racecode STARTING WITH ? AND r.jouken='999' AND ru.data_kubun BETWEEN '1' AND '7' "
                              "AND ru.umacode<>'0000000000' ORDER BY ru.racecode,ru.umaban",
                              {day});
    // An empty code when the day has no such runner; the tests assert it is not empty.
    if (rows.empty()) return {};
    // UPDATE OR INSERT matched on the horse code, so a horse already checked keeps one row.
    sqlSubmit("UPDATE OR INSERT INTO check_uma(umacode,id) VALUES(?,1) MATCHING(umacode)", rows.front()[0]);
    return rows.front()[0];
}

TEST_F(RaceSelectFrameTest, CheckHorsePageListsTheCheckedRunnersOfTheDay)
{
    const std::string day = world->threeCourseDay;
    const std::vector<std::string> checked = checkTwoRunners(day);
    RaceSelectFrame* f = open(day);
    ASSERT_TRUE(f);
    selectPage(f, 3);
    wxGrid* g = dynamic_cast<wxGrid*>(f->Notebook()->GetPage(3));
    ASSERT_TRUE(g);
    ASSERT_EQ(g->GetNumberCols(), GridKaisaiCheckUmaList::kColumnCount);
    ASSERT_EQ(g->GetNumberRows(), 2);
    std::set<std::string> listed;
    // Field 2 of each entry's race row is the horse code.
    for (const auto& e : f->CheckUmaHelper()->Entries()) listed.insert(ibppGet<std::string>(e.race, 2));
    EXPECT_EQ(listed, std::set<std::string>(checked.begin(), checked.end()));

    // A horse taken off its list is gone the next time the page is shown.
    sqlSubmit("DELETE FROM check_uma WHERE umacode=?", checked[1]);
    // Leaving the page and coming back reads the list again.
    selectPage(f, 0);
    selectPage(f, 3);
    EXPECT_EQ(g->GetNumberRows(), 1);
    // Its race column opens the card.
    dclick(f, g, 0, 0);
    ASSERT_EQ(cards.size(), 1u);
    // The card is of the race the remaining checked horse runs in that day.
    EXPECT_EQ(cards[0].racecode, runnersOf(day).at(checked[0]).first);
}

// The grids of the fixed pages with either font, with a check race under
// its list's default name and two checked horses.
TEST_F(RaceSelectFrameTest, TextsFitTheirCellsWithEitherFont)
{
    const std::string day = world->threeCourseDay;
    checkTwoRunners(day);
    ASSERT_FALSE(checkOpenRaceRunner(day).empty());
    sqlSubmit("UPDATE OR INSERT INTO check_race_master(id,name,color) VALUES(1,?,255)", std::string("チェックレース1"));
    setCheckRace(day + placeOf(day, 1) + "04", 1);
    // A new window is opened for each font and closed after it, as the font setting is read when a
    // window is built.
    for (const long large : {0L, 1L}) {
        SCOPED_TRACE(large);
        setUserSettingLong("FontDenmaSelect", large);
        RaceSelectFrame* f = open(day);
        ASSERT_TRUE(f);
        // Every fixed page is shown first, as a page fills its grid when first shown.
        for (int page = 0; page < RaceSelectFrame::kFixedPages; ++page) {
            selectPage(f, page);
            for (const std::string& fault :
                 textFitFaultsUnder(*f->Notebook()->GetPage(static_cast<size_t>(page)), "page " + std::to_string(page)))
                ADD_FAILURE() << fault;
        }
        f->Close(true);
        pumpEvents();
    }
    // Puts the setting back to the normal font for the tests that follow.
    setUserSettingLong("FontDenmaSelect", 0);
}

TEST_F(RaceSelectFrameTest, ResultsPageIsBuiltOnceAndAgainAfterAMatchingSokuhou)
{
    const std::string day = world->finalDay;
    std::vector<std::string> calcCourses;
    // Records the course each track-index request is for, and checks that it is for this day.
    opener::registerBabaIdxCalcDialog(
        [&](MDIParentEx*, const IBPP::Date& d, const std::string& course) {
            EXPECT_EQ(d, dateOf(day));
            calcCourses.push_back(course);
        });
    RaceSelectFrame* f = open(day);
    ASSERT_TRUE(f);
    ASSERT_GE(f->Places().size(), 2u);
    SeisekiIchiranPage* first = f->SeisekiPage(0);
    EXPECT_EQ(first->GetName(), "panel");
    // A results page is not built before it is first shown.
    EXPECT_FALSE(first->IsBuilt());
    selectPage(f, RaceSelectFrame::kFixedPages);
    EXPECT_EQ(testMessages().notices.size(), 0u) << (testMessages().notices.empty() ? "" : testMessages().notices[0]);
    EXPECT_EQ(f->Notebook()->GetSelection(), RaceSelectFrame::kFixedPages);
    ASSERT_TRUE(first->IsBuilt());
    const size_t races = first->Data()->races.size();
    // The page holds as many races as the first course has race rows that day.
    EXPECT_EQ(races, static_cast<size_t>(std::stoi(
                         jvQuery("SELECT count(*) FROM race WHERE racecode STARTING WITH ?", {day + placeOf(day, 0)})
                             .front()[0])));
    const SeisekiIchiranPageData* built = first->Data();
    // A weak reference turns null if the child is destroyed, which shows whether the page was
    // built again.
    const wxWeakRef<wxWindow> firstChild(first->GetChildren().back());
    selectPage(f, 0);
    selectPage(f, RaceSelectFrame::kFixedPages);
    EXPECT_EQ(first->Data(), built) << "shown again without a new read";
    EXPECT_TRUE(firstChild.get());

    // Final results: the track-index button, for the course of the page.
    auto* button = dynamic_cast<wxButton*>(first->FindWindow(RaceSelectFrame::kBabaIdxCalcButton));
    ASSERT_TRUE(button);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    // The button is pressed through its event handler, as a click would.
    button->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(calcCourses, std::vector<std::string>{placeOf(day, 0)});

    // Real-time data of the day rebuilds the shown page at once and the
    // other one when it is shown next.
    selectPage(f, RaceSelectFrame::kFixedPages + 1);
    SeisekiIchiranPage* second = f->SeisekiPage(1);
    ASSERT_TRUE(second->IsBuilt());
    selectPage(f, RaceSelectFrame::kFixedPages);
    ASSERT_FALSE(first->GetChildren().empty());
    const wxWeakRef<wxWindow> oldChild(first->GetChildren().back());
    const std::string words = "0B12 " + day;
    // A 0B12 item for the day rebuilds the shown results page at once and marks the other one to
    // be built when next shown.
    f->OnIPCEvent(ipcitem::kSokuhou, words.data(), words.size(), wxIPC_PRIVATE);
    ASSERT_TRUE(first->IsBuilt());
    EXPECT_EQ(oldChild.get(), nullptr) << "the shown page is built again at once";
    EXPECT_EQ(first->Data()->races.size(), races);
    EXPECT_FALSE(second->IsBuilt());
    selectPage(f, RaceSelectFrame::kFixedPages + 1);
    EXPECT_TRUE(second->IsBuilt());
    waitForSeisekiIchiranWorkers(false);
    opener::registerBabaIdxCalcDialog(nullptr);
}

// Shows a page and lets it paint itself whole; the screen shows it.
wxImage showPainted(RaceSelectFrame* f, int page)
{
    // Selecting the page runs its change handlers; pumping lets it paint before the screen is
    // read.
    f->Notebook()->SetSelection(static_cast<size_t>(page));
    pumpEvents();
    return screenPixels(f->Notebook()->GetPage(static_cast<size_t>(page)));
}

TEST_F(RaceSelectFrameTest, ResultsPagesPaintTheirWholeAreaWhicheverPageCameBefore)
{
    RaceSelectFrame* f = open(world->finalDay);
    ASSERT_TRUE(f);
    parent->SetSize(1280, 900);
    pumpEvents();
    const int pages = static_cast<int>(f->Notebook()->GetPageCount());
    ASSERT_GE(pages, RaceSelectFrame::kFixedPages + 2);
    for (int p = RaceSelectFrame::kFixedPages; p < pages; ++p) {
        showPainted(f, p);
        // Each results page gets its own X window, so reading its pixels cannot catch other
        // windows.
        ASSERT_TRUE(giveOwnXWindow(f->Notebook()->GetPage(static_cast<size_t>(p))));
    }
    waitForSeisekiIchiranWorkers(false);  // the rank letters are in
    pumpEvents();

    for (int p = RaceSelectFrame::kFixedPages; p < pages; ++p) {
        std::optional<wxImage> first;
        int firstBefore = -1;
        // Each page is shown after every other page in turn, and every picture must match the
        // first one.
        for (int before = 0; before < pages; ++before) {
            if (before == p) continue;
            SCOPED_TRACE("page " + std::to_string(p) + " after page " + std::to_string(before));
            showPainted(f, before);
            // What the page leaves unpainted still shows the page before it.
            const wxImage seen = showPainted(f, p);
            ASSERT_EQ(f->Notebook()->GetSelection(), p);
            ASSERT_TRUE(seen.IsOk());
            if (!first) {
                first = seen;
                firstBefore = before;
                if (std::getenv("KT_SHOT_DIR")) saveShotFile(wxBitmap(seen), "results_page" + std::to_string(p) + ".png");
                continue;
            }
            ASSERT_EQ(seen.GetSize(), first->GetSize());
            // Compares the raw RGB bytes, three a pixel, of the two pictures.
            const bool same = std::equal(seen.GetData(), seen.GetData() + 3 * seen.GetWidth() * seen.GetHeight(),
                                         first->GetData());
            EXPECT_TRUE(same) << "differs from the page shown after page " << firstBefore;
            if (!same && std::getenv("KT_SHOT_DIR")) {
                const std::string name = "results_page" + std::to_string(p) + "_after";
                saveShotFile(wxBitmap(seen), name + std::to_string(before) + ".png");
                saveShotFile(wxBitmap(*first), name + std::to_string(firstBefore) + ".png");
            }
        }
    }
}

// One screenshot a process: each page in a test of its own.
class RaceSelectPageShot : public RaceSelectFrameTest, public ::testing::WithParamInterface<int> {};

TEST_P(RaceSelectPageShot, PageOfTheDay)
{
    const int page = GetParam();
    // The results page needs final results, so it uses the final day; the fixed pages use the
    // three-course day.
    const std::string day = page >= RaceSelectFrame::kFixedPages ? world->finalDay : world->threeCourseDay;
    checkTwoRunners(day);
    RaceSelectFrame* f = open(day);
    ASSERT_TRUE(f);
    parent->SetSize(1280, 900);
    selectPage(f, page);
    ASSERT_EQ(f->Notebook()->GetSelection(), page);
    if (page >= RaceSelectFrame::kFixedPages) {
        ASSERT_TRUE(f->SeisekiPage(static_cast<size_t>(page - RaceSelectFrame::kFixedPages))->IsBuilt());
        waitForSeisekiIchiranWorkers(false);
    } else {
        EXPECT_GT(dynamic_cast<wxGrid*>(f->Notebook()->GetPage(static_cast<size_t>(page)))->GetNumberRows(), 0);
    }
    pumpEvents();
    const std::string name = "race_select_page" + std::to_string(page) + ".png";
    EXPECT_TRUE(std::filesystem::exists(saveSelectScreenshot(parent, name)));
}

// Pages 2 and 3 and the first results page, each in a test of its own.
INSTANTIATE_TEST_SUITE_P(Pages, RaceSelectPageShot, ::testing::Values(2, 3, RaceSelectFrame::kFixedPages));

// Screenshots for a person, with KT_SHOT_DIR set: the window of the day
// filling the screen, in the large font with KT_SHOT_LARGE, saved as
// <KT_SHOT_NAME or the test's own name>.png; one a process.
class RaceSelectScreenShot : public RaceSelectFrameTest {
protected:
    void SetUp() override
    {
        // Skipped before the base SetUp, so no window is made; TearDown then finds no parent.
        if (!std::getenv("KT_SHOT_DIR")) GTEST_SKIP() << "KT_SHOT_DIR not set";
        RaceSelectFrameTest::SetUp();
        setUserSettingLong("FontDenmaSelect", std::getenv("KT_SHOT_LARGE") ? 1 : 0);
        parent->SetSize(wxGetClientDisplayRect());
        pumpEvents();
    }
    void TearDown() override
    {
        // The setting is reset only when SetUp got as far as making the window.
        if (parent) setUserSettingLong("FontDenmaSelect", 0);
        RaceSelectFrameTest::TearDown();
    }
    static std::string shotName(const char* fallback)
    {
        const char* name = std::getenv("KT_SHOT_NAME");
        // A set but empty KT_SHOT_NAME counts as unset.
        return std::string(name && *name ? name : fallback) + ".png";
    }
};

TEST_F(RaceSelectScreenShot, CheckHorsePage)
{
    const std::string day = world->threeCourseDay;
    checkTwoRunners(day);
    ASSERT_FALSE(checkOpenRaceRunner(day).empty());
    RaceSelectFrame* f = open(day);
    ASSERT_TRUE(f);
    selectPage(f, 3);
    EXPECT_TRUE(std::filesystem::exists(saveSelectScreenshot(parent, shotName("race_select_check_uma"))));
}

// The program's own task over a data folder without real-time data, and the
// box that tells its end over the window, as the user sees them.
TEST_F(RaceSelectScreenShot, RealTimeFetchWithoutData)
{
    RaceSelectFrame* f = open(world->threeCourseDay);
    ASSERT_TRUE(f);
    const std::string jvdata = makeTempDir("jvdata");
    setenv("KVRO_TARLY_JVDATA", jvdata.c_str(), 1);
    setTaskStarter(nullptr);
    setTaskExecutable(binPath("kvro_tarly"));
    // Real message boxes are shown here instead of recorded notices, so the timer can find the box
    // on screen.
    installMessageBoxes();
    setMessageService(nullptr);
    wxString told;
    wxTimer timer;
    // Every 1.5 s the timer looks for a modal message box, captures the box and the window
    // together, saves the picture and closes the box; told keeps the first text, so a box is taken
    // only once.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* box = dynamic_cast<wxGenericMessageDialog*>(w); box && box->IsModal() && told.empty()) {
                told = box->GetMessage();
                const wxRect r = box->GetScreenRect().Union(parent->GetScreenRect());
                wxBitmap bitmap(r.width, r.height, 24);
                {
                    wxScreenDC screen;
                    wxMemoryDC dc(bitmap);
                    dc.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
                }
                EXPECT_TRUE(saveShotFile(bitmap, shotName("race_select_sokuhou_no_data")));
                box->EndModal(wxID_OK);
            }
    });
    timer.Start(1500);
    wxCommandEvent tool;
    f->OnSokuhou(tool);
    const bool shot = waitFor([&] { return !told.empty(); }, 120);
    timer.Stop();
    // Puts back the recorded notices for the tests that follow.
    setMessageService(&testMessages());
    setDefaultMessageService(nullptr);
    setTaskExecutable({});
    unsetenv("KVRO_TARLY_JVDATA");
    std::filesystem::remove_all(jvdata);
    ASSERT_TRUE(shot);
    EXPECT_EQ(told, u("速報馬体重・速報開催情報・速報成績データ: 取得対象となるデータがありませんでした"));
}

}  // namespace

// Outside the anonymous namespace, but using the same fixture.
TEST_F(RaceSelectFrameTest, BatchToolHandsTheDaysCoursesToTheBatchOutput)
{
    std::vector<opener::IkkatsuCourse> seen;
    bool tokubetsu = true;
    opener::registerIkkatsuDialog([&](wxWindow*, const std::vector<opener::IkkatsuCourse>& courses, bool t) {
        seen = courses;
        tokubetsu = t;
    });
    RaceSelectFrame* f = open(world->threeCourseDay);
    ASSERT_TRUE(f);
    wxToolBar* tb = f->GetToolBar();
    ASSERT_TRUE(tb);
    EXPECT_TRUE(tb->GetToolEnabled(RaceSelectFrame::kToolIkkatsu));
    wxCommandEvent tool(wxEVT_TOOL, RaceSelectFrame::kToolIkkatsu);
    f->GetEventHandler()->ProcessEvent(tool);
    // Unregisters the recorder straight after the tool runs, as it holds this test's locals.
    opener::registerIkkatsuDialog({});
    EXPECT_FALSE(tokubetsu);
    // One entry for each course of the day, in the window's course order.
    ASSERT_EQ(seen.size(), f->Places().size());
    for (size_t c = 0; c < seen.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(seen[c].place, f->Places()[c]);
        const auto rows = jvQuery("SELECT racecode,data_kubun,kai,nichi FROM race WHERE racecode STARTING WITH ? "
                                  "ORDER BY racecode",
                                  {world->threeCourseDay + seen[c].place});
        ASSERT_EQ(seen[c].races.size(), rows.size());
        // The meeting and day numbers come from the course's first race, and its races follow in
        // race code order with their stages.
        EXPECT_EQ(seen[c].kai, std::stoi(rows.front()[2]));
        EXPECT_EQ(seen[c].nichi, std::stoi(rows.front()[3]));
        for (size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(seen[c].races[r].racecode, rows[r][0]);
            EXPECT_EQ(seen[c].races[r].dataKubun, rows[r][1]);
        }
    }
}

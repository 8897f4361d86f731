// The meeting-date list window: one list, its year choice and order tools,
// the course boxes, the grey days and month lines as drawn, the double
// click, "jvimport" from another instance, and a screenshot.
#include "app_clock.h"
#include "grid_render.h"
#include "gui_test.h"
#include "screen_pixels.h"
#include "screenshot.h"
#include "ipc.h"
#include "jv_test_support.h"
#include "kaisai_select_frame.h"
#include "select_gui.h"
#include "select_world.h"
#include "test_support.h"
#include "text_convert.h"
#include "text_fit.h"
#include "user_setting.h"
#include "window_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/toolbar.h>

namespace {

class KaisaiFrameTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        world = &selectWorld();
        static bool server = startIPCServer();
        ASSERT_TRUE(server);
        ShowMainWindow(wxDateTime(20, wxDateTime::Dec, 2023, 9, 0, 0));
    }
    KaisaiSelectFrame* open()
    {
        KaisaiSelectFrame* list = openKaisaiSelectFrame(parent);
        pumpEvents();
        return list;
    }
    // Chooses a year as the user does.
    static void chooseYear(KaisaiSelectFrame* list, int year)
    {
        list->YearChoice()->SetSelection(appclock::currentYear() - year);
        wxCommandEvent e(wxEVT_CHOICE, ID_KaisaiYear);
        e.SetEventObject(list->YearChoice());
        list->YearChoice()->GetEventHandler()->ProcessEvent(e);
    }
    static void toggle(KaisaiSelectFrame* list, const std::string& key, bool on)
    {
        wxCheckBox* box = list->Box(key);
        box->SetValue(on);
        wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
        e.SetEventObject(box);
        e.SetInt(on);
        box->GetEventHandler()->ProcessEvent(e);
    }
    static void order(KaisaiSelectFrame* list, bool ascending)
    {
        const int id = ascending ? ID_KaisaiAscending : ID_KaisaiDescending;
        list->Toolbar()->ToggleTool(id, true);
        wxCommandEvent e(wxEVT_TOOL, id);
        e.SetEventObject(list->Toolbar());
        list->Toolbar()->GetEventHandler()->ProcessEvent(e);
    }
    static int rowOf(KaisaiSelectFrame* list, const IBPP::Date& day)
    {
        const auto& dates = list->RowDates();
        const auto it = std::find(dates.begin(), dates.end(), day);
        return it == dates.end() ? -1 : static_cast<int>(it - dates.begin());
    }
    // Runs `check` on a list opened with the normal font, then on one with the large font.
    void withEitherFont(const std::function<void(KaisaiSelectFrame*)>& check)
    {
        for (const long large : {0L, 1L}) {
            SCOPED_TRACE(large);
            setUserSettingLong("FontOtherWindow", large);
            KaisaiSelectFrame* list = open();
            ASSERT_TRUE(list);
            check(list);
            list->Close(true);
            pumpEvents();
        }
        setUserSettingLong("FontOtherWindow", 0);
    }
    const SelectWorld* world = nullptr;
};

TEST_F(KaisaiFrameTest, OneListWhoseChoicesStayWhenItIsOpenedAgain)
{
    KaisaiSelectFrame* list = open();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetName(), "KaisaibiSentaku");
    EXPECT_EQ(list->GetTitle(), u8("開催日選択"));
    wxChoice* years = list->YearChoice();
    ASSERT_EQ(years->GetCount(), 38u);
    EXPECT_EQ(years->GetString(0), u8("2023年"));
    EXPECT_EQ(years->GetString(37), u8("1986年"));
    EXPECT_EQ(years->GetSelection(), 0);
    wxToolBar* tb = list->Toolbar();
    EXPECT_TRUE(tb->GetToolState(ID_KaisaiDescending));
    EXPECT_FALSE(tb->GetToolState(ID_KaisaiAscending));
    EXPECT_EQ(tb->FindById(ID_KaisaiDescending)->GetLabel(), u8("開催日降順"));
    EXPECT_TRUE(tb->FindById(ID_KaisaiAscending)->GetNormalBitmap().IsOk());
    const char* labels[][2] = {{"05", "東京"}, {"06", "中山"}, {"08", "京都"}, {"09", "阪神"}, {"03", "福島"},
                               {"04", "新潟"}, {"07", "中京"}, {"10", "小倉"}, {"01", "札幌"}, {"02", "函館"},
                               {"schedule", "今後の予定も表示"}};
    for (const auto& [key, label] : labels) {
        ASSERT_TRUE(list->Box(key)) << key;
        EXPECT_EQ(list->Box(key)->GetLabel(), u8(label));
        EXPECT_FALSE(list->Box(key)->IsChecked());
    }
    EXPECT_EQ(list->Box("05")->GetId(), 1005);

    chooseYear(list, 1999);
    toggle(list, "05", true);
    EXPECT_EQ(openKaisaiSelectFrame(parent), list);
    EXPECT_EQ(list->YearChoice()->GetSelection(), 2023 - 1999);
    EXPECT_TRUE(list->Box("05")->IsChecked());
    EXPECT_EQ(list->RowDates(), std::vector<IBPP::Date>{selectday::final1999a});
}

TEST_F(KaisaiFrameTest, YearsOrderBoxesAndTheirRows)
{
    using namespace selectday;
    KaisaiSelectFrame* list = open();
    wxGrid* grid = list->Grid();
    // 2023, newest first; the coming day only with the schedule box.
    EXPECT_EQ(rowOf(list, scheduleOnly), -1);
    EXPECT_EQ(list->RowDates().front(), entriesDay);
    toggle(list, "schedule", true);
    ASSERT_GE(list->RowDates().size(), 2u);
    EXPECT_EQ(list->RowDates()[1], scheduleOnly);
    const int coming = rowOf(list, scheduleOnly);
    EXPECT_EQ(grid->GetCellTextColour(coming, 0), wxColour(150, 150, 150));
    EXPECT_NE(grid->GetCellTextColour(rowOf(list, fourCourses), 0), wxColour(150, 150, 150));
    EXPECT_EQ(grid->GetCellValue(coming, 0), u8("2023年12月27日(水)"));
    EXPECT_EQ(grid->GetCellValue(coming, 1), u8("中山"));
    const int four = rowOf(list, fourCourses);
    EXPECT_EQ(grid->GetCellValue(four, 1), u8("札幌"));
    EXPECT_EQ(grid->GetCellValue(four, 3), u8("福島"));
    EXPECT_EQ(grid->GetCellValue(four, 4), "");

    order(list, true);
    EXPECT_TRUE(std::is_sorted(list->RowDates().begin(), list->RowDates().end()));
    EXPECT_EQ(list->RowDates().back(), entriesDay);

    toggle(list, "03", true);
    EXPECT_NE(rowOf(list, fourCourses), -1);
    for (const IBPP::Date& day : list->RowDates()) {
        const auto& places = list->Days().days.at(day).places;
        EXPECT_NE(std::find(places.begin(), places.begin() + std::min<size_t>(places.size(), 3), "03"),
                  places.begin() + std::min<size_t>(places.size(), 3));
    }
    toggle(list, "03", false);
    toggle(list, "04", true);  // the fourth course does not count
    EXPECT_EQ(rowOf(list, fourCourses), -1);
    toggle(list, "04", false);
    EXPECT_NE(rowOf(list, localCourse), -1);

    chooseYear(list, 1999);
    ASSERT_EQ(list->RowDates(), (std::vector<IBPP::Date>{final1999a, final1999b}));
    EXPECT_EQ(grid->GetCellValue(0, 0), u8("1999年06月05日(土)"));
    EXPECT_EQ(grid->GetCellValue(0, 2), u8("京都"));
    for (int r = 0; r < 2; ++r) EXPECT_NE(grid->GetCellTextColour(r, 0), wxColour(150, 150, 150));
}

TEST_F(KaisaiFrameTest, RowsAreDrawnWithMonthLinesAndGradeColours)
{
    KaisaiSelectFrame* list = open();
    chooseYear(list, 1999);
    wxGrid* grid = list->Grid();
    ASSERT_EQ(grid->GetNumberRows(), 2);
    using Base = KaisaiSelectFrame::KaisaiSelectGridRendererBase;
    using Jusho = KaisaiSelectFrame::KaisaiSelectGridJushoColumnRenderer;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 4; ++c) {
            wxGridCellRenderer* renderer = grid->GetCellRenderer(r, c);
            auto* base = dynamic_cast<Base*>(renderer);
            ASSERT_TRUE(base);
            EXPECT_EQ(base->NewMonth(), r == 1);
            renderer->DecRef();
        }
        wxGridCellRenderer* renderer = grid->GetCellRenderer(r, 4);
        ASSERT_TRUE(dynamic_cast<Jusho*>(renderer));
        renderer->DecRef();
    }
    // The month line over the June row.
    const wxImage image = renderGridCells(*grid);
    int y = grid->GetRowSize(0);
    EXPECT_EQ(wxColour(image.GetRed(60, y), image.GetGreen(60, y), image.GetBlue(60, y)), *wxBLACK);
    int x0 = 0;
    for (int c = 0; c < 4; ++c) x0 += grid->GetColSize(c);
    const int h = grid->GetRowSize(0);
    auto count = [&](int row, bool wantRed) {
        int n = 0;
        for (int yy = row * h + 2; yy < (row + 1) * h - 1; ++yy)
            for (int x = x0; x < std::min(x0 + grid->GetColSize(4), image.GetWidth()); ++x) {
                const int r = image.GetRed(x, yy), g = image.GetGreen(x, yy), b = image.GetBlue(x, yy);
                n += wantRed ? (r > 200 && g < 80 && b < 80) : (b > 200 && r < 80 && g < 80);
            }
        return n;
    };
    // Newest first. July: the G2 in blue, nothing red; June: Tokyo's G1 or G3 and Kyoto's "D" race, never blue.
    EXPECT_GT(count(0, false), 0);
    EXPECT_EQ(count(0, true), 0);
    EXPECT_EQ(count(1, false), 0);
}

TEST_F(KaisaiFrameTest, DoubleClickOpensTheDayOrTellsWhyNot)
{
    using namespace selectday;
    RecordedOpens opens;
    KaisaiSelectFrame* list = open();
    toggle(list, "schedule", true);
    // A coming day does nothing and says nothing.
    list->OpenRow(rowOf(list, scheduleOnly));
    EXPECT_TRUE(opens.days.empty());
    // A final day and a day of entries open.
    list->OpenRow(rowOf(list, fourCourses));
    list->OpenRow(rowOf(list, entriesDay));
    EXPECT_EQ(opens.days, (std::vector<IBPP::Date>{fourCourses, entriesDay}));
    EXPECT_TRUE(testMessages().notices.empty());
    // The entries' rows deleted since the load: the message instead.
    jvExecute("DELETE FROM race WHERE kaisaibi='2023-12-28'", {});
    list->OpenRow(rowOf(list, entriesDay));
    EXPECT_EQ(opens.days.size(), 2u);
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], u8("この開催日のレースデータは登録されていません。"));
    EXPECT_EQ(testMessages().captions[0], "Message");
    jvExecute("INSERT INTO race (racecode,data_kubun,kaisaibi,place,racenum) VALUES ('202312280901','2','2023-12-28','09',1)",
              {});
    jvExecute("INSERT INTO race (racecode,data_kubun,kaisaibi,place,racenum) VALUES ('202312280902','2','2023-12-28','09',2)",
              {});
    // A click outside the rows is nothing.
    list->OpenRow(-1);
    list->OpenRow(list->Grid()->GetNumberRows());
    EXPECT_EQ(opens.days.size(), 2u);
}

TEST_F(KaisaiFrameTest, JvimportFromAnotherInstanceReloadsAndAClosedListIgnoresIt)
{
    KaisaiSelectFrame* list = open();
    chooseYear(list, 1999);
    ASSERT_EQ(list->Grid()->GetNumberRows(), 2);
    const int loads = list->LoadCount();
    jvExecute("INSERT INTO race (racecode,data_kubun,kaisaibi,place,racenum,youbi) VALUES "
              "('199912260511','7','1999-12-26','05',11,'2')",
              {});
    ASSERT_TRUE(pokeFromAnotherProcess("JVImport"));
    EXPECT_EQ(list->LoadCount(), loads + 1);
    EXPECT_EQ(list->Grid()->GetNumberRows(), 3);
    EXPECT_EQ(list->YearChoice()->GetSelection(), 2023 - 1999);
    ASSERT_TRUE(pokeFromAnotherProcess("CheckUma"));
    EXPECT_EQ(list->LoadCount(), loads + 1);

    list->Close(true);
    pumpEvents();
    EXPECT_FALSE(findMDIChildByName(parent, "KaisaibiSentaku"));
    ASSERT_TRUE(pokeFromAnotherProcess("jvimport"));
    jvExecute("DELETE FROM race WHERE racecode='199912260511'", {});
}

TEST_F(KaisaiFrameTest, AColumnLabelClickOnlyClearsTheSelection)
{
    KaisaiSelectFrame* list = open();
    wxGrid* grid = list->Grid();
    const auto before = list->RowDates();
    grid->SelectBlock(0, 0, 1, 1);
    ASSERT_TRUE(grid->IsSelection());
    wxGridEvent click(grid->GetId(), wxEVT_GRID_LABEL_LEFT_CLICK, grid, -1, 0);
    grid->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(grid->IsSelection());
    EXPECT_EQ(list->RowDates(), before);
}

TEST_F(KaisaiFrameTest, EveryFilterIsInsideTheListAt800By600)
{
    parent->SetSize(800, 600);
    pumpEvents();
    KaisaiSelectFrame* list = open();
    list->SendSizeEvent();
    pumpEvents();
    // The tab's area: the list's own rectangle is reported below its toolbar.
    const wxRect window = parent->GetTabs()->GetScreenRect();
    ASSERT_LE(window.width, 800);
    ASSERT_TRUE(window.Contains(list->Grid()->GetScreenRect()));
    const wxRect grid = list->Grid()->GetScreenRect();
    std::vector<wxWindow*> controls = {list->YearChoice()};
    for (const char* key : {"05", "06", "08", "09", "03", "04", "07", "10", "01", "02", "schedule"})
        controls.push_back(list->Box(key));
    for (wxWindow* control : controls) {
        const wxRect rect = control->GetScreenRect();
        EXPECT_TRUE(control->IsShownOnScreen()) << control->GetLabel();
        EXPECT_TRUE(window.Contains(rect)) << control->GetLabel();
        // Above the list, not under it.
        EXPECT_LE(rect.GetBottom(), grid.GetTop()) << control->GetLabel();
    }
    EXPECT_GT(grid.height, 100);
    saveSelectScreenshot(parent, "kaisai_select_800x600.png");
}

// The course boxes in one line and in two, each time after another tab of
// another colour stood in front: the row of boxes is as high as its lines,
// and from the toolbar down to the list every pixel row is painted, so
// nothing of the tab before, nor of a line the boxes had before, shows.
TEST_F(KaisaiFrameTest, TheBoxRowTakesTheHeightOfItsLinesAndPaintsItsWholeStrip)
{
    KaisaiSelectFrame* list = open();
    auto* cover = new MDIChildEx(parent, "cover", "cover");
    cover->SetBackgroundColour(wxColour(255, 0, 255));
    pumpEvents();
    list->Activate();
    pumpEvents();
    ASSERT_TRUE(giveOwnXWindow(list));
    wxWindow* row = list->Box("05")->GetParent();
    const char* const keys[] = {"05", "06", "08", "09", "03", "04", "07", "10", "01", "02", "schedule"};
    // Wide, narrow (the last box on a second line), wide again.
    for (const int width : {800, 640, 800}) {
        SCOPED_TRACE(width);
        cover->Activate();
        pumpEvents();
        parent->SetSize(width, 600);
        pumpEvents();
        list->Activate();
        const auto atWidth = [&] {
            return list->IsShownOnScreen() && list->GetSize().x <= width && list->GetSize().x > width - 20 &&
                   list->GetClientSize().x == list->GetSize().x;
        };
        ASSERT_TRUE(waitFor(atWidth, 10));
        int lines = 0, lastTop = -1;
        for (const char* key : keys) {
            const wxRect box = list->Box(key)->GetRect();
            EXPECT_TRUE(wxRect(row->GetClientSize()).Contains(box)) << key << " lies outside its row";
            if (box.y > lastTop) ++lines, lastTop = box.y;
        }
        EXPECT_EQ(lines, width == 800 ? 1 : 2);
        // The strip from the toolbar to the list's first row of cells, read
        // until it shows no pixel of the cover: on a busy machine the drawing
        // reaches the screen late, but what is never painted stays the cover's.
        const int top = std::max(list->ScreenToClient(list->Toolbar()->GetScreenRect().GetBottomLeft()).y + 1, 0);
        const int bottom = list->ScreenToClient(list->Grid()->GetGridWindow()->GetScreenPosition()).y;
        ASSERT_LT(top, bottom);
        wxImage seen;
        int stale = -1, firstY = -1;
        const bool whole = waitFor([&] {
            if (!atWidth()) return false;
            seen = screenPixels(list);
            if (!seen.IsOk() || seen.GetHeight() < bottom) return false;
            stale = 0;
            firstY = -1;
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < seen.GetWidth(); ++x)
                    if (seen.GetRed(x, y) == 255 && seen.GetGreen(x, y) == 0 && seen.GetBlue(x, y) == 255) {  // the cover's
                        if (firstY < 0) firstY = y;
                        ++stale;
                    }
            return stale == 0;
        }, 10);
        EXPECT_TRUE(whole) << stale << " pixels of the tab before, from y " << firstY << " (strip " << top << " to "
                           << bottom << ")";
        if (std::getenv("KT_SHOT_DIR"))
            saveShotFile(wxBitmap(seen), "kaisai_box_row_" + std::to_string(width) + ".png");
    }
}

// A year of the schedule with its coming days and one before it, with either font.
TEST_F(KaisaiFrameTest, TextsFitTheirCellsWithEitherFont)
{
    withEitherFont([](KaisaiSelectFrame* list) {
        toggle(list, "schedule", true);
        for (const int year : {2023, 1999}) {
            chooseYear(list, year);
            for (const std::string& fault : textFitFaults(*list->Grid(), std::to_string(year))) ADD_FAILURE() << fault;
        }
    });
}

// A choice is never narrower than what the toolkit needs to show its longest
// item whole, in the window's font: the year reads whole with either font.
TEST_F(KaisaiFrameTest, YearChoiceShowsItsLongestYearWithEitherFont)
{
    withEitherFont([](KaisaiSelectFrame* list) {
        wxChoice* choice = list->YearChoice();
        EXPECT_EQ(choice->GetFont().GetPointSize(), list->GetFont().GetPointSize());
        int widest = 0;
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            widest = std::max(widest, choice->GetTextExtent(choice->GetString(i)).x);
        choice->InvalidateBestSize();
        const int need = choice->GetBestSize().x;
        EXPECT_GT(need, widest);
        EXPECT_GE(choice->GetSize().x, need) << "longest year " << widest << " px";
        EXPECT_GE(choice->GetSize().x, 80);
        EXPECT_TRUE(wxRect(list->Toolbar()->GetClientSize()).Contains(choice->GetRect()));
    });
}

// With KT_SHOT_DIR set: the list filling the screen, in the large font with
// KT_SHOT_LARGE, saved as <KT_SHOT_NAME or kaisai_select_font>.png.
TEST_F(KaisaiFrameTest, ShotWithTheChosenFont)
{
    if (!std::getenv("KT_SHOT_DIR")) GTEST_SKIP() << "KT_SHOT_DIR not set";
    setUserSettingLong("FontOtherWindow", std::getenv("KT_SHOT_LARGE") ? 1 : 0);
    parent->SetSize(wxGetClientDisplayRect());
    pumpEvents();
    KaisaiSelectFrame* list = open();
    ASSERT_TRUE(list);
    toggle(list, "schedule", true);
    const char* name = std::getenv("KT_SHOT_NAME");
    saveSelectScreenshot(parent, std::string(name && *name ? name : "kaisai_select_font") + ".png");
    setUserSettingLong("FontOtherWindow", 0);
}

TEST_F(KaisaiFrameTest, Screenshot)
{
    KaisaiSelectFrame* list = open();
    toggle(list, "schedule", true);
    saveSelectScreenshot(parent, "kaisai_select_2023.png");
    chooseYear(list, 1999);
    saveSelectScreenshot(parent, "kaisai_select_1999.png");
}

}  // namespace

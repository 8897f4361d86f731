// The batch output dialog under a display: its columns, items and buttons,
// the select-all toggle, the CSV buttons' messages and whether the dialog
// ends, the printout of the print buttons, its layout in both fonts and its
// place on the screen.
#include "output_test_support.h"

#include "csv_file_writer.h"
#include "dialog_layout.h"
#include "gui_test.h"
#include "ikkatsu_dialog.h"
#include "layout_check.h"
#include "screenshot.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/aui/tabmdi.h>
#include <wx/listbox.h>
#include <wx/toolbar.h>

using namespace output_test;
using opener::RaceCsvKind;

namespace {


// Six places, each with races 1 to 12 at one stage. %02d makes codes such as "202401060601" for
// place 06, race 1.
Day sixCourses(const std::string& stage)
{
    Day day;
    for (const char* place : {"06", "05", "08", "09", "10", "01"})
        for (int race = 1; race <= 12; ++race) day.Add(wxString::Format("20240106%s%02d", place, race).ToStdString(), stage);
    return day;
}

// Fails the test and returns early when no window has the id. Otherwise it sends a button event
// through the window's own handler, so the click is handled before press returns.
void press(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_TRUE(button) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Reads the list's items as UTF-8 strings, so they can be compared with plain literals.
std::vector<std::string> itemsOf(wxListBox* list)
{
    std::vector<std::string> items;
    for (unsigned i = 0; i < list->GetCount(); ++i) items.push_back(std::string(list->GetString(i).utf8_str()));
    return items;
}

// Runs the dialog modally and presses `id` once it shows; true when the
// dialog ended itself (with OK).
bool pressWhileModal(IkkatsuDialog& dialog, int id)
{
    // CallAfter runs the press once ShowModal's loop is running. If the handler left the dialog
    // modal, it is ended with Cancel, so ShowModal always returns. Only an OK from the handler
    // gives true.
    bool ended = false;
    dialog.CallAfter([&] {
        press(&dialog, id);
        if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
    ended = dialog.ShowModal() == wxID_OK;
    return ended;
}

// A page of one colour: which race and kind a printed page came from.
class ColourDrawer : public Drawer {
public:
    // log is not owned and must outlive the drawer. In the tests it is a local vector that the
    // maker lambdas capture.
    ColourDrawer(std::string racecode, bool navigraph, std::vector<std::string>* log)
        : racecode_(std::move(racecode)), navigraph_(navigraph), log_(log)
    {
    }
    bool Load() override { return true; }
    bool DrawPage(wxGraphicsContext* gc, int) override
    {
        // Records "D" or "N" with the race code on every page drawn, so the test can check the
        // order in which the printout visits its drawers.
        log_->push_back((navigraph_ ? "N" : "D") + racecode_);
        gc->SetBrush(wxBrush(Colour()));
        gc->DrawRectangle(0, 0, 100, 140);
        return true;
    }
    wxSize GetPageSize() const override { return {100, 140}; }
    wxColour Colour() const
    {
        // The race number is the text from position 10 on: "202401060503" gives 3, and so red 60
        // for a card or blue 60 for a navigraph. Races 1 to 12 give 20 to 240, which fit in a
        // byte.
        const int race = std::stoi(racecode_.substr(10));
        return navigraph_ ? wxColour(0, 0, static_cast<unsigned char>(race * 20)) : wxColour(static_cast<unsigned char>(race * 20), 0, 0);
    }

private:
    std::string racecode_;
    bool navigraph_;
    std::vector<std::string>* log_;
};

class IkkatsuDialogTest : public ::testing::Test {
protected:
    // raceCardWorld is called so the shared world exists before a test builds a dialog, and old
    // notices are cleared.
    void SetUp() override
    {
        REQUIRE_GUI();
        raceCardWorld();
        testMessages().clear();
    }
    void TearDown() override
    {
        // Resets the drawer makers, because a test's makers capture its local log by reference and
        // must not outlive it.
        ikkatsuDrawerMakers() = {};
        testMessages().clear();
    }
};

}  // namespace

// Six places give only five lists, with buttons 505 to 509 and no 510. The first button is
// labelled with place 06. Button 504 is off at stage 5 and on once the races are at stage 7.
TEST_F(IkkatsuDialogTest, SixCoursesShowFiveColumnsAndTheResultsButtonFollowsTheStages)
{
    const Day day = sixCourses("5");
    IkkatsuDialog dialog(nullptr, day.places, day.races, false);
    ASSERT_EQ(dialog.Lists().size(), 5u);
    EXPECT_EQ(itemsOf(dialog.Lists()[0]).front(), "1R");
    EXPECT_EQ(itemsOf(dialog.Lists()[0]).back(), "12R");
    for (int id = 505; id <= 509; ++id) ASSERT_TRUE(dialog.FindWindow(id)) << id;
    EXPECT_FALSE(dialog.FindWindow(510));
    EXPECT_EQ(dialog.FindWindow(505)->GetLabel(), wxString(getJVCodePlace("06").name4));
    ASSERT_TRUE(dialog.FindWindow(504));
    EXPECT_FALSE(dialog.FindWindow(504)->IsEnabled());

    const Day final = sixCourses("7");
    IkkatsuDialog withResults(nullptr, final.places, final.races, false);
    EXPECT_TRUE(withResults.FindWindow(504)->IsEnabled());
}

// Special entry items show the day with the race number, and there is no button 504.
TEST_F(IkkatsuDialogTest, SpecialEntryItemsAndNoResultsButton)
{
    Day day;
    day.Add("202412120511", "1");
    day.Add("202412130609", "1");
    IkkatsuDialog dialog(nullptr, day.places, day.races, true);
    ASSERT_EQ(dialog.Lists().size(), 2u);
    EXPECT_EQ(itemsOf(dialog.Lists()[0]), std::vector<std::string>{"12日11R"});
    EXPECT_EQ(itemsOf(dialog.Lists()[1]), std::vector<std::string>{"13日9R"});
    EXPECT_FALSE(dialog.FindWindow(504));
    EXPECT_TRUE(dialog.FindWindow(503));
}

TEST_F(IkkatsuDialogTest, TheCourseButtonSelectsEveryItemOrClearsTheList)
{
    const Day day = sixCourses("7");
    IkkatsuDialog dialog(nullptr, day.places, day.races, false);
    wxListBox* list = dialog.Lists()[1];
    // Only item 3 is selected, not the first, so the press selects all twelve. List 1 holds place
    // 05, the second place that sixCourses adds.
    list->SetSelection(3);  // first item not selected: every item
    press(&dialog, 506);
    wxArrayInt selected;
    EXPECT_EQ(list->GetSelections(selected), 12);
    EXPECT_EQ(dialog.SelectedRaces().front(), "202401060501");
    press(&dialog, 506);  // first item selected: none
    EXPECT_EQ(list->GetSelections(selected), 0);
    list->SetSelection(0);  // only the first: cleared too
    press(&dialog, 506);
    EXPECT_EQ(list->GetSelections(selected), 0);
    EXPECT_EQ(dialog.Lists()[0]->GetSelections(selected), 0);  // other lists untouched
}

TEST_F(IkkatsuDialogTest, CsvButtonsSayWhatHappenedAndEndOnlyWhenEverythingWasWritten)
{
    cardFixture();
    const RaceCardWorld& w = raceCardWorld();
    Day day;
    day.Add(kCardRace, "2");
    // A race at stage 2 from the world, which has no results. It is used later to trigger the
    // message.
    const std::string noResults = w.stageRaces.at('2');
    day.Add(noResults, "2");
    {
        IkkatsuDialog dialog(nullptr, day.places, day.races, false);
        // Sets meeting 2 and day 8 for course 05. These go into the file name: date, course,
        // meeting, day, race.
        dialog.SetKaiNichi("05", 2, 8);
        // Nothing selected: the message, the dialog stays.
        EXPECT_FALSE(pressWhileModal(dialog, IkkatsuDialog::kDenmaCsvButton));
        ASSERT_EQ(testMessages().notices.size(), 1u);
        EXPECT_EQ(testMessages().notices[0], wxString::FromUTF8("レースが選択されていません"));
        EXPECT_FALSE(pressWhileModal(dialog, IkkatsuDialog::kDenmaPrintButton));

        // Per race (answer No): the file of race 11 at course 05, meeting 2, day 8.
        std::filesystem::remove(csvOutputPath("D2024010605020811.csv"));
        dialog.Lists()[0]->SetSelection(0);
        testMessages().clear();
        // The answer No to the question about one file gives one file per race.
        testMessages().answers = {false};
        EXPECT_TRUE(pressWhileModal(dialog, IkkatsuDialog::kDenmaCsvButton));
        // Per race: the folder the files went to, in full.
        EXPECT_EQ(testMessages().notices.back(),
                  wxString::FromUTF8("CSV出力が完了しました\n" +
                                     csvOutputPath("").parent_path().lexically_normal().string()));
        EXPECT_EQ(readFile(csvOutputPath("D2024010605020811.csv").string()), denmaCsv(kCardRace, false));
    }
    // Results of a race without them: listed, the dialog stays.
    Day results;
    results.Add(noResults, "2");
    results.Add(w.fixtureRace, "7");
    IkkatsuDialog dialog(nullptr, results.places, results.races, false);
    // Selects the first item of every list, so both races are exported.
    for (wxListBox* list : dialog.Lists()) list->SetSelection(0);
    testMessages().clear();
    // Answers Yes, so both races go into one file. The race without results still makes the dialog
    // stay open.
    testMessages().answers = {true};
    EXPECT_FALSE(pressWhileModal(dialog, IkkatsuDialog::kSeisekiCsvButton));
    ASSERT_EQ(testMessages().notices.size(), 2u);  // the question, then the message
    EXPECT_EQ(testMessages().notices[0], wxString::FromUTF8("ファイルを一つにまとめますか？"));
    EXPECT_TRUE(testMessages().notices[1].StartsWith(
        wxString::FromUTF8("以下のレースは成績データが取得されていないため、書き出しを行いませんでした。\n")));
    // The second notice, the list of races that were left out, carries the caption "Message".
    EXPECT_EQ(testMessages().captions[1], "Message");
}

TEST_F(IkkatsuDialogTest, BothPrintButtonBuildsCardAndNavigraphInEitherOrder)
{
    std::vector<std::string> drawn;
    // Both makers are replaced by ColourDrawer, so the page order and the colours can be checked
    // without real data.
    ikkatsuDrawerMakers().denma = [&](const std::string& race, bool) {
        return std::make_unique<ColourDrawer>(race, false, &drawn);
    };
    ikkatsuDrawerMakers().navigraph = [&](const std::string& race, bool) {
        return std::make_unique<ColourDrawer>(race, true, &drawn);
    };
    const Day day = sixCourses("7");
    IkkatsuDialog dialog(nullptr, day.places, day.races, false);
    EXPECT_TRUE(dialog.FindWindow(IkkatsuDialog::kBothPrintButton)->IsEnabled());
    // With no race selected, no printout is built.
    EXPECT_EQ(dialog.BuildPrintout(IkkatsuPrint::Both), nullptr);  // nothing selected
    // Race 3 of place 05 and race 1 of place 06 are selected. Pages follow the list order, so 0601
    // comes before 0503.
    dialog.Lists()[1]->SetSelection(2);
    dialog.Lists()[0]->SetSelection(0);

    const struct {
        long sorting;
        std::vector<std::string> pages;
    } cases[] = {
        {0, {"D202401060601", "N202401060601", "D202401060503", "N202401060503"}},
        {1, {"D202401060601", "D202401060503", "N202401060601", "N202401060503"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sorting);
        // Sorting 0 puts each race's card and navigraph together. Sorting 1 puts all cards first,
        // then all navigraphs.
        setUserSettingLong("PrintingDenmaNaviSorting", c.sorting);
        std::unique_ptr<MyPrintout> printout = dialog.BuildPrintout(IkkatsuPrint::Both);
        ASSERT_TRUE(printout);
        ASSERT_EQ(printout->DrawerCount(), 4u);
        drawn.clear();
        for (int page = 1; page <= 4; ++page) {
            // The pixel at (100, 140), the centre of the bitmap, must have the colour of the
            // drawer that FindDrawer assigns to that page number.
            wxBitmap bitmap(200, 280, 24);
            ASSERT_TRUE(renderPrintoutPage(*printout, page, bitmap));
            const auto* drawer = dynamic_cast<ColourDrawer*>([&] {
                // FindDrawer stores the page number within the drawer in local. Only the drawer it
                // returns is used here.
                int local = 0;
                return printout->FindDrawer(page, local);
            }());
            ASSERT_TRUE(drawer);
            wxImage image = bitmap.ConvertToImage();
            const wxColour expected = drawer->Colour();
            EXPECT_EQ(wxColour(image.GetRed(100, 140), image.GetGreen(100, 140), image.GetBlue(100, 140)), expected)
                << page;
        }
        EXPECT_EQ(drawn, c.pages);
    }
    // Sets the sorting back to 0 for later tests. Cards alone give one drawer per selected race.
    setUserSettingLong("PrintingDenmaNaviSorting", 0);
    std::unique_ptr<MyPrintout> cards = dialog.BuildPrintout(IkkatsuPrint::Denma);
    ASSERT_TRUE(cards);
    EXPECT_EQ(cards->DrawerCount(), 2u);
}

// Escape closes the dialog as its close box does, from whichever control has
// the focus: a list, a course button or an output button.
TEST_F(IkkatsuDialogTest, EscapeClosesIt)
{
    const Day day = sixCourses("7");
    // A focus of 0 means the first list. The other two values are button ids.
    for (const int focus : {0, int(IkkatsuDialog::kFirstCourseButton), int(IkkatsuDialog::kDenmaCsvButton)}) {
        SCOPED_TRACE(focus);
        IkkatsuDialog dialog(nullptr, day.places, day.races, false);
        bool closed = false;
        dialog.CallAfter([&] {
            // After Escape the dialog must no longer be modal. If it still is, it is ended with
            // OK, so the check below fails instead of hanging.
            pressKey(focus ? dialog.FindWindow(focus) : dialog.Lists()[0], WXK_ESCAPE);
            closed = !dialog.IsModal();
            if (!closed) dialog.EndModal(wxID_OK);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        EXPECT_TRUE(closed);
    }
}

TEST_F(IkkatsuDialogTest, WithoutDrawersThePrintButtonsAreOff)
{
    const Day day = sixCourses("7");
    IkkatsuDialog dialog(nullptr, day.places, day.races, false);
    // TearDown leaves no drawer makers, so buttons 500 to 502 are off while 503 stays on.
    for (int id : {500, 501, 502}) EXPECT_FALSE(dialog.FindWindow(id)->IsEnabled()) << id;
    EXPECT_TRUE(dialog.FindWindow(503)->IsEnabled());
}

TEST_F(IkkatsuDialogTest, LayoutHoldsInBothFonts)
{
    const Day day = sixCourses("7");
    for (bool large : {false, true}) {
        SCOPED_TRACE(large);
        IkkatsuDialog dialog(nullptr, day.places, day.races, false, large);
        dialog.Show();
        // Events are pumped so that sizing and layout finish before the rectangles are measured.
        pumpEvents(5);
        wxWindow* panel = dialog.FindWindow("panel");
        ASSERT_TRUE(panel);
        EXPECT_TRUE(wxRect(dialog.GetClientSize()).Contains(panel->GetRect()));
        const std::vector<std::string> faults = layoutFaults(panel);
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        // Only the large font layout is saved as a screenshot.
        if (large) saveScreenshot(&dialog, "ikkatsu_dialog_large.png");
        dialog.Hide();
    }
}

// Opened from the race list, a page below the main window's menus, tool bar
// and tabs, it stands centred on the main window, wholly on the screen also
// when that window reaches below it.
TEST_F(IkkatsuDialogTest, CentredOnTheMainWindowAndWhollyOnTheScreen)
{
    const Day day = sixCourses("7");
    const struct {
        wxRect screen;
        wxRect main;
    } cases[] = {
        {wxRect(0, 0, 1280, 1024), wxRect(0, 0, 1280, 1024)},
        {wxRect(0, 0, 1280, 800), wxRect(0, 0, 1280, 800)},
        {wxRect(0, 0, 800, 600), wxRect(0, 0, 800, 600)},
        {wxRect(0, 0, 800, 600), wxRect(40, 200, 700, 500)},  // its lower part off the screen
        {wxRect(0, 0, 1280, 1024), wxRect(-300, -100, 700, 500)},  // its upper left part off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.main.x << "," << c.main.y << " " << c.main.width << "x" << c.main.height
                                        << " on " << c.screen.width << "x" << c.screen.height);
        // Fakes the display's work area for this case. The empty rectangle at the end undoes it.
        pretendDisplayWorkArea(c.screen);
        // The main window with its tabs, the race list one of them.
        auto* main = new wxAuiMDIParentFrame(nullptr, wxID_ANY, "main", c.main.GetPosition(), c.main.GetSize());
        main->SetToolBar(new wxToolBar(main, wxID_ANY));
        main->GetToolBar()->AddTool(wxID_ANY, "tool", wxBitmap(32, 60));
        main->GetToolBar()->Realize();
        auto* page = new wxAuiMDIChildFrame(main, wxID_ANY, "race list");
        main->Show();
        pumpEvents();
        ASSERT_GT(page->GetScreenRect().y, main->GetScreenRect().y + 40);
        {
            IkkatsuDialog dialog(page, day.places, day.races, false);
            const wxRect box = dialog.GetRect();
            EXPECT_TRUE(c.screen.Contains(box)) << box.x << "," << box.y << " " << box.width << "x" << box.height;
            const wxRect frame = main->GetScreenRect();
            const wxPoint centre(frame.x + frame.width / 2, frame.y + frame.height / 2);
            const wxPoint boxCentre(box.x + box.width / 2, box.y + box.height / 2);
            // Centred where the screen lets it.
            if (c.screen.Contains(wxRect(box.GetSize()).CentreIn(frame))) {
                EXPECT_NEAR(boxCentre.x, centre.x, 1);
                EXPECT_NEAR(boxCentre.y, centre.y, 1);
            }
        }
        // The page is closed and the frame destroyed, with events pumped after each step, so no
        // window is left for the next case.
        page->Close(true);
        pumpEvents();
        main->Destroy();
        pumpEvents();
    }
    pretendDisplayWorkArea(wxRect());
}


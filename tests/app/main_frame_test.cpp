// The main window: menus, toolbar, placement, the front tab's print, preview
// and CSV commands, and re-initialising a database.
#include "acquisition_lock.h"
#include "db_reinit.h"
#include "db_setup.h"
#include "dialog_layout.h"
#include "gui_test.h"
#include "ipc.h"
#include "jvlink_holder.h"
#include "layout_check.h"
#include "main_frame_fixture.h"
#include "openers.h"
#include "printing.h"
#include "test_support.h"
#include "tool_row_check.h"
#include "ui_style.h"
#include "user_setting.h"
#include "window_openers.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace fs = std::filesystem;

namespace {



// Polls waitpid with WNOHANG through waitFor for up to the given seconds and returns the child's
// exit code; a child that ended without a normal exit gives -1, and one still running at the
// deadline is killed and gives -2.
int waitExit(int pid, int seconds = 60)
{
    int status = 0;
    // The reaping happens inside the predicate: the call that returns pid also fills status, so
    // WIFEXITED below reads the status of the finished child.
    if (!waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, seconds)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        // Reaping after SIGKILL leaves no zombie behind; -2 keeps a timeout apart from the -1 of
        // an abnormal end, so EXPECT_EQ(..., 0) reports which one happened.
        return -2;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The exact notice a preview gives when the front tab could not fill the printout; the preview
// test compares the whole notice list against it, so a changed text fails there.
const wxString kPrintFailed = wxString::FromUTF8("印刷データの取得に失敗しました");

// ------------------------------------------------------------------ layout

TEST(MainWindow, MenusToolBarAndSearchBox)
{
    REQUIRE_GUI();
    // Built with new rather than newMainFrame, so the window is never shown; every check below
    // reads menu and toolbar state only.
    auto* frame = new MyFrame();
    EXPECT_EQ(frame->GetTitle(), wxString::FromUTF8("ケルヴォ タリー - 1.3.1"));
    wxMenuBar* bar = frame->GetMenuBar();
    // Five menus in this order; the label loop indexes them by position 0 to 4, so an inserted
    // menu shifts every later label.
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    const char* titles[] = {"コマンド(&C)", "スピード指数(&S)", "データベース(&D)", "ツール(&T)", "ヘルプ(&H)"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(bar->GetMenuLabel(i), wxString::FromUTF8(titles[i]));
    // GetItemLabel keeps the accelerator after the tab, while GetItemLabelText on the next lines
    // strips mnemonic and accelerator, so the two checks compare different forms of a label.
    EXPECT_EQ(bar->FindItem(ID_OpenKaisaiSelect)->GetItemLabel(), wxString::FromUTF8("開催日選択画面...\tCtrl-K"));
    EXPECT_EQ(bar->FindItem(ID_InitUserDb)->GetItemLabelText(),
              wxString::FromUTF8("ユーザーデータ(メモ・印・設定など)"));
    EXPECT_EQ(bar->FindItem(ID_JVLinkSettings)->GetItemLabelText(), wxString::FromUTF8("JV-Link設定"));

    wxToolBar* tb = frame->GetApplicationToolBar();
    // The application toolbar is the frame's own toolbar, not a second bar beside it.
    EXPECT_EQ(frame->GetToolBar(), tb);
    EXPECT_EQ(tb->GetName(), kApplicationToolBarName);
    for (int id : {ID_JVImport, ID_Print, ID_OpenKaisaiSelect, ID_OpenTokubetsuSelect, ID_OpenJockeyCatalog,
                   ID_OpenTrainerCatalog, ID_ReadBabaIdxFiles, ID_OpenBabaIdxSelect, ID_HomePage, ID_OnlineHelp})
        EXPECT_NE(tb->FindById(id), nullptr) << id;
    EXPECT_EQ(tb->GetToolShortHelp(ID_Print), wxString::FromUTF8("今開いている画面を印刷します。"));
    // No tab is open yet, so Print starts disabled; FrontTabTest shows it following the front tab.
    EXPECT_FALSE(tb->GetToolEnabled(ID_Print));
    EXPECT_TRUE(tb->GetToolEnabled(ID_HomePage));
    EXPECT_EQ(frame->GetSearchText()->GetValue(), "");
    // With no tab there is nothing to close, so the close-tab button starts disabled.
    EXPECT_FALSE(frame->GetCloseTabButton()->IsEnabled());
    EXPECT_EQ(frame->GetCloseTabButton()->GetLabel(), wxString::FromUTF8("×"));

    // What is built works; what waits for later windows is disabled.
    for (int id : {ID_OpenProgramFolder, ID_OpenDatFolder, ID_OnlineHelp, ID_HomePage, ID_InitJVDb, ID_InitVuxDb,
                   ID_InitUserDb, ID_JVLinkSettings, ID_ReadKijunTimeFiles, ID_ReadBabaIdxFiles, ID_JVImport,
                   ID_DataSetup})
        EXPECT_TRUE(bar->IsEnabled(id)) << id;
    // No openers are registered in this test, so the commands that open later windows stay
    // disabled; SelectionListCommands and VersionUpCommand show them enabled once
    // registerWindowOpeners has run.
    for (int id : {ID_OpenKaisaiSelect, ID_Options, ID_VersionUp})
        EXPECT_FALSE(bar->IsEnabled(id)) << id;
    for (int id : {ID_MigrateSpeedIdx, ID_MigrateUserData, ID_MigrateVux}) EXPECT_TRUE(bar->IsEnabled(id)) << id;
    closeMainFrame(frame);
}

// Widths 800, 1200 and back to 800: the return catches a layout that only fits when the frame
// starts narrow.
TEST(MainWindow, EveryToolAndControlOfTheToolBarIsOnItAtAnyWidthFrom800)
{
    REQUIRE_GUI();
    auto* frame = newMainFrame();
    wxToolBar* tb = frame->GetApplicationToolBar();
    for (int width : {800, 1200, 800}) {
        SCOPED_TRACE(width);
        frame->SetSize(0, 0, width, 600);
        // At 800 the search box is stacked, at 1200 it is not; the threshold lies between them,
        // below 900.
        EXPECT_EQ(frame->IsSearchBoxStacked(), width < 900);
        std::vector<wxWindow*> controls{frame->GetSearchText(), frame->GetCloseTabButton(),
                                        frame->FindWindow(ID_ToolbarSearch)};
        for (int id : {ID_SearchUma, ID_SearchJockey, ID_SearchTrainer, ID_SearchRace})
            controls.push_back(frame->FindWindow(id));
        for (wxWindow* c : controls) ASSERT_NE(c, nullptr);
        // A control counts only when it is shown and its whole screen rectangle lies inside the
        // toolbar's, so a control half past the bar's end fails.
        const auto onTheBar = [&](wxWindow* c) {
            return c->IsShownOnScreen() && tb->GetScreenRect().Contains(c->GetScreenRect());
        };
        // The toolkit lays the toolbar out anew at its own time.
        waitFor([&] {
            // The result of waitFor is ignored on purpose: after a timeout the EXPECTs below still
            // run and name the control that is off the bar.
            return tb->GetScreenRect().width <= width && std::all_of(controls.begin(), controls.end(), onTheBar);
        }, 10);
        // The bar may never be wider than the window it sits in.
        EXPECT_LE(tb->GetScreenRect().width, width);
        for (wxWindow* c : controls) EXPECT_TRUE(onTheBar(c)) << c->GetLabel();
    }
    closeMainFrame(frame);
}

// The search box shows whole on the bar: one line where the window is wide
// enough for it (1280 pixels and more), two lines below, in the interface
// font and in the program's large one, after any order of sizes.
TEST(MainWindow, TheSearchBoxShowsWholeAtEveryWidthAndFont)
{
    REQUIRE_GUI();
    auto* frame = newMainFrame();
    wxToolBar* tb = frame->GetApplicationToolBar();
    wxWindow* block = frame->GetSearchText()->GetParent();
    // Each width is tried in the interface font and again in the large one, since a larger font
    // needs a taller field and a wider box.
    for (const bool large : {false, true}) {
        const wxFont font = createDefaultFont(large);
        // Every child gets the font too, so each control measures its own text in it, not only the
        // block that holds them.
        block->SetFont(font);
        for (wxWindow* c : block->GetChildren()) c->SetFont(font);
        // Widths go up, down and up again, with 1280 and 800 repeated, so a layout that only works
        // in one direction of resizing is caught.
        for (int width : {800, 1280, 1600, 1280, 800, 1600}) {
            SCOPED_TRACE(std::to_string(width) + (large ? " large" : ""));
            frame->SetSize(0, 0, width, 600);
            // GTK asks more height of a text field the taller it stands: the
            // field needs room for a line of its text.
            const auto faults = [&] {
                std::vector<std::string> found;
                // The block must be shown and lie wholly inside the bar; the fault text carries
                // both sizes for the failure message.
                if (!block->IsShownOnScreen() || !tb->GetScreenRect().Contains(block->GetScreenRect()))
                    found.push_back("the box is not on the bar: " + layout_check::sizeText(block->GetSize())
                                    + " on a bar of " + layout_check::sizeText(tb->GetSize()));
                // A fault counts unless it starts with wxTextCtrl (rfind from position 0 is a
                // starts-with test) and says clipped; that single kind of report is left to the
                // height check below.
                for (const std::string& fault : layoutFaults(block))
                    if (fault.rfind("wxTextCtrl", 0) != 0 || fault.find("clipped") == std::string::npos)
                        found.push_back(fault);
                wxTextCtrl* text = frame->GetSearchText();
                // The field must be at least one text line plus 8 pixels high: with a 17-pixel
                // character height, anything under 25 is reported.
                if (text->GetSize().y < text->GetCharHeight() + 8) found.push_back("the field is too low");
                // Checks the bar's right edge against the window's, so a bar running past the
                // window is a fault even when the box itself fits.
                if (tb->GetScreenRect().GetRight() > frame->GetScreenRect().GetRight())
                    found.push_back("the bar is wider than the window");
                return found;
            };
            // The toolkit lays the toolbar out anew at its own time.
            waitFor([&] { return faults().empty(); }, 5);
            for (const std::string& fault : faults()) ADD_FAILURE() << fault;
            const wxRect text = frame->GetSearchText()->GetRect(), kind = frame->FindWindow(ID_SearchUma)->GetRect();
            // At 1280 and wider the field's top must lie above the kinds' bottom edge, so it
            // shares their row instead of standing stacked below them.
            if (width >= 1280) {
                EXPECT_FALSE(frame->IsSearchBoxStacked());
                EXPECT_LT(text.y, kind.GetBottom()) << "the field stands under the kinds";
            }
        }
    }
    closeMainFrame(frame);
}

TEST(MainWindow, SearchingNeedsAText)
{
    REQUIRE_GUI();
    testMessages().clear();
    // Built without Show; an empty search field is what the constructor leaves, so the text-enter
    // event meets no value.
    auto* frame = new MyFrame();
    wxCommandEvent ev(wxEVT_TEXT_ENTER);
    frame->OnToolbarSearch(ev);
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], wxString::FromUTF8("検索する値を入力してください。"));
    // The caption is checked as well as the text, so the refusal goes out as a plain message and
    // not as an error.
    EXPECT_EQ(testMessages().captions[0], "Message");
    closeMainFrame(frame);
}

// The search box is enabled with its opener and hands it the chosen kind
// and the field's value without the blanks at its ends.
TEST(MainWindow, TheSearchBoxOpensTheChosenKindWithTheTextWithoutBlanksAtItsEnds)
{
    REQUIRE_GUI();
    std::vector<std::pair<opener::SearchKind, std::wstring>> opened;
    // Registered before the frame is built: a frame built with no opener has the search box
    // disabled, as the end of this test shows.
    opener::registerSearchDialog([&](MDIParentEx*, opener::SearchKind kind, const std::wstring& text) {
        opened.emplace_back(kind, text);
    });
    auto* frame = new MyFrame();
    const std::pair<int, opener::SearchKind> kinds[] = {{ID_SearchUma, opener::SearchKind::Uma},
                                                        {ID_SearchJockey, opener::SearchKind::Jockey},
                                                        {ID_SearchTrainer, opener::SearchKind::Trainer},
                                                        {ID_SearchRace, opener::SearchKind::Race}};
    for (int id : {ID_SearchUma, ID_SearchJockey, ID_SearchTrainer, ID_SearchRace, ID_ToolbarSearch})
        EXPECT_TRUE(frame->FindWindow(id)->IsEnabled()) << id;
    EXPECT_TRUE(frame->GetSearchText()->IsEnabled());
    // ChangeValue sets the text without sending a text event, so nothing runs until
    // OnToolbarSearch is called.
    frame->GetSearchText()->ChangeValue(wxString::FromUTF8(" けるさーち "));
    for (const auto& [id, kind] : kinds) {
        // SetValue on a radio button sends no event; the search reads which kind is checked at the
        // moment it runs.
        static_cast<wxRadioButton*>(frame->FindWindow(id))->SetValue(true);
        wxCommandEvent ev(wxEVT_BUTTON, ID_ToolbarSearch);
        frame->OnToolbarSearch(ev);
    }
    // One opening for each kind, in the order the kinds were checked.
    ASSERT_EQ(opened.size(), std::size(kinds));
    for (size_t i = 0; i < opened.size(); ++i) {
        EXPECT_EQ(opened[i].first, kinds[i].second);
        // Every opening got the text trimmed of the blanks at both ends.
        EXPECT_EQ(opened[i].second, L"けるさーち");
    }
    // An empty box, or one of blanks only, opens nothing.
    for (const char* value : {"", " \xE3\x80\x80 "}) {
        testMessages().clear();
        frame->GetSearchText()->ChangeValue(wxString::FromUTF8(value));
        wxCommandEvent ev(wxEVT_TEXT_ENTER);
        frame->OnToolbarSearch(ev);
        // The count stays at four: a blank value opens nothing and only shows the notice.
        EXPECT_EQ(opened.size(), std::size(kinds));
        ASSERT_EQ(testMessages().notices.size(), 1u);
        EXPECT_EQ(testMessages().notices[0], wxString::FromUTF8("検索する値を入力してください。"));
    }
    closeMainFrame(frame);
    // Without the opener the search box is disabled.
    opener::registerSearchDialog(nullptr);
    frame = new MyFrame();
    EXPECT_FALSE(frame->GetSearchText()->IsEnabled());
    EXPECT_FALSE(frame->FindWindow(ID_ToolbarSearch)->IsEnabled());
    closeMainFrame(frame);
}

// Narrower than the whole bar, the window puts the bar's end behind the
// overflow arrow: the search stands there as 検索 with its four kinds, the
// close-tab button as タブを閉じる. A kind chosen there stays chosen on the box
// and searches for the field's text, or opens its dialog to take one.
TEST(MainWindow, TheSearchStaysReachableAtEveryWidth)
{
    REQUIRE_GUI();
    std::vector<std::pair<opener::SearchKind, std::wstring>> opened;
    opener::registerSearchDialog([&](MDIParentEx*, opener::SearchKind kind, const std::wstring& text) {
        opened.emplace_back(kind, text);
    });
    // Shown, unlike the frames above, because the checks read screen rectangles and the overflow
    // menu.
    auto* frame = newMainFrame();
    wxToolBar* tb = frame->GetApplicationToolBar();
    wxWindow* block = frame->GetSearchText()->GetParent();
    // Returns the first item whose label matches exactly, as a pointer into the vector passed in,
    // or nullptr when there is none.
    const auto entry = [&](const std::vector<OverflowMenuItem>& menu, const char* label) -> const OverflowMenuItem* {
        for (const OverflowMenuItem& item : menu)
            if (item.label == wxString::FromUTF8(label)) return &item;
        return nullptr;
    };
    // The search is reachable when the block stands on the visible row or when the overflow menu
    // holds an entry for it.
    const auto reachable = [&] { return standsOnRow(block) || entry(overflowMenu(tb), "検索"); };
    int behindTheArrow = 0;
    // Narrow widths alternate with a return to 1280, so moving the block off the row and back
    // again is exercised.
    for (int width : {1280, 800, 760, 700, 600, 1280, 640}) {
        SCOPED_TRACE(width);
        frame->SetSize(0, 0, width, 600);
        // The toolkit lays the toolbar out anew at its own time.
        waitFor([&] { return toolRowFaults(tb, frame->GetClientSize().x).empty() && reachable(); }, 10);
        for (const std::string& fault : toolRowFaults(tb, frame->GetClientSize().x)) ADD_FAILURE() << fault;
        // At widths where the block stands on the row, the overflow entries are not checked.
        if (standsOnRow(block)) continue;
        ++behindTheArrow;
        const std::vector<OverflowMenuItem> menu = overflowMenu(tb);
        const OverflowMenuItem* search = entry(menu, "検索");
        ASSERT_TRUE(search) << "the search is neither on the bar nor in the overflow menu";
        EXPECT_TRUE(search->enabled);
        std::vector<wxString> kinds;
        for (const OverflowMenuItem& kind : search->submenu) kinds.push_back(kind.label);
        EXPECT_EQ(kinds, (std::vector<wxString>{wxString::FromUTF8("競走馬"), wxString::FromUTF8("騎手"),
                                                wxString::FromUTF8("調教師"), wxString::FromUTF8("レース")}));
        // No tab to close.
        const OverflowMenuItem* close = entry(menu, "タブを閉じる");
        ASSERT_TRUE(close);
        EXPECT_FALSE(close->enabled);
    }
    // At least two of the widths must have put the search behind the arrow, so the overflow path
    // is really tested.
    EXPECT_GE(behindTheArrow, 2);
    // The last width, 640, must leave the block off the row, since the choose helper below works
    // through the overflow menu.
    ASSERT_FALSE(standsOnRow(block));

    const auto choose = [&](const char* kind) {
        // The menu outlives the pointers into it.
        const std::vector<OverflowMenuItem> menu = overflowMenu(tb);
        const OverflowMenuItem* search = entry(menu, "検索");
        ASSERT_TRUE(search);
        const OverflowMenuItem* item = entry(search->submenu, kind);
        ASSERT_TRUE(item);
        // Choosing the item runs the same command a click would; pumpEvents lets its handler
        // finish before the checks.
        chooseOverflowMenuItem(*item);
        pumpEvents();
    };
    frame->GetSearchText()->ChangeValue(wxString::FromUTF8(" けるさーち "));
    choose("騎手");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(opener::SearchKind::Jockey, std::wstring(L"けるさーち")));
    // The kind chosen in the menu is copied onto the box's radio buttons, so the next search from
    // the box uses it.
    EXPECT_TRUE(static_cast<wxRadioButton*>(frame->FindWindow(ID_SearchJockey))->GetValue());
    // An empty field is no refusal here: the dialog takes the text.
    testMessages().clear();
    frame->GetSearchText()->ChangeValue(wxString());
    choose("レース");
    ASSERT_EQ(opened.size(), 2u);
    // The empty field reaches the opener as an empty string, unlike the box's own button, which
    // refuses it with a notice.
    EXPECT_EQ(opened[1], std::make_pair(opener::SearchKind::Race, std::wstring()));
    EXPECT_TRUE(static_cast<wxRadioButton*>(frame->FindWindow(ID_SearchRace))->GetValue());
    EXPECT_TRUE(testMessages().notices.empty());

    // With a tab open, the close-tab entry closes it.
    new PrintableChild(frame, "Overflow");
    pumpEvents();
    ASSERT_EQ(frame->GetTabs()->GetPageCount(), 1u);
    // The menu is read again after the tab opened, so the close entry's enabled state reflects
    // that tab.
    const auto menu = overflowMenu(tb);
    const OverflowMenuItem* close = entry(menu, "タブを閉じる");
    ASSERT_TRUE(close);
    EXPECT_TRUE(close->enabled);
    chooseOverflowMenuItem(*close);
    pumpEvents();
    EXPECT_EQ(frame->GetTabs()->GetPageCount(), 0u);
    closeMainFrame(frame);
    // The opener is cleared so later tests in the same process start without it.
    opener::registerSearchDialog(nullptr);
}

// ------------------------------------------------------------------ placement

TEST(WindowPlacement, StoredPlacementIsFittedToTheScreens)
{
    const std::vector<wxRect> one{wxRect(0, 0, 1280, 1024)};
    const std::vector<wxRect> two{wxRect(0, 0, 1280, 1024), wxRect(1280, 0, 1920, 1080)};
    // Each case fits a stored position and size to the displays. A window wholly off every display
    // goes to 200,200; one too large shrinks to the displays' bounds; a zero size becomes 800 x
    // 600; one that runs past an edge slides back, e.g. 1000,900 at 800 x 600 on 1280 x 1024
    // becomes 1280-800=480 and 1024-600=424.
    const struct {
        std::vector<wxRect> displays;
        wxPoint pos;
        wxSize size;
        wxPoint wantPos;
        wxSize wantSize;
    } cases[] = {
        {one, {100, 100}, {800, 600}, {100, 100}, {800, 600}},
        {one, {5000, 100}, {800, 600}, {200, 200}, {800, 600}},
        {one, {100, 5000}, {800, 600}, {200, 200}, {800, 600}},
        {one, {1280, 100}, {800, 600}, {200, 200}, {800, 600}},     // just beyond the right edge
        {one, {-5000, -5000}, {800, 600}, {200, 200}, {800, 600}},  // beyond the left and top
        {one, {-100, 100}, {800, 600}, {-100, 100}, {800, 600}},    // partly visible stays
        {one, {100, 100}, {4000, 3000}, {100, 100}, {1280, 1024}},
        {one, {100, 100}, {0, 0}, {100, 100}, {800, 600}},
        {two, {2000, 100}, {800, 600}, {2000, 100}, {800, 600}},
        {two, {100, 1050}, {800, 600}, {200, 200}, {800, 600}},     // in the gap below the first display
        {two, {100, 100}, {5000, 2000}, {100, 100}, {3200, 1080}},
        // A window that fits on the display but runs past its edge moves onto it.
        {{wxRect(0, 0, 800, 600)}, {100, 100}, {800, 600}, {0, 0}, {800, 600}},
        {one, {1000, 900}, {800, 600}, {480, 424}, {800, 600}},
        {two, {2500, 100}, {800, 600}, {2400, 100}, {800, 600}},
    };
    for (const auto& c : cases) {
        // The placement is passed as not maximised, so only position and size are in question.
        const WindowPlacement p = fitPlacementToDisplays(WindowPlacement{c.pos, c.size, false}, c.displays);
        EXPECT_EQ(p.pos, c.wantPos) << c.pos.x << "," << c.pos.y;
        EXPECT_EQ(p.size, c.wantSize) << c.pos.x << "," << c.pos.y;
    }
}

// With no stored placement the window is 800 x 600 centred in the work area, e.g. (1280-800)/2=240
// and (1024-600)/2=212; a low area cuts the height to fit, and an area starting below a panel adds
// its top offset, 24 + (744-600)/2 = 96.
TEST(WindowPlacement, WithoutAStoredOneTheWindowIsCentredOnTheWorkArea)
{
    const struct {
        wxRect work;
        wxRect want;
    } cases[] = {
        {wxRect(0, 0, 1280, 1024), wxRect(240, 212, 800, 600)},
        {wxRect(0, 0, 1280, 800), wxRect(240, 100, 800, 600)},
        {wxRect(0, 0, 800, 600), wxRect(0, 0, 800, 600)},
        {wxRect(0, 0, 1024, 576), wxRect(112, 0, 800, 576)},  // a low screen
        {wxRect(0, 24, 1024, 744), wxRect(112, 96, 800, 600)},  // below a panel
    };
    for (const auto& c : cases) {
        const WindowPlacement p = defaultPlacement(c.work);
        EXPECT_EQ(wxRect(p.pos, p.size), c.want) << c.work.width << "x" << c.work.height;
        // The default is always asked to be maximised; the window only falls back to the centred
        // rectangle where the desktop does not maximise.
        EXPECT_TRUE(p.maximized);
    }
}

class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        // Fresh databases leave user_setting empty, so each test starts with nothing stored.
        ASSERT_TRUE(freshTestDatabases());
    }
    static long stored(const char* key)
    {
        const auto rows = sqlExecute<DbId::User>("SELECT val FROM user_setting WHERE id=?", std::string(key));
        // Returns -1 when the key has no row, otherwise the first row's val column parsed as a
        // number.
        return rows.empty() ? -1 : std::stol(ibppGet<std::string>(rows.front(), 1));
    }
    static void store(long x, long y, long w, long h, long maximize)
    {
        // The five keys that saving writes and RestorePlacement reads.
        setUserSettingLong("DisplayX", x);
        setUserSettingLong("DisplayY", y);
        setUserSettingLong("DisplayWidth", w);
        setUserSettingLong("DisplayHeight", h);
        setUserSettingLong("DisplayMaximize", maximize);
    }
};

TEST_F(PlacementTest, WhatClosingWrites)
{
    // Each case stores 1,1,640,480,0 first, so the kept values show. Normal: the rect is written.
    // Maximised: the maximised rect's position is written, the stored 640 x 480 stays and the flag
    // becomes 1. Minimised: the placement from before is written, taking the stored size and flag
    // 1 when the last bool is set.
    const struct {
        FrameCloseState state;
        std::vector<long> want;  // X, Y, width, height, maximise
    } cases[] = {
        {{wxRect(10, 20, 700, 500), false, false, wxRect(), false}, {10, 20, 700, 500, 0}},
        // Maximised: the last normal size stays stored.
        {{wxRect(0, 0, 1280, 1024), true, false, wxRect(30, 40, 900, 600), false}, {0, 0, 640, 480, 1}},
        // Minimised: the placement it had before.
        {{wxRect(-32000, -32000, 160, 28), false, true, wxRect(30, 40, 900, 600), false}, {30, 40, 900, 600, 0}},
        {{wxRect(-32000, -32000, 160, 28), false, true, wxRect(30, 40, 900, 600), true}, {30, 40, 640, 480, 1}},
    };
    for (const auto& c : cases) {
        // Reset before every case, so one case's writes do not carry into the next.
        store(1, 1, 640, 480, 0);
        saveWindowPlacement(c.state);
        EXPECT_EQ((std::vector<long>{stored("DisplayX"), stored("DisplayY"), stored("DisplayWidth"),
                                     stored("DisplayHeight"), stored("DisplayMaximize")}),
                  c.want);
    }
}

TEST_F(PlacementTest, ClosingSavesAndTheNextStartRestores)
{
    // Nothing stored: 800 x 600 centred on the screen, maximised when the desktop can.
    auto* frame = new MyFrame();
    frame->RestorePlacement();
    frame->Show();
    pumpEvents();
    const WindowPlacement byDefault = defaultPlacement(displayWorkArea(frame));
    // Either outcome passes, since whether the window maximises depends on the desktop the test
    // runs on.
    EXPECT_TRUE(frame->IsMaximized() || frame->GetRect() == wxRect(byDefault.pos, byDefault.size));
    closeMainFrame(frame);

    store(120, 130, 700, 500, 0);
    frame = new MyFrame();
    frame->RestorePlacement();
    frame->Show();
    pumpEvents();
    // The stored rectangle is restored exactly, which only holds when it fits on the screen as the
    // fitting rules above keep it.
    EXPECT_EQ(frame->GetRect(), wxRect(120, 130, 700, 500));
    frame->SetSize(150, 160, 900, 640);
    pumpEvents();
    // Close rather than Destroy, so the frame's close handling runs, and it is that handling that
    // writes the placement.
    frame->Close();
    pumpEvents();
    EXPECT_EQ((std::vector<long>{stored("DisplayX"), stored("DisplayY"), stored("DisplayWidth"),
                                 stored("DisplayHeight"), stored("DisplayMaximize")}),
              (std::vector<long>{150, 160, 900, 640, 0}));

    frame = new MyFrame();
    frame->RestorePlacement();
    frame->Show();
    pumpEvents();
    // The third start reads back what closing wrote.
    EXPECT_EQ(frame->GetRect(), wxRect(150, 160, 900, 640));
    closeMainFrame(frame);
}

using SettingsCommandTest = PlacementTest;

TEST_F(SettingsCommandTest, JVLinkSettingsChooseTheJVDataFolder)
{
    // The chooser is a hook that replaces the folder dialog: it records the folder offered and
    // answers with a fixed path.
    std::string offered;
    setJVDataFolderChooser([&](const std::string& current) {
        offered = current;
        return std::string("/srv/jvdata");
    });
    auto* frame = new MyFrame();
    wxCommandEvent ev(wxEVT_MENU, ID_JVLinkSettings);
    frame->ProcessWindowEvent(ev);
    // Cleared at once, so no later test gets this chooser.
    setJVDataFolderChooser(nullptr);
    // With nothing stored, the folder offered is JVDATA under the test home.
    EXPECT_EQ(offered, (fs::path(testHome()) / "JVDATA").string());
    // The cache is cleared so jvDataFolder reads what the command stored, not a value held from
    // before.
    clearUserSettingCache();
    EXPECT_EQ(jvDataFolder(), "/srv/jvdata");
    closeMainFrame(frame);
}

// ------------------------------------------------------------------ front tab

class FrontTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        testMessages().clear();
        frame = newMainFrame();
        // Both children belong to the frame; plain is made last, so it starts as the front tab.
        printable = new PrintableChild(frame, "PrintableChild");
        plain = new MDIChildEx(frame, "Plain", "PlainChild");
        pumpEvents();
    }
    void TearDown() override
    {
        closeMainFrame(frame);
    }
    // Sends the menu-open event for the menu at the given index, which is when the frame sets
    // Print, Preview and CSV enabled for the front tab.
    void openMenu(int index)
    {
        wxMenuEvent ev(wxEVT_MENU_OPEN, 0, frame->GetMenuBar()->GetMenu(static_cast<size_t>(index)));
        ev.SetEventObject(frame);
        frame->ProcessWindowEvent(ev);
    }
    bool enabled(int id) const { return frame->GetMenuBar()->IsEnabled(id); }
    MyFrame* frame = nullptr;
    PrintableChild* printable = nullptr;
    MDIChildEx* plain = nullptr;
};

TEST_F(FrontTabTest, MenusAndPrintToolFollowTheFrontTab)
{
    // A plain MDIChildEx offers no printing or CSV, so all three commands and the Print tool are
    // disabled.
    ASSERT_EQ(frame->GetCurrentPage(), plain);
    openMenu(0);
    EXPECT_FALSE(enabled(ID_Print));
    EXPECT_FALSE(enabled(ID_PrintPreview));
    EXPECT_FALSE(enabled(ID_CSV));
    EXPECT_FALSE(frame->GetApplicationToolBar()->GetToolEnabled(ID_Print));

    // Becoming the front tab applies the items kept while hidden.
    printable->Activate();
    pumpEvents();
    // Activation calls ApplyPendingIPCEvents exactly once.
    EXPECT_EQ(printable->applied, 1);
    EXPECT_TRUE(frame->GetApplicationToolBar()->GetToolEnabled(ID_Print));
    openMenu(0);
    EXPECT_TRUE(enabled(ID_Print));
    EXPECT_TRUE(enabled(ID_PrintPreview));
    EXPECT_TRUE(enabled(ID_CSV));

    printable->printable = false;
    printable->csv = false;
    // Reopening the menu asks the front tab again, so its changed answers show at once.
    openMenu(0);
    EXPECT_FALSE(enabled(ID_Print));
    EXPECT_FALSE(enabled(ID_CSV));
    // The tool is only refreshed when the tab calls UpdatePrintTool; opening a menu does not touch
    // it.
    printable->UpdatePrintTool();
    EXPECT_FALSE(frame->GetApplicationToolBar()->GetToolEnabled(ID_Print));
}

// The preview window that is open, if any.
wxPreviewFrame* openPreviewFrame()
{
    // Walks every top-level window and keeps the last preview frame found, or nullptr when none is
    // open.
    wxPreviewFrame* found = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* p = dynamic_cast<wxPreviewFrame*>(w)) found = p;
    return found;
}

TEST_F(FrontTabTest, PreviewHoldsThePagesOfAllDrawers)
{
    printable->Activate();
    pumpEvents();
    EXPECT_NE(frame->CreatePreviewOfCurrentPage(), nullptr);

    wxCommandEvent ev(wxEVT_MENU, ID_PrintPreview);
    frame->OnPrintPreview(ev);
    pumpEvents();
    wxPreviewFrame* previewFrame = openPreviewFrame();
    ASSERT_NE(previewFrame, nullptr);
    EXPECT_EQ(previewFrame->GetTitle(), wxString::FromUTF8("印刷プレビュー"));
    EXPECT_EQ(previewFrame->GetParent(), frame);
    wxPrintPreviewBase* preview = previewFrame->GetControlBar()->GetPrintPreview();
    EXPECT_EQ(preview->GetMinPage(), 1);
    // The preview's pages run across all drawers: 1 + 3 = 4.
    EXPECT_EQ(preview->GetMaxPage(), 4);  // drawers of 1 and 3 pages
    previewFrame->Destroy();
    pumpEvents();
    EXPECT_TRUE(testMessages().notices.empty());

    printable->drawers = false;
    frame->OnPrintPreview(ev);
    // With no drawers the preview fails with exactly one notice and opens no frame.
    EXPECT_EQ(testMessages().notices, std::vector<wxString>{kPrintFailed});
    plain->Activate();
    pumpEvents();
    testMessages().clear();
    // A tab that cannot print gives neither preview nor notice.
    frame->OnPrintPreview(ev);  // a page that does not print: nothing
    EXPECT_TRUE(testMessages().notices.empty());
}

// A preview opened again in the same run shows the page at the same size.
TEST_F(FrontTabTest, PreviewOpensAtTheSameSizeEveryTime)
{
    printable->Activate();
    pumpEvents();
    wxCommandEvent ev(wxEVT_MENU, ID_PrintPreview);
    std::vector<wxSize> sizes;
    for (int i = 0; i < 3; ++i) {
        frame->OnPrintPreview(ev);
        pumpEvents();
        wxPreviewFrame* previewFrame = openPreviewFrame();
        ASSERT_NE(previewFrame, nullptr);
        sizes.push_back(previewFrame->GetSize());
        // The canvas must take more than half the frame's height, so the page is not squeezed by
        // the control bar.
        const wxSize canvas = previewFrame->GetControlBar()->GetPrintPreview()->GetCanvas()->GetClientSize();
        EXPECT_GT(canvas.y, sizes.back().y / 2) << "open " << i;
        // Close(true) forces the close, so each round starts with no preview open.
        previewFrame->Close(true);
        pumpEvents();
    }
    // The second and third openings keep the size of the first.
    EXPECT_EQ(sizes[1], sizes[0]);
    EXPECT_EQ(sizes[2], sizes[0]);
}

TEST_F(FrontTabTest, CsvReportsItsResult)
{
    printable->Activate();
    pumpEvents();
    wxCommandEvent ev(wxEVT_MENU, ID_CSV);
    frame->OnCSV(ev);
    printable->written.reset();
    // With no path returned, the second call reports a failure.
    frame->OnCSV(ev);
    // The message names where the file went, in full.
    const std::filesystem::path full = std::filesystem::current_path() / "csv" / "D2024010605020811.csv";
    EXPECT_EQ(testMessages().notices,
              (std::vector<wxString>{wxString::FromUTF8("CSVファイルを出力しました\n" + full.string()),
                                     wxString::FromUTF8("CSVファイルの出力に失敗しました")}));
    plain->Activate();
    pumpEvents();
    // The plain tab writes no CSV, and the command adds no notice for it.
    frame->OnCSV(ev);
    EXPECT_EQ(testMessages().notices.size(), 2u);
}

// ------------------------------------------------------------------ re-initialise

const wxString kInitFailed =
    wxString::FromUTF8("データベースの初期化に失敗しました。何度試してもうまくいかない場合は、パソコンの再起動を行ってください。");
const wxString kInitDone =
    wxString::FromUTF8("初期化が正常に完了しました。新しいデータベースを読み込むため、ソフトを終了します。");

class ReinitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        ASSERT_TRUE(freshTestDatabases());
        testMessages().clear();
        // Clears instance records before each test, so the one started below is the only listed
        // instance.
        pruneIPCInstances();
    }
    // Checks the database file on disk, not a connection.
    static bool exists(DbId id) { return fs::exists(dbFilePath(id)); }
};

TEST_F(ReinitTest, RefusedWhileAnAcquisitionHoldsTheLock)
{
    AcquisitionLock acquisition;
    // Held for the whole test, so both the direct call and the command run while an acquisition
    // holds the lock.
    ASSERT_TRUE(acquisition.TryLock());
    EXPECT_EQ(reinitialiseDatabase(DbId::User), ReinitResult::LockBusy);

    auto* frame = new MyFrame();
    // The single answer confirms the question, so notices are the question first and then the
    // failure.
    testMessages().answers = {true};
    wxCommandEvent ev(wxEVT_MENU, ID_InitUserDb);
    frame->OnInitUserDb(ev);
    ASSERT_EQ(testMessages().notices.size(), 2u);
    EXPECT_EQ(testMessages().notices[1], kInitFailed);
    // A refused re-initialisation leaves the file in place.
    EXPECT_TRUE(exists(DbId::User));
    closeMainFrame(frame);
}

TEST_F(ReinitTest, RefusedWhileAnotherConnectionIsAttached)
{
    // A second connection to the same database counts as another attachment, which the
    // re-initialisation refuses.
    IBPP::Database other = openDb(DbId::Vux);
    EXPECT_GE(countOtherAttachments(DbId::Vux), 1);
    EXPECT_EQ(reinitialiseDatabase(DbId::Vux), ReinitResult::InUse);
    EXPECT_TRUE(exists(DbId::Vux));
    other->Disconnect();
    EXPECT_EQ(countOtherAttachments(DbId::Vux), 0);
    // The lock is free again afterwards.
    AcquisitionLock after;
    // The lock is free after the refusal, so the refused attempt released it.
    EXPECT_TRUE(after.TryLock(0));
}

TEST_F(ReinitTest, NoChangesNothing)
{
    auto* frame = new MyFrame();
    // Answering no stops after the question: no further notice and no deleted file.
    testMessages().answers = {false};
    wxCommandEvent ev(wxEVT_MENU, ID_InitJVDb);
    frame->OnInitJVDb(ev);
    // The question only.
    EXPECT_EQ(testMessages().notices,
              std::vector<wxString>{wxString::FromUTF8(
                  "JRA-VANデータをすべて削除し、データベースを空の状態にします。よろしいですか？\n"
                  "※JRA-VANデータの取得開始年を変更してデータベースを作り直したい場合、データベースが壊れた場合などを除き、"
                  "実行しないでください。")});
    EXPECT_TRUE(exists(DbId::JV));
    closeMainFrame(frame);
}

TEST_F(ReinitTest, TheFileGoesEveryInstanceEndsAndTheNextStartRecreatesIt)
{
    installIndexFiles(testHome());
    // A real program in its own process, pointed at the test home through the environment, so it
    // lists itself as an instance.
    const int program = startProcess({binPath("kvro_tarly")}, {"KVRO_TARLY_HOME=" + testHome()});
    // Waits until the program has listed itself as the one instance.
    ASSERT_TRUE(waitFor([] { return readIPCInstanceIds().size() == 1; }, 60));
    // Its start-up connections close once idle.
    ASSERT_TRUE(waitFor([] { return countOtherAttachments(DbId::JV) == 0; }));

    auto* frame = new MyFrame();
    bool frameGone = false;
    // Records only this frame's own destruction; Skip lets the toolkit's handling go on.
    frame->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == frame) frameGone = true;
        e.Skip();
    });
    testMessages().answers = {true};
    wxCommandEvent ev(wxEVT_MENU, ID_InitJVDb);
    frame->OnInitJVDb(ev);
    ASSERT_EQ(testMessages().notices.size(), 2u);
    // The second notice reports success; the JV file is gone before the check.
    EXPECT_EQ(testMessages().notices[1], kInitDone);
    EXPECT_FALSE(exists(DbId::JV));
    // The listed instance is told to end and must exit with status 0 within the wait.
    EXPECT_EQ(waitExit(program), 0);
    // This process is no listed instance: it closes its window itself.
    pumpEvents();
    // This process's own frame has been destroyed by the time its pending events are handled.
    EXPECT_TRUE(frameGone);

    // The next opening creates the database anew.
    EXPECT_TRUE(openOrCreateJVDb());
    EXPECT_TRUE(exists(DbId::JV));
}

// An error that escapes a handler is the last resort's: its text is shown
// and the window goes on handling events.
TEST(MainWindow, AnEscapedErrorIsShownAndTheWindowGoesOn)
{
    REQUIRE_GUI();
    auto* frame = newMainFrame();
    const int throwId = wxWindow::NewControlId();
    const int countId = wxWindow::NewControlId();
    int handled = 0;
    // Throws out of a handler, the error the window must catch itself.
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { throw IBPP::Exception("test", "the engine said no"); }, throwId);
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++handled; }, countId);
    testMessages().clear();

    // Delivered as a menu click is.
    wxCommandEvent boom(wxEVT_MENU, throwId);
    // HandleWindowEvent delivers the event as a menu click would, so the error passes through the
    // frame's own handling.
    frame->HandleWindowEvent(boom);
    pumpEvents();
    ASSERT_EQ(testMessages().notices.size(), 1u);
    // The notice carries the exception's text.
    EXPECT_TRUE(testMessages().notices[0].Contains("the engine said no"));

    // Queued, not sent at once, so it proves the event loop still delivers events after the error.
    wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, countId));
    pumpEvents();
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(frame->IsShown());
    closeMainFrame(frame);
}

// Commands 2 and 25 open the meeting-date list and the special-entry list
// through the registered openers, or bring the open one to the front.
TEST(MainWindow, SelectionListCommandsOpenOrActivateTheirWindows)
{
    REQUIRE_GUI();
    // Designated initialisers leave show at true.
    auto* frame = newMainFrame({.freshDatabases = true, .openers = true});
    ASSERT_NE(frame, nullptr);
    wxMenuBar* bar = frame->GetMenuBar();
    for (int id : {ID_OpenKaisaiSelect, ID_OpenTokubetsuSelect}) {
        EXPECT_TRUE(bar->IsEnabled(id)) << id;
        EXPECT_TRUE(frame->GetApplicationToolBar()->GetToolEnabled(id)) << id;
    }
    auto command = [&](int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        frame->HandleWindowEvent(e);
        pumpEvents();
    };
    command(ID_OpenKaisaiSelect);
    // Looked up by name among the frame's descendants.
    wxWindow* kaisai = wxWindow::FindWindowByName("KaisaibiSentaku", frame);
    ASSERT_TRUE(kaisai);
    command(ID_OpenTokubetsuSelect);
    wxWindow* tokubetsu = wxWindow::FindWindowByName("TokubetsuSelectFrame", frame);
    ASSERT_TRUE(tokubetsu);
    // The newly opened window is the front tab.
    EXPECT_EQ(frame->GetCurrentPage(), tokubetsu);
    command(ID_OpenKaisaiSelect);
    // A second command brings the open window to the front instead of opening another, so the
    // count stays 2.
    EXPECT_EQ(frame->GetCurrentPage(), kaisai);
    command(ID_OpenTokubetsuSelect);
    EXPECT_EQ(frame->GetCurrentPage(), tokubetsu);
    EXPECT_EQ(frame->GetTabs()->GetPageCount(), 2u);
    closeMainFrame(frame);
    // Every opener registerWindowOpeners set is cleared, so later tests start without them.
    opener::registerKaisaiSelectFrame(nullptr);
    opener::registerTokubetsuSelectFrame(nullptr);
    opener::registerShutsubahyouFrame(nullptr);
    opener::registerUserSettingDialog(nullptr);
    opener::registerCheckUmaList(nullptr);
}

// Command 26 opens the track-index day window, or brings it to the front.
TEST(MainWindow, TrackIndexDayCommandOpensOrActivatesItsWindow)
{
    REQUIRE_GUI();
    auto* frame = newMainFrame({.freshDatabases = true, .openers = true});
    ASSERT_NE(frame, nullptr);
    // The item may be missing from the menu; when present it must be enabled, and the toolbar tool
    // must be enabled either way.
    EXPECT_TRUE(frame->GetMenuBar()->FindItem(ID_OpenBabaIdxSelect) == nullptr
                || frame->GetMenuBar()->IsEnabled(ID_OpenBabaIdxSelect));
    EXPECT_TRUE(frame->GetApplicationToolBar()->GetToolEnabled(ID_OpenBabaIdxSelect));
    auto command = [&](int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        frame->HandleWindowEvent(e);
        pumpEvents();
    };
    command(ID_OpenBabaIdxSelect);
    wxWindow* days = wxWindow::FindWindowByName("BabaIdxSelectWindowName", frame);
    ASSERT_TRUE(days);
    command(ID_OpenKaisaiSelect);
    // Another window in front first, so the next command has to bring the day window back.
    EXPECT_NE(frame->GetCurrentPage(), days);
    command(ID_OpenBabaIdxSelect);
    EXPECT_EQ(frame->GetCurrentPage(), days);
    EXPECT_EQ(frame->GetTabs()->GetPageCount(), 2u);
    closeMainFrame(frame);
    opener::registerKaisaiSelectFrame(nullptr);
    opener::registerBabaIdxSelectFrame(nullptr);
    opener::registerShutsubahyouFrame(nullptr);
}

// The speed-index menu's editors are enabled once their openers are there,
// and each command opens its own.
TEST(MainWindow, IndexEditorCommandsOpenTheirEditors)
{
    REQUIRE_GUI();
    ASSERT_TRUE(freshTestDatabases());
    std::vector<opener::IdxEditor> opened;
    const std::pair<int, opener::IdxEditor> commands[] = {
        {ID_StdPaceIdx, opener::IdxEditor::StdPaceIdx}, {ID_LevelIdx, opener::IdxEditor::LevelIdx},
        {ID_SlowPaceCheck, opener::IdxEditor::SlowPaceCheck}, {ID_KyoriIdx, opener::IdxEditor::KyoriIdx},
        {ID_ClassIdx, opener::IdxEditor::ClassIdx},
        {ID_KijunTime, opener::IdxEditor::KijunTime},   {ID_BabaIdx, opener::IdxEditor::BabaIdx}};
    // editor = editor copies the binding into the lambda, since a structured binding cannot be
    // captured by a lambda before C++20.
    for (const auto& [id, editor] : commands)
        opener::registerIdxEditor(editor, [&opened, editor = editor](wxWindow*) { opened.push_back(editor); });
    auto* frame = new MyFrame();
    wxMenuBar* bar = frame->GetMenuBar();
    for (const auto& [id, editor] : commands) {
        EXPECT_TRUE(bar->IsEnabled(id)) << id;
        wxCommandEvent e(wxEVT_MENU, id);
        // No events are pumped: each command calls its opener directly, so opened grows during
        // HandleWindowEvent.
        frame->HandleWindowEvent(e);
    }
    ASSERT_EQ(opened.size(), std::size(commands));
    for (size_t i = 0; i < opened.size(); ++i) EXPECT_EQ(opened[i], commands[i].second);
    closeMainFrame(frame);
    for (const auto& [id, editor] : commands) opener::registerIdxEditor(editor, nullptr);
}

// Commands 4 and 5 open the standard-time and track-index editors themselves, modally.
TEST(MainWindow, StandardTimeAndTrackIndexCommandsOpenTheirEditors)
{
    REQUIRE_GUI();
    auto* frame = newMainFrame({.freshDatabases = true, .openers = true});
    ASSERT_NE(frame, nullptr);
    for (const auto& [id, title] : {std::pair{ID_KijunTime, "基準タイム"}, std::pair{ID_BabaIdx, "馬場指数"}}) {
        EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(id)) << id;
        wxString shown;
        // Queued before the command; the modal dialog's loop runs it, which records the title and
        // ends the dialog, so HandleWindowEvent returns.
        frame->CallAfter([&shown] {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) {
                    shown = d->GetTitle();
                    d->EndModal(wxID_CANCEL);
                }
        });
        wxCommandEvent e(wxEVT_MENU, id);
        frame->HandleWindowEvent(e);
        // The modal dialog's title names which editor the command opened.
        EXPECT_EQ(shown, wxString::FromUTF8(title)) << id;
    }
    closeMainFrame(frame);
    opener::registerIdxEditor(opener::IdxEditor::KijunTime, nullptr);
    opener::registerIdxEditor(opener::IdxEditor::BabaIdx, nullptr);
}

TEST(MainWindow, ListCommandsOpenOrActivateTheJockeyAndTrainerLists)
{
    REQUIRE_GUI();
    auto* frame = newMainFrame({.freshDatabases = true, .openers = true});
    ASSERT_NE(frame, nullptr);
    for (int id : {ID_OpenJockeyCatalog, ID_OpenTrainerCatalog}) {
        EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(id)) << id;
        EXPECT_TRUE(frame->GetApplicationToolBar()->GetToolEnabled(id)) << id;
    }
    auto command = [&](int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        frame->HandleWindowEvent(e);
        pumpEvents();
    };
    command(ID_OpenJockeyCatalog);
    wxWindow* jockeys = wxWindow::FindWindowByName("JockeyCatalog", frame);
    ASSERT_TRUE(jockeys);
    command(ID_OpenTrainerCatalog);
    wxWindow* trainers = wxWindow::FindWindowByName("TrainerCatalog", frame);
    ASSERT_TRUE(trainers);
    EXPECT_EQ(frame->GetCurrentPage(), trainers);
    command(ID_OpenJockeyCatalog);
    EXPECT_EQ(frame->GetCurrentPage(), jockeys);
    EXPECT_EQ(frame->GetTabs()->GetPageCount(), 2u);
    closeMainFrame(frame);
    opener::registerJockeyCatalog(nullptr);
    opener::registerTrainerCatalog(nullptr);
}

// Command 21 reaches the version check through its opener; without an update
// server, or while an acquisition runs, it says why and opens nothing.
TEST(MainWindow, VersionUpCommandRefusesWithoutAnAddressOrDuringAnAcquisition)
{
    REQUIRE_GUI();
    auto* frame = newMainFrame({.openers = true, .show = false});
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(ID_VersionUp));
    auto command = [&] {
        testMessages().clear();
        wxCommandEvent e(wxEVT_MENU, ID_VersionUp);
        frame->HandleWindowEvent(e);
        pumpEvents();
        return testMessages().notices;
    };
    // No update address, so the command must refuse with the notice that names the variable.
    unsetenv("KVRO_TARLY_UPDATE_URL");
    EXPECT_EQ(command(), std::vector<wxString>{wxString::FromUTF8(
                            "バージョンアップの確認先が設定されていません（KVRO_TARLY_UPDATE_URL）")});
    {
        // The lock lives only in this block, so the acquisition refusal is checked while it is
        // held.
        AcquisitionLock running;
        ASSERT_TRUE(running.TryLock());
        EXPECT_EQ(command(), std::vector<wxString>{wxString::FromUTF8("データ取得中はバージョンアップを行うことができません。"
                                                                     "データ取得画面を閉じてから再度お試しください。")});
    }
    // wxDialog's default name is "dialog", so a version dialog left open would be found here.
    EXPECT_EQ(wxWindow::FindWindowByName("dialog"), nullptr);
    closeMainFrame(frame);
    opener::registerVersionUpDialog(nullptr);
}

// Choosing the acquisition again while it runs brings its window back,
// minimised or hidden, and starts nothing more.
TEST(MainWindow, AcquisitionCommandBringsTheRunningAcquisitionBack)
{
    REQUIRE_GUI();
    auto* frame = newMainFrame({.show = false});
    AcquisitionLock running;
    ASSERT_TRUE(running.TryLock());
    // The command is expected to bring back this dialog while the lock is held, as the checks
    // below show.
    auto* acquisition = new wxDialog(nullptr, wxID_ANY, wxString::FromUTF8("ケルヴォタリー JVデータ取得"));
    acquisition->Show();
    pumpEvents();
    // Minimised and then hidden, so the command must undo both states.
    acquisition->Iconize(true);
    pumpEvents();
    acquisition->Hide();
    pumpEvents();
    ASSERT_FALSE(acquisition->IsShown());
    wxCommandEvent e(wxEVT_MENU, ID_JVImport);
    frame->HandleWindowEvent(e);
    pumpEvents();
    // Shown again and no longer minimised.
    EXPECT_TRUE(acquisition->IsShown());
    EXPECT_FALSE(acquisition->IsIconized());
    acquisition->Destroy();
    closeMainFrame(frame);
}

}  // namespace

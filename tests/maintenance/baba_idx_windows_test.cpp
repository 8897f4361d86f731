#include "baba_idx_calc_dialog.h"
#include "baba_idx_input_dialog.h"
#include "baba_idx_select_frame.h"
#include "dialog_layout.h"
#include "jv_test_support.h"
#include "grid_render.h"
#include "idx_files.h"
#include "ipc_items.h"
#include "layout_check.h"
#include "maintenance_gui.h"
#include "screen_pixels.h"
#include "screenshot.h"
#include "text_convert.h"
#include "text_fit.h"
#include "ui_style.h"
#include "user_setting.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/grid.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>

#include <sys/wait.h>

namespace {

// The row of a day and course in the day window; -1 when not shown.
int dayRow(BabaIdxSelectFrame* frame, const std::string& key)
{
    const std::vector<BabaIdxDayRow>& days = frame->Helper().ShownDays();
    for (size_t i = 0; i < days.size(); ++i)
        if (days[i].entry.key == key) return static_cast<int>(i);
    return -1;
}

// With KT_BABA_PEER_READY set, this test binary is a second instance of the
// program: it opens the day window, gives Tokyo's 2 June a turf index in its
// own tables without reloading, writes the file KT_BABA_PEER_READY and waits
// until another instance's "BabaIdxCalc" reloads the window. It ends with 0
// when the window shows the index and no message was told.
class BabaIdxSelectPeer : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* ready = std::getenv("KT_BABA_PEER_READY");
        if (!ready || !*ready) return;
        int rc = 1;
        if (guiAvailable() && startIPCServer()) {
            loadCodeTablesFromJVDb();
            auto* main = new TestMainWindow(wxSize(1260, 900));
            main->Show();
            BabaIdxSelectFrame* frame = openBabaIdxSelectFrame(main);
            pumpEvents();
            const int row = dayRow(frame, "2024060205");
            BabaIdxRecord r;
            r.key = "2024060205";
            r.siba = -5;
            putBabaIdxRecord(r);
            const bool before = row >= 0 && frame->Grid()->GetCellValue(row, 3) == "---";
            testMessages().clear();
            std::ofstream(ready) << "ready\n";
            const bool reloaded = waitFor([&] { return frame->Grid()->GetCellValue(row, 3) == " -5"; }, 120);
            pumpEvents();
            rc = before && reloaded && testMessages().notices.empty() ? 0 : 1;
            main->Destroy();
            pumpEvents();
        }
        std::exit(rc);
    }
};
const auto* const babaPeer = ::testing::AddGlobalTestEnvironment(new BabaIdxSelectPeer);

using BabaIdxCalcDialogTest = MaintenanceWindowTest;

BabaIdxCalcDialog* findCalcDialog(wxWindow* parent)
{
    for (wxWindow* w : parent->GetChildren())
        if (auto* d = dynamic_cast<BabaIdxCalcDialog*>(w); d && !d->IsBeingDeleted()) return d;
    return nullptr;
}

// The dialog's faults as it stands: of the commands, and of the race rows,
// which scroll what they cannot show.
std::vector<std::string> layoutFaultsAsShown(BabaIdxCalcDialog* d)
{
    std::vector<std::string> faults = layoutFaults(d->RowsPanel());
    const std::string rowsClipped = layout_check::describe(d->RowsPanel()) + " is clipped";
    for (const std::string& fault : layoutFaults(d->Panel()))
        if (fault.rfind(rowsClipped, 0) != 0) faults.push_back(fault);
    return faults;
}

// The dialog's faults at its whole size (a small screen makes its rows scroll).
std::vector<std::string> wholeLayoutFaults(BabaIdxCalcDialog* d)
{
    d->SetClientSize(d->Panel()->GetSizer()->GetMinSize());
    d->Layout();
    pumpEvents();
    return layoutFaultsAsShown(d);
}

TEST_F(BabaIdxCalcDialogTest, ShowsTheDaysRacesAndSavesAfterAnUpdate)
{
    BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
    pumpEvents();
    EXPECT_EQ(d->GetTitle(), u8("馬場指数計算 2024年6月2日東京"));
    ASSERT_EQ(d->Model().Races().size(), 9u);
    // The obstacle race: no measures, a disabled "×" and 0.
    const std::vector<wxStaticText*>& obstacle = d->RowTexts(1);
    for (int c : {6, 7, 8}) EXPECT_EQ(obstacle[static_cast<size_t>(c)]->GetLabel(), "---") << c;
    EXPECT_FALSE(d->ValueControl(1)->IsEnabled());
    EXPECT_FALSE(d->ChoiceControl(1)->IsEnabled());
    EXPECT_EQ(d->ChoiceControl(1)->GetStringSelection(), u8("×"));
    EXPECT_EQ(d->RowTexts(8)[0]->GetLabel(), "13R");
    EXPECT_DOUBLE_EQ(d->ValueControl(5)->GetValue(), 9.0);
    EXPECT_DOUBLE_EQ(d->SibaTotal()->GetValue(), 9.5);
    EXPECT_EQ(d->StatusLabel()->GetLabel(), u8("未登録"));
    EXPECT_FALSE(d->SaveButton()->IsEnabled());
    std::vector<std::string> faults = wholeLayoutFaults(d);
    EXPECT_TRUE(faults.empty()) << faults.front();

    // A choice made by the user recomputes the totals.
    d->ChoiceControl(0)->SetSelection(static_cast<int>(BabaIdxChoice::Count));
    wxCommandEvent choice(wxEVT_CHOICE, d->ChoiceControl(0)->GetId());
    choice.SetEventObject(d->ChoiceControl(0));
    choice.SetInt(0);
    d->ChoiceControl(0)->GetEventHandler()->ProcessEvent(choice);
    EXPECT_NEAR(d->SibaTotal()->GetValue(), (6.0 + 9 + 10) / 3, 0.01);

    d->UpdateRecord();
    EXPECT_TRUE(d->SaveButton()->IsEnabled());
    EXPECT_EQ(d->StatusLabel()->GetLabel(), u8("登録済み"));
    EXPECT_EQ(d->SibaLabel()->GetLabel(), "8");
    EXPECT_EQ(d->DirtLabel()->GetLabel(), "4");
    faults = wholeLayoutFaults(d);
    EXPECT_TRUE(faults.empty()) << faults.front();

    ItemLog log;
    EXPECT_TRUE(d->Save());
    EXPECT_TRUE(waitFor([&] { return !log.items.empty(); }));
    EXPECT_EQ(log.items[0].first, ipcitem::kBabaIdxCalc);
    EXPECT_TRUE(log.items[0].second.empty());
    pumpEvents();
    EXPECT_EQ(findCalcDialog(parent), nullptr);  // closed and gone
    BabaIdxTable read;
    parseQelBabaData(readFile(getDatFolder() + "/QelBaba.dat"), read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].key, "2024060205");
    EXPECT_EQ(read[0].siba, 8);
    EXPECT_TRUE(testMessages().notices.empty());
}

// Two real processes: a saved calculation here reloads the day window of the
// other instance from that instance's own tables.
TEST_F(BabaIdxCalcDialogTest, ASavedCalculationReloadsTheDayWindowOfAnotherInstance)
{
    const std::string ready = testHome() + "/peer-ready";
    const int peer = startProcess({binPath("maintenance_tests"), "--gtest_filter=BabaIdxSelectWorld.*"},
                                  {"KVRO_TARLY_HOME=" + testHome(), "KT_KEEP_HOME=1",
                                   "KVRO_TARLY_CLOCK=2024-06-10 12:00:00", "KT_BABA_PEER_READY=" + ready});
    ASSERT_GT(peer, 0);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(ready); }, 120));

    BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kHanshin);
    pumpEvents();
    d->UpdateRecord();
    ASSERT_TRUE(d->Save());
    int status = -1;
    EXPECT_TRUE(waitFor([&] { return ::waitpid(peer, &status, WNOHANG) == peer; }, 120));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other instance's day window reloaded";
}

TEST_F(BabaIdxCalcDialogTest, AFailedWriteShowsItsMessageAndSendsNothing)
{
    std::filesystem::remove_all(getDatFolder() + "/QelBaba.dat");
    std::filesystem::create_directories(getDatFolder() + "/QelBaba.dat");
    BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kHanshin);
    pumpEvents();
    d->UpdateRecord();
    ItemLog log;
    EXPECT_FALSE(d->Save());
    pumpEvents();
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], u8("馬場指数の保存に失敗しました"));
    EXPECT_TRUE(log.items.empty());
    EXPECT_EQ(findCalcDialog(parent), d);
    std::filesystem::remove_all(getDatFolder() + "/QelBaba.dat");
}

TEST_F(BabaIdxCalcDialogTest, RaceTextsOpenTheCardAndTheVideoButtonPlays)
{
    BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
    pumpEvents();
    for (wxStaticText* text : {d->KindText(5), d->NameText(7)}) {
        wxMouseEvent click(wxEVT_LEFT_DCLICK);
        click.SetEventObject(text);
        text->GetEventHandler()->ProcessEvent(click);
    }
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].racecode, mworld::raceCode("20240602", "05", 6));
    EXPECT_EQ(cards[1].racecode, mworld::raceCode("20240602", "05", 11));
    for (const OpenedCard& c : cards) {
        EXPECT_EQ(c.page, 13);
        EXPECT_FALSE(c.tokubetsu);
    }
    wxCommandEvent press(wxEVT_BUTTON, d->VideoButton(5)->GetId());
    press.SetEventObject(d->VideoButton(5));
    d->VideoButton(5)->GetEventHandler()->ProcessEvent(press);
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], u8("利用可能なレース映像がありません"));
}

TEST_F(BabaIdxCalcDialogTest, Screenshot)
{
    BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
    parent->Hide();  // the screen shows the dialog alone
    d->Move(0, 0);
    d->UpdateRecord();
    EXPECT_TRUE(shoot(d, "baba_idx_calc.png"));
}

TEST_F(BabaIdxCalcDialogTest, LargeFontHoldsItsLayout)
{
    setUserSettingLong("FontOtherWindow", 1);
    parent->Hide();
    BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
    d->Move(0, 0);
    d->UpdateRecord();
    EXPECT_TRUE(shoot(d, "baba_idx_calc_large.png"));
    const std::vector<std::string> faults = wholeLayoutFaults(d);
    EXPECT_TRUE(faults.empty()) << faults.front();
    setUserSettingLong("FontOtherWindow", 0);
}

// The program runs in the Japanese locale (it chooses it as it starts), where
// the toolkit's own font measures narrower than the dialog's large one. The
// toolkit gives the controls their fonts only when it realizes the dialog,
// and then will not lay a value box out narrower than it draws it: the
// dialog gives the boxes their own widths before that, and the toolkit never
// finds one squeezed (it says so on the standard error, once per box and
// layout). Runs in a child of this binary in that locale.
TEST_F(BabaIdxCalcDialogTest, NoValueBoxIsLaidOutNarrowerThanTheToolkitDrawsIt)
{
    if (!std::getenv("KT_CALC_JAPANESE")) {
        std::string out;
        EXPECT_EQ(runProcess({"/bin/sh", "-c", "exec xvfb-run -a -s \"-screen 0 1280x1024x24\" \"$0\" \"$1\"",
                              binPath("maintenance_tests"),
                              "--gtest_filter=BabaIdxCalcDialogTest.NoValueBoxIsLaidOutNarrowerThanTheToolkitDrawsIt"},
                             {"KT_CALC_JAPANESE=1", "LC_ALL=ja_JP.UTF-8"}, &out),
                  0)
            << out;
        return;
    }
    for (int large : {0, 1}) {
        SCOPED_TRACE("large " + std::to_string(large));
        setUserSettingLong("FontOtherWindow", large);
        ::testing::internal::CaptureStderr();
        BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
        const bool settled = waitFor([&] { return d->Settled(); }, 20);
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(settled);
        EXPECT_EQ(said.find("GtkSpinButton"), std::string::npos) << said;
        EXPECT_EQ(said.find("GtkScrollbar"), std::string::npos) << said;
        for (wxSpinCtrlDouble* total : {d->SibaTotal(), d->DirtTotal()}) {
            total->InvalidateBestSize();
            EXPECT_GE(total->GetSize().x, total->GetBestSize().x);
        }
        d->Close();
        pumpEvents();
    }
    setUserSettingLong("FontOtherWindow", 0);
}

// Opened again and again, at either font size, the dialog comes up whole once
// the toolkit has settled its controls: no row scrolled, nothing cut, 保存
// and キャンセル in view.
TEST_F(BabaIdxCalcDialogTest, OpensWholeEveryTime)
{
    parent->Hide();
    for (int large : {0, 1}) {
        setUserSettingLong("FontOtherWindow", large);
        for (int opening = 1; opening <= 3; ++opening) {
            SCOPED_TRACE("large " + std::to_string(large) + ", opening " + std::to_string(opening));
            BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
            ASSERT_TRUE(waitFor([&] { return d->Settled(); }, 20));
            wxWindow* panel = d->Panel();
            wxScrolledWindow* rows = d->RowsPanel();
            const wxSize content = rows->GetSizer()->GetMinSize();
            EXPECT_GE(rows->GetClientSize().x, content.x);
            EXPECT_GE(rows->GetClientSize().y, content.y);
            EXPECT_EQ(rows->GetVirtualSize(), rows->GetClientSize());
            const std::vector<std::string> faults = layoutFaultsAsShown(d);
            EXPECT_TRUE(faults.empty()) << faults.front();
            const wxRect shown(panel->GetClientSize());
            for (wxWindow* button : {static_cast<wxWindow*>(d->SaveButton()), panel->FindWindow(wxID_CANCEL)})
                EXPECT_TRUE(shown.Contains(button->GetRect()));
            d->Close();
            pumpEvents();
            EXPECT_EQ(findCalcDialog(parent), nullptr);
        }
    }
    setUserSettingLong("FontOtherWindow", 0);
}

// On a screen of 800 x 600, in either font, the dialog stands on the screen
// with its commands in view (馬場指数読み出し, the dirt total, 保存 and
// キャンセル); the race rows take the height the commands leave them and
// scroll the rest, their bars in sight, and no text of a row is cut (the
// レース名 column is never narrower than its names). In the large font the
// rows are wider than the screen.
TEST_F(BabaIdxCalcDialogTest, KeepsItsCommandsInViewOnAScreenOf800x600)
{
    parent->Hide();
    const wxRect screen(0, 0, 800, 600);
    pretendDisplayWorkArea(screen);
    for (int large : {0, 1}) {
        SCOPED_TRACE("large " + std::to_string(large));
        setUserSettingLong("FontOtherWindow", large);
        BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
        ASSERT_TRUE(waitFor([&] { return d->Settled(); }, 20));
        EXPECT_TRUE(screen.Contains(wxRect(d->GetSize()))) << d->GetSize().x << "x" << d->GetSize().y;
        wxWindow* panel = d->Panel();
        EXPECT_TRUE(wxRect(d->GetClientSize()).Contains(panel->GetRect()));
        const wxRect shown(panel->GetClientSize());
        for (wxWindow* command : {panel->FindWindow(ID_BabaIdxRead), static_cast<wxWindow*>(d->DirtTotal()),
                                  static_cast<wxWindow*>(d->SaveButton()), panel->FindWindow(wxID_CANCEL)}) {
            ASSERT_NE(command, nullptr);
            EXPECT_TRUE(shown.Contains(wxRect(panel->ScreenToClient(command->GetScreenPosition()), command->GetSize())))
                << layout_check::describe(command);
        }

        wxScrolledWindow* rows = d->RowsPanel();
        const wxSize content = rows->GetSizer()->GetMinSize(), room = rows->GetClientSize(), size = rows->GetSize();
        if (large) EXPECT_GT(content.x, room.x) << "the rows fit: nothing to scroll";
        if (content.x > room.x) EXPECT_LT(room.y, size.y) << "no horizontal bar";
        if (content.y > room.y) EXPECT_LT(room.x, size.x) << "no vertical bar";
        for (size_t i = 0; i < d->Model().Races().size(); ++i)
            for (wxStaticText* text : d->RowTexts(i))
                EXPECT_GE(text->GetSize().x, text->GetBestSize().x) << text->GetLabel().utf8_string();
        d->Close();
        pumpEvents();
    }
    pretendDisplayWorkArea(wxRect());
    setUserSettingLong("FontOtherWindow", 0);
}

// On a screen too small for them the race rows scroll. A control focused by
// a click (or by the dialog as it opens) stays where it stands, also one
// partly in view; Tab to a control out of view scrolls to it.
TEST_F(BabaIdxCalcDialogTest, OnlyTheKeyboardScrollsToAFocusedControl)
{
    BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
    ASSERT_TRUE(waitFor([&] { return d->Settled(); }, 20));
    wxScrolledWindow* rows = d->RowsPanel();
    const size_t last = d->Model().Races().size() - 1;
    // The rows' view ends in the middle of the last row.
    const wxRect choice = d->ChoiceControl(last)->GetRect();
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, rows);
    rows->SetMinSize(wxSize(rows->GetSizer()->GetMinSize().x + bar, choice.y + choice.height / 2));
    d->Fit();
    d->Layout();
    pumpEvents();
    ASSERT_LT(rows->GetClientSize().y, choice.GetBottom());
    d->ChoiceControl(last)->SetFocus();
    pumpEvents();
    EXPECT_EQ(rows->GetViewStart(), wxPoint(0, 0));
    d->VideoButton(last)->SetFocus();
    pumpEvents();
    EXPECT_EQ(rows->GetViewStart(), wxPoint(0, 0));
    // Tab from the choice to 映像, out of view: the dialog sees the key, the toolkit moves the focus.
    d->ChoiceControl(last)->SetFocus();
    pumpEvents();
    wxKeyEvent tab(wxEVT_CHAR_HOOK);
    tab.m_keyCode = WXK_TAB;
    tab.SetEventObject(d->ChoiceControl(last));
    d->GetEventHandler()->ProcessEvent(tab);
    d->ChoiceControl(last)->Navigate(wxNavigationKeyEvent::IsForward);
    pumpEvents();
    EXPECT_EQ(wxWindow::FindFocus(), d->VideoButton(last));
    EXPECT_GT(rows->GetViewStart().y, 0);
}

// The rectangle of `w` in the client area of its top window, as the windows
// it stands in are placed (and the rows scrolled) now.
wxRect rectInTop(wxWindow* w)
{
    wxRect rect = w->GetRect();
    for (wxWindow* p = w->GetParent(); p && !p->IsTopLevel(); p = p->GetParent()) rect.Offset(p->GetPosition());
    return rect;
}

// Whether all of `w` is in view: inside the client area of every window it
// stands in, up to its top window.
bool shownWholly(wxWindow* w)
{
    wxRect rect = w->GetRect();
    for (wxWindow* p = w->GetParent(); p; p = p->GetParent()) {
        if (!wxRect(p->GetClientSize()).Contains(rect)) return false;
        if (p->IsTopLevel()) break;
        rect.Offset(p->GetPosition());
    }
    return w->IsShownOnScreen();
}

// The static text of the dialog that reads `label`.
wxStaticText* textReading(wxWindow* window, const wxString& label)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel() == label) return text;
        if (wxStaticText* found = textReading(child, label)) return found;
    }
    return nullptr;
}

// On a screen of 800 x 600, in either font, the race rows scroll under
// headings that stay in view, each over its column, and beside race numbers
// that stay in view, each beside its row: scrolled down, every heading shows;
// scrolled to the end both ways, R and the numbers of the rows in view do.
TEST_F(BabaIdxCalcDialogTest, ItsHeadingsAndRaceNumbersStayInViewAsItsRowsScroll)
{
    parent->Hide();
    pretendDisplayWorkArea(wxRect(0, 0, 800, 600));
    const char* const headings[] = {"R", "種別/条件", "レース名", "距離", "馬場", "天候", "基準T", "平均T", "クラス"};
    for (int large : {0, 1}) {
        setUserSettingLong("FontOtherWindow", large);
        BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
        ASSERT_TRUE(waitFor([&] { return d->Settled(); }, 20));
        wxScrolledWindow* rows = d->RowsPanel();
        for (const int sideways : {0, 1000}) {
            SCOPED_TRACE("large " + std::to_string(large) + ", scrolled sideways " + std::to_string(sideways));
            rows->Scroll(sideways, 1000);
            pumpEvents();
            const wxRect view(rectInTop(rows).GetPosition(), rows->GetClientSize());
            if (large && sideways) EXPECT_GT(rows->GetViewStart().x, 0) << "the rows do not scroll sideways";

            const std::vector<wxStaticText*>& cells = d->RowTexts(0);
            for (size_t c = 0; c < std::size(headings); ++c) {
                SCOPED_TRACE(headings[c]);
                wxStaticText* heading = textReading(d, u8(headings[c]));
                ASSERT_NE(heading, nullptr);
                const wxRect column = rectInTop(cells[c]);
                if (c > 0 && (column.GetLeft() < view.GetLeft() || column.GetRight() > view.GetRight())) continue;
                EXPECT_TRUE(shownWholly(heading)) << layout_check::describe(heading);
                EXPECT_LT(rectInTop(heading).GetBottom(), view.GetTop());
                EXPECT_EQ(rectInTop(heading).GetLeft(), column.GetLeft());
                EXPECT_EQ(heading->GetSize().x, column.width);
            }
            size_t inView = 0;
            for (size_t i = 0; i < d->Model().Races().size(); ++i) {
                const std::vector<wxStaticText*>& row = d->RowTexts(i);
                SCOPED_TRACE(row[0]->GetLabel().utf8_string());
                const wxRect kind = rectInTop(row[1]);
                EXPECT_EQ(rectInTop(row[0]).GetTop(), kind.GetTop());
                EXPECT_EQ(row[0]->GetSize().y, kind.height);
                if (kind.GetTop() < view.GetTop() || kind.GetBottom() > view.GetBottom()) continue;
                ++inView;
                EXPECT_TRUE(shownWholly(row[0]));
                EXPECT_LT(rectInTop(row[0]).GetRight(), view.GetLeft());
            }
            EXPECT_GT(inView, 0u);
        }
        d->Close();
        pumpEvents();
    }
    pretendDisplayWorkArea(wxRect());
    setUserSettingLong("FontOtherWindow", 0);
}

// The dialog on a screen of 800 x 600 with its rows scrolled to their end
// both ways and the widest values of its controls read from the day's
// record, in the normal font and in the large one: for a person to look at.
class BabaIdxCalcScrolledShot : public MaintenanceWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(BabaIdxCalcScrolledShot, Shot)
{
    if (!std::getenv("KT_SHOT_DIR")) GTEST_SKIP() << "KT_SHOT_DIR not set";
    parent->Hide();
    pretendDisplayWorkArea(wxRect(0, 0, 800, 600));
    setUserSettingLong("FontOtherWindow", GetParam());
    BabaIdxRecord stored;
    stored.key = "2024060205";
    stored.siba = 9999;
    stored.dirt = -999;
    stored.race = {-999, 1500, 9999, -150, 1000, 9999, -999, 999, 999, 999, -999, 999};
    replaceBabaIdxTable({stored});
    BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
    ASSERT_TRUE(waitFor([&] { return d->Settled(); }, 20));
    d->ReadStored();
    d->RowsPanel()->Scroll(1000, 1000);
    EXPECT_TRUE(
        shoot(d, GetParam() ? "baba_idx_calc_800x600_large_scrolled.png" : "baba_idx_calc_800x600_scrolled.png"));
    pretendDisplayWorkArea(wxRect());
    setUserSettingLong("FontOtherWindow", 0);
}

INSTANTIATE_TEST_SUITE_P(BothFonts, BabaIdxCalcScrolledShot, ::testing::Values(0, 1));

// What a strip beside the race rows shows wrong: a pixel off the dialog's
// ground outside every text of it in view (what lies under the dialog, or a
// text where it stood before a scroll), or a text wholly in view without
// ink; empty when none.
std::string stripFault(wxWindow* strip, const std::vector<wxStaticText*>& texts, const wxColour& ground,
                       const std::string& shot)
{
    const wxImage seen = screenPixels(strip);
    if (!seen.IsOk()) return "the strip cannot be read";
    auto colour = [&](int x, int y) { return wxColour(seen.GetRed(x, y), seen.GetGreen(x, y), seen.GetBlue(x, y)); };
    const wxRect shown(seen.GetSize());
    std::vector<wxRect> inView;
    for (wxStaticText* t : texts) {
        const wxRect at(strip->ScreenToClient(t->GetScreenPosition()), t->GetSize());
        if (!shown.Intersects(at)) continue;
        inView.push_back(at);
        if (t->GetLabel().empty() || !shown.Contains(at)) continue;
        bool ink = false;
        for (int y = at.GetTop(); y <= at.GetBottom() && !ink; ++y)
            for (int x = at.GetLeft(); x <= at.GetRight() && !ink; ++x) ink = colour(x, y) != ground;
        if (!ink) return t->GetLabel().utf8_string() + " shows nothing";
    }
    for (int y = 0; y < seen.GetHeight(); ++y)
        for (int x = 0; x < seen.GetWidth(); ++x) {
            if (std::any_of(inView.begin(), inView.end(), [&](const wxRect& r) { return r.Contains(x, y); })) continue;
            if (colour(x, y) == ground) continue;
            if (std::getenv("KT_SHOT_DIR")) saveShotFile(wxBitmap(seen), shot);
            return "at " + std::to_string(x) + "," + std::to_string(y) + " " +
                   colour(x, y).GetAsString(wxC2S_HTML_SYNTAX).utf8_string() + " instead of the dialog's " +
                   ground.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
        }
    return {};
}

// Over a window of another colour, in either font, the strip of headings
// above the race rows and the strip of race numbers beside them show the
// dialog's ground and their texts, nothing of what lies under the dialog;
// as the rows scroll sideways (or down) the headings (or numbers) stand at
// their columns' (or rows') new places and nothing is left where they stood.
TEST_F(BabaIdxCalcDialogTest, ItsHeadingStripPaintsItsGroundAndFollowsTheColumns)
{
    parent->Hide();
    const wxColour under(255, 0, 255);
    auto* cover = new wxFrame(parent, wxID_ANY, "under", wxPoint(0, 0), wxSize(1280, 1024),
                              wxBORDER_NONE | wxFRAME_NO_TASKBAR);
    (new wxPanel(cover))->SetBackgroundColour(under);
    cover->Show();
    pumpEvents();
    pretendDisplayWorkArea(wxRect(0, 0, 800, 600));
    for (int large : {0, 1}) {
        SCOPED_TRACE("large " + std::to_string(large));
        setUserSettingLong("FontOtherWindow", large);
        BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
        // As in the program, where a window beside them needs an X window of its own.
        ASSERT_TRUE(giveOwnXWindow(d->HeadStrip()));
        ASSERT_TRUE(giveOwnXWindow(d->NumberStrip()));
        ASSERT_TRUE(waitFor([&] { return d->Settled(); }, 20));
        pumpEvents();
        // The dialog's ground at the panel's corner, beside "R".
        const wxImage panel = screenPixels(d->Panel());
        ASSERT_TRUE(panel.IsOk());
        const wxColour ground(panel.GetRed(1, 1), panel.GetGreen(1, 1), panel.GetBlue(1, 1));
        ASSERT_NE(ground, under);
        std::vector<wxStaticText*> numbers;
        for (size_t i = 0; i < d->Model().Races().size(); ++i) numbers.push_back(d->RowTexts(i)[0]);
        auto check = [&] {
            std::string fault = stripFault(d->HeadStrip(), d->Headings(), ground, "baba_idx_calc_head_strip.png");
            EXPECT_TRUE(fault.empty()) << "heading strip: " << fault;
            fault = stripFault(d->NumberStrip(), numbers, ground, "baba_idx_calc_number_strip.png");
            EXPECT_TRUE(fault.empty()) << "race numbers: " << fault;
        };
        check();
        wxScrolledWindow* rows = d->RowsPanel();
        for (const wxPoint step : {wxPoint(7, 0), wxPoint(7, 0), wxPoint(7, 0), wxPoint(0, 3), wxPoint(0, 3)}) {
            rows->Scroll(rows->GetViewStart() + step);
            pumpEvents();
            SCOPED_TRACE("scrolled to " + std::to_string(rows->GetViewStart().x) + "," +
                         std::to_string(rows->GetViewStart().y));
            check();
        }
        if (large) EXPECT_GT(rows->GetViewStart().x, 0) << "the rows do not scroll sideways";
        d->Close();
        pumpEvents();
    }
    cover->Destroy();
    pumpEvents();
    pretendDisplayWorkArea(wxRect());
    setUserSettingLong("FontOtherWindow", 0);
}

// 馬場指数読み出し on a day without a record: every race, the jump race too,
// provisional at 0, so that an update stores 0 for every race present.
TEST_F(BabaIdxCalcDialogTest, ReadingADayWithoutARecordMakesEveryRaceProvisional)
{
    BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
    pumpEvents();
    ASSERT_EQ(d->StatusLabel()->GetLabel(), u8("未登録"));
    d->ReadStored();
    for (size_t i = 0; i < d->Model().Races().size(); ++i) {
        EXPECT_EQ(d->ChoiceControl(i)->GetStringSelection(), u8("仮馬場")) << i;
        EXPECT_EQ(d->ValueControl(i)->GetValue(), 0.0) << i;
    }
    EXPECT_FALSE(d->ChoiceControl(1)->IsEnabled());  // the jump race stays as it is set
    d->UpdateRecord();
    for (const BabaIdxCalcRace& race : d->Model().Races())
        if (race.racenum <= 12)  // the record has no room for 13R
            EXPECT_EQ(d->Model().Record().race.at(static_cast<size_t>(race.racenum - 1)), 0) << race.racenum;
}

// A day stored with four-character values: 馬場指数読み出し puts them into
// the controls as they are, each control as wide as the widest value of its
// range needs, in either font on a screen of 800 x 600; updated and saved
// untouched, the record is stored as it was.
TEST_F(BabaIdxCalcDialogTest, FourCharacterValuesReadAndSavedUntouchedStayAsStored)
{
    parent->Hide();
    pretendDisplayWorkArea(wxRect(0, 0, 800, 600));
    BabaIdxRecord stored;
    stored.key = "2024060205";
    stored.siba = 1500;
    stored.dirt = -999;
    stored.race[5] = 9999;  // 6R, turf
    stored.race[6] = -150;  // 7R, dirt
    for (int large : {0, 1}) {
        SCOPED_TRACE("large " + std::to_string(large));
        setUserSettingLong("FontOtherWindow", large);
        replaceBabaIdxTable({stored});
        BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
        ASSERT_TRUE(waitFor([&] { return d->Settled(); }, 20));
        d->ReadStored();
        EXPECT_DOUBLE_EQ(d->ValueControl(5)->GetValue(), 9999.0);
        EXPECT_EQ(d->ValueControl(5)->GetTextValue(), "9999.00");
        EXPECT_DOUBLE_EQ(d->ValueControl(6)->GetValue(), -150.0);
        EXPECT_DOUBLE_EQ(d->SibaTotal()->GetValue(), 1500.0);
        EXPECT_DOUBLE_EQ(d->DirtTotal()->GetValue(), -999.0);
        std::vector<wxSpinCtrlDouble*> controls = {d->SibaTotal(), d->DirtTotal()};
        for (size_t i = 0; i < d->Model().Races().size(); ++i) controls.push_back(d->ValueControl(i));
        for (wxSpinCtrlDouble* spin : controls) {
            spin->InvalidateBestSize();
            EXPECT_GE(spin->GetSize().x, spin->GetBestSize().x);
            EXPECT_GE(spin->GetSize().y, spin->GetBestSize().y);
            for (const char* widest : {"9999.00", "-999.00"})
                EXPECT_GE(spin->GetSize().x, spin->GetSizeFromTextSize(spin->GetTextExtent(widest).x).x) << widest;
        }

        d->UpdateRecord();
        ASSERT_TRUE(d->Save());
        pumpEvents();
        BabaIdxTable read;
        parseQelBabaData(readFile(getDatFolder() + "/QelBaba.dat"), read);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].siba, stored.siba);
        EXPECT_EQ(read[0].dirt, stored.dirt);
        EXPECT_EQ(read[0].race, stored.race);
    }
    pretendDisplayWorkArea(wxRect());
    setUserSettingLong("FontOtherWindow", 0);
}

// ------------------------------------------------------------ day window

using BabaIdxSelectFrameTest = MaintenanceWindowTest;

std::vector<wxString> column(wxGrid* grid, int col)
{
    std::vector<wxString> cells;
    for (int r = 0; r < grid->GetNumberRows(); ++r) cells.push_back(grid->GetCellValue(r, col));
    return cells;
}

void toggle(BabaIdxSelectFrame* frame, const std::string& code, bool on)
{
    frame->Box(code)->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, frame->Box(code)->GetId());
    event.SetEventObject(frame->Box(code));
    frame->Box(code)->GetEventHandler()->ProcessEvent(event);
}

TEST_F(BabaIdxSelectFrameTest, ListsTheYearFiltersAndOrders)
{
    BabaIdxSelectFrame* frame = openBabaIdxSelectFrame(parent);
    pumpEvents();
    EXPECT_EQ(frame->GetTitle(), u8("馬場指数入力日選択"));
    EXPECT_EQ(openBabaIdxSelectFrame(parent), frame);
    wxGrid* grid = frame->Grid();
    EXPECT_EQ(grid->GetColLabelValue(2), u8("主なレース"));
    EXPECT_EQ(column(grid, 2), (std::vector<wxString>{u8("大晦日特別"), u8("阪神ダ二"), u8("東京優駿"), u8("一番目"),
                                                       u8("元日特別")}));
    const wxImage image = renderGridCells(*grid);
    // Date colours alternate by day: red, blue, blue (same day), red, blue.
    const wxColour expected[] = {kBabaIdxDayRed, kBabaIdxDayBlue, kBabaIdxDayBlue, kBabaIdxDayRed, kBabaIdxDayBlue};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(grid->GetCellTextColour(r, 0), expected[r]) << r;
    EXPECT_EQ(cellPixel(*grid, image, 0, 3), *wxWHITE);

    toggle(frame, "05", true);
    EXPECT_EQ(column(grid, 0), (std::vector<wxString>{u8("2024年 6月 2日"), u8("2024年 6月 1日")}));
    toggle(frame, "05", false);
    EXPECT_EQ(grid->GetNumberRows(), 5);

    frame->Toolbar()->ToggleTool(ID_BabaIdxAscending, true);
    wxCommandEvent tool(wxEVT_TOOL, ID_BabaIdxAscending);
    tool.SetEventObject(frame->Toolbar());
    frame->GetEventHandler()->ProcessEvent(tool);
    EXPECT_EQ(column(grid, 1), (std::vector<wxString>{u8("京都"), u8("東京"), u8("東京"), u8("阪神"), u8("中山")}));

    frame->YearChoice()->SetSelection(1);
    wxCommandEvent year(wxEVT_CHOICE, ID_BabaIdxYear);
    year.SetEventObject(frame->YearChoice());
    frame->YearChoice()->GetEventHandler()->ProcessEvent(year);
    EXPECT_EQ(grid->GetNumberRows(), 0);
}

TEST_F(BabaIdxSelectFrameTest, ReloadsOnASavedCalculationAndOpensOne)
{
    BabaIdxSelectFrame* frame = openBabaIdxSelectFrame(parent);
    pumpEvents();
    wxGrid* grid = frame->Grid();
    EXPECT_EQ(grid->GetCellValue(2, 3), "---");
    BabaIdxRecord r;
    r.key = "2024060205";
    r.siba = -5;
    putBabaIdxRecord(r);
    ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kBabaIdxCalc, "", 0);
    EXPECT_TRUE(waitFor([&] { return grid->GetCellValue(2, 3) == " -5"; }));
    EXPECT_EQ(grid->GetCellValue(2, 4), u8("仮馬場"));

    wxGridEvent dclick(grid->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, grid, 2, 1);
    grid->GetEventHandler()->ProcessEvent(dclick);
    pumpEvents();
    BabaIdxCalcDialog* d = findCalcDialog(parent);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Model().Key(), "2024060205");
    EXPECT_EQ(d->StatusLabel()->GetLabel(), u8("登録済み"));
}

// Changes a total of the calculation as the user would.
void setTotal(wxSpinCtrlDouble* total, double value)
{
    total->SetValue(value);
    wxSpinDoubleEvent event(wxEVT_SPINCTRLDOUBLE, total->GetId(), value);
    event.SetEventObject(total);
    total->GetEventHandler()->ProcessEvent(event);
}

// A save of the track-index table, by the editor 馬場指数 or by a
// calculation, reaches every open window that shows its values: the day
// window's cells, and the stored-value labels of an open calculation of that
// day, whose 馬場指数読み出し then reads the saved record. A calculation that
// has an update of its own keeps the record it is to save.
TEST_F(BabaIdxSelectFrameTest, EveryOpenWindowFollowsASaveOfTheTable)
{
    const struct {
        const char* name;
        std::function<void(TestMainWindow*)> save;  // stores -150 on turf and 1200 on dirt
    } sources[] = {
        {"the editor",
         [](TestMainWindow* parent) {
             BabaIdxInputDialog editor(parent);
             editor.Show();
             ASSERT_EQ(editor.Grid()->GetNumberRows(), 1);
             ASSERT_TRUE(editor.EnterCell(0, 1, "-150"));
             ASSERT_TRUE(editor.EnterCell(0, 2, "1200"));
             ASSERT_TRUE(editor.Save());
         }},
        {"a calculation",
         [](TestMainWindow* parent) {
             BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
             pumpEvents();
             setTotal(d->SibaTotal(), -150);
             setTotal(d->DirtTotal(), 1200);
             d->UpdateRecord();
             ASSERT_TRUE(d->Save());
         }},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        BabaIdxRecord day;
        day.key = "2024060205";
        day.siba = -5;
        day.dirt = 7;
        replaceBabaIdxTable({day});
        BabaIdxSelectFrame* frame = openBabaIdxSelectFrame(parent);
        pumpEvents();
        const int row = dayRow(frame, day.key);
        ASSERT_GE(row, 0);
        ASSERT_EQ(frame->Grid()->GetCellValue(row, 3), " -5");
        BabaIdxCalcDialog* follower = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
        BabaIdxCalcDialog* pending = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
        pumpEvents();
        ASSERT_EQ(follower->SibaLabel()->GetLabel(), "-5");
        pending->UpdateRecord();
        const wxString pendingSiba = pending->SibaLabel()->GetLabel(), pendingDirt = pending->DirtLabel()->GetLabel();

        source.save(parent);
        EXPECT_TRUE(waitFor([&] { return frame->Grid()->GetCellValue(row, 3) == "-150"; }));
        EXPECT_EQ(frame->Grid()->GetCellValue(row, 4), "1200");
        EXPECT_EQ(follower->StatusLabel()->GetLabel(), u8("登録済み"));
        EXPECT_EQ(follower->SibaLabel()->GetLabel(), "-150");
        EXPECT_EQ(follower->DirtLabel()->GetLabel(), "1200");
        follower->ReadStored();
        EXPECT_DOUBLE_EQ(follower->SibaTotal()->GetValue(), -150.0);
        EXPECT_DOUBLE_EQ(follower->DirtTotal()->GetValue(), 1200.0);
        EXPECT_EQ(pending->SibaLabel()->GetLabel(), pendingSiba);
        EXPECT_EQ(pending->DirtLabel()->GetLabel(), pendingDirt);
        EXPECT_TRUE(testMessages().notices.empty());

        follower->Close();
        pending->Close();
        frame->Close(true);
        pumpEvents();
    }
}

// The day window and an open calculation follow the saved table's item in
// any letter case, as every other receiver of every item does.
TEST_F(BabaIdxSelectFrameTest, TheItemIsFollowedInAnyLetterCase)
{
    BabaIdxSelectFrame* frame = openBabaIdxSelectFrame(parent);
    BabaIdxCalcDialog* calc = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
    pumpEvents();
    int siba = -10;
    for (const char* spelling : {"BabaIdxCalc", "babaidxcalc", "BABAIDXCALC"}) {
        SCOPED_TRACE(spelling);
        BabaIdxRecord day;
        day.key = "2024060205";
        day.siba = --siba;
        replaceBabaIdxTable({day});
        frame->OnIPCEvent(spelling, "", 0, wxIPC_PRIVATE);
        calc->OnIPCEvent(spelling, "", 0, wxIPC_PRIVATE);
        const int row = dayRow(frame, day.key);
        ASSERT_GE(row, 0);
        EXPECT_EQ(frame->Grid()->GetCellValue(row, 3), wxString::Format("%3d", siba));
        EXPECT_EQ(calc->SibaLabel()->GetLabel(), wxString::Format("%d", siba));
    }
    calc->Close();
    frame->Close(true);
    pumpEvents();
}

// In the large font the year shows whole in its choice, and the cells take
// the large font as the headers and widths do, every text inside its cell.
TEST_F(BabaIdxSelectFrameTest, TheLargeFontReachesTheYearAndTheCells)
{
    for (int large : {0, 1}) {
        SCOPED_TRACE(large);
        setUserSettingLong("FontOtherWindow", large);
        BabaIdxSelectFrame* frame = openBabaIdxSelectFrame(parent);
        pumpEvents();
        wxChoice* year = frame->YearChoice();
        year->InvalidateBestSize();
        EXPECT_GE(year->GetSize().x, year->GetBestSize().x);
        EXPECT_EQ(year->GetFont().GetPointSize(), createDefaultFont(large).GetPointSize());
        wxGrid* grid = frame->Grid();
        EXPECT_EQ(grid->GetDefaultCellFont().GetPointSize(), createDefaultFont(large).GetPointSize());
        EXPECT_EQ(grid->GetLabelFont().GetPointSize(), createDefaultFont(large).GetPointSize());
        const std::vector<std::string> faults = textFitFaults(*grid);
        EXPECT_TRUE(faults.empty()) << faults.front();
        frame->Close(true);
        pumpEvents();
    }
    setUserSettingLong("FontOtherWindow", 0);
}

// In a main window of 800 x 600, in either font, every course box is in
// view above the list, none over another: the boxes that do not fit beside
// the tools go on to a row of their own.
// Values of four characters (-999 to -100, 1000 to 9999), which the file
// holds without the blank before them, show as stored in the day window in
// either font, and in the calculation's labels of the stored values.
TEST_F(BabaIdxSelectFrameTest, FourCharacterValuesShowAsStored)
{
    const struct {
        const char* key;
        int32_t siba, dirt;
        const char* sibaText;
        const char* dirtText;
    } days[] = {{"2024060205", -150, 1200, "-150", "1200"},  // turf and dirt races
                {"2024060105", -999, 5, "-999", "---"},      // turf races only
                {"2024060209", 7, 9999, "---", "9999"}};     // dirt races only
    for (const auto& day : days) {
        BabaIdxRecord r;
        r.key = day.key;
        r.siba = day.siba;
        r.dirt = day.dirt;
        putBabaIdxRecord(r);
    }
    for (int large : {0, 1}) {
        SCOPED_TRACE(large);
        setUserSettingLong("FontOtherWindow", large);
        BabaIdxSelectFrame* frame = openBabaIdxSelectFrame(parent);
        pumpEvents();
        wxGrid* grid = frame->Grid();
        const wxImage image = renderGridCells(*grid);
        for (const auto& day : days) {
            SCOPED_TRACE(day.key);
            const int row = dayRow(frame, day.key);
            ASSERT_GE(row, 0);
            const BabaIdxDayRow& shown = frame->Helper().ShownDays()[static_cast<size_t>(row)];
            EXPECT_EQ(shown.siba, day.sibaText);
            EXPECT_EQ(shown.dirt, day.dirtText);
            EXPECT_EQ(grid->GetCellValue(row, 3), day.sibaText);
            EXPECT_EQ(grid->GetCellValue(row, 4), day.dirtText);
            EXPECT_TRUE(cellShowsWhole(*grid, image, row, 3, day.sibaText));
            EXPECT_TRUE(cellShowsWhole(*grid, image, row, 4, day.dirtText));
        }
        const std::vector<std::string> faults = textFitFaults(*grid);
        EXPECT_TRUE(faults.empty()) << faults.front();
        frame->Close(true);
        pumpEvents();

        BabaIdxCalcDialog* d = showBabaIdxCalcDialog(parent, mworld::kDay, mworld::kTokyo);
        ASSERT_TRUE(waitFor([&] { return d->Settled(); }, 20));
        EXPECT_EQ(d->SibaLabel()->GetLabel(), "-150");
        EXPECT_EQ(d->DirtLabel()->GetLabel(), "1200");
        for (wxStaticText* label : {d->SibaLabel(), d->DirtLabel()}) {
            label->InvalidateBestSize();
            EXPECT_GE(label->GetSize().x, label->GetBestSize().x) << label->GetLabel().utf8_string();
        }
        d->Close();
        pumpEvents();
    }
    setUserSettingLong("FontOtherWindow", 0);
}

TEST_F(BabaIdxSelectFrameTest, EveryCourseBoxIsInViewInAWindowOf800x600)
{
    parent->SetSize(800, 600);
    for (int large : {0, 1}) {
        SCOPED_TRACE("large " + std::to_string(large));
        setUserSettingLong("FontOtherWindow", large);
        BabaIdxSelectFrame* frame = openBabaIdxSelectFrame(parent);
        pumpEvents();
        std::vector<wxRect> placed = {rectInTop(frame->Toolbar())};
        for (const IdxCourse& course : kIdxCourses) {
            wxCheckBox* box = frame->Box(course.code);
            ASSERT_NE(box, nullptr);
            SCOPED_TRACE(box->GetLabel().utf8_string());
            EXPECT_TRUE(shownWholly(box)) << layout_check::describe(box);
            const wxRect at = rectInTop(box);
            EXPECT_LT(at.GetBottom(), rectInTop(frame->Grid()).GetTop());
            for (const wxRect& other : placed) EXPECT_FALSE(at.Intersects(other));
            placed.push_back(at);
        }
        EXPECT_TRUE(shownWholly(frame->YearChoice()));
        frame->Close(true);
        pumpEvents();
    }
    setUserSettingLong("FontOtherWindow", 0);
}

// The day window in a main window as large as the screen, in the normal font
// and in the large one: for a person to look at on a screen of 800 x 600.
class BabaIdxSelectShot : public MaintenanceWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(BabaIdxSelectShot, Shot)
{
    if (!std::getenv("KT_SHOT_DIR")) GTEST_SKIP() << "KT_SHOT_DIR not set";
    setUserSettingLong("FontOtherWindow", GetParam());
    parent->SetSize(wxGetDisplaySize());
    openBabaIdxSelectFrame(parent);
    EXPECT_TRUE(shoot(parent, GetParam() ? "baba_idx_select_large.png" : "baba_idx_select_normal.png"));
    setUserSettingLong("FontOtherWindow", 0);
}

INSTANTIATE_TEST_SUITE_P(BothFonts, BabaIdxSelectShot, ::testing::Values(0, 1));

TEST_F(BabaIdxSelectFrameTest, Screenshot)
{
    parent->SetSize(wxGetDisplaySize());
    BabaIdxSelectFrame* frame = openBabaIdxSelectFrame(parent);
    BabaIdxRecord r;
    r.key = "2024060205";
    r.siba = 12;
    r.dirt = -3;
    putBabaIdxRecord(r);
    frame->Helper().LoadRows();
    EXPECT_TRUE(shoot(parent, "baba_idx_select.png"));
}

}  // namespace

// The race card's results page (hand-over order, information panel, payouts,
// the page refused for a race without results) and its race memo.
#include "dbaccess.h"
#include "haraimodosi_view.h"
#include "idx_tables.h"
#include "ipc_items.h"
#include "jv_test_support.h"
#include "message_boxes.h"
#include "message_service.h"
#include "race_card_frame_fixture.h"
#include "race_card_page_parts.h"
#include "race_card_results_model.h"
#include "screenshot.h"
#include "user_setting.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/statbox.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

// A runner row with horse number (column 2) and finishing position (column 40).
IBPP::Row runner(int umaban, int kakutei)
{
    // Builds one 40-column row from RDB$DATABASE, which holds a single row. Column 1 is an empty
    // CHAR(10) and column 2 is the horse number. The loop adds 37 NULLs for columns 3 to 39, so
    // the position lands in column 40. The user database only serves as the engine that shapes the
    // row, and front() takes its one row.
    std::string sql = "SELECT CAST('' AS CHAR(10)), CAST(? AS INTEGER)";
    for (int c = 3; c <= 39; ++c) sql += ", NULL";
    sql += ", CAST(? AS INTEGER) FROM RDB$DATABASE";
    return sqlExecute<DbId::User>(sql, umaban, kakutei).front();
}

// Reads column 2 of each row in the given order, so an ordering can be compared by horse numbers
// alone.
std::vector<int> umabans(const std::vector<IBPP::Row>& rows)
{
    std::vector<int> out;
    for (const IBPP::Row& r : rows) out.push_back(ibppGet<int>(r, 2));
    return out;
}

// Only direct children that are static texts, in child order. Texts nested inside another child
// window are not found.
std::vector<wxStaticText*> textsOf(wxWindow* panel)
{
    std::vector<wxStaticText*> out;
    for (wxWindow* w : panel->GetChildren())
        if (auto* t = dynamic_cast<wxStaticText*>(w)) out.push_back(t);
    return out;
}

// Exact label match, first hit wins. The tests use nullptr as "the panel does not show this text".
wxStaticText* textLabelled(wxWindow* panel, const wxString& label)
{
    for (wxStaticText* t : textsOf(panel))
        if (t->GetLabel() == label) return t;
    return nullptr;
}

using RaceCardResultsTest = RaceCardFrameTest;

TEST_F(RaceCardResultsTest, ResultsGoToTheGridByFinishingPosition)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> runners;  // horse number, position
        std::vector<int> expected;
    };
    // Position 0 means no position. In the first case, positions 1, 2, 0, 3 give 1, 2, 4, 3. In
    // the second, horses 2 and 3 share first place and keep horse-number order, then come 4
    // (second) and 1 (third), then the unplaced 5 and 6.
    const Case cases[] = {
        {"no position last", {{1, 1}, {2, 2}, {3, 0}, {4, 3}}, {1, 2, 4, 3}},
        {"a dead heat keeps horse-number order", {{1, 3}, {2, 1}, {3, 1}, {4, 2}, {5, 0}, {6, 0}}, {2, 3, 4, 1, 5, 6}},
    };
    for (const Case& c : cases) {
        std::vector<IBPP::Row> rows;
        for (const auto& [umaban, kakutei] : c.runners) rows.push_back(runner(umaban, kakutei));
        EXPECT_EQ(umabans(orderByKakutei(rows)), c.expected) << c.name;
    }
}

TEST(RaceCardResults, LapMarksRunFromTheFirstFurlongToTheDistance)
{
    struct Case {
        int distance;
        size_t laps;
        std::vector<int> marks;
    };
    // The first mark is the distance modulo 200, or 200 when that is 0, and later marks are 200
    // apart. For example, 1150 % 200 = 150 gives 150, 350 and so on up to 1150, six marks. With
    // 1600 and only three laps the marks stop at 600: there are never more marks than laps.
    const Case cases[] = {
        {1000, 5, {200, 400, 600, 800, 1000}},
        {1150, 6, {150, 350, 550, 750, 950, 1150}},
        {2500, 13, {100, 300, 500, 700, 900, 1100, 1300, 1500, 1700, 1900, 2100, 2300, 2500}},
        {1600, 3, {200, 400, 600}},  // a lap list that ends early
    };
    for (const Case& c : cases) {
        std::vector<int32_t> laps;
        // Every lap gets a distinct value (110, 111, …), so pairing a mark with the wrong lap
        // shows in the per-index check.
        for (size_t i = 0; i < c.laps; ++i) laps.push_back(110 + static_cast<int32_t>(i));
        const std::vector<LapMark> marks = lapMarks(c.distance, laps);
        std::vector<int> distances;
        for (size_t i = 0; i < marks.size(); ++i) {
            distances.push_back(marks[i].distance);
            EXPECT_EQ(marks[i].lap, laps[i]);
        }
        EXPECT_EQ(distances, c.marks) << c.distance;
    }
}

// A final race with laps of the distance and corner data as asked.
std::string lapRace(const std::string& race, int distance, int laps, int corner1)
{
    // Each lap is a three-digit text from 115 to 124, taken as 115 plus i modulo 10, concatenated
    // with no separator.
    std::string lap;
    for (int i = 0; i < laps; ++i) lap += std::to_string(115 + i % 10);
    // Sets the race final at stage '7' with the given distance and laps. Corner 2 is set to 0
    // while corners 3 and 4 are filled, so corner 1 alone decides whether the passing order
    // appears. The race code is returned, so a caller can pass it straight to open().
    jvExecute({"UPDATE race SET data_kubun='7', kyori=" + std::to_string(distance) + ", lap='" + lap +
               "', race_first3f=352, race_first4f=470, race_last3f=361, race_last4f=482, corner1=" +
               std::to_string(corner1) + ", shuukai1=1, tsuukajun1='1-2-3', corner2=0, corner3=3, shuukai3=1, "
               "tsuukajun3='(1,2)3', corner4=4, shuukai4=1, tsuukajun4='1,2,3' WHERE racecode='" + race + "'"});
    return race;
}

TEST_F(RaceCardResultsTest, InformationPanelShowsLapsUnderTheirMarksAndThePassingOrder)
{
    // Four final races other than the fixture race, in code order, so each case rewrites a race of
    // its own.
    const auto races = jvQuery("SELECT FIRST 4 racecode FROM race WHERE data_kubun='7' AND racecode<>? ORDER BY racecode",
                               {world->fixtureRace});
    ASSERT_EQ(races.size(), 4u);
    struct Case {
        int distance, laps, corner1;
        size_t marks;
    };
    // The fields are distance, lap count, corner 1 and expected mark count. The last case has
    // corner 1 = 0, which must hide the passing order.
    const Case cases[] = {{1000, 5, 1, 5}, {1150, 6, 2, 6}, {2500, 13, 1, 13}, {1200, 6, 0, 6}};
    for (size_t i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.distance);
        const std::string race = lapRace(races[i][0], c.distance, c.laps, c.corner1);
        ShutsubahyouFrame* card = open(race, kPageSeiseki);
        ASSERT_TRUE(card && card->Seiseki() && card->Seiseki()->info);
        wxPanel* info = card->Seiseki()->info;
        size_t separators = 0, marks = 0;
        // Counts the "－" texts that stand between lap values. The check below expects exactly one
        // fewer than the marks.
        for (wxStaticText* t : textsOf(info)) separators += t->GetLabel() == wxString::FromUTF8("－");
        wxStaticText* previousLap = nullptr;
        // Walks the same marks as lapMarks. For 1000 that is 200, 400, …, 1000; for 1150 it is
        // 150, 350, …, 1150.
        for (int d = c.distance % 200 == 0 ? 200 : c.distance % 200; d <= c.distance; d += 200) {
            wxStaticText* mark = textLabelled(info, wxString::Format("%d", d));
            ASSERT_TRUE(mark) << d;
            ++marks;
            // The lap value stands under its mark, centred.
            wxStaticText* lap = nullptr;
            // A lap counts as under its mark when its top is the mark's bottom, its background is
            // white and its centre is within one pixel of the mark's centre. When several match,
            // the last one is kept.
            for (wxStaticText* t : textsOf(info))
                if (t->GetPosition().y == mark->GetPosition().y + mark->GetSize().y && t->GetBackgroundColour() == *wxWHITE
                    && std::abs(t->GetPosition().x + t->GetSize().x / 2 - (mark->GetPosition().x + mark->GetSize().x / 2)) <= 1)
                    lap = t;
            ASSERT_TRUE(lap) << d;
            // Each lap starts at or past the previous lap's right edge, so the laps run left to
            // right without overlap.
            if (previousLap) {
                EXPECT_GT(lap->GetPosition().x, previousLap->GetPosition().x + previousLap->GetSize().x - 1);
            }
            previousLap = lap;
        }
        EXPECT_EQ(marks, c.marks);
        EXPECT_EQ(separators, c.marks - 1);
        EXPECT_TRUE(textLabelled(info, wxString::FromUTF8("前半3F→4F")));
        // race_first3f 352 and race_first4f 470 appear with one decimal as 35.2-47.0.
        EXPECT_TRUE(textLabelled(info, wxString::FromUTF8("35.2-47.0")));
        // The second-half pair puts race_last4f (482) before race_last3f (361).
        EXPECT_TRUE(textLabelled(info, wxString::FromUTF8("48.2-36.1")));
        // No corner data: no passing order, even with later corners filled.
        EXPECT_EQ(textLabelled(info, wxString::FromUTF8("通過順位")) != nullptr, c.corner1 > 0);
        if (c.corner1 > 0) {
            EXPECT_TRUE(textLabelled(info, wxString::FromUTF8("1周3コーナー: (1,2)3")));
            EXPECT_FALSE(textLabelled(info, wxString::FromUTF8("1周0コーナー: ")));
        }
        // Closing each card and pumping lets the next case open its own race on a card with no
        // leftover window.
        card->Close(true);
        pump();
    }
}

// Every text of the information panel is whole in either font on a
// 1280x800 and an 800x600 main window: as wide and high as its text in its
// font, no caption reaching into the values, and the panel within the page's
// area (which scrolls when the card is smaller than the page).
TEST_F(RaceCardResultsTest, InformationPanelTextsAreWholeInEitherFontAndSize)
{
    const std::string race = world->fixtureRace;
    // Payout rows are written so the page is built with its payout strip as well as the
    // information panel.
    writeSomePayouts(race);
    // Four runs in all: two window sizes, each with the normal and the large font setting.
    for (const wxSize screen : {wxSize(1280, 800), wxSize(800, 600)})
        for (const long large : {0L, 1L}) {
            SCOPED_TRACE(std::to_string(screen.x) + (large ? " large" : ""));
            // FontDenma switches the large font. It is set back to 0 after the loops so later
            // tests start at the normal font.
            setUserSettingLong("FontDenma", large);
            parent->SetSize(screen);
            pump();
            // Reopening builds the card anew under the font setting and window size just set.
            ShutsubahyouFrame* card = reopenAt(race, kPageSeiseki);
            ASSERT_TRUE(card && card->Seiseki() && card->Seiseki()->info);
            settle(parent);
            const auto* page = card->Seiseki();
            wxPanel* info = page->info;
            const std::vector<wxStaticText*> texts = textsOf(info);
            // A floor on the number of texts keeps an empty or half-built panel from passing every
            // check below.
            ASSERT_GE(texts.size(), 10u);
            const wxRect panel(wxPoint(0, 0), info->GetSize());
            for (wxStaticText* t : texts) {
                const wxString label = t->GetLabel();
                const wxSize extent = t->GetTextExtent(label);
                EXPECT_GE(t->GetSize().x, extent.x) << label;
                EXPECT_GE(t->GetSize().y, extent.y) << label;
                EXPECT_TRUE(panel.Contains(t->GetRect())) << label;
                // Captions are recognised by their x of 8. Only they are checked for overlap
                // against every other text of the panel.
                if (t->GetPosition().x != 8) continue;  // a caption
                for (wxStaticText* other : texts)
                    if (other != t) EXPECT_FALSE(t->GetRect().Intersects(other->GetRect())) << label << " | " << other->GetLabel();
            }
            EXPECT_GE(info->GetSize().x, info->GetMinSize().x);
            EXPECT_GE(info->GetSize().y, info->GetMinSize().y);
            // Where the page can show it, scrolled if need be.
            wxPoint at = info->GetPosition();
            // On a scrolled page the panel's position is turned into virtual coordinates before it
            // is compared with the virtual size.
            if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(page->panel)) at = scrolled->CalcUnscrolledPosition(at);
            const wxSize area = page->panel->GetVirtualSize();
            EXPECT_TRUE(wxRect(area).Contains(wxRect(at, info->GetSize())))
                << "panel at " << at.x << "," << at.y << " of " << area.x << "x" << area.y;
        }
    setUserSettingLong("FontDenma", 0);
}

TEST_F(RaceCardResultsTest, PayoutsLoadOnceAndSlowPaceCheckRebuildsThePanel)
{
    const std::string race = world->fixtureRace;
    writeSomePayouts(race);
    ShutsubahyouFrame* card = open(race, kPageSeiseki);
    ASSERT_TRUE(card && card->Seiseki());
    const auto* page = card->Seiseki();
    EXPECT_EQ(card->CurrentPage(), kPageSeiseki);
    // payoutReads counts loads of the payout table, so opening the page must read the payouts
    // exactly once.
    EXPECT_EQ(page->payoutReads, 1);
    EXPECT_TRUE(page->payouts->IsLoaded());
    EXPECT_FALSE(page->payouts->Entries().empty());
    EXPECT_EQ(page->rows.size(), card->Model().Runners().size());
    // Rows must run by finishing position, with 0 (no position) mapped to 999 so that unplaced
    // runners come last.
    for (size_t i = 1; i < page->rows.size(); ++i) {
        const auto key = [](const IBPP::Row& r) {
            const int k = ibppGet<int>(r, runner_col::kKakutei);
            return k == 0 ? 999 : k;
        };
        EXPECT_LE(key(page->rows[i - 1]), key(page->rows[i]));
    }
    // Reloading the race data must not read the payouts again.
    card->ReloadRaceData();
    EXPECT_EQ(page->payoutReads, 1);

    wxPanel* before = page->info;
    const int builds = page->infoBuilds;
    // The slow-pace check item, sent with the race code, must rebuild the information panel once.
    // After the rebuild the strip holds exactly the payouts and then the new panel.
    ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kSlowPaceCheck, race.data(), race.size());
    pump();
    EXPECT_EQ(page->infoBuilds, builds + 1);
    EXPECT_NE(page->info, nullptr);
    ASSERT_EQ(page->strip->GetItemCount(), 2u);
    EXPECT_EQ(page->strip->GetItem(static_cast<size_t>(0))->GetWindow(), page->payouts);
    EXPECT_EQ(page->strip->GetItem(1)->GetWindow(), page->info);
    // Panels under the page other than the payouts and the grid are counted. Exactly one means the
    // rebuild removed the earlier info panel.
    size_t panels = 0;
    for (wxWindow* w : page->panel->GetChildren())
        panels += w != page->payouts && w != page->grid && dynamic_cast<wxPanel*>(w) != nullptr;
    EXPECT_EQ(panels, 1u);  // the earlier panel is gone
    (void)before;

    // The payout tool hides the strip and stores the setting.
    page->toolbar->ToggleTool(197, false);
    wxCommandEvent toggle(wxEVT_TOOL, 197);
    card->OnToggleHaraimodosi(toggle);
    EXPECT_EQ(getUserSettingLong("DenmaSeisekiShowHaraimodosi", 1), 0);
    EXPECT_FALSE(page->sizer->IsShown(page->strip));
}

TEST_F(RaceCardResultsTest, ASavedTrackIndexReachesTheShownCardAndOneBehindAnotherTab)
{
    // A final race is set to 1600 m with eight laps. Its first ten characters are the day, which
    // is the key of the track index record.
    const std::string race = lapRace(world->stageRaces.at('7'), 1600, 8, 1);
    const std::string day = race.substr(0, 10);
    BabaIdxRecord before;
    // The day's existing record, if any, is kept and put back at the end of the test.
    const bool had = findBabaIdxRecord(day, before);
    const auto shows = [](ShutsubahyouFrame* card, const char* value) {
        const auto texts = textsOf(card->Seiseki()->info);
        return std::any_of(texts.begin(), texts.end(), [&](wxStaticText* t) { return t->GetLabel() == value; });
    };
    // Each save writes both surfaces' value, fills every race slot with 999, stores the record and
    // announces it with an empty kBabaIdxCalc item.
    const auto save = [&](int32_t value) {
        BabaIdxRecord r = had ? before : BabaIdxRecord{};
        r.key = day;
        r.siba = r.dirt = value;
        r.race.fill(999);
        putBabaIdxRecord(r);
        ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kBabaIdxCalc, "", 0);
        pump();
    };

    ShutsubahyouFrame* card = open(race, kPageSeiseki);
    ASSERT_TRUE(card && card->Seiseki() && card->Seiseki()->info);
    save(-150);
    EXPECT_TRUE(shows(card, "-150"));
    // A card behind another tab takes the save when it comes to the front.
    ShutsubahyouFrame* other = open(world->stageRaces.at('2'));
    ASSERT_TRUE(other);
    // The second card now has the front, so the first one queues the item as pending instead of
    // rebuilding.
    save(1200);
    EXPECT_EQ(card->PendingItems(), std::vector<wxString>{"babaidxcalc"});
    // Once the card's window is found by its name and events are pumped, its queue must be empty
    // and the new value shown.
    ASSERT_TRUE(findMDIChildByName(parent, shutsubahyouWindowName(race, false)));
    pump();
    EXPECT_TRUE(card->PendingItems().empty());
    EXPECT_TRUE(shows(card, "1200"));
    if (had) putBabaIdxRecord(before);
}

TEST_F(RaceCardResultsTest, ARaceWithoutResultsKeepsThePageAsItIs)
{
    // A race at stage '2' has no results, so the results page has neither rows nor an information
    // panel.
    const std::string race = world->stageRaces.at('2');
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->Seiseki());
    EXPECT_EQ(card->Seiseki()->info, nullptr);
    EXPECT_TRUE(card->Seiseki()->rows.empty());
    // The notice must come once, and the selection must return to page 0, the page the card opened
    // at.
    card->Notebook()->SetSelection(kPageSeiseki);
    pump();
    EXPECT_EQ(testMessages().notices, std::vector<wxString>{wxString::FromUTF8("成績データが取得されていません。")});
    EXPECT_EQ(card->Notebook()->GetSelection(), 0);
    EXPECT_EQ(card->CurrentPage(), 0);
}

// The card's tab strip clicked with the mouse, as the X server delivers a
// real click, with the program's real boxes.
class TabArrowTest : public RaceCardFrameTest {
protected:
    void SetUp() override
    {
        RaceCardFrameTest::SetUp();
        // The program's real message boxes are installed, and the test message service is taken
        // off so that notices come as those boxes. TearDown puts the test service back.
        installMessageBoxes();
        setMessageService(nullptr);
        // Each box is answered as it comes; its text is kept.
        boxes.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* box = dynamic_cast<wxGenericMessageDialog*>(w); box && box->IsModal()) {
                    shown.push_back(box->GetMessage());
                    box->EndModal(wxID_OK);
                }
        });
        boxes.Start(100);
    }
    void TearDown() override
    {
        boxes.Stop();
        setMessageService(&testMessages());
        RaceCardFrameTest::TearDown();
    }
    // A click on the strip's arrow to the right, the one to the later pages;
    // then time for the strip to repeat it if it would.
    void ClickRightArrow(wxNotebook* notebook)
    {
        // The arrow stands at the strip's right end, as high as the tabs: the
        // rows in which the strip finds a tab.
        const wxSize size = notebook->GetClientSize();
        // Scans the top half of the client area, one x every 4 pixels. top is the first row where
        // HitTest finds a tab and bottom is the last.
        int top = -1, bottom = -1;
        for (int y = 0; y < size.y / 2; ++y)
            for (int x = 0; x < size.x; x += 4)
                if (notebook->HitTest(wxPoint(x, y)) != wxNOT_FOUND) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
        ASSERT_GE(top, 0) << "no tabs";
        wxUIActionSimulator mouse;
        // The pointer aims 8 pixels in from the right edge, halfway down the tab rows, where the
        // arrow stands.
        mouse.MouseMove(notebook->ClientToScreen(wxPoint(size.x - 8, (top + bottom) / 2)));
        pump();
        mouse.MouseClick();
        // About 1.5 seconds of pumping (30 rounds of 50 ms) gives a repeating arrow time to act. A
        // repeat would show as a second box or a further page.
        for (int i = 0; i < 30; ++i) {
            pump();
            wxMilliSleep(50);
        }
    }
    wxTimer boxes;
    std::vector<wxString> shown;
};

TEST_F(TabArrowTest, TheArrowToTheResultsOfARaceNotYetRunTellsItOnce)
{
    // The card opens one page before the memo, so the first arrow click reaches the memo. The next
    // click asks for the results page, which this race does not have.
    ShutsubahyouFrame* card = open(world->stageRaces.at('2'), kPageMemo - 1);
    ASSERT_TRUE(card);
    // Narrow: the tabs do not all fit, the strip has its arrows.
    parent->SetSize(500, 700);
    settle(parent);
    wxNotebook* notebook = card->Notebook();
    ASSERT_EQ(notebook->GetSelection(), kPageMemo - 1);
    ClickRightArrow(notebook);
    ASSERT_EQ(notebook->GetSelection(), kPageMemo) << "the click did not reach the arrow";
    EXPECT_TRUE(shown.empty());

    ClickRightArrow(notebook);
    // Exactly one box: the refusal is told once, even though the click could repeat.
    EXPECT_EQ(shown, std::vector<wxString>{wxString::FromUTF8("成績データが取得されていません。")});
    EXPECT_EQ(notebook->GetSelection(), kPageMemo);
    EXPECT_EQ(card->CurrentPage(), kPageMemo);
}

// ---------------------------------------------------------------- race memo

std::vector<std::vector<std::string>> memoRows(const std::string& race)
{
    // Each memo row becomes a one-column vector, so the whole table for the race compares as a
    // value.
    std::vector<std::vector<std::string>> out;
    for (const IBPP::Row& r : sqlExecute<DbId::User>("SELECT memo FROM race_memo WHERE racecode=?", race))
        out.push_back({ibppGet<std::string>(r, 1)});
    return out;
}

// Sends a kill-focus event to the memo field through its own handler, as when focus leaves it.
// That is what saves a memo.
void leave(const ShutsubahyouFrame::RaceMemo* memo)
{
    wxFocusEvent event(wxEVT_KILL_FOCUS, memo->text->GetId());
    event.SetEventObject(memo->text);
    memo->text->GetEventHandler()->ProcessEvent(event);
}

class RaceMemoTest : public RaceCardFrameTest {
protected:
    void SetUp() override
    {
        RaceCardFrameTest::SetUp();
        // Every memo row is deleted, so each test starts with nothing stored for the race.
        sqlSubmit("DELETE FROM race_memo");
        race = world->fixtureRace;
        card = open(race);
        ASSERT_TRUE(card && card->Memo());
        card->Notebook()->SetSelection(kPageMemo);
        pump();
        memo = card->Memo();
    }
    std::string race;
    ShutsubahyouFrame* card = nullptr;
    const ShutsubahyouFrame::RaceMemo* memo = nullptr;
};

TEST_F(RaceMemoTest, OneSavePerEditAndNoneWithoutTyping)
{
    // Leaving twice without typing, once after switching pages, must save nothing and store no
    // row.
    leave(memo);
    card->Notebook()->SetSelection(0);
    card->Notebook()->SetSelection(kPageMemo);
    pump();
    leave(memo);
    EXPECT_EQ(memo->saves, 0);
    EXPECT_TRUE(memoRows(race).empty());

    memo->text->SetValue(wxString::FromUTF8("先行有利"));
    // Leaving twice after one edit saves once. The second leave finds nothing changed.
    leave(memo);
    leave(memo);
    EXPECT_EQ(memo->saves, 1);
    EXPECT_EQ(memoRows(race), (std::vector<std::vector<std::string>>{{"先行有利"}}));

    // An emptied memo is stored empty.
    memo->text->SetValue("");
    leave(memo);
    EXPECT_EQ(memo->saves, 2);
    EXPECT_EQ(memoRows(race), (std::vector<std::vector<std::string>>{{""}}));
    EXPECT_TRUE(testMessages().notices.empty());
}

// The memo is a framed field under its label, inside the page, not a blank page.
TEST_F(RaceMemoTest, AFramedFieldUnderItsLabel)
{
    ASSERT_TRUE(memo->box && memo->text);
    settle(parent);
    EXPECT_EQ(memo->box->GetLabel(), wxString::FromUTF8("メモ"));
    EXPECT_TRUE(memo->box->IsShownOnScreen());
    const wxRect page = card->Notebook()->GetCurrentPage()->GetScreenRect(), text = memo->text->GetScreenRect();
    EXPECT_TRUE(page.Contains(text)) << "the text lies on the page";
    EXPECT_GT(text.GetLeft(), page.GetLeft()) << "inside its frame";
    // The field's top must lie below the page top plus the label's text height, so the label is
    // not covered.
    EXPECT_GT(text.GetTop(), page.GetTop() + memo->box->GetTextExtent(memo->box->GetLabel()).y) << "below the label";
    EXPECT_GT(text.GetHeight(), page.GetHeight() / 2) << "and fills the page";
    shot("racecard_memo.png");
}

TEST_F(RaceMemoTest, ALongerMemoIsCutAfterTheMessage)
{
    // 1201 characters, one past the limit. The notice must come, 1200 are stored, and the field
    // itself is cut to 1200.
    memo->text->SetValue(wxString('a', 1201));
    leave(memo);
    EXPECT_EQ(testMessages().notices,
              std::vector<wxString>{wxString::FromUTF8(
                  "メモの最大文字数(1200)を超えています。最大文字数を超えている分は保存されませんでした。")});
    EXPECT_EQ(memoRows(race), (std::vector<std::vector<std::string>>{{std::string(1200, 'a')}}));
    EXPECT_EQ(memo->text->GetValue().length(), 1200u);
}

TEST_F(RaceMemoTest, AnEditIsKeptAcrossARefillAndSavedAtClose)
{
    memo->text->SetValue(wxString::FromUTF8("typed"));
    // Another window's memo item refills the page: the typed text is stored first.
    const std::string data = race;
    // A memo item from another window carries this race's code. Refilling the page after it must
    // keep the typed text and store it.
    ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kYosouMemo, data.data(), data.size());
    pump();
    card->ShowCurrentPage();
    EXPECT_EQ(memo->text->GetValue(), "typed");
    EXPECT_EQ(memoRows(race), (std::vector<std::vector<std::string>>{{"typed"}}));

    // The text is changed again without leaving the field. Closing the card must save it.
    memo->text->SetValue(wxString::FromUTF8("at close"));
    card->Close(true);
    pump();
    EXPECT_EQ(memoRows(race), (std::vector<std::vector<std::string>>{{"at close"}}));
}

TEST_F(RaceMemoTest, AFailedSaveIsShownAndTheCardStillCloses)
{
    // The exception and trigger make every insert or update of race_memo fail. They are dropped at
    // the end so later tests can store memos.
    sqlSubmit("CREATE EXCEPTION race_memo_refused 'refused'");
    sqlSubmit("CREATE TRIGGER race_memo_refuse FOR race_memo BEFORE INSERT OR UPDATE AS BEGIN EXCEPTION "
              "race_memo_refused; END");
    memo->text->SetValue(wxString::FromUTF8("lost?"));
    leave(memo);
    // A failed save is shown once, the text stays and the changed flag is still set.
    ASSERT_EQ(testMessages().notices.size(), 1u) << testMessages().notices.back();
    EXPECT_EQ(memo->text->GetValue(), "lost?");  // still there, still unsaved
    EXPECT_TRUE(memo->changed);
    testMessages().clear();
    // Closing tries the save again and shows one more notice, and the card's window must still go
    // away.
    card->Close(true);
    pump();
    EXPECT_EQ(testMessages().notices.size(), 1u) << testMessages().notices.back();
    EXPECT_FALSE(wxWindow::FindWindowByName(shutsubahyouWindowName(race, false), parent));
    sqlSubmit("DROP TRIGGER race_memo_refuse");
    sqlSubmit("DROP EXCEPTION race_memo_refused");
}

TEST_F(RaceCardResultsTest, Screenshot)
{
    // Payouts are written first, so the screenshot shows the results page with its payout strip.
    writeSomePayouts(world->fixtureRace);
    ShutsubahyouFrame* card = open(world->fixtureRace, kPageSeiseki);
    ASSERT_TRUE(card && card->IsBuilt());
    shot("racecard_seiseki.png");
}

}  // namespace

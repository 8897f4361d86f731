// The race card's toolbar commands, the odds page's toolbars, the header's
// texts and fonts, and the items of other instances, one of them a real
// second process.
#include "app_clock.h"
#include "dbaccess.h"
#include "ipc_items.h"
#include "jv_test_support.h"
#include "task_process.h"
#include "race_card_frame_fixture.h"
#include "user_setting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

namespace {

// With KT_CARD_PEER ("racecode;umacode;mark") set, this test binary is a
// second instance: it sets the mark, announces "Sokuhou" for the race's day
// and ends.
class CardPeer : public ::testing::Environment {
public:
    // Runs as a global gtest environment before any test of the binary. With no KT_CARD_PEER, or
    // an empty one, it does nothing and the tests run as usual.
    void SetUp() override
    {
        const char* spec = std::getenv("KT_CARD_PEER");
        if (!spec || !*spec) return;
        const std::string s(spec);
        // Fixed offsets: a 12-character racecode, a separator, a 10-character umacode from 13,
        // another separator, and the mark from 24. std::atoi gives 0 for a mark that is not a
        // number.
        const std::string race = s.substr(0, 12), horse = s.substr(13, 10);
        setYosouSirusi(race, horse, std::atoi(s.substr(24).c_str()));
        // The first 8 characters of the racecode are its day, so the peer's item names the day,
        // not the race.
        const std::string data = "0B14 " + race.substr(0, 8);
        ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kSokuhou, data.data(), data.size());
        // Exits before any test runs, with status 0, which the parent checks through waitProcess.
        std::exit(0);
    }
};
// gtest takes ownership of the environment and calls its SetUp before the tests.
const auto* const cardPeer = ::testing::AddGlobalTestEnvironment(new CardPeer);

// Sends the item to every instance, this one included as the tests expect, then pumps events so
// the card has handled it before the next check.
void poke(const char* item, const std::string& data)
{
    ClientSideIPC().PokeAll(ipcitem::kTopic, item, data.data(), data.size());
    pump();
}

// Calls the handler directly with a wxEVT_TOOL event carrying id, then pumps so that the events it
// posts are handled.
void runTool(ShutsubahyouFrame* card, void (ShutsubahyouFrame::*handler)(wxCommandEvent&), int id = 0)
{
    wxCommandEvent event(wxEVT_TOOL, id);
    (card->*handler)(event);
    pump();
}

std::string umacodeOf(ShutsubahyouFrame* card, int row)
{
    return ibppGet<std::string>(card->StandardHelper()->Runner(row), runner_col::kUmacode);
}

// The notice expected when a race's entries have no horse numbers, which is stage '1' in the fetch
// test.
const char* const kNoUmaban =
    "馬番データがありません。まず、通常のデータ取得を行ってデータベースを最新の状態にしてください。";

class RaceCardCommandsTest : public RaceCardFrameTest {
protected:
    // Puts back the app clock and the task starter, so later tests see neither the fixed time nor
    // the recording starter.
    void TearDown() override
    {
        appclock::reset();
        setTaskStarter(nullptr);
        RaceCardFrameTest::TearDown();
    }
    // Every fetch start is recorded; none is real.
    void record(ShutsubahyouFrame* card, long pid = 4242)
    {
        (void)card;
        // Replaces the task starter: each start's arguments go to started and pid is returned, so
        // a pid of 0 makes the card see a failed start. The card argument is unused.
        setTaskStarter([this, pid](const std::vector<wxString>& args) {
            started.push_back(args);
            return pid;
        });
    }
    // The arguments of each recorded start, in order; record does not clear it.
    std::vector<std::vector<wxString>> started;
};

TEST_F(RaceCardCommandsTest, FetchToolsStartTheRealTimeTaskAtTheClocksMoment)
{
    const std::string race = world->fixtureRace;
    const std::string date = race.substr(0, 4) + "-" + race.substr(4, 2) + "-" + race.substr(6, 2);
    const KeepJVRows keep("race", {"racecode"}, {"data_kubun", "hassou_zikoku"}, "racecode='" + race + "'");
    // Stage '4' with the post at 15:00 and the clock fixed at 14:00 on the race's day, an hour
    // before the post.
    jvExecute({"UPDATE race SET data_kubun='4', hassou_zikoku='" + date + " 15:00:00' WHERE racecode='" + race + "'"});
    wxDateTime now;
    now.ParseISOCombined(wxString(date + " 14:00:00"), ' ');
    appclock::set(now);
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->IsBuilt());
    record(card);
    runTool(card, &ShutsubahyouFrame::OnFetchOdds);
    runTool(card, &ShutsubahyouFrame::OnFetchBataijuSeiseki);
    // The odds tool starts one task for 0B30 of the race. The weight and result tool starts one
    // for 0B14 of the day and 0B11 of the race.
    const std::vector<std::vector<wxString>> expected = {
        {"--jvsokuhou", "0B30", race}, {"--jvsokuhou", "0B14", race.substr(0, 8), "0B11", race}};
    EXPECT_EQ(started, expected);
    EXPECT_TRUE(testMessages().notices.empty());

    // A process that does not start is told.
    record(card, 0);
    // With pid 0 the start fails, and exactly one notice is expected.
    runTool(card, &ShutsubahyouFrame::OnFetchOdds);
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], wxString::FromUTF8("データ取得を開始できませんでした"));

    // Final results: nothing to fetch; entries without numbers: neither fetch.
    struct Case {
        const char* stage;
        const char* oddsMessage;  // nullptr: the odds fetch starts
        const char* resultMessage;
    };
    // For stages '7' and '9' the odds fetch still starts and only the result fetch gives a notice.
    // For stage '1' both are refused with the missing-horse-number notice.
    const Case cases[] = {{"7", nullptr, "取得対象となるデータがありません"},
                          {"9", nullptr, "取得対象となるデータがありません"},
                          {"1", kNoUmaban, kNoUmaban}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        jvExecute({"UPDATE race SET data_kubun='" + std::string(c.stage) + "' WHERE racecode='" + race + "'"});
        card = reopen(race);
        ASSERT_TRUE(card && card->IsBuilt());
        record(card);
        // record keeps earlier starts, so the list is emptied for each case.
        started.clear();
        testMessages().clear();
        runTool(card, &ShutsubahyouFrame::OnFetchOdds);
        runTool(card, &ShutsubahyouFrame::OnFetchBataijuSeiseki);
        std::vector<wxString> messages;
        if (c.oddsMessage) messages.push_back(wxString::FromUTF8(c.oddsMessage));
        messages.push_back(wxString::FromUTF8(c.resultMessage));
        EXPECT_EQ(testMessages().notices, messages);
        // One start, the odds fetch, when it is not refused; none otherwise.
        EXPECT_EQ(started.size(), c.oddsMessage ? 0u : 1u);
    }
}

// The program's own task over a data folder without real-time data: the
// card tells how it ended.
TEST_F(RaceCardCommandsTest, TheOddsFetchTellsThatThereWasNoData)
{
    const std::string race = world->fixtureRace;
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->IsBuilt());
    // A stage '1' race would be refused before any task starts, so the race must be in another
    // stage.
    ASSERT_NE(ibppGet<std::string>(card->Model().Header(), header_col::kDataKubun), "1");
    // An empty data folder for the real task, handed over through KVRO_TARLY_JVDATA.
    const std::string jvdata = makeTempDir("jvdata");
    setenv("KVRO_TARLY_JVDATA", jvdata.c_str(), 1);
    setTaskExecutable(binPath("kvro_tarly"));
    testMessages().clear();
    runTool(card, &ShutsubahyouFrame::OnFetchOdds);
    // The task runs as a separate process, so the test waits for its notice, with a limit of 120
    // passed to waitFor.
    const bool told = waitFor([] { return !testMessages().notices.empty(); }, 120);
    // The executable, the variable and the folder are put back before the assertion, so a failed
    // wait still leaves nothing behind.
    setTaskExecutable({});
    unsetenv("KVRO_TARLY_JVDATA");
    std::filesystem::remove_all(jvdata);
    ASSERT_TRUE(told) << "the fetch ended without a word";
    EXPECT_EQ(testMessages().notices,
              std::vector<wxString>{wxString::FromUTF8("速報オッズデータ: 取得対象となるデータがありませんでした")});
}

TEST_F(RaceCardCommandsTest, StepsToTheNeighbouringRacesOfTheDayAndCourse)
{
    const std::string race = world->fixtureRace;
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->IsBuilt());
    const auto neighbour = [&](const char* sql) {
        // The parameters are the race, its day (the first 8 characters) and characters 8 and 9 of
        // the code, which are compared with place.
        const auto rows = jvQuery(sql, {race, race.substr(0, 8), race.substr(8, 2)});
        return rows.empty() ? std::string() : rows.front().front();
    };
    const std::string prev = neighbour(
        "SELECT max(racecode) FROM race WHERE racecode<? AND SUBSTRING(racecode FROM 1 FOR 8)=? AND place=?");
    const std::string next = neighbour(
        "SELECT min(racecode) FROM race WHERE racecode>? AND SUBSTRING(racecode FROM 1 FOR 8)=? AND place=?");
    const std::pair<void (ShutsubahyouFrame::*)(wxCommandEvent&), std::string> steps[] = {
        {&ShutsubahyouFrame::OnPrevRace, prev}, {&ShutsubahyouFrame::OnNextRace, next}};
    for (const auto& [handler, target] : steps) {
        testMessages().clear();
        runTool(card, handler);
        // With no neighbour the tool gives a not-found notice; otherwise a card window named for
        // the target must now exist under the parent.
        if (target.empty()) {
            EXPECT_EQ(testMessages().notices, std::vector<wxString>{wxString::FromUTF8("該当するレースが見つかりません")});
        } else {
            EXPECT_TRUE(wxWindow::FindWindowByName(shutsubahyouWindowName(target, false), parent)) << target;
        }
    }
    EXPECT_TRUE(wxWindow::FindWindowByName(shutsubahyouWindowName(race, false), parent));  // stays open
    ASSERT_FALSE(card->Model().OtherCourseRaces().empty());
    // Tool 103 opens the first of the other-course races.
    runTool(card, &ShutsubahyouFrame::OnOtherCourseRace, 103);
    EXPECT_TRUE(wxWindow::FindWindowByName(shutsubahyouWindowName(card->Model().OtherCourseRaces()[0], false), parent));

    // A special-entry card steps through the special entries; the last one has no next.
    const auto last = jvQuery("SELECT max(racecode) FROM tokubetsu WHERE SUBSTRING(racecode FROM 1 FOR 10)=?",
                              {world->tokubetsuRace.substr(0, 10)});
    ASSERT_FALSE(last.empty());
    ShutsubahyouFrame* toku = open(last.front().front(), 0, true);
    ASSERT_TRUE(toku && toku->IsBuilt());
    testMessages().clear();
    // From the last special entry there is no next one, so only the not-found notice appears.
    runTool(toku, &ShutsubahyouFrame::OnNextRace);
    EXPECT_EQ(testMessages().notices, std::vector<wxString>{wxString::FromUTF8("該当するレースが見つかりません")});
}

TEST_F(RaceCardCommandsTest, OddsPageToolbarsAndTheOddsFetchTool)
{
    // The largest field among the races with odds.
    const auto withOdds = jvQuery(
        "SELECT o.racecode FROM odds o ORDER BY (SELECT count(*) FROM raceuma u WHERE u.racecode=o.racecode) DESC, "
        "o.racecode ROWS 1");
    ASSERT_FALSE(withOdds.empty());
    const std::string race = withOdds.front().front();
    const KeepJVRows keep("odds", {"racecode"}, {"data_kubun"}, "racecode='" + race + "'");
    // With odds stage '4', tool 105 is disabled and the page reads (確定). After stage '3' and a
    // reload it is enabled and reads (最終).
    jvExecute({"UPDATE odds SET data_kubun='4' WHERE racecode='" + race + "'"});
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->IsBuilt() && card->Model().Odds());
    wxToolBar* tb = card->CommandBar(105);
    ASSERT_TRUE(tb);
    EXPECT_FALSE(tb->GetToolEnabled(105));
    EXPECT_EQ(card->Notebook()->GetPageText(3), wxString::FromUTF8("オッズ(確定)"));
    jvExecute({"UPDATE odds SET data_kubun='3' WHERE racecode='" + race + "'"});
    card->ReloadRaceData();
    EXPECT_TRUE(tb->GetToolEnabled(105));
    EXPECT_EQ(card->Notebook()->GetPageText(3), wxString::FromUTF8("オッズ(最終)"));

    wxToolBar* betTypes = card->OddsBetTypeToolBar();
    wxToolBar* horses = card->OddsHorseToolBar();
    ASSERT_TRUE(betTypes && horses);
    // Eleven bet-type tools, and one horse tool per runner from id 155, each labelled with the
    // horse number, a dot and the first two characters of the name.
    EXPECT_EQ(betTypes->GetToolsCount(), 11u);
    const int runners = static_cast<int>(card->Model().Runners().size());
    ASSERT_GE(runners, 7);
    EXPECT_EQ(static_cast<int>(horses->GetToolsCount()), runners);
    const IBPP::Row& first = card->Model().Runners().front();
    EXPECT_EQ(horses->FindById(155)->GetLabel(),
              wxString::Format("%d.%s", ibppGet<int>(first, runner_col::kUmaban),
                               ibppGetWxString(first, runner_col::kUmaname).Left(2)));

    card->Notebook()->SetSelection(3);
    pump();
    // Trio view with the seventh horse as its axis; quinella hides the horse toolbar.
    betTypes->ToggleTool(146, true);
    horses->ToggleTool(161, true);
    runTool(card, &ShutsubahyouFrame::OnOddsAxis, 161);
    EXPECT_EQ(card->OddsView(), std::make_pair(6, 7));
    // A reload keeps both the view and the axis.
    card->ReloadRaceData();
    EXPECT_EQ(card->OddsView(), std::make_pair(6, 7));
    EXPECT_TRUE(horses->IsShown());
    betTypes->ToggleTool(143, true);
    // Quinella, view 3, resets the axis to 1 and hides the horse toolbar.
    runTool(card, &ShutsubahyouFrame::OnOddsPage, 143);
    EXPECT_EQ(card->OddsView(), std::make_pair(3, 1));
    EXPECT_FALSE(horses->IsShown());
    // A horse tool without a matrix view changes nothing.
    runTool(card, &ShutsubahyouFrame::OnOddsAxis, 158);
    EXPECT_EQ(card->OddsView(), std::make_pair(3, 1));
}

TEST_F(RaceCardCommandsTest, HorseToolbarStopsAtTwentyEightTools)
{
    const std::string race = world->fixtureRace;
    // An entries list of more runners than the odds arrays hold.
    const KeepJVRows keep("raceuma", {"racecode", "umacode"}, {}, "racecode='" + race + "'");
    // Adds a copy of every runner under a new code starting with '98', with horse and frame
    // numbers 0, which doubles the field.
    jvExecute({"INSERT INTO raceuma(racecode,umacode,umaname,umaban,wakuban) SELECT racecode,'98'||SUBSTRING(umacode "
               "FROM 3),umaname,0,0 FROM raceuma WHERE racecode='" + race + "'"});
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->IsBuilt());
    ASSERT_GT(card->Model().Runners().size(), 28u);
    wxToolBar* horses = card->OddsHorseToolBar();
    ASSERT_TRUE(horses);
    // Capped at 28 tools, ids 155 to 182, however many runners there are.
    EXPECT_EQ(horses->GetToolsCount(), 28u);
    EXPECT_TRUE(horses->FindById(182));
    EXPECT_FALSE(horses->FindById(183));
}

TEST_F(RaceCardCommandsTest, HeaderTextsColoursAndFonts)
{
    const std::string race = world->fixtureRace;
    const std::string date = race.substr(0, 4) + "-" + race.substr(4, 2) + "-" + race.substr(6, 2);
    struct Case {
        const char* name;
        std::string prepare;
        long fontDenma;
        const char* postTime;
        wxColour postColour;
        bool resultTool;
        int boldSize, normalSize;
    };
    const std::string where = " WHERE racecode='" + race + "'";
    const KeepJVRows keep("race", {"racecode"}, {"data_kubun", "shubetsu", "hassou_zikoku", "bc_hassou_zikoku"},
                          "racecode='" + race + "'");
    // A morning post at 9:50, shown in black, with the result tool on and 9- and 8-point fonts;
    // then a cancelled race in the large font, shown in red as 中止, with the result tool off and
    // 11- and 10-point fonts.
    const Case cases[] = {
        {"morning, race kind 11", "UPDATE race SET data_kubun='4', shubetsu='11', hassou_zikoku='" + date
                                      + " 09:50:00', bc_hassou_zikoku=NULL" + where,
         0, "9:50", *wxBLACK, true, 9, 8},
        {"cancelled, large font", "UPDATE race SET data_kubun='9'" + where, 1, "中止", *wxRED, false, 11, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        jvExecute({c.prepare});
        setUserSettingLong("FontDenma", c.fontDenma);
        ShutsubahyouFrame* card = reopen(race);
        ASSERT_TRUE(card && card->IsBuilt());
        EXPECT_EQ(card->HeaderText(2)->GetLabel(), wxString::FromUTF8(c.postTime));
        EXPECT_EQ(card->HeaderText(2)->GetForegroundColour(), c.postColour);
        ASSERT_TRUE(card->CommandBar(106));
        EXPECT_EQ(card->CommandBar(106)->GetToolEnabled(106), c.resultTool);
        // Race kind 11 has no level-table value: "---" for it and the difference.
        EXPECT_TRUE(card->HeaderText(6)->GetLabel().EndsWith("/--- (---)")) << card->HeaderText(6)->GetLabel();
        EXPECT_TRUE(card->HeaderText(8)->GetLabel().StartsWith(wxString::FromUTF8("先行指数平均 : ")));
        // Texts 0, 1, 4 and 5 are bold at the larger size; the rest are normal at the smaller
        // size.
        for (int i : {0, 1, 4, 5}) {
            EXPECT_EQ(card->HeaderText(i)->GetFont().GetPointSize(), c.boldSize) << i;
            EXPECT_EQ(card->HeaderText(i)->GetFont().GetWeight(), wxFONTWEIGHT_BOLD) << i;
        }
        for (int i : {2, 3, 6, 7, 8, 9, 10}) {
            EXPECT_EQ(card->HeaderText(i)->GetFont().GetPointSize(), c.normalSize) << i;
            EXPECT_EQ(card->HeaderText(i)->GetFont().GetWeight(), wxFONTWEIGHT_NORMAL) << i;
        }
        // The weather a pixel below the top of its line, over the going's top line
        // (a narrow card puts the two on a line of their own).
        const wxStaticText* going = card->HeaderText(10);
        EXPECT_EQ(card->HeaderText(9)->GetPosition().y, going->GetPosition().y - going->GetSize().y + 1);
        // With the normal font the weather sits at y = 1.
        if (c.fontDenma == 0) EXPECT_EQ(card->HeaderText(9)->GetPosition().y, 1);
    }
    setUserSettingLong("FontDenma", 0);
}

TEST_F(RaceCardCommandsTest, SokuhouReloadsTheCardsOfItsKeys)
{
    const std::string race = world->fixtureRace;
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->IsBuilt());
    const std::string horse = umacodeOf(card, 0);
    const KeepJVRows keep("raceuma", {"racecode", "umacode"}, {"bataiju"}, "racecode='" + race + "'");
    // A weight of 432 for the first runner, which the card shows only after a reload.
    jvExecute({"UPDATE raceuma SET bataiju=432 WHERE racecode='" + race + "' AND umacode='" + horse + "'"});
    struct Case {
        const char* item;
        std::string data;
        int reloads;
    };
    const std::string other = card->Model().OtherCourseRaces().at(0);
    // Reload counts are cumulative. Another race and the notification item do not reload. The
    // upper-case item with two day pairs reloads once, and the card's own race then reloads again.
    const Case cases[] = {
        {ipcitem::kSokuhou, "0B30 " + other, 0},                     // another race
        {ipcitem::kSokuhouWithNotification, "0B30 " + race, 0},      // not the card's item
        {"SOKUHOU", "0B11 " + race.substr(0, 8) + " 0B14 " + race.substr(0, 8), 1},  // once for two pairs
        {ipcitem::kSokuhou, "0B30 " + race, 2},
    };
    for (const Case& c : cases) {
        poke(c.item, c.data);
        EXPECT_EQ(card->RaceDataReloads(), c.reloads) << c.item << " " << c.data;
    }
    // After the reloads the model holds the weight written above.
    EXPECT_EQ(ibppGet<int>(card->Model().Runners().front(), runner_col::kBataiju), 432);

    // Hidden behind another card: kept once each, replayed once when selected.
    ShutsubahyouFrame* front = open(other);
    ASSERT_TRUE(front && front->IsBuilt());
    ASSERT_EQ(parent->GetCurrentPage(), front);
    // While hidden, the day's sokuhou and the two memos for a runner are kept once each. A memo
    // for a code not on the card and a mark of another race are not kept, and nothing reloads.
    poke(ipcitem::kSokuhou, "0B14 " + race.substr(0, 8));
    poke(ipcitem::kUmaMemo, horse);
    poke(ipcitem::kUmaMemo, horse);
    poke(ipcitem::kUmaMemo, "0000000001");  // not a runner
    poke(ipcitem::kYosouSirusi, other + ";" + horse);  // another race's mark
    EXPECT_EQ(card->PendingItems(), (std::vector<wxString>{"sokuhou", "umamemo"}));
    EXPECT_EQ(card->RaceDataReloads(), 2);
    // Selecting the card and pumping replays the pending items: one reload, and the list empties.
    ASSERT_TRUE(findMDIChildByName(parent, shutsubahyouWindowName(race, false)));
    pump();
    EXPECT_EQ(parent->GetCurrentPage(), card);
    EXPECT_TRUE(card->PendingItems().empty());
    EXPECT_EQ(card->RaceDataReloads(), 3);
    // Selecting the other card and then this one again, with nothing pending, does not reload.
    findMDIChildByName(parent, shutsubahyouWindowName(other, false));
    findMDIChildByName(parent, shutsubahyouWindowName(race, false));
    pump();
    EXPECT_EQ(card->RaceDataReloads(), 3);
}

TEST_F(RaceCardCommandsTest, AMarkSetInAnotherProcessReachesTheOpenCards)
{
    const std::string race = world->fixtureRace;
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->IsBuilt());
    const std::string horse = umacodeOf(card, 1);
    const auto runPeer = [&](int mark) {
        // The peer is this binary started with KT_CARD_PEER. It exits in the environment's SetUp,
        // so no test of the filter runs in it.
        const int pid = startProcess({binPath("racecard_tests"), "--gtest_filter=RaceCardCells.TenkaiSihyouTiesShareAPlace"},
                                     {"KVRO_TARLY_HOME=" + testHome(), "KT_KEEP_HOME=1",
                                      "KT_CARD_PEER=" + race + ";" + horse + ";" + std::to_string(mark)});
        ASSERT_GT(pid, 0);
        // The peer's items arrive while it waits for the answers: serve them.
        std::atomic<int> status = -2;
        std::thread waiter([&] { status = waitProcess(pid); });
        waitFor([&] { return status != -2; });
        waiter.join();
        // The peer's exit status, 0 from std::exit(0).
        EXPECT_EQ(status, 0);
        pump();
    };
    // The mark comes from column 1 of the card's mark row for the horse, or is 0 when the horse
    // has no row.
    const auto markOf = [&]() -> int {
        const IBPP::Row m = card->StandardHelper()->SirusiOf(horse);
        return m ? ibppGet<int>(m, 1) : 0;
    };

    // The open card in front shows the other process's mark at once and reloads for its day.
    runPeer(1);
    EXPECT_TRUE(waitFor([&] { return markOf() == 1; }));
    // One reload, from the peer's 0B14 item for the race's day.
    EXPECT_EQ(card->RaceDataReloads(), 1);

    // Behind another card it keeps the two names and replays them once when selected.
    ShutsubahyouFrame* front = open(card->Model().OtherCourseRaces().at(0));
    ASSERT_TRUE(front && front->IsBuilt());
    // While hidden, the sokuhou and mark items are kept as pending names; the shown mark stays 1
    // and nothing reloads until the card is selected.
    runPeer(2);
    EXPECT_TRUE(waitFor([&] { return card->PendingItems().size() == 2; }));
    EXPECT_EQ(card->PendingItems(), (std::vector<wxString>{"sokuhou", "yosousirusi"}));
    EXPECT_EQ(markOf(), 1);
    EXPECT_EQ(card->RaceDataReloads(), 1);
    ASSERT_TRUE(findMDIChildByName(parent, shutsubahyouWindowName(race, false)));
    // After selection and a pump, both items are replayed: mark 2 and a second reload.
    pump();
    EXPECT_EQ(markOf(), 2);
    EXPECT_EQ(card->RaceDataReloads(), 2);
    EXPECT_TRUE(card->PendingItems().empty());
}

}  // namespace

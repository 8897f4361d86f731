// The compact pages inside the race card: built on their first show, the
// mark menu through the card's one builder and the reload it causes, the
// check-list query, the toolbar items, the sort through the card's sorter,
// and screenshots of every page.
#include "dbaccess.h"
#include "grid_render.h"
#include "gui_test.h"
#include "ipc_item_log.h"
#include "ipc.h"
#include "ipc_items.h"
#include "kani_test_fixture.h"
#include "openers.h"
#include "race_card_frame.h"
#include "race_card_frame_fixture.h"
#include "test_support.h"
#include "user_setting.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <wx/app.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>

using namespace kanitest;

namespace {

// Adds the compact-page world to the card-frame fixture. Its registrations exist only between
// SetUp and TearDown.
class KaniCardTest : public RaceCardFrameTest {
protected:
    void SetUp() override
    {
        RaceCardFrameTest::SetUp();
        kani = &kaniWorld();
        // Registrations for the special race are made per test and reset in TearDown before the
        // base fixture is torn down.
        registrations.emplace(kani->tokubetsu);
    }
    void TearDown() override
    {
        registrations.reset();
        RaceCardFrameTest::TearDown();
    }
    // Shows a logical page through the notebook.
    static void show(ShutsubahyouFrame* card, int page)
    {
        // A special (tokubetsu) card lacks one page, so logical pages above 2 sit one notebook
        // index lower. For example, page 4 is index 3; pages 0 to 2 keep their index.
        const int index = card->Model().IsTokubetsu() && page > 2 ? page - 1 : page;
        card->Notebook()->SetSelection(static_cast<size_t>(index));
        // The page is built while the selection event is handled, so events are pumped before its
        // helper is read.
        pump();
    }
    const KaniWorld* kani = nullptr;
    std::optional<KaniRegistrations> registrations;
};

// Picks the menu item with that label (or the first one for an empty label).
std::function<int(wxMenu&)> choose(const wxString& label)
{
    // The page calls this instead of showing its popup menu and selects the returned id. The label
    // is captured by value, so it outlives the caller.
    return [label](wxMenu& menu) {
        // Separators are skipped, so an empty label chooses the first real item.
        for (wxMenuItem* item : menu.GetMenuItems())
            if (!item->IsSeparator() && (label.empty() || item->GetItemLabelText() == label)) return item->GetId();
        // Chooses nothing when no item matches.
        return static_cast<int>(wxID_NONE);
    };
}

TEST_F(KaniCardTest, EachPageIsBuiltOnItsFirstShowAndRegistered)
{
    ShutsubahyouFrame* card = open(kani->race, 0);
    ASSERT_TRUE(card && card->IsBuilt());
    struct Case {
        int page;
        int columns;
    };
    // Page 1 has 18 fixed columns plus one for each past run in this setting, which defaults to
    // 10.
    const int n = static_cast<int>(getUserSettingLong("DisplayKaniKakosouCount", 10));
    const Case cases[] = {{1, 18 + n}, {4, 18}, {5, 16}, {6, 20}, {8, 17}};
    for (const Case& c : cases) {
        // Null before the first show: pages are built lazily.
        EXPECT_EQ(card->KaniHelper(c.page), nullptr) << c.page;
        show(card, c.page);
        GridKaniPageBase* h = card->KaniHelper(c.page);
        ASSERT_TRUE(h) << c.page;
        EXPECT_EQ(h->GetGrid()->GetNumberCols(), c.columns) << c.page;
        EXPECT_EQ(h->GetGrid()->GetNumberRows(), static_cast<int>(card->Model().Runners().size())) << c.page;
        // Registered with the card's sorter: a header click sorts (each click flips "UmaName").
        EXPECT_TRUE(card->Sorter().SortByColumn(h->GetGrid(), 2)) << c.page;
        // The direction is read back because each click on the same column flips it.
        const bool descending = card->Sorter().GetCurrentComparer()->descending;
        for (int r = 1; r < h->RunnerCount(); ++r) {
            // Column 4 of the runner rows is the sort key used to check the order against the
            // direction.
            const wxString a = ibppGetWxString(h->Runner(r - 1), 4), b = ibppGetWxString(h->Runner(r), 4);
            EXPECT_TRUE(descending ? a >= b : a <= b) << c.page;
        }
    }
    // Page 7's column count depends on the data, so only a lower bound is checked.
    show(card, 7);
    ASSERT_TRUE(card->KaniHelper(7));
    EXPECT_GE(card->KaniHelper(7)->GetGrid()->GetNumberCols(), 4);

    // The simple card's tools set the item: tool 132 shows positions.
    auto* kani = dynamic_cast<GridKaniDenmaHelper*>(card->KaniHelper(1));
    ASSERT_TRUE(kani);
    // Tool 132 is expected to set the simple card's item to 5.
    wxCommandEvent tool(wxEVT_TOOL, 132);
    card->OnKaniItem(tool);
    EXPECT_EQ(kani->KaniItem(), 5);
}

TEST_F(KaniCardTest, BirthdaySortsTheOldestFirstAndMissingLast)
{
    ShutsubahyouFrame* card = open(kani->race, 4);
    ASSERT_TRUE(card && card->KaniHelper(4));
    GridKaniPageBase* h = card->KaniHelper(4);
    // Column 16 holds the birthday.
    ASSERT_TRUE(card->Sorter().SortByColumn(h->GetGrid(), 16));
    std::vector<wxString> dates;
    for (int i = 0; i < h->RunnerCount(); ++i) dates.push_back(h->GetGrid()->GetCellValue(i, 16));
    ASSERT_FALSE(dates.empty());
    // firstEmpty stays at dates.size() when no cell is empty.
    size_t firstEmpty = dates.size();
    for (size_t i = 0; i < dates.size(); ++i)
        if (dates[i].empty() && firstEmpty == dates.size()) firstEmpty = i;
    // The runners need at least one missing birthday, or the "missing last" rule would go
    // untested.
    EXPECT_LT(firstEmpty, dates.size());
    for (size_t i = firstEmpty; i < dates.size(); ++i) EXPECT_TRUE(dates[i].empty()) << i;
    // Only the non-empty prefix must be in ascending text order; the loop starts at 1 so that each
    // pair i-1, i is compared.
    for (size_t i = 1; i < firstEmpty; ++i) EXPECT_LE(dates[i - 1], dates[i]) << i;
}

TEST_F(KaniCardTest, TheMarkMenuWritesAnnouncesAndReloads)
{
    const std::string race = kani->race;
    ShutsubahyouFrame* card = open(race, 5);
    ASSERT_TRUE(card && card->KaniHelper(5));
    GridKaniPageBase* h = card->KaniHelper(5);
    const std::string umacode = ibppGet<std::string>(h->Runner(0), 1);
    // Records the IPC items sent while it lives.
    ItemLog log;
    // An empty label chooses the menu's first item.
    h->choosePopupItem = choose({});
    h->OnCellRightClick(0, 1);
    ASSERT_EQ(log.items.size(), 1u);
    EXPECT_EQ(log.items[0].first, ipcitem::kYosouSirusi);
    // The item's payload is the race code and the horse code joined by a semicolon.
    EXPECT_EQ(log.items[0].second, race + ";" + umacode);
    ASSERT_EQ(readSirusiRows(race).size(), 1u);
    pump();
    // The grid shows the mark only after the reload caused by the item has been pumped.
    EXPECT_FALSE(h->GetGrid()->GetCellValue(0, 1).empty()) << "the visible page reloaded";

    // A horse without registration number: the message, nothing written.
    h->ShowSirusiMenu(race, "0000000000");
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0],
              wxString::FromUTF8("この馬は血統登録番号が設定されていないため、印を設定することができません"));
    // Still the single row from the first click.
    EXPECT_EQ(readSirusiRows(race).size(), 1u);

    // Ruled out while hidden, then brought back by the last item.
    setUserSettingLong("DenmaKesiUmaInvisible", 1);
    h->choosePopupItem = choose(wxString::FromUTF8("消し"));
    h->OnCellRightClick(1, 1);
    pump();
    EXPECT_EQ(h->GetGrid()->GetRowSize(1), 0);
    h->choosePopupItem = choose(wxString::FromUTF8("印消去・消しを元に戻す"));
    h->OnCellRightClick(1, 1);
    pump();
    EXPECT_GT(h->GetGrid()->GetRowSize(1), 0);
    // Reset so that later tests see the default.
    setUserSettingLong("DenmaKesiUmaInvisible", 0);
}

TEST_F(KaniCardTest, AMemoOfOneOfItsHorsesRefreshesTheMarks)
{
    const std::string race = kani->race;
    ShutsubahyouFrame* card = open(race, 8);
    ASSERT_TRUE(card && card->KaniHelper(8));
    GridKaniPageBase* h = card->KaniHelper(8);
    const std::string umacode = ibppGet<std::string>(h->Runner(0), 1);
    // Written without its item: the page does not know yet.
    sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES(?,?,1)", race, umacode);
    EXPECT_TRUE(h->GetGrid()->GetCellValue(0, 1).empty());
    const std::string other = "2000100099";
    // A memo item for a horse outside this race must not reload the page.
    ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kUmaMemo, other.data(), other.size());
    pump();
    EXPECT_TRUE(h->GetGrid()->GetCellValue(0, 1).empty()) << "a horse of another race";
    // A memo item for one of its own horses reloads the marks, which makes the SQL-written mark
    // visible.
    ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kUmaMemo, umacode.data(), umacode.size());
    pump();
    EXPECT_FALSE(h->GetGrid()->GetCellValue(0, 1).empty());
}

TEST_F(KaniCardTest, CheckListsReachHorseCodesWithAQuote)
{
    sqlSubmit("UPDATE OR INSERT INTO check_uma_master(id,name,color) VALUES(1,?,255)", std::string("注目"));
    const std::string quoted = "2019'00001";
    sqlSubmit("UPDATE OR INSERT INTO check_uma(umacode,id) VALUES(?,1)", quoted);
    PageOn<GridKettouHelper> p(parent);
    p.page->SetData(headerRow("202301010511", "11", 1600, 2), {runnerRow(quoted, 1), runnerRow("2019100002", 2)}, {},
                    {}, {}, false, {});
    p.page->LoadRows();
    EXPECT_TRUE(testMessages().notices.empty());
    // Stored colour 255 shows as pure red, because the value is read as BGR.
    EXPECT_EQ(p.grid->GetCellBackgroundColour(0, 2), wxColour(255, 0, 0));
    // A horse on no list keeps the pale yellow name background.
    EXPECT_EQ(p.grid->GetCellBackgroundColour(1, 2), wxColour(255, 255, 192));
    // The name column's menu puts a horse on a list.
    p.page->choosePopupItem = choose(wxString::FromUTF8("注目"));
    // The menu on the name column puts the second horse on list 1.
    p.page->OnCellRightClick(1, 2);
    EXPECT_EQ(sqlExecute<DbId::User>("SELECT id FROM check_uma WHERE umacode='2019100002'").size(), 1u);
}

TEST_F(KaniCardTest, DoubleClicksOpenProfilesAndPastRaces)
{
    std::vector<std::string> opened;
    // Each opener records what it would open, so the cases can compare lists.
    opener::registerUmaProfile([&](MDIParentEx*, const std::string& c) { opened.push_back("uma " + c); });
    opener::registerJockeyProfile([&](MDIParentEx*, const std::string& c) { opened.push_back("jockey " + c); });
    opener::registerTrainerProfile([&](MDIParentEx*, const std::string& c) { opened.push_back("trainer " + c); });
    opener::registerOwnerProfile([&](MDIParentEx*, const std::string& c) { opened.push_back("owner " + c); });
    opener::registerBreederProfile([&](MDIParentEx*, const std::string& c) { opened.push_back("breeder " + c); });
    opener::registerShutsubahyouFrame(
        [&](MDIParentEx*, const std::string& rc, int page, bool) { opened.push_back("card " + rc + " " + std::to_string(page)); });
    const IBPP::Row header = headerRow("202301010511", "11", 1600, 2);
    // Columns 18, 10, 12 and 30 hold the jockey, trainer, owner and breeder codes, as the expected
    // openings show. The second runner's codes are all zeros.
    const std::vector<IBPP::Row> runners = {
        runnerRow("2019100001", 1, {{18, std::string("01001")}, {10, std::string("02001")}, {12, std::string("100001")},
                                    {30, std::string("20000001")}}),
        runnerRow("0000000000", 2, {{18, std::string("00000")}, {10, std::string("00000")}, {12, std::string("000000")},
                                    {30, std::string("00000000")}})};
    // Two past runs for the first horse only; the second's place is "A4".
    const PastRunRows runs = {{"2019100001", {pastRunRow("202212250511", "2019100001"),
                                              pastRunRow("20221201A411", "2019100001")}}};
    struct Case {
        int row, col;
        const char* expected;  // nullptr: nothing opens
    };
    {
        PageOn<GridInformationHelper> p(parent);
        p.page->SetData(header, runners, runs, {}, {}, false, {});
        p.page->LoadRows();
        // Cell (0, 4) and every cell of the second runner open nothing.
        const Case cases[] = {{0, 2, "uma 2019100001"},   {0, 6, "jockey 01001"},     {0, 8, "trainer 02001"},
                              {0, 11, "owner 100001"},    {0, 13, "breeder 20000001"}, {0, 4, nullptr},
                              {1, 2, nullptr},            {1, 6, nullptr},             {1, 8, nullptr},
                              {1, 11, nullptr},           {1, 13, nullptr}};
        for (const Case& c : cases) {
            opened.clear();
            p.page->OnCellAction(c.row, c.col);
            EXPECT_EQ(opened, c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{})
                << c.row << "," << c.col;
        }
    }
    {
        // Fixes the past-run count, so the compact page's column 20 is the first past run.
        setUserSettingLong("DisplayKaniKakosouCount", 10);
        PageOn<GridKaniDenmaHelper> p(parent);
        p.page->SetData(header, runners, runs, {}, {}, false, {});
        p.page->LoadRows();
        // Column 20 opens the card of race 202212250511 on page 13; columns 18 and 19 open
        // nothing, nor does a runner without past runs.
        const Case cases[] = {{0, 20, "card 202212250511 13"}, {0, 19, nullptr}, {0, 18, nullptr}, {1, 20, nullptr}};
        for (const Case& c : cases) {
            opened.clear();
            p.page->OnCellAction(c.row, c.col);
            EXPECT_EQ(opened, c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{})
                << c.row << "," << c.col;
        }
    }
    {
        // Without an MDI parent nothing opens.
        PageOn<GridKettouHelper> p;
        p.page->SetData(header, runners, runs, {}, {}, false, {});
        p.page->LoadRows();
        opened.clear();
        p.page->OnCellAction(0, 2);
        EXPECT_TRUE(opened.empty());
    }
    // Clears the openers, because their lambdas refer to opened, which ends with this test.
    opener::registerShutsubahyouFrame({});
    opener::registerUmaProfile({});
    opener::registerJockeyProfile({});
    opener::registerTrainerProfile({});
    opener::registerOwnerProfile({});
    opener::registerBreederProfile({});
}

// The page's cells drawn into a PNG of the shot folder.
void saveGridImage(wxGrid& grid, const std::string& name)
{
    const char* dir = std::getenv("KT_SHOT_DIR");
    // An unset or empty KT_SHOT_DIR falls back to a shots folder under the test home.
    const std::string folder = dir && *dir ? dir : testHome() + "/shots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(renderGridCells(grid).SaveFile(wxString::FromUTF8(folder + "/" + name), wxBITMAP_TYPE_PNG));
}

TEST_F(KaniCardTest, Screenshots)
{
    const std::string race = kani->race;
    // A mark on the first horse and a check list on the second, so the screenshots show both.
    sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES(?,?,1)", race, kani->horses[0]);
    sqlSubmit("UPDATE OR INSERT INTO check_uma(umacode,id) VALUES(?,1)", kani->horses[1]);
    const std::map<int, std::string> names = {{1, "kani"},   {4, "info"},   {5, "kettou"},
                                              {6, "jockey"}, {7, "taisen"}, {8, "tekisei"}};
    // Two cards: the normal race tagged "18" and the special race tagged "toku38", with one file
    // per page.
    for (const auto& [racecode, toku, tag] :
         {std::tuple{race, false, std::string("18")}, std::tuple{kani->tokubetsu, true, std::string("toku38")}}) {
        // Opens on page 1; the other pages are built by show() as they are selected.
        ShutsubahyouFrame* card = open(racecode, 1, toku);
        ASSERT_TRUE(card && card->IsBuilt());
        for (const auto& [page, name] : names) {
            show(card, page);
            GridKaniPageBase* h = card->KaniHelper(page);
            ASSERT_TRUE(h) << page;
            EXPECT_GT(h->GetGrid()->GetNumberRows(), 0) << page;
            saveGridImage(*h->GetGrid(), "kani_" + tag + "_" + name + ".png");
        }
        // The simple card with positions as its item.
        auto* kani = dynamic_cast<GridKaniDenmaHelper*>(card->KaniHelper(1));
        // Item 5 is the value set by tool 132 in the first test.
        kani->SetKaniItem(5);
        saveGridImage(*kani->GetGrid(), "kani_" + tag + "_kani_chakujun.png");
    }
}

}  // namespace

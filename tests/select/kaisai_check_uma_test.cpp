// The check-horse page: the grouping of the check-list reads, the runners
// listed over the fixture day (a checked horse in the last read of 100), the
// cells as drawn, the double clicks and the horse memo edit.
#include "dbaccess.h"
#include "grid_render.h"
#include "gui_test.h"
#include "ipc.h"
#include "ipc_item_log.h"
#include "ipc_items.h"
#include "jv_test_support.h"
#include "kaisai_check_uma_grid.h"
#include "kaisai_check_uma_model.h"
#include "kaisai_day_fixture.h"
#include "kaisai_page_host.h"
#include "memo_edit.h"
#include "openers.h"
#include "test_support.h"
#include "text_convert.h"
#include "text_fit.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kaisaiday;

// 201 runners get codes 1000 to 1200 in order. Groups of 100 give two full groups and a remainder
// of one, so the third group is only "1200" and the second starts at the 101st code, "1100".
TEST(KaisaiCheckUmaModel, CodesAreAskedInGroupsOfAHundredInTheirOrder)
{
    std::vector<KaisaiRunner> runners;
    for (int i = 0; i < 201; ++i) runners.push_back({"r", std::to_string(1000 + i)});
    const auto groups = checkUmaCodeGroups(runners);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].size(), 100u);
    EXPECT_EQ(groups[1].size(), 100u);
    EXPECT_EQ(groups[2], std::vector<std::string>{"1200"});
    EXPECT_EQ(groups[1].front(), "1100");
    EXPECT_TRUE(checkUmaCodeGroups({}).empty());
    // Exactly 100 runners make one group, so a count that divides by 100 adds no empty trailing
    // group.
    EXPECT_EQ(checkUmaCodeGroups(std::vector<KaisaiRunner>(100)).size(), 1u);

    // Runners are kept in input order when their code is in the set, and two runners with the same
    // code both stay. "a" and "c" share code "1" while "b" is dropped, so the second listed is
    // "c".
    const auto listed = checkedRunners({{"a", "1"}, {"b", "2"}, {"c", "1"}}, {"1"});
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].racecode, "c");
    // Zero and negative numbers show as empty text, and only positive ones as digits.
    EXPECT_EQ(positiveNumberText(0), "");
    EXPECT_EQ(positiveNumberText(-3), "");
    EXPECT_EQ(positiveNumberText(12), "12");
}

namespace {

// SetUp needs a display, rebuilds the fixture day, clears recorded messages, starts the IPC server
// and then attaches a fresh helper to the host's grid. BindGridDestroy ties the helper's lifetime
// to that grid, which is why it is held by a raw pointer.
class KaisaiCheckUmaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        kaisaiday::setUp();
        testMessages().clear();
        // The static local starts the server at the first SetUp only, and later tests reuse that
        // result.
        static bool server = startIPCServer();
        ASSERT_TRUE(server);
        host = std::make_unique<PageHost>();
        helper = new GridKaisaiCheckUmaList();
        helper->AttachGrid(host->grid);
        helper->BindGridDestroy();
    }
    // Resetting the host destroys the grid and so the helper; the next SetUp makes new ones.
    void TearDown() override { host.reset(); }

    // A failed ASSERT inside this function returns only from it, not from the calling test. The
    // read must succeed before LoadRows fills the grid.
    void load(const IBPP::Date& day = kDay)
    {
        ASSERT_TRUE(helper->LoadCheckUma(day));
        helper->LoadRows();
    }
    wxString cell(int row, int col) const { return host->grid->GetCellValue(row, col); }
    // Returns every stored row, not just the first, so a test can tell no row from one row. IBPP
    // columns count from 1.
    std::vector<std::vector<std::string>> memoRows(const std::string& umacode) const
    {
        std::vector<std::vector<std::string>> rows;
        for (const IBPP::Row& r : sqlExecute<DbId::User>("SELECT memo FROM uma_memo WHERE umacode=?", umacode))
            rows.push_back({ibppGet<std::string>(r, 1)});
        return rows;
    }

    std::unique_ptr<PageHost> host;
    GridKaisaiCheckUmaList* helper = nullptr;  // deleted with its grid
};

TEST_F(KaisaiCheckUmaTest, TheDaysCheckedRunnersAsDrawn)
{
    // More than a hundred runners: the list is read in two pieces.
    const auto runners = jvQuery("SELECT count(*) FROM raceuma WHERE kaisaibi='2024-06-02' AND data_kubun BETWEEN '1' AND '7'");
    // The count covers stages 1 to 7 of the day and must exceed 100, or the list would be read in
    // one piece.
    ASSERT_GT(std::stoi(runners.front().front()), 100);
    load();
    wxGrid& g = *host->grid;
    // Twenty columns with the memo last, at index 19.
    ASSERT_EQ(g.GetNumberCols(), 20);
    EXPECT_EQ(g.GetColLabelValue(19), u8("メモ"));
    // The horse of the first read and the one of the last; the horse whose
    // list is gone is not listed.
    ASSERT_EQ(g.GetNumberRows(), 2);
    // The second column of each entry's race row holds the horse code. The order follows race
    // codes: Tokyo race 1 before Hanshin race 12.
    EXPECT_EQ(ibppGet<std::string>(helper->Entries()[0].race, 2), kCheckedFirst);
    EXPECT_EQ(ibppGet<std::string>(helper->Entries()[1].race, 2), kCheckedLast);

    // Values of Tokyo race 1, number 1, traced through the fixture. The sex code is 1 + 1 % 2 = 2
    // and the age 3 + 1 % 3 = 4, giving 牝4. The weight 540 + 5 = 545 shows as 54.5. The east-west
    // code 1 + 1 % 2 = 2 shows as 関西. The mark ◎ comes from yosou_sirusi id 1, and the memo from
    // uma_memo.
    const wxString first[20] = {u8("東京1R"), "", u8("未勝利"), u8("芝1600m"), "1", "1", u8("◎"), u8("ホース050101"),
                                "1", "1", u8("牝4"), "", "", "54.5", u8("鹿毛"), u8("騎手"), u8("関西"),
                                u8("調教師1"), u8("馬主05株式会社"), u8(kFirstMemo)};
    for (int c = 0; c < 20; ++c) EXPECT_EQ(cell(0, c), first[c]) << c;
    // Before the draw and the race: frame, number and position empty.
    EXPECT_EQ(cell(1, 0), u8("阪神12R"));
    EXPECT_EQ(cell(1, 3), u8("ダ1400m"));
    EXPECT_EQ(cell(1, 4), "");
    EXPECT_EQ(cell(1, 5), "");
    EXPECT_EQ(cell(1, 9), "");
    EXPECT_EQ(cell(1, 12), u8("☆"));  // number 3 is an apprentice
    EXPECT_EQ(cell(1, 19), "");

    // The grid is drawn to an image, and each case samples the background of one cell.
    const wxImage image = renderGridCells(g);
    struct Colour {
        int row, col;
        wxColour back;
    } colours[] = {
        {0, 3, wxColour(0, 128, 0)},   // turf
        {1, 3, wxColour(128, 64, 0)},  // dirt
        {0, 4, wxColour(255, 255, 255)},  // frame 1
        {1, 4, wxColour(255, 255, 255)},  // no frame yet
        {0, 7, wxColour(255, 0, 0)},      // list 1's colour (255: red)
        {1, 7, wxColour(0, 0, 255)},      // list 2's colour (0xff0000: blue)
        {0, 9, wxColour(255, 0, 0)},      // winner
        {1, 9, wxColour(255, 255, 255)},  // no result yet
    };
    // Row and column go into the failure message.
    for (const Colour& c : colours) EXPECT_EQ(cellPixel(g, image, c.row, c.col), c.back) << c.row << "," << c.col;
    EXPECT_EQ(g.GetCellTextColour(0, 9), *wxWHITE);
    // The owner column is at least as wide as the longest owner text it holds.
    EXPECT_GE(g.GetColSize(18), g.GetTextExtent(u8("馬主05株式会社")).x);
}

TEST_F(KaisaiCheckUmaTest, ADayWithoutCheckedRunnersIsEmpty)
{
    load();
    ASSERT_EQ(host->grid->GetNumberRows(), 2);
    // Emptying the check lists leaves nothing to read, and the reload clears the earlier two rows.
    sqlSubmit("DELETE FROM check_uma");
    load();
    EXPECT_EQ(host->grid->GetNumberRows(), 0);
    // A day with no runners also gives no rows.
    load(IBPP::Date(2024, 6, 9));
    EXPECT_EQ(host->grid->GetNumberRows(), 0);
}

TEST_F(KaisaiCheckUmaTest, DoubleClicksOpenTheCardAndTheProfiles)
{
    load();
    std::vector<std::string> opened;
    // Each opener records what it would open, so the test can compare without opening windows.
    opener::registerShutsubahyouFrame([&](MDIParentEx* p, const std::string& race, int page, bool toku) {
        EXPECT_EQ(p, host->parent);
        opened.push_back("card " + race + " " + std::to_string(page) + (toku ? " toku" : ""));
    });
    opener::registerUmaProfile([&](MDIParentEx*, const std::string& code) { opened.push_back("uma " + code); });
    opener::registerJockeyProfile([&](MDIParentEx*, const std::string& code) { opened.push_back("jockey " + code); });
    opener::registerTrainerProfile([&](MDIParentEx*, const std::string& code) { opened.push_back("trainer " + code); });
    // The race card for Tokyo race 1 opens at page 0 without "toku".
    const std::string card = "card " + raceCode("05", 1) + " 0";
    // Column 19 is left out because it opens the memo prompt instead.
    for (int col = 0; col < 19; ++col) {
        opened.clear();
        helper->OnCellAction(0, col);
        std::string expected;
        if (col <= 3) expected = card;
        if (col == 7) expected = "uma " + std::string(kCheckedFirst);
        if (col == 15) expected = "jockey " + jockeyA(2);  // (1 + 1) % 11
        // The trainer code is 10 + number 1 = 11, printed as five digits.
        if (col == 17) expected = "trainer 00011";
        EXPECT_EQ(opened.empty() ? std::string() : opened.front(), expected) << col;
    }
    // None of the clicked columns asked for text.
    EXPECT_TRUE(testMessages().textsAsked.empty());
    // Empty functions reset the openers so later tests never call lambdas that capture this test's
    // locals.
    opener::registerShutsubahyouFrame({});
    opener::registerUmaProfile({});
    opener::registerJockeyProfile({});
    opener::registerTrainerProfile({});
}

// The cases run in order on shared state, and each queues one prompt answer (nullopt as Cancel)
// and double-clicks the memo cell. Row 0 first takes the limit text. Row 1's longer entry is cut
// to the limit, stored and sent. The next too-long entry cuts to the text already stored, so it is
// only told. Emptying row 0 deletes its row and sends, but emptying again changes nothing.
TEST_F(KaisaiCheckUmaTest, TheHorseMemoEdit)
{
    load();
    ItemLog log;
    // Exactly kMemoMaxLength characters, the longest memo that is kept whole.
    const wxString limit(wxS('あ'), kMemoMaxLength);
    const wxString message = u8("メモの最大文字数(1200)を超えています。最大文字数を超えている分は保存されませんでした。");
    struct Case {
        const char* what;
        int row;
        std::optional<wxString> entered;  // nullopt: Cancel
        wxString shown;                   // the memo cell afterwards
        bool stored;                      // a row holds the cell's text (else none)
        bool sent;                        // "UmaMemo" went out
        bool told;                        // the length message
    } cases[] = {
        {"cancel", 0, std::nullopt, u8(kFirstMemo), true, false, false},
        {"unchanged", 0, u8(kFirstMemo), u8(kFirstMemo), true, false, false},
        {"1200 characters", 0, limit, limit, true, true, false},
        {"1201 characters", 1, limit + wxS("い"), limit, true, true, true},
        {"the same 1200 once more, too long", 1, limit + wxS("う"), limit, true, false, true},
        {"emptied", 0, wxString(), wxString(), false, true, false},
        {"emptied again", 0, wxString(), wxString(), false, false, false},
        {"a new memo", 0, u8("一言"), u8("一言"), true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testMessages().clear();
        // The log records the IPC items sent while it exists, and it is cleared for each case.
        log.items.clear();
        const wxString before = cell(c.row, 19);
        // The single prompt consumes this queued answer.
        testMessages().texts.push_back(c.entered);
        helper->OnCellAction(c.row, 19);
        ASSERT_EQ(testMessages().textsAsked.size(), 1u);
        EXPECT_EQ(testMessages().textsAsked[0].prompt, u8("馬メモを入力してください。"));
        EXPECT_EQ(testMessages().textsAsked[0].caption, u8("馬メモ入力"));
        // The prompt opens with the cell's current text.
        EXPECT_EQ(testMessages().textsAsked[0].value, before);
        EXPECT_EQ(cell(c.row, 19), c.shown);
        const std::string umacode = ibppGet<std::string>(helper->Entries()[static_cast<size_t>(c.row)].race, 2);
        const auto rows = memoRows(umacode);
        if (c.stored) {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(u8(rows[0][0]), c.shown);
        } else {
            EXPECT_TRUE(rows.empty());
        }
        std::vector<std::pair<wxString, std::string>> sent;
        // A change sends one UmaMemo item with the horse code, and an unchanged or cancelled entry
        // sends none.
        if (c.sent) sent.push_back({ipcitem::kUmaMemo, umacode});
        EXPECT_EQ(log.items, sent);
        EXPECT_EQ(testMessages().notices, c.told ? std::vector<wxString>{message} : std::vector<wxString>{});
    }
    // The next load shows what is stored.
    load();
    EXPECT_EQ(cell(0, 19), u8("一言"));
    EXPECT_EQ(cell(1, 19), limit);
}

TEST_F(KaisaiCheckUmaTest, ADatabaseErrorIsShownAndThePageStays)
{
    load();
    // Dropping the JV race table makes the next read fail. LoadRows then leaves the two earlier
    // rows in place, and a notice is shown.
    jvExecute({"DROP TABLE race"});
    EXPECT_FALSE(helper->LoadCheckUma(kDay));
    helper->LoadRows();
    EXPECT_FALSE(testMessages().notices.empty());
    EXPECT_EQ(host->grid->GetNumberRows(), 2);
    EXPECT_EQ(cell(1, 0), u8("阪神12R"));
}

// The set widths hold the usual texts; a longer one widens its column: a
// horse checked in the open race shows "オープン" whole with either font, and
// every heading reads whole.
TEST_F(KaisaiCheckUmaTest, EveryTextIsWholeWithEitherFont)
{
    // Adds Tokyo race 11's number 4 to list 1. In race-code order it lands between the two fixture
    // horses, as row 1.
    sqlSubmit("INSERT INTO check_uma(umacode,id) VALUES(?,1)", umaCode("05", 11, 4));
    // Each font size builds its own host and helper on the stack. Both go when the iteration ends,
    // the helper with its grid.
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large);
        PageHost page;
        auto* pageHelper = new GridKaisaiCheckUmaList();  // deleted with its grid
        pageHelper->SetLargeFont(large);
        pageHelper->AttachGrid(page.grid);
        pageHelper->BindGridDestroy();
        ASSERT_TRUE(pageHelper->LoadCheckUma(kDay));
        pageHelper->LoadRows();
        wxGrid& g = *page.grid;
        ASSERT_EQ(g.GetNumberRows(), 3);
        EXPECT_EQ(g.GetCellValue(1, 2), u8("オープン"));
        // Each text that does not fit its cell is reported, and the loop continues through all of
        // them.
        for (const std::string& fault : textFitFaults(g)) ADD_FAILURE() << fault;
        const wxFont labelFont = g.GetLabelFont();
        for (int c = 0; c < g.GetNumberCols(); ++c) {
            int width = 0, height = 0;
            g.GetTextExtent(g.GetColLabelValue(c), &width, &height, nullptr, nullptr, &labelFont);
            // Each heading needs its label-font width plus 4 pixels within its column.
            EXPECT_LE(width + 4, g.GetColSize(c)) << g.GetColLabelValue(c);
        }
    }
}

TEST_F(KaisaiCheckUmaTest, Screenshot)
{
    load();
    EXPECT_TRUE(host->Screenshot("kaisai_check_uma.png"));
}

// With no display, the console service answers like Cancel: it returns false and leaves the value
// unchanged.
TEST(MemoEditConsole, WithoutADisplayTheEntryIsCancelled)
{
    wxString value = "old";
    EXPECT_FALSE(consoleMessageService().AskText("prompt", "caption", value));
    EXPECT_EQ(value, "old");
}

}  // namespace

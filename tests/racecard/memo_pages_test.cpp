// The three memo pages: one edit for every memo (the cut, the unchanged
// test in each variant's order, emptying, the item sent), inert cells of
// horses without registration number, and a results memo that reaches the
// next race card as its previous-run memo.
#include "dbaccess.h"
#include "ipc.h"
#include "ipc_item_log.h"
#include "ipc_items.h"
#include "kani_test_fixture.h"
#include "memo_pages.h"
#include "race_card_frame_fixture.h"
#include "race_helpers.h"
#include "test_support.h"
#include "text_convert.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kanitest;

namespace {

RaceCardModel loadedModel(const std::string& race, bool tokubetsu)
{
    RaceCardModel m(race, tokubetsu);
    EXPECT_TRUE(m.Load());
    return m;
}

std::vector<std::vector<std::string>> memoRow(const std::string& table, const std::string& where,
                                              const std::vector<std::string>& keys)
{
    std::vector<std::vector<std::string>> out;
    const auto rows = dbaccess::execute(DbId::User, "SELECT * FROM " + table + " WHERE " + where,
                                        [&](IBPP::Statement& st) {
                                            int i = 0;
                                            for (const auto& k : keys) bindValue(st, ++i, k);
                                        });
    for (const auto& r : rows) {
        std::vector<std::string> cells;
        for (int c = 1; c <= r->Columns(); ++c) cells.push_back(r->IsNull(c) ? "<null>" : ibppGet<std::string>(r, c));
        out.push_back(cells);
    }
    return out;
}

class MemoPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        world = &raceCardWorld();
        static bool server = startIPCServer();
        ASSERT_TRUE(server);
        testMessages().clear();
        sqlSubmit("DELETE FROM uma_memo");
        sqlSubmit("DELETE FROM race_uma_memo");
    }
    const RaceCardWorld* world = nullptr;
};

// One table for the three variants: what is stored, what is told and what is sent.
template <class Page>
void checkEdit(const RaceCardModel& model, bool umaMemo)
{
    SCOPED_TRACE(typeid(Page).name());
    PageOn<Page> p;
    p.Fill(model);
    const int row = 0;
    const std::optional<MemoTarget> target = p.page->TargetOf(row);
    ASSERT_TRUE(target);
    const wxString limit(wxS('あ'), kMemoMaxLength);
    const wxString message = u8("メモの最大文字数(1200)を超えています。最大文字数を超えている分は保存されませんでした。");
    std::string data;
    for (const auto& k : target->keys) data += k.second;
    struct Case {
        const char* what;
        std::optional<wxString> entered;
        std::optional<wxString> stored;  // the memo afterwards; nullopt: no row
        bool sent, told;
    };
    const Case cases[] = {
        {"cancel", std::nullopt, std::nullopt, false, false},
        {"1200 characters", limit, limit, true, false},
        {"unchanged", limit, limit, false, false},
        // Cut, the first 1200 equal the stored memo: written again only where the cut comes second.
        {"too long, same start", limit + wxS("い"), limit, !umaMemo, true},
        {"1201 characters", wxS("x") + limit, wxString(wxS("x")) + limit.Left(kMemoMaxLength - 1), true, true},
        // Characters, not UTF-16 units, are counted and cut: one outside the BMP at place 1200 stays whole.
        {"outside the BMP at 1200", limit.Left(kMemoMaxLength - 1) + wxUniChar(0x1F434) + wxS("い"),
         limit.Left(kMemoMaxLength - 1) + wxUniChar(0x1F434), true, true},
        {"emptied", wxString(), umaMemo ? std::nullopt : std::optional<wxString>(wxString()), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testMessages().clear();
        ItemLog log;
        testMessages().texts.push_back(c.entered);
        p.page->OnCellAction(row, GridMemoPageBase::kMemoCol);
        ASSERT_EQ(testMessages().textsAsked.size(), 1u);
        EXPECT_EQ(testMessages().textsAsked[0].caption, target->caption);
        const wxString now = readMemo(*target);
        std::string where;
        std::vector<std::string> keys;
        for (const auto& [column, value] : target->keys) {
            where += (where.empty() ? "" : " AND ") + column + "=?";
            keys.push_back(value);
        }
        const auto rows = memoRow(target->table, where, keys);
        if (c.stored) {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(now, *c.stored);
        } else {
            EXPECT_TRUE(rows.empty());
        }
        std::vector<std::pair<wxString, std::string>> sent;
        if (c.sent) sent.push_back({wxString::FromUTF8(target->item), data});
        EXPECT_EQ(log.items, sent);
        EXPECT_EQ(testMessages().notices, c.told ? std::vector<wxString>{message} : std::vector<wxString>{});
        // The page shows what is stored once it reads the memos again.
        p.page->RefreshMarks();
        EXPECT_EQ(p.Cell(row, GridMemoPageBase::kMemoCol), now);
    }
}

TEST_F(MemoPagesTest, OneEditForEveryMemoInItsVariantsOrder)
{
    const RaceCardModel m = loadedModel(world->fixtureRace, false);
    checkEdit<GridUmaMemoHelper>(m, true);
    checkEdit<GridYosouMemoHelper>(m, false);
    checkEdit<GridZensouMemoHelper>(m, false);
}

TEST_F(MemoPagesTest, EmptyingAPredictionMemoKeepsTheResultsMemoOfItsRow)
{
    const RaceCardModel m = loadedModel(world->fixtureRace, false);
    PageOn<GridYosouMemoHelper> p;
    p.Fill(m);
    const std::string umacode = ibppGet<std::string>(p.page->Runner(0), runner_col::kUmacode);
    sqlSubmit("UPDATE OR INSERT INTO race_uma_memo(racecode,umacode,yosou_memo,seiseki_memo) VALUES(?,?,?,?)",
              m.Racecode(), umacode, std::string("予想"), std::string("成績"));
    p.page->RefreshMarks();
    EXPECT_EQ(p.Cell(0, GridMemoPageBase::kMemoCol), u8("予想"));
    testMessages().texts.push_back(wxString());
    p.page->OnCellAction(0, GridMemoPageBase::kMemoCol);
    const auto rows = memoRow("race_uma_memo", "racecode=? AND umacode=?", {m.Racecode(), umacode});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], "");
    EXPECT_EQ(rows[0][3], "成績");
}

// Horses without registration number share no memo: their cells stay empty
// and a double click asks nothing.
TEST_F(MemoPagesTest, UnregisteredHorsesHaveEmptyInertMemoCells)
{
    const RaceCardModel m = loadedModel(world->tokubetsuRace, true);
    int unregistered = -1;
    for (size_t i = 0; i < m.Runners().size(); ++i)
        if (!isRegisteredUmacode(ibppGet<std::string>(m.Runners()[i], runner_col::kUmacode)))
            unregistered = static_cast<int>(i);
    ASSERT_GE(unregistered, 0);
    sqlSubmit("UPDATE OR INSERT INTO uma_memo(umacode,memo) VALUES(?,?)", std::string(kNoRegistrationUmacode),
              std::string("共有"));
    sqlSubmit("UPDATE OR INSERT INTO race_uma_memo(racecode,umacode,yosou_memo) VALUES(?,?,?)", m.Racecode(),
              std::string(kNoRegistrationUmacode), std::string("共有"));
    const auto check = [&](auto& p) {
        p.Fill(m);
        int row = -1;
        for (int i = 0; i < p.page->RunnerCount(); ++i)
            if (!isRegisteredUmacode(ibppGet<std::string>(p.page->Runner(i), runner_col::kUmacode))) row = i;
        ASSERT_GE(row, 0);
        EXPECT_TRUE(p.Cell(row, GridMemoPageBase::kMemoCol).empty());
        testMessages().clear();
        p.page->OnCellAction(row, GridMemoPageBase::kMemoCol);
        EXPECT_TRUE(testMessages().textsAsked.empty());
        // On a special-entry card 着順 and 単ｵｯｽﾞ are hidden; the memo column stays.
        EXPECT_EQ(p.grid->GetColSize(12), 0);
        EXPECT_EQ(p.grid->GetColSize(9), 0);
        EXPECT_GT(p.grid->GetColSize(GridMemoPageBase::kMemoCol), 0);
    };
    PageOn<GridUmaMemoHelper> uma;
    check(uma);
    PageOn<GridYosouMemoHelper> yosou;
    check(yosou);
    PageOn<GridZensouMemoHelper> zensou;
    check(zensou);
}

class MemoCardTest : public RaceCardFrameTest {
protected:
    void SetUp() override
    {
        RaceCardFrameTest::SetUp();
        sqlSubmit("DELETE FROM race_uma_memo");
    }
};

// A results memo written for the horse's latest past race comes back through
// the shell's messaging to the open card, whose 前走メモ page reads it again.
TEST_F(MemoCardTest, AResultsMemoBecomesThePreviousRunMemoOfTheNextCard)
{
    ShutsubahyouFrame* card = open(world->fixtureRace, 11);
    ASSERT_TRUE(card && card->IsBuilt());
    GridKaniPageBase* page = card->KaniHelper(11);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetGrid()->GetNumberCols(), 13);
    EXPECT_EQ(page->GetGrid()->GetColLabelValue(11), u8("前走メモ"));
    const std::string umacode = ibppGet<std::string>(page->Runner(0), runner_col::kUmacode);
    const auto& runs = page->PastRunsOf(umacode);
    ASSERT_FALSE(runs.empty());
    const std::string previous = ibppGet<std::string>(runs.front(), 1);
    EXPECT_TRUE(page->GetGrid()->GetCellValue(0, 11).empty());
    testMessages().texts.push_back(u8("次は外枠"));
    EXPECT_EQ(editStoredMemo(seisekiMemoTarget(previous, umacode, SeisekiMemoWording::Seiseki)).result,
              MemoEditResult::Stored);
    EXPECT_EQ(testMessages().textsAsked.back().caption, u8("成績メモ入力"));
    pump();
    EXPECT_EQ(page->GetGrid()->GetCellValue(0, 11), u8("次は外枠"));
}

}  // namespace

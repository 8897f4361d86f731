// The odds row: where each combination sits in its array, reads that never
// leave an array, and the loader over the odds table.
#include "dbaccess.h"
#include "odds_row.h"
#include "sql_split.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// One bet type under test: a label for traces, its enum value, and a function listing every array
// index in combination order.
struct ComboCase {
    const char* name;
    BetType type;
    // Every combination the array covers, in lexicographic order, mapped by the index function.
    std::function<std::vector<int>()> enumerate;
};

// Lists index(a, b) for horses 1 to n. Unordered pairs take only b > a; ordered pairs take every b
// ≠ a. Each index is followed by step - 1 further consecutive slots.
std::vector<int> pairs(bool ordered, const std::function<int(int, int)>& index, int n, int step = 1)
{
    std::vector<int> out;
    for (int a = 1; a <= n; ++a)
        for (int b = ordered ? 1 : a + 1; b <= n; ++b)
            if (a != b)
                for (int s = 0; s < step; ++s) out.push_back(index(a, b) + s);
    return out;
}

// The same walk for three distinct horses out of 18: ascending only for unordered bets, every
// order for ordered ones.
std::vector<int> triples(bool ordered, const std::function<int(int, int, int)>& index)
{
    std::vector<int> out;
    for (int a = 1; a <= 18; ++a)
        for (int b = ordered ? 1 : a + 1; b <= 18; ++b)
            for (int c = ordered ? 1 : b + 1; c <= 18; ++c)
                if (a != b && a != c && b != c) out.push_back(index(a, b, c));
    return out;
}

TEST(OddsIndexTest, EveryBetTypeMapsItsCombinationsOneToOneOntoItsArrayInOrder)
{
    const ComboCase cases[] = {
        {"tanshou", BetType::Tanshou, [] { std::vector<int> v; for (int u = 1; u <= 28; ++u) v.push_back(tanshouIndex(u)); return v; }},
        {"fukushou", BetType::Fukushou, [] { std::vector<int> v; for (int u = 1; u <= 28; ++u) { v.push_back(fukushouIndex(u, false)); v.push_back(fukushouIndex(u, true)); } return v; }},
        {"wakuren", BetType::Wakuren, [] { std::vector<int> v; for (int i = 1; i <= 8; ++i) for (int j = i; j <= 8; ++j) v.push_back(wakurenIndex(i, j)); return v; }},
        {"umaren", BetType::Umaren, [] { return pairs(false, umarenIndex, 18); }},
        {"wide", BetType::Wide, [] { std::vector<int> v; for (int a = 1; a <= 18; ++a) for (int b = a + 1; b <= 18; ++b) { v.push_back(wideIndex(a, b, false)); v.push_back(wideIndex(a, b, true)); } return v; }},
        {"umatan", BetType::Umatan, [] { return pairs(true, umatanIndex, 18); }},
        {"sanrenpuku", BetType::Sanrenpuku, [] { return triples(false, sanrenpukuIndex); }},
        {"sanrentan", BetType::Sanrentan, [] { return triples(true, sanrentanIndex); }},
    };
    for (const ComboCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> idx = c.enumerate();
        // The count must equal the array size, and finding index i at position i shows the mapping
        // is one-to-one and onto, in lexicographic order.
        ASSERT_EQ(static_cast<int>(idx.size()), oddsArraySize(c.type));
        // Lexicographic order of the combinations is the order of the array.
        for (size_t i = 0; i < idx.size(); ++i) ASSERT_EQ(idx[i], static_cast<int>(i));
    }
    // The worked examples of each formula.
    EXPECT_EQ(wakurenIndex(1, 8), 7);
    // Frame pairs 1-1 to 1-8 fill slots 0 to 7, so 2-2, the first pair starting at frame 2, is
    // slot 8.
    EXPECT_EQ(wakurenIndex(2, 2), 8);
    // The seventeen pairs 1-2 to 1-18 come first, so 2-3 is slot 17.
    EXPECT_EQ(umarenIndex(2, 3), 17);
    // Ordered pairs starting with 1 run from 1-2 to 1-18 in slots 0 to 16, so 2-1 is slot 17.
    EXPECT_EQ(umatanIndex(2, 1), 17);
    // The triples 1-2-3 to 1-2-18 are 16 entries in slots 0 to 15.
    EXPECT_EQ(sanrenpukuIndex(1, 2, 18), 15);
    // Triples starting with 1 number C(17,2) = 136, so 2-3-4 is slot 136.
    EXPECT_EQ(sanrenpukuIndex(2, 3, 4), 136);
    // 18 × 17 × 16 = 4896 ordered triples; 18-17-16 is the last, slot 4895.
    EXPECT_EQ(sanrentanIndex(18, 17, 16), 4895);
}

TEST(OddsIndexTest, CombinationsOutsideTheArrayOrOutOfOrderHaveNoIndex)
{
    const std::vector<std::pair<const char*, int>> cases = {
        {"tanshou 0", tanshouIndex(0)},           {"tanshou 29", tanshouIndex(29)},
        {"fukushou 29", fukushouIndex(29, true)}, {"wakuren 0-1", wakurenIndex(0, 1)},
        {"wakuren 2-1", wakurenIndex(2, 1)},      {"wakuren 1-9", wakurenIndex(1, 9)},
        {"umaren 3-3", umarenIndex(3, 3)},        {"umaren 4-3", umarenIndex(4, 3)},
        {"umaren 1-19", umarenIndex(1, 19)},      {"wide 0-2", wideIndex(0, 2, false)},
        {"umatan 5-5", umatanIndex(5, 5)},        {"umatan 19-1", umatanIndex(19, 1)},
        {"sanrenpuku 1-3-2", sanrenpukuIndex(1, 3, 2)}, {"sanrenpuku 1-2-19", sanrenpukuIndex(1, 2, 19)},
        {"sanrentan 1-1-2", sanrentanIndex(1, 1, 2)},   {"sanrentan 0-1-2", sanrentanIndex(0, 1, 2)},
        {"sanrentan 1-2-19", sanrentanIndex(1, 2, 19)},
    };
    // Zero, numbers past the field, repeated horses and unordered bets given out of ascending
    // order all return -1.
    for (const auto& [name, index] : cases) EXPECT_EQ(index, -1) << name;
}

TEST(OddsRowTest, ReadsOutsideAnArrayOrFromAnAbsentOneGiveMinusOne)
{
    // An empty IBPP row gives an OddsRow with no arrays; SetArray fills them directly.
    OddsRow odds{IBPP::Row()};
    std::vector<int32_t> win(28);
    for (int i = 0; i < 28; ++i) win[static_cast<size_t>(i)] = 100 + i;
    odds.SetArray(BetType::Tanshou, win);
    odds.SetArray(BetType::Umaren, std::vector<int32_t>(152, 5));  // wrong size: stays absent
    EXPECT_EQ(odds.GetTanshouOdds(1), 100);
    EXPECT_EQ(odds.GetTanshouOdds(28), 127);
    EXPECT_EQ(odds.GetTanshouOdds(0), -1);
    EXPECT_EQ(odds.GetTanshouOdds(29), -1);
    EXPECT_FALSE(odds.HasArray(BetType::Umaren));
    EXPECT_EQ(odds.GetUmarenOdds(1, 2), -1);
    // Row-level index helpers also return -1 when the bet type's array is absent, even for a valid
    // combination.
    EXPECT_EQ(odds.SanrenpukuIndex(1, 2, 3), -1);
    // 28 is past slot 27, the last of the 28-entry win array.
    EXPECT_EQ(odds.Value(BetType::Tanshou, 28), -1);
}

class OddsLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetTestDatabases();
        // Only the CREATE TABLE odds( statement is taken from the script.
        const std::string script = readFile(std::string(KT_SOURCE_DIR) + "/sql/jvtables/odds.sql");
        std::vector<std::string> create;
        for (const std::string& s : splitSqlStatements(script.c_str()))
            if (s.find("CREATE TABLE odds(") != std::string::npos) create.push_back(s);
        createTestDb(DbId::JV, create);
    }
    // A row with the given sale flags ("" for NULL) and every array filled with its index + 10.
    void insert(const std::string& racecode, const std::string& stage, const std::vector<std::string>& sale)
    {
        // The names and flags follow BetType values 1 to 8 in order, because t + 1 is cast to
        // BetType to size each array.
        static const char* names[] = {"TANSHOU", "FUKUSHOU", "WAKUREN", "UMAREN", "WIDE", "UMATAN", "SANRENPUKU", "SANRENTAN"};
        static const char* flags[] = {"hatsubai_tanshou", "hatsubai_fukushou", "hatsubai_wakuren", "hatsubai_umaren",
                                      "hatsubai_wide", "hatsubai_umatan", "hatsubai_sanrenpuku", "hatsubai_sanrentan"};
        std::string sql = "INSERT INTO odds(racecode,data_kubun,issued_time,tousuu";
        for (const char* f : flags) sql += std::string(",") + f;
        for (const char* n : names) sql += std::string(",") + n;
        sql += ") VALUES(?,?,?,?";
        // Parameters: four leading values, eight sale flags at positions 5 to 12, then eight
        // arrays at 13 to 20.
        for (int i = 0; i < 16; ++i) sql += ",?";
        sql += ")";
        IBPP::Database db = openJVDb();
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr);
        st->Prepare(sql);
        st->Set(1, racecode);
        st->Set(2, stage);
        // This issue time, 09:05, is what stage 1 shows as its status text.
        st->Set(3, IBPP::Timestamp(2024, 5, 26, 9, 5, 0, 0));
        st->Set(4, int32_t(18));
        for (int t = 0; t < 8; ++t) {
            const std::string& f = sale[static_cast<size_t>(t)];
            if (f.empty()) st->SetNull(5 + t);
            else st->Set(5 + t, f);
            std::vector<int32_t> values(static_cast<size_t>(oddsArraySize(static_cast<BetType>(t + 1))));
            // Each slot holds its index plus 10, so an expected odds value minus 10 gives the slot
            // a lookup hit.
            for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int32_t>(i) + 10;
            st->SetArray(13 + t, values, "ODDS", names[t]);
        }
        st->Execute();
        tr->Commit();
        db->Disconnect();
    }
};

TEST_F(OddsLoaderTest, OnlySoldBetTypesGetTheirArrays)
{
    // Only the flag "7" counts as sold, so types 1, 2 and 4 get arrays; "1", "0" and NULL leave
    // the array unset.
    insert("202405260511", "1", {"7", "7", "1", "7", "", "0", "1", "1"});
    const OddsRowPtr odds = readRaceOdds("202405260511");
    ASSERT_TRUE(odds);
    EXPECT_EQ(odds->runnerCount, 18);
    const std::set<int> sold = {1, 2, 4};
    for (int t = 1; t <= 8; ++t) EXPECT_EQ(odds->HasArray(static_cast<BetType>(t)), sold.count(t) == 1) << t;
    // Win 18 is slot 17, giving 27. Place 2 with true is slot 3, giving 13. Quinella 17-18 is the
    // last slot, 152, giving 162. Wide is unsold, so it gives -1.
    EXPECT_EQ(odds->GetTanshouOdds(18), 27);
    EXPECT_EQ(odds->GetFukushouOdds(2, true), 13);
    EXPECT_EQ(odds->GetUmarenOdds(17, 18), 162);
    EXPECT_EQ(odds->GetWideOdds(1, 2, false), -1);
    EXPECT_EQ(odds->GetDataKubun(), "1");
    EXPECT_EQ(odds->GetOddsStatusText(), "09:05");

    // The win and place form reads those two only, from its own statement.
    const OddsRowPtr winPlace = loadRaceWinPlaceOdds("202405260511");
    ASSERT_TRUE(winPlace);
    EXPECT_EQ(winPlace->runnerCount, 18);
    EXPECT_TRUE(winPlace->HasArray(BetType::Tanshou));
    EXPECT_TRUE(winPlace->HasArray(BetType::Fukushou));
    EXPECT_FALSE(winPlace->HasArray(BetType::Umaren));
    EXPECT_EQ(winPlace->GetOddsStatusText(), "09:05");

    // A race code with no row gives a null pointer.
    EXPECT_FALSE(readRaceOdds("202405260512"));
}

TEST_F(OddsLoaderTest, StatusTextByStage)
{
    // Stage 1 shows the issue time, stages 4 and 5 share one text, and the unlisted stage 7 gives
    // empty text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1", "09:05"}, {"2", "前日最終"}, {"3", "最終"}, {"4", "確定"}, {"5", "確定"}, {"9", "中止"}, {"7", ""}};
    int n = 0;
    for (const auto& [stage, text] : cases) {
        // Each stage gets its own race code, from 202405260510 up to 202405260516.
        const std::string racecode = "2024052605" + std::to_string(10 + n++);
        insert(racecode, stage, {"7", "7", "7", "7", "7", "7", "7", "7"});
        const OddsRowPtr odds = readRaceOdds(racecode);
        ASSERT_TRUE(odds) << stage;
        EXPECT_EQ(odds->GetOddsStatusText(), wxString::FromUTF8(text)) << stage;
    }
}

}  // namespace

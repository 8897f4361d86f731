/*
 * Tests the model behind the jockey, trainer, owner and breeder profiles and the people catalog.
 * The plain TEST cases check pure text and arithmetic functions: ages, dates, money, rates,
 * catalog SQL and readings. The PeopleModelTest cases read rows from the JV database that
 * people::peopleWorld fills. They check header texts, prize labels, history texts, period grids,
 * owner and breeder horse lists, kana-row filtering and every registered grid comparer. Expected
 * strings are UTF-8 literals, so each wide model text goes through s before comparing.
 */
#include "catalog.h"
#include "catalog_model.h"
#include "dbaccess.h"
#include "jvcode.h"
#include "people_world.h"
#include "person_profile_model.h"
#include "text_convert.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Converts a model's wide text to UTF-8 so EXPECT_EQ can compare it with the UTF-8 literals in
// this file.
std::string s(const std::wstring& w) { return wstringToUtf8(w); }

// Runs a profile query with the person's code as its single parameter and expects exactly one row.
// With no row it returns an empty IBPP::Row, so a test that asserts the row is true stops instead
// of reading columns from nothing.
IBPP::Row personRow(const std::string& sql, const std::string& code)
{
    const auto rows = sqlExecute<DbId::JV>(sql, code);
    EXPECT_EQ(rows.size(), 1u) << code;
    return rows.empty() ? IBPP::Row() : rows.front();
}

class PeopleModelTest : public ::testing::Test {
protected:
    // Builds the people world once, before the first PeopleModelTest test runs; every test in the
    // suite shares that data.
    static void SetUpTestSuite() { people::peopleWorld(); }
};

// completedYears counts whole years by comparing month and day, never day-of-year, and activeYear
// is always one more. For example, from 1990-05-15 to 2023-05-14 the birthday has not come yet,
// giving 32; on 2023-05-15 it is 33. A 29 February start turns a year older on 1 March of a common
// year.
TEST(PersonAge, CompletedYearsAndActiveYearCompareMonthAndDay)
{
    struct Case {
        IBPP::Date from, today;
        int years;
    };
    const Case cases[] = {
        {{1990, 5, 15}, {2023, 5, 14}, 32},
        {{1990, 5, 15}, {2023, 5, 15}, 33},
        {{2000, 3, 1}, {2023, 3, 1}, 23},   // day 61 of a leap year on day 60 of a common one
        {{2001, 3, 1}, {2024, 2, 29}, 22},  // day 60 of a common year on day 60 of a leap one
        {{2001, 3, 1}, {2024, 3, 1}, 23},
        {{2000, 2, 29}, {2023, 2, 28}, 22},
        {{2000, 2, 29}, {2023, 3, 1}, 23},
        {{1969, 3, 15}, {2024, 3, 14}, 54},
        {{1969, 3, 15}, {2024, 3, 15}, 55},
    };
    for (const Case& c : cases) {
        // The trace shows the start year and today's GetDate value, so a failing case can be found
        // among the nine.
        SCOPED_TRACE(std::to_string(c.from.Year()) + "-" + std::to_string(c.today.GetDate()));
        EXPECT_EQ(completedYears(c.from, c.today), c.years);
        EXPECT_EQ(activeYear(c.from, c.today), c.years + 1);
    }
    // A start of 2010-04-01 is in its 13th year on 2023-03-31 and in its 14th from 2023-04-01.
    EXPECT_EQ(activeYear({2010, 4, 1}, {2023, 3, 31}), 13);
    EXPECT_EQ(activeYear({2010, 4, 1}, {2023, 4, 1}), 14);
    // Flag "0" gives age, 現役 and the active year: 2010-04-01 to 2024-06-01 is 14 whole years, so
    // 15年目. Flag "1" gives 抹消 without a year. A cleared birthday drops the age part entirely.
    EXPECT_EQ(s(ageStatusText({1969, 3, 15}, {2010, 4, 1}, "0", {2024, 6, 1})), "55歳 現役(15年目)");
    EXPECT_EQ(s(ageStatusText({1969, 3, 15}, {2010, 4, 1}, "1", {2024, 6, 1})), "55歳 抹消");
    EXPECT_EQ(s(ageStatusText(IBPP::Date(), {2010, 4, 1}, "1", {2024, 6, 1})), "抹消");
}

TEST(PersonProfileTexts, DatesMoneyAndRates)
{
    // Month and day are padded to two places (" 6月 1日"), and a cleared date gives an empty text.
    EXPECT_EQ(s(profileDateText({2024, 6, 1})), "2024年 6月 1日");
    EXPECT_EQ(s(profileDateText(IBPP::Date())), "");
    // The profile amount is the value divided by 100 and right-aligned to eight characters. 12345
    // gives 123. -150 gives -1, because integer division truncates toward zero. 3000000000 fills
    // all eight places. ownerMoneyText divides the same way but adds no padding.
    EXPECT_EQ(s(profileMoneyText(12345)), "     123万円");
    EXPECT_EQ(s(profileMoneyText(-150)), "      -1万円");
    EXPECT_EQ(s(profileMoneyText(3000000000LL)), "30000000万円");
    EXPECT_EQ(s(ownerMoneyText(99)), "0万円");
    EXPECT_EQ(s(ownerMoneyText(123456)), "1234万円");

    // The 36 digits read as six six-digit counts, the last being the rest. Here the counts are
    // 1,0,1,0,0,8 for a total of 10, so the rates are 1/10, (1+0)/10 and (1+0+1)/10. All zeros
    // gives "---".
    const auto none = profileRateTexts(parseChakuKaisuu(std::string(36, '0')));
    for (const auto& r : none) EXPECT_EQ(s(r), "---");
    const auto ten = profileRateTexts(parseChakuKaisuu("000001000000000001000000000000000008"));
    EXPECT_EQ(s(ten[0]), "10.0%");
    EXPECT_EQ(s(ten[1]), "10.0%");
    EXPECT_EQ(s(ten[2]), "20.0%");
    // The counts 12,3,1,2,0,20 total 38, so the rates are 12/38=31.6%, 15/38=39.5% and
    // 16/38=42.1%. An all-zero or empty string gives a block with no starts.
    const CountsBlock block = countsBlock("000012000003000001000002000000000020");
    ASSERT_TRUE(block.starts);
    EXPECT_EQ(s(block.rates[0]), "31.6%");
    EXPECT_EQ(s(block.rates[1]), "39.5%");
    EXPECT_EQ(s(block.rates[2]), "42.1%");
    EXPECT_FALSE(countsBlock(std::string(36, '0')).starts);
    EXPECT_FALSE(countsBlock("").starts);
}

TEST_F(PeopleModelTest, JockeyRowGivesHeaderPrizesAndPages)
{
    const IBPP::Row row = personRow(jockeyProfileSql(), people::kJockey);
    ASSERT_TRUE(row);
    const PersonProfileColumns c = jockeyProfileColumns();
    EXPECT_EQ(ibppGet<int>(row, c.honnenYear), 2024);
    EXPECT_EQ(s(profileDateText(ibppGet<IBPP::Date>(row, c.jravanSakuseibi))), "2024年 6月 1日");
    EXPECT_EQ(s(jockeyAffiliationText(row)), "所属: " + s(getJVCodeTouzai("2").name1) + " (フリー)");
    EXPECT_EQ(s(jockeyLicenceText(row)), "騎乗資格: " + s(getJVCodeSikaku("1").name1));

    // The pair order is this year, last year, then career, first for flat racing and then for
    // jumps, each as main prize then added prize. The years in the labels come from the row's
    // honnen year column.
    const auto pairs = profilePrizePairs(row, c.honnenYear);
    EXPECT_EQ(s(pairs[0].label), "2024年平地本賞金:");
    EXPECT_EQ(s(pairs[0].value), "     123万円");
    EXPECT_EQ(s(pairs[1].label), "2024年平地付加賞金:");
    EXPECT_EQ(s(pairs[1].value), "      -1万円");
    EXPECT_EQ(s(pairs[2].label), "2023年平地本賞金:");
    EXPECT_EQ(s(pairs[4].label), "通算平地本賞金:");
    EXPECT_EQ(s(pairs[4].value), "30000000万円");
    EXPECT_EQ(s(pairs[6].label), "2024年障害本賞金:");
    EXPECT_EQ(s(pairs[11].label), "通算障害付加賞金:");

    const std::string place05 = s(getJVCodePlace("05").name4), place06 = s(getJVCodePlace("06").name4),
                      place09 = s(getJVCodePlace("09").name4);
    // The race number is padded to two places: "1R" follows a blank, while "11R" follows the place
    // name directly. The jump line shows the abnormality name in place of a finishing position.
    EXPECT_EQ(s(jockeyHistoryText(row)),
              "【初騎乗】\n平地: 2010年 3月 6日" + place05 + " 1R　ファーストラン (3着)\n障害: 2011年 4月17日" + place09 +
                  " 2R　ジャンパー (" + s(getJVCodeIjou("4").name1) + ")\n\n【初勝利】\n平地: 2010年 4月10日" + place06 +
                  "11R　ウイナー\n\n【最近の重賞勝利】\n2023年 5月28日" + place05 + " 東京優駿(" +
                  s(getJVCodeGrade("A").name1) + ") ダービーホース\n");
}

TEST_F(PeopleModelTest, EmptyRowsShowHeadingsYearZeroLabelsAndFewerGrids)
{
    const IBPP::Row retired = personRow(jockeyProfileSql(), people::kRetiredJockey);
    ASSERT_TRUE(retired);
    // A row with no first ride, first win or graded win still prints all three headings.
    EXPECT_EQ(s(jockeyHistoryText(retired)), "【初騎乗】\n\n【初勝利】\n\n【最近の重賞勝利】\n");
    // With 65 given as the year column, the retired row's labels read year 0.
    EXPECT_EQ(s(profilePrizePairs(retired, 65)[0].label), "0年平地本賞金:");
    EXPECT_EQ(s(jockeyAffiliationText(retired)), "所属: " + s(getJVCodeTouzai("3").name1) + " (岳厩舎)");
    // The retired jockey gets only the career (通算) period. The row of kWoJockey gets two periods,
    // whose grids start at columns 98 and 131.
    ASSERT_EQ(profilePeriods(retired, 65).size(), 1u);
    EXPECT_EQ(s(profilePeriods(retired, 65)[0].caption), "通算");

    const IBPP::Row wo = personRow(jockeyProfileSql(), people::kWoJockey);
    const auto periods = profilePeriods(wo, 65);
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_EQ(s(periods[0].caption), "2023年");
    EXPECT_EQ(periods[0].firstColumn, 98);
    EXPECT_EQ(periods[1].firstColumn, 131);

    const IBPP::Row trainer = personRow(trainerProfileSql(), people::kTrainer);
    ASSERT_TRUE(trainer);
    EXPECT_EQ(s(trainerHistoryText(trainer)), "【最近の重賞勝利】\n2023年12月24日" + s(getJVCodePlace("05").name4) +
                                                  " 有馬記念(" + s(getJVCodeGrade("A").name1) + ") グランプリ\n");
    EXPECT_EQ(profilePeriods(trainer, 41).size(), 3u);
    const IBPP::Row retiredTrainer = personRow(trainerProfileSql(), people::kRetiredTrainer);
    EXPECT_EQ(s(trainerHistoryText(retiredTrainer)), "【最近の重賞勝利】\n");
}

TEST_F(PeopleModelTest, OwnerAndBreederHorsesComeByFlatPrize)
{
    // The owner and the breeder each own the same two horses. The active horse comes first with an
    // empty cell 13, and the retired one second with 抹消.
    for (OwnerBreeder kind : {OwnerBreeder::Owner, OwnerBreeder::Breeder}) {
        const std::string code = kind == OwnerBreeder::Owner ? people::kOwner : people::kBreeder;
        const auto record = sqlExecute<DbId::JV>(ownerBreederSql(kind), code);
        ASSERT_EQ(record.size(), 1u);
        const auto horses = sqlExecute<DbId::JV>(ownerBreederHorsesSql(kind), code);
        ASSERT_EQ(horses.size(), 2u);
        const UmaListCells first = umaListCells(horses[0]), second = umaListCells(horses[1]);
        EXPECT_EQ(s(first.text[0]), "ゲンエキバ");
        EXPECT_FALSE(first.masshou);
        EXPECT_EQ(s(first.text[13]), "");
        EXPECT_TRUE(second.masshou);
        EXPECT_EQ(s(second.text[13]), "抹消");
        EXPECT_EQ(s(first.text[2]), "2020");
        EXPECT_EQ(s(first.text[3]), "3");
        EXPECT_EQ(s(first.text[8]), "10");
        EXPECT_EQ(s(first.text[9]), "2000");   // (99 + 200000) / 100
        EXPECT_EQ(s(first.text[10]), "1234");  // 123456 / 100
        EXPECT_EQ(s(first.text[21]), "馬主　太郎");
        EXPECT_EQ(s(first.text[22]), "生産　牧場");
    }
    // A code with no owner row gives no record, not an empty one.
    EXPECT_FALSE(sqlExecute<DbId::JV>(ownerBreederSql(OwnerBreeder::Owner), std::string("000000")).size());
}

TEST(CatalogQuery, StatementsAndParametersOfTheFilters)
{
    struct Case {
        CatalogKind kind;
        CatalogFilter filter;
        std::string sql;
        std::vector<std::string> params;
    };
    const std::string jockey = "SELECT jockey_code AS code,masshou_flag,birthday,name,name_kana,touzai,shoutai_area,"
                               "honnen_year,honnen_chakukaisuu FROM jockey ";
    const std::string trainer = "SELECT trainer_code AS code,masshou_flag,birthday,name,name_kana,touzai,shoutai_area,"
                                "honnen_year,honnen_chakukaisuu FROM trainer ";
    const std::string order = " ORDER BY honnen_chakukaisuu DESC";
    // A filter lists the kana row first (0 for none), then status and area. Status 1 selects
    // masshou_flag '0' and status 2 selects '1'. Area values 1 and 2 match their touzai, while
    // area 3 matches touzai '3' or '4'. The comparison is exact, so the doubled blanks around
    // WHERE and before ')' in the three-kana case must stay as they are.
    const Case cases[] = {
        {CatalogKind::Jockey, {0, 1, 0}, jockey + " WHERE masshou_flag='0'" + order, {}},
        {CatalogKind::Jockey, {0, 0, 0}, jockey + order, {}},
        {CatalogKind::Jockey, {0, 2, 3}, jockey + " WHERE masshou_flag='1' AND ( touzai='3' OR touzai='4' )" + order, {}},
        {CatalogKind::Trainer, {8, 0, 2},
         trainer + " WHERE touzai='2' AND ( name_kana LIKE ? OR name_kana LIKE ? OR name_kana LIKE ?  )" + order,
         {"ﾔ%", "ﾕ%", "ﾖ%"}},
        {CatalogKind::Jockey, {10, 0, 0}, jockey + " WHERE name_kana LIKE ?" + order, {"ﾜ%"}},
        {CatalogKind::Jockey, {1, 1, 1},
         jockey + " WHERE masshou_flag='0' AND touzai='1' AND ( name_kana LIKE ? OR name_kana LIKE ? OR name_kana LIKE ? "
                  "OR name_kana LIKE ? OR name_kana LIKE ? )" + order,
         {"ｱ%", "ｲ%", "ｳ%", "ｴ%", "ｵ%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const CatalogQuery q = catalogQuery(c.kind, catalogWhere(c.filter), catalogKanaRow(c.filter.kanaRow));
        EXPECT_EQ(q.sql, c.sql);
        EXPECT_EQ(q.params, c.params);
    }
}

TEST(CatalogTexts, ReadingAgeAndRates)
{
    // Half-width kana become full-width with the voiced mark joined (ｶﾞ to ガ), and one or two
    // blanks become a single ideographic space. A cleared birthday gives "--歳".
    EXPECT_EQ(s(catalogReading(L"ﾀｹ  ﾕﾀｶ")), "タケ　ユタカ");
    EXPECT_EQ(s(catalogReading(L"ｶﾞｸ ｼﾝｲﾁ")), "ガク　シンイチ");
    EXPECT_EQ(s(catalogAgeText(IBPP::Date(), {2024, 3, 15})), "--歳");
    EXPECT_EQ(s(catalogAgeText({1990, 3, 15}, {2024, 3, 14})), "33歳");
    EXPECT_EQ(s(catalogAgeText({1990, 3, 15}, {2024, 3, 15})), "34歳");
    struct Rate {
        const char* counts;
        const char* text;
        wxColour colour;
    };
    // Totals of 10, 5 and 3 give 30.0% in blue, 20.0% in the default colour and 33.3% in red.
    const Rate rates[] = {{"000003000000000000000000000000000007", "30.0%", wxColour(0, 0, 255)},
                          {"000001000000000000000000000000000004", "20.0%", wxColour()},
                          {"000001000000000000000000000000000002", "33.3%", wxColour(255, 0, 0)},
                          {"000000000000000000000000000000000000", "---", wxColour()}};
    for (const Rate& r : rates) {
        const ChakuKaisuu counts = parseChakuKaisuu(r.counts);
        EXPECT_EQ(chakuRateText(counts, 1), r.text);
        EXPECT_EQ(chakuRateColour(chakuPercent(counts, 1)), r.colour) << r.text;
    }
}

TEST_F(PeopleModelTest, KanaRowsFindTheirReadingsOnly)
{
    auto codes = [](const CatalogFilter& f) {
        std::vector<std::string> out;
        for (const CatalogPerson& p : loadCatalogPersons(CatalogKind::Jockey, catalogWhere(f), catalogKanaRow(f.kanaRow)))
            out.push_back(p.code);
        return out;
    };
    const auto has = [](const std::vector<std::string>& v, const std::string& c) {
        return std::find(v.begin(), v.end(), c) != v.end();
    };
    // Each kana row 1 to 10 finds its own fixture jockey and no other. kWoJockey and kNJockey
    // appear only in the unfiltered list. The retired jockey, read ｶﾞ, falls under か.
    for (int row = 1; row <= 10; ++row) {
        SCOPED_TRACE(row);
        const auto found = codes({row, 0, 0});
        for (int other = 1; other <= 10; ++other)
            EXPECT_EQ(has(found, people::kanaRowJockey(other)), other == row) << other;
        EXPECT_FALSE(has(found, people::kWoJockey));
        EXPECT_FALSE(has(found, people::kNJockey));
        EXPECT_EQ(has(found, people::kRetiredJockey), row == 2);  // ｶﾞ under か
        EXPECT_EQ(has(found, people::kJockey), row == 4);         // ﾀ under た
    }
    const auto all = codes({0, 0, 0});
    EXPECT_TRUE(has(all, people::kWoJockey));
    EXPECT_TRUE(has(all, people::kNJockey));
    EXPECT_FALSE(has(codes({0, 1, 0}), people::kRetiredJockey));
    const auto invitedRetired = codes({0, 2, 3});
    EXPECT_TRUE(has(invitedRetired, people::kRetiredJockey));
    EXPECT_FALSE(has(invitedRetired, people::kJockey));
    // Memos are keyed by person code and come back as wide text.
    EXPECT_EQ(loadCatalogMemos(CatalogKind::Jockey).at(people::kJockey), utf8ToWstring(people::kJockeyMemo));
}

TEST_F(PeopleModelTest, EveryComparerSortsTheList)
{
    // The rows are sorted in place again and again, so each check covers only the key of the
    // comparer just applied.
    std::vector<CatalogPerson> rows = loadCatalogPersons(CatalogKind::Jockey, "", "");
    GridJockeyTrainerCatalogHelper helper(false);
    GridSorter& sorter = helper.Sorter();
    const auto position = [&](const std::string& code) {
        return std::find_if(rows.begin(), rows.end(), [&](const CatalogPerson& p) { return p.code == code; }) - rows.begin();
    };
    // Both the name and furigana comparers order by the kana reading.
    for (const char* name : {"name", "furigana"}) {
        ASSERT_TRUE(sortGridRows(rows, sorter.GetRegisteredComparer(name)));
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const CatalogPerson& a, const CatalogPerson& b) {
            return wxString(a.nameKana) < wxString(b.nameKana);
        })) << name;
    }
    ASSERT_TRUE(sortGridRows(rows, sorter.GetRegisteredComparer("shozoku")));
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                               [](const CatalogPerson& a, const CatalogPerson& b) { return a.touzai < b.touzai; }));
    ASSERT_TRUE(sortGridRows(rows, sorter.GetRegisteredComparer("nenrei")));
    // nenrei puts younger people first and cleared birthdays at the end.
    EXPECT_LT(position(people::kNJockey), position(people::kWoJockey));  // born 2001 before 2000
    EXPECT_LT(position(people::kWoJockey), position(people::kJockey));
    // NULL birthdays last.
    EXPECT_TRUE(std::is_partitioned(rows.begin(), rows.end(),
                                    [](const CatalogPerson& p) { return !p.birthday.IsCleared(); }));
    EXPECT_TRUE(rows.back().birthday.IsCleared());
    ASSERT_TRUE(sortGridRows(rows, sorter.GetRegisteredComparer("chakudosuu")));
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const CatalogPerson& a, const CatalogPerson& b) {
        return a.chakukaisuu > b.chakukaisuu;
    }));
    for (const char* name : {"shouritsu", "rentairitsu", "fukushouritsu"}) {
        SCOPED_TRACE(name);
        // The comparer name picks the rate kind that catalogRateKey takes: win, top-two or
        // top-three.
        const int k = std::string(name) == "shouritsu" ? 1 : std::string(name) == "rentairitsu" ? 2 : 3;
        ASSERT_TRUE(sortGridRows(rows, sorter.GetRegisteredComparer(name)));
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [k](const CatalogPerson& a, const CatalogPerson& b) {
            return catalogRateKey(a, k) > catalogRateKey(b, k);
        }));
        // A person with no runs has a negative rate key, so every rate sort places them last.
        EXPECT_GT(position(people::kNJockey), position(people::kJockey));  // no runs: last
        EXPECT_LT(catalogRateKey(rows.back(), k), 0.0);
    }
}

}  // namespace

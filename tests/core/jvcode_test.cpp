/*
 * Checks the code-table lookups of jvcode.h in two settings: with the in-memory tables cleared,
 * and after loading them from a throwaway Firebird database built from tableDefs. The database is
 * created once per suite in SetUpTestSuite and shared by every JVCodeDbTest case. Each test's
 * SetUp clears the loaded tables, so every database case must call load itself. Lookups never fail
 * on a missing key: they return a record that echoes the requested code, with empty names, zero
 * numbers and false flags. These tests pin down which argument forms match a loaded key and which
 * row wins when keys collide.
 */
#include "jvcode.h"

#include "format.h"
#include "race_helpers.h"
#include "test_support.h"
#include "dbaccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Lookups on empty tables and the class rule (no database needed).

class JVCodeEmptyTest : public ::testing::Test {
protected:
    // Clearing before every test means each case sees empty tables, even if a database test run
    // earlier loaded them.
    void SetUp() override { clearJVCodeTables(); }
};

TEST_F(JVCodeEmptyTest, MissingCodeGivesTheCodeWithEmptyNames)
{
    // The empty code and the blank-padded "1  " pass through untouched: the place, track and
    // horse-mark lookups do not trim, so the echoed code equals the argument byte for byte.
    for (const std::string code : {"05", "", "1  "}) {
        SCOPED_TRACE(code);
        const JVCodeRecord place = getJVCodePlace(code);
        EXPECT_EQ(place.code, code);
        EXPECT_TRUE(place.name1.empty() && place.name6.empty());
        const JVCodeTrackRecord track = getJVCodeTrack(code);
        EXPECT_EQ(track.code, code);
        EXPECT_EQ(track.track_category, 0);
        EXPECT_TRUE(track.name5.empty());
        const JVCodeUmaKigouRecord uma = getJVCodeUmaKigou(code);
        EXPECT_EQ(uma.code, code);
        EXPECT_FALSE(uma.flag1 || uma.flag4);
    }
    // Margins trim their argument before the lookup, so "1  " comes back as "1". The integer
    // overload of the apprentice lookup formats the number as decimal text, sign included.
    EXPECT_EQ(getJVCodeChakusa("1  ").code, "1");
    EXPECT_EQ(getJVCodeMinarai(7).code, "7");
    EXPECT_EQ(getJVCodeMinarai(-3).code, "-3");
}

TEST_F(JVCodeEmptyTest, WinClassNamesFromJune2019)
{
    // Each case gives the expected names; the loop also requires name2 to equal name1 and name4 to
    // equal name3.
    struct Case {
        const char* code;
        const char* date;
        const wchar_t* name1;  // empty: the (empty) table row is used
        const wchar_t* name3;
        const wchar_t* name5;
    };
    // Class names appear only for the listed codes with a date from 20190601 on, compared as text.
    // "2019060" and "" both sort before the cutoff. "5" and "005 " do not match the
    // three-character code.
    const Case cases[] = {
        {"005", "20190601", L"１勝クラス", L"１勝", L"1 Win"},
        {"007", "20201231", L"１勝クラス", L"１勝", L"1 Win"},
        {"010", "20190601", L"２勝クラス", L"２勝", L"2 Wins"},
        {"012", "2019060", L"", L"", L""},  // shorter text sorts before
        {"016", "20190602", L"３勝クラス", L"３勝", L"3 Wins"},
        {"020", "99999999", L"３勝クラス", L"３勝", L"3 Wins"},
        {"005", "20190531", L"", L"", L""},
        {"005", "", L"", L"", L""},
        {"008", "20200101", L"", L"", L""},
        {"013", "20200101", L"", L"", L""},
        {"5", "20200101", L"", L"", L""},
        {"005 ", "20200101", L"", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.date);
        const JVCodeRecord r = getJVCodeJouken(c.code, c.date);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.name1, c.name1);
        EXPECT_EQ(r.name2, c.name1);
        EXPECT_EQ(r.name3, c.name3);
        EXPECT_EQ(r.name4, c.name3);
        EXPECT_EQ(r.name5, c.name5);
    }
}

// Only trailing ASCII space, tab, CR and LF are removed; a leading blank stays.
TEST(JVCodeTrim, RemovesTrailingAsciiWhiteSpaceOnly)
{
    EXPECT_EQ(trimJVCode("1  "), "1");
    EXPECT_EQ(trimJVCode(" 12\t\r\n"), " 12");
    EXPECT_EQ(trimJVCode("   "), "");
    EXPECT_EQ(trimJVCode("A\xE3\x80\x80"), "A\xE3\x80\x80");  // ideographic space stays
}

// ---------------------------------------------------------------------------
// Loading from a throwaway Firebird database.

struct TableDef {
    // Table name, used in the DDL and as the key passed to countJVCodeRows.
    const char* name;
    // Column list pasted verbatim between the parentheses of CREATE TABLE.
    const char* columns;
    std::vector<const char*> rows;  // VALUES lists, inserted in this order
};

const std::vector<TableDef>& tableDefs()
{
    // Built once, on the first call. The entry order is the creation order, and the missing-table
    // test expects loadJVCodeTable to read the tables in this same order.
    static const std::vector<TableDef> defs = {
        {"cd_place",
         "code CHAR(2), name1 VARCHAR(40), name2 VARCHAR(40), name3 VARCHAR(40), name4 VARCHAR(40), "
         "name5 VARCHAR(40), name6 VARCHAR(40)",
         {"('05', '東京競馬場', '東', '東京', '東京', 'TOKYO', NULL)",
          "('01', NULL, '札', NULL, NULL, NULL, NULL)"}},
        {"cd_youbi",
         "code CHAR(1), name1 VARCHAR(40), name2 VARCHAR(40), name3 VARCHAR(40), name4 VARCHAR(40), "
         "name5 VARCHAR(40), name6 VARCHAR(40)",
         {"('1', '土曜日', '土', '(土)', '土曜', 'Saturday', 'Sat')"}},
        // VARCHAR keeps trailing blanks: "L " and "L" are one code after trimming.
        {"cd_grade", "code VARCHAR(3), name1 VARCHAR(40)",
         {"('A', 'GI')", "('L', 'old')", "('L ', 'L')"}},
        {"cd_jouken",
         "code CHAR(3), name1 VARCHAR(40), name2 VARCHAR(40), name3 VARCHAR(40), name4 VARCHAR(40), "
         "name5 VARCHAR(40)",
         {"('005', '５００万円以下', '５００万円以下', '５００万下', '５００万下', '5,000,000 & LESS')",
          "('008', '８００万円以下', '８００万円以下', '８００万下', '８００万下', '8,000,000 & LESS')"}},
        {"cd_shubetsu",
         "code CHAR(2), name1 VARCHAR(40), name2 VARCHAR(40), name3 VARCHAR(40), name4 VARCHAR(40), "
         "name5 VARCHAR(40)",
         {"('11', 'サラ系２歳', 'サラ２歳', 'サラ系２歳', 'サラブレッド系２歳', '2-y-o')"}},
        {"cd_racekigou",
         "code CHAR(3), flag1 VARCHAR(5), flag2 VARCHAR(5), flag3 VARCHAR(5), name1 VARCHAR(40), "
         "name2 VARCHAR(40)",
         {"('020', 't', 'f', 't', '牝(指定)', 'F DSN')", "('021', 'T', 'true', NULL, 'x', 'y')",
          "('022', 't ', 'f', 'f', 'z', NULL)"}},
        {"cd_juryou", "code CHAR(1), name1 VARCHAR(40), name2 VARCHAR(40)",
         {"('3', '別定', 'Special Weight')"}},
        {"cd_track_category", "code INTEGER, name1 VARCHAR(40)", {"(1, '芝')", "(2, 'ダート')", "(10, '障害')"}},
        {"cd_mawari", "code INTEGER, name1 VARCHAR(40)", {"(1, '左回り')"}},
        {"cd_uchi_soto", "code INTEGER, name1 VARCHAR(40)", {"(2, '外回り')"}},
        {"cd_track",
         "code CHAR(2), track_category INTEGER, mawari INTEGER, uchi_soto INTEGER, name1 VARCHAR(40), "
         "name2 VARCHAR(40), name3 VARCHAR(40), name4 VARCHAR(40), name5 VARCHAR(40)",
         {"('18', 1, 2, 2, '平地　芝　右　外回り', '芝・右外', '芝', '芝', 'Turf Right Outer')",
          "('23', 2, 1, NULL, '平地　ダート　左', 'ダ・左', 'ダート', 'ダ', 'Dirt Left')"}},
        {"cd_condition",
         "code CHAR(1), name1 VARCHAR(40), name2 VARCHAR(40), name3 VARCHAR(40), name4 VARCHAR(40)",
         {"('1', '良', '良', 'Firm', 'Standard')", "('3', '重', '重', 'Yielding', 'Muddy')"}},
        {"cd_weather", "code CHAR(1), name1 VARCHAR(40), name2 VARCHAR(40)", {"('1', '晴', 'Fine')"}},
        {"cd_ijou",
         "code CHAR(1), name1 VARCHAR(40), name2 VARCHAR(40), name3 VARCHAR(40), name4 VARCHAR(40)",
         {"('1', '出走取消', '取消', 'Scratched', 'SCR')"}},
        {"cd_chakusa", "code CHAR(3), name1 VARCHAR(40), name2 VARCHAR(40), name3 VARCHAR(40)",
         {"('1  ', '１馬身', '１', '１')", "(' 12', '1/2馬身', '1/2', '1/2')", "('H  ', 'ハナ', 'ハナ', 'Nose')"}},
        {"cd_sikibetsu", "code INTEGER, name1 VARCHAR(40), name2 VARCHAR(40)", {"(1, '単勝', 'Win')"}},
        {"cd_hinshu", "code CHAR(1), name1 VARCHAR(40), name2 VARCHAR(40)", {"('1', 'サラブレッド', 'サラ')"}},
        {"cd_horse_sex", "code CHAR(1), name1 VARCHAR(40), name2 VARCHAR(40)", {"('2', '牝馬', '牝')"}},
        {"cd_keiro", "code CHAR(2), name1 VARCHAR(40), name2 VARCHAR(40)", {"('03', '鹿毛', 'Bay')"}},
        {"cd_umakigou",
         "code CHAR(2), flag1 VARCHAR(5), flag2 VARCHAR(5), flag3 VARCHAR(5), flag4 VARCHAR(5), "
         "name1 VARCHAR(40), name2 VARCHAR(40)",
         {"('01', 'f', 'f', 'f', 't', '(抽)', '(S)')", "('03', 't', NULL, 'F', 'f', '(外)', NULL)"}},
        {"cd_touzai", "code CHAR(1), name1 VARCHAR(40), name2 VARCHAR(40)", {"('1', '関東', '美浦')"}},
        {"cd_sikaku", "code CHAR(1), name1 VARCHAR(40)", {"('1', '平地・障害')"}},
        // CHAR(3): the code "1" is stored as "1" and two blanks.
        {"cd_minarai", "code CHAR(3), name1 VARCHAR(40), name2 VARCHAR(40)",
         {"('0', NULL, NULL)", "('1', '☆', '1Kg減')"}},
    };
    return defs;
}

class JVCodeDbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One temporary directory and one database file serve the whole suite; TearDownTestSuite
        // removes both.
        dir_ = makeTempDir("jvcode");
        db_ = makeDbHandle((std::filesystem::path(dir_) / "codes.fdb").string());
        db_->Create(3);
        // Every table is created and filled before any test runs, so the tests themselves only
        // read.
        for (const TableDef& t : tableDefs()) createTable(t);
    }

    static void createTable(const TableDef& t)
    {
        // The CREATE is committed in its own transaction first, so the new table exists for the
        // INSERTs that run in the next transaction.
        run([&t](IBPP::Statement st) { st->Execute(std::string("CREATE TABLE ") + t.name + " (" + t.columns + ")"); });
        run([&t](IBPP::Statement st) {
            // Rows go in list order within one transaction. This matters for cd_grade, where the
            // later "L " row must replace "L".
            for (const char* values : t.rows) st->Execute(std::string("INSERT INTO ") + t.name + " VALUES " + values);
        });
    }

    static void TearDownTestSuite()
    {
        // Clears the loaded tables so no later suite sees this suite's rows.
        clearJVCodeTables();
        if (db_) {
            try {
                // A failed drop is ignored, so the handle is still released and the directory
                // still removed.
                db_->Drop();
            } catch (const IBPP::Exception&) {
            }
            db_.clear();
        }
        std::error_code ec;
        // The error_code overload reports failure instead of throwing during suite teardown.
        std::filesystem::remove_all(dir_, ec);
    }

    void SetUp() override
    {
        // Drops tables loaded by an earlier case, so each case starts empty and loads for itself.
        clearJVCodeTables();
    }

    template <class F>
    static void run(F body)
    {
        // Runs body with a statement inside a started write transaction, and commits only if body
        // returns normally.
        IBPP::Transaction tr = IBPP::TransactionFactory(db_);
        tr->Start();
        body(IBPP::StatementFactory(db_, tr));
        tr->Commit();
    }

    static void load()
    {
        // A read-only transaction is enough, since loading only selects.
        IBPP::Transaction tr = IBPP::TransactionFactory(db_, IBPP::amRead);
        tr->Start();
        loadJVCodeTable(db_, tr);
        tr->Commit();
    }

    static inline std::string dir_;
    static inline IBPP::Database db_;
};

TEST_F(JVCodeDbTest, LoadsEveryTableInItsShape)
{
    // ASSERT ends the test if loading fails, because every check below reads loaded rows.
    ASSERT_NO_THROW(load());

    for (const TableDef& t : tableDefs()) {
        SCOPED_TRACE(t.name);
        // cd_grade holds three rows, but "L" and "L " collapse to one code after trimming, leaving
        // two entries. Every other table keeps one entry per row.
        const std::size_t expected = std::string(t.name) == "cd_grade" ? 2 : t.rows.size();
        EXPECT_EQ(countJVCodeRows(t.name), expected);
    }

    const JVCodeRecord place = getJVCodePlace("05");
    EXPECT_EQ(place.code, "05");
    EXPECT_EQ(place.name1, L"東京競馬場");
    EXPECT_EQ(place.name5, L"TOKYO");
    EXPECT_TRUE(place.name6.empty());  // NULL
    const JVCodeRecord sapporo = getJVCodePlace("01");
    // A NULL name1 reads as an empty string, while the row itself is still found.
    EXPECT_TRUE(sapporo.name1.empty());
    EXPECT_EQ(sapporo.name2, L"札");

    EXPECT_EQ(getJVCodeYoubi("1").name6, L"Sat");
    EXPECT_EQ(getJVCodeShubetsu("11").name5, L"2-y-o");
    EXPECT_EQ(getJVCodeJuryou("3").name2, L"Special Weight");
    EXPECT_EQ(getJVCodeCondition("3").name4, L"Muddy");
    EXPECT_EQ(getJVCodeWeather("1").name1, L"晴");
    EXPECT_EQ(getJVCodeIjou("1").name4, L"SCR");
    EXPECT_EQ(getJVCodeHorseSex("2").name2, L"牝");
    EXPECT_EQ(getJVCodeKeiro("03").name2, L"Bay");
    EXPECT_EQ(getJVCodeTouzai("1").name2, L"美浦");
    EXPECT_EQ(getJVCodeSikaku("1").name1, L"平地・障害");
    EXPECT_EQ(findJVCodeHinshu("1").name2, L"サラ");

    const JVCodeTrackRecord outer = getJVCodeTrack("18");
    EXPECT_EQ(outer.track_category, 1);
    EXPECT_EQ(outer.mawari, 2);
    EXPECT_EQ(outer.uchi_soto, 2);
    EXPECT_EQ(outer.name1, L"平地　芝　右　外回り");
    EXPECT_EQ(outer.name5, L"Turf Right Outer");
    const JVCodeTrackRecord dirt = getJVCodeTrack("23");
    EXPECT_EQ(dirt.track_category, 2);
    EXPECT_EQ(dirt.uchi_soto, 0);  // NULL
    EXPECT_EQ(dirt.name4, L"ダ");

    // Integer-keyed tables are read through findJVCodeIntRecord, using the table name and a
    // numeric key.
    EXPECT_EQ(findJVCodeIntRecord("cd_track_category", 10).name1, L"障害");
    EXPECT_EQ(findJVCodeIntRecord("cd_mawari", 1).name1, L"左回り");
    EXPECT_EQ(findJVCodeIntRecord("cd_uchi_soto", 2).name1, L"外回り");
    const JVCodeIntRecord win = findJVCodeIntRecord("cd_sikibetsu", 1);
    EXPECT_EQ(win.name1, L"単勝");
    EXPECT_EQ(win.name2, L"Win");
    // A key absent from a loaded table still yields a record with empty names.
    EXPECT_TRUE(findJVCodeIntRecord("cd_sikibetsu", 9).name1.empty());
}

TEST_F(JVCodeDbTest, BlankPaddedKeysMatchOnlyTrimmed)
{
    ASSERT_NO_THROW(load());
    // CHAR(3) pads "1" to three characters, yet the plain "1" matches, so stored keys are trimmed
    // when loaded.
    EXPECT_EQ(getJVCodeMinarai("1").name1, L"☆");
    EXPECT_EQ(getJVCodeMinarai(1).name2, L"1Kg減");
    // The argument itself is not trimmed: "1  " misses and only echoes back.
    EXPECT_TRUE(getJVCodeMinarai("1  ").name1.empty());
    EXPECT_EQ(getJVCodeMinarai("1  ").code, "1  ");
    // Code 0 exists with NULL names, so its names read empty just as for a missing key.
    const JVCodeRecord zero = getJVCodeMinarai(0);  // present with NULL names
    EXPECT_EQ(zero.code, "0");
    EXPECT_TRUE(zero.name1.empty());

    // Margins are the one lookup that trims its argument; leading blanks stay.
    EXPECT_EQ(getJVCodeChakusa("1  ").name2, L"１");
    EXPECT_EQ(getJVCodeChakusa("1").name2, L"１");
    // The stored " 12" keeps its leading blank, so " 12" matches and "12" does not.
    EXPECT_EQ(getJVCodeChakusa(" 12").name1, L"1/2馬身");
    EXPECT_TRUE(getJVCodeChakusa("12").name1.empty());
}

TEST_F(JVCodeDbTest, LaterRowWinsAndOnlyLowerTIsTrue)
{
    ASSERT_NO_THROW(load());
    // Both "L" and "L " land on the key "L"; the row inserted last supplies the name.
    EXPECT_EQ(getJVCodeGrade("L").name1, L"L");
    EXPECT_EQ(getJVCodeGrade("L").code, "L");

    struct Case {
        const char* code;
        bool f1, f2, f3;
    };
    // Only an exact lowercase "t" counts as true. "T", "true", NULL and "t " (whose trailing blank
    // VARCHAR keeps) all read false.
    for (const Case& c : {Case{"020", true, false, true}, Case{"021", false, false, false},
                          Case{"022", false, false, false}}) {
        SCOPED_TRACE(c.code);
        const JVCodeRaceKigouRecord r = getJVCodeRaceKigou(c.code);
        EXPECT_EQ(r.flag1, c.f1);
        EXPECT_EQ(r.flag2, c.f2);
        EXPECT_EQ(r.flag3, c.f3);
    }
    EXPECT_EQ(getJVCodeRaceKigou("020").name1, L"牝(指定)");
    EXPECT_TRUE(getJVCodeRaceKigou("022").name2.empty());

    const JVCodeUmaKigouRecord lottery = getJVCodeUmaKigou("01");
    // The horse-mark flags follow the same rule, so an upper-case "F" is simply false.
    EXPECT_FALSE(lottery.flag1 || lottery.flag2 || lottery.flag3);
    EXPECT_TRUE(lottery.flag4);
    EXPECT_EQ(lottery.name2, L"(S)");
    const JVCodeUmaKigouRecord foreign = getJVCodeUmaKigou("03");
    EXPECT_TRUE(foreign.flag1);
    EXPECT_FALSE(foreign.flag2 || foreign.flag3 || foreign.flag4);
}

TEST_F(JVCodeDbTest, ClassRuleAndTableRowsOfJouken)
{
    ASSERT_NO_THROW(load());
    // From 20190601 on, the class rule overrides the table row; earlier dates read the loaded
    // row's names.
    EXPECT_EQ(getJVCodeJouken("005", "20190601").name1, L"１勝クラス");
    EXPECT_EQ(getJVCodeJouken("005", "20190531").name1, L"５００万円以下");
    EXPECT_EQ(getJVCodeJouken("005", "20190531").name3, L"５００万下");
    // Code 008 has no class rule, so any date reads its table row.
    EXPECT_EQ(getJVCodeJouken("008", "20200105").name5, L"8,000,000 & LESS");
}

TEST_F(JVCodeDbTest, HelpersReadTheLoadedNames)
{
    ASSERT_NO_THROW(load());
    // Track 23 has category 2, so the second code "3" is looked up. Track 18 has category 1 and
    // uses the first code, "1".
    EXPECT_EQ(getBabaJoutai(getJVCodeTrack("23"), "1", "3").name1, L"重");
    EXPECT_EQ(getBabaJoutai(getJVCodeTrack("18"), "1", "3").name1, L"良");
    // The text is read in three-character pieces, "1  ", "H  " and " 12". Each piece is looked up
    // as a margin, and the names are joined with "+".
    EXPECT_EQ(buildChakusaText("1  H   12"), L"１+ハナ+1/2");
    // The unknown piece "ZZZ" adds no name, and the result keeps only the one separator after the
    // first name.
    EXPECT_EQ(buildChakusaText("1  ZZZ   "), L"１+");
    // A single piece gives its name with no separator.
    EXPECT_EQ(buildChakusaText("1  "), L"１");
}

TEST_F(JVCodeDbTest, MissingTableThrowsAndKeepsEarlierTables)
{
    // Dropping cd_weather makes the loader fail partway through its list of tables.
    run([](IBPP::Statement st) { st->Execute("DROP TABLE cd_weather"); });
    bool threw = false;
    try {
        load();
    } catch (const IBPP::Exception& e) {
        threw = true;
        // Firebird stores unquoted identifiers in upper case, so the message names CD_WEATHER.
        EXPECT_NE(std::string(e.ErrorMessage()).find("CD_WEATHER"), std::string::npos) << e.what();
    }
    // The table is recreated before the ASSERT, so later cases sharing the database still find it
    // even if this one fails.
    for (const TableDef& t : tableDefs())
        if (std::string(t.name) == "cd_weather") createTable(t);
    ASSERT_TRUE(threw);

    // Tables 1 to 12 were read before cd_weather; the rest stayed empty.
    EXPECT_EQ(getJVCodePlace("05").name1, L"東京競馬場");
    EXPECT_EQ(getJVCodeCondition("1").name1, L"良");
    // Nothing is kept from the failure point on: the failing table and every later one have no
    // rows.
    EXPECT_EQ(countJVCodeRows("cd_weather"), 0u);
    EXPECT_EQ(countJVCodeRows("cd_ijou"), 0u);
    EXPECT_EQ(countJVCodeRows("cd_minarai"), 0u);
    EXPECT_TRUE(getJVCodeMinarai(1).name1.empty());
}

}  // namespace

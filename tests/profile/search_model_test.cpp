// The searches without a display: patterns, statements and parameters,
// the kinds' limits, the birth-year list, and the rows and cell texts of
// the fixture's horses, people and races.
#include "search_model.h"
#include "dbaccess.h"
#include "jv_test_support.h"
#include "search_world.h"
#include "text_convert.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Converts to UTF-8 so results compare with the u8 literals of the cases.
std::string s(const wxString& w) { return std::string(w.utf8_str()); }

TEST(SearchPattern, MatchModesWrapTheTextUnescaped)
{
    struct Case {
        const char* text;
        SearchMatch match;
        const char* pattern;
    } const cases[] = {
        {"", SearchMatch::Exact, ""},          {"", SearchMatch::Prefix, "%"},
        {"", SearchMatch::Partial, "%%"},      {"", SearchMatch::None, ""},
        {"ウマ_%", SearchMatch::Partial, "%ウマ_%%"}, {"ウマ ", SearchMatch::Prefix, "ウマ %"},
        {"ウマ", SearchMatch::None, "ウマ"},
    };
    // Exact and None leave the text as it is, Prefix appends %, and Partial wraps the text in %.
    // The text's own % and _ are kept, so ウマ_% searched partially becomes %ウマ_%%.
    for (const Case& c : cases) EXPECT_EQ(s(searchPattern(u8(c.text), c.match)), c.pattern) << c.text;
}

TEST(SearchQuery, EachKindsStatementAndParametersInOrder)
{
    struct Case {
        SearchKind kind;
        const char* pattern;
        SearchOptions options;
        const char* suffix;  // what stands for "%s"; the race statement has none
        std::vector<std::string> params;
    } const cases[] = {
        {SearchKind::Uma, "%けるさーちガ%", {}, "", {"%ケルサーチガ%"}},
        {SearchKind::Uma, "ゔぁ%", {true, 0}, " AND ( masshou_flag='0' )", {"ヴァ%"}},
        {SearchKind::Uma, "%", {false, 2000}, " AND ( birthday>=? )", {"%", "2000-01-01"}},
        {SearchKind::Uma, "%", {true, 1980}, " AND ( masshou_flag='0' ) AND ( birthday>=? )", {"%", "1980-01-01"}},
        {SearchKind::Uma, "%", {false, 1979}, "", {"%"}},
        {SearchKind::Uma, "%ｹﾙｻｰﾁ_ｶﾞ%", {}, "", {"%ケルサーチ_ガ%"}},
        // Names full-width, readings half-width katakana, English names in
        // lower-case ASCII; the wildcards stay, their full-width forms too.
        {SearchKind::Jockey, "%たけ ユタカ%", {true, 0}, " AND ( masshou_flag='0' )",
         {"%たけ　ユタカ%", "%たけ　ユタカ%", "%ﾀｹ ﾕﾀｶ%", "%ﾀｹ ﾕﾀｶ%"}},
        {SearchKind::Jockey, "Take%", {}, "", {"Ｔａｋｅ%", "Ｔａｋｅ%", "Take%", "take%"}},
        {SearchKind::Trainer, "%ガーAb_Ｃ％＿%", {}, "",
         {"%ガーＡｂ_Ｃ％＿%", "%ガーＡｂ_Ｃ％＿%", "%ｶﾞｰAb_C％＿%", "%ｶﾞｰab_c％＿%"}},
        {SearchKind::Race, "%NHK杯2歳%", {}, nullptr,
         {"%ＮＨＫ杯２歳%", "%ＮＨＫ杯２歳%", "%ＮＨＫ杯２歳%", "%トライアル%", "%指定オープン"}},
        {SearchKind::Race, "", {}, nullptr, {"", "", "", "%トライアル%", "%指定オープン"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The options are the retired flag and the birth year. In these cases 1980 and 2000 add a
        // birthday condition bound to January 1st of that year, while 0 and 1979 add none.
        const auto q = searchQuery(c.kind, u8(c.pattern), c.options);
        ASSERT_TRUE(q);
        EXPECT_EQ(q->params, c.params);
        // No %s slot is left unfilled, and each ? has exactly one parameter. The count takes every
        // ? in the text, so none may stand inside a literal.
        EXPECT_EQ(q->sql.find("%s"), std::string::npos);
        EXPECT_EQ(std::count(q->sql.begin(), q->sql.end(), '?'), static_cast<long>(c.params.size()));
        if (c.suffix && c.kind == SearchKind::Uma) {
            // The horses' conditions stand in the sort of their keys, in both
            // plans, and in the count that chooses between them.
            for (const auto& [sql, tail] : {std::pair{q->sql, " PLAN SORT (UMA_SEARCH NATURAL) ORDER BY umaname , umacode )"},
                                            {q->manySql, " PLAN (UMA_SEARCH ORDER UMA_SEARCH_NAME) ORDER BY umaname , umacode )"},
                                            {q->probeSql, ""}}) {
                // The statement has its own blank before the condition, so with no options end
                // begins with two blanks, as in "  PLAN SORT ...".
                const std::string end = " " + std::string(c.suffix) + tail;
                // A plan's tail must appear somewhere in the statement. The probe statement has an
                // empty tail, so it must end with the condition.
                if (*tail) EXPECT_NE(sql.find(end), std::string::npos) << sql;
                else EXPECT_EQ(sql.substr(sql.size() - end.size()), end) << sql;
                EXPECT_EQ(std::count(sql.begin(), sql.end(), '?'), static_cast<long>(c.params.size()));
            }
        } else if (c.suffix) {
            // People statements end with the condition followed by their sort by reading.
            const std::string tail = " " + std::string(c.suffix) + " ORDER BY name_kana";
            EXPECT_EQ(q->sql.substr(q->sql.size() - tail.size()), tail) << q->sql;
        }
    }
    // The text is bound, never part of the statement.
    const auto q = searchQuery(SearchKind::Uma, u8("%' OR 1=1 --%"), {});
    ASSERT_TRUE(q);
    // The typed 1=1 shows up only among the parameters.
    EXPECT_EQ(q->sql.find("1=1"), std::string::npos);
}

TEST(SearchQuery, PatternsLongerThanTheKindTakesAreRefused)
{
    const std::wstring name18(18, L'ア');
    struct Case {
        SearchKind kind;
        size_t textLength;
        SearchMatch match;
        bool taken;
    } const cases[] = {
        {SearchKind::Uma, 18, SearchMatch::Partial, true},  {SearchKind::Uma, 19, SearchMatch::Partial, false},
        {SearchKind::Uma, 19, SearchMatch::Prefix, true},   {SearchKind::Uma, 20, SearchMatch::Prefix, false},
        {SearchKind::Uma, 20, SearchMatch::Exact, true},    {SearchKind::Uma, 21, SearchMatch::Exact, false},
        {SearchKind::Jockey, 48, SearchMatch::Partial, true}, {SearchKind::Jockey, 49, SearchMatch::Partial, false},
        {SearchKind::Trainer, 50, SearchMatch::Exact, true}, {SearchKind::Trainer, 51, SearchMatch::Exact, false},
        {SearchKind::Race, 58, SearchMatch::Partial, true},  {SearchKind::Race, 59, SearchMatch::Partial, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.textLength));
        // The limit counts the pattern with its wildcards. A horse takes 20: 18 characters partial
        // (20 with both %), 19 prefix or 20 exact. People take 50 and races 60.
        const wxString pattern = searchPattern(wxString(std::wstring(c.textLength, L'ア')), c.match);
        EXPECT_EQ(searchQuery(c.kind, pattern, {}).has_value(), c.taken);
    }
    EXPECT_EQ(std::string(searchKindInfo(SearchKind::Uma).refusal), "馬名は18文字以内で指定してください。");
    EXPECT_EQ(std::string(searchKindInfo(SearchKind::Race).refusal), "レース名は60文字以内で指定してください");
}

TEST(SearchBirthYears, OneItemAYearDownTo1980ThenNone)
{
    const auto items = birthYearItems(2024);
    // Years 2024 down to 1980 give 45 items, indices 0 to 44, and 指定なし makes the 46th.
    ASSERT_EQ(items.size(), 46u);
    EXPECT_EQ(s(items.front()), "2024年以降");
    EXPECT_EQ(s(items[44]), "1980年以降");
    EXPECT_EQ(s(items.back()), "指定なし");
    // Item 24 is 2000, as 2024 - 24. The last item stands for no year, 0.
    EXPECT_EQ(s(items[static_cast<size_t>(birthYearItemOf2000(2024))]), "2000年以降");
    EXPECT_EQ(birthYearOfItem(2024, 24), 2000);
    EXPECT_EQ(birthYearOfItem(2024, 45), 0);
    // Before 1980 only 指定なし is left.
    ASSERT_EQ(birthYearItems(1979).size(), 1u);
    EXPECT_EQ(birthYearOfItem(1979, 0), 0);
}

// ------------------------------------------------------------------ rows

class SearchRowsTest : public ::testing::Test {
protected:
    // searchWorld builds once per process, so every suite that calls it shares the same rows.
    static void SetUpTestSuite() { searchworld::searchWorld(); }

    // As the dialog searches a typed text.
    static std::vector<IBPP::Row> Find(SearchKind kind, const char* typed, SearchOptions options = {},
                                       SearchMatch match = SearchMatch::Partial)
    {
        // searchText normalises the typed text before it becomes a pattern. A refused query fails
        // the test and yields no rows.
        const auto q = searchQuery(kind, searchPattern(searchText(u8(typed)), match), options);
        EXPECT_TRUE(q);
        return q ? runSearchQuery(*q) : std::vector<IBPP::Row>{};
    }
    // The codes are sorted, so the expected lists must be written in code order too.
    static std::vector<std::string> Codes(const std::vector<IBPP::Row>& rows)
    {
        std::vector<std::string> codes;
        for (const auto& r : rows) codes.push_back(searchRowCode(r));
        std::sort(codes.begin(), codes.end());
        return codes;
    }
    static std::vector<std::string> Cells(SearchKind kind, const IBPP::Row& row, const IBPP::Date& today)
    {
        std::vector<std::string> out;
        for (const wxString& c : searchCells(kind, row, today)) out.push_back(s(c));
        return out;
    }
    // Expects exactly one row. With none, it returns an empty Row rather than reading past the
    // vector.
    static IBPP::Row Only(const std::vector<IBPP::Row>& rows)
    {
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? IBPP::Row() : rows.front();
    }
};

TEST_F(SearchRowsTest, HorsesByKatakanaOrHiraganaWithRetiredAndBirthYearFilters)
{
    using namespace searchworld;
    // These are in code order, 1999 before 2000 before 2003, because Codes sorts.
    const std::vector<std::string> all = {kHorse1999, kHorse2000, kHorse2003};
    EXPECT_EQ(Codes(Find(SearchKind::Uma, "ケルサーチ")), all);
    EXPECT_EQ(Codes(Find(SearchKind::Uma, "けるさーち")), all);
    // A partial match may fall inside the name: only ケルサーチガーデン holds るさーちが.
    EXPECT_EQ(Codes(Find(SearchKind::Uma, "るさーちが")), std::vector<std::string>{kHorse2000});
    EXPECT_EQ(Codes(Find(SearchKind::Uma, "けるさーちばーど", {}, SearchMatch::Exact)),
              std::vector<std::string>{kHorse1999});
    // Leaving out retired horses drops kHorse1999.
    EXPECT_EQ(Codes(Find(SearchKind::Uma, "ケルサーチ", {true, 0})), (std::vector<std::string>{kHorse2000, kHorse2003}));
    // 2000年以降 takes the horse born on its first day, not the one of the day before.
    EXPECT_EQ(Codes(Find(SearchKind::Uma, "ケルサーチ", {false, 2000})),
              (std::vector<std::string>{kHorse2000, kHorse2003}));
    EXPECT_EQ(Codes(Find(SearchKind::Uma, "ケルサーチ", {false, 2001})), std::vector<std::string>{kHorse2003});
    // Item 45 of 2024 is 指定なし, year 0, so no birth-year filter applies.
    EXPECT_EQ(Codes(Find(SearchKind::Uma, "ケルサーチ", {false, birthYearOfItem(2024, 45)})), all);
    // The user's wildcards stay wildcards.
    EXPECT_EQ(Codes(Find(SearchKind::Uma, "ケルサーチ_ー", {}, SearchMatch::Prefix)),
              (std::vector<std::string>{kHorse1999, kHorse2000}));
    // Exact needs the whole name. The prefix case above matched ケルサーチバード and ケルサーチガーデン, where _
    // takes バ and ガ, but not ジョーカー.
    EXPECT_TRUE(Find(SearchKind::Uma, "ケルサーチ", {}, SearchMatch::Exact).empty());
}

// Many matches among the first names walk the names in order, fewer are
// sorted after the scan: either way the same first 200.
TEST_F(SearchRowsTest, HorsesAreTheFirst200ByNameWithEqualNamesInCodeOrder)
{
    // Horses in pairs of one name, the later code with the earlier name; the
    // name's number (full-width, as names are stored) runs down from 600 as
    // the codes run up.
    const int horses = 1202;
    // The name's number is (1201 - i) / 2 in integer arithmetic, padded to three digits. i = 0 and
    // 1 give 600, i = 2 gives 599, and i = 1200 and 1201 give 000.
    std::string number = "LPAD(CAST((" + std::to_string(horses - 1) + " - :i) / 2 AS VARCHAR(3)), 3, '0')";
    // Each ASCII digit is replaced by its full-width form, ０ plus d.
    for (int d = 0; d < 10; ++d)
        number = "REPLACE(" + number + ", '" + std::to_string(d) + "', '" + s(wxString(wchar_t(L'０' + d))) + "')";
    // One block inserts all 1202 horses, with codes 2010000000 to 2010001201.
    jvExecute({"EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < " + std::to_string(horses) + ") DO BEGIN "
               "INSERT INTO uma(umacode,data_kubun,masshou_flag,birthday,umaname,sex,honshoukin,fukashoukin,"
               "shuutokushoukin) VALUES('2010' || LPAD(CAST(:i AS VARCHAR(6)), 6, '0'),'1','0','2010-04-01',"
               "'ジュンバンテスト' || " + number + ",'1',0,0,0); i = i + 1; END END"});
    struct Case {
        const char* text;
        const char* numbers;  // what the name's number starts with
    } const cases[] = {{"ジュンバンテスト", ""}, {"ジュンバンテスト1", "1"}, {"ジュンバンテスト6", "6"},
                       {"ジュンバンテスト59", "59"}};
    // The empty number matches all 1202 horses and keeps the 200 with numbers 000 to 099. 1 gives
    // numbers 100 to 199, 200 horses. 6 gives only 600, two horses. 59 gives 590 to 599, twenty
    // horses.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::pair<std::string, std::string>> expected;
        for (int i = 0; i < horses; ++i) {
            // The same formula in ASCII digits is enough, since only prefixes and order are
            // compared, and the consecutive full-width digits sort the same way.
            const std::string number = wxString::Format("%03d", (horses - 1 - i) / 2).ToStdString();
            if (number.rfind(c.numbers, 0) == 0)
                expected.emplace_back(number, wxString::Format("2010%06d", i).ToStdString());
        }
        // Sorting the pairs orders by the name's number, then by code for the two horses that
        // share a name.
        std::sort(expected.begin(), expected.end());
        if (expected.size() > 200) expected.resize(200);
        std::vector<std::string> codes;
        for (const auto& e : expected) codes.push_back(e.second);
        std::vector<std::string> found;
        // Unlike Codes, this keeps the rows' own order, since the order is what is tested.
        for (const IBPP::Row& r : Find(SearchKind::Uma, c.text)) found.push_back(searchRowCode(r));
        EXPECT_EQ(found, codes);
    }
    // Removes every row of the block so that other tests see only the fixture.
    jvExecute({"DELETE FROM uma WHERE umacode STARTING WITH '2010'"});
}

// The search reads a mirror of uma: every later write of a horse reaches it.
TEST_F(SearchRowsTest, HorsesAreFoundAsTheirLatestWriteLeftThem)
{
    jvExecute("INSERT INTO uma(umacode,data_kubun,masshou_flag,birthday,umaname,sex,honshoukin,fukashoukin,"
              "shuutokushoukin) VALUES('2011100001','1','0','2011-04-01','カキカエテスト','1',0,0,0)", {});
    // Born 2011-04-01 and active, the horse passes both filters.
    EXPECT_EQ(Codes(Find(SearchKind::Uma, "カキカエテスト", {true, 2011})), std::vector<std::string>{"2011100001"});
    // Renames and retires the horse in one write.
    jvExecute("UPDATE uma SET umaname='カキカエアト', masshou_flag='1' WHERE umacode='2011100001'", {});
    EXPECT_TRUE(Find(SearchKind::Uma, "カキカエテスト").empty());
    EXPECT_TRUE(Find(SearchKind::Uma, "カキカエアト", {true, 0}).empty());
    EXPECT_EQ(Codes(Find(SearchKind::Uma, "カキカエアト")), std::vector<std::string>{"2011100001"});
    // A birthday before 2011 now fails the 2011 filter.
    jvExecute("UPDATE uma SET birthday='2010-12-31' WHERE umacode='2011100001'", {});
    EXPECT_TRUE(Find(SearchKind::Uma, "カキカエアト", {false, 2011}).empty());
    jvExecute("DELETE FROM uma WHERE umacode='2011100001'", {});
    // Once deleted, the horse is found by no name.
    EXPECT_TRUE(Find(SearchKind::Uma, "カキカエアト").empty());
}

// What users type as they type it: half-width kana, full-width Latin
// letters, an ASCII blank between family and given name, blanks around the
// text; "%" and "_" stay wildcards, "％" and "＿" are characters.
TEST_F(SearchRowsTest, TypedTextsFindTheNamesTheyMean)
{
    using namespace searchworld;
    struct Case {
        SearchKind kind;
        const char* typed;
        std::vector<std::string> codes;  // the rows found, or some of them with `column`
        int column = 0;                  // when set: every row's text there holds `each`
        const char* each = "";
    } const cases[] = {
        {SearchKind::Uma, "ｹﾙｻｰﾁｶﾞｰﾃﾞﾝ", {kHorse2000}},
        {SearchKind::Uma, "けるさーちが　", {kHorse2000}},
        {SearchKind::Uma, " ケルサーチ", {kHorse1999, kHorse2000, kHorse2003}},
        {SearchKind::Uma, "ｹﾙｻｰﾁｶﾞｰﾃﾞ_", {kHorse2000}},
        {SearchKind::Uma, "ｹﾙ%ｼﾞｮ", {kHorse2003}},
        {SearchKind::Uma, "ケルサーチ＿", {}},
        {SearchKind::Uma, "ケルサーチ％", {}},
        {SearchKind::Jockey, "ＴＡＫＡ", {kTakahashiJockey}, 7, "taka"},
        {SearchKind::Jockey, "高橋 進", {kTakahashiJockey}, 4, "高橋　進"},
        {SearchKind::Jockey, "高橋 進 ", {kTakahashiJockey}, 4, "高橋　進"},
        {SearchKind::Jockey, "たかはし　すすむ", {kTakahashiJockey}, 5, "ﾀｶﾊｼ ｽｽﾑ"},
        {SearchKind::Trainer, "ｋｅｒｕｓｅａｒｃｈ　ｓ", {kRetiredTrainer}},
        {SearchKind::Race, "NHK杯2歳", {kLatinRace}},
        {SearchKind::Race, "　ケルサーチ記念 ", {kGradedRace, kBracketRace}},
    };
    // ｹﾙｻｰﾁｶﾞｰﾃﾞ_ finds only ガーデン, since _ takes one character. ｹﾙ%ｼﾞｮ finds ジョーカー. ＿ or ％ after
    // ケルサーチ matches nothing, because no name holds them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::vector<IBPP::Row> rows = Find(c.kind, c.typed);
        std::vector<std::string> codes = Codes(rows);
        // Without a column, the found codes must be exactly the listed ones.
        if (c.column == 0) {
            std::vector<std::string> expected = c.codes;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(codes, expected);
            continue;
        }
        // With a column, other rows may match too. The listed codes must be among the found ones,
        // and each row's lower-cased text in that column must hold each. ＴＡＫＡ therefore needs taka
        // in column 7.
        for (const std::string& code : c.codes)
            EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
        for (const IBPP::Row& row : rows)
            EXPECT_NE(s(ibppGetWxString(row, c.column).Lower()).find(c.each), std::string::npos)
                << s(ibppGetWxString(row, c.column));
    }
}

TEST_F(SearchRowsTest, HorseCells)
{
    const IBPP::Date today(2004, 3, 1);
    // On 2004-03-01 the colt born in 2000 is 4, and the filly born 1999-12-31 is 5 though not yet
    // 5 full years old, so horse ages count calendar years. The prizes 12000 + 340 = 12340 show as
    // 123万円 and 5500 as 55万円, a hundredth of the stored sum.
    EXPECT_EQ(Cells(SearchKind::Uma, Only(Find(SearchKind::Uma, "ケルサーチガーデン")), today),
              (std::vector<std::string>{"ケルサーチガーデン", "牡4歳", "", "2000", "123万円", "55万円", "調教師甲",
                                        "チチウマ", "ハハウマ", "ハハチチ"}));
    const auto retired = Cells(SearchKind::Uma, Only(Find(SearchKind::Uma, "ケルサーチバード")), today);
    EXPECT_EQ(retired[1], "牝5歳");
    // Only the retired horse has × in the third cell.
    EXPECT_EQ(retired[2], "×");
    EXPECT_EQ(Cells(SearchKind::Uma, Only(Find(SearchKind::Uma, "ケルサーチジョー")), today)[1], "ｾﾝ1歳");
}

TEST_F(SearchRowsTest, PeopleByNameReadingOrEnglishName)
{
    using namespace searchworld;
    const std::vector<std::string> jockeys = {kJockey, kRetiredJockey, kOtherJockey};
    for (const char* text : {"ケルサーチ", "けるさーち", "ｹﾙｻｰﾁ", "KERUSEARCH", "kerusearch", "検索"})
        EXPECT_EQ(Codes(Find(SearchKind::Jockey, text)), jockeys) << text;
    EXPECT_EQ(Codes(Find(SearchKind::Jockey, "検索太", {}, SearchMatch::Exact)), std::vector<std::string>{kJockey});
    EXPECT_EQ(Codes(Find(SearchKind::Jockey, "けるさーち", {true, 0})),
              (std::vector<std::string>{kJockey, kOtherJockey}));
    EXPECT_EQ(Codes(Find(SearchKind::Trainer, "ＫＥＲＵＳＥＡＲＣＨ")), (std::vector<std::string>{kTrainer, kRetiredTrainer}));
    EXPECT_EQ(Codes(Find(SearchKind::Trainer, "Kerusearch S")), std::vector<std::string>{kRetiredTrainer});
    EXPECT_EQ(Codes(Find(SearchKind::Trainer, "けるさーち", {true, 0})), std::vector<std::string>{kTrainer});
}

TEST_F(SearchRowsTest, PeopleCells)
{
    const IBPP::Date before(2024, 5, 19), on(2024, 5, 20);
    const IBPP::Row jockey = Only(Find(SearchKind::Jockey, "検索太"));
    // People ages count full years from the birthday: the jockey born 1990-05-20 is 33 on
    // 2024-05-19 and 34 on 2024-05-20.
    EXPECT_EQ(Cells(SearchKind::Jockey, jockey, before),
              (std::vector<std::string>{"検索　太郎", "ｹﾙｻｰﾁ ﾀﾛｳ", "KeruSearch Taro", "関東", "☆", "",
                                        "1990年05月20日(33才)", "調教師乙", "男"}));
    EXPECT_EQ(Cells(SearchKind::Jockey, jockey, on)[6], "1990年05月20日(34才)");
    // The retired jockey's NULL birthday leaves its cell empty. The invited area 香港 stands,
    // without its blanks, in the fourth cell where kJockey shows 関東. A NULL stable shows フリー.
    EXPECT_EQ(Cells(SearchKind::Jockey, Only(Find(SearchKind::Jockey, "検索花")), on),
              (std::vector<std::string>{"検索　花子", "ｹﾙｻｰﾁ ﾊﾅｺ", "KeruSearch Hanako", "香港", "", "×", "",
                                        "フリー", "女"}));
    // A stable name of blanks also shows フリー, and sex 0 shows －.
    const auto other = Cells(SearchKind::Jockey, Only(Find(SearchKind::Jockey, "検索次")), on);
    EXPECT_EQ(other[3], "関西");
    EXPECT_EQ(other[7], "フリー");
    EXPECT_EQ(other[8], "－");
    EXPECT_EQ(Cells(SearchKind::Trainer, Only(Find(SearchKind::Trainer, "検索一")), before),
              (std::vector<std::string>{"検索　一郎", "ｹﾙｻｰﾁ ｲﾁﾛｳ", "KeruSearch Ichiro", "関西", "",
                                        "1960年05月20日(63才)"}));
    // A retired trainer shows ×, and a NULL birthday leaves the birth cell empty.
    const auto retired = Cells(SearchKind::Trainer, Only(Find(SearchKind::Trainer, "検索三")), on);
    EXPECT_EQ(retired[4], "×");
    EXPECT_EQ(retired[5], "");
}

TEST_F(SearchRowsTest, RacesByNameSubtitleOrBracketedTextOfTheTenCourses)
{
    using namespace searchworld;
    // Not the bracketed トライアル, not the one ending in 指定オープン, not course 30.
    EXPECT_EQ(Codes(Find(SearchKind::Race, "ケルサーチ")),
              (std::vector<std::string>{kGradedRace, kUngradedRace, kBracketRace, kSubtitleRace}));
    // Its bracketed text holds トライアル, which the fourth parameter rules out as a match.
    EXPECT_TRUE(Find(SearchKind::Race, "ケルサーチトライアル").empty());
    // Course 30 is not among the ten courses searched.
    EXPECT_TRUE(Find(SearchKind::Race, "ケルサーチ地方").empty());
    // The trial race is still found by its main name. The トライアル rule only stops its bracketed text
    // from matching.
    EXPECT_EQ(Codes(Find(SearchKind::Race, "桜花賞前哨")), std::vector<std::string>{kTrialRace});
}

TEST_F(SearchRowsTest, RacesComeNewestFirstWhateverTheirNames)
{
    using namespace searchworld;
    // Keeps the rows in their order, unlike Codes.
    const auto codes = [](const std::vector<IBPP::Row>& rows) {
        std::vector<std::string> out;
        for (const IBPP::Row& r : rows) out.push_back(searchRowCode(r));
        return out;
    };
    EXPECT_EQ(codes(Find(SearchKind::Race, "シオン")), kShionRaces);
    // Of more races than it lists, a search lists the newest.
    const auto many = Find(SearchKind::Race, kManyRacesName);
    // Of the 230 weekly races, the 200 newest come back. 2005-05-29 is first, and 2001-08-05, 210
    // days after the first race, is last.
    ASSERT_EQ(many.size(), 200u);
    EXPECT_EQ(searchRowCode(many.front()), "200505290509");
    EXPECT_EQ(searchRowCode(many.back()), "200108050509");
}

TEST_F(SearchRowsTest, RaceCells)
{
    const IBPP::Date today(2024, 1, 1);
    // Exact, because a partial search would also find the bracketed ケルサーチ記念競走. Grade A adds (Ｇ１)
    // to the name, and course 05 shows as 東京.
    EXPECT_EQ(Cells(SearchKind::Race, Only(Find(SearchKind::Race, "ケルサーチ記念", {}, SearchMatch::Exact)), today),
              (std::vector<std::string>{"1995年04月05日", "ケルサーチ記念(Ｇ１)", "東京", "芝2400m", "オープン", "",
                                        ""}));
    EXPECT_EQ(Cells(SearchKind::Race, Only(Find(SearchKind::Race, "ケルサーチ特別")), today)[1], "ケルサーチ特別");
    // A subtitle match still shows the main name in the name cell, with the subtitle in the sixth
    // cell.
    const auto subtitle = Cells(SearchKind::Race, Only(Find(SearchKind::Race, "ケルサーチ副題")), today);
    EXPECT_EQ(subtitle[1], "春風ステークス");
    EXPECT_EQ(subtitle[2], "中山");
    EXPECT_EQ(subtitle[5], "ケルサーチ副題カップ");
    // The bracketed text fills the last cell.
    EXPECT_EQ(Cells(SearchKind::Race, Only(Find(SearchKind::Race, "記念競走")), today)[6], "ケルサーチ記念競走");
}

}  // namespace

/*
 * Tests the code-table tools: reading CSV text and writing it out as a script of INSERT
 * statements. parseCsv must follow RFC 4180 quoting and report malformed input with its line.
 * sqlTextLiteral must double quotes and write each semicolon as ASCII_CHAR(59). tableInserts must
 * write one INSERT per data row, in a script that checkSplitScript accepts, and must reject bad
 * headers, row widths, integers and UTF-8. The last test pins which columns
 * isCodeTableIntegerColumn treats as integers.
 */
#include "code_inserts.h"
#include "sql_split.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// One CSV input and the rows parseCsv must return for it.
struct CsvCase {
    std::string text;
    CsvRows rows;
};

TEST(ParseCsv, ReadsRfc4180)
{
    // The cases cover LF and CRLF line ends, a missing final line end, spaces kept inside quotes
    // ("1  " keeps both), commas, doubled quotes and a newline inside a quoted field, and a UTF-8
    // byte-order mark that is dropped. A lone comma gives two empty fields, and empty text gives
    // no rows at all.
    const CsvCase cases[] = {
        {"code,name1\n01,a\n", {{"code", "name1"}, {"01", "a"}}},
        {"code,name1\r\n01,a", {{"code", "name1"}, {"01", "a"}}},
        {"c,n\n\"1  \",\n", {{"c", "n"}, {"1  ", ""}}},
        {"c,n\n1,\"1,000,000 & LESS\"\n", {{"c", "n"}, {"1", "1,000,000 & LESS"}}},
        {"c,n\n1,\"say \"\"hi\"\"\"\n", {{"c", "n"}, {"1", "say \"hi\""}}},
        {"c,n\n1,\"two\nlines\"\n2,x\n", {{"c", "n"}, {"1", "two\nlines"}, {"2", "x"}}},
        {"\xEF\xBB\xBF" "c\n1\n", {{"c"}, {"1"}}},
        {",\n", {{"", ""}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseCsv(c.text), c.rows) << "text: \"" << c.text << "\"";
}

TEST(ParseCsv, RejectsMalformedInputWithLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"c,n\n1,\"open\n", "line 2: unterminated quoted field"},
        {"c,n\n1,\"a\"b\n", "line 2: text after a closing quote"},
        {"c,n\n1,a\"b\n", "line 2: quote inside an unquoted field"},
    };
    for (const auto& [text, message] : cases) {
        try {
            parseCsv(text);
            // Reached only when parseCsv returns, that is, when malformed text was accepted.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST(SqlTextLiteral, DoublesQuotesAndNeverWritesASemicolon)
{
    // Quotes are doubled before the split at semicolons, so "';" becomes '''' || ASCII_CHAR(59) ||
    // ''. The concatenation rebuilds the semicolon when the statement runs, while the script text
    // holds none. Multibyte text passes through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"", "''"},
        {"東京", "'東京'"},
        {"it's", "'it''s'"},
        {"a;b", "'a' || ASCII_CHAR(59) || 'b'"},
        {";", "'' || ASCII_CHAR(59) || ''"},
        {"';", "'''' || ASCII_CHAR(59) || ''"},
    };
    for (const auto& [value, literal] : cases)
        EXPECT_EQ(sqlTextLiteral(value), literal) << "value: " << value;
}

TEST(TableInserts, OneStatementPerRowThatSplitsCleanly)
{
    // The header gives the column list. code stays quoted text even with a leading space (" 12"),
    // while track_category is written bare (1, -2) because it counts as an integer column.
    const CsvRows rows = {{"code", "track_category", "name1"},
                          {"10", "1", "芝;直線"},
                          {" 12", "-2", "o'clock"}};
    const std::string script = tableInserts("cd_track", rows, isCodeTableIntegerColumn);
    EXPECT_EQ(script,
              "INSERT INTO cd_track(code,track_category,name1) VALUES('10',1,'芝' || ASCII_CHAR(59) "
              "|| '直線');\n"
              "INSERT INTO cd_track(code,track_category,name1) VALUES(' 12',-2,'o''clock');\n");
    // checkSplitScript rejects white space after the last semicolon, so the final newline is cut
    // off before the check.
    EXPECT_EQ(checkSplitScript(script.substr(0, script.size() - 1)), "");
    // The splitter cuts at every semicolon, so the newline after the last one is a third piece.
    EXPECT_EQ(splitSqlStatements(script.c_str()).size(), 3u);  // two rows and the last line end
}

TEST(TableInserts, RejectsBadTables)
{
    const std::pair<CsvRows, const char*> cases[] = {
        {{}, "no header line"},
        {{{"code", "name1"}}, "no rows"},
        {{{"id", "name1"}, {"1", "a"}}, "line 1: the first column must be \"code\""},
        {{{"code", "Name 1"}, {"1", "a"}}, "line 1: bad column name \"Name 1\""},
        {{{"code", "name1"}, {"1"}}, "row 1: 1 fields, the header has 2"},
        {{{"code", "mawari"}, {"1", "x"}}, "row 1: column mawari is not an integer: \"x\""},
        {{{"code", "mawari"}, {"1", ""}}, "row 1: column mawari is not an integer: \"\""},
        {{{"code", "name1"}, {"1", "\xFF"}}, "row 1: column name1 is not valid UTF-8"},
        {{{"code", "name1"}, {"1", "\xE6\x9D"}}, "row 1: column name1 is not valid UTF-8"},
    };
    for (const auto& [rows, message] : cases) {
        try {
            tableInserts("cd_track", rows, isCodeTableIntegerColumn);
            ADD_FAILURE() << "accepted: " << message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST(CodeTables, IntegerColumnsAreTheFourIntegerKeysAndTheCourseAttributes)
{
    // There are 23 code tables; every one is checked for its code, name1 and flag1 columns.
    EXPECT_EQ(codeTableNames().size(), 23u);
    for (const auto& table : codeTableNames()) {
        // Only these four tables have an integer code. In every table, name1 and flag1 stay text.
        const bool integerKey = table == "cd_track_category" || table == "cd_mawari"
            || table == "cd_uchi_soto" || table == "cd_sikibetsu";
        EXPECT_EQ(isCodeTableIntegerColumn(table, "code"), integerKey) << table;
        EXPECT_FALSE(isCodeTableIntegerColumn(table, "name1")) << table;
        EXPECT_FALSE(isCodeTableIntegerColumn(table, "flag1")) << table;
    }
    // A course attribute in cd_track, checked as the one case outside the code column.
    EXPECT_TRUE(isCodeTableIntegerColumn("cd_track", "uchi_soto"));
}

} // namespace

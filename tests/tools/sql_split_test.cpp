/*
 * Tests the statement splitter and the checker for scripts that will be run through it.
 * splitSqlStatements cuts at every semicolon, ignoring quotes and comments. It leaves out only the
 * empty piece after a final semicolon. checkSplitScript returns an empty string when that plain
 * cut yields whole statements. Otherwise it returns a one-line reason that names the line.
 */
#include "sql_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An input and the pieces splitSqlStatements must return for it.
struct SplitCase {
    const char* text;
    std::vector<std::string> pieces;
};

TEST(SplitSqlStatements, EverySemicolonSeparates)
{
    // "a;\n" yields a piece holding just the newline, which is why the checker rejects white space
    // after the last semicolon. ";" and "" both give one empty piece.
    const SplitCase cases[] = {
        {"a;b", {"a", "b"}},
        {"a;b;", {"a", "b"}},
        {"a;;b", {"a", "", "b"}},
        {"a;\n", {"a", "\n"}},
        {"no semicolon at all", {"no semicolon at all"}},
        {"", {""}},
        {";", {""}},
        {" a ;\tb ", {" a ", "\tb "}},
        // Quotes and comments mean nothing to the splitter.
        {"x';'y", {"x'", "'y"}},
        {"-- c;\nz", {"-- c", "\nz"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitSqlStatements(c.text), c.pieces) << "text: \"" << c.text << "\"";
}

// A script and a part of the reason expected for it.
struct CheckCase {
    std::string text;
    const char* reasonPart;  // nullptr: the script is fine
};

TEST(CheckSplitScript, AcceptsOnlyScriptsThatSplitIntoWholeStatements)
{
    // A doubled quote stays inside its literal or identifier, so the semicolon in 'it'';s' is
    // still quoted and rejected. ASCII_CHAR(59) is the accepted way to carry one. The zero-byte
    // case is built with an explicit length of 4 so that the string keeps the byte.
    const CheckCase cases[] = {
        {"CREATE TABLE t(a integer);", nullptr},
        {"a;b", nullptr},
        {"a;\nb;", nullptr},
        {"-- heading\na;\n/* b */ b", nullptr},
        {"INSERT INTO t VALUES('it''s');", nullptr},
        {"SELECT \"a\"\"b\" FROM t", nullptr},
        {"INSERT INTO t VALUES('a' || ASCII_CHAR(59) || 'b');", nullptr},
        {"INSERT INTO t VALUES('a;b');", "'...' literal"},
        {"INSERT INTO t VALUES('it'';s');", "'...' literal"},
        {"SELECT \"a;b\" FROM t;", "\"...\" identifier"},
        {"a; -- one; two\nb", "-- comment"},
        {"a;\n/* x; */ b", "/* */ comment"},
        {"a;;b", "empty statement"},
        {";a", "empty statement"},
        {"a;\n-- only a comment\n;b", "empty statement"},
        {"", "no statement"},
        {"  \n-- nothing\n", "no statement"},
        {"a;\n", "white space after the last semicolon"},
        {"a; ", "white space after the last semicolon"},
        {"a;\n-- end", "only a comment"},
        {"INSERT INTO t VALUES('open", "unterminated '...' literal"},
        {"a /* open", "unterminated /* */ comment"},
        {std::string("a;\0b", 4), "zero byte"},
    };
    for (const auto& c : cases) {
        const std::string reason = checkSplitScript(c.text);
        if (!c.reasonPart) {
            EXPECT_EQ(reason, "") << "text: \"" << c.text << "\"";
        } else {
            EXPECT_NE(reason.find(c.reasonPart), std::string::npos)
                << "text: \"" << c.text << "\", reason: \"" << reason << "\"";
            // Any reason must fit on one line.
            EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
        }
    }
}

TEST(CheckSplitScript, ReasonNamesTheLine)
{
    EXPECT_EQ(checkSplitScript("a;\nb;\nINSERT INTO t VALUES('x;y')"),
              "line 3: semicolon inside a '...' literal");
    EXPECT_EQ(checkSplitScript("a;\n\n;"), "line 3: empty statement");
    EXPECT_EQ(checkSplitScript("a;\nb;\n\n"),
              "line 2: white space after the last semicolon (an empty statement)");
}

} // namespace

// Checks the archive the build produced, as the program will read it.
#include "code_inserts.h"
#include "sql_split.h"

#include <unzip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Reads each entry of the zip at path with minizip into name and content pairs, in archive order.
// A failure to open the archive, or to read an entry's header, fails the test and returns the
// entries read so far.
Entries readArchive(const char* path)
{
    Entries entries;
    unzFile zf = unzOpen64(path);
    if (!zf) {
        ADD_FAILURE() << "cannot open " << path;
        return entries;
    }
    for (int rc = unzGoToFirstFile(zf); rc == UNZ_OK; rc = unzGoToNextFile(zf)) {
        unz_file_info64 info;
        char name[520];
        if (unzGetCurrentFileInfo64(zf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzOpenCurrentFile(zf) != UNZ_OK) {
            ADD_FAILURE() << "bad entry in " << path;
            break;
        }
        // The buffer is sized from the entry's header, so a short read shows up as a count
        // mismatch below.
        std::string data(info.uncompressed_size, '\0');
        const int got = unzReadCurrentFile(zf, data.data(), static_cast<unsigned>(data.size()));
        EXPECT_EQ(got, static_cast<int>(data.size())) << name;
        EXPECT_EQ(unzCloseCurrentFile(zf), UNZ_OK) << name;
        entries.emplace_back(name, std::move(data));
    }
    unzClose(zf);
    return entries;
}

const Entries& archive()
{
    // Read once, on first use, and shared by every test in the process.
    static const Entries entries = readArchive(KT_SQLRESOURCE_PATH);
    return entries;
}

bool startsWith(const std::string& s, const std::string& prefix)
{
    // rfind starting at position 0 can match only at the start of s.
    return s.rfind(prefix, 0) == 0;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string entriesWithPrefix(const std::string& prefix)
{
    std::string all;
    for (const auto& [name, data] : archive())
        if (startsWith(name, prefix))
            all += data + "\n";
    return all;
}

TEST(SqlResource, HoldsTheEntriesOfTheThreeDatabases)
{
    std::map<std::string, int> prefixes;
    for (const auto& [name, data] : archive()) {
        EXPECT_FALSE(data.empty()) << name;
        // The key is the name up to and including its first slash; a name without one gives "",
        // because npos + 1 wraps to 0.
        prefixes[name.substr(0, name.find('/') + 1)]++;
    }
    for (const char* name : {"user/user.sql", "user/insert.sql", "vxinit/vux_comment.sql"}) {
        EXPECT_TRUE(std::any_of(archive().begin(), archive().end(),
                                [&](const auto& e) { return e.first == name; }))
            << name;
    }
    EXPECT_GE(prefixes["jvspec/"], 1);
    EXPECT_GE(prefixes["insert/"], 1);
}

TEST(SqlResource, EverySplitEntrySplitsIntoWholeStatements)
{
    for (const auto& [name, data] : archive()) {
        // Entries under init/, jvsearch/ and vxinit/ are left out; all the others must pass
        // checkSplitScript.
        if (startsWith(name, "init/") || startsWith(name, "jvsearch/") || startsWith(name, "vxinit/"))
            continue;
        EXPECT_EQ(checkSplitScript(data), "") << name;
    }
}

TEST(SqlResource, CodeTableRowsAreThere)
{
    const std::string inserts = entriesWithPrefix("insert/");
    EXPECT_NE(inserts.find("INSERT INTO cd_place(code,name1,name2,name3,name4,name5,name6) "
                           "VALUES('05','東京競馬場',"),
              std::string::npos);
    EXPECT_NE(inserts.find("INSERT INTO cd_grade(code,name1) VALUES('L','L')"),
              std::string::npos);
    // Each code table needs at least one INSERT in the insert/ entries.
    for (const auto& table : codeTableNames())
        EXPECT_NE(inserts.find("INSERT INTO " + table + "("), std::string::npos) << table;
}

// Column names of "CREATE TABLE <table>(...)" in order, constraints left out.
std::vector<std::string> createdColumns(const std::string& ddl, const std::string& table)
{
    // The match needs the lowercased text "create table <table>(", with no space before the
    // parenthesis; without it the result is empty.
    std::vector<std::string> columns;
    const std::string lowered = lower(ddl);
    auto pos = lowered.find("create table " + table + "(");
    if (pos == std::string::npos)
        return columns;
    // Moves to the first character after the opening parenthesis.
    pos = lowered.find('(', pos) + 1;
    int depth = 0;
    std::string item;
    for (; pos < lowered.size(); ++pos) {
        const char c = lowered[pos];
        // Only a comma or ")" at depth 0 ends a column item, so "char(2)" or "numeric(10,2)" stay
        // inside their item. The outer ")" also ends the scan.
        if (depth == 0 && (c == ',' || c == ')')) {
            const auto b = item.find_first_not_of(" \t\r\n");
            if (b != std::string::npos) {
                const std::string word = item.substr(b, item.find_first_of(" \t\r\n(", b) - b);
                // Table constraints are not columns: "t(a integer, b char(2), primary key(a))"
                // gives a and b.
                if (word != "primary" && word != "constraint" && word != "unique")
                    columns.push_back(word);
            }
            item.clear();
            if (c == ')')
                break;
            continue;
        }
        // Parentheses inside an item raise and lower the depth and are kept in the item.
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        item += c;
    }
    return columns;
}

// Start-up reads the code tables with SELECT * by position, so the table
// definitions must keep the column order of the rows (the CSV headers).
TEST(SqlResource, CodeTableDefinitionsFollowTheRowsColumnOrder)
{
    // Table definitions can be in either jvspec/ or init/, so both are searched.
    const std::string ddl = entriesWithPrefix("jvspec/") + entriesWithPrefix("init/");
    const std::string inserts = entriesWithPrefix("insert/");
    for (const auto& table : codeTableNames()) {
        const std::string head = "INSERT INTO " + table + "(";
        const auto pos = inserts.find(head);
        ASSERT_NE(pos, std::string::npos) << table;
        const auto begin = pos + head.size();
        // The column list of the first INSERT for the table, between its "(" and the next ")".
        std::string list = inserts.substr(begin, inserts.find(')', begin) - begin);
        std::vector<std::string> expected;
        // Splits the list at each comma, keeping the last piece once no comma is left.
        for (std::size_t start = 0;;) {
            const auto comma = list.find(',', start);
            expected.push_back(list.substr(start, comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        EXPECT_EQ(createdColumns(ddl, table), expected) << table;
    }
    // cd_grade's two columns are also pinned by name.
    EXPECT_EQ(createdColumns(ddl, "cd_grade"), (std::vector<std::string>{"code", "name1"}));
}

} // namespace

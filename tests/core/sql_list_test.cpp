// Reads binding a list of values.
#include "sql_list.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class SqlListTest : public ::testing::Test {
protected:
    // Five rows get n = 1 to 5, and one code contains a quote, so each value has to be bound
    // rather than pasted into the SQL.
    void SetUp() override
    {
        resetTestDatabases();
        createTestDb(DbId::User, {"CREATE TABLE h(code varchar(20) not null primary key, n integer)"});
        int n = 0;
        for (const char* code : {"A", "B", "C", "D'X", "E"}) sqlSubmit("INSERT INTO h VALUES(?, ?)", std::string(code), ++n);
    }
    static std::set<std::string> codes(const std::vector<IBPP::Row>& rows)
    {
        std::set<std::string> out;
        for (const auto& r : rows) out.insert(ibppGet<std::string>(r, 1));
        return out;
    }
};

TEST_F(SqlListTest, ValuesAreBoundAfterTheLeadingOnesPieceByPiece)
{
    const std::string sql = "SELECT code FROM h WHERE n>? AND code IN(?...) ORDER BY code";
    const std::vector<std::string> list = {"A", "B", "C", "D'X", "E", "') OR 1=1 --"};
    // Pieces of two: three statements, each in its own order.
    const auto rows = dbaccess::executeList(DbId::User, sql, list, 2, 1, [](IBPP::Statement& st) { bindValue(st, 1, 1); });
    EXPECT_EQ(codes(rows), (std::set<std::string>{"B", "C", "D'X", "E"}));
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(codes(sqlExecuteList<DbId::User>(sql, list, 0)).size(), 5u);
    // An empty list returns no rows.
    EXPECT_TRUE(sqlExecuteList<DbId::User>(sql, {}, 0).empty());
}

TEST(SqlListMarkerTest, MarkerBecomesOneParameterPerValue)
{
    EXPECT_EQ(expandSqlList("x IN(?...)", 3), "x IN(?,?,?)");
    EXPECT_EQ(expandSqlList("x IN(?...)", 1), "x IN(?)");
    // Text without the ?... marker is rejected.
    EXPECT_THROW(expandSqlList("x IN(%s)", 1), std::invalid_argument);
}

}  // namespace

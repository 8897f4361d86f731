// sqlExecute / sqlSubmit / ibppGet against a real user database.
#include "test_support.h"
#include "dbaccess.h"
#include "text_convert.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

class DbAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetTestDatabases();
        createTestDb(DbId::User, {
            "CREATE TABLE t(id integer not null primary key, name varchar(40), d date, ts timestamp, f double precision)",
            "CREATE TABLE counters(id varchar(20) not null primary key, n integer)",
        });
    }
    static int connectionId()
    {
        return ibppGet<int>(sqlExecute<DbId::User>("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").front(), 1);
    }
};

TEST_F(DbAccessTest, BindsValuesInOrderAndReadsThemBack)
{
    sqlSubmit("INSERT INTO t(id, name, d) VALUES(?, ?, ?)", 1, std::string("サンプル"), IBPP::Date(2024, 12, 28));
    sqlSubmit("INSERT INTO t(id, name) VALUES(?, ?)", 2, wxString::FromUTF8("有馬記念"));
    const auto rows = sqlExecute<DbId::User>("SELECT id, name, d FROM t WHERE id>=? ORDER BY id", 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(ibppGet<std::string>(rows[0], 2), "サンプル");
    EXPECT_EQ(ibppGet<IBPP::Date>(rows[0], 3), IBPP::Date(2024, 12, 28));
    EXPECT_EQ(ibppGetWxString(rows[1], 2), wxString::FromUTF8("有馬記念"));
    EXPECT_TRUE(sqlExecute<DbId::User>("SELECT id FROM t WHERE name=?", std::string("none")).empty());
}

TEST_F(DbAccessTest, NullColumnsReadAsEmptyValues)
{
    sqlSubmit("INSERT INTO t(id) VALUES(1)");
    auto rows = sqlExecute<DbId::User>("SELECT name, d, ts, f, NULL AS blinker FROM t");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(ibppGet<std::string>(rows[0], 1), "");
    EXPECT_TRUE(ibppGet<IBPP::Date>(rows[0], 2).IsCleared());
    const IBPP::Timestamp ts = ibppGet<IBPP::Timestamp>(rows[0], 3);
    EXPECT_TRUE(ts.IsCleared());
    EXPECT_EQ(ts.GetTime(), 0);
    EXPECT_EQ(ibppGet<double>(rows[0], 4), 0.0);
    EXPECT_EQ(ibppGet<int>(rows[0], 5), 0);
    // an aggregate over no rows
    rows = sqlExecute<DbId::User>("SELECT max(id), max(name) FROM t WHERE id<0");
    EXPECT_EQ(ibppGet<int>(rows[0], 1), 0);
    EXPECT_EQ(ibppGet<std::string>(rows[0], 2), "");
}

TEST_F(DbAccessTest, ColumnZeroAndWrongTypesRaise)
{
    sqlSubmit("INSERT INTO t(id, name) VALUES(1, 'x')");
    const auto rows = sqlExecute<DbId::User>("SELECT id, name FROM t");
    EXPECT_THROW(ibppGet<int>(rows[0], 0), IBPP::Exception);
    EXPECT_THROW(ibppGet<int>(rows[0], 2), IBPP::Exception);
    EXPECT_THROW(ibppGet<IBPP::Date>(rows[0], 1), IBPP::Exception);
}

TEST_F(DbAccessTest, InvalidUtf8ReadsAsEmptyWxString)
{
    const auto rows = sqlExecute<DbId::User>(
        "SELECT CAST(x'41E3FF' AS VARCHAR(3) CHARACTER SET OCTETS) FROM RDB$DATABASE");
    EXPECT_EQ(ibppGet<std::string>(rows[0], 1), "A\xE3\xFF");
    EXPECT_TRUE(ibppGetWxString(rows[0], 1).empty());
    EXPECT_EQ(utf8ToWstring(ibppGet<std::string>(rows[0], 1)), std::wstring(L"A\xFFFD\xFFFD"));
}

TEST_F(DbAccessTest, UnconvertibleWxStringIsAnError)
{
    wxString bad;
    bad.append(1, static_cast<wchar_t>(0xD800));  // a lone surrogate
    EXPECT_THROW(sqlSubmit("INSERT INTO t(id, name) VALUES(1, ?)", bad), IBPP::Exception);
    EXPECT_TRUE(sqlExecute<DbId::User>("SELECT id FROM t").empty());
}

TEST_F(DbAccessTest, FailedSubmitLeavesTheDatabaseUnchanged)
{
    sqlSubmit("INSERT INTO t(id, name) VALUES(1, 'a')");
    sqlSubmit("INSERT INTO t(id, name) VALUES(2, 'b')");
    // The first row's update succeeds, the second collides: nothing stays.
    EXPECT_THROW(sqlSubmit("UPDATE t SET id=3-id, name='changed'"), IBPP::Exception);
    EXPECT_THROW(sqlSubmit("INSERT INTO t(id) VALUES(1)"), IBPP::Exception);
    const auto rows = sqlExecute<DbId::User>("SELECT id, name FROM t ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(ibppGet<std::string>(rows[0], 2), "a");
    EXPECT_EQ(ibppGet<std::string>(rows[1], 2), "b");
    // and the next call still works on the same database
    sqlSubmit("INSERT INTO t(id) VALUES(3)");
    EXPECT_EQ(sqlExecute<DbId::User>("SELECT id FROM t").size(), 3u);
}

TEST_F(DbAccessTest, RowsStayReadableAfterTheirConnectionIsGone)
{
    sqlSubmit("INSERT INTO t(id, name) VALUES(1, 'first')");
    const auto first = sqlExecute<DbId::User>("SELECT name FROM t");
    const auto second = sqlExecute<DbId::User>("SELECT id FROM t");
    dbaccess::closeCachedAttachments();
    resetTestDatabases();  // the file itself is gone too
    EXPECT_EQ(ibppGet<std::string>(first[0], 1), "first");
    EXPECT_EQ(ibppGet<int>(second[0], 1), 1);
}

TEST_F(DbAccessTest, EachCallSeesWhatEarlierCallsCommitted)
{
    const int before = connectionId();
    sqlSubmit("INSERT INTO t(id) VALUES(1)");
    EXPECT_EQ(sqlExecute<DbId::User>("SELECT id FROM t").size(), 1u);
    sqlSubmit("DELETE FROM t");
    EXPECT_TRUE(sqlExecute<DbId::User>("SELECT id FROM t").empty());
    // successive calls of one thread share one attachment...
    EXPECT_EQ(connectionId(), before);
    // ...which another thread never uses
    int other = 0;
    std::thread([&] { other = connectionId(); }).join();
    EXPECT_NE(other, before);
}

TEST_F(DbAccessTest, IdleAttachmentsAreClosed)
{
    const int before = connectionId();
    std::this_thread::sleep_for(std::chrono::milliseconds(1700));
    const auto rows = sqlExecute<DbId::User>(
        "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID=? ", before);
    EXPECT_EQ(ibppGet<int>(rows[0], 1), 0);
}

TEST_F(DbAccessTest, AReplacedFileIsNotReadThroughAStaleAttachment)
{
    sqlSubmit("INSERT INTO t(id) VALUES(1)");
    fs::remove(dbFilePath(DbId::User));
    createTestDb(DbId::User, {"CREATE TABLE t(id integer)", "CREATE TABLE marker(x integer)"});
    EXPECT_TRUE(sqlExecute<DbId::User>("SELECT id FROM t").empty());
    EXPECT_NO_THROW(sqlExecute<DbId::User>("SELECT x FROM marker"));
}

TEST_F(DbAccessTest, MissingDatabaseRecreatesTheFolderAndFails)
{
    dbaccess::closeCachedAttachments();
    fs::remove_all(fs::path(testHome()) / "db");
    EXPECT_THROW(sqlExecute<DbId::JV>("SELECT 1 FROM RDB$DATABASE"), IBPP::Exception);
    EXPECT_TRUE(fs::is_directory(fs::path(testHome()) / "db"));
}

// A writer that meets another process's uncommitted change waits for it and
// then writes again on a fresh snapshot: no increment is lost, none is doubled.
TEST_F(DbAccessTest, ConcurrentProcessesLoseNoWrite)
{
    sqlSubmit("INSERT INTO counters(id, n) VALUES('k', 0)");
    const std::string writer = binPath("db_writer");
    const int holder = startProcess({writer, "hold", "k", "1500"});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const int submitter = startProcess({writer, "submit", "k", "40"});
    for (int i = 0; i < 20; ++i) sqlSubmit("UPDATE counters SET n=n+1 WHERE id=?", std::string("k"));
    EXPECT_EQ(waitProcess(holder), 0);
    EXPECT_EQ(waitProcess(submitter), 0);
    const auto rows = sqlExecute<DbId::User>("SELECT n FROM counters WHERE id='k'");
    EXPECT_EQ(ibppGet<int>(rows[0], 1), 1 + 40 + 20);
}

TEST(TextConversion, EmptyEmbeddedNulAndRoundTrip)
{
    EXPECT_EQ(utf8ToWstring(""), L"");
    EXPECT_EQ(wstringToUtf8(L""), "");
    EXPECT_EQ(utf8ToWstring(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(wstringToUtf8(std::wstring(L"ab\0cd", 5)), "ab");
    const std::string jp = "東京競馬場①ｱ😀";
    EXPECT_EQ(wstringToUtf8(utf8ToWstring(jp)), jp);
    EXPECT_EQ(wstringToUtf8(std::wstring(1, static_cast<wchar_t>(0xDC00))), "\xEF\xBF\xBD");
    const std::string big(200000, 'x');  // beyond any 16-bit length
    EXPECT_EQ(wstringToUtf8(utf8ToWstring(big)), big);
}

}  // namespace

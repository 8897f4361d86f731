// sqlExecute / sqlSubmit / ibppGet against a real user database.
#include "test_support.h"
#include "db_error_report.h"
#include "dbaccess.h"
#include "firebird_env.h"
#include "ibpp_tuning.h"
#include "text_convert.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Fixture: every test starts from reset databases and a freshly created user database with table
// t, which has columns of several types for the reads, and the counters table that the concurrency
// tests increment.
class DbAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting before creating means each test sees only the rows it inserts itself; a later
        // resetTestDatabases call also deletes the file.
        resetTestDatabases();
        createTestDb(DbId::User, {
            "CREATE TABLE t(id integer not null primary key, name varchar(40), d date, ts timestamp, f double precision)",
            "CREATE TABLE counters(id varchar(20) not null primary key, n integer)",
        });
    }
    // Reads CURRENT_CONNECTION from the single row RDB$DATABASE yields, through the calling
    // thread's attachment. Tests compare two results to tell whether two calls shared an
    // attachment. Columns are 1-based.
    static int connectionId()
    {
        return ibppGet<int>(sqlExecute<DbId::User>("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").front(), 1);
    }
};

// Parameters bind to the ? placeholders from left to right. Both std::string and wxString text
// come back unchanged, and a query that matches nothing yields an empty vector rather than
// throwing.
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

// A SQL NULL read through ibppGet gives the type's empty value, so callers need no null check: ""
// for text, a cleared Date or Timestamp (time 0), 0.0 for double and 0 for int.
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
    // Max over an empty set still returns one row, so rows[0] exists, and its NULLs read as 0 and
    // "".
    EXPECT_EQ(ibppGet<int>(rows[0], 1), 0);
    EXPECT_EQ(ibppGet<std::string>(rows[0], 2), "");
}

// Column 0 and column 2 of a two-column row both throw, so indexes are 1-based and bounds-checked.
// Reading the integer id as a Date also throws instead of converting.
TEST_F(DbAccessTest, ColumnZeroAndWrongTypesRaise)
{
    sqlSubmit("INSERT INTO t(id, name) VALUES(1, 'x')");
    const auto rows = sqlExecute<DbId::User>("SELECT id, name FROM t");
    EXPECT_THROW(ibppGet<int>(rows[0], 0), IBPP::Exception);
    EXPECT_THROW(ibppGet<int>(rows[0], 2), IBPP::Exception);
    EXPECT_THROW(ibppGet<IBPP::Date>(rows[0], 1), IBPP::Exception);
}

// The bytes come back unchanged as std::string. ibppGetWxString turns invalid UTF-8 into an empty
// string, while utf8ToWstring keeps the valid 'A' and puts a replacement character for each of the
// two bad bytes.
TEST_F(DbAccessTest, InvalidUtf8ReadsAsEmptyWxString)
{
    const auto rows = sqlExecute<DbId::User>(
        "SELECT CAST(x'41E3FF' AS VARCHAR(3) CHARACTER SET OCTETS) FROM RDB$DATABASE");
    EXPECT_EQ(ibppGet<std::string>(rows[0], 1), "A\xE3\xFF");
    EXPECT_TRUE(ibppGetWxString(rows[0], 1).empty());
    EXPECT_EQ(utf8ToWstring(ibppGet<std::string>(rows[0], 1)), std::wstring(L"A\xFFFD\xFFFD"));
}

// A lone surrogate has no UTF-8 form, so binding it throws before any row is written. The SELECT
// then confirms that table t is still empty.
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
    // A duplicate key on a plain INSERT likewise throws, and both original rows keep their names.
    EXPECT_THROW(sqlSubmit("INSERT INTO t(id) VALUES(1)"), IBPP::Exception);
    const auto rows = sqlExecute<DbId::User>("SELECT id, name FROM t ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(ibppGet<std::string>(rows[0], 2), "a");
    EXPECT_EQ(ibppGet<std::string>(rows[1], 2), "b");
    // and the next call still works on the same database
    sqlSubmit("INSERT INTO t(id) VALUES(3)");
    EXPECT_EQ(sqlExecute<DbId::User>("SELECT id FROM t").size(), 3u);
}

// Result rows carry their own values. They can still be read after closeCachedAttachments has
// closed every cached attachment and the database file has been deleted, so callers may keep rows
// past any connection.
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

// A write by sqlSubmit is visible to the very next sqlExecute on the same thread, so each submit
// has committed by the time it returns.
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
    // The new thread's first call opens its own attachment, so its connection id differs. join()
    // finishes before 'other' is read.
    std::thread([&] { other = connectionId(); }).join();
    EXPECT_NE(other, before);
}

// An attachment left idle for 1.7 seconds is closed: the later query runs on a new attachment and
// finds no MON$ATTACHMENTS row with the old id. The sleep has to outlast the idle limit for this
// to hold.
TEST_F(DbAccessTest, IdleAttachmentsAreClosed)
{
    const int before = connectionId();
    std::this_thread::sleep_for(std::chrono::milliseconds(1700));
    const auto rows = sqlExecute<DbId::User>(
        "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID=? ", before);
    EXPECT_EQ(ibppGet<int>(rows[0], 1), 0);
}

// The file is deleted and recreated with a different schema. The next call must see the new file:
// an empty t and an existing marker table, which an attachment to the old file could not show.
TEST_F(DbAccessTest, AReplacedFileIsNotReadThroughAStaleAttachment)
{
    sqlSubmit("INSERT INTO t(id) VALUES(1)");
    fs::remove(dbFilePath(DbId::User));
    createTestDb(DbId::User, {"CREATE TABLE t(id integer)", "CREATE TABLE marker(x integer)"});
    EXPECT_TRUE(sqlExecute<DbId::User>("SELECT id FROM t").empty());
    EXPECT_NO_THROW(sqlExecute<DbId::User>("SELECT x FROM marker"));
}

// Once the attachments are closed and the whole db folder is removed, opening the JV database
// throws, yet the folder exists again afterwards.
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
    int said = -1;
    // 'said' receives a descriptor from which the helper's output is read, so the test can wait
    // for its "holding" line and must close it afterwards.
    const int holder = startProcess({writer, "hold", "k", "1500"}, {}, &said);
    // The others start once the helper holds its uncommitted change.
    std::string seen;
    EXPECT_TRUE(readUntil(said, "holding\n", &seen)) << seen;
    const int submitter = startProcess({writer, "submit", "k", "40"});
    // These 20 updates and the submitter's 40 meet the row that the holder changed but has not
    // committed, so they wait until it commits after 1.5 s.
    for (int i = 0; i < 20; ++i) sqlSubmit("UPDATE counters SET n=n+1 WHERE id=?", std::string("k"));
    EXPECT_EQ(waitProcess(holder), 0);
    close(said);
    EXPECT_EQ(waitProcess(submitter), 0);
    const auto rows = sqlExecute<DbId::User>("SELECT n FROM counters WHERE id='k'");
    // The holder adds 1, the submitter 40 and this thread 20, so exactly 61 means no increment was
    // lost or applied twice.
    EXPECT_EQ(ibppGet<int>(rows[0], 1), 1 + 40 + 20);
}

// An import asks this before it writes: only a transaction that never ended
// leaves work for it to back out.
TEST_F(DbAccessTest, OnlyAWriterKilledInItsTransactionLeavesDeadWork)
{
    sqlSubmit("INSERT INTO counters(id, n) VALUES('k', 0)");
    // As a process that starts after the kill finds it.
    const auto deadWork = [] {
        // Closing the cached attachments first means HoldsDeadWork looks at the file through a
        // fresh attachment, as a new process would.
        dbaccess::closeCachedAttachments();
        IBPP::Database db = openUserDb();
        return IBPP::HoldsDeadWork(db);
    };
    const std::string writer = binPath("db_writer");
    // A helper that holds for 10 ms and then commits normally leaves no dead work behind.
    EXPECT_EQ(waitProcess(startProcess({writer, "hold", "k", "10"})), 0);
    EXPECT_FALSE(deadWork());

    int said = -1;
    const int holder = startProcess({writer, "hold", "k", "60000"}, {}, &said);
    std::string seen;
    ASSERT_TRUE(readUntil(said, "holding\n", &seen)) << seen;
    // SIGKILL ends the helper while its transaction is still open, so its increment is never
    // committed and the counter keeps only the first helper's 1.
    kill(holder, SIGKILL);
    waitProcess(holder);
    close(said);
    EXPECT_TRUE(deadWork());
    const auto rows = sqlExecute<DbId::User>("SELECT n FROM counters WHERE id='k'");
    EXPECT_EQ(ibppGet<int>(rows[0], 1), 1);

    // Recovery has the engine validate the file once the idle cached
    // attachment has gone, backs the work out and sweeps; the engine then
    // forgets it, and a second recovery has nothing to do.
    IBPP::Database db = openUserDb();
    // The first recovery reports that it had work to do; once it has finished, the check finds
    // nothing and a second recovery returns false.
    EXPECT_TRUE(IBPP::RecoverFromDeadWork(db));
    EXPECT_FALSE(deadWork());
    EXPECT_FALSE(IBPP::RecoverFromDeadWork(db));
}

// The first line of an access failure names what to mend; other failures get none.
TEST(DbAccessAdvice, NamesTheSettingOrFolderToMend)
{
    // Status codes, each named by the fault it stands for in the cases below.
    constexpr long login = 335544472L, noPriv = 335544352L, io = 335544344L, sysRequest = 335544373L,
                   lockDir = 335544992L, network = 335544721L, conflict = 335544345L;
    // Each case gives a status code, an OS errno, the engine text and the configured server, and
    // lists the strings the advice must contain.
    struct Case {
        const char* name;
        long code;
        int osError;
        const char* text;
        const char* server;
        std::vector<std::string> named;  // empty: no advice
    };
    // The local lock-folder case must name this folder, while the server's lock-folder case names
    // the server variable instead.
    const std::string lock = dbLockFolder();
    const Case cases[] = {
        {"password on a server", login, 0, "Your user name and password are not defined.", "localhost/3050",
         {"ISC_PASSWORD", "localhost/3050"}},
        {"password, local", login, 0, "Your user name and password are not defined.", "", {"ISC_PASSWORD"}},
        {"no permission", noPriv, 0, "no permission for CREATE access to DATABASE", "localhost", {"ISC_PASSWORD", "KVRO_TARLY_DB_SERVER"}},
        {"file the server cannot open", io, EACCES, "I/O error", "localhost", {"/p/db", "KVRO_TARLY_DB_SERVER"}},
        {"file this user cannot open", io, EACCES, "I/O error", "", {"/p/db"}},
        {"read-only folder", io, EROFS, "I/O error", "", {"/p/db"}},
        {"denial known by its text", io, 0, "I/O error\n-Permission denied", "localhost", {"/p/db"}},
        {"lock folder, local", sysRequest, EACCES, "operating system directive access failed", "", {lock}},
        {"lock folder of the server", lockDir, 0, "Can not access lock files directory", "localhost", {"KVRO_TARLY_DB_SERVER"}},
        {"server not reached", network, ECONNREFUSED, "Unable to complete network request", "localhost", {"KVRO_TARLY_DB_SERVER"}},
        {"missing file", io, ENOENT, "I/O error", "", {}},
        // The folder is named where its file system is the full one (FullFileSystem below).
        {"full disk, local", io, ENOSPC, "I/O error\n-No space left on device", "", {"ディスクに空きがありません"}},
        {"full disk of the server", io, ENOSPC, "I/O error\n-No space left on device", "localhost", {}},
        {"update conflict", conflict, 0, "lock conflict", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IBPP::Exception e("Database::Connect", c.text, -902, {c.code}, c.osError);
        // The database path's parent, /p/db, is the folder that the file cases expect to be named.
        const std::string advice = dbAccessAdvice(e, c.server, "/p/db/kvro_tarly_v2.fdb");
        EXPECT_EQ(advice.empty(), c.named.empty()) << advice;
        for (const std::string& n : c.named) EXPECT_NE(advice.find(n), std::string::npos) << advice;
        // With no server configured, the advice must not propose a "KVRO_TARLY_DB_SERVER ="
        // setting line, even where it mentions the variable.
        if (std::string(c.server).empty()) {
            EXPECT_EQ(advice.find("KVRO_TARLY_DB_SERVER ="), std::string::npos) << advice;
        }
    }
}

// The advice reaches the caller of an open, before the engine's own text.
TEST(DbAccessAdvice, AnOpenThatFailsCarriesIt)
{
    // Port 1 on the loopback address makes the connect fail with a network error. The advice line
    // built from the server string must come before the engine's own text, and AccessFault must
    // classify the failure as Network.
    IBPP::Database db = IBPP::DatabaseFactory("127.0.0.1/1", "/p/db/kvro_tarly_v2.fdb", dbUserName(), dbPassword());
    try {
        attachDb(db);
        FAIL();
    } catch (const IBPP::Exception& e) {
        const std::string text = e.ErrorMessage();
        EXPECT_EQ(e.AccessFault(), IBPP::Exception::Access::Network);
        EXPECT_LT(text.find("KVRO_TARLY_DB_SERVER = 127.0.0.1/1"), text.find("Unable to complete network request")) << text;
        EXPECT_NE(text.find("Unable to complete network request"), std::string::npos) << text;
    }
}

// What the reporter shows of a database error: never the name of the call
// that failed; a connection to the server that broke is said in words, with
// the server and what to do, before the engine's text.
TEST(DbErrorReport, ShowsTheEngineTextAndSaysABrokenConnection)
{
    // Status codes, each named by the connection or open failure it stands for.
    constexpr long readErr = 335544726L, writeErr = 335544727L, shutdown = 335544856L, lost = 335544741L,
                   network = 335544721L, io = 335544344L;
    struct Case {
        const char* name;
        long code;
        const char* text;
        bool lostConnection;
    };
    const Case cases[] = {
        {"the server stopped", shutdown, "connection shutdown", true},
        {"its process died during a read", readErr, "Error reading data from the connection.", true},
        {"during a write", writeErr, "Error writing data to the connection.", true},
        {"the connection lost", lost, "Connection lost to database", true},
        {"a server not reached at the open", network, "Unable to complete network request to host", false},
        {"a file that cannot be opened", io, "I/O error during \"open\" operation", false},
    };
    const char* const server = "localhost/3050";
    // Set for the loop so dbConnectionLostText can name the server; unset at the end so other
    // tests see none.
    setenv("KVRO_TARLY_DB_SERVER", server, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testMessages().clear();
        // runReportingDbError returns false when the callable throws, and it must record exactly
        // one notice.
        EXPECT_FALSE(runReportingDbError(
            [&] { throw IBPP::Exception("Database::Connect", c.text, -902, {c.code}); }));
        ASSERT_EQ(testMessages().notices.size(), 1u);
        const std::string shown = testMessages().notices.front().utf8_string();
        EXPECT_EQ(shown.find("Database::"), std::string::npos) << shown;
        // No "::" at all, so no qualified call name leaks into what the user sees.
        EXPECT_EQ(shown.find("::"), std::string::npos) << shown;
        const std::string lead = dbConnectionLostText(server);
        // Only the four lost-connection codes get dbConnectionLostText put on its own line before
        // the engine text. Network and I/O failures at open show the engine text alone.
        if (c.lostConnection) {
            EXPECT_EQ(shown, lead + "\n" + c.text);
            EXPECT_NE(lead.find("KVRO_TARLY_DB_SERVER = localhost/3050"), std::string::npos) << lead;
            EXPECT_NE(lead.find("接続が切れました"), std::string::npos) << lead;
        } else {
            EXPECT_EQ(shown, c.text);
        }
    }
    unsetenv("KVRO_TARLY_DB_SERVER");
    testMessages().clear();
}

// A small file system made full.
class FullFileSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipped when the small file system cannot be mounted. Otherwise it is filled, so any
        // further write runs out of space.
        if (!small.mounted()) GTEST_SKIP() << small.skipReason();
        small.fill();
        dir = small.path();
    }
    SmallFileSystem small{"2m"};
    std::string dir;
};

TEST_F(FullFileSystem, NoAttachmentIsTriedAndTheFolderIsNamed)
{
    struct Case {
        std::vector<std::string> folders;
        std::string named;  // empty: room enough
    } cases[] = {
        {{testHome()}, ""},
        {{testHome(), dir}, dir},
        {{dir + "/db/not/made"}, dir + "/db/not/made"},
    };
    for (const Case& c : cases) {
        // dbFreeSpaceFault checks the folders against kDbMinFreeBytes and names the first one that
        // falls short. A folder not made yet is reported by its own path, as the not-made case
        // shows; the message must also state 16 MB required.
        const std::string fault = dbFreeSpaceFault(c.folders, kDbMinFreeBytes);
        if (c.named.empty()) {
            EXPECT_EQ(fault, "");
            continue;
        }
        EXPECT_NE(fault.find("フォルダ " + c.named + " "), std::string::npos) << fault;
        EXPECT_NE(fault.find("必要 16 MB"), std::string::npos) << fault;
    }
    // For ENOSPC, dbAccessAdvice names the folder holding the database file rather than the file
    // itself.
    const IBPP::Exception full("Statement::Execute", "I/O error", -902, {335544344L}, ENOSPC);
    EXPECT_NE(dbAccessAdvice(full, "", dir + "/db/kvro_tarly_v2.fdb").find("フォルダ " + dir + "/db "), std::string::npos);
    fs::create_directories(dir + "/db");
    // Creating and connecting must both fail up front, naming dir/db, and neither may leave a
    // database file behind.
    for (const DbAttach how : {DbAttach::Create, DbAttach::Connect}) {
        IBPP::Database db = makeDbHandle(dir + "/db/kvro_tarly_v2.fdb");
        try {
            attachDb(db, how);
            ADD_FAILURE() << "attached";
        } catch (const IBPP::Exception& e) {
            EXPECT_NE(e.ErrorMessage().find(dir + "/db"), std::string::npos) << e.ErrorMessage();
        }
        EXPECT_FALSE(fs::exists(dir + "/db/kvro_tarly_v2.fdb"));
    }
}

// The engine's mapped files hold every page they may touch, so that a disk
// filled while a process runs fails its writes instead of killing it.
TEST(DbLockFiles, AnAttachmentReservesEveryPageOfThem)
{
    // st_blocks counts 512-byte units, so allocated bytes of at least st_size mean the file has no
    // unallocated holes. For example, a 1 MiB file needs at least 2048 blocks.
    IBPP::Database db = makeDbHandle(makeTempDir("reserve") + "/reserve.fdb");
    attachDb(db, DbAttach::Create);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dbLockFolder())) {
        struct stat st {};
        ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
        if (!S_ISREG(st.st_mode) || st.st_size == 0) continue;
        ++files;
        EXPECT_GE(static_cast<long long>(st.st_blocks) * 512, static_cast<long long>(st.st_size)) << entry.path();
    }
    // At least one such file must exist, or the loop would prove nothing.
    EXPECT_GT(files, 0);
}

TEST(TextConversion, EmptyEmbeddedNulAndRoundTrip)
{
    EXPECT_EQ(utf8ToWstring(""), L"");
    EXPECT_EQ(wstringToUtf8(L""), "");
    // Conversion stops at an embedded NUL: five characters in, "ab" out, in both directions.
    EXPECT_EQ(utf8ToWstring(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(wstringToUtf8(std::wstring(L"ab\0cd", 5)), "ab");
    const std::string jp = "東京競馬場①ｱ😀";
    EXPECT_EQ(wstringToUtf8(utf8ToWstring(jp)), jp);
    // A lone low surrogate becomes the UTF-8 bytes of the replacement character instead of
    // throwing.
    EXPECT_EQ(wstringToUtf8(std::wstring(1, static_cast<wchar_t>(0xDC00))), "\xEF\xBF\xBD");
    const std::string big(200000, 'x');  // beyond any 16-bit length
    EXPECT_EQ(wstringToUtf8(utf8ToWstring(big)), big);
}

}  // namespace

// The client layer against a real embedded engine.
#include "ibpp.h"
#include "ibpp_tuning.h"
#include "test_support.h"
#include "dbaccess.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

class IbppTest : public ::testing::Test {
protected:
    // Each test gets a new file in its own temp directory, created with Create(3) and left
    // connected, holding one table with a column for each type bound below.
    void SetUp() override
    {
        path = (std::filesystem::path(makeTempDir("ibpp")) / "t.fdb").string();
        db = makeDbHandle(path);
        db->Create(3);
        exec("CREATE TABLE t(id integer not null primary key, code char(3), name varchar(40), "
             "big bigint, d date, ts timestamp, amount numeric(9,2), f double precision, memo blob sub_type text, "
             "flag boolean)");
    }
    // Runs one statement in its own transaction and commits it, so its work is visible to every
    // later select.
    void exec(const std::string& sql)
    {
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::StatementFactory(db, tr)->Execute(sql);
        tr->Commit();
    }
    // Reads every row of sql under a read-only transaction and commits; the Rows it returns stay
    // readable after the transaction, and even the connection, has ended.
    std::vector<IBPP::Row> select(const std::string& sql)
    {
        IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr, sql);
        st->Execute();
        std::vector<IBPP::Row> rows;
        IBPP::Row r;
        while (st->Fetch(r)) rows.push_back(r);
        tr->Commit();
        return rows;
    }
    std::string path;
    IBPP::Database db;
};

TEST_F(IbppTest, BindsAndReadsEveryType)
{
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr,
        "INSERT INTO t(id, code, name, big, d, ts, amount, f, memo, flag) VALUES(?,?,?,?,?,?,?,?,?,?)");
    EXPECT_EQ(st->Parameters(), 10);
    st->Set(1, int32_t(1));
    st->Set(2, "1");
    st->Set(3, std::string("東京競馬場"));
    // 2^40 needs more than 32 bits, so this value checks that the bigint path keeps all 64.
    st->Set(4, int64_t(1) << 40);
    st->Set(5, IBPP::Date(2024, 5, 26));
    st->Set(6, IBPP::Timestamp(2024, 5, 26, 15, 40, 5, 1234));
    st->Set(7, "12.34");  // text into a number: the engine converts
    st->Set(8, 2.5);
    st->Set(9, std::string(70000, 'x'));  // longer than one blob segment
    st->Set(10, true);
    st->Execute();
    EXPECT_EQ(st->AffectedRows(), 1);
    tr->Commit();
    db->Disconnect();

    // The read-back runs on a new connection, not on the statement that wrote the row.
    db->Connect();
    auto rows = select("SELECT id, code, name, big, d, ts, amount, f, memo, flag FROM t");
    ASSERT_EQ(rows.size(), 1u);
    const IBPP::Row& r = rows[0];
    EXPECT_EQ(r->Columns(), 10);
    EXPECT_EQ(r->ColumnName(3), "NAME");
    int32_t id = 0;
    r->Get(1, id);
    EXPECT_EQ(id, 1);
    std::string s;
    r->Get(2, s);
    EXPECT_EQ(s, "1  ");  // CHAR(3) keeps its three characters, not the byte width
    r->Get(3, s);
    EXPECT_EQ(s, "東京競馬場");
    int64_t big = 0;
    r->Get(4, big);
    EXPECT_EQ(big, int64_t(1) << 40);
    IBPP::Date d;
    r->Get(5, d);
    EXPECT_EQ(d, IBPP::Date(2024, 5, 26));
    IBPP::Timestamp ts;
    r->Get(6, ts);
    EXPECT_EQ(ts, IBPP::Timestamp(2024, 5, 26, 15, 40, 5, 1234));
    // The numeric(9,2) column reads as 12.34 into a double and as 12 into an int32, with the
    // fraction dropped.
    double amount = 0;
    r->Get(7, amount);
    EXPECT_DOUBLE_EQ(amount, 12.34);
    int32_t whole = 0;
    r->Get(7, whole);
    EXPECT_EQ(whole, 12);
    double f = 0;
    r->Get(8, f);
    EXPECT_DOUBLE_EQ(f, 2.5);
    r->Get(9, s);
    EXPECT_EQ(s.size(), 70000u);
    bool flag = false;
    r->Get(10, flag);
    EXPECT_TRUE(flag);
}

TEST_F(IbppTest, NullsLeaveTargetsAndReportTrue)
{
    exec("INSERT INTO t(id) VALUES(1)");
    auto rows = select("SELECT name, big, d, NULL AS blinker, max(id) FROM t WHERE id=1 GROUP BY name, big, d");
    ASSERT_EQ(rows.size(), 1u);
    // Get on a NULL column returns true and leaves the target as it was: s keeps "keep" and the
    // Date stays cleared; max(id) over the one row is 1, so column 5 is not NULL.
    std::string s = "keep";
    EXPECT_TRUE(rows[0]->Get(1, s));
    EXPECT_EQ(s, "keep");
    EXPECT_TRUE(rows[0]->IsNull(2));
    IBPP::Date d;
    EXPECT_TRUE(rows[0]->Get(3, d));
    EXPECT_TRUE(d.IsCleared());
    EXPECT_TRUE(rows[0]->IsNull(4));
    EXPECT_FALSE(rows[0]->IsNull(5));
}

TEST_F(IbppTest, RowsOutliveTheirConnection)
{
    exec("INSERT INTO t(id, name) VALUES(7, 'seven')");
    auto rows = select("SELECT id, name FROM t");
    // The Rows hold their data themselves: they still read after Disconnect and clear, and a Clone
    // still reads once the vector holding the originals is emptied.
    db->Disconnect();
    db.clear();
    std::string s;
    rows[0]->Get(2, s);
    EXPECT_EQ(s, "seven");
    IBPP::Row copy = rows[0]->Clone();
    rows.clear();
    copy->Get(2, s);
    EXPECT_EQ(s, "seven");
}

TEST_F(IbppTest, ErrorsCarryTheEngineText)
{
    exec("INSERT INTO t(id) VALUES(1)");
    try {
        exec("INSERT INTO t(id) VALUES(1)");
        FAIL();
    } catch (const IBPP::Exception& e) {
        EXPECT_NE(e.ErrorMessage().find("violation of PRIMARY or UNIQUE KEY"), std::string::npos) << e.what();
        // The duplicate key reports SqlCode -803 and does not count as a conflict.
        EXPECT_EQ(e.SqlCode(), -803);
        EXPECT_FALSE(e.IsConflict());
    }
    try {
        select("SELECT nosuchcolumn FROM t");
        FAIL();
    } catch (const IBPP::Exception& e) {
        // The engine upper-cases unquoted identifiers, so the message names the unknown column as
        // NOSUCHCOLUMN.
        EXPECT_NE(e.ErrorMessage().find("NOSUCHCOLUMN"), std::string::npos) << e.what();
    }
}

TEST_F(IbppTest, BadColumnsAndTypes)
{
    exec("INSERT INTO t(id, name) VALUES(1, 'x')");
    auto rows = select("SELECT id, name FROM t");
    int32_t n = 0;
    // Columns count from 1: index 0 and index 3, past the two selected, both throw.
    EXPECT_THROW(rows[0]->Get(0, n), IBPP::Exception);
    EXPECT_THROW(rows[0]->Get(3, n), IBPP::Exception);
    try {
        // A varchar 'x' into an int32 and an integer into a Date are refused, not converted.
        rows[0]->Get(2, n);
        FAIL();
    } catch (const IBPP::Exception& e) {
        EXPECT_EQ(e.ErrorMessage(), "Incompatible types.");
    }
    IBPP::Date d;
    EXPECT_THROW(rows[0]->Get(1, d), IBPP::Exception);
}

TEST_F(IbppTest, ParametersMustAllBeSetAndFit)
{
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr, "INSERT INTO t(id, name) VALUES(?, ?)");
    st->Set(1, int32_t(1));
    EXPECT_THROW(st->Execute(), IBPP::Exception);  // parameter 2 unset
    // Only 1 and 2 are parameter numbers here; 0 and 3 throw at Set.
    EXPECT_THROW(st->Set(3, int32_t(1)), IBPP::Exception);
    EXPECT_THROW(st->Set(0, int32_t(1)), IBPP::Exception);
    st->Set(2, std::string(41, 'y'));
    EXPECT_THROW(st->Execute(), IBPP::Exception);  // too long for varchar(40): an error, not a cut
    // SetNull fills parameter 2 with NULL, so the two Executes store (1, NULL) and (2, 'ok'), the
    // two rows the select counts.
    st->SetNull(2);
    st->Execute();
    st->Set(1, int32_t(2));
    st->Set(2, "ok");
    st->Execute();
    tr->Commit();
    EXPECT_EQ(select("SELECT id FROM t").size(), 2u);
}

TEST_F(IbppTest, UncommittedWorkIsRolledBackOnRelease)
{
    {
        // The transaction leaves scope without Commit; the empty select afterwards shows that its
        // insert was rolled back.
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::StatementFactory(db, tr)->Execute("INSERT INTO t(id) VALUES(5)");
    }
    EXPECT_TRUE(select("SELECT id FROM t").empty());
}

TEST_F(IbppTest, StatementReuseAndExplicitFetch)
{
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr, "INSERT INTO t(id) VALUES(?)");
    for (int32_t i = 1; i <= 3; ++i) {
        st->Set(1, i);
        st->Execute();
    }
    // Prepare replaces the insert with a select on the same Statement; its ? is parameter 1 again,
    // and id>=2 fetches 2 then 3 in ORDER BY order.
    st->Prepare("SELECT id FROM t WHERE id>=? ORDER BY id");
    st->Set(1, int32_t(2));
    st->Execute();
    std::vector<int> got;
    while (st->Fetch()) {
        int32_t v = 0;
        st->Get(1, v);
        got.push_back(v);
    }
    EXPECT_EQ(got, (std::vector<int>{2, 3}));
    tr->Commit();
}

TEST_F(IbppTest, PlanNamesTheIndexTheEngineChose)
{
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr);
    // An equality on id uses the primary key's index; appending '' makes the key an expression
    // that no index covers, so the second plan scans the table naturally.
    st->Prepare("SELECT name FROM t WHERE id=?");
    EXPECT_NE(st->Plan().find("PLAN (T INDEX (RDB$PRIMARY"), std::string::npos) << st->Plan();
    st->Prepare("SELECT name FROM t WHERE id||''=?");
    EXPECT_EQ(st->Plan(), "PLAN (T NATURAL)");
    tr->Commit();
}

TEST(IbppConnect, MissingFileIsAnEngineError)
{
    IBPP::Database db = makeDbHandle((std::filesystem::path(makeTempDir("nofile")) / "none.fdb").string());
    try {
        db->Connect();
        FAIL();
    } catch (const IBPP::Exception& e) {
        EXPECT_FALSE(e.ErrorMessage().empty());
        EXPECT_FALSE(db->Connected());
        // A missing file surfaces as the OS error ENOENT with no access fault, and the handle
        // stays disconnected.
        EXPECT_EQ(e.OsError(), ENOENT);
        EXPECT_EQ(e.AccessFault(), IBPP::Exception::Access::None);
    }
}

}  // namespace

namespace {

TEST_F(IbppTest, IntegerArraysRoundTripAndRefuseOtherSizes)
{
    // tan holds 28 integers and big 4896; column 3 is bound with its table and column names given,
    // column 2 without them.
    exec("CREATE TABLE odds(racecode char(12) not null primary key, tan integer[28], big integer[4896])");
    std::vector<int32_t> tan(28), big(4896);
    for (size_t i = 0; i < tan.size(); ++i) tan[i] = static_cast<int32_t>(i * 10);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<int32_t>(100000 + i);
    {
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr, "INSERT INTO odds(racecode, tan, big) VALUES(?, ?, ?)");
        st->Set(1, "202412280511");
        st->SetArray(2, tan);
        st->SetArray(3, big, "ODDS", "BIG");
        st->Execute();
        // a second record reuses the column descriptions
        st->Set(1, "202412280512");
        st->SetArray(2, tan);
        st->SetNull(3);
        st->Execute();
        try {
            // SetArray checks the vector length against the column's declared size, so 27 elements
            // throw, with the count in the message.
            st->SetArray(2, std::vector<int32_t>(27));
            FAIL();
        } catch (const IBPP::Exception& e) {
            EXPECT_NE(e.ErrorMessage().find("27"), std::string::npos) << e.what();
        }
        EXPECT_THROW(st->SetArray(1, tan), IBPP::Exception);  // not an array parameter
        tr->Commit();
    }
    auto rows = select("SELECT racecode, tan, big FROM odds ORDER BY racecode");
    ASSERT_EQ(rows.size(), 2u);
    std::vector<int32_t> got;
    // Get into a vector returns false for a stored array and fills the vector; the second row,
    // racecode 202412280512, has big NULL, so Get returns true there. An array read into an int32
    // throws.
    EXPECT_FALSE(rows[0]->Get(2, got));
    EXPECT_EQ(got, tan);
    EXPECT_FALSE(rows[0]->Get(3, got));
    EXPECT_EQ(got, big);
    EXPECT_TRUE(rows[1]->Get(3, got));
    int32_t n = 0;
    EXPECT_THROW(rows[0]->Get(2, n), IBPP::Exception);
}

}  // namespace

// The engine's validation needs the file to itself; the repair after a
// writer whose pages are in doubt waits for that, and refuses when it does
// not come, keeping the caller's connection closed.
TEST_F(IbppTest, ValidationAndTheRepairWaitForTheFileToThemselves)
{
    exec("INSERT INTO t(id, name) VALUES(1, 'a')");
    IBPP::Database other = makeDbHandle(path);
    other->Connect();
    try {
        // Validate fails while other holds an attachment; the test expects engine code 335544461
        // among the error's codes.
        IBPP::Validate(other, true);
        ADD_FAILURE() << "validated beside another attachment";
    } catch (const IBPP::Exception& e) {
        EXPECT_TRUE(e.HasEngineCode(335544461L)) << e.what();
    }
    // RecoverFromDeadWork(db, true, 1) throws while other stays attached, leaving db disconnected
    // and other's attachment untouched.
    EXPECT_THROW(IBPP::RecoverFromDeadWork(db, true, 1), IBPP::Exception);
    EXPECT_FALSE(db->Connected());
    EXPECT_TRUE(other->Connected());

    other->Disconnect();
    // Nothing in doubt and no dead work: nothing to do.
    db->Connect();
    // On a file with nothing to recover, the plain call returns false, while the (true, 1) call
    // returns true and leaves db connected.
    EXPECT_FALSE(IBPP::RecoverFromDeadWork(db));
    EXPECT_TRUE(IBPP::RecoverFromDeadWork(db, true, 1));
    EXPECT_TRUE(db->Connected());
    db->Disconnect();
    // Validate is called with db disconnected and finds 0 errors with either flag.
    EXPECT_EQ(IBPP::Validate(db, true), 0);
    EXPECT_EQ(IBPP::Validate(db, false), 0);
    db->Connect();
    EXPECT_EQ(select("SELECT name FROM t").size(), 1u);
}

// An index page whose link to its left neighbour a killed writer left
// wrong: the validation warns of it (lookups stay right), the online
// validation names the index, and the repair builds it anew.
TEST_F(IbppTest, TheRepairBuildsAnIndexWithADamagedPageAnew)
{
    exec("CREATE TABLE keys(id integer not null primary key, k varchar(120) not null)");
    exec("CREATE INDEX keys_k ON keys(k)");
    {
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr, "INSERT INTO keys VALUES(?, ?)");
        for (int32_t i = 1; i <= 4000; ++i) {
            st->Set(1, i);
            // Each key is 107 characters: seven digits from 1000001 to 1004000 plus 100 'k's. 4000
            // of them fill enough index pages for a leaf with a left neighbour to exist, as
            // ASSERT_TRUE(damaged) requires.
            st->Set(2, std::to_string(1000000 + i) + std::string(100, 'k'));
            st->Execute();
        }
        tr->Commit();
    }
    auto number = [&](const std::string& sql) {
        int32_t n = 0;
        // Reads the first column of the first row as an int32; at(0) throws on an empty result.
        select(sql).at(0)->Get(1, n);
        return n;
    };
    const int relation = number("SELECT rdb$relation_id FROM rdb$relations WHERE rdb$relation_name = 'KEYS'");
    const int index = number("SELECT rdb$index_id FROM rdb$indices WHERE rdb$index_name = 'KEYS_K'");
    db->Disconnect();
    {
        // A leaf page of the index (type 7, level 0) with a left neighbour:
        // its left link points at itself.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        char header[18];
        ASSERT_TRUE(file.read(header, sizeof header));
        // The page size is read little-endian from bytes 16 and 17 of page 0: bytes 0x00 and 0x10
        // give 4096.
        const size_t pageSize = static_cast<unsigned char>(header[16]) | static_cast<unsigned char>(header[17]) << 8;
        ASSERT_GE(pageSize, 4096u);
        std::vector<char> page(pageSize);
        bool damaged = false;
        file.seekg(0);
        // Pages are read in file order, with n as the page number. A page is taken when byte 0 is
        // 7, the 16-bit value at 28 is KEYS' relation id, byte 32 is index - 1, byte 33 is 0, and
        // the 32-bit left link at 20 is non-zero.
        for (uint32_t n = 0; !damaged && file.read(page.data(), static_cast<std::streamsize>(pageSize)); ++n) {
            uint32_t left = 0;
            uint16_t rel = 0;
            std::memcpy(&left, &page[20], 4);
            std::memcpy(&rel, &page[28], 2);
            if (page[0] != 7 || rel != relation || page[32] != index - 1 || page[33] != 0 || left == 0) continue;
            // Only the four bytes of the left link are written back, at n * pageSize + 20, and the
            // loop stops after the first page it changes.
            std::memcpy(&page[20], &n, 4);
            file.seekp(static_cast<std::streamoff>(n) * pageSize + 20);
            ASSERT_TRUE(file.write(&page[20], 4));
            damaged = true;
        }
        ASSERT_TRUE(damaged);
    }
    IBPP::ValidationWarnings warnings;
    // Validate still reports 0 errors, only index page warnings, and IndicesWithFaults names just
    // KEYS_K.
    EXPECT_EQ(IBPP::Validate(db, false, &warnings), 0);
    EXPECT_GT(warnings.indexPages, 0);
    EXPECT_EQ(IBPP::IndicesWithFaults(db), std::vector<std::string>{"KEYS_K"});

    db->Connect();
    // After RecoverFromDeadWork(db, true, 5), the warnings and the fault list are empty, and a
    // PLAN forced through keys_k still finds all 4000 rows.
    EXPECT_TRUE(IBPP::RecoverFromDeadWork(db, true, 5));
    db->Disconnect();
    EXPECT_EQ(IBPP::Validate(db, false, &warnings), 0);
    EXPECT_EQ(warnings.indexPages, 0);
    EXPECT_TRUE(IBPP::IndicesWithFaults(db).empty());
    db->Connect();
    EXPECT_EQ(number("SELECT count(*) FROM keys"), 4000);
    EXPECT_EQ(number("SELECT count(*) FROM keys WHERE k >= '1000001' PLAN (keys INDEX (keys_k))"), 4000);
}

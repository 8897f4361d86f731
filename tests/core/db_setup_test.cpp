// Opening, creating and upgrading the three databases, and "--extractdb".
#include "db_setup.h"
#include "jvcode.h"
#include "test_support.h"
#include "dbaccess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Returns the folder under the test home where the three database files are expected.
std::string dbDir() { return (fs::path(testHome()) / "db").string(); }

// Returns the sorted names in a folder. Tests use it to check the exact set of database files, and
// that a failure leaves no file or leftover behind.
std::vector<std::string> filesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs a query that yields one integer on the database chosen by id. sqlExecute takes the database
// as a template argument, so the runtime id is mapped onto one of three instantiations.
int count(DbId id, const std::string& sql)
{
    return id == DbId::JV    ? ibppGet<int>(sqlExecute<DbId::JV>(sql).front(), 1)
           : id == DbId::Vux ? ibppGet<int>(sqlExecute<DbId::Vux>(sql).front(), 1)
                             : ibppGet<int>(sqlExecute<DbId::User>(sql).front(), 1);
}

// Runs one statement in its own transaction on the JV database and commits it, so the change is
// visible to the next open or query.
void execJV(const std::string& sql)
{
    IBPP::Database db = openJVDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    IBPP::StatementFactory(db, tr)->Execute(sql);
    tr->Commit();
}

class DbSetupTest : public ::testing::Test {
protected:
    // Each test starts from reset databases, emptied code-table caches, no recorded messages and
    // no SQLRESOURCE file in the test home. A test that wants its own scripts writes that archive
    // itself.
    void SetUp() override
    {
        resetTestDatabases();
        clearJVCodeTables();
        testMessages().clear();
        std::error_code ec;
        fs::remove(fs::path(testHome()) / "SQLRESOURCE", ec);
    }
    // Opens JV, Vux and User in that order. The && stops at the first failure, so the later ones
    // are not attempted.
    static bool openAll() { return openOrCreateJVDb() && openOrCreateVuxDb() && openOrCreateUserDb(); }
};

TEST_F(DbSetupTest, FreshInstallCreatesAndFillsAllThree)
{
    // On failure, the first recorded notice is printed to show why.
    ASSERT_TRUE(openAll()) << (testMessages().notices.empty() ? "" : testMessages().notices[0].utf8_string());
    EXPECT_EQ(filesIn(dbDir()),
              (std::vector<std::string>{"kvro_tarly_user.fdb", "kvro_tarly_v2.fdb", "kvro_tarly_vux.fdb"}));
    // RDB$SYSTEM_FLAG=0 leaves out the engine's own tables, so only the tables the user script
    // created are counted, and 14 are expected.
    EXPECT_EQ(count(DbId::User, "SELECT count(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG=0"), 14);
    EXPECT_EQ(count(DbId::User, "SELECT count(*) FROM yosou_sirusi_master WHERE id=-9999"), 1);
    EXPECT_EQ(count(DbId::User, "SELECT min(id) FROM check_uma_master"), 1);
    EXPECT_EQ(count(DbId::User, "SELECT min(id) FROM check_race_master"), 1);
    EXPECT_EQ(count(DbId::Vux, "SELECT count(*) FROM vux_comment"), 0);
    EXPECT_EQ(getJVCodePlace("05").name1, L"東京競馬場");
    EXPECT_EQ(getJVCodeGrade("L").name1, L"L");
    EXPECT_FALSE(isSetupFinished());
    // The plain count equals the joined one only if every jvsetup row has a matching jvspec row
    // and jvupdate row.
    EXPECT_EQ(count(DbId::JV, "SELECT count(*) FROM jvsetup s JOIN jvspec p ON p.id=s.spec JOIN jvupdate u ON u.spec=s.spec"),
              count(DbId::JV, "SELECT count(*) FROM jvsetup"));
    EXPECT_TRUE(testMessages().notices.empty());
}

TEST_F(DbSetupTest, SecondStartCreatesNothingAndChangesNoRow)
{
    ASSERT_TRUE(openAll());
    struct stat before[3];
    const DbId ids[] = {DbId::JV, DbId::Vux, DbId::User};
    // The inodes are recorded before the second open. Unchanged numbers afterwards show each file
    // was opened in place rather than deleted and created again.
    for (int i = 0; i < 3; ++i) stat(dbFilePath(ids[i]).c_str(), &before[i]);
    const int grades = count(DbId::JV, "SELECT count(*) FROM cd_grade");
    const int settings = count(DbId::User, "SELECT count(*) FROM yosou_sirusi_master");

    // Clearing the caches makes the second open load the code tables again, and getJVCodePlace
    // below checks that it did.
    clearJVCodeTables();
    ASSERT_TRUE(openAll());
    // On a user database that is already current, upgradeUserDb is expected to return 0.
    EXPECT_EQ(upgradeUserDb(), 0);
    for (int i = 0; i < 3; ++i) {
        struct stat after;
        stat(dbFilePath(ids[i]).c_str(), &after);
        EXPECT_EQ(after.st_ino, before[i].st_ino);
    }
    EXPECT_EQ(count(DbId::JV, "SELECT count(*) FROM cd_grade"), grades);
    EXPECT_EQ(count(DbId::User, "SELECT count(*) FROM yosou_sirusi_master"), settings);
    EXPECT_EQ(getJVCodePlace("05").name1, L"東京競馬場");
    EXPECT_EQ(filesIn(dbDir()).size(), 3u);
}

TEST_F(DbSetupTest, MissingGradeLIsAddedOnce)
{
    ASSERT_TRUE(openAll());
    // Grade L is deleted and the cache cleared, so the next open finds it missing and adds it. The
    // open after that must not insert a second row.
    execJV("DELETE FROM cd_grade WHERE code='L'");
    clearJVCodeTables();
    ASSERT_TRUE(openOrCreateJVDb());
    EXPECT_EQ(count(DbId::JV, "SELECT count(*) FROM cd_grade WHERE code='L'"), 1);
    EXPECT_EQ(getJVCodeGrade("L").name1, L"L");
    ASSERT_TRUE(openOrCreateJVDb());
    EXPECT_EQ(count(DbId::JV, "SELECT count(*) FROM cd_grade WHERE code='L'"), 1);
}

// The horse search's mirror of uma, one "code name flag birthday" a horse.
std::vector<std::string> umaSearchRows()
{
    std::vector<std::string> rows;
    for (const IBPP::Row& r :
         sqlExecute<DbId::JV>("SELECT umacode, umaname, masshou_flag, birthday FROM uma_search ORDER BY umacode")) {
        // ibppGet is called before the IsNull check. A NULL birthday prints as "-", and a date
        // prints as year*10000 + month*100 + day: 2001-03-03 gives 20010000 + 300 + 3 = 20010303.
        const IBPP::Date d = ibppGet<IBPP::Date>(r, 4);
        rows.push_back(ibppGet<std::string>(r, 1) + " " + ibppGet<std::string>(r, 2) + " " + ibppGet<std::string>(r, 3)
                       + " " + (r->IsNull(4) ? std::string("-") : std::to_string(d.Year() * 10000 + d.Month() * 100 + d.Day())));
    }
    return rows;
}

// A JV database of an older version has no mirror; one whose upgrade was cut
// short after the table has the table without its trigger (and may hold
// anything). Either gets the mirror filled from uma once, and from then on
// every write of uma reaches it.
TEST_F(DbSetupTest, OldJVDatabaseGetsTheHorseSearchMirrorOnce)
{
    // The loop runs twice. The first pass drops uma_search entirely. The second keeps the table
    // without its trigger and adds a stale row, 1999100001, that is not in uma and must be gone
    // after the fill.
    for (const bool tableLeft : {false, true}) {
        SCOPED_TRACE(tableLeft ? "table left" : "no table");
        resetTestDatabases();
        ASSERT_TRUE(openAll());
        dbaccess::closeCachedAttachments();
        execJV("DROP TRIGGER uma_search_sync");
        if (tableLeft) execJV("INSERT INTO uma_search VALUES('1999100001', 'キエタウマ', '0', NULL)");
        else execJV("DROP TABLE uma_search");
        // These uma rows are added while no trigger exists. Only the fill on the next open can
        // bring them into uma_search.
        execJV("INSERT INTO uma(umacode, umaname, masshou_flag, birthday) "
               "VALUES('2001100001', 'イコウテスト', '0', '2001-03-03')");
        execJV("INSERT INTO uma(umacode, umaname, masshou_flag) VALUES('2001100002', 'イコウマッショウ', '1')");

        ASSERT_TRUE(openOrCreateJVDb()) << (testMessages().notices.empty() ? "" : testMessages().notices[0].utf8_string());
        EXPECT_EQ(umaSearchRows(),
                  (std::vector<std::string>{"2001100001 イコウテスト 0 20010303", "2001100002 イコウマッショウ 1 -"}));
        // From here the restored trigger must carry each update, delete and insert on uma into the
        // mirror. No fill is involved, since the mirror is already in place.
        execJV("UPDATE uma SET umaname='イコウアト', masshou_flag='1' WHERE umacode='2001100001'");
        execJV("DELETE FROM uma WHERE umacode='2001100002'");
        execJV("INSERT INTO uma(umacode, umaname, masshou_flag) VALUES('2001100003', 'イコウアトノウマ', '0')");
        ASSERT_TRUE(openOrCreateJVDb());
        EXPECT_EQ(umaSearchRows(),
                  (std::vector<std::string>{"2001100001 イコウアト 1 20010303", "2001100003 イコウアトノウマ 0 -"}));
        // The engine stores trigger names in upper case, hence UMA_SEARCH_SYNC. Exactly one such
        // trigger is expected after two opens.
        EXPECT_EQ(count(DbId::JV, "SELECT count(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME='UMA_SEARCH_SYNC'"), 1);
    }
}

TEST_F(DbSetupTest, SetupFinishedFollowsTheStates)
{
    ASSERT_TRUE(openAll());
    EXPECT_FALSE(isSetupFinished());
    // isSetupFinished is expected to be true when every jvsetup row has state 2, false when any
    // row has state 1, and true for an empty table.
    execJV("UPDATE jvsetup SET state=2");
    EXPECT_TRUE(isSetupFinished());
    execJV("UPDATE jvsetup SET state=1 WHERE spec=(SELECT min(spec) FROM jvsetup)");
    EXPECT_FALSE(isSetupFinished());
    execJV("DELETE FROM jvsetup");
    EXPECT_TRUE(isSetupFinished());
}

// A user database of an older version: no kaisai_memo, short memo columns.
void createOldUserDb(bool withKaisaiMemo)
{
    // Memo columns of 200 characters, list names of 100, and kaisai_memo only when asked for give
    // the upgrade work to do. The two inserted rows check that existing data survives it.
    std::vector<std::string> ddl = {
        "CREATE TABLE user_setting(id varchar(100) not null primary key, val varchar(4000))",
        "CREATE TABLE race_memo(racecode char(12) not null primary key, memo varchar(200) character set UTF8)",
        "CREATE TABLE jockey_memo(jockey_code char(5) not null primary key, memo varchar(200) character set UTF8)",
        "CREATE TABLE trainer_memo(trainer_code char(5) not null primary key, memo varchar(200) character set UTF8)",
        "CREATE TABLE race_uma_memo(racecode char(12) not null, umacode char(10) not null, "
        "yosou_memo varchar(200) character set UTF8, seiseki_memo varchar(200) character set UTF8, "
        "primary key(racecode, umacode))",
        "CREATE TABLE uma_memo(umacode char(10) not null primary key, memo varchar(200) character set UTF8)",
        "CREATE TABLE check_uma_master(id integer not null primary key, name varchar(100) character set UTF8, "
        "color integer)",
        "CREATE TABLE check_race_master(id integer not null primary key, name varchar(100) character set UTF8, "
        "color integer)",
    };
    if (withKaisaiMemo)
        ddl.push_back("CREATE TABLE kaisai_memo(kaisaibi date not null, place char(3) not null, memo varchar(1200), "
                      "primary key(kaisaibi, place))");
    // createTestDb builds the user database file from exactly these statements, in place of the
    // shipped script.
    createTestDb(DbId::User, ddl);
    sqlSubmit("INSERT INTO uma_memo VALUES('2019105555', 'よく走る')");
    sqlSubmit("INSERT INTO check_uma_master VALUES(10, '本命', 12583104)");
}

int memoLength(const char* table, const char* column)
{
    // Reads a column's declared length in characters from the system tables. Table and column
    // names must be passed in upper case, as the engine stores them.
    return ibppGet<int>(sqlExecute<DbId::User>(
                            "SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                            "ON rf.RDB$FIELD_SOURCE=f.RDB$FIELD_NAME WHERE rf.RDB$RELATION_NAME=? AND rf.RDB$FIELD_NAME=?",
                            std::string(table), std::string(column))
                            .front(),
                        1);
}

TEST_F(DbSetupTest, OldUserDatabaseIsUpgradedExactlyOnce)
{
    createOldUserDb(false);
    ASSERT_TRUE(openOrCreateUserDb());
    EXPECT_EQ(count(DbId::User, "SELECT count(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='KAISAI_MEMO'"), 1);
    // After the upgrade, every memo column is expected to hold 1200 characters and both list names
    // 349.
    for (auto [t, c] : {std::pair{"RACE_MEMO", "MEMO"}, {"JOCKEY_MEMO", "MEMO"}, {"TRAINER_MEMO", "MEMO"},
                        {"RACE_UMA_MEMO", "YOSOU_MEMO"}, {"RACE_UMA_MEMO", "SEISEKI_MEMO"}, {"UMA_MEMO", "MEMO"}})
        EXPECT_EQ(memoLength(t, c), 1200) << t << "." << c;
    for (const char* t : {"CHECK_UMA_MASTER", "CHECK_RACE_MASTER"}) EXPECT_EQ(memoLength(t, "NAME"), 349) << t;
    EXPECT_EQ(ibppGet<std::string>(sqlExecute<DbId::User>("SELECT memo FROM uma_memo").front(), 1), "よく走る");
    EXPECT_EQ(ibppGet<std::string>(sqlExecute<DbId::User>("SELECT name FROM check_uma_master").front(), 1), "本命");
    // A memo of exactly 1200 characters must now fit.
    sqlSubmit("INSERT INTO uma_memo VALUES(?, ?)", std::string("2020100001"), std::string(1200, 'm'));
    // A taken-over list name of 349 kanji (three bytes each in UTF-8).
    std::string name;
    // 349 kanji of three UTF-8 bytes each make 1047 bytes, so the insert checks that the limit
    // counts characters, not bytes.
    for (int i = 0; i < 349; ++i) name += "馬";
    sqlSubmit("INSERT INTO check_race_master VALUES(?, ?, 0)", 1, name);
    // A second upgrade finds nothing to do, and the database still opens afterwards.
    EXPECT_EQ(upgradeUserDb(), 0);
    ASSERT_TRUE(openOrCreateUserDb());
}

// The marks shipped with the weights 10 to 60 are mended once where the
// user database opens (their menu order stays when a text is saved, which
// writes id x 1000); a weight mended or saved already stays.
TEST_F(DbSetupTest, ShippedMarkWeightsAreMendedOnceWhereTheUserDatabaseOpens)
{
    // Lists id:weight pairs in weight order, so a single string compares both the weights and the
    // menu order they produce.
    const auto weights = [] {
        std::string out;
        for (const IBPP::Row& r : sqlExecute<DbId::User>("SELECT id, weight FROM yosou_sirusi_master ORDER BY weight"))
            out += std::to_string(ibppGet<int>(r, 1)) + ":" + std::to_string(ibppGet<int>(r, 2)) + " ";
        return out;
    };
    // The expected state: ids 1 to 6 at id*1000, and -9999 at 99999 last.
    const std::string mended = "1:1000 2:2000 3:3000 4:4000 5:5000 6:6000 -9999:99999 ";
    ASSERT_TRUE(openOrCreateUserDb());
    EXPECT_EQ(weights(), mended);  // shipped so
    // A database of the earlier rows, mark 2's text saved since.
    sqlSubmit("UPDATE yosou_sirusi_master SET weight = id * 10 WHERE id BETWEEN 1 AND 6");
    sqlSubmit("UPDATE yosou_sirusi_master SET weight = 2000 WHERE id = 2");
    ASSERT_TRUE(openOrCreateUserDb());
    EXPECT_EQ(weights(), mended);
    EXPECT_EQ(upgradeUserDb(), 0);
}

// A step that failed or never ran is done at the next start even when the
// table of the first step is already there.
TEST_F(DbSetupTest, EachUpgradeStepIsJudgedOnItsOwn)
{
    // kaisai_memo already exists here, yet upgradeUserDb is expected to return 8 for the remaining
    // steps, and 0 on the call after that.
    createOldUserDb(true);
    EXPECT_EQ(upgradeUserDb(), 8);
    EXPECT_EQ(memoLength("UMA_MEMO", "MEMO"), 1200);
    EXPECT_EQ(upgradeUserDb(), 0);
}

TEST_F(DbSetupTest, FailedCreationLeavesNoFileAndShowsTheEngineText)
{
    // A resource archive whose user script fails half-way.
    writeZip((fs::path(testHome()) / "SQLRESOURCE").string(),
             {{"user/user.sql", "CREATE TABLE a(x integer);CREATE TABLE b(y nosuchtype)"}});
    // The script creates table a and then fails on b. The open must fail with exactly one notice,
    // an empty caption and the engine's text naming the bad type, and leave no database file at
    // all.
    EXPECT_FALSE(openOrCreateUserDb());
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().captions[0], "");
    EXPECT_NE(testMessages().notices[0].Upper().Find("NOSUCHTYPE"), wxNOT_FOUND) << testMessages().notices[0];
    EXPECT_TRUE(filesIn(dbDir()).empty());
}

TEST_F(DbSetupTest, AnArchiveWithFolderEntriesCreatesAllThree)
{
    // An archive that also lists folder entries must still give the same three databases and
    // contents as a fresh install.
    writeSqlResourceWithFolderEntries((fs::path(testHome()) / "SQLRESOURCE").string());
    ASSERT_TRUE(openAll()) << (testMessages().notices.empty() ? "" : testMessages().notices[0].utf8_string());
    EXPECT_EQ(filesIn(dbDir()),
              (std::vector<std::string>{"kvro_tarly_user.fdb", "kvro_tarly_v2.fdb", "kvro_tarly_vux.fdb"}));
    EXPECT_EQ(count(DbId::User, "SELECT count(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG=0"), 14);
    EXPECT_EQ(getJVCodePlace("05").name1, L"東京競馬場");
    EXPECT_GT(count(DbId::JV, "SELECT count(*) FROM jvsetup"), 0);
}

TEST_F(DbSetupTest, AFailingStatementIsNamedByEntryLineAndDatabase)
{
    const struct {
        bool (*open)();
        DbId id;
        std::vector<std::pair<std::string, std::string>> entries;
        const char* entry;
        const char* line;
    } cases[] = {
        {openOrCreateJVDb, DbId::JV,
         {{"init/", ""}, {"init/a.sql", "CREATE TABLE a(x integer)"}, {"jvspec/", ""},
          {"jvspec/b.sql", "CREATE TABLE b(x integer);\n\n  CREATE TABLE c(y nosuchtype);"}},
         "jvspec/b.sql", "3行目"},
        {openOrCreateVuxDb, DbId::Vux, {{"vxinit/", ""}, {"vxinit/v.sql", "\nCREATE TABLE v(y nosuchtype)"}},
         "vxinit/v.sql", "2行目"},
        {openOrCreateUserDb, DbId::User, {{"user/user.sql", "CREATE TABLE a(x integer);\nCREATE TABLE b(y nosuchtype)"}},
         "user/user.sql", "2行目"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        testMessages().clear();
        // The archive is rewritten for each case, and the previous case's failure left no database
        // file, so each open starts from nothing.
        writeZip((fs::path(testHome()) / "SQLRESOURCE").string(), c.entries);
        EXPECT_FALSE(c.open());
        ASSERT_EQ(testMessages().notices.size(), 1u);
        const std::string text = testMessages().notices[0].utf8_string();
        for (const std::string& part : {std::string(c.entry), std::string(c.line), dbFilePath(c.id)})
            EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
        EXPECT_NE(testMessages().notices[0].Upper().Find("NOSUCHTYPE"), wxNOT_FOUND) << text;
        EXPECT_TRUE(filesIn(dbDir()).empty());
    }
}

// What a kill during creation left is removed at the next start; the file of
// a process that still lives (it may be creating now) stays.
TEST_F(DbSetupTest, CreationLeftoversOfGoneProcessesAreRemoved)
{
    // /bin/true exits at once, so its pid belongs to a process that is gone. getppid() gives a
    // process that is still running.
    const int gone = startProcess({"/bin/true"});
    ASSERT_EQ(waitProcess(gone), 0);
    fs::create_directories(dbDir());
    const std::string dead = "kvro_tarly_v2.fdb.creating." + std::to_string(gone);
    const std::string alive = "kvro_tarly_user.fdb.creating." + std::to_string(getppid());
    // Three leftovers are placed: one for the gone process, one for the live process, and one
    // whose suffix is not a number.
    for (const std::string& name : {dead, alive, std::string("notes.creating.x")})
        std::ofstream(fs::path(dbDir()) / name) << "half";
    // Only the gone process's file is removed, and the call returns 1. The live process's file and
    // notes.creating.x stay.
    EXPECT_EQ(removeCreationLeftovers(), 1);
    EXPECT_EQ(filesIn(dbDir()), (std::vector<std::string>{alive, "notes.creating.x"}));
}

TEST_F(DbSetupTest, OversizedArchiveEntryFailsCleanly)
{
    // An entry of 30000001 bytes is expected to be refused, with one notice and no database file
    // left behind.
    writeZip((fs::path(testHome()) / "SQLRESOURCE").string(), {{"vxinit/big.sql", std::string(30000001, ' ')}});
    EXPECT_FALSE(openOrCreateVuxDb());
    EXPECT_EQ(testMessages().notices.size(), 1u);
    EXPECT_TRUE(filesIn(dbDir()).empty());
}

TEST_F(DbSetupTest, FailingCodeTableLoadEndsTheStart)
{
    ASSERT_TRUE(openAll());
    // Dropping a code table that the loader reads makes the next open fail. The notice must name
    // that table.
    execJV("DROP TABLE cd_minarai");
    clearJVCodeTables();
    EXPECT_FALSE(openOrCreateJVDb());
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_NE(testMessages().notices[0].Upper().Find("CD_MINARAI"), wxNOT_FOUND) << testMessages().notices[0];
}

// ---------------------------------------------------------------------------

class ExtractTest : public DbSetupTest {
protected:
    void SetUp() override
    {
        // DbSetupTest::SetUp runs first so the same reset databases and empty message list apply
        // here.
        DbSetupTest::SetUp();
        ASSERT_TRUE(openAll());
        // old_marker identifies the JV database in place before any extraction.
        execJV("CREATE TABLE old_marker(x integer)");
        // A database to deliver: a copy of a fresh one with a marker table.
        const std::string delivered = (fs::path(makeTempDir("delivery")) / "d.fdb").string();
        // A separately created database with new_marker supplies the bytes to deliver, so hasTable
        // can tell which file ended up in place.
        IBPP::Database db = makeDbHandle(delivered);
        db->Create(3);
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::StatementFactory(db, tr)->Execute("CREATE TABLE new_marker(x integer)");
        tr->Commit();
        db->Disconnect();
        deliveredBytes = readFile(delivered);
        dbaccess::closeCachedAttachments();
    }
    // The archive is looked for in the database folder. By default its name is the JV database
    // file name in capitals plus ".zip".
    static std::string archivePath(const char* name = "KVRO_TARLY_V2.FDB.zip") { return (fs::path(dbDir()) / name).string(); }
    static bool hasTable(const char* name)
    {
        // System tables store relation names in upper case, so callers pass OLD_MARKER and
        // NEW_MARKER.
        return count(DbId::JV, std::string("SELECT count(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='") + name + "'") == 1;
    }
    std::string deliveredBytes;
};

TEST_F(ExtractTest, NoArchiveIsNothingToDo)
{
    // With no archive present, extraction succeeds, changes nothing and shows no notice.
    EXPECT_TRUE(extractJVDbArchive());
    EXPECT_TRUE(hasTable("OLD_MARKER"));
    EXPECT_TRUE(testMessages().notices.empty());
}

TEST_F(ExtractTest, EntryInCapitalsReplacesTheDatabaseUnderItsOwnName)
{
    // The archive name is lower case with ".ZIP", and the wanted entry is in capitals beside
    // another entry. The database is still replaced and kept under its lower-case name. The
    // listing shows the archive removed afterwards.
    writeZip(archivePath("kvro_tarly_v2.fdb.ZIP"), {{"readme.txt", "x"}, {"KVRO_TARLY_V2.FDB", deliveredBytes}});
    EXPECT_TRUE(extractJVDbArchive());
    EXPECT_TRUE(hasTable("NEW_MARKER"));
    EXPECT_FALSE(hasTable("OLD_MARKER"));
    EXPECT_EQ(filesIn(dbDir()),
              (std::vector<std::string>{"kvro_tarly_user.fdb", "kvro_tarly_v2.fdb", "kvro_tarly_vux.fdb"}));
}

TEST_F(ExtractTest, FailuresKeepTheArchiveAndTheOldDatabase)
{
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;  // empty: not a ZIP at all
    } cases[] = {
        {"not an archive", {}},
        {"no matching entry", {{"other.fdb", "x"}}},
        {"not a database", {{"kvro_tarly_v2.fdb", std::string(100000, 'z')}}},
    };
    for (const auto& c : cases) {
        testMessages().clear();
        // A case with no entries writes plain text under the archive's name instead of a ZIP.
        if (c.entries.empty()) {
            std::ofstream(archivePath()) << "garbage";
        } else {
            writeZip(archivePath(), c.entries);
        }
        // Each failure must return false, show one notice captioned "Message", keep both the
        // archive and the old database, and leave no other file.
        EXPECT_FALSE(extractJVDbArchive()) << c.what;
        EXPECT_EQ(testMessages().notices.size(), 1u) << c.what;
        EXPECT_EQ(testMessages().captions.at(0), "Message") << c.what;
        EXPECT_TRUE(fs::exists(archivePath())) << c.what;
        EXPECT_TRUE(hasTable("OLD_MARKER")) << c.what;
        EXPECT_EQ(filesIn(dbDir()).size(), 4u) << c.what;  // three databases and the archive, no leftovers
        // The archive is removed so the next case starts with only the three databases.
        fs::remove(archivePath());
    }
}

TEST_F(ExtractTest, DamagedEntryIsAReadFailure)
{
    writeZip(archivePath(), {{"kvro_tarly_v2.fdb", deliveredBytes}});
    // Flip bytes inside the compressed data.
    std::string zip = readFile(archivePath());
    // Inverts up to 60 bytes from offset 200, stopping early if the archive is shorter. The bytes
    // are then written back in binary mode, truncating the file.
    for (size_t i = 200; i < 260 && i < zip.size(); ++i) zip[i] = static_cast<char>(~zip[i]);
    std::ofstream(archivePath(), std::ios::binary | std::ios::trunc) << zip;
    EXPECT_FALSE(extractJVDbArchive());
    ASSERT_EQ(testMessages().notices.size(), 1u);
    // The notice is expected to contain the decompression-failure text. The archive and the old
    // database both stay.
    EXPECT_NE(testMessages().notices[0].Find(wxString::FromUTF8("ファイルの解凍に失敗しました")), wxNOT_FOUND);
    EXPECT_TRUE(fs::exists(archivePath()));
    EXPECT_TRUE(hasTable("OLD_MARKER"));
}

}  // namespace

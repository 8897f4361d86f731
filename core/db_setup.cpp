#include "db_setup.h"
#include "db_error_report.h"

#include "debug_report.h"
#include "firebird_env.h"
#include "jvcode.h"
#include "message_service.h"
#include "sql_split.h"
#include "text_convert.h"
#include "dbaccess.h"
#include "text_convert.h"
#include "zip_archive.h"
#include "folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMaxEntrySize = 30000000;

bool startsWithNoCase(const std::string& s, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The statement text is the entry up to its first zero byte.
std::string entryText(ZipReader& zip)
{
    std::string text = zip.readCurrent(kMaxEntrySize);
    if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    return text;
}

struct Handling {
    const char* prefix;
    enum { AtOnceWhole, AtOnceSplit, Kept, KeptLater } how;
};

// One statement of the archive and where it stands, for the message when it fails.
struct Script {
    std::string sql;
    std::string entry;
    int line;
};

// The line of the statement's first character that is not white space.
int lineOf(const std::string& text, size_t start, const std::string& piece)
{
    const size_t lead = piece.find_first_not_of(" \t\r\n");
    const size_t at = start + (lead == std::string::npos ? 0 : lead);
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// `failed` says what failed: the creation, or an upgrade of an existing file.
void execute(IBPP::Database db, IBPP::Transaction tr, const Script& s, const std::string& dbName,
             const char* failed = " の作成に失敗しました: ")
{
    try {
        IBPP::StatementFactory(db, tr)->Execute(s.sql);
    } catch (const IBPP::Exception& e) {
        throw std::runtime_error(dbName + failed + "SQLRESOURCE の " + s.entry + " " + std::to_string(s.line)
                                 + "行目の文\n" + e.ErrorMessage());
    }
}

// Runs the archive's scripts for one database: transaction 1 runs what the
// handling says at once, then the kept lists each in a transaction of their own.
void runArchive(IBPP::Database db, const std::string& dbName, const std::vector<Handling>& table)
{
    const std::string archive = sqlResourcePath();
    if (archive.empty()) throw std::runtime_error("SQLRESOURCE was not found beside the program");
    ZipReader zip(archive);
    std::vector<Script> kept, keptLater;

    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amWrite, IBPP::ilConcurrency, IBPP::lrWait);
    tr->Start();
    // In the table's order: a later prefix may build on what an earlier one made.
    for (const Handling& h : table) {
        zip.forEach([&](const ZipReader::Entry& e) {
            if (!startsWithNoCase(e.name, h.prefix)) return true;
            const std::string text = entryText(zip);
            if (h.how == Handling::AtOnceWhole) {
                execute(db, tr, {text, e.name, lineOf(text, 0, text)}, dbName);
            } else {
                // Each piece is followed by the ";" that ended it.
                size_t start = 0;
                for (std::string& piece : splitSqlStatements(text.c_str())) {
                    Script s{std::move(piece), e.name, 0};
                    s.line = lineOf(text, start, s.sql);
                    start += s.sql.size() + 1;
                    if (h.how == Handling::AtOnceSplit) execute(db, tr, s, dbName);
                    else (h.how == Handling::Kept ? kept : keptLater).push_back(std::move(s));
                }
            }
            return true;
        });
    }
    tr->Commit();
    for (const auto* list : {&kept, &keptLater}) {
        if (list->empty()) continue;
        tr->Start();
        for (const Script& s : *list) execute(db, tr, s, dbName);
        tr->Commit();
    }
}

// The first row of a read on a short connection of its own.
IBPP::Row firstRow(const std::string& path, const std::string& sql)
{
    IBPP::Database db = openDbFile(path);
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead, IBPP::ilConcurrency, IBPP::lrWait);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr, sql);
    st->Execute();
    IBPP::Row row;
    if (!st->Fetch(row)) throw IBPP::Exception("firstRow", "No row: " + sql);
    st->Close();
    st.clear();
    tr->Commit();
    db->Disconnect();
    return row;
}

void showDbError(const std::string& text) { showMessage(wxString::FromUTF8(text.c_str()), wxEmptyString); }

// The temporary name of a database being created: <file>.creating.<pid>.
constexpr const char* kCreatingFileMark = ".creating.";

// Creates the database under a temporary name, fills it, and only then gives
// it its real name, so that a failed creation leaves no half-filled file.
void createDatabase(const std::string& path, void (*init)(IBPP::Database))
{
    const std::string tmp = nameOfThisProcess(path, kCreatingFileMark);
    std::error_code ec;
    fs::remove(tmp, ec);
    IBPP::Database db = makeDbHandle(tmp);
    try {
        attachDb(db, DbAttach::Create);
        init(db);
        db->Disconnect();
    } catch (...) {
        try {
            db->Disconnect();
        } catch (...) {
        }
        fs::remove(tmp, ec);
        throw;
    }
    // link() refuses to replace: when another process finished its own copy
    // first, that one stands and ours goes.
    if (link(tmp.c_str(), path.c_str()) != 0 && errno != EEXIST) {
        const int err = errno;
        fs::remove(tmp, ec);
        throw std::runtime_error("Cannot create " + path + ": " + std::strerror(err));
    }
    fs::remove(tmp, ec);
}

// Through a server the engine creates the file in place, under the server's
// account, and nothing here may touch the file. A database still being filled
// carries this mark with the creating process in its description instead of a
// temporary name; openers wait for a live creator and replace what a dead one
// left behind.
constexpr const char* kCreatingMark = "kvro_tarly creating ";
constexpr auto kCreatorWait = std::chrono::seconds(120);
// The moment between the engine's create and the mark's commit.
constexpr auto kUnmarkedWait = std::chrono::seconds(5);
constexpr auto kPollTick = std::chrono::milliseconds(200);

void setDescription(IBPP::Database db, const std::string& text)
{
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    IBPP::StatementFactory(db, tr)->Execute(text.empty() ? "COMMENT ON DATABASE IS NULL"
                                                         : "COMMENT ON DATABASE IS '" + text + "'");
    tr->Commit();
}

// False when the file was there already (another process made it first).
bool createThroughServer(const std::string& path, void (*init)(IBPP::Database))
{
    IBPP::Database db = makeDbHandle(path);
    try {
        attachDb(db, DbAttach::Create);
    } catch (const IBPP::Exception&) {
        std::error_code ec;
        if (fs::exists(path, ec)) return false;
        throw;
    }
    try {
        setDescription(db, kCreatingMark + std::to_string(getpid()));
        init(db);
        setDescription(db, {});
        db->Disconnect();
    } catch (...) {
        try {
            db->Drop();
        } catch (...) {
            // Left with its mark: the next start replaces it.
            try {
                db->Disconnect();
            } catch (...) {
            }
        }
        throw;
    }
    return true;
}

enum class Filling { Complete, Running, Abandoned, Unmarked };

Filling fillingOf(const std::string& path, long& creator)
{
    const IBPP::Row row = firstRow(
        path, "SELECT RDB$DESCRIPTION, (SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG=0) FROM RDB$DATABASE");
    std::string description;
    int32_t tables = 0;
    row->Get(1, description);
    row->Get(2, tables);
    const size_t n = std::strlen(kCreatingMark);
    if (description.compare(0, n, kCreatingMark) == 0) {
        creator = std::atol(description.c_str() + n);
        const bool alive = creator != getpid() && !processGone(creator);
        return alive ? Filling::Running : Filling::Abandoned;
    }
    return tables > 0 ? Filling::Complete : Filling::Unmarked;
}

bool provideOnServer(const std::string& path, void (*init)(IBPP::Database))
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + kCreatorWait;
    Clock::time_point unmarkedSince{};  // zero: not seen unmarked
    for (;;) {
        std::error_code ec;
        if (!fs::exists(path, ec) && createThroughServer(path, init)) return true;
        long creator = 0;
        const Filling f = fillingOf(path, creator);
        if (f == Filling::Complete) return false;
        if (f == Filling::Unmarked && unmarkedSince == Clock::time_point{}) unmarkedSince = Clock::now();
        if (f == Filling::Abandoned || (f == Filling::Unmarked && Clock::now() - unmarkedSince > kUnmarkedWait)) {
            openDbFile(path)->Drop();
            unmarkedSince = {};
            continue;
        }
        if (Clock::now() > deadline)
            throw std::runtime_error(path + " はプロセス " + std::to_string(creator) + " が作成中のままです");
        std::this_thread::sleep_for(kPollTick);
    }
}

// Makes the database file at `path` when it is missing; true when this
// process made it.
bool provideDatabase(const std::string& path, void (*init)(IBPP::Database))
{
    if (!dbServerName().empty()) return provideOnServer(path, init);
    std::error_code ec;
    if (fs::exists(path, ec)) return false;
    createDatabase(path, init);
    return true;
}

template <class Body>
bool guarded(Body body)
{
    try {
        body();
        return true;
    } catch (const IBPP::Exception& e) {
        showDbError(dbErrorText(e));
    } catch (const std::exception& e) {
        showDbError(e.what());
    }
    return false;
}

}  // namespace

std::string sqlResourcePath() { return findResourceFile("SQLRESOURCE"); }

void initDbSchema(IBPP::Database db)
{
    runArchive(db, dbFilePath(DbId::JV),
               {{"init/", Handling::AtOnceWhole}, {"jvspec/", Handling::AtOnceSplit},
                {"jvsearch/", Handling::AtOnceWhole}, {"jvfiles/", Handling::AtOnceWhole},
                {"insert/", Handling::Kept}});
}

void initVUXDbSchema(IBPP::Database db)
{
    runArchive(db, dbFilePath(DbId::Vux), {{"vxinit/", Handling::AtOnceWhole}, {"vxinsert/", Handling::Kept}});
}

void initUserDbSchema(IBPP::Database db)
{
    runArchive(db, dbFilePath(DbId::User), {{"user/user.sql", Handling::Kept}, {"user/insert.sql", Handling::KeptLater}});
}

void ensureGradeCodeL(IBPP::Database db)
{
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amWrite, IBPP::ilConcurrency, IBPP::lrWait);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr, "SELECT * FROM cd_grade WHERE code='L';");
    st->Execute();
    const bool present = st->Fetch();
    st->Close();
    if (!present) st->Execute("INSERT INTO cd_grade VALUES('L','L');");
    st.clear();
    tr->Commit();
}

namespace {

// One whole statement of the archive, found by its entry's name.
Script archiveStatement(const char* name)
{
    const std::string archive = sqlResourcePath();
    if (archive.empty()) throw std::runtime_error("SQLRESOURCE was not found beside the program");
    ZipReader zip(archive);
    std::optional<Script> found;
    zip.forEach([&](const ZipReader::Entry& e) {
        if (strcasecmp(e.name.c_str(), name) != 0) return true;
        const std::string text = entryText(zip);
        found = Script{text, e.name, lineOf(text, 0, text)};
        return false;
    });
    if (!found) throw std::runtime_error(std::string("SQLRESOURCE に ") + name + " がありません");
    return *found;
}

}  // namespace

void ensureUmaSearch(IBPP::Database db)
{
    const std::string dbName = dbFilePath(DbId::JV);
    const char* const upgradeFailed = " の更新に失敗しました: ";
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead, IBPP::ilConcurrency, IBPP::lrWait);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(
        db, tr,
        "SELECT (SELECT count(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='UMA_SEARCH'), "
        "(SELECT count(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME='UMA_SEARCH_SYNC') FROM RDB$DATABASE");
    st->Execute();
    IBPP::Row row;
    st->Fetch(row);
    int32_t table = 0, trigger = 0;
    row->Get(1, table);
    row->Get(2, trigger);
    st.clear();
    tr->Commit();
    if (trigger > 0) return;
    if (table == 0) {
        // Committed on its own: the engine knows a new table's rows only after that.
        IBPP::Transaction ddl = IBPP::TransactionFactory(db);
        ddl->Start();
        for (const char* entry : {"jvsearch/uma_search.sql", "jvsearch/uma_search_name.sql"})
            execute(db, ddl, archiveStatement(entry), dbName, upgradeFailed);
        ddl->Commit();
    }
    // The copy and the trigger become visible together. Writers of uma wait
    // until then, and the copy reads what those before it committed.
    IBPP::Transaction fill = IBPP::TransactionFactory(db, IBPP::amWrite, IBPP::ilReadCommitted, IBPP::lrWait);
    fill->AddReservation(db, "UMA", IBPP::trProtectedRead);
    fill->Start();
    IBPP::Statement copy = IBPP::StatementFactory(db, fill);
    copy->Execute("DELETE FROM uma_search");
    copy->Execute("INSERT INTO uma_search(umacode, umaname, masshou_flag, birthday) "
                  "SELECT umacode, umaname, masshou_flag, birthday FROM uma");
    copy.clear();
    execute(db, fill, archiveStatement("jvsearch/uma_search_sync.sql"), dbName, upgradeFailed);
    fill->Commit();
}

void ensureJVFileLedger(IBPP::Database db)
{
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead, IBPP::ilConcurrency, IBPP::lrWait);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(
        db, tr,
        "SELECT (SELECT count(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='JVFILE'), "
        "(SELECT count(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='JVFILE' AND RDB$FIELD_NAME='FILESIZE'), "
        "(SELECT count(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='JVFILESEED'), "
        "(SELECT count(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='JVFILE' AND RDB$FIELD_NAME='FILEVERSION') "
        "FROM RDB$DATABASE");
    st->Execute();
    IBPP::Row row;
    st->Fetch(row);
    int32_t table = 0, sizes = 0, seeds = 0, versions = 0;
    row->Get(1, table);
    row->Get(2, sizes);
    row->Get(3, seeds);
    row->Get(4, versions);
    st.clear();
    tr->Commit();
    const std::string dbName = dbFilePath(DbId::JV);
    const char* const upgradeFailed = " の更新に失敗しました: ";
    const auto alterLedger = [&](const char* sql) {
        IBPP::Transaction alter = IBPP::TransactionFactory(db);
        alter->Start();
        IBPP::StatementFactory(db, alter)->Execute(sql);
        alter->Commit();
    };
    // The record with its sizes is whole: made so, or brought so below.
    if (table > 0 && sizes > 0) {
        // Rows of files read with records refused tell their version; none
        // is older than the column.
        if (versions == 0) alterLedger("ALTER TABLE jvfile ADD fileversion bigint");
        return;
    }
    const auto ddl = [&](const char* entry) {
        IBPP::Transaction t = IBPP::TransactionFactory(db);
        t->Start();
        execute(db, t, archiveStatement(entry), dbName, upgradeFailed);
        t->Commit();
    };
    if (seeds == 0) ddl("jvfiles/jvfileseed.sql");
    // The specs that have read files the record does not hold yet take them
    // as read at their next run, once. Until the last step below is done,
    // a start after a kill marks them again.
    {
        IBPP::Transaction mark = IBPP::TransactionFactory(db);
        mark->Start();
        std::string sql = "INSERT INTO jvfileseed(spec) SELECT s.spec FROM jvsetup s WHERE s.state IN (1,2) "
                          "AND NOT EXISTS (SELECT * FROM jvfileseed m WHERE m.spec=s.spec)";
        if (table > 0) sql += " AND NOT EXISTS (SELECT * FROM jvfile f WHERE f.spec=s.spec AND f.state=1)";
        IBPP::StatementFactory(db, mark)->Execute(sql);
        mark->Commit();
    }
    if (table == 0) {
        ddl("jvfiles/jvfile.sql");
        return;
    }
    if (versions == 0) alterLedger("ALTER TABLE jvfile ADD fileversion bigint");
    alterLedger("ALTER TABLE jvfile ADD filesize bigint");
}

namespace {

struct UpgradeStep {
    const char* table;   // as stored in the system tables
    const char* column;  // nullptr: the step creates the table
    const char* sql;
    int length;  // the column's width once the step is done
};

const UpgradeStep kUserUpgrade[] = {
    {"KAISAI_MEMO", nullptr,
     "CREATE TABLE kaisai_memo(kaisaibi date,place char(3),memo varchar( 1200 ) character set UTF8 ,PRIMARY KEY( kaisaibi , place ) )", 0},
    {"RACE_MEMO", "MEMO", "ALTER TABLE race_memo ALTER COLUMN memo TYPE varchar( 1200 ) character set UTF8", 1200},
    {"JOCKEY_MEMO", "MEMO", "ALTER TABLE jockey_memo ALTER COLUMN memo TYPE varchar( 1200 ) character set UTF8", 1200},
    {"TRAINER_MEMO", "MEMO", "ALTER TABLE trainer_memo ALTER COLUMN memo TYPE varchar( 1200 ) character set UTF8", 1200},
    {"RACE_UMA_MEMO", "YOSOU_MEMO", "ALTER TABLE race_uma_memo ALTER COLUMN yosou_memo TYPE varchar( 1200 ) character set UTF8", 1200},
    {"RACE_UMA_MEMO", "SEISEKI_MEMO", "ALTER TABLE race_uma_memo ALTER COLUMN seiseki_memo TYPE varchar( 1200 ) character set UTF8", 1200},
    {"UMA_MEMO", "MEMO", "ALTER TABLE uma_memo ALTER COLUMN memo TYPE varchar( 1200 ) character set UTF8", 1200},
    // List names taken over from the older product run to 349 characters.
    {"CHECK_UMA_MASTER", "NAME", "ALTER TABLE check_uma_master ALTER COLUMN name TYPE varchar( 349 ) character set UTF8", 349},
    {"CHECK_RACE_MASTER", "NAME", "ALTER TABLE check_race_master ALTER COLUMN name TYPE varchar( 349 ) character set UTF8", 349},
};

// Each step is judged on its own, so one that failed is tried again at the
// next start and one that is done never runs again. A column is judged by its
// length alone: the engine keeps a column's character set through this ALTER.
bool userTableExists(const char* table)
{
    const auto rows = sqlExecute<DbId::User>(
        "SELECT count(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG=0 AND RDB$RELATION_NAME=?", std::string(table));
    return ibppGet<int>(rows.front(), 1) > 0;
}

bool stepDone(const UpgradeStep& step)
{
    if (!step.column) return userTableExists(step.table);
    const auto rows = sqlExecute<DbId::User>(
        "SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf INNER JOIN RDB$FIELDS f "
        "ON rf.RDB$FIELD_SOURCE=f.RDB$FIELD_NAME WHERE rf.RDB$RELATION_NAME=? AND rf.RDB$FIELD_NAME=?",
        std::string(step.table), std::string(step.column));
    // A missing column is left to the ALTER, which then fails with the engine's text.
    return !rows.empty() && ibppGet<int>(rows.front(), 1) >= step.length;
}

}  // namespace

int upgradeUserDb()
{
    int ran = 0;
    for (const UpgradeStep& step : kUserUpgrade) {
        if (stepDone(step)) continue;
        sqlSubmit(step.sql);
        ++ran;
    }
    // The first marks were shipped with the weights 10 to 60 while saving a
    // mark's text writes id x 1000, which moved that mark to the end of the
    // menu: the shipped weights are mended once, and found mended after.
    const std::string shipped = " WHERE id BETWEEN 1 AND 6 AND weight = id * 10";
    if (userTableExists("YOSOU_SIRUSI_MASTER") &&
        ibppGet<int>(sqlExecute<DbId::User>("SELECT COUNT(*) FROM yosou_sirusi_master" + shipped).front(), 1) > 0) {
        sqlSubmit("UPDATE yosou_sirusi_master SET weight = id * 1000" + shipped);
        ++ran;
    }
    return ran;
}

bool openOrCreateJVDb()
{
    return guarded([] {
        const std::string path = dbFilePath(DbId::JV);
        if (!provideDatabase(path, initDbSchema)) {
            IBPP::Database db = openDbFile(path);
            ensureGradeCodeL(db);
            ensureUmaSearch(db);
            ensureJVFileLedger(db);
        }
        IBPP::Database db = openDbFile(path);
        IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead, IBPP::ilConcurrency, IBPP::lrWait);
        tr->Start();
        loadJVCodeTable(db, tr);
        tr->Rollback();
    });
}

bool openOrCreateVuxDb()
{
    return guarded([] {
        const std::string path = dbFilePath(DbId::Vux);
        if (!provideDatabase(path, initVUXDbSchema)) openDbFile(path);
    });
}

bool openOrCreateUserDb()
{
    return guarded([] {
        const std::string path = dbFilePath(DbId::User);
        if (!provideDatabase(path, initUserDbSchema)) {
            openDbFile(path);
            upgradeUserDb();
        }
    });
}

bool removeDatabaseFile(const std::string& path)
{
    if (dbServerName().empty()) {
        std::error_code ec;
        return fs::remove(path, ec) && !ec;
    }
    try {
        openDbFile(path)->Drop();
        return true;
    } catch (const IBPP::Exception&) {
        return false;
    }
}

bool isSetupFinished()
{
    try {
        const auto rows = sqlExecute<DbId::JV>("SELECT COUNT(*) FROM jvsetup WHERE state<>2");
        return ibppGet<int>(rows.front(), 1) == 0;
    } catch (const IBPP::Exception&) {
        debugReport("isSetupFinished", "false");
        throw;
    }
}

// ---------------------------------------------------------------------------

namespace {

const char* kExtractFailed = "ファイルの解凍に失敗しました";

void extractMessage(const wxString& text) { showMessage(text, "Message"); }

// The archive in the database folder, whatever the case of its name.
fs::path findDbArchive()
{
    std::error_code ec;
    const fs::path dir = getDbFolder();
    const fs::path exact = dir / "KVRO_TARLY_V2.FDB.zip";
    if (fs::is_regular_file(exact, ec)) return exact;
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file(ec) && strcasecmp(e.path().filename().c_str(), "KVRO_TARLY_V2.FDB.zip") == 0)
            found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found.empty() ? fs::path() : found.front();
}

// Attachments of other processes to a database file (0 when it is missing).
int otherAttachments(const std::string& path)
{
    std::error_code ec;
    if (!fs::exists(path, ec)) return 0;
    int32_t n = 0;
    firstRow(path, "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID<>CURRENT_CONNECTION AND MON$SYSTEM_FLAG=0")
        ->Get(1, n);
    return n;
}

}  // namespace

bool extractJVDbArchive()
{
    // Through a server the files belong to the server's account.
    if (!dbServerName().empty()) {
        extractMessage(u8("--extractdb はローカルのデータベースファイルにだけ使えます。"
                          "環境変数 KVRO_TARLY_DB_SERVER を外して実行してください。"));
        return false;
    }
    const fs::path archive = findDbArchive();
    if (archive.empty()) return true;  // nothing delivered, nothing to do

    const std::string target = dbFilePath(DbId::JV);
    const std::string tmp = target + ".extract.tmp";
    std::error_code ec;
    bool extracted = false;
    try {
        ZipReader zip(archive.string());
        const std::regex name("^kvro_tarly_v2.fdb$", std::regex::icase);
        zip.forEach([&](const ZipReader::Entry& e) {
            if (!std::regex_search(e.name, name)) return true;
            const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0660);
            if (fd < 0) throw std::runtime_error(std::string(kExtractFailed) + "(1)");
            try {
                zip.streamCurrent(1 << 20, [&](const char* p, size_t n) {
                    while (n > 0) {
                        const ssize_t w = ::write(fd, p, n);
                        if (w < 0) {
                            if (errno == EINTR) continue;
                            throw std::runtime_error(std::string(kExtractFailed) + "(write) - " + std::to_string(errno));
                        }
                        p += w;
                        n -= static_cast<size_t>(w);
                    }
                    return true;
                });
                if (::fsync(fd) != 0)
                    throw std::runtime_error(std::string(kExtractFailed) + "(write) - " + std::to_string(errno));
            } catch (...) {
                ::close(fd);
                throw;
            }
            ::close(fd);
            extracted = true;
            return true;
        });
        if (!extracted)
            throw std::runtime_error(std::string(kExtractFailed) + " - " + archive.filename().string()
                                     + " に kvro_tarly_v2.fdb がありません");

        // The new file must open as a database before it replaces the old one.
        openDbFile(tmp);

        // Linux lets a process go on writing into a replaced file unseen:
        // wait until nobody else is attached (idle attachments close within a second).
        dbaccess::closeCachedAttachments(target);
        int others = otherAttachments(target);
        for (int i = 0; others > 0 && i < 50; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            others = otherAttachments(target);
        }
        if (others > 0)
            throw std::runtime_error(std::string(kExtractFailed) + " - データベースが他のプログラムで使用中です");

        fs::rename(tmp, target);
    } catch (const ZipError& e) {
        fs::remove(tmp, ec);
        if (e.stage() == ZipError::EntryOpen)
            extractMessage(wxString::Format("%s - zlib open(%d)", u8(kExtractFailed), e.code()));
        else if (e.stage() == ZipError::EntryRead)
            extractMessage(wxString::Format("%s - zlib read(%d)", u8(kExtractFailed), e.code()));
        else
            extractMessage(u8(kExtractFailed) + " - " + wxString::FromUTF8(e.what()));
        return false;
    } catch (const IBPP::Exception& e) {
        fs::remove(tmp, ec);
        extractMessage(u8(kExtractFailed) + "\n" + wxString::FromUTF8(e.ErrorMessage().c_str()));
        return false;
    } catch (const std::exception& e) {
        fs::remove(tmp, ec);
        extractMessage(wxString::FromUTF8(e.what()));
        return false;
    }
    fs::remove(archive, ec);
    return true;
}

int removeCreationLeftovers()
{
    // A process that lives (even one of another user) may still be creating.
    int removed = 0;
    for (const fs::path& leftover : filesOfGoneProcesses(getDbFolder(), kCreatingFileMark)) {
        std::error_code rm;
        if (fs::remove(leftover, rm)) ++removed;
    }
    return removed;
}

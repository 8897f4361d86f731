// Fixtures of the import tests: hand-built RA and SE records, a fresh JV
// database per test, a scripted JV-Link and a JV data folder on disk.
#pragma once

#include "ibpp.h"
#include "jvlink_holder.h"
#include "jvlink_file.h"
#include "jvimport_run.h"
#include "jvimport_thread.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Records

// UTF-8 to code page 932.
std::string toSjis(const std::string& utf8);

// A record of `length` bytes (CR LF included): spaces, the type at 0, the
// stage at 2, CR LF at the end.
std::string blankRecord(const char* type, size_t length, char stage);
// Writes `text` (ASCII) at `offset`.
void put(std::string& record, int offset, const std::string& text);
// Writes `value` right-aligned with zeros over `width` digits.
void putNum(std::string& record, int offset, int width, long long value);
// Writes UTF-8 text in code page 932 at `offset`, filled with full-width
// spaces up to `width` bytes.
void putKanji(std::string& record, int offset, int width, const std::string& utf8);

// A record of the type (any type an importer serves) with blanks everywhere
// but a sound key and creation date.
std::string keyedRecord(const std::string& type, char stage);

// Loads the process's code tables from the test home's JV database.
void loadCodeTablesFromJVDb();

// One race: the key fields that RA and SE share.
struct RaceKey {
    int year = 2021;
    int monthDay = 1003;  // MMDD
    std::string place = "05";
    int kai = 4;
    int nichi = 9;
    int raceNum = 11;
    std::string raceCode() const;  // 12 characters
};

// An RA record (1272 bytes) with plausible values in every field.
std::string raRecord(const RaceKey& key, char stage = '7', const std::string& name = "東京優駿");
// An SE record (555 bytes) of horse `horse` (1 to 18) of the race.
std::string seRecord(const RaceKey& key, int horse, char stage = '7');
// The horse code of horse `horse` of a race (unique per race and horse).
std::string horseCode(const RaceKey& key, int horse);

// ---------------------------------------------------------------------------
// Database

// A new JV database from SQLRESOURCE at the place of the JV database (made
// once per process, then copied).
void freshJVDatabase();
// The JV database as `make` leaves it: made by the first process of the
// build that asks for `name` (BuildCache), copied in by the later ones. A
// test that failed while making it keeps nothing.
void cachedJVDatabase(const std::string& name, const std::function<void()>& make);
// Rows of a query on the JV database, each column as text ("<null>" for
// NULL); `params` are bound to its "?" in order.
std::vector<std::vector<std::string>> jvQuery(const std::string& sql, const std::vector<std::string>& params = {});
int jvCount(const std::string& table, const std::string& where = {}, const std::vector<std::string>& params = {});
// Reads of the JV database on one attachment in one snapshot: each attachment
// and transaction writes the header page through to the disk, so a series of
// reads costs one of each rather than one per read.
class JVReader {
public:
    JVReader();
    ~JVReader();
    JVReader(const JVReader&) = delete;
    JVReader& operator=(const JVReader&) = delete;
    // As jvQuery, jvCount and jvTableChecksums.
    std::vector<std::vector<std::string>> query(const std::string& sql, const std::vector<std::string>& params = {});
    int count(const std::string& table, const std::string& where = {}, const std::vector<std::string>& params = {});
    std::map<std::string, std::string> tableChecksums();

private:
    IBPP::Database db_;
    IBPP::Transaction tr_;
};
// True while the JV database still holds the work of a transaction that
// ended without a commit (a killed run), as a fresh attachment finds it.
bool jvHoldsDeadWork();
// Per table of the JV database: its row count and a hash of its rows (every
// column but the times of the last write, every array element), whatever
// order the rows were written in.
std::map<std::string, std::string> jvTableChecksums();
// Names the tables whose checksums differ.
::testing::AssertionResult sameTables(const std::map<std::string, std::string>& a,
                                      const std::map<std::string, std::string>& b);
// Runs statements in one transaction on the JV database.
void jvExecute(const std::vector<std::string>& statements);
// One statement with text parameters.
void jvExecute(const std::string& sql, const std::vector<std::string>& params);
// Statements with text parameters, in one transaction of one attachment:
// many small changes cost one attachment, not one each.
struct JVStatement {
    std::string sql;
    std::vector<std::string> params;
};
void jvExecuteAll(const std::vector<JVStatement>& statements);

// Keeps `columns` of the rows of `table` that `where` selects (each row told
// by its `keys`) and, when it goes, writes them back and removes the rows
// that `where` selects and that were not there: a test that changes a shared
// world for its cases leaves it as it found it. Values of plain text, numbers
// and times only.
class KeepJVRows {
public:
    KeepJVRows(std::string table, std::vector<std::string> keys, std::vector<std::string> columns, std::string where);
    ~KeepJVRows();
    KeepJVRows(const KeepJVRows&) = delete;
    KeepJVRows& operator=(const KeepJVRows&) = delete;

private:
    std::string table_, where_;
    std::vector<std::string> keys_, columns_;
    std::vector<std::vector<std::string>> rows_;  // keys, then columns
};

// ---------------------------------------------------------------------------
// JV-Link

// A JV data folder under the test home with files of the stored layout.
class JVDataFolder {
public:
    JVDataFolder();
    // The folder goes with its owner: a benchmark's lives outside any test home.
    ~JVDataFolder();
    JVDataFolder(JVDataFolder&& other) noexcept;
    JVDataFolder& operator=(JVDataFolder&& other) noexcept;
    // Writes store/<spec>/<stamp>_<name> with the records (each ends in CR LF already).
    void addFile(const std::string& spec, const std::string& stamp, const std::string& name,
                 const std::vector<std::string>& records);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Makes createJVLink hand out a FileJVLink over `folder` with `plan`; the
// destructor restores the default.
class UseFileJVLink {
public:
    UseFileJVLink(const std::string& folder, JVFaultPlan& plan);
    ~UseFileJVLink();
};

// A scripted component for the step machine alone. Each file is a list of
// answers: a record (its length is the answer) or a code.
struct FakeAnswer {
    int code = 0;        // used when record is empty
    std::string record;  // a record: the answer is its length unless lengthOverride
    int lengthOverride = 0;
};
struct FakeFile {
    std::string name;
    std::vector<FakeAnswer> answers;  // the file's end (-1) is added
    long long size = 0;               // file size answered (0: the sum of the records)
};
struct FakeScript {
    int openCode = 0;
    int downloadCount = 0;
    std::string lastFileTimestamp = "20220101000000";
    std::vector<FakeFile> files;
    // Calls seen.
    std::vector<std::string> calls;
    std::vector<std::string> deleted;
    int statusCalls = 0;
};
// Makes createJVLink hand out a scripted component over `script`.
class UseFakeJVLink {
public:
    explicit UseFakeJVLink(FakeScript& script);
    ~UseFakeJVLink();
};

// A clock whose second passes every 50 reads and whose waits take no time:
// long runs go in slices without waiting.
class QuickClock : public JVImportClock {
public:
    long long wallSeconds() override { return ++reads / 50; }
    void sleepMs(int) override {}
    long long reads = 0;
};

// Runs the set-up from `fromYear` over the JV data folder through the
// stand-in, again while a data spec's set-up is not complete (at most `runs`
// times). Empty when every set-up completed, else the last report's text.
std::string runSetupOverFolder(const std::string& folder, int fromYear, int runs = 12);
// Runs one acquisition of `Machine` (made of `log` and `args`) over the JV
// data folder through the stand-in with `plan` and `clock`, its reports into
// `log`; the step it ended with.
template <class Machine, class... Args>
int runOverFolder(const std::string& folder, JVFaultPlan& plan, JVImportClock& clock, JVImportProgressLog& log,
                  Args... args)
{
    UseFileJVLink use(folder, plan);
    log.importThread = std::make_unique<Machine>(&log, args...);
    log.importThread->setClock(&clock);
    const int end = runJVImportToEnd(*log.importThread);
    log.importThread.reset();
    return end;
}
// runOverFolder of the update.
int runUpdateOverFolder(const std::string& folder, JVFaultPlan& plan, JVImportClock& clock, JVImportProgressLog& log);

// Runs the task process kt_jvimport_cli with `args` over the JV data folder
// `jvFolder`, kt_kill_at_write.so preloaded: killed right after its
// `killAt`th write into `file` (0: never), or failing that write and every
// later one from `failFrom`; the count of writes goes to `writeLog`. Its exit
// status (-1 when killed), its output into `out` when given.
int runTaskKilledAtWrite(const std::vector<std::string>& args, const std::string& jvFolder, const std::string& file,
                         long killAt, const std::string& writeLog, long failFrom = 0, std::string* out = nullptr);

// ---------------------------------------------------------------------------
// Importer tests

// A fresh JV database with the import scripts loaded, connected, with a
// started transaction that is rolled back at the end.
class ImporterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new database and transaction in the middle of a test.
    void fresh();
    // Imports the records through one importer of type T and commits.
    template <class T>
    void importAll(const std::vector<std::string>& records)
    {
        T imp(db, tr);
        for (const std::string& r : records) imp.import(r);
        tr->Commit();
    }

    IBPP::Database db;
    IBPP::Transaction tr;
};

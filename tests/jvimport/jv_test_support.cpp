/*
 * Builds fixed-width JV records by writing bytes at offsets into a blank record, prepares the JV
 * database, reads it back as text, and swaps the JV-Link factory for a folder-backed or a scripted
 * link. raRecord and seRecord share putKey, so both records of one RaceKey carry the same key
 * bytes. freshJVDatabase creates the database once per process and afterwards copies a template
 * over it, so it must run before readers or importers attach. JVReader renders each column as text
 * with "<null>" for NULL, and jvQuery, jvCount, KeepJVRows and tableChecksums all compare that
 * text. UseFileJVLink and UseFakeJVLink set file-scope pointers the factories read; the last one
 * constructed wins, and destroying either clears the factory.
 */
#include "jv_test_support.h"

#include "db_setup.h"
#include "jv_data_row_import.h"
#include "jvcode.h"
#include "jvimport_run.h"
#include "jvsetup_thread.h"
#include "jvupdate_thread.h"
#include "record.h"
#include "test_support.h"
#include "dbaccess.h"
#include "ibpp_tuning.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Records

std::string toSjis(const std::string& utf8) { return jvgen::toCp932(utf8); }

// Spaces throughout, the type in bytes 0 and 1, the stage in byte 2 and CR LF as the last two
// bytes; with length 1272 the bytes 3 to 1269 stay spaces for the caller to fill.
std::string blankRecord(const char* type, size_t length, char stage)
{
    std::string r(length, ' ');
    r.replace(0, 2, type);
    r[2] = stage;
    r[length - 2] = '\r';
    r[length - 1] = '\n';
    return r;
}

// Overwrites text.size() bytes in place; text that runs past the end grows the record, and an
// offset past the end throws std::out_of_range.
void put(std::string& record, int offset, const std::string& text) { record.replace(offset, text.size(), text); }

void putNum(std::string& record, int offset, int width, long long value)
{
    char buf[32];
    // Zero-padded to width: putNum(r, 611, 3, 88) writes "088"; a value with more digits than
    // width is written in full and runs into the next field.
    std::snprintf(buf, sizeof buf, "%0*lld", width, value);
    put(record, offset, buf);
}

void putKanji(std::string& record, int offset, int width, const std::string& utf8)
{
    std::string s = toSjis(utf8);
    while (static_cast<int>(s.size()) + 2 <= width) s += "\x81\x40";
    if (static_cast<int>(s.size()) < width) s += ' ';
    if (static_cast<int>(s.size()) != width) throw std::invalid_argument("does not fit: " + utf8);
    put(record, offset, s);
}

std::string keyedRecord(const std::string& type, char stage)
{
    const std::string raceKey = "2021100305040911";  // year, month-day, course, meeting, day, race number
    // The length comes from jvRecordLength, so the record is as long as the importer expects for
    // that type.
    std::string r = blankRecord(type.c_str(), jvRecordLength(type), stage);
    put(r, 3, "20211001");
    // Master types are keyed by a code of this many bytes, written as all '1' at offset 11.
    const std::map<std::string, int> codeWidths = {{"UM", 10}, {"KS", 5}, {"CH", 5}, {"BR", 8},
                                                   {"BN", 6},  {"HN", 10}, {"HS", 10}, {"HY", 10}};
    if (const auto it = codeWidths.find(type); it != codeWidths.end()) {
        put(r, 11, std::string(static_cast<size_t>(it->second), '1'));
        if (type == "HS") put(r, 171, "20200713");  // the first market day is part of the key
    } else if (type == "RC") {
        put(r, 12, raceKey);
    } else if (type == "HC") {
        put(r, 11, "0202110030600");  // centre, training time
        put(r, 24, "2019105555");
    } else {
        put(r, 11, raceKey);  // WF, YS and WE read the front of it
        if (type == "SE") put(r, 30, "2019105555");
    }
    return r;
}

std::string RaceKey::raceCode() const
{
    char buf[48];
    // The place is copied as given, unpadded: 2021, 1003, "05", 11 give "202110030511".
    std::snprintf(buf, sizeof buf, "%04d%04d%s%02d", year, monthDay, place.c_str(), raceNum);
    return buf;
}

namespace {

void putKey(std::string& r, const RaceKey& k)
{
    // The creation date is the race day, 2021 * 10000 + 1003 = 20211003.
    putNum(r, 3, 8, static_cast<long long>(k.year) * 10000 + k.monthDay);  // created on the race day
    putNum(r, 11, 4, k.year);
    putNum(r, 15, 4, k.monthDay);
    put(r, 19, k.place);
    putNum(r, 21, 2, k.kai);
    putNum(r, 23, 2, k.nichi);
    putNum(r, 25, 2, k.raceNum);
}

}  // namespace

std::string raRecord(const RaceKey& k, char stage, const std::string& name)
{
    std::string r = blankRecord("RA", 1272, stage);
    putKey(r, k);
    put(r, 27, "1");
    put(r, 28, "0123");
    putKanji(r, 32, 60, name);
    putKanji(r, 92, 60, "");
    putKanji(r, 152, 60, "");
    put(r, 212, "Tokyo Yushun");
    putKanji(r, 572, 20, name);
    putKanji(r, 592, 12, "ダービー");
    putKanji(r, 604, 6, "優駿");
    put(r, 610, "0");
    putNum(r, 611, 3, 88);
    put(r, 614, "A");
    put(r, 615, " ");
    put(r, 616, "13");
    put(r, 618, "N21");
    put(r, 621, "3");
    put(r, 622, "000000000000999");
    putKanji(r, 637, 60, "オープン");
    putNum(r, 697, 4, 2400);
    putNum(r, 701, 4, 0);
    put(r, 705, "11");
    put(r, 707, "00");
    put(r, 709, "C ");
    put(r, 711, "  ");
    // Five prizes of 20000 / (i + 1), that is 20000, 10000, 6666, 5000 and 4000, then two zero
    // fields.
    for (int i = 0; i < 7; ++i) putNum(r, 713 + 8 * i, 8, i < 5 ? 20000 / (i + 1) : 0);
    put(r, 769, std::string(40, '0'));
    put(r, 809, std::string(40, '0'));
    put(r, 849, std::string(24, '0'));
    put(r, 873, "1540");
    put(r, 877, "0000");
    putNum(r, 881, 2, 18);
    putNum(r, 883, 2, 17);
    putNum(r, 885, 2, 17);
    put(r, 887, "1");
    put(r, 888, "1");
    put(r, 889, "0");
    std::string lap = "123110118121122124123121119118117116";
    // 36 digits, twelve groups of three, padded with '0' to the field's 75 bytes.
    lap += std::string(75 - lap.size(), '0');
    put(r, 890, lap);
    put(r, 965, "0000");
    put(r, 969, "352");
    put(r, 972, "475");
    put(r, 975, "345");
    put(r, 978, "465");
    // Four 72-byte blocks from offset 981, numbered 1 to 4, ending at 1269 where the last field is
    // written.
    for (int c = 0; c < 4; ++c) {
        putNum(r, 981 + 72 * c, 1, c + 1);
        put(r, 982 + 72 * c, "0");
        put(r, 983 + 72 * c, "1,2-3,(4,5)");
    }
    put(r, 1269, "0");
    return r;
}

std::string horseCode(const RaceKey& k, int horse)
{
    char buf[48];
    // Deterministic from the key: 2021/1003 race 11 horse 1 gives 1003*7 + 11*31 = 7362 and
    // "2018736201", so seRecord can name another runner of the same race.
    std::snprintf(buf, sizeof buf, "%04d%04d%02d", k.year - 3, (k.monthDay * 7 + k.raceNum * 31) % 10000, horse);
    return buf;
}

std::string seRecord(const RaceKey& k, int horse, char stage)
{
    std::string r = blankRecord("SE", 555, stage);
    putKey(r, k);
    // Two horses per bracket: horses 1 and 2 give 1, 17 and 18 give 9; one digit only.
    putNum(r, 27, 1, (horse + 1) / 2);
    putNum(r, 28, 2, horse);
    put(r, 30, horseCode(k, horse));
    putKanji(r, 40, 36, "ディープ" + std::to_string(horse));
    put(r, 76, "00");
    put(r, 78, "1");
    put(r, 79, "1");
    put(r, 80, "01");
    putNum(r, 82, 2, 3);
    put(r, 84, "1");
    put(r, 85, "01234");
    putKanji(r, 90, 8, "藤沢");
    put(r, 98, "123456");
    putKanji(r, 104, 64, "金子真人ホールディングス");
    putKanji(r, 168, 60, "黒，青袖");
    putNum(r, 288, 3, 570);
    putNum(r, 291, 3, 0);
    put(r, 294, "0");
    put(r, 296, "01126");
    put(r, 301, "00000");
    putKanji(r, 306, 8, "武豊");
    putKanji(r, 314, 8, "");
    put(r, 322, "0");
    put(r, 323, "0");
    putNum(r, 324, 3, 480);
    put(r, 327, "+004");
    put(r, 331, "0");
    putNum(r, 332, 2, horse);
    putNum(r, 334, 2, horse);
    put(r, 336, "0");
    put(r, 337, "0");
    put(r, 338, "2234");
    put(r, 342, "1  1/2   ");
    put(r, 351, "01010101");
    putNum(r, 359, 4, 35 + horse);
    putNum(r, 363, 2, horse);
    putNum(r, 365, 8, 15000);
    putNum(r, 373, 8, 0);
    put(r, 381, "000");
    put(r, 384, "000");
    put(r, 387, "470");
    put(r, 390, "335");
    // horse % 18 + 1 names the next runner, with 18 wrapping round to 1.
    put(r, 393, horseCode(k, horse % 18 + 1));
    putKanji(r, 403, 36, "ライバル");
    put(r, 439, std::string(10, '0'));
    putKanji(r, 449, 36, "");
    put(r, 485, std::string(10, '0'));
    putKanji(r, 495, 36, "");
    put(r, 531, "-002");
    put(r, 535, "0");
    return r;
}

// ---------------------------------------------------------------------------
// Database

void freshJVDatabase()
{
    // Empty until the first call, which creates the database and keeps a copy as the template;
    // every later call copies the template back.
    static std::string templ;
    const std::string target = dbFilePath(DbId::JV);
    if (templ.empty()) {
        resetTestDatabases();
        if (!openOrCreateJVDb()) throw std::runtime_error("the JV database was not created");
        // Attachments are closed before the file is copied, so the copy is not taken from a
        // database this process still holds open.
        dbaccess::closeCachedAttachments();
        templ = (fs::path(testHome()) / "jv_template.fdb").string();
        fs::copy_file(dbFilePath(DbId::JV), templ, fs::copy_options::overwrite_existing);
        return;
    }
    resetTestDatabases();
    fs::copy_file(templ, dbFilePath(DbId::JV), fs::copy_options::overwrite_existing);
}

void cachedJVDatabase(const std::string& name, const std::function<void()>& make)
{
    // The cache depends on the SQLRESOURCE binary as well as the name; when it is ready the file
    // is copied in and make is not run.
    const BuildCache cache(name + ".fdb", {binPath("SQLRESOURCE")});
    if (cache.ready()) {
        resetTestDatabases();
        fs::create_directories(fs::path(dbFilePath(DbId::JV)).parent_path());
        fs::copy_file(cache.path(), dbFilePath(DbId::JV), fs::copy_options::overwrite_existing);
        return;
    }
    make();
    dbaccess::closeCachedAttachments();
    if (::testing::Test::HasFailure()) return;  // not for the later processes
    cache.keep(dbFilePath(DbId::JV));
}

// One read-only transaction, started here, serves every query of this reader.
JVReader::JVReader() : db_(openJVDb()), tr_(IBPP::TransactionFactory(db_, IBPP::amRead)) { tr_->Start(); }

JVReader::~JVReader()
{
    try {
        if (tr_->Started()) tr_->Commit();
    } catch (const IBPP::Exception&) {
        // A read-only snapshot has nothing to keep.
    }
}

std::vector<std::vector<std::string>> JVReader::query(const std::string& sql, const std::vector<std::string>& params)
{
    IBPP::Statement st = IBPP::StatementFactory(db_, tr_, sql);
    for (size_t i = 0; i < params.size(); ++i) st->Set(static_cast<int>(i + 1), params[i]);
    st->Execute();
    std::vector<std::vector<std::string>> rows;
    IBPP::Row row;
    // Dates as YYYY-MM-DD, timestamps to the minute without seconds, integers through a 64-bit
    // read, arrays as each element followed by a comma ("1,2,"), and every other type as a string.
    while (st->Fetch(row)) {
        std::vector<std::string> cols;
        for (int c = 1; c <= row->Columns(); ++c) {
            if (row->IsNull(c)) {
                cols.push_back("<null>");
                continue;
            }
            char buf[64];
            switch (row->ColumnType(c)) {
            case IBPP::sdDate: {
                IBPP::Date d;
                row->Get(c, d);
                std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.Year(), d.Month(), d.Day());
                cols.push_back(buf);
                break;
            }
            case IBPP::sdTimestamp: {
                IBPP::Timestamp t;
                row->Get(c, t);
                std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.Year(), t.Month(), t.Day(), t.Hours(),
                              t.Minutes());
                cols.push_back(buf);
                break;
            }
            case IBPP::sdSmallint:
            case IBPP::sdInteger:
            case IBPP::sdLargeint: {
                int64_t v = 0;
                row->Get(c, v);
                cols.push_back(std::to_string(v));
                break;
            }
            case IBPP::sdArray: {
                // Every element; one that cannot be read fails the query.
                std::vector<int32_t> v;
                row->Get(c, v);
                std::string text;
                for (int32_t e : v) text += std::to_string(e) + ",";
                cols.push_back(text);
                break;
            }
            default: {
                std::string s;
                row->Get(c, s);
                cols.push_back(s);
            }
            }
        }
        rows.push_back(std::move(cols));
    }
    return rows;
}

int JVReader::count(const std::string& table, const std::string& where, const std::vector<std::string>& params)
{
    const auto rows = query("SELECT count(*) FROM " + table + (where.empty() ? "" : " WHERE " + where), params);
    // count(*) gives one row with one column, read back from its text form.
    return std::stoi(rows.at(0).at(0));
}

std::vector<std::vector<std::string>> jvQuery(const std::string& sql, const std::vector<std::string>& params)
{
    // A new reader, and so a new transaction, for each call; the tests commit before they read.
    return JVReader().query(sql, params);
}

std::map<std::string, std::string> jvTableChecksums() { return JVReader().tableChecksums(); }

std::map<std::string, std::string> JVReader::tableChecksums()
{
    std::map<std::string, std::vector<std::string>> columns;
    // User tables only, not system tables or views, with their columns in field order; columns
    // named UPDATE_TIMESTAMP or LASTUPDATE are left out of the sum.
    for (const auto& r : query("SELECT trim(f.rdb$relation_name),trim(f.rdb$field_name) FROM rdb$relation_fields f "
                               "JOIN rdb$relations r ON r.rdb$relation_name=f.rdb$relation_name "
                               "WHERE r.rdb$system_flag=0 AND r.rdb$view_blr IS NULL ORDER BY 1,f.rdb$field_position"))
        if (r[1] != "UPDATE_TIMESTAMP" && r[1] != "LASTUPDATE") columns[r[0]].push_back(r[1]);
    std::map<std::string, std::string> sums;
    for (const auto& [table, cols] : columns) {
        std::string list;
        for (const std::string& c : cols) list += (list.empty() ? "" : ",") + c;
        std::vector<std::string> rows;
        for (const auto& r : query("SELECT " + list + " FROM " + table)) {
            std::string text;
            // The 0x1F separator after each value keeps "a","bc" apart from "ab","c".
            for (const std::string& v : r) text += v + '\x1f';
            rows.push_back(std::move(text));
        }
        // Sorting makes the sum independent of the order the engine returns rows in; the result
        // reads like "3 rows " followed by 16 hex digits.
        std::sort(rows.begin(), rows.end());
        uint64_t h = 1469598103934665603ull;  // FNV-1a
        for (const std::string& row : rows)
            for (unsigned char c : row) h = (h ^ c) * 1099511628211ull;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        sums[table] = std::to_string(rows.size()) + " rows " + buf;
    }
    return sums;
}

::testing::AssertionResult sameTables(const std::map<std::string, std::string>& a,
                                      const std::map<std::string, std::string>& b)
{
    std::string differ;
    // Both directions are checked, and a table present on one side only is shown with "none" on
    // the other.
    for (const auto& [table, sum] : a) {
        const auto it = b.find(table);
        if (it == b.end() || it->second != sum)
            differ += " " + table + " (" + sum + " / " + (it == b.end() ? "none" : it->second) + ")";
    }
    for (const auto& [table, sum] : b)
        if (!a.count(table)) differ += " " + table + " (none / " + sum + ")";
    if (differ.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "tables that differ:" << differ;
}

bool jvHoldsDeadWork()
{
    dbaccess::closeCachedAttachments();
    IBPP::Database db = openJVDb();
    return IBPP::HoldsDeadWork(db);
}

int jvCount(const std::string& table, const std::string& where, const std::vector<std::string>& params)
{
    return JVReader().count(table, where, params);
}

void jvExecute(const std::vector<std::string>& statements)
{
    IBPP::Database db = openJVDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    for (const std::string& sql : statements) IBPP::StatementFactory(db, tr)->Execute(sql);
    tr->Commit();
}

void jvExecute(const std::string& sql, const std::vector<std::string>& params) { jvExecuteAll({{sql, params}}); }

void jvExecuteAll(const std::vector<JVStatement>& statements)
{
    IBPP::Database db = openJVDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    for (const JVStatement& s : statements) {
        IBPP::Statement st = IBPP::StatementFactory(db, tr, s.sql);
        for (size_t i = 0; i < s.params.size(); ++i) st->Set(static_cast<int>(i + 1), s.params[i]);
        st->Execute();
    }
    tr->Commit();
}

namespace {

std::string sqlLiteral(const std::string& value)
{
    // The "<null>" text JVReader produces turns back into SQL NULL; quotes are doubled.
    if (value == "<null>") return "NULL";
    std::string quoted = "'";
    for (char c : value) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

KeepJVRows::KeepJVRows(std::string table, std::vector<std::string> keys, std::vector<std::string> columns,
                       std::string where)
    : table_(std::move(table)), where_(std::move(where)), keys_(std::move(keys)), columns_(std::move(columns))
{
    // As text in the engine's own form, so that times keep their seconds.
    std::string list;
    for (const auto* names : {&keys_, &columns_})
        for (const std::string& c : *names) list += (list.empty() ? "" : ",") + ("CAST(" + c + " AS VARCHAR(200))");
    // Each row holds the keys first, then the columns, which the destructor indexes as
    // row[keys_.size() + i].
    rows_ = jvQuery("SELECT " + list + " FROM " + table_ + " WHERE " + where_);
}

KeepJVRows::~KeepJVRows()
{
    std::vector<std::string> statements;
    std::string kept;
    for (const auto& row : rows_) {
        std::string match, set;
        for (size_t i = 0; i < keys_.size(); ++i)
            match += (i ? " AND " : "") + keys_[i] + "=" + sqlLiteral(row[i]);
        for (size_t i = 0; i < columns_.size(); ++i)
            set += (i ? "," : "") + columns_[i] + "=" + sqlLiteral(row[keys_.size() + i]);
        kept += (kept.empty() ? "" : " OR ") + ("(" + match + ")");
        if (!set.empty()) statements.push_back("UPDATE " + table_ + " SET " + set + " WHERE " + match);
    }
    // The DELETE goes first: rows matching where_ whose keys were not kept are removed, then each
    // kept row gets its saved columns back.
    statements.insert(statements.begin(), "DELETE FROM " + table_ + " WHERE (" + where_ + ")"
                                              + (kept.empty() ? "" : " AND NOT (" + kept + ")"));
    try {
        jvExecute(statements);
    } catch (const std::exception& e) {
        // A destructor must not throw, so a failed restore becomes a test failure instead.
        ADD_FAILURE() << "the rows of " << table_ << " were not restored: " << e.what();
    }
}

// ---------------------------------------------------------------------------
// JV-Link

JVDataFolder::JVDataFolder() : path_(makeTempDir("jvdata")) {}

JVDataFolder::~JVDataFolder()
{
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

// The moved-from folder is left with an empty path, so its destructor removes nothing.
JVDataFolder::JVDataFolder(JVDataFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

JVDataFolder& JVDataFolder::operator=(JVDataFolder&& other) noexcept
{
    if (this != &other) {
        // The old folder moves into gone and is removed when gone leaves scope, before this one
        // takes the other's path.
        JVDataFolder gone(std::move(*this));
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

void JVDataFolder::addFile(const std::string& spec, const std::string& stamp, const std::string& name,
                           const std::vector<std::string>& records)
{
    const fs::path dir = fs::path(path_) / "store" / spec;
    fs::create_directories(dir);
    // Named stamp_name under store/spec, with the records written back to back in binary, as
    // given.
    std::ofstream out(dir / (stamp + "_" + name), std::ios::binary);
    for (const std::string& r : records) out << r;
}

namespace {

// Read by makeFileLink whenever a link is created; set by UseFileJVLink.
std::string fileFolder;
JVFaultPlan* filePlan = nullptr;

std::unique_ptr<JVLink> makeFileLink() { return std::make_unique<FileJVLink>(fileFolder, filePlan); }

// Set by UseFakeJVLink; each fake link refers to this script, so the script must outlive the
// links.
FakeScript* fakeScript = nullptr;

class FakeJVLink : public JVLink {
public:
    explicit FakeJVLink(FakeScript& s) : s_(s) {}
    int Init(const std::string&) override { return note("init", 0); }
    int Close() override { return note("close", 0); }
    int SetUIProperties() override { return 0; }
    // Every call is logged; a negative openCode returns at once without setting the counts or
    // rewinding, and otherwise readCount is the number of scripted files.
    int Open(const std::string& specIds, const std::string& fromTime, int option, int& readCount, int& downloadCount,
             std::string& lastFileTimestamp) override
    {
        s_.calls.push_back("open " + specIds + " " + fromTime + " " + std::to_string(option));
        if (s_.openCode < 0) return s_.openCode;
        readCount = static_cast<int>(s_.files.size());
        downloadCount = s_.downloadCount;
        lastFileTimestamp = s_.lastFileTimestamp;
        file_ = 0;
        answer_ = 0;
        return s_.openCode;
    }
    int Status() override
    {
        ++s_.statusCalls;
        return s_.downloadCount;
    }
    int RTOpen(const std::string&, const std::string&) override { return -1; }
    int FileDelete(const std::string& name) override
    {
        s_.deleted.push_back(name);
        return 0;
    }
    long long TotalReadFileSize() override
    {
        long long total = 0;
        for (size_t i = 0; i < s_.files.size(); ++i) total += size(i);
        return total / 1024;
    }
    long long CurrentReadFileSize() override { return file_ < s_.files.size() ? size(file_) : 0; }
    int Skip() override
    {
        note("skip", 0);
        if (file_ < s_.files.size()) {
            ++file_;
            answer_ = 0;
        }
        return 0;
    }
    // 0 once every file is read; the end of a file gives -1 and moves to the next one; an answer
    // with an empty record returns its code; otherwise the record and its length or
    // lengthOverride.
    int Gets(std::string& record, std::string& fileName) override
    {
        if (file_ >= s_.files.size()) return 0;
        const FakeFile& f = s_.files[file_];
        fileName = f.name;
        if (answer_ >= f.answers.size()) {
            ++file_;
            answer_ = 0;
            return -1;
        }
        const FakeAnswer& a = f.answers[answer_++];
        if (a.record.empty()) return a.code;
        record = a.record;
        return a.lengthOverride ? a.lengthOverride : static_cast<int>(a.record.size());
    }
    int MVPlay(const std::string&) override { return -1; }
    int MVCheck(const std::string&) override { return -1; }
    int MVPlayWithType(const std::string&, const std::string&) override { return -1; }
    int MVCheckWithType(const std::string&, const std::string&) override { return -1; }

private:
    int note(const char* call, int rc)
    {
        s_.calls.push_back(call);
        return rc;
    }
    long long size(size_t i) const
    {
        const FakeFile& f = s_.files[i];
        // A nonzero scripted size wins; otherwise the sum of the file's record lengths.
        if (f.size) return f.size;
        long long n = 0;
        for (const FakeAnswer& a : f.answers) n += static_cast<long long>(a.record.size());
        return n;
    }
    FakeScript& s_;
    // Index of the file Gets reads next; Open and Skip move it.
    size_t file_ = 0;
    size_t answer_ = 0;
};

std::unique_ptr<JVLink> makeFakeLink() { return std::make_unique<FakeJVLink>(*fakeScript); }

}  // namespace

UseFileJVLink::UseFileJVLink(const std::string& folder, JVFaultPlan& plan)
{
    // The pointers are set before the factory is installed, so a link made at once already sees
    // this folder and plan.
    fileFolder = folder;
    filePlan = &plan;
    setJVLinkFactory(makeFileLink);
}

UseFileJVLink::~UseFileJVLink() { setJVLinkFactory(nullptr); }

UseFakeJVLink::UseFakeJVLink(FakeScript& script)
{
    fakeScript = &script;
    setJVLinkFactory(makeFakeLink);
}

UseFakeJVLink::~UseFakeJVLink() { setJVLinkFactory(nullptr); }

void ImporterTest::SetUp()
{
    freshJVDatabase();
    loadJVImportScripts();
    db = openJVDb();
    tr = IBPP::TransactionFactory(db);
    tr->Start();
}

void ImporterTest::TearDown()
{
    // Rolling back leaves nothing of a test's own work for the next one to see.
    if (tr && tr->Started()) tr->Rollback();
}

void ImporterTest::fresh()
{
    // The handles are released before SetUp copies the template over the database file.
    TearDown();
    tr.clear();
    db.clear();
    SetUp();
}

int runTaskKilledAtWrite(const std::vector<std::string>& args, const std::string& jvFolder, const std::string& file,
                         long killAt, const std::string& writeLog, long failFrom, std::string* out)
{
    std::vector<std::string> argv{binPath("kt_jvimport_cli")};
    argv.insert(argv.end(), args.begin(), args.end());
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The caller's ASAN_OPTIONS are kept, with the link-order check turned off after them.
    return runProcess(argv,
                      {"KVRO_TARLY_HOME=" + testHome(), "KVRO_TARLY_JVDATA=" + jvFolder,
                       "LD_PRELOAD=" + binPath("kt_kill_at_write.so"), "KT_KILL_FILE=" + file,
                       "KT_KILL_AT=" + std::to_string(killAt), "KT_FAIL_FROM=" + std::to_string(failFrom),
                       "KT_WRITE_LOG=" + writeLog,
                       // A sanitized task loads its runtime after the preloaded library.
                       std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"},
                      out);
}

std::string runSetupOverFolder(const std::string& folder, int fromYear, int runs)
{
    JVFaultPlan plan;
    QuickClock clock;
    JVImportProgressLog log;
    UseFileJVLink use(folder, plan);
    // At most runs set-up runs, each a new thread on a QuickClock, stopping early once every
    // jvsetup row is in state 2.
    for (int run = 0; run < runs && jvCount("jvsetup", "state<>2") > 0; ++run) {
        log.importThread = std::make_unique<JVSetupThread>(&log, fromYear);
        log.importThread->setClock(&clock);
        const int end = runJVImportToEnd(*log.importThread);
        log.importThread.reset();
        // A stopped run ends the loop with its last progress report, or a fixed text when no
        // report was made.
        if (end == JVImportStep::Stopped)
            return log.reports.empty() ? "the set-up stopped" : log.reports.back().message.ToStdString();
    }
    if (jvCount("jvsetup", "state<>2") > 0) return "a set-up did not complete";
    return {};
}

int runUpdateOverFolder(const std::string& folder, JVFaultPlan& plan, JVImportClock& clock, JVImportProgressLog& log)
{
    return runOverFolder<JVUpdateThread>(folder, plan, clock, log);
}

void loadCodeTablesFromJVDb()
{
    IBPP::Database db = openJVDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead);
    tr->Start();
    // The code tables are read from the JV database in a read-only transaction and committed at
    // once.
    loadJVCodeTable(db, tr);
    tr->Commit();
}

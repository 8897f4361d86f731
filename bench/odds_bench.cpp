// A year of odds and vote records (O1 to O6, H1 and H6 for 3,456 races: 96
// meeting days, 3 courses, 12 races) written into a JV data folder, one file
// per day and record type, and imported through the file-based JV-Link and
// the importers, one transaction per file. Beside it the ceiling measured in
// the same run: the rows that import left in odds and hyousuu, inserted again
// by a bare prepared INSERT in one transaction. When the importer factory
// serves these types, the same year also goes through the update step machine.
#include "bench_jv.h"
#include "bench_rows.h"
#include "folders.h"
#include "jv_data_row_import.h"
#include "jvlink_file.h"
#include "row_importer_odds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// The year's records

constexpr int kDays = 96;
// 96 days × 3 courses × 12 races gives the 3,456 races; each day writes one file per type.
constexpr int kCourses = 3;
constexpr int kRaces = 12;
// The position in this list becomes the two-digit suffix of each file's stamp.
const char* const kTypes[] = {"O1", "O2", "O3", "O4", "O5", "O6", "H1", "H6"};

// Fixed length of each record type, counting the closing CR LF; at() throws std::out_of_range for
// any other type.
size_t recordLength(const std::string& type)
{
    static const std::map<std::string, size_t> lengths = {{"O1", 962},   {"O2", 2042},  {"O3", 2654},
                                                          {"O4", 4031},  {"O5", 12293}, {"O6", 83285},
                                                          {"H1", 28955}, {"H6", 102890}};
    return lengths.at(type);
}

// A 64-bit xorshift generator with shifts 13, 7 and 17; a zero state would stay zero, so the seed
// must be nonzero.
struct Rng {
    uint64_t s;
    int range(int lo, int hi)  // lo to hi inclusive
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        // Requires hi >= lo; the modulo maps the state onto the hi - lo + 1 values, so range(8,
        // 18) gives 8 to 18.
        return lo + static_cast<int>(s % static_cast<uint64_t>(hi - lo + 1));
    }
};

// Writes v right-aligned and zero-padded into width characters, with no terminator; higher digits
// that do not fit are dropped, so digits(p, 2, 123) writes "23" and digits(p, 4, 7) writes "0007".
void digits(char* p, int width, long long v)
{
    for (int i = width - 1; i >= 0; --i, v /= 10) p[i] = static_cast<char>('0' + v % 10);
}

// Combinations in the order the records list them: horse numbers 1 to 18.
struct Combos {
    // Sizes: 153 pairs, 306 ordered pairs, 816 trios and 4,896 triples; pairs and ordered pairs
    // carry 0 as their third number.
    std::vector<std::array<int, 3>> pairs, ordered, trios, triples;
    Combos()
    {
        for (int a = 1; a <= 18; ++a)
            for (int b = a + 1; b <= 18; ++b) pairs.push_back({a, b, 0});
        for (int a = 1; a <= 18; ++a)
            for (int b = 1; b <= 18; ++b)
                if (a != b) ordered.push_back({a, b, 0});
        for (int a = 1; a <= 18; ++a)
            for (int b = a + 1; b <= 18; ++b)
                for (int c = b + 1; c <= 18; ++c) trios.push_back({a, b, c});
        for (int a = 1; a <= 18; ++a)
            for (int b = 1; b <= 18; ++b)
                for (int c = 1; c <= 18; ++c)
                    if (a != b && b != c && a != c) triples.push_back({a, b, c});
    }
};

struct Race {
    int year, month, day, course, raceNum;
    int horses;
    int scratched;  // horse number withdrawn after the sale began, 0 for none
};

// A value field of the combination: blank when a horse was not entered,
// "-" over its width for the withdrawn horse, else digits.
void comboField(char* p, int width, const std::array<int, 3>& c, const Race& race, Rng& rng, int lo, int hi)
{
    // The 0 in a pair's third slot never raises the maximum; for pair {3,12} in a 10-horse race,
    // top is 12 and the field stays blank.
    const int top = std::max({c[0], c[1], c[2]});
    if (top > race.horses) return;  // stays blank
    // The race.scratched test comes first because scratched is 0 when no horse is withdrawn, and a
    // pair's 0 slot would otherwise match it.
    if (race.scratched && (c[0] == race.scratched || c[1] == race.scratched || c[2] == race.scratched)) {
        std::fill(p, p + width, '-');
        return;
    }
    digits(p, width, rng.range(lo, hi));
}

// Writes the first parts numbers as two digits each, so {3,12,0} with parts 2 gives "0312".
void comboNumber(char* p, const std::array<int, 3>& c, int parts)
{
    for (int i = 0; i < parts; ++i) digits(p + 2 * i, 2, c[static_cast<size_t>(i)]);
}

std::string makeRecord(const std::string& type, const Race& race, const Combos& combos, Rng& rng)
{
    // The record starts as spaces, so every field not written below stays blank.
    std::string r(recordLength(type), ' ');
    char* p = r.data();
    r.replace(0, 2, type);
    r[2] = '4';
    digits(p + 3, 4, race.year);
    digits(p + 7, 2, race.month);
    digits(p + 9, 2, race.day);
    digits(p + 11, 4, race.year);
    digits(p + 15, 2, race.month);
    digits(p + 17, 2, race.day);
    digits(p + 19, 2, race.course);
    digits(p + 21, 2, 1 + race.month / 3);
    digits(p + 23, 2, 1 + race.day % 8);
    digits(p + 25, 2, race.raceNum);
    // Each record ends in CR LF, and a day's file is the plain concatenation of its records.
    r[r.size() - 2] = '\r';
    r[r.size() - 1] = '\n';
    const int n = race.horses;
    const bool odds = type[0] == 'O';
    // Odds records put the two horse counts at 35 and 37, after four date-and-time fields; vote
    // records put them at 27 and 29.
    if (odds) {
        digits(p + 27, 2, race.month);
        digits(p + 29, 2, race.day);
        digits(p + 31, 2, 9 + race.raceNum);
        digits(p + 33, 2, 30);
        digits(p + 35, 2, n);
        // The second count is one lower when a horse was withdrawn.
        digits(p + 37, 2, n - (race.scratched ? 1 : 0));
    } else {
        digits(p + 27, 2, n);
        digits(p + 29, 2, n - (race.scratched ? 1 : 0));
    }
    if (type == "O1") {
        std::fill(p + 39, p + 42, '7');
        r[42] = n >= 8 ? '3' : '2';
        // There are 28 horse slots; past the race's n horses, both the number and the value fields
        // stay blank.
        for (int i = 0; i < 28; ++i) {
            const std::array<int, 3> h{i + 1, 0, 0};
            if (i < n) digits(p + 43 + 8 * i, 2, i + 1);
            comboField(p + 45 + 8 * i, 4, h, race, rng, 12, 9999);
            if (i < n) digits(p + 267 + 12 * i, 2, i + 1);
            comboField(p + 269 + 12 * i, 4, h, race, rng, 10, 300);
            comboField(p + 273 + 12 * i, 4, h, race, rng, 300, 999);
        }
        int k = 0;
        // The 36 pairs a <= b of 1 to 8 take 9 bytes each from 603, so they end at 927, where the
        // three 11-digit totals begin; those end at 960, just before CR LF.
        for (int a = 1; a <= 8; ++a)
            for (int b = a; b <= 8; ++b, ++k) {
                digits(p + 603 + 9 * k, 1, a);
                digits(p + 604 + 9 * k, 1, b);
                digits(p + 605 + 9 * k, 5, rng.range(20, 99999));
            }
        for (int t = 0; t < 3; ++t) digits(p + 927 + 11 * t, 11, rng.range(100000, 99999999));
    } else if (odds) {
        r[39] = '7';
        // stride is the entry size, value the offset of the first value, second the gap to a
        // second value (0 for none), and sold the offset of the closing 11-digit total.
        struct Shape {
            const std::vector<std::array<int, 3>>* list;
            int parts, stride, value, width, second, sold;
        };
        // Each list exactly fills the record: for O2, 40 + 13 × 153 = 2029 is the sold offset, and
        // 2029 + 11 + 2 = 2042 is the O2 length; O6 gives 40 + 17 × 4896 = 83272.
        const std::map<std::string, Shape> shapes = {
            {"O2", {&combos.pairs, 2, 13, 44, 6, 0, 2029}},   {"O3", {&combos.pairs, 2, 17, 44, 5, 5, 2641}},
            {"O4", {&combos.ordered, 2, 13, 44, 6, 0, 4018}}, {"O5", {&combos.trios, 3, 15, 46, 6, 0, 12280}},
            {"O6", {&combos.triples, 3, 17, 46, 7, 0, 83272}},
        };
        const Shape& s = shapes.at(type);
        // The largest value that fits the field width: 9999999 for 7, 999999 for 6, 99999 for 5.
        const int hi = s.width == 7 ? 9999999 : s.width == 6 ? 999999 : 99999;
        for (size_t i = 0; i < s.list->size(); ++i) {
            char* e = p + 40 + s.stride * static_cast<int>(i);
            comboNumber(e, (*s.list)[i], s.parts);
            // The first value lies between 15 and hi / 4 and the second between hi / 4 and hi, so
            // in O3 (width 5) the second, 24999 to 99999, is never below the first.
            comboField(p + s.value + s.stride * static_cast<int>(i), s.width, (*s.list)[i], race, rng, 15, hi / 4);
            if (s.second)
                comboField(p + s.value + s.second + s.stride * static_cast<int>(i), s.width, (*s.list)[i], race, rng,
                           hi / 4, hi);
        }
        digits(p + s.sold, 11, rng.range(1000000, 999999999));
    } else if (type == "H1") {
        std::fill(p + 31, p + 38, '7');
        r[38] = n >= 8 ? '3' : '2';
        std::fill(p + 39, p + 83, '0');
        for (int i = 0; i < 28; ++i) {
            const std::array<int, 3> h{i + 1, 0, 0};
            // Two 11-digit fields per horse slot, in blocks of 420 bytes starting at 85 and at
            // 505.
            comboField(p + 85 + 15 * i, 11, h, race, rng, 0, 9999999);
            comboField(p + 505 + 15 * i, 11, h, race, rng, 0, 9999999);
        }
        for (int k = 0; k < 36; ++k) digits(p + 925 + 15 * k, 11, rng.range(0, 999999));
        const struct {
            const std::vector<std::array<int, 3>>* list;
            int value, stride;
        } blocks[] = {{&combos.pairs, 1467, 18}, {&combos.pairs, 4221, 18}, {&combos.ordered, 6975, 18},
                      {&combos.trios, 12485, 20}};
        for (const auto& b : blocks)
            for (size_t i = 0; i < b.list->size(); ++i)
                comboField(p + b.value + b.stride * static_cast<int>(i), 11, (*b.list)[i], race, rng, 0, 999999);
        // The first seven totals are random and the last seven are zero; 28799 + 14 × 11 = 28953,
        // and CR LF makes the length 28955.
        for (int t = 0; t < 14; ++t) digits(p + 28799 + 11 * t, 11, t < 7 ? rng.range(1000000, 99999999) : 0);
    } else {  // H6
        r[31] = '7';
        std::fill(p + 32, p + 50, '0');
        // Entries of 21 bytes hold a six-digit number and an 11-digit value; they end at 50 + 21 ×
        // 4896 = 102866, where the totals start.
        for (size_t i = 0; i < combos.triples.size(); ++i) {
            comboNumber(p + 50 + 21 * static_cast<int>(i), combos.triples[i], 3);
            comboField(p + 56 + 21 * static_cast<int>(i), 11, combos.triples[i], race, rng, 0, 99999);
        }
        digits(p + 102866, 11, rng.range(1000000, 999999999));
        digits(p + 102877, 11, 0);
    }
    return r;
}

// Totals of what writeYear wrote, used for the rate counters and the report.
struct Year {
    std::string folder;
    long long records = 0;
    long long bytes = 0;
    int races = 0;
};

// Saturdays and Sundays of 2023 from 7 January on.
Year writeYear(const std::string& folder)
{
    Year y;
    y.folder = folder;
    const Combos combos;
    // A fixed seed and one generator for the whole year, so every run writes the same bytes in the
    // same order.
    Rng rng{0x9E3779B97F4A7C15ull};
    const fs::path dir = fs::path(folder) / "store" / "RACE";
    fs::create_directories(dir);
    // Day d falls at (d / 2) × 7 + d % 2 days after the start: d = 0 is 7 January, d = 1 the 8th,
    // d = 2 the 14th.
    int dayNumber = IBPP::dtoi(2023, 1, 7);
    for (int d = 0; d < kDays; ++d) {
        int year, month, day;
        IBPP::itod(dayNumber + (d / 2) * 7 + d % 2, year, month, day);
        std::vector<Race> races;
        for (int c = 0; c < kCourses; ++c)
            for (int n = 1; n <= kRaces; ++n) {
                const int horses = rng.range(8, 18);
                // A braced list evaluates its elements left to right, so the generator calls
                // happen in a fixed order; about one race in ten gets a withdrawn horse numbered 1
                // to horses.
                races.push_back({year, month, day, (d / 2 + c) % 10 + 1, n, horses,
                                 rng.range(0, 9) == 0 ? rng.range(1, horses) : 0});
            }
        y.races += static_cast<int>(races.size());
        char date[16];
        std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
        for (size_t t = 0; t < std::size(kTypes); ++t) {
            char stamp[32];
            // The stamp is the date, "1800" and the type index, so day one's O1 file is
            // "20230107180000_RACE_O1_20230107.jvd", holding that day's 36 races.
            std::snprintf(stamp, sizeof stamp, "%s1800%02zu", date, t);
            std::ofstream out(dir / (std::string(stamp) + "_RACE_" + kTypes[t] + "_" + date + ".jvd"), std::ios::binary);
            for (const Race& race : races) {
                const std::string r = makeRecord(kTypes[t], race, combos, rng);
                out.write(r.data(), static_cast<std::streamsize>(r.size()));
                ++y.records;
                y.bytes += static_cast<long long>(r.size());
            }
        }
    }
    return y;
}

// ---------------------------------------------------------------------------
// Databases

using Value = BenchValue;

// columns comes from the first fetched row, so an empty table leaves it empty.
struct Table {
    std::string name;  // upper case
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
};

Table readTable(const std::string& name)
{
    Table t{name, {}, {}};
    IBPP::Database db = openJVDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead);
    tr->Start();
    // Reads the whole table into memory in a read-only transaction.
    IBPP::Statement st = IBPP::StatementFactory(db, tr, "SELECT * FROM " + name);
    st->Execute();
    IBPP::Row row;
    while (st->Fetch(row)) {
        if (t.columns.empty())
            for (int c = 1; c <= row->Columns(); ++c) t.columns.push_back(row->ColumnName(c));
        t.rows.push_back(readBenchRow(row));
    }
    tr->Commit();
    return t;
}

// The caller owns the transaction and commits it; an empty table inserts nothing.
void insertRows(IBPP::Database db, IBPP::Transaction tr, const Table& t)
{
    if (t.rows.empty()) return;
    std::string sql = "INSERT INTO " + t.name + "(";
    std::string marks;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        sql += (i ? "," : "") + t.columns[i];
        marks += i ? ",?" : "?";
    }
    sql += ") VALUES(" + marks + ")";
    // One prepared statement is reused for every row, with parameters bound 1-based in column
    // order.
    IBPP::Statement st = IBPP::StatementFactory(db, tr, sql);
    for (const auto& row : t.rows) {
        for (size_t i = 0; i < row.size(); ++i)
            bindBenchValue(st, static_cast<int>(i) + 1, row[i], t.name, t.columns[i]);
        st->Execute();
    }
}

// ---------------------------------------------------------------------------
// Fixture

struct Fixture {
    std::string error;
    std::string templ;
    Year year;
    Table odds, votes;  // what one import stored
};

// The two-character record type picks the importer; any other type gets nullptr.
std::unique_ptr<JVRowImporter> makeImporter(std::string_view type, IBPP::Database db, IBPP::Transaction tr)
{
    if (type == "O1") return std::make_unique<RowImporterOdds1>(db, tr);
    if (type == "O2") return std::make_unique<RowImporterOdds2>(db, tr);
    if (type == "O3") return std::make_unique<RowImporterOdds3>(db, tr);
    if (type == "O4") return std::make_unique<RowImporterOdds4>(db, tr);
    if (type == "O5") return std::make_unique<RowImporterOdds5>(db, tr);
    if (type == "O6") return std::make_unique<RowImporterOdds6>(db, tr);
    if (type == "H1") return std::make_unique<RowImporterH1>(db, tr);
    if (type == "H6") return std::make_unique<RowImporterH6>(db, tr);
    return nullptr;
}

// Every file of the year through the stand-in, an importer per file from its
// first record; one transaction per file as the set-up commits, or one for
// the whole run as the update does. Empty, or what failed.
std::string importThroughStandIn(const Fixture& f, bool transactionPerFile)
{
    JVFaultPlan plan;
    FileJVLink link(f.year.folder, &plan);
    if (link.Init(jvSoftwareId()) != 0) return "init failed";
    int readCount = 0, downloadCount = 0;
    std::string last;
    // Opening from the last moment of 2022 takes in every file of 2023.
    if (int rc = link.Open("RACE", "20221231000000", 1, readCount, downloadCount, last); rc < 0)
        return "open answered " + std::to_string(rc);
    IBPP::Database db = openJVDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    std::unique_ptr<JVRowImporter> importer;
    std::string record, fileName;
    try {
        for (;;) {
            // 0 ends the data, -1 marks the end of a file, any other negative is an error, and a
            // positive value is the record's length.
            const int rc = link.Gets(record, fileName);
            if (rc == 0) break;
            if (rc == -1) {
                // At each file end the importer is dropped, so the next file's first record picks
                // its own; only the per-file mode commits here, while the other keeps one
                // transaction open across files.
                if (transactionPerFile && tr->Started()) tr->Commit();
                importer.reset();
                continue;
            }
            if (rc < 0) return "gets answered " + std::to_string(rc);
            const std::string_view rec(record.data(), static_cast<size_t>(rc));
            if (!importer) {
                // Starting lazily opens a fresh transaction after each per-file commit.
                if (!tr->Started()) tr->Start();
                importer = makeImporter(rec.substr(0, 2), db, tr);
                if (!importer) return "no importer for " + std::string(rec.substr(0, 2));
            }
            importer->import(rec);
        }
        // Commits whatever remains: the last file, or the whole run in one-transaction mode.
        if (tr->Started()) tr->Commit();
    } catch (const std::exception& e) {
        return e.what();
    }
    link.Close();
    return {};
}

Fixture& fixture()
{
    // Built once, on first use; a failure is kept in error, and every later call sees the same
    // fixture.
    static Fixture f = [] {
        Fixture f;
        f.year = writeYear(benchHome().path() + "/jvdata");
        // The folder is put in the environment after it is written and before the template and
        // update steps run.
        setenv("KVRO_TARLY_JVDATA", f.year.folder.c_str(), 1);
        f.templ = (fs::path(getProgramFolder()) / "template.fdb").string();
        // Every data spec is set up; the update reads the year.
        f.error = makeJVTemplate(f.templ, {"UPDATE jvsetup SET state=2,startyear=2023",
                                           "UPDATE jvupdate SET fromtime='20221231000000'"});
        if (!f.error.empty()) return f;
        loadJVImportScripts();
        restoreJVTemplate(f.templ);
        // One import in one-transaction mode fills the tables that are then read back as the rows
        // for the ceiling.
        f.error = importThroughStandIn(f, false);
        if (!f.error.empty()) return f;
        f.odds = readTable("ODDS");
        f.votes = readTable("HYOUSUU");
        // With one row per race, both tables must hold 3,456 rows.
        if (static_cast<int>(f.odds.rows.size()) != f.year.races || static_cast<int>(f.votes.rows.size()) != f.year.races)
            f.error = "the import did not store one odds and one vote row per race";
        return f;
    }();
    return f;
}

using Clock = std::chrono::steady_clock;
// The fastest time seen under each label, across all iterations and arguments, for the report.
std::map<std::string, double> bestSeconds;

void note(benchmark::State& state, const char* name, double seconds)
{
    // Manual time, so the template restore before the clock starts is not counted.
    state.SetIterationTime(seconds);
    if (!bestSeconds.count(name) || seconds < bestSeconds[name]) bestSeconds[name] = seconds;
}

void counters(benchmark::State& state, const Fixture& f)
{
    // An iteration-invariant rate multiplies the value by the iterations and divides by the total
    // time, giving records per second over the whole run.
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(f.year.records), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] =
        benchmark::Counter(static_cast<double>(f.year.bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// Argument 1: a transaction per file (the set-up), 0: one for the run (the update).
void BM_OddsYear_StandIn(benchmark::State& state)
{
    const bool perFile = state.range(0) != 0;
    const Fixture& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state) {
        // Every iteration starts from the same restored template, outside the timed span.
        restoreJVTemplate(f.templ);
        const auto start = Clock::now();
        const std::string error = importThroughStandIn(f, perFile);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        note(state, perFile ? "per-file" : "one-tr", seconds);
    }
    counters(state, f);
}

// The update step machine over the same folder (needs the factory lines).
void BM_OddsYear_Update(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    // Skips the benchmark unless the factory serves the first and last of the record types.
    if (!hasRowImporter("O1") || !hasRowImporter("H6")) {
        state.SkipWithError("createRowImporter does not serve O1 to O6, H1 and H6 yet");
        return;
    }
    for (auto _ : state) {
        restoreJVTemplate(f.templ);
        const auto start = Clock::now();
        const int kind = runJVUpdate();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (kind != JVImportKind::Completed) {
            state.SkipWithError("the update did not complete");
            return;
        }
        note(state, "update", seconds);
    }
    counters(state, f);
}

void BM_BareInsertCeiling(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state) {
        // Times only the inserts and the single commit of the stored rows, not reading them, which
        // was done once in the fixture.
        restoreJVTemplate(f.templ);
        const auto start = Clock::now();
        IBPP::Database db = openJVDb();
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        insertRows(db, tr, f.odds);
        insertRows(db, tr, f.votes);
        tr->Commit();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        note(state, "ceiling", seconds);
    }
    counters(state, f);
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(f.odds.rows.size() + f.votes.rows.size()),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_BareInsertCeiling)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OddsYear_StandIn)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OddsYear_Update)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The closing lines.
void report()
{
    Fixture& f = fixture();
    if (f.error.empty()) {
        const double mb = static_cast<double>(f.year.bytes) / 1e6;
        std::printf("\n%d races, %lld records, %.1f MB (10^6 bytes); %zu odds and %zu vote rows. Best iterations:\n",
                    f.year.races, f.year.records, mb, f.odds.rows.size(), f.votes.rows.size());
        // The ratio is the ceiling time over each time: a ceiling of 2 s against 8 s prints 0.25.
        const double ceiling = bestSeconds.count("ceiling") ? bestSeconds["ceiling"] : 0;
        for (const char* name : {"ceiling", "one-tr", "per-file", "update"}) {
            if (!bestSeconds.count(name)) continue;
            const double s = bestSeconds[name];
            // Records per second is based on the year's record count for every label, including
            // the ceiling.
            std::printf("  %-8s %7.2f s %9.0f records/s %7.1f MB/s", name, s, static_cast<double>(f.year.records) / s,
                        mb / s);
            if (ceiling > 0 && std::string(name) != "ceiling") std::printf("  (%.2f of the ceiling)", ceiling / s);
            std::printf("\n");
        }
    } else {
        std::printf("\n%s\n", f.error.c_str());
    }
}

}  // namespace

// report is handed to benchMain for the closing lines.
int main(int argc, char** argv) { return benchMain(argc, argv, report); }

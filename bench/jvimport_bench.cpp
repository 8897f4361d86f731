// A generated year of race and runner records (about 3,500 races and 48,000
// runners, one RA and one SE file per meeting day) imported through the
// file-based JV-Link and the importers, beside the ceilings measured in the
// same run, all in records per second:
//   bare     as many rows as records, already converted, through the runner
//            import statement alone into a copy of the runner table that has
//            its key and no other index: what the engine can write
//   ceiling  the year's own rows by a prepared INSERT into the real tables
//   upsert   the same rows through the statement form of the import scripts
//   import   the update acquisition: one transaction, as the ceilings
//   setup    the set-up acquisition: files committed in groups, each with
//            its resume point
// The year is written by the jvgen tool beside this program; the closing
// lines give each rate as a share of the bare statement.
#include "bench_jv.h"
#include "bench_rows.h"
#include "folders.h"
#include "jvsetup_thread.h"
#include "sql_split.h"
#include "zip_archive.h"
#include "folders.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Fixture {
    std::string error;
    std::string templ;  // a JV database as the program creates it
    long long records = 0;
    // The rows an import stored, for the ceiling.
    using Value = BenchValue;
    std::vector<std::vector<Value>> races, runners;
    // As many rows as records for the bare table: the runners, then runners
    // again under keys of their own.
    std::vector<std::vector<Value>> bareRows;
};

const char* const kBareTable = "bare_raceuma";

std::vector<std::vector<Fixture::Value>> readRows(const std::string& sql)
{
    IBPP::Database db = openJVDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr, sql);
    st->Execute();
    std::vector<std::vector<Fixture::Value>> rows;
    IBPP::Row row;
    while (st->Fetch(row)) {
        rows.push_back(readBenchRow(row));
    }
    tr->Commit();
    return rows;
}

// The runner table's definition without its secondary indexes, under another
// name, in the template; and its rows.
bool addBareTable(Fixture& f)
{
    std::string ddl;
    ZipReader zip(findResourceFile("SQLRESOURCE"));
    zip.forEach([&](const ZipReader::Entry&) {
        for (const std::string& sql : splitSqlStatements(zip.readCurrent(30000000).c_str()))
            if (sql.find("CREATE TABLE raceuma(") != std::string::npos) ddl = sql;
        return ddl.empty();
    });
    if (ddl.empty() || f.runners.empty()) return false;
    ddl.replace(ddl.find("raceuma("), 7, kBareTable);
    {
        IBPP::Database db = makeDbHandle(f.templ);
        db->Connect();
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::StatementFactory(db, tr)->Execute(ddl);
        tr->Commit();
        db->Disconnect();
    }
    for (long long i = 0; i < f.records; ++i) {
        const size_t n = f.runners.size();
        f.bareRows.push_back(f.runners[static_cast<size_t>(i) % n]);
        if (static_cast<size_t>(i) >= n) {
            char key[24];
            std::snprintf(key, sizeof key, "B%09lld", i);
            f.bareRows.back()[1] = std::string(key);  // umacode
        }
    }
    return true;
}

const Fixture& fixture()
{
    static Fixture f = [] {
        Fixture f;
        benchHome();
        const std::string data = benchHome().path() + "/jvdata";
        f.error = runJvgen({"--out", data, "--full-year", "2023", "--group", "day"});
        if (!f.error.empty()) return f;
        setenv("KVRO_TARLY_JVDATA", data.c_str(), 1);
        for (const auto& e : fs::recursive_directory_iterator(data)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            for (std::string line; std::getline(in, line);) ++f.records;
        }
        f.templ = (fs::path(getProgramFolder()) / "template.fdb").string();
        // Every spec is set up; the update reads RACE from before the year.
        f.error = makeJVTemplate(f.templ, {"UPDATE jvsetup SET state=2,startyear=2023",
                                           "UPDATE jvupdate SET fromtime='20220000000000'"});
        if (!f.error.empty()) return f;
        loadJVImportScripts();
        // One import gives the rows of the ceiling.
        restoreJVTemplate(f.templ);
        if (runJVUpdate() != JVImportKind::Completed) {
            f.error = "the import failed";
            return f;
        }
        f.races = readRows("SELECT * FROM race");
        f.runners = readRows("SELECT * FROM raceuma");
        if (!addBareTable(f)) {
            f.error = "the bare table could not be made";
            return f;
        }
        return f;
    }();
    return f;
}

using Clock = std::chrono::steady_clock;

// The runner import statement on the bare table, one prepared statement for
// every row, in one transaction.
double bareStatement(const Fixture& f)
{
    std::string sql = jvImportInsertScript("SE");
    const size_t at = sql.find("raceuma(");
    if (at == std::string::npos) return -1;
    sql.replace(at, 7, kBareTable);
    restoreJVTemplate(f.templ);
    const auto start = Clock::now();
    IBPP::Database db = openJVDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr, sql);
    const int params = st->Parameters();
    for (const auto& row : f.bareRows) {
        for (int p = 1; p <= params; ++p) bindBenchValue(st, p, row[static_cast<size_t>(p - 1)]);
        st->Execute();
    }
    tr->Commit();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// `verb` is "INSERT INTO" or "UPDATE OR INSERT INTO" (on the primary key).
void insertRows(IBPP::Database db, IBPP::Transaction tr, const std::string& verb, const std::string& table,
                const std::vector<std::vector<Fixture::Value>>& rows)
{
    if (rows.empty()) return;
    std::string sql = verb + " " + table + " VALUES(";
    for (size_t i = 0; i < rows.front().size(); ++i) sql += i ? ",?" : "?";
    sql += ")";
    IBPP::Statement st = IBPP::StatementFactory(db, tr, sql);
    for (const auto& row : rows) {
        int p = 0;
        for (const auto& v : row) bindBenchValue(st, ++p, v);
        st->Execute();
    }
}

// Seconds of one way of storing the year into a fresh database; negative
// when it failed.
double bareStatements(const Fixture& f, const std::string& verb)
{
    restoreJVTemplate(f.templ);
    const auto start = Clock::now();
    IBPP::Database db = openJVDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    insertRows(db, tr, verb, "race", f.races);
    insertRows(db, tr, verb, "raceuma", f.runners);
    tr->Commit();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double importUpdate(const Fixture& f)
{
    restoreJVTemplate(f.templ);
    const auto start = Clock::now();
    const int kind = runJVUpdate();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return kind == JVImportKind::Completed ? seconds : -1;
}

double importSetup(const Fixture& f)
{
    restoreJVTemplate(f.templ);
    {
        IBPP::Database db = openJVDb();
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::StatementFactory(db, tr)->Execute("UPDATE jvsetup SET state=0 WHERE spec='RACE'");
        tr->Commit();
    }
    JVImportProgressLog log;
    log.importThread = std::make_unique<JVSetupThread>(&log, 2023);
    const auto start = Clock::now();
    runJVImportToEnd(*log.importThread);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    log.importThread.reset();
    return !log.reports.empty() && log.reports.back().kind == JVImportKind::Completed ? seconds : -1;
}

struct Way {
    const char* name;
    double (*run)(const Fixture&);
};
const Way kWays[] = {
    {"bare", bareStatement},
    {"ceiling", [](const Fixture& f) { return bareStatements(f, "INSERT INTO"); }},
    {"upsert", [](const Fixture& f) { return bareStatements(f, "UPDATE OR INSERT INTO"); }},
    {"import", importUpdate},
    {"setup", importSetup},
};
// Records per second of each way, per round.
std::map<std::string, std::vector<double>> rates;

// Every round measures every way, in turns, so that the shares of the bare
// statement come from runs under the same load of the machine.
void BM_GeneratedYear(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    int round = 0;
    for (auto _ : state) {
        double total = 0;
        for (size_t i = 0; i < std::size(kWays); ++i) {
            const Way& way = kWays[(i + static_cast<size_t>(round)) % std::size(kWays)];
            const double seconds = way.run(f);
            if (seconds < 0) {
                state.SkipWithError((std::string(way.name) + " did not complete").c_str());
                return;
            }
            rates[way.name].push_back(static_cast<double>(f.records) / seconds);
            total += seconds;
        }
        state.SetIterationTime(total);
        ++round;
    }
    for (const Way& way : kWays) {
        double sum = 0;
        for (double r : rates[way.name]) sum += r;
        state.counters[std::string(way.name) + "/s"] = sum / static_cast<double>(rates[way.name].size());
    }
}

BENCHMARK(BM_GeneratedYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The closing lines.
void report()
{
    const Fixture& f = fixture();
    if (f.error.empty() && !rates["bare"].empty()) {
        std::printf("\n%lld records (%zu races, %zu runners), median of %zu rounds:\n", f.records, f.races.size(),
                    f.runners.size(), rates["bare"].size());
        auto share = [](const char* of, const char* to) {
            std::vector<double> shares;
            for (size_t i = 0; i < rates[of].size(); ++i) shares.push_back(rates[of][i] / rates[to][i]);
            return median(shares);
        };
        for (const Way& way : kWays)
            std::printf("  %-8s %8.0f records/s  %.2f of the bare statement\n", way.name, median(rates[way.name]),
                        share(way.name, "bare"));
        std::printf("  setup %.2f of import, %.2f of ceiling; import %.2f of ceiling\n", share("setup", "import"),
                    share("setup", "ceiling"), share("import", "ceiling"));
    }
}

}  // namespace

int main(int argc, char** argv) { return benchMain(argc, argv, report); }

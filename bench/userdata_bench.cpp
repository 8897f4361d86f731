// The comment import's store step: a generated archive of 5,000 records
// (each 3008 bytes, three Japanese fields) stored, committed and moved by
// VuxImport::storeVuxArchive. Beside it the ceiling measured in the same run:
// the rows that step left in vux_comment, inserted again by a bare prepared
// INSERT in one transaction. The archive is stored (-lh0-), so that its
// extraction, timed apart, costs little.
#include "bench_home.h"
#include "bench_rows.h"
#include "cp932_encode.h"
#include "db_setup.h"
#include "dbaccess.h"
#include "folders.h"
#include "lha_member.h"
#include "vux_import_model.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 5000;
const char* const kArchive = "vx3_lb230105.lzh";

std::string field(const std::string& utf8, size_t width)
{
    std::string s = toCp932(utf8);
    s.resize(width, ' ');
    return s;
}

std::string commentFile()
{
    const char* phrases[] = {"先行して粘り込む競馬", "直線で鋭く伸びる", "前走は出遅れて後方のまま", "馬体重の増減に注意"};
    std::string data;
    char head[32];
    for (int i = 0; i < kRecords; ++i) {
        // Every runner its own: horse, race, course and day counted up in turn.
        const int horse = 1 + i % 18, race = 1 + (i / 18) % 12, course = (i / 216) % 10, day = 1 + i / 2160;
        std::snprintf(head, sizeof head, "%02d00000000%02d202301%02d", course, race, day);
        std::string line = head + std::string(50, ' ');
        std::snprintf(head, sizeof head, "%02d", horse);
        line += head + std::string(19, ' ');
        line += field(phrases[i % 4] + std::to_string(i), 960);
        line += field(phrases[(i + 1) % 4], 960);
        line += field(phrases[(i + 2) % 4], 960);
        line += std::string(37, ' ') + "\r\n";
        data += line;
    }
    return data;
}

void put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// An archive of one stored member, header level 0.
std::string storedArchive(const std::string& member)
{
    const std::string name = kVuxCommentFile;
    std::string h = "-lh0-";
    put32(h, static_cast<uint32_t>(member.size()));
    put32(h, static_cast<uint32_t>(member.size()));
    put32(h, 0x56210000);  // a DOS time stamp
    h += '\x20';
    h += '\0';
    h += static_cast<char>(name.size());
    h += name;
    const unsigned short crc = lhaCrc16(member.data(), member.size());
    h += static_cast<char>(crc & 0xff);
    h += static_cast<char>(crc >> 8);
    unsigned sum = 0;
    for (unsigned char c : h) sum += c;
    return std::string(1, static_cast<char>(h.size())) + static_cast<char>(sum & 0xff) + h + member + '\0';
}

struct Fixture {
    std::string folder;
    std::string archive;
    std::vector<std::vector<BenchValue>> rows;  // what the store step left, for the ceiling
    std::string error;
};

void execute(const std::string& sql)
{
    IBPP::Database db = openVuxDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    IBPP::StatementFactory(db, tr)->Execute(sql);
    tr->Commit();
    db->Disconnect();
}

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture f;
        benchHome();
        if (!openOrCreateVuxDb()) {
            f.error = "the comment database was not created";
            return f;
        }
        f.folder = getVxdataFolder();
        f.archive = storedArchive(commentFile());
        return f;
    }();
    return f;
}

std::map<std::string, std::vector<double>> seconds;

double since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void rate(benchmark::State& state, const char* name)
{
    const auto& v = seconds[name];
    double total = 0;
    for (double x : v) total += x;
    if (total > 0) state.counters["records/s"] = static_cast<double>(kRecords) * static_cast<double>(v.size()) / total;
}

// The ceiling: the rows the store step left, inserted again by a bare
// prepared INSERT in one transaction; seconds.
double bareInsert(const std::vector<std::vector<BenchValue>>& rows)
{
    execute("DELETE FROM vux_comment");
    IBPP::Database db = openVuxDb();
    const auto t0 = std::chrono::steady_clock::now();
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amWrite, IBPP::ilConcurrency, IBPP::lrWait);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(
        db, tr, "INSERT INTO vux_comment(racecode,umaban,comment,memo,zenkai_comment) VALUES(?,?,?,?,?)");
    for (const auto& row : rows) {
        for (size_t c = 0; c < row.size(); ++c) bindBenchValue(st, static_cast<int>(c + 1), row[c]);
        st->Execute();
    }
    st.clear();
    tr->Commit();
    const double s = since(t0);
    db->Disconnect();
    return s;
}

// Each iteration the store step, then the ceiling over the same rows, so that
// both meet the same load of the machine; the manual time is the store step's.
void BM_StoreStepBesideCeiling(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state) {
        execute("DELETE FROM vux_comment");
        std::ofstream(fs::path(f.folder) / kArchive, std::ios::binary) << f.archive;
        VuxImport import(f.folder, {kArchive});
        auto t0 = std::chrono::steady_clock::now();
        if (!import.extractVuxArchive()) {
            state.SkipWithError("the generated archive did not open");
            return;
        }
        seconds["extract"].push_back(since(t0));
        t0 = std::chrono::steady_clock::now();
        if (!import.storeVuxArchive()) {
            state.SkipWithError("the store step stopped");
            return;
        }
        const double s = since(t0);
        seconds["store"].push_back(s);
        state.SetIterationTime(s);
        if (f.rows.empty())
            for (const IBPP::Row& row :
                 sqlExecute<DbId::Vux>("SELECT racecode, umaban, comment, memo, zenkai_comment FROM vux_comment"))
                f.rows.push_back(readBenchRow(row));
        if (f.rows.size() != static_cast<size_t>(kRecords)) {
            state.SkipWithError("the store step did not leave one row per record");
            return;
        }
        seconds["ceiling"].push_back(bareInsert(f.rows));
    }
    rate(state, "store");
    double total = 0;
    for (double x : seconds["ceiling"]) total += x;
    if (total > 0) state.counters["ceiling records/s"] = kRecords * static_cast<double>(seconds["ceiling"].size()) / total;
}

// Where the store step's time goes besides the engine: splitting the lines
// and converting the three fields of every record.
void BM_ReadRecordsOnly(benchmark::State& state)
{
    const std::string member = commentFile();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        VuxComment record;
        int n = 0;
        forEachLine(member, [&](std::string_view line) { n += parseVuxCommentLine(line, record) ? 1 : 0; });
        benchmark::DoNotOptimize(n);
        const double s = since(t0);
        seconds["read"].push_back(s);
        state.SetIterationTime(s);
    }
    rate(state, "read");
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

BENCHMARK(BM_StoreStepBesideCeiling)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_ReadRecordsOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char** argv)
{
    return benchMain(argc, argv, [] {
        const double store = median(seconds["store"]), ceiling = median(seconds["ceiling"]);
        if (store <= 0 || ceiling <= 0) return;
        std::printf("%d records, medians: store step %.0f records/s (%.3f s, extraction %.3f s apart), "
                    "bare insert %.0f records/s (%.3f s): %.2f of the ceiling; reading the records alone %.3f s\n",
                    kRecords, kRecords / store, store, median(seconds["extract"]), kRecords / ceiling, ceiling,
                    ceiling / store, median(seconds["read"]));
    });
}

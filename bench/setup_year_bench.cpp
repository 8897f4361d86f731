// The set-up of a generated year of every stored record type (jvgen
// --full-year 2023 --group day with all 24 types: about 2,250 files and
// 335,000 records) into a fresh JV database, as the task process runs it:
//   held       master rows held by key and written once per commit group
//   recordwise every record written as it is read
// Each round runs both, in turns. The closing lines give the medians of the
// wall time, the CPU time of the process (the embedded engine included),
// their ratio and the write calls (pwrite of the pages and the rest, from
// /proc/self/io).
#include "bench_jv.h"
#include "folders.h"
#include "jvsetup_thread.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Fixture {
    std::string error;
    std::string templ;
};

const Fixture& fixture()
{
    static Fixture f = [] {
        Fixture f;
        benchHome();
        const std::string data = benchHome().path() + "/jvdata";
        f.error = runJvgen({"--out", data, "--full-year", "2023", "--group", "day", "--types",
                            "TK,RA,SE,HR,H1,H6,O1,O2,O3,O4,O5,O6,UM,KS,CH,BR,BN,HN,RC,HC,HS,HY,YS,WF"});
        if (!f.error.empty()) return f;
        setenv("KVRO_TARLY_JVDATA", data.c_str(), 1);
        f.templ = (fs::path(getProgramFolder()) / "template.fdb").string();
        f.error = makeJVTemplate(f.templ, {});
        loadJVImportScripts();
        return f;
    }();
    return f;
}

class RecordwiseSetup : public JVSetupThread {
public:
    RecordwiseSetup(JVImportUserInterface* ui, int year) : JVSetupThread(ui, year) { holdMasterRows = false; }
};

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

long long writeCalls()
{
    std::ifstream in("/proc/self/io");
    std::string key;
    long long value = 0;
    while (in >> key >> value)
        if (key == "syscw:") return value;
    return 0;
}

struct Sample {
    double wall = 0, cpu = 0;
    long long writes = 0;
};
std::map<std::string, std::vector<Sample>> samples;

// One set-up of the year; false unless it completed.
template <class Machine>
bool runSetup(Sample& s)
{
    restoreJVTemplate(fixture().templ);
    JVImportProgressLog log;
    log.importThread = std::make_unique<Machine>(&log, 2023);
    const auto start = std::chrono::steady_clock::now();
    const double cpu = cpuSeconds();
    const long long writes = writeCalls();
    runJVImportToEnd(*log.importThread);
    log.importThread.reset();
    dbaccess::closeCachedAttachments();
    s.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    s.cpu = cpuSeconds() - cpu;
    s.writes = writeCalls() - writes;
    return !log.reports.empty() && log.reports.back().kind == JVImportKind::Completed;
}

struct Way {
    const char* name;
    bool (*run)(Sample&);
};
const Way kWays[] = {{"held", runSetup<JVSetupThread>}, {"recordwise", runSetup<RecordwiseSetup>}};

void BM_SetupYear(benchmark::State& state)
{
    if (!fixture().error.empty()) {
        state.SkipWithError(fixture().error.c_str());
        return;
    }
    int round = 0;
    for (auto _ : state) {
        double total = 0;
        for (size_t i = 0; i < std::size(kWays); ++i) {
            const Way& way = kWays[(i + static_cast<size_t>(round)) % std::size(kWays)];
            Sample s;
            if (!way.run(s)) {
                state.SkipWithError((std::string(way.name) + " did not complete").c_str());
                return;
            }
            samples[way.name].push_back(s);
            total += s.wall;
        }
        state.SetIterationTime(total);
        ++round;
    }
}

BENCHMARK(BM_SetupYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

template <class Field>
double median(const std::vector<Sample>& v, Field field)
{
    std::vector<double> x;
    for (const Sample& s : v) x.push_back(field(s));
    std::sort(x.begin(), x.end());
    const size_t n = x.size();
    return n == 0 ? 0 : n % 2 ? x[n / 2] : (x[n / 2 - 1] + x[n / 2]) / 2;
}

void report()
{
    double load[3] = {};
    if (getloadavg(load, 3) < 1) load[0] = -1;
    std::printf("\nmedians of %zu rounds (load %.1f at the end):\n", samples["held"].size(), load[0]);
    for (const Way& way : kWays) {
        const auto& v = samples[way.name];
        std::printf("  %-10s wall %6.1f s  cpu %6.1f s  wall/cpu %.2f  write calls %lld\n", way.name,
                    median(v, [](const Sample& s) { return s.wall; }), median(v, [](const Sample& s) { return s.cpu; }),
                    median(v, [](const Sample& s) { return s.wall / s.cpu; }),
                    static_cast<long long>(median(v, [](const Sample& s) { return static_cast<double>(s.writes); })));
    }
}

}  // namespace

int main(int argc, char** argv) { return benchMain(argc, argv, report); }

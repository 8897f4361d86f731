// The CSV output of the race card test world's 18-runner fixture race: Load
// and Write of the race card CSV and of the results CSV, and a one-file
// batch of the twelve races of one course of its last day, per race. Goal:
// under 200 ms per race.
#include "bench_home.h"
#include "csv_file_writer.h"
#include "csv_output_denma.h"
#include "csv_output_seiseki.h"
#include "dbaccess.h"
#include "race_card_world.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

const RaceCardWorld& world()
{
    benchHome();
    return raceCardWorld();
}

void BM_DenmaCsvLoadWrite(benchmark::State& state)
{
    const std::string race = world().fixtureRace;
    for (auto _ : state) {
        std::ostringstream out;
        DenmaCSVOutput csv(race.c_str(), &out, false);
        if (!csv.Load()) state.SkipWithError("no race");
        csv.Write();
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(BM_DenmaCsvLoadWrite)->Unit(benchmark::kMillisecond);

void BM_SeisekiCsvLoadWrite(benchmark::State& state)
{
    const std::string race = world().fixtureRace;
    for (auto _ : state) {
        std::ostringstream out;
        SeisekiCSVOutput csv(race.c_str(), &out);
        if (!csv.Load()) state.SkipWithError("no race");
        csv.Write();
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(BM_SeisekiCsvLoadWrite)->Unit(benchmark::kMillisecond);

// The counter "per_race" is the time of one race of the batch.
void BM_OneFileBatchOf12Races(benchmark::State& state)
{
    const std::string course = world().fixtureRace.substr(0, 10);
    std::vector<std::string> races;
    for (const auto& row : sqlExecute<DbId::JV>("SELECT racecode FROM race WHERE racecode STARTING WITH ? ORDER BY racecode",
                                                course))
        races.push_back(ibppGet<std::string>(row, 1));
    const auto path = csvOutputPath("D" + course + ".csv");
    for (auto _ : state) {
        const bool ok = writeCsvFile(path, [&](std::ostream& out) {
            for (const std::string& race : races) {
                DenmaCSVOutput csv(race.c_str(), &out, false);
                csv.Load();
                csv.Write();
            }
            return true;
        });
        if (!ok) state.SkipWithError("the file was not written");
    }
    state.counters["races"] = static_cast<double>(races.size());
    state.counters["per_race"] = benchmark::Counter(static_cast<double>(races.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate
                                                        | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OneFileBatchOf12Races)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchMain(argc, argv); }

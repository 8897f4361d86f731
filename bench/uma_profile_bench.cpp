// The horse profile of a horse with 60 runs, in a generated world of three
// years (the race card tests' world with longer histories). Needs a display
// (xvfb-run -a).
// - Opening: the window with its three pages, and apart its queries and the
//   evaluation of its rows (the rest is the grids' fill).
// - ランク取得 over its 60 races (16 to 18 runners each, with their past
//   runs): the whole pass, and apart its reads (all races at once) and its
//   evaluations.
#include "race_card_world.h"
#include "uma_profile_frame.h"
#include "uma_profile_model.h"
#include "uma_rank_model.h"
#include "uma_senreki_model.h"

#include "bench_gui_main.h"
#include "jv_test_support.h"
#include "window_test.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>

namespace {

// Handles pending events and then idle processing, three times over, so that work queued during
// one pass also runs, such as the deferred deletion that Destroy leaves for idle time.
void pump()
{
    for (int i = 0; i < 3; ++i) {
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
}

// Built once and shared by every benchmark in this file: three years of 48 days with two courses a
// day, at least 16 runners a race, and a fixture horse with 60 past runs.
struct World {
    World()
    {
        jvgen::WorldOptions o = raceCardWorldOptions();
        o.firstYear = 2021;
        o.lastYear = 2023;
        o.daysPerYear = 48;
        o.coursesPerDay = 2;
        o.minRunners = 16;
        o.fixturePastRuns = 60;
        const RaceCardWorld& w = raceCardWorld(o);
        // The horse profiled is the first runner of the world's fixture race.
        umacode = w.world.horses()[static_cast<size_t>(
                                       w.world.races()[static_cast<size_t>(w.world.fixtureRace())].runners.front().horse)]
                      .code;
        // The world's horses have runs but no registration rows: this one gets its row.
        jvExecute("INSERT INTO uma(umacode,data_kubun,birthday,umaname,sex,keiro,touzai,trainer_code,owner_code,"
                  "breeder_code,total_chakukaisuu,jra_chakukaisuu) SELECT FIRST 1 umacode,'1','2018-04-01',umaname,"
                  "'1','03','1','01234','445566','00112233','000000000000000000','000000000000000000' FROM raceuma "
                  "WHERE umacode=?",
                  {umacode});
        // Nothing here can be measured without the profile, so a failed load ends the run.
        if (!loadUmaProfile(umacode, data)) std::abort();
        // The race codes of the horse's runs are read here once; BM_UmaRanksQueries reads the same
        // list again.
        for (const IBPP::Row& r : data.senreki) racecodes.push_back(rowText(r, senreki_col::kRacecode));
        // The runner and past-run totals only feed the counters, and raceRows keeps the rows for
        // the evaluation-only benchmark.
        for (auto& [code, rows] : readRaceRankRows(racecodes)) {
            runners += static_cast<int>(rows.runners.size());
            for (const auto& [horse, runs] : rows.pastRuns) pastRuns += static_cast<int>(runs.size());
            raceRows.push_back(std::move(rows));
        }
        // The parent window is shown and its events settled before any timing, so the opening
        // benchmark measures only the profile frame.
        parent = new TestMainWindow();
        parent->Show();
        pump();
    }
    std::string umacode;
    UmaProfileData data;
    std::vector<std::string> racecodes;
    std::vector<RaceRankRows> raceRows;
    int runners = 0, pastRuns = 0;
    TestMainWindow* parent = nullptr;
};

World& world()
{
    // The world is built on the first call, which each benchmark makes before its timed loop, so
    // generating it is never timed.
    static World w;
    return w;
}

// Reports the size of the work (runs, races, runners, past runs), the same for every benchmark
// that calls it.
void counters(benchmark::State& state, const World& w)
{
    state.counters["runs"] = static_cast<double>(w.data.senreki.size());
    state.counters["races"] = static_cast<double>(w.raceRows.size());
    state.counters["runners"] = w.runners;
    state.counters["pastRuns"] = w.pastRuns;
}

void BM_UmaProfileOpen(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        UmaProfileFrame* f = openUmaProfile(w.parent, w.umacode);
        if (!f) std::abort();
        benchmark::DoNotOptimize(f->SenrekiGrid()->GetNumberRows());
        // Destroying the frame and handling its events is kept out of the timing, so only opening
        // and filling are counted.
        state.PauseTiming();
        f->Destroy();
        pump();
        state.ResumeTiming();
    }
    counters(state, w);
}
// Five repetitions, of which only the aggregates (mean, median, spread) are reported.
BENCHMARK(BM_UmaProfileOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_UmaProfileOpenQueries(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        // A fresh data object each time, so every iteration loads into empty rows.
        UmaProfileData data;
        benchmark::DoNotOptimize(loadUmaProfile(w.umacode, data));
    }
}
BENCHMARK(BM_UmaProfileOpenQueries)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_UmaProfileOpenEvaluation(benchmark::State& state)
{
    World& w = world();
    // Only the per-row evaluation is timed, over the rows loaded once by World, with no queries.
    for (auto _ : state)
        for (const IBPP::Row& r : w.data.senreki) {
            SpeedIdxResult idx;
            calcSenrekiSpeedIdx(idx, r);
            benchmark::DoNotOptimize(idx);
        }
}
BENCHMARK(BM_UmaProfileOpenEvaluation)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_UmaRanks(benchmark::State& state)
{
    World& w = world();
    // The whole pass, its reads included, as the window runs it.
    for (auto _ : state) benchmark::DoNotOptimize(computeUmaRanks(w.umacode, w.data.senreki));
    counters(state, w);
}
BENCHMARK(BM_UmaRanks)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_UmaRanksQueries(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) benchmark::DoNotOptimize(readRaceRankRows(w.racecodes));
}
BENCHMARK(BM_UmaRanksQueries)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_UmaRanksEvaluation(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        // The context is taken once per iteration and shared by all 60 races.
        const IdxContext ctx = IdxContext::current();
        for (const RaceRankRows& rows : w.raceRows) {
            wxString adj, avg;
            evaluateRaceRank(rows, w.umacode, adj, avg, ctx);
            benchmark::DoNotOptimize(adj);
        }
    }
}
BENCHMARK(BM_UmaRanksEvaluation)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv, "uma_profile_bench");
}

// The selection windows over the tests' worlds. Needs a display (xvfb-run -a).
// - The meeting-date list of a generated year: each of its queries.
// - The race selection window of a three-course day: the window until page 0
//   shows, page 0's load, its two queries, the change text and its query,
//   and the jockeys page.
// - The results page of a course of 12 races with final results and payouts
//   (the results lists' test day): GUI-thread time until the page shows,
//   until the last race's rank column is filled by its worker, and the
//   past-run query and the evaluation of one race.
#include "change_info_model.h"
#include "dbaccess.h"
#include "kaisai_jockey_grid.h"
#include "kaisai_select_model.h"
#include "message_boxes.h"
#include "race_select_frame.h"
#include "race_select_model.h"
#include "race_card_world.h"
#include "race_select_world.h"
#include "seiseki_ichiran_grid.h"
#include "seiseki_ichiran_page.h"
#include "seiseki_world.h"
#include "select_world.h"
#include "bench_gui_main.h"
#include "test_support.h"
#include "window_test.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void pump()
{
    for (int i = 0; i < 3; ++i) {
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
}

struct Host {
    Host() : frame(new wxFrame(nullptr, wxID_ANY, "results", wxDefaultPosition, wxSize(1100, 900))) { frame->Show(); }
    ~Host()
    {
        waitForSeisekiIchiranWorkers(false);
        pump();
        frame->Destroy();
        pump();
    }
    wxFrame* frame;
};

// The listed course: the results lists' test day (0), or the first course
// of the generated world's last final day but one, with its two years of
// past runs (1).
struct ResultsCourse {
    IBPP::Date day;
    std::string place;
};

ResultsCourse resultsCourse(int64_t kind)
{
    if (kind == 0) {
        const SeisekiWorld& world = seisekiWorld();
        return {world.day, world.place};
    }
    raceSelectWorld();
    const auto days = raceCardWorld().world.meetingDays();
    const std::string day = days.at(days.size() - 3);  // the two after it are changed by the race lists' world
    return {dateOf(day), placeOf(day, 0)};
}

void BM_ResultsPageShown(benchmark::State& state)
{
    const ResultsCourse course = resultsCourse(state.range(0));
    Host host;
    for (auto _ : state) {
        auto* page = new SeisekiIchiranPage(host.frame, course.day, course.place);
        page->ShowSeisekiIchiranPage(false);
        state.PauseTiming();
        waitForSeisekiIchiranWorkers(false);
        pump();
        page->Destroy();
        pump();
        state.ResumeTiming();
    }
}

void BM_ResultsPageRanksFilled(benchmark::State& state)
{
    const ResultsCourse course = resultsCourse(state.range(0));
    Host host;
    for (auto _ : state) {
        auto* page = new SeisekiIchiranPage(host.frame, course.day, course.place);
        page->ShowSeisekiIchiranPage(false);
        waitForSeisekiIchiranWorkers(false);
        pump();
        state.PauseTiming();
        page->Destroy();
        pump();
        state.ResumeTiming();
    }
}

// One race's worker: the past-run query alone (0), or the query and the
// evaluation (1), race after race of the course.
void BM_ResultsRaceWorker(benchmark::State& state)
{
    const ResultsCourse course = resultsCourse(state.range(0));
    const bool evaluate = state.range(1) != 0;
    std::vector<IBPP::Row> races, runners;
    SeisekiIchiranRaceItemCreater::LoadRaces(course.day, course.place, races, runners);
    std::vector<std::vector<IBPP::Row>> own(races.size());
    for (size_t i = 0; i < races.size(); ++i)
        for (const IBPP::Row& u : runners)
            if (ibppGet<std::string>(u, 1) == ibppGet<std::string>(races[i], 1)) own[i].push_back(u);
    size_t n = 0, rows = 0;
    for (auto _ : state) {
        const size_t i = n++ % races.size();
        if (evaluate) {
            SeisekiIchiranRaceItemCreater::KakosouGetter getter(races[i], own[i], nullptr);
            benchmark::DoNotOptimize(getter.Entry());
            continue;
        }
        std::vector<std::string> horses;
        for (const IBPP::Row& u : own[i]) horses.push_back(ibppGet<std::string>(u, 2));
        rows += SeisekiIchiranRaceItemCreater::KakosouGetter::ReadPastRuns(ibppGet<std::string>(races[i], 1), horses,
                                                                           false).size();
    }
    state.counters["races"] = static_cast<double>(races.size());
    if (!evaluate) state.counters["rows/race"] = static_cast<double>(rows) / static_cast<double>(n);
}

// ---------------------------------------------------------------- meeting-date list

// Arguments: the year's query with the schedule box on (1) or off (0), or a
// year before 2001 (2).
void BM_KaisaiListQuery(benchmark::State& state)
{
    const SelectWorld& world = selectWorld();
    const int kind = static_cast<int>(state.range(0));
    const int year = kind == 2 ? 1999 : world.worldYear;
    size_t days = 0;
    for (auto _ : state) days = loadKaisaiDays(year, false, kind == 1).days.size();
    state.counters["days"] = static_cast<double>(days);
}

void BM_KaisaiListRows(benchmark::State& state)
{
    const SelectWorld& world = selectWorld();
    const KaisaiDays days = loadKaisaiDays(world.worldYear, false, true);
    for (auto _ : state) benchmark::DoNotOptimize(kaisaiGridRows(days, {}));
}

void BM_KaisaiCountStoredRaces(benchmark::State& state)
{
    const SelectWorld& world = selectWorld();
    const IBPP::Date day = dateOf(world.base->world.meetingDays().back());
    for (auto _ : state) benchmark::DoNotOptimize(countStoredRaces(day));
}

// ---------------------------------------------------------------- race selection

IBPP::Date threeCourseDay() { return dateOf(raceSelectWorld().threeCourseDay); }

struct MainHost {
    MainHost() : main(new TestMainWindow(wxSize(1260, 900))) { main->Show(); pump(); }
    ~MainHost()
    {
        waitForSeisekiIchiranWorkers(false);
        pump();
        main->Destroy();
        pump();
    }
    TestMainWindow* main;
};

void BM_RaceSelectWindowShown(benchmark::State& state)
{
    const IBPP::Date day = threeCourseDay();
    MainHost host;
    for (auto _ : state) {
        auto* f = new RaceSelectFrame(host.main, day);
        f->Show();
        pump();
        state.PauseTiming();
        f->Destroy();
        pump();
        state.ResumeTiming();
    }
}

void BM_RaceSelectPage0(benchmark::State& state)
{
    const IBPP::Date day = threeCourseDay();
    MainHost host;
    auto* f = new RaceSelectFrame(host.main, day);
    f->Show();
    pump();
    for (auto _ : state) {
        f->ShowRaceSelectPage();
        pump();
    }
    state.counters["rows"] = f->RaceGrid()->GetNumberRows();
}

void BM_RaceSelectRacesQuery(benchmark::State& state)
{
    const IBPP::Date day = threeCourseDay();
    for (auto _ : state) benchmark::DoNotOptimize(readRaceSelectRaces(day, RaceOrder::Racecode));
}

void BM_RaceSelectCheckRacesQuery(benchmark::State& state)
{
    const IBPP::Date day = threeCourseDay();
    for (auto _ : state) benchmark::DoNotOptimize(readDayCheckRaces(day));
}

void BM_RaceSelectChangeText(benchmark::State& state)
{
    const IBPP::Date day = threeCourseDay();
    MainHost host;
    auto* f = new RaceSelectFrame(host.main, day);
    pump();
    for (auto _ : state) f->MakeChangeInfo();
    state.counters["chars"] = static_cast<double>(f->ChangeInfo().length());
}

void BM_RaceSelectChangeQuery(benchmark::State& state)
{
    const IBPP::Date day = threeCourseDay();
    for (auto _ : state) benchmark::DoNotOptimize(readChangeInfoRunners(day));
}

void BM_RaceSelectJockeysPage(benchmark::State& state)
{
    const IBPP::Date day = threeCourseDay();
    Host host;
    size_t jockeys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* grid = new wxGrid(host.frame, wxID_ANY);
        auto* helper = new GridKaisaiJockeyHelper(day);  // deleted with its grid
        helper->AttachGrid(grid);
        helper->BindGridDestroy();
        state.ResumeTiming();
        helper->Reload();
        helper->LoadRows();
        pump();
        state.PauseTiming();
        jockeys = helper->Rows().size();
        grid->Destroy();
        pump();
        state.ResumeTiming();
    }
    state.counters["jockeys"] = static_cast<double>(jockeys);
}

constexpr int kRepetitions = 9;
BENCHMARK(BM_KaisaiListQuery)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_KaisaiListRows)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_KaisaiCountStoredRaces)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_RaceSelectWindowShown)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_RaceSelectPage0)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_RaceSelectRacesQuery)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_RaceSelectCheckRacesQuery)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_RaceSelectChangeText)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_RaceSelectChangeQuery)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_RaceSelectJockeysPage)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_ResultsPageShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_ResultsPageRanksFilled)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_ResultsRaceWorker)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv, "select_bench", [] { waitForSeisekiIchiranWorkers(true); });
}

// The results page of a course of 12 races with final results and payouts
// (the results lists' test day): GUI-thread time until the page shows, until
// the last race's rank column is filled by its worker, and the past-run query
// of one race. Needs a display (xvfb-run -a).
#include "dbaccess.h"
#include "message_boxes.h"
#include "seiseki_ichiran_grid.h"
#include "seiseki_ichiran_page.h"
#include "seiseki_world.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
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

void BM_ResultsPageShown(benchmark::State& state)
{
    const SeisekiWorld& world = seisekiWorld();
    Host host;
    for (auto _ : state) {
        auto* page = new SeisekiIchiranPage(host.frame, world.day, world.place);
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
    const SeisekiWorld& world = seisekiWorld();
    Host host;
    for (auto _ : state) {
        auto* page = new SeisekiIchiranPage(host.frame, world.day, world.place);
        page->ShowSeisekiIchiranPage(false);
        waitForSeisekiIchiranWorkers(false);
        pump();
        state.PauseTiming();
        page->Destroy();
        pump();
        state.ResumeTiming();
    }
}

void BM_ResultsRacePastRunQuery(benchmark::State& state)
{
    const SeisekiWorld& world = seisekiWorld();
    int year = 0, month = 0, day = 0;
    world.day.GetDate(year, month, day);
    const std::string date = std::to_string(year * 10000 + month * 100 + day);
    int n = 0;
    for (auto _ : state) {
        const int race = n++ % 12 + 1;
        const std::string racecode = date + world.place + (race < 10 ? "0" : "") + std::to_string(race);
        std::vector<std::string> horses;
        for (int i = 0; i < world.runnersPerRace; ++i) horses.push_back(seisekiHorse(race, i));
        benchmark::DoNotOptimize(
            SeisekiIchiranRaceItemCreater::KakosouGetter::ReadPastRuns(racecode, horses, false));
    }
}

constexpr int kRepetitions = 9;
BENCHMARK(BM_ResultsPageShown)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_ResultsPageRanksFilled)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_ResultsRacePastRunQuery)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "select_bench needs a display: run it under xvfb-run -a\n");
        return 1;
    }
    int wxArgc = 1;  // the command line is the benchmark library's
    wxApp::SetInstance(new GuardedApp());
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) return 1;
    initTestProcess();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    waitForSeisekiIchiranWorkers(true);
    finishTestProcess();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

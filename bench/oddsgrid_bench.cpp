// The odds page's largest views for 18 horses, each built from its odds row
// and written into the grid: the trifecta popularity list (4,896 entries)
// and the trifecta matrix around one axis horse. Needs a display
// (xvfb-run -a).
#include "bench_home.h"
#include "odds_grid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>

namespace {

// Builds one odds row for 18 runners with every bet type's array filled, sized by oddsArraySize
// for that type.
std::shared_ptr<OddsRow> fullOdds()
{
    auto odds = std::make_shared<OddsRow>(IBPP::Row());
    odds->runnerCount = 18;
    for (int t = 1; t <= kBetTypeCount; ++t) {
        const auto type = static_cast<BetType>(t);
        std::vector<int32_t> values(static_cast<size_t>(oddsArraySize(type)));
        // Each value is 15 + (i * 37) % 29000, so values vary and stay within 15..29014: i = 0
        // gives 15, i = 1 gives 52, i = 800 gives 29600 % 29000 + 15 = 615.
        for (size_t i = 0; i < values.size(); ++i) values[i] = 15 + static_cast<int32_t>((i * 37) % 29000);
        odds->SetArray(type, std::move(values));
    }
    return odds;
}

void show(benchmark::State& state, int view, int axis)
{
    const auto odds = fullOdds();
    std::vector<OddsRunner> runners;
    // Frame numbers are (u + 1) / 2 capped at 8: horses 1 and 2 get 1, 15 and 16 get 8, and 17 and
    // 18 also get 8.
    for (int u = 1; u <= 18; ++u) runners.push_back({u, std::min(8, (u + 1) / 2), wxString::Format("Horse%d", u)});
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 800));
    auto* grid = new wxGrid(frame, wxID_ANY);
    auto* helper = new GridOddsHelper;
    helper->AttachGrid(grid);
    helper->BindGridDestroy();
    helper->SetOddsRow(odds.get());
    helper->SetRunners(runners);
    helper->SetView(view, axis);
    // Only LoadRows is timed; the odds, frame, grid and helper are set up once per run.
    for (auto _ : state) helper->LoadRows();
    // Destroying the frame also takes its child grid with it.
    frame->Destroy();
}

void BM_TrifectaPopularityList(benchmark::State& s) { show(s, 13, 1); }
void BM_TrifectaMatrix(benchmark::State& s) { show(s, 7, 5); }

}  // namespace

BENCHMARK(BM_TrifectaPopularityList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_TrifectaMatrix)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

int main(int argc, char** argv)
{
    wxApp::SetInstance(new wxApp);
    // wxEntryStart fails without a display, and the program then exits with 1 before any benchmark
    // runs.
    if (!wxEntryStart(argc, argv)) return 1;
    const int rc = benchMain(argc, argv);
    wxEntryCleanup();
    return rc;
}

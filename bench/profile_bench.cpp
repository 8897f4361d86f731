// The jockey list over the race card tests' world with 3,000 more jockeys
// added by statement. Needs a display (xvfb-run -a).
// - The list's first load: the window until its rows are filled.
// - A reload with all three groups on 全部 (every jockey).
#include "catalog.h"
#include "jv_test_support.h"
#include "message_boxes.h"
#include "race_card_world.h"
#include "bench_gui_main.h"
#include "test_support.h"
#include "window_test.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/toolbar.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Three rounds of dispatching every pending event and then idle processing, so that destroyed
// windows and idle-time work settle between steps.
void pump()
{
    for (int i = 0; i < 3; ++i) {
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
}

void addJockeys(int count)
{
    static const char* const kana[] = {"ｱｵｲ", "ｶﾜﾀﾞ", "ｻｻｷ", "ﾀﾅｶ", "ﾅｶﾑﾗ", "ﾊﾔｼ", "ﾏﾂﾓﾄ", "ﾔﾏﾀﾞ", "ﾗｲ", "ﾜﾀﾞ"};
    std::vector<std::string> statements;
    for (int i = 0; i < count; ++i) {
        char counts[40];
        // Six zero-padded six-digit fields make 36 characters plus the terminator, which fits in
        // 40; for i = 1234 they are 000034 000034 000004 000014 000004 000034.
        std::snprintf(counts, sizeof counts, "%06d%06d%06d%06d%06d%06d", i % 50, i % 40, i % 30, i % 20, i % 10, i % 300);
        // Codes run from 60000 upward, and MATCHING(jockey_code) replaces an existing row instead
        // of adding a duplicate; every third jockey (i % 3 == 0) gets masshou_flag 1, and touzai
        // cycles through 1 to 4.
        statements.push_back("UPDATE OR INSERT INTO jockey(jockey_code,masshou_flag,birthday,name,name_kana,touzai,"
                             "honnen_year,honnen_chakukaisuu) VALUES('" + std::to_string(60000 + i) + "','" +
                             (i % 3 ? "0" : "1") + "','1980-01-01','騎手" + std::to_string(i) + "','" +
                             kana[i % 10] + " ﾀﾛｳ','" + std::to_string(1 + i % 4) + "',2024,'" + counts +
                             "') MATCHING(jockey_code)");
    }
    // All the statements go to the JV database in one jvExecute call.
    jvExecute(statements);
}

struct World {
    World()
    {
        raceCardWorld();
        addJockeys(3000);
        parent = new TestMainWindow();
        parent->Show();
        pump();
    }
    TestMainWindow* parent = nullptr;
};

World& world()
{
    // Built on the first call only, so both benchmarks share one database and one shown main
    // window.
    static World w;
    return w;
}

void BM_JockeyListFirstLoad(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        auto* f = new JockeyCatalogFrame(w.parent);
        benchmark::DoNotOptimize(f->Grid()->GetNumberRows());
        // Destroying the frame and settling the events are kept out of the timing.
        state.PauseTiming();
        f->Destroy();
        pump();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_JockeyListFirstLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_JockeyListReloadAll(benchmark::State& state)
{
    World& w = world();
    auto* f = new JockeyCatalogFrame(w.parent);
    // Tool 112 is toggled on once; each round then sends its wxEVT_TOOL event, and only the
    // handler's work is timed.
    f->ToolBar()->ToggleTool(112, true);
    for (auto _ : state) {
        wxCommandEvent tool(wxEVT_TOOL, 112);
        f->GetEventHandler()->ProcessEvent(tool);
        benchmark::DoNotOptimize(f->Grid()->GetNumberRows());
    }
    state.counters["rows"] = f->Grid()->GetNumberRows();
    f->Destroy();
    pump();
}
BENCHMARK(BM_JockeyListReloadAll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv, "profile_bench");
}

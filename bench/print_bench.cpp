// The page drawers over the race card test world's 18-runner fixture race,
// drawn into an A4 bitmap at 150 dpi: the printed card's Load and DrawPage,
// DrawPage alone, and the navigraph's Load and DrawPage. Goals: DrawPage
// under 100 ms, Load and DrawPage under 500 ms. Runs under a display
// (xvfb-run -a).
#include "bench_home.h"
#include "navigraph_drawer.h"
#include "race_card_world.h"
#include "shutsubahyou_drawer.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include <memory>

namespace {

const RaceCardWorld& world()
{
    benchHome();
    return raceCardWorld();
}

// Page 1 of the drawer into a white A4 bitmap, scaled as the preview does.
bool drawInto(Drawer& drawer, wxBitmap& bitmap)
{
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    const double scale = fitPageScale(drawer.GetPageSize(), bitmap.GetSize());
    gc->Scale(scale, scale);
    return drawer.DrawPage(gc.get(), 1);
}

void BM_CardLoadAndDrawPage(benchmark::State& state)
{
    const std::string race = world().fixtureRace;
    wxBitmap bitmap(1240, 1754, 24);
    for (auto _ : state) {
        ShutsubahyouDrawer d(race, false);
        if (!d.Load() || !drawInto(d, bitmap)) state.SkipWithError("not drawn");
    }
}
BENCHMARK(BM_CardLoadAndDrawPage)->Unit(benchmark::kMillisecond);

void BM_CardDrawPage(benchmark::State& state)
{
    ShutsubahyouDrawer d(world().fixtureRace, false);
    if (!d.Load()) state.SkipWithError("no race");
    wxBitmap bitmap(1240, 1754, 24);
    for (auto _ : state)
        if (!drawInto(d, bitmap)) state.SkipWithError("not drawn");
}
BENCHMARK(BM_CardDrawPage)->Unit(benchmark::kMillisecond);

void BM_NavigraphLoadAndDrawPage(benchmark::State& state)
{
    const std::string race = world().fixtureRace;
    wxBitmap bitmap(1240, 1754, 24);
    for (auto _ : state) {
        NavigraphDrawer d(false, true);
        d.racecode = race;
        d.Layout(wxSize(1000, 1400));
        if (!d.Load() || !drawInto(d, bitmap)) state.SkipWithError("not drawn");
    }
}
BENCHMARK(BM_NavigraphLoadAndDrawPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) return 1;  // needs a display
    const int rc = benchMain(argc, argv);
    wxEntryCleanup();
    return rc;
}

// Opening the race card of a full field: 18 runners with 20 past runs each,
// in a generated world of three years set up through the program's own
// acquisition and its index files. The card's work in its four steps: the
// reads of the model (header, runners, past runs, odds), the evaluation of
// the runners, filling the standard grid, and drawing it into a bitmap;
// "whole" is the four in a row. "sort" is a header click on the card window:
// the sort through the card's sorter until the toolkit has painted the grid's
// cells again.
// Needs a display (xvfb-run -a).
#include "bench_home.h"
#include "db_setup.h"
#include "folders.h"
#include "idx_files.h"
#include "jvcode.h"
#include "jvimport_run.h"
#include "jvsetup_thread.h"
#include "mdi_child.h"
#include "message_boxes.h"
#include "printing.h"
#include "race_card_frame.h"
#include "sample_index_files.h"
#include "writer.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/stopwatch.h>
#include <wx/toolbar.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

jvgen::WorldOptions worldOptions() { return jvgen::WorldOptions::raceCard(2021, 2023, 36); }

int unfinishedSetups()
{
    return static_cast<int>(
        ibppGet<long long>(sqlExecute<DbId::JV>("SELECT count(*) FROM jvsetup WHERE state<>2").front(), 1));
}

struct Fixture {
    std::string error;
    std::string race;
    size_t runners = 0, pastRuns = 0;
};

// The world's races with results and the odds of its last day, set up from
// a JV data folder; the world's index files; the code tables.
Fixture makeFixture()
{
    Fixture f;
    benchHome();
    const jvgen::World world(worldOptions());
    const std::string data = benchHome().path() + "/jvdata";
    jvgen::StoreOptions races;
    races.grouping = jvgen::Grouping::Month;
    races.types = {"RA", "SE"};
    for (const auto& file : jvgen::storeFiles(world, races)) jvgen::writeStoreFile(data, file);
    jvgen::StoreOptions odds;
    odds.grouping = jvgen::Grouping::Day;
    odds.types = {"O1", "O2", "O3", "O4", "O5", "O6"};
    odds.firstDate = odds.lastDate = world.meetingDays().back();
    for (const auto& file : jvgen::storeFiles(world, odds)) jvgen::writeStoreFile(data, file);
    setenv("KVRO_TARLY_JVDATA", data.c_str(), 1);

    if (!openOrCreateJVDb() || !openOrCreateUserDb()) {
        f.error = "the databases were not created";
        return f;
    }
    {
        IBPP::Database db = openJVDb();
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::StatementFactory(db, tr)->Execute("UPDATE jvsetup SET state=2 WHERE spec<>'RACE'");
        tr->Commit();
    }
    for (int run = 0; run < 4 && unfinishedSetups() > 0; ++run) {
        JVImportProgressLog log;
        log.importThread = std::make_unique<JVSetupThread>(&log, world.options().firstYear);
        if (runJVImportToEnd(*log.importThread) == JVImportStep::Stopped) {
            f.error = "the set-up stopped";
            return f;
        }
    }
    {
        IBPP::Database db = openJVDb();
        IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead);
        tr->Start();
        loadJVCodeTable(db, tr);
        tr->Commit();
    }
    const jvgen::IndexFilesOutcome index =
        jvgen::writeSampleIndexFiles(world, (fs::path(getProgramFolder()) / "DAT").string());
    if (!index.ok() || !loadSpeedIdxFiles()) {
        f.error = "the index files of the world do not load";
        return f;
    }
    f.race = world.races()[static_cast<size_t>(world.fixtureRace())].code();
    RaceCardModel m(f.race, false);
    if (!m.Load()) {
        f.error = "the fixture race has no header row";
        return f;
    }
    f.runners = m.Runners().size();
    for (const auto& [code, runs] : m.PastRuns()) f.pastRuns += runs.size();
    return f;
}

const Fixture& fixture()
{
    static const Fixture f = makeFixture();
    return f;
}

// A model read and evaluated, and a standard grid in a hidden frame.
struct Card {
    RaceCardModel model;
    wxFrame* frame;
    wxGrid* grid;
    GridStandardDenmaHelper* helper;

    explicit Card(const std::string& race)
        : model(race, false), frame(new wxFrame(nullptr, wxID_ANY, "card", wxDefaultPosition, wxSize(1260, 900))),
          grid(new wxGrid(frame, wxID_ANY)), helper(new GridStandardDenmaHelper(model.KakosouFilterKeys(), model.OddsHolder()))
    {
        helper->AttachGrid(grid);
    }
    ~Card()
    {
        delete helper;
        frame->Destroy();
    }
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;

    void Query()
    {
        model.Load();
        model.LoadOdds();
    }
    void Evaluate() { model.ApplyKesiUma(); }
    void Fill()
    {
        helper->SetData(model.Header(), model.Runners(), model.PastRuns(), model.Indices(), model.Summaries(),
                        model.IsTokubetsu(), model.ProvisionalNumbers());
        helper->SortRows(nullptr);
        helper->LoadRows();
    }
    // The whole grid with its labels, as the screen would show it.
    void Render(wxBitmap& bitmap)
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        grid->Render(dc, wxPoint(0, 0), bitmap.GetSize(), wxGridCellCoords(0, 0),
                     wxGridCellCoords(grid->GetNumberRows() - 1, grid->GetNumberCols() - 1));
    }
    wxSize GridSize() const
    {
        int w = grid->GetRowLabelSize(), h = grid->GetColLabelSize();
        for (int c = 0; c < grid->GetNumberCols(); ++c) w += grid->GetColSize(c);
        for (int r = 0; r < grid->GetNumberRows(); ++r) h += grid->GetRowSize(r);
        return {std::max(w, 1), std::max(h, 1)};
    }
};

bool ready(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!f.error.empty()) state.SkipWithError(f.error.c_str());
    else if (!wxTheApp) state.SkipWithError("no display");
    return f.error.empty() && wxTheApp;
}

void counters(benchmark::State& state)
{
    state.counters["runners"] = static_cast<double>(fixture().runners);
    state.counters["past_runs"] = static_cast<double>(fixture().pastRuns);
}

void BM_RaceCardQuery(benchmark::State& state)
{
    if (!ready(state)) return;
    for (auto _ : state) {
        RaceCardModel m(fixture().race, false);
        m.Load();
        m.LoadOdds();
        benchmark::DoNotOptimize(m.PastRuns().size());
    }
    counters(state);
}

void BM_RaceCardEvaluation(benchmark::State& state)
{
    if (!ready(state)) return;
    RaceCardModel m(fixture().race, false);
    m.Load();
    for (auto _ : state) {
        m.ApplyKesiUma();
        benchmark::DoNotOptimize(m.Summaries().size());
    }
    counters(state);
}

void BM_RaceCardFill(benchmark::State& state)
{
    if (!ready(state)) return;
    Card card(fixture().race);
    card.Query();
    card.Evaluate();
    for (auto _ : state) card.Fill();
    counters(state);
}

void BM_RaceCardRender(benchmark::State& state)
{
    if (!ready(state)) return;
    Card card(fixture().race);
    card.Query();
    card.Evaluate();
    card.Fill();
    wxBitmap bitmap(card.GridSize(), 24);
    for (auto _ : state) card.Render(bitmap);
    counters(state);
}

void BM_RaceCardWhole(benchmark::State& state)
{
    if (!ready(state)) return;
    Card card(fixture().race);
    for (auto _ : state) {
        card.Query();
        card.Evaluate();
        card.Fill();
        wxBitmap bitmap(card.GridSize(), 24);
        card.Render(bitmap);
    }
    counters(state);
}

// The main window as far as a card needs it: tabs and the program's toolbar.
class CardParent : public MDIParentEx {
public:
    CardParent()
        : MDIParentEx(nullptr, wxID_ANY, "kvro_tarly", wxDefaultPosition, wxSize(1600, 1000), wxDEFAULT_FRAME_STYLE,
                      "main")
    {
        SetToolBar(new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT, kApplicationToolBarName));
    }
    void OnChildrenChanged() override {}
};

void settle()
{
    // A yield lets GTK size and draw the windows too.
    for (int i = 0; i < 10; ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

void BM_RaceCardSort(benchmark::State& state)
{
    if (!ready(state)) return;
    auto* parent = new CardParent();
    parent->Show();
    settle();
    ShutsubahyouFrame* card = openShutsubahyouFrame(parent, fixture().race, kPageStandard, false);
    settle();

    wxGrid* grid = card && card->IsBuilt() ? card->StandardHelper()->GetGrid() : nullptr;
    int col = -1;
    for (int c = 0; grid && c < grid->GetNumberCols() && col < 0; ++c)
        if (card->StandardHelper()->GetSortKey(c) == "UmaName") col = c;
    // GTK 3 paints at its frame clock's next tick, whatever Update() asks: a
    // round ends when the grid's cells have been painted. The count outlives
    // the card, which still paints while it goes.
    int paints = 0;
    if (col < 0) {
        state.SkipWithError("the card has no horse-name column");
    } else {
        grid->GetGridWindow()->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
        settle();
        for (auto _ : state) {
            const int before = paints;
            if (!card->Sorter().SortByColumn(grid, col)) state.SkipWithError("the card did not sort");
            const wxStopWatch watch;
            while (paints == before && watch.Time() < 5000) wxTheApp->Yield(true);
            if (paints == before) {
                state.SkipWithError("the grid was not painted after the sort");
                break;
            }
        }
    }
    parent->Destroy();
    settle();
    counters(state);
}

constexpr int kRepetitions = 9;
BENCHMARK(BM_RaceCardQuery)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_RaceCardEvaluation)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_RaceCardFill)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_RaceCardRender)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_RaceCardWhole)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_RaceCardSort)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    bool gui = false;
    if (display && *display) {
        // The command line is the benchmark library's.
        int wxArgc = 1;
        wxApp::SetInstance(new GuardedApp());
        gui = wxEntryStart(wxArgc, argv) && wxTheApp->CallOnInit();
    }
    if (!gui) {
        std::fprintf(stderr, "racecard_bench needs a display: run it under xvfb-run -a\n");
        return 1;
    }
    const int rc = benchMain(argc, argv);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}

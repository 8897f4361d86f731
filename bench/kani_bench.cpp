// The fill of each compact race card page for 18 runners with 20 past runs
// each (rows made from literals, marks and check lists in the user
// database, every jockey and trainer with counts), and one header-click sort
// of the jockey and trainer page. Needs a display (xvfb-run -a).
#include "bench_home.h"
#include "db_setup.h"
#include "kani_pages.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>

namespace {

// Wraps s in quotes and casts it to VARCHAR(40), so a SELECT of these literals gives typed string
// columns; s is pasted in unescaped, so it must not contain a single quote.
std::string q(const std::string& s) { return "CAST('" + s + "' AS VARCHAR(40))"; }

// Builds one IBPP row by selecting the given SQL expressions from the one-row RDB$DATABASE table;
// column i+1 of the result holds literals[i].
IBPP::Row row(const std::vector<std::string>& literals)
{
    std::string sql = "SELECT ";
    for (size_t i = 0; i < literals.size(); ++i) sql += (i ? "," : "") + literals[i];
    // front() takes the single row that RDB$DATABASE yields.
    return sqlExecute<DbId::JV>(sql + " FROM RDB$DATABASE").front();
}

// Counts for the jockey and trainer of that code.
void writeCounts(const std::string& person)
{
    // Both tables are upserted in one transaction keyed on the code, so calling this again for the
    // same person rewrites the same two rows.
    IBPP::Database db = openJVDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    for (const char* table : {"jockey", "trainer"}) {
        IBPP::Statement st = IBPP::StatementFactory(db, tr);
        st->Prepare(std::string("UPDATE OR INSERT INTO ") + table + "(" + table
                    + "_code,honnen_chakukaisuu) VALUES(?,'000012000010000008000007000005000058') MATCHING(" + table
                    + "_code)");
        st->Set(1, person);
        st->Execute();
    }
    tr->Commit();
}

// Everything SetData takes for one race, built once and shared by every benchmark.
struct Race {
    IBPP::Row header;
    std::vector<IBPP::Row> runners;
    PastRunRows pastRuns;
    KakosouIdxMap indices;
    UmaIdxSummaryMap summaries;
};

const Race& race()
{
    // The lambda runs once on first use and the object is never deleted, so the returned reference
    // stays valid for the whole run.
    static Race* made = [] {
        auto* r = new Race;
        // Columns left untouched stay NULL; only the indices set below carry values.
        std::vector<std::string> h(27, "CAST(NULL AS VARCHAR(4))");
        h[0] = q("202301010511");
        h[1] = q("7");
        h[8] = q(" ");
        h[12] = q("005");
        h[13] = q("11");
        h[15] = "1600";
        h[22] = "18";
        r->header = row(h);
        for (int u = 1; u <= 18; ++u) {
            // For u = 1 the code is "2019100011" and the person "01001"; for u = 18 they are
            // "2019100028" and "01018".
            const std::string code = "20191000" + std::to_string(10 + u);
            const std::string person = "0" + std::to_string(1000 + u);
            std::vector<std::string> c(48, "CAST(NULL AS VARCHAR(4))");
            c[0] = q(code);
            c[1] = c[23] = std::to_string(u);
            // Pairs of horses share a value: u = 1 and 2 give 1, u = 17 and 18 give 9.
            c[2] = std::to_string((u + 1) / 2);
            c[3] = q("ベンチホース" + std::to_string(u));
            c[5] = q("1");
            c[7] = "4";
            c[8] = q("1");
            c[9] = c[17] = q(person);
            c[10] = c[18] = q("名前");
            c[14] = "550";
            c[21] = "0";
            c[39] = "0";
            c[40] = q("0");
            r->runners.push_back(row(c));
            for (int k = 0; k < 20; ++k) {
                std::vector<std::string> p(30, "CAST(NULL AS VARCHAR(4))");
                // Every fourth race is shared, so that the head-to-head page has columns.
                const int day = k % 4 == 0 ? k : k * 100 + u;
                // The race code is 20220000 + day % 1200 + 101 followed by "0511": day 0 gives
                // "202201010511", and k = 1, u = 3 gives day 103 and "202202040511".
                p[0] = q(std::to_string(20220000 + day % 1200 + 101) + "0511");
                p[2] = q(code);
                p[4] = q("005");
                p[5] = q(" ");
                // "23" for k = 0, 3, 6 and so on, "11" otherwise.
                p[6] = q(k % 3 ? "11" : "23");
                // Cycles through 1200, 1400, 1600, 1800 and 2000.
                p[7] = std::to_string(1200 + 200 * (k % 5));
                p[9] = p[10] = q(std::to_string(1 + k % 4));
                p[13] = std::to_string(1 + (k + u) % 16);
                p[17] = q("0");
                p[19] = q(person);
                p[20] = q("名前");
                p[21] = q("01020304");
                r->pastRuns[code].push_back(row(p));
                // indices[code][k] pairs with pastRuns[code][k] by position, so both vectors are
                // pushed in the same loop.
                KakosouIdx idx;
                idx.result.speedIdx = 40 + k;
                r->indices[code].push_back(idx);
            }
            UmaIdxSummary s;
            // For example u = 4 gives about 1.333.
            s.tenkaiSihyou = static_cast<float>(u) / 3;
            r->summaries[code] = s;
            sqlSubmit("UPDATE OR INSERT INTO check_uma(umacode,id) VALUES(?,1)", code);
            writeCounts(person);
        }
        // One mark on the first horse in the race whose code the header carries in column 0.
        sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES('202301010511','2019100011',1)");
        return r;
    }();
    return *made;
}

}  // namespace

namespace {

// Frame, grid and page are built outside the timed loop, with an empty filter and a null odds
// pointer, so only LoadRows is measured.
template <class Page>
void fill(benchmark::State& state)
{
    const Race& r = race();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* grid = new wxGrid(frame, wxID_ANY);
    std::set<std::string> filter;
    OddsRowPtr odds;
    // filter and odds live in this function and are handed over by address, so they must stay
    // alive as long as the page uses them.
    auto* page = new Page(&filter, &odds);
    page->AttachGrid(grid);
    page->BindGridDestroy();
    page->SetData(r.header, r.runners, r.pastRuns, r.indices, r.summaries, false, {});
    for (auto _ : state) page->LoadRows();
    frame->Destroy();
}

void BM_FillKaniDenma(benchmark::State& s) { fill<GridKaniDenmaHelper>(s); }
void BM_FillInformation(benchmark::State& s) { fill<GridInformationHelper>(s); }
void BM_FillKettou(benchmark::State& s) { fill<GridKettouHelper>(s); }
void BM_FillJockeyTrainer(benchmark::State& s) { fill<GridJockeyTrainerHelper>(s); }
void BM_FillTaisen(benchmark::State& s) { fill<GridTaisenHelper>(s); }
void BM_FillTekisei(benchmark::State& s) { fill<GridTekiseiHelper>(s); }

void BM_SortJockeyTrainer(benchmark::State& state)
{
    const Race& r = race();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* grid = new wxGrid(frame, wxID_ANY);
    std::set<std::string> filter;
    OddsRowPtr odds;
    auto* page = new GridJockeyTrainerHelper(&filter, &odds);
    page->AttachGrid(grid);
    page->BindGridDestroy();
    page->SetData(r.header, r.runners, r.pastRuns, r.indices, r.summaries, false, {});
    // Rows are loaded once before the loop; each iteration times only the sort by column 11.
    page->LoadRows();
    GridSorter sorter;
    sorter.AddGridHelper(page);
    for (auto _ : state) sorter.SortByColumn(grid, 11);
    frame->Destroy();
}

}  // namespace

// Each benchmark runs five times in milliseconds, and only mean, median and spread are reported.
BENCHMARK(BM_FillKaniDenma)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_FillInformation)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_FillKettou)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_FillJockeyTrainer)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_FillTaisen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_FillTekisei)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_SortJockeyTrainer)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

int main(int argc, char** argv)
{
    // Called before the databases are opened.
    benchHome();
    if (!openOrCreateJVDb() || !openOrCreateUserDb()) return 1;
    // The wx instance and wxEntryStart must come before any benchmark creates a frame, and
    // wxEntryCleanup runs only after every benchmark has finished.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return 1;
    const int rc = benchMain(argc, argv);
    wxEntryCleanup();
    return rc;
}

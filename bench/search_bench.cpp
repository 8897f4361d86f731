// The horse search over 50,000 generated horses with rows as wide as the
// importers' (every name, code and count column filled), added by one
// statement to a fresh JV database; `uma` keeps no index on `umaname`.
// Needs a display (xvfb-run -a).
// - A partial-match search from StartSearch to the filled grid, for a text
//   in most of the names (41,665) (the first 200 of them, sorted) and for a text
//   of one name. The workers share the dialog's attachment, made by the
//   first search.
#include "bench_gui_main.h"
#include "db_setup.h"
#include "jv_test_support.h"
#include "search.h"
#include "text_convert.h"
#include "window_test.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/combobox.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kHorses = 50000;
const char* const kFrequent = "ー";
const char* const kRare = "ヴォルテクスレア";

// One EXECUTE BLOCK: names of three syllables by the horse's number, a long
// vowel in every third, a crown of six words; one horse named kRare.
std::string horsesStatement()
{
    std::vector<std::string> names, codes, counts;
    for (const char* who : {"f", "m", "ff", "fm", "mf", "mm", "fff", "ffm", "fmf", "fmm", "mff", "mfm", "mmf", "mmm"}) {
        names.push_back(std::string(who) + "_hanshoku_name");
        codes.push_back(std::string(who) + "_hanshoku_code");
    }
    for (const char* c : {"total", "jra", "siba_chokusen", "siba_migimawari", "siba_hidarimawari", "dirt_chokusen",
                          "dirt_migimawari", "dirt_hidarimawari", "jump", "siba_ryou", "siba_yayaomo", "siba_omo",
                          "siba_furyou", "dirt_ryou", "dirt_yayaomo", "dirt_omo", "dirt_furyou", "jump_ryou",
                          "jump_yayaomo", "jump_omo", "jump_furyou", "siba_under1600", "siba_1601_2200",
                          "siba_over2201", "dirt_under1600", "dirt_1601_2200", "dirt_over2201"})
        counts.push_back(std::string(c) + "_chakukaisuu");
    std::string columns = "umacode,data_kubun,masshou_flag,touroku_date,masshou_date,birthday,umaname,umaname_kana,"
                          "umaname_eng,zaikyuu_flag,kigou,sex,hinshu,keiro,touzai,trainer_code,trainer_name,"
                          "shoutai_area,breeder_code,breeder_name,sanchi,owner_code,owner_name,honshoukin,"
                          "jump_honshoukin,fukashoukin,jump_fukashoukin,shuutokushoukin,jump_shuutokushoukin,"
                          "kyakusitsu_count,shussou_count,jravan_sakuseibi,update_timestamp";
    std::string values = "'2005' || LPAD(CAST(:i AS VARCHAR(6)), 6, '0'), '1', IIF(MOD(:i, 7) = 0, '1', '0'), '2002-05-01', NULL, "
                         "DATEADD(MOD(:i, 7000) DAY TO DATE '2000-01-01'), :n, 'ｶﾀｶﾅﾉﾖﾐｶﾞﾅﾃﾞｽ', "
                         "'Generated Horse Name In English Letters', '0', '00', '1', '1', '03', '1', '01234', "
                         "'調教師甲乙', '', '00112233', '生産牧場株式会社ホースブリーダーズファーム', '浦河町', "
                         "'445566', '馬主＆商事ホールディングス株式会社', 12000, 0, 340, 0, 5500, 0, "
                         "'001002003004', 12, '2024-01-01', CURRENT_TIMESTAMP";
    for (const std::string& c : names) {
        columns += "," + c;
        values += ", 'サイアーラインノナマエデス'";
    }
    for (const std::string& c : codes) {
        columns += "," + c;
        values += ", '1990100001'";
    }
    for (const std::string& c : counts) {
        columns += "," + c;
        values += ", '001002003004005006'";
    }
    return "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE s VARCHAR(50) = "
           "'アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワ'; "
           "DECLARE n VARCHAR(36); BEGIN WHILE (i < " + std::to_string(kHorses) + ") DO BEGIN "
           "n = SUBSTRING(s FROM 1 + MOD(i, 45) FOR 1) || SUBSTRING(s FROM 1 + MOD(i / 45, 45) FOR 1) || "
           "IIF(MOD(i, 3) = 0, 'ー', '') || SUBSTRING(s FROM 1 + MOD(i / 2025, 45) FOR 1) || "
           "SUBSTRING('スターキングローズクインボーイガール' FROM 1 + 3 * MOD(i, 6) FOR 3); "
           "IF (i = 25000) THEN n = '" + std::string(kRare) + "'; "
           "INSERT INTO uma(" + columns + ") VALUES(" + values + "); i = i + 1; END END";
}

struct World {
    World()
    {
        freshJVDatabase();
        if (!openOrCreateUserDb()) std::abort();
        jvExecute({horsesStatement()});
        dbaccess::closeCachedAttachments();
        parent = new TestMainWindow();
        parent->Show();
        pump();
        dialog = createSearchDialog(parent, SearchKind::Uma, u8(kRare));
        dialog->GetBirthYearList()->SetSelection(static_cast<int>(dialog->GetBirthYearList()->GetCount()) - 1);
        dialog->Show();
        waitSearch();
    }
    static void pump()
    {
        for (int i = 0; i < 3; ++i) {
            while (wxTheApp->Pending()) wxTheApp->Dispatch();
            wxTheApp->ProcessIdle();
        }
    }
    void waitSearch()
    {
        // Sleeps rather than spins, so that the process's CPU time is the search's.
        while (dialog->IsSearching()) {
            wxTheApp->ProcessPendingEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    TestMainWindow* parent = nullptr;
    std::unique_ptr<SearchDialog> dialog;
};

World& world()
{
    static World w;
    return w;
}

void BM_HorseSearchPartial(benchmark::State& state, const char* text)
{
    World& w = world();
    for (auto _ : state) {
        w.dialog->StartSearch(u8(text));
        w.waitSearch();
        benchmark::DoNotOptimize(w.dialog->GetGrid()->GetNumberRows());
    }
    state.counters["rows"] = w.dialog->GetGrid()->GetNumberRows();
}
// Wall time, and the CPU time of the whole process (the worker's and the engine's).
BENCHMARK_CAPTURE(BM_HorseSearchPartial, frequent, kFrequent)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_HorseSearchPartial, rare, kRare)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The statement alone on this thread's cached attachment (no worker, no grid).
void BM_HorseQuery(benchmark::State& state, const char* text)
{
    world();
    const auto query = searchQuery(SearchKind::Uma, searchPattern(u8(text), SearchMatch::Partial), {});
    size_t rows = 0;
    for (auto _ : state) rows = runSearchQuery(*query).size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(BM_HorseQuery, frequent, kFrequent)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_HorseQuery, rare, kRare)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv, "search_bench", [] {
        world().dialog.reset();
        world().parent->Destroy();
        World::pump();
    });
}

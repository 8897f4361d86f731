// One evaluation pass of a race (run indices of every past run, summaries,
// field ranks and marks) against tables of realistic size: what a race card
// pays when it opens, and the horse profile's rank tool pays per race.
#include "idx_rows.h"
#include "speed_idx.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <variant>

namespace {

// makeRace picks from these with rng() % 10 and rng() % 21, so those moduli must match the array
// sizes.
const char* const kCourses[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};
const int kDistances[] = {1000, 1150, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000, 2100,
                          2200, 2300, 2400, 2500, 2600, 3000, 3200, 3400, 3600};

// Ten courses with three periods of about forty records, 4,000 track days,
// every distance in the distance and pace tables.
IdxTables realisticTables()
{
    // A fixed seed makes the tables identical on every run, so timings compare across runs.
    std::mt19937 rng(7);
    KijunTimeTable kijun;
    // 10 courses × 3 start dates × 2 surfaces × 21 distances gives 1260 standard-time records.
    for (const char* c : kCourses)
        for (IBPP::Date start : {IBPP::Date(1900, 1, 1), IBPP::Date(2012, 1, 1), IBPP::Date(2019, 6, 1)})
            for (int surface = 0; surface < 2; ++surface)
                for (int d : kDistances) {
                    KijunTimeRecord r;
                    r.validFrom = start;
                    r.place = c;
                    r.surface = surface;
                    r.distance = d;
                    // The course flag is 1 only for distances divisible by 200: 1600 gives 1, 1150
                    // gives 0.
                    r.course = d % 200 == 0 ? 1 : 0;
                    // For 1600 m the base is 1600 * 6 / 100 = 96, plus 0 to 19, so times run from
                    // 96 to 115.
                    r.time = d * 6 / 100 + static_cast<int>(rng() % 20);
                    r.last3f = 340 + static_cast<int>(rng() % 40);
                    putKijunTimeRecord(kijun, r);
                }
    BabaIdxTable baba;
    baba.reserve(4000);
    IBPP::Date day(2016, 1, 2);  // a Saturday; meetings on Saturdays and Sundays
    // Each day takes ten records, one per course. After the tenth, the day moves on by 1 when i %
    // 20 == 9 (i = 9, Saturday to Sunday) and otherwise by 6 (i = 19, Sunday to the next
    // Saturday). The 4000 records therefore cover 400 weekend days, the last on 2019-10-27.
    for (int i = 0; i < 4000; ++i) {
        BabaIdxRecord r;
        char key[16];
        std::snprintf(key, sizeof key, "%04d%02d%02d%s", day.Year(), day.Month(), day.Day(), kCourses[i % 10]);
        r.key = key;
        r.siba = static_cast<int>(rng() % 30) - 15;
        r.dirt = static_cast<int>(rng() % 30) - 15;
        // Every seventh record sets race[4] to 3; all other records leave the race array as
        // constructed.
        if (i % 7 == 0) r.race[4] = 3;
        baba.push_back(r);
        if (i % 10 == 9) day.Add(i % 20 == 9 ? 1 : 6);
    }
    // The table is ordered by key: date first, then course code.
    std::sort(baba.begin(), baba.end(), [](const BabaIdxRecord& a, const BabaIdxRecord& b) { return a.key < b.key; });
    KyoriIdxTable kyori;
    StdPaceTable pace;
    for (int d : kDistances) {
        // The distance index is 10 + d / 600 in integer division: 1800 gives 13, 1000 gives 11.
        kyori[d] = 10 + d / 600;
        pace[d] = StdPaceRecord{d, -4, -2};
    }
    IdxTables t;
    t.kijun = std::make_shared<const KijunTimeTable>(std::move(kijun));
    t.baba = std::make_shared<const BabaIdxTable>(std::move(baba));
    t.kyori = std::make_shared<const KyoriIdxTable>(std::move(kyori));
    t.stdPace = std::make_shared<const StdPaceTable>(std::move(pace));
    return t;
}

// Holds exactly the three inputs that evaluateRace takes besides the slow-pace check and the
// context.
struct Race {
    RaceInfo info;
    std::vector<Runner> runners;
    PastRunMap runs;
};

// 18 runners with 20 past runs each, on days the track table holds.
Race makeRace(int seed)
{
    // Seeding per race makes each seed a different but repeatable race.
    std::mt19937 rng(static_cast<unsigned>(seed));
    Race r;
    r.info = RaceInfo{"201911020511", 1, "005", ""};
    for (int h = 0; h < 18; ++h) {
        char code[16];
        // Codes are "20", then seed % 100 in two digits, then the horse index in six: seed 1,
        // horse 5 gives "2001000005".
        std::snprintf(code, sizeof code, "20%02d%06d", seed % 100, h);
        r.runners.push_back(Runner{code, h == 17 ? "1" : "0", 540 + static_cast<int>(rng() % 40)});
        std::vector<PastRun>& list = r.runs[code];
        IBPP::Date day(2019, 11, 2);
        for (int i = 0; i < 20; ++i) {
            // Steps back 7, 14, 21 or 28 days from 2019-11-02, a Saturday. Every past run
            // therefore falls on an earlier Saturday, at most 560 days back, which stays inside
            // the track table's span.
            day.Add(-7 * static_cast<int>(1 + rng() % 4));
            PastRun p;
            char rc[16];
            // The racecode is the date as YYYYMMDD, then a course code, then a race number from 01
            // to 12.
            std::snprintf(rc, sizeof rc, "%04d%02d%02d%s%02d", day.Year(), day.Month(), day.Day(),
                          kCourses[rng() % 10], 1 + static_cast<int>(rng() % 12));
            p.racecode = rc;
            p.trackCategory = 1 + static_cast<int>(rng() % 2);
            p.kyori = kDistances[rng() % 21];
            p.souhaTime = p.kyori * 6 / 100 + static_cast<int>(rng() % 30);
            p.last3f = 340 + static_cast<int>(rng() % 50);
            p.futan = 540 + static_cast<int>(rng() % 40);
            // About one run in twenty gets ijou "4"; the rest get "0".
            p.ijou = rng() % 20 == 0 ? "4" : "0";
            p.tsuukajun = "05040302";
            p.tourokuTousuu = 16;
            list.push_back(std::move(p));
        }
    }
    return r;
}

const IdxTables& tables()
{
    // Built on the first call and shared by every benchmark below, so table construction is never
    // timed.
    static const IdxTables t = realisticTables();
    return t;
}

void BM_EvaluateRace(benchmark::State& state)
{
    const IdxContext ctx{tables(), IdxSettings{}};
    const Race race = makeRace(1);
    // Both of the first two benchmarks use this slow-pace check; BM_EvaluateRaceFromRows uses a
    // default SlowPaceCheck.
    SlowPaceCheck slow;
    slow.siba = -3;
    slow.dirt = -4;
    for (auto _ : state) {
        RaceEvaluation ev = evaluateRace(race.info, race.runners, race.runs, slow, ctx);
        benchmark::DoNotOptimize(ev);
    }
    // Share of the runs that get a speed index (the others stop at a missing table value).
    int with = 0, all = 0;
    // A separate evaluation outside the timed loop gives the counter: runs with a speed index
    // divided by all runs.
    for (const auto& [code, list] : evaluateRace(race.info, race.runners, race.runs, slow, ctx).indices)
        for (const KakosouIdx& k : list) {
            ++all;
            with += k.result.speedIdx != kNoIdx;
        }
    state.counters["runs_with_index"] = static_cast<double>(with) / all;
    // kIsRate with kInvert turns the iteration count into seconds per iteration, that is, the time
    // per race.
    state.counters["us_per_race"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EvaluateRace)->Unit(benchmark::kMicrosecond);

// The horse profile's rank tool: a hundred races in one go.
void BM_Evaluate100Races(benchmark::State& state)
{
    const IdxContext ctx{tables(), IdxSettings{}};
    std::vector<Race> races;
    for (int i = 0; i < 100; ++i) races.push_back(makeRace(i + 10));
    SlowPaceCheck slow;
    slow.siba = -3;
    slow.dirt = -4;
    for (auto _ : state)
        for (const Race& r : races) {
            RaceEvaluation ev = evaluateRace(r.info, r.runners, r.runs, slow, ctx);
            benchmark::DoNotOptimize(ev);
        }
    // Multiplying the iterations by the hundred races makes this counter a per-race time,
    // comparable with BM_EvaluateRace.
    state.counters["us_per_race"] = benchmark::Counter(static_cast<double>(state.iterations() * 100),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Evaluate100Races)->Unit(benchmark::kMicrosecond);

// A row held in memory, as the database layer hands rows over.
class MemRow : public IBPP::IRow {
public:
    using Value = std::variant<int32_t, std::string>;
    // Every column reports sdInteger and never NULL. Only the int32_t and string Get overloads
    // read the stored values; they return false after storing. Every other overload returns true
    // and leaves its output alone.
    explicit MemRow(std::vector<Value> v) : v_(std::move(v)) {}
    int Columns() const override { return static_cast<int>(v_.size()); }
    std::string ColumnName(int) const override { return {}; }
    IBPP::SDT ColumnType(int) const override { return IBPP::sdInteger; }
    bool IsNull(int) const override { return false; }
    // Columns are counted from 1. std::get throws if the column holds the other alternative.
    bool Get(int c, int32_t& x) const override { return x = std::get<int32_t>(v_[static_cast<size_t>(c - 1)]), false; }
    bool Get(int, int64_t&) const override { return true; }
    bool Get(int, int16_t&) const override { return true; }
    bool Get(int, double&) const override { return true; }
    bool Get(int, float&) const override { return true; }
    bool Get(int c, std::string& x) const override { return x = std::get<std::string>(v_[static_cast<size_t>(c - 1)]), false; }
    bool Get(int, bool&) const override { return true; }
    bool Get(int, IBPP::Date&) const override { return true; }
    bool Get(int, IBPP::Time&) const override { return true; }
    bool Get(int, IBPP::Timestamp&) const override { return true; }
    bool Get(int, std::vector<int32_t>&) const override { return true; }
    // The clone gets its own copy of the values.
    IBPP::Row Clone() const override { return IBPP::Row(std::make_shared<MemRow>(v_)); }

private:
    std::vector<Value> v_;
};

// The same race from rows of the race card window (the adapter included).
void BM_EvaluateRaceFromRows(benchmark::State& state)
{
    const IdxContext ctx{tables(), IdxSettings{}};
    const Race race = makeRace(1);
    const EvalRowLayout& l = idx_layout::kRaceCard;
    std::map<std::string, std::vector<IBPP::Row>> pastRows;
    for (const auto& [code, list] : race.runs)
        for (const PastRun& p : list) {
            // Thirty int32_t zeros, with only the layout's columns overwritten. Layout positions
            // count from 1, hence the - 1. Track category 1 is written as "11" and any other as
            // "23".
            std::vector<MemRow::Value> v(30, int32_t{0});
            v[l.pastRacecode - 1] = p.racecode;
            v[l.pastTrack - 1] = std::string(p.trackCategory == 1 ? "11" : "23");
            v[l.pastKyori - 1] = p.kyori;
            // souhaTime and last3f are dereferenced; makeRace always sets both.
            v[l.speed.souhaTime - 1] = *p.souhaTime;
            v[l.speed.last3f - 1] = *p.last3f;
            v[l.speed.futan - 1] = p.futan;
            v[l.pastIjou - 1] = p.ijou;
            v[l.pastTsuukajun - 1] = p.tsuukajun;
            v[l.pastTourokuTousuu - 1] = p.tourokuTousuu;
            pastRows[code].push_back(IBPP::Row(std::make_shared<MemRow>(std::move(v))));
        }
    SlowPaceCheck slow;
    // Past runs are rebuilt from the rows inside the timed loop, so readPastRun's per-row cost is
    // measured together with evaluateRace.
    for (auto _ : state) {
        PastRunMap runs;
        for (const auto& [code, rows] : pastRows) {
            std::vector<PastRun>& list = runs[code];
            list.reserve(rows.size());
            for (const IBPP::Row& row : rows) list.push_back(readPastRun(row, l));
        }
        RaceEvaluation ev = evaluateRace(race.info, race.runners, runs, slow, ctx);
        benchmark::DoNotOptimize(ev);
    }
}
BENCHMARK(BM_EvaluateRaceFromRows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

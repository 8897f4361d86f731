/*
 * Tests the speed-index calculation and what is built on it: the per-run figures from a past run
 * and the tables, the weight adjustment, slow-pace marks, per-horse summaries, field ranks and
 * race measures, and a whole evaluation over the fixture DAT folder. Most tests build small tables
 * in memory or set result fields directly, so each expected number can be traced by hand. The
 * fixture tests load the DAT files and clear them again. Across the cases -9999 is the no-value
 * answer.
 */
#include "speed_idx.h"
#include "index_test_util.h"

#include <gtest/gtest.h>

using idxtest::run;

namespace {

// Standard time 960 / 350 for turf 1000, 1200 and 1600 m at course 05; the
// track index of a day per date; k 1, 10 and 12; turf pace standard -4.
IdxContext workedTables()
{
    KijunTimeTable kijun;
    // "1360" and "0350" read as 960 and 350. The 1400 entry gets the same time but "0000", so it
    // has no standard last 3F.
    for (const char* d : {"1000", "1200", "1600"}) addKijunTimeEntry(kijun, IBPP::Date(1900, 1, 1), "05", "0", d, "0", "1360", "0350");
    addKijunTimeEntry(kijun, IBPP::Date(1900, 1, 1), "05", "0", "1400", "0", "1360", "0000");
    BabaIdxTable baba;
    // Three days at course 05 with B of -5, 0 and 2, the same on turf and dirt.
    const std::pair<const char*, int> days[] = {{"2019060805", -5}, {"2019060905", 0}, {"2019061005", 2}};
    for (const auto& [key, v] : days) {
        BabaIdxRecord r;
        r.key = key;
        r.siba = v;
        r.dirt = v;
        putBabaIdxRecord(baba, r);
    }
    BabaIdxRecord provisional;
    provisional.key = "2019061505";
    // Left at its default values, this day acts as a provisional track and gives no index.
    putBabaIdxRecord(baba, provisional);
    IdxContext ctx;
    ctx.tables.kijun = std::make_shared<const KijunTimeTable>(kijun);
    ctx.tables.baba = std::make_shared<const BabaIdxTable>(baba);
    // k per distance; 1700 is left out for the distance-without-index test.
    ctx.tables.kyori = std::make_shared<const KyoriIdxTable>(KyoriIdxTable{{1000, 1}, {1200, 10}, {1400, 12}, {1600, 12}});
    // The 1200 pace standards are blank (999), so a 1200 m run gets no senko index.
    ctx.tables.stdPace =
        std::make_shared<const StdPaceTable>(StdPaceTable{{1600, {1600, -4, -2}}, {1200, {1200, 999, 999}}});
    return ctx;
}

SpeedIdxResult calc(const PastRun& r, const IdxContext& ctx)
{
    SpeedIdxResult out;
    // MissingInputs then sees -9999 wherever the run gives no speed index, and 1 wherever it does.
    out.adjSpeedIdx = 1;  // calcSpeedIdx leaves these alone unless it resets
    out.adjAgariIdx = 1;
    calcSpeedIdx(out, r, ctx);
    return out;
}

TEST(SpeedIdx, WorkedExample)
{
    const IdxContext ctx = workedTables();
    // S = (960 − 955) × 12 + (−5) × 10 + 20 + 800 = 830, so 83. The weight term is 2 per 0.1 kg
    // from 55.0, as the fixture cases show (57.0 adds 40, 54.0 takes 20), so 56.0 adds 20.
    const SpeedIdxResult r = calc(run("201906080511", 1, 1600, 955, 345, 560), ctx);
    EXPECT_EQ(r.speedIdx, 83);
    EXPECT_EQ(r.agariIdx, 5);
    // Pace is speed − agari − 80 (83 − 5 − 80 = −2), and senko is pace minus the turf pace
    // standard: −2 − (−4) = 2.
    EXPECT_EQ(r.paceIdx, -2);
    EXPECT_EQ(r.senkoIdx, 2);
    // The preset 1 survives: a run that has a speed index leaves the adjusted fields alone.
    EXPECT_EQ(r.adjSpeedIdx, 1);
    EXPECT_EQ(r.adjAgariIdx, 1);
}

TEST(SpeedIdx, RoundsHalfAwayFromZero)
{
    const IdxContext ctx = workedTables();
    // k = 1 at 1000 m. Day 0609: B 0, so S = 960 - time + 800 and Y = (350 - h) x 10.
    // Day 0610: B 2, so S = 960 - time + 820 and Y = 181 + (350 - h) x 10.
    struct Case {
        const char* racecode;
        int time, last3f;
        // speedIdx is S / 10 and agariIdx Y / 100, both rounded half away from zero: S −15 gives
        // −2, S 14 gives 1, Y −150 gives −2 and Y −149 gives −1.
        int speed, agari;  // S and Y in the comments
    };
    const Case cases[] = {
        {"201906090501", 1775, 365, -2, -2},  // S -15, Y -150
        {"201906090501", 1774, 364, -1, -1},  // S -14, Y -140
        {"201906090501", 1745, 335, 2, 2},    // S 15, Y 150
        {"201906090501", 1746, 336, 1, 1},    // S 14, Y 140
        {"201906100501", 960, 383, 82, -1},   // S 820, Y -149
        {"201906100501", 960, 384, 82, -2},   // Y -159
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.time) + "/" + std::to_string(c.last3f));
        const SpeedIdxResult r = calc(run(c.racecode, 1, 1000, c.time, c.last3f, 550), ctx);
        EXPECT_EQ(r.speedIdx, c.speed);
        EXPECT_EQ(r.agariIdx, c.agari);
        // Every case keeps pace = speed − agari − 80, for example 82 − (−1) − 80 = 1.
        EXPECT_EQ(r.paceIdx, c.speed - c.agari - 80);
    }
}

TEST(SpeedIdx, MissingInputsGiveNoValue)
{
    const IdxContext ctx = workedTables();
    const int none = -9999;
    struct Case {
        const char* name;
        PastRun run;
        int speed, pace, senko, agari, adj;
    };
    // The speed index survives only a last 3F of 0 and a missing standard last 3F; a NULL last 3F
    // drops it along with the rest. For 1200 m, k is 10 and the time equals the standard, so S =
    // 800 and speed is 80. The last 3F equals its standard, so agari and pace are 0, but the blank
    // pace standard leaves senko empty.
    const Case cases[] = {
        {"time NULL", run("201906080511", 1, 1600, std::nullopt, 345, 560), none, none, none, none, none},
        {"time 0", run("201906080511", 1, 1600, 0, 345, 560), none, none, none, none, none},
        {"last 3F NULL", run("201906080511", 1, 1600, 955, std::nullopt, 560), none, none, none, none, none},
        {"last 3F 0", run("201906080511", 1, 1600, 955, 0, 560), 83, none, none, none, 1},
        {"no standard time", run("201906080511", 1, 1800, 955, 345, 560), none, none, none, none, none},
        {"no track index", run("201906070511", 1, 1600, 955, 345, 560), none, none, none, none, none},
        {"provisional track", run("201906150511", 1, 1600, 955, 345, 560), none, none, none, none, none},
        {"no standard last 3F", run("201906090511", 1, 1400, 960, 345, 550), 80, none, none, none, 1},
        {"blank pace standard", run("201906090511", 1, 1200, 960, 350, 550), 80, 0, none, 0, 1},
        {"dirt has no record", run("201906080511", 2, 1600, 955, 345, 560), none, none, none, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SpeedIdxResult r = calc(c.run, ctx);
        EXPECT_EQ(r.speedIdx, c.speed);
        EXPECT_EQ(r.paceIdx, c.pace);
        EXPECT_EQ(r.senkoIdx, c.senko);
        EXPECT_EQ(r.agariIdx, c.agari);
        // Whenever speed is -9999 the preset adjusted values are reset to -9999 as well.
        EXPECT_EQ(r.adjSpeedIdx, c.adj);
        EXPECT_EQ(r.adjAgariIdx, c.adj);
    }
}

TEST(SpeedIdx, ADistanceWithoutIndexWeighsNoTime)
{
    IdxContext ctx = workedTables();
    KijunTimeTable kijun = *ctx.tables.kijun;
    addKijunTimeEntry(kijun, IBPP::Date(1900, 1, 1), "05", "0", "1700", "0", "1360", "0350");
    ctx.tables.kijun = std::make_shared<const KijunTimeTable>(kijun);
    // k = 0: S = B x 10 + weight + 800 whatever the time.
    EXPECT_EQ(calc(run("201906080511", 1, 1700, 900, 345, 560), ctx).speedIdx, 77);
    // With B −5 and 56.0 kg, S = −50 + 20 + 800 = 770 for both times, so 77.
    EXPECT_EQ(calc(run("201906080511", 1, 1700, 990, 345, 560), ctx).speedIdx, 77);
}

TEST(SpeedIdx, WeightAdjustmentAndSelection)
{
    struct Case {
        int speed, agari, futan, rate, adjSpeed, adjAgari;
    };
    // The change is rate × (kg − 55.0), taken off both speed and agari: 57.0 kg at rate 2 takes 4,
    // 54.5 adds 1, and 58.0 at rate 3 takes 9. The 0.2 from 55.1 kg is dropped.
    const Case cases[] = {
        {80, 5, 570, 2, 76, 1},          // 57.0 kg: -4
        {80, 5, 545, 2, 81, 6},          // 54.5 kg: +1
        {80, 5, 551, 2, 80, 5},          // 55.1 kg: 0
        {80, 5, 550, 2, 80, 5},          // 55.0 kg: as raw
        {80, -9999, 570, 2, 76, -9999},  // only the speed
        {-9999, -9999, 570, 2, -9999, -9999},
        {80, 5, 580, 3, 71, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + "/" + std::to_string(c.futan));
        SpeedIdxResult r;
        r.speedIdx = c.speed;
        r.agariIdx = c.agari;
        IdxSettings s;
        s.speedIdxChangeRatePerKGram = c.rate;
        adjustSpeedIdxByFutan(r, c.futan, s);
        EXPECT_EQ(r.adjSpeedIdx, c.adjSpeed);
        EXPECT_EQ(r.adjAgariIdx, c.adjAgari);
    }

    SpeedIdxResult r;
    r.speedIdx = 80;
    r.adjSpeedIdx = 76;
    r.agariIdx = 5;
    r.adjAgariIdx = 1;
    IdxSettings byDefault;  // raw speed, adjusted agari
    EXPECT_EQ(selectSpeedIdx(r, byDefault), 80);
    EXPECT_EQ(selectAgariIdx(r, byDefault), 1);
    IdxSettings swapped;
    swapped.useAdjSpeedIdx = 1;
    swapped.useAdjAgariIdx = 0;
    EXPECT_EQ(selectSpeedIdx(r, swapped), 76);
    EXPECT_EQ(selectAgariIdx(r, swapped), 5);
}

TEST(SpeedIdx, SlowPaceRuns)
{
    SlowPaceCheck check;
    check.siba = -3;
    check.dirt = 1;
    // Each tuple gives senko, track category and the expected answer. Category 1 compares with
    // siba and category 2 with dirt, and a value at or below the threshold counts as slow.
    // Category 10 with senko 1 is slow, which only the dirt threshold of 1 allows.
    const std::tuple<int, int, bool> cases[] = {
        {-3, 1, true}, {-4, 1, true}, {-2, 1, false}, {1, 2, true}, {2, 2, false}, {1, 10, true}, {-9999, 1, false},
    };
    for (const auto& [senko, category, slow] : cases) {
        SpeedIdxResult r;
        r.senkoIdx = senko;
        EXPECT_EQ(isSlowPaceRun(r, category, check), slow) << senko << "/" << category;
    }
    SlowPaceCheck none;  // no thresholds: never slow
    SpeedIdxResult low;
    low.senkoIdx = -200;
    EXPECT_FALSE(isSlowPaceRun(low, 1, none));
}

// ---------------------------------------------------------------- summaries

PastRun pastRun(const char* racecode, int category, const char* ijou = "0", const char* tsuukajun = "",
                int field = 16)
{
    // Every summary run is a 1600 m run at 950 / 350 under 55.0 kg; only the race code, category,
    // ijou, passing order and field size vary.
    PastRun r = run(racecode, category, 1600, 950, 350, 550);
    r.ijou = ijou;
    r.tsuukajun = tsuukajun;
    r.tourokuTousuu = field;
    return r;
}

KakosouIdx idx(int speed, int adjSpeed = -10000, int senko = -9999, bool slow = false)
{
    KakosouIdx k;
    k.result.speedIdx = speed;
    // −10000 means "same as speed", since −9999 is itself a value that callers pass for no index.
    k.result.adjSpeedIdx = adjSpeed == -10000 ? speed : adjSpeed;
    k.result.senkoIdx = senko;
    k.slowPace = slow;
    return k;
}

TEST(UmaIdxSummaryCalc, TenkaiSihyou)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> runs;  // tsuukajun, field size
        int raceCount, method;
        float expected;
    };
    const Case cases[] = {
        {"raw", {{"03030201", 16}}, 5, 0, 1.5f},
        {"scaled", {{"03030201", 16}}, 5, 1, 1.9375f},
        {"00 and 28 ignored", {{"0300", 16}, {"0328", 16}}, 5, 0, 3.0f},
        {"two characters", {{"07", 16}}, 5, 0, 7.0f},
        {"three characters", {{"102", 16}}, 5, 0, 2.0f},
        {"race count", {{"0101", 16}, {"0909", 16}}, 1, 0, 1.0f},
        {"count 0", {{"0101", 16}}, 0, 0, -9999.0f},
        {"nothing counted", {{"0000", 16}, {"", 16}}, 5, 0, -9999.0f},
        {"field 0 scaled adds nothing", {{"0404", 0}, {"0808", 16}}, 5, 1, 6.0f},
        {"field 0 raw still counts", {{"0404", 0}, {"0808", 16}}, 5, 0, 6.0f},
        {"field 0 alone scaled", {{"0404", 0}}, 5, 1, -9999.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PastRun> runs;
        // All runs share one race code; only the passing order and the field size change between
        // them.
        for (const auto& [t, n] : c.runs) runs.push_back(pastRun("201906010501", 1, "0", t, n));
        IdxSettings s;
        s.tenkaiSihyouRaceCount = c.raceCount;
        s.tenkaiSihyouCalcMethod = c.method;
        EXPECT_FLOAT_EQ(calcTenkaiSihyou(runs, s), c.expected);
    }
}

struct Horse {
    std::vector<PastRun> runs;
    std::vector<KakosouIdx> indices;
    // add keeps runs and indices in step, so entry i of each belongs to the same run when
    // summarise passes both.
    void add(PastRun r, KakosouIdx k)
    {
        runs.push_back(std::move(r));
        indices.push_back(k);
    }
};

UmaIdxSummary summarise(const Horse& h, const IdxSettings& s = {}, int raceCategory = 1)
{
    UmaIdxSummary u;
    calcUmaIdxSummary(u, raceCategory, h.runs, h.indices, s);
    return u;
}

TEST(UmaIdxSummaryCalc, LatestComparableRun)
{
    Horse abroad;  // five runs outside the JRA, then a JRA run
    for (int i = 0; i < 5; ++i) abroad.add(pastRun("201906013001", 1), idx(70));
    abroad.add(pastRun("201801010501", 1), idx(75));
    // All five runs at course 30 are passed over, and the course-05 run, sixth, is never taken,
    // leaving −9999.
    EXPECT_EQ(summarise(abroad).lastAdjSpeedIdx, -9999);

    Horse scratched;  // "4" is never the latest comparable run, but counts in the average
    scratched.add(pastRun("201906010501", 1, "4"), idx(90, 88));
    scratched.add(pastRun("201905010501", 1), idx(80, 78));
    const UmaIdxSummary s = summarise(scratched);
    EXPECT_EQ(s.lastAdjSpeedIdx, 78);
    // The scratched run still averages in: (90 + 80) / 2 = 85 raw and (88 + 78) / 2 = 83 adjusted.
    EXPECT_EQ(s.aveSpeedIdx, 85);
    EXPECT_EQ(s.aveAdjSpeedIdx, 83);

    Horse noIndex;  // latest comparable run without an index
    noIndex.add(pastRun("201906010501", 1), idx(-9999, -9999));
    noIndex.add(pastRun("201905010501", 1), idx(80));
    EXPECT_EQ(summarise(noIndex).lastAdjSpeedIdx, -9999);

    Horse dirt;  // latest comparable run on dirt, race on turf
    dirt.add(pastRun("201906010501", 2), idx(80, 82));
    IdxSettings apart, together;
    together.abcdRankDistinguishSibaDirt = 0;
    // By default the surfaces are told apart, so a dirt run before a turf race is flagged. With
    // the setting at 0 it is taken as the latest run, giving 82.
    EXPECT_TRUE(summarise(dirt, apart).lastOtherSurface);
    EXPECT_FALSE(summarise(dirt, together).lastOtherSurface);
    EXPECT_EQ(summarise(dirt, together).lastAdjSpeedIdx, 82);

    Horse jump;
    jump.add(pastRun("201906010501", 10), idx(90));
    jump.add(pastRun("201905010501", 1), idx(70));
    // The category-10 run is passed over, so the turf 70 is the latest.
    EXPECT_EQ(summarise(jump).lastAdjSpeedIdx, 70);
}

TEST(UmaIdxSummaryCalc, RecentBestAverageAndSenko)
{
    Horse h;
    h.add(pastRun("201906010501", 1), idx(95, 93, 4));  // latest: not in the recent best
    h.add(pastRun("201905010501", 1), idx(81, 79));
    h.add(pastRun("201904010501", 2), idx(99, 99));     // dirt
    h.add(pastRun("201903010501", 1), idx(84, 86));
    h.add(pastRun("201902010501", 1), idx(70));         // fifth: not in the recent best
    const UmaIdxSummary s = summarise(h);
    // With the latest, fifth and dirt runs left out, only 81/79 and 84/86 remain, giving 84 and
    // 86. The average has no such limit on position and takes all four turf runs.
    EXPECT_EQ(s.recentBestSpeedIdx, 84);
    EXPECT_EQ(s.recentBestAdjSpeedIdx, 86);
    EXPECT_EQ(s.aveSpeedIdx, (95 + 81 + 84 + 70) / 4);
    EXPECT_EQ(s.lastSenkoIdx, 4);

    struct Case {
        const char* name;
        std::vector<int> speeds;
        int range, aware;
        bool slow;
        int expected;
    };
    // Averages truncate toward zero: 82.5 gives 82 and −82.5 gives −82. Setting 2 keeps slow runs:
    // (81 + 84 + 90) / 3 = 85. Range 3 covers only the first three runs, two of them without a
    // value, so the fourth run's 90 is not reached.
    const Case cases[] = {
        {"truncates", {81, 84}, 5, 1, false, 82},
        {"truncates toward zero", {-81, -84}, 5, 1, false, -82},
        {"slow runs left out", {81, 84, 90}, 3, 1, true, -9999},
        {"slow runs counted", {81, 84, 90}, 3, 2, true, 85},
        {"window of runs", {80, -9999, -9999, 90}, 3, 1, false, 80},
        {"range 0", {80}, 0, 1, false, -9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Horse a;
        for (int v : c.speeds) a.add(pastRun("201906010501", 1), idx(v, v, -9999, c.slow));
        IdxSettings st;
        st.aveIdxCalcRange = c.range;
        st.aveIdxCalcSlowPaceAware = c.aware;
        EXPECT_EQ(summarise(a, st).aveSpeedIdx, c.expected);
    }

    Horse senko;  // the first JRA run decides, even without a value
    senko.add(pastRun("201906013001", 1), idx(80, 80, 9));
    senko.add(pastRun("201905010501", 1, "1"), idx(80, 80, 7));
    senko.add(pastRun("201904010501", 1), idx(80, 80, 5));
    // The course-30 run is skipped. The next run, with ijou "1", decides; though it holds 7 the
    // result is −9999, so the third run's 5 is never used.
    EXPECT_EQ(summarise(senko).lastSenkoIdx, -9999);

    EXPECT_FLOAT_EQ(summarise(Horse{}).tenkaiSihyou, -9999.0f);
    EXPECT_EQ(summarise(Horse{}).aveSpeedIdx, -9999);
}

// ---------------------------------------------------------------- ranks and measures

Runner runner(const std::string& code, const char* ijou = "0", int futan = 550) { return Runner{code, ijou, futan}; }

TEST(RaceMeasures, RanksAndLetters)
{
    UmaIdxSummaryMap m;
    auto put = [&](const char* code, int last, int best, int ave, bool other = false, bool excluded = false) {
        UmaIdxSummary s;
        s.lastAdjSpeedIdx = last;
        s.lastOtherSurface = other;
        s.recentBestSpeedIdx = best;
        s.recentBestAdjSpeedIdx = best;
        s.aveSpeedIdx = ave;
        s.aveAdjSpeedIdx = ave;
        s.excluded = excluded;
        m[code] = s;
    };
    put("h1", 90, 85, 80);
    put("h2", 90, 84, 79);
    put("h3", 88, 83, 78);
    put("h4", 95, 99, 99, true);         // other surface: no ABCD, does not push others down
    put("h5", 99, 99, 99, false, true);  // excluded: never ahead
    put("h6", -9999, -9999, -9999);
    put("h7", 70, 82, 77);
    KakosouIdxMap idx;
    for (int i = 0; i < 4; ++i) idx["h7"].push_back(::idx(i == 2 ? 82 : 60));
    for (int i = 0; i < 4; ++i) idx["h1"].push_back(::idx(i == 1 ? 85 : 60));
    const std::vector<Runner> runners{runner("h1"), runner("h2"), runner("h3"), runner("h4"),
                                      runner("h5", "2"), runner("h6"), runner("h7")};
    IdxSettings s;
    calcFieldRanks(m, runners, idx, s);

    // Ranks count from 0 and ties share one: h1 and h2 at 90 are both A, and h3 at 88 is third, C.
    // The XYZ order goes by recent best, with h4's 99 first even on the other surface, and the
    // averages run from a to d.
    const std::tuple<const char*, const char*, const char*, const char*> letters[] = {
        {"h1", "A", "Y", "b"}, {"h2", "A", "Z", "c"}, {"h3", "C", "", "d"}, {"h4", "", "X", "a"},
        {"h5", "", "", ""},    {"h6", "", "", ""},    {"h7", "D", "", ""},
    };
    for (const auto& [code, abcd, xyz, ave] : letters) {
        SCOPED_TRACE(code);
        EXPECT_EQ(abcdRankLetter(m[code]), abcd);
        EXPECT_EQ(xyzRankLetter(m[code], s), xyz);
        EXPECT_EQ(averageRankLetter(m[code], s), ave);
    }
    EXPECT_EQ(m["h5"].abcdRank, -9999);
    // Recent bests 99, 85, 84, 83 and 82 give h7 rank 4; the excluded h5 is not counted.
    EXPECT_EQ(m["h7"].recentBestRank, 4);
    // Only the run that carries the horse's recent best, 85 at index 1, is marked.
    EXPECT_TRUE(idx["h1"][1].xyzRace);  // rank 1: its best run is marked
    EXPECT_FALSE(idx["h1"][0].xyzRace);
    EXPECT_FALSE(idx["h7"][2].xyzRace);  // rank 4: no mark
}

TEST(RaceMeasures, RaceLevelAndSenkoAverage)
{
    struct Case {
        const char* name;
        std::vector<int> values;
        int level;
        float senko;
    };
    // Race level is the truncated mean of the best values, up to five: 95, 80, 79, 79 and 78 give
    // 82. The senko average takes the best n − 2 of the n values, at most eight, and needs at
    // least three: 3 values use 1, 6 use 4 and 11 use 8. Values of −9999 do not count toward n.
    const Case cases[] = {
        {"two values", {70, 68, -9999, -9999, -9999, -9999}, 69, -9999.0f},
        {"none", {-9999, -9999}, -9999, -9999.0f},
        {"best five", {80, 79, 79, 78, 77, 95}, 82, (95 + 80 + 79 + 79) / 4.0f},
        {"three values", {10, 5, 1}, 5, 10.0f},
        {"nine values", {9, 8, 7, 6, 5, 4, 3, 2, 1}, 7, (9 + 8 + 7 + 6 + 5 + 4 + 3) / 7.0f},
        {"ten values", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 8, (10 + 9 + 8 + 7 + 6 + 5 + 4 + 3) / 8.0f},
        {"eleven values", {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 9, (11 + 10 + 9 + 8 + 7 + 6 + 5 + 4) / 8.0f},
        {"one value", {5}, 5, -9999.0f},
        {"no runners", {}, -9999, -9999.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UmaIdxSummaryMap m;
        std::vector<Runner> runners;
        for (size_t i = 0; i < c.values.size(); ++i) {
            const std::string code = "h" + std::to_string(i);
            m[code].aveSpeedIdx = c.values[i];
            m[code].lastSenkoIdx = c.values[i];
            runners.push_back(runner(code));
        }
        // A scratched runner with the best values takes no part.
        m["x"].aveSpeedIdx = 200;
        m["x"].lastSenkoIdx = 200;
        runners.push_back(runner("x", "1"));
        EXPECT_EQ(calcRaceLevel(runners, m, IdxSettings{}), c.level);
        EXPECT_FLOAT_EQ(calcRaceTopAve(runners, m), c.senko);
    }
}

TEST(RaceMeasures, TopMarks)
{
    // Six horses, one run each on turf; speed 90, 88, 88, 85, 85, 80.
    const int speeds[] = {90, 88, 88, 85, 85, 80};
    // h4 has no senko; h5's run is on dirt, and its senko of 9 is the highest.
    const int senkos[] = {5, 4, 4, 3, -9999, 9};
    const int agaris[] = {1, 2, 3, 4, 5, 6};
    PastRunMap runs;
    KakosouIdxMap idx;
    std::vector<Runner> runners;
    for (int i = 0; i < 6; ++i) {
        const std::string code = "h" + std::to_string(i);
        runs[code].push_back(pastRun("201906010501", i == 5 ? 2 : 1));
        KakosouIdx k = ::idx(speeds[i], speeds[i], senkos[i]);
        k.result.adjAgariIdx = agaris[i];
        idx[code].push_back(k);
        runners.push_back(runner(code, i == 0 ? "1" : "0"));  // a scratched runner's run can be marked
    }
    RaceInfo race;
    race.trackCategory = 1;
    UmaIdxSummaryMap summaries;
    RaceIdxMeasures measures;
    // Speed marks skip the dirt run, while senko and agari marks under the default setting do not
    // tell the surfaces apart.
    calcSenkoAgariTop3(measures, summaries, race, runners, runs, idx, IdxSettings{});

    const bool speedTop4[] = {true, true, true, true, true, false};  // ties within the best four; h5 is on dirt
    for (int i = 0; i < 6; ++i) EXPECT_EQ(idx["h" + std::to_string(i)][0].speedIdxTop4, speedTop4[i]) << i;
    // Senko 9 (a dirt run counts here), 5, 4, 4, 3, -9999: 9, 5 and both 4s.
    const bool senkoExpected[] = {true, true, true, false, false, true};
    // Agari 6, 5, 4, 3, ...: the best three.
    const bool agariExpected[] = {false, false, false, true, true, true};
    for (int i = 0; i < 6; ++i) {
        const KakosouIdx& k = idx["h" + std::to_string(i)][0];
        EXPECT_EQ(k.senkoTop3, senkoExpected[i]) << i;
        EXPECT_EQ(k.agariTop3, agariExpected[i]) << i;
    }

    // Told apart by surface, the dirt run takes no part.
    KakosouIdxMap again = [&] {
        KakosouIdxMap m;
        for (int i = 0; i < 6; ++i) {
            KakosouIdx k = ::idx(speeds[i], speeds[i], senkos[i]);
            k.result.adjAgariIdx = agaris[i];
            m["h" + std::to_string(i)].push_back(k);
        }
        return m;
    }();
    IdxSettings apart;
    // With the surfaces told apart, the dirt run's 9 and 6 leave the count and the next values
    // move up: senko 5, 4, 4 and agari 5, 4, 3.
    apart.senkoAgariTop3DistinguishSibaDirt = 1;
    UmaIdxSummaryMap s2;
    calcSenkoAgariTop3(measures, s2, race, runners, runs, again, apart);
    EXPECT_FALSE(again["h5"][0].senkoTop3);
    EXPECT_FALSE(again["h5"][0].agariTop3);
    EXPECT_TRUE(again["h2"][0].senkoTop3);   // 5, 4, 4
    EXPECT_FALSE(again["h3"][0].senkoTop3);  // 3: three are ahead
    EXPECT_TRUE(again["h2"][0].agariTop3);
}

TEST(RaceMeasures, ANoValueEntryStopsTheWalk)
{
    PastRunMap runs;
    KakosouIdxMap idx;
    std::vector<Runner> runners;
    // The middle horse has no senko value: the 5 and the 3 are marked, and it is not.
    const int senkos[] = {5, -9999, 3};
    for (int i = 0; i < 3; ++i) {
        const std::string code = "h" + std::to_string(i);
        runs[code].push_back(pastRun("201906010501", 1));
        idx[code].push_back(::idx(80, 80, senkos[i]));
        runners.push_back(runner(code));
    }
    UmaIdxSummaryMap summaries;
    RaceIdxMeasures measures;
    calcSenkoAgariTop3(measures, summaries, RaceInfo{"", 1, "", ""}, runners, runs, idx, IdxSettings{});
    EXPECT_TRUE(idx["h0"][0].senkoTop3);
    EXPECT_TRUE(idx["h2"][0].senkoTop3);
    EXPECT_FALSE(idx["h1"][0].senkoTop3);
    EXPECT_FALSE(idx["h1"][0].agariTop3);  // its agari is -9999 too
}

// ---------------------------------------------------------------- the fixture

TEST(RaceEvaluation, FixtureRuns)
{
    // Copies the fixture files in and loads them into the published tables; clearDat at the end
    // empties them again.
    idxtest::installFixtureDat();
    ASSERT_TRUE(loadSpeedIdxFiles());
    const IdxContext ctx{currentIdxTables(), IdxSettings{}};
    struct Case {
        const char* name;
        PastRun run;
        int speed, agari, pace, senko;
    };
    // Hand-computed from the fixture tables (k 12 at 1600 m, r 2).
    const Case cases[] = {
        // 2019-06-08, 2019 period: T 960 A 350, B -5, P -4: the worked example.
        {"worked example", run("201906080511", 1, 1600, 955, 345, 560), 83, 5, -2, 2},
        // 2019-05-31 race 5, 1900 period: T 940 A 345, B -8 (its own slot), W 55.0.
        // S = -24 - 80 + 800 = 696; X = -8000 / 22 = -363, Y = -363 - 600 = -963.
        {"1900 period", run("201905310505", 1, 1600, 942, 350, 550), 70, -10, 0, 4},
        // Race 6: the day's dirt value 4; T 970 A 370; P -2; W 57.0.
        // S = -60 + 40 + 40 + 800 = 820; X = 8000 / 22 = 363, Y = 363 - 1200 = -837.
        {"day value, dirt", run("201905310506", 2, 1600, 975, 380, 570), 82, -8, 10, 12},
        // 2019-06-01 provisional: race 1 has no index, race 3 its own 2.
        {"provisional", run("201906010501", 1, 1600, 958, 352, 540), -9999, -9999, -9999, -9999},
        // S = 24 + 20 - 20 + 800 = 824; X = 0, Y = -240.
        {"own slot", run("201906010503", 1, 1600, 958, 352, 540), 82, -2, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpeedIdxResult r;
        calcSpeedIdx(r, c.run, ctx);
        EXPECT_EQ(r.speedIdx, c.speed);
        EXPECT_EQ(r.agariIdx, c.agari);
        EXPECT_EQ(r.paceIdx, c.pace);
        // In each case senko is pace minus the pace standard: 0 − (−4) = 4, 10 − (−2) = 12 and 4 −
        // (−4) = 8.
        EXPECT_EQ(r.senkoIdx, c.senko);
    }
    idxtest::clearDat();
}

TEST(RaceEvaluation, WholePass)
{
    idxtest::installFixtureDat();
    ASSERT_TRUE(loadSpeedIdxFiles());
    const IdxContext ctx{currentIdxTables(), IdxSettings{}};
    RaceInfo race{"201906150511", 1, "005", ""};
    PastRunMap runs;
    runs["A"] = {run("201906080511", 1, 1600, 955, 345, 560), run("201905310505", 1, 1600, 942, 350, 550)};
    runs["B"] = {run("201906010503", 1, 1600, 958, 352, 540)};
    runs["C"] = {run("201906010501", 1, 1600, 958, 352, 540)};
    runs["hidden"] = {run("201906080511", 1, 1600, 950, 345, 560)};
    // D has no past runs, and hidden has runs but is not among the runners.
    const std::vector<Runner> runners{runner("A", "0", 570), runner("B", "0", 550), runner("C", "0", 550),
                                      runner("D", "0", 550)};
    SlowPaceCheck slow;
    // A threshold of 3 on both surfaces makes any run with senko of 3 or less slow.
    slow.siba = 3;
    slow.dirt = 3;
    const RaceEvaluation ev = evaluateRace(race, runners, runs, slow, ctx);

    ASSERT_EQ(ev.indices.at("A").size(), 2u);
    const KakosouIdx& a0 = ev.indices.at("A")[0];
    EXPECT_EQ(a0.result.speedIdx, 83);
    EXPECT_EQ(a0.result.adjSpeedIdx, 79);  // 57.0 kg today: -4
    EXPECT_EQ(a0.result.adjAgariIdx, 1);
    EXPECT_TRUE(a0.slowPace);  // senko 2 at most 3
    EXPECT_FALSE(ev.indices.at("A")[1].slowPace);  // senko 4
    EXPECT_EQ(ev.indices.at("hidden")[0].result.adjSpeedIdx, -9999);  // not a runner: not adjusted
    EXPECT_TRUE(ev.indices.at("D").empty());

    const UmaIdxSummary& a = ev.summaries.at("A");
    EXPECT_EQ(a.lastAdjSpeedIdx, 79);
    EXPECT_EQ(a.aveSpeedIdx, 70);  // the slow run is left out
    EXPECT_EQ(a.abcdRank, 1);
    EXPECT_EQ(ev.summaries.at("B").abcdRank, 0);  // 82 at 55.0 kg is ahead of 79
    EXPECT_EQ(ev.summaries.at("C").abcdRank, -9999);
    EXPECT_EQ(ev.summaries.at("D").aveSpeedIdx, -9999);
    // Only A (70) and B (82) have averages: C's run is on the provisional day and D has no runs.
    EXPECT_EQ(ev.measures.raceLevel, (82 + 70) / 2);
    EXPECT_FLOAT_EQ(ev.measures.senkoAve, -9999.0f);  // two senko values only
    idxtest::clearDat();
}

}  // namespace

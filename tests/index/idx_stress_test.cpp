// Worker threads evaluate while another thread replaces the tables.
#include "index_test_util.h"
#include "speed_idx.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A track-index table whose every day has the same turf value.
BabaIdxTable babaOf(int value)
{
    // Every record gets the same siba and dirt value, so a worker can detect a torn table by any
    // record that differs from the first.
    BabaIdxTable t;
    t.reserve(2000);
    for (int i = 0; i < 2000; ++i) {
        BabaIdxRecord r;
        char key[16];
        // Each i gives its own year, month and day, so all 2000 keys differ; i = 4 gives
        // "2000010505", the day key of the h1 runs.
        std::snprintf(key, sizeof key, "%04d%02d%02d05", 2000 + i / 300, 1 + i / 25 % 12, 1 + i % 25);
        r.key = key;
        r.siba = value;
        r.dirt = value;
        putBabaIdxRecord(t, r);
    }
    return t;
}

IdxTables setOf(int time, int k, int baba)
{
    IdxTables t;
    // The time text is built so that it reads back as the given tenths: 960 becomes "1360", which
    // is 1:36.0 = 960.
    KijunTimeTable kijun;
    for (const char* d : {"1600", "1700"})
        addKijunTimeEntry(kijun, IBPP::Date(1900, 1, 1), "05", "0", d, "0", std::to_string(1000 + time - 600), "0350");
    t.kijun = std::make_shared<const KijunTimeTable>(kijun);
    t.baba = std::make_shared<const BabaIdxTable>(babaOf(baba));
    // Only 1600 m has a distance index, so the 1700 m run below leaves 1700 queued as a missing
    // distance.
    t.kyori = std::make_shared<const KyoriIdxTable>(KyoriIdxTable{{1600, k}});
    t.stdPace = std::make_shared<const StdPaceTable>(StdPaceTable{{1600, {1600, -4, -2}}});
    return t;
}

TEST(IdxStress, EvaluationsReadOneSetWhileTablesAreReplaced)
{
    resetIdxTables();
    const IdxTables a = setOf(960, 12, -5), b = setOf(970, 13, 5);
    const RaceInfo race{"202001150511", 1, "005", ""};
    PastRunMap runs;
    for (int h = 0; h < 6; ++h)
        for (int i = 0; i < 5; ++i)
            runs["h" + std::to_string(h)].push_back(idxtest::run("20000105051" + std::to_string(i), 1, 1600, 955 + h, 345, 550));
    runs["h0"].push_back(idxtest::run("200001050511", 1, 1700, 955, 345, 550));  // a distance without index
    std::vector<Runner> runners;
    for (const auto& [code, list] : runs) runners.push_back(Runner{code, "0", 560});
    const SlowPaceCheck slow;

    // Each expectation is taken with one whole set, and the two must differ so that a worker's
    // result shows which set it used.
    const int expectA = evaluateRace(race, runners, runs, slow, IdxContext{a, {}}).indices.at("h1")[0].result.speedIdx;
    const int expectB = evaluateRace(race, runners, runs, slow, IdxContext{b, {}}).indices.at("h1")[0].result.speedIdx;
    ASSERT_NE(expectA, expectB);
    replaceIdxTables(a);

    std::atomic<bool> stop{false};
    std::atomic<int> bad{0}, sawA{0}, sawB{0};
    std::thread writer([&] {
        for (int i = 0; i < 400 && !stop; ++i) {
            // On every fourth pass the day table alone is swapped. At i = 7 the set in place is b,
            // yet the day values become a's -5, so a snapshot may pair b's other tables with a's
            // day values; the check below still holds because it recomputes from the snapshot.
            if (i % 4 == 3) {
                // A single table on its own: the day values flip, the other tables stay.
                replaceBabaIdxTable(babaOf(i % 8 == 3 ? 5 : -5));
                replaceBabaIdxTable(*(i % 8 == 3 ? b : a).baba);
            }
            replaceIdxTables(i % 2 ? a : b);
        }
    });
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int n = 0; n < 300; ++n) {
                // One snapshot per pass: the evaluation and every check read only ctx, never the
                // published tables.
                IdxContext ctx{currentIdxTables(), {}};
                // One table is never half old, half new.
                const int day = ctx.tables.baba->front().siba;
                for (const BabaIdxRecord& r : *ctx.tables.baba)
                    if (r.siba != day) ++bad;
                const RaceEvaluation ev = evaluateRace(race, runners, runs, slow, ctx);
                // The result is the one of the set the evaluation took.
                const int k = ctx.tables.kyori->at(1600);
                const int t = getKijunTime(ctx.tables, "200001050511", true, 1600, false).time;
                // For set a (standard 960, k 12, day -5) and h1's first run at 956 with 55.0 kg: s
                // = 4 × 12 − 50 + 800 = 798, rounded half away from zero to 80.
                const int s = (t - 956) * k + day * 10 + 800;
                if (ev.indices.at("h1")[0].result.speedIdx != (s >= 0 ? (s + 5) / 10 : (s - 5) / 10)) ++bad;
                (k == 12 ? sawA : sawB)++;
            }
        });
    for (std::thread& t : workers) t.join();
    // stop is raised only after the workers end, so the writer keeps swapping for as long as they
    // run.
    stop = true;
    writer.join();

    EXPECT_EQ(bad.load(), 0);
    EXPECT_GT(sawA.load() + sawB.load(), 0);
    // The distances the workers missed reach the tables through the GUI thread.
    applyPendingIdxDistances();
    EXPECT_EQ(currentIdxTables().kyori->count(1700), 1u);
    resetIdxTables();
}

}  // namespace

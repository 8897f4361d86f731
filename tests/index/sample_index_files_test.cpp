// The index files the sample step writes for a generated world: loaded by the
// start-up without a message, giving the world's runners speed indices, and
// never written over.
#include "index_test_util.h"
#include "sample_index_files.h"
#include "sample_world.h"
#include "speed_idx.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

jvgen::WorldOptions sampleWorld() { return idxtest::smallSampleWorld(); }

std::map<std::string, std::string> indexFileTexts(const std::string& dat)
{
    std::map<std::string, std::string> texts;
    for (const std::string& name : jvgen::indexFileNames()) texts[name] = readFile((fs::path(dat) / name).string());
    return texts;
}

class SampleIndexFilesTest : public ::testing::Test {
protected:
    void SetUp() override { idxtest::clearDat(); }
    void TearDown() override { idxtest::clearDat(); }
};

TEST_F(SampleIndexFilesTest, LoadWithoutAMessageAndTheRunnersOfARaceGetDifferingSpeedIndices)
{
    const jvgen::World world(sampleWorld());
    const jvgen::IndexFilesOutcome out = jvgen::writeSampleIndexFiles(world, getDatFolder());
    ASSERT_TRUE(out.ok()) << out.error;
    EXPECT_EQ(out.written.size(), 7u);
    EXPECT_TRUE(out.existing.empty());

    ASSERT_TRUE(loadSpeedIdxFiles());
    EXPECT_TRUE(testMessages().notices.empty());
    IdxContext ctx;  // the loaded tables, the settings' defaults
    ctx.tables = currentIdxTables();
    // Class indices on the scale of a lead over the standard time, rising with the class.
    EXPECT_LT((*ctx.tables.classIdx)[0][0], (*ctx.tables.classIdx)[0][6]);
    EXPECT_LT(std::abs((*ctx.tables.classIdx)[0][0]), 40);
    EXPECT_NE((*ctx.tables.slowPace)[1][6], kBlankIdxCell);

    int racesWithFigures = 0;
    for (const jvgen::Race& race : world.races()) {
        if (race.jump()) continue;
        SCOPED_TRACE(race.code());
        std::set<int32_t> speed;
        for (const jvgen::Runner& r : race.runners) {
            if (!r.starts() || r.ijou != 0 || r.time <= 0) continue;
            PastRun run;
            run.racecode = race.code();
            run.track = race.track;
            run.trackCategory = race.turf() ? 1 : 2;
            run.kyori = race.kyori;
            run.souhaTime = r.time;
            run.last3f = r.last3f;
            run.futan = r.futan;
            SpeedIdxResult result;
            calcSpeedIdx(result, run, ctx);
            EXPECT_NE(result.speedIdx, kNoIdx);
            EXPECT_NE(result.senkoIdx, kNoIdx);
            speed.insert(result.speedIdx);
        }
        EXPECT_GT(speed.size(), 1u);
        ++racesWithFigures;
    }
    EXPECT_GT(racesWithFigures, 0);
}

// The sample world holds together: a track index for exactly the days and
// courses with results (the maintenance tests check that each is what the
// calculation proposes), on the scale of a track index; the standard times
// in two periods from the first meeting day.
TEST(SampleIndexTables, TrackIndicesForTheDaysWithResultsOnly)
{
    const jvgen::World world(jvgen::WorldOptions::sample(jvgen::dayNumber("20261216")));
    const IdxTables t = jvgen::sampleIdxTables(world);
    std::map<std::string, std::vector<const jvgen::Race*>> days;
    std::set<std::string> withoutResults;
    for (const jvgen::Race& race : world.races()) {
        if (race.foreign) continue;
        if (world.hasResults(race))
            days[race.date + race.place].push_back(&race);
        else
            withoutResults.insert(race.date + race.place);
    }
    ASSERT_EQ(days.size(), 80u);  // 40 meeting days of two courses before this week
    ASSERT_FALSE(withoutResults.empty());
    ASSERT_EQ(t.baba->size(), days.size());
    for (const auto& [key, races] : days) {
        SCOPED_TRACE(key);
        ASSERT_FALSE(races.empty());
        BabaIdxRecord stored;
        ASSERT_TRUE(findBabaIdxRecord(*t.baba, key, stored));
        for (int32_t v : {stored.siba, stored.dirt})
            if (v != kBlankIdxCell) EXPECT_LE(std::abs(v), 60);  // a track index, not a speed figure
    }
    for (const std::string& key : withoutResults) {
        BabaIdxRecord none;
        EXPECT_FALSE(findBabaIdxRecord(*t.baba, key, none)) << key;
    }
    const IBPP::Date first(2026, 8, 1);  // the world's first meeting day
    for (const auto& [place, periods] : *t.kijun) {
        ASSERT_EQ(periods.size(), 2u) << place;
        EXPECT_EQ(periods[1].start, first);
        EXPECT_EQ(periods[0].records.size(), periods[1].records.size());
    }
}

TEST_F(SampleIndexFilesTest, AnIndexFileThatExistsIsNeverWrittenOver)
{
    const jvgen::World world(sampleWorld());
    const std::string dat = getDatFolder();
    ASSERT_TRUE(jvgen::writeSampleIndexFiles(world, dat).ok());
    const auto first = indexFileTexts(dat);

    jvgen::WorldOptions other = sampleWorld();
    other.seed = 2;
    const jvgen::IndexFilesOutcome again = jvgen::writeSampleIndexFiles(jvgen::World(other), dat);
    EXPECT_TRUE(again.ok());
    EXPECT_TRUE(again.written.empty());
    EXPECT_EQ(again.existing.size(), 7u);
    EXPECT_EQ(indexFileTexts(dat), first);

    // One file of the user's own: the others stay missing rather than mixed in.
    idxtest::clearDat();
    idxtest::writeText((fs::path(dat) / "QelKyori.dat").string(), "160012\r\n");
    const jvgen::IndexFilesOutcome beside = jvgen::writeSampleIndexFiles(world, dat);
    EXPECT_TRUE(beside.written.empty());
    ASSERT_EQ(beside.existing.size(), 1u);
    EXPECT_EQ(readFile((fs::path(dat) / "QelKyori.dat").string()), "160012\r\n");
    EXPECT_FALSE(fs::exists(fs::path(dat) / "QelKijun.dat"));
}

TEST(SampleStep, RunTwiceItLeavesTheIndexFilesItWroteUnchanged)
{
    const std::string home = makeTempDir("sample");
    const std::string script = (fs::path(KT_SOURCE_DIR) / "tools" / "sample-jvdata").string();
    const std::vector<std::string> env{"KVRO_TARLY_HOME=" + home, "KVRO_TARLY_JVDATA="};
    std::string out;
    ASSERT_EQ(runProcess({script, KT_BIN_DIR}, env, &out), 0) << out;
    const std::string dat = (fs::path(home) / "DAT").string();
    const auto first = indexFileTexts(dat);
    for (const auto& [name, text] : first) EXPECT_FALSE(text.empty()) << name;
    std::map<std::string, fs::file_time_type> times;
    for (const auto& [name, text] : first) times[name] = fs::last_write_time(fs::path(dat) / name);
    EXPECT_FALSE(fs::is_empty(fs::path(home) / "JVDATA"));

    out.clear();
    ASSERT_EQ(runProcess({script, KT_BIN_DIR}, env, &out), 0) << out;
    EXPECT_EQ(indexFileTexts(dat), first);
    for (const auto& [name, t] : times) EXPECT_EQ(fs::last_write_time(fs::path(dat) / name), t) << name;
    fs::remove_all(home);
}

}  // namespace

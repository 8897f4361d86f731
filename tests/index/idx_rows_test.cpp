/*
 * Tests reading race, runner and past-run values out of database rows through each column layout,
 * and the speed-index evaluation built on them. Rows are FakeRow objects built by `row`, with
 * columns numbered from 1 and unset columns NULL. The database fixture resets the test databases
 * and creates the user_setting and slow_check_mod tables in the user database. It also installs
 * and loads the fixture DAT files. Slow-pace thresholds, user settings and standard times are then
 * read from these sources during the checks.
 */
#include "idx_rows.h"
#include "index_test_util.h"
#include "user_setting.h"

#include <gtest/gtest.h>

using idxtest::FakeRow;

namespace {

// A row of `n` NULL columns with the given ones set.
IBPP::Row row(int n, const std::vector<std::pair<int, FakeRow::Value>>& set)
{
    std::vector<FakeRow::Value> v(static_cast<size_t>(n));
    // Columns are numbered from 1, so column c lands at index c-1.
    for (const auto& [col, value] : set) v[static_cast<size_t>(col - 1)] = value;
    return FakeRow::make(std::move(v));
}

TEST(IdxRows, LayoutsReadTheirColumns)
{
    struct Case {
        const char* name;
        const EvalRowLayout& layout;
    };
    // Each layout gets the same values placed at its own column numbers, so a wrong column in any
    // layout shows up as a wrong or missing value.
    const Case cases[] = {{"navigraph", idx_layout::kNavigraph},
                          {"rank tool", idx_layout::kRankTool},
                          {"results list", idx_layout::kResultsList},
                          {"race card", idx_layout::kRaceCard},
                          {"race card CSV", idx_layout::kDenmaCsv}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EvalRowLayout& l = c.layout;
        const IBPP::Row past = row(40, {{l.pastRacecode, std::string("201906080511")},
                                        {l.pastTrack, std::string("11")},
                                        {l.pastKyori, 1600},
                                        {l.speed.souhaTime, 955},
                                        {l.speed.futan, 560},
                                        {l.pastIjou, std::string("0")},
                                        {l.pastTsuukajun, std::string("03030201")},
                                        {l.pastTourokuTousuu, 16}});
        const PastRun r = readPastRun(past, l);
        EXPECT_EQ(r.racecode, "201906080511");
        EXPECT_EQ(r.track, "11");
        EXPECT_EQ(r.kyori, 1600);
        EXPECT_EQ(r.souhaTime, std::optional<int32_t>(955));
        EXPECT_EQ(r.last3f, std::nullopt);  // NULL stays apart from 0
        EXPECT_EQ(r.futan, 560);
        EXPECT_EQ(r.ijou, "0");
        EXPECT_EQ(r.tsuukajun, "03030201");
        EXPECT_EQ(r.tourokuTousuu, 16);

        const Runner u = readRunner(row(45, {{l.runnerUmacode, std::string("2016104567")},
                                             {l.runnerIjou, std::string("1")},
                                             {l.runnerFutan, 570}}),
                                    l);
        EXPECT_EQ(u.umacode, "2016104567");
        EXPECT_EQ(u.ijou, "1");
        EXPECT_EQ(u.futan, 570);

        const RaceInfo race = readRaceInfo(row(20, {{l.raceRacecode, std::string("201906150511")},
                                                    {l.raceTrack, std::string("23")},
                                                    {l.raceJouken, std::string("005")},
                                                    {l.raceGrade, std::string("C")}}),
                                           l);
        EXPECT_EQ(race.racecode, "201906150511");
        EXPECT_EQ(race.jouken, "005");
        EXPECT_EQ(race.grade, "C");
    }
}

// Each test starts from fresh databases and a freshly loaded fixture DAT folder, and leaves
// neither behind.
class IdxRowsDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetTestDatabases();
        createTestDb(DbId::User,
                     {"CREATE TABLE user_setting(id varchar(100) not null primary key, val varchar(4000))",
                      "CREATE TABLE slow_check_mod(racecode char(12) not null primary key, siba integer, dirt integer)"});
        idxtest::installFixtureDat();
        ASSERT_TRUE(loadSpeedIdxFiles());
    }
    void TearDown() override
    {
        idxtest::clearDat();
        resetTestDatabases();
    }
};

TEST_F(IdxRowsDbTest, SlowPaceChecksOfRaces)
{
    sqlSubmit("INSERT INTO slow_check_mod(racecode, siba, dirt) VALUES(?, ?, ?)", std::string("201906150511"), 2, -7);
    // Arguments are racecode, jouken and grade; this racecode has its own row, so the values come
    // from slow_check_mod and are flagged as modified.
    const SlowPaceCheck own = getSlowPaceCheck("201906150511", "005", "");
    EXPECT_TRUE(own.modified);
    EXPECT_EQ(own.siba, 2);
    EXPECT_EQ(own.dirt, -7);
    EXPECT_EQ(own.defaultSiba, -4);  // fixture QelSlow.dat, 500万下
    EXPECT_EQ(own.defaultDirt, -5);
    // No slow_check_mod row exists for this racecode, so the values come from the table file for
    // this jouken and grade.
    const SlowPaceCheck table = getSlowPaceCheck("201906150512", "999", "A");
    EXPECT_FALSE(table.modified);
    EXPECT_EQ(table.siba, -9999);  // a blank cell is no threshold
    EXPECT_EQ(table.defaultSiba, -9999);
}

TEST_F(IdxRowsDbTest, SettingsApplyToTheNextEvaluation)
{
    // With user_setting empty, the settings take their defaults.
    const IdxSettings defaults = IdxSettings::fromUserSettings();
    EXPECT_EQ(defaults.speedIdxChangeRatePerKGram, 2);
    EXPECT_EQ(defaults.useAdjAgariIdx, 1);
    EXPECT_EQ(defaults.abcdRankDistinguishSibaDirt, 1);
    EXPECT_EQ(defaults.aveIdxCalcRange, 5);

    // A runner row of the race card: time 42, last 3F 45, weight 15.
    const IBPP::Row runnerRow = row(45, {{42, 955}, {45, 345}, {15, 560}});
    JVCodeTrackRecord turf;
    turf.code = "11";
    turf.track_category = 1;
    SpeedIdxResult r;
    calcSpeedIdx(r, "201906080511", turf, 1600, runnerRow, idx_layout::kRaceCardRunner);
    EXPECT_EQ(r.speedIdx, 83);
    EXPECT_EQ(r.agariIdx, 5);
    // The runner's weight of 570 differs from the 560 in its past run. selectSpeedIdx keeps the
    // unadjusted 83 because useAdjSpeedIdx is not set, while useAdjAgariIdx 1 makes selectAgariIdx
    // return the adjusted value.
    adjustSpeedIdxByFutan(r, 570);
    EXPECT_EQ(selectSpeedIdx(r), 83);
    EXPECT_EQ(selectAgariIdx(r), 1);

    // Settings written to user_setting take effect on the next calcSpeedIdx call with no reload.
    setUserSettingLong("SpeedIdxChangeRatePerKGram", 3);
    setUserSettingLong("UseAdjSpeedIdx", 1);
    calcSpeedIdx(r, "201906080511", turf, 1600, runnerRow, idx_layout::kRaceCardRunner);
    EXPECT_EQ(r.speedIdx, 84);  // S = 60 - 50 + 30 + 800
    adjustSpeedIdxByFutan(r, 570);
    // With the higher rate and useAdjSpeedIdx on, the weight-adjusted value is selected.
    EXPECT_EQ(selectSpeedIdx(r), 78);
    EXPECT_EQ(IdxSettings::fromUserSettings().useAdjSpeedIdx, 1);
}

TEST_F(IdxRowsDbTest, WholePassOverRows)
{
    // Thresholds of 30 on both surfaces, so the runs below are judged against the race's own row.
    sqlSubmit("INSERT INTO slow_check_mod(racecode, siba, dirt) VALUES(?, ?, ?)", std::string("201906150511"), 30, 30);
    const EvalRowLayout& l = idx_layout::kRaceCard;
    const IBPP::Row raceRow = row(20, {{l.raceRacecode, std::string("201906150511")},
                                       {l.raceTrack, std::string("24")},
                                       {l.raceJouken, std::string("005")},
                                       {l.raceGrade, std::string("")}});
    auto past = [&](const char* racecode, int time, int last3f) {
        return row(30, {{l.pastRacecode, std::string(racecode)},
                        {l.pastTrack, std::string("24")},
                        {l.pastKyori, 1600},
                        {l.speed.souhaTime, time},
                        {l.speed.last3f, last3f},
                        {l.speed.futan, 550},
                        {l.pastIjou, std::string("0")},
                        {l.pastTsuukajun, std::string("02020101")},
                        {l.pastTourokuTousuu, 16}});
    };
    auto runner = [&](const char* umacode, const char* ijou) {
        // Every runner carries 550, the same weight as its past run.
        return row(45, {{l.runnerUmacode, std::string(umacode)}, {l.runnerIjou, std::string(ijou)}, {l.runnerFutan, 550}});
    };
    const std::map<std::string, std::vector<IBPP::Row>> pastRows{
        {"A", {past("201905310506", 975, 380)}},
        {"B", {past("201905310506", 965, 370)}},
    };
    // Runner C has ijou 3 and no past rows.
    const RaceEvaluation ev = evaluateRace(raceRow, {runner("A", "0"), runner("B", "0"), runner("C", "3")}, pastRows, l);
    // Without the code tables the track reads as neither turf nor dirt: the
    // dirt standard time and the dirt day value apply.
    EXPECT_EQ(ev.indices.at("A")[0].result.speedIdx, 78);  // S = -60 + 40 + 800
    EXPECT_EQ(ev.indices.at("B")[0].result.speedIdx, 90);  // S = 60 + 40 + 800
    EXPECT_TRUE(ev.indices.at("A")[0].slowPace);           // the race's own threshold 30
    // B, with the faster past time and the higher index, gets rank 0, and A gets rank 1.
    EXPECT_EQ(ev.summaries.at("B").abcdRank, 0);
    EXPECT_EQ(ev.summaries.at("A").abcdRank, 1);
    EXPECT_TRUE(ev.summaries.at("C").excluded);
    EXPECT_FLOAT_EQ(ev.summaries.at("A").tenkaiSihyou, 1.0f);  // corners 01, 01
}

}  // namespace

/*
 * Tests the lookups over the index tables: standard times by period and course, the track index of
 * a race, class, level and slow-pace cells, the class index per distance, value formatting, and
 * missing distances. Most tests build tables in memory and wrap them as shared const tables in a
 * private IdxTables set. The others publish tables through the replace functions and read them
 * back with currentIdxTables. Throughout, -9999 is the answer for no value and a stored 999 is a
 * blank cell.
 */
#include "idx_tables.h"
#include "index_test_util.h"
#include "kijun_time_fixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class IdxTablesTest : public ::testing::Test {
protected:
    void SetUp() override { resetIdxTables(); }
    void TearDown() override { resetIdxTables(); }
};

TEST_F(IdxTablesTest, StandardTimeChoosesPeriodAndCourse)
{
    const IBPP::Date p1900(1900, 1, 1), p2019(2019, 6, 1), p2000(2000, 1, 1);
    KijunTimeTable t;
    putKijunTime(t, p2019, "05", 0, 1600, 0, 960, 350);
    putKijunTime(t, p1900, "05", 0, 1600, 0, 940, 345);
    putKijunTime(t, p1900, "05", 0, 2000, 1, 1200, 355);  // outer only
    putKijunTime(t, p1900, "05", 1, 1800, 0, 1100, 375);  // inner only
    putKijunTime(t, p1900, "05", 0, 1400, 0, 0, 340);     // no time
    putKijunTime(t, p1900, "05", 0, 1200, 0, 700, 0);     // no last 3F
    putKijunTime(t, p2000, "09", 0, 1200, 0, 690, 340);   // one period, not 1900
    // Course 05 holds two periods, 1900 and 2019; course 09 has its own single period.
    ASSERT_EQ(t["05"].size(), 2u);
    // p2019 is put before p1900, so index 0 holding 1900 shows that the put sorts the periods.
    EXPECT_EQ(t["05"][0].start, p1900);  // periods kept in date order

    IdxTables tables;
    tables.kijun = std::make_shared<const KijunTimeTable>(t);
    struct Case {
        const char* racecode;
        bool turf;
        int distance;
        bool outer;
        int time;
        int last3f;
    };
    // Race codes read as date (8 digits), course (2) and race number (2). A date before the first
    // period falls back to the latest period, and when only one side, inner or outer, is held,
    // that side's record answers for the other.
    const Case cases[] = {
        {"201905310505", true, 1600, false, 940, 345},   // day before the split
        {"201906010501", true, 1600, false, 960, 350},   // the split day
        {"202412280512", true, 1600, false, 960, 350},   // after
        {"189912310501", true, 1600, false, 960, 350},   // before the first period: the last one
        {"199901010901", true, 1200, false, 690, 340},   // a single period applies at any date
        {"201905310505", true, 2000, false, 1200, 355},  // inner asked, only outer held
        {"201905310505", false, 1800, true, 1100, 375},  // outer asked, only inner held
        {"201905310505", true, 1400, false, -9999, 340}, // stored 0: no standard time
        {"201905310505", true, 1200, false, 700, -9999}, // stored 0: no last 3F
        {"201905310505", false, 1600, false, -9999, 0},  // no dirt record
        {"201905310305", true, 1600, false, -9999, 0},   // unknown course
        {"20190531", true, 1600, false, -9999, 0},       // cut short: no course
        {"20191331xx05", true, 1600, false, -9999, 0},   // no date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.racecode) + " " + std::to_string(c.distance));
        const KijunTimeRecord r = getKijunTime(tables, c.racecode, c.turf, c.distance, c.outer);
        EXPECT_EQ(r.time, c.time);
        // A record with time 0 still returns its last 3F, while a failed lookup comes back fully
        // empty, with a cleared start date and an empty place.
        if (c.time != -9999) {
            EXPECT_EQ(r.last3f, c.last3f);
        } else if (c.last3f == 0) {
            EXPECT_TRUE(r.validFrom.IsCleared());
            EXPECT_EQ(r.place, "");
        }
    }
}

TEST_F(IdxTablesTest, PutReplacesTheSameKeyAndEntriesReadDigits)
{
    KijunTimeTable t;
    const IBPP::Date d(1900, 1, 1);
    addKijunTimeEntry(t, d, "05", "0", "1600", "0", "1345", "0345");
    addKijunTimeEntry(t, d, "05", "0", "1400", "1", "", "");
    // Every key field matches the first entry, so it is replaced and the count stays at two.
    addKijunTimeEntry(t, d, "05", "0", "1600", "0", "1350", "0350");  // same key: replaces
    const auto& recs = t["05"][0].records;
    ASSERT_EQ(recs.size(), 2u);
    // Records are ordered by distance, so 1400 comes first though added second; its empty texts
    // read as 0.
    EXPECT_EQ(recs[0].distance, 1400);
    EXPECT_EQ(recs[0].time, 0);
    // The time text reads as minutes, seconds and tenths: "1350" is 1 × 600 + 35 × 10 + 0 = 950.
    EXPECT_EQ(recs[1].time, 950);  // 1:35.0
    EXPECT_EQ(recs[1].last3f, 350);
    EXPECT_TRUE(binarySearchKijunTime(recs.begin(), recs.end(), kijunTime(d, "05", 0, 1600, 0, 0, 0)));
    // Only the last key field differs from the stored 1600 record, yet the search fails, so that
    // field is part of the key.
    EXPECT_FALSE(binarySearchKijunTime(recs.begin(), recs.end(), kijunTime(d, "05", 0, 1600, 1, 0, 0)));
    // No 1500 record exists; the lower bound lands on index 1, the 1600 record, the first not
    // ordered before it.
    EXPECT_EQ(lowerBoundKijunTime(recs.begin(), recs.end(), kijunTime(d, "05", 0, 1500, 0, 0, 0)) - recs.begin(), 1);
}

TEST_F(IdxTablesTest, TrackIndexOfARace)
{
    BabaIdxTable t;
    BabaIdxRecord day;
    day.key = "2019053105";
    day.siba = -12;
    day.dirt = 4;
    // race[4] is the slot of race number 5, so race 5 reads -8 on either surface while the other
    // races take the day's siba or dirt.
    day.race[4] = -8;
    BabaIdxRecord provisional;  // a provisional track: every value 999
    provisional.key = "2019060105";
    provisional.race[2] = 2;
    putBabaIdxRecord(t, provisional);
    putBabaIdxRecord(t, day);
    // The provisional day was put first, so the front shows that the table is kept in key order.
    ASSERT_EQ(t.front().key, "2019053105");
    IdxTables tables;
    tables.baba = std::make_shared<const BabaIdxTable>(t);

    // Race numbers 00 or 13, non-digits, an 11-character code, or a day with no record all give
    // -9999.
    const std::tuple<const char*, bool, int> cases[] = {
        {"201905310505", true, -8},     {"201905310505", false, -8},   // the race's own value
        {"201905310506", true, -12},    {"201905310506", false, 4},    // the day's value
        {"201906010501", true, -9999},  {"201906010501", false, -9999},  // provisional: no index
        {"201906010503", true, 2},                                      // its own value stands
        {"201905310500", true, -9999},  {"201905310513", true, -9999},  // race numbers outside 1-12
        {"2019053105xx", true, -9999},  {"20190531050", true, -9999},
        {"201905300505", true, -9999},                                  // no record
    };
    for (const auto& [racecode, turf, expected] : cases) {
        SCOPED_TRACE(racecode);
        EXPECT_EQ(getBabaIdx(tables, racecode, turf), expected);
    }

    BabaIdxRecord found;
    // A full 12-character race code finds the 10-character day record, so the lookup matches on
    // date and course.
    EXPECT_TRUE(findBabaIdxRecord(t, "201905310511", found));
    EXPECT_EQ(found.siba, -12);
    day.siba = -10;
    // Putting the same key again replaces the record: the size stays 2 and the new -10 is read
    // back.
    putBabaIdxRecord(t, day);
    EXPECT_EQ(t.size(), 2u);
    EXPECT_TRUE(findBabaIdxRecord(t, "2019053105", found));
    EXPECT_EQ(found.siba, -10);
    EXPECT_FALSE(findBabaIdxRecord(t, "2019053005", found));
}

TEST_F(IdxTablesTest, ClassLevelAndSlowPaceCells)
{
    ClassIdxTable c{};
    LevelIdxTable l{};
    SlowPaceTable s{};
    // Each class cell holds row × 10 + column and each level cell 100 + row × 10 + column, so an
    // expected value names its cell: class 53 is row 5, column 3, and level 152 is row 5, column
    // 2.
    for (size_t r = 0; r < 12; ++r)
        for (size_t k = 0; k < 7; ++k) c[r][k] = static_cast<int32_t>(r * 10 + k);
    for (size_t r = 0; r < 8; ++r)
        for (size_t k = 0; k < 6; ++k) l[r][k] = static_cast<int32_t>(100 + r * 10 + k);
    // The two 999 cells are the blank ones: class row 1 column 6, level row 0 column 0.
    c[1][6] = 999;
    l[0][0] = 999;
    s[0] = {-5, -4, -3, -2, -1, 0, 999};
    s[1] = {-6, -5, -4, -3, -2, -1, 1};
    IdxTables t;
    t.classIdx = std::make_shared<const ClassIdxTable>(c);
    t.level = std::make_shared<const LevelIdxTable>(l);
    t.slowPace = std::make_shared<const SlowPaceTable>(s);

    JVCodeTrackRecord turf, dirt, jump;
    turf.track_category = 1;
    dirt.track_category = 2;
    jump.track_category = 10;
    JVCodeRaceKigouRecord plain, fillies;
    fillies.flag1 = true;

    struct Case {
        const char* place;
        const char* shubetsu;
        const JVCodeTrackRecord& track;
        const JVCodeRaceKigouRecord& kigou;
        const char* jouken;
        const char* grade;
        int classIdx;
        int levelIdx;
    };
    const Case cases[] = {
        {"05", "13", turf, plain, "703", "", 0, -9999},          // 未勝利 has no level
        {"05", "13", turf, plain, "005", "", 1, 100},
        {"09", "13", dirt, plain, "010", "", 22, 121},
        {"01", "13", turf, fillies, "016", "", 53, 152},         // local group, 芝(牝)
        {"10", "13", dirt, fillies, "999", "", 74, 173},         // オープン
        {"05", "13", turf, plain, "999", "B", 5, 104},           // ＧⅡＧⅢ
        {"05", "13", turf, plain, "999", "D", 5, 104},
        {"05", "13", turf, fillies, "999", "A", 999, 115},       // blank class cell: 999
        {"05", "13", turf, plain, "004", "", 1, 100},
        {"05", "13", turf, plain, "017", "", 3, 102},
        {"30", "12", turf, plain, "005", "", 81, -9999},         // 3歳限定 group at any course
        {"05", "11", turf, plain, "005", "", -9999, 100},        // race kind 11: no class
        {"05", "13", jump, plain, "005", "", -9999, -9999},
        {"05", "13", turf, plain, "701", "", -9999, -9999},
        {"30", "13", turf, plain, "005", "", -9999, -9999},
        {"05", "13", turf, plain, "", "", -9999, -9999},
    };
    // Level blank cell (group 0, turf, 500万下) reads as no value.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.place) + "/" + k.shubetsu + "/" + k.jouken + "/" + k.grade);
        EXPECT_EQ(getClassIdx(t, k.place, k.shubetsu, k.track, k.kigou, k.jouken, k.grade), k.classIdx);
        const int level = getLevelIdx(t, k.place, k.track, k.kigou, k.jouken, k.grade);
        // Level 100 would be cell [0][0], which holds 999, so each case expecting 100 must read
        // -9999 instead.
        EXPECT_EQ(level, k.levelIdx == 100 ? -9999 : k.levelIdx);
    }

    // Each tuple gives row, condition, grade and expected threshold. "999" with grade A reads
    // column 6 and grade C column 5, so row 1 gives 1 and -1, while row 0 column 6 is the blank
    // 999 and gives -9999.
    const std::tuple<int, const char*, const char*, int> slow[] = {
        {0, "701", "", -5}, {0, "702", "", -5}, {0, "703", "", -5}, {1, "006", "", -5},
        {0, "999", "A", -9999},  // blank cell: no threshold
        {1, "999", "A", 1},      {1, "999", "C", -1}, {0, "704", "", -9999}, {2, "703", "", -9999},
    };
    for (const auto& [row, jouken, grade, expected] : slow) {
        SCOPED_TRACE(std::string(jouken) + grade);
        EXPECT_EQ(getSlowPaceDefault(t, row, jouken, grade), expected);
    }

    // With no own pair the thresholds come from the table: for "005", siba reads row 0 (-4) and
    // dirt row 1 (-5), both at column 1, and the default fields stay -9999.
    const SlowPaceCheck none = makeSlowPaceCheck(t, std::nullopt, "005", "");
    EXPECT_EQ(none.siba, -4);
    EXPECT_EQ(none.dirt, -5);
    EXPECT_FALSE(none.modified);
    EXPECT_EQ(none.defaultSiba, -9999);
    EXPECT_EQ(none.defaultDirt, -9999);
    // An own pair wins and sets modified; the table values are kept beside it as the defaults.
    const SlowPaceCheck own = makeSlowPaceCheck(t, std::make_pair(3, -7), "005", "");
    EXPECT_TRUE(own.modified);
    EXPECT_EQ(own.siba, 3);
    EXPECT_EQ(own.dirt, -7);
    EXPECT_EQ(own.defaultSiba, -4);
    EXPECT_EQ(own.defaultDirt, -5);
}

TEST_F(IdxTablesTest, ClassIndexForDistance)
{
    ClassIdxTable c{};
    c[0][1] = 50;
    c[0][2] = 999;
    // These replace calls publish the tables, which getClassIdxForDistance reads without a set
    // argument.
    replaceClassIdxTable(c);
    replaceKyoriIdxTable({{1600, 15}});
    JVCodeTrackRecord turf;
    turf.track_category = 1;
    const JVCodeRaceKigouRecord plain;
    EXPECT_FLOAT_EQ(getClassIdxForDistance("05", "13", turf, plain, "005", "", 1600), 30.0f);
    // Condition "010" reads cell [0][2], the blank 999, so there is no value.
    EXPECT_FLOAT_EQ(getClassIdxForDistance("05", "13", turf, plain, "010", "", 1600), -9999.0f);
    // Race kind 11 has no class index, as in the cell test.
    EXPECT_FLOAT_EQ(getClassIdxForDistance("05", "11", turf, plain, "005", "", 1600), -9999.0f);
    // A distance the table lacks reads 0 and is added.
    EXPECT_FLOAT_EQ(getClassIdxForDistance("05", "13", turf, plain, "005", "", 1700), 0.0f);
    // This thread publishes at once, as the last test shows for the GUI thread, so the added 1700
    // is visible straight away with value 0.
    EXPECT_EQ(currentIdxTables().kyori->count(1700), 1u);
    EXPECT_EQ(currentIdxTables().kyori->at(1700), 0);
}

TEST_F(IdxTablesTest, FormatIdxValue)
{
    // Output is right-aligned in three characters: -9948 down to -100 show -99, -9949 and below
    // show "---", and 1000 takes four characters.
    const std::pair<int, const char*> cases[] = {{-9999, "---"}, {-9949, "---"}, {-9948, "-99"}, {-100, "-99"},
                                                 {-99, "-99"},   {-5, " -5"},    {5, "  5"},      {83, " 83"},
                                                 {999, "999"},   {1000, "1000"}};
    for (const auto& [v, text] : cases) EXPECT_EQ(formatIdxValue(v), text) << v;
}

TEST_F(IdxTablesTest, MissingDistancesReachTheNextSnapshotOnTheGuiThread)
{
    replaceKyoriIdxTable({{1600, 12}});
    replaceStdPaceTable({{1600, {1600, -4, -2}}});

    // A worker only queues; the snapshot it reads never changes.
    const IdxTables before = currentIdxTables();
    std::thread worker([&] {
        EXPECT_EQ(getKyoriIdx(before, 1150), 0);
        EXPECT_EQ(getStdPace(before, 1150).siba, 0);
    });
    worker.join();
    EXPECT_EQ(before.kyori->count(1150), 0u);
    // The worker's two lookups of 1150, one in the distance table and one in the pace table, make
    // a pending count of 2.
    EXPECT_EQ(pendingIdxDistanceCount(), 2u);

    // The GUI thread adds them with zero values at its next look.
    const IdxTables after = currentIdxTables();
    // Calling currentIdxTables on the GUI thread applied the queue: it is now empty, the 1150
    // entries read 0, and the 1600 value of 12 stays.
    EXPECT_EQ(pendingIdxDistanceCount(), 0u);
    EXPECT_EQ(after.kyori->at(1150), 0);
    EXPECT_EQ(after.stdPace->at(1150).dirt, 0);
    EXPECT_EQ(after.kyori->at(1600), 12);
    // The earlier snapshot still lacks 1150, so publishing makes a new set rather than changing
    // the old one.
    EXPECT_EQ(before.kyori->count(1150), 0u);

    // On the GUI thread itself a read publishes at once; a private set is left alone.
    EXPECT_EQ(getKyoriIdx(1250), 0);
    EXPECT_EQ(currentIdxTables().kyori->count(1250), 1u);
    IdxTables own;
    EXPECT_EQ(getKyoriIdx(own, 1350), 0);
    EXPECT_EQ(currentIdxTables().kyori->count(1350), 0u);
    EXPECT_EQ(own.kyori->count(1350), 0u);
}

}  // namespace

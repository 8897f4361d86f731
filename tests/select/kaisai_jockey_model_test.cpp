// The day's jockeys without a display: ride cells, the walk over races 1 to
// 12, the place key and whether the day is final.
#include "kaisai_jockey_model.h"

#include <gtest/gtest.h>

namespace {

// Builds a ride in race "20240602" plus course plus two-digit race, always for jockey "01000". The
// fields are race code, stage, place, ijou and jockey.
KaisaiJockeyRide ride(int race, const char* stage, int kakutei = 0, const char* ijou = "0", const char* course = "05")
{
    char code[16];
    std::snprintf(code, sizeof code, "20240602%s%02d", course, race);
    return {code, stage, kakutei, ijou, "01000"};
}

// Keeps the raw count text and its parsed form, by default counts 1 to 6.
KaisaiJockeyRow jockey(std::vector<KaisaiJockeyRide> rides, const char* counts = "000001000002000003000004000005000006")
{
    KaisaiJockeyRow j;
    j.code = "01000";
    j.chakukaisuu = counts;
    j.counts = parseChakuKaisuu(counts);
    j.rides = std::move(rides);
    return j;
}

}  // namespace

// Stages 1 and 2 show ★ unless ijou is 1 or 3 (消), and stage 9 shows 中. At stages 6 and 7, places
// 1 to 9 are full-width and 10 up half-width. Only places 1 to 3 are coloured. Place 0 or -1 with
// ijou 0 shows －, and ijou 1 or 2 gives 消, 4 gives 止 and 5 gives 失.
TEST(KaisaiJockeyModel, WhatARideShows)
{
    struct Case {
        const char* stage;
        int kakutei;
        const char* ijou;
        const wchar_t* text;
        int coloured;
    } cases[] = {
        {"1", 0, "0", L"★", 0},  {"2", 0, "0", L"★", 0},  {"2", 0, "1", L"消", 0},  {"2", 0, "3", L"消", 0},
        {"2", 0, "4", L"★", 0},  {"9", 0, "0", L"中", 0},  {"7", 1, "0", L"１", 1},  {"7", 2, "0", L"２", 2},
        {"6", 3, "0", L"３", 3},  {"7", 4, "0", L"４", 0},  {"7", 9, "0", L"９", 0},  {"7", 10, "0", L"10", 0},
        {"7", 18, "0", L"18", 0}, {"7", -1, "0", L"－", 0}, {"7", 0, "1", L"消", 0},  {"7", 0, "2", L"消", 0},
        {"7", 0, "4", L"止", 0},  {"7", 0, "5", L"失", 0},  {"7", 0, "0", L"－", 0},  {"4", 0, "6", L"－", 0},
    };
    for (const Case& c : cases) {
        // Every ride here is race 5 of Tokyo, and the cell's race number matches it.
        const KaisaiJockeyRaceCell cell = kaisaiRideCell(ride(5, c.stage, c.kakutei, c.ijou));
        EXPECT_EQ(cell.race, 5);
        EXPECT_EQ(cell.text, c.text) << c.stage << " " << c.kakutei << " " << c.ijou;
        EXPECT_EQ(cell.colouredPlace, c.coloured) << c.stage << " " << c.kakutei;
    }
}

TEST(KaisaiJockeyModel, RaceCellsFollowTheRaceNumbers)
{
    // One cell per ride, not twelve; course and race code come from the rides' race codes.
    const KaisaiJockeyRow two = jockey({ride(2, "2"), ride(7, "7", 1)});
    const auto cells = kaisaiJockeyRaceCells(two);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].race, 2);
    EXPECT_EQ(cells[1].race, 7);
    EXPECT_EQ(kaisaiJockeyCourse(two), "05");
    EXPECT_EQ(kaisaiJockeyRaceCode(two, 7), "202406020507");

    // Without rides: no race cell, no course, no race code.
    const KaisaiJockeyRow none = jockey({});
    // Without rides all three are empty.
    EXPECT_TRUE(kaisaiJockeyRaceCells(none).empty());
    EXPECT_EQ(kaisaiJockeyCourse(none), "");
    EXPECT_EQ(kaisaiJockeyRaceCode(none, 3), "");
}

TEST(KaisaiJockeyModel, PlaceKeyOrdersCoursesThenRidesThenCounts)
{
    const KaisaiJockeyRow tokyo3 = jockey({ride(1, "7"), ride(2, "7"), ride(3, "7")});
    const KaisaiJockeyRow tokyo2 = jockey({ride(1, "7"), ride(2, "7")}, "000009000000000000000000000000000000");
    const KaisaiJockeyRow tokyo2Less = jockey({ride(4, "7"), ride(5, "7")}, "000001000000000000000000000000000000");
    const KaisaiJockeyRow hanshin = jockey({ride(1, "7", 0, "0", "09"), ride(2, "7", 0, "0", "09"), ride(3, "7", 0, "0", "09"), ride(4, "7", 0, "0", "09")});
    const KaisaiJockeyRow none = jockey({});
    // The 36-digit count text follows a four-character prefix, and a jockey without rides has the
    // prefix "0000".
    EXPECT_EQ(kaisaiJockeyPlaceKey(tokyo3), "0603000001000002000003000004000005000006");
    EXPECT_EQ(kaisaiJockeyPlaceKey(none).substr(0, 4), "0000");
    // The default order is descending: Tokyo before Hanshin, more rides
    // first, then larger counts, and a jockey without rides last.
    std::vector<std::string> keys = {kaisaiJockeyPlaceKey(none), kaisaiJockeyPlaceKey(hanshin),
                                     kaisaiJockeyPlaceKey(tokyo2Less), kaisaiJockeyPlaceKey(tokyo2),
                                     kaisaiJockeyPlaceKey(tokyo3)};
    // The keys are listed from what should come last to first. Because they sort ascending, a
    // descending sort gives Tokyo first, then more rides, then larger counts.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

// Rides go to the jockey whose code they carry. The race-2 ride names "02000", which has no row,
// so jockey "01000" gets races 1 and 3. Counts are parsed from chakukaisuu while attaching, and
// "04000" gets no rides.
TEST(KaisaiJockeyModel, RidesGoToTheirJockeysAndTheDayIsFinalWhenEveryRideIs)
{
    std::vector<KaisaiJockeyRow> jockeys(2);
    jockeys[0].code = "01000";
    jockeys[0].chakukaisuu = "000003000000000000000000000000000007";
    jockeys[1].code = "04000";
    std::vector<KaisaiJockeyRide> rides = {ride(1, "7"), ride(2, "2")};
    rides[1].jockeyCode = "02000";
    KaisaiJockeyRide third = ride(3, "6");
    rides.push_back(third);
    attachKaisaiJockeyRides(jockeys, rides);
    ASSERT_EQ(jockeys[0].rides.size(), 2u);
    EXPECT_EQ(rideRaceNumber(jockeys[0].rides[1]), 3);
    EXPECT_EQ(jockeys[0].counts, (ChakuKaisuu{3, 0, 0, 0, 0, 7}));
    EXPECT_TRUE(jockeys[1].rides.empty());

    // No rides means final. Stages 6 and 7 are final, and one ride at stage 1, 2, 5 or 9 makes the
    // day not final.
    struct Case {
        std::vector<const char*> stages;
        bool final;
    } cases[] = {{{}, true}, {{"6", "7"}, true}, {{"7", "2"}, false}, {{"1"}, false}, {{"9"}, false}, {{"5"}, false}};
    for (const Case& c : cases) {
        std::vector<KaisaiJockeyRide> day;
        for (const char* s : c.stages) day.push_back(ride(1, s));
        EXPECT_EQ(allKaisaiRidesFinal(day), c.final) << c.stages.size();
    }
}

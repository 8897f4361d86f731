// The day's jockeys without a display: the rows of the jockeys page, their
// rides grouped per jockey, the rates, the place key and the race cells.
#pragma once

#include "chaku_kaisuu.h"

#include <map>
#include <string>
#include <vector>

// A runner row of the day: what became of one jockey's ride.
struct KaisaiJockeyRide {
    std::string racecode;   // characters 9-10 the course, 11-12 the race number
    std::string dataKubun;  // stage of the runner row
    int kakutei = 0;        // finishing position, 0 none
    std::string ijou;       // abnormality code
    std::string jockeyCode;
};

// A jockey of the day with this year's counts and the day's rides in
// race-code order.
struct KaisaiJockeyRow {
    std::string code;
    std::string nameRyaku;    // UTF-8
    std::string nameKana;     // UTF-8, the name column's sort key
    std::string touzai;
    std::string chakukaisuu;  // 36 digits
    ChakuKaisuu counts{};
    std::vector<KaisaiJockeyRide> rides;
};

// One filled cell of the race columns "1" to "12".
struct KaisaiJockeyRaceCell {
    int race = 0;        // 1 to 12
    std::wstring text;
    int colouredPlace = 0;  // 1 to 3 for the coloured first three, else 0
};

// Puts the rides (in race-code order) under their jockeys and reads the counts.
void attachKaisaiJockeyRides(std::vector<KaisaiJockeyRow>& jockeys, const std::vector<KaisaiJockeyRide>& rides);
// Every ride has stage "6" or "7" (true without rides): the day will not change.
bool allKaisaiRidesFinal(const std::vector<KaisaiJockeyRide>& rides);

int rideCourse(const KaisaiJockeyRide& ride);
int rideRaceNumber(const KaisaiJockeyRide& ride);
// What a ride's race cell shows: "★", "消", "中", the position or a mark.
KaisaiJockeyRaceCell kaisaiRideCell(const KaisaiJockeyRide& ride);
// The race cells of a jockey: one per ride whose race number follows in the
// walk from race 1 to 12; none without rides.
std::vector<KaisaiJockeyRaceCell> kaisaiJockeyRaceCells(const KaisaiJockeyRow& jockey);
// The course of the jockey's first ride ("" without rides).
std::string kaisaiJockeyCourse(const KaisaiJockeyRow& jockey);
// The race code of race `race` at the course of the first ride ("" without rides).
std::string kaisaiJockeyRaceCode(const KaisaiJockeyRow& jockey, int race);
// "%02d%02d%s" of 11 minus the first ride's course, the ride count and the
// counts text; a jockey without rides takes 0 for the course part, so that
// it comes after every course in the default order.
std::string kaisaiJockeyPlaceKey(const KaisaiJockeyRow& jockey);

/*
 * Turns the day's runner rows into what the jockeys page shows. attachKaisaiJockeyRides groups the
 * rides by jockey code and parses each jockey's counts. The other functions read a jockey's rides
 * to get the race cells, the course, a race code and the place sort key. Course and race number
 * come from fixed positions in the race code, so every value derived here depends on that layout.
 */
#include "kaisai_jockey_model.h"

#include "format.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Reads the two characters at `at` as a number. A code too short to hold them gives 0, and so do
// non-digits, through atoi.
int twoDigits(const std::string& racecode, size_t at)
{
    if (racecode.size() < at + 2) return 0;
    return std::atoi(racecode.substr(at, 2).c_str());
}

// Compares as strings, so any code between "1" and "3" in string order counts.
bool isTorikesi(const std::string& ijou) { return ijou >= "1" && ijou <= "3"; }

}  // namespace

void attachKaisaiJockeyRides(std::vector<KaisaiJockeyRow>& jockeys, const std::vector<KaisaiJockeyRide>& rides)
{
    std::map<std::string, std::vector<KaisaiJockeyRide>> byJockey;
    // Rides keep their input order within each jockey, so the race-code order of the input
    // survives the grouping.
    for (const auto& ride : rides) byJockey[ride.jockeyCode].push_back(ride);
    for (auto& jockey : jockeys) {
        jockey.counts = parseChakuKaisuu(jockey.chakukaisuu);
        auto it = byJockey.find(jockey.code);
        // A jockey without rides gets an empty list instead of keeping the rides of an earlier
        // load.
        jockey.rides = it == byJockey.end() ? std::vector<KaisaiJockeyRide>{} : it->second;
    }
}

bool allKaisaiRidesFinal(const std::vector<KaisaiJockeyRide>& rides)
{
    for (const auto& ride : rides)
        if (ride.dataKubun != "6" && ride.dataKubun != "7") return false;
    return true;
}

int rideCourse(const KaisaiJockeyRide& ride) { return twoDigits(ride.racecode, 8); }
int rideRaceNumber(const KaisaiJockeyRide& ride) { return twoDigits(ride.racecode, 10); }

KaisaiJockeyRaceCell kaisaiRideCell(const KaisaiJockeyRide& ride)
{
    KaisaiJockeyRaceCell cell;
    cell.race = rideRaceNumber(ride);
    if (ride.dataKubun == "1" || ride.dataKubun == "2") {
        cell.text = isTorikesi(ride.ijou) ? L"消" : L"★";
        return cell;
    }
    if (ride.dataKubun == "9") {
        cell.text = L"中";
        return cell;
    }
    const int k = ride.kakutei;
    // Positions from 10 up stay in plain digits, positions 1 to 9 are written full-width, and only
    // 1 to 3 get a colour.
    if (k >= 10) {
        cell.text = std::to_wstring(k);
    } else if (k >= 1) {
        cell.text = toZenkakuNumber(k);
        if (k <= 3) cell.colouredPlace = k;
    } else if (k < 0) {
        cell.text = L"－";
    } else if (isTorikesi(ride.ijou)) {
        cell.text = L"消";
    } else if (ride.ijou == "4") {
        cell.text = L"止";
    } else if (ride.ijou == "5") {
        cell.text = L"失";
    } else {
        cell.text = L"－";
    }
    return cell;
}

std::vector<KaisaiJockeyRaceCell> kaisaiJockeyRaceCells(const KaisaiJockeyRow& jockey)
{
    std::vector<KaisaiJockeyRaceCell> cells;
    size_t next = 0;
    // Rides are taken in order. For rides in races 3 and 7, the walk skips races 1 and 2, fills 3,
    // skips 4 to 6 and fills 7.
    for (int race = 1; race <= 12 && next < jockey.rides.size(); ++race) {
        if (rideRaceNumber(jockey.rides[next]) != race) continue;
        cells.push_back(kaisaiRideCell(jockey.rides[next]));
        ++next;
    }
    return cells;
}

std::string kaisaiJockeyCourse(const KaisaiJockeyRow& jockey)
{
    if (jockey.rides.empty() || jockey.rides.front().racecode.size() < 10) return {};
    return jockey.rides.front().racecode.substr(8, 2);
}

std::string kaisaiJockeyRaceCode(const KaisaiJockeyRow& jockey, int race)
{
    if (jockey.rides.empty() || jockey.rides.front().racecode.size() < 10) return {};
    char number[8];
    std::snprintf(number, sizeof number, "%02d", race);
    return jockey.rides.front().racecode.substr(0, 10) + number;
}

std::string kaisaiJockeyPlaceKey(const KaisaiJockeyRow& jockey)
{
    // A jockey at course 05 with three rides and counts text T gets "0603T". Course 10 gives "01"
    // and course 01 gives "10".
    const int course = jockey.rides.empty() ? 0 : 11 - rideCourse(jockey.rides.front());
    char head[16];
    std::snprintf(head, sizeof head, "%02d%02d", course, static_cast<int>(jockey.rides.size()));
    return head + jockey.chakukaisuu;
}

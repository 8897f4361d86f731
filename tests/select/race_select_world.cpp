/*
 * Builds the race-select fixture on top of the race card world and returns the days and race codes
 * its tests read. build picks days from the generated meeting days and deletes races from the
 * database to change how many courses or races a day has. It then re-stages and grades chosen
 * races, fills jockey masters, and inserts single races on days with no meeting. Races are named
 * by racecode from a day, a place that placeOf finds by position, and a race number.
 * raceSelectWorld hands build to enterWorld under the name "raceselect" and keeps the result in a
 * function-static pointer.
 */
#include "race_select_world.h"

#include "jv_test_support.h"
#include "race_card_world.h"
#include "world_home.h"

#include <cstdio>
#include <set>
#include <stdexcept>

namespace {

// The code is the day, then the place, then the race number padded to two digits: "20190608", "05"
// and 1 give "201906080501".
std::string racecode(const std::string& day, const std::string& place, int racenum)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", racenum);
    return day + place + buf;
}

// Turns yyyymmdd into the yyyy-mm-dd text of a SQL DATE literal, so "20190608" becomes
// "2019-06-08"; it expects at least eight characters.
std::string iso(const std::string& d) { return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2); }

// Adds race 1 with kai 1 and nichi 1 at the given place and stage, and no runners.
void addLocalRace(const std::string& day, const std::string& place, const std::string& stage)
{
    jvExecute({"INSERT INTO race(racecode,data_kubun,kaisaibi,place,kai,nichi,racenum) VALUES('" + racecode(day, place, 1)
               + "','" + stage + "',DATE '" + iso(day) + "','" + place + "',1,1,1)"});
}

void removeRaces(const std::vector<std::string>& codes)
{
    std::vector<JVStatement> statements;
    for (const std::string& code : codes) {
        // Each race's runners are deleted before the race itself, so no raceuma row is left
        // pointing at a missing race.
        statements.push_back({"DELETE FROM raceuma WHERE racecode=?", {code}});
        statements.push_back({"DELETE FROM race WHERE racecode=?", {code}});
    }
    jvExecuteAll(statements);
}

// Masters of the jockeys riding on the day, with this year's counts; the
// last one all zero.
void addJockeyMasters(const std::string& day)
{
    // Jockeys of every race whose code starts with the day, skipping code '00000', ordered by code
    // so each jockey's position, and so its counts, stays the same from run to run.
    const auto jockeys = jvQuery("SELECT jockey_code,max(jockey_name) FROM raceuma WHERE racecode STARTING WITH ? "
                                 "AND jockey_code<>'00000' GROUP BY jockey_code ORDER BY jockey_code",
                                 {day});
    std::vector<JVStatement> statements;
    for (size_t i = 0; i < jockeys.size(); ++i) {
        const int n = static_cast<int>(i);
        char counts[80];
        // The last jockey gets 36 zeros; the others get six six-digit fields, so the jockey at
        // position 0 gets 000005000004000003000003000002000040.
        if (i + 1 == jockeys.size()) std::snprintf(counts, sizeof counts, "%036d", 0);
        else std::snprintf(counts, sizeof counts, "%06d%06d%06d%06d%06d%06d", 5 + n % 20, 4 + n % 7, 3 + n % 5, 3, 2, 40 + n);
        // Matching on jockey_code replaces an existing master. The short and kana names are both
        // the raceuma name, and touzai is "2" at even positions and "1" at odd ones.
        statements.push_back({"UPDATE OR INSERT INTO jockey(jockey_code,name_ryaku,name_kana,touzai,honnen_chakukaisuu) "
                              "VALUES(?,?,?,?,?) MATCHING (jockey_code)",
                              {jockeys[i][0], jockeys[i][1], jockeys[i][1], n % 2 ? "1" : "2", counts}});
    }
    jvExecuteAll(statements);
}

RaceSelectWorld build()
{
    const RaceCardWorld& base = cardWorld();
    const auto days = base.world.meetingDays();
    // Days 0 to 3 and the second-to-last day are used below.
    if (days.size() < 4) throw std::runtime_error("the world has too few meeting days");
    RaceSelectWorld w;
    w.firstDay = days.front();
    w.lastDay = days.back();
    w.threeCourseDay = days[days.size() - 2];
    w.twoCourseDay = days[1];
    const std::string d = w.threeCourseDay;
    std::vector<std::string> removed;
    // Removes races 11 and 12 at positions 0 and 2. placeOf reads the generated world and not the
    // database, so course positions stay the same after these deletions.
    for (int course : {0, 2})
        for (int r : {11, 12}) removed.push_back(racecode(d, placeOf(d, course), r));
    removeRaces(removed);
    w.stage2Race = racecode(d, placeOf(d, 0), 1);
    w.stage5Race = racecode(d, placeOf(d, 0), 2);
    // The grades go to races 9 to 11 of the course at position 1, which is not trimmed above.
    w.gradeARace = racecode(d, placeOf(d, 1), 11);
    w.gradeERace = racecode(d, placeOf(d, 1), 10);
    w.gradeLRace = racecode(d, placeOf(d, 1), 9);
    jvExecuteAll({{"UPDATE race SET data_kubun='2' WHERE racecode=?", {w.stage2Race}},
                  {"UPDATE race SET grade='A' WHERE racecode=?", {w.gradeARace}},
                  {"UPDATE race SET grade='E' WHERE racecode=?", {w.gradeERace}},
                  {"UPDATE race SET grade='L' WHERE racecode=?", {w.gradeLRace}}});
    // Runs after the deletions, so only jockeys of races still in the database get masters.
    addJockeyMasters(d);

    const std::string third = placeOf(w.twoCourseDay, 2);
    removed.clear();
    // All twelve races of the third course are removed, leaving the day with two courses.
    for (int r = 1; r <= 12; ++r) removed.push_back(racecode(w.twoCourseDay, third, r));
    removeRaces(removed);

    // Days of races outside the JRA only: one between two meeting days, one
    // after the last.
    for (size_t i = 0; i + 1 < days.size() && w.localOnlyDay.empty(); ++i)
        if (jvgen::dayNumber(days[i + 1]) - jvgen::dayNumber(days[i]) > 1) {
            w.beforeLocal = days[i];
            w.afterLocal = days[i + 1];
            w.localOnlyDay = jvgen::dateText(jvgen::dayNumber(days[i]) + 1);
        }
    if (w.localOnlyDay.empty()) throw std::runtime_error("no day between two meeting days");
    addLocalRace(w.localOnlyDay, "30", "A");
    // Three days after the last meeting day, so that day has no JRA races.
    w.localAfterLast = jvgen::dateText(jvgen::dayNumber(w.lastDay) + 3);
    addLocalRace(w.localAfterLast, "44", "A");
    w.entriesDay = days[2];
    w.finalDay = days[3];
    // The entries day's added race gets stage "1", unlike the stage "A" local races above.
    addLocalRace(w.entriesDay, "42", "1");
    return w;
}

}  // namespace

IBPP::Date dateOf(const std::string& d)
{
    // std::stoi throws std::invalid_argument if a part is not a number.
    return IBPP::Date(std::stoi(d.substr(0, 4)), std::stoi(d.substr(4, 2)), std::stoi(d.substr(6, 2)));
}

std::string placeOf(const std::string& day, int index)
{
    // A std::set keeps each place once, in ascending order, which gives the course positions.
    std::set<std::string> places;
    const jvgen::World& w = raceCardWorld().world;
    for (int i : w.racesOf(day)) places.insert(w.races()[static_cast<size_t>(i)].place);
    auto it = places.begin();
    for (int k = 0; k < index && it != places.end(); ++k) ++it;
    // An index past the last course gives an empty string.
    return it == places.end() ? std::string() : *it;
}

const RaceSelectWorld& raceSelectWorld()
{
    static const RaceSelectWorld* made = nullptr;
    // The reference below is only valid if enterWorld has set made.
    enterWorld("raceselect", [] { made = new RaceSelectWorld(build()); });
    return *made;
}

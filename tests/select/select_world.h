// The generated world of the race card tests plus the rows the selection
// windows need beyond it: a year of final results before 2001, coming days
// of the schedule, a day of entries only, a course outside the JRA, a day
// at four courses and a month of coming special entries.
#pragma once

#include "ibpp.h"
#include "race_card_world.h"

#include <string>

struct SelectWorld {
    const RaceCardWorld* base = nullptr;
    int worldYear = 0;  // the generated world's last year
};

// Built once per process.
const SelectWorld& selectWorld();

// Fixed days of the added rows.
namespace selectday {
inline const IBPP::Date final1999a(1999, 6, 5);   // 05 and 08, graded races
inline const IBPP::Date final1999b(1999, 7, 4);   // 10
inline const IBPP::Date entries1999(1999, 7, 10); // stage 2 only: not listed
inline const IBPP::Date scheduleOnly(2023, 12, 27);  // schedule "1", no races
inline const IBPP::Date entriesDay(2023, 12, 28);    // schedule "2", races of stage 2
inline const IBPP::Date cancelled(2023, 12, 26);     // schedule "9"
inline const IBPP::Date localCourse(2023, 11, 15);   // final races at course "30" only
inline const IBPP::Date fourCourses(2023, 11, 16);   // final races at 01, 02, 03, 04
}  // namespace selectday

// The clock of the special-entry tests: the day before the added entries.
inline const char* const kTokubetsuNow = "2024-12-30 10:00:00";

// The race card world with the cases of the race lists added: a day whose
// first and third courses hold ten races, with a race card stage, grades A,
// E and L and a result stage that is not final; a day of two courses; days
// of races outside the JRA only, one among the meeting days and one after
// the last; a day whose only entries-stage race is outside the JRA; and the
// masters of the three-course day's jockeys.
#pragma once

#include "ibpp.h"

#include <string>

struct RaceSelectWorld {
    std::string threeCourseDay;  // ten races at the first and third course
    std::string twoCourseDay;
    std::string firstDay, lastDay;
    std::string finalDay;        // every race with its final results
    std::string localOnlyDay;    // between the meeting days beforeLocal and afterLocal
    std::string beforeLocal, afterLocal;
    std::string localAfterLast;  // after the last meeting day
    std::string entriesDay;      // its only entries-stage race is outside the JRA
    std::string stage2Race;      // first course, race 1, stage "2"
    std::string gradeARace, gradeERace, gradeLRace;  // second course
    std::string stage5Race;      // three-course day, results not final
};

const RaceSelectWorld& raceSelectWorld();
IBPP::Date dateOf(const std::string& yyyymmdd);
// The generated day's course of that position (course codes ascending).
std::string placeOf(const std::string& day, int index);

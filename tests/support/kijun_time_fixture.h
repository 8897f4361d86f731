// Standard-time tables made in memory, for the tests of the index tables and
// of the windows over them. Header only: kt_testsupport stays below the
// index library, and only test binaries that link kt_index include this.
#pragma once

#include "idx_tables.h"

#include <string>

// Surface 0 turf, 1 dirt; course 1 the outer course; times in tenths.
inline KijunTimeRecord kijunTime(const IBPP::Date& from, const std::string& place, int surface, int distance,
                                 int course, int time, int last3f = 350)
{
    KijunTimeRecord r;
    r.validFrom = from;
    r.place = place;
    r.surface = surface;
    r.distance = distance;
    r.course = course;
    r.time = time;
    r.last3f = last3f;
    return r;
}

inline void putKijunTime(KijunTimeTable& table, const IBPP::Date& from, const std::string& place, int surface,
                         int distance, int course, int time, int last3f = 350)
{
    putKijunTimeRecord(table, kijunTime(from, place, surface, distance, course, time, last3f));
}

// The meeting days of the maintenance tests, written straight into a fresh
// JV database, with index tables of their own:
// - 2024-06-02 Tokyo ("05"): R1 turf 1600 two-year-olds (A 1002), R2 an
//   obstacle race, R3 dirt 1400 fillies (A 862), R4 turf 1650 (no standard
//   time), R5 turf 1600 without finishing times, R6 turf 1600 (A 1002),
//   R7 dirt 1400 (A 851), R11 turf 1600 graded "東京優駿" (A 992), R13 turf
//   1600 (A 1003); R12 only entered (not listed).
// - 2024-06-02 Hanshin ("09"): two dirt races.
// - 2024-06-01 Tokyo: two turf races of one class ("一番目", "二番目").
// - 2024-01-01 Kyoto ("08") and 2024-12-31 Nakayama ("06"): one turf race each.
// Standard times: Tokyo turf 1600 996, dirt 1400 850; Hanshin dirt 1200 720;
// Kyoto turf 1600 960; Nakayama turf 2000 1210. Distance index 10, 1400 m 12.
// Every class cell 3.
#pragma once

#include "ibpp.h"

#include <string>

namespace mworld {

inline const IBPP::Date kDay(2024, 6, 2);
inline constexpr const char* kTokyo = "05";
inline constexpr const char* kHanshin = "09";

std::string raceCode(const char* date, const char* course, int race);

// The JV database, the code tables, the index tables and the user database.
void setUp();
// Only the index tables of the world (published).
void setIndexTables();

}  // namespace mworld

// A meeting day for the jockeys and check-horse pages, written straight into
// a fresh JV database and the user database:
// - Tokyo ("05"): 12 final races of 10 runners, jockeys A0 to A10 (jockey
//   A[(race + number) % 11]); number 1 wins, number 10 is tenth, except in
//   races 10 ("消"), 11 ("止") and 12 ("失").
// - Hanshin ("09"): races of 5 runners before the race (stage "2"), jockeys
//   B0 to B4 (B[(race + number) % 5]); race 11 cancelled (stage "9"), number
//   5 of race 3 scratched; jockey S rides number 6 in races 2 and 7 only;
//   jockey N has only a deleted runner row (stage "0").
// - 177 runners the check page reads (Hanshin's race 11 is cancelled): horse
//   05-01-01 (first read of 100) and 09-12-03 (last read; before the draw,
//   frame and number 0) are on check lists 1 and 2, 09-05-02 on a list
//   without master row.
#pragma once

#include "ibpp.h"

#include <string>

namespace kaisaiday {

inline constexpr const char* kDate = "20240602";
inline const IBPP::Date kDay(2024, 6, 2);

// Jockey codes.
std::string jockeyA(int i);  // "0100i"
std::string jockeyB(int i);  // "0200i"
inline constexpr const char* kJockeyS = "03000";
inline constexpr const char* kJockeyN = "04000";
// Jockey B4's counts are all zero; A0 has 3 wins of 10 (30.0%), A1 301 of
// 1000 (30.1%), A2 1 of 5 (20.0%).

std::string raceCode(const std::string& course, int race);
std::string umaCode(const std::string& course, int race, int umaban);

// The horses on check lists, in race-code order.
inline constexpr const char* kCheckedFirst = "2024050101";
inline constexpr const char* kCheckedLast = "2024091203";
inline constexpr const char* kCheckedWithoutList = "2024090502";
inline constexpr const char* kFirstMemo = "追い込み一辺倒";

// A fresh JV database with the day and the code tables loaded, and the
// user database's check lists, marks and memos set for it.
void setUp();

}  // namespace kaisaiday

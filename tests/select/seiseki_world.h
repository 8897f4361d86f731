// A small meeting day for the results lists: one course of 12 races with
// final results and payouts (a dead heat, a scratched horse with its refund,
// bet types not established and not sold), one course with provisional
// results only, and three earlier days of past runs for every horse.
#pragma once

#include "ibpp.h"

#include <string>

struct SeisekiWorld {
    IBPP::Date day{2019, 6, 8};
    std::string place = "05";             // 12 races, final results
    std::string provisionalPlace = "06";  // 2 races, stages 3 to 5 only, no payout rows
    std::string deadHeatRace = "201906080501";   // umaban 3 and 5 first, 8 scratched
    std::string unregisteredRace = "201906080512";  // umaban 1 has no horse code
    int runnersPerRace = 8;
};

// Built once per process: JV and user databases, code tables, index tables.
const SeisekiWorld& seisekiWorld();
// The horse code of runner `i` (0 to 7) of race `raceNum` of the listed course.
std::string seisekiHorse(int raceNum, int i);

// The ランク取得 pass without a display: for every race of the horse's history
// the race's evaluation rebuilt from the stored data, and the horse's two
// rank texts in it, as the race card gives them.
#pragma once

#include "ibpp.h"
#include "uma_senreki_model.h"
#include "speed_idx.h"

#include <map>
#include <string>
#include <vector>

namespace ns_uma_profile {
extern const char* const kRankRaceSql;     // "?...": the races
extern const char* const kRankRunnerSql;   // "?...": the races
extern const char* const kRankPastRunSql;  // "%s": the stage filter; "?": the unregistered code; "?...": the races
}  // namespace ns_uma_profile

// The rows one race's evaluation reads.
struct RaceRankRows {
    IBPP::Row race;
    std::vector<IBPP::Row> runners;
    std::map<std::string, std::vector<IBPP::Row>> pastRuns;  // by horse, newest first
};

// Each race, its runners and every earlier run of its registered runners,
// read for all the races at once (three reads, the lists in pieces); a race
// whose row or runners are missing is left out. Database errors propagate.
std::map<std::string, RaceRankRows> readRaceRankRows(const std::vector<std::string>& racecodes);
// The same for one race; false when it is left out.
bool readRaceRankRows(const std::string& racecode, RaceRankRows& out);
// The horse's adjusted-rank and average-rank texts in the race (left as
// given when the horse is no runner of it).
void evaluateRaceRank(const RaceRankRows& rows, const std::string& umacode, wxString& adjRank, wxString& avgRank);
void evaluateRaceRank(const RaceRankRows& rows, const std::string& umacode, wxString& adjRank, wxString& avgRank,
                      const IdxContext& ctx);
// Both steps; texts left as given when the race or its runners are missing.
void ComputeRaceRank(const std::string& umacode, const std::string& racecode, wxString& adjRank, wxString& avgRank);
// The rank map of every history row. Database errors propagate, so that a
// caller keeps its map unless every race was done.
UmaRankMap computeUmaRanks(const std::string& umacode, const std::vector<IBPP::Row>& history);

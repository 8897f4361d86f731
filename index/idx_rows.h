// Row adapters of the evaluation: each caller's row set holds the same
// columns at its own positions; a layout names them, and the readers turn
// rows into the plain data of speed_idx.h.
#pragma once

#include "ibpp.h"
#include "speed_idx.h"

#include <map>
#include <string>
#include <vector>

// 1-based columns of time, last three furlongs and weight carried.
struct SpeedIdxColumns {
    int souhaTime;
    int last3f;
    int futan;
};

// Where a caller's past-run, runner and race rows hold the columns the
// evaluation reads.
struct EvalRowLayout {
    SpeedIdxColumns speed;  // of the past-run rows
    int pastRacecode;
    int pastTrack;
    int pastKyori;
    int pastIjou;
    int pastTsuukajun;
    int pastTourokuTousuu;
    int runnerUmacode;
    int runnerIjou;
    int runnerFutan;
    int raceRacecode;
    int raceTrack;
    int raceJouken;
    int raceGrade;
};

namespace idx_layout {

// Whole evaluation passes.
// Navigraph and printed race card.
inline constexpr EvalRowLayout kNavigraph{{19, 20, 26}, 1, 10, 11, 21, 25, 12, 1, 39, 15, 1, 15, 14, 10};
// The horse profile's rank tool.
inline constexpr EvalRowLayout kRankTool{{7, 8, 9}, 1, 4, 5, 10, 11, 6, 1, 11, 8, 1, 15, 14, 10};
// Past runs of the results list of a meeting.
inline constexpr EvalRowLayout kResultsList{{12, 13, 9}, 1, 3, 5, 11, 14, 2, 2, 16, 13, 1, 11, 8, 9};
// The race card window.
inline constexpr EvalRowLayout kRaceCard{{16, 17, 23}, 1, 7, 8, 18, 22, 9, 1, 41, 15, 1, 14, 13, 9};
// The race card CSV output.
inline constexpr EvalRowLayout kDenmaCsv{{22, 25, 19}, 1, 5, 6, 11, 24, 15, 1, 14, 6, 1, 11, 9, 10};

// Single runs (no weight adjustment).
inline constexpr SpeedIdxColumns kResultsListRunner{17, 18, 13};
inline constexpr SpeedIdxColumns kRaceCardRunner{42, 45, 15};
inline constexpr SpeedIdxColumns kSeisekiCsvFinisher{11, 14, 10};
inline constexpr SpeedIdxColumns kUmaProfileHistory{25, 28, 19};

}  // namespace idx_layout

// The run data of one row; the track code goes through getJVCodeTrack.
PastRun readPastRun(const IBPP::Row& row, const EvalRowLayout& layout);
Runner readRunner(const IBPP::Row& row, const EvalRowLayout& layout);
RaceInfo readRaceInfo(const IBPP::Row& row, const EvalRowLayout& layout);

// One run's indices from a row: the race code, track record and distance as
// the caller has them, time, last three furlongs and weight from `columns`.
// Reads the published tables and the current settings.
void calcSpeedIdx(SpeedIdxResult& out, const std::string& racecode, const JVCodeTrackRecord& track, int kyori,
                  const IBPP::Row& row, const SpeedIdxColumns& columns);
void calcSpeedIdx(SpeedIdxResult& out, const std::string& racecode, const JVCodeTrackRecord& track, int kyori,
                  const IBPP::Row& row, const SpeedIdxColumns& columns, const IdxContext& ctx);

// The whole pass over rows: the slow-pace thresholds of the race from the
// user database, the published tables and the current settings.
RaceEvaluation evaluateRace(const IBPP::Row& raceRow, const std::vector<IBPP::Row>& runnerRows,
                            const std::map<std::string, std::vector<IBPP::Row>>& pastRows,
                            const EvalRowLayout& layout);
// The same with a context taken beforehand (a worker gets it from the GUI thread).
RaceEvaluation evaluateRace(const IBPP::Row& raceRow, const std::vector<IBPP::Row>& runnerRows,
                            const std::map<std::string, std::vector<IBPP::Row>>& pastRows,
                            const EvalRowLayout& layout, const IdxContext& ctx);

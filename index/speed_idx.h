// The evaluation of a race: run indices of every past run (speed, pace,
// senko, agari, weight-adjusted), each runner's index summary with its ABCD,
// XYZ and average ranks, the marks of the runs that stand out in the field,
// and the race level and senko average.
//
// Everything here works on plain data (PastRun, Runner, RaceInfo); the row
// adapters of idx_rows.h turn each caller's rows into it. One evaluation reads
// one IdxContext: one consistent set of tables and the settings of that moment.
#pragma once

#include "idx_tables.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

// ---------------------------------------------------------------- records

struct SpeedIdxResult {
    int32_t speedIdx = kNoIdx;
    int32_t adjSpeedIdx = kNoIdx;  // re-based on the weight carried in the race evaluated
    int32_t paceIdx = kNoIdx;      // speed - agari - 80
    int32_t senkoIdx = kNoIdx;     // pace - pace standard of the distance and surface
    int32_t agariIdx = kNoIdx;
    int32_t adjAgariIdx = kNoIdx;
};

// The index record of one past run; a horse's list has one per past-run row,
// in the same order (latest first).
struct KakosouIdx {
    SpeedIdxResult result;
    bool slowPace = false;
    bool xyzRace = false;
    bool speedIdxTop4 = false;
    bool senkoTop3 = false;
    bool agariTop3 = false;
};

struct UmaIdxSummary {
    float tenkaiSihyou = -9999.0f;
    int32_t lastAdjSpeedIdx = kNoIdx;
    bool lastOtherSurface = false;
    int32_t recentBestSpeedIdx = kNoIdx;
    int32_t recentBestAdjSpeedIdx = kNoIdx;
    int32_t aveSpeedIdx = kNoIdx;
    int32_t aveAdjSpeedIdx = kNoIdx;
    int32_t abcdRank = kNoIdx;  // runners strictly ahead; 0 is the best
    int32_t recentBestRank = kNoIdx;
    int32_t recentBestAdjRank = kNoIdx;
    int32_t aveRank = kNoIdx;
    int32_t aveAdjRank = kNoIdx;
    int32_t lastSenkoIdx = kNoIdx;
    bool excluded = false;  // scratched or excluded from the race evaluated
};

struct RaceIdxMeasures {
    int32_t raceLevel = kNoIdx;
    float senkoAve = -9999.0f;
};

// ---------------------------------------------------------------- inputs

// One run of a horse (a past run, or a runner's own run in the race).
struct PastRun {
    std::string racecode;
    std::string track;          // track code; its cd_track record gives the two below
    int32_t trackCategory = 0;  // surface kind of the cd_track record: 1 turf, 2 dirt, 10 jump
    int32_t uchiSoto = 0;       // 2 is the outer course
    int32_t kyori = 0;          // metres
    std::optional<int32_t> souhaTime;  // tenths of a second; none for NULL
    std::optional<int32_t> last3f;     // tenths of a second; none for NULL
    int32_t futan = 0;          // tenths of a kilogram
    std::string ijou;           // abnormality code
    std::string tsuukajun;      // corner positions, two digits each, final corner last
    int32_t tourokuTousuu = 0;  // runners of that race
};

// A runner of the race evaluated.
struct Runner {
    std::string umacode;
    std::string ijou;
    int32_t futan = 0;
};

// The race evaluated.
struct RaceInfo {
    std::string racecode;
    int32_t trackCategory = 0;  // of the race's track code
    std::string jouken;
    std::string grade;
};

using PastRunMap = std::map<std::string, std::vector<PastRun>>;
using KakosouIdxMap = std::map<std::string, std::vector<KakosouIdx>>;
using UmaIdxSummaryMap = std::map<std::string, UmaIdxSummary>;

// The settings that the evaluation reads, with the defaults of their call sites.
struct IdxSettings {
    int32_t speedIdxChangeRatePerKGram = 2;        // "SpeedIdxChangeRatePerKGram"
    int32_t useAdjSpeedIdx = 0;                    // "UseAdjSpeedIdx"
    int32_t useAdjAgariIdx = 1;                    // "UseAdjAgariIdx"
    int32_t tenkaiSihyouRaceCount = 5;             // "TenkaiSihyouRaceCount"
    int32_t tenkaiSihyouCalcMethod = 0;            // "TenkaiSihyouCalcMethod"
    int32_t abcdRankDistinguishSibaDirt = 1;       // "ABCDRankDistinguishSibaDirt"
    int32_t aveIdxCalcRange = 5;                   // "AveIdxCalcRange"
    int32_t aveIdxCalcSlowPaceAware = 1;           // "AveIdxCalcSlowPaceAware"
    int32_t agariSenkoTop3CalcRange = 2;           // "AgariSenkoTop3CalcRange"
    int32_t senkoAgariTop3DistinguishSibaDirt = 0; // "SenkoAgariTop3DistinguishSibaDirt"

    // From the user-setting store (its cache), as they stand now.
    static IdxSettings fromUserSettings();
};

// What one evaluation reads.
struct IdxContext {
    IdxTables tables;
    IdxSettings settings;
    // The published tables and the current settings.
    static IdxContext current();
};

// ---------------------------------------------------------------- run indices

// The speed, pace, senko and agari indices of one run; the adjusted fields are
// left as they are. No time (NULL or 0), no last3f (NULL), no standard time or
// no track index: all six -9999. last3f 0 or no standard last3f: pace, senko
// and agari -9999. No pace standard of its own (999): senko -9999.
void calcSpeedIdx(SpeedIdxResult& out, const PastRun& run, const IdxContext& ctx);

// Re-bases speed and agari on the weight carried in the race evaluated:
// r x (550 - futan) / 10 points, r from "SpeedIdxChangeRatePerKGram".
void adjustSpeedIdxByFutan(SpeedIdxResult& result, int32_t futan, const IdxSettings& settings);
void adjustSpeedIdxByFutan(SpeedIdxResult& result, int32_t futan);

// adjSpeedIdx when "UseAdjSpeedIdx" is non-zero, else speedIdx.
int32_t selectSpeedIdx(const SpeedIdxResult& result, const IdxSettings& settings);
int32_t selectSpeedIdx(const SpeedIdxResult& result);
// adjAgariIdx when "UseAdjAgariIdx" is non-zero, else agariIdx.
int32_t selectAgariIdx(const SpeedIdxResult& result, const IdxSettings& settings);
int32_t selectAgariIdx(const SpeedIdxResult& result);

// A run's senko index is at most the threshold of its surface (turf when the
// run's track is turf, else dirt) in the race evaluated; never without a
// senko index or without a threshold.
bool isSlowPaceRun(const SpeedIdxResult& result, int32_t trackCategory, const SlowPaceCheck& check);
bool isSlowPaceRun(const SpeedIdxResult& result, const JVCodeTrackRecord& track, const SlowPaceCheck& check);

// ---------------------------------------------------------------- horse summary

// Mean corner position at the last two corners over the latest runs (raw),
// or scaled onto 0 to 10 by field size plus 1. -9999.0 when none; a run
// without a field size adds nothing to the scaled value.
float calcTenkaiSihyou(const std::vector<PastRun>& runs, const IdxSettings& settings);

// A JRA course, not scratched, excluded or stopped ("1" to "4"), not a jump race.
bool isIdxTargetRun(const PastRun& run);

// Fills everything but the ranks; `summary.excluded` is kept.
void calcUmaIdxSummary(UmaIdxSummary& summary, int32_t raceTrackCategory, const std::vector<PastRun>& runs,
                       const std::vector<KakosouIdx>& indices, const IdxSettings& settings);

// Summaries strictly ahead of s, leaving out excluded ones: A on
// lastAdjSpeedIdx (also leaving out lastOtherSurface), B recentBestSpeedIdx,
// C recentBestAdjSpeedIdx, D aveSpeedIdx, E aveAdjSpeedIdx.
int countRunnersAheadA(const UmaIdxSummaryMap& summaries, UmaIdxSummary s);
int countRunnersAheadB(const UmaIdxSummaryMap& summaries, UmaIdxSummary s);
int countRunnersAheadC(const UmaIdxSummaryMap& summaries, UmaIdxSummary s);
int countRunnersAheadD(const UmaIdxSummaryMap& summaries, UmaIdxSummary s);
int countRunnersAheadE(const UmaIdxSummaryMap& summaries, UmaIdxSummary s);

// The adjusted variant when "UseAdjSpeedIdx" is non-zero, else the raw one.
int32_t selectAverageIdx(const UmaIdxSummary& s, const IdxSettings& settings);
int32_t selectAverageIdx(const UmaIdxSummary& s);
int32_t selectRecentBestRank(const UmaIdxSummary& s, const IdxSettings& settings);
int32_t selectRecentBestRank(const UmaIdxSummary& s);
int32_t selectAverageRank(const UmaIdxSummary& s, const IdxSettings& settings);
int32_t selectAverageRank(const UmaIdxSummary& s);

// "A"-"D" for abcdRank 0-3, "X"-"Z" for the selected recent-best rank 0-2,
// "a"-"d" for the selected average rank 0-3; empty otherwise.
wxString abcdRankLetter(const UmaIdxSummary& s);
wxString xyzRankLetter(const UmaIdxSummary& s, const IdxSettings& settings);
wxString averageRankLetter(const UmaIdxSummary& s, const IdxSettings& settings);

// ---------------------------------------------------------------- race measures

// The ranks of every runner not scratched or excluded, and the xyzRace marks.
void calcFieldRanks(UmaIdxSummaryMap& summaries, const std::vector<Runner>& runners, KakosouIdxMap& indices,
                    const IdxSettings& settings);

// Field ranks, the speedIdxTop4, senkoTop3 and agariTop3 marks, and both
// measures. Only sets flags, never clears them. A horse missing from a map
// counts as one without runs or with a default summary.
void calcSenkoAgariTop3(RaceIdxMeasures& measures, UmaIdxSummaryMap& summaries, const RaceInfo& race,
                        const std::vector<Runner>& runners, const PastRunMap& runs, KakosouIdxMap& indices,
                        const IdxSettings& settings);

// Mean of the best latest senko indices of the runners that run, leaving out
// the two lowest and counting at most eight. -9999.0 with fewer than three.
float calcRaceTopAve(const std::vector<Runner>& runners, UmaIdxSummaryMap& summaries);
// Mean of the values among the five best selected averages of the runners
// that run. -9999 when none has one.
int32_t calcRaceLevel(const std::vector<Runner>& runners, UmaIdxSummaryMap& summaries, const IdxSettings& settings);

// ---------------------------------------------------------------- the pass

struct RaceEvaluation {
    KakosouIdxMap indices;       // every horse of `runs`
    UmaIdxSummaryMap summaries;  // every runner
    RaceIdxMeasures measures;
};

// The whole evaluation of one race, in the order every caller uses: run
// indices and slow-pace marks of every horse in `runs`; per runner the weight
// adjustment and its summary; then calcSenkoAgariTop3. `runners` are the
// runners taken into account (a caller may leave out hidden horses).
RaceEvaluation evaluateRace(const RaceInfo& race, const std::vector<Runner>& runners, const PastRunMap& runs,
                            const SlowPaceCheck& slowPace, const IdxContext& ctx);

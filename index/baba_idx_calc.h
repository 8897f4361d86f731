// The track index of a meeting day at one course, as the calculation
// proposes it from the day's finished races: per race the mean of its three
// best times measured against the standard time, the distance index and the
// class index; the day's turf and dirt means over the races that count; the
// day record made of them. The calculation dialog and the sample data
// generator both make their figures here, so that a stored index is what
// the calculation would propose for the same tables and results.
#pragma once

#include "idx_tables.h"

#include <optional>
#include <string>
#include <vector>

// The per-race choice; its value is the entry's index in the choice control.
enum class BabaIdxChoice { Count = 0, Exclude = 1, Provisional = 2 };

// The file's range of a stored value: its four-character fields hold -999
// to 9999, 999 being "no value". The value controls take the same range, so
// that every stored value reads back as it is.
inline constexpr int32_t kBabaIdxStoredMin = -999;
inline constexpr int32_t kBabaIdxStoredMax = 9999;

// Surface kinds of a course type.
inline constexpr int kSurfaceTurf = 1;
inline constexpr int kSurfaceDirt = 2;
inline constexpr int kSurfaceObstacle = 10;

// What the proposal of one race rests on.
struct BabaIdxMeasure {
    std::string racecode;
    int racenum = 0;
    std::string shubetsu;
    bool fillies = false;           // the race-symbol record's first flag
    std::optional<double> aveTime;  // mean of the three best times (tenths); none without a time

    int surface = 0;             // 1 turf, 2 dirt, 10 obstacle
    int32_t kijunTime = kNoIdx;  // standard time (tenths); -9999 none
    int32_t classIdx = kNoIdx;   // -9999 when the class table does not cover the race
    int32_t kyoriIdx = 0;        // distance index in tenths

    bool obstacle() const { return surface == kSurfaceObstacle; }
    // Without standard time or finishing time there is nothing to measure.
    bool measurable() const { return !obstacle() && kijunTime != kNoIdx && aveTime.has_value(); }
};

// Fills surface, fillies flag, standard time, class and distance index of a
// race from the tables: `kyori` in metres, `jouken` and `grade` its codes.
void measureBabaIdxRace(const IdxTables& tables, const JVCodeTrackRecord& track, const JVCodeRaceKigouRecord& kigou,
                        int kyori, const std::string& jouken, const std::string& grade, BabaIdxMeasure& race);

// The mean of the three smallest positive times (tenths); none without one.
std::optional<double> babaIdxAveTime(std::vector<int> times);

// (A - T) x k / 10 + C (C 0 when the class index is missing); 0 for an
// obstacle race and for a race without standard or finishing time.
double babaIdxProposal(const BabaIdxMeasure& race);
// Excluded: obstacle races, two- and three-year-old races, fillies' races
// and races without a measure; otherwise counted.
BabaIdxChoice babaIdxInitialChoice(const BabaIdxMeasure& race);
// A value as the spin control keeps it: within -999 to 9999, to two decimals.
double babaIdxSpinValue(double value);
// Rounded half away from zero into the file's range -999 to 9999, never 999.
int32_t babaIdxStoredValue(double value);

// One race row as the calculation holds it.
struct BabaIdxRow {
    int racenum = 0;
    int surface = 0;
    BabaIdxChoice choice = BabaIdxChoice::Exclude;
    double value = 0;  // as the spin control keeps it
};

struct BabaIdxTotals {
    double siba = 0;
    double dirt = 0;
};

// The means of the counted turf and of the counted dirt races, as the total
// controls keep them (0 for a surface without a counted race).
BabaIdxTotals babaIdxTotals(const std::vector<BabaIdxRow>& rows);

// The day record of the rows and totals: a race kept provisional has its own
// rounded value; a surface all of whose races are provisional stays 999, any
// other the rounded total.
BabaIdxRecord babaIdxDayRecord(const std::string& key, const std::vector<BabaIdxRow>& rows, const BabaIdxTotals& totals);

// The rows as the calculation opens: every proposal with its first choice.
std::vector<BabaIdxRow> proposedBabaIdxRows(const std::vector<BabaIdxMeasure>& races);
// What the calculation stores when its proposals are taken unchanged.
BabaIdxRecord proposedBabaIdxRecord(const std::string& key, const std::vector<BabaIdxMeasure>& races);

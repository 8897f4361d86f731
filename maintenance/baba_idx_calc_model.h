// The track-index calculation of one meeting day at one course, without a
// display: the day's finished races with their proposals, the per-race
// choice (counted, excluded, provisional), the day's turf and dirt means, and
// the day record built from them.
#pragma once

#include "ibpp.h"
#include "idx_tables.h"
#include "jvcode.h"

#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

// The per-race choice; its value is the entry's index in the choice control.
enum class BabaIdxChoice { Count = 0, Exclude = 1, Provisional = 2 };

// The value controls' range and the file's range of a stored value.
inline constexpr double kBabaIdxSpinLimit = 999.9;
inline constexpr int32_t kBabaIdxStoredMin = -99;
inline constexpr int32_t kBabaIdxStoredMax = 998;

// Surface kinds of a course type.
inline constexpr int kSurfaceTurf = 1;
inline constexpr int kSurfaceDirt = 2;
inline constexpr int kSurfaceObstacle = 10;

// One finished race of the day, with what its proposal needs.
struct BabaIdxCalcRace {
    std::string racecode;
    int racenum = 0;
    wxString raceName;  // rn_3
    std::string jouken, shubetsu, raceKigou, grade, track;
    int kyori = 0;
    std::string sibaJoutai, dirtJoutai, tenkou;
    std::optional<double> aveTime;  // mean of the three best times (tenths); none without a time

    int surface = 0;            // 1 turf, 2 dirt, 10 obstacle
    int32_t kijunTime = kNoIdx;  // standard time (tenths); -9999 none
    int32_t classIdx = kNoIdx;   // -9999 when the class table does not cover the race
    int32_t kyoriIdx = 0;        // distance index in tenths

    bool obstacle() const { return surface == kSurfaceObstacle; }
    // Without standard time or finishing time there is nothing to measure.
    bool measurable() const { return !obstacle() && kijunTime != kNoIdx && aveTime.has_value(); }
};

// "yyyymmdd" + course code.
std::string babaIdxRecordKey(const IBPP::Date& day, const std::string& course);

// Fills the derived fields of a race (surface, standard time, class and
// distance index) from the tables.
void deriveBabaIdxRace(const IdxTables& tables, BabaIdxCalcRace& race);

// The day's finished races at the course in race-code order, derived from
// the published tables. Database errors pass on.
std::vector<BabaIdxCalcRace> loadBabaIdxCalcRaces(const IBPP::Date& day, const std::string& course);

// (A - T) x k / 10 + C (C 0 when the class index is missing); 0 for an
// obstacle race and for a race without standard or finishing time.
double babaIdxProposal(const BabaIdxCalcRace& race);
// Excluded: obstacle races, two- and three-year-old races, fillies' races
// and races without a measure; otherwise counted.
BabaIdxChoice babaIdxInitialChoice(const BabaIdxCalcRace& race);
// A value as the spin control keeps it: within +-999.9, to two decimals.
double babaIdxSpinValue(double value);
// Rounded half away from zero into the file's range -99 to 998.
int32_t babaIdxStoredValue(double value);

// The texts of a race row.
wxString babaIdxKindText(const BabaIdxCalcRace& race);      // 種別/条件
wxString babaIdxDistanceText(const BabaIdxCalcRace& race);  // 距離
wxString babaIdxKijunText(const BabaIdxCalcRace& race);     // 基準T
wxString babaIdxAveText(const BabaIdxCalcRace& race);       // 平均T
wxString babaIdxClassText(const BabaIdxCalcRace& race);     // クラス

class BabaIdxCalcModel {
public:
    // `stored` is the day's record when the table holds one.
    BabaIdxCalcModel(std::string key, std::vector<BabaIdxCalcRace> races, std::optional<BabaIdxRecord> stored);
    // Reads the day's races and its record from the published tables.
    static BabaIdxCalcModel load(const IBPP::Date& day, const std::string& course);

    const std::string& Key() const { return key_; }
    const std::vector<BabaIdxCalcRace>& Races() const { return races_; }
    double Value(size_t i) const { return values_.at(i); }
    BabaIdxChoice Choice(size_t i) const { return choices_.at(i); }
    double SibaTotal() const { return sibaTotal_; }
    double DirtTotal() const { return dirtTotal_; }
    bool Registered() const { return registered_; }
    const BabaIdxRecord& Record() const { return record_; }
    bool HasTurfRace() const { return hasTurf_; }
    bool HasDirtRace() const { return hasDirt_; }
    // "保存" is offered once an update built a record.
    bool CanSave() const { return updated_; }

    // Each recomputes the totals.
    void SetValue(size_t i, double value);
    void SetChoice(size_t i, BabaIdxChoice choice);
    // The totals as the user typed them (no recomputation).
    void SetTotals(double siba, double dirt);

    // The proposals, the initial choices, the totals.
    void Initialise();
    // The means of the counted races per surface (0 without one).
    void RecomputeTotals();
    // Builds the day record from the rows and totals.
    void Update();
    // Loads the day record into the rows and totals (no recomputation).
    void ReadStored();

    // The labels of the stored values.
    wxString StatusLabel() const;
    wxString SibaLabel() const;
    wxString DirtLabel() const;
    wxString ProvisionalNote() const;

    // Puts the record into the published table and writes QelBaba.dat;
    // false when the file could not be written (the table keeps the record).
    bool Save() const;

private:
    wxString StoredLabel(int32_t value, bool hasRaces) const;

    std::string key_;
    std::vector<BabaIdxCalcRace> races_;
    std::vector<double> values_;
    std::vector<BabaIdxChoice> choices_;
    double sibaTotal_ = 0;
    double dirtTotal_ = 0;
    bool registered_ = false;
    bool updated_ = false;
    bool hasTurf_ = false;
    bool hasDirt_ = false;
    BabaIdxRecord record_;
};

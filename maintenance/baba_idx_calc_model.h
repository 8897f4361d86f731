// The track-index calculation of one meeting day at one course, without a
// display: the day's finished races with their proposals, the per-race
// choice (counted, excluded, provisional), the day's turf and dirt means, and
// the day record built from them.
#pragma once

#include "baba_idx_calc.h"
#include "ibpp.h"
#include "jvcode.h"

#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

// One finished race of the day: what its proposal rests on, and the texts
// of its row.
struct BabaIdxCalcRace : BabaIdxMeasure {
    wxString raceName;  // rn_3
    std::string jouken, raceKigou, grade, track;
    int kyori = 0;
    std::string sibaJoutai, dirtJoutai, tenkou;
};

// "yyyymmdd" + course code.
std::string babaIdxRecordKey(const IBPP::Date& day, const std::string& course);

// Fills the derived fields of a race (surface, standard time, class and
// distance index) from the tables.
void deriveBabaIdxRace(const IdxTables& tables, BabaIdxCalcRace& race);

// The day's finished races at the course in race-code order, derived from
// the published tables. Database errors pass on.
std::vector<BabaIdxCalcRace> loadBabaIdxCalcRaces(const IBPP::Date& day, const std::string& course);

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
    // Loads the day record into the rows and totals (no recomputation); a
    // day without a record reads as every race provisional at 0, jump races
    // too, so that an update right after stores 0 for every race present.
    void ReadStored();

    // The track-index table was saved: the day's record as the table now
    // holds it, unless an update built the record to save, which stays.
    void FollowTable();

    // The labels of the stored values.
    wxString StatusLabel() const;
    wxString SibaLabel() const;
    wxString DirtLabel() const;
    wxString ProvisionalNote() const;

    // Puts the record into the published table and writes QelBaba.dat;
    // false when the file could not be written (the table keeps the record).
    bool Save() const;

private:
    std::vector<BabaIdxRow> Rows() const;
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

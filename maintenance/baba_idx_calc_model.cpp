/*
 * Gathers one meeting day's finished races at one course from the database, fills their derived
 * measures from one snapshot of the index tables, and turns them into row texts. BabaIdxCalcModel
 * keeps per-race values and choices parallel to its race list. Each edit through SetValue or
 * SetChoice reruns RecomputeTotals, while SetTotals and ReadStored overwrite the totals without
 * recomputing them. Update builds the day record from the current rows and totals and allows Save,
 * which puts the record into the table and then writes the file. FollowTable rereads the stored
 * record unless an update is waiting to be saved.
 */
#include "baba_idx_calc_model.h"

#include "dbaccess.h"
#include "idx_files.h"
#include "race_helpers.h"
#include "text_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Columns 1 to 12 are read by position in loadBabaIdxCalcRaces, so any change to this column list
// must move those indices as well.
const char* const kRaceSql =
    "SELECT racecode,racenum,rn_3,jouken,shubetsu,race_kigou,grade,track,kyori,siba_joutai,dirt_joutai,tenkou "
    "FROM race WHERE (data_kubun='6' OR data_kubun='7') AND kaisaibi=? AND place=? ORDER BY racecode";
// For each race this is the mean of its three smallest positive souha_time values, or fewer if
// fewer exist, and NULL when none is positive. It filters and sorts exactly as kRaceSql does so
// that the two result lists line up.
const char* const kAverageSql =
    "SELECT r.racecode,( SELECT avg(st.souha_time) FROM ( SELECT FIRST 3 CAST( souha_time AS real ) AS souha_time "
    "FROM raceuma ru WHERE ru.racecode=r.racecode AND souha_time>0 ORDER BY souha_time )st ) AS ave_time FROM race r "
    "WHERE (data_kubun='6' OR data_kubun='7') AND kaisaibi=? AND place=? ORDER BY racecode";

// The grade codes whose name stands for the race's condition.
bool namedGrade(const std::string& grade)
{
    // Only exact, case-sensitive matches count; an empty or longer code is not a named grade.
    static const char* const codes[] = {"A", "B", "C", "D", "F", "G", "H", "L"};
    return std::any_of(std::begin(codes), std::end(codes), [&](const char* c) { return grade == c; });
}

}  // namespace

std::string babaIdxRecordKey(const IBPP::Date& day, const std::string& course)
{
    // The date becomes eight zero-padded digits followed by the course code. For example, year
    // 987, month 4 and day 9 with course "05" give "0987040905".
    char s[16];
    std::snprintf(s, sizeof s, "%04d%02d%02d", day.Year(), day.Month(), day.Day());
    return s + course;
}

void deriveBabaIdxRace(const IdxTables& tables, BabaIdxCalcRace& race)
{
    // The track and race-kigou codes are looked up first, and the race itself is passed as the
    // output that measureBabaIdxRace fills.
    measureBabaIdxRace(tables, getJVCodeTrack(race.track), getJVCodeRaceKigou(race.raceKigou), race.kyori, race.jouken,
                       race.grade, race);
}

std::vector<BabaIdxCalcRace> loadBabaIdxCalcRaces(const IBPP::Date& day, const std::string& course)
{
    const std::vector<IBPP::Row> rows = sqlExecute<DbId::JV>(kRaceSql, day, course);
    const std::vector<IBPP::Row> averages = sqlExecute<DbId::JV>(kAverageSql, day, course);
    // One snapshot of the tables serves every race of the day, so all races derive from the same
    // table state.
    const IdxTables tables = currentIdxTables();
    std::vector<BabaIdxCalcRace> races;
    for (size_t i = 0; i < rows.size(); ++i) {
        const IBPP::Row& r = rows[i];
        BabaIdxCalcRace race;
        // Indices are 1-based and follow the column order of kRaceSql.
        race.racecode = ibppGet<std::string>(r, 1);
        race.racenum = ibppGet<int>(r, 2);
        race.raceName = ibppGetWxString(r, 3);
        race.jouken = ibppGet<std::string>(r, 4);
        race.shubetsu = ibppGet<std::string>(r, 5);
        race.raceKigou = ibppGet<std::string>(r, 6);
        race.grade = ibppGet<std::string>(r, 7);
        race.track = ibppGet<std::string>(r, 8);
        race.kyori = ibppGet<int>(r, 9);
        race.sibaJoutai = ibppGet<std::string>(r, 10);
        race.dirtJoutai = ibppGet<std::string>(r, 11);
        race.tenkou = ibppGet<std::string>(r, 12);
        // Both lists are of the same races in the same order; match by code all the same.
        if (i < averages.size() && ibppGet<std::string>(averages[i], 1) == race.racecode
            && !averages[i]->IsNull(2))
            race.aveTime = ibppGet<double>(averages[i], 2);
        // Derivation runs last, once every field read above, aveTime included, is in place.
        deriveBabaIdxRace(tables, race);
        races.push_back(std::move(race));
    }
    return races;
}

wxString babaIdxKindText(const BabaIdxCalcRace& race)
{
    // The text is the kind, then either the grade name for a named grade or the condition name
    // looked up with the first eight characters of the race code, and the fillies mark last.
    wxString text(getJVCodeShubetsu(race.shubetsu).name2);
    if (namedGrade(race.grade))
        text += wxString(getJVCodeGrade(race.grade).name1);
    else
        text += wxString(getJVCodeJouken(race.jouken, race.racecode.substr(0, 8)).name2);
    if (race.fillies) text += u8("(牝)");
    return text;
}

wxString babaIdxDistanceText(const BabaIdxCalcRace& race)
{
    return wxString::Format("%s%dm", wxString(getJVCodeTrack(race.track).name4), race.kyori);
}

wxString babaIdxKijunText(const BabaIdxCalcRace& race)
{
    if (race.obstacle() || race.kijunTime == kNoIdx) return "---";
    return wxString::Format("%d", race.kijunTime);
}

wxString babaIdxAveText(const BabaIdxCalcRace& race)
{
    if (race.obstacle() || !race.aveTime) return "---";
    // The cast truncates toward zero, so a mean of 71.9 shows as "71".
    return wxString::Format("%d", static_cast<int>(*race.aveTime));
}

wxString babaIdxClassText(const BabaIdxCalcRace& race)
{
    if (race.obstacle() || race.classIdx == kNoIdx) return "---";
    return wxString::Format("%d", race.classIdx);
}

// ---------------------------------------------------------------- model

BabaIdxCalcModel::BabaIdxCalcModel(std::string key, std::vector<BabaIdxCalcRace> races,
                                   std::optional<BabaIdxRecord> stored)
    : key_(std::move(key)), races_(std::move(races)), values_(races_.size(), 0.0),
      choices_(races_.size(), BabaIdxChoice::Exclude)
{
    // The key is set before the stored record is copied in, so a day with no record still carries
    // its key.
    record_.key = key_;
    if (stored) {
        registered_ = true;
        record_ = *stored;
    }
    for (const BabaIdxCalcRace& r : races_) {
        // The turf and dirt flags only decide StoredLabel's text for a blank total.
        hasTurf_ = hasTurf_ || r.surface == kSurfaceTurf;
        hasDirt_ = hasDirt_ || r.surface == kSurfaceDirt;
    }
    // values_ and choices_ were sized from races_ in the initializer list, which works because
    // races_ is declared before them. Initialise then overwrites every entry by index.
    Initialise();
}

BabaIdxCalcModel BabaIdxCalcModel::load(const IBPP::Date& day, const std::string& course)
{
    const std::string key = babaIdxRecordKey(day, course);
    std::vector<BabaIdxCalcRace> races = loadBabaIdxCalcRaces(day, course);
    BabaIdxRecord record;
    std::optional<BabaIdxRecord> stored;
    // When no record is found, stored stays empty and the model starts unregistered.
    if (findBabaIdxRecord(key, record)) stored = record;
    return BabaIdxCalcModel(key, std::move(races), stored);
}

void BabaIdxCalcModel::SetValue(size_t i, double value)
{
    // at() throws std::out_of_range on a bad index before anything changes.
    values_.at(i) = babaIdxSpinValue(value);
    RecomputeTotals();
}

void BabaIdxCalcModel::SetChoice(size_t i, BabaIdxChoice choice)
{
    // An obstacle race never counts.
    if (races_.at(i).obstacle()) return;
    // Obstacle races keep whatever choice Initialise or ReadStored gave them.
    choices_.at(i) = choice;
    RecomputeTotals();
}

void BabaIdxCalcModel::SetTotals(double siba, double dirt)
{
    sibaTotal_ = babaIdxSpinValue(siba);
    dirtTotal_ = babaIdxSpinValue(dirt);
}

void BabaIdxCalcModel::Initialise()
{
    // rows is read by race index, so proposedBabaIdxRows must give one row per race in the same
    // order.
    const std::vector<BabaIdxRow> rows = proposedBabaIdxRows({races_.begin(), races_.end()});
    for (size_t i = 0; i < races_.size(); ++i) {
        values_[i] = rows[i].value;
        choices_[i] = rows[i].choice;
    }
    RecomputeTotals();
}

std::vector<BabaIdxRow> BabaIdxCalcModel::Rows() const
{
    std::vector<BabaIdxRow> rows;
    // Each row pairs a race's number and surface with its current choice and value, index for
    // index.
    for (size_t i = 0; i < races_.size(); ++i) rows.push_back({races_[i].racenum, races_[i].surface, choices_[i], values_[i]});
    return rows;
}

void BabaIdxCalcModel::RecomputeTotals()
{
    const BabaIdxTotals totals = babaIdxTotals(Rows());
    // The totals go through SetTotals, so computed totals pass through the same babaIdxSpinValue
    // step as typed ones.
    SetTotals(totals.siba, totals.dirt);
}

void BabaIdxCalcModel::Update()
{
    // The record is built from the current rows and totals alone. Values entered after this call
    // reach record_ only with the next Update.
    record_ = babaIdxDayRecord(key_, Rows(), {sibaTotal_, dirtTotal_});
    registered_ = true;
    // No method of the model resets updated_, so from here on CanSave stays true and FollowTable
    // keeps this record.
    updated_ = true;
}

void BabaIdxCalcModel::ReadStored()
{
    for (size_t i = 0; i < races_.size(); ++i) {
        // With no record, every race, obstacles included, becomes provisional at 0.
        if (!registered_) {
            values_[i] = 0;
            choices_[i] = BabaIdxChoice::Provisional;
            continue;
        }
        const int n = races_[i].racenum;
        // Race number n reads slot n-1, so race 3 reads race[2]. A number outside 1 to 12 counts
        // as blank.
        const int32_t v = n >= 1 && n <= 12 ? record_.race[static_cast<size_t>(n - 1)] : kBlankIdxCell;
        values_[i] = v == kBlankIdxCell ? 0 : babaIdxSpinValue(v);
        // A blank slot becomes an excluded race at 0. Any other value, kNoIdx included, becomes a
        // provisional race.
        choices_[i] = v == kBlankIdxCell ? BabaIdxChoice::Exclude : BabaIdxChoice::Provisional;
    }
    if (!registered_) {
        SetTotals(0, 0);
        return;
    }
    // Blank totals read as 0. Nothing is recomputed, so the totals are the stored ones even where
    // they differ from the rows' means.
    SetTotals(record_.siba == kBlankIdxCell ? 0 : record_.siba, record_.dirt == kBlankIdxCell ? 0 : record_.dirt);
}

void BabaIdxCalcModel::FollowTable()
{
    // A record built by Update and not yet saved must survive a table save made elsewhere.
    if (updated_) return;
    BabaIdxRecord record;
    registered_ = findBabaIdxRecord(key_, record);
    // With no stored record the model falls back to an empty record that keeps the key.
    record_ = registered_ ? record : BabaIdxRecord();
    record_.key = key_;
}

wxString BabaIdxCalcModel::StatusLabel() const { return registered_ ? u8("登録済み") : u8("未登録"); }

wxString BabaIdxCalcModel::StoredLabel(int32_t value, bool hasRaces) const
{
    if (!registered_) return wxString();
    // A blank total reads as provisional only when the day has a race on that surface.
    if (value == kBlankIdxCell) return hasRaces ? u8("仮馬場") : wxString("---");
    if (value == kNoIdx) return "---";
    return wxString::Format("%d", value);
}

wxString BabaIdxCalcModel::SibaLabel() const { return StoredLabel(record_.siba, hasTurf_); }
wxString BabaIdxCalcModel::DirtLabel() const { return StoredLabel(record_.dirt, hasDirt_); }

wxString BabaIdxCalcModel::ProvisionalNote() const
{
    if (!registered_) return wxString();
    // Any race slot holding a real value, neither blank nor kNoIdx, brings the note.
    const bool any = std::any_of(record_.race.begin(), record_.race.end(),
                                 [](int32_t v) { return v != kBlankIdxCell && v != kNoIdx; });
    return any ? u8("(仮馬場あり)") : wxString();
}

bool BabaIdxCalcModel::Save() const
{
    // The table is updated before the file is written, so a failed write still leaves the record
    // in the table.
    putBabaIdxRecord(record_);
    return writeQelBabaFile();
}

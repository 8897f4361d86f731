#include "baba_idx_calc_model.h"

#include "dbaccess.h"
#include "idx_files.h"
#include "race_helpers.h"
#include "text_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const char* const kRaceSql =
    "SELECT racecode,racenum,rn_3,jouken,shubetsu,race_kigou,grade,track,kyori,siba_joutai,dirt_joutai,tenkou "
    "FROM race WHERE (data_kubun='6' OR data_kubun='7') AND kaisaibi=? AND place=? ORDER BY racecode";
const char* const kAverageSql =
    "SELECT r.racecode,( SELECT avg(st.souha_time) FROM ( SELECT FIRST 3 CAST( souha_time AS real ) AS souha_time "
    "FROM raceuma ru WHERE ru.racecode=r.racecode AND souha_time>0 ORDER BY souha_time )st ) AS ave_time FROM race r "
    "WHERE (data_kubun='6' OR data_kubun='7') AND kaisaibi=? AND place=? ORDER BY racecode";

// The grade codes whose name stands for the race's condition.
bool namedGrade(const std::string& grade)
{
    static const char* const codes[] = {"A", "B", "C", "D", "F", "G", "H", "L"};
    return std::any_of(std::begin(codes), std::end(codes), [&](const char* c) { return grade == c; });
}

bool filliesRace(const BabaIdxCalcRace& race) { return getJVCodeRaceKigou(race.raceKigou).flag1; }

}  // namespace

std::string babaIdxRecordKey(const IBPP::Date& day, const std::string& course)
{
    char s[16];
    std::snprintf(s, sizeof s, "%04d%02d%02d", day.Year(), day.Month(), day.Day());
    return s + course;
}

void deriveBabaIdxRace(const IdxTables& tables, BabaIdxCalcRace& race)
{
    const JVCodeTrackRecord track = getJVCodeTrack(race.track);
    race.surface = track.track_category;
    race.kijunTime = kNoIdx;
    race.classIdx = kNoIdx;
    if (race.obstacle()) return;
    race.kijunTime = getKijunTime(tables, race.racecode, race.surface == kSurfaceTurf, race.kyori, track.uchi_soto == 2).time;
    race.classIdx = getClassIdx(tables, race.racecode.substr(8, 2), race.shubetsu, track,
                                getJVCodeRaceKigou(race.raceKigou), race.jouken, race.grade);
    race.kyoriIdx = getKyoriIdx(tables, race.kyori);
}

std::vector<BabaIdxCalcRace> loadBabaIdxCalcRaces(const IBPP::Date& day, const std::string& course)
{
    const std::vector<IBPP::Row> rows = sqlExecute<DbId::JV>(kRaceSql, day, course);
    const std::vector<IBPP::Row> averages = sqlExecute<DbId::JV>(kAverageSql, day, course);
    const IdxTables tables = currentIdxTables();
    std::vector<BabaIdxCalcRace> races;
    for (size_t i = 0; i < rows.size(); ++i) {
        const IBPP::Row& r = rows[i];
        BabaIdxCalcRace race;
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
        deriveBabaIdxRace(tables, race);
        races.push_back(std::move(race));
    }
    return races;
}

double babaIdxProposal(const BabaIdxCalcRace& race)
{
    if (!race.measurable()) return 0;
    const double c = race.classIdx == kNoIdx ? 0 : race.classIdx;
    return (*race.aveTime - race.kijunTime) * (race.kyoriIdx / 10.0) + c;
}

BabaIdxChoice babaIdxInitialChoice(const BabaIdxCalcRace& race)
{
    if (!race.measurable() || race.shubetsu == "11" || race.shubetsu == "12" || filliesRace(race))
        return BabaIdxChoice::Exclude;
    return BabaIdxChoice::Count;
}

double babaIdxSpinValue(double value)
{
    const double v = std::clamp(value, -kBabaIdxSpinLimit, kBabaIdxSpinLimit);
    return std::round(v * 100.0) / 100.0;
}

int32_t babaIdxStoredValue(double value)
{
    // 999 is the file's "no value": a computed 999 must not read as a provisional track.
    return std::clamp(static_cast<int32_t>(std::round(value)), kBabaIdxStoredMin, kBabaIdxStoredMax);
}

wxString babaIdxKindText(const BabaIdxCalcRace& race)
{
    wxString text(getJVCodeShubetsu(race.shubetsu).name2);
    if (namedGrade(race.grade))
        text += wxString(getJVCodeGrade(race.grade).name1);
    else
        text += wxString(getJVCodeJouken(race.jouken, race.racecode.substr(0, 8)).name2);
    if (filliesRace(race)) text += u8("(牝)");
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
    record_.key = key_;
    if (stored) {
        registered_ = true;
        record_ = *stored;
    }
    for (const BabaIdxCalcRace& r : races_) {
        hasTurf_ = hasTurf_ || r.surface == kSurfaceTurf;
        hasDirt_ = hasDirt_ || r.surface == kSurfaceDirt;
    }
    Initialise();
}

BabaIdxCalcModel BabaIdxCalcModel::load(const IBPP::Date& day, const std::string& course)
{
    const std::string key = babaIdxRecordKey(day, course);
    std::vector<BabaIdxCalcRace> races = loadBabaIdxCalcRaces(day, course);
    BabaIdxRecord record;
    std::optional<BabaIdxRecord> stored;
    if (findBabaIdxRecord(key, record)) stored = record;
    return BabaIdxCalcModel(key, std::move(races), stored);
}

void BabaIdxCalcModel::SetValue(size_t i, double value)
{
    values_.at(i) = babaIdxSpinValue(value);
    RecomputeTotals();
}

void BabaIdxCalcModel::SetChoice(size_t i, BabaIdxChoice choice)
{
    // An obstacle race never counts.
    if (races_.at(i).obstacle()) return;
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
    for (size_t i = 0; i < races_.size(); ++i) {
        values_[i] = babaIdxSpinValue(babaIdxProposal(races_[i]));
        choices_[i] = babaIdxInitialChoice(races_[i]);
    }
    RecomputeTotals();
}

void BabaIdxCalcModel::RecomputeTotals()
{
    double sum[2] = {0, 0};
    int count[2] = {0, 0};
    for (size_t i = 0; i < races_.size(); ++i) {
        if (choices_[i] != BabaIdxChoice::Count) continue;
        const int s = races_[i].surface == kSurfaceTurf ? 0 : races_[i].surface == kSurfaceDirt ? 1 : -1;
        if (s < 0) continue;
        sum[s] += values_[i];
        ++count[s];
    }
    SetTotals(count[0] ? sum[0] / count[0] : 0, count[1] ? sum[1] / count[1] : 0);
}

void BabaIdxCalcModel::Update()
{
    BabaIdxRecord record;
    record.key = key_;
    bool sibaProvisional = true, dirtProvisional = true;
    for (size_t i = 0; i < races_.size(); ++i) {
        const BabaIdxCalcRace& race = races_[i];
        const int n = race.racenum;
        // The record has room for races 1 to 12 only.
        const bool slot = n >= 1 && n <= 12;
        if (choices_[i] == BabaIdxChoice::Provisional) {
            if (slot) record.race[static_cast<size_t>(n - 1)] = babaIdxStoredValue(values_[i]);
            continue;
        }
        if (slot) record.race[static_cast<size_t>(n - 1)] = kBlankIdxCell;
        if (race.surface == kSurfaceTurf) sibaProvisional = false;
        if (race.surface == kSurfaceDirt) dirtProvisional = false;
    }
    record.siba = sibaProvisional ? kBlankIdxCell : babaIdxStoredValue(sibaTotal_);
    record.dirt = dirtProvisional ? kBlankIdxCell : babaIdxStoredValue(dirtTotal_);
    record_ = record;
    registered_ = true;
    updated_ = true;
}

void BabaIdxCalcModel::ReadStored()
{
    for (size_t i = 0; i < races_.size(); ++i) {
        if (races_[i].obstacle()) continue;
        if (!registered_) {
            values_[i] = 0;
            choices_[i] = BabaIdxChoice::Provisional;
            continue;
        }
        const int n = races_[i].racenum;
        const int32_t v = n >= 1 && n <= 12 ? record_.race[static_cast<size_t>(n - 1)] : kBlankIdxCell;
        values_[i] = v == kBlankIdxCell ? 0 : babaIdxSpinValue(v);
        choices_[i] = v == kBlankIdxCell ? BabaIdxChoice::Exclude : BabaIdxChoice::Provisional;
    }
    if (!registered_) {
        SetTotals(0, 0);
        return;
    }
    SetTotals(record_.siba == kBlankIdxCell ? 0 : record_.siba, record_.dirt == kBlankIdxCell ? 0 : record_.dirt);
}

wxString BabaIdxCalcModel::StatusLabel() const { return registered_ ? u8("登録済み") : u8("未登録"); }

wxString BabaIdxCalcModel::StoredLabel(int32_t value, bool hasRaces) const
{
    if (!registered_) return wxString();
    if (value == kBlankIdxCell) return hasRaces ? u8("仮馬場") : wxString("---");
    if (value == kNoIdx) return "---";
    return wxString::Format("%d", value);
}

wxString BabaIdxCalcModel::SibaLabel() const { return StoredLabel(record_.siba, hasTurf_); }
wxString BabaIdxCalcModel::DirtLabel() const { return StoredLabel(record_.dirt, hasDirt_); }

wxString BabaIdxCalcModel::ProvisionalNote() const
{
    if (!registered_) return wxString();
    const bool any = std::any_of(record_.race.begin(), record_.race.end(),
                                 [](int32_t v) { return v != kBlankIdxCell && v != kNoIdx; });
    return any ? u8("(仮馬場あり)") : wxString();
}

bool BabaIdxCalcModel::Save() const
{
    putBabaIdxRecord(record_);
    return writeQelBabaFile();
}

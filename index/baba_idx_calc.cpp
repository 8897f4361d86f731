/*
 * Turns a day's measured races into a stored track-index record. measureBabaIdxRace fills each
 * race's base time and class and distance factors. babaIdxProposal then gives each race a value
 * and babaIdxInitialChoice decides whether the race counts. babaIdxTotals averages the counted
 * rows per surface, and babaIdxDayRecord writes the per-race cells and the two totals.
 */
#include "baba_idx_calc.h"

#include <algorithm>
#include <cmath>

void measureBabaIdxRace(const IdxTables& tables, const JVCodeTrackRecord& track, const JVCodeRaceKigouRecord& kigou,
                        int kyori, const std::string& jouken, const std::string& grade, BabaIdxMeasure& race)
{
    race.surface = track.track_category;
    race.fillies = kigou.flag1;
    race.kijunTime = kNoIdx;
    race.classIdx = kNoIdx;
    // A jump race keeps kNoIdx for its base time and class and is never measurable.
    if (race.obstacle()) return;
    race.kijunTime = getKijunTime(tables, race.racecode, race.surface == kSurfaceTurf, kyori, track.uchi_soto == 2).time;
    // This takes the two characters at offset 8 of the race code.
    race.classIdx = getClassIdx(tables, race.racecode.substr(8, 2), race.shubetsu, track, kigou, jouken, grade);
    race.kyoriIdx = getKyoriIdx(tables, kyori);
}

std::optional<double> babaIdxAveTime(std::vector<int> times)
{
    // Times of zero or less are dropped. {0, 712, 705, 700, 715} keeps the three fastest, 700, 705
    // and 712, which average 705.67.
    times.erase(std::remove_if(times.begin(), times.end(), [](int t) { return t <= 0; }), times.end());
    if (times.empty()) return std::nullopt;
    std::sort(times.begin(), times.end());
    const size_t n = std::min<size_t>(times.size(), 3);
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += times[i];
    return sum / static_cast<double>(n);
}

double babaIdxProposal(const BabaIdxMeasure& race)
{
    if (!race.measurable()) return 0;
    const double c = race.classIdx == kNoIdx ? 0 : race.classIdx;
    // With aveTime 705, kijunTime 700, kyoriIdx 12 and classIdx 3, the result is 5 × 1.2 + 3 = 9.
    return (*race.aveTime - race.kijunTime) * (race.kyoriIdx / 10.0) + c;
}

BabaIdxChoice babaIdxInitialChoice(const BabaIdxMeasure& race)
{
    // Types "11" and "12" and fillies' races are offered but not counted.
    if (!race.measurable() || race.shubetsu == "11" || race.shubetsu == "12" || race.fillies)
        return BabaIdxChoice::Exclude;
    return BabaIdxChoice::Count;
}

double babaIdxSpinValue(double value)
{
    const double v = std::clamp(value, double{kBabaIdxStoredMin}, double{kBabaIdxStoredMax});
    // The value is clamped to the stored range and then rounded to hundredths, so 3.456 becomes
    // 3.46.
    return std::round(v * 100.0) / 100.0;
}

int32_t babaIdxStoredValue(double value)
{
    // 999 is the file's "no value": a computed 999 must not read as a provisional track.
    const auto v = static_cast<int32_t>(std::clamp(std::round(value), double{kBabaIdxStoredMin}, double{kBabaIdxStoredMax}));
    return v == kBlankIdxCell ? kBlankIdxCell - 1 : v;
}

BabaIdxTotals babaIdxTotals(const std::vector<BabaIdxRow>& rows)
{
    double sum[2] = {0, 0};
    int count[2] = {0, 0};
    for (const BabaIdxRow& row : rows) {
        if (row.choice != BabaIdxChoice::Count) continue;
        // Surfaces other than turf and dirt never enter a total.
        const int s = row.surface == kSurfaceTurf ? 0 : row.surface == kSurfaceDirt ? 1 : -1;
        if (s < 0) continue;
        sum[s] += row.value;
        ++count[s];
    }
    // A surface with no counted row averages 0.
    return {babaIdxSpinValue(count[0] ? sum[0] / count[0] : 0), babaIdxSpinValue(count[1] ? sum[1] / count[1] : 0)};
}

BabaIdxRecord babaIdxDayRecord(const std::string& key, const std::vector<BabaIdxRow>& rows, const BabaIdxTotals& totals)
{
    BabaIdxRecord record;
    record.key = key;
    bool sibaProvisional = true, dirtProvisional = true;
    for (const BabaIdxRow& row : rows) {
        const int n = row.racenum;
        // The record has room for races 1 to 12 only.
        const bool slot = n >= 1 && n <= 12;
        // A provisional row's own value fills its cell. Every other row blanks its cell and makes
        // its surface's total a real one.
        if (row.choice == BabaIdxChoice::Provisional) {
            if (slot) record.race[static_cast<size_t>(n - 1)] = babaIdxStoredValue(row.value);
            continue;
        }
        if (slot) record.race[static_cast<size_t>(n - 1)] = kBlankIdxCell;
        if (row.surface == kSurfaceTurf) sibaProvisional = false;
        if (row.surface == kSurfaceDirt) dirtProvisional = false;
    }
    // A surface with only provisional rows, or with none at all, gets a blank total.
    record.siba = sibaProvisional ? kBlankIdxCell : babaIdxStoredValue(totals.siba);
    record.dirt = dirtProvisional ? kBlankIdxCell : babaIdxStoredValue(totals.dirt);
    return record;
}

std::vector<BabaIdxRow> proposedBabaIdxRows(const std::vector<BabaIdxMeasure>& races)
{
    std::vector<BabaIdxRow> rows;
    for (const BabaIdxMeasure& race : races)
        rows.push_back({race.racenum, race.surface, babaIdxInitialChoice(race), babaIdxSpinValue(babaIdxProposal(race))});
    return rows;
}

BabaIdxRecord proposedBabaIdxRecord(const std::string& key, const std::vector<BabaIdxMeasure>& races)
{
    const std::vector<BabaIdxRow> rows = proposedBabaIdxRows(races);
    return babaIdxDayRecord(key, rows, babaIdxTotals(rows));
}

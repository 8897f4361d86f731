/*
 * Turns a year's races into the day rows of the track-index day window in three steps:
 * loadBabaIdxDayRaces reads them, groupBabaIdxDays folds them into one entry per day and course,
 * and babaIdxDayRows sorts, filters and formats those entries against a track-index table. An
 * entry's key, date plus course code, is also the key used to look up its index record.
 */
#include "baba_idx_select_model.h"

#include "dbaccess.h"
#include "idx_table_editor_model.h"
#include "race_helpers.h"
#include "text_convert.h"

#include <algorithm>
#include <cstdio>
#include <map>

// The check boxes and the course radio box follow this order; the codes are two-digit strings, and
// the frame derives control ids from them.
const IdxCourse kIdxCourses[10] = {{"05", "東京"}, {"06", "中山"}, {"08", "京都"}, {"09", "阪神"}, {"03", "福島"},
                                   {"04", "新潟"}, {"07", "中京"}, {"10", "小倉"}, {"01", "札幌"}, {"02", "函館"}};

namespace {

// Both ends of the date range are inclusive, and rows come in race-code order, so the first race
// found for a day is always the same one.
const char* const kDaySql =
    "SELECT kaisaibi,place,rn_10,jouken,grade,track FROM race WHERE kaisaibi>=? AND kaisaibi<=? AND "
    "( data_kubun='6' OR data_kubun='7' ) AND track<'50' ORDER BY racecode";

std::string dayKey(const BabaIdxDayRace& r)
{
    char s[16];
    // 28 May 2023 at course "05" gives "2023052805"; comparing keys as strings orders by date
    // first and then by course.
    std::snprintf(s, sizeof s, "%04d%02d%02d", r.kaisaibi.Year(), r.kaisaibi.Month(), r.kaisaibi.Day());
    return s + r.place;
}

int classValue(const BabaIdxDayRace& r, const std::string& key)
{
    // The first eight characters of the key are the yyyymmdd date that is passed with the
    // condition code.
    return getRaceClassValue(r.grade, getJVCodeJouken(r.jouken, key.substr(0, 8)));
}

}  // namespace

std::vector<BabaIdxDayRace> loadBabaIdxDayRaces(int year)
{
    std::vector<BabaIdxDayRace> races;
    // Column indexes start at 1, in the SELECT's order.
    for (const IBPP::Row& r : sqlExecute<DbId::JV>(kDaySql, IBPP::Date(year, 1, 1), IBPP::Date(year, 12, 31))) {
        BabaIdxDayRace race;
        race.kaisaibi = ibppGet<IBPP::Date>(r, 1);
        race.place = ibppGet<std::string>(r, 2);
        race.rn10 = ibppGetWxString(r, 3);
        race.jouken = ibppGet<std::string>(r, 4);
        race.grade = ibppGet<std::string>(r, 5);
        race.track = ibppGet<std::string>(r, 6);
        races.push_back(std::move(race));
    }
    return races;
}

std::vector<BabaIdxDayEntry> groupBabaIdxDays(const std::vector<BabaIdxDayRace>& races)
{
    std::map<std::string, BabaIdxDayEntry> byKey;
    for (const BabaIdxDayRace& race : races) {
        const std::string key = dayKey(race);
        // A new entry begins with both surface flags true; a race then clears a flag only for the
        // surface it ran on.
        auto [it, added] = byKey.try_emplace(key);
        BabaIdxDayEntry& e = it->second;
        if (added) {
            e.key = key;
            e.mainRace = race;
        } else if (classValue(race, key) > classValue(e.mainRace, key)) {
            e.mainRace = race;
        }
        // Category 1 clears noTurfRace and 2 clears noDirtRace; any other category changes
        // neither.
        const int surface = getJVCodeTrack(race.track).track_category;
        if (surface == 1) e.noTurfRace = false;
        if (surface == 2) e.noDirtRace = false;
    }
    std::vector<BabaIdxDayEntry> entries;
    // The map is ordered by key, so the entries come out in ascending date-then-course order.
    for (auto& [key, e] : byKey) entries.push_back(std::move(e));
    return entries;
}

std::vector<BabaIdxDayRow> babaIdxDayRows(const std::vector<BabaIdxDayEntry>& entries, bool descending,
                                          const std::set<std::string>& filter, const BabaIdxTable& table)
{
    std::vector<const BabaIdxDayEntry*> sorted;
    for (const BabaIdxDayEntry& e : entries) sorted.push_back(&e);
    std::stable_sort(sorted.begin(), sorted.end(), [descending](const BabaIdxDayEntry* a, const BabaIdxDayEntry* b) {
        return descending ? a->key > b->key : a->key < b->key;
    });
    std::vector<BabaIdxDayRow> rows;
    bool red = true;
    for (const BabaIdxDayEntry* e : sorted) {
        // Filtering happens after sorting and by the main race's course, so excluded entries
        // neither take a row nor turn the colour.
        if (!filter.empty() && !filter.count(e->mainRace.place)) continue;
        BabaIdxDayRow row;
        row.entry = *e;
        const IBPP::Date& d = e->mainRace.kaisaibi;
        // The colour turns only when the date changes, so two courses on the same day share a
        // colour: days A, A, B give red, red, blue.
        if (!rows.empty() && rows.back().entry.mainRace.kaisaibi != d) red = !red;
        row.date = wxString::Format(u8("%4d年%2d月%2d日"), d.Year(), d.Month(), d.Day());
        row.dateColour = red ? kBabaIdxDayRed : kBabaIdxDayBlue;
        row.place = wxString(getJVCodePlace(e->mainRace.place).name4);
        row.raceName = e->mainRace.rn10;
        // A day stays at "---" when the table has no record for it, or on a surface that had no
        // race that day.
        row.siba = row.dirt = "---";
        BabaIdxRecord record;
        if (findBabaIdxRecord(table, e->key, record)) {
            // As stored: the figures' own format would show -999 to -100 as -99.
            auto text = [](int32_t v) {
                if (v == kBlankIdxCell) return u8("仮馬場");
                return idxOwnValue(v) ? wxString::Format("%3d", v) : wxString("---");
            };
            if (!e->noTurfRace) row.siba = text(record.siba);
            if (!e->noDirtRace) row.dirt = text(record.dirt);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

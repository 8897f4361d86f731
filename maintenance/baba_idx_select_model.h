// The meeting days of one year for the track-index day window, without a
// display: one entry per day and course with finished flat races, its main
// race and which surfaces ran, and the rows the window shows of them.
#pragma once

#include "ibpp.h"
#include "idx_tables.h"

#include <set>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/string.h>

// One race row of the year's query.
struct BabaIdxDayRace {
    IBPP::Date kaisaibi;
    std::string place;
    wxString rn10;
    std::string jouken, grade, track;
};

struct BabaIdxDayEntry {
    std::string key;  // yyyymmdd + course code
    bool noTurfRace = true;
    bool noDirtRace = true;
    BabaIdxDayRace mainRace;
};

// The year's finished flat races, 1 January to 31 December inclusive, in
// race-code order (so the main race of a day is the same on every load).
// Database errors pass on.
std::vector<BabaIdxDayRace> loadBabaIdxDayRaces(int year);
// Grouped by day and course: the first race of the greatest class value is
// the main race. Ascending by key.
std::vector<BabaIdxDayEntry> groupBabaIdxDays(const std::vector<BabaIdxDayRace>& races);

// One grid row.
struct BabaIdxDayRow {
    BabaIdxDayEntry entry;
    wxString date;       // "%4d年%2d月%2d日"
    wxColour dateColour;  // alternating by day: red first, then blue
    wxString place;
    wxString raceName;
    wxString siba, dirt;
};

inline const wxColour kBabaIdxDayRed(255, 64, 64);
inline const wxColour kBabaIdxDayBlue(0, 0, 255);

// The entries in key order (descending or not), narrowed to the courses of
// `filter` when it is not empty, with their index texts from `table`.
std::vector<BabaIdxDayRow> babaIdxDayRows(const std::vector<BabaIdxDayEntry>& entries, bool descending,
                                          const std::set<std::string>& filter, const BabaIdxTable& table);

// The courses of the index windows in their list order (code, name).
struct IdxCourse {
    const char* code;
    const char* name;
};
extern const IdxCourse kIdxCourses[10];

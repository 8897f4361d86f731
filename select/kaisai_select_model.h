// The meeting days of one year as the meeting-date list shows them: read
// from the schedule and the stored races, grouped by day, narrowed by the
// course boxes, with the month lines and the graded races of each row.
#pragma once

#include "ibpp.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <wx/string.h>

// The list offers the years from the current one down to this one.
constexpr int kFirstKaisaiYear = 1986;
// From this year on the schedule table is read; before it the final results alone.
constexpr int kFirstScheduleYear = 2001;

// A graded race of a day.
struct JushoEntry {
    std::string place;     // course code
    std::string grade;     // grade code as the race data carries it
    std::string raceName;  // short race name, UTF-8
};

struct KaisaiDayInfo {
    IBPP::Date kaisaibi;
    wxString label;                    // the date text of column 0
    std::string status;                // "1" scheduled only, "2" race data, "3" final results
    std::vector<std::string> places;   // one per query row, in row order
    std::vector<JushoEntry> jushoList;
    int raceCount = 0;                 // race rows of the day; 0 none
};

// One row of either query, read.
struct KaisaiQueryRow {
    IBPP::Date kaisaibi;
    std::string place;
    std::string youbi;  // weekday code (the query of the years before 2001)
    std::vector<JushoEntry> jusho;
    std::string status;
    int raceCount = 0;
};

// The days of one load, grouped.
struct KaisaiDays {
    std::map<IBPP::Date, KaisaiDayInfo> days;
    std::vector<IBPP::Date> loadedDates;  // in query order

    // Adds a row to its day (a new day gets its label by the year's rule);
    // the day's status and race count are those of its last row.
    void Add(const KaisaiQueryRow& row, bool scheduleYears);
};

// The years of the year choice: the current year down to 1986.
std::vector<int> kaisaiYears(int currentYear);

// "%d年%02d月%02d日(%s)" with the weekday code's name before 2001,
// "%d年%d月%d日(%s)" with the weekday of the date from 2001 on.
wxString kaisaiDayLabel(const IBPP::Date& date, bool scheduleYears, const std::string& youbiCode);

// The statement of the year's query, with its order ("ASC" or "DESC");
// parameters: from, to (and from, to again from 2001 on).
std::string kaisaiListSql(int year, bool ascending, bool withSchedule);
// Reads the meeting days of the year (JV database). Database errors pass on.
KaisaiDays loadKaisaiDays(int year, bool ascending, bool withSchedule);

// Whether a day with these courses is listed while the boxes of `checked`
// (course codes) are on: every day with no course box on, else a day of
// which one of the first three courses is checked. A course without a box
// ("30") simply never matches.
bool kaisaiDayShown(const std::vector<std::string>& places, const std::set<std::string>& checked);

// One grid row.
struct KaisaiGridRow {
    IBPP::Date date;
    wxString label;
    std::vector<wxString> placeNames;  // the first three courses' names
    bool grey = false;                 // only scheduled, or no race rows
    bool newMonth = false;             // a line above the first row of a month
    std::vector<JushoEntry> jushoList;
};
std::vector<KaisaiGridRow> kaisaiGridRows(const KaisaiDays& days, const std::set<std::string>& checked);

// "[%s]%s(%s)": course, race name, grade name.
wxString jushoText(const JushoEntry& e);
enum class JushoColour { Black, Red, Blue };
// Red for G1 ("A", "F"), blue for G2 ("B", "G"), else black.
JushoColour jushoColour(const std::string& grade);

// What a double click on a day does.
enum class KaisaiDayAction {
    Nothing,      // only scheduled, or no race rows
    CheckRaces,   // race data without final results: count the rows first
    Open
};
KaisaiDayAction kaisaiDayAction(const KaisaiDayInfo& info);
// The day's stored races of stages 1 to 7 (JV database).
int countStoredRaces(const IBPP::Date& date);

// The coming special-entry races as the special-entry list shows them: one
// column per course in the order of its first race, one card per race.
#pragma once

#include "ibpp.h"

#include <map>
#include <string>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

// The statement of the list; its one parameter is "now" (races from
// tomorrow on, and those around the latest day of a grade "E" race).
extern const char* const kTokubetsuSql;

struct TokubetsuRaces {
    std::vector<std::string> places;                         // in the order of their first race
    std::map<std::string, std::vector<IBPP::Row>> races;     // each course's races in query order
    size_t MaxRows() const;
};

// Groups the rows of the statement by the course in their race code.
TokubetsuRaces groupTokubetsuRows(const std::vector<IBPP::Row>& rows);
// Reads the list as of `now` (JV database). Database errors pass on.
TokubetsuRaces loadTokubetsuRaces(const wxDateTime& now);

// The texts of one race card.
struct TokubetsuCell {
    wxString day;          // "%d日"
    wxString raceNum;      // "%dR"
    wxString name;         // short name, "(grade)" after it for the graded codes
    wxString distance;     // surface name and metres
    wxString conditions;   // race kind and condition names
    wxString nominations;  // "%d頭"
    int surfaceKind = 0;   // 1 turf, 2 dirt, 10 jump
};
TokubetsuCell tokubetsuCell(const IBPP::Row& row);

// The widths of `count` columns that share `room` pixels, the first ones a
// pixel wider where it does not divide evenly; none narrower than `least`
// (then they need more than the room).
std::vector<int> shareColumnWidths(int room, int count, int least);

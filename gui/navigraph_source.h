// What the navigraph reads of a race, and the navigraph panel as the race
// card sees it. The card and the printed output hold the same data in rows
// of their own column orders; a column layout names where each one is.
#pragma once

#include "ibpp.h"
#include "speed_idx.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

// 1-based columns of the race, runner and past-run rows.
struct NaviColumns {
    int raceRacecode, raceRacenum, raceHondai, raceGrade, raceShubetsu, raceKigou, raceJuuryou, raceJouken,
        raceTrack, raceKyori, raceHassou, raceTourokuTousuu;
    int runnerUmacode, runnerUmaban, runnerWakuban, runnerUmaname, runnerIjou;  // 0: the rows have none
    int pastRacecode, pastTrack, pastKyori, pastIjou;
};

namespace navi_layout {
// The printout's own reads (the print and navigraph statements).
inline constexpr NaviColumns kPrint{1, 4, 8, 10, 11, 12, 13, 14, 15, 17, 24, 26, 1, 2, 3, 4, 39, 1, 10, 11, 21};
// The race card window's row sets.
inline constexpr NaviColumns kRaceCard{1, 6, 8, 9, 10, 11, 12, 13, 14, 16, 21, 23, 1, 2, 3, 4, 41, 1, 7, 8, 18};
}  // namespace navi_layout

// The row sets one navigraph is built from; the pointers stay the caller's.
struct NavigraphSource {
    const IBPP::Row* raceRow = nullptr;
    const std::vector<IBPP::Row>* runnerRows = nullptr;
    const std::map<std::string, std::vector<IBPP::Row>>* pastRuns = nullptr;  // newest first
    const KakosouIdxMap* indices = nullptr;  // weight-adjusted, one per past-run row
    RaceIdxMeasures raceValues;
    const std::map<wxString, int>* orderByName = nullptr;  // runners without umaban or wakuban
    NaviColumns columns = navi_layout::kPrint;
};

// The navigraph panel of the race card's page 2.
class NavigraphView {
public:
    virtual ~NavigraphView() = default;
    virtual wxWindow* Window() = 0;
    // Builds the chart from the rows and repaints.
    virtual void Fill(const NavigraphSource& source) = 0;
    // The horse drawn on top (empty: none); repaints when it changes.
    virtual void SetHighlight(const std::string& umacode) = 0;
    // Keys (umacode + two-digit run index) of the runs drawn dimmed; the set stays the caller's.
    virtual void SetFilteredRuns(const std::set<std::string>* keys) = 0;
    // The past race of the first visible point whose label holds `pos`; empty for none.
    virtual std::string PastRaceAt(const wxPoint& pos) = 0;
};

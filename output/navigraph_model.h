// The navigraph of one race without a display: header texts, one row per
// shown runner with its five run texts, the plotted runs in their lists,
// the chart's centre and the race values.
#pragma once

#include "jvcode.h"
#include "navigraph_source.h"

#include <array>
#include <map>
#include <string>
#include <vector>

#include <wx/string.h>

// One plotted past run of one runner.
struct NaviHorseLine {
    int pace = 0;
    int agari = 0;  // adjusted to today's weight carried
    int speed = 0;
    int wakuban = 0;
    int umaban = 0;
    std::string pastRacecode;
    std::string umacode;
    int runIndex = 0;  // 0 the previous run
    bool otherSurface = false;
    bool scratchedToday = false;
    int labelHalf = 0;  // written when labels share a cell
};

struct NaviRunnerRow {
    std::string umacode;
    int umaban = 0;
    int wakuban = 0;
    wxString name;
    std::array<wxString, 5> runTexts;  // 0 the previous run
    std::array<bool, 5> otherSurface{};
};

struct NaviMark {
    int id = 0;
    wxString sirusi;
    std::string umacode;
};

struct NavigraphModel {
    wxString dateLine, raceLine, conditionsLine;
    std::vector<NaviRunnerRow> runners;
    std::array<std::vector<NaviHorseLine>, 5> runLists;
    std::map<std::string, std::vector<NaviHorseLine>> byHorse;
    std::vector<NaviHorseLine> allPoints;
    std::vector<NaviHorseLine> paceTop5, agariTop5;
    std::map<std::string, NaviMark> marks;
    int basePace = 0;
    int baseAgari = 0;
    double paceAverage = 0.0;  // unrounded
    double agariAverage = 0.0;
    int raceLevel = kNoIdx;
    float raceSenkoAverage = -9999.0f;
    int slowPaceThreshold = kNoIdx;
    bool loaded = false;
    bool tokubetsu = false;
};

namespace navigraph_sql {
extern const char* const kRace;
extern const char* const kTokubetsu;
extern const char* const kRunners;
extern const char* const kTokubetsuRunners;
extern const char* const kPastRuns;  // "%s" the stage filter; the codes bind the list
extern const char* const kMarks;
}  // namespace navigraph_sql

// Fills the model from the row sets (reads the race's marks) and sets loaded.
void buildNavigraphData(NavigraphModel& model, const NavigraphSource& source);

// The printout's own road: reads the race, its runners and their past runs,
// evaluates the field and builds the model. False when the race or its
// runners are missing. Database errors propagate.
bool loadNavigraphData(NavigraphModel& model, const std::string& racecode);

// The centre of the chart from the previous runs (base values and their
// unrounded averages).
struct NaviBase {
    int pace = 0, agari = 0;
    double paceAverage = 0.0, agariAverage = 0.0;
};
NaviBase navigraphBase(const std::vector<NaviHorseLine>& previousRuns, bool excludeLow);
// The pool points with fewer than five strictly greater values, in pool order.
std::vector<NaviHorseLine> navigraphTop5(const std::vector<NaviHorseLine>& pool, bool byAgari);
// The text of one past run: surface, distance in hundreds and its figures,
// or what happened to the runner.
wxString navigraphRunText(const JVCodeTrackRecord& track, int kyori, const SpeedIdxResult& r, const std::string& ijou);
// Frame of an entry by its order number in a field of `touroku` without frames.
int navigraphWakuban(int umaban, int touroku);

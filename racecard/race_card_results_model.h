// The results page of the race card without a display: the hand-over order
// of the results grid, the texts of the race information panel, the payout
// reads and the race memo's length rule.
#pragma once

#include "ibpp.h"

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

namespace racecard_sql {
extern const char* const kHaraimodosiInfo;
extern const char* const kHaraimodosi;
extern const char* const kRaceMemo;
extern const char* const kSaveRaceMemo;
}  // namespace racecard_sql

// 1-based header columns of the results information.
namespace header_col {
inline constexpr int kLap = 28, kFirst3f = 29, kFirst4f = 30, kLast3f = 31, kLast4f = 32, kCorner1 = 33;
}

// A stage from "3" to "7": the race has result data.
bool hasResultData(const IBPP::Row& header);

// Runner rows by confirmed finishing position (runner column 40), runners
// without one (0) last; equal positions keep their card order.
std::vector<IBPP::Row> orderByKakutei(std::vector<IBPP::Row> runners);

// A distance mark of the lap grid and the lap run up to it (tenths of a second).
struct LapMark {
    int distance = 0;
    int lap = 0;
    bool operator==(const LapMark&) const = default;
};
// The marks from distance mod 200 (200 for a multiple of 200) in steps of
// 200 to the distance, each with its lap; stops when the laps run out.
std::vector<LapMark> lapMarks(int distance, const std::vector<int32_t>& laps);

// What the information panel shows, in its order.
struct RaceInfoTexts {
    wxString kijunTime;  // "-.--.-" without a standard time
    wxString babaIdx;    // "---" without a track-condition index
    bool hasLaps = false;
    wxString first;  // "前半3F→4F"
    wxString last;   // "上がり4F→3F"
    std::vector<LapMark> laps;
    std::vector<wxString> corners;  // empty without corner data
};
// Reads the code tables and the index tables (standard time, track-condition index).
RaceInfoTexts raceInfoTexts(const IBPP::Row& header);

// The one-decimal text of a time in tenths ("%2.1f").
wxString tenthsText(int tenths);

// The race memo as stored: at most 1200 characters; `cut` tells whether
// the text was longer.
wxString raceMemoToStore(const wxString& text, bool* cut);

// The horse's race history without a display: the cells of one run, its
// indices, the sort keys of the 26 columns and what a double click opens.
#pragma once

#include "grid_sort.h"
#include "ibpp.h"
#include "speed_idx.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/colour.h>
#include <wx/string.h>

// Race code -> (adjusted-rank text, average-rank text).
using UmaRankMap = std::map<std::string, std::pair<wxString, wxString>>;

namespace uma_senreki {
inline constexpr int kColumnCount = 26;
enum Column { kKaisaibi = 0, kKaisai = 1, kRace = 2, kJouken = 3, kChakujun = 8, kJockey = 9, kKyori = 12,
              kIdx = 16, kBabaIdx = 17, kTsuukajun = 18, kAiteUma = 23, kAdjRank = 24, kAverageRank = 25 };
enum class Align { Default, Centre, Right, Renderer };
struct ColumnSpec {
    const char* label;
    int width;  // at 96 dpi
    const char* sortKey;
    Align align;
};
extern const ColumnSpec kColumns[kColumnCount];
}  // namespace uma_senreki

// The speed, pace, senko and agari indices of one history row.
void calcSenrekiSpeedIdx(SpeedIdxResult& out, const IBPP::Row& row);

// One history row as the grid shows it: texts (empty in the two renderer
// columns), the colours that differ from the grid's (invalid: default).
struct UmaSenrekiCells {
    std::array<wxString, uma_senreki::kColumnCount> text;
    std::array<wxColour, uma_senreki::kColumnCount> fore;
    std::array<wxColour, uma_senreki::kColumnCount> back;
    SpeedIdxResult idx;
    std::string tsuukajun;
};
UmaSenrekiCells makeUmaSenrekiCells(const IBPP::Row& row, const UmaRankMap& ranks);

// The track index of the run's day and surface (-9999 for other surfaces).
int senrekiBabaIdx(const IBPP::Row& row);

// What a double click on a cell opens.
struct UmaSenrekiAction {
    enum Kind { None, RaceSelect, RaceCard, Jockey, Uma } kind = None;
    IBPP::Date kaisaibi;
    std::string code;  // race, jockey or horse code
};
UmaSenrekiAction umaSenrekiAction(const IBPP::Row& row, int col);

// The 26 comparers of the history, by column order; the rank comparers read
// `ranks`, which must outlive them.
std::vector<std::unique_ptr<GridSortComparer>> makeUmaSenrekiComparers(const UmaRankMap& ranks);

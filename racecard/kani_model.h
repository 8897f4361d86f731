// What the compact pages of the race card compute without a display: the
// number and frame shown for a runner, the placing counts of a person, the
// races two runners met in, and the aptitude figures of a horse.
#pragma once

#include "chaku_kaisuu.h"

#include "ibpp.h"
#include "race_card_model.h"
#include "speed_idx.h"

#include <array>
#include <map>
#include <string>
#include <vector>

#include <wx/string.h>

// The number a runner is shown with: its own when number and frame are both
// set, else its provisional number (0 when it has none).
int kaniUmaban(const IBPP::Row& runner, const std::map<wxString, int>& entryNumbers);
// Its frame: its own when drawn, else the frame of the provisional number in
// a field of `tourokuTousuu` (the number itself for eight or fewer).
int kaniWakuban(const IBPP::Row& runner, const std::map<wxString, int>& entryNumbers, int tourokuTousuu);

// Earlier races that two or more of the runners ran, newest first; each
// entry lists the past-run rows of the runners in it, in runner order.
std::vector<std::vector<IBPP::Row>> buildTaisenRaces(const std::vector<IBPP::Row>& runners,
                                                    const PastRunRows& pastRuns);
// The three-line caption of a head-to-head race column from its first row.
wxString taisenRaceLabel(const IBPP::Row& pastRun);
// The position text of a past run in the head-to-head cells ("１着", "12着", an accident name, "－－").
wxString taisenChakuText(const IBPP::Row& pastRun);

// One aptitude column of one horse.
struct TekiseiStat {
    int bestIdx = -9999;
    std::array<int, 4> counts{};  // first, second, third, others
    int Total() const { return counts[0] + counts[1] + counts[2] + counts[3]; }
    // (first + second) x 100 / total; -100 without runs.
    double Rate() const;
};
// Same distance, within 200 m, same course, the surface, heavy or bad going.
using TekiseiStats = std::array<TekiseiStat, 5>;
// The figures of one horse on the surface of the race, from its past runs
// and their indices walked together.
TekiseiStats buildTekiseiStats(const IBPP::Row& header, const std::vector<IBPP::Row>& runs,
                               const std::vector<KakosouIdx>& indices);
// The captions of the five aptitude columns.
std::array<wxString, 5> tekiseiCaptions(const IBPP::Row& header);

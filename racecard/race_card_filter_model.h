// The past-run filter of the race card without a display: the values of
// its controls and the dimmed past-run keys they give.
#pragma once

#include "ibpp.h"
#include "race_card_model.h"
#include "speed_idx.h"

#include <set>
#include <string>
#include <vector>

#include <wx/string.h>

// The choices of the filter panel's boxes, item 0 "全" each.
struct KakosouFilterChoices {
    static std::vector<wxString> Speed();     // 114: 全, 100, 95 ... 0
    static std::vector<wxString> Senko();     // 115 and 116: 全, 30, 27 ... -30
    static std::vector<wxString> Distance();  // 122
    static std::vector<wxString> Place();     // 123
    static std::vector<wxString> Going();     // 124
    static std::vector<wxString> Period();    // 125
};

// What the controls hold; the default dims nothing.
struct KakosouFilterValues {
    int surface = 0;  // 0 全, 1 芝, 2 ダ
    wxString speed = "全", senko = "全", agari = "全";
    int distanceRadio = 0;  // 全, 同, ±20, ±40, ±60
    int distanceIndex = 0;  // box 122; its text is the choice of that index
    int place = 0;
    int going = 0;
    int period = 0;
};

// A typed threshold: one to three digits, optionally negative; -9999 otherwise.
int kakosouFilterThreshold(const wxString& text);
// The distance condition: box 122's distance, else the radio group's span.
int kakosouFilterDistance(const KakosouFilterValues& values, int raceDistance);
// The "%s%02d" keys of horse code and past-run index of every run (the ten
// latest of each horse) failing one of the conditions.
std::set<std::string> kakosouFilterKeys(const KakosouFilterValues& values, const IBPP::Row& header,
                                        const std::vector<IBPP::Row>& runners, const PastRunRows& pastRuns,
                                        const KakosouIdxMap& indices);

// The horse's analysis without a display: its history split into the
// buckets of eleven grids, and the texts of one bucket's row.
#pragma once

#include "ibpp.h"

#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/string.h>

struct AggregationBucket {
    wxString label;
    std::vector<IBPP::Row> rows;  // history order, each row at most once
};

struct AnalysisGrid {
    wxString title;
    std::vector<AggregationBucket> buckets;
};

// The eleven grids in page order (距離別(芝) first, 騎手別 last).
std::vector<AnalysisGrid> buildAnalysisGrids(const std::vector<IBPP::Row>& history);

// Days since the latest earlier run of the history, or -1 without one.
int restDays(const IBPP::Row& row, const std::vector<IBPP::Row>& history);

// One grid row: label, best speed index, the place counts and the top-two
// rate; colours invalid where the grid's default stays.
struct AggregationRowTexts {
    wxString label, best, counts, rate;
    wxColour bestColour, rateColour;
};
AggregationRowTexts makeAggregationRowTexts(const AggregationBucket& bucket);

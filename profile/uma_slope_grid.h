// The 調教 page of the horse profile: its slope workouts, newest day first.
#pragma once

#include "grid_sort.h"
#include "ibpp.h"

#include <vector>

class GridSlopeHelper : public GridHelper {
public:
    void SetupGrid() override;
    // Appends one row per workout (the page is filled once).
    void LoadRows() override;

    std::vector<IBPP::Row> rows;
};

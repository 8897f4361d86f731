// The odds page's grid: five matrices of the combinations grouped by their
// first horse and six popularity lists, built from the race's odds row.
#pragma once

#include "grid_sort.h"
#include "odds_row.h"

#include <cstdint>
#include <vector>

#include <wx/string.h>

// What a matrix reads of a runner.
struct OddsRunner {
    int umaban = 0;
    int wakuban = 0;
    wxString umaname;
};

// One combination of a popularity list.
struct NinkiEntry {
    wxString label;
    wxString odds;
    int32_t key = 0;
};

// The key of a combination without a price (no votes, cancelled, missing).
inline constexpr int32_t kNinkiNoOddsKey = 134217728;

// The entries of popularity view 8 to 13 in the order of their combinations;
// none for another view or without an odds row. The horse count is clamped
// to the 18 horses the arrays cover.
std::vector<NinkiEntry> buildNinkiEntries(int view, const OddsRow* odds);
// Sorts by key (equal keys keep their order) and gives each entry its rank:
// an entry whose key equals the one before shares its rank (1, 2, 2, 4).
std::vector<int> rankNinkiEntries(std::vector<NinkiEntry>& entries);

class GridOddsHelperBase : public GridHelper {
public:
    virtual void SetRows(const std::vector<IBPP::Row>& rows) = 0;
    virtual void SetOddsRow(const OddsRow* odds) = 0;
    virtual void SetView(int type, int value) = 0;
    virtual void ShowNinkiList(std::vector<NinkiEntry> entries, int rankWidth, int labelWidth, int oddsWidth) = 0;
};

class GridOddsHelper : public GridOddsHelperBase {
public:
    // Views 3 to 13 (the tool id minus 140); value is the axis horse of 6 and 7.
    void LoadRows() override;
    void SetupGrid() override;

    // The race card's runner rows (number, frame and name read), by number.
    void SetRows(const std::vector<IBPP::Row>& rows) override;
    void SetRunners(std::vector<OddsRunner> runners);
    void SetOddsRow(const OddsRow* odds) override { oddsRow = odds; }
    void SetView(int type, int value) override
    {
        viewType = type;
        viewValue = value;
    }
    void ShowNinkiList(std::vector<NinkiEntry> entries, int rankWidth, int labelWidth, int oddsWidth) override;

    int ViewType() const { return viewType; }
    int ViewValue() const { return viewValue; }

private:
    struct Matrix;
    void ShowMatrix(const Matrix& m);
    void ClearGrid();
    const OddsRunner* RunnerOf(int umaban) const;

    std::vector<OddsRunner> runnerRows;
    const OddsRow* oddsRow = nullptr;
    int viewType = 3;
    int viewValue = 1;
};

// The 成績 page of the horse profile: the race history, one run per row,
// with the rank texts of ランク取得 and the sorter of its 26 columns.
#pragma once

#include "senreki_grid.h"
#include "uma_senreki_model.h"

#include <string>

class GridUmaSenrekiHelper : public GridSenrekiHelper {
public:
    explicit GridUmaSenrekiHelper(std::string umacode) : umacode_(std::move(umacode)) {}

    void SetupGrid() override;
    void LoadRows() override;
    void OnCellAction(int row, int col) override;
    wxString GetSortKey(int col) const override;
    void SortRows(GridSortComparer* comparer) override;

    // Computes the ranks of every history race under the wait cursor of
    // `busy` (when given); the map is replaced only when every race was done
    // (a database error is shown after the cursor came back, and keeps the
    // old map).
    bool UpdateRanks(wxWindow* busy = nullptr);
    const UmaRankMap& Ranks() const { return ranks_; }
    const std::string& Umacode() const { return umacode_; }

private:
    std::string umacode_;
    UmaRankMap ranks_;
};

// The history's sorter: the 26 named comparers of its columns.
class UmaSenrekiSorter : public GridSorter {
public:
    explicit UmaSenrekiSorter(const GridUmaSenrekiHelper& helper);
};

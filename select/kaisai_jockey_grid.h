// The jockeys page of the race selection window: every jockey with a runner
// on the day, this year's counts and rates, the course and the day's rides.
#pragma once

#include "chaku_kaisuu_draw.h"
#include "grid_sort.h"
#include "ibpp.h"
#include "kaisai_jockey_model.h"

#include <memory>
#include <vector>

class GridKaisaiJockeyHelper : public GridHelper {
public:
    // The day the page lists; nothing is read until Reload.
    explicit GridKaisaiJockeyHelper(const IBPP::Date& kaisaibi);
    ~GridKaisaiJockeyHelper() override;

    // Reads the day's jockeys and rides again (until a load found every ride
    // final) and sorts them: by the current comparer in the direction the
    // user left it, at first by "place". A database error is shown and the
    // rows shown before stay; false then. Follow it with LoadRows.
    bool Reload();

    void SetupGrid() override;
    void LoadRows() override;
    wxString GetSortKey(int col) const override;
    void SortRows(GridSortComparer* comparer) override;
    // Name: the jockey's profile; a filled race cell: that race's card.
    void OnCellAction(int row, int col) override;

    const std::vector<KaisaiJockeyRow>& Rows() const { return rows_; }
    bool AllRidesFinal() const { return allRidesFinal_; }
    GridSorter& Sorter();

    class KaisaiJockeySorter;
    class NameComparer;
    class KijouCountComparer;
    class ChakudosuuComparer;
    class RitsuComparer;
    class PlaceComparer;

    // The counts of this year, three digits to a slot on white.
    class ChakuKaisuuRenderer : public ChakuKaisuuCellRenderer {
    public:
        explicit ChakuKaisuuRenderer(const ChakuKaisuu& counts) : ChakuKaisuuCellRenderer(counts, 3) {}
    };

    static constexpr int kRaceColumn = 8;  // column of race 1; race n is column 7 + n
    static constexpr int kColumnCount = 20;

private:
    IBPP::Date kaisaibi_;
    std::vector<KaisaiJockeyRow> rows_;
    bool allRidesFinal_ = false;
    std::unique_ptr<KaisaiJockeySorter> sorter_;
};

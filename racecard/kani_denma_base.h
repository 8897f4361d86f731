// The compact pages of the race card: one row per runner, the common runner
// columns, one colour rule chain for every cell, the mark and check-list
// menus, the profile jumps and sorting by the cell texts.
#pragma once

#include "grid_sort.h"
#include "race_card_model.h"
#include "race_card_rows.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <wx/grid.h>
#include <wx/menu.h>

class GridKaniDenmaHelperBase : public GridHelper, public RaceCardRows {
public:
    // The two pointers are the card's: its filtered past runs and its odds holder.
    GridKaniDenmaHelperBase(const std::set<std::string>* excludedPastRuns, const OddsRowPtr* oddsRow);
    ~GridKaniDenmaHelperBase() override;

    // The marks of the race and the check lists of the runners.
    void LoadMarksAndChecks();
    // Rows as many as runners, every cell cleared in the row's colours, and
    // ruled-out horses hidden when the card hides them.
    void PrepareRows();
    void LoadRows() override { PrepareRows(); }
    // The mark column again after a memo or mark changed elsewhere.
    virtual void RefreshMarks();

    void OnCellAction(int row, int col) override;
    void OnCellRightClick(int row, int col) override;
    void SortRows(GridSortComparer* comparer) override;
    std::unique_ptr<GridSortComparer> CreateTextComparer(int col) override;
    std::unique_ptr<GridSortComparer> CreateNumericComparer(int col) override;

    // The colour rule chain: accident, ruled out, filtered past run (k >= 0),
    // else the colour, else the fallback.
    wxColour GetCellBackgroundColour(int row, const wxColour& colour, const wxColour& fallback = wxNullColour,
                                     int k = -1) const;
    wxColour GetCellTextColour(int row, const wxColour& colour, const wxColour& fallback = wxNullColour,
                               int k = -1) const;
    void SetCellBackground(int row, int col, const wxColour& colour, const wxColour& fallback = wxNullColour);
    void SetCellForeground(int row, int col, const wxColour& colour);

    // The prediction-mark menu of a horse, popped up on the grid.
    void ShowSirusiMenu(const std::string& racecode, const std::string& umacode);

    const OddsRowPtr& Odds() const;
    bool IsKesiUma(const std::string& umacode) const;

    // Chooses an item of a popped-up menu (wxID_NONE: none); the grid's popup by default.
    std::function<int(wxMenu&)> choosePopupItem;

protected:
    enum class Common { Umaban, Sirusi, UmaName, Blinker, Seirei, Minarai, Jockey, Futan, Trainer, Odds, Tenkai,
                        Chakujun };
    static const Common kCommonRun[11];
    struct ColumnSpec {
        const char* label;
        int width;  // at 96 dpi
    };
    // Appends the columns with their labels and scaled widths.
    void AddColumns(const std::vector<ColumnSpec>& columns);
    // One common column of one row.
    void FillCommon(int row, int col, Common kind);
    // The common columns of the usual order from col 0 to 10.
    void FillCommonRun(int row);
    // Zero width for a column that a special-entry card does not show.
    void HideColumn(int col);
    // The key of the common columns: "TanshouOdds" only with odds.
    wxString CommonSortKey(Common kind) const;
    // The key of column 0 to 10 in the usual order.
    wxString CommonRunSortKey(int col) const;
    // Gives the cell the plain renderer back.
    void ResetRenderer(int row, int col);

    // Columns that open the profiles on a double click (-1: none).
    int umaCol = 2, jockeyCol = 6, trainerCol = 8;
    // Column of the marks shown by RefreshMarks.
    int sirusiCol = 1;

    std::map<std::string, IBPP::Row> sirusiRows;
    std::map<std::string, IBPP::Row> checkRows;
    const std::set<std::string>* excludedPastRuns;
    const OddsRowPtr* oddsRow;

private:
    wxString SirusiText(const std::string& umacode) const;
    template <class Base>
    class SnapshotComparer;
};

// The results page's grid: the runners in finishing order with their run,
// or beside the first five columns one wide text: the user's results memo
// (edited by a double click) or a text of the comment database.
#pragma once

#include "race_card_model.h"
#include "senreki_grid.h"

#include <map>
#include <string>
#include <vector>

class GridSeisekiSenrekiHelper : public GridSenrekiHelper {
public:
    enum Column { kChakujun = 0, kWaku = 1, kUmaban = 2, kSirusi = 3, kUmaName = 4, kJockey = 7, kTimesa = 10,
                  kChakusa = 11, kIdx = 12, kNinki = 15, kTrainer = 18, kRank = 21, kSeisekiMemo = 22,
                  kVuxComment = 23, kVuxMemo = 24, kColumnCount = 25 };

    // The race card's hand-over: its runners in finishing order (0 last) and the race.
    void SetData(const IBPP::Row& race, const std::vector<IBPP::Row>& runners, const UmaIdxSummaryMap& summaries);

    void SetupGrid() override;
    // The rows of the mode; a database error is shown and leaves only complete rows.
    void LoadRows() override;
    void OnCellAction(int row, int col) override;
    void OnCellRightClick(int row, int col) override;
    wxString GetSortKey(int col) const override;
    void SortRows(GridSortComparer* comparer) override;
    // The mark column again.
    void RefreshCells() override;

    // 1 results, 2 results memo, 3 comment, 4 comment memo.
    void SetMode(int mode);
    int Mode() const { return mode; }
    void ApplyStandardLayout();

    // Chooses an item of the check-list menu (wxID_NONE: none); the menu pops up by default.
    std::function<int(wxMenu&)> choosePopupItem;

private:
    void Fill();
    void LoadMarksAndChecks();
    void FillRow(int row, const IBPP::Row& r);
    // The text column of modes 2 to 4: its text, then the column grows to hold it.
    void FillTextCell(int row, int col, const wxString& text);
    wxString ReadModeText(const IBPP::Row& r) const;
    std::string Racecode() const;

    IBPP::Row raceRow;
    UmaIdxSummaryMap umaSummaries;
    std::map<std::string, IBPP::Row> sirusiRows;
    std::map<std::string, IBPP::Row> checkRows;
    int mode = 1;
};

// The results grid on `parent` (a grid named "grid"; the caller places it),
// attached and deleted with its grid.
GridSeisekiSenrekiHelper* createSeisekiGrid(wxWindow* parent, bool largeFont);

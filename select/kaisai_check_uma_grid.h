// The check-horse page of the race selection window: every runner of the
// day whose horse is on one of the user's check lists.
#pragma once

#include "grid_sort.h"
#include "ibpp.h"

#include <vector>

class GridKaisaiCheckUmaList : public GridHelper {
public:
    // One listed runner: its race row (JV database), its check row (user
    // database: horse code, list colour, mark, memo) and the memo shown.
    struct Entry {
        IBPP::Row race;
        IBPP::Row check;
        wxString memo;
    };

    GridKaisaiCheckUmaList() = default;
    ~GridKaisaiCheckUmaList() override = default;

    // Reads the checked runners of the day. A database error is shown and
    // the rows read before stay; false then. Follow it with LoadRows.
    bool LoadCheckUma(const IBPP::Date& kaisaibi);

    void SetupGrid() override;
    void LoadRows() override;
    // Race columns: the card; name, jockey, trainer: the profiles; memo: its edit.
    void OnCellAction(int row, int col) override;

    const std::vector<Entry>& Entries() const { return entries_; }

    static constexpr int kMemoColumn = 19;
    static constexpr int kColumnCount = 20;

private:
    void EditMemo(int row);
    // Widens a column to the text width + `margin`; columns never narrow.
    void Widen(int col, const wxString& text, int margin);

    std::vector<Entry> entries_;
};

// The race card's three memo pages over the compact base: the horse memo,
// the prediction memo of this race and the results memo of the horse's
// previous run, each in one wide column that a double click edits.
#pragma once

#include "kani_pages.h"
#include "memo_edit.h"

#include <optional>

class GridMemoPageBase : public GridKaniPageBase {
public:
    GridMemoPageBase(const std::set<std::string>* excludedPastRuns, const OddsRowPtr* oddsRow, const char* label);
    void SetupGrid() override;
    void Fill() override;
    wxString GetSortKey(int col) const override;
    // Column 11 edits the row's memo; the others are the base's.
    void OnCellAction(int row, int col) override;
    void RefreshMarks() override;

    static constexpr int kMemoCol = 11;
    // The memo of a runner, none for a horse without registration number
    // (and, on the previous-run page, one without past runs).
    virtual std::optional<MemoTarget> TargetOf(int row) const = 0;

private:
    void FillMemoColumn();
    const char* label_;
};

class GridUmaMemoHelper : public GridMemoPageBase {
public:
    GridUmaMemoHelper(const std::set<std::string>* excludedPastRuns, const OddsRowPtr* oddsRow);
    std::optional<MemoTarget> TargetOf(int row) const override;
};

class GridYosouMemoHelper : public GridMemoPageBase {
public:
    GridYosouMemoHelper(const std::set<std::string>* excludedPastRuns, const OddsRowPtr* oddsRow);
    std::optional<MemoTarget> TargetOf(int row) const override;
};

class GridZensouMemoHelper : public GridMemoPageBase {
public:
    GridZensouMemoHelper(const std::set<std::string>* excludedPastRuns, const OddsRowPtr* oddsRow);
    std::optional<MemoTarget> TargetOf(int row) const override;
};

/*
 * Fills the race card's three memo pages. The base lays out thirteen columns, fills the shared
 * runner columns and the finishing order, and writes each row's memo into column 11. Which memo
 * belongs to a row comes from the subclass's TargetOf, which filling, mark refreshes and double
 * clicks all go through, so a row without a target shows and edits nothing. The three pages differ
 * only in their label and in how TargetOf builds the target from the horse code.
 */
#include "memo_pages.h"

#include "db_error_report.h"
#include "dbaccess.h"
#include "race_helpers.h"
#include "text_convert.h"

namespace {

std::string umacodeOf(const IBPP::Row& r)
{
    // A null code column gives an empty string, which the TargetOf overrides pass to
    // isRegisteredUmacode like any other code.
    return r->IsNull(runner_col::kUmacode) ? std::string() : ibppGet<std::string>(r, runner_col::kUmacode);
}

}  // namespace

GridMemoPageBase::GridMemoPageBase(const std::set<std::string>* excluded, const OddsRowPtr* odds, const char* label)
    : GridKaniPageBase(excluded, odds), label_(label)
{
}

void GridMemoPageBase::SetupGrid()
{
    GridHelper::SetupGrid();
    // Index 9 is the win odds, index 11 is label_ (kMemoCol) and index 12 is the finishing order.
    AddColumns({{"番", 20}, {"印", 18}, {"馬名", 110}, {"B", 18}, {"性齢", 32}, {"習", 18}, {"騎手名", 60},
                {"斤量", 34}, {"調教師名", 60}, {"単ｵｯｽﾞ", 40}, {"展開", 40}, {label_, 500}, {"着順", 30}});
}

wxString GridMemoPageBase::GetSortKey(int col) const
{
    if (col <= 10) return CommonRunSortKey(col);
    // Column 12 sorts by finishing order; the memo column gets an empty key.
    return col == 12 ? "Chakujun" : "";
}

void GridMemoPageBase::Fill()
{
    LoadMarksAndChecks();
    PrepareRows();
    // A special-entry card hides the finishing order and win odds columns, though they are still
    // filled below.
    if (tokubetsu) {
        HideColumn(12);
        HideColumn(9);
    }
    for (int i = 0; i < RunnerCount(); ++i) {
        FillCommonRun(i);
        FillCommon(i, 12, Common::Chakujun);
    }
    FillMemoColumn();
}

void GridMemoPageBase::RefreshMarks()
{
    GridKaniPageBase::RefreshMarks();
    if (grid) FillMemoColumn();
}

void GridMemoPageBase::FillMemoColumn()
{
    for (int i = 0; i < RunnerCount() && i < grid->GetNumberRows(); ++i) {
        // Cleared first, so a row without a target, or whose read fails, keeps no memo from an
        // earlier fill.
        grid->SetCellValue(i, kMemoCol, wxString());
        const std::optional<MemoTarget> target = TargetOf(i);
        if (!target) continue;
        // A failed read leaves this cell empty; the other rows are still read.
        try {
            grid->SetCellValue(i, kMemoCol, readMemo(*target));
        } catch (const IBPP::Exception&) {
        }
    }
    grid->ForceRefresh();
}

void GridMemoPageBase::OnCellAction(int row, int col)
{
    if (col != kMemoCol) {
        GridKaniPageBase::OnCellAction(row, col);
        return;
    }
    // The row is checked against the runner count before TargetOf reads Runner(row).
    if (!grid || row < 0 || row >= RunnerCount()) return;
    const std::optional<MemoTarget> target = TargetOf(row);
    if (!target) return;
    // The grid follows the item the edit sends, as every other card does.
    runReportingDbError([&] { editStoredMemo(*target); });
}

GridUmaMemoHelper::GridUmaMemoHelper(const std::set<std::string>* excluded, const OddsRowPtr* odds)
    : GridMemoPageBase(excluded, odds, "馬メモ")
{
}

// On every memo page here, a horse without registration number has no memo:
// its code is 0000000000, and one memo would be shared by all such horses.
std::optional<MemoTarget> GridUmaMemoHelper::TargetOf(int row) const
{
    const std::string umacode = umacodeOf(Runner(row));
    if (!isRegisteredUmacode(umacode)) return std::nullopt;
    return umaMemoTarget(umacode);
}

GridYosouMemoHelper::GridYosouMemoHelper(const std::set<std::string>* excluded, const OddsRowPtr* odds)
    : GridMemoPageBase(excluded, odds, "予想メモ")
{
}

std::optional<MemoTarget> GridYosouMemoHelper::TargetOf(int row) const
{
    const std::string umacode = umacodeOf(Runner(row));
    if (!isRegisteredUmacode(umacode)) return std::nullopt;
    return yosouMemoTarget(Racecode(), umacode);
}

GridZensouMemoHelper::GridZensouMemoHelper(const std::set<std::string>* excluded, const OddsRowPtr* odds)
    : GridMemoPageBase(excluded, odds, "前走メモ")
{
}

std::optional<MemoTarget> GridZensouMemoHelper::TargetOf(int row) const
{
    const std::string umacode = umacodeOf(Runner(row));
    if (!isRegisteredUmacode(umacode)) return std::nullopt;
    const auto& runs = PastRunsOf(umacode);
    if (runs.empty()) return std::nullopt;
    // The first row of the horse's past runs gives column 1, which goes with the horse code into
    // the target.
    return seisekiMemoTarget(ibppGet<std::string>(runs.front(), 1), umacode, SeisekiMemoWording::Zensou);
}

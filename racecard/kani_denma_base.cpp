/*
 * Shared base of the race card's compact-page grid helpers. It holds the runners, the race header,
 * the marks and check rows, and pointers to the excluded past-run keys and the odds. PrepareRows
 * sizes and clears the grid and gives each row its base colours, FillCommon writes the columns
 * most pages share, and the colour getters rank withdrawn, marked and filtered runners above any
 * colour a page asks for. Sorting reorders `runnerRows` itself. Comparers made by
 * CreateTextComparer and CreateNumericComparer sort by a snapshot of the grid texts taken just
 * before the sort, and the cell handlers open profiles or show menus for the clicked runner.
 */
#include "kani_denma_base.h"

#include "check_uma.h"
#include "dbaccess.h"
#include "format.h"
#include "jvcode.h"
#include "kani_model.h"
#include "mdi_child.h"
#include "odds_text.h"
#include "openers.h"
#include "race_card_frame.h"
#include "race_helpers.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <unordered_map>

namespace {


// Reads a column as text.
std::string text(const IBPP::Row& r, int col) { return ibppGet<std::string>(r, col); }
// Reads a column as an int.
int num(const IBPP::Row& r, int col) { return ibppGet<int>(r, col); }

// Returned by Odds() when the helper was given no odds holder.
const OddsRowPtr kNoOdds;

}  // namespace

// The per-column comparers over the texts the cells showed when the sort began.
template <class Base>
class GridKaniDenmaHelperBase::SnapshotComparer : public Base {
public:
    // The base comparer is given a key function that reads the snapshot, not the live grid.
    SnapshotComparer(GridKaniDenmaHelperBase& helper, int col)
        : Base(helper.GetGrid(), col, [this](const IBPP::Row& r) { return TextOf(r); }), helper_(helper), col_(col)
    {
    }
    // Row i of the grid is taken as runner i, so this must run before the runners are reordered.
    // Runners beyond the grid's row count, or all runners when there is no table, get empty text.
    void OnDirectionChanged() override
    {
        snapshot_.clear();
        wxGridTableBase* t = helper_.GetTable();
        for (int i = 0; i < helper_.RunnerCount(); ++i)
            snapshot_[helper_.Runner(i).intf()] = t && i < t->GetNumberRows() ? t->GetValue(i, col_) : wxString();
    }

private:
    // A row absent from the snapshot gets empty text.
    wxString TextOf(const IBPP::Row& r) const
    {
        const auto it = snapshot_.find(r.intf());
        return it == snapshot_.end() ? wxString() : it->second;
    }
    GridKaniDenmaHelperBase& helper_;
    int col_;
    // Keyed by each row's interface pointer, so a row keeps its entry however the runner list is
    // reordered.
    std::unordered_map<const void*, wxString> snapshot_;
};

GridKaniDenmaHelperBase::GridKaniDenmaHelperBase(const std::set<std::string>* excluded, const OddsRowPtr* odds)
    : excludedPastRuns(excluded), oddsRow(odds)
{
}

GridKaniDenmaHelperBase::~GridKaniDenmaHelperBase() = default;

// Never returns a dangling reference: without a holder it returns kNoOdds, which is empty.
const OddsRowPtr& GridKaniDenmaHelperBase::Odds() const { return oddsRow ? *oddsRow : kNoOdds; }

// True only when the horse has a mark row and that row's column 1 holds -9999.
bool GridKaniDenmaHelperBase::IsKesiUma(const std::string& umacode) const
{
    const auto it = sirusiRows.find(umacode);
    return it != sirusiRows.end() && num(it->second, 1) == -9999;
}

// Column 2 of the horse's mark row, or empty text when the horse has no mark row.
wxString GridKaniDenmaHelperBase::SirusiText(const std::string& umacode) const
{
    const auto it = sirusiRows.find(umacode);
    return it == sirusiRows.end() ? wxString() : ibppGetWxString(it->second, 2);
}

// Both maps are cleared first, so a helper without a race header ends up with no marks and no
// checks.
void GridKaniDenmaHelperBase::LoadMarksAndChecks()
{
    sirusiRows.clear();
    checkRows.clear();
    if (!raceRow) return;
    sirusiRows = readSirusiRows(Racecode());
    // The horse codes are bound as a list, never pasted into the statement.
    if (!runnerRows.empty()) checkRows = readCheckUmaRows(runnerRows);
}

void GridKaniDenmaHelperBase::PrepareRows()
{
    const int want = RunnerCount();
    // Rows are deleted and appended only when the count differs. Every cell is still cleared and
    // recoloured on each call.
    if (grid->GetNumberRows() != want) {
        if (grid->GetNumberRows() > 0) grid->DeleteRows(0, grid->GetNumberRows());
        if (want > 0) grid->AppendRows(want);
    }
    const int cols = grid->GetNumberCols();
    for (int i = 0; i < want; ++i) {
        // The row's base colours come from the same priority rules every other cell uses.
        const wxColour back = GetCellBackgroundColour(i, *wxWHITE), fore = GetCellTextColour(i, *wxBLACK);
        for (int c = 0; c < cols; ++c) {
            grid->SetCellBackgroundColour(i, c, back);
            grid->SetCellTextColour(i, c, fore);
            grid->SetCellValue(i, c, wxString());
        }
    }
    // The setting name and its default depend on `tokubetsu`. Those rows are hidden by default
    // only when `tokubetsu` is set.
    const bool hide = getUserSettingLong(tokubetsu ? "TokubetsuKesiUmaInvisible" : "DenmaKesiUmaInvisible",
                                         tokubetsu ? 1 : 0) != 0;
    for (int i = 0; i < want; ++i)
        grid->SetRowSize(i, hide && IsKesiUma(text(Runner(i), runner_col::kUmacode)) ? 0 : grid->GetDefaultRowSize());
}

void GridKaniDenmaHelperBase::RefreshMarks()
{
    LoadMarksAndChecks();
    // Rewrites only the mark column, and only for rows that exist in both the grid and the runner
    // list.
    for (int i = 0; i < RunnerCount() && i < grid->GetNumberRows(); ++i)
        grid->SetCellValue(i, sirusiCol, SirusiText(text(Runner(i), runner_col::kUmacode)));
    grid->ForceRefresh();
}

// Checks in order: a runner whose abnormality code passes isTorikesiJogai gets light grey, a
// runner passing IsKesiUma gets white, and a runner whose past run `k` is excluded also gets
// white. The excluded key is the horse code plus k in two digits, so past run 3 looks up umacode +
// "03". Only after these come `colour`, `fallback` and finally white.
wxColour GridKaniDenmaHelperBase::GetCellBackgroundColour(int row, const wxColour& colour, const wxColour& fallback,
                                                          int k) const
{
    if (row >= 0 && row < RunnerCount()) {
        const IBPP::Row& r = Runner(row);
        const std::string umacode = text(r, runner_col::kUmacode);
        if (isTorikesiJogai(getJVCodeIjou(text(r, runner_col::kIjou)).code)) return lightGreyColour;
        if (IsKesiUma(umacode)) return *wxWHITE;
        if (k >= 0 && excludedPastRuns && excludedPastRuns->count(umacode + wxString::Format("%02d", k).ToStdString()))
            return *wxWHITE;
    }
    if (colour.IsOk()) return colour;
    if (fallback.IsOk()) return fallback;
    return *wxWHITE;
}

// Uses the same checks in the same order as the background, giving dark grey, light grey and light
// grey, then falls back to black.
wxColour GridKaniDenmaHelperBase::GetCellTextColour(int row, const wxColour& colour, const wxColour& fallback,
                                                    int k) const
{
    if (row >= 0 && row < RunnerCount()) {
        const IBPP::Row& r = Runner(row);
        const std::string umacode = text(r, runner_col::kUmacode);
        if (isTorikesiJogai(getJVCodeIjou(text(r, runner_col::kIjou)).code)) return darkGreyColour;
        if (IsKesiUma(umacode)) return lightGreyColour;
        if (k >= 0 && excludedPastRuns && excludedPastRuns->count(umacode + wxString::Format("%02d", k).ToStdString()))
            return lightGreyColour;
    }
    if (colour.IsOk()) return colour;
    if (fallback.IsOk()) return fallback;
    return *wxBLACK;
}

void GridKaniDenmaHelperBase::SetCellBackground(int row, int col, const wxColour& colour, const wxColour& fallback)
{
    grid->SetCellBackgroundColour(row, col, GetCellBackgroundColour(row, colour, fallback));
}

void GridKaniDenmaHelperBase::SetCellForeground(int row, int col, const wxColour& colour)
{
    grid->SetCellTextColour(row, col, GetCellTextColour(row, colour));
}

// New columns go after the existing ones, so pages can call this more than once.
void GridKaniDenmaHelperBase::AddColumns(const std::vector<ColumnSpec>& columns)
{
    const int first = grid->GetNumberCols();
    grid->AppendCols(static_cast<int>(columns.size()));
    for (size_t j = 0; j < columns.size(); ++j) {
        const int c = first + static_cast<int>(j);
        grid->SetColLabelValue(c, u8(columns[j].label));
        grid->SetColSize(c, ScaleWidth(columns[j].width));
    }
}

// Hides the column by giving it width 0, which keeps the indices of the later columns unchanged.
void GridKaniDenmaHelperBase::HideColumn(int col) { grid->SetColSize(col, 0); }

void GridKaniDenmaHelperBase::ResetRenderer(int row, int col) { grid->SetCellRenderer(row, col, nullptr); }

wxString GridKaniDenmaHelperBase::CommonSortKey(Common kind) const
{
    switch (kind) {
    case Common::Umaban: return "Umaban";
    case Common::Sirusi: return "Sirusi";
    case Common::UmaName: return "UmaName";
    case Common::Seirei: return "Nenrei";
    case Common::Futan: return "Futan";
    // Without odds the odds column gets an empty sort key.
    case Common::Odds: return Odds() ? "TanshouOdds" : "";
    case Common::Tenkai: return "TenkaiSihyou";
    case Common::Chakujun: return "Chakujun";
    default: return {};
    }
}

// The common columns from 0 to 10 in the order most pages show them.
const GridKaniDenmaHelperBase::Common GridKaniDenmaHelperBase::kCommonRun[11] = {
    Common::Umaban, Common::Sirusi, Common::UmaName, Common::Blinker, Common::Seirei, Common::Minarai,
    Common::Jockey, Common::Futan,  Common::Trainer, Common::Odds,    Common::Tenkai};

// Columns outside 0..10 get an empty key.
wxString GridKaniDenmaHelperBase::CommonRunSortKey(int col) const
{
    return col >= 0 && col < 11 ? CommonSortKey(kCommonRun[col]) : wxString();
}

void GridKaniDenmaHelperBase::FillCommonRun(int row)
{
    for (int c = 0; c < 11; ++c) FillCommon(row, c, kCommonRun[c]);
}

void GridKaniDenmaHelperBase::FillCommon(int row, int col, Common kind)
{
    const IBPP::Row& r = Runner(row);
    const std::string umacode = text(r, runner_col::kUmacode);
    auto align = [&](int h) { grid->SetCellAlignment(row, col, h, wxALIGN_CENTRE); };
    switch (kind) {
    case Common::Umaban: {
        // Without a race header the registered-runner count is 0.
        const int n = raceRow ? num(raceRow, header_col::kTourokuTousuu) : 0;
        const int waku = kaniWakuban(r, entryNumbers, n);
        grid->SetCellValue(row, col, wxString::Format("%d", kaniUmaban(r, entryNumbers)));
        align(wxALIGN_CENTRE);
        SetCellBackground(row, col, getWakuColour(static_cast<uint32_t>(waku)));
        SetCellForeground(row, col, getWakuTextColour(static_cast<uint32_t>(waku)));
        break;
    }
    case Common::Sirusi:
        grid->SetCellValue(row, col, SirusiText(umacode));
        align(wxALIGN_CENTRE);
        break;
    case Common::UmaName: {
        // The name is cut to 11 characters. Its background is light yellow unless the horse's
        // check row carries a valid colour.
        grid->SetCellValue(row, col, ibppGetWxString(r, runner_col::kUmaname).Left(11));
        wxColour back = lightYellowColour;
        if (const auto it = checkRows.find(umacode); it != checkRows.end()) {
            CheckUmaInfo info;
            readCheckUmaInfo(it->second, info);
            if (info.colour.IsOk()) back = info.colour;
        }
        SetCellBackground(row, col, back);
        break;
    }
    case Common::Blinker:
        grid->SetCellValue(row, col, text(r, runner_col::kBlinker) == "1" ? "B" : "");
        align(wxALIGN_CENTRE);
        break;
    case Common::Seirei: {
        const int age = runnerAge(r, Racecode());
        const wxString sex(getJVCodeHorseSex(text(r, runner_col::kSex)).name2);
        // Ages 1 to 9 use full-width digits, 10 and up use half-width digits, and anything else
        // shows a dash.
        const wxString ageText = age >= 1 && age <= 9 ? wxString(toZenkakuNumber(age))
                                 : age > 9            ? wxString::Format("%d", age)
                                                      : u8("－");
        grid->SetCellValue(row, col, sex + ageText);
        align(wxALIGN_CENTRE);
        SetCellBackground(row, col, lightPinkColour);
        break;
    }
    case Common::Minarai:
        grid->SetCellValue(row, col, wxString(getJVCodeMinarai(num(r, runner_col::kMinarai)).name1));
        align(wxALIGN_CENTRE);
        break;
    case Common::Jockey: {
        grid->SetCellValue(row, col, ibppGetWxString(r, runner_col::kJockeyName));
        align(wxALIGN_LEFT);
        // The jockey text is red whenever the jockey-code column of that field is not null.
        if (!r->IsNull(runner_col::kBcJockeyCode)) SetCellForeground(row, col, *wxRED);
        bool changed = false;
        // Counts as changed when the horse has no past runs, or when the latest past run's jockey
        // code, read from column 20, differs from today's jockey. Without any past-run data
        // nothing counts as changed.
        if (HasPastRuns()) {
            const auto& runs = PastRunsOf(umacode);
            if (runs.empty()) {
                changed = true;
            } else {
                // An unknown jockey ("00000") is the same jockey when the names match.
                const std::string code = text(runs.front(), 20);
                changed = !(code == text(r, runner_col::kJockeyCode)
                            || (code == "00000" && text(runs.front(), 21) == text(r, runner_col::kJockeyName)));
            }
        }
        SetCellBackground(row, col, changed ? lightBlueColour : lightCyanColour);
        break;
    }
    case Common::Futan: {
        const int futan = num(r, runner_col::kFutan);
        // Weight is stored in tenths: 560 shows as "56" and 565 as "56.5". Values below 1 give
        // empty text.
        grid->SetCellValue(row, col, futan < 1          ? wxString()
                                     : futan % 10 != 0 ? wxString::Format("%1.1f", futan / 10.0)
                                                       : wxString::Format("%d", futan / 10));
        align(wxALIGN_CENTRE);
        const int bc = num(r, runner_col::kBcFutan);
        // The weight text is red only when the other weight field is not null, is non-zero and
        // differs from this one.
        if (!r->IsNull(runner_col::kBcFutan) && bc != 0 && bc != futan) SetCellForeground(row, col, *wxRED);
        break;
    }
    case Common::Trainer: {
        grid->SetCellValue(row, col, ibppGetWxString(r, runner_col::kTrainerName));
        align(wxALIGN_LEFT);
        const std::string touzai = getJVCodeTouzai(text(r, runner_col::kTouzai)).code;
        // Touzai code "1", code "2" and any other code each get their own green shade.
        SetCellBackground(row, col, touzai == "1"   ? wxColour(192, 255, 192)
                                    : touzai == "2" ? wxColour(128, 255, 192)
                                                    : wxColour(192, 255, 128));
        break;
    }
    case Common::Odds: {
        // When `tokubetsu` is set the odds cell is left as PrepareRows cleared it.
        if (tokubetsu) break;
        const OddsRowPtr& odds = Odds();
        const int umaban = num(r, runner_col::kUmaban);
        const int32_t win = odds ? odds->GetTanshouOdds(umaban) : -1;
        grid->SetCellValue(row, col, odds ? oddsText(win, "--.-") : wxString("--.-"));
        align(wxALIGN_RIGHT);
        if (odds) SetCellForeground(row, col, oddsColour(win));
        int ninki = num(r, runner_col::kNinki);
        // Without a stored favourite rank, the rank is worked out from odds for horse numbers 1 to
        // 28. Only odds of 10 or more that are below this horse's odds are counted. With win 50
        // and two others at 30 and 45, the rank is 3.
        if (ninki == 0 && odds && odds->GetTanshouOdds(1) >= 0) {
            ninki = 1;
            for (int u = 1; u <= 28; ++u) {
                const int32_t o = odds->GetTanshouOdds(u);
                if (o >= 10 && o < win) ++ninki;
            }
        }
        // Ranks 1 to 3 get pink and everything else, including rank 0, gets yellow.
        SetCellBackground(row, col, ninki >= 1 && ninki <= 3 ? lightPinkColour : lightYellowColour);
        break;
    }
    case Common::Tenkai: {
        const auto find = [&](const std::string& code) {
            return SummaryOf(code).tenkaiSihyou;
        };
        // -9999 is the missing value: its cell shows "--.--" and it is never counted below.
        const float t = find(umacode);
        grid->SetCellValue(row, col, t == -9999.0f ? wxString("--.--") : wxString::Format("%1.2f", t));
        align(wxALIGN_RIGHT);
        // The runner's own value is never counted, because it is not below itself. Fewer than
        // three smaller values gives pink, so the three lowest values are pink.
        int smaller = 0;
        for (const IBPP::Row& other : runnerRows) {
            const float o = find(text(other, runner_col::kUmacode));
            if (o != -9999.0f && o < t) ++smaller;
        }
        SetCellBackground(row, col, smaller < 3 ? lightPinkColour : lightYellowColour);
        break;
    }
    case Common::Chakujun: {
        align(wxALIGN_CENTRE);
        const int k = num(r, runner_col::kKakutei);
        // Follows the same rules as the history grid's place column, except that 10 and up carry
        // no 着 and an abnormality code of "0" shows a full-width dash.
        if (k >= 1 && k <= 9) {
            grid->SetCellValue(row, col, wxString(toZenkakuNumber(k)));
            if (k <= 3) {
                const wxColour back = k == 1 ? *wxRED : k == 2 ? *wxBLUE : wxColour(0, 128, 0);
                SetCellBackground(row, col, back);
                SetCellForeground(row, col, *wxWHITE);
            }
        } else if (k >= 10) {
            grid->SetCellValue(row, col, wxString::Format("%d", k));
        } else {
            const JVCodeRecord ijou = getJVCodeIjou(text(r, runner_col::kIjou));
            grid->SetCellValue(row, col, ijou.code == "0" ? u8("－") : wxString(ijou.name2));
        }
        break;
    }
    }
}

void GridKaniDenmaHelperBase::OnCellAction(int row, int col)
{
    // Does nothing for rows outside the runner list or when the grid has no MDI parent.
    if (!grid || row < 0 || row >= RunnerCount()) return;
    MDIParentEx* parent = findMDIParentFrame(grid);
    if (!parent) return;
    const IBPP::Row& r = Runner(row);
    // A null column reads as empty, and empty codes open nothing.
    auto code = [&](int c) { return r->IsNull(c) ? std::string() : text(r, c); };
    if (col == umaCol) {
        const std::string umacode = code(runner_col::kUmacode);
        if (!umacode.empty() && umacode != kNoRegistrationUmacode) opener::openUmaProfile(parent, umacode);
    } else if (col == jockeyCol) {
        const std::string c = code(runner_col::kJockeyCode);
        // A code of "00000" opens no profile. The trainer column follows the same rule.
        if (!c.empty() && c != "00000") opener::openJockeyProfile(parent, c);
    } else if (col == trainerCol) {
        const std::string c = code(runner_col::kTrainerCode);
        if (!c.empty() && c != "00000") opener::openTrainerProfile(parent, c);
    }
}

void GridKaniDenmaHelperBase::OnCellRightClick(int row, int col)
{
    if (!grid || row < 0 || row >= RunnerCount()) return;
    if (!findMDIParentFrame(grid)) return;
    const std::string umacode = text(Runner(row), runner_col::kUmacode);
    // The mark column shows the mark menu and the name column shows the check menu. Right clicks
    // on other columns do nothing.
    if (col == sirusiCol) {
        ShowSirusiMenu(Racecode(), umacode);
    } else if (col == umaCol) {
        // When choosePopupItem is set it picks the menu item and the chosen handler runs here.
        // Without it the menu is shown on the grid.
        if (choosePopupItem) {
            WindowUtil::CheckUmaMenu built = WindowUtil::BuildCheckUmaMenu(umacode);
            const auto it = built.handlers.find(choosePopupItem(*built.menu));
            if (it != built.handlers.end()) it->second.Run();
        } else {
            WindowUtil::ShowCheckUmaMenu(grid, umacode);
        }
    }
}

void GridKaniDenmaHelperBase::ShowSirusiMenu(const std::string& racecode, const std::string& umacode)
{
    RaceCardMenu built = BuildSirusiMenu(racecode, umacode);
    // The choice comes from choosePopupItem when it is set, and from the grid's own popup
    // otherwise.
    const int chosen = choosePopupItem ? choosePopupItem(*built.menu) : grid->GetPopupMenuSelectionFromUser(*built.menu);
    built.Run(chosen);
}

void GridKaniDenmaHelperBase::SortRows(GridSortComparer* comparer)
{
    // A null comparer leaves the row order unchanged.
    if (!comparer) return;
    // Takes the snapshot of the current texts before sortGridRows reorders `runnerRows`.
    comparer->OnDirectionChanged();
    sortGridRows(runnerRows, comparer);
}

std::unique_ptr<GridSortComparer> GridKaniDenmaHelperBase::CreateTextComparer(int col)
{
    // Text and numeric comparers differ only in the base class that orders the snapshot texts.
    return std::make_unique<SnapshotComparer<ColumnTextComparer<IBPP::Row>>>(*this, col);
}

std::unique_ptr<GridSortComparer> GridKaniDenmaHelperBase::CreateNumericComparer(int col)
{
    return std::make_unique<SnapshotComparer<ColumnNumericComparer<IBPP::Row>>>(*this, col);
}

/*
 * Fills a race card's results grid. SetData takes the race header, the runners ordered by
 * confirmed finishing position and the index summaries. LoadRows then matches the grid's row count
 * to the runners, reads marks and check horses, and fills each row; modes 2 to 4 also read one
 * text per runner from a database. SetMode switches between the list layout (mode 1) and the text
 * modes, which keep only the naming columns and one 500-wide text column. Cell actions open
 * profiles, the memo editor or the check menu, depending on column and mode.
 */
#include "seiseki_senreki_grid.h"
#include "grid_text_fit.h"

#include "check_uma.h"
#include "db_error_report.h"
#include "dbaccess.h"
#include "format.h"
#include "idx_rows.h"
#include "jvcode.h"
#include "mdi_child.h"
#include "memo_edit.h"
#include "race_card_results_model.h"
#include "openers.h"
#include "race_helpers.h"
#include "text_convert.h"
#include "user_setting.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/sizer.h>

namespace {

// A NULL column reads as an empty string; num has no such check.
std::string text(const IBPP::Row& r, int col) { return r->IsNull(col) ? std::string() : ibppGet<std::string>(r, col); }
int num(const IBPP::Row& r, int col) { return ibppGet<int>(r, col); }

namespace col_in {
// Runner-row columns used only here: the margin codes, the two prize parts and the time
// difference.
inline constexpr int kChakusa = 43, kHonshoukin = 46, kFukashoukin = 47, kTimesa = 48;
}

struct ColumnSpec {
    const char* label;
    int width;
    const char* sortKey;
};
// One entry per grid column, in order. Widths are unscaled and ScaleWidth is applied at layout.
// The last three text columns are opened only in their own mode.
const ColumnSpec kColumns[GridSeisekiSenrekiHelper::kColumnCount] = {
    {"着順", 32, "Chakujun"},  {"枠", 20, "Umaban"},      {"馬", 20, "Umaban"},       {"印", 20, "Sirusi"},
    {"馬名", 92, "UmaName"},   {"B", 20, ""},              {"性齢", 32, "Nenrei"},     {"騎手", 55, ""},
    {"斤量", 46, "Futan"},     {"タイム", 46, "SouhaTime"}, {"差", 32, ""},             {"着差", 46, ""},
    {"指数", 132, "SpeedIdx"}, {"通過順位", 60, "Tsuukajun"}, {"上3F", 46, "Agari3F"},  {"人", 20, "TanshouOdds"},
    {"体重", 32, "Bataiju"},   {"増減", 32, "Zougen"},      {"調教師", 55, ""},         {"所属", 32, ""},
    {"賞金", 46, ""},          {"ランク", 32, "Rank"},      {"成績メモ", 500, ""},
    {"ヴュクス 騎手厩舎コメント", 500, ""},                 {"ヴュクス 次走へのメモ", 500, ""},
};

const wxColour kWhite(255, 255, 255), kBlack(0, 0, 0);

// Margin code `index` (0 to 2) of the three-character codes is not blank.
bool hasMarginCode(const IBPP::Row& r, int index)
{
    const std::string c = text(r, col_in::kChakusa);
    // Code `index` takes three characters from index × 3, so index 1 covers characters 3 to 5, and
    // a text shorter than 6 characters has no second code.
    const size_t at = static_cast<size_t>(index) * 3;
    if (c.size() < at + 3) return false;
    // Three spaces count as a blank code.
    return c.compare(at, 3, "   ") != 0;
}

// Indexed by mode − 2. Mode 2 reads the results memo by horse code; modes 3 and 4 read a comment
// or memo by horse number.
const char* const kModeSql[] = {
    "SELECT seiseki_memo FROM race_uma_memo WHERE racecode=? AND umacode=?",
    "SELECT comment FROM vux_comment WHERE racecode=? AND umaban=?",
    "SELECT memo FROM vux_comment WHERE racecode=? AND umaban=?",
};

}  // namespace

std::string GridSeisekiSenrekiHelper::Racecode() const { return raceRow ? text(raceRow, header_col::kRacecode) : ""; }

void GridSeisekiSenrekiHelper::SetData(const IBPP::Row& race, const std::vector<IBPP::Row>& runners,
                                       const UmaIdxSummaryMap& summaries)
{
    raceRow = race;
    umaSummaries = summaries;
    // The runners are ordered once per hand-over; a later sort reorders this vector in place.
    rows = orderByKakutei(runners);
}

void GridSeisekiSenrekiHelper::SetupGrid()
{
    GridSenrekiHelper::SetupGrid();
    // Existing columns and the table's contents are dropped before appending, so a repeated setup
    // still ends with exactly kColumnCount columns.
    if (grid->GetNumberCols() > 0) {
        table->Clear();
        grid->DeleteCols(0, grid->GetNumberCols());
    }
    grid->AppendCols(kColumnCount);
    for (int c = 0; c < kColumnCount; ++c) grid->SetColLabelValue(c, u8(kColumns[c].label));
    ApplyStandardLayout();
    grid->ForceRefresh();
}

void GridSeisekiSenrekiHelper::ApplyStandardLayout()
{
    // Columns before kSeisekiMemo get their scaled widths, and the three text columns are hidden
    // at width 0.
    for (int c = 0; c < grid->GetNumberCols(); ++c)
        grid->SetColSize(c, c < kSeisekiMemo ? ScaleWidth(kColumns[c].width) : 0);
    // The cells keep their texts from the last fill: a column goes back to
    // its set width only as far as they and its heading allow.
    widenColumnsToTextsAndHeadings(*grid);
}

wxString GridSeisekiSenrekiHelper::GetSortKey(int col) const
{
    return col >= 0 && col < kColumnCount ? wxString(kColumns[col].sortKey) : wxString();
}

void GridSeisekiSenrekiHelper::SortRows(GridSortComparer* comparer)
{
    // Without a comparer the row order stays as it is.
    if (!comparer) return;
    comparer->OnDirectionChanged();
    sortGridRows(rows, comparer);
}

void GridSeisekiSenrekiHelper::SetMode(int newMode)
{
    mode = newMode;
    if (!grid) return;
    // The list mode only restores widths; there is no reload, because the cells still hold their
    // texts.
    if (mode == 1) {
        ApplyStandardLayout();
        grid->ForceRefresh();
        return;
    }
    // Text modes keep 着順, 枠, 馬, 印 and 馬名 and hide everything else; then the mode's own text column
    // opens, so mode 3 opens kSeisekiMemo + 1.
    grid->SetColSize(0, ScaleWidth(32));
    for (int c = 1; c <= 3; ++c) grid->SetColSize(c, ScaleWidth(20));
    grid->SetColSize(4, ScaleWidth(92));
    for (int c = 5; c < grid->GetNumberCols(); ++c) grid->SetColSize(c, 0);
    if (mode >= 2 && mode <= 4) grid->SetColSize(kSeisekiMemo + mode - 2, ScaleWidth(500));
    // The reload fills the column that has just been opened.
    LoadRows();
}

void GridSeisekiSenrekiHelper::LoadMarksAndChecks()
{
    // Both maps are cleared first, so a failing read leaves them empty rather than holding the
    // previous entries.
    sirusiRows.clear();
    checkRows.clear();
    sirusiRows = readSirusiRows(Racecode());
    // The horse codes are bound as a list, never pasted into the statement.
    checkRows = readCheckUmaRows(rows);
}

wxString GridSeisekiSenrekiHelper::ReadModeText(const IBPP::Row& r) const
{
    std::vector<IBPP::Row> found;
    // Only called for modes 2 to 4: mode 2 queries the User database by horse code, and modes 3
    // and 4 query the Vux database by horse number.
    if (mode == 2)
        found = sqlExecute<DbId::User>(kModeSql[0], Racecode(), text(r, runner_col::kUmacode));
    else
        found = sqlExecute<DbId::Vux>(kModeSql[mode - 2], Racecode(), num(r, runner_col::kUmaban));
    // Gives the first column of the first row found, or an empty text when nothing is found.
    return found.empty() ? wxString() : ibppGetWxString(found.front(), 1);
}

void GridSeisekiSenrekiHelper::LoadRows()
{
    if (!grid) return;
    // Errors from the fill are reported, not thrown, and KeepNamingColumns runs either way.
    runReportingDbError([&] { Fill(); });
    KeepNamingColumns();
}

void GridSeisekiSenrekiHelper::Fill()
{
    const int want = static_cast<int>(rows.size());
    // Rows are rebuilt only when the count changes; otherwise existing cells are overwritten in
    // place.
    if (grid->GetNumberRows() != want) {
        table->Clear();
        if (grid->GetNumberRows() > 0) grid->DeleteRows(0, grid->GetNumberRows());
        if (want > 0) grid->AppendRows(want);
    }
    // Without runners or a header, the grid keeps its resized, empty rows.
    if (rows.empty() || !raceRow) return;
    LoadMarksAndChecks();
    if (mode == 1) {
        bool second = false, third = false;
        for (const IBPP::Row& r : rows) {
            second = second || hasMarginCode(r, 1);
            third = third || hasMarginCode(r, 2);
        }
        // In list mode the margin column gets 46 scaled units per margin code that any runner
        // uses: a second code but no third gives 92.
        const int k = second ? (third ? 3 : 2) : 1;
        grid->SetColSize(kChakusa, ScaleWidth(46 * k));
    }
    for (int i = 0; i < want; ++i) {
        const IBPP::Row& r = rows[static_cast<size_t>(i)];
        try {
            // The read comes first, so that an error leaves this row untouched.
            if (mode >= 2 && mode <= 4) FillTextCell(i, kSeisekiMemo + mode - 2, ReadModeText(r));
            FillRow(i, r);
        } catch (...) {
            // No row stays half filled, nor with another runner's cells.
            for (int j = i; j < want; ++j)
                for (int c = 0; c < grid->GetNumberCols(); ++c) {
                    grid->SetCellValue(j, c, wxString());
                    grid->SetCellRenderer(j, c, nullptr);
                }
            grid->ForceRefresh();
            // The exception is rethrown so that LoadRows' error report sees it.
            throw;
        }
    }
    widenColumnsToTextsAndHeadings(*grid);
    grid->ForceRefresh();
}

void GridSeisekiSenrekiHelper::FillTextCell(int row, int col, const wxString& value)
{
    grid->SetCellValue(row, col, value);
    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(grid->GetDefaultCellFont());
    // Adds 10 pixels of padding; the column only ever widens here, never shrinks.
    const int width = dc.GetTextExtent(value).x + 10;
    if (width > grid->GetColSize(col)) grid->SetColSize(col, width);
}

void GridSeisekiSenrekiHelper::FillRow(int i, const IBPP::Row& r)
{
    const auto set = [&](int col, const wxString& value, int align = -1) {
        grid->SetCellValue(i, col, value);
        if (align == wxALIGN_CENTRE) grid->SetCellAlignment(i, col, wxALIGN_CENTRE, wxALIGN_CENTRE);
        else if (align == wxALIGN_RIGHT) grid->SetCellAlignment(i, col, wxALIGN_RIGHT, wxALIGN_CENTRE);
    };
    const int centre = wxALIGN_CENTRE, right = wxALIGN_RIGHT;
    const std::string umacode = text(r, runner_col::kUmacode);

    // A position above 0 shows as "N着". Otherwise the abnormality code decides: "0" shows "--",
    // and any other code shows its code-table name.
    const int kakutei = num(r, runner_col::kKakutei);
    if (kakutei > 0) {
        set(kChakujun, wxString::Format(u8("%d着"), kakutei), centre);
    } else {
        const JVCodeRecord ijou = getJVCodeIjou(text(r, runner_col::kIjou));
        set(kChakujun, text(r, runner_col::kIjou) == "0" ? wxString("--") : wxString(ijou.name2), centre);
    }
    const wxColour placeColours[] = {wxColour(255, 0, 0), wxColour(0, 0, 255), wxColour(0, 128, 0)};
    // Places 1 to 3 get red, blue and green with white text; every other runner gets grey with
    // black.
    if (kakutei >= 1 && kakutei <= 3)
        SetCellColours(i, kChakujun, placeColours[kakutei - 1], kWhite);
    else
        SetCellColours(i, kChakujun, wxColour(216, 216, 216), kBlack);

    const int waku = num(r, runner_col::kWakuban), umaban = num(r, runner_col::kUmaban);
    set(kWaku, waku > 0 ? wxString::FromUTF8(getCircledNumber(waku)) : wxString("-"), centre);
    set(kUmaban, umaban > 0 ? wxString::Format("%d", umaban) : wxString("--"), centre);
    const auto mark = sirusiRows.find(umacode);
    set(kSirusi, mark == sirusiRows.end() ? wxString() : ibppGetWxString(mark->second, 2), centre);
    set(kUmaName, ibppGetWxString(r, runner_col::kUmaname).Left(9));
    if (const auto check = checkRows.find(umacode); check != checkRows.end()) {
        CheckUmaInfo info;
        readCheckUmaInfo(check->second, info);
        // A checked horse whose colour is not valid keeps the cell's current background. An
        // unchecked horse is reset to the default, since cells are reused across fills.
        if (info.colour.IsOk()) grid->SetCellBackgroundColour(i, kUmaName, info.colour);
    } else {
        grid->SetCellBackgroundColour(i, kUmaName, grid->GetDefaultCellBackgroundColour());
    }
    set(5, text(r, runner_col::kBlinker) == "1" ? wxString("B") : wxString(), centre);
    set(6, wxString(getJVCodeHorseSex(text(r, runner_col::kSex)).name2) + wxString::Format("%d", num(r, runner_col::kBarei)),
        centre);
    set(kJockey, ibppGetWxString(r, runner_col::kJockeyName));
    set(8, wxString(getJVCodeMinarai(num(r, runner_col::kMinarai)).name1)
               + wxString::Format("%1.1f", num(r, runner_col::kFutan) / 10.0),
        centre);
    const int souha = num(r, runner_col::kSouhaTime);
    set(9, wxString(formatSouhaTime(souha)), centre);
    const std::string stage = text(raceRow, header_col::kDataKubun);
    const int timesa = num(r, col_in::kTimesa);
    // The time difference is shown only at stages "6", "7" or "A", with a nonzero finishing time
    // and a value other than 9999; it is in tenths, so 12 shows as "1.2".
    const bool final = stage == "6" || stage == "7" || stage == "A";
    set(kTimesa, souha != 0 && final && timesa != 9999 ? wxString::Format("%1.1f", timesa / 10.0) : wxString("--"),
        right);
    set(kChakusa, wxString(buildChakusaText(text(r, col_in::kChakusa))), centre);

    SpeedIdxResult idx;
    calcSpeedIdx(idx, Racecode(), getJVCodeTrack(text(raceRow, header_col::kTrack)), num(raceRow, header_col::kKyori), r,
                 idx_layout::kRaceCardRunner);
    SetIdxCellRenderer(i, kIdx, idx.speedIdx, idx.paceIdx, idx.senkoIdx, idx.agariIdx);
    SetTsuukajunCellRenderer(i, 13, text(r, runner_col::kTsuukajun));
    // The last 3F is in tenths and is shown only from 101 to 998, so 345 shows as "34.5". Body
    // weight has the same range, and the change must lie between −98 and 98; otherwise the cell is
    // blank.
    const int last3f = num(r, runner_col::kLast3f);
    set(14, last3f >= 101 && last3f <= 998 ? wxString::Format("%2.1f", last3f / 10.0) : wxString("--.-"), centre);
    const int ninki = num(r, runner_col::kNinki);
    set(kNinki, ninki != 0 ? wxString::Format("%d", ninki) : wxString("--"), centre);
    const int bataiju = num(r, runner_col::kBataiju), zougen = num(r, runner_col::kZougen);
    set(16, bataiju >= 101 && bataiju <= 998 ? wxString::Format("%d", bataiju) : wxString(), centre);
    set(17, zougen >= -98 && zougen <= 98 ? wxString::Format("%d", zougen) : wxString(), right);
    set(kTrainer, ibppGetWxString(r, runner_col::kTrainerName));
    set(19, wxString(getJVCodeTouzai(text(r, runner_col::kTouzai)).name1));
    // The two prize parts are summed and then divided by 100 with integer division: 123456 shows
    // as 1234.
    const long long prize = ibppGet<long long>(r, col_in::kHonshoukin) + ibppGet<long long>(r, col_in::kFukashoukin);
    set(20, wxString::Format("%lld", prize / 100), right);

    wxString rank;
    if (const auto s = umaSummaries.find(umacode); s != umaSummaries.end()) {
        const UmaIdxSummary& sum = s->second;
        // Each rank adds one letter only when it is in range, so the text has 0 to 3 letters;
        // ranks 1, 0 and 2 give "BXc".
        const auto letter = [&](int value, const char* letters, int count) {
            if (value >= 0 && value < count) rank += wxString(letters[value]);
        };
        letter(sum.abcdRank, "ABCD", 4);
        // The user setting chooses between the adjusted and the plain recent-best rank.
        const bool adjusted = getUserSettingLong("UseAdjSpeedIdx", 0) == 1;
        letter(adjusted ? sum.recentBestAdjRank : sum.recentBestRank, "XYZ", 3);
        letter(sum.aveRank, "abcd", 4);
    }
    set(kRank, rank, centre);
    // A pink background marks a runner that has any rank letter.
    SetCellColours(i, kRank, rank.empty() ? kWhite : wxColour(255, 192, 192), wxNullColour);
}

void GridSeisekiSenrekiHelper::RefreshCells()
{
    // Refreshes only the mark column; the loop is bounded by both the row vector and the grid's
    // row count.
    if (!grid || !raceRow) return;
    LoadMarksAndChecks();
    for (int i = 0; i < static_cast<int>(rows.size()) && i < grid->GetNumberRows(); ++i) {
        const auto mark = sirusiRows.find(text(rows[static_cast<size_t>(i)], runner_col::kUmacode));
        grid->SetCellValue(i, kSirusi, mark == sirusiRows.end() ? wxString() : ibppGetWxString(mark->second, 2));
    }
    grid->ForceRefresh();
}

void GridSeisekiSenrekiHelper::OnCellAction(int row, int col)
{
    // The row index refers to the rows vector, whose order matches the grid after a sort.
    if (!grid || row < 0 || row >= static_cast<int>(rows.size())) return;
    MDIParentEx* parent = findMDIParentFrame(grid);
    if (!parent) return;
    const IBPP::Row& r = rows[static_cast<size_t>(row)];
    const std::string umacode = text(r, runner_col::kUmacode);
    if (col == kUmaName) {
        if (isRegisteredUmacode(umacode)) opener::openUmaProfile(parent, umacode);
    } else if (mode == 1 && col == kJockey) {
        opener::openJockeyProfile(parent, text(r, runner_col::kJockeyCode));
    } else if (mode == 1 && col == kTrainer) {
        opener::openTrainerProfile(parent, text(r, runner_col::kTrainerCode));
    } else if (mode == 2 && col == kSeisekiMemo && isRegisteredUmacode(umacode)) {
        // An unregistered horse (code 0000000000) would share one memo with
        // every other unregistered horse, so it gets none.
        // The card fills the page again on the item the edit sends.
        editStoredMemo(seisekiMemoTarget(Racecode(), umacode, SeisekiMemoWording::Seiseki));
    }
}

void GridSeisekiSenrekiHelper::OnCellRightClick(int row, int col)
{
    if (!grid || col != kUmaName || row < 0 || row >= static_cast<int>(rows.size())) return;
    const std::string umacode = text(rows[static_cast<size_t>(row)], runner_col::kUmacode);
    // Without a chooser, the menu pops up on the grid itself. With one, the chooser returns an id
    // and its handler runs; an id with no handler does nothing.
    if (!choosePopupItem) {
        WindowUtil::ShowCheckUmaMenu(grid, umacode);
        return;
    }
    WindowUtil::CheckUmaMenu menu = WindowUtil::BuildCheckUmaMenu(umacode);
    const int id = choosePopupItem(*menu.menu);
    if (const auto it = menu.handlers.find(id); it != menu.handlers.end()) it->second.Run();
}

GridSeisekiSenrekiHelper* createSeisekiGrid(wxWindow* parent, bool largeFont)
{
    // wxALWAYS_SHOW_SB keeps the scrollbars shown even when nothing scrolls.
    auto* grid = new wxGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxALWAYS_SHOW_SB, "grid");
    auto* helper = new GridSeisekiSenrekiHelper;
    helper->SetLargeFont(largeFont);
    // 着順 to 馬名 say which runner a row is.
    helper->SetNamingColumns(GridSeisekiSenrekiHelper::kUmaName + 1);
    helper->AttachGrid(grid);
    helper->BindGridDestroy();
    return helper;
}

/*
 * The compact race-card pages built on GridKaniDenmaHelperBase: the simple card with past-run
 * columns, information, pedigree, jockey and trainer counts, head-to-head races and aptitude
 * figures. Each page lays out its columns in SetupGrid and names a sort key per column in
 * GetSortKey. Each Fill loads marks and checks, prepares the rows, fills the common columns and
 * then its own, and installs custom renderers where plain text is not enough. The renderers reach
 * the page through a shared KaniHelperLink rather than a page pointer, so a renderer the grid
 * still holds after the page is destroyed paints plain white. OnCellAction handles the page's own
 * double-click columns and passes every other column to the base.
 */
#include "kani_pages.h"
#include "grid_text_fit.h"

#include "db_error_report.h"
#include "dbaccess.h"
#include "font_lookup.h"
#include "format.h"
#include "idx_tables.h"
#include "jvcode.h"
#include "chaku_kaisuu_draw.h"
#include "mdi_child.h"
#include "openers.h"
#include "race_helpers.h"
#include "sql_list.h"
#include "setting_colours.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <algorithm>

#include <wx/dcclient.h>

namespace {

// Used for third place, next to red for first and blue for second.
const wxColour kGreen(0, 128, 0);

std::string text(const IBPP::Row& r, int col) { return ibppGet<std::string>(r, col); }
int num(const IBPP::Row& r, int col) { return ibppGet<int>(r, col); }
// Gives "" instead of throwing when pos is past the end of the string.
std::string sub(const std::string& s, size_t pos, size_t len) { return pos < s.size() ? s.substr(pos, len) : ""; }

// Past-run columns the pages read.
namespace past {
// Column indexes into a past-run row.
inline constexpr int kRacecode = 1, kUmacode = 3, kJouken = 5, kGrade = 6, kTrack = 7, kKyori = 8, kKakutei = 14,
                     kSouhaTime = 16, kLast3f = 17, kJockeyCode = 20, kJockeyName = 21, kTsuukajun = 22,
                     kNinki = 28, kTimesa = 29;
}
// Runner columns only these pages read.
namespace more_runner_col {
inline constexpr int kKeiro = 7, kOwnerCode = 12, kOwnerName = 13, kFukuiro = 14, kYurai = 28, kBreederCode = 30,
                     kBreederName = 31, kSireName = 36, kKeiryouFunou = 25;
}

// A non-zero FontDenma setting selects the larger font; the past-run cells use 12 points instead
// of 9.
bool fontDenma() { return getUserSettingLong("FontDenma", 0) != 0; }

// The pen is set to the fill colour so the rectangle has no visible border.
void fillRect(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(rect);
}

std::string umacodeOf(const GridKaniDenmaHelperBase& h, int row) { return text(h.Runner(row), runner_col::kUmacode); }

void setRight(wxGrid* grid, int row, int col) { grid->SetCellAlignment(row, col, wxALIGN_RIGHT, wxALIGN_CENTRE); }

}  // namespace

// ---------------------------------------------------------------- shared

void KaniCellRenderer::Draw(wxGrid&, wxGridCellAttr&, wxDC& dc, const wxRect& rect, int row, int col, bool)
{
    // The link's helper is null once the page is destroyed. Rows beyond the runner count have no
    // runner to read, so both cases paint white only.
    GridKaniDenmaHelperBase* h = link_ ? link_->helper : nullptr;
    if (!h || row < 0 || row >= h->RunnerCount()) {
        fillRect(dc, rect, *wxWHITE);
        return;
    }
    // Text is drawn with a transparent background so it does not paint over the fill that DrawCell
    // draws first.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    DrawCell(*h, dc, rect, row, col);
}

GridKaniPageBase::GridKaniPageBase(const std::set<std::string>* excluded, const OddsRowPtr* odds)
    : GridKaniDenmaHelperBase(excluded, odds), link(std::make_shared<KaniHelperLink>())
{
    // Renderers hold the link, not the page, so the destructor can cut every renderer off at once.
    link->helper = this;
    // 番, 印 and 馬名 say which runner a row is.
    SetNamingColumns(3);
}

// Renderers stay owned by the grid and may draw after this point; a null helper makes them paint
// white.
GridKaniPageBase::~GridKaniPageBase() { link->helper = nullptr; }

void GridKaniPageBase::LoadRows()
{
    if (!grid) return;
    // Columns are widened only after Fill has set the texts, and the naming columns are kept after
    // the widths change.
    runReportingDbError([&] { Fill(); });
    widenColumnsToTextsAndHeadings(*grid);
    KeepNamingColumns();
}

void GridKaniPageBase::RefreshMarks()
{
    if (!grid) return;
    runReportingDbError([&] { GridKaniDenmaHelperBase::RefreshMarks(); });
}

void GridKaniPageBase::SortRows(GridSortComparer* comparer)
{
    runReportingDbError([&] { GridKaniDenmaHelperBase::SortRows(comparer); });
}

// ---------------------------------------------------------------- simple card

class GridKaniDenmaHelper::KaniDenmaKakosouRenderer : public KaniCellRenderer {
public:
    // k is the index into the horse's past runs; Fill gives k = 0 to the rightmost past-run
    // column, labelled "1走前".
    KaniDenmaKakosouRenderer(std::shared_ptr<KaniHelperLink> link, const GridKaniDenmaHelper& page, int k)
        : KaniCellRenderer(std::move(link)), page_(page), k_(k)
    {
    }

protected:
    void DrawCell(GridKaniDenmaHelperBase& h, wxDC& dc, const wxRect& rect, int row, int col) override;

private:
    void DrawTsuukajun(GridKaniDenmaHelperBase& h, wxDC& dc, const wxRect& rect, int row, const std::string& order,
                       const wxFont& font);
    const GridKaniDenmaHelper& page_;
    int k_;
};

void GridKaniDenmaHelper::KaniDenmaKakosouRenderer::DrawCell(GridKaniDenmaHelperBase& h, wxDC& dc, const wxRect& rect,
                                                             int row, int)
{
    const std::string umacode = umacodeOf(h, row);
    const auto& runs = h.PastRunsOf(umacode);
    // A horse with fewer than k+1 runs gets a blank cell. The colour still goes through the chain
    // with k so a filtered run is marked.
    if (static_cast<int>(runs.size()) < k_ + 1) {
        fillRect(dc, rect, h.GetCellBackgroundColour(row, *wxWHITE, wxNullColour, k_));
        return;
    }
    const IBPP::Row& p = runs[static_cast<size_t>(k_)];
    const auto& indices = h.IndicesOf(umacode);
    // The index list can be shorter than the runs; a default result stands in beyond its end.
    const SpeedIdxResult idx = k_ < static_cast<int>(indices.size()) ? indices[static_cast<size_t>(k_)].result
                                                                     : SpeedIdxResult{};
    const double points = fontDenma() ? 12.0 : 9.0;
    const JVCodeTrackRecord track = getJVCodeTrack(text(p, past::kTrack));
    // Dirt is marked D, category 10 is marked 障, and any other surface gets a space so the text
    // column stays aligned.
    const wxString prefix = track.track_category == 2 ? wxString("D") : track.track_category == 10 ? u8("障") : " ";
    const std::string place = sub(text(p, past::kRacecode), 8, 2);
    // Codes "00" to "10" count as central by string comparison. Other courses show only the course
    // name in most items, because each case below leaves s unchanged for them.
    const bool central = !(place < "00" || place > "10");
    wxString s(getJVCodePlace(place).name3);
    wxColour back = *wxWHITE, fore = *wxBLACK;
    // The page's selected item decides what every past-run cell shows. An unknown item falls to
    // the default and shows the course name.
    const int item = page_.KaniItem();
    const IBPP::Row& runner = h.Runner(row);
    switch (item) {
    case 0:
        if (central) {
            const int v = selectSpeedIdx(idx);
            s = formatIdxValue(v);
            fore = getSpeedIdxColour(v);
        }
        break;
    case 1:
    case 2:
    case 3:
        if (central) {
            const int v = item == 1 ? idx.senkoIdx : item == 2 ? selectAgariIdx(idx) : idx.paceIdx;
            s = formatIdxValue(v);
            fore = getAgariIdxColour(v);
        }
        break;
    case 4:
        if (central) {
            const int n = num(p, past::kNinki);
            // Popularity 1 to 3 is drawn red; a value below 1 shows dashes.
            s = n < 1 ? u8("－－") : wxString::Format(u8("%2d人"), n);
            if (n >= 1 && n <= 3) fore = *wxRED;
        }
        break;
    case 5:
        if (central) {
            const int k = num(p, past::kKakutei);
            // Place 0 or below shows dashes. Places 1 to 9 use a full-width digit, and a top three
            // gets red, blue or green with white text.
            s = k < 1 ? u8("－－") : k <= 9 ? wxString(toZenkakuNumber(k)) + u8("着") : wxString::Format(u8("%2d着"), k);
            if (k >= 1 && k <= 3) {
                back = k == 1 ? *wxRED : k == 2 ? *wxBLUE : kGreen;
                fore = *wxWHITE;
            }
        }
        break;
    case 6:
        // The cell turns cyan when the past race was at today's course (characters 8 and 9 of the
        // race code).
        if (place == sub(h.Racecode(), 8, 2)) back = wxColour(0, 255, 255);
        break;
    case 7: {
        const std::string grade = text(p, past::kGrade);
        if (central || isGradedRace(grade)) {
            const JVCodeRecord jouken = getJVCodeJouken(text(p, past::kJouken), "");
            s = isGradedRace(grade) ? wxString(getGradeText(grade)) : wxString(jouken.name4);
            const IBPP::Row& hd = h.Header();
            const int shown = getRaceClassValue(text(hd, header_col::kGrade),
                                                getJVCodeJouken(text(hd, header_col::kJouken), ""));
            const int theirs = getRaceClassValue(grade, jouken);
            // The classes are compared by getRaceClassValue: equal gives light cyan, and a past
            // race with a greater value than today's gives pink.
            back = shown == theirs ? lightCyanColour : shown < theirs ? wxColour(255, 192, 192) : *wxWHITE;
        }
        break;
    }
    case 8:
        if (central) {
            const int l = num(p, past::kLast3f);
            // The last 600 m is stored in tenths, so 345 shows as "34.5" and is light red because
            // it is below 350. Values outside 1 to 998 show "--.-".
            s = l < 1 || l > 998 ? wxString("--.-") : wxString::Format("%1.1f", l / 10.0);
            fore = l < 340 ? *wxRED : l < 350 ? wxColour(255, 128, 128) : l < 360 ? *wxBLUE : *wxBLACK;
        }
        break;
    case 9: {
        s = ibppGetWxString(p, past::kJockeyName);
        bool same = false;
        if (h.HasPastRuns()) {
            const std::string code = text(p, past::kJockeyCode);
            // Same jockey if the codes match, or if the past code is "00000" and the names match.
            // Without past runs the cell stays light cyan.
            same = code == text(runner, runner_col::kJockeyCode)
                   || (code == "00000" && text(p, past::kJockeyName) == text(runner, runner_col::kJockeyName));
            back = same ? lightBlueColour : lightCyanColour;
        } else {
            back = lightCyanColour;
        }
        break;
    }
    case 10: {
        const std::string order = text(p, past::kTsuukajun);
        // The passing order is drawn for central runs, and for other runs whose order is not all
        // zeros.
        if (central || order != "00000000") {
            DrawTsuukajun(h, dc, rect, row, order, lookupFont(u8("メイリオ"), points));
            return;
        }
        break;  // a run abroad without passing order: the course name
    }
    case 11:
        s = wxString::Format("%4d", num(p, past::kKyori));
        // Cyan marks a run at exactly today's distance.
        if (num(p, past::kKyori) == num(h.Header(), header_col::kKyori)) back = wxColour(0, 255, 255);
        break;
    case 12: {
        const int t = num(p, past::kTimesa);
        // The time difference is in tenths: -3 shows "-0.3" in light red. A zero winner's time
        // shows "-.-" instead.
        s = num(p, past::kSouhaTime) == 0 ? wxString("-.-") : wxString::Format("%1.1f", t / 10.0);
        fore = t < -5 ? *wxRED : t <= -1 ? wxColour(255, 128, 128) : t <= 5 ? *wxBLUE : *wxBLACK;
        break;
    }
    default: break;
    }
    // Colours go through the rule chain with k_, so an accident, a ruled-out horse or a filtered
    // run overrides the item's colour.
    fillRect(dc, rect, h.GetCellBackgroundColour(row, back, wxNullColour, k_));
    dc.SetTextForeground(h.GetCellTextColour(row, fore, wxNullColour, k_));
    dc.SetFont(lookupFont(u8("メイリオ"), points, central));
    // The jockey name is left-aligned at x+4. Other items draw the surface prefix at x+4 and the
    // text at x+24.
    if (item == 9) {
        const wxSize e = dc.GetTextExtent(s);
        dc.DrawText(s, rect.x + 4, rect.y + (rect.height - e.y) / 2);
    } else {
        const wxSize e = dc.GetTextExtent(prefix);
        const int y = rect.y + (rect.height - e.y) / 2;
        dc.DrawText(prefix, rect.x + 4, y);
        dc.DrawText(s, rect.x + 24, y);
    }
}

void GridKaniDenmaHelper::KaniDenmaKakosouRenderer::DrawTsuukajun(GridKaniDenmaHelperBase& h, wxDC& dc,
                                                                  const wxRect& rect, int row,
                                                                  const std::string& order, const wxFont& font)
{
    fillRect(dc, rect, h.GetCellBackgroundColour(row, *wxWHITE, wxNullColour, k_));
    std::vector<int> corners;
    for (size_t i = 0; i < 4; ++i) {
        // The order holds four two-digit corners. Leading zeros are skipped, so "00000305" gives
        // [3, 5], but a zero after the first real corner is kept and later drawn as a dash.
        const int v = std::atoi(sub(order, 2 * i, 2).c_str());
        if (corners.empty() && v == 0) continue;  // corners the race did not have
        corners.push_back(v);
    }
    dc.SetFont(font);
    // Corners are placed from the right edge leftwards, so the last corner ends up rightmost.
    int x = rect.x + rect.width - 3;
    for (auto it = corners.rbegin(); it != corners.rend(); ++it) {
        const int v = *it;
        // Positions 1 to 20 use circled digits, 0 a dash, and anything larger plain digits.
        const wxString s = v >= 1 && v <= 20 ? u8(getCircledNumber(v)) : v == 0 ? u8("－") : wxString::Format("%d", v);
        const wxSize e = dc.GetTextExtent(s);
        x -= e.x + 1;
        // First is red, second and third are blue; the chain can still override them.
        dc.SetTextForeground(h.GetCellTextColour(row, v == 1 ? *wxRED : v == 2 || v == 3 ? *wxBLUE : *wxBLACK,
                                                 wxNullColour, k_));
        dc.DrawText(s, x, rect.y + (rect.height - e.y) / 2);
    }
}

GridKaniDenmaHelper::GridKaniDenmaHelper(const std::set<std::string>* excluded, const OddsRowPtr* odds)
    : GridKaniPageBase(excluded, odds)
{
}

void GridKaniDenmaHelper::SetupGrid()
{
    GridHelper::SetupGrid();
    // The number of past-run columns comes from the user setting, 10 by default, and is fixed for
    // the grid built here.
    kakosouCount = static_cast<int>(getUserSettingLong("DisplayKaniKakosouCount", 10));
    // Columns 0 to 10 are the common columns that FillCommonRun fills.
    AddColumns({{"番", 20}, {"印", 18}, {"馬名", 110}, {"B", 18}, {"性齢", 32}, {"習", 18}, {"騎手名", 60},
                {"斤量", 34}, {"調教師名", 60}, {"単ｵｯｽﾞ", 40}, {"展開", 40}});
    const int first = grid->GetNumberCols();
    grid->AppendCols(kakosouCount);
    for (int j = 0; j < kakosouCount; ++j) {
        // Labels count down: with 10 columns the first is "10走前" and the last "1走前".
        grid->SetColLabelValue(first + j, wxString::Format(u8("%d走前"), kakosouCount - j));
        grid->SetColSize(first + j, ScaleWidth(60));
    }
    // The tail starts at column 11+n; Fill and GetSortKey both use that offset.
    AddColumns({{"調整", 30}, {"R", 24}, {"平均", 30}, {"R", 24}, {"体重", 30}, {"増減", 30}, {"着順", 30}});
}

wxString GridKaniDenmaHelper::GetSortKey(int col) const
{
    const int n = static_cast<int>(getUserSettingLong("DisplayKaniKakosouCount", 10));
    // Past-run columns have no sort key. Tail columns are shifted back to 12 to 18: with n = 10,
    // column 21 becomes 12 ("AdjABCD") and column 27 becomes 18 ("Chakujun").
    if (col >= 11 && col <= 10 + n) return {};
    if (col >= 11 + n) col = col + 1 - n;
    if (col >= 0 && col <= 10) return CommonRunSortKey(col);
    switch (col) {
    case 12: return "AdjABCD";
    case 14: return "Average";
    case 16: return "Bataiju";
    case 17: return "Zougen";
    case 18: return "Chakujun";
    default: return {};
    }
}

void GridKaniDenmaHelper::SetKaniItem(int item)
{
    kaniItem = item;
    // A refresh is needed because the past-run renderers read the item when they paint.
    if (grid) grid->ForceRefresh();
}

void GridKaniDenmaHelper::Fill()
{
    LoadMarksAndChecks();
    PrepareRows();
    const int n = kakosouCount;
    // Column 9 is the odds column, which a special-entry card does not show.
    if (tokubetsu) HideColumn(9);
    const IdxSettings settings = IdxSettings::fromUserSettings();
    wxFont bold = createDefaultFont(false).Bold();
    for (int i = 0; i < RunnerCount(); ++i) {
        const IBPP::Row& r = Runner(i);
        const std::string umacode = text(r, runner_col::kUmacode);
        FillCommonRun(i);
        // Each row's renderers are replaced on every fill. The rightmost column gets k = 0, and
        // column 11 gets k = n-1.
        for (int k = n - 1; k >= 0; --k)
            grid->SetCellRenderer(i, 11 + (n - 1 - k), new KaniDenmaKakosouRenderer(link, *this, k));
        const UmaIdxSummary s = SummaryOf(umacode);
        const int adj = 11 + n;
        grid->SetCellValue(i, adj, formatIdxValue(s.lastAdjSpeedIdx));
        setRight(grid, i, adj);
        grid->SetCellFont(i, adj, bold);
        SetCellBackground(i, adj, lightBlueColour);
        SetCellForeground(i, adj, getSpeedIdxColour(s.lastAdjSpeedIdx));
        // The ABCD letter and the XYZ letter are joined; both may be empty, and an empty result
        // keeps the blue background.
        const wxString rank = abcdRankLetter(s) + xyzRankLetter(s, settings);
        grid->SetCellValue(i, adj + 1, rank);
        grid->SetCellAlignment(i, adj + 1, wxALIGN_CENTRE, wxALIGN_CENTRE);
        SetCellBackground(i, adj + 1, rank.empty() ? lightBlueColour : lightCyanColour);
        const int ave = selectAverageIdx(s, settings);
        grid->SetCellValue(i, adj + 2, formatIdxValue(ave));
        setRight(grid, i, adj + 2);
        grid->SetCellFont(i, adj + 2, bold);
        SetCellBackground(i, adj + 2, lightBlueColour);
        SetCellForeground(i, adj + 2, getSpeedIdxColour(ave));
        const wxString aveRank = averageRankLetter(s, settings);
        grid->SetCellValue(i, adj + 3, aveRank);
        grid->SetCellAlignment(i, adj + 3, wxALIGN_CENTRE, wxALIGN_CENTRE);
        SetCellBackground(i, adj + 3, aveRank.empty() ? lightBlueColour : lightCyanColour);
        wxString weight = "---", change = "--";
        // A null weight shows "---". The flag "1" shows 計不. Only weights of 1 to 998 are printed,
        // and a change of 999 counts as unknown: -4 shows "-4", 0 shows "±0".
        if (!r->IsNull(runner_col::kBataiju)) {
            const int b = num(r, runner_col::kBataiju);
            if (text(r, more_runner_col::kKeiryouFunou) == "1") {
                weight = u8("計不");
            } else if (b >= 1 && b <= 998) {
                weight = wxString::Format("%d", b);
                if (!r->IsNull(runner_col::kZougen) && num(r, runner_col::kZougen) != 999) {
                    const int z = num(r, runner_col::kZougen);
                    change = z > 0 ? wxString::Format("+%d", z) : z < 0 ? wxString::Format("%d", z) : u8("±0");
                }
            }
        }
        grid->SetCellValue(i, adj + 4, weight);
        setRight(grid, i, adj + 4);
        grid->SetCellValue(i, adj + 5, change);
        grid->SetCellAlignment(i, adj + 5, wxALIGN_CENTRE, wxALIGN_CENTRE);
        SetCellBackground(i, adj + 4, lightGreenColour);
        SetCellBackground(i, adj + 5, lightGreenColour);
        FillCommon(i, adj + 6, Common::Chakujun);
    }
    // 17+n is the placing column (adj+6).
    if (tokubetsu) HideColumn(17 + n);
    grid->ForceRefresh();
}

void GridKaniDenmaHelper::OnCellAction(int row, int col)
{
    const int n = kakosouCount;
    if (col < 11 || col > 10 + n) {
        GridKaniPageBase::OnCellAction(row, col);
        return;
    }
    if (!grid || row < 0 || row >= RunnerCount()) return;
    MDIParentEx* parent = findMDIParentFrame(grid);
    const IBPP::Row& r = Runner(row);
    if (!parent || r->IsNull(runner_col::kUmacode)) return;
    const auto& runs = PastRunsOf(text(r, runner_col::kUmacode));
    // This inverts the renderer layout: with n = 10, column 20 is run 0 (the newest) and column 11
    // is run 9.
    const int k = n + 10 - col;
    if (k < 0 || k >= static_cast<int>(runs.size())) return;
    const std::string rc = text(runs[static_cast<size_t>(k)], past::kRacecode);
    const std::string place = sub(rc, 8, 2);
    // Only past runs at courses "01" to "10" open a race card.
    if (place >= "01" && place <= "10") opener::openShutsubahyouFrame(parent, rc, 13, false);
}

// ---------------------------------------------------------------- information

GridInformationHelper::GridInformationHelper(const std::set<std::string>* excluded, const OddsRowPtr* odds)
    : GridKaniPageBase(excluded, odds)
{
}

void GridInformationHelper::SetupGrid()
{
    GridHelper::SetupGrid();
    // After the common columns: 11 owner, 12 silks, 13 breeder, 14 name origin, 15 coat, 16
    // birthday, 17 placing.
    AddColumns({{"番", 20}, {"印", 18}, {"馬名", 110}, {"B", 18}, {"性齢", 32}, {"習", 18}, {"騎手名", 60},
                {"斤量", 34}, {"調教師名", 60}, {"単ｵｯｽﾞ", 40}, {"展開", 40}, {"馬主", 200}, {"服色", 200},
                {"生産者", 200}, {"馬名の由来", 280}, {"毛色", 34}, {"誕生日", 96}, {"着順", 30}});
}

wxString GridInformationHelper::GetSortKey(int col) const
{
    // The name-origin column (14) has no case, so it cannot be sorted.
    if (col <= 10) return CommonRunSortKey(col);
    switch (col) {
    case 11:
    case 12:
    case 13:
    case 15: return "Text";
    case 16: return "Birthday";
    case 17: return "Chakujun";
    default: return {};
    }
}

void GridInformationHelper::Fill()
{
    LoadMarksAndChecks();
    PrepareRows();
    if (tokubetsu) {
        // Placing, odds and silks are hidden on a special-entry card.
        HideColumn(17);
        HideColumn(9);
        HideColumn(12);
    }
    for (int i = 0; i < RunnerCount(); ++i) {
        const IBPP::Row& r = Runner(i);
        FillCommonRun(i);
        FillCommon(i, 17, Common::Chakujun);
        // Owner, silks, breeder and name origin fill columns 11 to 14 in that order; a null leaves
        // the text empty but still sets the colour.
        const int sources[] = {more_runner_col::kOwnerName, more_runner_col::kFukuiro, more_runner_col::kBreederName,
                               more_runner_col::kYurai};
        for (int j = 0; j < 4; ++j) {
            if (!r->IsNull(sources[j])) grid->SetCellValue(i, 11 + j, ibppGetWxString(r, sources[j]));
            SetCellBackground(i, 11 + j, lightYellowColour);
        }
        if (!r->IsNull(more_runner_col::kKeiro))
            grid->SetCellValue(i, 15, wxString(getJVCodeKeiro(text(r, more_runner_col::kKeiro)).name1).Left(2));
        grid->SetCellAlignment(i, 15, wxALIGN_CENTRE, wxALIGN_CENTRE);
        SetCellBackground(i, 15, lightYellowColour);
        if (!r->IsNull(runner_col::kBirthday)) {
            const IBPP::Date d = ibppGet<IBPP::Date>(r, runner_col::kBirthday);
            grid->SetCellValue(i, 16, wxString::Format(u8("%d年%2d月%2d日"), d.Year(), d.Month(), d.Day()));
        }
        SetCellBackground(i, 16, lightYellowColour);
    }
    grid->ForceRefresh();
}

void GridInformationHelper::OnCellAction(int row, int col)
{
    // Only the owner (11) and breeder (13) columns open profiles here.
    if (col != 11 && col != 13) {
        GridKaniPageBase::OnCellAction(row, col);
        return;
    }
    if (!grid || row < 0 || row >= RunnerCount()) return;
    MDIParentEx* parent = findMDIParentFrame(grid);
    if (!parent) return;
    const IBPP::Row& r = Runner(row);
    if (col == 11) {
        const std::string code = r->IsNull(more_runner_col::kOwnerCode) ? "" : text(r, more_runner_col::kOwnerCode);
        if (!code.empty() && code != "000000") opener::openOwnerProfile(parent, code);
    } else {
        const std::string code =
            r->IsNull(more_runner_col::kBreederCode) ? "" : text(r, more_runner_col::kBreederCode);
        if (!code.empty() && code != "00000000") opener::openBreederProfile(parent, code);
    }
}

// ---------------------------------------------------------------- pedigree

GridKettouHelper::GridKettouHelper(const std::set<std::string>* excluded, const OddsRowPtr* odds)
    : GridKaniPageBase(excluded, odds)
{
}

void GridKettouHelper::SetupGrid()
{
    GridHelper::SetupGrid();
    AddColumns({{"番", 20}, {"印", 18}, {"馬名", 110}, {"B", 18}, {"性齢", 32}, {"習", 18}, {"騎手名", 60},
                {"斤量", 34}, {"調教師名", 60}, {"単ｵｯｽﾞ", 40}, {"展開", 40}, {"父", 170}, {"母", 170},
                {"母父", 170}, {"母母", 170}, {"着順", 30}});
}

wxString GridKettouHelper::GetSortKey(int col) const
{
    if (col <= 10) return CommonRunSortKey(col);
    if (col >= 11 && col <= 14) return "Text";
    return col == 15 ? "Chakujun" : "";
}

void GridKettouHelper::Fill()
{
    LoadMarksAndChecks();
    PrepareRows();
    if (tokubetsu) {
        HideColumn(15);
        HideColumn(9);
    }
    // One background colour per pedigree column, 11 to 14.
    const wxColour colours[] = {lightCyanColour, wxColour(255, 192, 255), lightGreenColour, lightBlueColour};
    for (int i = 0; i < RunnerCount(); ++i) {
        const IBPP::Row& r = Runner(i);
        FillCommonRun(i);
        FillCommon(i, 15, Common::Chakujun);
        for (int j = 0; j < 4; ++j) {
            // Four consecutive runner columns starting at kSireName fill columns 11 to 14.
            const int src = more_runner_col::kSireName + j;
            if (!r->IsNull(src)) grid->SetCellValue(i, 11 + j, ibppGetWxString(r, src));
            SetCellBackground(i, 11 + j, colours[j]);
        }
    }
    grid->ForceRefresh();
}

// ---------------------------------------------------------------- jockey and trainer

class GridJockeyTrainerHelper::ChakuKaisuuRenderer : public KaniCellRenderer {
public:
    ChakuKaisuuRenderer(std::shared_ptr<KaniHelperLink> link, const ChakuKaisuu& counts)
        : KaniCellRenderer(std::move(link)), counts_(counts)
    {
    }

protected:
    void DrawCell(GridKaniDenmaHelperBase& h, wxDC& dc, const wxRect& rect, int row, int) override
    {
        // Text and background both go through the rule chain; the count text itself comes from the
        // parsed counts the renderer holds.
        dc.SetTextForeground(h.GetCellTextColour(row, *wxBLACK));
        drawChakuKaisuu(dc, rect, counts_, 3, h.GetCellBackgroundColour(row, *wxWHITE));
    }

private:
    ChakuKaisuu counts_;
};

GridJockeyTrainerHelper::GridJockeyTrainerHelper(const std::set<std::string>* excluded, const OddsRowPtr* odds)
    : GridKaniPageBase(excluded, odds)
{
    // The profile columns move to match this page's layout.
    jockeyCol = 9;
    trainerCol = 14;
}

void GridJockeyTrainerHelper::SetupGrid()
{
    GridHelper::SetupGrid();
    // After the jockey at 9, column 10 holds the counts and 11 to 13 the three rates; the trainer
    // at 14 is followed by the same pattern in 15 to 18; placing is at 19.
    AddColumns({{"番", 20}, {"印", 18}, {"馬名", 110}, {"B", 18}, {"性齢", 32}, {"単ｵｯｽﾞ", 40}, {"展開", 40},
                {"習", 18}, {"斤量", 34}, {"騎手名", 60}, {"本年着回数", 190}, {"勝率", 45}, {"連対率", 45},
                {"複勝率", 45}, {"調教師名", 60}, {"本年着回数", 190}, {"勝率", 45}, {"連対率", 45},
                {"複勝率", 45}, {"着順", 30}});
}

// Columns 3, 7, 9 and 14 have no key and cannot be sorted. Counts and rates sort descending.
wxString GridJockeyTrainerHelper::GetSortKey(int col) const
{
    switch (col) {
    case 0: return CommonSortKey(Common::Umaban);
    case 1: return CommonSortKey(Common::Sirusi);
    case 2: return CommonSortKey(Common::UmaName);
    case 4: return CommonSortKey(Common::Seirei);
    case 5: return CommonSortKey(Common::Odds);
    case 6: return CommonSortKey(Common::Tenkai);
    case 8: return CommonSortKey(Common::Futan);
    case 10:
    case 15: return "TextDESC";
    case 11:
    case 12:
    case 13:
    case 16:
    case 17:
    case 18: return "NumericDESC";
    case 19: return "Chakujun";
    default: return {};
    }
}

namespace {

// This year's counts text by person code, read once per fill for all runners.
std::map<std::string, std::string> readChakuKaisuu(const char* sql, const std::vector<IBPP::Row>& runners,
                                                   int codeCol)
{
    // Runners with a null code are left out of the query; one query serves all runners.
    std::vector<std::string> codes;
    for (const IBPP::Row& r : runners)
        if (!r->IsNull(codeCol)) codes.push_back(text(r, codeCol));
    std::map<std::string, std::string> out;
    for (const IBPP::Row& row : sqlExecuteList<DbId::JV>(sql, codes)) out[text(row, 1)] = text(row, 2);
    return out;
}

}  // namespace

void GridJockeyTrainerHelper::FillPerson(int row, int col, const std::map<std::string, std::string>& counts,
                                         int codeCol)
{
    const IBPP::Row& r = Runner(row);
    // The counts drawer of another runner must not stay after a sort.
    ResetRenderer(row, col);
    if (r->IsNull(codeCol)) return;
    const auto it = counts.find(text(r, codeCol));
    if (it == counts.end()) return;
    const std::string& s = it->second;
    const ChakuKaisuu parsed = parseChakuKaisuu(s);
    // The first 18 characters of the count text become the cell value, which the "TextDESC" key
    // sorts on.
    grid->SetCellValue(row, col, u8(sub(s, 0, 18)));
    grid->SetCellRenderer(row, col, new ChakuKaisuuRenderer(link, parsed));
    setRight(grid, row, col);
    for (int j = 0; j < 3; ++j) {
        // The three rate columns get placings 1, 2 and 3. Above 30 is red, above 20 is blue: 25.0
        // is blue and 30.0 is blue.
        const double rate = chakuPercent(parsed, j + 1);  // -1 without runs
        grid->SetCellValue(row, col + 1 + j, wxString::FromUTF8(chakuRateText(parsed, j + 1)));
        setRight(grid, row, col + 1 + j);
        if (rate > 30.0) SetCellForeground(row, col + 1 + j, *wxRED);
        else if (rate > 20.0) SetCellForeground(row, col + 1 + j, *wxBLUE);
    }
}

void GridJockeyTrainerHelper::Fill()
{
    LoadMarksAndChecks();
    std::map<std::string, std::string> jockeys, trainers;
    // Both queries run before PrepareRows, so a failure leaves no half-filled rows. The rows are
    // deleted and the exception goes on to the caller.
    try {
        jockeys = readChakuKaisuu("SELECT jockey_code, honnen_chakukaisuu FROM jockey WHERE jockey_code IN(?...)",
                                  runnerRows, runner_col::kJockeyCode);
        trainers = readChakuKaisuu(
            "SELECT trainer_code, honnen_chakukaisuu FROM trainer WHERE trainer_code IN(?...)", runnerRows,
            runner_col::kTrainerCode);
    } catch (...) {
        // The rows shown may belong to another order by now: none stays.
        if (grid->GetNumberRows() > 0) grid->DeleteRows(0, grid->GetNumberRows());
        throw;
    }
    PrepareRows();
    if (tokubetsu) {
        HideColumn(19);
        HideColumn(5);
    }
    // The common columns sit in this page's own order, so they are filled by this map instead of
    // FillCommonRun.
    static const std::pair<int, Common> common[] = {
        {0, Common::Umaban}, {1, Common::Sirusi},   {2, Common::UmaName}, {3, Common::Blinker},
        {4, Common::Seirei}, {5, Common::Odds},     {6, Common::Tenkai},  {7, Common::Minarai},
        {8, Common::Futan},  {9, Common::Jockey},   {14, Common::Trainer}, {19, Common::Chakujun}};
    for (int i = 0; i < RunnerCount(); ++i) {
        for (const auto& [col, kind] : common) FillCommon(i, col, kind);
        FillPerson(i, 10, jockeys, runner_col::kJockeyCode);
        FillPerson(i, 15, trainers, runner_col::kTrainerCode);
    }
    grid->ForceRefresh();
}

// ---------------------------------------------------------------- head-to-head

class GridTaisenHelper::TaisenColumnRenderer : public KaniCellRenderer {
public:
    TaisenColumnRenderer(std::shared_ptr<KaniHelperLink> link, const GridTaisenHelper& page)
        : KaniCellRenderer(std::move(link)), page_(page)
    {
    }

protected:
    void DrawCell(GridKaniDenmaHelperBase& h, wxDC& dc, const wxRect& rect, int row, int col) override;

private:
    const GridTaisenHelper& page_;
};

void GridTaisenHelper::TaisenColumnRenderer::DrawCell(GridKaniDenmaHelperBase& h, wxDC& dc, const wxRect& rect,
                                                      int row, int col)
{
    // Every cell starts light cyan, so a horse that did not run in the column's race shows an
    // empty coloured cell.
    const wxColour back = h.GetCellBackgroundColour(row, lightCyanColour);
    fillRect(dc, rect, back);
    const auto& races = page_.TaisenRaces();
    // Columns 0 to 3 are common; column c shows race c-4.
    if (col < 4 || col - 4 >= static_cast<int>(races.size())) return;
    const std::string umacode = umacodeOf(h, row);
    const IBPP::Row* found = nullptr;
    // The race's row for this horse is found by its horse code; a horse not in that race leaves
    // the cell empty.
    for (const IBPP::Row& p : races[static_cast<size_t>(col - 4)])
        if (text(p, past::kUmacode) == umacode) {
            found = &p;
            break;
        }
    if (!found) return;
    // The left 45% holds the placing and the rest holds the index.
    const int leftWidth = static_cast<int>(rect.width * 0.45);
    const wxFont font = createDefaultFont(fontDenma());
    const int k = num(*found, past::kKakutei);
    wxColour leftBack = back, fore = *wxBLACK;
    // A top three gets a red, blue or green left part with white text, passed through the rule
    // chain.
    if (k >= 1 && k <= 3) {
        leftBack = h.GetCellBackgroundColour(row, k == 1 ? *wxRED : k == 2 ? *wxBLUE : kGreen);
        fore = *wxWHITE;
    }
    const wxString chaku = taisenChakuText(*found);
    dc.SetBrush(wxBrush(leftBack, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(rect.x, rect.y, leftWidth, rect.height);
    dc.SetFont(font);
    const wxSize e = dc.GetTextExtent(chaku);
    const int y = rect.y + (rect.height - e.y) / 2;
    dc.SetTextForeground(h.GetCellTextColour(row, fore));
    dc.DrawText(chaku, rect.x + leftWidth - e.x - 3, y);

    const std::string racecode = text(*found, past::kRacecode);
    const auto& runs = h.PastRunsOf(umacode);
    const auto& indices = h.IndicesOf(umacode);
    int value = kNoIdx;
    // The index list lines up with the horse's own past runs, not with the race rows, so it is
    // found by matching race code. A miss leaves kNoIdx.
    for (size_t i = 0; i < runs.size() && i < indices.size(); ++i)
        if (text(runs[i], past::kRacecode) == racecode) {
            value = selectSpeedIdx(indices[i].result);
            break;
        }
    const wxString idx = formatIdxValue(value);
    dc.SetFont(font.Bold());
    dc.SetTextForeground(h.GetCellTextColour(row, getSpeedIdxColour(value)));
    dc.DrawText(idx, rect.x + rect.width - dc.GetTextExtent(idx).x - 9, y);
}

GridTaisenHelper::GridTaisenHelper(const std::set<std::string>* excluded, const OddsRowPtr* odds)
    : GridKaniPageBase(excluded, odds)
{
    // This page has no jockey or trainer column to open.
    jockeyCol = -1;
    trainerCol = -1;
}

void GridTaisenHelper::SetupGrid()
{
    GridHelper::SetupGrid();
    AddColumns({{"番", 20}, {"印", 18}, {"馬名", 110}, {"単ｵｯｽﾞ", 40}});
    // A 60-pixel label row for the three-line race labels; FitRaceLabels may make it taller.
    grid->SetColLabelSize(60);
}

wxString GridTaisenHelper::GetSortKey(int col) const
{
    switch (col) {
    case 0: return CommonSortKey(Common::Umaban);
    case 1: return CommonSortKey(Common::Sirusi);
    case 2: return CommonSortKey(Common::UmaName);
    case 3: return CommonSortKey(Common::Odds);
    default: return {};
    }
}

void GridTaisenHelper::Fill()
{
    // The race columns are built only once, from the first fill; later fills reuse taisenRaces and
    // only redo the rows.
    if (!columnsBuilt) {
        taisenRaces = buildTaisenRaces(runnerRows, pastRuns);
        columnsBuilt = true;
        const int first = grid->GetNumberCols();
        grid->AppendCols(static_cast<int>(taisenRaces.size()));
        for (size_t k = 0; k < taisenRaces.size(); ++k) {
            const int c = first + static_cast<int>(k);
            grid->SetColSize(c, ScaleWidth(80));
            // Each label comes from the first row of its race; every row of a race shares the race
            // code.
            grid->SetColLabelValue(c, taisenRaceLabel(taisenRaces[k].front()));
        }
        FitRaceLabels();
    }
    LoadMarksAndChecks();
    PrepareRows();
    if (tokubetsu) HideColumn(3);
    static const Common common[] = {Common::Umaban, Common::Sirusi, Common::UmaName, Common::Odds};
    for (int i = 0; i < RunnerCount(); ++i) {
        for (int c = 0; c < 4; ++c) FillCommon(i, c, common[c]);
        for (size_t k = 0; k < taisenRaces.size(); ++k)
            grid->SetCellRenderer(i, 4 + static_cast<int>(k), new TaisenColumnRenderer(link, *this));
    }
    grid->ForceRefresh();
}

void GridTaisenHelper::FitRaceLabels()
{
    // A race's name and class run longer than the column: it widens to its
    // widest line, and the label row grows when the three lines need more
    // (the grid keeps 2 pixels and a border line each side of a label).
    constexpr int kLabelMargin = 6;
    wxClientDC dc(grid);
    dc.SetFont(grid->GetLabelFont());
    int height = grid->GetColLabelSize();
    // Only the race columns from 4 on are measured.
    for (int c = 4; c < grid->GetNumberCols(); ++c) {
        wxCoord w = 0, h = 0;
        dc.GetMultiLineTextExtent(grid->GetColLabelValue(c), &w, &h);
        // Columns only widen to fit; a column already wider keeps its size.
        if (grid->GetColSize(c) < w + kLabelMargin) grid->SetColSize(c, w + kLabelMargin);
        height = std::max(height, h + kLabelMargin);
    }
    grid->SetColLabelSize(height);
}

void GridTaisenHelper::OnCellAction(int row, int col)
{
    if (col < 4) {
        GridKaniPageBase::OnCellAction(row, col);
        return;
    }
    if (!grid) return;
    MDIParentEx* parent = findMDIParentFrame(grid);
    if (!parent || col - 4 >= static_cast<int>(taisenRaces.size())) return;
    // Any race column opens the race card of its race, with no course check.
    opener::openShutsubahyouFrame(parent, text(taisenRaces[static_cast<size_t>(col - 4)].front(), past::kRacecode),
                                  13, false);
}

// ---------------------------------------------------------------- aptitude

class GridTekiseiHelper::TekiseiColumnRenderer : public KaniCellRenderer {
public:
    TekiseiColumnRenderer(std::shared_ptr<KaniHelperLink> link, const TekiseiStat& stat)
        : KaniCellRenderer(std::move(link)), stat_(stat)
    {
    }

protected:
    void DrawCell(GridKaniDenmaHelperBase& h, wxDC& dc, const wxRect& rect, int row, int col) override;

private:
    // The renderer keeps a reference into the page's stats, so it draws whatever the entry holds
    // when painted.
    const TekiseiStat& stat_;
};

void GridTekiseiHelper::TekiseiColumnRenderer::DrawCell(GridKaniDenmaHelperBase& h, wxDC& dc, const wxRect& rect,
                                                        int row, int)
{
    const int total = stat_.Total();
    const double rate = stat_.Rate();
    // A rate of 50% or more with at least one run gets a light blue background.
    fillRect(dc, rect, h.GetCellBackgroundColour(row, total > 0 && rate >= 50 ? lightBlueColour : *wxWHITE));
    if (total == 0) return;
    const wxFont font = createDefaultFont(fontDenma());
    dc.SetFont(font);
    // The rate gets a fixed area as wide as "100.0%" plus 8 pixels, so the counts line up from row
    // to row.
    const int p = dc.GetTextExtent("100.0%").x + 8;
    const wxString rateText = wxString::Format("%1.1f%%", rate);
    const wxSize e = dc.GetTextExtent(rateText);
    const int y = rect.y + (rect.height - e.y) / 2;
    dc.SetTextForeground(h.GetCellTextColour(row, rate >= 30 ? *wxRED : rate >= 20 ? *wxBLUE : *wxBLACK));
    dc.DrawText(rateText, rect.x + rect.width - e.x - 3, y);
    dc.SetTextForeground(h.GetCellTextColour(row, *wxBLACK));
    const int w = dc.GetTextExtent("99").x + 4, d = dc.GetTextExtent("-").x;
    int edge = rect.x + rect.width - p - 1;
    // The counts are drawn right to left (others, third, second, first), each in a slot as wide as
    // "99" plus 4, with dashes between. A count of three or more digits widens its slot.
    for (int j = 3; j >= 0; --j) {
        const wxString s = wxString::Format("%d", stat_.counts[static_cast<size_t>(j)]);
        const int tw = dc.GetTextExtent(s).x;
        dc.DrawText(s, edge - tw - 2, y);
        edge -= s.length() >= 3 ? std::max(w, tw + 4) : w;
        if (j > 0) {
            edge -= d;
            dc.DrawText("-", edge, y);
        }
    }
    const wxString best = formatIdxValue(stat_.bestIdx);
    dc.SetFont(font.Bold());
    dc.SetTextForeground(h.GetCellTextColour(row, getSpeedIdxColour(stat_.bestIdx)));
    // The best index is placed from the fixed slot widths, not from where the counts ended.
    const int right = rect.x + rect.width - 7 - p - 3 * d - 4 * w;
    dc.DrawText(best, right - dc.GetTextExtent(best).x, y);
}

GridTekiseiHelper::GridTekiseiHelper(const std::set<std::string>* excluded, const OddsRowPtr* odds)
    : GridKaniPageBase(excluded, odds)
{
}

void GridTekiseiHelper::SetupGrid()
{
    GridHelper::SetupGrid();
    AddColumns({{"番", 20}, {"印", 18}, {"馬名", 110}, {"B", 18}, {"性齢", 32}, {"習", 18}, {"騎手名", 60},
                {"斤量", 34}, {"調教師名", 60}, {"単ｵｯｽﾞ", 40}, {"展開", 40}, {"", 174}, {"", 174}, {"", 174},
                {"", 174}, {"", 174}, {"着順", 30}});
}

wxString GridTekiseiHelper::GetSortKey(int col) const
{
    if (col <= 10) return CommonRunSortKey(col);
    if (col >= 11 && col <= 15) return "NumericDESC";
    return col == 16 ? "Chakujun" : "";
}

void GridTekiseiHelper::BuildTekiseiStats()
{
    // SetupGrid leaves columns 11 to 15 unlabelled; the captions need the race row.
    const auto captions = tekiseiCaptions(raceRow);
    for (int c = 0; c < 5; ++c) {
        grid->SetColLabelValue(11 + c, captions[static_cast<size_t>(c)]);
        grid->SetColSize(11 + c, ScaleWidth(174));
    }
    for (const IBPP::Row& r : runnerRows) {
        const std::string umacode = text(r, runner_col::kUmacode);
        const TekiseiStats s = buildTekiseiStats(raceRow, PastRunsOf(umacode), IndicesOf(umacode));
        // The figures are stored per column and per horse code, so a sort does not change what a
        // horse shows.
        for (size_t c = 0; c < 5; ++c) stats[c][umacode] = s[c];
    }
    columnsBuilt = true;
}

const TekiseiStat& GridTekiseiHelper::StatOf(const std::string& umacode, int column) const
{
    // A zero-count stat with bestIdx -9999 for horses that have no entry.
    static const TekiseiStat none;
    const auto& m = stats[static_cast<size_t>(column)];
    const auto it = m.find(umacode);
    return it == m.end() ? none : it->second;
}

void GridTekiseiHelper::Fill()
{
    // The figures are built once, and only when the race row is present.
    if (!columnsBuilt && raceRow) BuildTekiseiStats();
    LoadMarksAndChecks();
    PrepareRows();
    if (tokubetsu) {
        HideColumn(16);
        HideColumn(9);
    }
    for (int i = 0; i < RunnerCount(); ++i) {
        const std::string umacode = umacodeOf(*this, i);
        FillCommonRun(i);
        for (int c = 0; c < 5; ++c) {
            auto& m = stats[static_cast<size_t>(c)];
            auto it = m.find(umacode);
            if (it == m.end()) {
                // A horse that came after the figures were built draws an empty cell.
                TekiseiStat fresh;
                // Total stays zero, so the renderer paints only the background and returns.
                fresh.bestIdx = 0;
                it = m.emplace(umacode, fresh).first;
            }
            grid->SetCellRenderer(i, 11 + c, new TekiseiColumnRenderer(link, it->second));
            // The cell value is the rate for numeric sorting. Horses without runs have -100 and
            // sort last under "NumericDESC".
            grid->SetCellValue(i, 11 + c, wxString::Format("%1.2f", it->second.Rate()));
        }
        FillCommon(i, 16, Common::Chakujun);
    }
    grid->ForceRefresh();
}

// The column renderers of the main card grids: every cell is painted from
// the runner row of its grid row, and every colour passes the card's two
// colour rules (scratched, ruled out, dimmed past run first).
#include "race_card_frame.h"

#include "check_uma.h"
#include "dbaccess.h"
#include "format.h"
#include "idx_tables.h"
#include "jvcode.h"
#include "mdi_child.h"
#include "odds_text.h"
#include "openers.h"
#include "race_helpers.h"
#include "setting_colours.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <wx/dc.h>
#include <wx/menu.h>

namespace {

// A default-constructed wxColour is not Ok(), and it is passed where a rule should see no colour
// at all.
const wxColour kNone;  // no preferred colour: the rule's default

std::string text(const IBPP::Row& r, int col) { return ibppGet<std::string>(r, col); }
int num(const IBPP::Row& r, int col) { return ibppGet<int>(r, col); }
wxString w(const std::wstring& s) { return wxString(s); }
// Only a stored 1 counts as on: 0, 2 or any other value is off.
bool flagOn(const char* key, long defaultValue) { return getUserSettingLong(key, defaultValue) == 1; }

}  // namespace

// What one Draw works on.
struct GridDenmaHelperBase::DenmaColRendererBase::Cell {
    wxDC& dc;
    wxRect rect;
    int row;
    // The dc and runner row are held by reference, so a Cell is only usable inside the Draw call
    // that builds it.
    const IBPP::Row& runner;
    std::string umacode;
    // This is the past-run index of a Zensou cell, set from param_ in DrawZensou and read by
    // DrawRestBar. Other columns keep -1, the same value they pass as the last argument of the
    // colour rules.
    int k = -1;

    int x() const { return rect.x; }
    int y() const { return rect.y; }
    int wd() const { return rect.width; }
    int ht() const { return rect.height; }
    int line2() const { return rect.y + rect.height / 2 + 1; }
};

void GridDenmaHelperBase::DenmaColRendererBase::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect,
                                                     int row, int col, bool isSelected)
{
    // Grid rows past the helper's runners are left unpainted.
    if (row < 0 || row >= helper_.RunnerCount()) return;
    // The base renderer paints the plain cell and selection first, and the column's own drawing
    // goes over it.
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    const IBPP::Row& r = helper_.Runner(row);
    Cell c{dc, rect, row, r, text(r, runner_col::kUmacode)};
    // Font, pen and background mode are reset for each cell, because the column drawers change
    // them and leave them changed.
    dc.SetFont(helper_.CellFont());
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    switch (kind_) {
    case DenmaColumn::Umaban: DrawUmaban(c); break;
    case DenmaColumn::YosouSirusi: DrawYosouSirusi(c); break;
    case DenmaColumn::UmaName: DrawUmaName(c); break;
    case DenmaColumn::Seirei: DrawSeirei(c); break;
    case DenmaColumn::Odds: DrawOdds(c); break;
    case DenmaColumn::Jockey: DrawJockey(c); break;
    case DenmaColumn::Trainer: DrawTrainer(c); break;
    case DenmaColumn::TenkaiSihyou: DrawTenkaiSihyou(c); break;
    case DenmaColumn::Zensou: DrawZensou(c); return;  // separator and rest bar drawn there
    case DenmaColumn::ABCDRank: DrawABCDRank(c); break;
    case DenmaColumn::AveRank: DrawAveRank(c); break;
    case DenmaColumn::Bataiju: DrawBataiju(c); break;
    case DenmaColumn::Chakujun: DrawChakujun(c); break;
    }
    // The frame separator is drawn last so no background fill covers it.
    DrawWakuSeparator(dc, row, rect);
}

namespace {

void fill(wxDC& dc, const wxRect& r, const wxColour& colour)
{
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(*wxTRANSPARENT_PEN);
    // A transparent pen keeps the fill from getting an outline.
    dc.DrawRectangle(r);
}

// Centred horizontally; `top` is the line's y, `height` the height it is centred in.
void drawCentredIn(wxDC& dc, const wxString& s, int x, int width, int top, int height)
{
    const wxSize e = dc.GetTextExtent(s);
    // For x 0, width 60 and a text 20 wide, the text starts at 20.
    dc.DrawText(s, x + (width - e.x) / 2, top + (height - e.y) / 2);
}

}  // namespace

void GridDenmaHelperBase::DenmaColRendererBase::DrawUmaban(Cell& c)
{
    int umaban = num(c.runner, runner_col::kUmaban);
    int waku = num(c.runner, runner_col::kWakuban);
    // A stored 0 in either field is replaced by the helper's display number, and the frame is
    // worked out from that number and the field size.
    if (umaban == 0 || waku == 0) {
        umaban = helper_.DisplayUmaban(c.runner);
        waku = calcWakuban(helper_.FieldSize(), umaban);
    }
    // The frame colour goes in as the preferred colour, so the card's colour rules can still
    // override it.
    fill(c.dc, c.rect, helper_.GetCellBackColour(c.row, getWakuColour(static_cast<uint32_t>(waku)), kNone, -1));
    // Frames 1, 5, 7 and 8 get black text and every other frame gets white. For example, frame 3
    // draws white.
    const bool dark = !(waku == 1 || waku == 5 || waku == 7 || waku == 8);
    c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, dark ? *wxWHITE : *wxBLACK, -1));
    drawCentredIn(c.dc, wxString::Format("%d", umaban), c.x(), c.wd(), c.y(), c.ht());
}

void GridDenmaHelperBase::DenmaColRendererBase::DrawYosouSirusi(Cell& c)
{
    wxString mark;
    // The mark is column 2 of the horse's sirusi row and stays empty when the horse has none.
    if (const IBPP::Row s = helper_.SirusiOf(c.umacode)) mark = ibppGetWxString(s, 2);
    fill(c.dc, c.rect, helper_.GetCellBackColour(c.row, *wxWHITE, kNone, -1));
    c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, *wxBLACK, -1));
    // Measured as 0.6 of its width: a full-width mark stands a little right.
    const wxSize e = c.dc.GetTextExtent(mark);
    // With width 40 and a mark 20 wide, x is (40 - 12) * 0.5 = 14 rather than the centred 10.
    c.dc.DrawText(mark, c.x() + static_cast<int>((c.wd() - 0.6 * e.x) * 0.5), c.y() + (c.ht() - e.y) / 2);
}

void GridDenmaHelperBase::DenmaColRendererBase::DrawUmaName(Cell& c)
{
    c.dc.SetFont(helper_.LargeBoldFont());
    wxColour preferred;
    // A check-uma colour, when set, is preferred over the light yellow default.
    if (const IBPP::Row row = helper_.CheckUmaOf(c.umacode)) {
        CheckUmaInfo info;
        readCheckUmaInfo(row, info);
        preferred = info.colour;
    }
    fill(c.dc, c.rect, helper_.GetCellBackColour(c.row, preferred, lightYellowColour, -1));
    c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, kNone, -1));
    // Only the first nine characters of the name are drawn.
    const wxString name = ibppGetWxString(c.runner, runner_col::kUmaname).Left(9);
    const wxSize e = c.dc.GetTextExtent(name);
    c.dc.DrawText(name, c.x() + 2, c.y() + (c.ht() - e.y) / 2);
}

void GridDenmaHelperBase::DenmaColRendererBase::DrawSeirei(Cell& c)
{
    fill(c.dc, c.rect, helper_.GetCellBackColour(c.row, lightPinkColour, kNone, -1));
    c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, kNone, -1));
    // With no header row the racecode is empty, and runnerAge gets that empty code.
    const std::string racecode = helper_.Header() ? text(helper_.Header(), header_col::kRacecode) : std::string();
    const int age = runnerAge(c.runner, racecode);
    const wxString sex = w(getJVCodeHorseSex(text(c.runner, runner_col::kSex)).name2);
    // Ages 10 and up use printf digits, ages 1–9 a full-width digit, and 0 or below the sex alone.
    const wxString upper = age >= 10 ? wxString::Format("%s%d", sex, age)
                           : age >= 1 ? sex + wxString(toZenkakuNumber(age))
                                      : sex;
    const int half = c.ht() / 2;
    drawCentredIn(c.dc, upper, c.x(), c.wd(), c.y() + 1, half);
    const wxString lower = w(getJVCodeUmaKigou(text(c.runner, runner_col::kUmaKigou)).name1);
    if (lower.empty()) return;
    // The lower line shrinks a copy of the current font. Draw sets the cell font again for the
    // next cell.
    wxFont font = c.dc.GetFont();
    c.dc.SetFont(font);
    // Shrunk to the cell's width, never below 5 points.
    while (c.dc.GetTextExtent(lower).x > c.wd() && font.GetFractionalPointSize() * 0.8333333 >= 5.0) {
        font.SetFractionalPointSize(font.GetFractionalPointSize() * 0.8333333);
        c.dc.SetFont(font);
    }
    drawCentredIn(c.dc, lower, c.x(), c.wd(), c.y() + half + 1, half);
}

void GridDenmaHelperBase::DenmaColRendererBase::DrawOdds(Cell& c)
{
    const OddsRowPtr& odds = helper_.Odds();
    // Without an odds row only the background is filled and no text is drawn.
    if (!odds) {
        fill(c.dc, c.rect, helper_.GetCellBackColour(c.row, lightYellowColour, kNone, -1));
        return;
    }
    const int umaban = num(c.runner, runner_col::kUmaban);
    const int32_t own = odds->GetTanshouOdds(umaban);
    const int popularity = runnerPopularity(num(c.runner, runner_col::kNinki), odds.get(), umaban, helper_.FieldSize());
    // Popularity 1 to 3 turns the cell pink.
    const bool favourite = popularity >= 1 && popularity <= 3;
    fill(c.dc, c.rect, helper_.GetCellBackColour(c.row, favourite ? lightPinkColour : lightYellowColour, kNone, -1));
    const int half = c.ht() / 2;
    const std::string ijou = text(c.runner, runner_col::kIjou);
    const wxString ijouName = w(getJVCodeIjou(ijou).name2);
    c.dc.SetFont(helper_.BoldFont());
    c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, oddsColour(own), -1));
    const wxString win = oddsText(own, ijouName);
    wxSize e = c.dc.GetTextExtent(win);
    // The win odds sit 6 pixels left of centre so the circled popularity at the right edge has
    // room.
    c.dc.DrawText(win, c.x() - 6 + (c.wd() - e.x) / 2, c.y() + 1 + (half - e.y) / 2);
    c.dc.SetFont(helper_.CellFont());
    c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, *wxBLACK, -1));
    // The circled popularity is shown only when popularity is above 0 and own is at least 10.
    const wxString circled = popularity > 0 && own >= 10 ? wxString::FromUTF8(getCircledNumber(popularity)) : wxString();
    e = c.dc.GetTextExtent(circled);
    c.dc.DrawText(circled, c.x() + c.wd() - e.x - 3, c.y() + 1 + (half - e.y) / 2);
    const wxString place = oddsRangeText(odds->GetFukushouOdds(umaban, false), odds->GetFukushouOdds(umaban, true), "");
    drawCentredIn(c.dc, place, c.x(), c.wd(), c.line2(), half);
}

void GridDenmaHelperBase::DenmaColRendererBase::DrawJockey(Cell& c)
{
    wxColour back = wxColour(192, 255, 255);
    if (helper_.HasPastRuns()) {
        const auto& runs = helper_.PastRunsOf(c.umacode);
        // Column 20 of the latest past run holds the jockey code of that run, and an empty history
        // gives an empty code.
        const std::string previous = runs.empty() ? std::string() : text(runs.front(), 20);
        // A previous code of "00000" is compared by name, using column 21 against the jockey name,
        // instead of by code. A change turns the cell lavender.
        const bool changed = previous == "00000"
                                 ? ibppGetWxString(c.runner, runner_col::kJockeyName) != ibppGetWxString(runs.front(), 21)
                                 : text(c.runner, runner_col::kJockeyCode) != previous;
        if (changed) back = wxColour(192, 192, 255);
    }
    fill(c.dc, c.rect, helper_.GetCellBackColour(c.row, back, kNone, -1));
    const int half = c.ht() / 2;
    c.dc.SetTextForeground(
        helper_.GetCellTextColour(c.row, c.runner->IsNull(runner_col::kBcJockeyCode) ? *wxBLACK : *wxRED, -1));
    drawCentredIn(c.dc, ibppGetWxString(c.runner, runner_col::kJockeyName), c.x(), c.wd(), c.y() + 1, half);
    const int futan = num(c.runner, runner_col::kFutan);
    // Futan counts as changed only when kBcFutan is set, nonzero and unequal to futan.
    const bool futanChanged = !c.runner->IsNull(runner_col::kBcFutan) && num(c.runner, runner_col::kBcFutan) != 0
                              && num(c.runner, runner_col::kBcFutan) != futan;
    c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, futanChanged ? *wxRED : *wxBLACK, -1));
    const wxString minarai = w(getJVCodeMinarai(num(c.runner, runner_col::kMinarai)).name1);
    // Futan is in tenths, so 550 prints as 55.0 after the minarai mark.
    drawCentredIn(c.dc, wxString::Format("%s%0.1f", minarai, futan / 10.0), c.x(), c.wd(), c.line2(), half);
    if (text(c.runner, runner_col::kBlinker) == "1") {
        const wxString b = u8("Ｂ");
        const wxSize e = c.dc.GetTextExtent(b);
        c.dc.DrawText(b, c.x() + c.wd() - e.x - 2, c.line2() + (half - e.y) / 2);
    }
}

void GridDenmaHelperBase::DenmaColRendererBase::DrawTrainer(Cell& c)
{
    const JVCodeRecord touzai = getJVCodeTouzai(text(c.runner, runner_col::kTouzai));
    // Touzai code "1" and "2" each get their own green, and any other code gets a third.
    const wxColour back = touzai.code == "1"   ? wxColour(192, 255, 192)
                          : touzai.code == "2" ? wxColour(128, 255, 192)
                                               : wxColour(192, 255, 128);
    fill(c.dc, c.rect, helper_.GetCellBackColour(c.row, back, kNone, -1));
    c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, kNone, -1));
    const int half = c.ht() / 2;
    drawCentredIn(c.dc, ibppGetWxString(c.runner, runner_col::kTrainerName), c.x(), c.wd(), c.y() + 1, half);
    drawCentredIn(c.dc, w(touzai.name2), c.x(), c.wd(), c.line2(), half);
}

void GridDenmaHelperBase::DenmaColRendererBase::DrawTenkaiSihyou(Cell& c)
{
    const float v = helper_.SummaryOf(c.umacode).tenkaiSihyou;
    // A value among the three lowest of the field turns the cell pink.
    const bool low = amongThreeLowestTenkai(v, helper_.Summaries());
    fill(c.dc, c.rect, helper_.GetCellBackColour(c.row, low ? lightPinkColour : lightYellowColour, kNone, -1));
    c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, kNone, -1));
    // -9999 is the "no value" value and prints as --.--.
    drawCentredIn(c.dc, v == -9999.0f ? wxString("--.--") : wxString::Format("%0.2f", v), c.x(), c.wd(), c.y(),
                  c.ht());
}

void GridDenmaHelperBase::DenmaColRendererBase::DrawZensou(Cell& c)
{
    // The mode is read from the user setting on every draw. Only modes 0 and 1 draw text, and any
    // other mode leaves just the background, separator and rest bar.
    const long mode = getUserSettingLong("DenmaMode", 0);
    c.k = param_;
    const auto& runs = helper_.PastRunsOf(c.umacode);
    // When the horse has no run at index k, the cell is white and DrawRestBar is skipped, since it
    // indexes runs[k].
    if (static_cast<int>(runs.size()) <= c.k) {
        fill(c.dc, c.rect, helper_.GetCellBackColour(c.row, *wxWHITE, kNone, c.k));
        DrawWakuSeparator(c.dc, c.row, c.rect);
        return;
    }
    const IBPP::Row& run = runs[static_cast<size_t>(c.k)];
    const auto& indices = helper_.IndicesOf(c.umacode);
    // Missing index data falls back to a default KakosouIdx.
    const KakosouIdx idx = c.k < static_cast<int>(indices.size()) ? indices[static_cast<size_t>(c.k)] : KakosouIdx{};
    const JVCodeTrackRecord thisTrack = getJVCodeTrack(text(helper_.Header(), header_col::kTrack));
    const JVCodeTrackRecord runTrack = getJVCodeTrack(text(run, 7));
    wxColour preferred;
    // The first matching test wins. A different track category is grey, then an XYZ race is pink
    // and a speed top-4 run is green, the last two only while their settings are on.
    if (thisTrack.track_category != runTrack.track_category) preferred = lightGreyColour;
    else if (idx.xyzRace && flagOn("DisplayXYZRaceColor", 1)) preferred = wxColour(255, 192, 255);
    else if (idx.speedIdxTop4 && flagOn("DisplaySpeedIdxTop4", 1)) preferred = wxColour(192, 255, 192);
    fill(c.dc, c.rect, helper_.GetCellBackColour(c.row, preferred, kNone, c.k));
    c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, kNone, c.k));

    if (mode == 0 || mode == 1) {
        const IBPP::Date date = ibppGet<IBPP::Date>(run, 2);
        const std::string racecode = text(run, 1);
        const wxString headline =
            wxString::Format("%2d.%2d%s%s%02d", date.Month(), date.Day(),
                             w(getJVCodePlace(racecode.size() >= 10 ? racecode.substr(8, 2) : "").name2),
                             w(runTrack.name4), num(run, 8) / 100);
        const int32_t speed = selectSpeedIdx(idx.result);
        const int kakutei = num(run, 14);
        // A kakutei above 0 prints as a place such as " 3着". Otherwise the ijou name from column
        // 18 is shown.
        const wxString position =
            kakutei > 0 ? wxString::Format(u8("%2d着"), kakutei) : w(getJVCodeIjou(text(run, 18)).name2);
        const bool top3 = flagOn("DisplaySenkoAgariTop3", 1);
        const int y1 = c.y() + 1, y2 = c.line2();
        c.dc.DrawText(headline, c.x() + 2, y1);
        const wxFont font = c.dc.GetFont();
        if (mode == 0) {
            c.dc.SetFont(font.Bold());
            c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, getSpeedIdxColour(speed), c.k));
            const wxString s = formatIdxValue(speed);
            c.dc.DrawText(s, c.x() + c.wd() - c.dc.GetTextExtent(s).x - 2, y1);
            c.dc.SetFont(font);
        } else {
            const JVCodeRecord going = getBabaJoutai(runTrack, text(run, 10), text(run, 11));
            const int condX = c.x() + c.dc.GetTextExtent(headline).x + 4;
            c.dc.DrawText(w(going.name2), condX, y1);
            if (idx.slowPace) {
                c.dc.SetFont(font.Bold());
                c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, *wxBLACK, c.k));
                c.dc.DrawText("S", condX + c.dc.GetTextExtent(w(going.name2)).x + 2, y1);
                c.dc.SetFont(font);
            }
        }
        // Line 2: senko, (pace), agari, side by side: with wide fonts a shared
        // pixel runs the figures into each other.
        c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, *wxBLACK, c.k));
        // Each figure starts where the previous one's text extent ends.
        int x = c.x() + 2;
        const wxString senko = formatIdxValue(idx.result.paceIdx);
        wxSize e = c.dc.GetTextExtent(senko);
        // A slow pace puts a yellow fill behind the first figure.
        if (idx.slowPace) fill(c.dc, wxRect(x, y2, e.x, e.y), helper_.GetCellBackColour(c.row, wxColour(255, 255, 0), kNone, c.k));
        c.dc.DrawText(senko, x, y2);
        x += e.x;
        const wxString pace = "(" + formatIdxValue(idx.result.senkoIdx) + ")";
        e = c.dc.GetTextExtent(pace);
        if (idx.senkoTop3 && top3) {
            // The red fill is inset 2 pixels on each side so the parentheses stay outside it.
            fill(c.dc, wxRect(x + 2, y2, e.x - 4, e.y), helper_.GetCellBackColour(c.row, *wxRED, kNone, c.k));
            c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, *wxWHITE, c.k));
        }
        c.dc.DrawText(pace, x, y2);
        c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, *wxBLACK, c.k));
        x += e.x;
        const wxString agari = formatIdxValue(selectAgariIdx(idx.result));
        e = c.dc.GetTextExtent(agari);
        if (idx.agariTop3 && top3) {
            fill(c.dc, wxRect(x, y2, e.x, e.y), helper_.GetCellBackColour(c.row, *wxBLUE, kNone, c.k));
            c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, *wxWHITE, c.k));
        }
        c.dc.DrawText(agari, x, y2);
        c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, *wxBLACK, c.k));
        if (mode == 0) {
            c.dc.DrawText(position, c.x() + c.wd() - c.dc.GetTextExtent(position).x, y2);
        } else {
            // In mode 1 the place follows the figures after a gap, and the speed index is drawn at
            // 1.8 times the font size, bold and centred over the cell height at the right edge.
            c.dc.DrawText(position, x + e.x + figureGapWidth(font.GetPointSize()), y2);
            wxFont large = font.Bold();
            large.SetPointSize(static_cast<int>(font.GetPointSize() * 1.8));
            c.dc.SetFont(large);
            c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, getSpeedIdxColour(speed), c.k));
            const wxString s = formatIdxValue(speed);
            const wxSize se = c.dc.GetTextExtent(s);
            c.dc.DrawText(s, c.x() + c.wd() - 1 - se.x, c.y() + 2 + (c.ht() - se.y) / 2);
            c.dc.SetFont(font);
            c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, *wxBLACK, c.k));
        }
    }
    DrawWakuSeparator(c.dc, c.row, c.rect);
    // The rest bar is drawn after the separator so it sits on top.
    DrawRestBar(c);
}

void GridDenmaHelperBase::DenmaColRendererBase::DrawRestBar(Cell& c)
{
    const auto& runs = helper_.PastRunsOf(c.umacode);
    // For k 0 the newer date is the race's kaisaibi. Otherwise it is the date in column 2 of the
    // next newer run, k - 1.
    const IBPP::Date newer = c.k == 0 ? ibppGet<IBPP::Date>(helper_.Header(), header_col::kKaisaibi)
                                      : ibppGet<IBPP::Date>(runs[static_cast<size_t>(c.k - 1)], 2);
    const IBPP::Date older = ibppGet<IBPP::Date>(runs[static_cast<size_t>(c.k)], 2);
    // The bar is drawn only when the gap between the two dates passes restThreshold_.
    if (!isLongRest(newer, older, restThreshold_)) return;
    c.dc.SetPen(wxPen(*wxBLACK, 2, wxPENSTYLE_SOLID));
    // A 2-pixel black line runs down the cell's right edge.
    const int x = c.x() + c.wd() - 1;
    c.dc.DrawLine(x, c.y(), x, c.y() + c.ht() - 1);
    c.dc.SetPen(*wxTRANSPARENT_PEN);
}

void GridDenmaHelperBase::DenmaColRendererBase::DrawABCDRank(Cell& c)
{
    const UmaIdxSummary s = helper_.SummaryOf(c.umacode);
    // The cell is cyan when either letter is present and lavender when both are empty.
    const wxString letters = abcdRankLetter(s) + xyzRankLetter(s, IdxSettings::fromUserSettings());
    fill(c.dc, c.rect,
         helper_.GetCellBackColour(c.row, letters.empty() ? wxColour(192, 192, 255) : wxColour(192, 255, 255), kNone,
                                   -1));
    c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, kNone, -1));
    const int half = c.ht() / 2;
    drawCentredIn(c.dc, formatIdxValue(s.lastAdjSpeedIdx), c.x(), c.wd(), c.y() + 1, half);
    drawCentredIn(c.dc, letters, c.x(), c.wd(), c.line2(), half);
}

void GridDenmaHelperBase::DenmaColRendererBase::DrawAveRank(Cell& c)
{
    const UmaIdxSummary s = helper_.SummaryOf(c.umacode);
    const IdxSettings settings = IdxSettings::fromUserSettings();
    // The average index is chosen and lettered under the same IdxSettings, so the value and letter
    // agree.
    const wxString letter = averageRankLetter(s, settings);
    fill(c.dc, c.rect,
         helper_.GetCellBackColour(c.row, letter.empty() ? wxColour(192, 192, 255) : wxColour(192, 255, 255), kNone,
                                   -1));
    c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, kNone, -1));
    const int half = c.ht() / 2;
    drawCentredIn(c.dc, formatIdxValue(selectAverageIdx(s, settings)), c.x(), c.wd(), c.y() + 1, half);
    drawCentredIn(c.dc, letter, c.x(), c.wd(), c.line2(), half);
}

void GridDenmaHelperBase::DenmaColRendererBase::DrawBataiju(Cell& c)
{
    fill(c.dc, c.rect, helper_.GetCellBackColour(c.row, wxColour(192, 255, 192), kNone, -1));
    c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, kNone, -1));
    const auto [weight, change] = bataijuTexts(c.runner);
    const int half = c.ht() / 2;
    drawCentredIn(c.dc, weight, c.x(), c.wd(), c.y() + 1, half);
    drawCentredIn(c.dc, change, c.x(), c.wd(), c.line2(), half);
}

void GridDenmaHelperBase::DenmaColRendererBase::DrawChakujun(Cell& c)
{
    const int p = num(c.runner, runner_col::kKakutei);
    wxColour back = *wxWHITE, fore = *wxBLACK;
    // Places 1, 2 and 3 get red, dark blue and green backgrounds with white text.
    if (p == 1) back = wxColour(255, 0, 0), fore = *wxWHITE;
    else if (p == 2) back = wxColour(0, 0, 192), fore = *wxWHITE;
    else if (p == 3) back = wxColour(0, 128, 0), fore = *wxWHITE;
    fill(c.dc, c.rect, helper_.GetCellBackColour(c.row, back, kNone, -1));
    c.dc.SetTextForeground(helper_.GetCellTextColour(c.row, fore, -1));
    const std::string ijou = text(c.runner, runner_col::kIjou);
    // For an ijou code other than null, empty, "0" or "6", the first two characters of its name
    // are stacked, one per half, and no place number is drawn.
    if (!c.runner->IsNull(runner_col::kIjou) && ijou != "0" && ijou != "6" && !ijou.empty()) {
        const wxString name = w(getJVCodeIjou(ijou).name2);
        const int half = c.ht() / 2;
        if (name.length() >= 1) drawCentredIn(c.dc, name.Mid(0, 1), c.x(), c.wd(), c.y() + 2, c.dc.GetTextExtent(name.Mid(0, 1)).y);
        if (name.length() >= 2)
            drawCentredIn(c.dc, name.Mid(1, 1), c.x(), c.wd(), c.y() + half + 2, c.dc.GetTextExtent(name.Mid(1, 1)).y);
        return;
    }
    // A place of 0 leaves only the coloured background.
    if (p == 0) return;
    c.dc.SetFont(helper_.LargeBoldFont());
    drawCentredIn(c.dc, wxString::Format("%d", p), c.x(), c.wd(), c.y() + 1, c.ht());
}

// ---------------------------------------------------------------- clicks

void GridDenmaHelperBase::DenmaColRendererBase::OnRightClick(int row)
{
    const std::string umacode = text(helper_.Runner(row), runner_col::kUmacode);
    switch (kind_) {
    case DenmaColumn::YosouSirusi:
        // The sirusi menu opens only when a callback is set.
        if (helper_.onSirusiMenu) helper_.onSirusiMenu(umacode);
        break;
    case DenmaColumn::UmaName:
        if (helper_.GetGrid()) WindowUtil::ShowCheckUmaMenu(helper_.GetGrid(), umacode);
        break;
    case DenmaColumn::Zensou: {
        const auto& runs = helper_.PastRunsOf(umacode);
        // The menu is built only when the past run at param_ exists and the grid exists.
        if (param_ < 0 || param_ >= static_cast<int>(runs.size()) || !helper_.GetGrid()) break;
        const RaceCardMenu menu = BuildRaceVideoMenu(text(runs[static_cast<size_t>(param_)], 1));
        // The id picked from the popup is handed to the menu, which acts on it.
        menu.Run(helper_.GetGrid()->GetPopupMenuSelectionFromUser(*menu.menu));
        break;
    }
    default: break;
    }
}

void GridDenmaHelperBase::DenmaColRendererBase::OnDoubleClick(int row)
{
    // Without a grid or an MDI parent a double click does nothing.
    MDIParentEx* parent = helper_.GetGrid() ? findMDIParentFrame(helper_.GetGrid()) : nullptr;
    if (!parent) return;
    const IBPP::Row& r = helper_.Runner(row);
    switch (kind_) {
    case DenmaColumn::UmaName: opener::openUmaProfile(parent, text(r, runner_col::kUmacode)); break;
    case DenmaColumn::Jockey: opener::openJockeyProfile(parent, text(r, runner_col::kJockeyCode)); break;
    case DenmaColumn::Trainer: opener::openTrainerProfile(parent, text(r, runner_col::kTrainerCode)); break;
    case DenmaColumn::Zensou: {
        const auto& runs = helper_.PastRunsOf(text(r, runner_col::kUmacode));
        if (param_ < 0 || param_ >= static_cast<int>(runs.size())) break;
        const std::string racecode = text(runs[static_cast<size_t>(param_)], 1);
        const std::string course = racecode.size() >= 10 ? racecode.substr(8, 2) : std::string();
        // This is a string comparison on the place code: "05" opens the results page, while "30"
        // and "1A" do not.
        if (course >= "01" && course <= "10") openShutsubahyouFrame(parent, racecode, kPageSeiseki, false);
        break;
    }
    default: break;
    }
}

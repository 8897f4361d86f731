/*
 * Draws one race's navigraph onto a wxGraphicsContext page, in a screen form and a print form
 * chosen at construction. Layout must run before DrawPage: it derives the chart unit, margins and
 * print offset from the page size and builds the label-cell clip shapes, and DrawPage draws
 * nothing until it has run and the model is loaded. DrawPage then draws the header on paper, the
 * grid with its reference lines and captions, every switched-on run as a numbered point clipped so
 * that neighbouring labels stay readable, and the runner table and footer on paper. A database
 * error during Load or drawing is reported once, sets dbFailed, and every later Load or DrawPage
 * returns false.
 */
#include "navigraph_drawer.h"

#include "app_clock.h"
#include "db_error_report.h"
#include "page_text.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <algorithm>
#include <cmath>

namespace {

// Gothic face for the header, captions and runner table; kArial is used for the axis figures and
// the point numbers.
const wxString kGothic = u8("ＭＳ ゴシック");
const wxString kArial = "Arial";

// Builds a region from corner points with the odd-even rule; the label-cell shapes below use it in
// cell-local coordinates.
wxRegion polygon(std::initializer_list<wxPoint> points)
{
    std::vector<wxPoint> p(points);
    return wxRegion(p.size(), p.data(), wxODDEVEN_RULE);
}

// The umacode followed by a two-digit run index, e.g. "1234" and run 3 give "123403"; entries of
// filteredRuns must use the same form.
wxString runKey(const std::string& umacode, int runIndex) { return wxString::Format("%s%02d", umacode, runIndex); }

// The width is truncated to whole pixels, so 1.5 becomes 1.
wxPen pen(const wxColour& c, double width, wxPenStyle style = wxPENSTYLE_SOLID)
{
    return wxPen(wxPenInfo(c).Width(static_cast<int>(width)).Style(style));
}

// The pixel size of a font given in points, at the screen's scale.
double fontPixels(const wxFont& font) { return font.GetFractionalPointSize() * 96.0 / 72.0 * getDpiScale(); }

}  // namespace

NavigraphDrawer::NavigraphDrawer(bool tokubetsu, bool isPrint) : print(isPrint) { model.tokubetsu = tokubetsu; }

// A load that fails without a database error leaves dbFailed unset, so a later call tries again;
// after an error nothing more is loaded or reported.
bool NavigraphDrawer::Load()
{
    if (model.loaded) return true;
    if (dbFailed) return false;
    bool ok = false;
    if (!runReportingDbError([&] { ok = loadNavigraphData(model, racecode); })) dbFailed = true;
    return ok && !dbFailed;
}

void NavigraphDrawer::BuildNavigraphData(const NavigraphSource& source) { buildNavigraphData(model, source); }

void NavigraphDrawer::SetLargeFont(bool large)
{
    largeFont = large;
    if (laidOut) Layout(pageSize);
}

// Example: a 1000 x 1400 print page gives margin 60, unit (1000 - 120) / 60 ≈ 14.67 and
// printOffset int(4 * 14.67 + 20) = 78; a 600 x 400 screen panel gives margin 20 and unit (400 -
// 40) / 60 = 6.
void NavigraphDrawer::Layout(const wxSize& size)
{
    pageSize = size;
    // A chart of a few hundred pixels would make its texts dots.
    minTextPixels = print ? 0 : fontPixels(createDefaultFont(largeFont));
    margin = print ? 60 : 20;
    top = 20.0;
    // On a page smaller than twice the margin the unit is zero or negative; BuildCellShapes and
    // DrawPage both check for that.
    unit = (std::min(size.x, size.y) - 2 * margin) / 60.0;
    printOffset = print ? static_cast<int>(4 * unit + 20) : 0;
    BuildCellShapes();
    laidOut = true;
}

// A cell is 2 * unit + 4 pixels wide, a little more than the largest point symbol. Bands keep the
// three quarters of the cell away from one neighbour, the No* shapes cut one corner triangle away,
// and the two triangles split a cell between two points at the same spot. Example: unit 6 gives s
// 16, q 4, h 8, t 12.
void NavigraphDrawer::BuildCellShapes()
{
    const int s = static_cast<int>(2 * unit + 4);
    cellSide = s;
    // With no usable size every shape becomes an empty region.
    if (unit <= 0 || s <= 0) {
        shapes.fill(wxRegion());
        return;
    }
    const int q = static_cast<int>(s * 0.25), t = static_cast<int>(s * 0.75), h = static_cast<int>(s * 0.5);
    shapes[kFull] = wxRegion(0, 0, s, s);
    shapes[kLowerBand] = polygon({{0, q}, {s, q}, {s, s}, {0, s}});
    shapes[kUpperBand] = polygon({{0, 0}, {s, 0}, {s, t}, {0, t}});
    shapes[kLeftBand] = polygon({{t, 0}, {t, s}, {0, s}, {0, 0}});
    shapes[kRightBand] = polygon({{q, 0}, {s, 0}, {s, s}, {q, s}});
    shapes[kNoTopRight] = polygon({{0, 0}, {h, 0}, {s, h}, {s, s}, {0, s}});
    shapes[kNoBottomRight] = polygon({{0, 0}, {s, 0}, {s, h}, {h, s}, {0, s}});
    shapes[kNoBottomLeft] = polygon({{0, 0}, {s, 0}, {s, s}, {h, s}, {0, h}});
    shapes[kNoTopLeft] = polygon({{0, h}, {h, 0}, {s, 0}, {s, s}, {0, s}});
    shapes[kUpperLeft] = polygon({{0, 0}, {s, 0}, {0, s}});
    shapes[kLowerRight] = polygon({{0, s}, {s, 0}, {s, s}});
}

// The base pace sits in column 30 and anything more than 30 away is pinned to an edge: base 50 and
// pace 58 give 38, pace 90 gives 60.
int NavigraphDrawer::ChartCol(int pace) const { return std::clamp(pace - model.basePace + 30, 0, 60); }
// The rows run upwards, so a higher agari sits higher: base 40 and agari 45 give row 25.
int NavigraphDrawer::ChartRow(int agari) const { return std::clamp(model.baseAgari + 30 - agari, 0, 60); }

// printOffset moves the chart below the printed header; on screen it is 0.
wxPoint2DDouble NavigraphDrawer::PointCentre(int pace, int agari) const
{
    return {margin + ChartCol(pace) * unit, top + printOffset + ChartRow(agari) * unit};
}

// Groups one and two are on by default, the others and both top-5 lists off. DrawPoints walks this
// list backwards, so earlier entries are drawn last and lie on top.
void NavigraphDrawer::ReadLineSwitches(std::vector<NaviHorseLine>& list) const
{
    static const char* const kZensou[5] = {"DenmaNavigraphZensou1", "DenmaNavigraphZensou2", "DenmaNavigraphZensou3",
                                           "DenmaNavigraphZensou4", "DenmaNavigraphZensou5"};
    for (int j = 0; j < 5; ++j)
        if (getUserSettingLong(kZensou[j], j < 2 ? 1 : 0) == 1)
            list.insert(list.end(), model.runLists[static_cast<size_t>(j)].begin(),
                        model.runLists[static_cast<size_t>(j)].end());
    if (getUserSettingLong("DenmaNavigraphPaceTop5", 0) == 1)
        list.insert(list.end(), model.paceTop5.begin(), model.paceTop5.end());
    if (getUserSettingLong("DenmaNavigraphAgariTop5", 0) == 1)
        list.insert(list.end(), model.agariTop5.begin(), model.agariTop5.end());
}

// Each other run within one chart step cuts away the part of this cell that faces it; a run at the
// very same spot instead splits the cell diagonally by key. Example: horse 3 run 1 (key 301) and
// horse 7 run 0 (key 700) coincide, so horse 7 gets side 2, the lower right, and horse 3 side 1,
// the upper left. With several coincident runs only the last one in the list decides the side.
wxRegion NavigraphDrawer::CellRegionFor(const std::vector<NaviHorseLine>& list, NaviHorseLine& point) const
{
    wxRegion region = shapes[kFull];
    // Positions are clamped as ChartCol and ChartRow clamp them, so runs off the chart are
    // compared where they are actually drawn.
    const int P = std::clamp(point.pace, model.basePace - 30, model.basePace + 30);
    const int A = std::clamp(point.agari, model.baseAgari - 30, model.baseAgari + 30);
    const int key = point.umaban * 100 + point.runIndex;
    int side = 0;
    for (const NaviHorseLine& o : list) {
        if (o.umacode == point.umacode && o.runIndex == point.runIndex) continue;
        const int p = std::clamp(o.pace, model.basePace - 30, model.basePace + 30);
        const int a = std::clamp(o.agari, model.baseAgari - 30, model.baseAgari + 30);
        const int dp = p - P, da = a - A;
        if (dp == 0 && da == 0) {
            side = o.umaban * 100 + o.runIndex < key ? 2 : 1;
            continue;
        }
        if (std::abs(dp) > 1 || std::abs(da) > 1) continue;
        Shape shape = kFull;
        // A positive da means the other run sits higher on the page, so this cell keeps its lower
        // band; a positive dp means it sits to the right, so the cell keeps its left band; the
        // diagonal cases cut the corner toward that run.
        if (dp == 0) shape = da > 0 ? kLowerBand : kUpperBand;
        else if (da == 0) shape = dp > 0 ? kLeftBand : kRightBand;
        else if (dp > 0) shape = da > 0 ? kNoTopRight : kNoBottomRight;
        else shape = da < 0 ? kNoBottomLeft : kNoTopLeft;
        region.Intersect(shapes[shape]);
    }
    if (side == 1) region.Intersect(shapes[kUpperLeft]);
    if (side == 2) region.Intersect(shapes[kLowerRight]);
    // DrawPointLabel reads this to shrink the number and move it into its half.
    point.labelHalf = side;
    const wxPoint2DDouble c = PointCentre(point.pace, point.agari);
    // Moves the cell from its local origin so that it is centred on the point, half a cell being
    // unit + 2.
    region.Offset(static_cast<wxCoord>(std::lround(c.m_x - unit - 2)), static_cast<wxCoord>(std::lround(c.m_y - unit - 2)));
    return region;
}

// Colours a run's text in the runner table by the reference lines it reaches. Example: base pace
// 50 and base agari 40 give S 90; pace 48 with agari 48 sums to 96, at least 95, and 48 is not
// below 40, so the text is red. A run that is not among allPoints is grey.
wxColour NavigraphDrawer::IndexColourFor(const std::string& umacode, int runIndex) const
{
    const wxColour grey(128, 128, 128);
    const auto it = std::find_if(model.allPoints.begin(), model.allPoints.end(), [&](const NaviHorseLine& p) {
        return p.umacode == umacode && p.runIndex == runIndex;
    });
    if (it == model.allPoints.end()) return grey;
    const int S = model.basePace + model.baseAgari;
    if (it->pace + it->agari >= S + 5) return it->pace < model.basePace - 10 ? *wxBLUE : *wxRED;
    // The same level as the blue line in DrawChart.
    if (it->agari >= std::min(15, model.baseAgari + 15)) return *wxBLUE;
    if (it->pace + it->agari >= S) return *wxBLACK;
    return grey;
}

// The drawing steps run inside runReportingDbError, so a database error in any of them is reported
// once and later pages return false without drawing.
bool NavigraphDrawer::DrawPage(wxGraphicsContext* gc, int)
{
    if (!laidOut || !model.loaded || !gc) return false;
    if (unit <= 0 || cellSide <= 0) return false;  // smaller than its margins: the background alone
    if (dbFailed) return false;
    const bool ok = runReportingDbError([&] {
        if (print) DrawHeader(gc);
        DrawChart(gc);
        DrawPoints(gc);
        if (print) DrawRunnerTable(gc);
    });
    if (!ok) dbFailed = true;
    return ok;
}

// Three lines stacked from y 20, each sized in chart units and moved down by its measured height
// plus one pixel.
void NavigraphDrawer::DrawHeader(wxGraphicsContext* gc)
{
    double y = 20;
    const std::pair<const wxString*, double> lines[] = {
        {&model.dateLine, 0.9}, {&model.raceLine, 1.4}, {&model.conditionsLine, 0.9}};
    for (const auto& [text, size] : lines) {
        gc->SetFont(pageFont(gc, kGothic, static_cast<int>(size * unit), *wxBLACK));
        gc->DrawText(*text, margin, y);
        y += pageTextExtent(gc, *text).y + 1;
    }
}

// On paper minTextPixels is 0, so the size follows the chart alone.
double NavigraphDrawer::TextPixels(double chartPixels) const { return std::max(chartPixels, minTextPixels); }

// The left edge is clamped between 0 and the page width less the text width; a text wider than the
// page starts at 0.
wxRect2DDouble NavigraphDrawer::CaptionBox(wxGraphicsContext* gc, const wxString& text, double cx, double cy) const
{
    gc->SetFont(pageFont(gc, kGothic, TextPixels(static_cast<int>(unit)), *wxBLACK));
    const PageTextSize e = pageTextExtent(gc, text);
    // Centred on its place, yet whole on the page.
    const double left = std::clamp(cx - e.x / 2, 0.0, std::max(0.0, pageSize.x - e.x));
    return wxRect2DDouble(left, cy - e.y / 2, e.x, e.y);
}

void NavigraphDrawer::DrawCaption(wxGraphicsContext* gc, const wxString& text, const wxColour& colour,
                                  const wxRect2DDouble& box)
{
    gc->SetFont(pageFont(gc, kGothic, TextPixels(static_cast<int>(unit)), colour));
    // The white brush paints a background behind the text so that grid lines do not run through
    // it.
    gc->DrawText(text, box.m_x, box.m_y, gc->CreateBrush(*wxWHITE_BRUSH));
}

void NavigraphDrawer::DrawCaption(wxGraphicsContext* gc, const wxString& text, const wxColour& colour, double cx,
                                  double cy)
{
    DrawCaption(gc, text, colour, CaptionBox(gc, text, cx, cy));
}

void NavigraphDrawer::DrawChart(wxGraphicsContext* gc)
{
    const double y0 = top + printOffset;
    auto X = [&](double col) { return margin + col * unit; };
    auto Y = [&](double row) { return y0 + row * unit; };
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(*wxWHITE_BRUSH);
    // The height is 20 above the grid and 20 below it plus the 60 units of the grid itself.
    gc->DrawRectangle(0, printOffset, 2 * margin + 60 * unit, 40 + 60 * unit);

    auto line = [&](double x1, double y1, double x2, double y2) { gc->StrokeLine(x1, y1, x2, y2); };
    gc->SetPen(pen(wxColour(224, 224, 224), 1));
    // Multiples of five are skipped here and drawn darker by the next loop.
    for (int i = 0; i <= 60; ++i)
        if (i % 5) {
            line(X(0), Y(i), X(60), Y(i));
            line(X(i), Y(0), X(i), Y(60));
        }
    gc->SetPen(pen(wxColour(128, 128, 128), 1));
    for (int i = 0; i <= 60; i += 5) {
        line(X(0), Y(i), X(60), Y(i));
        line(X(i), Y(0), X(i), Y(60));
    }
    gc->SetPen(pen(wxColour(128, 128, 128), 2));
    // The thick axes cross at the field's average previous pace and agari.
    line(X(0), Y(30), X(60), Y(30));
    line(X(30), Y(0), X(30), Y(60));

    // Along the grey diagonal pace plus agari equals the base sum; the red line lies 5 above it
    // and the orange one 15 above it.
    line(X(0), Y(0), X(60), Y(60));
    gc->SetPen(pen(*wxRED, 2));
    line(X(5), Y(0), X(60), Y(55));
    const wxColour orange(255, 128, 64);
    gc->SetPen(pen(orange, 2));
    line(X(15), Y(0), X(60), Y(45));
    const int v = std::min(15, model.baseAgari + 15);
    const double blueY = Y(ChartRow(v));
    gc->SetPen(pen(*wxBLUE, 2));
    line(X(0), blueY, X(60), blueY);
    // kNoIdx means no slow-pace threshold, so neither the green line nor its caption is drawn.
    const bool slow = model.slowPaceThreshold != kNoIdx;
    if (slow) {
        gc->SetPen(pen(wxColour(0, 255, 0), 2));
        const double gx = X(ChartCol(model.slowPaceThreshold));
        line(gx, Y(0), gx, Y(60));
    }

    // A chart narrower than about two captions side by side is a thumbnail
    // of its lines and points: texts of a readable size would cover it.
    if (!print && 60 * unit < 16 * minTextPixels) return;
    const wxColour magenta(255, 64, 255);
    gc->SetFont(pageFont(gc, kArial, TextPixels(static_cast<int>(1.3 * unit)), magenta));
    // The figure of column k, the inverse of ChartCol: base pace 50 puts 45 at column 25.
    const auto paceTick = [&](int k) { return wxString::Format("%d", model.basePace + k - 30); };
    // Every fifth line has its figure while the figures stand apart; larger
    // texts on a small chart take every tenth.
    int step = 5;
    // If any figure plus 4 px is wider than five units, only every tenth line is labelled.
    // Example: unit 6 allows figures up to 26 px.
    for (int k = 0; k <= 55; k += 5)
        if (pageTextExtent(gc, paceTick(k)).x + 4 > 5 * unit) step = 10;
    // Column 30 is skipped because the axes cross there.
    for (int k = 0; k <= 55; k += step) {
        if (k == 30) continue;
        const wxString t = paceTick(k);
        gc->DrawText(t, X(k) + 2, Y(30) - pageTextExtent(gc, t).y);
    }
    // The rows start at step, so row 0 is left free for the axis caption drawn there.
    for (int k = step; k <= 60; k += step) {
        if (k == 30) continue;
        const wxString t = wxString::Format("%d", model.baseAgari - k + 30);
        gc->DrawText(t, X(30) + 2, Y(k) - pageTextExtent(gc, t).y);
    }

    gc->SetFont(pageFont(gc, kGothic, TextPixels(static_cast<int>(unit)), magenta));
    const wxString pace = u8("ペース指数");
    gc->DrawText(pace, X(60) - 2 - pageTextExtent(gc, pace).x, Y(30) + 1, gc->CreateBrush(*wxWHITE_BRUSH));
    DrawCaption(gc, u8("上がり指数"), magenta, X(30), Y(0));
    DrawCaption(gc, v == 15 ? u8("上がり指数 15") : u8("上がり指数平均 +15"), *wxBLUE, X(55), blueY);
    DrawCaption(gc, u8("前走指数平均"), wxColour(128, 128, 128), X(57), Y(57));
    // The captions of the two parallel lines stand side by side; when they
    // would cover each other the +5 one moves down its own line.
    const wxString plus5 = u8("前走指数平均＋５"), plus15 = u8("前走指数平均＋１５");
    const wxRect2DDouble box15 = CaptionBox(gc, plus15, X(18), Y(3));
    wxRect2DDouble box5 = CaptionBox(gc, plus5, X(8), Y(3));
    // The +5 caption slides down its red line one step at a time, for at most 40 steps; if it
    // still overlaps after that it is drawn where it stopped.
    for (int d = 1; d <= 40 && box5.Intersects(box15); ++d) box5 = CaptionBox(gc, plus5, X(8 + d), Y(3 + d));
    DrawCaption(gc, plus5, *wxRED, box5);
    DrawCaption(gc, plus15, orange, box15);
    if (slow)
        DrawCaption(gc, wxString::Format(u8("スローペース基準 %d"), model.slowPaceThreshold), wxColour(0, 128, 0),
                    X(ChartCol(model.slowPaceThreshold)), Y(57));
}

// A run is dimmed when its key is in filteredRuns or when its horse has a mark whose id is -9999.
bool NavigraphDrawer::IsDimmed(const NaviHorseLine& p) const
{
    if (filteredRuns && filteredRuns->count(runKey(p.umacode, p.runIndex).ToStdString())) return true;
    const auto mark = model.marks.find(p.umacode);
    return mark != model.marks.end() && mark->second.id == -9999;
}

// Draws two passes: the switched-on runs and then the highlighted horse's runs on top. While
// highlighting, the whole first list is drawn dimmed. Each pass clips its cells only against runs
// of its own list, so highlighted cells are never cut by the other runs.
void NavigraphDrawer::DrawPoints(wxGraphicsContext* gc)
{
    std::vector<NaviHorseLine> list;
    ReadLineSwitches(list);
    std::vector<NaviHorseLine> highlight;
    const bool highlighting = !highlightUmacode.empty();
    if (highlighting) {
        const auto it = model.byHorse.find(highlightUmacode);
        if (it != model.byHorse.end()) highlight = it->second;
    }
    for (auto* l : {&list, &highlight}) {
        const bool dimmed = l == &list && highlighting;
        for (auto it = l->rbegin(); it != l->rend(); ++it) {
            gc->Clip(CellRegionFor(*l, *it));
            DrawPointLabel(gc, *it, dimmed);
            gc->ResetClip();
        }
    }
}

// The symbol depends on the run index: a circle of diameter 2 units for the last run, a 1.8-unit
// square for the one before, and a 1.4-unit circle for older runs. Dimming turns text alpha to
// 128, fill alpha to 64 and the outline to faint black. A dot-dash outline marks otherSurface.
void NavigraphDrawer::DrawPointLabel(wxGraphicsContext* gc, const NaviHorseLine& p, bool dimmed)
{
    const wxPoint2DDouble c = PointCentre(p.pace, p.agari);
    wxColour text = getWakuTextColour(static_cast<uint32_t>(p.wakuban));
    wxColour fill = getWakuColour(static_cast<uint32_t>(p.wakuban));
    wxColour outline = *wxBLACK;
    if (dimmed || IsDimmed(p)) {
        text = wxColour(text.Red(), text.Green(), text.Blue(), 128);
        fill = wxColour(fill.Red(), fill.Green(), fill.Blue(), 64);
        outline = wxColour(0, 0, 0, 48);
    }
    gc->SetPen(wxPen(outline, 1, p.otherSurface ? wxPENSTYLE_DOT_DASH : wxPENSTYLE_SOLID));
    gc->SetBrush(wxBrush(fill));
    const bool shared = p.labelHalf != 0;
    double fontSize = 0, offset = 0;
    if (p.runIndex == 0) {
        gc->DrawEllipse(c.m_x - unit, c.m_y - unit, 2 * unit, 2 * unit);
        fontSize = shared ? static_cast<int>(unit) : static_cast<int>(1.4 * unit);
        offset = 0.3 * unit;
    } else if (p.runIndex == 1) {
        gc->DrawRectangle(c.m_x - 0.9 * unit, c.m_y - 0.9 * unit, 1.8 * unit, 1.8 * unit);
        fontSize = shared ? static_cast<int>(unit) : static_cast<int>(1.4 * unit);
        offset = 0.4 * unit;
    } else {
        gc->DrawEllipse(c.m_x - 0.7 * unit, c.m_y - 0.7 * unit, 1.4 * unit, 1.4 * unit);
        fontSize = shared ? static_cast<int>(0.7 * unit) : static_cast<int>(1.1 * unit);
        offset = 0.2 * unit;
    }
    const wxString label = wxString::Format("%d", p.umaban);
    gc->SetFont(pageFont(gc, kArial, fontSize, text));
    const PageTextSize e = pageTextExtent(gc, label);
    double x = c.m_x - e.x / 2, y = c.m_y - e.y / 2;
    // A whole-cell label of the two larger symbols is moved down one pixel.
    if (!shared && p.runIndex <= 1) y += 1;
    // A shared cell moves its number up-left for half 1 and down-right for half 2, matching the
    // triangles CellRegionFor clipped to.
    if (p.labelHalf == 1) x -= offset, y -= offset;
    if (p.labelHalf == 2) x += offset, y += offset;
    gc->DrawText(label, std::lround(x), std::lround(y));
}

// With 18 runners or fewer the table is a grid of names and five runs; with more, only numbered
// names are shown, in columns of 18.
void NavigraphDrawer::DrawRunnerTable(wxGraphicsContext* gc)
{
    const double x0 = margin, y0 = RunnerTableTop();
    const double px = static_cast<int>(unit + 2);
    const wxGraphicsFont bold = pageFont(gc, kGothic, px, *wxBLACK, wxFONTFLAG_BOLD);
    const auto& runners = model.runners;
    const wxColour grey(128, 128, 128);
    if (runners.size() <= 18) {
        gc->SetFont(bold);
        const double rowH = pageTextExtent(gc, u8("馬名")).y + 2;
        const double nameW = 12.5 * unit, runW = 9.5 * unit, width = 60 * unit;
        const double bottom = y0 + rowH * static_cast<double>(runners.size() + 1);
        gc->SetPen(pen(grey, 1));
        // Header row plus one row per runner gives size + 2 horizontal lines.
        for (size_t r = 0; r <= runners.size() + 1; ++r) gc->StrokeLine(x0, y0 + rowH * r, x0 + width, y0 + rowH * r);
        gc->StrokeLine(x0, y0, x0, bottom);
        for (int k = 0; k <= 5; ++k) gc->StrokeLine(x0 + nameW + runW * k, y0, x0 + nameW + runW * k, bottom);
        gc->DrawText(u8("馬名"), x0 + 1.3 * unit, y0 + 1);
        // Column k shows run n = 5 - k, so the oldest run is at the left and the last run ("前走")
        // at the right.
        for (int k = 0; k < 5; ++k) {
            const int n = 5 - k;
            const wxString t = n == 1 ? u8("前走") : wxString::Format(u8("%d前走"), n);
            gc->DrawText(t, x0 + nameW + runW * k + (runW - pageTextExtent(gc, t).x) / 2, y0 + 1);
        }
        for (size_t r = 0; r < runners.size(); ++r) {
            const NaviRunnerRow& row = runners[r];
            const double y = y0 + rowH * static_cast<double>(r + 1);
            gc->SetFont(bold);
            const wxString num = wxString::Format("%d", row.umaban);
            const double th = pageTextExtent(gc, num).y;
            gc->SetPen(*wxBLACK_PEN);
            gc->SetBrush(wxBrush(getWakuColour(static_cast<uint32_t>(row.wakuban))));
            gc->DrawEllipse(x0 + 1, y + 1, th, th);
            gc->SetFont(pageFont(gc, kGothic, px, getWakuTextColour(static_cast<uint32_t>(row.wakuban)),
                                 wxFONTFLAG_BOLD));
            gc->DrawText(num, x0 + 1 + (th - pageTextExtent(gc, num).x) / 2, y + 1);
            gc->SetFont(bold);
            gc->DrawText(fitTextToWidth(row.name, gc, 11.2 * unit), x0 + 1.3 * unit, y + 1);
            for (int k = 0; k < 5; ++k) {
                // runTexts and run indexes count back from 0, the last run, so column k reads
                // index 4 - k.
                const int j = 4 - k;
                gc->SetFont(pageFont(gc, kGothic, px, IndexColourFor(row.umacode, j)));
                gc->DrawText(row.runTexts[static_cast<size_t>(j)], x0 + nameW + runW * k, y + 1);
            }
        }
    } else {
        gc->SetFont(bold);
        double widest = 0;
        for (const NaviRunnerRow& row : runners) widest = std::max(widest, pageTextExtent(gc, row.name).x);
        // Rounds up: 24 runners give 2 columns, and runner i goes to column i / 18.
        const int columns = static_cast<int>((runners.size() + 17) / 18);
        double colW = widest + 1.3 * unit + 8;
        // When the widest name does not fit, the columns share the printable width equally and
        // fitTextToWidth shortens names to that width.
        if (colW * columns > pageSize.x - 2 * margin) colW = (pageSize.x - 2 * margin) / columns;
        for (size_t i = 0; i < runners.size(); ++i) {
            const NaviRunnerRow& row = runners[i];
            const double x = x0 + colW * static_cast<double>(i / 18);
            gc->SetFont(bold);
            const wxString num = wxString::Format("%d", row.umaban);
            const double th = pageTextExtent(gc, num).y;
            const double y = y0 + (th + 4) * static_cast<double>(i % 18);
            const double d = th + 2;
            gc->SetPen(*wxBLACK_PEN);
            gc->SetBrush(wxBrush(getWakuColour(static_cast<uint32_t>(row.wakuban))));
            gc->DrawEllipse(x, y, d, d);
            gc->SetFont(pageFont(gc, kGothic, px, getWakuTextColour(static_cast<uint32_t>(row.wakuban)),
                                 wxFONTFLAG_BOLD));
            const PageTextSize e = pageTextExtent(gc, num);
            gc->DrawText(num, x + (d - e.x) / 2, y + (d - e.y) / 2);
            gc->SetFont(bold);
            gc->DrawText(fitTextToWidth(row.name, gc, colW - 1.3 * unit - 4), x + 1.3 * unit, y + 1);
        }
    }
    // Five sixths of the table's font, centred 20 px above the page bottom, with the current year.
    gc->SetFont(pageFont(gc, kGothic, px * 5 / 6, *wxBLACK));
    const wxString footer = wxString::Format(u8("ケルヴォタリー ナビグラフ  %d年"), appclock::currentYear());
    const PageTextSize e = pageTextExtent(gc, footer);
    gc->DrawText(footer, (pageSize.x - e.x) / 2, pageSize.y - 20 - e.y);
}

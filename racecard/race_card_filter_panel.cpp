// The card's past-run filter panel, the ruled-out toggle on it, the layouts
// of the first pages and the comment tooltip of the standard grid.
#include "db_error_report.h"
#include "dbaccess.h"
#include "grid_sort.h"
#include "ipc_items.h"
#include "kani_pages.h"
#include "navigraph_source.h"
#include "race_card_page_parts.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <algorithm>

#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/wrapsizer.h>

namespace {

// Ids of the filter panel's tools and boxes. Each radio group takes consecutive values: surface
// 111 to 113 (three tools) and distance 117 to 121 (five tools). Values(), Set() and the range
// bindings in BuildFilterToolBar depend on that contiguity, so a new id must not fall inside
// either range.
enum FilterId {
    kToolSurfaceAll = 111,
    kToolSurfaceDirt = 113,
    kBoxSpeed = 114,
    kBoxSenko = 115,
    kBoxAgari = 116,
    kToolDistanceAll = 117,
    kToolDistanceLast = 121,
    kBoxDistance = 122,
    kBoxPlace = 123,
    kBoxGoing = 124,
    kBoxPeriod = 125,
    kToolKesiUma = 126,
};

// True when the card is set to its large font; the strip heights and widths below scale with it.
bool fontDenma() { return getUserSettingLong("FontDenma", 0) != 0; }

// An unselected box reports wxNOT_FOUND (-1); clamping to 0 makes it read as its first choice.
int boxIndex(const wxComboBox* box) { return std::max(0, box->GetSelection()); }

}  // namespace

// One tool row is 26 pixels at the card font's scale.
int cardStripHeight() { return static_cast<int>(26 * getUiScale(fontDenma())); }

// The navigraph page's grid is 435 pixels wide on a special-entry card and 525 otherwise, scaled
// like the strips.
int navigraphGridWidth(bool tokubetsu) { return static_cast<int>((tokubetsu ? 435 : 525) * getUiScale(fontDenma())); }

// Splits a page's client area into its parts. Page 0 has the filter across the top and the grid
// below it. Page 1 adds its own tool row `strip` high, a 4-pixel gap, then the filter and the
// grid. Page 2 puts the filter across the top, the grid on the left at naviGridWidth, and the
// option bar over the drawing on the right. Example for page 2 with w=800, h=600, s=26, f=30,
// nav=525: grid (0,30,525,570), optionBar (525,30,275,26), drawing (525,56,275,544). Any other
// page gets default (empty) rects.
CardPageRects cardPageRects(int page, const wxSize& client, int strip, int filterHeight, int naviGridWidth)
{
    const int w = client.x, h = client.y, s = strip, f = filterHeight;
    CardPageRects r;
    switch (page) {
    case 0:
        r.filter = wxRect(0, 0, w, f);
        r.grid = wxRect(0, f, w, h - f);
        break;
    case 1:
        r.toolbar = wxRect(0, 0, w, s);
        r.filter = wxRect(0, s + 4, w, f);
        r.grid = wxRect(0, s + 4 + f, w, h - s - 4 - f);
        break;
    case 2:
        r.filter = wxRect(0, 0, w, f);
        r.grid = wxRect(0, f, naviGridWidth, h - f);
        r.optionBar = wxRect(naviGridWidth, f, w - naviGridWidth, s);
        r.drawing = wxRect(naviGridWidth, f + s, w - naviGridWidth, h - f - s);
        break;
    default: break;
    }
    // A page smaller than its strips (while it is being built) gets empty boxes, never negative ones.
    for (wxRect* box : {&r.filter, &r.grid, &r.toolbar, &r.optionBar, &r.drawing}) {
        box->width = std::max(0, box->width);
        box->height = std::max(0, box->height);
    }
    return r;
}

// Reads the panel back into plain values. In each radio group, the toggled tool's offset from the
// group's first id becomes the index. If no tool is toggled, the field keeps its default from
// KakosouFilterValues. The threshold boxes give their raw text.
KakosouFilterValues ShutsubahyouFrame::FilterPanel::Values() const
{
    KakosouFilterValues v;
    for (int id = kToolSurfaceAll; id <= kToolSurfaceDirt; ++id)
        if (ToolState(id)) v.surface = id - kToolSurfaceAll;
    v.speed = boxes.at(kBoxSpeed)->GetValue();
    v.senko = boxes.at(kBoxSenko)->GetValue();
    v.agari = boxes.at(kBoxAgari)->GetValue();
    for (int id = kToolDistanceAll; id <= kToolDistanceLast; ++id)
        if (ToolState(id)) v.distanceRadio = id - kToolDistanceAll;
    v.distanceIndex = boxIndex(boxes.at(kBoxDistance));
    v.place = boxIndex(boxes.at(kBoxPlace));
    v.going = boxIndex(boxes.at(kBoxGoing));
    v.period = boxIndex(boxes.at(kBoxPeriod));
    return v;
}

// Inverse of Values(). Toggling one radio tool on releases the others in its group. ChangeValue
// and SetSelection do not raise text or combobox events, so restoring values does not re-run the
// filter.
void ShutsubahyouFrame::FilterPanel::Set(const KakosouFilterValues& v)
{
    ToggleTool(kToolSurfaceAll + v.surface, true);
    boxes.at(kBoxSpeed)->ChangeValue(v.speed);
    boxes.at(kBoxSenko)->ChangeValue(v.senko);
    boxes.at(kBoxAgari)->ChangeValue(v.agari);
    ToggleTool(kToolDistanceAll + v.distanceRadio, true);
    boxes.at(kBoxDistance)->SetSelection(v.distanceIndex);
    boxes.at(kBoxPlace)->SetSelection(v.place);
    boxes.at(kBoxGoing)->SetSelection(v.going);
    boxes.at(kBoxPeriod)->SetSelection(v.period);
}

// False when no bar of the strip holds the id.
bool ShutsubahyouFrame::ToolStrip::ToolState(int id) const
{
    const wxToolBar* bar = BarOf(id);
    return bar && bar->GetToolState(id);
}

void ShutsubahyouFrame::ToolStrip::ToggleTool(int id, bool on)
{
    if (wxToolBar* bar = BarOf(id)) bar->ToggleTool(id, on);
}

// Linear search over the bars in the order they were added; the first bar that owns the id wins.
wxToolBar* ShutsubahyouFrame::ToolStrip::BarOf(int id) const
{
    for (wxToolBar* bar : bars)
        if (bar->FindById(id)) return bar;
    return nullptr;
}

// Returns true when any control had to grow. The bars then learn their new widths only on a later
// pass, which filterPageRects schedules. Every bar's minimum size becomes its best width by one
// common row height, so the wrap sizer lines them up in even rows.
bool ShutsubahyouFrame::ToolStrip::FitControls()
{
    // GTK draws a box's button and text wider than the classic widths, and
    // knows how wide only once the panel is shown in the card's font: the
    // boxes and labels grow to their widest text at every layout.
    int rowHeight = cardStripHeight();
    // Only a strip whose bars may be taller than the text row, such as the command strip, measures
    // them. The others keep the plain strip height.
    if (barHeight)
        for (wxToolBar* bar : bars) {
            bar->InvalidateBestSize();
            rowHeight = std::max(rowHeight, bar->GetBestSize().y);
        }
    bool widened = false;
    for (wxToolBar* bar : bars) {
        for (wxWindow* control : bar->GetChildren()) {
            control->InvalidateBestSize();
            const int best = control->GetBestSize().x;
            if (control->GetSize().x >= best) continue;
            control->SetSize(best, control->GetSize().y);
            widened = true;
        }
        bar->InvalidateBestSize();
        bar->SetMinSize(wxSize(bar->GetBestSize().x, rowHeight));
    }
    return widened;
}

// Tells the wrap sizer the available width first, so CalcMin counts the rows it would wrap into.
// The result is the total height of those rows.
int ShutsubahyouFrame::ToolStrip::Height(int width) const
{
    wxSizer* rows = strip->GetSizer();
    rows->InformFirstDirection(wxHORIZONTAL, width, -1);
    return rows->CalcMin().y;
}

// Must run before AddBar: the bars are children of this panel. It starts one strip high at the
// parent's full width.
void ShutsubahyouFrame::ToolStrip::Create(wxWindow* parent, const wxString& name)
{
    strip = new wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(parent->GetClientSize().x, cardStripHeight()),
                        wxTAB_TRAVERSAL, name);
    // Beside the bars of a short row, the toolbars' own ground.
    strip->SetBackgroundColour(wxToolBar::GetClassDefaultAttributes().colBg);
}

// Bars are laid edge to edge with no margins. Text-only bars get a zero bitmap size so their tools
// are not padded for icons.
wxToolBar* ShutsubahyouFrame::ToolStrip::AddBar(long style)
{
    auto* bar = new wxToolBar(strip, wxID_ANY, wxDefaultPosition, wxDefaultSize, style, "toolbar");
    bar->SetMargins(0, 0);
    if (style & wxTB_NOICONS) bar->SetToolBitmapSize(wxSize(0, 0));
    bars.push_back(bar);
    return bar;
}

// A separator at the end of the previous bar marks the gap between groups before the new bar
// starts.
wxToolBar* ShutsubahyouFrame::ToolStrip::AddGroup(long style)
{
    if (!bars.empty()) bars.back()->AddSeparator();
    return AddBar(style);
}

// Call once, after every tool is added. Each bar is realized before it joins the sizer so that its
// best size counts its tools.
void ShutsubahyouFrame::ToolStrip::Wrap()
{
    auto* rows = new wxWrapSizer(wxHORIZONTAL);
    for (wxToolBar* b : bars) {
        b->Realize();
        rows->Add(b, 0, wxEXPAND);
    }
    strip->SetSizer(rows);
    FitControls();
}

// Layout re-wraps the bars to the new width.
void ShutsubahyouFrame::ToolStrip::Place(const wxRect& rect)
{
    strip->SetSize(rect);
    strip->Layout();
}

// Builds the single filter panel shared by pages 0 to 2. The lambdas capture `bar` by reference,
// so each group() call redirects later labels and boxes to the new bar. Each box is registered in
// `boxes` under its id for Values() and Set(). There are three groups: surface with the speed, 先行
// and 上り thresholds; distance with 場所; then 馬場, 期間 and the ruled-out toggle.
void ShutsubahyouFrame::BuildFilterToolBar(wxWindow* parent)
{
    filter_ = std::make_unique<FilterPanel>();
    filter_->Create(parent, "filter");
    wxToolBar* bar = nullptr;
    const auto group = [&] { bar = filter_->AddGroup(); };
    const auto label = [&bar](const char* text) { bar->AddControl(new wxStaticText(bar, wxID_ANY, u8(text))); };
    const auto box = [&](int id, int width, const std::vector<wxString>& choices, bool editable) {
        // The choice list must not be empty: its first entry is the initial text. Only the
        // threshold boxes are editable.
        auto* b = new wxComboBox(bar, id, choices.front(), wxDefaultPosition, wxSize(width, cardStripHeight()),
                                 static_cast<int>(choices.size()), choices.data(),
                                 wxCB_DROPDOWN | (editable ? 0 : wxCB_READONLY));
        b->SetBackgroundColour(*wxWHITE);
        b->SetSelection(0);
        filter_->boxes[id] = b;
        bar->AddControl(b);
    };
    group();
    const char* const surfaces[] = {"全", "芝", "ダ"};
    for (int i = 0; i < 3; ++i) bar->AddRadioTool(kToolSurfaceAll + i, u8(surfaces[i]), wxNullBitmap);
    const std::pair<int, const char*> thresholds[] = {{kBoxSpeed, "指数"}, {kBoxSenko, "先行"}, {kBoxAgari, "上り"}};
    for (const auto& [id, name] : thresholds) {
        bar->AddSeparator();
        label(name);
        // The speed box has its own choices; 先行 and 上り share the Senko list.
        box(id, 60, id == kBoxSpeed ? KakosouFilterChoices::Speed() : KakosouFilterChoices::Senko(), true);
        label("以上");
    }
    group();
    const char* const spans[] = {"全", "同", "±20", "±40", "±60"};
    for (int i = 0; i < 5; ++i) bar->AddRadioTool(kToolDistanceAll + i, u8(spans[i]), wxNullBitmap);
    label("指定");
    box(kBoxDistance, 60, KakosouFilterChoices::Distance(), false);
    bar->AddSeparator();
    label("場所");
    box(kBoxPlace, 80, KakosouFilterChoices::Place(), false);
    group();
    label("馬場");
    box(kBoxGoing, 70, KakosouFilterChoices::Going(), false);
    bar->AddSeparator();
    label("期間");
    box(kBoxPeriod, 60, KakosouFilterChoices::Period(), false);
    bar->AddSeparator();
    bar->AddCheckTool(kToolKesiUma, u8("消し馬を非表示にする"), wxNullBitmap);
    filter_->Wrap();
    // Set after Wrap has realized the bars, from the model's current ruled-out setting.
    filter_->ToggleTool(kToolKesiUma, model_.HidesKesiUma());

    // Every filter change goes through one handler, wrapped so that a database error is reported
    // instead of escaping the event.
    const auto filter = [this](wxCommandEvent&) { runReportingDbError([&] { OnKakosouFilter(); }); };
    wxPanel* panel = filter_->strip;
    // Only the three editable threshold boxes send text events.
    for (int id : {kBoxSpeed, kBoxSenko, kBoxAgari}) panel->Bind(wxEVT_TEXT, filter, id);
    // The id range 122 to 125 covers the distance, place, going and period boxes.
    panel->Bind(wxEVT_COMBOBOX, filter, kBoxDistance, kBoxPeriod);
    // The range 111 to 125 takes in both radio groups. The ruled-out toggle (126) lies outside it
    // and gets its own handler on the next line.
    panel->Bind(wxEVT_TOOL, filter, kToolSurfaceAll, kBoxPeriod);
    panel->Bind(wxEVT_TOOL, &ShutsubahyouFrame::OnToggleKesiUma, this, kToolKesiUma);
}

// The one filter panel moves to whichever page is shown. It is built on the first call and
// reparented on later calls when the page differs.
void ShutsubahyouFrame::PlaceFilterPanel(wxWindow* page)
{
    if (!filter_) BuildFilterToolBar(page);
    else if (filter_->strip->GetParent() != page) filter_->strip->Reparent(page);
    filter_->strip->Show();
}

// Recomputes the set of filtered-out past-run keys into the model. The grid helpers hold a
// reference to that same set, so a repaint is enough for the standard and simple grids and the
// navigraph to show the change.
void ShutsubahyouFrame::OnKakosouFilter()
{
    if (!filter_) return;
    model_.KakosouFilterKeys() = kakosouFilterKeys(filter_->Values(), model_.Header(), model_.Runners(),
                                                   model_.PastRuns(), model_.Indices());
    if (standardHelper_ && standardHelper_->GetGrid()) {
        standardHelper_->GetGrid()->Update();
        standardHelper_->GetGrid()->ForceRefresh();
    }
    if (GridKaniPageBase* kani = KaniHelper(1); kani && kani->GetGrid()) kani->GetGrid()->ForceRefresh();
    if (navigraph_) navigraph_->Window()->Refresh();
}

// Stores the toggle under the setting for this kind of card. The poke is sent only when the store
// succeeded.
void ShutsubahyouFrame::OnToggleKesiUma(wxCommandEvent&)
{
    if (!filter_) return;
    const bool on = filter_->ToolState(kToolKesiUma);
    const bool stored = runReportingDbError([&] {
        setUserSettingLong(model_.IsTokubetsu() ? "TokubetsuKesiUmaInvisible" : "DenmaKesiUmaInvisible", on ? 1 : 0);
    });
    // The card redraws when its own item comes back.
    if (stored) ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kUserSetting, "", 0);
}

namespace {

// The rectangles of the page at its size, the filter strip wrapped to its
// width, the page's own tool row `strip` high.
CardPageRects filterPageRects(ShutsubahyouFrame& card, int page, wxWindow* panel, int naviGridWidth,
                              int strip = cardStripHeight())
{
    // Shared layout step for pages 0 to 2. The deferred call captures the card by reference and
    // re-runs all three layouts. Each of those returns at once unless its page is the one
    // selected, so only the shown page is laid out again.
    ShutsubahyouFrame::FilterPanel& filter = *card.Filter();
    // A bar learns the width of a widened control from GTK only after the
    // toolkit's next round: the strip is wrapped again then.
    if (filter.FitControls())
        filter.strip->CallAfter([&card] {
            card.LayoutStandardPage();
            card.LayoutKaniPage();
            card.LayoutNavigraphPage();
        });
    const wxSize client = panel->GetClientSize();
    // The rects are computed even when the strip sits on another page. The strip is placed only
    // when this panel is its parent.
    const CardPageRects r = cardPageRects(page, client, strip, filter.Height(client.x), naviGridWidth);
    if (filter.strip->GetParent() == panel) filter.Place(r.filter);
    return r;
}

}  // namespace

// The standard page has no tool row and no side area: both the navi width and the grid's x offset
// are 0.
void ShutsubahyouFrame::LayoutStandardPage()
{
    if (!notebook_ || LogicalPage(notebook_->GetSelection()) != kPageStandard || !standardHelper_) return;
    wxGrid* grid = standardHelper_->GetGrid();
    if (!grid || !filter_) return;
    grid->SetSize(filterPageRects(*this, kPageStandard, grid->GetParent(), 0).grid);
}

// The simple card's own item tools are found as the child named "toolbar"; if several match, the
// last one wins. Without one, the row stays one strip high.
void ShutsubahyouFrame::LayoutKaniPage()
{
    GridKaniPageBase* kani = KaniHelper(1);
    if (!notebook_ || LogicalPage(notebook_->GetSelection()) != 1 || !kani || !kani->GetGrid() || !filter_) return;
    wxWindow* page = kani->GetGrid()->GetParent();
    wxWindow* items = nullptr;
    for (wxWindow* child : page->GetChildren())
        if (child->GetName() == "toolbar") items = child;
    // The item tools' pictures are taller than the strips' text: the row is
    // as high as the toolkit draws them whole.
    const int strip = std::max(cardStripHeight(), items ? items->GetBestSize().y : 0);
    const CardPageRects r = filterPageRects(*this, 1, page, 0, strip);
    if (items) items->SetSize(r.toolbar);
    kani->GetGrid()->SetSize(r.grid);
}

// Needs the navigraph page, its grid and its line tools built. The drawing window itself is
// optional.
void ShutsubahyouFrame::LayoutNavigraphPage()
{
    if (!notebook_ || LogicalPage(notebook_->GetSelection()) != kPageNavigraph || !navigraphPage_ || !navigraphGrid_
        || !navigraphLines_ || !filter_)
        return;
    CardPageRects r =
        filterPageRects(*this, kPageNavigraph, navigraphPage_, navigraphGridWidth(model_.IsTokubetsu()));
    // The line tools wrap into more rows when their width is short; the
    // drawing gives way.
    navigraphLines_->FitControls();
    // Example: the option bar is given 26 pixels but its tools wrap into 52, so more=26. The bar
    // grows by 26, and the drawing moves down 26 and shrinks by the same amount, never below 0.
    const int more = std::max(0, navigraphLines_->Height(r.optionBar.width) - r.optionBar.height);
    r.optionBar.height += more;
    r.drawing.y += more;
    r.drawing.height = std::max(0, r.drawing.height - more);
    navigraphGrid_->SetSize(r.grid);
    navigraphLines_->Place(r.optionBar);
    if (navigraph_) navigraph_->Window()->SetSize(r.drawing);
}

// Hit-tests the grid window's mouse position and refreshes the comment tooltip for that cell.
void ShutsubahyouFrame::OnGridMotionVuxPopup(wxMouseEvent& event)
{
    if (!standardHelper_ || !standardHelper_->GetGrid()) return;
    wxGrid* grid = standardHelper_->GetGrid();
    const wxGridCellCoords cell = gridCellAt(*grid, grid->GetGridWindow(), event.GetPosition());
    runReportingDbError([&] { UpdateVuxPopup(cell); });
}

// Shows the stored comment and memo of one past run as the tooltip. vuxCell_ caches the last cell,
// so moving within a cell does not query again. It is reset to (-1,-1) whenever the tooltip is
// switched off or the pointer leaves the cells, so coming back re-queries.
void ShutsubahyouFrame::UpdateVuxPopup(const wxGridCellCoords& cell)
{
    if (!standardHelper_ || !standardHelper_->GetGrid()) return;
    wxWindow* window = standardHelper_->GetGrid()->GetGridWindow();
    if (getUserSettingLong("DenmaShowVUXPopup", 1) == 0 || cell.GetRow() < 0 || cell.GetCol() < 0) {
        window->UnsetToolTip();
        vuxCell_ = wxGridCellCoords(-1, -1);
        return;
    }
    if (cell == vuxCell_) return;
    vuxCell_ = cell;
    int k = -1;
    // Finds which past-run column the cell is in. Parameters run 0 to 9, matching the at most ten
    // past-run columns the standard card adds. Column parameter 0 is the most recent run.
    for (int i = 0; i < 10 && k < 0; ++i)
        if (standardHelper_->ColumnOf(DenmaColumn::Zensou, i) == cell.GetCol()) k = i;
    if (k < 0 || cell.GetRow() >= standardHelper_->RunnerCount()) {
        window->UnsetToolTip();
        return;
    }
    const std::string umacode =
        ibppGet<std::string>(standardHelper_->Runner(cell.GetRow()), runner_col::kUmacode);
    const auto& runs = standardHelper_->PastRunsOf(umacode);
    // A horse with fewer past runs than k+1 has no run behind this column.
    if (runs.size() < static_cast<size_t>(k) + 1) {
        window->UnsetToolTip();
        return;
    }
    const IBPP::Row& run = runs[static_cast<size_t>(k)];
    // The two bound values are read from run columns 1 and 13, as the query's racecode and umaban.
    const auto rows = sqlExecute<DbId::Vux>("SELECT comment,memo FROM vux_comment WHERE racecode=? AND umaban=?",
                                            ibppGet<std::string>(run, 1), ibppGet<int>(run, 13));
    wxString tip;
    if (!rows.empty()) {
        const wxString comment = ibppGetWxString(rows.front(), 1);
        // The comment and memo are joined by a blank line; when the comment is empty, only the
        // memo shows.
        tip = comment + (comment.empty() ? wxString() : wxString("\n\n")) + ibppGetWxString(rows.front(), 2);
    }
    if (tip.empty()) window->UnsetToolTip();
    else window->SetToolTip(tip);
}

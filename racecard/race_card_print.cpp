// The card's printing and its navigraph page: a grid of the runners beside
// the output library's panel (through its opener) under the line toolbar, the
// highlight of the horse under the mouse and the past race under a double click.
#include "db_error_report.h"
#include "dbaccess.h"
#include "grid_sort.h"
#include "mdi_child.h"
#include "navigraph_source.h"
#include "openers.h"
#include "race_card_page_parts.h"
#include "text_convert.h"
#include "user_setting.h"

#include <iterator>

#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

namespace {

NavigraphSource navigraphSource(const RaceCardModel& model)
{
    NavigraphSource src;
    src.raceRow = &model.Header();
    src.runnerRows = &model.Runners();
    src.pastRuns = &model.PastRuns();
    src.indices = &model.Indices();
    src.raceValues = model.Measures();
    src.orderByName = &model.ProvisionalNumbers();
    src.columns = navi_layout::kRaceCard;
    return src;
}

}  // namespace

// The card prints from the standard card, the navigraph from its page; no other page prints.
bool ShutsubahyouFrame::CanPrint()
{
    if (!built_ || !notebook_) return false;
    const int page = LogicalPage(notebook_->GetSelection());
    if (page == kPageStandard) return opener::hasShutsubahyouDrawer();
    if (page == kPageNavigraph) return opener::hasNavigraphDrawer();
    return false;
}

bool ShutsubahyouFrame::CreateDrawer(MyPrintout* printout)
{
    if (!printout || !CanPrint()) return false;
    Drawer* drawer = nullptr;
    runReportingDbError([&] {
        drawer = currentPage_ == kPageNavigraph
                     ? opener::createNavigraphDrawer(navigraphSource(model_), model_.IsTokubetsu())
                     : opener::createShutsubahyouDrawer(model_.Racecode(), model_.IsTokubetsu());
    });
    if (!drawer) return false;
    printout->AddDrawer(std::unique_ptr<Drawer>(drawer));
    return true;
}

namespace {

// The line tools of page 2 and the settings they switch; each is on only at exactly 1.
struct NaviLineTool {
    int id;
    const char* label;
    const char* key;
    long defaultValue;
};
constexpr NaviLineTool kNaviLineTools[] = {
    {185, "前走", "DenmaNavigraphZensou1", 1},
    {186, "2前走", "DenmaNavigraphZensou2", 1},
    {187, "3前走", "DenmaNavigraphZensou3", 0},
    {188, "4前走", "DenmaNavigraphZensou4", 0},
    {189, "5前走", "DenmaNavigraphZensou5", 0},
    {190, "前3-5走 ペーストップ5", "DenmaNavigraphPaceTop5", 0},
    {191, "前3-5走 上がりトップ5", "DenmaNavigraphAgariTop5", 0},
};

}  // namespace

void ShutsubahyouFrame::BuildNavigraphPage(wxWindow* placeholder)
{
    auto* page = new wxScrolledWindow(placeholder, wxID_ANY, wxPoint(0, 0), placeholder->GetClientSize(),
                                      wxHSCROLL | wxVSCROLL, "panel");
    navigraphPage_ = page;
    page->Bind(wxEVT_SIZE, &ShutsubahyouFrame::OnPageSize, this);
    navigraph_ = opener::createNavigraphPanel(page, model_.IsTokubetsu());
    if (navigraph_) {
        navigraph_->SetFilteredRuns(&model_.KakosouFilterKeys());
        navigraph_->Window()->Bind(wxEVT_LEFT_DCLICK,
                                   [this](wxMouseEvent& event) { OnNavigraphDClick(event.GetPosition()); });
    }
    navigraphGrid_ = new wxGrid(page, wxID_ANY, wxPoint(0, cardStripHeight()), wxDefaultSize, wxWANTS_CHARS, "grid");
    navigraphGrid_->SetDoubleBuffered(true);
    delete navigraphHelper_;
    navigraphHelper_ = new GridNaviGraphGridDenmaHelper(model_.KakosouFilterKeys(), model_.OddsHolder());
    navigraphHelper_->SetLargeFont(getUserSettingLong("FontDenma", 0) != 0);
    navigraphHelper_->AttachGrid(navigraphGrid_);
    Sorter().AddGridHelper(navigraphHelper_);
    BindSirusiMenu(*navigraphHelper_);
    navigraphGrid_->GetGridWindow()->Bind(wxEVT_MOTION, &ShutsubahyouFrame::OnNavigraphGridMotion, this);
    navigraphGrid_->GetGridWindow()->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        if (navigraph_) navigraph_->SetHighlight({});
        event.Skip();
    });

    // The five past runs on one bar, the two top-five lines on another:
    // they wrap into two rows when the page is narrow.
    navigraphLines_ = std::make_unique<ToolStrip>();
    navigraphLines_->Create(page, "lines");
    wxToolBar* bar = nullptr;
    for (const NaviLineTool& t : kNaviLineTools) {
        if (!bar || t.id == kNaviLineTools[5].id) bar = navigraphLines_->AddBar();
        bar->AddCheckTool(t.id, u8(t.label), wxNullBitmap);
    }
    navigraphLines_->Wrap();
    for (const NaviLineTool& t : kNaviLineTools)
        navigraphLines_->ToggleTool(t.id, getUserSettingLong(t.key, t.defaultValue) == 1);
    // Handled here: the card's own tools share no ids with these.
    navigraphLines_->strip->Bind(wxEVT_TOOL, &ShutsubahyouFrame::OnNavigraphOption, this, kNaviLineTools[0].id,
                                 std::end(kNaviLineTools)[-1].id);

    if (!filter_) BuildFilterToolBar(page);
    auto* holderSizer = new wxBoxSizer(wxVERTICAL);
    holderSizer->Add(page, 1, wxEXPAND);
    placeholder->SetSizer(holderSizer);
    placeholder->Layout();
}

void ShutsubahyouFrame::ShowNavigraphPage(wxWindow* holder)
{
    if (holder->GetChildren().empty()) BuildNavigraphPage(holder);
    PlaceFilterPanel(navigraphPage_);
    LayoutNavigraphPage();
    navigraphHelper_->SetData(model_.Header(), model_.Runners(), model_.PastRuns(), model_.Indices(),
                              model_.Summaries(), model_.IsTokubetsu(), model_.ProvisionalNumbers());
    navigraphHelper_->SortRows(Sorter().GetCurrentComparer());
    navigraphHelper_->LoadRows();
    if (navigraph_) runReportingDbError([&] { navigraph_->Fill(navigraphSource(model_)); });
}

void ShutsubahyouFrame::OnNavigraphOption(wxCommandEvent&)
{
    if (!navigraphLines_) return;
    runReportingDbError([&] {
        for (const NaviLineTool& t : kNaviLineTools)
            setUserSettingLong(t.key, navigraphLines_->ToolState(t.id) ? 1 : 0);
    });
    // The drawer reads the switches as it draws.
    if (navigraph_) navigraph_->Window()->Refresh();
}

void ShutsubahyouFrame::OnNavigraphGridMotion(wxMouseEvent& event)
{
    event.Skip();
    if (!navigraph_ || !navigraphGrid_ || !navigraphHelper_) return;
    const int row = gridCellAt(*navigraphGrid_, navigraphGrid_->GetGridWindow(), event.GetPosition()).GetRow();
    // The helper's rows are in the grid's (sorted) order.
    navigraph_->SetHighlight(row >= 0 && row < navigraphHelper_->RunnerCount()
                                 ? ibppGet<std::string>(navigraphHelper_->Runner(row), runner_col::kUmacode)
                                 : std::string());
}

void ShutsubahyouFrame::OnNavigraphDClick(const wxPoint& pos)
{
    if (!navigraph_) return;
    std::string racecode;
    runReportingDbError([&] { racecode = navigraph_->PastRaceAt(pos); });
    if (racecode.empty()) return;
    if (MDIParentEx* parent = findMDIParentFrame(this)) opener::openShutsubahyouFrame(parent, racecode, kPageSeiseki, false);
}

// The card's printing and its navigraph page: the panel of the output
// library (through its opener) above a grid of the runners, the highlight of
// the horse under the mouse and the past race under a double click.
#include "db_error_report.h"
#include "dbaccess.h"
#include "mdi_child.h"
#include "navigraph_source.h"
#include "openers.h"
#include "race_card_frame.h"
#include "text_convert.h"

#include <wx/sizer.h>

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

bool ShutsubahyouFrame::CanPrint()
{
    if (!built_) return false;
    return currentPage_ == kPageNavigraph ? opener::hasNavigraphDrawer() : opener::hasShutsubahyouDrawer();
}

bool ShutsubahyouFrame::CreateDrawer(MyPrintout* printout)
{
    if (!printout || !built_) return false;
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

void ShutsubahyouFrame::ShowNavigraphPage(wxWindow* holder)
{
    if (!navigraph_) {
        navigraph_ = opener::createNavigraphPanel(holder, model_.IsTokubetsu());
        if (!navigraph_) return;
        navigraph_->SetFilteredRuns(&model_.KakosouFilterKeys());
        navigraph_->Window()->Bind(wxEVT_LEFT_DCLICK,
                                   [this](wxMouseEvent& event) { OnNavigraphDClick(event.GetPosition()); });
        navigraphGrid_ = new wxGrid(holder, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
        navigraphGrid_->CreateGrid(0, 2);
        navigraphGrid_->SetColLabelValue(0, u8("馬番"));
        navigraphGrid_->SetColLabelValue(1, u8("馬名"));
        navigraphGrid_->SetColSize(1, 160);
        navigraphGrid_->HideRowLabels();
        navigraphGrid_->EnableEditing(false);
        navigraphGrid_->SetMinSize(wxSize(-1, 80));
        navigraphGrid_->GetGridWindow()->Bind(wxEVT_MOTION, &ShutsubahyouFrame::OnNavigraphGridMotion, this);
        navigraphGrid_->GetGridWindow()->Bind(wxEVT_LEAVE_WINDOW,
                                              [this](wxMouseEvent& event) {
                                                  if (navigraph_) navigraph_->SetHighlight({});
                                                  event.Skip();
                                              });
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(navigraph_->Window(), 3, wxEXPAND);
        sizer->Add(navigraphGrid_, 1, wxEXPAND);
        holder->SetSizer(sizer);
    }
    const auto& runners = model_.Runners();
    if (navigraphGrid_->GetNumberRows() > 0) navigraphGrid_->DeleteRows(0, navigraphGrid_->GetNumberRows());
    navigraphGrid_->AppendRows(static_cast<int>(runners.size()));
    for (size_t i = 0; i < runners.size(); ++i) {
        const int row = static_cast<int>(i);
        navigraphGrid_->SetCellValue(row, 0, wxString::Format("%d", model_.DisplayUmaban(runners[i])));
        navigraphGrid_->SetCellValue(row, 1, ibppGetWxString(runners[i], runner_col::kUmaname));
    }
    runReportingDbError([&] { navigraph_->Fill(navigraphSource(model_)); });
    holder->Layout();
}

void ShutsubahyouFrame::OnNavigraphGridMotion(wxMouseEvent& event)
{
    event.Skip();
    if (!navigraph_ || !navigraphGrid_) return;
    const wxPoint pos = navigraphGrid_->CalcUnscrolledPosition(event.GetPosition());
    const int row = navigraphGrid_->YToRow(pos.y);
    const auto& runners = model_.Runners();
    navigraph_->SetHighlight(row >= 0 && static_cast<size_t>(row) < runners.size()
                                 ? ibppGet<std::string>(runners[static_cast<size_t>(row)], runner_col::kUmacode)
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

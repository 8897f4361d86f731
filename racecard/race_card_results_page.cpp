// The card's results page (成績): toolbar, results grid, payout view and the
// race information panel, and the refresh of the page on view.
#include "db_error_report.h"
#include "dbaccess.h"
#include "haraimodosi_view.h"
#include "kani_pages.h"
#include "message_service.h"
#include "race_card_page_parts.h"
#include "race_card_results_model.h"
#include "seiseki_senreki_grid.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

namespace {

enum SeisekiToolId { kSeisekiPanelId = 192, kToolSeisekiFirst = 193, kToolSeisekiLast = 196, kToolHaraimodosi = 197 };

bool showsHaraimodosi() { return getUserSettingLong("DenmaSeisekiShowHaraimodosi", 1) != 0; }

}  // namespace

void ShutsubahyouFrame::BuildSeisekiPage(wxWindow* placeholder)
{
    const bool large = getUserSettingLong("FontDenma", 0) != 0;
    seiseki_ = std::make_unique<SeisekiPage>();
    SeisekiPage& p = *seiseki_;
    p.panel = new wxPanel(placeholder, kSeisekiPanelId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    p.sizer = new wxFlexGridSizer(1, 2, 2);
    p.toolbar = new wxToolBar(p.panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTB_FLAT | wxTB_TEXT | wxTB_NOICONS | wxTB_HORIZONTAL, "toolbar");
    p.toolbar->SetToolBitmapSize(wxSize(0, 0));
    const char* const modes[] = {"成績一覧", "成績メモ", "VUXコメント", "VUXメモ"};
    for (int i = 0; i < 4; ++i) p.toolbar->AddRadioTool(kToolSeisekiFirst + i, u8(modes[i]), wxNullBitmap);
    p.toolbar->AddSeparator();
    p.toolbar->AddCheckTool(kToolHaraimodosi, u8("払戻し"), wxNullBitmap);
    p.toolbar->ToggleTool(kToolHaraimodosi, showsHaraimodosi());
    p.toolbar->AddStretchableSpace();
    p.toolbar->Realize();
    p.toolbar->Bind(wxEVT_TOOL, &ShutsubahyouFrame::OnSeisekiMode, this, kToolSeisekiFirst, kToolSeisekiLast);
    p.toolbar->Bind(wxEVT_TOOL, &ShutsubahyouFrame::OnToggleHaraimodosi, this, kToolHaraimodosi);
    p.sizer->Add(p.toolbar, 0, wxEXPAND);

    seisekiTools_ = p.toolbar;
    seisekiHelper_ = createSeisekiGrid(p.panel, large);
    Sorter().AddGridHelper(seisekiHelper_);
    p.grid = seisekiHelper_->GetGrid();
    p.grid->SetWindowStyleFlag(p.grid->GetWindowStyleFlag() | wxBORDER_SUNKEN);
    p.grid->SetMinSize(wxSize(-1, 150));
    p.sizer->Add(p.grid, 1, wxEXPAND);

    p.strip = new wxBoxSizer(wxHORIZONTAL);
    p.payouts = new HaraimodosiView(p.panel, wxID_ANY);
    p.payouts->SetFont(createDefaultFont(large));
    p.payouts->SetLargeFont(large);
    p.payouts->SetBackgroundColour(GetBackgroundColour());
    p.strip->Add(p.payouts, 0, wxALL, 2);
    p.sizer->Add(p.strip, 0, wxEXPAND);
    p.sizer->AddGrowableRow(1);
    p.sizer->AddGrowableCol(0);
    p.panel->SetSizer(p.sizer);

    BuildRaceInfoPanel();
    LoadHaraimodosi();
    p.sizer->Show(p.strip, showsHaraimodosi(), true);

    auto* holderSizer = new wxBoxSizer(wxVERTICAL);
    holderSizer->Add(p.panel, 1, wxEXPAND);
    placeholder->SetSizer(holderSizer);
    placeholder->Layout();
}

void ShutsubahyouFrame::ShowSeisekiPage()
{
    if (!seisekiHelper_) return;
    // Handed over once per reading of the race, so that a memo or mark item keeps the user's sort.
    if (seisekiHandedOver_ != reloads_ && hasResultData(model_.Header())) {
        seisekiHelper_->SetData(model_.Header(), model_.Runners(), model_.Summaries());
        seisekiHandedOver_ = reloads_;
    }
    seisekiHelper_->LoadRows();
}

void ShutsubahyouFrame::BuildRaceInfoPanel()
{
    if (!seiseki_ || !hasResultData(model_.Header())) return;
    SeisekiPage& p = *seiseki_;
    p.rows = orderByKakutei(model_.Runners());
    ShowSeisekiPage();

    if (p.info) {
        p.strip->Detach(p.info);
        p.info->Destroy();
        p.info = nullptr;
    }
    const RaceInfoTexts t = raceInfoTexts(model_.Header());
    p.info = new wxPanel(p.panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    ++p.infoBuilds;
    wxPanel* info = p.info;
    const auto caption = [&](const wxString& label, int y) {
        return new wxStaticText(info, wxID_ANY, label, wxPoint(8, y));
    };
    const auto value = [&](const wxString& label, int x, int y) {
        auto* v = new wxStaticText(info, wxID_ANY, label, wxPoint(x, y));
        v->SetBackgroundColour(*wxWHITE);
        return v;
    };
    const auto below = [](const wxWindow* w) { return w->GetPosition().y + w->GetSize().y; };
    int y = 8;
    caption(u8("基準タイム"), y);
    wxWindow* last = value(t.kijunTime, 108, y);
    y = below(last) + 3;
    caption(u8("馬場指数"), y);
    last = value(t.babaIdx, 108, y);
    if (t.hasLaps) {
        y = below(last) + 3;
        caption(u8("前半3F→4F"), y);
        last = value(t.first, 108, y);
        y = below(last) + 3;
        caption(u8("上がり4F→3F"), y);
        last = value(t.last, 108, y);
        y = below(last) + 3;
        last = caption(u8("ラップ"), y);
        int x = 108;
        for (size_t i = 0; i < t.laps.size(); ++i) {
            auto* mark = new wxStaticText(info, wxID_ANY, wxString::Format("%d", t.laps[i].distance), wxPoint(x, y));
            const int lapY = y + mark->GetSize().y;
            if (i > 0) {
                auto* sep = new wxStaticText(info, wxID_ANY, u8("－"), wxPoint(x, lapY));
                x = sep->GetPosition().x + sep->GetSize().x - 1;
            }
            auto* lap = value(tenthsText(t.laps[i].lap), x, lapY);
            mark->Move(x + (lap->GetSize().x - mark->GetSize().x) / 2, y);
            x = lap->GetPosition().x + lap->GetSize().x - 1;
            last = lap;
        }
    }
    y = below(last) + 14;
    if (!t.corners.empty()) {
        caption(u8("通過順位"), y);
        for (const wxString& corner : t.corners) {
            last = value(corner, 108, y);
            y = below(last) + 3;
        }
    }
    info->SetMinSize(wxSize(600, y + 10));
    p.strip->Add(info, 0, wxALL, 2);
    p.strip->Layout();
    p.panel->Layout();
}

void ShutsubahyouFrame::LoadHaraimodosi()
{
    if (!seiseki_ || seiseki_->payouts->IsLoaded()) return;
    SeisekiPage& p = *seiseki_;
    ++p.payoutReads;
    const auto info = sqlExecute<DbId::JV>(racecard_sql::kHaraimodosiInfo, model_.Racecode());
    const auto rows = sqlExecute<DbId::JV>(racecard_sql::kHaraimodosi, model_.Racecode());
    if (info.empty() || rows.empty()) return;
    p.payouts->SetData(info.front(), rows, true);
    p.payouts->InvalidateBestSize();
    p.panel->Layout();
    p.payouts->Refresh(true);
}

void ShutsubahyouFrame::RefreshCurrentPageRows()
{
    if (!notebook_) return;
    const int page = currentPage_;
    if (page == kPageStandard && standardHelper_) {
        standardHelper_->LoadSirusiAndCheckUma();
        standardHelper_->GetGrid()->ForceRefresh();
    } else if (page == kPageSeiseki) {
        ShowSeisekiPage();
    } else if (KaniHelper(page)) {
        RefreshKaniMarks();
    }
}

void ShutsubahyouFrame::OnSeisekiMode(wxCommandEvent&)
{
    if (!seiseki_) return;
    for (int id = kToolSeisekiFirst; id <= kToolSeisekiLast; ++id) {
        if (!seiseki_->toolbar->GetToolState(id)) continue;
        seiseki_->mode = id - kToolSeisekiFirst + 1;
        // The grid reloads its rows for the text modes; the list mode takes back its widths only.
        if (seisekiHelper_) seisekiHelper_->SetMode(seiseki_->mode);
        return;
    }
}

void ShutsubahyouFrame::OnToggleHaraimodosi(wxCommandEvent&)
{
    if (!seiseki_) return;
    const bool on = seiseki_->toolbar->GetToolState(kToolHaraimodosi);
    runReportingDbError([&] { setUserSettingLong("DenmaSeisekiShowHaraimodosi", on ? 1 : 0); });
    seiseki_->sizer->Show(seiseki_->strip, on, true);
    seiseki_->panel->Layout();
}

bool ShutsubahyouFrame::ForwardSeisekiCellEvent(wxGridEvent& event, bool doubleClick)
{
    if (!seisekiHelper_ || event.GetEventObject() != seisekiHelper_->GetGrid()) return false;
    runReportingDbError([&] {
        if (doubleClick) seisekiHelper_->OnCellAction(event.GetRow(), event.GetCol());
        else seisekiHelper_->OnCellRightClick(event.GetRow(), event.GetCol());
    });
    return true;
}

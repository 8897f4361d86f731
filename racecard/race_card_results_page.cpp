// The card's results page (成績): toolbar, results grid, payout view and the
// race information panel, and the refresh of the page on view.
#include "db_error_report.h"
#include "dbaccess.h"
#include "haraimodosi_view.h"
#include "kani_pages.h"
#include "message_service.h"
#include "page_scroll.h"
#include "race_card_page_parts.h"
#include "race_card_results_model.h"
#include "seiseki_senreki_grid.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace {

enum SeisekiToolId { kSeisekiPanelId = 192, kToolSeisekiFirst = 193, kToolSeisekiLast = 196, kToolHaraimodosi = 197 };

bool showsHaraimodosi() { return getUserSettingLong("DenmaSeisekiShowHaraimodosi", 1) != 0; }

constexpr int kLeastGridHeight = 150;

// The grid's height that shows its heading and every row.
int heightForAllRows(wxGrid& grid)
{
    int height = grid.GetColLabelSize() + grid.GetWindowBorderSize().y;
    for (int r = 0; r < grid.GetNumberRows(); ++r) height += grid.GetRowSize(r);
    // Its horizontal bar is always shown.
    return height + wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, &grid);
}

}  // namespace

void ShutsubahyouFrame::BuildSeisekiPage(wxWindow* placeholder)
{
    const bool large = getUserSettingLong("FontDenma", 0) != 0;
    seiseki_ = std::make_unique<SeisekiPage>();
    SeisekiPage& p = *seiseki_;
    // The page scrolls when the card is smaller than the grid's least height
    // and the payouts and the information panel below it.
    auto* page = new wxScrolledWindow(placeholder, kSeisekiPanelId, wxDefaultPosition, wxDefaultSize,
                                      wxTAB_TRAVERSAL | wxHSCROLL | wxVSCROLL, "panel");
    page->SetScrollRate(10, 10);
    p.panel = page;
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
    // Sized by LayoutSeisekiPage; the wheel goes on to the payouts when its last row is in sight.
    p.sizer->Add(p.grid);
    scrollPageBeyond(page, p.grid);

    p.strip = new wxBoxSizer(wxHORIZONTAL);
    p.payouts = new HaraimodosiView(p.panel, wxID_ANY);
    p.payouts->SetFont(createDefaultFont(large));
    p.payouts->SetLargeFont(large);
    p.payouts->SetBackgroundColour(GetBackgroundColour());
    p.strip->Add(p.payouts, 0, wxALL, 2);
    p.sizer->Add(p.strip, 0, wxEXPAND);
    p.sizer->AddGrowableCol(0);
    p.panel->SetSizer(p.sizer);

    BuildRaceInfoPanel();
    LoadHaraimodosi();
    p.sizer->Show(p.strip, showsHaraimodosi(), true);
    p.panel->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayoutSeisekiPage();
    });

    auto* holderSizer = new wxBoxSizer(wxVERTICAL);
    holderSizer->Add(p.panel, 1, wxEXPAND);
    placeholder->SetSizer(holderSizer);
    placeholder->Layout();
    LayoutSeisekiPage();
}

void ShutsubahyouFrame::LayoutSeisekiPage()
{
    if (!seiseki_) return;
    SeisekiPage& p = *seiseki_;
    // The payouts and the information panel stand side by side where the
    // page is wide enough for both, else the panel goes below the payouts.
    int sideBySide = p.payouts->GetBestSize().x + 4;
    if (p.info) sideBySide += p.info->GetMinSize().x + 4;
    const int orientation = p.info && p.panel->GetClientSize().x < sideBySide ? wxVERTICAL : wxHORIZONTAL;
    if (p.strip->GetOrientation() != orientation) p.strip->SetOrientation(orientation);
    SizeSeisekiGrid();
    p.panel->FitInside();
    p.panel->Layout();
}

void ShutsubahyouFrame::SizeSeisekiGrid()
{
    SeisekiPage& p = *seiseki_;
    // As wide as the page shows, not as wide as what it scrolls over, so
    // that the grid's own bars stay in sight. It takes the height below the
    // toolbar and above the payouts; where that is too little for all its
    // rows, as much as all its rows need, up to the page's height below the
    // toolbar, and the page scrolls to the payouts.
    const wxSize client = p.panel->GetClientSize();
    p.grid->SetMinSize(wxSize(client.x, 0));
    const int rest = client.y - p.sizer->CalcMin().y;
    const int belowToolbar = client.y - p.toolbar->GetEffectiveMinSize().y - p.sizer->GetVGap();
    const int all = heightForAllRows(*seisekiHelper_->GetGrid());
    const int height = rest >= all ? rest : std::min(all, belowToolbar);
    p.grid->SetMinSize(wxSize(client.x, std::max(height, kLeastGridHeight)));
}

void ShutsubahyouFrame::ShowSeisekiPage()
{
    if (!seisekiHelper_) return;
    // Handed over once per reading of the race, so that a memo or mark item keeps the user's sort.
    const bool handOver = seisekiHandedOver_ != reloads_ && hasResultData(model_.Header());
    if (handOver) {
        seisekiHelper_->SetData(model_.Header(), model_.Runners(), model_.Summaries());
        seisekiHandedOver_ = reloads_;
    }
    seisekiHelper_->LoadRows();
    // The grid's height follows its rows.
    if (handOver) LayoutSeisekiPage();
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
    info->SetFont(GetFont());
    const char* const captions[] = {"基準タイム", "馬場指数", "前半3F→4F", "上がり4F→3F", "ラップ", "通過順位"};
    int widest = 0;
    for (const char* c : captions) widest = std::max(widest, info->GetTextExtent(u8(c)).x);
    // The values start after the widest caption, at 108 as long as the captions leave room.
    const int valueX = std::max(108, 8 + widest + 12);
    int right = 0;
    const auto text = [&](const wxString& label, int x, int y) {
        auto* t = new wxStaticText(info, wxID_ANY, label, wxPoint(x, y));
        // The toolkit sizes a new text before it takes the font it inherits
        // and is drawn in: it gets at least the size of its text in that font.
        const wxSize extent = info->GetTextExtent(label), size = t->GetSize();
        t->SetSize(std::max(size.x, extent.x + 1), std::max(size.y, extent.y));
        return t;
    };
    const auto caption = [&](const wxString& label, int y) { return text(label, 8, y); };
    const auto value = [&](const wxString& label, int x, int y) {
        wxStaticText* v = text(label, x, y);
        v->SetBackgroundColour(*wxWHITE);
        right = std::max(right, v->GetRect().GetRight());
        return v;
    };
    const auto below = [](const wxWindow* w) { return w->GetPosition().y + w->GetSize().y; };
    int y = 8;
    caption(u8("基準タイム"), y);
    wxWindow* last = value(t.kijunTime, valueX, y);
    y = below(last) + 3;
    caption(u8("馬場指数"), y);
    last = value(t.babaIdx, valueX, y);
    if (t.hasLaps) {
        y = below(last) + 3;
        caption(u8("前半3F→4F"), y);
        last = value(t.first, valueX, y);
        y = below(last) + 3;
        caption(u8("上がり4F→3F"), y);
        last = value(t.last, valueX, y);
        y = below(last) + 3;
        last = caption(u8("ラップ"), y);
        int x = valueX;
        for (size_t i = 0; i < t.laps.size(); ++i) {
            wxStaticText* mark = text(wxString::Format("%d", t.laps[i].distance), x, y);
            const int lapY = y + mark->GetSize().y;
            if (i > 0) {
                wxStaticText* sep = text(u8("－"), x, lapY);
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
            last = value(corner, valueX, y);
            y = below(last) + 3;
        }
    }
    info->SetMinSize(wxSize(std::max(600, right + 9), y + 10));
    p.strip->Add(info, 0, wxALL, 2);
    LayoutSeisekiPage();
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
    LayoutSeisekiPage();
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
    LayoutSeisekiPage();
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

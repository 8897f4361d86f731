/*
 * Shows a child window of special-registration races: a grid with one column per place and one
 * drawn card per race. The constructor fills the grid and measures the widest card's least width.
 * ShareColumns then splits the grid's width among the columns at every toolbar layout.
 * Double-clicking a card opens its race, and the toolbar button passes the listed courses to the
 * batch dialog. openTokubetsuSelectFrame brings back an open window of the same name instead of
 * making a second one.
 */
#include "tokubetsu_select_frame.h"

#include "app_clock.h"
#include "db_error_report.h"
#include "dbaccess.h"
#include "ikkatsu_courses.h"
#include "jvcode.h"
#include "openers.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

namespace {

const char* const kWindowName = "TokubetsuSelectFrame";

// Truncates toward zero: 36 × 1.25 = 45.0 gives 45, and 240 × 1.1 = 264.0000…1 gives 264.
int px(double v) { return static_cast<int>(v); }

}  // namespace

// Double-clicks on the grid reach OnGridLeftDblClick through this table.
wxBEGIN_EVENT_TABLE(TokubetsuSelectFrame, MDIChildEx)
    EVT_GRID_CELL_LEFT_DCLICK(TokubetsuSelectFrame::OnGridLeftDblClick)
wxEND_EVENT_TABLE()

wxColour tokubetsuColumnColour(int col)
{
    static const wxColour colours[] = {wxColour(192, 255, 255), wxColour(192, 255, 192), wxColour(192, 192, 255)};
    // Colours repeat every three columns: column 3 looks like column 0.
    return colours[col % 3];
}

TokubetsuSelectFrame::TokubetsuSelectFrame(MDIParentEx* parent, TokubetsuRaces races)
    : MDIChildEx(parent, u8("特別登録馬"), kWindowName), races_(std::move(races))
{
    SetBackgroundColour(*wxWHITE);
    const bool large = getUserSettingLong("FontDenmaSelect", 0) != 0;
    const double s = getUiScale(large);
    SetFont(createDefaultFont(large));

    toolbar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTB_FLAT | wxTB_NOICONS | wxTB_TEXT | wxTB_HORZ_LAYOUT, "toolbar");
    toolbar_->SetToolBitmapSize(wxSize(0, 0));
    toolbar_->AddTool(ID_TokubetsuIkkatsu, u8("一括処理"), wxNullBitmap, wxEmptyString);
    // The button stays greyed when no batch dialog is available; the handler below is bound either
    // way.
    toolbar_->EnableTool(ID_TokubetsuIkkatsu, opener::hasIkkatsuDialog());
    toolbar_->Realize();
    SetToolBar(toolbar_);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { opener::openIkkatsuDialog(this, ikkatsuCourses(races_), true); },
         ID_TokubetsuIkkatsu);
    toolbar_->SetSize(toolbar_->GetBestSize());

    grid_ = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    grid_->SetRowLabelSize(0);
    grid_->EnableEditing(false);
    // Each card draws itself in its own cell: an overflowing cell would draw
    // the cards beside it again, over its own.
    grid_->SetDefaultCellOverflow(false);
    wxClientDC measure(grid_->GetGridWindow());
    measure.SetFont(grid_->GetDefaultCellFont());
    const int cols = static_cast<int>(races_.places.size());
    const int rows = static_cast<int>(races_.MaxRows());
    // Rows follow the place with the most races. Below a shorter column's last race, cells keep no
    // renderer and no colour, and OpenCell ignores them.
    grid_->SetTable(new wxGridStringTable(rows, cols), true, wxGrid::wxGridSelectCells);
    for (int c = 0; c < cols; ++c) {
        const std::string& place = races_.places[static_cast<size_t>(c)];
        grid_->SetColLabelValue(c, wxString(getJVCodePlace(place).name4));
        // This width is only a start; LayoutToolBar at the end of the constructor shares the real
        // width.
        grid_->SetColSize(c, px(240 * s));
        const std::vector<IBPP::Row>& list = races_.races.at(place);
        for (size_t i = 0; i < list.size(); ++i) {
            const int r = static_cast<int>(i);
            grid_->SetRowSize(r, px(36 * s));
            grid_->SetCellBackgroundColour(r, c, tokubetsuColumnColour(c));
            auto* renderer = new RaceSelectGridCellRenderer(list[i], s);
            // leastColumn_ is the widest card's need over every place. It is measured with the
            // grid's cell font, so every column is at least that wide.
            leastColumn_ = std::max(leastColumn_, renderer->LeastWidth(measure));
            grid_->SetCellRenderer(r, c, renderer);
        }
    }
    // The grid fills the window below the toolbar; beyond the cards it is
    // as white as the window.
    grid_->GetGridWindow()->SetBackgroundColour(*wxWHITE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, 1, wxEXPAND);
    SetSizer(sizer);
    LayoutToolBar();
}

void TokubetsuSelectFrame::LayoutToolBar()
{
    MDIChildEx::LayoutToolBar();
    // Columns are shared again only once the grid exists. Each toolbar layout refits them to the
    // new width.
    if (grid_) ShareColumns();
}

void TokubetsuSelectFrame::ShareColumns()
{
    const int cols = grid_->GetNumberCols();
    if (cols == 0) return;
    // The room inside the grid's border, less the upright bar when the rows
    // are taller than the grid.
    const wxSize size = grid_->GetSize() - grid_->GetWindowBorderSize();
    int height = grid_->GetColLabelSize();
    for (int r = 0; r < grid_->GetNumberRows(); ++r) height += grid_->GetRowSize(r);
    int room = size.x - grid_->GetRowLabelSize();
    // Example: an 800-wide grid with a 2-pixel border gives 798 of room. If the rows are taller
    // than the grid, the vertical scroll bar's width is taken off too.
    if (height > size.y) room -= wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grid_);
    const std::vector<int> widths = shareColumnWidths(room, cols, leastColumn_);
    // The batch repaints once after all widths are set, not once per column.
    grid_->BeginBatch();
    for (int c = 0; c < cols; ++c) grid_->SetColSize(c, widths[static_cast<size_t>(c)]);
    grid_->EndBatch();
}

void TokubetsuSelectFrame::OnGridLeftDblClick(wxGridEvent& event) { OpenCell(event.GetRow(), event.GetCol()); }

void TokubetsuSelectFrame::OpenCell(int row, int col)
{
    // Negative cells are header clicks; a column past the places or a row past that place's races
    // opens nothing.
    if (row < 0 || col < 0 || static_cast<size_t>(col) >= races_.places.size()) return;
    const std::vector<IBPP::Row>& list = races_.races.at(races_.places[static_cast<size_t>(col)]);
    if (static_cast<size_t>(row) >= list.size()) return;
    opener::openShutsubahyouFrame(GetMDIParent(), ibppGet<std::string>(list[static_cast<size_t>(row)], 1), 0, true);
}

// ------------------------------------------------------------------ renderer

wxSize TokubetsuSelectFrame::RaceSelectGridCellRenderer::GetPreferredSize() const
{
    return wxSize(px(240 * scale_), px(36 * scale_));
}

int TokubetsuSelectFrame::RaceSelectGridCellRenderer::LeastWidth(wxDC& dc) const
{
    const double s = scale_;
    const TokubetsuCell cell = tokubetsuCell(row_);
    // Drawn from the left: the name from 38, the nominations ending at 184;
    // from the right: the distance box, 48 wide and a pixel in.
    const int gap = px(4 * s);
    // At scale 1 with a 100-pixel name: 38 + 100 + 4 + 48 + 2 = 192. The nomination side needs 184
    // + 4 = 188, so 192 wins.
    return std::max(px(38 * s) + dc.GetTextExtent(cell.name).x + gap + px(48 * s) + 2, px(184 * s) + gap);
}

wxSize TokubetsuSelectFrame::RaceSelectGridCellRenderer::GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int)
{
    return GetPreferredSize();
}

void TokubetsuSelectFrame::RaceSelectGridCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                                                            const wxRect& rect, int row, int col, bool isSelected)
{
    // The base draw fills the cell's background and selection before the card is drawn on top.
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    const TokubetsuCell cell = tokubetsuCell(row_);
    const double s = scale_;
    const double x = rect.x, y = rect.y, w = rect.width;

    const wxFont font = dc.GetFont();
    dc.SetFont(font.Bold());
    // Day and race number are bold and right-aligned at 34 × scale, one above the other, 18 ×
    // scale apart.
    dc.DrawText(cell.day, px(x + 34 * s) - dc.GetTextExtent(cell.day).x, px(y + 2));
    dc.DrawText(cell.raceNum, px(x + 34 * s) - dc.GetTextExtent(cell.raceNum).x, px(y + 2 + 18 * s));
    dc.SetFont(font);

    dc.DrawText(cell.name, px(x + 38 * s), px(y + 2));

    // Another surface leaves the box in the cell's colour (the brush of the
    // cell drawn before must not show through).
    wxColour box = attr.GetBackgroundColour();
    switch (cell.surfaceKind) {
    case 1: box = wxColour(0, 128, 0); break;
    case 2: box = wxColour(128, 64, 0); break;
    case 10: box = wxColour(0, 0, 255); break;
    default: break;
    }
    dc.SetBrush(wxBrush(box));
    dc.SetPen(*wxTRANSPARENT_PEN);
    // At scale 1 in a 240-wide cell, the box runs from x + 191, 47 wide. A 30-pixel distance
    // starts at x + 193 + 8 = x + 201, centred in 46.
    dc.DrawRectangle(px(x + w - 1 - 48 * s), px(y + 1), px(47 * s), px(17 * s));
    dc.SetTextForeground(*wxWHITE);
    const int tw = dc.GetTextExtent(cell.distance).x;
    dc.DrawText(cell.distance, px(x + w - 1 - 46 * s + (46 * s - tw) * 0.5), px(y + 2));
    // The foreground goes back to black, so later texts and cells do not draw in white.
    dc.SetTextForeground(*wxBLACK);

    dc.DrawText(cell.conditions, px(x + 38 * s), px(y + 20 * s));
    // Nominations end at 184 × scale, the same edge LeastWidth keeps clear.
    dc.DrawText(cell.nominations, px(x + 38 * s + 146 * s) - dc.GetTextExtent(cell.nominations).x, px(y + 20 * s));
}

TokubetsuSelectFrame* openTokubetsuSelectFrame(MDIParentEx* parent)
{
    if (findMDIChildByName(parent, kWindowName))
        return dynamic_cast<TokubetsuSelectFrame*>(wxWindow::FindWindowByName(kWindowName, parent));
    TokubetsuRaces races;
    // Races are read for the application's clock. On a database error it is reported and no window
    // is made.
    if (!runReportingDbError([&] { races = loadTokubetsuRaces(appclock::now()); })) return nullptr;
    return new TokubetsuSelectFrame(parent, std::move(races));
}

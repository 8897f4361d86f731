/*
 * Lists one year's meeting days by course in a grid and opens a day's calculation on a double
 * click. The frame holds the controls: sort radio tools, a year choice and one check box per
 * course. Any change to them goes through ReloadFromControls, which copies the year, the order and
 * the checked codes into the helper's public fields and calls LoadRows. LoadRows reads the races,
 * groups them into days and keeps the resulting rows in shown_, so a grid row maps back to its
 * day. The kBabaIdxCalc item reloads the grid with the settings last copied; announceBabaIdxSaved
 * sends that item to every instance.
 */
#include "baba_idx_select_frame.h"

#include "app_clock.h"
#include "baba_idx_calc_dialog.h"
#include "db_error_report.h"
#include "ipc_items.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>
#include <wx/wrapsizer.h>

namespace {

// openBabaIdxSelectFrame looks for a window under this name and returns it rather than building a
// second one.
const char* const kWindowName = "BabaIdxSelectWindowName";
// The year choice runs from the current year down to this one, so item i is currentYear_ - i; with
// a current year of 2024, selection 3 is 2021.
constexpr int kFirstYear = 1986;

}  // namespace

// ---------------------------------------------------------------- grid

GridBabaIdxSelectHelper::GridBabaIdxSelectHelper(MDIParentEx* mainWindow, int y) : year(y), mainWindow_(mainWindow)
{
    // Reads the same setting the frame reads for its own font, so the grid and the controls match.
    SetLargeFont(getUserSettingLong("FontOtherWindow", 0) != 0);
}

void GridBabaIdxSelectHelper::SetupGrid()
{
    GridHelper::SetupGrid();
    // The cells grow with the large font as the headers and widths do.
    UseLargeFontInCells();
    // The column order here must match the cell indexes LoadRows writes: 0 date, 1 course, 2 race,
    // 3 turf, 4 dirt.
    table->AppendCols(5);
    const struct {
        const char* header;
        int width;
    } columns[] = {{"日付", 120}, {"競馬場", 50}, {"主なレース", 140}, {"芝馬場", 50}, {"ダ馬場", 50}};
    for (int c = 0; c < 5; ++c) {
        grid->SetColLabelValue(c, u8(columns[c].header));
        grid->SetColSize(c, ScaleWidth(columns[c].width));
    }
}

void GridBabaIdxSelectHelper::LoadRows()
{
    // Both the rows and shown_ are emptied first, so a failed read leaves an empty grid with
    // shown_ still matching it row for row.
    ClearRows();
    shown_.clear();
    std::vector<BabaIdxDayEntry> entries;
    // A failed read leaves the list empty; the error has been shown.
    runReportingDbError([&] { entries = groupBabaIdxDays(loadBabaIdxDayRaces(year)); });
    // The index texts come from the table published at load time, so a reload after a save shows
    // the new values.
    shown_ = babaIdxDayRows(entries, descending, filter, *currentIdxTables().baba);
    // Batching holds repaints until every cell of every row is set.
    grid->BeginBatch();
    table->AppendRows(shown_.size());
    for (size_t i = 0; i < shown_.size(); ++i) {
        const BabaIdxDayRow& row = shown_[i];
        const int r = static_cast<int>(i);
        grid->SetCellValue(r, 0, row.date);
        grid->SetCellTextColour(r, 0, row.dateColour);
        grid->SetCellAlignment(r, 0, wxALIGN_CENTER, wxALIGN_CENTER);
        grid->SetCellValue(r, 1, row.place);
        grid->SetCellAlignment(r, 1, wxALIGN_CENTER, wxALIGN_CENTER);
        grid->SetCellValue(r, 2, row.raceName);
        grid->SetCellValue(r, 3, row.siba);
        grid->SetCellAlignment(r, 3, wxALIGN_RIGHT, wxALIGN_CENTER);
        grid->SetCellValue(r, 4, row.dirt);
        grid->SetCellAlignment(r, 4, wxALIGN_RIGHT, wxALIGN_CENTER);
    }
    grid->EndBatch();
}

void GridBabaIdxSelectHelper::OnCellAction(int row, int)
{
    // A double click on a label or outside the rows gives a row with no day, and it is ignored.
    if (row < 0 || static_cast<size_t>(row) >= shown_.size()) return;
    const BabaIdxDayRace& race = shown_[static_cast<size_t>(row)].entry.mainRace;
    // The calculation is opened for the day and course of the main race only.
    showBabaIdxCalcDialog(mainWindow_, race.kaisaibi, race.place);
}

// ---------------------------------------------------------------- window

wxBEGIN_EVENT_TABLE(BabaIdxSelectFrame, MDIChildEx)
    EVT_CHOICE(ID_BabaIdxYear, BabaIdxSelectFrame::OnFilterChanged)
    EVT_TOOL_RANGE(ID_BabaIdxAscending, ID_BabaIdxDescending, BabaIdxSelectFrame::OnFilterChanged)
    EVT_COMMAND_RANGE(ID_BabaIdxCourseFirst, ID_BabaIdxCourseLast, wxEVT_CHECKBOX, BabaIdxSelectFrame::OnFilterChanged)
    EVT_GRID_CELL_LEFT_DCLICK(BabaIdxSelectFrame::OnGridLeftDblClick)
    EVT_CLOSE(BabaIdxSelectFrame::OnClose)
wxEND_EVENT_TABLE()

BabaIdxSelectFrame::BabaIdxSelectFrame(MDIParentEx* parent) : MDIChildEx(parent, u8("馬場指数入力日選択"), kWindowName)
{
    // Uses the same setting as the helper so the toolbar text and the grid agree in size.
    const bool large = getUserSettingLong("FontOtherWindow", 0) != 0;
    SetFont(createDefaultFont(large));

    // The sort tools and the year on a toolbar, the course boxes after it:
    // a row that wraps where the window is too narrow for it, so that every
    // course stays in reach.
    toolbar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_TEXT | wxTB_HORZ_LAYOUT,
                             "toolbar");
    toolbar_->SetToolBitmapSize(wxSize(20, 20));
    // Descending is added first, which matches the helper's default of descending = true.
    toolbar_->AddRadioTool(ID_BabaIdxDescending, u8("開催日降順"), loadResourceBitmap(168));
    toolbar_->AddRadioTool(ID_BabaIdxAscending, u8("開催日昇順"), loadResourceBitmap(169));
    toolbar_->AddSeparator();
    yearChoice_ = new wxChoice(toolbar_, ID_BabaIdxYear, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                               wxDefaultValidator, "choice");
    currentYear_ = appclock::currentYear();
    // Newest first, so selection 0 (set next) is the current year the helper starts with.
    for (int y = currentYear_; y >= kFirstYear; --y) yearChoice_->Append(wxString::Format(u8("%d年"), y));
    yearChoice_->SetSelection(0);
    // 80 pixels at the window's font scale, and never less than its year needs.
    yearChoice_->SetMinSize(wxSize(std::max(static_cast<int>(80 * getUiScale(large)), yearChoice_->GetBestSize().x), -1));
    yearChoice_->SetSize(yearChoice_->GetMinSize().x, -1);
    toolbar_->AddControl(yearChoice_);
    toolbar_->AddSeparator();
    // The row height below is read from the toolbar's best size, so Realize has to run after every
    // tool is added and before that.
    toolbar_->Realize();
    // On the toolbars' ground; a row of boxes alone is as high as the tools' row.
    SetBackgroundColour(wxToolBar::GetClassDefaultAttributes().colBg);
    auto* tools = new wxWrapSizer(wxHORIZONTAL);
    tools->Add(toolbar_, 0, wxALIGN_CENTER_VERTICAL);
    const int rowHeight = toolbar_->GetBestSize().y;
    for (const IdxCourse& course : kIdxCourses) {
        // The id is 1200 plus the numeric code, so "05" gives 1205; codes 01 to 10 fall in
        // ID_BabaIdxCourseFirst..Last, and the event table sends each box to OnFilterChanged.
        auto* box = new wxCheckBox(this, 1200 + std::stoi(course.code), u8(course.name), wxDefaultPosition,
                                   wxDefaultSize, 0, wxDefaultValidator, "check");
        // ReloadFromControls walks this map to build the filter from the checked boxes.
        courseBoxes_[course.code] = box;
        // Pads a box above and below to the toolbar's height: a 30-pixel row and a 17-pixel box
        // give 6 pixels each side; a box taller than the row gets none.
        const int rise = std::max(0, (rowHeight - box->GetBestSize().y) / 2);
        auto* spaced = new wxBoxSizer(wxVERTICAL);
        spaced->Add(box, 0, wxTOP | wxBOTTOM, rise);
        tools->Add(spaced, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, dpiScaled(4));
    }

    grid_ = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    // The helper starts at the current year with an empty filter (every course), which matches
    // selection 0 with no box checked.
    helper_ = new GridBabaIdxSelectHelper(parent, currentYear_);
    helper_->AttachGrid(grid_);
    // The helper goes away with the grid, so the frame never deletes helper_ itself.
    helper_->BindGridDestroy();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tools, 0, wxEXPAND);
    sizer->Add(grid_, 1, wxEXPAND);
    SetSizer(sizer);

    helper_->LoadRows();
    LayoutToolBar();
    // Posting a size event of the current size makes the window handle a layout pass once the
    // event loop runs, after construction is over.
    wxSizeEvent size(GetSize(), GetId());
    size.SetEventObject(this);
    wxPostEvent(this, size);
    // Registered last, so an IPC item can only arrive once helper_ and the grid exist.
    registerIPCEventHandler(this);
}

// Unregisters again here for a frame that is destroyed without going through OnClose.
BabaIdxSelectFrame::~BabaIdxSelectFrame() { unregisterIPCEventHandler(this); }

void BabaIdxSelectFrame::OnClose(wxCloseEvent& event)
{
    // A closing window takes no more items, even before it is destroyed.
    unregisterIPCEventHandler(this);
    event.Skip();
}

// Returns null for a code that has no box.
wxCheckBox* BabaIdxSelectFrame::Box(const std::string& code) const
{
    auto it = courseBoxes_.find(code);
    return it == courseBoxes_.end() ? nullptr : it->second;
}

void BabaIdxSelectFrame::LayoutToolBar()
{
    MDIChildEx::LayoutToolBar();
    // grid_ is null until the constructor creates it, so a call made earlier only lays out the
    // toolbar.
    if (grid_) grid_->ForceRefresh();
}

void BabaIdxSelectFrame::ReloadFromControls()
{
    // A choice with no selection (-1) counts as item 0, the current year.
    helper_->year = currentYear_ - std::max(yearChoice_->GetSelection(), 0);
    helper_->descending = toolbar_->GetToolState(ID_BabaIdxDescending);
    // Rebuilt from scratch each time; with no box checked the filter stays empty, which shows
    // every course.
    helper_->filter.clear();
    for (const auto& [code, box] : courseBoxes_)
        if (box->IsChecked()) helper_->filter.insert(code);
    helper_->LoadRows();
}

void BabaIdxSelectFrame::OnFilterChanged(wxCommandEvent&) { ReloadFromControls(); }

void BabaIdxSelectFrame::OnGridLeftDblClick(wxGridEvent& event) { helper_->OnCellAction(event.GetRow(), event.GetCol()); }

void BabaIdxSelectFrame::OnIPCEvent(const wxString& item, const void*, size_t, wxIPCFormat)
{
    // Reloads with the helper's current year, order and filter, so the user's choices survive a
    // save made elsewhere.
    if (ipcitem::is(item, ipcitem::kBabaIdxCalc)) helper_->LoadRows();
}

BabaIdxSelectFrame* openBabaIdxSelectFrame(MDIParentEx* parent)
{
    // The cast gives null if a window of that name is not this class.
    if (findMDIChildByName(parent, kWindowName))
        return dynamic_cast<BabaIdxSelectFrame*>(wxWindow::FindWindowByName(kWindowName, parent));
    return new BabaIdxSelectFrame(parent);
}

// The poke carries only the item name and no data; OnIPCEvent checks nothing else.
void announceBabaIdxSaved() { ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kBabaIdxCalc, nullptr, 0); }

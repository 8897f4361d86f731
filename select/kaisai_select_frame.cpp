/*
 * Builds the meeting-day list window: a toolbar with the sort direction and the year, a wrapping
 * row of course boxes plus the schedule box, and a five-column grid. LoadKaisaiList reads the
 * chosen year through the model, filters the days by the checked courses, and refills the grid and
 * rowDates_. rowDates_ runs parallel to the grid rows. Any toolbar, year or box change, and any JV
 * import item received over IPC, reloads the list. A double click asks the model what the day
 * allows before it opens the race selection window.
 */
#include "kaisai_select_frame.h"

#include "app_clock.h"
#include "db_error_report.h"
#include "grid_text_fit.h"
#include "ipc_items.h"
#include "message_service.h"
#include "openers.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dc.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>
#include <wx/wrapsizer.h>

namespace {

// Also the key openKaisaiSelectFrame searches by, which keeps the list to a single window.
const char* const kWindowName = "KaisaibiSentaku";

// Course boxes in toolbar order: the main courses first, then the local ones.
const struct {
    const char* code;
    const char* label;
} kCourseBoxes[] = {{"05", "東京"}, {"06", "中山"}, {"08", "京都"}, {"09", "阪神"}, {"03", "福島"},
                    {"04", "新潟"}, {"07", "中京"}, {"10", "小倉"}, {"01", "札幌"}, {"02", "函館"}};

// Truncates, so with a scale of 1.5 a width of 42 becomes 63.
int scaled(double scale, int size) { return static_cast<int>(size * scale); }

constexpr int kYearChoiceWidth = 80;

}  // namespace

wxBEGIN_EVENT_TABLE(KaisaiSelectFrame, MDIChildEx)
    EVT_CHOICE(ID_KaisaiYear, KaisaiSelectFrame::OnFilterChanged)
    EVT_TOOL_RANGE(ID_KaisaiAscending, ID_KaisaiDescending, KaisaiSelectFrame::OnFilterChanged)
    EVT_COMMAND_RANGE(ID_KaisaiCourseFirst, ID_KaisaiSchedule, wxEVT_CHECKBOX, KaisaiSelectFrame::OnFilterChanged)
    EVT_GRID_CELL_LEFT_DCLICK(KaisaiSelectFrame::OnGridLeftDblClick)
    EVT_CLOSE(KaisaiSelectFrame::OnClose)
wxEND_EVENT_TABLE()

KaisaiSelectFrame::KaisaiSelectFrame(MDIParentEx* parent)
    : MDIChildEx(parent, u8("開催日選択"), kWindowName)
{
    const bool large = getUserSettingLong("FontOtherWindow", 0) != 0;
    const double scale = getUiScale(large);
    SetFont(createDefaultFont(large));

    toolbar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_TEXT | wxTB_HORZ_LAYOUT,
                             "toolbar");
    toolbar_->SetToolBitmapSize(wxSize(20, 20));
    // The first radio tool of a group starts checked, so the list opens in descending order.
    toolbar_->AddRadioTool(ID_KaisaiDescending, u8("開催日降順"), loadResourceBitmap(168));
    toolbar_->AddRadioTool(ID_KaisaiAscending, u8("開催日昇順"), loadResourceBitmap(169));
    toolbar_->AddSeparator();
    yearChoice_ = new wxChoice(toolbar_, ID_KaisaiYear, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                               wxDefaultValidator, "choice");
    currentYear_ = appclock::currentYear();
    // Newest year first, so index 0 is the current year and SelectedYear subtracts the index.
    for (int year : kaisaiYears(currentYear_)) yearChoice_->Append(wxString::Format(u8("%d年"), year));
    yearChoice_->SetSelection(0);
    // 80 wide, but never narrower than its longest year in the window's font.
    yearChoice_->InvalidateBestSize();
    yearChoice_->SetInitialSize(wxSize(std::max(kYearChoiceWidth, yearChoice_->GetBestSize().x), -1));
    toolbar_->AddControl(yearChoice_);
    toolbar_->Realize();
    // The boxes sit in a row of their own below the tools that wraps in a
    // narrow window: a toolbar would hide them with no overflow arrow.
    // The window and the row paint a colour of their own: without one
    // nothing paints between the boxes nor in the margins around the row,
    // and a tab shown before, or a line of boxes from a narrower window,
    // stays visible there.
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    auto* filterRow = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "filters");
    filterRow->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    auto* filters = new wxWrapSizer(wxHORIZONTAL);
    // Every box, including the schedule box, is kept in courseBoxes_ under its key, so Box can
    // find it later.
    auto addBox = [this, filterRow, filters](int id, const std::string& key, const char* label) {
        auto* box = new wxCheckBox(filterRow, id, u8(label), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                   "check");
        courseBoxes_[key] = box;
        filters->Add(box, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT | wxRIGHT, 4);
    };
    // For example, "05" becomes 1005, which lies between ID_KaisaiCourseFirst and
    // ID_KaisaiCourseLast.
    for (const auto& course : kCourseBoxes) addBox(1000 + std::stoi(course.code), course.code, course.label);
    filters->AddSpacer(12);
    addBox(ID_KaisaiSchedule, "schedule", "今後の予定も表示");
    SetToolBar(toolbar_);
    toolbar_->SetSize(toolbar_->GetBestSize());

    grid_ = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    table_ = new wxGridStringTable(1, 5);
    // The grid takes ownership of the table and deletes it.
    grid_->SetTable(table_, true, wxGrid::wxGridSelectCells);
    // The area beyond the cells.
    grid_->SetBackgroundColour(*wxLIGHT_GREY);
    grid_->GetGridWindow()->SetBackgroundColour(*wxLIGHT_GREY);
    grid_->SetColLabelSize(scaled(scale, 20));
    grid_->SetColLabelValue(0, u8("開催日"));
    grid_->SetColLabelValue(1, u8("場所"));
    grid_->SetColLabelValue(2, wxEmptyString);
    grid_->SetColLabelValue(3, wxEmptyString);
    grid_->SetColLabelValue(4, u8("重賞"));
    grid_->SetRowLabelSize(0);
    grid_->EnableEditing(false);
    grid_->EnableDragCell(false);
    grid_->DisableDragColMove();
    grid_->DisableDragGridSize();
    grid_->DisableDragColSize();
    grid_->DisableDragRowSize();
    // A label click neither selects a column nor sorts.
    grid_->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [this](wxGridEvent&) { grid_->ClearSelection(); });
    const int widths[] = {120, 42, 42, 42, 500};
    for (int c = 0; c < 5; ++c) grid_->SetColSize(c, scaled(scale, widths[c]));

    // The boxes and then the grid fill the client area below the toolbar.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    filterRow->SetSizer(filters);
    sizer->Add(filterRow, 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    sizer->Add(grid_, 1, wxEXPAND);
    SetSizer(sizer);

    // Runs only after the toolbar, the boxes and the grid exist, because LoadKaisaiList reads all
    // three.
    LoadKaisaiList();
    LayoutToolBar();
    // A posted size event, handled after construction, makes the frame lay out the toolbar, the
    // box row and the grid at its final size.
    wxSizeEvent size(GetSize(), GetId());
    size.SetEventObject(this);
    wxPostEvent(this, size);
    registerIPCEventHandler(this);
}

KaisaiSelectFrame::~KaisaiSelectFrame() { unregisterIPCEventHandler(this); }

void KaisaiSelectFrame::OnClose(wxCloseEvent& event)
{
    // A closing list takes no more items, even before it is destroyed.
    unregisterIPCEventHandler(this);
    event.Skip();
}

wxCheckBox* KaisaiSelectFrame::Box(const std::string& key) const
{
    auto it = courseBoxes_.find(key);
    return it == courseBoxes_.end() ? nullptr : it->second;
}

// A selection of -1 (none) is treated as index 0, which is the current year.
int KaisaiSelectFrame::SelectedYear() const { return currentYear_ - std::max(yearChoice_->GetSelection(), 0); }

std::set<std::string> KaisaiSelectFrame::CheckedCourses() const
{
    std::set<std::string> checked;
    // The schedule box shares the map but is not a course, so it never enters the set.
    for (const auto& [key, box] : courseBoxes_)
        if (key != "schedule" && box->IsChecked()) checked.insert(key);
    return checked;
}

void KaisaiSelectFrame::LoadKaisaiList()
{
    // Counts every reload, including reloads after failed reads, for LoadCount.
    ++loadCount_;
    // Empties both the table and the rows, so every reload starts from a blank grid.
    if (grid_->GetNumberRows() > 0) {
        table_->Clear();
        grid_->DeleteRows(0, grid_->GetNumberRows());
    }
    // Cleared before the read, so the rows and dates never mix old and new days.
    days_ = KaisaiDays();
    rowDates_.clear();
    // Reads the state of the ascending tool; any other state means descending.
    const bool ascending = toolbar_->GetToolState(ID_KaisaiAscending);
    const bool schedule = Box("schedule")->IsChecked();
    const int year = SelectedYear();
    // A failed read leaves the list empty; the error has been shown.
    if (!runReportingDbError([&] { days_ = loadKaisaiDays(year, ascending, schedule); })) days_ = KaisaiDays();

    const std::vector<KaisaiGridRow> rows = kaisaiGridRows(days_, CheckedCourses());
    grid_->BeginBatch();
    for (const KaisaiGridRow& row : rows) {
        const int r = grid_->GetNumberRows();
        // rowDates_[r] holds the date of grid row r, which is how OpenRow gets from a row to its
        // day.
        rowDates_.push_back(row.date);
        grid_->AppendRows(1);
        grid_->SetCellValue(r, 0, row.label);
        // At most three place names, in columns 1 to 3.
        for (size_t i = 0; i < row.placeNames.size(); ++i) grid_->SetCellValue(r, 1 + static_cast<int>(i), row.placeNames[i]);
        if (row.grey) grid_->SetCellTextColour(r, 0, wxColour(150, 150, 150));
        // Every cell of the row carries the month flag, so the line over a new month spans all
        // five columns.
        for (int c = 0; c < 4; ++c) grid_->SetCellRenderer(r, c, new KaisaiSelectGridRendererBase(row.newMonth));
        grid_->SetCellRenderer(r, 4, new KaisaiSelectGridJushoColumnRenderer(row.newMonth, row.jushoList));
    }
    // A day of several courses lists more featured races than the set width holds.
    widenColumnsToTexts(*grid_);
    grid_->EndBatch();
}

void KaisaiSelectFrame::LayoutToolBar()
{
    MDIChildEx::LayoutToolBar();
    // grid_ is still null while the constructor builds the toolbar.
    if (grid_) grid_->ForceRefresh();
}

// Any filter change reads the database again, not just the grid.
void KaisaiSelectFrame::OnFilterChanged(wxCommandEvent&) { LoadKaisaiList(); }

void KaisaiSelectFrame::OnGridLeftDblClick(wxGridEvent& event) { OpenRow(event.GetRow()); }

void KaisaiSelectFrame::OpenRow(int row)
{
    // Guards against clicks outside the list, such as a header row (-1) or an index past the
    // dates.
    if (row < 0 || static_cast<size_t>(row) >= rowDates_.size()) return;
    const IBPP::Date date = rowDates_[static_cast<size_t>(row)];
    // Every date in rowDates_ comes from the same load as days_, so the lookup finds it.
    const KaisaiDayInfo& info = days_.days.at(date);
    switch (kaisaiDayAction(info)) {
    case KaisaiDayAction::Nothing:
        return;
    case KaisaiDayAction::CheckRaces: {
        int count = 0;
        // A failed count has already been reported, so nothing opens.
        if (!runReportingDbError([&] { count = countStoredRaces(date); })) return;
        if (count == 0) {
            showMessage(u8("この開催日のレースデータは登録されていません。"));
            return;
        }
        break;
    }
    case KaisaiDayAction::Open:
        break;
    }
    opener::openRaceSelectFrame(GetMDIParent(), date);
}

void KaisaiSelectFrame::OnIPCEvent(const wxString& item, const void*, size_t, wxIPCFormat)
{
    if (ipcitem::is(item, ipcitem::kJVImport)) LoadKaisaiList();
}

// ------------------------------------------------------------------ renderers

void KaisaiSelectFrame::KaisaiSelectGridRendererBase::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                                                           const wxRect& rect, int row, int col, bool isSelected)
{
    // The text is drawn first, then the month line over the cell's top edge.
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    if (!newMonth_) return;
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(rect.x, rect.y, rect.x + rect.width, rect.y);
}

void KaisaiSelectFrame::KaisaiSelectGridJushoColumnRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                                                                  const wxRect& rect, int row, int col,
                                                                  bool isSelected)
{
    KaisaiSelectGridRendererBase::Draw(grid, attr, dc, rect, row, col, isSelected);
    int x = rect.x + 1;
    const int y = rect.y + 1;
    // Races with no text are skipped without a separator, so commas only fall between shown races.
    bool first = true;
    for (const JushoEntry& e : jushoList_) {
        const wxString text = jushoText(e);
        if (text.empty()) continue;
        if (!first) {
            const wxString comma = u8("、　");
            // The separator is drawn in whatever colour the previous race left set.
            dc.DrawText(comma, x, y);
            // Each piece moves x by its drawn width plus one pixel, so the races follow each other
            // across the cell.
            x += dc.GetTextExtent(comma).x + 1;
        }
        first = false;
        switch (jushoColour(e.grade)) {
        case JushoColour::Red: dc.SetTextForeground(*wxRED); break;
        case JushoColour::Blue: dc.SetTextForeground(*wxBLUE); break;
        case JushoColour::Black: dc.SetTextForeground(*wxBLACK); break;
        }
        dc.DrawText(text, x, y);
        x += dc.GetTextExtent(text).x + 1;
    }
}

KaisaiSelectFrame* openKaisaiSelectFrame(MDIParentEx* parent)
{
    // An existing list found by name is returned instead of building a second one.
    if (findMDIChildByName(parent, kWindowName))
        return dynamic_cast<KaisaiSelectFrame*>(wxWindow::FindWindowByName(kWindowName, parent));
    return new KaisaiSelectFrame(parent);
}

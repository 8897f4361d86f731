/*
 * Shows the check-horse lists in one MDI child window: a notebook with a first tab for every list
 * and one tab per list master, and a single wxGrid moved into whichever tab is selected. LoadPage
 * reads the selected tab's entries and hands them to GridCheckUmaListHelper::SetEntries. LoadRows
 * then fills only the rows in view, reading each horse through the helper's per-row cache.
 * Double-clicks open profiles or the memo editor. A right-click on a name shows the check-list
 * menu, whose callback recolours the row and marks the choice so the CheckUma item that follows
 * does not reload the tab; other CheckUma and UmaMemo items reload the selected tab at its scroll
 * position.
 */
#include "check_uma_list_frame.h"

#include "app_clock.h"
#include "db_error_report.h"
#include "dbaccess.h"
#include "grid_text_fit.h"
#include "ipc_items.h"
#include "jvcode.h"
#include "memo_edit.h"
#include "message_service.h"
#include "openers.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <cmath>

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

namespace {

// One column's heading, its width before ScaleWidth adapts it to the screen, and whether its cells
// are centred.
struct Column {
    const char* label;
    int width;
    bool centred;
};
// Indexed by the Column enum from kName to kMemo, and FillRow builds its values in the same order,
// so adding or moving a column means changing the enum, this table and that array together.
const Column kColumns[GridCheckUmaListHelper::kColumnCount] = {
    {"馬名", 100, false}, {"性", 20, true}, {"齢", 20, true}, {"所属", 50, true}, {"調教師", 70, false}, {"馬メモ", 500, false},
};

}  // namespace

// ------------------------------------------------------------------ grid

void GridCheckUmaListHelper::SetupGrid()
{
    GridHelper::SetupGrid();
    SetReloadOnViewChange(true);
    SetToolTipsEnabled(true);
    UseLargeFontInCells();
    // One column per entry of kColumns; rows come later, from SetEntries.
    grid->AppendCols(kColumnCount);
    for (int c = 0; c < kColumnCount; ++c) {
        grid->SetColLabelValue(c, u8(kColumns[c].label));
        grid->SetColSize(c, ScaleWidth(kColumns[c].width));
    }
    widenColumnsToHeadings(*grid);
}

// Entries and cache are emptied together with the grid rows, so Peek and Get return null for every
// row until SetEntries gives a new load.
void GridCheckUmaListHelper::ClearRows()
{
    GridHelper::ClearRows();
    entries_.clear();
    cache_.Reset(0);
}

// Expects the rows already cleared by ClearRows, which LoadPage does first: the cache gets one
// empty slot per entry and the table as many appended rows, but no cell is filled until LoadRows.
void GridCheckUmaListHelper::SetEntries(std::vector<CheckUmaEntry> entries)
{
    entries_ = std::move(entries);
    cache_.Reset(entries_.size());
    // Without a table the entries are kept but the grid gets no rows.
    if (table) table->AppendRows(entries_.size());
}

// Returns the half-open range [first, end) of rows visible in the grid window, measured with row
// 0's height, so every row is taken to be as tall as the first.
std::pair<int, int> GridCheckUmaListHelper::RowsInView() const
{
    if (!grid || grid->GetNumberRows() == 0) return {0, 0};
    // At least 1 so the divisions below never divide by zero.
    const int rowHeight = std::max(1, grid->GetRowSize(0));
    int unitX = 0, unitY = 0;
    grid->GetScrollPixelsPerUnit(&unitX, &unitY);
    // The view start is in scroll units, and times pixels per unit it gives the pixel offset: unit
    // 10 px, view start 7 and row height 20 give first = 70 / 20 = 3.
    const int first = grid->GetViewStart().y * unitY / rowHeight;
    const int height = grid->GetGridWindow()->GetClientSize().y;
    // Rounded up so a row only partly visible at the bottom is filled too: a 100 px window of 20
    // px rows from row 3 gives end 8, then clamped to the row count.
    const int end = first + static_cast<int>(std::ceil(height / static_cast<double>(rowHeight)));
    return {first, std::min(end, grid->GetNumberRows())};
}

// Fills one row; the caller keeps row below entries_.size().
void GridCheckUmaListHelper::FillRow(int row)
{
    const CheckUmaEntry& e = entries_[static_cast<size_t>(row)];
    // Get reads the horse's uma row on the row's first fill and returns the cached one afterwards;
    // it returns null when JV has no row for the code.
    const CheckUmaHorse* horse = cache_.Get(static_cast<size_t>(row), e.umacode);
    // A horse without a uma row shows as a blank row with a white name cell, and the next fill
    // tries the read again.
    if (!horse) {
        for (int c = 0; c < kColumnCount; ++c) table->SetValue(row, c, wxString());
        grid->SetCellBackgroundColour(row, kName, *wxWHITE);
        return;
    }
    // In Column order. The age is counted against the current year from appclock, so the same
    // entry shows a different age in a later year.
    const wxString values[kColumnCount] = {
        horse->umaname,
        wxString(getJVCodeHorseSex(horse->sex).name2),
        checkUmaAge(e.umacode, appclock::now().GetYear()),
        wxString(getJVCodeTouzai(horse->touzai).name1),
        horse->trainerName,
        e.memo,
    };
    for (int c = 0; c < kColumnCount; ++c) {
        table->SetValue(row, c, values[c]);
        // Alignment is set only for the centred columns; the others keep the grid's default.
        if (kColumns[c].centred) grid->SetCellAlignment(row, c, wxALIGN_CENTRE, wxALIGN_CENTRE);
    }
    // An invalid entry colour falls back to the grid's default background, not to the white used
    // for an unread horse.
    grid->SetCellBackgroundColour(row, kName, e.colour.IsOk() ? e.colour : grid->GetDefaultCellBackgroundColour());
}

// Only the visible rows are filled, and the cached horses let a row scrolled back into view be
// refilled without a query.
void GridCheckUmaListHelper::LoadRows()
{
    if (!grid || !table) return;
    const auto [first, end] = RowsInView();
    // Clamped to entries_ too, so FillRow never indexes past them whatever the grid's row count.
    const int count = std::min(end, static_cast<int>(entries_.size()));
    // An empty list or a view past the last entry does nothing, not even a refresh.
    if (first >= count) return;
    // The whole fill runs under runReportingDbError; rows filled before a database error keep the
    // values they were given.
    runReportingDbError([&] {
        for (int r = first; r < count; ++r) FillRow(r);
    });
    // A column grows to the widest text filled so far (a long name in the
    // large font, or fonts of a screen larger than its scale); it never shrinks.
    widenColumnsToTexts(*grid, first, count);
    grid->ForceRefresh();
}

// On a double-click the name column opens the horse's profile, the trainer column the trainer's
// profile and the memo column the memo editor; other columns do nothing.
void GridCheckUmaListHelper::OnCellAction(int row, int col)
{
    if (!grid || row < 0 || row >= static_cast<int>(entries_.size())) return;
    MDIParentEx* parent = findMDIParentFrame(grid);
    // Peek, not Get: only a row already filled with a horse reacts, and no query runs here.
    const CheckUmaHorse* horse = cache_.Peek(static_cast<size_t>(row));
    if (!parent || !horse) return;
    // The codes are copied first so they stay usable if a reload clears entries_ and the cache
    // while the action runs.
    const std::string umacode = entries_[static_cast<size_t>(row)].umacode;
    const std::string trainer = horse->trainerCode;
    runReportingDbError([&] {
        if (col == kName)
            opener::openUmaProfile(parent, umacode);
        else if (col == kTrainer)
            opener::openTrainerProfile(parent, trainer);
        else if (col == kMemo)
            EditMemo(row);
    });
}

// Edits the memo of the row's horse, starting from the text shown in its memo cell.
void GridCheckUmaListHelper::EditMemo(int row)
{
    const std::string umacode = entries_[static_cast<size_t>(row)].umacode;
    const MemoEdit edit = editMemo(umaMemoTarget(umacode), table->GetValue(row, kMemo));
    // Only a stored or deleted memo changes the row; any other result leaves it as it was.
    if (edit.result != MemoEditResult::Stored && edit.result != MemoEditResult::Deleted) return;
    // A reload may have replaced the entries while the editor was open, so the row is updated only
    // if it still exists and holds the same horse.
    if (row >= static_cast<int>(entries_.size()) || entries_[static_cast<size_t>(row)].umacode != umacode) return;
    // Entry and cell both take the new text, so a later refill of the row shows it without a
    // reload.
    entries_[static_cast<size_t>(row)].memo = edit.text;
    table->SetValue(row, kMemo, edit.text);
    // Only this row is measured, so the memo column can only grow to fit the new text.
    widenColumnsToTexts(*grid, row, row + 1);
    grid->ForceRefresh();
}

// The callback keeps the row number rather than a reference to the entry, and on each call checks
// that the row still exists and holds the horse the menu was shown for.
WindowUtil::CheckUmaCallback GridCheckUmaListHelper::MenuCallback(int row)
{
    return [this, row](const std::string& umacode, int id, const wxColour& colour) {
        if (!grid || row >= static_cast<int>(entries_.size()) || entries_[static_cast<size_t>(row)].umacode != umacode)
            return;
        // The row stays until the next load: the item that follows the
        // choice does not load the tab again.
        menuChoice_ = umacode;
        // Cleared on the next pass of the event loop, so the mark swallows only an item that
        // arrives before then; a later change to the same horse made elsewhere still reloads the
        // tab.
        grid->CallAfter([this] { menuChoice_.clear(); });
        CheckUmaEntry& e = entries_[static_cast<size_t>(row)];
        // The entry takes the chosen list and colour in place, so it stays on this tab even after
        // it moves to another list or off every list.
        e.listId = id;
        e.colour = colour;
        grid->SetCellBackgroundColour(row, kName, colour.IsOk() ? colour : grid->GetDefaultCellBackgroundColour());
        grid->ForceRefresh();
    };
}

// One-shot: true only for the horse of the last menu choice, which is then forgotten; an empty
// mark matches nothing, not even an empty code.
bool GridCheckUmaListHelper::TakeMenuChoice(const std::string& umacode)
{
    if (menuChoice_.empty() || menuChoice_ != umacode) return false;
    menuChoice_.clear();
    return true;
}

void GridCheckUmaListHelper::OnCellRightClick(int row, int col)
{
    // Only the name column of an existing row opens the menu.
    if (!grid || col != kName || row < 0 || row >= static_cast<int>(entries_.size())) return;
    // A row not yet filled with a horse, or a grid outside an MDI parent, gets no menu.
    if (!findMDIParentFrame(grid) || !cache_.Peek(static_cast<size_t>(row))) return;
    const std::string umacode = entries_[static_cast<size_t>(row)].umacode;
    // Showing the menu runs under runReportingDbError, like the double-click actions.
    runReportingDbError([&] { WindowUtil::ShowCheckUmaMenu(grid, umacode, MenuCallback(row)); });
}

// ------------------------------------------------------------------ window

CheckUmaListFrame::CheckUmaListFrame(MDIParentEx* parent)
    : MDIChildEx(parent, u8("チェック馬リスト"), kCheckUmaListName)
{
    // A nonzero FontDenmaSelect user setting makes both the frame's font and the helper's cell
    // font large.
    const bool large = getUserSettingLong("FontDenmaSelect", 0) != 0;
    SetFont(createDefaultFont(large));

    // A text-only toolbar: each tool is a label, laid out horizontally.
    toolbar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTB_FLAT | wxTB_NOICONS | wxTB_TEXT | wxTB_HORZ_LAYOUT, "toolbar");
    // Zero bitmap size, since the tools carry no icons.
    toolbar_->SetToolBitmapSize(wxSize(0, 0));
    toolbar_->AddTool(ID_CheckUmaClearTab, u8("このタブの中を消去"), wxNullBitmap, wxEmptyString);
    toolbar_->AddTool(ID_CheckUmaClearMasshou, u8("抹消馬を消去"), wxNullBitmap, wxEmptyString);
    toolbar_->AddTool(ID_CheckUmaClearAll, u8("全てのチェック馬を消去"), wxNullBitmap, wxEmptyString);
    toolbar_->Realize();
    SetToolBar(toolbar_);
    // Given its best size after SetToolBar and before LayoutToolBar places it.
    toolbar_->SetSize(toolbar_->GetBestSize());
    // Each of the three commands asks first and acts only on yes.
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) {
        if (askYesNo(u8("選択中のタブに含まれているチェック馬を削除します。よろしいですか？"))) ClearTab();
    }, ID_CheckUmaClearTab);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) {
        if (askYesNo(u8("競走馬登録が抹消されているチェック馬を削除します。よろしいですか？"))) ClearMasshou();
    }, ID_CheckUmaClearMasshou);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) {
        if (askYesNo(u8("全てのチェック馬を削除します。よろしいですか？"))) ClearAll();
    }, ID_CheckUmaClearAll);

    notebook_ = new wxNotebook(this, ID_CheckUmaNotebook);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(notebook_, 1, wxEXPAND);
    SetSizer(sizer);
    // Tabs are built before the grid because the grid is created on page 0, the tab for every
    // list, which BuildTabs adds even when the masters cannot be read.
    BuildTabs();

    // One grid serves all tabs; LoadPage moves it to the selected page.
    grid_ = new wxGrid(notebook_->GetPage(0), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    grid_->SetFont(GetFont());
    helper_ = new GridCheckUmaListHelper();
    helper_->SetLargeFont(large);
    helper_->AttachGrid(grid_);
    helper_->BindGridDestroy();
    // Added to page 0's sizer so that LoadPage can later detach it from whichever page sizer holds
    // it.
    notebook_->GetPage(0)->GetSizer()->Add(grid_, 1, wxEXPAND);
    grid_->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [this](wxGridEvent& e) { helper_->OnCellAction(e.GetRow(), e.GetCol()); });
    grid_->Bind(wxEVT_GRID_CELL_RIGHT_CLICK,
                [this](wxGridEvent& e) { helper_->OnCellRightClick(e.GetRow(), e.GetCol()); });
    notebook_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CheckUmaListFrame::OnPageChanged, this);
    LayoutToolBar();
    // Loads the tab for every list, which is the tab selected first.
    LoadPage(0);
    // Registered after the first load, since OnIPCEvent needs helper_, grid_ and the notebook in
    // place.
    registerIPCEventHandler(this);
    // A closing window takes no more items, even before it is destroyed.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        unregisterIPCEventHandler(this);
        // Skip lets the usual close handling go on.
        event.Skip();
    });
}

// Unregisters again for a frame destroyed without a close event.
CheckUmaListFrame::~CheckUmaListFrame() { unregisterIPCEventHandler(this); }

// Reloads the selected tab when another window or instance changes a check list or a horse memo.
void CheckUmaListFrame::OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat)
{
    const bool check = ipcitem::is(item, ipcitem::kCheckUma);
    if (!check && !ipcitem::is(item, ipcitem::kUmaMemo)) return;
    // The data is the horse code as raw bytes of the given size, not a terminated string.
    const std::string umacode(static_cast<const char*>(data), size);
    // Only a CheckUma item can echo this window's own menu choice; that echo is dropped because
    // the row already shows the change.
    if (check && helper_->TakeMenuChoice(umacode)) return;
    Reload();
}

// LoadPage empties the grid, which loses the scroll position, so the position is saved first and
// restored afterwards.
void CheckUmaListFrame::Reload()
{
    const wxPoint start = grid_->GetViewStart();
    LoadPage(notebook_->GetSelection());
    grid_->Scroll(start);
    // LoadPage filled the rows visible at the top; after the scroll, the rows now in view are
    // filled.
    helper_->LoadRows();
}

void CheckUmaListFrame::BuildTabs()
{
    auto addTab = [this](const wxString& label) {
        auto* page = new wxPanel(notebook_);
        page->SetSizer(new wxBoxSizer(wxVERTICAL));
        notebook_->AddPage(page, label);
    };
    // The first tab, index 0, stands for every list, so tab i + 1 stands for masters_[i].
    addTab(u8("全"));
    // If the masters cannot be read, masters_ stays empty and only the first tab exists.
    runReportingDbError([&] { masters_ = loadCheckUmaMasters(); });
    for (const CheckUmaMaster& m : masters_) addTab(m.name);
}

int CheckUmaListFrame::SelectedListId() const
{
    const int selection = notebook_->GetSelection();
    // Tab 2 gives masters_[1].id; tab 0, or no selection (negative), gives -1, which loads or
    // clears every list.
    if (selection <= 0 || selection > static_cast<int>(masters_.size())) return -1;
    return masters_[static_cast<size_t>(selection - 1)].id;
}

void CheckUmaListFrame::LoadPage(int index)
{
    // An index outside the tabs is ignored, and the grid stays as it was.
    if (index < 0 || index >= static_cast<int>(notebook_->GetPageCount())) return;
    // Emptied before the move so no stale rows show in the new page.
    helper_->ClearRows();
    wxWindow* page = notebook_->GetPage(static_cast<size_t>(index));
    // The grid is detached from its old page's sizer before Reparent and then added to the new
    // page's sizer, so no sizer keeps a grid that belongs to another page.
    if (grid_->GetParent() != page) {
        grid_->GetParent()->GetSizer()->Detach(grid_);
        grid_->Reparent(page);
        page->GetSizer()->Add(grid_, 1, wxEXPAND);
    }
    // Laid out before the load so RowsInView measures the grid's size within this page.
    page->Layout();
    std::vector<CheckUmaEntry> entries;
    // The rows come from the selected tab, not from index: the grid goes to page index, but its
    // rows are those of the tab currently selected.
    const int listId = SelectedListId();
    // A database error leaves entries empty, so the tab shows no rows.
    runReportingDbError([&] { entries = loadCheckUmaEntries(listId); });
    helper_->SetEntries(std::move(entries));
    helper_->LoadRows();
}

void CheckUmaListFrame::OnPageChanged(wxBookCtrlEvent& event)
{
    // Skipped so the notebook's own handling of the change still runs.
    event.Skip();
    LoadPage(event.GetSelection());
}

void CheckUmaListFrame::ClearTab()
{
    const int listId = SelectedListId();
    // On tab 0 the id is -1 and every list is cleared. The tab reloads only when the deletion
    // succeeded.
    if (runReportingDbError([&] { clearCheckUmaList(listId); })) LoadPage(notebook_->GetSelection());
}

void CheckUmaListFrame::ClearAll()
{
    // -1 clears every check horse on every list.
    if (runReportingDbError([] { clearCheckUmaList(-1); })) LoadPage(notebook_->GetSelection());
}

void CheckUmaListFrame::ClearMasshou()
{
    int count = 0;
    const bool done = runReportingDbError([&] { count = clearMasshouCheckUma(); });
    // Batches deleted before an error are gone: the tab shows what is left.
    LoadPage(notebook_->GetSelection());
    // The count is shown only when every batch completed.
    if (done) showMessage(wxString::Format(u8("%d頭の抹消馬をチェック馬から削除しました。"), count));
}

void openCheckUmaListFrame(MDIParentEx* parent)
{
    // Only one list window: if one named kCheckUmaListName is already open, no new frame is
    // created.
    if (findMDIChildByName(parent, kCheckUmaListName)) return;
    new CheckUmaListFrame(parent);
}

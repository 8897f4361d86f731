/*
 * A modal search dialog for horses, jockeys, trainers and races: match-kind radio buttons,
 * optional struck-off and birth-year filters, a text box, a status line and a result grid.
 * StartSearch hands the pattern to a joinable worker thread, which runs the kind's query and posts
 * a numbered completion event to doneRelay_. OnSearchThreadDone joins the worker, drops
 * completions of replaced searches, reports failures, then passes the rows to the controller, a
 * grid helper that fills the grid and opens a row's window on double-click. The dialog owns the
 * controller and deletes it after joining the worker. createSearchDialog pairs each kind with its
 * dialog and helper and may start the first search at once.
 */
#include "search.h"

#include "app_clock.h"
#include "db_error_report.h"
#include "dialog_layout.h"
#include "grid_text_fit.h"
#include "mdi_child.h"
#include "message_service.h"
#include "openers.h"
#include "person_profile_model.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <algorithm>
#include <optional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// clang-format off
wxBEGIN_EVENT_TABLE(SearchDialog, wxDialog)
    EVT_BUTTON(SearchDialog::kSearchButtonId, SearchDialog::OnSearchButton)
    EVT_GRID_CELL_LEFT_DCLICK(SearchDialog::OnGridCellLeftDClick)
    EVT_GRID_CELL_RIGHT_CLICK(SearchDialog::OnGridCellRightClick)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// Any nonzero value of the setting selects the large font.
bool largeFontSetting() { return getUserSettingLong("FontOtherWindow", 0) != 0; }

// A text box as high as the controls of its line. Under GTK a text box's own
// best height grows with every height it is given (from 34 to 54 px at 9
// points), so that a dialog laid out again stretches it.
class LineTextBox : public wxTextCtrl {
public:
    // The dialog passes the search button's best height, so the box and the button stand equally
    // high.
    LineTextBox(wxWindow* parent, int lineHeight)
        : wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text"),
          lineHeight_(lineHeight)
    {
    }

protected:
    // Keeps the native width but replaces the growing height with the fixed line height.
    wxSize DoGetBestSize() const override { return wxSize(wxTextCtrl::DoGetBestSize().x, lineHeight_); }

private:
    int lineHeight_;
};

}  // namespace

// ------------------------------------------------------------------ dialog

SearchDialog::SearchDialog(wxWindow* parent, const wxString& title, GridSearchHelperBase* controller,
                           const wxString& resultCountFormat, const wxSize& size, int flags)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog"),
      resultCountFormat_(resultCountFormat), controller_(controller)
{
    // The worker posts its completion to doneRelay_ rather than to the dialog. The binding is made
    // here, before any search can start.
    doneRelay_.Bind(wxEVT_THREAD, &SearchDialog::OnSearchThreadDone, this, kSearchDoneId);
    const bool large = largeFontSetting();
    SetFont(createDefaultFont(large));
    const double scale = getUiScale(large);

    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    // One column with four rows: options, status, grid, close button. Only row 2, the grid, takes
    // extra height.
    auto* rows = new wxFlexGridSizer(1, 4, 4);
    rows->AddGrowableCol(0);
    rows->AddGrowableRow(2);

    // The choices, then the field with its button; both on one line, or the
    // field below the choices when the screen is too narrow for the line.
    auto* choices = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP on the first button makes the three mutually exclusive.
    exact_ = new wxRadioButton(panel, wxID_ANY, u8("完全一致"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP,
                               wxDefaultValidator, "radioButton");
    prefix_ = new wxRadioButton(panel, wxID_ANY, u8("前方一致"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "radioButton");
    partial_ = new wxRadioButton(panel, wxID_ANY, u8("部分一致"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "radioButton");
    choices->Add(exact_, 0, wxALIGN_CENTER_VERTICAL);
    choices->Add(prefix_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    choices->Add(partial_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    if (flags & kSearchExcludeRetiredBox) {
        exclude_ = new wxCheckBox(panel, wxID_ANY, u8("抹消を除く"), wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, "check");
        exclude_->SetValue((flags & kSearchExcludeRetiredTicked) != 0);
        choices->Add(exclude_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    }
    if (flags & kSearchBirthYearList) {
        choices->Add(new wxStaticText(panel, wxID_ANY, u8("生年"), wxDefaultPosition, wxDefaultSize, 0, "staticText"),
                     0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
        const int year = appclock::currentYear();
        wxArrayString items;
        for (const wxString& item : birthYearItems(year)) items.Add(item);
        birthYear_ = new wxComboBox(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, items,
                                    wxCB_READONLY, wxDefaultValidator, "comboBox");
        birthYear_->SetBackgroundColour(*wxWHITE);
        const int item2000 = birthYearItemOf2000(year);
        // The 2000 item is selected only when it exists and is not the last item. Otherwise the
        // last item is selected.
        if (item2000 >= 0 && item2000 < static_cast<int>(items.size()) - 1) birthYear_->SetSelection(item2000);
        else birthYear_->SetSelection(static_cast<int>(items.size()) - 1);
        choices->Add(birthYear_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    }
    searchButton_ = new wxButton(panel, kSearchButtonId, u8("検索"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "button");
    // Created after the button, because its height comes from the button's best size.
    text_ = new LineTextBox(panel, searchButton_->GetBestSize().y);
    // Room for a horse name of the longest kind the search takes.
    text_->SetMinSize(wxSize(text_->GetTextExtent(wxString(L'\u99AC', 10)).x + 16, -1));
    // At least 60 pixels at this scale, wider if the label needs more.
    searchButton_->SetMinSize(wxSize(std::max(static_cast<int>(60 * scale), searchButton_->GetBestSize().x), -1));
    // Enter in the dialog then presses 検索.
    searchButton_->SetDefault();
    auto* field = new wxBoxSizer(wxHORIZONTAL);
    field->Add(text_, 0, wxALIGN_CENTER_VERTICAL);
    field->Add(searchButton_, 0, wxLEFT, 4);

    // The given size at this screen and font, within the screen's work area:
    // a large font on a small screen shrinks the grid, not the controls.
    const wxSize wanted(static_cast<int>(size.x * scale), static_cast<int>(size.y * scale));
    const wxRect area = displayWorkArea(parent ? parent : this);
    // Width for the options line: the smaller of the wanted and screen widths, minus the frame's
    // borders and the 6-pixel margins on both sides.
    const int room = std::min(wanted.x, area.width) - ClientToWindowSize(wxSize()).x - 2 * 6;
    // For example, choices 300 px wide and a field 250 px wide need 554 px. With a room of 500 the
    // field goes below the choices.
    const bool stacked = choices->CalcMin().x + 4 + field->CalcMin().x > room;
    auto* options = new wxBoxSizer(stacked ? wxVERTICAL : wxHORIZONTAL);
    options->Add(choices, 0, stacked ? wxALIGN_RIGHT : wxALIGN_CENTER_VERTICAL);
    options->Add(field, 0, stacked ? wxALIGN_RIGHT | wxTOP : wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    rows->Add(options, 0, wxALIGN_RIGHT | wxALL, 6);

    status_ = new wxStaticText(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE,
                               "staticText");
    // With wxST_NO_AUTORESIZE the label keeps a width wide enough for "not found" and for a
    // 200-row count text.
    reserveLabelWidth(status_, {u8(kSearchNotFound), wxString::Format(resultCountFormat_, 200)});
    rows->Add(status_, 0, wxEXPAND | wxLEFT, 6);

    grid_ = new wxGrid(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    grid_->SetWindowStyle(wxSUNKEN_BORDER);
    // SetupKindGrid reads largeFont, so it is given before AttachGrid.
    controller_->SetLargeFont(large);
    controller_->AttachGrid(grid_);
    // The grid takes the room the dialog leaves it and scrolls the rest: its
    // best size, all its rows, would push 閉じる out after a long search.
    grid_->SetMinSize(wxSize(static_cast<int>(200 * scale), grid_->GetColLabelSize() + 5 * grid_->GetDefaultRowSize()));
    rows->Add(grid_, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);

    auto* close = new wxButton(panel, wxID_OK, u8("閉じる"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "button");
    rows->Add(close, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 6);
    // Escape closes the dialog through the close button's id.
    SetEscapeId(wxID_OK);

    panel->SetSizer(rows);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(panel, 1, wxEXPAND);
    SetSizer(top);
    // Never smaller than the controls need.
    const wxSize need = ClientToWindowSize(top->GetMinSize());
    // The size is held within the work area, but it is never smaller than `need`, so on a tiny
    // screen the dialog can exceed the area.
    SetSize(wxSize(std::max(std::min(wanted.x, area.width), need.x), std::max(std::min(wanted.y, area.height), need.y)));
    centreOnParent(this);
    Layout();
}

SearchDialog::~SearchDialog()
{
    // The worker posts to doneRelay_ and uses attachments_, both members of this dialog, so it is
    // joined before anything is destroyed. Only then is the owned controller deleted.
    ReleaseThread();
    delete controller_;
}

void SearchDialog::ReleaseThread()
{
    // Waits only for a started thread. An unstarted one is simply deleted by reset.
    if (thread_ && running_) thread_->Wait();
    running_ = false;
    thread_.reset();
}

void SearchDialog::SelectMatch(SearchMatch match)
{
    // SearchMatch::None leaves the radio buttons as they are.
    if (match == SearchMatch::Exact) exact_->SetValue(true);
    else if (match == SearchMatch::Prefix) prefix_->SetValue(true);
    else if (match == SearchMatch::Partial) partial_->SetValue(true);
}

SearchMatch SearchDialog::GetMatch() const
{
    if (exact_->GetValue()) return SearchMatch::Exact;
    if (prefix_->GetValue()) return SearchMatch::Prefix;
    if (partial_->GetValue()) return SearchMatch::Partial;
    // None is returned only when no radio button is set.
    return SearchMatch::None;
}

void SearchDialog::StartSearch(const wxString& typed)
{
    // One worker at a time: a second 検索 or Enter waits for nothing.
    if (running_) return;
    SetCursor(*wxHOURGLASS_CURSOR);
    // The new worker comes from the subclass's CreateSearchThread. The old thread is released
    // after it, without waiting, since running_ is false here.
    std::unique_ptr<SearchThread> next(CreateSearchThread());
    ReleaseThread();
    thread_ = std::move(next);
    const wxString text = searchText(typed);
    // The normalized text replaces what was typed. ChangeValue does this without sending a text
    // event.
    text_->ChangeValue(text);
    thread_->pattern = searchPattern(text, GetMatch());
    // The number identifies this search; OnSearchThreadDone accepts only the completion that
    // carries it.
    thread_->number = ++searchNumber_;
    thread_->receiver = &doneRelay_;
    thread_->attachments = &attachments_;
    // On failure running_ stays false, so the unstarted thread is replaced by the next search.
    if (thread_->Run() != wxTHREAD_NO_ERROR) {
        SetCursor(*wxSTANDARD_CURSOR);
        showMessage(u8("検索スレッドを開始できませんでした"));
        return;
    }
    running_ = true;
}

void SearchDialog::OnSearchThreadDone(wxThreadEvent& event)
{
    // The completion of a replaced search says nothing about the current one.
    if (!thread_ || !running_ || event.GetInt() != thread_->number) return;
    // The event is posted as Entry returns, so this join ends almost at once and makes the
    // thread's fields safe to read.
    thread_->Wait();
    running_ = false;
    SetCursor(*wxSTANDARD_CURSOR);
    if (thread_->failure) {
        // The engine's text; the rows of the previous search stay.
        const std::exception_ptr failure = thread_->failure;
        // Rethrowing inside runReportingDbError lets the error reach the user through the same
        // report as other database errors.
        runReportingDbError([&] { std::rethrow_exception(failure); });
        return;
    }
    // A refused pattern still updates the status line and empties the grid, because the worker
    // cleared its rows.
    if (!thread_->refusal.empty()) showMessage(thread_->refusal);
    const std::vector<IBPP::Row>& found = thread_->rows;
    status_->SetLabel(found.empty() ? u8(kSearchNotFound)
                                    : wxString::Format(resultCountFormat_, static_cast<int>(found.size())));
    // The rows are copied, so the grid keeps them after the thread object is replaced.
    controller_->rows = found;
    controller_->LoadRows();
}

void SearchDialog::OnSearchButton(wxCommandEvent&) { StartSearch(text_->GetValue()); }

void SearchDialog::OnGridCellLeftDClick(wxGridEvent& event)
{
    // Only events from this dialog's grid reach the controller.
    if (event.GetEventObject() == grid_) controller_->OnCellAction(event.GetRow(), event.GetCol());
}

void SearchDialog::OnGridCellRightClick(wxGridEvent& event)
{
    if (event.GetEventObject() == grid_) controller_->OnCellRightClick(event.GetRow(), event.GetCol());
}

SearchOptions searchOptionsOf(const SearchDialog& dialog)
{
    SearchOptions o;
    // An absent box or list leaves the SearchOptions defaults. The list's selection index is
    // turned into a year against the current year.
    if (wxCheckBox* box = dialog.GetExcludeRetired()) o.excludeRetired = box->GetValue();
    if (wxComboBox* list = dialog.GetBirthYearList())
        o.birthYear = birthYearOfItem(appclock::currentYear(), list->GetSelection());
    return o;
}

// ------------------------------------------------------------------ worker

SearchDialog::SearchThread::SearchThread(SearchDialog* dialog) : wxThread(wxTHREAD_JOINABLE), dialog(dialog) {}

SearchDialog::SearchThread::~SearchThread() = default;

wxThread::ExitCode SearchDialog::SearchThread::Entry()
{
    // Runs on the worker thread, and only touches the thread's own fields and the posted event.
    rows.clear();
    std::optional<dbaccess::AttachmentOwner::Use> use;
    // When attachments are given, the Use object is held for the whole query and released when
    // Entry returns.
    if (attachments) use.emplace(*attachments);
    try {
        Query(pattern);
    } catch (...) {
        rows.clear();
        // Any exception is stored to be rethrown on the main thread, with no partial rows.
        failure = std::current_exception();
    }
    auto* done = new wxThreadEvent(wxEVT_THREAD, kSearchDoneId);
    done->SetInt(number);
    // wxQueueEvent takes ownership of the event and can be called from this thread.
    wxQueueEvent(receiver, done);
    return nullptr;
}

std::vector<IBPP::Row>& SearchDialog::SearchThread::RunKindQuery(SearchKind kind, const wxString& pattern,
                                                                 const SearchOptions& options)
{
    // When searchQuery gives no statement for this pattern and these options, the kind's refusal
    // text is stored and no query runs.
    const std::optional<SearchQuery> query = searchQuery(kind, pattern, options);
    if (!query) {
        refusal = u8(searchKindInfo(kind).refusal);
        rows.clear();
        return rows;
    }
    rows = runSearchQuery(*query);
    return rows;
}

// ------------------------------------------------------------------ grid

SearchDialog::GridSearchHelperBase::~GridSearchHelperBase() = default;

void SearchDialog::GridSearchHelperBase::SetupKindGrid(SearchKind kind)
{
    GridHelper::SetupGrid();
    // With the large font, the label height is 1.5 character heights plus 6, and the row height is
    // one character height plus 8.
    if (largeFont) {
        const wxFont font = createDefaultFont(true);
        grid->SetLabelFont(font.Bold());
        grid->SetDefaultCellFont(font);
        grid->SetColLabelSize(grid->GetCharHeight() * 3 / 2 + 6);
        grid->SetDefaultRowSize(grid->GetCharHeight() + 8, true);
    }
    const std::vector<SearchColumn>& columns = searchColumns(kind);
    grid->AppendCols(static_cast<int>(columns.size()));
    for (size_t c = 0; c < columns.size(); ++c) {
        const int col = static_cast<int>(c);
        grid->SetColLabelValue(col, u8(columns[c].header));
        grid->SetColSize(col, ScaleWidth(columns[c].width));
        // Only right or centre alignment needs an attribute; its vertical alignment is centred.
        if (columns[c].align == SearchAlign::Default) continue;
        auto* attr = new wxGridCellAttr;
        attr->SetAlignment(columns[c].align == SearchAlign::Centre ? wxALIGN_CENTRE : wxALIGN_RIGHT, wxALIGN_CENTRE);
        grid->SetColAttr(col, attr);
    }
    grid->ForceRefresh();
}

void SearchDialog::GridSearchHelperBase::LoadKindRows(SearchKind kind)
{
    // Does nothing before a grid and table are attached.
    if (!grid || !table) return;
    const std::vector<SearchColumn>& columns = searchColumns(kind);
    // Today is read once, so every row's derived cells use the same date.
    const IBPP::Date today = todayDate();
    const wxFont font = grid->GetDefaultCellFont();
    grid->BeginBatch();
    ClearRows();
    table->AppendRows(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::vector<wxString> cells = searchCells(kind, rows[i], today);
        for (size_t c = 0; c < cells.size() && c < columns.size(); ++c) {
            const int col = static_cast<int>(c);
            table->SetValue(static_cast<int>(i), col, cells[c]);
            if (!columns[c].widening || cells[c].empty()) continue;
            int w = 0, h = 0;
            grid->GetTextExtent(cells[c], &w, &h, nullptr, nullptr, &font);
            // Widening columns only grow, to the text width plus 10. For example, a 90-pixel text
            // in a 95-pixel column makes it 100 pixels.
            if (grid->GetColSize(col) <= w + 10) grid->SetColSize(col, w + 10);
        }
    }
    grid->EndBatch();
    // The other columns' widths were measured for narrower fonts.
    widenColumnsToTexts(*grid);
    grid->ForceRefresh();
}

void SearchDialog::GridSearchHelperBase::OpenRow(SearchKind kind, int row)
{
    // Ignores rows outside the loaded results, such as a click on a label.
    if (!grid || row < 0 || row >= static_cast<int>(rows.size())) return;
    const std::string code = searchRowCode(rows[static_cast<size_t>(row)]);
    MDIParentEx* parent = findMDIParentFrame(grid);
    runReportingDbError([&] {
        switch (kind) {
        case SearchKind::Uma: opener::openUmaProfile(parent, code); break;
        case SearchKind::Jockey: opener::openJockeyProfile(parent, code); break;
        case SearchKind::Trainer: opener::openTrainerProfile(parent, code); break;
        case SearchKind::Race: opener::openShutsubahyouFrame(parent, code, 0, false); break;
        }
    });
    // The dialog closes after the open attempt, even when the attempt reported an error.
    dialog->Close();
}

// ------------------------------------------------------------------ opening

namespace {

template <class Dialog, class Helper>
std::unique_ptr<SearchDialog> makeSearchDialog(wxWindow* parent, SearchKind kind)
{
    const SearchKindInfo& info = searchKindInfo(kind);
    // The controller holds the dialog's pointer from the start.
    auto* helper = new Helper(nullptr);
    auto dialog = std::make_unique<Dialog>(parent, u8(info.title), helper, u8(info.resultCountFormat),
                                           wxSize(kSearchDialogWidth, kSearchDialogHeight), info.flags);
    // The dialog now owns the helper and deletes it in its destructor.
    helper->dialog = dialog.get();
    return dialog;
}

}  // namespace

std::unique_ptr<SearchDialog> createSearchDialog(wxWindow* parent, SearchKind kind, const wxString& text)
{
    std::unique_ptr<SearchDialog> dialog;
    switch (kind) {
    case SearchKind::Uma:
        dialog = makeSearchDialog<UmaSearchDialog, UmaSearchDialog::GridUmaSearchHelper>(parent, kind);
        break;
    case SearchKind::Jockey:
        dialog = makeSearchDialog<JockeySearchDialog, JockeySearchDialog::GridJockeySearchHelper>(parent, kind);
        break;
    case SearchKind::Trainer:
        dialog = makeSearchDialog<TrainerSearchDialog, TrainerSearchDialog::GridTrainerSearchHelper>(parent, kind);
        break;
    case SearchKind::Race:
        dialog = makeSearchDialog<RaceSearchDialog, RaceSearchDialog::GridRaceSearchHelper>(parent, kind);
        break;
    }
    // Every kind starts with partial match selected.
    dialog->SelectMatch(SearchMatch::Partial);
    // Without a text the dialog waits for one in its own box.
    if (!searchText(text).empty()) dialog->StartSearch(text);
    else dialog->GetTextBox()->SetFocus();
    return dialog;
}

void showSearchDialog(MDIParentEx* parent, SearchKind kind, const wxString& text)
{
    std::unique_ptr<SearchDialog> dialog = createSearchDialog(parent, kind, text);
    // The dialog is destroyed when ShowModal returns and the unique_ptr leaves scope, which joins
    // any running worker.
    dialog->ShowModal();
}

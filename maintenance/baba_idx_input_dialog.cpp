/*
 * Builds the modal track-index editor and its twelve-race popup, and passes every user action to
 * BabaIdxInputModel, redrawing grid rows from the model afterwards. The course radio box and the
 * year list choose which records the model shows. In the grid, the date column selects a day for
 * deletion, columns 1 and 2 edit the day values, and a double click on column 3 opens the popup
 * over a copy of that day's race values. Editing is off by default and is switched on cell by cell
 * by the cell-selected handler. SelectCell also calls that handler directly, so the state stays
 * right even when the cursor does not move.
 */
#include "baba_idx_input_dialog.h"

#include "app_clock.h"
#include "baba_idx_select_frame.h"
#include "baba_idx_select_model.h"
#include "dialog_layout.h"
#include "idx_date_picker.h"
#include "idx_table_editor_dialog.h"
#include "kijun_time_input_dialog.h"
#include "message_service.h"
#include "text_convert.h"
#include "ui_style.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/radiobox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// ---------------------------------------------------------------- popup

KariBabaInputPopup::KariBabaInputPopup(wxWindow* parent, std::array<int32_t, 12>& values)
    : wxDialog(parent, wxID_ANY, u8("仮馬場指数入力")), values_(values)
{
    SetFont(createDefaultFont(false));
    const double scale = getDpiScale();
    grid_ = new wxGrid(this, wxID_ANY);
    // Twelve rows, one per race number, in a single value column.
    grid_->CreateGrid(12, 1);
    setupIdxEditorGrid(grid_, GetFont());
    grid_->SetDefaultCellAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
    grid_->SetRowLabelAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
    for (int r = 0; r < 12; ++r) grid_->SetRowLabelValue(r, wxString::Format("%dR", r + 1));
    grid_->SetRowLabelSize(static_cast<int>(79 * scale));
    sizeIdxEditorColumn(grid_, 0, u8("指数"), 79, idxCellWidestTexts());
    // CHANGING rejects bad text before it reaches the cell, and CHANGED then stores the accepted
    // text.
    grid_->Bind(wxEVT_GRID_CELL_CHANGING, &KariBabaInputPopup::OnCellChanging, this);
    grid_->Bind(wxEVT_GRID_CELL_CHANGED, &KariBabaInputPopup::OnCellChanged, this);

    wxButton* ok = makeIdxPopupOk(this, u8("&OK"));
    auto* cancel = new wxButton(this, wxID_CANCEL, u8("キャンセル"));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* b : {ok, cancel}) {
        setScaledMinSize(b, 80, 24);
        buttons->Add(b);
    }
    const int gap = static_cast<int>(5 * scale);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid_, 0, wxALL, gap);
    top->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    Fill();
    SetSizerAndFit(top);
    refitOnceShown(this);
}

void KariBabaInputPopup::Fill()
{
    // Every row is redrawn from values_, so a stored value shows in its formatted text rather than
    // as it was typed.
    for (int r = 0; r < 12; ++r) grid_->SetCellValue(r, 0, idxValueText(values_[static_cast<size_t>(r)]));
}

bool KariBabaInputPopup::EnterCell(int row, const wxString& text)
{
    // values_ is the caller's array and is written directly; the caller decides on OK whether to
    // keep it.
    if (row < 0 || row >= 12) return false;
    if (!acceptIdxCellText(text)) {
        showMessage(idxCellRejection(u8("仮馬場指数")));
        return false;
    }
    values_[static_cast<size_t>(row)] = parseIdxCellText(text);
    Fill();
    return true;
}

void KariBabaInputPopup::OnCellChanging(wxGridEvent& event)
{
    if (acceptIdxCellText(event.GetString())) return;
    showMessage(idxCellRejection(u8("仮馬場指数")));
    // The veto keeps the cell's previous text, so OnCellChanged never sees a rejected value.
    event.Veto();
}

void KariBabaInputPopup::OnCellChanged(wxGridEvent& event)
{
    // The cell is read back because by this event the change has already been applied to it.
    EnterCell(event.GetRow(), grid_->GetCellValue(event.GetRow(), 0));
}

// ---------------------------------------------------------------- dialog

BabaIdxInputDialog::BabaIdxInputDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, u8("馬場指数"))
{
    SetFont(createDefaultFont(false));
    const double scale = getDpiScale();
    const int gap = static_cast<int>(6 * scale);

    place_ = makeIdxCourseBox(this, ID_BabaInputPlace);
    setScaledMinSize(place_, 115, 140);
    years_ = new wxComboBox(this, ID_BabaInputYear, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                            wxCB_READONLY | wxCB_DROPDOWN);
    // The year list runs from this year down to kIdxFirstYear, so entry e stands for currentYear_
    // - e, which SelectYearEntry relies on.
    currentYear_ = appclock::currentYear();
    for (int y = currentYear_; y >= kIdxFirstYear; --y) years_->Append(wxString::Format(u8("%04d年"), y));
    years_->SetSelection(0);
    setScaledMinSize(years_, 100, 24);
    auto* add = new wxButton(this, ID_BabaInputAdd, u8("馬場指数追加"));
    delete_ = new wxButton(this, ID_BabaInputDelete, u8("馬場指数削除"));
    // Delete stays disabled until a date cell of a shown row is selected.
    delete_->Disable();
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(place_, 0, wxEXPAND | wxBOTTOM, static_cast<int>(20 * scale));
    for (wxWindow* w : std::initializer_list<wxWindow*>{years_, add, delete_}) {
        if (w != years_) setScaledMinSize(w, 100, 24);
        left->Add(w, 0, wxEXPAND | wxBOTTOM, gap);
    }

    grid_ = new wxGrid(this, ID_BabaInputGrid);
    // FillGrid adds one row per shown day. The four columns are date, turf, dirt and the
    // provisional mark.
    grid_->CreateGrid(0, 4);
    setupIdxEditorGrid(grid_, GetFont());
    grid_->SetRowLabelSize(1);
    // Cells fall back to the dialog's colour, and the column attributes below turn the shown cells
    // white.
    grid_->SetDefaultCellBackgroundColour(GetBackgroundColour());
    const char* const labels[] = {"日付", "芝", "ダート", "仮馬場"};
    int width = 1;
    for (int c = 0; c < 4; ++c) {
        sizeIdxEditorColumn(grid_, c, u8(labels[c]), 63,
                            c == 0 ? std::vector<wxString>{u8("12月31日")} : idxCellWidestTexts());
        width += grid_->GetColSize(c);
        // A shown row is white on the dialog's colour; its day values take whole numbers.
        auto* attr = new wxGridCellAttr;
        attr->SetBackgroundColour(*wxWHITE);
        attr->SetAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
        // Only the turf and dirt columns get a number editor; OnGridSelectCell never enables
        // editing in the date or mark columns.
        if (c == 1 || c == 2) attr->SetEditor(new wxGridCellNumberEditor);
        grid_->SetColAttr(c, attr);
    }
    // Room for the vertical scroll bar of a year with many days.
    width += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grid_) + static_cast<int>(4 * scale);
    // Thirteen days show at once whatever the font; more scroll.
    const int height = grid_->GetColLabelSize() + 13 * grid_->GetDefaultRowSize() + 2;
    // Each dimension takes whichever is larger: the computed size or the scaled floor of 275 by
    // 300.
    grid_->SetMinSize(wxSize(std::max(width, static_cast<int>(275 * scale)), std::max(height, static_cast<int>(300 * scale))));
    // Editing is enabled cell by cell in OnGridSelectCell.
    grid_->EnableEditing(false);
    grid_->Bind(wxEVT_GRID_SELECT_CELL, &BabaIdxInputDialog::OnGridSelectCell, this);
    grid_->Bind(wxEVT_GRID_CELL_CHANGED, &BabaIdxInputDialog::OnGridCellChanged, this);
    grid_->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &BabaIdxInputDialog::OnGridCellDClick, this);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(grid_);
    middle->Add(new wxStaticText(this, wxID_ANY, u8("※仮馬場(*)を指定するには、「999」を入力してください")), 0,
                wxTOP, 1);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* save = new wxButton(this, ID_BabaInputSave, u8("保存(&S)"));
    auto* cancel = new wxButton(this, wxID_CANCEL, u8("キャンセル"));
    for (wxButton* b : {save, cancel}) {
        setScaledMinSize(b, 70, 24);
        right->Add(b, 0, wxBOTTOM, gap);
    }

    const int border = static_cast<int>(8 * scale);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 0, wxALL, border);
    top->Add(middle, 0, wxTOP | wxBOTTOM | wxRIGHT, border);
    top->Add(right, 0, wxTOP | wxBOTTOM | wxRIGHT, border);
    SetSizerAndFit(top);
    refitOnceShown(this);

    Bind(wxEVT_RADIOBOX, [this](wxCommandEvent& e) { SelectPlace(e.GetInt()); }, ID_BabaInputPlace);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) { SelectYearEntry(e.GetInt()); }, ID_BabaInputYear);
    // One handler covers the id range from Add to Save, which includes Delete. Cancel uses
    // wxID_CANCEL and is left to wxDialog.
    Bind(wxEVT_BUTTON, &BabaIdxInputDialog::OnButton, this, ID_BabaInputAdd, ID_BabaInputSave);
    // This matches the initial picks: the first course in the radio box and entry 0, the current
    // year, in the year list.
    model_.Select(kIdxCourses[0].code, currentYear_);
    FillGrid();
}

void BabaIdxInputDialog::SelectPlace(int index)
{
    // Out-of-range indices are ignored. The year stays the same and only the course changes.
    if (index < 0 || index >= 10) return;
    if (place_->GetSelection() != index) place_->SetSelection(index);
    // Delete is disabled first so that an empty list leaves deletion off. When rows exist,
    // FillGrid selects cell (0,0) and enables it again for the first day.
    delete_->Disable();
    model_.Select(kIdxCourses[index].code, model_.Year());
    FillGrid();
}

void BabaIdxInputDialog::SelectYearEntry(int entry)
{
    if (entry < 0 || entry >= static_cast<int>(years_->GetCount())) return;
    if (years_->GetSelection() != entry) years_->SetSelection(entry);
    delete_->Disable();
    // Entry e is e years before the current year, so entry 2 shows currentYear_ - 2.
    model_.Select(model_.Place(), currentYear_ - entry);
    FillGrid();
}

void BabaIdxInputDialog::FillGrid()
{
    // Batching holds back repaints until every row has been rewritten.
    grid_->BeginBatch();
    const int rows = model_.Rows();
    // Rows are added or cut at the end to match the model's count, and then every row is
    // rewritten.
    if (grid_->GetNumberRows() < rows) grid_->AppendRows(rows - grid_->GetNumberRows());
    if (grid_->GetNumberRows() > rows) grid_->DeleteRows(rows, grid_->GetNumberRows() - rows);
    for (int r = 0; r < rows; ++r) ShowRow(r);
    grid_->EndBatch();
    if (rows > 0) {
        // Landing on a date cell makes the first day the remembered row and enables Delete.
        SelectCell(0, 0);
        grid_->SetFocus();
    }
}

void BabaIdxInputDialog::ShowRow(int row)
{
    const BabaIdxGridRow texts = model_.GridRow(row);
    grid_->SetCellValue(row, 0, texts.date);
    grid_->SetCellValue(row, 1, texts.siba);
    grid_->SetCellValue(row, 2, texts.dirt);
    grid_->SetCellValue(row, 3, texts.kari);
}

void BabaIdxInputDialog::SelectCell(int row, int col)
{
    // Moving the cursor runs the cell-selected handler; a cursor already
    // there does not, so the handler's work is done here as well.
    grid_->SetGridCursor(row, col);
    // A synthetic event with the same row and column runs the handler directly.
    wxGridEvent event(grid_->GetId(), wxEVT_GRID_SELECT_CELL, grid_, row, col);
    OnGridSelectCell(event);
}

bool BabaIdxInputDialog::EnterCell(int row, int col, const wxString& text)
{
    // Only the day-value columns of shown rows take text.
    if (row < 0 || row >= model_.Rows() || (col != 1 && col != 2)) return false;
    // The model parses the text, and ShowRow then shows what it stored, so unusable text reappears
    // as the blank value's text.
    model_.SetDayValue(row, col, text);
    ShowRow(row);
    return true;
}

void BabaIdxInputDialog::SetRaceValues(int row, const std::array<int32_t, 12>& values)
{
    if (row < 0 || row >= model_.Rows()) return;
    model_.SetRaceValues(row, values);
    // Refilling the grid moves the cursor back to row 0, column 0.
    FillGrid();
}

std::unique_ptr<DatePickerPopup> BabaIdxInputDialog::MakeMeetingDatePicker()
{
    auto popup = std::make_unique<DatePickerPopup>(this, u8("開催日入力"));
    const int year = model_.Year();
    // The range runs from January 1 to December 31 of the year the model shows.
    const wxDateTime first(1, wxDateTime::Jan, year), last(31, wxDateTime::Dec, year);
    // Today, or the nearer end of the shown year.
    popup->Picker()->SetRange(first, last);
    return popup;
}

void BabaIdxInputDialog::AddMeeting(const IBPP::Date& day)
{
    // A non-empty text from the model is its refusal, for example for a day that already has a
    // record; the grid is then left as it is.
    if (const wxString refusal = model_.AddMeeting(day); !refusal.empty()) {
        showMessage(refusal);
        return;
    }
    FillGrid();
}

void BabaIdxInputDialog::DeleteMeeting()
{
    // remembered_ is the row whose date cell was selected last, so -1 or an index beyond the rows
    // does nothing.
    if (remembered_ < 0 || remembered_ >= model_.Rows()) return;
    if (!askYesNo(model_.DeleteQuestion(remembered_))) return;
    model_.DeleteMeeting(remembered_);
    // remembered_ is reset so that a second press cannot delete another day that has moved into
    // that row.
    remembered_ = -1;
    delete_->Disable();
    FillGrid();
}

bool BabaIdxInputDialog::Save()
{
    // The announcement goes out only after a successful write.
    const bool written = model_.Save();
    if (written) announceBabaIdxSaved();
    return finishIdxEditorSave(this, written, u8("馬場指数の保存に失敗しました"));
}

void BabaIdxInputDialog::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_BabaInputAdd: {
        std::unique_ptr<DatePickerPopup> popup = MakeMeetingDatePicker();
        // A day is added only when the picker is accepted; the popup is freed when this case ends.
        if (popup->ShowModal() == kIdxPopupAccepted) AddMeeting(popup->GetDate());
        break;
    }
    case ID_BabaInputDelete:
        DeleteMeeting();
        break;
    case ID_BabaInputSave:
        Save();
        break;
    default:
        event.Skip();
    }
}

void BabaIdxInputDialog::OnGridSelectCell(wxGridEvent& event)
{
    const int row = event.GetRow(), col = event.GetCol();
    const bool shown = row >= 0 && row < model_.Rows();
    // Editing is allowed only in the turf and dirt columns of a shown row.
    grid_->EnableEditing(shown && (col == 1 || col == 2));
    // Only a date cell arms deletion. Any other cell disarms it, but remembered_ keeps its value.
    if (shown && col == 0) {
        remembered_ = row;
        delete_->Enable();
    } else {
        delete_->Disable();
    }
    // Skip lets the grid carry on with its own cursor move.
    event.Skip();
}

void BabaIdxInputDialog::OnGridCellChanged(wxGridEvent& event)
{
    // The cell already holds the new text when this event arrives.
    EnterCell(event.GetRow(), event.GetCol(), grid_->GetCellValue(event.GetRow(), event.GetCol()));
}

void BabaIdxInputDialog::OnGridCellDClick(wxGridEvent& event)
{
    // Only the 仮馬場 column acts; a double click elsewhere starts no editing.
    const int row = event.GetRow();
    if (event.GetCol() != 3 || row < 0 || row >= model_.Rows()) return;
    // The popup edits a copy, so Cancel leaves the model untouched.
    std::array<int32_t, 12> values = model_.Record(row).race;
    KariBabaInputPopup popup(this, values);
    if (popup.ShowModal() == kIdxPopupAccepted) SetRaceValues(row, values);
}

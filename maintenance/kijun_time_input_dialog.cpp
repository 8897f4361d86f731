/*
 * Lays out and runs the standard-time editor. On the left are a course radio box, a period combo
 * box and the command buttons; on the right are turf and dirt grids, all backed by model_. Picking
 * a course reloads the period list, and picking a period refills both grids. Each command asks
 * model_ first, shows any refusal, and then redraws what changed. Cell edits are checked as text
 * while typing, then stored in model_ and redrawn from it. The two popups only collect input,
 * which callers read through getters after ShowModal.
 */
#include "kijun_time_input_dialog.h"

#include "app_clock.h"
#include "baba_idx_select_model.h"
#include "dialog_layout.h"
#include "idx_date_picker.h"
#include "idx_table_editor_dialog.h"
#include "message_service.h"
#include "text_convert.h"
#include "ui_style.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

// ---------------------------------------------------------------- popups

DatePickerPopup::DatePickerPopup(wxWindow* parent, const wxString& title) : wxDialog(parent, wxID_ANY, title)
{
    SetFont(createDefaultFont(false));
    // The picker opens on today's date; SetDate overrides it when an existing period is being
    // changed.
    picker_ = new IdxDatePicker(this, appclock::now().GetDateOnly());
    setScaledMinSize(picker_, 100, 30);
    wxButton* ok = makeIdxPopupOk(this, "OK");
    setScaledMinSize(ok, 40, 25);
    ok->SetDefault();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(picker_, 0, wxALL | wxALIGN_CENTER_VERTICAL, dpiScaled(8));
    row->Add(ok, 0, wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, dpiScaled(8));
    SetSizerAndFit(row);
    refitOnceShown(this);
}

void DatePickerPopup::SetDate(const IBPP::Date& date)
{
    // IBPP numbers months from 1 and wxDateTime from 0, hence the minus one here and the plus one
    // in GetDate.
    picker_->SetDate(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date.Day()),
                                static_cast<wxDateTime::Month>(date.Month() - 1), date.Year()));
}

IBPP::Date DatePickerPopup::GetDate() const
{
    const wxDateTime d = picker_->GetDate();
    return IBPP::Date(d.GetYear(), d.GetMonth() + 1, d.GetDay());
}

KyoriSpecifyPopup::KyoriSpecifyPopup(wxWindow* parent, const wxString& title) : wxDialog(parent, wxID_ANY, title)
{
    SetFont(createDefaultFont(false));
    const wxString surfaces[] = {u8("芝"), u8("ダート")};
    surface_ = new wxRadioBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 2, surfaces, 2,
                              wxRA_SPECIFY_COLS);
    setScaledMinSize(surface_, 140, 40);
    // The spin allows 0 to 9999 and starts at 1600.
    distance_ = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxSP_ARROW_KEYS | wxALIGN_RIGHT, 0, 9999, 1600);
    setScaledMinSize(distance_, 80, 25);
    const wxString courses[] = {u8("内回りまたは区分なし"), u8("外回り")};
    // A single column stacks the two course choices; the first choice is what Course reports as 0.
    course_ = new wxRadioBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 2, courses, 1,
                             wxRA_SPECIFY_COLS);
    setScaledMinSize(course_, 140, 70);
    wxButton* ok = makeIdxPopupOk(this, u8("&OK"));
    setScaledMinSize(ok, 50, 25);
    ok->SetDefault();

    const int gap = dpiScaled(8);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(surface_, 0, wxEXPAND | wxBOTTOM, gap);
    left->Add(distance_, 0, wxBOTTOM, gap);
    left->Add(course_, 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(left, 0, wxALL, gap);
    row->Add(ok, 0, wxTOP | wxRIGHT | wxBOTTOM, gap);
    SetSizerAndFit(row);
    refitOnceShown(this);
}

int KyoriSpecifyPopup::Surface() const { return surface_->GetSelection(); }
int KyoriSpecifyPopup::Distance() const { return distance_->GetValue(); }
int KyoriSpecifyPopup::Course() const { return course_->GetSelection(); }

// ---------------------------------------------------------------- dialog

KijunTimeInputDialog::KijunTimeInputDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, u8("基準タイム"))
{
    SetFont(createDefaultFont(false));
    const double scale = getDpiScale();
    const int gap = static_cast<int>(6 * scale);

    place_ = makeIdxCourseBox(this, ID_KijunPlace);
    setScaledMinSize(place_, 145, 150);
    periods_ = new wxComboBox(this, ID_KijunPeriod, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                              wxCB_READONLY | wxCB_DROPDOWN);
    // The widest entry text.
    periods_->Append(u8("2000年00月00日以降"));
    setScaledMinSize(periods_, 145, 24);
    // The box is emptied once its minimum size has been taken from the widest text; the real
    // entries come from ShowPeriods.
    periods_->Clear();

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(place_, 0, wxEXPAND | wxBOTTOM, gap);
    left->Add(new wxStaticText(this, wxID_ANY, u8("区切り日付")), 0, wxBOTTOM, 2);
    left->Add(periods_, 0, wxEXPAND | wxBOTTOM, gap);
    const struct {
        int id;
        const char* label;
    } buttons[] = {{ID_KijunAddPeriod, "区切り日付追加"},    {ID_KijunChangePeriod, "区切り日付変更"},
                   {ID_KijunDeletePeriod, "区切り日付削除"}, {ID_KijunAddDistance, "距離追加"},
                   {ID_KijunDeleteDistance, "距離削除"}};
    for (const auto& b : buttons) {
        auto* button = new wxButton(this, b.id, u8(b.label));
        setScaledMinSize(button, 145, 24);
        // A spacer separates the period buttons from the distance buttons.
        if (b.id == ID_KijunAddDistance) left->AddSpacer(static_cast<int>(15 * scale));
        left->Add(button, 0, wxEXPAND | wxBOTTOM, gap);
    }

    turf_ = MakeGrid();
    dirt_ = MakeGrid();
    auto column = [&](const char* label, wxGrid* grid) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, u8(label)), 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, gap);
        sizer->Add(grid);
        return sizer;
    };

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* save = new wxButton(this, ID_KijunSave, u8("保存(&S)"));
    auto* cancel = new wxButton(this, wxID_CANCEL, u8("キャンセル"));
    // Cancel uses wxID_CANCEL, which falls outside the id range OnButton is bound to, so wxDialog
    // handles it on its own.
    for (wxButton* b : {save, cancel}) {
        setScaledMinSize(b, 80, 24);
        right->Add(b, 0, wxBOTTOM, gap);
    }

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 0, wxALL, static_cast<int>(8 * scale));
    top->Add(column("芝", turf_), 0, wxTOP | wxBOTTOM | wxRIGHT, static_cast<int>(8 * scale));
    top->Add(column("ダート", dirt_), 0, wxTOP | wxBOTTOM | wxRIGHT, static_cast<int>(8 * scale));
    // The buttons stand level with the grids.
    right->PrependSpacer(place_->GetCharHeight() + gap);
    top->Add(right, 0, wxTOP | wxBOTTOM | wxRIGHT, static_cast<int>(8 * scale));
    SetSizerAndFit(top);
    refitOnceShown(this);

    Bind(wxEVT_RADIOBOX, [this](wxCommandEvent& e) { SelectPlace(e.GetInt()); }, ID_KijunPlace);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) { SelectPeriodEntry(e.GetInt()); }, ID_KijunPeriod);
    // One handler covers the enum ids from ID_KijunAddPeriod through ID_KijunSave (402 to 407).
    // The place and period controls are bound separately above.
    Bind(wxEVT_BUTTON, &KijunTimeInputDialog::OnButton, this, ID_KijunAddPeriod, ID_KijunSave);
    // Starts on the first course, so the period list and the grids hold data before the dialog
    // first shows.
    SelectPlace(0);
}

wxGrid* KijunTimeInputDialog::MakeGrid()
{
    auto* grid = new wxGrid(this, wxID_ANY);
    // A fixed kKijunGridRows rows and three columns: the distance label, the time and last3f.
    grid->CreateGrid(kKijunGridRows, 3);
    setupIdxEditorGrid(grid, GetFont());
    // A one-pixel label width leaves the row labels practically invisible.
    grid->SetRowLabelSize(1);
    grid->SetDefaultCellAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
    grid->SetDefaultCellBackgroundColour(*wxWHITE);
    const struct {
        const char* label;
        int width;
        const char* widest;
    } columns[] = {{"距離", 60, "0000m外"}, {"基準", 51, "0000"}, {"上がり", 51, "0000"}};
    for (int c = 0; c < 3; ++c) {
        sizeIdxEditorColumn(grid, c, u8(columns[c].label), columns[c].width, {u8(columns[c].widest)});
        // Only the two time columns get a number editor. The distance column is never made
        // editable, because model_ reports column 0 as not editable.
        if (c > 0) {
            auto* attr = new wxGridCellAttr;
            attr->SetEditor(new wxGridCellNumberEditor);
            grid->SetColAttr(c, attr);
        }
    }
    // Editing starts off; OnGridSelectCell turns it on only for cells that model_ reports as
    // editable.
    grid->EnableEditing(false);
    grid->Bind(wxEVT_GRID_SELECT_CELL, &KijunTimeInputDialog::OnGridSelectCell, this);
    grid->Bind(wxEVT_GRID_CELL_CHANGING, &KijunTimeInputDialog::OnGridCellChanging, this);
    grid->Bind(wxEVT_GRID_CELL_CHANGED, &KijunTimeInputDialog::OnGridCellChanged, this);
    return grid;
}

void KijunTimeInputDialog::SelectPlace(int index)
{
    // Indexes outside 0 to 9 are ignored. The radio box is reset only when it differs, so this
    // works both from the box's own event and when called from code.
    if (index < 0 || index >= 10) return;
    if (place_->GetSelection() != index) place_->SetSelection(index);
    model_.SelectPlace(kIdxCourses[index].code);
    ShowPeriods();
}

void KijunTimeInputDialog::SelectPeriodEntry(int entry)
{
    model_.SelectEntry(entry);
    // model_ turns an out-of-range entry into -1, and the combo box is then set to match that.
    if (periods_->GetSelection() != model_.SelectedEntry()) periods_->SetSelection(model_.SelectedEntry());
    FillGrids();
}

void KijunTimeInputDialog::ShowPeriods()
{
    periods_->Clear();
    for (const wxString& entry : model_.PeriodEntries()) periods_->Append(entry);
    // A course with no listed periods leaves the combo box empty and unselected, and FillGrids
    // then blanks both grids.
    if (model_.SelectedEntry() >= 0) periods_->SetSelection(model_.SelectedEntry());
    FillGrids();
}

void KijunTimeInputDialog::FillGrids()
{
    for (int surface : {0, 1}) {
        wxGrid* grid = Grid(surface);
        const std::vector<KijunTimeGridRow> rows = model_.GridRows(surface);
        // BeginBatch holds repainting until every cell has been set.
        grid->BeginBatch();
        for (int r = 0; r < kKijunGridRows; ++r) {
            // Every row is written, with blanks past the model's rows, so values from an earlier
            // period or course never linger.
            const bool shown = static_cast<size_t>(r) < rows.size();
            grid->SetCellValue(r, 0, shown ? rows[static_cast<size_t>(r)].distance : wxString());
            grid->SetCellValue(r, 1, shown ? rows[static_cast<size_t>(r)].time : wxString());
            grid->SetCellValue(r, 2, shown ? rows[static_cast<size_t>(r)].last3f : wxString());
        }
        grid->EndBatch();
    }
}

void KijunTimeInputDialog::Tell(const wxString& refusal)
{
    // An empty refusal means the model accepted, so nothing is shown.
    if (!refusal.empty()) showMessage(refusal);
}

bool KijunTimeInputDialog::EnterCell(int surface, int row, int col, const wxString& text)
{
    // Distance cells and rows past the data are turned down silently; only text that the model
    // refuses brings up the message.
    if (!model_.Editable(surface, row, col)) return false;
    if (!model_.EditTime(surface, row, col, text)) {
        showMessage(u8(kKijunTimeRefused));
        return false;
    }
    // Refilling shows the stored value in its formatted form, so a typed 123 comes back as 0123.
    FillGrids();
    return true;
}

void KijunTimeInputDialog::AddPeriod(const IBPP::Date& start)
{
    const wxString refusal = model_.AddPeriod(start);
    Tell(refusal);
    // The list is rebuilt only on success, since model_ has then relisted its entries and selected
    // the added or moved period.
    if (refusal.empty()) ShowPeriods();
}

void KijunTimeInputDialog::ChangePeriod(const IBPP::Date& start)
{
    const wxString refusal = model_.ChangePeriod(start);
    Tell(refusal);
    if (refusal.empty()) ShowPeriods();
}

void KijunTimeInputDialog::DeletePeriod()
{
    // The refusal check comes before the question, so an empty list or the oldest period never
    // asks for confirmation.
    if (const wxString refusal = model_.DeletePeriodRefusal(); !refusal.empty()) return Tell(refusal);
    // When no period is selected, nothing is asked and nothing is deleted.
    if (!model_.SelectedPeriod() || !askYesNo(u8("この区切り日付を削除してもよろしいですか？"))) return;
    model_.DeletePeriod();
    ShowPeriods();
}

void KijunTimeInputDialog::AddDistance(int surface, int distance, int course)
{
    Tell(model_.AddDistance(surface, distance, course));
    // The grids are refilled even after a refusal; in that case the model is unchanged and the
    // grids show the same data again.
    FillGrids();
}

void KijunTimeInputDialog::DeleteDistance(int surface, int distance, int course)
{
    Tell(model_.DeleteDistance(surface, distance, course));
    FillGrids();
}

// The model's write result and the failure text are both handed to finishIdxEditorSave.
bool KijunTimeInputDialog::Save() { return finishIdxEditorSave(this, model_.Save(), u8("基準タイムの保存に失敗しました")); }

void KijunTimeInputDialog::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_KijunAddPeriod: {
        DatePickerPopup popup(this, u8("区切り日付選択"));
        // The picked date is used only when the popup closes with kIdxPopupAccepted.
        if (popup.ShowModal() == kIdxPopupAccepted) AddPeriod(popup.GetDate());
        break;
    }
    case ID_KijunChangePeriod: {
        const KijunTimePeriod* period = model_.SelectedPeriod();
        // With no selected period, the button does nothing.
        if (!period) break;
        if (const wxString refusal = model_.ChangePeriodRefusal(); !refusal.empty()) {
            Tell(refusal);
            break;
        }
        DatePickerPopup popup(this, u8("区切り日付変更"));
        // The picker is preset to the selected period's current start.
        popup.SetDate(period->start);
        if (popup.ShowModal() == kIdxPopupAccepted) ChangePeriod(popup.GetDate());
        break;
    }
    case ID_KijunDeletePeriod:
        DeletePeriod();
        break;
    case ID_KijunAddDistance:
    case ID_KijunDeleteDistance: {
        const bool add = event.GetId() == ID_KijunAddDistance;
        // Both distance commands share one popup; only the title and the final call differ.
        KyoriSpecifyPopup popup(this, add ? u8("距離追加") : u8("削除する距離"));
        if (popup.ShowModal() != kIdxPopupAccepted) break;
        if (add)
            AddDistance(popup.Surface(), popup.Distance(), popup.Course());
        else
            DeleteDistance(popup.Surface(), popup.Distance(), popup.Course());
        break;
    }
    case ID_KijunSave:
        Save();
        break;
    default:
        // Ids without a case of their own are passed on to other handlers.
        event.Skip();
    }
}

// Events from any grid other than dirt_ count as turf.
int KijunTimeInputDialog::SurfaceOf(const wxGridEvent& event) const { return event.GetEventObject() == dirt_ ? 1 : 0; }

void KijunTimeInputDialog::OnGridSelectCell(wxGridEvent& event)
{
    // Editing is switched on or off for each selected cell, so no editor opens on a distance cell
    // or an empty row. Skip lets the grid still move its cursor.
    Grid(SurfaceOf(event))->EnableEditing(model_.Editable(SurfaceOf(event), event.GetRow(), event.GetCol()));
    event.Skip();
}

void KijunTimeInputDialog::OnGridCellChanging(wxGridEvent& event)
{
    // This is the same rule the model applies. Veto keeps the cell's old text, so refused input
    // never reaches OnGridCellChanged.
    if (acceptKijunTimeText(event.GetString())) return;
    showMessage(u8(kKijunTimeRefused));
    event.Veto();
}

void KijunTimeInputDialog::OnGridCellChanged(wxGridEvent& event)
{
    wxGrid* grid = Grid(SurfaceOf(event));
    // By now the cell holds the new text. EnterCell stores it in model_ and refills both grids
    // from it.
    EnterCell(SurfaceOf(event), event.GetRow(), event.GetCol(), grid->GetCellValue(event.GetRow(), event.GetCol()));
}

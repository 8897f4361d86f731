// "馬場指数": the modal editor of the track-index table, one course and year
// at a time, and its popup of a day's twelve race values (a provisional
// track). The data and the rules are BabaIdxInputModel's; the commands take
// their input as arguments, the buttons ask the popups for it.
#pragma once

#include "baba_idx_input_model.h"

#include <array>
#include <memory>

#include <wx/dialog.h>

class DatePickerPopup;
class wxButton;
class wxComboBox;
class wxGrid;
class wxGridEvent;
class wxRadioBox;

enum BabaIdxInputId {
    ID_BabaInputPlace = 400,
    ID_BabaInputYear = 401,
    ID_BabaInputAdd = 402,
    ID_BabaInputDelete = 403,
    ID_BabaInputSave = 404,
    ID_BabaInputGrid = 405,
};

// "仮馬場指数入力": edits the caller's twelve race values in place.
class KariBabaInputPopup : public wxDialog {
public:
    KariBabaInputPopup(wxWindow* parent, std::array<int32_t, 12>& values);
    wxGrid* Grid() const { return grid_; }
    // A text typed into race row `row`: refused with the message, else stored.
    bool EnterCell(int row, const wxString& text);

private:
    void Fill();
    void OnCellChanging(wxGridEvent& event);
    void OnCellChanged(wxGridEvent& event);

    std::array<int32_t, 12>& values_;
    wxGrid* grid_ = nullptr;
};

class BabaIdxInputDialog : public wxDialog {
public:
    explicit BabaIdxInputDialog(wxWindow* parent);

    const BabaIdxInputModel& Model() const { return model_; }
    wxRadioBox* PlaceBox() const { return place_; }
    wxComboBox* YearList() const { return years_; }
    wxGrid* Grid() const { return grid_; }
    wxButton* DeleteButton() const { return delete_; }
    std::string GetSelectedPlace() const { return model_.Place(); }

    // As a pick in the course list or the year list.
    void SelectPlace(int index);
    void SelectYearEntry(int entry);
    // A grid cell made current, as a click would.
    void SelectCell(int row, int col);
    // A day value typed into column 1 (芝) or 2 (ダート).
    bool EnterCell(int row, int col, const wxString& text);
    // What the popup of row `row` gave back with OK.
    void SetRaceValues(int row, const std::array<int32_t, 12>& values);
    // The date picker of 馬場指数追加, limited to the shown year.
    std::unique_ptr<DatePickerPopup> MakeMeetingDatePicker();
    void AddMeeting(const IBPP::Date& day);
    // The remembered row's day, after a question.
    void DeleteMeeting();
    // True when written (the dialog then ends with 4); else the message shows and it stays.
    bool Save();

private:
    void FillGrid();
    void ShowRow(int row);
    void OnButton(wxCommandEvent& event);
    void OnGridSelectCell(wxGridEvent& event);
    void OnGridCellChanged(wxGridEvent& event);
    void OnGridCellDClick(wxGridEvent& event);

    BabaIdxInputModel model_;
    wxRadioBox* place_ = nullptr;
    wxComboBox* years_ = nullptr;
    wxButton* delete_ = nullptr;
    wxGrid* grid_ = nullptr;
    int currentYear_ = 0;
    int remembered_ = -1;  // the row whose date cell was selected last
};

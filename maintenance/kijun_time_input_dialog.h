// "基準タイム": the modal editor of the standard-time table, per course its
// periods (split dates) and per period the turf and dirt standard times; and
// its two popups, the date picker (the track-index editor uses it too) and
// the distance choice. The data and the rules are KijunTimeInputModel's; the
// commands take their input as arguments, the buttons ask the popups for it.
#pragma once

#include "kijun_time_input_model.h"

#include <wx/dialog.h>

class wxComboBox;
class IdxDatePicker;
class wxGrid;
class wxGridEvent;
class wxRadioBox;
class wxSpinCtrl;

enum KijunTimeInputId {
    ID_KijunPlace = 400,
    ID_KijunPeriod = 401,
    ID_KijunAddPeriod = 402,
    ID_KijunChangePeriod = 403,
    ID_KijunDeletePeriod = 404,
    ID_KijunAddDistance = 405,
    ID_KijunDeleteDistance = 406,
    ID_KijunSave = 407,
};

// A date, today at first; OK ends it with kIdxPopupAccepted.
class DatePickerPopup : public wxDialog {
public:
    DatePickerPopup(wxWindow* parent, const wxString& title);
    void SetDate(const IBPP::Date& date);
    IBPP::Date GetDate() const;
    // The picker, to preset or limit.
    IdxDatePicker* Picker() const { return picker_; }

private:
    IdxDatePicker* picker_ = nullptr;
};

// A distance with its surface and course variant.
class KyoriSpecifyPopup : public wxDialog {
public:
    KyoriSpecifyPopup(wxWindow* parent, const wxString& title);
    int Surface() const;  // 0 turf, 1 dirt
    int Distance() const;
    int Course() const;  // 0 inner or no distinction, 1 outer
    wxRadioBox* SurfaceBox() const { return surface_; }
    wxSpinCtrl* DistanceSpin() const { return distance_; }
    wxRadioBox* CourseBox() const { return course_; }

private:
    wxRadioBox* surface_ = nullptr;
    wxSpinCtrl* distance_ = nullptr;
    wxRadioBox* course_ = nullptr;
};

class KijunTimeInputDialog : public wxDialog {
public:
    explicit KijunTimeInputDialog(wxWindow* parent);

    const KijunTimeInputModel& Model() const { return model_; }
    wxRadioBox* PlaceBox() const { return place_; }
    wxComboBox* PeriodList() const { return periods_; }
    wxGrid* Grid(int surface) const { return surface == 0 ? turf_ : dirt_; }
    std::string GetSelectedPlace() const { return model_.Place(); }
    const KijunTimePeriod* GetSelectedPeriod() const { return model_.SelectedPeriod(); }

    // As a pick in the course list or the period list.
    void SelectPlace(int index);
    void SelectPeriodEntry(int entry);
    // A time typed into a cell: refused with the message, else stored and shown.
    bool EnterCell(int surface, int row, int col, const wxString& text);
    // The commands, with what their popups would have given.
    void AddPeriod(const IBPP::Date& start);
    void ChangePeriod(const IBPP::Date& start);
    // Asks first.
    void DeletePeriod();
    void AddDistance(int surface, int distance, int course);
    void DeleteDistance(int surface, int distance, int course);
    // True when written (the dialog then ends with 4); else the message shows and it stays.
    bool Save();

private:
    wxGrid* MakeGrid();
    void ShowPeriods();
    void FillGrids();
    // A refusal's message, when there is one.
    void Tell(const wxString& refusal);
    int SurfaceOf(const wxGridEvent& event) const;
    void OnButton(wxCommandEvent& event);
    void OnGridSelectCell(wxGridEvent& event);
    void OnGridCellChanging(wxGridEvent& event);
    void OnGridCellChanged(wxGridEvent& event);

    KijunTimeInputModel model_;
    wxRadioBox* place_ = nullptr;
    wxComboBox* periods_ = nullptr;
    wxGrid* turf_ = nullptr;
    wxGrid* dirt_ = nullptr;
};

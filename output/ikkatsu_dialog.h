// "一括出力": picks races of a day (or of the special-entry list), grouped by
// course, and prints their race cards and navigraphs or writes their race
// card or results CSV files. Modal; what it does lives in IkkatsuModel.
#pragma once

#include "ikkatsu_model.h"

#include <wx/dialog.h>

class wxButton;
class wxListBox;

class IkkatsuDialog : public wxDialog {
public:
    enum {
        kDenmaPrintButton = 500,
        kNavigraphPrintButton = 501,
        kBothPrintButton = 502,
        kDenmaCsvButton = 503,
        kSeisekiCsvButton = 504,
        kFirstCourseButton = 505,  // one per shown course
    };

    IkkatsuDialog(wxWindow* parent, const std::vector<std::string>& places, const IkkatsuRaces& races,
                  bool tokubetsu, bool largeFont = false);

    void SetKaiNichi(const std::string& place, int kai, int nichi);

    const IkkatsuModel& Model() const { return model_; }
    const std::vector<wxListBox*>& Lists() const { return lists_; }
    // The selected races: course order, then list order.
    std::vector<std::string> SelectedRaces() const;
    // The course button: clears the list when its first item is selected,
    // else selects every item.
    void ToggleCourse(size_t index);
    // The printout of a print button for the selected races (nullptr when
    // nothing is selected or the drawers are missing).
    std::unique_ptr<MyPrintout> BuildPrintout(IkkatsuPrint what) const;

protected:
    // Centred on the top window of the page that opens it (the page lies below
    // that window's menus, tool bar and tabs) and wholly on its screen.
    void DoCentre(int direction) override;

private:
    void OnPrint(wxCommandEvent& event);
    void OnCsv(wxCommandEvent& event);
    void OnCourse(wxCommandEvent& event);

    IkkatsuModel model_;
    std::vector<wxListBox*> lists_;
};

// The dialog for the courses, shown modally (the registered opener).
void showIkkatsuDialog(wxWindow* parent, const std::vector<opener::IkkatsuCourse>& courses, bool tokubetsu);

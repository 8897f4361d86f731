// "スローペースチェック": the slow-pace thresholds of one race, over the
// class defaults. Modal, opened from the race card's slow-pace line; ＯＫ
// stores the override and tells every instance ("SlowPaceCheck").
#pragma once

#include "race_slow_pace_model.h"

#include <memory>

#include <wx/dialog.h>

class wxSpinCtrl;

// The end code of ＯＫ.
inline constexpr int kSlowPaceCheckStored = 4;

class RaceSlowPaceCheckInputDialog : public wxDialog {
public:
    RaceSlowPaceCheckInputDialog(wxWindow* parent, const std::string& racecode, const std::string& jouken,
                                 const std::string& grade);

    wxSpinCtrl* SibaControl() const { return siba_; }
    wxSpinCtrl* DirtControl() const { return dirt_; }
    const RaceSlowPaceCheckModel* Model() const { return model_.get(); }
    // What ＯＫ does: true when stored and told (the dialog then ends with 4);
    // a database error has been shown and the dialog stays.
    bool Accept();

private:
    void OnOK(wxCommandEvent& event);

    std::unique_ptr<RaceSlowPaceCheckModel> model_;  // none when the read failed
    wxSpinCtrl* siba_ = nullptr;
    wxSpinCtrl* dirt_ = nullptr;
};

void showRaceSlowPaceCheckInputDialog(wxWindow* parent, const std::string& racecode, const std::string& jouken,
                                      const std::string& grade);

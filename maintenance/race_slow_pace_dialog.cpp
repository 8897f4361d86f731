/*
 * Builds the modal slow-pace editor. The model is read once in the constructor, and its shown
 * thresholds seed the two spin controls. ＯＫ goes through Accept, which stores via the model and
 * then pokes every instance with the race code. When the read fails, model_ stays empty, both
 * spins show 0 and ＯＫ is disabled, leaving キャンセル as the way out.
 */
#include "race_slow_pace_dialog.h"

#include "db_error_report.h"
#include "dialog_layout.h"
#include "ipc.h"
#include "ipc_items.h"
#include "text_convert.h"
#include "ui_style.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

RaceSlowPaceCheckInputDialog::RaceSlowPaceCheckInputDialog(wxWindow* parent, const std::string& racecode,
                                                           const std::string& jouken, const std::string& grade)
    : wxDialog(parent, wxID_ANY, u8("スローペースチェック"))
{
    SetFont(createDefaultFont(false));
    // runReportingDbError shows a database error and leaves model_ null, which every later use
    // checks.
    runReportingDbError(
        [&] { model_ = std::make_unique<RaceSlowPaceCheckModel>(RaceSlowPaceCheckModel::load(racecode, jouken, grade)); });
    const int width = dpiScaled(50);
    auto spin = [&](int value) {
        auto* s = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS | wxALIGN_RIGHT, kSlowPaceSpinMin, kSlowPaceSpinMax, value);
        // Each spin is at least 50 scaled pixels wide, and wider when its best size asks for more.
        s->SetMinSize(wxSize(std::max(width, s->GetBestSize().x), -1));
        return s;
    };
    siba_ = spin(model_ ? model_->ShownSiba() : 0);
    dirt_ = spin(model_ ? model_->ShownDirt() : 0);
    // Two columns (label, then spin) with gaps of 3 and 4 pixels.
    auto* grid = new wxFlexGridSizer(2, 3, 4);
    grid->Add(new wxStaticText(this, wxID_ANY, u8("芝")), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(siba_);
    grid->Add(new wxStaticText(this, wxID_ANY, u8("ダート")), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(dirt_);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, u8("ＯＫ"));
    auto* cancel = new wxButton(this, wxID_CANCEL, u8("キャンセル"));
    for (wxButton* b : {ok, cancel}) setScaledMinSize(b, 60, 26);
    ok->SetDefault();
    if (!model_) ok->Disable();
    buttons->Add(ok, 0, wxRIGHT, 4);
    buttons->Add(cancel);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 16);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(top);
    widenToTitle(this);
    // Only ＯＫ is bound here; キャンセル ends the dialog through wxDialog's default handling of
    // wxID_CANCEL.
    ok->Bind(wxEVT_BUTTON, &RaceSlowPaceCheckInputDialog::OnOK, this);
}

bool RaceSlowPaceCheckInputDialog::Accept()
{
    if (!model_) return false;
    // The card reloads only on a stored change: a failed write sends nothing.
    if (!runReportingDbError([&] { model_->Store(siba_->GetValue(), dirt_->GetValue()); })) return false;
    const std::string& code = model_->Racecode();
    // The poke goes out only after Store has returned, and carries the race code's bytes without a
    // terminator.
    ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kSlowPaceCheck, code.data(), code.size());
    return true;
}

void RaceSlowPaceCheckInputDialog::OnOK(wxCommandEvent&)
{
    if (!Accept()) return;
    // A modal dialog ends with kSlowPaceCheckStored (4); a modeless one just closes.
    if (IsModal())
        EndModal(kSlowPaceCheckStored);
    else
        Close();
}

void showRaceSlowPaceCheckInputDialog(wxWindow* parent, const std::string& racecode, const std::string& jouken,
                                      const std::string& grade)
{
    RaceSlowPaceCheckInputDialog dialog(parent, racecode, jouken, grade);
    dialog.ShowModal();
}

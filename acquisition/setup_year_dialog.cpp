/*
 * Shows a modal dialog where the person picks the year the set-up acquisition starts from, with a
 * spin control limited to kFirstYear up to two years before the current year. OK ends the modal
 * loop with AcquisitionEnd::YearChosen, while the cancel button and the close box end it with
 * YearCancelled. The caller reads year() after ShowModal returns.
 */
#include "setup_year_dialog.h"

#include "acquisition_end.h"
#include "text_convert.h"
#include "ui_style.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

// A currentYear of zero or less falls back to the clock's year; either way the newest allowed year
// is two before it.
SetupYearDialog::SetupYearDialog(wxWindow* parent, int currentYear, bool largeFont)
    : wxDialog(parent, wxID_ANY, u8("セットアップ開始年の設定"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      lastYear_((currentYear > 0 ? currentYear : wxDateTime::GetCurrentYear()) - 2)
{
    // Set before the controls are made, so they take this font and are sized in it.
    SetFont(createDefaultFont(largeFont));
    auto* label = new wxStaticText(
        this, wxID_ANY,
        wxString::Format(u8("JRA-VANデータの取得を開始する年を指定してください。\n(1986年～%d年)"), lastYear_));
    // The max keeps the range valid when lastYear_ falls below kFirstYear, which leaves kFirstYear
    // as the only choice.
    spin_ = new wxSpinCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxSP_ARROW_KEYS | wxALIGN_RIGHT, kFirstYear, std::max(kFirstYear, lastYear_),
                           kInitialYear, "wxSpinCtrl");
    auto* unit = new wxStaticText(this, wxID_ANY, u8("年"));
    auto* ok = new wxButton(this, kOkId, "OK");
    auto* cancel = new wxButton(this, kCancelId, u8("キャンセル"));
    ok->SetDefault();

    auto* year = new wxBoxSizer(wxHORIZONTAL);
    year->Add(spin_, wxSizerFlags().CentreVertical());
    year->Add(unit, wxSizerFlags().CentreVertical().Border(wxLEFT));
    // The buttons in the order and place of the platform's dialogs.
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->SetAffirmativeButton(ok);
    buttons->SetCancelButton(cancel);
    buttons->Realize();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(label, wxSizerFlags().DoubleBorder(wxLEFT | wxRIGHT | wxTOP));
    top->Add(year, wxSizerFlags().CentreHorizontal().DoubleBorder());
    top->Add(buttons, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM));
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(AcquisitionEnd::YearChosen); }, kOkId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(AcquisitionEnd::YearCancelled); }, kCancelId);
    // The close box counts as a cancel, not as a chosen year.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(AcquisitionEnd::YearCancelled); });
}

int SetupYearDialog::year() const { return spin_->GetValue(); }

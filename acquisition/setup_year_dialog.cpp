#include "setup_year_dialog.h"

#include "ui_style.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace {

wxString u8(const char* s) { return wxString::FromUTF8(s); }

}  // namespace

SetupYearDialog::SetupYearDialog(wxWindow* parent, int currentYear)
    : wxDialog(parent, wxID_ANY, u8("セットアップ開始年の設定"), wxDefaultPosition, wxSize(300, 150),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      lastYear_((currentYear > 0 ? currentYear : wxDateTime::GetCurrentYear()) - 2)
{
    SetFont(createDefaultFont(false));
    auto* label = new wxStaticText(
        this, wxID_ANY,
        wxString::Format(u8("JRA-VANデータの取得を開始する年を指定してください。\n(1986年～%d年)"), lastYear_),
        wxPoint(8, 8));
    const int spinTop = label->GetRect().GetBottom() + 1 + 5;
    spin_ = new wxSpinCtrl(this, wxID_ANY, wxString(), wxPoint(120, spinTop), wxDefaultSize,
                           wxSP_ARROW_KEYS | wxALIGN_RIGHT, kFirstYear, std::max(kFirstYear, lastYear_),
                           kInitialYear, "wxSpinCtrl");
    // 60 x 24, unless the toolkit's spin button needs more (GTK's does).
    const wxSize best = spin_->GetBestSize();
    spin_->SetSize(wxSize(std::max(60, best.x), std::max(24, best.y)));
    const wxRect spin = spin_->GetRect();
    new wxStaticText(this, wxID_ANY, u8("年"), wxPoint(spin.GetRight() + 1 + 1, spin.GetTop() + 4));
    const int middle = GetClientSize().x / 2;
    const int buttonTop = spin.GetBottom() + 1 + 11;
    auto* ok = new wxButton(this, kOkId, "OK", wxPoint(middle - 70, buttonTop), wxSize(60, 24));
    new wxButton(this, kCancelId, u8("キャンセル"), wxPoint(middle + 10, buttonTop), wxSize(60, 24));
    ok->SetDefault();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(4); }, kOkId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(16); }, kCancelId);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(16); });
}

int SetupYearDialog::year() const { return spin_->GetValue(); }

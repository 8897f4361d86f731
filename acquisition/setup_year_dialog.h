// Asks the main window's set-up command for the first year of data.
// ShowModal returns 4 for "OK" and 16 for "キャンセル" (and the close box);
// the caller then reads year().
#pragma once

#include <wx/dialog.h>

class wxSpinCtrl;

class SetupYearDialog : public wxDialog {
public:
    // currentYear 0: this year. The years offered end two years before it.
    explicit SetupYearDialog(wxWindow* parent, int currentYear = 0);

    int year() const;
    int lastYear() const { return lastYear_; }
    wxSpinCtrl* spinCtrl() const { return spin_; }

    static constexpr int kFirstYear = 1986;
    static constexpr int kInitialYear = 2000;
    static constexpr int kOkId = 5100;
    static constexpr int kCancelId = 5101;

private:
    wxSpinCtrl* spin_;
    int lastYear_;
};

// Asks the main window's set-up command for the first year of data.
// ShowModal returns AcquisitionEnd::YearChosen for "OK" and
// AcquisitionEnd::YearCancelled for "キャンセル" and the close box
// (acquisition_end.h); the caller then reads year().
#pragma once

#include "acquisition_end.h"

#include <wx/dialog.h>

class wxSpinCtrl;

class SetupYearDialog : public wxDialog {
public:
    // currentYear 0: this year. The years offered end two years before it.
    // largeFont: the 12-point interface font instead of the 9-point one.
    explicit SetupYearDialog(wxWindow* parent, int currentYear = 0, bool largeFont = false);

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

// The date control of the index editors' date popup: a date shown in
// Japanese order, "yyyy/mm/dd" with four-digit years, whatever the locale of
// the session (the toolkit's own picker follows it and may put the month
// first); the date is picked from a calendar that drops down below it, within
// a range when one is set.
#pragma once

#include <wx/combo.h>
#include <wx/datetime.h>

class IdxCalendarPopup;

class IdxDatePicker : public wxComboCtrl {
public:
    IdxDatePicker(wxWindow* parent, const wxDateTime& date);

    wxDateTime GetDate() const { return date_; }
    // A date outside the range is brought to its nearer end.
    void SetDate(const wxDateTime& date);
    // The dates that can be picked; an invalid end leaves that side open.
    void SetRange(const wxDateTime& first, const wxDateTime& last);
    // False when neither end is set.
    bool GetRange(wxDateTime* first, wxDateTime* last) const;
    // The text a date is shown as.
    static wxString Format(const wxDateTime& date);

private:
    friend class IdxCalendarPopup;
    wxDateTime date_;
    wxDateTime first_, last_;
    IdxCalendarPopup* popup_ = nullptr;
};

/*
 * A read-only combo that shows one date as text and drops down a calendar for picking it. The
 * picker owns the date and an optional range; the popup reads both, as a friend, when it is
 * created and each time it opens, and sends a chosen day back through SetDate, which clamps it
 * into the range and updates the text.
 */
#include "idx_date_picker.h"

#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>

#include <algorithm>

// The calendar that drops down: a day clicked (or Enter) takes its date and
// closes it; the month arrows only turn the page.
class IdxCalendarPopup : public wxGenericCalendarCtrl, public wxComboPopup {
public:
    explicit IdxCalendarPopup(IdxDatePicker& picker) : picker_(picker) {}

    bool Create(wxWindow* parent) override
    {
        if (!wxGenericCalendarCtrl::Create(parent, wxID_ANY, picker_.GetDate(), wxDefaultPosition, wxDefaultSize,
                                           wxCAL_SUNDAY_FIRST | wxCAL_SHOW_HOLIDAYS |
                                               wxCAL_SEQUENTIAL_MONTH_SELECTION | wxWANTS_CHARS))
            return false;
        // The range is applied at creation here and again in OnPopup, because SetRange can change
        // it later.
        SetDateRange(picker_.first_, picker_.last_);
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            // Skipped so the calendar still handles the click itself.
            event.Skip();
            wxDateTime day;
            // Only a hit on a day cell takes a date; a hit on the header or the month arrows turns
            // the page and leaves the popup open.
            if (HitTest(event.GetPosition(), &day) == wxCAL_HITTEST_DAY && day.IsValid()) Take(day);
        });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            // Enter takes the calendar's current date; every other key is skipped so the arrow
            // keys still move the calendar.
            if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
                Take(GetDate());
            else
                event.Skip();
        });
        return true;
    }
    wxWindow* GetControl() override { return this; }
    // The text is ignored: the calendar is always reset from the picker's own date.
    void SetStringValue(const wxString&) override { SetDate(picker_.GetDate()); }
    wxString GetStringValue() const override { return IdxDatePicker::Format(picker_.GetDate()); }
    void OnPopup() override
    {
        SetDateRange(picker_.first_, picker_.last_);
        SetDate(picker_.GetDate());
    }
    wxSize GetAdjustedSize(int minWidth, int, int) override
    {
        const wxSize best = GetBestSize();
        // Never narrower than the combo, and as wide as the calendar needs.
        return wxSize(std::max(minWidth, best.x), best.y);
    }

private:
    void Take(const wxDateTime& day)
    {
        // The day passes through SetDate, so it is clamped to the range before the popup closes.
        picker_.SetDate(day);
        Dismiss();
    }

    IdxDatePicker& picker_;
};

IdxDatePicker::IdxDatePicker(wxWindow* parent, const wxDateTime& date)
    : wxComboCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxCB_READONLY),
      date_(date.GetDateOnly())
{
    popup_ = new IdxCalendarPopup(*this);
    SetPopupControl(popup_);
    SetText(Format(date_));
    // The minimum width comes from a sample date with two-digit month and day, so that every
    // date's text fits.
    SetMinSize(GetSizeFromTextSize(GetTextExtent(Format(wxDateTime(28, wxDateTime::Dec, 2088))).x));
}

wxString IdxDatePicker::Format(const wxDateTime& date)
{
    // The month is zero-based and gets 1 added; an invalid date gives an empty text.
    return date.IsValid() ? wxString::Format("%04d/%02d/%02d", date.GetYear(), date.GetMonth() + 1, date.GetDay())
                          : wxString();
}

void IdxDatePicker::SetDate(const wxDateTime& date)
{
    wxDateTime d = date.GetDateOnly();
    // With a range of 2024/01/01 to 2024/12/31, a date of 2025/03/01 becomes 2024/12/31; an
    // invalid end clamps nothing on that side.
    if (first_.IsValid() && d < first_) d = first_;
    if (last_.IsValid() && d > last_) d = last_;
    date_ = d;
    SetText(Format(date_));
}

void IdxDatePicker::SetRange(const wxDateTime& first, const wxDateTime& last)
{
    first_ = first.IsValid() ? first.GetDateOnly() : wxDateTime();
    last_ = last.IsValid() ? last.GetDateOnly() : wxDateTime();
    // Pushes the current date back through SetDate so that it lies inside the new range.
    SetDate(date_);
}

bool IdxDatePicker::GetRange(wxDateTime* first, wxDateTime* last) const
{
    if (first) *first = first_;
    if (last) *last = last_;
    // True when either end is set, even if the other end is open.
    return first_.IsValid() || last_.IsValid();
}

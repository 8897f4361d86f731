/*
 * Renders odds stored as integer tenths as text and picks their colour; the codes below 10 are
 * settled in one helper shared by the single and range forms, and the rest are divided by ten.
 */
#include "odds_text.h"

#include "text_convert.h"

namespace {

// True, with `text` set, when the value is a code, not odds.
bool specialText(int32_t value, const wxString& placeholder, wxString& text)
{
    if (value >= 10) return false;
    if (value == 0) text = u8("無投票");
    else if (value == 1) text = u8("取消");
    else text = placeholder;
    return true;
}

}  // namespace

wxString oddsText(int32_t value, const wxString& placeholder)
{
    wxString text;
    if (specialText(value, placeholder, text)) return text;
    return wxString::Format("%0.1f", value / 10.0);
}

wxString oddsRangeText(int32_t lower, int32_t upper, const wxString& placeholder)
{
    wxString text;
    if (specialText(lower, placeholder, text)) return text;
    return wxString::Format("%0.1f-%0.1f", lower / 10.0, upper / 10.0);
}

wxColour oddsColour(int32_t value)
{
    if (value < 10) return wxColour(0, 0, 0);
    if (value < 100) return wxColour(255, 0, 0);
    if (value < 300) return wxColour(0, 0, 255);
    if (value < 500) return wxColour(0, 128, 0);
    return wxColour(0, 0, 0);
}

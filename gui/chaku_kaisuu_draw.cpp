#include "chaku_kaisuu_draw.h"

void drawChakuKaisuu(wxDC& dc, const wxRect& rect, const std::array<int, 6>& counts, const wxColour& background,
                     const wxColour& textColour)
{
    dc.SetPen(wxPen(background, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(background, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(rect);
    dc.SetTextForeground(textColour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxCoord w3 = dc.GetTextExtent("555").x;
    const wxSize four = dc.GetTextExtent("5555");
    const wxCoord wd = dc.GetTextExtent("-").x;
    const wxCoord y = rect.y + (rect.height - four.y) / 2;
    wxCoord x = rect.x + rect.width - 1;
    for (int i = 5; i >= 0; --i) {
        const wxString s = wxString::Format("%d", counts[static_cast<size_t>(i)]);
        const wxCoord tw = dc.GetTextExtent(s).x;
        const wxCoord slot = i == 5 ? four.x : w3;
        x -= slot + 2;
        dc.DrawText(s, x + (slot - tw), y);
        if (i > 0) {
            x -= wd + 2;
            dc.DrawText("-", x, y);
        }
    }
}

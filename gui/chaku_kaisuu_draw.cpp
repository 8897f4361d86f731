/*
 * Draws a person's finish counts from right to left into a rectangle, for grid cells and other
 * DCs, and picks a rate's colour by threshold.
 */
#include "chaku_kaisuu_draw.h"

void drawChakuKaisuu(wxDC& dc, const wxRect& rect, const ChakuKaisuu& counts, int digits,
                     const wxColour& background)
{
    dc.SetBrush(wxBrush(background));
    dc.SetPen(wxPen(background));
    dc.DrawRectangle(rect);

    const wxString five(wxS('5'), static_cast<size_t>(digits));
    const wxCoord slot = dc.GetTextExtent(five).x;
    const wxSize wide = dc.GetTextExtent(five + wxS("5"));
    const wxCoord dash = dc.GetTextExtent(wxS("-")).x;
    const wxCoord y = rect.y + (rect.height - wide.y) / 2;
    wxCoord x = rect.x + rect.width - 1;
    for (int i = static_cast<int>(counts.size()) - 1; i >= 0; --i) {
        const wxString text = wxString::Format("%d", counts[static_cast<size_t>(i)]);
        // The last count gets a slot one digit wider than the others.
        const wxCoord width = i == static_cast<int>(counts.size()) - 1 ? wide.x : slot;
        x -= width + 2;
        // Right-aligns the text in its slot by its own measured width.
        dc.DrawText(text, x + width - dc.GetTextExtent(text).x, y);
        if (i > 0) {
            // The dash goes left of the count, with a 2-pixel gap, before the next slot.
            x -= dash + 2;
            dc.DrawText(wxS("-"), x, y);
        }
    }
}

void ChakuKaisuuCellRenderer::Draw(wxGrid&, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int, int,
                                   bool)
{
    dc.SetFont(attr.GetFont());
    dc.SetTextForeground(attr.GetTextColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    drawChakuKaisuu(dc, rect, counts_, digits_, background_);
}

wxColour chakuRateColour(double percent)
{
    // Thresholds are strict: exactly 30 is blue and exactly 20 is the default.
    if (percent > 30) return wxColour(255, 0, 0);
    if (percent > 20) return wxColour(0, 0, 255);
    return wxColour();
}

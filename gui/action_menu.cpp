/*
 * Dispatches a chosen item id to its stored action, and paints colour swatches for menu items.
 */
#include "action_menu.h"

#include <wx/dcmemory.h>

bool ActionMenu::Run(int id) const
{
    const auto it = handlers.find(id);
    if (it == handlers.end()) return false;
    it->second();
    return true;
}

wxBitmap colourSwatch(const wxColour& colour, const wxSize& size)
{
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
    // Deselects the bitmap so the DC lets go of it.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

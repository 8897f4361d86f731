// Text helpers of the page drawers.
#pragma once

#include <wx/graphics.h>
#include <wx/string.h>

// The longest leading part of `text` narrower than `width` in the
// context's current font; nothing is appended.
wxString fitTextToWidth(const wxString& text, wxGraphicsContext* gc, double width);

// A font of the named face (through the font lookup) at a size in the
// context's units.
wxGraphicsFont pageFont(wxGraphicsContext* gc, const wxString& face, double pixelSize, const wxColour& colour,
                        int flags = wxFONTFLAG_DEFAULT);

struct PageTextSize {
    double x = 0, y = 0;
};

// Width and height of a text in the context's current font.
PageTextSize pageTextExtent(wxGraphicsContext* gc, const wxString& text);

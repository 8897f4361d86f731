// Text helpers of the page drawers.
#pragma once

#include <map>
#include <tuple>
#include <utility>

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

// The context one page is drawn on. Making a font at a pixel size measures
// text over and over, and a page asks for the same few fonts and sizes
// hundreds of times: each font is made once and each text measured once per
// font while the canvas lives (one page; the sizes follow the context's
// transformation, so they are not kept longer).
class PageCanvas {
public:
    explicit PageCanvas(wxGraphicsContext* context) : gc(context) {}
    wxGraphicsContext* operator->() const { return gc; }

    void SetFont(const wxString& face, double pixelSize, const wxColour& colour, int flags = wxFONTFLAG_DEFAULT);
    PageTextSize Extent(const wxString& text);
    // fitTextToWidth in the current font.
    wxString Fit(const wxString& text, double width);

private:
    using FontKey = std::tuple<wxString, double, wxUint32, int>;
    wxGraphicsContext* gc;
    std::map<FontKey, std::pair<wxGraphicsFont, int>> fonts;  // font and its number
    std::map<std::pair<int, wxString>, PageTextSize> extents;
    int current = -1;  // number of the font set, -1 before any
};

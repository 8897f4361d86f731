#include "page_text.h"

#include "font_lookup.h"

wxString fitTextToWidth(const wxString& text, wxGraphicsContext* gc, double width)
{
    wxString copy = text;
    while (!copy.empty()) {
        double w = 0, h = 0;
        gc->GetTextExtent(copy, &w, &h);
        if (width > w) return copy;
        copy.RemoveLast();
    }
    return copy;
}

wxGraphicsFont pageFont(wxGraphicsContext* gc, const wxString& face, double pixelSize, const wxColour& colour,
                        int flags)
{
    return gc->CreateFont(pixelSize, lookupFontFace(face), flags, colour);
}

PageTextSize pageTextExtent(wxGraphicsContext* gc, const wxString& text)
{
    double w = 0, h = 0;
    gc->GetTextExtent(text, &w, &h);
    return {w, h};
}

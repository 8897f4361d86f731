/*
 * Measures and fits text on a wxGraphicsContext. PageCanvas wraps a context and keeps each font it
 * makes under a number given in order of creation. It caches text extents by font number and text,
 * and Fit trims through those cached extents. The free functions measure in whatever font the
 * context holds, without caching.
 */
#include "page_text.h"

#include "font_lookup.h"

wxString fitTextToWidth(const wxString& text, wxGraphicsContext* gc, double width)
{
    // A fresh canvas has no font number, so Extent measures directly in the context's current
    // font.
    return PageCanvas(gc).Fit(text, width);  // no font set on it: measured afresh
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

void PageCanvas::SetFont(const wxString& face, double pixelSize, const wxColour& colour, int flags)
{
    const FontKey key{face, pixelSize, colour.GetRGBA(), flags};
    auto found = fonts.find(key);
    if (found == fonts.end())
        found = fonts.emplace(key, std::make_pair(pageFont(gc, face, pixelSize, colour, flags),
                                                  static_cast<int>(fonts.size())))
                    .first;
    gc->SetFont(found->second.first);
    current = found->second.second;
}

PageTextSize PageCanvas::Extent(const wxString& text)
{
    // Before SetFont the canvas cannot tell which font the context holds, so nothing is cached.
    if (current < 0) return pageTextExtent(gc, text);
    auto [it, added] = extents.try_emplace({current, text});
    if (added) it->second = pageTextExtent(gc, text);
    return it->second;
}

wxString PageCanvas::Fit(const wxString& text, double width)
{
    wxString copy = text;
    // Drops one character at a time until the rest is narrower than width; if no prefix fits, the
    // result is empty.
    while (!copy.empty()) {
        if (width > Extent(copy).x) return copy;
        copy.RemoveLast();
    }
    return copy;
}

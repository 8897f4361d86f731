// Fonts by the face names the drawings ask for ("ＭＳ ゴシック", "メイリオ",
// "Arial"): the face itself when the system has it, else the nearest the
// system has (Japanese gothic faces for the Japanese ones, a sans face for
// the Latin ones). An unknown face name would make an invalid font.
#pragma once

#include <wx/font.h>
#include <wx/string.h>

// Whether a font of that family is installed, by any of its names: under a
// Japanese locale the toolkit lists IPAGothic as "IPAゴシック" only (and so
// judges "IPAGothic" no face), yet draws in it when asked for "IPAGothic".
bool fontFamilyInstalled(const wxString& family);
// The face to use for the face asked for; empty for the system's default.
wxString lookupFontFace(const wxString& wanted);
// A font of the face asked for at the point size (fractional sizes kept).
wxFont lookupFont(const wxString& wanted, double pointSize, bool bold = false);

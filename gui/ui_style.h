// The shared look: the interface font, the screen scale, the fixed colours of
// surfaces and frame numbers, and the compiled-in images.
#pragma once

#include "jvcode.h"

#include <cstdint>
#include <string>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/image.h>

extern const wxColour sibaBackColour;   // turf course (surface kind 1)
extern const wxColour dirtBackColour;   // dirt course (2)
extern const wxColour jumpBackColour;   // jump course (10)
extern const wxColour sibaTextColour;
extern const wxColour dirtTextColour;
extern const wxColour jumpTextColour;
extern const wxColour paleBackColour;   // the race card's pale grey
// The light tints of the card grids' cells.
extern const wxColour lightGreyColour;
extern const wxColour darkGreyColour;
extern const wxColour lightYellowColour;
extern const wxColour lightPinkColour;
extern const wxColour lightBlueColour;
extern const wxColour lightCyanColour;
extern const wxColour lightGreenColour;

// Factor by which the large-font setting of a window kind scales sizes.
constexpr double kLargeFontScale = 1.36;

// 9 points, or 12 with `large`. The first installed face of "Meiryo UI",
// "MS UI Gothic", "Noto Sans CJK JP", "IPAGothic"; else the default face.
wxFont createDefaultFont(bool large);
// The face createDefaultFont settles on (empty: the system's default).
wxString defaultFontFace();

// How much larger than at 96 dots per inch the screen draws the text of
// `font` (in whole dots per inch; 1.0 without a screen).
double fontDpiScale(const wxFont& font);
// The screen's scale of text: fontDpiScale of the normal interface font
// (1.0 without a screen). Every size of the windows follows it.
double getDpiScale();
// A length given at 96 dots per inch, in the screen's dots.
int dpiScaled(double length);
// getDpiScale, times kLargeFontScale when `large`.
double getUiScale(bool large);
// The gap that keeps two texts of a cell apart where figures meet ("-14"
// then "11着" would read "-1411着"): a half-width space of the font (half
// its em), so that it reads as the space between two numbers; the glyphs'
// own sides set figures of one number barely less apart.
int figureGapWidth(int pointSize);

wxColour getTrackBackColour(const JVCodeTrackRecord& course);
wxColour getTrackTextColour(const JVCodeTrackRecord& course);
wxColour getWakuColour(uint32_t waku);
wxColour getWakuTextColour(uint32_t waku);

// The weather icon of a code "1" to "6", else an empty bitmap.
wxBitmap getTenkouBitmap(const std::string& code);
// The resource id of that icon, or 0.
int tenkouResourceId(const std::string& code);

// A compiled-in PNG; an unknown id gives an empty (invalid) image or bitmap.
wxImage loadResourceImage(int id);
wxBitmap loadResourceBitmap(int id);

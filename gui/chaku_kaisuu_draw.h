// The six placing counts of a person (firsts, seconds, thirds, fourths,
// fifths, the rest) drawn as one line of right-aligned numbers joined by
// dashes, flush with the right edge of a cell.
#pragma once

#include <array>

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>

// Fills `rect` with `background` and draws the counts in `textColour` with
// the font the device context holds: three-digit slots, four for the last.
void drawChakuKaisuu(wxDC& dc, const wxRect& rect, const std::array<int, 6>& counts, const wxColour& background,
                     const wxColour& textColour);

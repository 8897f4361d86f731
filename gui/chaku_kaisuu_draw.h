// The drawing of a person's six finish counts ("12-10-8-9-7-120") that the
// day's jockeys, the jockey and trainer lists and the race card's jockey tab
// share, and the colours of the rates beside it.
#pragma once

#include "chaku_kaisuu.h"

#include <wx/dc.h>
#include <wx/grid.h>

// Fills `rect` with `background`, then draws the counts from right to left,
// each right-aligned in a slot as wide as `digits` characters "5" (one more
// for the last count), "-" between neighbours, 3 pixels from the right edge.
// Uses the DC's current font and text colour.
void drawChakuKaisuu(wxDC& dc, const wxRect& rect, const ChakuKaisuu& counts, int digits,
                     const wxColour& background);

// A grid cell drawn by drawChakuKaisuu in the cell's font and text colour.
class ChakuKaisuuCellRenderer : public wxGridCellStringRenderer {
public:
    ChakuKaisuuCellRenderer(const ChakuKaisuu& counts, int digits, const wxColour& background = *wxWHITE)
        : counts_(counts), digits_(digits), background_(background)
    {
    }
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    const ChakuKaisuu& Counts() const { return counts_; }

private:
    ChakuKaisuu counts_;
    int digits_;
    wxColour background_;
};

// The text colour of a rate in percent: red above 30, blue above 20, else
// invalid (the cell's default).
wxColour chakuRateColour(double percent);

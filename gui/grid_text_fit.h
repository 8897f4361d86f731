// Whether the texts of a grid fit their cells, as drawn: every cell is drawn
// by its own renderer into a device context that notes each text with the
// width the toolkit measures for it in the font it is drawn with. A text
// that reaches out of its cell, or that overlaps another text of the cell,
// does not fit, nor do two texts side by side that would read as one number
// (a figure ends the one, a figure or a signed figure starts the other) without a
// gap between them (figureGapWidth); a column widens until its texts fit.
#pragma once

#include <wx/grid.h>

#include <vector>

struct GridTextFault {
    int row = 0, col = 0;
    wxString text;
    wxString other;  // the text it overlaps; empty: it reaches out of the cell
    int need = 0;    // pixels the column lacks
    int width = 0;   // of the text
    int from = 0;    // where it starts in the cell
};

// Faults of the grid's cells; col >= 0: of that column only; rows from
// firstRow to before endRow (-1: to the last).
std::vector<GridTextFault> gridTextFaults(wxGrid& grid, int col = -1, int firstRow = 0, int endRow = -1);

// Widens every column whose texts do not fit by what they lack, until they
// fit (a column is never narrowed, nor a hidden one shown). Run it once the
// rows are filled.
void widenColumnsToTexts(wxGrid& grid);
// The same over the rows from firstRow to before endRow (rows filled as they
// come into view).
void widenColumnsToTexts(wxGrid& grid, int firstRow, int endRow);
// The same over those columns only, for a grid of many columns alike.
void widenColumnsToTexts(wxGrid& grid, const std::vector<int>& cols);
// Widens every shown column to its heading as the label draws it (the label
// font, 2 pixels of margin and a border line each side); never narrows.
void widenColumnsToHeadings(wxGrid& grid);
// Both: every column as wide as its texts and its heading.
void widenColumnsToTextsAndHeadings(wxGrid& grid);

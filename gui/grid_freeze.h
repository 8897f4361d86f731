// The columns that say which row is which (a number, a mark, a name) stay in
// view while the rest of a grid scrolls sideways.
#pragma once

class wxGrid;

// Freezes the first `count` columns of the grid while it has rows and they
// take at most half its width, and lets them go otherwise (count 0: always).
// Call it after each fill and resize. The user cannot move the columns of a
// frozen grid, and a grid whose columns were moved does not freeze.
void freezeNamingColumns(wxGrid& grid, int count);

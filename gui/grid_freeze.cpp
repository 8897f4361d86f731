#include "grid_freeze.h"

#include <wx/grid.h>

#include <algorithm>

void freezeNamingColumns(wxGrid& grid, int count)
{
    count = std::clamp(count, 0, grid.GetNumberCols());
    int width = grid.GetRowLabelSize();
    for (int c = 0; c < count; ++c) width += grid.GetColSize(c);
    // The toolkit freezes only rows it has; in a narrow grid the frozen
    // columns would leave the others no room to scroll in.
    const bool room = count < grid.GetNumberCols() && grid.GetNumberRows() > 0 && 2 * width <= grid.GetClientSize().x;
    const int want = room ? count : 0;
    if (grid.GetNumberFrozenCols() != want) grid.FreezeTo(0, want);
}

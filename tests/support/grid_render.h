// Draws a grid into a bitmap as its cells would show on screen, so that a
// test can read a cell's colours without a window on the screen.
#pragma once

#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdlib>

// The cells of the grid, without labels, from the top left cell on.
inline wxImage renderGridCells(wxGrid& grid)
{
    int w = 0, h = 0;
    for (int c = 0; c < grid.GetNumberCols(); ++c) w += grid.GetColSize(c);
    for (int r = 0; r < grid.GetNumberRows(); ++r) h += grid.GetRowSize(r);
    wxBitmap bitmap(std::max(w, 1), std::max(h, 1), 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        grid.Render(dc, wxPoint(0, 0), wxSize(w, h), wxGridCellCoords(0, 0),
                    wxGridCellCoords(grid.GetNumberRows() - 1, grid.GetNumberCols() - 1), wxGRID_DRAW_CELL_LINES);
    }
    return bitmap.ConvertToImage();
}

// The top left corner of a cell in an image made by renderGridCells.
inline wxPoint cellOrigin(const wxGrid& grid, int row, int col)
{
    wxPoint p;
    for (int c = 0; c < col; ++c) p.x += grid.GetColSize(c);
    for (int r = 0; r < row; ++r) p.y += grid.GetRowSize(r);
    return p;
}

// The colour at a point inside a cell (dx, dy from its top left corner) of
// an image made by renderGridCells.
inline wxColour cellPixel(const wxGrid& grid, const wxImage& image, int row, int col, int dx = 3, int dy = 3)
{
    const wxPoint p = cellOrigin(grid, row, col) + wxPoint(dx, dy);
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}

// How far the middle of the ink in a cell of an image made by renderGridCells
// lies below the cell's middle (negative: above), the cell's lines left out;
// 0 for a cell without ink. Ink is what differs from the cell's background.
inline int inkOffCentre(wxGrid& grid, const wxImage& image, int row, int col)
{
    const wxPoint o = cellOrigin(grid, row, col);
    const int w = grid.GetColSize(col), h = grid.GetRowSize(row);
    const wxColour back = grid.GetCellBackgroundColour(row, col);
    int top = -1, bottom = -1;
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const int px = o.x + x, py = o.y + y;
            const int d = std::abs(image.GetRed(px, py) - back.Red()) + std::abs(image.GetGreen(px, py) - back.Green()) +
                          std::abs(image.GetBlue(px, py) - back.Blue());
            if (d < 96) continue;
            if (top < 0) top = y;
            bottom = y;
            break;
        }
    return top < 0 ? 0 : (top + bottom) / 2 - (h - 1) / 2;
}

// What every grid of past runs (one run per row) shares: the row list, and
// two cell renderers: the four indices of a run side by side, and the
// passing order as circled numbers.
#pragma once

#include "grid_sort.h"
#include "ibpp.h"

#include <cstdint>
#include <string>
#include <vector>

#include <wx/grid.h>

class GridSenrekiHelper : public GridHelper {
public:
    // GridHelper's set-up; a text without an alignment of its own stands in
    // the middle of its row, as the centred ones do, however tall the row.
    void SetupGrid() override;

    // A refresh of some cells in place, without reloading the rows.
    virtual void RefreshCells() {}

    // Installs on the cell a renderer of the four values, drawn as
    // speed(pace/senko/agari); the cell's text stays empty.
    void SetIdxCellRenderer(int row, int col, int speedIdx, int paceIdx, int senkoIdx, int agariIdx);
    // Installs a passing-order renderer of `tsuukajun` on the cell.
    void SetTsuukajunCellRenderer(int row, int col, const std::string& tsuukajun);

    // One per grid row, in display order.
    std::vector<IBPP::Row> rows;
};

class GridSenrekiIdxCellRenderer : public wxGridCellStringRenderer {
public:
    GridSenrekiIdxCellRenderer(int speed, int pace, int senko, int agari)
        : speedIdx(speed), paceIdx(pace), senkoIdx(senko), agariIdx(agari)
    {
    }
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;

    // The width of one number's slot: 23 pixels at 96 dpi, x 1.36 above 10 points.
    static int SlotWidth(double dpiScale, int pointSize);

    const int32_t speedIdx;
    const int32_t paceIdx;
    const int32_t senkoIdx;
    const int32_t agariIdx;
};

class GridSenrekiTsuukajunCellRenderer : public wxGridCellStringRenderer {
public:
    explicit GridSenrekiTsuukajunCellRenderer(std::string text) : tsuukajun(std::move(text)) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;

    // The positions drawn: the four two-digit pieces, leading zeros left out.
    static std::vector<int> Positions(const std::string& tsuukajun);
    // "①" to "⑳", "－" below 1, the digits above 20.
    static wxString PositionText(int value);
    static wxColour PositionColour(int value);

    const std::string tsuukajun;
};

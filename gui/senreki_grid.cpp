/*
 * Sets up grids of past runs and draws two kinds of custom cell in them. The index renderer draws
 * the ordinary cell first, then four figures in fixed-width slots joined by bracket and slash
 * marks, centred as one group and coloured by the bands in setting_colours. The passing-order
 * renderer reads up to four two-character pieces of its string and draws them from the cell's
 * right edge leftwards. The helper's Set... methods create a new renderer for one cell and hand it
 * to the grid with SetCellRenderer.
 */
#include "senreki_grid.h"

#include "idx_tables.h"
#include "race_helpers.h"
#include "setting_colours.h"
#include "text_convert.h"
#include "ui_style.h"

#include <algorithm>
#include <cctype>

#include <wx/dc.h>

void GridSenrekiHelper::SetupGrid()
{
    GridHelper::SetupGrid();
    // Vertical centring is the default, so cells without an alignment of their own sit in the
    // middle of tall rows.
    grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
}

void GridSenrekiHelper::SetIdxCellRenderer(int row, int col, int speedIdx, int paceIdx, int senkoIdx, int agariIdx)
{
    grid->SetCellRenderer(row, col, new GridSenrekiIdxCellRenderer(speedIdx, paceIdx, senkoIdx, agariIdx));
}

void GridSenrekiHelper::SetTsuukajunCellRenderer(int row, int col, const std::string& tsuukajun)
{
    grid->SetCellRenderer(row, col, new GridSenrekiTsuukajunCellRenderer(tsuukajun));
}

// ---------------------------------------------------------------- indices

int GridSenrekiIdxCellRenderer::SlotWidth(double dpiScale, int pointSize)
{
    double d = dpiScale;
    // Example: dpiScale 1.5 at 9 points gives 1.5 × 23 = 34.5, cut to 34; above 10 points the
    // scale is multiplied by kLargeFontScale first.
    if (pointSize > 10) d *= kLargeFontScale;
    return static_cast<int>(d * 23);
}

void GridSenrekiIdxCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row,
                                      int col, bool isSelected)
{
    // The base draw paints the background and the selection, so the figures drawn after it sit on
    // top.
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    const wxString s1 = formatIdxValue(speedIdx), s2 = formatIdxValue(paceIdx), s3 = formatIdxValue(senkoIdx),
                   s4 = formatIdxValue(agariIdx);
    // The slot width is taken from the font before it is switched to bold.
    const int g = SlotWidth(getDpiScale(), dc.GetFont().GetPointSize());
    dc.SetFont(dc.GetFont().Bold());

    const wxString parts[] = {s1, "(", s2, "/", s3, "/", s4, ")"};
    wxCoord w[8] = {}, h[8] = {};
    int height = 0;
    for (int i = 0; i < 8; ++i) {
        dc.GetTextExtent(parts[i], &w[i], &h[i]);
        height = std::max(height, static_cast<int>(h[i]));
    }
    // Used only to centre the group; w[3] counts twice because both slashes are the same text.
    // When the cell is narrower than this, x starts left of the cell.
    const int total = 4 * g + 8 + w[1] + 2 * w[3] + w[7];
    int x = rect.x + (rect.width - total) / 2;
    const int y = rect.y + (rect.height - height) / 2;

    // A number right-aligned in a field of `fieldWidth`, ending a pixel before its end.
    auto field = [&](int i, int fieldWidth, const wxColour& colour) {
        dc.SetTextForeground(colour);
        // Right-aligned: with a field of 24 and a text 14 wide, the text starts at x+9 and ends at
        // x+23.
        dc.DrawText(parts[i], x + fieldWidth - 1 - w[i], y);
        x += fieldWidth;
    };
    auto mark = [&](int i) {
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(parts[i], x, y);
        x += w[i];
    };
    // The speed slot is one pixel narrower than the other three; pace is always drawn in black.
    field(0, g + 1, getSpeedIdxColour(speedIdx));
    mark(1);
    field(2, g + 2, *wxBLACK);
    mark(3);
    field(4, g + 2, getSenkoIdxColour(senkoIdx));
    mark(5);
    field(6, g + 2, getAgariIdxColour(agariIdx));
    mark(7);
}

// ---------------------------------------------------------------- passing order

std::vector<int> GridSenrekiTsuukajunCellRenderer::Positions(const std::string& text)
{
    std::vector<int> out;
    bool seen = false;
    // Pieces start at 0, 2, 4 and 6; a piece that lies past the end of the text counts as 0.
    for (size_t at = 0; at < 8; at += 2) {
        int value = 0;
        if (at < text.size()) {
            const std::string piece = text.substr(at, 2);
            size_t i = 0;
            while (i < piece.size() && piece[i] == ' ') ++i;
            for (; i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i])); ++i)
                value = value * 10 + (piece[i] - '0');
        }
        // Zeros before the first non-zero piece are dropped, later ones are kept: "00050302" gives
        // [5,3,2], while "03000500" gives [3,0,5,0].
        if (value != 0) seen = true;
        if (seen) out.push_back(value);
    }
    return out;
}

wxString GridSenrekiTsuukajunCellRenderer::PositionText(int value)
{
    if (value < 1) return u8("－");
    if (value <= 20) return u8(getCircledNumber(value));
    return wxString::Format("%d", value);
}

wxColour GridSenrekiTsuukajunCellRenderer::PositionColour(int value)
{
    // First place is red, second and third are blue, every other value is black.
    if (value == 1) return wxColour(255, 0, 0);
    if (value == 2 || value == 3) return wxColour(0, 0, 255);
    return *wxBLACK;
}

void GridSenrekiTsuukajunCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect,
                                            int row, int col, bool isSelected)
{
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    const std::vector<int> values = Positions(tsuukajun);
    // The values are walked backwards so that the last one ends up rightmost; each text is
    // preceded by a one-pixel gap.
    int x = rect.x + rect.width - 1;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        const wxString text = PositionText(*it);
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(text, &w, &h);
        x -= w + 1;
        dc.SetTextForeground(PositionColour(*it));
        dc.DrawText(text, x, rect.y + (rect.height - h) / 2);
    }
}

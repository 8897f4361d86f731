/*
 * Fills the horse profile's workout grid: SetupGrid appends the nine columns from
 * uma_slope::kColumns, and LoadRows appends the rows in `rows` with texts from makeSlopeTexts.
 */
#include "uma_slope_grid.h"

#include "text_convert.h"
#include "uma_slope_model.h"

void GridSlopeHelper::SetupGrid()
{
    GridHelper::SetupGrid();
    grid->AppendCols(uma_slope::kColumnCount);
    for (int c = 0; c < uma_slope::kColumnCount; ++c) {
        grid->SetColLabelValue(c, u8(uma_slope::kColumns[c].label));
        grid->SetColSize(c, ScaleWidth(uma_slope::kColumns[c].width));
    }
}

void GridSlopeHelper::LoadRows()
{
    // New rows go after any rows the grid already has. Every cell is centred both ways.
    const int first = grid->GetNumberRows();
    if (!rows.empty()) grid->AppendRows(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto texts = makeSlopeTexts(rows[i]);
        const int row = first + static_cast<int>(i);
        for (int c = 0; c < uma_slope::kColumnCount; ++c) {
            grid->SetCellValue(row, c, texts[static_cast<size_t>(c)]);
            grid->SetCellAlignment(row, c, wxALIGN_CENTRE, wxALIGN_CENTRE);
        }
    }
    // Repaints once after all cells are set.
    grid->ForceRefresh();
}

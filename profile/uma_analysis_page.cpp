#include "uma_analysis_page.h"

#include "page_scroll.h"
#include "ui_style.h"

#include <algorithm>

#include <wx/dcclient.h>

#include <wx/scrolwin.h>
#include <wx/stattext.h>

void GridSenrekiAggregationHelper::SetupGrid()
{
    GridSenrekiHelper::SetupGrid();
    grid->AppendCols(4);
    if (!buckets.empty()) grid->AppendRows(static_cast<int>(buckets.size()));
    grid->SetColLabelSize(1);
    const int widths[] = {70, 30, 80, 48};
    for (int c = 0; c < 4; ++c) grid->SetColSize(c, ScaleWidth(widths[c]));
    const int rowHeight = buckets.empty() ? 0 : grid->GetRowSize(0) + 2;
    grid->SetSize(ScaleWidth(238), static_cast<int>(buckets.size()) * rowHeight);
}

void GridSenrekiAggregationHelper::FitToCells()
{
    // Exactly the labels and the cells: a larger box shows a blank strip
    // below the last row and the label line running on past the last column.
    int width = grid->GetRowLabelSize(), height = grid->GetColLabelSize();
    for (int c = 0; c < grid->GetNumberCols(); ++c) width += grid->GetColSize(c);
    for (int r = 0; r < grid->GetNumberRows(); ++r) height += grid->GetRowSize(r);
    // A grid without buckets has no height.
    grid->SetSize(width, grid->GetNumberRows() > 0 ? height : 0);
}

void GridSenrekiAggregationHelper::LoadRows()
{
    wxGridUpdateLocker batch(grid);
    for (int i = 0; i < static_cast<int>(buckets.size()); ++i) {
        const AggregationRowTexts t = makeAggregationRowTexts(buckets[static_cast<size_t>(i)]);
        grid->SetCellValue(i, 0, t.label);
        grid->SetCellValue(i, 1, t.best);
        grid->SetCellTextColour(i, 1, t.bestColour);
        grid->SetCellFont(i, 1, grid->GetCellFont(i, 1).Bold());
        grid->SetCellValue(i, 2, t.counts);
        grid->SetCellValue(i, 3, t.rate);
        if (t.rateColour.IsOk()) grid->SetCellTextColour(i, 3, t.rateColour);
        for (int c = 0; c < 3; ++c) grid->SetCellAlignment(i, c, wxALIGN_CENTRE, wxALIGN_CENTRE);
        grid->SetCellAlignment(i, 3, wxALIGN_RIGHT, wxALIGN_CENTRE);
    }
    // The set widths, grown where a text is wider (a larger screen font).
    wxClientDC dc(grid->GetGridWindow());
    for (int c = 0; c < 4; ++c) {
        int width = grid->GetColSize(c);
        for (int r = 0; r < grid->GetNumberRows(); ++r) {
            dc.SetFont(grid->GetCellFont(r, c));
            width = std::max(width, dc.GetTextExtent(grid->GetCellValue(r, c)).x + 6);
        }
        grid->SetColSize(c, width);
    }
    FitToCells();
    grid->ForceRefresh();
}

wxScrolledWindow* CreateAnalysisPage(wxWindow* parent, const std::vector<IBPP::Row>& history, bool large,
                                     std::vector<std::unique_ptr<GridSenrekiAggregationHelper>>& helpers)
{
    auto* panel = new wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, "panel");
    panel->SetVirtualSize(0, 0);
    const std::vector<AnalysisGrid> grids = buildAnalysisGrids(history);
    // Columns of grids: the first grid of each column, by page order.
    const size_t columnStarts[] = {0, 3, 7, 9};
    const auto right = [](const wxWindow* w) { return w->GetPosition().x + w->GetSize().x - 1; };
    const auto bottom = [](const wxWindow* w) { return w->GetPosition().y + w->GetSize().y - 1; };
    // Down to the lowest grid, which is 騎手別 for a horse of many jockeys.
    int x = 6, y = 6, columnRight = 0, lowest = 0;
    for (size_t i = 0; i < grids.size(); ++i) {
        for (size_t c = 1; c < 4; ++c)
            if (i == columnStarts[c]) {
                x = columnRight + 10;
                y = 6;
            }
        auto* title = new wxStaticText(panel, wxID_ANY, grids[i].title, wxPoint(x, y), wxDefaultSize, 0, "staticText");
        // Its whole text in the page's font, which may have come after its size.
        const wxSize text = title->GetTextExtent(grids[i].title) + wxSize(2, 2);
        title->SetSize(std::max(title->GetSize().x, text.x), std::max(title->GetSize().y, text.y));
        columnRight = std::max(columnRight, right(title));
        auto* grid = new wxGrid(panel, wxID_ANY, wxPoint(x, bottom(title) + 4), wxDefaultSize, wxWANTS_CHARS, "grid");
        auto helper = std::make_unique<GridSenrekiAggregationHelper>();
        helper->SetLargeFont(large);
        helper->SetBuckets(grids[i].buckets);
        helper->AttachGrid(grid);
        helper->LoadRows();
        helpers.push_back(std::move(helper));
        // A grid grown to its texts moves the next column along.
        columnRight = std::max(columnRight, right(grid));
        lowest = std::max(lowest, bottom(grid));
        y = bottom(grid) + 5;
    }
    panel->SetVirtualSize(columnRight + 10, lowest + 10);
    panel->SetScrollRate(20, 20);
    scrollPageAsAWhole(panel);
    return panel;
}

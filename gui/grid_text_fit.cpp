#include "grid_text_fit.h"

#include <wx/dcgraph.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

struct DrawnText {
    wxString text;
    wxRect rect;
};

// Notes every text drawn through it, and draws it.
class NotingImpl : public wxGCDCImpl {
public:
    NotingImpl(wxDC* owner, const wxMemoryDC& target, std::vector<DrawnText>& texts)
        : wxGCDCImpl(owner, target), texts_(texts)
    {
    }
    void DoDrawText(const wxString& text, wxCoord x, wxCoord y) override
    {
        wxCoord w = 0, h = 0;
        DoGetTextExtent(text, &w, &h);
        if (!text.empty()) texts_.push_back({text, wxRect(x, y, w, h)});
        wxGCDCImpl::DoDrawText(text, x, y);
    }

private:
    std::vector<DrawnText>& texts_;
};

class NotingDC : public wxDC {
public:
    NotingDC(const wxMemoryDC& target, std::vector<DrawnText>& texts) : wxDC(new NotingImpl(this, target, texts)) {}
};

// Pixels two texts share on one line: lines of a cell may touch by their
// leading, and a text drawn twice a pixel apart is drawn bold; any other
// shared pixel column is an overlap.
int overlap(const DrawnText& a, const DrawnText& b)
{
    const wxRect& p = a.rect;
    const wxRect& q = b.rect;
    if (a.text == b.text && std::abs(p.x - q.x) <= 1 && std::abs(p.y - q.y) <= 1) return 0;
    const int across = std::min(p.GetRight(), q.GetRight()) - std::max(p.x, q.x) + 1;
    const int down = std::min(p.GetBottom(), q.GetBottom()) - std::max(p.y, q.y) + 1;
    return across > 0 && down * 2 > std::min(p.height, q.height) ? across : 0;
}

}  // namespace

namespace {

// Room around a cell, so that a text running out of it is drawn too.
constexpr int kMargin = 400;

// The device context the cells are drawn on, made once for many columns:
// a bitmap and its graphics context per column cost more than the drawing.
class NotingCanvas {
public:
    explicit NotingCanvas(wxGrid& grid, int firstRow, int endRow)
        : rowEnd_(endRow < 0 ? grid.GetNumberRows() : std::min(endRow, grid.GetNumberRows())), firstRow_(firstRow)
    {
        int widest = 1, tallest = 1;
        for (int c = 0; c < grid.GetNumberCols(); ++c) widest = std::max(widest, grid.GetColSize(c));
        for (int r = firstRow_; r < rowEnd_; ++r) tallest = std::max(tallest, grid.GetRowSize(r));
        bitmap_ = wxBitmap(widest + 2 * kMargin, tallest + 2 * kMargin, 24);
        target_.SelectObject(bitmap_);
        dc_ = std::make_unique<NotingDC>(target_, texts_);
    }

    void faults(wxGrid& grid, int onlyCol, std::vector<GridTextFault>& out)
    {
        for (int r = firstRow_; r < rowEnd_; ++r) {
            if (grid.GetRowSize(r) <= 0) continue;
            for (int c = onlyCol < 0 ? 0 : onlyCol; c < (onlyCol < 0 ? grid.GetNumberCols() : onlyCol + 1); ++c) {
                // Renderers may ask the grid where their cell is: drawn there,
                // shifted into the bitmap.
                const wxRect cell = grid.CellToRect(r, c);
                if (cell.width <= 0 || cell.height <= 0) continue;
                texts_.clear();
                dc_->SetDeviceOrigin(kMargin - cell.x, kMargin - cell.y);
                dc_->SetFont(grid.GetDefaultCellFont());
                wxGridCellAttrPtr attr = grid.GetOrCreateCellAttrPtr(r, c);
                wxGridCellRendererPtr renderer(attr->GetRenderer(&grid, r, c));
                renderer->Draw(grid, *attr, *dc_, cell, r, c, false);
                for (size_t i = 0; i < texts_.size(); ++i) {
                    const wxRect& t = texts_[i].rect;
                    const int need = std::max(cell.x - t.x, 0) + std::max(t.GetRight() - cell.GetRight(), 0);
                    if (need > 0) out.push_back({r, c, texts_[i].text, {}, need, t.width, t.x - cell.x});
                    for (size_t j = i + 1; j < texts_.size(); ++j)
                        if (const int o = overlap(texts_[i], texts_[j]))
                            out.push_back({r, c, texts_[i].text, texts_[j].text, o, t.width, t.x - cell.x});
                }
            }
        }
    }

private:
    int rowEnd_, firstRow_;
    wxBitmap bitmap_;
    wxMemoryDC target_;
    std::vector<DrawnText> texts_;
    std::unique_ptr<NotingDC> dc_;
};

}  // namespace

std::vector<GridTextFault> gridTextFaults(wxGrid& grid, int onlyCol, int firstRow, int endRow)
{
    std::vector<GridTextFault> faults;
    NotingCanvas(grid, firstRow, endRow).faults(grid, onlyCol, faults);
    return faults;
}

void widenColumnsToTexts(wxGrid& grid) { widenColumnsToTexts(grid, 0, -1); }

void widenColumnsToTexts(wxGrid& grid, int firstRow, int endRow)
{
    grid.BeginBatch();
    NotingCanvas canvas(grid, firstRow, endRow);
    std::vector<GridTextFault> faults;
    for (int c = 0; c < grid.GetNumberCols(); ++c) {
        if (grid.GetColSize(c) <= 0) continue;
        // A text placed from the cell's width may move as it widens: a few rounds.
        for (int round = 0; round < 4; ++round) {
            faults.clear();
            canvas.faults(grid, c, faults);
            int need = 0;
            for (const GridTextFault& f : faults) need = std::max(need, f.need);
            if (need == 0) break;
            grid.SetColSize(c, grid.GetColSize(c) + need + 1);
        }
    }
    grid.EndBatch();
}

void widenColumnsToHeadings(wxGrid& grid)
{
    const wxFont font = grid.GetLabelFont();
    for (int c = 0; c < grid.GetNumberCols(); ++c) {
        if (grid.GetColSize(c) <= 0) continue;
        int width = 0, height = 0;
        grid.GetTextExtent(grid.GetColLabelValue(c), &width, &height, nullptr, nullptr, &font);
        if (grid.GetColSize(c) < width + 6) grid.SetColSize(c, width + 6);
    }
}

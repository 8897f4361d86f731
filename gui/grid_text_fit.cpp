#include "grid_text_fit.h"

#include "ui_style.h"

#include <wx/arrstr.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace {

struct DrawnText {
    wxString text;
    wxRect rect;
    int pointSize = 0;
};

// Notes every text drawn through it, without drawing it: only where the
// texts land counts. A text is measured once per font: the renderers measure
// each text again to place it, and measuring is most of the cost.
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
        if (!text.empty()) texts_.push_back({text, wxRect(x, y, w, h), m_font.IsOk() ? m_font.GetPointSize() : 0});
    }
    void DoGetTextExtent(const wxString& text, wxCoord* x, wxCoord* y, wxCoord* descent = nullptr,
                         wxCoord* externalLeading = nullptr, const wxFont* theFont = nullptr) const override
    {
        const wxFont& font = theFont && theFont->IsOk() ? *theFont : m_font;
        const Extent& e = extent(extentsIn(font), font, text);
        if (x) *x = e.x;
        if (y) *y = e.y;
        if (descent) *descent = e.descent;
        if (externalLeading) *externalLeading = e.leading;
    }
    // The width of a text's widest line in a font, from the measures the
    // drawing uses (a cell draws its lines apart), and the measures it is
    // taken from: fonts alike share them.
    struct LinesWidth {
        const void* fontKind = nullptr;
        int width = 0;
    };
    LinesWidth widestLine(const wxString& text, const wxFont& font) const
    {
        Extents& extents = extentsIn(font);
        if (text.find('\n') == wxString::npos) return {&extents, text.empty() ? 0 : extent(extents, font, text).x};
        int widest = 0;
        for (const wxString& line : wxSplit(text, '\n', '\0'))
            if (!line.empty()) widest = std::max(widest, extent(extents, font, line).x);
        return {&extents, widest};
    }
    bool DoGetPartialTextExtents(const wxString& text, wxArrayInt& widths) const override
    {
        m_graphicContext->SetFont(m_font, m_textForegroundColour);
        return wxGCDCImpl::DoGetPartialTextExtents(text, widths);
    }
    // Nothing is drawn: fonts and colours are only noted (a graphics font
    // is made when a text is measured), and nothing is clipped.
    void SetFont(const wxFont& font) override { m_font = font; }
    void SetTextForeground(const wxColour& colour) override { m_textForegroundColour = colour; }
    void DoSetClippingRegion(wxCoord, wxCoord, wxCoord, wxCoord) override {}
    void DoSetDeviceClippingRegion(const wxRegion&) override {}
    void DestroyClippingRegion() override {}

private:
    struct Extent {
        wxCoord x = 0, y = 0, descent = 0, leading = 0;
    };
    using Extents = std::unordered_map<wxString, Extent>;

    const Extent& extent(Extents& extents, const wxFont& font, const wxString& text) const
    {
        auto [it, fresh] = extents.try_emplace(text);
        Extent& e = it->second;
        if (fresh) {
            m_graphicContext->SetFont(font, m_textForegroundColour);
            wxGCDCImpl::DoGetTextExtent(text, &e.x, &e.y, &e.descent, &e.leading);
        }
        return e;
    }

    // Renderers make a new font object per cell (a bold copy, say): known by
    // its data first, then by its description (comparing fonts asks for their
    // pixel sizes, which costs more than a measure). The fonts are held, so
    // that an address names one font.
    Extents& extentsIn(const wxFont& font) const
    {
        const auto known = byData_.find(font.GetRefData());
        if (known != byData_.end()) return *known->second;
        Extents& extents = byDescription_[font.IsOk() ? font.GetNativeFontInfoDesc() : wxString()];
        held_.push_back(font);
        byData_.emplace(font.GetRefData(), &extents);
        return extents;
    }

    std::vector<DrawnText>& texts_;
    mutable std::unordered_map<wxString, Extents> byDescription_;
    mutable std::unordered_map<const wxObjectRefData*, Extents*> byData_;
    mutable std::vector<wxFont> held_;
};

class NotingDC : public wxDC {
public:
    NotingDC(const wxMemoryDC& target, std::vector<DrawnText>& texts) : wxDC(new NotingImpl(this, target, texts)) {}
    const NotingImpl& noting() const { return static_cast<const NotingImpl&>(*m_pimpl); }
};

bool isFigure(wxUniChar c) { return (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19); }

// Two texts side by side read as one number when a figure ends the left one
// and a figure or a signed figure starts the right one: "-14" and "11着" run
// into "-1411着" (a lone dash between counts is their separator). Such texts stay 2 pixels apart at 96 dpi, more on a larger font.
int figureGap(const DrawnText& left, const DrawnText& right)
{
    const wxString& r = right.text;
    const bool signedFigure = r.length() > 1 && (r[0] == '-' || r[0] == '+') && isFigure(r[1]);
    if (!isFigure(left.text.Last()) || !(isFigure(r[0]) || signedFigure)) return 0;
    return figureGapWidth(left.pointSize);
}

// Pixels the column lacks for two texts of one line: lines of a cell may
// touch by their leading, and a text drawn twice a pixel apart is drawn bold;
// any other shared pixel column is an overlap, and figures that would read
// as one number lack their gap.
int overlap(const DrawnText& a, const DrawnText& b)
{
    const wxRect& p = a.rect;
    const wxRect& q = b.rect;
    if (a.text == b.text && std::abs(p.x - q.x) <= 1 && std::abs(p.y - q.y) <= 1) return 0;
    const int down = std::min(p.GetBottom(), q.GetBottom()) - std::max(p.y, q.y) + 1;
    if (down * 2 <= std::min(p.height, q.height)) return 0;
    const int across = std::min(p.GetRight(), q.GetRight()) - std::max(p.x, q.x) + 1;
    if (across > 0) return across;
    const int gap = p.x <= q.x ? figureGap(a, b) : figureGap(b, a);
    return std::max(across + gap, 0);
}

}  // namespace

namespace {

// The device context the cells are drawn on, made once for many columns:
// its graphics context costs more than the drawing. Only the texts are noted,
// so the bitmap behind it is a pixel: what the renderers fill falls outside.
class NotingCanvas {
public:
    explicit NotingCanvas(wxGrid& grid, int firstRow, int endRow)
        : rowEnd_(endRow < 0 ? grid.GetNumberRows() : std::min(endRow, grid.GetNumberRows())),
          firstRow_(firstRow),
          bitmap_(1, 1, 24)
    {
        target_.SelectObject(bitmap_);
        dc_ = std::make_unique<NotingDC>(target_, texts_);
    }

    void faults(wxGrid& grid, int onlyCol, std::vector<GridTextFault>& out)
    {
        for (int r = firstRow_; r < rowEnd_; ++r) {
            if (grid.GetRowSize(r) <= 0) continue;
            for (int c = onlyCol < 0 ? 0 : onlyCol; c < (onlyCol < 0 ? grid.GetNumberCols() : onlyCol + 1); ++c)
                cellFaults(grid, r, c, out);
        }
    }

    // The rows of a column that can lack the most. A plain text cell lacks
    // more the wider its text is in its font, wherever it is placed: of
    // those only the widest in each font is drawn. Other renderers may draw
    // anything, so each of their cells counts.
    std::vector<int> rowsToDraw(wxGrid& grid, int col)
    {
        struct Widest {
            const void* fontKind;
            int width = -1;
            int row = -1;
        };
        std::vector<Widest> widest;
        std::vector<int> rows;
        for (int r = firstRow_; r < rowEnd_; ++r) {
            if (grid.GetRowSize(r) <= 0) continue;
            wxGridCellAttrPtr attr = grid.GetOrCreateCellAttrPtr(r, col);
            wxGridCellRendererPtr renderer(attr->GetRenderer(&grid, r, col));
            const wxGridCellRenderer& drawer = *renderer;
            if (typeid(drawer) != typeid(wxGridCellStringRenderer)) {
                rows.push_back(r);
                continue;
            }
            const auto measured = dc_->noting().widestLine(grid.GetCellValue(r, col), attr->GetFont());
            auto w = std::find_if(widest.begin(), widest.end(),
                                  [&](const Widest& x) { return x.fontKind == measured.fontKind; });
            if (w == widest.end()) w = widest.insert(widest.end(), Widest{measured.fontKind});
            if (measured.width > w->width) {
                w->width = measured.width;
                w->row = r;
            }
        }
        for (const Widest& w : widest) rows.push_back(w.row);
        return rows;
    }

    void faults(wxGrid& grid, int col, const std::vector<int>& rows, std::vector<GridTextFault>& out)
    {
        for (int r : rows) cellFaults(grid, r, col, out);
    }

private:
    void cellFaults(wxGrid& grid, int r, int c, std::vector<GridTextFault>& out)
    {
        // Renderers may ask the grid where their cell is: drawn there.
        const wxRect cell = grid.CellToRect(r, c);
        if (cell.width <= 0 || cell.height <= 0) return;
        texts_.clear();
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

namespace {

// Widens each of the columns until its texts in those rows fit.
void widenColumns(wxGrid& grid, const std::vector<int>& cols, int firstRow, int endRow)
{
    grid.BeginBatch();
    NotingCanvas canvas(grid, firstRow, endRow);
    std::vector<GridTextFault> faults;
    for (const int c : cols) {
        if (c < 0 || c >= grid.GetNumberCols() || grid.GetColSize(c) <= 0) continue;
        const std::vector<int> rows = canvas.rowsToDraw(grid, c);
        // A text placed from the cell's width may move as it widens: a few rounds.
        for (int round = 0; round < 4; ++round) {
            faults.clear();
            canvas.faults(grid, c, rows, faults);
            int need = 0;
            for (const GridTextFault& f : faults) need = std::max(need, f.need);
            if (need == 0) break;
            grid.SetColSize(c, grid.GetColSize(c) + need + 1);
        }
    }
    grid.EndBatch();
}

}  // namespace

void widenColumnsToTexts(wxGrid& grid) { widenColumnsToTexts(grid, 0, -1); }

void widenColumnsToTexts(wxGrid& grid, int firstRow, int endRow)
{
    std::vector<int> cols(static_cast<size_t>(std::max(grid.GetNumberCols(), 0)));
    std::iota(cols.begin(), cols.end(), 0);
    widenColumns(grid, cols, firstRow, endRow);
}

void widenColumnsToTexts(wxGrid& grid, const std::vector<int>& cols) { widenColumns(grid, cols, 0, -1); }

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

void widenColumnsToTextsAndHeadings(wxGrid& grid)
{
    widenColumnsToTexts(grid);
    widenColumnsToHeadings(grid);
}

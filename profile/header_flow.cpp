#include "header_flow.h"

#include <algorithm>

#include <wx/window.h>

HeaderFlow::HeaderFlow(Spacing spacing, ShownWidth shownWidth)
    : spacing_(spacing), shownWidth_(std::move(shownWidth))
{
}

int HeaderFlow::AddBlock(int under)
{
    Block block;
    // Only a block already there can be stood under.
    block.under = under >= 0 && static_cast<size_t>(under) < blocks_.size() ? under : -1;
    blocks_.push_back(block);
    return static_cast<int>(blocks_.size()) - 1;
}

void HeaderFlow::Add(int block, wxWindow* window)
{
    blocks_[static_cast<size_t>(block)].items.emplace_back(window, window->GetPosition());
}

wxRect HeaderFlow::DesignedBox(const Block& block, bool flowing) const
{
    wxRect box;
    for (const auto& [w, at] : block.items) {
        const wxRect r(at, wxSize(shownWidth_(w, flowing), w->GetSize().y));
        box = box.IsEmpty() ? r : box.Union(r);
    }
    return box;
}

bool HeaderFlow::Place(int width, int margin, int lowest)
{
    int right = 0;
    for (const Block& b : blocks_) right = std::max(right, DesignedBox(b, false).GetRight() + 1);
    bool flowing = right + margin > width;
    std::vector<wxPoint> shifts(blocks_.size());
    if (flowing) {
        // Left to right, a block that does not fit beside the one before
        // beginning the next line; a block below the one it stands under as
        // designed where it fits there, else in the line.
        const Spacing& s = spacing_;
        int x = s.left, y = s.top, lineBottom = y;
        for (size_t i = 0; i < blocks_.size(); ++i) {
            Block& b = blocks_[i];
            wxRect box = DesignedBox(b, true);
            const wxPoint designed = box.GetTopLeft();
            const wxRect* above = b.under >= 0 ? &blocks_[static_cast<size_t>(b.under)].box : nullptr;
            if (above && above->x + box.width + margin <= width) {
                box.SetPosition(wxPoint(above->x, 0));
                for (size_t j = 0; j < i; ++j) {
                    const wxRect& other = blocks_[j].box;
                    if (other.GetLeft() <= box.GetRight() && box.GetLeft() <= other.GetRight())
                        box.y = std::max(box.y, other.GetBottom() + 1 + s.lineGap);
                }
                x = box.GetRight() + 1 + s.gap;
                y = box.y;
            } else {
                if (x > s.left && x + box.width + margin > width) {
                    x = s.left;
                    y = lineBottom + s.lineGap;
                }
                box.SetPosition(wxPoint(x, y));
                x += box.width + s.gap;
                // Never over a block placed before (one that stands under another reaches lower).
                for (bool moved = true; moved;) {
                    moved = false;
                    for (size_t j = 0; j < i; ++j)
                        if (box.Intersects(blocks_[j].box)) {
                            box.y = blocks_[j].box.GetBottom() + 1 + s.lineGap;
                            moved = true;
                        }
                }
            }
            shifts[i] = box.GetTopLeft() - designed;
            b.box = box;
            lineBottom = std::max(lineBottom, box.GetBottom() + 1);
        }
        // Lines that would leave the pages below no room: the designed
        // header, which scrolls sideways, is the lesser evil.
        flowing = lineBottom <= lowest;
    }
    if (!flowing) {
        shifts.assign(blocks_.size(), wxPoint());
        for (Block& b : blocks_) b.box = DesignedBox(b, false);
    }
    bottom_ = 0;
    for (size_t i = 0; i < blocks_.size(); ++i)
        for (const auto& [w, at] : blocks_[i].items) {
            w->Move(at + shifts[i]);
            bottom_ = std::max(bottom_, at.y + shifts[i].y + w->GetSize().y);
        }
    return flowing;
}

// The blocks of a profile's header (the name with its readings, the dates, a
// column of prize money ...), each window of a block at its designed place.
// The header keeps its design where it fits the window; in a narrower window
// the blocks follow one another in lines, so that it fits without a sideways
// bar as long as each block does.
#pragma once

#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include <wx/gdicmn.h>

class wxWindow;

class HeaderFlow {
public:
    // How wide a window of a block shows itself, designed or in lines.
    using ShownWidth = std::function<int(wxWindow* window, bool flowing)>;
    // Where the lines begin and how far apart the blocks stand in them.
    struct Spacing {
        int left;
        int top;
        int gap;      // between two blocks of a line
        int lineGap;  // between a line and the next, and below a block a block stands under
    };

    HeaderFlow() = default;
    HeaderFlow(Spacing spacing, ShownWidth shownWidth);

    // A new block, empty. `under` is the block it stands below as designed:
    // in lines it stays there where it fits, and the line goes on at its right.
    int AddBlock(int under = -1);
    // The window joins the block at the place where it stands now.
    void Add(int block, wxWindow* window);
    // Moves every window for a client `width` wide, keeping `margin` free on
    // the right: as designed where that fits, else in lines where they end
    // by `lowest` (the window below the header keeps its room), else as
    // designed too. True in lines.
    bool Place(int width, int margin, int lowest = std::numeric_limits<int>::max());
    // Where the last Place put the block.
    wxRect Box(int block) const { return blocks_[static_cast<size_t>(block)].box; }
    // Just below the lowest window.
    int Bottom() const { return bottom_; }

    // The lowest end of the blocks in lines that leaves the pages below the
    // header a quarter of a client `height` high; `below` is what lies
    // between the blocks and the pages and under the pages (the memo line,
    // margins).
    static int LowestForPages(int height, int below) { return height * 3 / 4 - below; }

private:
    struct Block {
        std::vector<std::pair<wxWindow*, wxPoint>> items;  // with its designed place
        int under = -1;
        wxRect box;
    };
    wxRect DesignedBox(const Block& block, bool flowing) const;

    Spacing spacing_{};
    ShownWidth shownWidth_;
    std::vector<Block> blocks_;
    int bottom_ = 0;
};

// The memo line's box of the horse, jockey and trainer profiles: the memo on
// one line in a white box with a sunken frame that the box draws itself (GTK
// draws no border around a label), so that an empty memo shows where it is.
#pragma once

// The port's label first: the generic one's header would keep it out.
#include <wx/stattext.h>
#include <wx/generic/stattextg.h>

class wxDC;
class wxScrolledWindow;

class MemoBox : public wxGenericStaticText {
public:
    // `size` is the layout's box; a larger font makes it taller, to one line
    // of text.
    MemoBox(wxWindow* parent, const wxPoint& pos, const wxSize& size);
    // The box as the screen shows it, drawn on `dc` from (0, 0).
    void Draw(wxDC& dc) const;
    // As wide as the layout made it, or ending at `right` (in its parent)
    // where the window ends before it, down to a third of that width: the
    // tooltip holds the whole memo.
    void FitWithin(int right);
    int ShortestWidth() const { return fullWidth_ / 3; }
    // The frame and the margin inside it, on each side.
    static constexpr int kFrame = 1;
    static constexpr int kMargin = 2;

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void OnPaint(wxPaintEvent& event);

    int fullWidth_;
};

// The profile header above the notebook, with the memo box on its last line,
// scrolls sideways in a window narrower than it. Sizes `header` to what its
// children show, the memo box at its shortest, plus `margin` on the right,
// and returns that size.
wxSize scrollHeaderSideways(wxScrolledWindow* header, const MemoBox& memo, int margin);
// The height of the scroll bar below a header of `content` in a client
// `width` wide: 0 when the header fits.
int sidewaysHeaderBar(const wxWindow* header, const wxSize& content, int width);
// Lays the header across the client from `origin`, `width` wide, with its
// scroll bar when it does not fit, and the memo box ending `memoMargin`
// before its right end. Returns the bar's height.
int layoutSidewaysHeader(wxScrolledWindow* header, MemoBox& memo, const wxSize& content, const wxPoint& origin,
                         int width, int memoMargin);

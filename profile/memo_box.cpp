/*
 * Draws the memo line's box itself: a white rectangle with a darker line along its top and left
 * edges and a lighter one along its bottom and right, and the memo on one line, clipped to the
 * inside of the frame. The box keeps the width its constructor was given, and FitWithin narrows it
 * to the room left in its parent, never below a third of that width. The free functions size the
 * profile header to what its children show, counting the memo box at its shortest, then lay the
 * header across the client with a horizontal scroll bar only when the client is narrower than that
 * content.
 */
#include "memo_box.h"

#include "page_scroll.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>

namespace {

const wxColour kShadow(128, 128, 128);  // top and left: the box lies below its surface
const wxColour kLight(192, 192, 192);   // bottom and right

}  // namespace

MemoBox::MemoBox(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : wxGenericStaticText(parent, wxID_ANY, wxEmptyString, pos, size, wxST_NO_AUTORESIZE | wxBORDER_NONE,
                          "staticText"),
      fullWidth_(size.x)
{
    SetBackgroundColour(*wxWHITE);
    // Its best size is its text's, not the layout's box (which may narrow).
    SetMinSize(wxDefaultSize);
    // A font taller than the layout's box raises the height to one line of text, while the width
    // stays as the layout gave it.
    SetSize(wxSize(size.x, std::max(size.y, GetBestSize().y)));
    // Drawn here instead of by the plain label's painter.
    Bind(wxEVT_PAINT, &MemoBox::OnPaint, this);
}

wxSize MemoBox::DoGetBestClientSize() const
{
    const wxString text = GetLabelText();
    // An empty memo is measured as one letter, so the box keeps the height of a text line.
    const wxSize extent = GetTextExtent(text.empty() ? wxString("M") : text);
    const int inset = 2 * (kFrame + kMargin);
    // The width adds frame and margin on both sides, 2 * (1 + 2) = 6 pixels; the height adds only
    // the frame and 2 pixels.
    return wxSize(extent.x + inset, extent.y + 2 * kFrame + 2);
}

void MemoBox::FitWithin(int right)
{
    // Example: full width 750 and left edge at 100. A right of 400 gives 300, which lies within
    // 250..750; a right of 300 gives 200, which is raised to 250.
    const int width = std::clamp(right - GetPosition().x, ShortestWidth(), fullWidth_);
    if (width != GetSize().x) SetSize(width, GetSize().y);
}

void MemoBox::Draw(wxDC& dc) const
{
    const wxSize size = GetSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(wxPoint(0, 0), size);
    dc.SetPen(wxPen(kShadow));
    dc.DrawLine(0, 0, size.x, 0);
    dc.DrawLine(0, 0, 0, size.y);
    dc.SetPen(wxPen(kLight));
    dc.DrawLine(1, size.y - 1, size.x, size.y - 1);
    dc.DrawLine(size.x - 1, 1, size.x - 1, size.y - 1);
    const int inset = kFrame + kMargin;
    const wxRect inside(inset, kFrame, std::max(0, size.x - 2 * inset), std::max(0, size.y - 2 * kFrame));
    // One line: a memo taken over from elsewhere may hold line breaks (the
    // tooltip shows it whole).
    wxString text = GetLabelText();
    // CRLF goes first, so a Windows line break becomes one space rather than two.
    text.Replace("\r\n", " ");
    text.Replace("\n", " ");
    if (text.empty() || inside.IsEmpty()) return;
    wxDCClipper clip(dc, inside);
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    const int height = dc.GetTextExtent(text).y;
    dc.DrawText(text, inside.x, inside.y + std::max(0, (inside.height - height) / 2));
}

void MemoBox::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Draw(dc);
}

wxSize scrollHeaderSideways(wxScrolledWindow* header, const MemoBox& memo, int margin)
{
    wxSize content = shownExtent(header);
    // The content reaches at least to the right end of the memo box at its shortest, so the scroll
    // range never cuts the box below that.
    content.IncTo(wxSize(memo.GetPosition().x + memo.ShortestWidth(), 0));
    content.x += margin;
    header->SetSize(content);
    header->SetVirtualSize(content);
    // The header scrolls 20 pixels a step sideways; the vertical rate of 0 gives it no vertical
    // scrolling.
    header->SetScrollRate(20, 0);
    return content;
}

int sidewaysHeaderBar(const wxWindow* header, const wxSize& content, int width)
{
    return width < content.x ? wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, header) : 0;
}

int layoutSidewaysHeader(wxScrolledWindow* header, MemoBox& memo, const wxSize& content, const wxPoint& origin,
                         int width, int memoMargin)
{
    const int bar = sidewaysHeaderBar(header, content, width);
    header->SetSize(origin.x, origin.y, width, content.y + bar);
    // The memo box ends memoMargin before the header's right end, which is the client's width or
    // the content's, whichever is wider.
    memo.FitWithin(std::max(width, content.x) - memoMargin);
    return bar;
}

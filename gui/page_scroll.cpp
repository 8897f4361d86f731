#include "page_scroll.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <wx/scrolwin.h>
#include <wx/stattext.h>

#include <cstdlib>

void keepScrollBarsShown()
{
    // Read by GTK whenever a scrolled window sets up its bars.
    setenv("GTK_OVERLAY_SCROLLING", "0", 1);
}

namespace {

// Turns of the wheel not yet worth a line (smooth wheels send small ones).
struct WheelRest {
    int vertical = 0;
    int horizontal = 0;
};

void scrollByWheel(wxScrolledWindow* page, WheelRest& rest, const wxMouseEvent& event)
{
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    // A turn away from the user goes up; a horizontal turn to the right goes
    // right (SidewaysWheel makes Shift with the wheel one).
    const bool horizontal = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL;
    const int sign = horizontal ? 1 : -1;
    int& left = horizontal ? rest.horizontal : rest.vertical;
    left += sign * event.GetWheelRotation() * event.GetLinesPerAction();
    const int lines = left / delta;
    left -= lines * delta;
    if (lines == 0) return;
    int x = 0, y = 0;
    page->GetViewStart(&x, &y);
    if (horizontal) page->Scroll(x + lines, -1);
    else page->Scroll(-1, y + lines);
}

// A window whose view can move sideways.
bool scrollsSideways(wxWindow* window)
{
    return window->GetScrollRange(wxHORIZONTAL) > window->GetScrollThumb(wxHORIZONTAL);
}

}  // namespace

int SidewaysWheel::FilterEvent(wxEvent& event)
{
    if (event.GetEventType() != wxEVT_MOUSEWHEEL) return Event_Skip;
    const auto& wheel = static_cast<const wxMouseEvent&>(event);
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!wheel.ShiftDown() || wheel.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || !window) return Event_Skip;
    // A turn towards the user goes right, as the wheel goes down.
    wxMouseEvent sideways(wheel);
    sideways.m_wheelAxis = wxMOUSE_WHEEL_HORIZONTAL;
    sideways.m_wheelRotation = -wheel.m_wheelRotation;
    if (window->GetEventHandler()->ProcessEvent(sideways)) return Event_Processed;
    // GTK scrolls a window of wx by its vertical bar when no handler took the
    // wheel: the scrolling helper is told instead.
    for (wxWindow* w = window; w && !w->IsTopLevel(); w = w->GetParent()) {
        auto* helper = dynamic_cast<wxScrollHelperBase*>(w);
        if (helper && scrollsSideways(w)) {
            helper->HandleOnMouseWheel(sideways);
            return Event_Processed;
        }
    }
    return Event_Skip;
}

void scrollPageAsAWhole(wxScrolledWindow* page)
{
    auto rest = std::make_shared<WheelRest>();
    const std::function<void(wxWindow*)> take = [&](wxWindow* w) {
        w->Bind(wxEVT_MOUSEWHEEL, [page, rest](wxMouseEvent& event) { scrollByWheel(page, *rest, event); });
        for (wxWindow* child : w->GetChildren()) take(child);
    };
    take(page);
}

void scrollPageBeyond(wxScrolledWindow* page, wxWindow* inner)
{
    auto rest = std::make_shared<WheelRest>();
    inner->Bind(wxEVT_MOUSEWHEEL, [page, inner, rest](wxMouseEvent& event) {
        const bool horizontal = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL;
        const int orient = horizontal ? wxHORIZONTAL : wxVERTICAL;
        // Up, or to the left: towards the start.
        const bool back = horizontal ? event.GetWheelRotation() < 0 : event.GetWheelRotation() > 0;
        const int pos = inner->GetScrollPos(orient);
        const bool atEnd = back ? pos <= 0 : pos + inner->GetScrollThumb(orient) >= inner->GetScrollRange(orient);
        if (!atEnd) {
            event.Skip();
            return;
        }
        scrollByWheel(page, *rest, event);
    });
}

int shownWidth(wxWindow* window)
{
    const int width = window->GetSize().x;
    auto* text = dynamic_cast<wxStaticTextBase*>(window);
    if (!text || text->HasFlag(wxALIGN_RIGHT)) return width;
    const int ink = text->GetLabelText().empty() ? 0 : window->GetTextExtent(text->GetLabelText()).x + 2;
    return std::min(width, text->HasFlag(wxALIGN_CENTRE_HORIZONTAL) ? (width + ink) / 2 : ink);
}

wxSize shownExtent(wxWindow* panel)
{
    wxSize extent;
    for (wxWindow* child : panel->GetChildren()) {
        const wxRect r = child->GetRect();
        extent.IncTo(wxSize(r.x + shownWidth(child), r.y + r.height));
    }
    return extent;
}

#include "page_scroll.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <wx/scrolwin.h>
#include <wx/stattext.h>

#ifdef __WXGTK3__
#include <dlfcn.h>
#endif

void keepScrollBarsShown(wxWindow* window)
{
#ifdef __WXGTK3__
    // The toolkit wx runs on is loaded already; its headers need not be.
    using SetOverlay = void (*)(void*, int);
    using GetType = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    static const auto setOverlay =
        reinterpret_cast<SetOverlay>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_set_overlay_scrolling"));
    static const auto scrolledType = reinterpret_cast<GetType>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_type"));
    static const auto isA = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    void* widget = window ? window->GetHandle() : nullptr;
    if (setOverlay && scrolledType && isA && widget && isA(widget, scrolledType())) setOverlay(widget, 0);
#else
    (void)window;
#endif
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
    // right; Shift turns the vertical wheel into a horizontal one.
    const bool horizontal = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL || event.ShiftDown();
    const int sign = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL ? 1 : -1;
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

// A text box of a fixed width as far as its text reaches.
int shownWidth(wxWindow* window)
{
    const int width = window->GetSize().x;
    auto* text = dynamic_cast<wxStaticTextBase*>(window);
    if (!text || text->HasFlag(wxALIGN_RIGHT)) return width;
    const int ink = text->GetLabelText().empty() ? 0 : window->GetTextExtent(text->GetLabelText()).x + 2;
    return std::min(width, text->HasFlag(wxALIGN_CENTRE_HORIZONTAL) ? (width + ink) / 2 : ink);
}

}  // namespace

void scrollPageAsAWhole(wxScrolledWindow* page)
{
    keepScrollBarsShown(page);
    auto rest = std::make_shared<WheelRest>();
    const std::function<void(wxWindow*)> take = [&](wxWindow* w) {
        w->Bind(wxEVT_MOUSEWHEEL, [page, rest](wxMouseEvent& event) { scrollByWheel(page, *rest, event); });
        for (wxWindow* child : w->GetChildren()) take(child);
    };
    take(page);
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

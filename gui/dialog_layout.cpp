#include "dialog_layout.h"

#include <algorithm>
#include <map>
#include <memory>

#include "text_wrap.h"
#include "ui_style.h"

#include <wx/arrstr.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

void reserveLabelWidth(wxStaticText* label, const std::vector<wxString>& texts)
{
    // The toolkit's own measure: a label is a little wider than its text extent.
    const wxString own = label->GetLabel();
    int width = 0;
    int height = label->GetBestSize().y;
    for (const wxString& text : texts) {
        label->SetLabel(text);
        label->InvalidateBestSize();
        width = std::max(width, label->GetBestSize().x);
        height = std::max(height, label->GetBestSize().y);
    }
    label->SetLabel(own);
    label->InvalidateBestSize();
    label->SetMinSize(wxSize(width, height));
}

void setScaledMinSize(wxWindow* window, int width, int height)
{
    const double scale = getDpiScale();
    const wxSize best = window->GetBestSize();
    window->SetMinSize(wxSize(std::max(static_cast<int>(width * scale), best.x),
                              std::max(static_cast<int>(height * scale), best.y)));
}

void growMinSizesToBest(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        // A scrolled window (a grid) may be smaller than its content.
        if (child->IsTopLevel() || dynamic_cast<wxScrollHelper*>(child)) continue;
        child->InvalidateBestSize();
        wxSize min = child->GetMinSize();
        const wxSize best = child->GetBestSize();
        if (min.x != wxDefaultCoord) min.x = std::max(min.x, best.x);
        if (min.y != wxDefaultCoord) min.y = std::max(min.y, best.y);
        child->SetMinSize(min);
        growMinSizesToBest(child);
    }
}

void refitOnceShown(wxWindow* window)
{
    // Queued on the window itself: dropped with it when it goes first.
    window->CallAfter([window] {
        growMinSizesToBest(window);
        window->Layout();
        window->Fit();
    });
}

void setWrappedLabel(wxStaticText* label, const wxString& text)
{
    const int width = std::max(label->GetSize().x, label->GetMinSize().x);
    if (width <= 0) {
        label->SetLabel(text);
        label->InvalidateBestSize();
        label->SetMinSize(wxSize(label->GetMinSize().x, label->GetBestSize().y));
    } else {
        // The label may measure a line a pixel wider than the text extent
        // the lines were broken by (a path's letters, rounded each): broken
        // again that much narrower, it keeps its width.
        const TextMeasure measure = [label](const wxString& line) { return label->GetTextExtent(line).x; };
        int wrapWidth = width;
        for (int attempt = 0; attempt < 3; ++attempt) {
            label->SetLabel(wrapText(text, wrapWidth, measure));
            label->InvalidateBestSize();
            const int over = label->GetBestSize().x - width;
            if (over <= 0) break;
            wrapWidth -= over;
        }
        const wxSize best = label->GetBestSize();
        label->SetMinSize(wxSize(std::max(label->GetMinSize().x, best.x), best.y));
    }
    wxWindow* top = wxGetTopLevelParent(label);
    if (!top || !top->GetSizer()) return;
    const wxSize need = top->ClientToWindowSize(top->GetSizer()->GetMinSize());
    if (need.y > top->GetSize().y || need.x > top->GetSize().x)
        top->SetSize(wxSize(std::max(top->GetSize().x, need.x), std::max(top->GetSize().y, need.y)));
    top->Layout();
}

int titleBarWidth(wxTopLevelWindow* window)
{
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
    int w = 0, h = 0;
    window->GetTextExtent(window->GetTitle(), &w, &h, nullptr, nullptr, &font);
    // An icon, three buttons and the gaps between them, as window managers draw them.
    return w + dpiScaled(120);
}

void widenToTitle(wxTopLevelWindow* window)
{
    const int need = titleBarWidth(window);
    if (window->GetSize().x >= need) return;
    window->SetMinSize(wxSize(need, window->GetMinSize().y));
    window->SetSize(wxSize(need, window->GetSize().y));
    window->Layout();
}

namespace {

// Moves a shown top window without touching its size: wx would also size it
// from what it last heard, which just after the map is not yet its size.
void moveShownWindow(wxTopLevelWindow* window, const wxPoint& place)
{
#ifdef __WXGTK__
    // The toolkit wx runs on is loaded already; its headers need not be.
    using MoveWindow = void (*)(void*, int, int);
    static const auto move = reinterpret_cast<MoveWindow>(dlsym(RTLD_DEFAULT, "gtk_window_move"));
    if (move && window->GetHandle()) {
        move(window->GetHandle(), place.x, place.y);
        return;
    }
#endif
    window->Move(place);
}

// A window centred before it was shown, until the window manager maps it.
struct Placement {
    wxTopLevelWindow* window;
    wxPoint place;  // where the program last centred it
    bool mapped = false;
};

std::map<const wxTopLevelWindow*, std::shared_ptr<Placement>>& placements()
{
    static std::map<const wxTopLevelWindow*, std::shared_ptr<Placement>> watched;
    return watched;
}

// The manager has placed the window by the time it maps it: a place other
// than the program's is the manager's and is undone. Later moves are the
// user's (or the program's own) and stay.
void placedByManager(Placement& placement)
{
    if (placement.mapped) return;
    placement.mapped = true;
    if (placement.window->GetPosition() != placement.place) moveShownWindow(placement.window, placement.place);
}

#ifdef __WXGTK__
int onMapEvent(void*, void*, void* data)
{
    placedByManager(**static_cast<std::shared_ptr<Placement>*>(data));
    return 0;  // the toolkit's own handlers run too
}

void releasePlacement(void* data, void*) { delete static_cast<std::shared_ptr<Placement>*>(data); }
#endif

// Calls placedByManager when the toolkit tells that the window is mapped.
bool watchMap(const std::shared_ptr<Placement>& placement)
{
#ifdef __WXGTK__
    using Connect = unsigned long (*)(void*, const char*, void (*)(), void*, void (*)(void*, void*), int);
    static const auto connect = reinterpret_cast<Connect>(dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
    void* widget = placement->window->GetHandle();
    if (!connect || !widget) return false;
    connect(widget, "map-event", reinterpret_cast<void (*)()>(&onMapEvent), new std::shared_ptr<Placement>(placement),
            &releasePlacement, 0);
    return true;
#else
    return false;
#endif
}

}  // namespace

void centreOnParent(wxTopLevelWindow* window)
{
    window->CentreOnParent();
    auto& watched = placements();
    if (const auto known = watched.find(window); known != watched.end()) {
        // Centred again (grown or shrunk) before the manager mapped it: its new place is the one to keep.
        known->second->place = window->GetPosition();
        return;
    }
    auto placement = std::make_shared<Placement>(Placement{window, window->GetPosition()});
    if (!watchMap(placement)) return;
    watched[window] = placement;
    window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() == window) placements().erase(window);
    });
}

namespace {
wxRect pretendedWorkArea;
}

void pretendDisplayWorkArea(const wxRect& area) { pretendedWorkArea = area; }

wxRect displayWorkArea(const wxWindow* window)
{
    if (!pretendedWorkArea.IsEmpty()) return pretendedWorkArea;
    const int display = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

#include "window_by_title.h"

#include "x_windows.h"

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

wxTopLevelWindow* ownWindow(const wxString& title)
{
    wxTopLevelWindow* found = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
        auto* tlw = dynamic_cast<wxTopLevelWindow*>(w);
        // A window already closing is not brought back.
        if (tlw && !tlw->IsBeingDeleted() && !wxPendingDelete.Member(tlw) && tlw->GetTitle() == title) found = tlw;
    }
    return found;
}

// The last client of the display with that title (of that process when
// `pid` is given), or 0.
Window findForeignWindow(Display* d, const std::string& title, long pid = 0)
{
    Window found = 0;
    for (Window w : topLevelWindows(d, DefaultRootWindow(d)))
        if (windowTitle(d, w) == title && (pid == 0 || windowPid(d, w) == pid)) found = w;
    return found;
}

bool bringForeignWindowToFront(const std::string& title)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XSync(d, False);
    const auto previous = XSetErrorHandler(ignoreXError);
    const Window root = DefaultRootWindow(d);
    const Window found = findForeignWindow(d, title);
    if (found) {
        // Mapping an iconic window makes it normal again; the activation
        // request lets a window manager restore, raise and focus it.
        XMapRaised(d, found);
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = found;
        ev.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 2;  // asked for by the user, not by an application
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    }
    XSync(d, False);
    XSetErrorHandler(previous);
    XCloseDisplay(d);
    return found != 0;
}

// The front window of the process that started this one, or 0.
Window starterWindow(Display* d, Window root)
{
    const long starter = static_cast<long>(getppid());
    Window found = 0;
    for (Window w : topLevelWindows(d, root, "_NET_CLIENT_LIST_STACKING"))
        if (windowPid(d, w) == starter && isViewable(d, w) && isOwnerlessWindow(d, w)) found = w;
    return found;
}

// A window manager hands the keyboard of a window to its modal dialog: a
// task's window, modal in its own process only, leaves the starter's
// keyboard to the starter. Asked once the window is shown: the request
// follows its map on the same connection, so the window manager has taken
// the window in when it reads it.
void dropModalState(Display* d, Window root, Window w)
{
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom modal = XInternAtom(d, "_NET_WM_STATE_MODAL", False);
    const auto states = listProperty(d, w, state, XA_ATOM);
    if (std::find(states.begin(), states.end(), modal) == states.end()) return;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = state;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 0;  // remove
    ev.xclient.data.l[1] = static_cast<long>(modal);
    ev.xclient.data.l[3] = 1;  // asked for by an application
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

}  // namespace

// Each window is made the starter's when its native window is made (it is
// then a child of the root, not yet mapped), and loses its modal state once
// it is shown.
class TaskWindowsAboveStarter::Filter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if ((type == wxEVT_CREATE || type == wxEVT_SHOW || type == wxEVT_ACTIVATE) &&
            dynamic_cast<wxTopLevelWindow*>(event.GetEventObject()))
            update(type == wxEVT_CREATE);
        return Event_Skip;
    }

private:
    void update(bool created)
    {
        Display* d = toolkitDisplay();
        if (!d) return;
        XSync(d, False);  // the toolkit's own errors go to its own handler
        const auto previous = XSetErrorHandler(ignoreXError);
        const Window root = DefaultRootWindow(d);
        if (const Window owner = starterWindow(d, root)) {
            const long self = static_cast<long>(getpid());
            if (created)
                for (Window w : rootChildren(d, root))
                    if (windowPid(d, w) == self) own_.push_back(w);
            // Once taken in by a window manager a window is no child of the
            // root any more: the windows seen being made are kept.
            std::erase_if(own_, [&](Window w) { return windowPid(d, w) != self; });
            std::sort(own_.begin(), own_.end());
            own_.erase(std::unique(own_.begin(), own_.end()), own_.end());
            for (Window w : own_) {
                if (isOwnerlessWindow(d, w)) XSetTransientForHint(d, w, owner);
                if (!created) dropModalState(d, root, w);
            }
        }
        XSync(d, False);
        XSetErrorHandler(previous);
    }

    std::vector<Window> own_;
};

TaskWindowsAboveStarter::TaskWindowsAboveStarter()
{
    if (!toolkitDisplay()) return;
    filter_ = std::make_unique<Filter>();
    wxEvtHandler::AddFilter(filter_.get());
}

TaskWindowsAboveStarter::~TaskWindowsAboveStarter()
{
    if (filter_) wxEvtHandler::RemoveFilter(filter_.get());
}

bool bringWindowToFront(const wxString& title)
{
    if (wxTopLevelWindow* own = ownWindow(title)) {
        own->Iconize(false);
        own->Show();
        own->Raise();
        return true;
    }
    return bringForeignWindowToFront(title.ToStdString(wxConvUTF8));
}

unsigned long foreignWindowByTitle(const wxString& title, long pid)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    const auto previous = XSetErrorHandler(ignoreXError);
    const Window found = findForeignWindow(d, title.ToStdString(wxConvUTF8), pid);
    XSetErrorHandler(previous);
    XCloseDisplay(d);
    return found;
}

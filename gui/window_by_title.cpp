#include "window_by_title.h"

#include <wx/app.h>
#include <wx/toplevel.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace {

wxTopLevelWindow* ownWindow(const wxString& title)
{
    wxTopLevelWindow* found = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
        auto* tlw = wxDynamicCast(w, wxTopLevelWindow);
        // A window already closing is not brought back.
        if (tlw && !tlw->IsBeingDeleted() && !wxPendingDelete.Member(tlw) && tlw->GetTitle() == title) found = tlw;
    }
    return found;
}

// A window may vanish between listing and reading it; Xlib's default handler
// would end the process for that.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

std::vector<Window> windowProperty(Display* d, Window w, Atom property)
{
    std::vector<Window> out;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, 0, 65536, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (type == XA_WINDOW && format == 32) {
            const auto* ids = reinterpret_cast<const unsigned long*>(data);
            out.assign(ids, ids + count);
        }
        XFree(data);
    }
    return out;
}

// The window manager's list of client windows; without a window manager the
// root's children are the top-level windows.
std::vector<Window> topLevelWindows(Display* d, Window root)
{
    std::vector<Window> out = windowProperty(d, root, XInternAtom(d, "_NET_CLIENT_LIST", False));
    if (!out.empty()) return out;
    Window rootOut = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, root, &rootOut, &parent, &children, &count) && children) {
        out.assign(children, children + count);
        XFree(children);
    }
    return out;
}

std::string windowTitle(Display* d, Window w)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
        data) {
        if (format == 8) title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    if (!title.empty()) return title;
    XTextProperty text{};
    if (XGetWMName(d, w, &text) && text.value) {
        char** list = nullptr;
        int n = 0;
        if (Xutf8TextPropertyToTextList(d, &text, &list, &n) == Success && list) {
            if (n > 0 && list[0]) title = list[0];
            XFreeStringList(list);
        }
        XFree(text.value);
    }
    return title;
}

// The last client of the display with that title, or 0.
Window findForeignWindow(Display* d, const std::string& title)
{
    Window found = 0;
    for (Window w : topLevelWindows(d, DefaultRootWindow(d)))
        if (windowTitle(d, w) == title) found = w;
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

}  // namespace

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

unsigned long foreignWindowByTitle(const wxString& title)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    const auto previous = XSetErrorHandler(ignoreXError);
    const Window found = findForeignWindow(d, title.ToStdString(wxConvUTF8));
    XSetErrorHandler(previous);
    XCloseDisplay(d);
    return found;
}

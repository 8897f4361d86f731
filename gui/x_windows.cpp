/*
 * Wraps Xlib reads of the window tree and of client properties into vectors and strings, freeing
 * each buffer Xlib hands back before returning. A failed read, a missing property or one of
 * another type gives an empty result or 0. That lets callers that install ignoreXError read
 * windows that vanish meanwhile. topLevelWindows falls back from the window manager's list to the
 * root's children, and windowTitle falls back from the UTF-8 name to the legacy name.
 */
#include "x_windows.h"

#include <wx/utils.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

int ignoreXError(Display*, XErrorEvent*) { return 0; }

std::vector<unsigned long> listProperty(Display* d, Window w, Atom property, Atom itemType)
{
    std::vector<unsigned long> out;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so at most 65536 items are read and the rest of a
    // longer list is dropped. A property of another type comes back with its actual type and no
    // items.
    if (XGetWindowProperty(d, w, property, 0, 65536, False, itemType, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        // Xlib hands format-32 items over as C longs, so on 64-bit each item fills an unsigned
        // long; the cast relies on that.
        if (type == itemType && format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            out.assign(items, items + count);
        }
        XFree(data);
    }
    return out;
}

std::vector<Window> windowProperty(Display* d, Window w, Atom property)
{
    return listProperty(d, w, property, XA_WINDOW);
}

std::vector<Window> rootChildren(Display* d, Window root)
{
    std::vector<Window> out;
    Window rootOut = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, root, &rootOut, &parent, &children, &count) && children) {
        out.assign(children, children + count);
        XFree(children);
    }
    return out;
}

std::vector<Window> topLevelWindows(Display* d, Window root, const char* list)
{
    std::vector<Window> out = windowProperty(d, root, XInternAtom(d, list, False));
    // An empty list, or no list from a window manager, both fall back to the root's children.
    return out.empty() ? rootChildren(d, root) : out;
}

std::string windowTitle(Display* d, Window w)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The 1024 units are 32-bit words, so up to 4096 bytes of title are read.
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
        data) {
        if (format == 8) title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    // An empty _NET_WM_NAME counts as absent, so the legacy WM_NAME is tried next.
    if (!title.empty()) return title;
    XTextProperty text{};
    if (XGetWMName(d, w, &text) && text.value) {
        char** list = nullptr;
        int n = 0;
        // This converts WM_NAME from its own encoding to UTF-8, so both kinds of title compare
        // alike.
        if (Xutf8TextPropertyToTextList(d, &text, &list, &n) == Success && list) {
            if (n > 0 && list[0]) title = list[0];
            XFreeStringList(list);
        }
        XFree(text.value);
    }
    return title;
}

long windowPid(Display* d, Window w)
{
    const auto pid = listProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL);
    // A property holding more or fewer than one number reads as no process.
    return pid.size() == 1 ? static_cast<long>(pid.front()) : 0;
}

bool isOwnerlessWindow(Display* d, Window w)
{
    XWindowAttributes attributes{};
    Window owner = 0;
    // This rejects InputOnly windows and override-redirect windows (menus, tooltips). A
    // WM_TRANSIENT_FOR hint marks the window as another's.
    return XGetWindowAttributes(d, w, &attributes) && attributes.c_class == InputOutput &&
           !attributes.override_redirect && !XGetTransientForHint(d, w, &owner);
}

bool isViewable(Display* d, Window w)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable;
}

Display* toolkitDisplay()
{
    const wxDisplayInfo info = wxGetDisplayInfo();
    // Under any other backend there is no Xlib connection to share.
    return info.type == wxDisplayX11 ? static_cast<Display*>(info.dpy) : nullptr;
}

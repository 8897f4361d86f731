// Reading the windows of the X display: the window manager's lists and the
// properties of its clients.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

// For XSetErrorHandler: a window may vanish between listing and reading it;
// Xlib's default handler would end the process for that.
int ignoreXError(Display*, XErrorEvent*);
// A property of 32-bit items (windows, atoms, numbers) of the given type.
std::vector<unsigned long> listProperty(Display* d, Window w, Atom property, Atom itemType);
std::vector<Window> windowProperty(Display* d, Window w, Atom property);
// The root's children, the lowest first.
std::vector<Window> rootChildren(Display* d, Window root);
// The window manager's list of client windows (`list`: in mapping order, or
// "_NET_CLIENT_LIST_STACKING" the lowest first); without a window manager the
// root's children are the top-level windows.
std::vector<Window> topLevelWindows(Display* d, Window root, const char* list = "_NET_CLIENT_LIST");
std::string windowTitle(Display* d, Window w);
// The process of the window as it says, 0 when it does not.
long windowPid(Display* d, Window w);
// A window a person sees as a window of its own: drawn, not a menu or tooltip,
// not a dialog of another window.
bool isOwnerlessWindow(Display* d, Window w);
bool isViewable(Display* d, Window w);
// The toolkit's own connection, nullptr off X.
Display* toolkitDisplay();

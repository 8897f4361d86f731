#include "screen_pixels.h"
#include "x_windows.h"

#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <dlfcn.h>

#include <set>

namespace {

template <typename Function>
Function toolkitCall(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// The X window of the window's top-level window, 0 when there is none yet.
Window topLevelXWindow(wxWindow* window)
{
    const auto toplevel = toolkitCall<GdkWindow* (*)(GdkWindow*)>("gdk_window_get_toplevel");
    const auto xid = toolkitCall<unsigned long (*)(GdkWindow*)>("gdk_x11_window_get_xid");
    GdkWindow* drawing = window->GTKGetDrawingWindow();
    if (!toplevel || !xid || !drawing) return 0;
    GdkWindow* top = toplevel(drawing);
    return top ? xid(top) : 0;
}

}  // namespace

bool giveOwnXWindow(wxWindow* window)
{
    const auto ensureNative = toolkitCall<int (*)(GdkWindow*)>("gdk_window_ensure_native");
    GdkWindow* drawing = window->GTKGetDrawingWindow();
    return ensureNative && drawing && ensureNative(drawing);
}

wxImage screenPixels(wxWindow* window)
{
    Display* d = toolkitDisplay();
    const Window top = topLevelXWindow(window);
    if (!d || !top) return {};
    // Kept off screen as well: read whole whatever other windows of the
    // display (other tests) lie over it.
    static std::set<Window> redirected;
    if (redirected.insert(top).second) {
        XCompositeRedirectWindow(d, top, CompositeRedirectAutomatic);
        XSync(d, False);
    }
    window->Refresh();
    window->Update();
    int x = 0, y = 0;
    Window child = 0;
    const wxPoint at = window->ClientToScreen(wxPoint());
    XTranslateCoordinates(d, DefaultRootWindow(d), top, at.x, at.y, &x, &y, &child);
    const wxSize size = window->GetClientSize();
    XImage* shot = XGetImage(d, top, x, y, static_cast<unsigned>(size.x), static_cast<unsigned>(size.y), AllPlanes,
                             ZPixmap);
    if (!shot) return {};
    wxImage image(size);
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<unsigned char>(mask ? ((pixel >> shift) & mask) * 255 / mask : 0);
    };
    for (int row = 0; row < size.y; ++row)
        for (int column = 0; column < size.x; ++column) {
            const unsigned long p = XGetPixel(shot, column, row);
            image.SetRGB(column, row, channel(p, shot->red_mask), channel(p, shot->green_mask),
                         channel(p, shot->blue_mask));
        }
    XDestroyImage(shot);
    return image;
}

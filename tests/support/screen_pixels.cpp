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
    // The X window may not have its new size yet (a busy machine): reading
    // beyond it is an error that ends the process.
    XWindowAttributes topArea;
    if (!XGetWindowAttributes(d, top, &topArea) || x < 0 || y < 0 || x + size.x > topArea.width ||
        y + size.y > topArea.height)
        return {};
    XImage* shot = XGetImage(d, top, x, y, static_cast<unsigned>(size.x), static_cast<unsigned>(size.y), AllPlanes,
                             ZPixmap);
    if (!shot) return {};
    wxImage image(size);
    // Each channel's place and width in a pixel, found once: a page is a
    // million pixels, read once per page shown.
    struct Channel {
        int shift = 0;
        unsigned long mask = 0;
        explicit Channel(unsigned long m)
        {
            while (m && !(m & 1)) {
                m >>= 1;
                ++shift;
            }
            mask = m;
        }
        unsigned char operator()(unsigned long pixel) const
        {
            return static_cast<unsigned char>(mask ? ((pixel >> shift) & mask) * 255 / mask : 0);
        }
    };
    const Channel red(shot->red_mask), green(shot->green_mask), blue(shot->blue_mask);
    unsigned char* out = image.GetData();
    const bool direct = shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst;
    for (int row = 0; row < size.y; ++row)
        for (int column = 0; column < size.x; ++column, out += 3) {
            unsigned long p = 0;
            if (direct) {
                const auto* at = reinterpret_cast<const unsigned char*>(shot->data) + row * shot->bytes_per_line + column * 4;
                p = at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<unsigned long>(at[3]) << 24);
            } else {
                p = XGetPixel(shot, column, row);
            }
            out[0] = red(p);
            out[1] = green(p);
            out[2] = blue(p);
        }
    XDestroyImage(shot);
    return image;
}

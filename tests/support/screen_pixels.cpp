#include "screen_pixels.h"

#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>

bool giveOwnXWindow(wxWindow* window)
{
    using EnsureNative = int (*)(GdkWindow*);
    const auto ensureNative = reinterpret_cast<EnsureNative>(dlsym(RTLD_DEFAULT, "gdk_window_ensure_native"));
    GdkWindow* drawing = window->GTKGetDrawingWindow();
    return ensureNative && drawing && ensureNative(drawing);
}

wxImage screenPixels(wxWindow* window)
{
    window->Refresh();
    window->Update();
    const wxDisplayInfo info = wxGetDisplayInfo();
    if (info.type != wxDisplayX11) return {};
    auto* d = static_cast<Display*>(info.dpy);
    const wxPoint at = window->ClientToScreen(wxPoint());
    const wxSize size = window->GetClientSize();
    XImage* shot = XGetImage(d, DefaultRootWindow(d), at.x, at.y, static_cast<unsigned>(size.x),
                             static_cast<unsigned>(size.y), AllPlanes, ZPixmap);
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
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const unsigned long p = XGetPixel(shot, x, y);
            image.SetRGB(x, y, channel(p, shot->red_mask), channel(p, shot->green_mask), channel(p, shot->blue_mask));
        }
    XDestroyImage(shot);
    return image;
}

// A turn of the mouse wheel as a user's hand makes it: the X server moves
// the pointer over a point of a window and presses and releases the wheel's
// button through its XTEST extension, so the turn comes through GDK and the
// toolkit like any other. The libraries are those wx has loaded.
#pragma once

#include <dlfcn.h>

#include <wx/window.h>

// The wheel's buttons of X.
enum class Wheel : unsigned { Up = 4, Down = 5, Left = 6, Right = 7 };

// False when the display or the extension is missing.
inline bool turnWheelOver(wxWindow* window, const wxPoint& clientPoint, Wheel turn, int notches = 1)
{
    using Open = void* (*)(const char*);
    using Sync = int (*)(void*, int);
    using Close = int (*)(void*);
    using Motion = int (*)(void*, int, int, int, unsigned long);
    using Button = int (*)(void*, unsigned int, int, unsigned long);
    static void* x11 = dlopen("libX11.so.6", RTLD_LAZY);
    static void* xtst = dlopen("libXtst.so.6", RTLD_LAZY);
    if (!x11 || !xtst) return false;
    const auto open = reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
    const auto sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
    const auto close = reinterpret_cast<Close>(dlsym(x11, "XCloseDisplay"));
    const auto motion = reinterpret_cast<Motion>(dlsym(xtst, "XTestFakeMotionEvent"));
    const auto button = reinterpret_cast<Button>(dlsym(xtst, "XTestFakeButtonEvent"));
    if (!open || !sync || !close || !motion || !button) return false;
    void* display = open(nullptr);
    if (!display) return false;
    const wxPoint at = window->ClientToScreen(clientPoint);
    motion(display, -1, at.x, at.y, 0);
    sync(display, 0);
    for (int i = 0; i < notches; ++i) {
        button(display, static_cast<unsigned>(turn), 1, 0);
        button(display, static_cast<unsigned>(turn), 0, 0);
    }
    sync(display, 0);
    close(display);
    return true;
}

// A turn of the mouse wheel as a user's hand makes it: the X server moves
// the pointer to a point of the screen and presses and releases the wheel's
// button through its XTEST extension, so the turn comes through GDK and the
// toolkit like any other. The libraries are those wx has loaded.
#pragma once

#include "gui_test.h"

#include <dlfcn.h>

#include <functional>

#include <wx/window.h>

// The wheel's buttons of X.
enum class Wheel : unsigned { Up = 4, Down = 5, Left = 6, Right = 7 };

// False when the display or the extension is missing.
inline bool turnWheelAt(const wxPoint& screenPoint, Wheel turn)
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
    motion(display, -1, screenPoint.x, screenPoint.y, 0);
    sync(display, 0);
    button(display, static_cast<unsigned>(turn), 1, 0);
    button(display, static_cast<unsigned>(turn), 0, 0);
    sync(display, 0);
    close(display);
    return true;
}

// Raises `top` and turns the wheel at the point until `moved` holds: a
// window of a test that runs beside this one on the same display may lie
// over the point for a while. False after a few turns.
inline bool turnWheelUntil(wxWindow* top, const wxPoint& screenPoint, Wheel turn, const std::function<bool()>& moved)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        top->Raise();
        pumpEvents();
        if (!turnWheelAt(screenPoint, turn)) return false;
        if (waitFor(moved, 3)) return true;
    }
    return false;
}

// What the X server holds of a window's client area, read through the
// toolkit's own connection: it comes after every drawing the toolkit sent,
// and, unlike the screen device context, it can be read again and again in
// one process. Its top-level window is kept off screen as well (Composite),
// from the first reading on: what it holds is its own, whatever windows of
// other processes (tests run side by side on one display) lie over it, and
// what it leaves unpainted keeps what was there before, as a screen would.
// Binaries that use it compile screen_pixels.cpp and link X11 and
// Xcomposite.
#pragma once

#include <wx/image.h>

class wxWindow;

// Asks the window to paint itself whole, then reads its client area; an
// empty image without an X display, before the window is realised, or while
// its top-level X window is smaller than the area (not yet resized).
wxImage screenPixels(wxWindow* window);

// Gives the window's drawing area an X window of its own, as the program's
// windows get one once a window beside them needs it (the toolkit draws
// windows without one into their parent's, which paints below them first).
// Only with its own does the screen show what a window leaves unpainted.
// False when the toolkit offers no such call.
bool giveOwnXWindow(wxWindow* window);

// What the X server shows of a window's client area, read from the screen
// through the toolkit's own connection: it comes after every drawing the
// toolkit sent, and, unlike the screen device context, it can be read again
// and again in one process. Binaries that use it compile screen_pixels.cpp
// and link X11.
#pragma once

#include <wx/image.h>

class wxWindow;

// Asks the window to paint itself whole, then reads its client area; an
// empty image without an X display.
wxImage screenPixels(wxWindow* window);

// Gives the window's drawing area an X window of its own, as the program's
// windows get one once a window beside them needs it (the toolkit draws
// windows without one into their parent's, which paints below them first).
// Only with its own does the screen show what a window leaves unpainted.
// False when the toolkit offers no such call.
bool giveOwnXWindow(wxWindow* window);

// A top-level window found by its title, in this process or in another one
// of the same desktop, brought back to its normal state and to the front.
#pragma once

#include <wx/string.h>

// This process's windows are searched first, then the other clients of the X
// display (the last one found wins in each). False when none has the title,
// or when the display is not an X display.
bool bringWindowToFront(const wxString& title);

// The X window of another client of the display with that title (the last
// one found), or 0.
unsigned long foreignWindowByTitle(const wxString& title);

// Pages that scroll as a whole (a panel of grids sized to their rows, a
// long text) and headers that scroll sideways in a narrow window.
#pragma once

#include <wx/gdicmn.h>

class wxScrolledWindow;
class wxWindow;

// Keeps the scroll bars of a window that scrolls (a page, a grid) on the
// screen: GTK's overlay bars show only while the pointer moves over them,
// so a page looked as if it ended at the window's bottom.
void keepScrollBarsShown(wxWindow* window);

// The page's bars stay shown, and the wheel anywhere over the page, over
// its grids and texts too, scrolls the page. A grid that shows all its rows
// takes the wheel for itself and would scroll nothing. Call it once the
// page's children exist.
void scrollPageAsAWhole(wxScrolledWindow* page);

// How far the children of `panel` reach with what they show: a text box of
// a fixed width as far as its text, so that an empty box gives a header no
// scroll bar; other windows whole.
wxSize shownExtent(wxWindow* panel);

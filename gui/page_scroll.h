// Pages that scroll as a whole (a panel of grids sized to their rows, a
// long text) and headers that scroll sideways in a narrow window.
#pragma once

#include <wx/eventfilter.h>
#include <wx/gdicmn.h>

class wxScrolledWindow;
class wxWindow;

// Every scroll bar of the process stays on the screen: GTK's overlay bars
// show only while the pointer moves over them, so a window that scrolls
// looked as if it ended at its edge. Call it before the toolkit starts (the
// application object does).
void keepScrollBarsShown();

// Shift with the wheel scrolls sideways, in every window of the process that
// scrolls (grids, pages): the application object installs it. A window that
// takes the wheel itself gets it as a horizontal turn; else the nearest
// window that scrolls sideways scrolls; a native control (a list, a text
// box) does it as the toolkit does.
class SidewaysWheel : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override;
};

// The wheel anywhere over the page, over its grids and texts too, scrolls
// the page. A grid that shows all its rows takes the wheel for itself and
// would scroll nothing. Call it once the page's children exist.
void scrollPageAsAWhole(wxScrolledWindow* page);

// The wheel over `inner`, a window of the page that scrolls by itself (a
// grid), scrolls it as far as it goes, then the page on. Shift with the
// wheel likewise sideways.
void scrollPageBeyond(wxScrolledWindow* page, wxWindow* inner);

// How wide a window shows itself: a text box of a fixed width as far as its
// text reaches (at least, when it is right-aligned), other windows whole.
int shownWidth(wxWindow* window);
// How far the children of `panel` reach with what they show: a text box of
// a fixed width as far as its text, so that an empty box gives a header no
// scroll bar; other windows whole.
wxSize shownExtent(wxWindow* panel);

// What dialogs that lay themselves out with sizers share.
#pragma once

#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxStaticText;
class wxTopLevelWindow;
class wxWindow;

// Gives `label`, a text that changes while its window is open (made with
// wxST_NO_AUTORESIZE), the width of the widest of `texts` and the height of
// the highest as its minimum, measured in its font as the toolkit lays them
// out: a text drawn partly in another face (Japanese beside Latin in the
// toolkit's own font) has higher lines than an empty label, which would cut
// off the feet of its letters ("JRA-VAN" reading "IRA-VAN"). Its own text
// stays.
void reserveLabelWidth(wxStaticText* label, const std::vector<wxString>& texts);
// Gives `window` as its minimum the size a layout names at 96 dpi, scaled to
// the screen, but never less than its best size (a larger font grows it).
// -1 leaves that dimension to the best size.
void setScaledMinSize(wxWindow* window, int width, int height = -1);
// Every minimum below the best size of a child (and of the children's
// children) of `window` grows to it; scrolled windows (grids) and top-level
// windows are left as they are.
void growMinSizesToBest(wxWindow* window);
// Some controls (date pickers, combo boxes) know their best size only once
// they are realised: once `window` is shown, every minimum below its best
// size grows to it and the window fits its content again.
void refitOnceShown(wxWindow* window);
// Sets the text of `label` (made with wxST_NO_AUTORESIZE) broken into lines
// no wider than the label is (wrapText), as the label itself measures them:
// it keeps its width. It grows to the height of its lines, and its top
// window grows with it so that nothing below is squeezed.
void setWrappedLabel(wxStaticText* label, const wxString& text);
// Widens a top window (after its layout) whose title would be cut in its
// title bar: the title in the bold interface font, beside room for the
// window manager's icon and buttons.
void widenToTitle(wxTopLevelWindow* window);
// The width widenToTitle makes room for.
int titleBarWidth(wxTopLevelWindow* window);
// Centres `window` on its parent (on the screen without one), once it has
// its size and before it is shown, also under a window manager that places
// it elsewhere as it maps it: GTK maps a window that wx shows before it knows
// the frame of its kind before the window is moved, and it opened at the
// screen's corner. Where the manager has put it when it maps it is undone;
// moves after the map (the user's) stay. Called again before the map (the
// window grew), the new centre is the place to keep.
void centreOnParent(wxTopLevelWindow* window);
// The work area of the screen `window` is on; the first screen's for a window
// not yet on one.
wxRect displayWorkArea(const wxWindow* window);
// The work area displayWorkArea gives every window from now on, a screen of
// another size than the one the tests run on; an empty one for the real
// screens again. For tests.
void pretendDisplayWorkArea(const wxRect& area);

// What the toolkit's tool rows need beyond wx: an overflow arrow laid out
// with its own room from the first layout on, and entries in the arrow's
// menu for controls that stand on a row.
#pragma once

#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxToolBar;
class wxWindow;

// GTK counts a hidden arrow as no width: the layout that first needs the
// arrow (the first one of a row that does not fit, or the next one after wx
// measured the row) puts items where the arrow then stands, and GTK does not
// come back to it. Once the arrow shows, the row is laid out again.
void keepOverflowArrowRoom(wxToolBar* toolbar);

// A command of the overflow menu: choosing it sends a menu command with the
// id to the top-level window of the control it stands for.
struct OverflowEntry {
    wxString label;
    int id = 0;
};

// While the control does not fit on its row, the row's overflow menu offers
// the entry, or a submenu of the entries under the label; enabled while
// `enabledLike` is. Call again after the control was put on the row anew.
void offerInOverflowMenu(wxWindow* control, const OverflowEntry& entry, wxWindow* enabledLike);
void offerInOverflowMenu(wxWindow* control, const wxString& label, const std::vector<OverflowEntry>& entries,
                         wxWindow* enabledLike);

// Where the toolkit has put a row's items, relative to the row: the items
// shown on it (in their order), how many tools and controls went into the
// overflow menu, and the arrow while it shows.
struct ToolRowLayout {
    wxSize size;  // the row's own, as laid out
    std::vector<wxRect> shown;
    int overflown = 0;
    bool arrowShown = false;
    wxRect arrow;
};
ToolRowLayout toolRowLayout(wxToolBar* toolbar);

// Whether a control standing on a row is laid out on it, whole (not behind
// the overflow arrow, nor put on the row anew and not yet laid out).
bool standsOnRow(wxWindow* control);

// The overflow menu as the arrow would open it now.
struct OverflowMenuItem {
    wxString label;
    bool enabled = false;
    std::vector<OverflowMenuItem> submenu;
    void* handle = nullptr;  // the toolkit's item, until the menu is made again
};
std::vector<OverflowMenuItem> overflowMenu(wxToolBar* toolbar);
// What a click on the item does.
void chooseOverflowMenuItem(const OverflowMenuItem& item);

// What is wrong with a tool row as the toolkit has laid it out: a row not as
// wide as its room, an item standing past the row's end or where the
// overflow arrow is, items left out without an arrow that offers them.
#pragma once

#include "tool_row.h"

#include <string>
#include <vector>

#include <wx/toolbar.h>

inline std::string rectText(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x"
           + std::to_string(r.height);
}

inline std::vector<std::string> toolRowFaults(wxToolBar* toolbar, int room)
{
    std::vector<std::string> faults;
    const ToolRowLayout row = toolRowLayout(toolbar);
    // As the toolkit laid it out, which it does after wx sized it.
    const int width = row.size.x;
    if (width != room)
        faults.push_back("the row is laid out " + std::to_string(width) + " wide in a room of "
                         + std::to_string(room));
    if (row.shown.empty()) faults.push_back("no item stands on the row");
    else if (row.shown.front().width <= 1) faults.push_back("the row is not laid out");
    if (row.overflown > 0 && !row.arrowShown)
        faults.push_back(std::to_string(row.overflown) + " items are left out without an arrow");
    int end = width;
    if (row.arrowShown) {
        if (row.arrow.width < 8 || row.arrow.x < 0 || row.arrow.GetRight() >= width)
            faults.push_back("the arrow has no room: " + rectText(row.arrow) + " on a row " + std::to_string(width)
                             + " wide");
        end = row.arrow.x;
    }
    for (const wxRect& item : row.shown)
        if (item.GetRight() >= end)
            faults.push_back("an item stands at " + rectText(item) + ", past " + std::to_string(end));
    return faults;
}

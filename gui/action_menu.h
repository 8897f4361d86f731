// Popup menus built from the database: the menu and the action of each item
// by its id, so that nothing stays bound to a window after a showing.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/menu.h>

struct ActionMenu {
    std::unique_ptr<wxMenu> menu;
    std::map<int, std::function<void()>> handlers;
    // Runs the action of an item; false for an id without one.
    bool Run(int id) const;
};

// A swatch of a list colour with a one-pixel black outline.
wxBitmap colourSwatch(const wxColour& colour, const wxSize& size);

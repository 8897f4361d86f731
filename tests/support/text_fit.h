// Whether the texts of a grid fit their cells, as the program's own check
// finds them (gui/grid_text_fit.h), one line per fault for a test's failure.
#pragma once

#include "grid_text_fit.h"

#include <string>
#include <vector>

// "NAME row r col c: "text" needs w px from x of cw" or "... overlaps ...".
inline std::vector<std::string> textFitFaults(wxGrid& grid, const std::string& name = {})
{
    std::vector<std::string> out;
    for (const GridTextFault& f : gridTextFaults(grid)) {
        std::string line = (name.empty() ? "" : name + " ") + "row " + std::to_string(f.row) + " col " +
                           std::to_string(f.col) + ": \"" + std::string(f.text.utf8_str()) + "\" ";
        if (f.other.empty())
            line += "needs " + std::to_string(f.width) + " px from " + std::to_string(f.from) + " of " +
                    std::to_string(grid.GetColSize(f.col));
        else
            line += "overlaps \"" + std::string(f.other.utf8_str()) + "\"";
        out.push_back(line);
    }
    return out;
}

// The same over every grid inside the window, however deep.
inline std::vector<std::string> textFitFaultsUnder(wxWindow& window, const std::string& name = {})
{
    std::vector<std::string> out;
    std::vector<wxWindow*> todo{&window};
    while (!todo.empty()) {
        wxWindow* w = todo.back();
        todo.pop_back();
        if (auto* grid = dynamic_cast<wxGrid*>(w)) {
            for (std::string& fault : textFitFaults(*grid, name)) out.push_back(std::move(fault));
            continue;
        }
        for (wxWindow* child : w->GetChildren()) todo.push_back(child);
    }
    return out;
}

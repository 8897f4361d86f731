// What is wrong with a window's layout: a shown child smaller than its best
// size, reaching out of the window's client area, or overlapping another.
#pragma once

#include <string>
#include <vector>

#include <wx/listctrl.h>
#include <wx/window.h>

namespace layout_check {

inline std::string describe(wxWindow* w)
{
    return std::string(wxString(w->GetClassInfo()->GetClassName()).utf8_str()) + " \""
           + std::string(w->GetLabel().utf8_str()) + "\"";
}

inline std::string sizeText(const wxSize& s) { return std::to_string(s.x) + "x" + std::to_string(s.y); }

}  // namespace layout_check

inline std::vector<std::string> layoutFaults(wxWindow* window)
{
    using namespace layout_check;
    std::vector<wxWindow*> controls;
    for (wxWindow* w : window->GetChildren())
        if (w->IsShown()) controls.push_back(w);
    std::vector<std::string> faults;
    const wxRect client(window->GetClientSize());
    for (wxWindow* w : controls) {
        if (!client.Contains(w->GetRect())) faults.push_back(describe(w) + " reaches out of the window");
        // A list scrolls what it cannot show.
        if (dynamic_cast<wxListCtrl*>(w)) continue;
        w->InvalidateBestSize();  // its text may have changed since the layout
        const wxSize best = w->GetBestSize(), size = w->GetSize();
        if (size.x < best.x || size.y < best.y)
            faults.push_back(describe(w) + " is clipped: " + sizeText(size) + " for " + sizeText(best));
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (controls[i]->GetRect().Intersects(controls[j]->GetRect()))
                faults.push_back(describe(controls[i]) + " overlaps " + describe(controls[j]));
    return faults;
}

// A main window with one child holding a grid, for the pages of the race
// selection window tested on their own.
#pragma once

#include "gui_test.h"
#include "mdi_child.h"

#include "screenshot.h"

#include <string>

#include <wx/app.h>
#include <wx/grid.h>
#include <wx/sizer.h>

namespace kaisaiday {

class HostParent : public MDIParentEx {
public:
    HostParent()
        : MDIParentEx(nullptr, wxID_ANY, "kvro_tarly", wxDefaultPosition, wxSize(1260, 700), wxDEFAULT_FRAME_STYLE,
                      "main")
    {
    }
    void OnChildrenChanged() override {}
};

// The main window and a child whose client area is one grid.
struct PageHost {
    PageHost()
    {
        parent = new HostParent();
        child = new MDIChildEx(parent, "page", "page");
        grid = new wxGrid(child, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(grid, 1, wxEXPAND);
        child->SetSizer(sizer);
        parent->Show();
        child->Layout();
        pumpEvents(5);
    }
    ~PageHost()
    {
        parent->Destroy();
        pumpEvents(5);
    }
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    // The main window as on screen, once the X server shows it (saveScreenshot).
    bool Screenshot(const std::string& name) const
    {
        parent->Raise();
        child->Layout();
        for (int i = 0; i < 10; ++i) {
            parent->Refresh();
            parent->Update();
            pumpEvents(5);
            wxMilliSleep(60);
        }
        return saveScreenshot(parent, name);
    }

    HostParent* parent = nullptr;
    MDIChildEx* child = nullptr;
    wxGrid* grid = nullptr;
};

}  // namespace kaisaiday

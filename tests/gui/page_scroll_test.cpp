// What every window that scrolls shares, set once by the application object:
// its scroll bars stay on the screen, and Shift with the wheel scrolls it
// sideways; and a page whose grid hands the wheel on at its ends.
#include "gui_test.h"
#include "page_scroll.h"

#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// A frame of 600 x 300 with a grid, a scrolled page and a page that scrolls
// as a whole over a grid that shows all its rows, each larger than its room.
struct ScrollingWindows {
    ScrollingWindows()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "scrolling", wxPoint(0, 0), wxSize(600, 300));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        grid = new wxGrid(frame, wxID_ANY);
        grid->CreateGrid(60, 30);
        sizer->Add(grid, 1, wxEXPAND);

        page = new wxScrolledWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
        page->SetScrollRate(10, 10);
        page->SetVirtualSize(2000, 2000);
        sizer->Add(page, 1, wxEXPAND);

        whole = new wxScrolledWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
        whole->SetScrollRate(10, 10);
        inner = new wxGrid(whole, wxID_ANY);
        inner->CreateGrid(40, 30);
        inner->SetSize(inner->GetBestSize());
        whole->SetVirtualSize(inner->GetBestSize());
        scrollPageAsAWhole(whole);
        sizer->Add(whole, 1, wxEXPAND);

        for (wxWindow* w : {static_cast<wxWindow*>(grid), static_cast<wxWindow*>(page), static_cast<wxWindow*>(whole)})
            w->SetMinSize(wxSize(100, 100));
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        pumpEvents();
    }
    ~ScrollingWindows()
    {
        frame->Destroy();
        pumpEvents();
    }

    wxFrame* frame;
    wxGrid* grid;
    wxScrolledWindow* page;
    wxScrolledWindow* whole;
    wxGrid* inner;
};

TEST(ScrollBars, StayShownInEveryWindowThatScrolls)
{
    REQUIRE_GUI();
    const char* overlay = std::getenv("GTK_OVERLAY_SCROLLING");
    EXPECT_STREQ(overlay, "0");
    ScrollingWindows w;
    // No window asks for it: GTK's overlay bars would take no room.
    for (wxWindow* window : {static_cast<wxWindow*>(w.grid), static_cast<wxWindow*>(w.page),
                             static_cast<wxWindow*>(w.whole)}) {
        SCOPED_TRACE(wxString(window->GetClassInfo()->GetClassName()).utf8_string());
        const wxSize room = window->GetClientSize(), size = window->GetSize();
        EXPECT_LT(room.x, size.x) << "no vertical bar";
        EXPECT_LT(room.y, size.y) << "no horizontal bar";
    }
}

TEST(SidewaysWheel, ShiftWithTheWheelScrollsGridsAndPagesSideways)
{
    REQUIRE_GUI();
    ScrollingWindows w;
    const struct {
        const char* name;
        wxWindow* over;                // where the pointer is
        wxScrollHelperBase* scrolled;  // what scrolls
    } cases[] = {
        {"grid", w.grid->GetGridWindow(), w.grid},
        {"page", w.page, w.page},
        {"a grid on a page that scrolls as a whole", w.inner->GetGridWindow(), w.whole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.scrolled->GetViewStart(), wxPoint(0, 0));
        turnWheel(c.over, -120, true);
        const wxPoint right = c.scrolled->GetViewStart();
        EXPECT_GT(right.x, 0);
        EXPECT_EQ(right.y, 0);
        turnWheel(c.over, 120, true);
        EXPECT_EQ(c.scrolled->GetViewStart(), wxPoint(0, 0));
        // Without Shift the view never moves sideways.
        turnWheel(c.over, -120, false);
        EXPECT_EQ(c.scrolled->GetViewStart().x, 0);
    }
}

TEST(ScrollPageBeyond, TheWheelOverAGridAtItsEndScrollsThePage)
{
    REQUIRE_GUI();
    // A page of 300 x 200 over 1000 x 1000, with a grid of 60 rows and 30
    // columns in 250 x 150 of it.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "beyond", wxPoint(0, 0), wxSize(400, 300));
    auto* page = new wxScrolledWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200), wxHSCROLL | wxVSCROLL);
    page->SetScrollRate(10, 10);
    page->SetVirtualSize(1000, 1000);
    auto* grid = new wxGrid(page, wxID_ANY, wxPoint(0, 0), wxSize(250, 150));
    grid->CreateGrid(60, 30);
    scrollPageBeyond(page, grid);
    frame->Show();
    pumpEvents();
    const struct {
        const char* name;
        wxPoint gridAt;  // the grid's view, in its scroll units
        int rotation;
        bool shift;
        wxPoint pageFrom, pageTo;  // the page's view before and after the turn
    } cases[] = {
        {"down, rows below", {0, 0}, -120, false, {0, 0}, {0, 0}},
        {"down, the last row in sight", {0, 1000}, -120, false, {0, 0}, {0, 3}},
        {"up, rows above", {0, 1000}, 120, false, {0, 3}, {0, 3}},
        {"up, the first row in sight", {0, 0}, 120, false, {0, 3}, {0, 0}},
        {"sideways, columns to the right", {0, 0}, -120, true, {0, 0}, {0, 0}},
        {"sideways, the last column in sight", {1000, 0}, -120, true, {0, 0}, {3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page->Scroll(c.pageFrom);
        grid->Scroll(c.gridAt);
        pumpEvents();
        turnWheel(grid->GetGridWindow(), c.rotation, c.shift);
        EXPECT_EQ(page->GetViewStart(), c.pageTo);
    }
    frame->Destroy();
    pumpEvents();
}

}  // namespace

// A main window and the world for the race card window tests.
#pragma once

#include "gui_test.h"
#include "ipc_item_log.h"
#include "ipc.h"
#include "mdi_child.h"
#include "race_card_frame.h"
#include "race_card_world.h"
#include "screenshot.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/toolbar.h>
#include <wx/aui/auibook.h>

inline void pump() { pumpEvents(5); }

// Lets the X server show what the windows drew.
inline void settle(wxWindow* window)
{
    window->Raise();
    window->Refresh();
    for (int i = 0; i < 20; ++i) {
        pump();
        window->Update();
        wxMilliSleep(50);
    }
}

// Like the program's main window, it hands a tab its kept items before the tab shows.
class TestParent : public MDIParentEx {
public:
    TestParent()
        : MDIParentEx(nullptr, wxID_ANY, "kvro_tarly", wxDefaultPosition, wxSize(1260, 980), wxDEFAULT_FRAME_STYLE,
                      "main")
    {
        // Printable tabs find the program's toolbar by its name; the frame
        // places it, so that the tabs still fill the rest.
        SetToolBar(new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT, kApplicationToolBarName));
        GetTabs()->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, [this](wxAuiNotebookEvent& event) {
            event.Skip();
            const int sel = event.GetSelection();
            if (sel < 0 || static_cast<size_t>(sel) >= GetTabs()->GetPageCount()) return;
            if (auto* handler = dynamic_cast<IPCEventHandler*>(GetTabs()->GetPage(static_cast<size_t>(sel))))
                handler->ApplyPendingIPCEvents();
        });
        // And it sets its print tool, when it has one, by the front tab as a
        // tab comes, goes or is chosen: a tab still being built cannot print.
        GetTabs()->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& event) {
            event.Skip();
            UpdatePrintTool();
        });
    }
    void OnChildrenChanged() override { UpdatePrintTool(); }
    void UpdatePrintTool() { GetToolBar()->EnableTool(wxID_PRINT, pageCanPrint(GetCurrentPage())); }
};


class RaceCardFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        world = &raceCardWorld();
        clearUserMarks();
        testMessages().clear();
        static bool server = startIPCServer();
        ASSERT_TRUE(server);
        parent = new TestParent();
        parent->Show();
        pump();
    }
    void TearDown() override
    {
        if (parent) parent->Destroy();
        pump();
    }
    ShutsubahyouFrame* open(const std::string& racecode, int page = 0, bool tokubetsu = false)
    {
        ShutsubahyouFrame* card = openShutsubahyouFrame(parent, racecode, page, tokubetsu);
        pump();
        return card;
    }
    // A new card of the race, at its first page or at `page`: the open one closes first.
    ShutsubahyouFrame* reopen(const std::string& racecode, bool tokubetsu = false) { return reopenAt(racecode, 0, tokubetsu); }
    ShutsubahyouFrame* reopenAt(const std::string& racecode, int page, bool tokubetsu = false)
    {
        if (auto* old = dynamic_cast<ShutsubahyouFrame*>(
                wxWindow::FindWindowByName(shutsubahyouWindowName(racecode, tokubetsu), parent))) {
            old->Close(true);
            pump();
        }
        return open(racecode, page, tokubetsu);
    }
    // The main window's client area as shown, for a person to look at.
    void shot(const std::string& name)
    {
        settle(parent);
        EXPECT_TRUE(saveClientAreaShot(parent, name));
    }
    const RaceCardWorld* world = nullptr;
    TestParent* parent = nullptr;
};

// What the window tests share: a main window to open tabs in, a test with
// one shown, a log of the items this instance receives, and screenshots.
#pragma once

#include "app_clock.h"
#include "gui_test.h"
#include "ipc.h"
#include "mdi_child.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>

class TestMainWindow : public MDIParentEx {
public:
    explicit TestMainWindow(const wxSize& size = wxSize(1260, 980))
        : MDIParentEx(nullptr, wxID_ANY, "kvro_tarly", wxDefaultPosition, size, wxDEFAULT_FRAME_STYLE, "main")
    {
    }
    void OnChildrenChanged() override {}
};

// A test of windows opened in a shown main window at a fixed "now", with no
// message recorded before it; the window goes and the clock comes back after.
class MainWindowTest : public ::testing::Test {
protected:
    // From SetUp, after REQUIRE_GUI() and the test's data.
    void ShowMainWindow(const wxDateTime& now)
    {
        appclock::set(now);
        testMessages().clear();
        parent = new TestMainWindow(wxSize(1260, 900));
        parent->Show();
        pumpEvents();
    }
    void TearDown() override
    {
        if (parent) parent->Destroy();
        pumpEvents();
        appclock::reset();
    }
    TestMainWindow* parent = nullptr;
};

// Records the items this instance receives while it exists.
class ReceivedItems : public IPCEventHandler {
public:
    ReceivedItems() { registerIPCEventHandler(this); }
    ~ReceivedItems() { unregisterIPCEventHandler(this); }
    void OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat) override
    {
        items.emplace_back(item, std::string(static_cast<const char*>(data), size));
    }
    std::vector<std::pair<wxString, std::string>> items;
};

// The window as the screen shows it, into <bin>/screenshots/<name>.
inline std::filesystem::path saveWindowScreenshot(wxWindow* window, const std::string& name)
{
    const wxRect r = window->GetScreenRect();
    wxBitmap shot(r.width, r.height, 24);
    {
        wxScreenDC screen;
        wxMemoryDC dc(shot);
        dc.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    }
    const std::filesystem::path dir = std::filesystem::path(KT_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    shot.SaveFile((dir / name).string(), wxBITMAP_TYPE_PNG);
    return dir / name;
}

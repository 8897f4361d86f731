// The main window as the app tests start it: over fresh databases when a
// test needs them, with the program's openers when it opens their windows.
#pragma once

#include "db_setup.h"
#include "gui_test.h"
#include "ipc.h"
#include "main_frame.h"
#include "mdi_child.h"
#include "printing.h"
#include "test_support.h"
#include "window_openers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

// The three databases emptied and created anew; false when one was not.
inline bool freshTestDatabases()
{
    resetTestDatabases();
    return openOrCreateJVDb() && openOrCreateVuxDb() && openOrCreateUserDb();
}

struct MainFrameSetup {
    bool freshDatabases = false;
    bool openers = false;
    bool show = true;
};

// A new main window; nullptr, and a failure of the test, when the fresh
// databases were not created.
inline MyFrame* newMainFrame(const MainFrameSetup& setup = {})
{
    if (setup.freshDatabases && !freshTestDatabases()) {
        ADD_FAILURE() << "the test databases were not created";
        return nullptr;
    }
    if (setup.openers) registerWindowOpeners();
    auto* frame = new MyFrame();
    if (setup.show) frame->Show();
    return frame;
}

// Destroys the window and lets the toolkit finish with it.
inline void closeMainFrame(wxWindow* frame)
{
    if (frame) frame->Destroy();
    pumpEvents();
}

// A front tab that prints (two drawers, of 1 and 3 pages) and writes CSV as
// the test asks.
class TestDrawer : public Drawer {
public:
    explicit TestDrawer(int pages) : pages_(pages) {}
    bool Load() override { return true; }
    bool DrawPage(wxGraphicsContext*, int) override { return true; }
    wxSize GetPageSize() const override { return wxSize(210, 297); }
    int GetPageCount() const override { return pages_; }

private:
    int pages_;
};

class PrintableChild : public MDIChildEx, public PrintablePage, public CSVSupportPage, public IPCEventHandler {
public:
    PrintableChild(MDIParentEx* parent, const wxString& name)
        : MDIChildEx(parent, "Printable", name), PrintablePage(this)
    {
    }
    bool CanPrint() override { return printable; }
    bool CreateDrawer(MyPrintout* printout) override
    {
        if (!drawers) return false;
        printout->AddDrawer(std::make_unique<TestDrawer>(1));
        printout->AddDrawer(std::make_unique<TestDrawer>(3));
        return true;
    }
    bool CanWriteCSV() override { return csv; }
    std::optional<std::filesystem::path> WriteCSV() override { return written; }
    void OnIPCEvent(const wxString&, const void*, size_t, wxIPCFormat) override {}
    void ApplyPendingIPCEvents() override { ++applied; }

    bool printable = true;
    bool drawers = true;
    bool csv = true;
    std::optional<std::filesystem::path> written = std::filesystem::path("csv/./D2024010605020811.csv");
    int applied = 0;
};

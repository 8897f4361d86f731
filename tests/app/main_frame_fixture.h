// The main window as the app tests start it: over fresh databases when a
// test needs them, with the program's openers when it opens their windows.
#pragma once

#include "db_setup.h"
#include "gui_test.h"
#include "main_frame.h"
#include "test_support.h"
#include "window_openers.h"

#include <gtest/gtest.h>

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

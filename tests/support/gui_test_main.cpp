// Entry of the tests of windows: the GUI library is started, with the
// program's own application class, when there is a display. Tests that need
// it use REQUIRE_GUI(), which fails under CI rather than skipping, so that a
// missing X server cannot pass silently.
#include "gui_test.h"
#include "message_boxes.h"
#include "test_support.h"

#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
bool gui = false;
}

bool guiAvailable() { return gui; }

bool runningUnderCI()
{
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "false" && std::string(ci) != "0";
}

void pumpEvents(int rounds)
{
    if (!wxTheApp) return;
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

bool waitFor(const std::function<bool()>& done, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        pumpEvents(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    initTestProcess();
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        wxApp::SetInstance(new GuardedApp());
        gui = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }
    int rc;
    if (gui) {
        rc = RUN_ALL_TESTS();
        wxTheApp->OnExit();
        wxEntryCleanup();
    } else {
        wxInitializer wx;
        rc = RUN_ALL_TESTS();
    }
    finishTestProcess();
    return rc;
}

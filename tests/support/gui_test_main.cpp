// Entry of the tests of windows: the GUI library is started, with the
// program's own application class, when there is a display. Tests that need
// it use REQUIRE_GUI(), which fails under CI rather than skipping, so that a
// missing X server cannot pass silently.
#include "gui_test.h"
#include "message_boxes.h"
#include "test_support.h"

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/init.h>
#include <wx/window.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
bool gui = false;

// A wx assertion is a fault of the code under test: the test that trips it
// fails, naming it, instead of going on quietly.
void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " " << msg.utf8_string();
}
}  // namespace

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

void pressKey(wxWindow* at, int keyCode)
{
    wxKeyEvent hook(wxEVT_CHAR_HOOK);
    hook.m_keyCode = keyCode;
    hook.SetEventObject(at);
    if (at->GetEventHandler()->ProcessEvent(hook) && !hook.IsNextEventAllowed()) return;
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = keyCode;
    down.SetEventObject(at);
    at->GetEventHandler()->ProcessEvent(down);
}

void turnWheel(wxWindow* at, int rotation, bool shift)
{
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetEventObject(at);
    wheel.SetPosition(wxPoint(20, 20));
    wheel.m_wheelRotation = rotation;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.m_shiftDown = shift;
    at->GetEventHandler()->ProcessEvent(wheel);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    initTestProcess();
    wxSetAssertHandler(failOnAssert);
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

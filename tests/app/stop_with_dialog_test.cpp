// A stop signal while a modal dialog of the main window is open: the dialog
// ends first, then the program, as without a dialog.
#include "gui_test.h"
#include "ipc.h"
#include "test_support.h"
#include "version.h"
#include "window_by_title.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

wxString u8(const char* s) { return wxString::FromUTF8(s); }

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Polls until `done` holds, for at most a minute (a slow start on a busy machine).
bool waitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 1200; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A key pressed in the window of another client, as a person would: the
// window gets the input focus, then the key.
void pressKey(unsigned long window, KeySym sym, unsigned int modifiers)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d);
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
    XEvent ev{};
    ev.xkey.display = d;
    ev.xkey.window = window;
    ev.xkey.root = DefaultRootWindow(d);
    ev.xkey.time = CurrentTime;
    ev.xkey.same_screen = True;
    ev.xkey.state = modifiers;
    ev.xkey.keycode = XKeysymToKeycode(d, sym);
    for (int type : {KeyPress, KeyRelease}) {
        ev.xkey.type = type;
        XSendEvent(d, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
    }
    XSync(d, False);
    XCloseDisplay(d);
}

TEST(StopWithDialog, SigtermWithTheOptionsDialogOpenEndsTheProgramWithZero)
{
    REQUIRE_GUI();
    const std::string home = makeTempDir("stop");
    installIndexFiles(home);
    const std::string err = (fs::path(home) / "stderr.txt").string();
    // Core input events: the toolkit reads keys through the input extension
    // otherwise, which a sent key does not reach.
    const int pid = startProcessToFiles({binPath("kvro_tarly")}, {"KVRO_TARLY_HOME=" + home, "GDK_CORE_DEVICE_EVENTS=1"},
                                        (fs::path(home) / "stdout.txt").string(), err);
    ASSERT_GT(pid, 0);
    unsigned long main = 0;
    const bool shown = waitFor([&] { return (main = foreignWindowByTitle(u8("ケルヴォ タリー - " KT_VERSION_TEXT))) != 0; });
    if (!shown) ::kill(pid, SIGKILL);
    ASSERT_TRUE(shown) << readFile(err);
    // The options command (Ctrl+O) until its dialog is there: a key sent
    // before the window took the focus is lost.
    bool open = false;
    for (int i = 0; i < 10 && !open; ++i) {
        pressKey(main, XK_o, ControlMask);
        for (int j = 0; j < 100 && !open; ++j) {
            open = foreignWindowByTitle(u8("オプション設定")) != 0;
            if (!open) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (!open) ::kill(pid, SIGKILL);
    ASSERT_TRUE(open) << readFile(err);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitProcessFor(pid, 120), 0) << readFile(err);
    // It ended as a close does: the instance left the list.
    const std::string testsHome = testHome();
    ::setenv("KVRO_TARLY_HOME", home.c_str(), 1);
    EXPECT_TRUE(readIPCInstanceIds().empty());
    ::setenv("KVRO_TARLY_HOME", testsHome.c_str(), 1);
    fs::remove_all(home);
}

}  // namespace

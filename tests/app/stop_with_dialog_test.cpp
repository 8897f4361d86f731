// A stop signal while a modal dialog of the main window is open: the dialog
// ends first, then the program, as without a dialog.
#include "gui_test.h"
#include "ipc.h"
#include "test_support.h"
#include "startup.h"
#include "text_convert.h"
#include "window_by_title.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <signal.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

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
    // Its own windows only: other tests show theirs on the same display.
    // A minute at most: a slow start on a busy machine.
    const bool shown = waitFor([&] { return (main = foreignWindowByTitle(mainFrameTitle(), pid)) != 0; }, 60);
    if (!shown) ::kill(pid, SIGKILL);
    ASSERT_TRUE(shown) << readFile(err);
    // The options command (Ctrl+O) until its dialog is there: a key sent
    // before the window took the focus is lost.
    bool open = false;
    for (int i = 0; i < 10 && !open; ++i) {
        pressKey(main, XK_o, ControlMask);
        open = waitFor([&] { return foreignWindowByTitle(u8("オプション設定"), pid) != 0; }, 5);
    }
    if (!open) ::kill(pid, SIGKILL);
    ASSERT_TRUE(open) << readFile(err);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitProcessFor(pid, 120), 0) << readFile(err);
    // It ended as a close does: the instance left the list.
    ::setenv("KVRO_TARLY_HOME", home.c_str(), 1);  // given back after the test
    EXPECT_TRUE(readIPCInstanceIds().empty());
    fs::remove_all(home);
}

}  // namespace

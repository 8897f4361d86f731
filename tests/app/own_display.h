// An X server of a test's own, with openbox on it when asked: for what a
// window manager decides (placement, stacking, the keyboard), which the
// display the other tests share has none of.
#pragma once

#include "gui_test.h"
#include "test_support.h"
#include "x_windows.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace own_display {

inline std::string programOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// Polls without pumping this process's events: the windows live on another
// display and in other processes.
inline bool pollFor(const std::function<bool()>& done, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

inline std::vector<Window> rootList(Display* d, const char* name)
{
    return windowProperty(d, DefaultRootWindow(d), XInternAtom(d, name, False));
}

// An Xvfb of its own, 1280×800 unless asked for another size, with openbox
// on it when asked.
class OwnDisplay {
public:
    explicit OwnDisplay(bool windowManager, int width = 1280, int height = 800)
        : width_(width), height_(height)
    {
        const std::string xvfb = programOnPath("Xvfb");
        const std::string openbox = programOnPath("openbox");
        if (xvfb.empty() || (windowManager && openbox.empty())) {
            missing = xvfb.empty() ? "Xvfb" : "openbox";
            return;
        }
        server_ = startProcess({xvfb, "-displayfd", "1", "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24",
                                "-nolisten", "tcp", "-ac"}, {},
                               &serverOutput_);
        // The display's number is a line of its own; warnings may come first.
        std::string line;
        for (char c; read(serverOutput_, &c, 1) == 1;) {
            if (c != '\n') {
                line += c;
                continue;
            }
            if (!line.empty() && std::all_of(line.begin(), line.end(), ::isdigit)) break;
            line.clear();
        }
        if (line.empty()) return;
        name = ":" + line;
        x = XOpenDisplay(name.c_str());
        if (!x) return;
        previousHandler_ = XSetErrorHandler(ignoreXError);  // a task's window may go while it is read
        starter = showStarterWindow();
        // Openbox drops a map asked for while it starts: the starter is
        // there before it, and it takes the starter in as it starts.
        if (windowManager) {
            home_ = makeTempDir("taskwm");
            wm_ = startProcessToFiles({openbox}, {"DISPLAY=" + name}, home_ + "/out.txt", home_ + "/err.txt");
        }
        ready = pollFor(
            [&] {
                const auto managed = rootList(x, "_NET_CLIENT_LIST");
                return isViewable(x, starter) &&
                       (!windowManager || std::find(managed.begin(), managed.end(), starter) != managed.end());
            },
            60);
    }
    ~OwnDisplay()
    {
        if (x) {
            XCloseDisplay(x);
            XSetErrorHandler(previousHandler_);
        }
        for (const int pid : {wm_, server_}) {
            if (pid <= 0) continue;
            kill(pid, SIGTERM);
            waitProcess(pid);
        }
        if (serverOutput_ >= 0) close(serverOutput_);
        if (!home_.empty()) std::filesystem::remove_all(home_);
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    // Top-level windows, the lowest first: the window manager's stacking list,
    // else the root's children.
    std::vector<Window> stacking() const
    {
        return wm_ > 0 ? rootList(x, "_NET_CLIENT_LIST_STACKING") : rootChildren(x, DefaultRootWindow(x));
    }
    Window active() const
    {
        const auto w = rootList(x, "_NET_ACTIVE_WINDOW");
        return w.empty() ? 0 : w.front();
    }
    // What a click on the window does under a window manager.
    void activate(Window w) const
    {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 2;
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        XFlush(x);
    }

    std::string missing;  // the program this machine lacks
    std::string name;
    Display* x = nullptr;
    // The main window of the process that starts the tasks: this test
    // process's, spread over the screen as the program's main window is.
    Window starter = 0;
    bool ready = false;  // the starter is shown (and managed)

private:
    Window showStarterWindow() const
    {
        const Window w = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, static_cast<unsigned>(width_),
                                             static_cast<unsigned>(height_), 0, 0, 0xf0f0f0);
        const unsigned long pid = static_cast<unsigned long>(getpid());
        XChangeProperty(x, w, XInternAtom(x, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XStoreName(x, w, "starter");
        XMapWindow(x, w);
        XSync(x, False);
        return w;
    }

    int width_;
    int height_;
    XErrorHandler previousHandler_ = nullptr;
    int server_ = -1;
    int serverOutput_ = -1;
    int wm_ = -1;
    std::string home_;
};

#define REQUIRE_DISPLAY(display)                                                              \
    do {                                                                                      \
        if (!(display).missing.empty()) {                                                     \
            if (runningUnderCI()) FAIL() << (display).missing << " is needed";                \
            GTEST_SKIP() << "no " << (display).missing;                                       \
        }                                                                                     \
        ASSERT_TRUE((display).ready) << "the display " << (display).name << " did not come";     \
    } while (0)

}  // namespace own_display

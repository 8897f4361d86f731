// The program started as a user starts it, on a screen of 800 x 600 under a
// window manager: its main window comes up with its bars, and the toolkit
// has nothing to warn of on the way.
#include "own_display.h"
#include "startup.h"

#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace {

using own_display::OwnDisplay;
using own_display::pollFor;

TEST(StartOnScreen, TheMainWindowComesUpWithoutToolkitWarnings)
{
    REQUIRE_GUI();
    OwnDisplay display(true, 800, 600);
    REQUIRE_DISPLAY(display);
    const std::string home = makeTempDir("startscreen");
    installIndexFiles(home);
    const int pid = startProcessToFiles({binPath("kvro_tarly")}, {"DISPLAY=" + display.name, "KVRO_TARLY_HOME=" + home},
                                        home + "/out.txt", home + "/err.txt");
    ASSERT_GT(pid, 0);
    const std::string title = mainFrameTitle().utf8_string();
    const bool shown = pollFor(
        [&] {
            for (Window w : display.stacking())
                if (windowPid(display.x, w) == pid && isViewable(display.x, w) && windowTitle(display.x, w) == title)
                    return true;
            return false;
        },
        60);
    // The layouts after the window manager gave the window its size.
    if (shown) std::this_thread::sleep_for(std::chrono::seconds(3));
    kill(pid, SIGTERM);
    waitProcessFor(pid, 60);
    const std::string err = readFile(home + "/err.txt");
    EXPECT_TRUE(shown) << err;
    EXPECT_EQ(err.find("Gtk-"), std::string::npos) << err;
    fs::remove_all(home);
}

}  // namespace

// The windows a task process shows (its dialog, its message boxes) stand
// above the window of the process that started it, on a display of its own:
// under openbox also after the user went back to that window, which keeps its
// keyboard; without a window manager as they appear.
#include "own_display.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

using own_display::OwnDisplay;
using own_display::pollFor;

// Whether the window manager holds the window as a modal dialog.
bool modal(Display* d, Window w)
{
    const auto states = listProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM);
    return std::find(states.begin(), states.end(), XInternAtom(d, "_NET_WM_STATE_MODAL", False)) != states.end();
}

class TaskWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = makeTempDir("taskwin");
        installIndexFiles(home);
    }
    void TearDown() override
    {
        if (task > 0) {
            kill(task, SIGTERM);
            waitProcessFor(task, 60);
        }
        fs::remove_all(home);
    }
    // `programFolder`: another than the test's home.
    void start(const OwnDisplay& display, const std::vector<std::string>& args, const std::string& programFolder = {})
    {
        std::vector<std::string> argv{binPath("kvro_tarly")};
        argv.insert(argv.end(), args.begin(), args.end());
        // Attended: its boxes are shown, not written to standard error.
        task = startProcessToFiles(argv,
                                   {"DISPLAY=" + display.name,
                                    "KVRO_TARLY_HOME=" + (programFolder.empty() ? home : programFolder),
                                    "KVRO_TARLY_UNATTENDED="},
                                   home + "/out.txt", home + "/err.txt");
        ASSERT_GT(task, 0);
    }
    std::vector<Window> taskWindows(const OwnDisplay& display) const
    {
        std::vector<Window> out;
        for (Window w : display.stacking())
            if (windowPid(display.x, w) == task && isViewable(display.x, w)) out.push_back(w);
        return out;
    }
    // The task's windows once its message box is there.
    std::vector<Window> waitForBox(const OwnDisplay& display) const
    {
        std::vector<Window> shown;
        pollFor(
            [&] {
                shown = taskWindows(display);
                return std::any_of(shown.begin(), shown.end(),
                                   [&](Window w) { return windowTitle(display.x, w) == "Message"; });
            },
            180);
        return shown;
    }
    static int level(const std::vector<Window>& stacking, Window w)
    {
        return static_cast<int>(std::find(stacking.begin(), stacking.end(), w) - stacking.begin());
    }
    void stop()
    {
        kill(task, SIGTERM);
        waitProcessFor(task, 60);
        task = -1;
    }

    std::string home;
    int task = -1;
};

TEST_F(TaskWindowTest, UnderOpenboxTaskWindowsStayAboveTheStarterWhichKeepsItsKeyboard)
{
    REQUIRE_GUI();
    OwnDisplay display(true);
    REQUIRE_DISPLAY(display);
    const Window starter = display.starter;

    // A program folder that is a file: the box comes before any database.
    const std::string notAFolder = home + "/not-a-folder";
    std::ofstream(notAFolder) << "file\n";
    const struct {
        std::vector<std::string> args;
        std::string programFolder;
    } tasks[] = {
        {{"--vximport"}, {}},                       // no archives: a box alone
        {{"--jvimport"}, {}},                       // no JV data folder: the acquisition window and its error box
        {{"--jvsokuhou", "0B30", "20240101"}, {}},  // nothing to fetch: a box alone
        {{"--vximport"}, notAFolder},               // the start's own box
    };
    for (const auto& [args, programFolder] : tasks) {
        SCOPED_TRACE(args.front() + " " + programFolder);
        start(display, args, programFolder);
        const std::vector<Window> shown = waitForBox(display);
        ASSERT_FALSE(shown.empty()) << readFile(home + "/err.txt");
        // Modal in its own process only, once shown.
        EXPECT_TRUE(pollFor(
            [&] {
                return std::none_of(shown.begin(), shown.end(), [&](Window w) { return modal(display.x, w); });
            },
            30))
            << "a task's window holds the starter's keyboard";

        // The user goes back to the main window: it takes the keyboard, and
        // the task's windows stay in sight above it.
        display.activate(starter);
        EXPECT_TRUE(pollFor([&] { return display.active() == starter; }, 30)) << "the starter has no keyboard";
        XSync(display.x, False);
        const std::vector<Window> stacking = display.stacking();
        for (Window w : shown)
            EXPECT_GT(level(stacking, w), level(stacking, starter)) << windowTitle(display.x, w) << " lies below";
        stop();
    }
}

TEST_F(TaskWindowTest, WithoutWindowManagerTheBoxAppearsAboveTheStarter)
{
    REQUIRE_GUI();
    OwnDisplay display(false);
    REQUIRE_DISPLAY(display);
    const Window starter = display.starter;
    start(display, {"--vximport"});
    const std::vector<Window> shown = waitForBox(display);
    ASSERT_FALSE(shown.empty()) << readFile(home + "/err.txt");
    const std::vector<Window> stacking = display.stacking();
    for (Window w : shown) EXPECT_GT(level(stacking, w), level(stacking, starter));
}

}  // namespace

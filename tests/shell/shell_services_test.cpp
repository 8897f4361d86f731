// The acquisition lock between processes and the start of task processes.
#include "acquisition_lock.h"
#include "gui_test.h"
#include "task_process.h"
#include "test_support.h"
#include "folders.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <wx/app.h>

namespace fs = std::filesystem;

namespace {


TEST(AcquisitionLockTest, OneHolderAtATime)
{
    // The lock is a file of fixed name in the program folder.
    EXPECT_EQ(fs::path(AcquisitionLock::LockFilePath()),
              fs::path(getProgramFolder()) / "kvro_tarly_mutex_jv_importing");
    AcquisitionLock first, second;
    // isAcquisitionRunning reports any holder, including a lock held in this same process.
    EXPECT_FALSE(isAcquisitionRunning());
    ASSERT_TRUE(first.TryLock());
    EXPECT_TRUE(first.IsHeld());
    // While first holds the lock, a second attempt fails even after its bounded wait.
    EXPECT_FALSE(second.TryLock(100));
    EXPECT_TRUE(isAcquisitionRunning());
    first.Unlock();
    // Once released, the lock is taken at once, with no wait.
    EXPECT_TRUE(second.TryLock(0));
    second.Unlock();
    EXPECT_FALSE(isAcquisitionRunning());
}

// With KT_HOLD_ACQUISITION_LOCK set, this test binary holds the lock as an
// acquisition process would, until it is killed.
class LockHolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Without the variable SetUp does nothing, so ordinary runs go straight to their tests.
        if (!std::getenv("KT_HOLD_ACQUISITION_LOCK")) return;
        AcquisitionLock lock;
        // This runs before any test: exit code 2 when the lock cannot be taken, 3 if the process
        // outlives its 120 second hold without being killed.
        if (!lock.TryLock(5000)) std::exit(2);
        std::this_thread::sleep_for(std::chrono::seconds(120));
        std::exit(3);
    }
};
// Registered during static initialisation, so gtest runs SetUp before the first test and owns the
// environment.
const auto* const lockHolder = ::testing::AddGlobalTestEnvironment(new LockHolderEnvironment);

TEST(AcquisitionLockTest, TheLockOfAProcessThatDiesIsFreed)
{
    // The child is this same binary; the filter names a test, but the environment's SetUp holds
    // the lock and never lets it run.
    const int holder = startProcess({binPath("shell_tests"), "--gtest_filter=AcquisitionLockTest.OneHolderAtATime"},
                                    {"KVRO_TARLY_HOME=" + testHome(), "KT_KEEP_HOME=1", "KT_HOLD_ACQUISITION_LOCK=1"});
    ASSERT_GT(holder, 0);
    // Checked only once the child really holds the lock, or the failed TryLock below would prove
    // nothing.
    ASSERT_TRUE(waitFor([] { return isAcquisitionRunning(); }));
    AcquisitionLock lock;
    EXPECT_FALSE(lock.TryLock(100));
    ::kill(holder, SIGKILL);
    // Reaped so that the child is gone for certain; its lock must then be free, though it never
    // called Unlock.
    waitProcess(holder);
    EXPECT_TRUE(lock.TryLock(100));
}

TEST(TaskProcessTest, ArgumentsPassUnquotedAlsoBelowAFolderWithBlanks)
{
    REQUIRE_GUI();
    const fs::path dir = fs::path(makeTempDir("task")) / "with blank";
    fs::create_directories(dir);
    const fs::path shell = dir / "sh";
    // The shell is copied under a folder with a blank, so the program's own path holds a blank.
    fs::copy_file("/bin/sh", shell);
    const fs::path out = dir / "out.txt";
    // Under sh -c the first argument after the script is $0 (the output file), then $1 and $2;
    // "2005 x" must arrive as one argument, giving "--jvimport|2005 x".
    const long pid = startTaskProcess(
        {"-c", "printf '%s|%s' \"$1\" \"$2\" > \"$0\"", wxString::FromUTF8(out.string()), "--jvimport", "2005 x"},
        shell.string());
    ASSERT_GT(pid, 0);
    // The task runs on its own, so the file is read only once it has content.
    ASSERT_TRUE(waitFor([&] { return fs::exists(out) && fs::file_size(out) > 0; }));
    EXPECT_EQ(readFile(out.string()), "--jvimport|2005 x");
    EXPECT_EQ(currentExecutablePath(), binPath("shell_tests"));
    // A program that cannot be started gives pid 0.
    EXPECT_EQ(startTaskProcess({}, (dir / "missing").string()), 0);
}

}  // namespace

namespace {

TEST(AcquisitionStartCursorTest, BusyUntilTheLockIsHeldOrTheTaskHasEnded)
{
    REQUIRE_GUI();
    // The task ends without ever taking the lock.
    {
        // sleep never takes the lock, so the cursor stays busy until the process has ended.
        const long pid = startTaskProcess({"0.3"}, "/bin/sleep");
        ASSERT_GT(pid, 0);
        AcquisitionStartCursor cursor(pid);
        EXPECT_TRUE(wxIsBusy());
        EXPECT_TRUE(waitFor([&] { return !cursor.busy(); }));
        EXPECT_FALSE(wxIsBusy());
        EXPECT_FALSE(isProcessRunning(pid));
    }
    // The task's window holds the lock while the task goes on.
    const long pid = startTaskProcess({"30"}, "/bin/sleep");
    ASSERT_GT(pid, 0);
    {
        AcquisitionStartCursor cursor(pid);
        AcquisitionLock lock;
        // The yields let the cursor check at least once; with no lock held and the task still
        // running, it must still be busy.
        for (int i = 0; i < 3; ++i) wxTheApp->Yield(true);
        EXPECT_TRUE(cursor.busy());
        // This process takes the lock, as the task's window would; the cursor then ends although
        // the task goes on.
        ASSERT_TRUE(lock.TryLock());
        EXPECT_TRUE(waitFor([&] { return !cursor.busy(); }));
        EXPECT_FALSE(wxIsBusy());
        EXPECT_TRUE(isProcessRunning(pid));
    }
    // A watch that goes away ends its cursor.
    {
        // The lock was released at the end of the block above and the task still runs, so only the
        // cursor's destruction can end the busy state.
        AcquisitionStartCursor cursor(pid);
        EXPECT_TRUE(wxIsBusy());
    }
    EXPECT_FALSE(wxIsBusy());
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_TRUE(waitFor([&] { return !isProcessRunning(pid); }));
}

}  // namespace

namespace {

// A reporting task runs without a person, is read while it runs (a task that
// fills its pipe still ends), and its last line comes back once it ended.
TEST(ReportingTaskTest, TheLastLineComesBackAfterTheEnd)
{
    REQUIRE_GUI();
    struct Case {
        const char* script;
        const char* line;
    };
    // The environment marks the run as unattended; trailing blank lines are skipped; 300000 bytes
    // of zeros must be drained while the task runs, and $0 ("last words") is printed last without
    // a newline; a task with no output still reports, with an empty line.
    const Case cases[] = {
        {"echo \"$KVRO_TARLY_UNATTENDED\"", "1"},
        {"echo first; printf 'no data\\n\\n'", "no data"},
        {"head -c 300000 /dev/zero; echo to standard error >&2; printf '\\n%s' \"$0\"", "last words"},
        {"exit 3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        bool ended = false;
        wxString line = "(none)";
        const long pid = startReportingTaskProcess({"-c", c.script, "last words"}, [&](const wxString& l) {
            ended = true;
            line = l;
        }, "/bin/sh");
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(waitFor([&] { return ended; }, 60));
        EXPECT_EQ(line, wxString::FromUTF8(c.line));
    }
    bool called = false;
    // A program that fails to start gives 0 and never calls back, even after events are handled.
    EXPECT_EQ(startReportingTaskProcess({}, [&](const wxString&) { called = true; }, "/nonexistent/program"), 0);
    pumpEvents();
    EXPECT_FALSE(called);
}

}  // namespace

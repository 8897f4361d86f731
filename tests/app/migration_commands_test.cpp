// The three commands that take over the predecessor's data, over its
// installation in the Wine prefix's default folder.
#include "db_setup.h"
#include "dbaccess.h"
#include "folders.h"
#include "gui_test.h"
#include "idx_files.h"
#include "ipc.h"
#include "jv_test_support.h"
#include "main_frame_fixture.h"
#include "message_service.h"
#include "predecessor_fixture.h"
#include "task_process.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Each test gets fresh databases, an empty Dat folder, cleared messages and a new Wine prefix. The
// predecessor is installed under the prefix's drive_c/KVRO2005, and WINEPREFIX points the commands
// there.
class MigrationCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        ASSERT_TRUE(freshTestDatabases());
        // No index files of an earlier migration in this process.
        fs::remove_all(getDatFolder());
        // testMessages records the notices shown and hands out the queued choices and answers in
        // order.
        testMessages().clear();
        // IndexFilesAllCopiedEndEveryInstance waits for exactly one listed instance, so leftover
        // entries would spoil that count.
        pruneIPCInstances();
        const std::string prefix = makeTempDir("wine");
        setenv("WINEPREFIX", prefix.c_str(), 1);
        installation = prefix + "/drive_c/KVRO2005";
        predecessor::writeInstallation(installation);
        // The default folder is taken.
        testMessages().choices = {Answer::Yes};
    }
    void TearDown() override
    {
        // Clears the recording starter set by the VUX test so no later test runs with it.
        unsetenv("WINEPREFIX");
        setTaskStarter(nullptr);
    }
    // Runs a command of a new main window; true when the window then closed.
    bool run(void (MyFrame::*handler)(wxCommandEvent&), int id)
    {
        // The window stays hidden; only the command's effects are checked.
        auto* frame = newMainFrame({.show = false});
        bool gone = false;
        // Only the frame's own destroy event counts; Skip lets the frame's other destroy handling
        // run as usual.
        frame->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == frame) gone = true;
            e.Skip();
        });
        // The handler is called directly through the member pointer, without dispatching the
        // event.
        wxCommandEvent ev(wxEVT_MENU, id);
        (frame->*handler)(ev);
        // A close the handler asked for takes effect only once events are pumped.
        pumpEvents();
        // The flag is read before any close, and only a frame that is still there is closed here.
        const bool closed = gone;
        if (!closed) closeMainFrame(frame);
        return closed;
    }
    std::string installation;
};

}  // namespace

TEST_F(MigrationCommandTest, IndexFilesAllCopiedEndEveryInstance)
{
    // A second program instance shares the test home; the wait of up to 60 seconds ends once it is
    // the only listed instance.
    installIndexFiles(testHome());
    const int program = startProcess({binPath("kvro_tarly")}, {"KVRO_TARLY_HOME=" + testHome()});
    ASSERT_TRUE(waitFor([] { return readIPCInstanceIds().size() == 1; }, 60));

    // true means the command closed the main window after copying.
    EXPECT_TRUE(run(&MyFrame::OnMigrateSpeedIdx, ID_MigrateSpeedIdx));
    ASSERT_EQ(testMessages().notices.size(), 2u);
    EXPECT_TRUE(testMessages().notices[1].StartsWith(
        wxString::FromUTF8("スピード指数の移行が完了しました。\n指数再読み込みのため、ソフトを終了します。\n\n"
                           "置き換えたファイル:\n")))
        << testMessages().notices[1];
    EXPECT_TRUE(testMessages().notices[1].Contains(wxString::FromUTF8("置き換える前のファイルの保存先")))
        << testMessages().notices[1];
    // Each of the seven index files in the Dat folder now holds the predecessor's text.
    for (const char* name : {"QelKijun.dat", "QelBaba.dat", "QelSlow.dat", "QelKyori.dat", "QelLevel.dat",
                             "QelPace.dat", "QelClass.dat"})
        EXPECT_EQ(readFile(getDatFolder() + "/" + name), predecessor::indexFileText(name)) << name;
    // The other instance ends by itself; a kill only keeps a failure from hanging.
    int status = -1;
    // WNOHANG polling returns the child's pid only once it has exited.
    const bool ended = waitFor([&] { return ::waitpid(program, &status, WNOHANG) == program; }, 60);
    // A kill followed by a blocking wait reaps a process that did not end within the time limit.
    if (!ended) ::kill(program, SIGKILL), ::waitpid(program, &status, 0);
    // Passes only when the other instance ended by itself with status 0.
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Some files taken: the program ends so that every instance loads them; none
// taken: nothing changed and the program goes on.
TEST_F(MigrationCommandTest, AFileNotTakenIsNamedAndTheProgramEndsOnlyWhenOthersWereTaken)
{
    // With one index file gone the missing file is reported, but the others are still copied, so
    // the window still closes.
    fs::remove(fs::path(installation) / "Dat/QelKyori.dat");
    EXPECT_TRUE(run(&MyFrame::OnMigrateSpeedIdx, ID_MigrateSpeedIdx));
    ASSERT_EQ(testMessages().notices.size(), 2u);
    EXPECT_TRUE(testMessages().notices[1].StartsWith(
        wxString::FromUTF8("スピード指数移行時に以下のエラーが発生しました。\n\n距離指数ファイルが見つかりませんでした。\n")))
        << testMessages().notices[1];

    // The six remaining files get the content "garbage". This time no file is replaced and the
    // window stays open.
    for (const char* name : {"QelKijun.dat", "QELBABA.DAT", "qelslow.dat", "QelLevel.dat", "QelPace.dat", "QelClass.DAT"})
        predecessor::writeFile(installation, std::string("Dat/") + name, "garbage");
    // The first run used up the queued Yes, so it is queued again.
    testMessages().clear();
    testMessages().choices = {Answer::Yes};
    EXPECT_FALSE(run(&MyFrame::OnMigrateSpeedIdx, ID_MigrateSpeedIdx));
    ASSERT_EQ(testMessages().notices.size(), 2u);
    EXPECT_TRUE(testMessages().notices[1].EndsWith(
        wxString::FromUTF8("どのファイルも置き換えていません。今の指数ファイルをそのまま使います。")))
        << testMessages().notices[1];
}

TEST_F(MigrationCommandTest, UserDataShowsTheJoinedReport)
{
    // The user-data migration leaves the window open; the second notice is the prefix followed by
    // the joined report, word for word.
    predecessor::addRunnersAndAnOldMark();
    EXPECT_FALSE(run(&MyFrame::OnMigrateUserData, ID_MigrateUserData));
    ASSERT_EQ(testMessages().notices.size(), 2u);
    EXPECT_EQ(testMessages().notices[1],
              wxString::FromUTF8(std::string("ユーザーデータの移行時にいくつかのエラーを検出しました。\n\n")
                                 + predecessor::kJoinedReport));
}

TEST_F(MigrationCommandTest, ArchivesOfTheVx3FormAreCopiedAndOkStartsTheImport)
{
    std::vector<std::vector<wxString>> started;
    // Records each argument list instead of starting a process, and answers 4242.
    setTaskStarter([&](const std::vector<wxString>& args) {
        started.push_back(args);
        return 4242L;
    });
    // OK at the question about continuing with the import.
    testMessages().answers = {true};
    run(&MyFrame::OnMigrateVux, ID_MigrateVux);
    // Only the lb archive is copied into the VUX data folder; the xb one is not.
    EXPECT_TRUE(fs::exists(getVxdataFolder() + "/vx3_lb123456.lzh"));
    EXPECT_FALSE(fs::exists(getVxdataFolder() + "/vx3_xb123456.lzh"));
    EXPECT_EQ(started, (std::vector<std::vector<wxString>>{{"--vximport"}}));
    ASSERT_EQ(testMessages().notices.size(), 2u);
    EXPECT_EQ(testMessages().notices[1],
              wxString::FromUTF8("1個のVUXコメントファイルをケルヴォ2005のバックアップから移行しました。\n"
                                 "続けてデータの読み込みを行います。"));

    // With the xb archive alone: the no-target text with OK only, nothing started.
    fs::remove(getVxdataFolder() + "/vx3_lb123456.lzh");
    // The lb archive goes from both the target and the backup, leaving only the xb archive in the
    // installation.
    fs::remove(fs::path(installation) / "VxData/Backup/VX3_LB123456.LZH");
    testMessages().clear();
    testMessages().choices = {Answer::Yes};
    testMessages().answers = {true};
    run(&MyFrame::OnMigrateVux, ID_MigrateVux);
    EXPECT_EQ(testMessages().answers.size(), 1u);  // no OK/Cancel question
    // The starter recorded nothing new.
    EXPECT_EQ(started.size(), 1u);
    ASSERT_EQ(testMessages().notices.size(), 2u);
    EXPECT_TRUE(testMessages().notices[1].StartsWith(wxString::FromUTF8("移行の対象となるファイルが見つかりませんでした。")));
    EXPECT_FALSE(fs::exists(getVxdataFolder() + "/vx3_xb123456.lzh"));
}

TEST_F(MigrationCommandTest, CancelAtTheFirstQuestionDoesNothing)
{
    // Cancel is the first choice handed out: one notice, and no index file reaches the Dat folder.
    testMessages().choices = {Answer::Cancel};
    EXPECT_FALSE(run(&MyFrame::OnMigrateSpeedIdx, ID_MigrateSpeedIdx));
    EXPECT_EQ(testMessages().notices.size(), 1u);
    EXPECT_FALSE(fs::exists(getDatFolder() + "/QelBaba.dat"));
}

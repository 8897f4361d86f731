// The command line, and the executable's task modes as whole processes.
#include "gui_test.h"
#include "main_frame.h"
#include "ipc.h"
#include "ipc_items.h"
#include "startup.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <wx/translation.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The program name goes first so the list reads like a real argv.
CommandLine parse(std::vector<const char*> args)
{
    std::vector<wxString> v{"kvro_tarly"};
    for (const char* a : args) v.push_back(a);
    return parseCommandLine(v);
}

// The toolkit's own texts read Japanese; figures keep the decimal point.
TEST(JapaneseLocale, StockTextsJapaneseFiguresUnchanged)
{
    // LC_ALL is kept so it can be restored, because a found Japanese locale sets it (checked
    // below).
    const char* before = std::getenv("LC_ALL");
    const std::string kept = before ? before : "";
    const bool found = chooseJapaneseLocale();
    loadJapaneseTexts();
    EXPECT_EQ(wxGetTranslation("&Yes"), wxString::FromUTF8("はい (&Y)"));
    EXPECT_EQ(wxGetTranslation("Cancel"), wxString::FromUTF8("キャンセル"));
    // Both wxString::Format and snprintf must still write a decimal point under the chosen locale.
    EXPECT_EQ(wxString::Format("%0.1f %.2f", 1.5, 12.25), "1.5 12.25");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", 2.5);
    EXPECT_STREQ(buf, "2.5");
    if (found) EXPECT_STREQ(std::getenv("LC_ALL"), "ja_JP.UTF-8");
    // Puts back the earlier LC_ALL and unsets LANGUAGE so later tests run without a language
    // setting.
    if (before) setenv("LC_ALL", kept.c_str(), 1); else unsetenv("LC_ALL");
    unsetenv("LANGUAGE");
}

TEST(CommandLine, OnlyTheFirstArgumentSelectsExactly)
{
    // Each case gives the expected mode and start year; 1986 is the year whenever no exact
    // four-digit second argument follows --jvimport.
    const struct {
        std::vector<const char*> args;
        TaskMode mode;
        int year;
    } cases[] = {
        {{}, TaskMode::Interactive, 1986},
        {{"--jvimport"}, TaskMode::JVImport, 1986},
        {{"--jvimport", "2005"}, TaskMode::JVImport, 2005},
        {{"--jvimport", "05"}, TaskMode::JVImport, 1986},
        {{"--jvimport", "20050"}, TaskMode::JVImport, 1986},
        {{"--jvimport", "abcd"}, TaskMode::JVImport, 1986},
        {{"--jvsokuhou", "0B11"}, TaskMode::JVSokuhou, 1986},
        {{"--jvsokuhou_with_notification", "0B11", "20241228"}, TaskMode::JVSokuhouWithNotification, 1986},
        {{"--vximport"}, TaskMode::VuxImport, 1986},
        {{"--extractdb"}, TaskMode::ExtractDb, 1986},
        {{"--testdb"}, TaskMode::TestDb, 1986},
        {{"--vercheck", "1.2.0"}, TaskMode::Interactive, 1986},
        {{"--JVIMPORT"}, TaskMode::Interactive, 1986},
        {{"-jvimport"}, TaskMode::Interactive, 1986},
        {{"2005", "--jvimport"}, TaskMode::Interactive, 1986},
    };
    for (const auto& c : cases) {
        const CommandLine cl = parse(c.args);
        // A failure names the first argument, or "(none)" for an empty line.
        EXPECT_EQ(cl.mode, c.mode) << (c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(cl.setupStartYear, c.year);
    }
}

// The executable in a program folder of its own.
class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override { home = makeTempDir("proc"); }
    // Prepends the binary and gives it this test's folder and unattended mode. Without
    // withDisplay, DISPLAY is empty so the process has no display. Returns the exit status and
    // fills out when given.
    int run(std::vector<std::string> args, bool withDisplay = false, std::string* out = nullptr)
    {
        args.insert(args.begin(), binPath("kvro_tarly"));
        std::vector<std::string> env{"KVRO_TARLY_HOME=" + home, "KVRO_TARLY_UNATTENDED=1"};
        if (!withDisplay) env.push_back("DISPLAY=");
        return runProcess(args, env, out);
    }
    std::string home;
};

TEST_F(ProcessTest, ExtractDbOnAnEmptyFolderCreatesTheDatabasesAndSucceeds)
{
    std::string out;
    EXPECT_EQ(run({"--extractdb"}, false, &out), 0) << out;
    for (const char* f : {"kvro_tarly_v2.fdb", "kvro_tarly_vux.fdb", "kvro_tarly_user.fdb"})
        EXPECT_TRUE(fs::exists(fs::path(home) / "db" / f)) << f;
    // A second run over databases that already exist still ends with 0.
    EXPECT_EQ(run({"--extractdb"}, false, &out), 0) << out;
}

// An archive made with "zip -r" has folder entries; a broken one names its entry.
TEST_F(ProcessTest, ExtractDbWithAnArchiveOfFolderEntries)
{
    const std::string archive = (fs::path(home) / "SQLRESOURCE").string();
    writeSqlResourceWithFolderEntries(archive);
    std::string out;
    EXPECT_EQ(run({"--extractdb"}, false, &out), 0) << out;
    for (const char* f : {"kvro_tarly_v2.fdb", "kvro_tarly_vux.fdb", "kvro_tarly_user.fdb"})
        EXPECT_TRUE(fs::exists(fs::path(home) / "db" / f)) << f;

    fs::remove_all(fs::path(home) / "db");
    // A folder entry plus an SQL file holding an incomplete statement: exit 255, the entry named,
    // and no v2 database left behind.
    writeZip(archive, {{"init/", ""}, {"init/broken.sql", "CREATE TABLE"}});
    EXPECT_EQ(run({"--extractdb"}, false, &out), 255);
    EXPECT_NE(out.find("init/broken.sql"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(fs::path(home) / "db" / "kvro_tarly_v2.fdb"));
}

TEST_F(ProcessTest, ExtractDbFailureExitsWith255)
{
    fs::create_directories(fs::path(home) / "db");
    // A zip named after the v2 database whose only entry is "nothing" makes the extraction fail
    // with 255, and the zip stays in place.
    writeZip((fs::path(home) / "db" / "KVRO_TARLY_V2.FDB.zip").string(), {{"nothing", "x"}});
    EXPECT_EQ(run({"--extractdb"}), 255);
    EXPECT_TRUE(fs::exists(fs::path(home) / "db" / "KVRO_TARLY_V2.FDB.zip"));
}

TEST_F(ProcessTest, ABrokenDatabaseEndsTheStartWith255)
{
    fs::create_directories(fs::path(home) / "db");
    // A user database file holding plain text stops the start with 255 and some output.
    std::ofstream(fs::path(home) / "db" / "kvro_tarly_user.fdb") << "not a database";
    std::string out;
    EXPECT_EQ(run({"--extractdb"}, false, &out), 255);
    EXPECT_FALSE(out.empty());  // the engine's text
}

TEST_F(ProcessTest, AProgramFolderThatCannotBeWrittenIsToldByNameAndEndsWith255)
{
    std::ofstream(fs::path(home) / "plain") << "x";
    // A folder below a regular file can never be created.
    std::vector<std::string> folders{(fs::path(home) / "plain" / "kvro").string()};  // under a regular file
    if (::geteuid() != 0) {  // root writes into a read-only folder all the same
        fs::create_directories(fs::path(home) / "read-only");
        fs::permissions(fs::path(home) / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
        folders.push_back((fs::path(home) / "read-only").string());
    }
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        std::string out;
        EXPECT_EQ(runProcess({binPath("kvro_tarly"), "--extractdb"},
                             {"KVRO_TARLY_HOME=" + folder, "KVRO_TARLY_UNATTENDED=1", "DISPLAY="}, &out),
                  255);
        // The message names the folder inside 「」, says it cannot be written and names
        // KVRO_TARLY_HOME.
        EXPECT_NE(out.find(wxString::FromUTF8("「" + folder + "」").utf8_string()), std::string::npos) << out;
        EXPECT_NE(out.find(wxString::FromUTF8("書き込みができません").utf8_string()), std::string::npos) << out;
        EXPECT_NE(out.find("KVRO_TARLY_HOME"), std::string::npos) << out;
        EXPECT_EQ(out.find("fblock"), std::string::npos) << out;  // no engine wording, no temporary names
    }
    fs::permissions(home, fs::perms::owner_all);
}

TEST_F(ProcessTest, TheMainWindowStartsOnAScreenOf800PixelsWithoutAGtkWarning)
{
    REQUIRE_GUI();  // xvfb-run is there wherever the window tests run
    installIndexFiles(home);
    const std::string err = (fs::path(home) / "stderr.txt").string();
    // "$0" and "$1" receive the binary and the stderr path as shell arguments, so neither is
    // quoted inside the script. exec makes the returned pid that of xvfb-run.
    const int pid = startProcess({"/bin/sh", "-c", "exec xvfb-run -a -s '-screen 0 800x600x24' \"$0\" 2>\"$1\"",
                                  binPath("kvro_tarly"), err},
                                 {"KVRO_TARLY_HOME=" + home});
    ASSERT_GT(pid, 0);
    // Points this process's instance list at the child's home so its entry can be read.
    setenv("KVRO_TARLY_HOME", home.c_str(), 1);
    bool listed = false;
    // 1200 tries 50 ms apart: up to a minute for the instance to appear.
    for (int i = 0; i < 1200 && !listed; ++i) {
        listed = !readIPCInstanceIds().empty();
        if (!listed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(listed) << readFile(err);
    // Each answer comes from the running event loop, after the window was laid out.
    for (int i = 0; i < 3; ++i) ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kUserSetting, nullptr, 0);
    ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kCloseAll, nullptr, 0);
    // kCloseAll must end the program normally, and stderr must contain none of the listed
    // warnings.
    EXPECT_EQ(waitProcess(pid), 0);
    const std::string text = readFile(err);
    for (const char* noise : {"Gtk-", "GLib-", "Gdk-", "CRITICAL", "WARNING", "Negative content width"})
        EXPECT_EQ(text.find(noise), std::string::npos) << text;
}

TEST_F(ProcessTest, TaskModesEndAsTaskProcesses)
{
    REQUIRE_GUI();
    // With a display available, the task modes still end with their own exit codes: 255 for this
    // import, 0 for the extraction.
    EXPECT_EQ(run({"--jvimport", "2005"}, true), 255);
    EXPECT_EQ(run({"--extractdb"}, true), 0);
}

TEST(MainFrame, TitleNameAndPlacement)
{
    REQUIRE_GUI();
    auto* frame = new MyFrame();
    EXPECT_EQ(frame->GetTitle(), wxString::FromUTF8("ケルヴォ タリー - 1.3.1"));
    EXPECT_EQ(frame->GetName(), "frame");
    EXPECT_EQ(frame->GetSize(), wxSize(1024, 768));
    // Destroy is the toolkit's way to end a top-level window.
    frame->Destroy();
}

}  // namespace

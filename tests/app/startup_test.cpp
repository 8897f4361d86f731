// The command line, and the executable's task modes as whole processes.
#include "gui_test.h"
#include "kvro_tarly.h"
#include "startup.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

CommandLine parse(std::vector<const char*> args)
{
    std::vector<wxString> v{"kvro_tarly"};
    for (const char* a : args) v.push_back(a);
    return parseCommandLine(v);
}

TEST(CommandLine, OnlyTheFirstArgumentSelectsExactly)
{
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
        EXPECT_EQ(cl.mode, c.mode) << (c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(cl.setupStartYear, c.year);
    }
}

// The executable in a program folder of its own.
class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override { home = makeTempDir("proc"); }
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
    EXPECT_EQ(run({"--extractdb"}, false, &out), 0) << out;
}

TEST_F(ProcessTest, ExtractDbFailureExitsWith255)
{
    fs::create_directories(fs::path(home) / "db");
    writeZip((fs::path(home) / "db" / "KVRO_TARLY_V2.FDB.zip").string(), {{"nothing", "x"}});
    EXPECT_EQ(run({"--extractdb"}), 255);
    EXPECT_TRUE(fs::exists(fs::path(home) / "db" / "KVRO_TARLY_V2.FDB.zip"));
}

TEST_F(ProcessTest, ABrokenDatabaseEndsTheStartWith255)
{
    fs::create_directories(fs::path(home) / "db");
    std::ofstream(fs::path(home) / "db" / "kvro_tarly_user.fdb") << "not a database";
    std::string out;
    EXPECT_EQ(run({"--extractdb"}, false, &out), 255);
    EXPECT_FALSE(out.empty());  // the engine's text
}

TEST_F(ProcessTest, TaskModesEndAsTaskProcesses)
{
    REQUIRE_GUI();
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
    frame->Destroy();
}

}  // namespace

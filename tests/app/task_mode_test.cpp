// The acquisition task modes as whole processes: lock, dialog, end code, poke.
#include "acquisition_lock.h"
#include "gui_test.h"
#include "test_support.h"
#include "dbaccess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

bool waitFor(const std::function<bool()>& done, int seconds)
{
    for (int i = 0; i < seconds * 20; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

class TaskModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = makeTempDir("task");
        installIndexFiles(home);
        log = (fs::path(home) / "peer.log").string();
    }
    void TearDown() override
    {
        if (peer > 0) {
            kill(peer, SIGTERM);
            waitProcess(peer);
        }
    }
    // An instance that writes what it receives to the log.
    void startPeer()
    {
        peer = startProcess({binPath("shell_tests"), "--gtest_filter=IpcTest.InstanceListFormat"},
                            {"KVRO_TARLY_HOME=" + home, "KT_KEEP_HOME=1", "KT_IPC_PEER_LOG=" + log});
        ASSERT_TRUE(waitFor([&] { return fs::exists(fs::path(home) / "ipc.dat") && fs::file_size(fs::path(home) / "ipc.dat") == 10; }, 30));
    }
    int run(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv{binPath("kvro_tarly")};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProcess(argv, {"KVRO_TARLY_HOME=" + home, "KVRO_TARLY_UNATTENDED=1"});
    }
    std::string peerLog() const { return readFile(log); }

    std::string home, log;
    int peer = -1;
};

TEST_F(TaskModeTest, AcquisitionFillsTheDatabaseAndTellsTheRunningInstances)
{
    REQUIRE_GUI();
    ASSERT_EQ(runProcess({binPath("jvgen"), "--out", (fs::path(home) / "JVDATA").string(), "--seed", "3", "--years",
                          "2021-2021", "--types", "RA,SE"}),
              0);
    startPeer();
    EXPECT_EQ(run({"--jvimport", "2021"}), 255);
    EXPECT_NE(peerLog().find("first jvimport"), std::string::npos) << peerLog();
    setenv("KVRO_TARLY_HOME", home.c_str(), 1);
    dbaccess::closeCachedAttachments();
    EXPECT_GT(ibppGet<int>(sqlExecute<DbId::JV>("SELECT count(*) FROM race").front(), 1), 0);
    dbaccess::closeCachedAttachments();
}

TEST_F(TaskModeTest, RealTimeOddsOfADayAreFetchedAndTold)
{
    REQUIRE_GUI();
    std::string out;
    ASSERT_EQ(runProcess({binPath("jvgen"), "--out", (fs::path(home) / "JVDATA").string(), "--seed", "5", "--years",
                          "2021-2021", "--day", "sunday", "--phase", "card"},
                         {}, &out),
              0);
    const size_t at = out.find("day ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string day = out.substr(at + 4, 8);
    EXPECT_EQ(run({"--jvimport", "2021"}), 255);  // the cards
    startPeer();
    EXPECT_EQ(run({"--jvsokuhou", "0B30", day}), 255);
    EXPECT_NE(peerLog().find("first Sokuhou 0B30 " + day + "\n"), std::string::npos) << peerLog();
    setenv("KVRO_TARLY_HOME", home.c_str(), 1);
    dbaccess::closeCachedAttachments();
    EXPECT_GT(ibppGet<int>(sqlExecute<DbId::JV>("SELECT count(*) FROM odds WHERE sanrentan IS NOT NULL").front(), 1), 0);
    dbaccess::closeCachedAttachments();
}

TEST_F(TaskModeTest, ASecondAcquisitionEndsAtOnceAndTellsNobody)
{
    REQUIRE_GUI();
    startPeer();
    setenv("KVRO_TARLY_HOME", home.c_str(), 1);
    AcquisitionLock lock;
    ASSERT_TRUE(lock.TryLock(100));
    EXPECT_EQ(run({"--jvimport"}), 255);
    EXPECT_EQ(run({"--jvsokuhou", "0B11", "20210103"}), 255);
    lock.Unlock();
    EXPECT_EQ(peerLog(), "");
}

TEST_F(TaskModeTest, RealTimeModesSendThePairText)
{
    REQUIRE_GUI();
    fs::create_directories(fs::path(home) / "JVDATA");  // set up, but without data
    startPeer();
    // nothing to fetch: the plain mode tells nobody, the notification mode tells
    EXPECT_EQ(run({"--jvsokuhou", "0B11", "20210103", "0B14"}), 255);
    EXPECT_EQ(peerLog(), "");
    EXPECT_EQ(run({"--jvsokuhou_with_notification", "0B11", "20210103", "0B14", "20210103", "0B12", "20210103", "T"}), 255);
    EXPECT_NE(peerLog().find("first SokuhouWithNotification 0B11 20210103 0B14 20210103 0B12 20210103 T\n"),
              std::string::npos)
        << peerLog();
    EXPECT_EQ(run({"--jvsokuhou", "0B11"}), 255);  // no pair at all
}

TEST(AcquisitionWithoutJVData, EndsAsAnErrorNamingTheFolderAndWritesNoAcquisitionState)
{
    REQUIRE_GUI();
    const std::string home = makeTempDir("nojv");
    const std::string jvdata = (fs::path(home) / "JVDATA").string();
    std::string out;
    const int code = runProcess({binPath("kvro_tarly"), "--jvimport"},
                                {"KVRO_TARLY_HOME=" + home, "KVRO_TARLY_UNATTENDED=1", "KVRO_TARLY_JVDATA="}, &out);
    EXPECT_NE(code, 0);
    EXPECT_NE(out.find(jvdata), std::string::npos) << out;
    EXPECT_NE(out.find("(-201)"), std::string::npos) << out;
    EXPECT_NE(out.find("KVRO_TARLY_JVDATA"), std::string::npos) << out;
    EXPECT_EQ(out.find(wxString::FromUTF8("完了").utf8_string()), std::string::npos) << out;

    setenv("KVRO_TARLY_HOME", home.c_str(), 1);
    dbaccess::closeCachedAttachments();
    EXPECT_EQ(ibppGet<int>(sqlExecute<DbId::JV>("SELECT count(*) FROM jvsetup WHERE state<>0").front(), 1), 0);
    EXPECT_EQ(ibppGet<int>(sqlExecute<DbId::JV>("SELECT count(*) FROM jvupdate WHERE fromtime IS NOT NULL").front(), 1),
              0);
    dbaccess::closeCachedAttachments();
}

}  // namespace

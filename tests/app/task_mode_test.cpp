// The acquisition task modes as whole processes: lock, dialog, end code, poke.
#include "acquisition_lock.h"
#include "gui_test.h"
#include "test_support.h"
#include "dbaccess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <thread>
#include <algorithm>
#include <functional>

namespace fs = std::filesystem;

namespace {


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

    // An unattended task whose standard output and error go to files.
    int startTask(const std::string& taskHome, const std::vector<std::string>& args,
                  const std::vector<std::string>& env = {})
    {
        std::vector<std::string> argv{binPath("kvro_tarly")};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> vars{"KVRO_TARLY_HOME=" + taskHome, "KVRO_TARLY_UNATTENDED=1"};
        vars.insert(vars.end(), env.begin(), env.end());
        return startProcessToFiles(argv, vars, (fs::path(taskHome) / "out.txt").string(),
                                   (fs::path(taskHome) / "err.txt").string());
    }
    // The exit status, or -2 when the task still runs after `seconds` (it is killed then).
    static int waitTask(int pid, int seconds) { return waitProcessFor(pid, seconds); }
    static std::string out(const std::string& taskHome) { return readFile((fs::path(taskHome) / "out.txt").string()); }
    static std::string err(const std::string& taskHome) { return readFile((fs::path(taskHome) / "err.txt").string()); }
    void makeData(const std::string& taskHome)
    {
        ASSERT_EQ(runProcess({binPath("jvgen"), "--out", (fs::path(taskHome) / "JVDATA").string(), "--seed", "3",
                              "--years", "2021-2021", "--types", "RA,SE,UM"}),
                  0);
    }
    // The rows of `from` (a table, with a condition or not) in a task's home.
    static int storedCount(const std::string& taskHome, const std::string& from)
    {
        setenv("KVRO_TARLY_HOME", taskHome.c_str(), 1);
        dbaccess::closeCachedAttachments();
        const int n = ibppGet<int>(sqlExecute<DbId::JV>("SELECT count(*) FROM " + from).front(), 1);
        dbaccess::closeCachedAttachments();
        return n;
    }
    // Rows of the tables the set-up fills, and the set-up's bookkeeping.
    static std::string storedRows(const std::string& taskHome)
    {
        std::string text;
        for (const char* from : {"race", "raceuma", "uma", "jvsetup WHERE state=2"})
            text += std::string(from) + ": " + std::to_string(storedCount(taskHome, from)) + "; ";
        return text;
    }
    // storedRows after a set-up of makeData's files never stopped: made by
    // the first process of the build that asks, read by the later ones.
    std::string wholeRows()
    {
        const BuildCache cache("whole-setup-rows.txt",
                               {binPath("kvro_tarly"), binPath("jvgen"), binPath("SQLRESOURCE")});
        if (cache.ready()) return readFile(cache.path());
        const std::string whole = makeTempDir("whole");
        makeData(whole);
        EXPECT_EQ(waitTask(startTask(whole, {"--jvimport", "2021"}), 600), 255);
        EXPECT_EQ(out(whole), "completed\n") << err(whole);
        const std::string rows = storedRows(whole);
        if (HasFailure()) return rows;
        const std::string kept = (fs::path(whole) / "rows.txt").string();
        std::ofstream(kept) << rows;
        cache.keep(kept);
        return rows;
    }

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

// Unattended, nothing waits for a person: a start that cannot open its
// databases ends by itself, the message on standard error and its text as
// the closing line on standard output.
TEST_F(TaskModeTest, UnattendedStartThatCannotOpenEndsWithTheMessage)
{
    REQUIRE_GUI();
    struct Case {
        const char* name;
        const char* file;  // under the program folder
        std::string content;
    };
    const Case cases[] = {
        {"damaged database", "db/kvro_tarly_v2.fdb", std::string(70000, '\x5a')},
        {"damaged SQL archive", "SQLRESOURCE", "PK\x03\x04 not an archive"},
    };
    for (const Case& c : cases) {
        const std::string taskHome = makeTempDir("unattended");
        fs::create_directories(fs::path(taskHome) / "db");
        std::ofstream(fs::path(taskHome) / c.file, std::ios::binary) << c.content;
        const int pid = startTask(taskHome, {"--jvimport"});
        EXPECT_EQ(waitTask(pid, 60), 255) << c.name;
        std::string line = out(taskHome);
        ASSERT_FALSE(line.empty()) << c.name;
        EXPECT_EQ(line.find('\n'), line.size() - 1) << c.name << ": " << line;
        line.pop_back();
        std::string said = err(taskHome);
        std::replace(said.begin(), said.end(), '\n', ' ');
        EXPECT_NE(said.find(line), std::string::npos) << c.name << ": " << line << " / " << said;
        for (const char* fixed : {"completed", "no data", "stopped"}) EXPECT_NE(line, fixed) << c.name;
    }
}

// SIGTERM stops an unattended set-up as its stop button would: the file being
// read completes and is committed, the resume point stays, nobody is told;
// the next run goes on from there to the same rows as a run never stopped.
TEST_F(TaskModeTest, UnattendedSetupStoppedBySignalResumesToTheSameRows)
{
    REQUIRE_GUI();
    makeData(home);
    startPeer();
    const fs::path paused = fs::path(home) / "paused";
    const int pid = startTask(home, {"--jvimport", "2021"}, {"KVRO_TARLY_JVFAULTS=pause:2:2=" + paused.string()});
    ASSERT_TRUE(waitFor([&] { return fs::exists(paused) && fs::file_size(paused) > 0; }, 300)) << err(home);
    std::string pausedFile = readFile(paused.string());
    pausedFile.pop_back();
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    fs::remove(paused);
    EXPECT_EQ(waitTask(pid, 300), 255);
    EXPECT_EQ(out(home), "stopped\n") << err(home);
    EXPECT_EQ(peerLog(), "");
    setenv("KVRO_TARLY_HOME", home.c_str(), 1);
    dbaccess::closeCachedAttachments();
    const auto resume = sqlExecute<DbId::JV>("SELECT resumefile FROM jvsetup WHERE state=1");
    ASSERT_EQ(resume.size(), 1u);
    EXPECT_EQ(ibppGet<std::string>(resume.front(), 1), pausedFile);
    dbaccess::closeCachedAttachments();

    EXPECT_EQ(waitTask(startTask(home, {"--jvimport", "2021"}), 600), 255);
    EXPECT_EQ(out(home), "completed\n") << err(home);
    EXPECT_EQ(storedRows(home), wholeRows());
}

// A record the record check refuses does not hold the set-up back: the rest
// is stored, the other instances are told, and the one line says how many
// records were left out and where; the box on standard error says it too.
TEST_F(TaskModeTest, UnattendedSetupWithARefusedRecordCompletesAndSaysWhere)
{
    REQUIRE_GUI();
    makeData(home);
    fs::path raFile;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(home) / "JVDATA"))
        if (e.path().filename().string().find("_RACE_RA") != std::string::npos) raFile = e.path();
    ASSERT_FALSE(raFile.empty());
    std::string records = readFile(raFile.string());
    ASSERT_GT(records.size(), 2 * 1272u);
    records.replace(1272 + 25, 2, "00");  // the second race: race number 0
    std::ofstream(raFile, std::ios::binary) << records;
    startPeer();
    EXPECT_EQ(waitTask(startTask(home, {"--jvimport", "2021"}), 600), 255);
    const std::string place = "ファイル「" + raFile.filename().string().substr(15) + "」の2件目";
    EXPECT_EQ(out(home), "completed, records left out: 1 (" + place + ")\n") << err(home);
    EXPECT_NE(err(home).find("不正なため取り込まなかったレコード: 1件\n" + place + ":\n　レコードのキーが不正です"),
              std::string::npos)
        << err(home);
    EXPECT_NE(peerLog().find("first jvimport"), std::string::npos) << peerLog();
    const std::string whole = makeTempDir("whole");
    makeData(whole);
    EXPECT_EQ(waitTask(startTask(whole, {"--jvimport", "2021"}), 600), 255);
    ASSERT_EQ(out(whole), "completed\n") << err(whole);
    EXPECT_EQ(storedCount(home, "race"), storedCount(whole, "race") - 1);
    EXPECT_EQ(storedCount(home, "raceuma"), storedCount(whole, "raceuma"));
    EXPECT_EQ(storedCount(home, "jvsetup WHERE state<>2"), 0);
}

// The moments of a fresh start, each holding from its beginning on, so that
// a slow poll cannot miss it.
bool has(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(p, ec);
}

bool anyIn(const fs::path& dir)
{
    std::error_code ec;
    return fs::exists(dir, ec) && !fs::is_empty(dir, ec);
}

bool catchesSigterm(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

struct Moment {
    const char* name;
    bool (*reached)(int pid, const fs::path& db);
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

// One test per moment, so that they run side by side.
class FreshStartStoppedTest : public TaskModeTest, public ::testing::WithParamInterface<Moment> {};

// SIGTERM at any moment of a fresh start, the creation of the databases
// included, stops the task: "stopped", no half-made file, and the next start
// completes to the rows of a start never stopped.
TEST_P(FreshStartStoppedTest, UnattendedFreshStartStoppedBySignalStopsCleanly)
{
    REQUIRE_GUI();
    const std::string whole = wholeRows();
    ASSERT_FALSE(HasFailure());

    const Moment& m = GetParam();
    const std::string taskHome = makeTempDir("fresh");
    makeData(taskHome);
    const fs::path db = fs::path(taskHome) / "db";
    const int pid = startTask(taskHome, {"--jvimport", "2021"});
    ASSERT_TRUE(waitFor([&] { return m.reached(pid, db); }, 300)) << m.name << ": " << err(taskHome);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitTask(pid, 300), 255) << m.name;
    EXPECT_EQ(out(taskHome), "stopped\n") << m.name << ": " << err(taskHome);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(db, ec))
        EXPECT_EQ(e.path().filename().string().find(".creating."), std::string::npos) << m.name;

    EXPECT_EQ(waitTask(startTask(taskHome, {"--jvimport", "2021"}), 600), 255) << m.name;
    EXPECT_EQ(out(taskHome), "completed\n") << m.name << ": " << err(taskHome);
    EXPECT_EQ(storedRows(taskHome), whole) << m.name;
}

INSTANTIATE_TEST_SUITE_P(
    Moments, FreshStartStoppedTest,
    ::testing::Values(
        Moment{"TheProgramHasItsHandler", [](int pid, const fs::path&) { return catchesSigterm(pid); }},
        Moment{"TheJVDatabaseIsBeingCreated", [](int, const fs::path& db) { return anyIn(db); }},
        Moment{"TheCommentDatabaseIsBeingCreated",
               [](int, const fs::path& db) { return has(db / "kvro_tarly_v2.fdb"); }},
        Moment{"TheUserDatabaseIsBeingCreated", [](int, const fs::path& db) { return has(db / "kvro_tarly_vux.fdb"); }},
        Moment{"TheDatabasesAreThere", [](int, const fs::path& db) { return has(db / "kvro_tarly_user.fdb"); }}),
    [](const ::testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

}  // namespace

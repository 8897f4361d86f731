// A set-up task whose program folder lies on a file system that is full, or
// becomes full while it runs: it ends with an error naming the folder, never
// with a signal, and keeps its resume point.
#include "dbaccess.h"
#include "jv_test_support.h"
#include "jvimport_run.h"
#include "jvsetup_thread.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Runners of a day at every course, at least `records` of them.
std::vector<std::string> manyRunners(int monthDay, long long records)
{
    std::vector<std::string> out;
    RaceKey k;
    k.year = 2021;
    k.monthDay = monthDay;
    for (int place = 1; static_cast<long long>(out.size()) < records; ++place) {
        k.place = (place < 10 ? "0" : "") + std::to_string(place);
        for (k.raceNum = 1; k.raceNum <= 12; ++k.raceNum)
            for (int h = 1; h <= 18; ++h) out.push_back(seRecord(k, h));
    }
    return out;
}

class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!small.mounted()) GTEST_SKIP() << small.skipReason();
        // Only RACE is left to set up.
        freshJVDatabase();
        jvExecute("UPDATE jvsetup SET state=2 WHERE spec<>?", {"RACE"});
        jvExecute("UPDATE jvupdate SET fromtime=? WHERE spec<>?", {"20220401120001", "RACE"});
        dbaccess::closeCachedAttachments();
        fs::create_directories(fs::path(small.path()) / "db");
        fs::copy_file(dbFilePath(DbId::JV), taskDb());
        // The first file closes a commit group by its records alone.
        folder.addFile("RACE", "20210201120000", "SE2021G.jvd", manyRunners(201, JVSetupThread::kGroupRecords));
        RaceKey k;
        k.monthDay = 301;
        folder.addFile("RACE", "20210301120000", "RA2021A.jvd", {raRecord(k)});
        // Far more pages than the database file holds free.
        folder.addFile("RACE", "20210601120000", "SE2021H.jvd", manyRunners(601, JVSetupThread::kGroupRecords));
    }
    std::string taskDb() const { return (fs::path(small.path()) / "db" / "kvro_tarly_v2.fdb").string(); }
    // The set-up as a task process with its program folder on the small file
    // system; `fault` a fault plan text.
    int startTask(const std::string& fault = {})
    {
        std::vector<std::string> env{"KVRO_TARLY_HOME=" + small.path(), "KVRO_TARLY_JVDATA=" + folder.path()};
        if (!fault.empty()) env.push_back("KVRO_TARLY_JVFAULTS=" + fault);
        return startProcessToFiles({binPath("kt_jvimport_cli"), "2021"}, env, outFile, outFile);
    }
    // The task's database in place of this process's JV database.
    void takeTaskDb()
    {
        dbaccess::closeCachedAttachments();
        fs::copy_file(taskDb(), dbFilePath(DbId::JV), fs::copy_options::overwrite_existing);
    }

    SmallFileSystem small{"96m"};
    JVDataFolder folder;
    const std::string outFile = makeTempDir("full_disk_out") + "/out.txt";
};

}  // namespace

TEST_F(FullDiskTest, AnAttachmentOnAFullDiskEndsWithTheFolderAndTheRoomNeeded)
{
    small.fill();
    const int status = waitProcessFor(startTask(), 60);
    EXPECT_EQ(status, 1);  // not a signal
    const std::string out = readFile(outFile);
    EXPECT_NE(out.find("フォルダ " + small.path() + "/fblock のファイルシステムに空きがありません"), std::string::npos)
        << out;
    EXPECT_NE(out.find("必要 16 MB"), std::string::npos) << out;

    small.unfill();
    takeTaskDb();
    EXPECT_EQ(jvQuery("SELECT state,resumefile FROM jvsetup WHERE spec='RACE'"), (Rows{{"0", "<null>"}}));
}

TEST_F(FullDiskTest, ADiskFilledDuringASetupFailsTheFileRollsBackItsGroupAndKeepsTheResumePoint)
{
    const std::string marker = makeTempDir("pause") + "/paused";
    // Inside the third file: the first one is committed, the second one is
    // in the open group.
    const int pid = startTask("pause:RACE:3:2=" + marker);
    ASSERT_GT(pid, 0);
    while (!fs::exists(marker)) {
        int status = 0;
        ASSERT_NE(waitpid(pid, &status, WNOHANG), pid) << readFile(outFile);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    small.fill();
    fs::remove(marker);
    EXPECT_EQ(waitProcessFor(pid, 300), 1);  // not a signal
    const std::string out = readFile(outFile);
    EXPECT_NE(out.find("207 SE2021H.jvd"), std::string::npos) << out;
    EXPECT_NE(out.find("フォルダ " + small.path() + "/db のファイルシステムに空きがありません"), std::string::npos) << out;
    EXPECT_EQ(out.find("206"), std::string::npos) << out;

    small.unfill();
    takeTaskDb();
    EXPECT_EQ(jvQuery("SELECT state,resumefile FROM jvsetup WHERE spec='RACE'"), (Rows{{"1", "SE2021G.jvd"}}));
    const int firstFile = jvCount("raceuma");
    EXPECT_EQ(firstFile, static_cast<int>(manyRunners(201, JVSetupThread::kGroupRecords).size()));
    EXPECT_EQ(jvCount("race"), 0);  // the second file went with its group

    // With room again the set-up goes on from there.
    JVFaultPlan plan;
    UseFileJVLink use(folder.path(), plan);
    JVImportProgressLog log;
    log.importThread = std::make_unique<JVSetupThread>(&log, 2021);
    ASSERT_EQ(runJVImportToEnd(*log.importThread), JVImportStep::Finished);
    log.importThread.reset();
    const std::vector<int> kinds = log.kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), JVImportKind::ResumeSkipped), 1);
    EXPECT_EQ(jvCount("raceuma"), 2 * firstFile);
    EXPECT_EQ(jvCount("race"), 1);
    EXPECT_EQ(jvCount("jvsetup", "state<>2"), 0);
}

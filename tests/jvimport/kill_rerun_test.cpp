// An update task killed while its pages go out to the file, or whose writes
// fail from some page on as on a full disk, then a rerun that completes:
// every table must come out whole, as after a run that was never stopped.
// The kill or the failure falls at a chosen page write (a preloaded library
// counts them), so that the file holds what a kill -9 or a full disk leaves
// at that moment: some pages of the run written, the rest only in the
// process's cache.
#include "dbaccess.h"
#include "ibpp_tuning.h"
#include "jv_test_support.h"
#include "test_support.h"
#include "writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

// A week of two courses as the data service holds it on `today`.
std::vector<jvgen::StoreFile> weekFiles(int year, int month, int day)
{
    jvgen::WorldOptions w;
    w.seed = 7;
    w.today = jvgen::dayNumber(year, month, day);
    w.weeks = 1;
    w.coursesPerDay = 2;
    w.racesPerCourse = 12;
    jvgen::StoreOptions o;
    o.spec.clear();
    o.types = {"RA", "SE"};
    return jvgen::aroundToday(jvgen::World(w), o);
}

// Per table with a primary key: the rows a natural scan counts and those its
// key's index reaches, where they differ.
std::vector<std::string> scanAndKeyDiffer()
{
    std::vector<std::string> out;
    JVReader jv;
    const auto keys = jv.query(
        "SELECT TRIM(c.rdb$relation_name), TRIM(c.rdb$index_name), TRIM(s.rdb$field_name) FROM rdb$relation_constraints c "
        "JOIN rdb$index_segments s ON s.rdb$index_name=c.rdb$index_name AND s.rdb$field_position=0 "
        "JOIN rdb$relations r ON r.rdb$relation_name=c.rdb$relation_name "
        "WHERE c.rdb$constraint_type='PRIMARY KEY' AND COALESCE(r.rdb$system_flag,0)=0");
    for (const auto& k : keys) {
        const std::string t = "\"" + k[0] + "\"";
        const std::string natural = jv.query("SELECT count(*) FROM " + t).at(0).at(0);
        const std::string byKey = jv.query("SELECT count(*) FROM (SELECT 1 AS x FROM " + t + " PLAN (" + t + " ORDER \""
                                           + k[1] + "\") ORDER BY \"" + k[2] + "\")")
                                       .at(0)
                                       .at(0);
        if (natural != byKey) out.push_back(k[0] + " natural " + natural + " by key " + byKey);
    }
    return out;
}

class KillRerunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshJVDatabase();
        for (const jvgen::StoreFile& f : weekFiles(2024, 3, 6)) jvgen::writeStoreFile(folder.path(), f);
        ASSERT_EQ(runSetupOverFolder(folder.path(), 2021), "");
        // The next week's newer files wait for the update.
        std::set<std::string> stored;
        for (const auto& e : fs::recursive_directory_iterator(fs::path(folder.path()) / "store"))
            if (e.is_regular_file()) stored.insert(e.path().filename().string().substr(0, 14));
        for (const jvgen::StoreFile& f : weekFiles(2024, 3, 13))
            if (f.stamp > *stored.rbegin()) jvgen::writeStoreFile(folder.path(), f);
        dbaccess::closeCachedAttachments();
        fs::copy_file(dbFilePath(DbId::JV), setUp);
    }

    void restoreSetUp()
    {
        dbaccess::closeCachedAttachments();
        fs::copy_file(setUp, dbFilePath(DbId::JV), fs::copy_options::overwrite_existing);
    }

    // The update as a task process, killed after its `killAt`th write into
    // the database file (0: never), or failing that write and every later
    // one with `failFrom`; its exit status, -1 when killed.
    int runTask(long killAt, long failFrom = 0)
    {
        dbaccess::closeCachedAttachments();
        return runTaskKilledAtWrite({}, folder.path(), fs::canonical(dbFilePath(DbId::JV)).string(), killAt, writeLog,
                                    failFrom);
    }

    // A full validation of the JV database that changes nothing: its errors,
    // and what it warns of.
    static long warningsOfTheFile(IBPP::ValidationWarnings& warnings)
    {
        dbaccess::closeCachedAttachments();
        IBPP::Database db = makeDbHandle(dbFilePath(DbId::JV));
        return IBPP::Validate(db, false, &warnings);
    }

    long writesCounted()
    {
        long n = 0;
        std::ifstream(writeLog) >> n;
        return n;
    }

    JVDataFolder folder;
    JVFaultPlan plan;
    QuickClock clock;
    const std::string scratch = makeTempDir("kill_rerun");
    const std::string setUp = scratch + "/setup.fdb";
    const std::string writeLog = scratch + "/writes";
};

TEST_F(KillRerunTest, RerunAfterAKillOrAFullDiskAmongThePageWritesLeavesEveryTableWhole)
{
    ASSERT_EQ(runTask(0), 0);
    const long writes = writesCounted();
    ASSERT_GT(writes, 20);
    const auto whole = jvTableChecksums();
    ASSERT_TRUE(scanAndKeyDiffer().empty());

    struct Case {
        bool kill;    // else the writes fail from there on
        int percent;  // of the writes of a whole run: early, among and late in those of its commit
    };
    const Case cases[] = {{true, 30}, {true, 45}, {true, 55}, {true, 65}, {true, 80}, {false, 55}, {false, 70}};
    for (const Case& c : cases) {
        const long at = writes * c.percent / 100;
        SCOPED_TRACE(std::string(c.kill ? "killed at" : "failing from") + " write " + std::to_string(at) + " of "
                     + std::to_string(writes));
        restoreSetUp();
        if (c.kill) {
            ASSERT_EQ(runTask(at), -1);
            ASSERT_EQ(writesCounted(), at);
        } else {
            // The task ends with an error of its own; the writes before went out.
            ASSERT_EQ(runTask(0, at), 1);
            ASSERT_EQ(writesCounted(), at - 1);
        }

        IBPP::ValidationWarnings killed, repaired;
        warningsOfTheFile(killed);
        ASSERT_GT(killed.pages, 0);
        // A run that ends at its open has repaired the file and written
        // nothing: the pages the kill left marked in use with nothing to
        // reach them are freed.
        plan.failOpen(jvresult::Cancelled);
        JVImportProgressLog repairOnly;
        ASSERT_EQ(runUpdateOverFolder(folder.path(), plan, clock, repairOnly), JVImportStep::Stopped);
        EXPECT_EQ(warningsOfTheFile(repaired), 0);
        EXPECT_LT(repaired.pages, killed.pages);
        JVImportProgressLog rerun;
        ASSERT_EQ(runUpdateOverFolder(folder.path(), plan, clock, rerun), JVImportStep::Finished) << describeJVImportProgress(rerun.reports.back());
        EXPECT_EQ(rerun.reports.back().kind, JVImportKind::Completed);
        EXPECT_EQ(scanAndKeyDiffer(), std::vector<std::string>{});
        EXPECT_TRUE(sameTables(jvTableChecksums(), whole));
        EXPECT_FALSE(jvHoldsDeadWork());
        // Backing out the killed run's work as the rerun meets it may leave
        // pages nothing reaches again, but never an error.
        IBPP::ValidationWarnings warnings;
        EXPECT_EQ(warningsOfTheFile(warnings), 0);
    }
}

}  // namespace

// Set-up and update end to end: the file-based JV-Link over a JV data folder,
// the step machines, the importers and the JV database.
#include "db_setup.h"
#include "dbaccess.h"
#include "jv_test_support.h"
#include "jvimport_run.h"
#include "jvsetup_thread.h"
#include "jvupdate_thread.h"
#include "render.h"
#include "test_support.h"
#include "text_convert.h"
#include "masters.h"
#include "world.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

class EveryOtherSecond : public JVImportClock {
public:
    long long wallSeconds() override { return ++reads / 2; }
    void sleepMs(int) override {}
    long long reads = 0;
};

// One file of the stored RACE spec.
struct WorldFile {
    std::string stamp;
    std::string name;  // as gets returns it
    std::vector<std::string> records;
};

std::vector<std::string> raceDay(int year, int monthDay, char type, int races, int runners)
{
    std::vector<std::string> out;
    for (int r = 1; r <= races; ++r) {
        RaceKey k;
        k.year = year;
        k.monthDay = monthDay;
        k.raceNum = r;
        if (type == 'R') out.push_back(raRecord(k, '7', "レース" + std::to_string(r)));
        else
            for (int h = 1; h <= runners; ++h) out.push_back(seRecord(k, h));
    }
    return out;
}

// Eight files: two of 2020, three of 2021, three of 2022.
std::vector<WorldFile> eightFiles()
{
    return {
        {"20200105120000", "RA2020A.jvd", raceDay(2020, 105, 'R', 3, 0)},
        {"20200105120001", "SE2020A.jvd", raceDay(2020, 105, 'S', 3, 4)},
        {"20210301120000", "RA2021A.jvd", raceDay(2021, 301, 'R', 3, 0)},
        {"20210301120001", "SE2021A.jvd", raceDay(2021, 301, 'S', 3, 4)},
        {"20210601120000", "RA2021B.jvd", raceDay(2021, 601, 'R', 2, 0)},
        {"20220110120000", "SE2021B.jvd", raceDay(2021, 601, 'S', 2, 5)},
        {"20220401120000", "RA2022A.jvd", raceDay(2022, 401, 'R', 3, 0)},
        {"20220401120001", "SE2022A.jvd", raceDay(2022, 401, 'S', 3, 4)},
    };
}

// Race codes and runner keys of the records of some files.
std::pair<std::set<std::string>, std::set<std::string>> keysOf(const std::vector<WorldFile>& files)
{
    std::set<std::string> races, runners;
    for (const WorldFile& f : files)
        for (const std::string& r : f.records) {
            const std::string code = r.substr(11, 10) + r.substr(25, 2);
            if (r.compare(0, 2, "RA") == 0) races.insert(code);
            else runners.insert(code + " " + r.substr(30, 10));
        }
    return {races, runners};
}

class AcquisitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshJVDatabase();
        plan.clear();
        files = eightFiles();
        for (const WorldFile& f : files) folder.addFile("RACE", f.stamp, f.name, f.records);
    }
    void addFile(const WorldFile& f)
    {
        files.push_back(f);
        folder.addFile("RACE", f.stamp, f.name, f.records);
    }
    int runSetup(int year, JVImportProgressLog& log)
    {
        return runOverFolder<JVSetupThread>(folder.path(), plan, clock, log, year);
    }
    int runUpdate(JVImportProgressLog& log) { return runUpdateOverFolder(folder.path(), plan, clock, log); }
    std::pair<std::set<std::string>, std::set<std::string>> storedKeys()
    {
        std::set<std::string> races, runners;
        for (const auto& row : jvQuery("SELECT racecode FROM race")) races.insert(row[0]);
        for (const auto& row : jvQuery("SELECT racecode,umacode FROM raceuma")) runners.insert(row[0] + " " + row[1]);
        return {races, runners};
    }
    // Every column but the time of the last write.
    static Rows dump(JVReader& jv, const std::string& table, const std::string& order)
    {
        Rows rows = jv.query("SELECT * FROM " + table + " ORDER BY " + order);
        for (auto& r : rows) r.pop_back();
        return rows;
    }
    static Rows dump(const std::string& table, const std::string& order)
    {
        JVReader jv;
        return dump(jv, table, order);
    }
    Rows positions() { return jvQuery("SELECT spec,state,startyear,resumefile FROM jvsetup ORDER BY spec"); }
    static constexpr const char* kFromTimes = "SELECT spec,fromtime FROM jvupdate ORDER BY spec";
    Rows fromTimes() { return jvQuery(kFromTimes); }
    std::string fromTime(const std::string& spec)
    {
        return jvQuery("SELECT fromtime FROM jvupdate WHERE spec=?", {spec}).at(0).at(0);
    }
    // RACE set up from 2021 and read up to its second file, before the
    // record was kept.
    void raceReadToItsSecondFile()
    {
        jvExecute({"UPDATE jvsetup SET state=2,startyear=2021 WHERE spec='RACE'",
                   "UPDATE jvupdate SET fromtime='20210301120001' WHERE spec='RACE'",
                   "INSERT INTO jvfileseed(spec) VALUES('RACE')"});
    }
    // Marks every spec but RACE as set up up to `stamp`.
    void othersDone(const std::string& stamp)
    {
        jvExecute("UPDATE jvsetup SET state=2 WHERE spec<>?", {"RACE"});
        jvExecute("UPDATE jvupdate SET fromtime=? WHERE spec<>?", {stamp, "RACE"});
    }
    // A fresh database whose other specs are done and whose RACE is to be
    // set up from 2021, or (`update`) was read up to its second file; and
    // the run that reads RACE on.
    std::function<int(JVImportProgressLog&)> freshRun(bool update)
    {
        freshJVDatabase();
        othersDone("20220401120001");
        if (update) raceReadToItsSecondFile();
        return [this, update](JVImportProgressLog& log) { return update ? runUpdate(log) : runSetup(2021, log); };
    }

    JVDataFolder folder;
    JVFaultPlan plan;
    EveryOtherSecond clock;
    std::vector<WorldFile> files;
};

// The kinds of one spec's share of a run: 200, per file 201, any 202, 203, then 206.
::testing::AssertionResult wellFormedSpec(const std::vector<int>& kinds, int files)
{
    size_t i = 0;
    auto fail = [&](const std::string& what) {
        std::string seen;
        for (int k : kinds) seen += std::to_string(k) + " ";
        return ::testing::AssertionFailure() << what << " at " << i << " in " << seen;
    };
    if (kinds.empty() || kinds[i++] != 200) return fail("no 200");
    for (int f = 0; f < files; ++f) {
        if (i >= kinds.size() || kinds[i++] != 201) return fail("no 201");
        while (i < kinds.size() && kinds[i] == 202) ++i;
        if (i >= kinds.size() || kinds[i++] != 203) return fail("no 203");
    }
    if (i >= kinds.size() || kinds[i++] != 206) return fail("no 206");
    if (i != kinds.size()) return fail("more kinds");
    return ::testing::AssertionSuccess();
}

int countKind(const JVImportProgressLog& log, int kind)
{
    const auto kinds = log.kinds();
    return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind));
}

// Splits a set-up's kinds at every 206 (one group per spec).
std::vector<std::vector<int>> perSpec(const std::vector<int>& kinds)
{
    std::vector<std::vector<int>> parts(1);
    for (int k : kinds) {
        parts.back().push_back(k);
        if (k == 206) parts.emplace_back();
    }
    if (parts.back().empty()) parts.pop_back();
    return parts;
}

}  // namespace

TEST_F(AcquisitionTest, SetupFromAStartYearStoresExactlyThatDataAndItsPositions)
{
    JVImportProgressLog log;
    ASSERT_EQ(runSetup(2021, log), JVImportStep::Finished);

    const std::vector<WorldFile> fetched(files.begin() + 2, files.end());
    EXPECT_EQ(storedKeys(), keysOf(fetched));
    EXPECT_EQ(jvCount("raceuma"), 12 + 10 + 12);
    EXPECT_EQ(jvQuery("SELECT state,resumefile FROM jvsetup WHERE spec='RACE'"), (Rows{{"2", "<null>"}}));
    EXPECT_EQ(jvCount("jvsetup", "state<>2"), 0);
    EXPECT_EQ(fromTime("RACE"), "20220401120001");
    // Specs without data are done, and the update reads them from the start year.
    EXPECT_EQ(fromTime("DIFN"), "20210000000000");

    // DIFN BLDN HOSN HOYU YSCH, then RACE, then TOKU SLOP.
    const auto parts = perSpec(log.kinds());
    ASSERT_EQ(parts.size(), 8u);
    for (size_t s = 0; s < parts.size(); ++s) EXPECT_TRUE(wellFormedSpec(parts[s], s == 5 ? 6 : 0)) << s;
    EXPECT_NE(std::count(parts[5].begin(), parts[5].end(), 202), 0);
    EXPECT_EQ(log.reports.front().message, wxString::FromUTF8("データ「DIFN」の取得中(1/8)"));
    EXPECT_EQ(log.reports.back().message, wxString::FromUTF8("データの取得が完了しました。"));
    const auto firstDone = std::find_if(log.reports.begin(), log.reports.end(),
                                        [](const JVImportProgressState& r) { return r.kind == 206; });
    EXPECT_TRUE(firstDone->message.empty());  // 206 of an earlier spec
}

TEST_F(AcquisitionTest, AnInterruptedSetupResumesAfterItsLastCommittedFile)
{
    JVImportProgressLog whole;
    ASSERT_EQ(runSetup(2021, whole), JVImportStep::Finished);
    const Rows races = dump("race", "racecode");
    const Rows runners = dump("raceuma", "racecode,umacode");

    freshJVDatabase();
    plan.failGets(4, 2, -201, 1, "RACE");
    JVImportProgressLog first;
    ASSERT_EQ(runSetup(2021, first), JVImportStep::Stopped);
    EXPECT_EQ(countKind(first, 207), 1);
    EXPECT_EQ(jvQuery("SELECT state,startyear,resumefile FROM jvsetup WHERE spec='RACE'"),
              (Rows{{"1", "2021", "RA2021B.jvd"}}));
    EXPECT_EQ(storedKeys(), keysOf({files[2], files[3], files[4]}));

    JVImportProgressLog second;
    ASSERT_EQ(runSetup(2021, second), JVImportStep::Finished);
    const auto kinds = second.kinds();
    EXPECT_EQ(std::vector<int>(kinds.begin(), kinds.begin() + 4), (std::vector<int>{200, 205, 205, 205}));
    EXPECT_EQ(second.reports.front().message, wxString::FromUTF8("データ「RACE」の取得中(6/8)"));
    EXPECT_EQ(dump("race", "racecode"), races);
    EXPECT_EQ(dump("raceuma", "racecode,umacode"), runners);
    EXPECT_EQ(jvCount("jvsetup", "state<>2"), 0);
}

// Runs the set-up as a task process until it reaches the pause point
// `fault` (a fault plan item without its marker), then kills it.
::testing::AssertionResult killSetupAt(const std::string& folder, const std::string& fault)
{
    const std::string marker = makeTempDir("pause") + "/paused";
    dbaccess::closeCachedAttachments();
    const int pid = startProcess({binPath("kt_jvimport_cli"), "2021"},
                                 {"KVRO_TARLY_HOME=" + testHome(), "KVRO_TARLY_JVDATA=" + folder,
                                  "KVRO_TARLY_JVFAULTS=" + fault + "=" + marker});
    if (pid <= 0) return ::testing::AssertionFailure() << "not started";
    // Waits for the marker, or for the process to end without reaching it.
    for (;;) {
        if (fs::exists(marker)) break;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return ::testing::AssertionFailure() << fault << " not reached";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(pid, SIGKILL);
    waitProcess(pid);
    return ::testing::AssertionSuccess();
}

// A file big enough to close a commit group by its records alone.
WorldFile groupFile()
{
    WorldFile f{"20210201120000", "SE2021G.jvd", {}};
    RaceKey k;
    k.year = 2021;
    k.monthDay = 201;
    for (int place = 1; f.records.size() < static_cast<size_t>(JVSetupThread::kGroupRecords); ++place) {
        k.place = (place < 10 ? "0" : "") + std::to_string(place);
        for (k.raceNum = 1; k.raceNum <= 12; ++k.raceNum)
            for (int h = 1; h <= 18; ++h) f.records.push_back(seRecord(k, h));
    }
    return f;
}

// One generated meeting day of 2021, the same in every file made from it.
const jvgen::World& oneDayWorld()
{
    static const jvgen::World world = [] {
        jvgen::WorldOptions wo;
        wo.seed = 5;
        wo.firstYear = wo.lastYear = 2021;
        wo.daysPerYear = 1;
        wo.coursesPerDay = 1;
        return jvgen::World(wo);
    }();
    return world;
}

// The odds and votes of every type (INTEGER arrays) of generated races, in
// one file.
WorldFile oddsFile()
{
    const jvgen::World& world = oneDayWorld();
    WorldFile f{"20210301120002", "OD2021A.jvd", {}};
    for (const char* type : {"O1", "O2", "O3", "O4", "O5", "O6", "H1", "H6"})
        for (const jvgen::Race& race : world.races())
            for (std::string& r : jvgen::raceRecords(world, race, type, '7')) f.records.push_back(std::move(r));
    return f;
}

// Master records of every type for the races of the odds file's day, as
// of `made`. The later edition withdraws some keys, withdraws others and
// puts them again, and changes the rest.
WorldFile masterFile(const std::string& stamp, const std::string& name, const std::string& made, bool later)
{
    const jvgen::World& world = oneDayWorld();
    std::vector<int> races(world.races().size());
    for (size_t i = 0; i < races.size(); ++i) races[i] = static_cast<int>(i);
    WorldFile f{stamp, name, {}};
    for (const std::string& type : jvgen::masterTypes()) {
        int n = 0;
        for (int subject : jvgen::masterSubjects(world, type, races))
            for (std::string& r : jvgen::masterRecords(world, type, subject, 0, made, '1')) {
                std::string gone = r;
                gone[2] = '0';
                const int kind = later ? n++ % 3 : 2;
                if (kind == 1) f.records.push_back(gone);
                f.records.push_back(r);
                if (kind == 0) f.records.push_back(gone);
            }
    }
    return f;
}

namespace {

// One way a set-up is interrupted before a rerun.
struct Interruption {
    const char* name;
    std::string fault;   // a pause point of the task process; empty: `readError` in this process
    int readErrorFile;   // file whose second record fails to read
    std::string resume;  // the resume point left behind; empty: as the group's time decides
};

void PrintTo(const Interruption& i, std::ostream* os) { *os << i.name; }

// Each way on its own, so that they run side by side: the uninterrupted
// set-up that they all end like is made once for the build.
class InterruptedSetupTest : public AcquisitionTest, public ::testing::WithParamInterface<Interruption> {
protected:
    void SetUp() override
    {
        AcquisitionTest::SetUp();
        othersDone("20220401120001");
        addFile(groupFile());  // RACE files: 1 SE2021G, 2 RA2021A, 3 SE2021A, 4 RA2021B, ..., 9 SE2022A
        addFile(oddsFile());   // 4 OD2021A, 5 RA2021B, ..., 10 SE2022A
        // 6 MS2021A after RA2021B, 8 MS2022A after SE2021B: the masters of a
        // key in two files of one group.
        addFile(masterFile("20210601120002", "MS2021A.jvd", "20210601", false));
        addFile(masterFile("20220110120002", "MS2022A.jvd", "20220110", true));
    }
};

}  // namespace

TEST_P(InterruptedSetupTest, EndsWithTheRowsOfAnUninterruptedOne)
{
    cachedJVDatabase("uninterrupted-setup", [&] {
        JVImportProgressLog whole;
        ASSERT_EQ(runSetup(2021, whole), JVImportStep::Finished);
    });
    ASSERT_FALSE(HasFatalFailure());
    Rows races, runners, odds, votes, times;
    std::map<std::string, std::string> sums;
    {
        JVReader jv;
        races = dump(jv, "race", "racecode");
        runners = dump(jv, "raceuma", "racecode,umacode");
        // Every element of every array.
        odds = dump(jv, "odds", "racecode");
        votes = dump(jv, "hyousuu", "racecode");
        times = jv.query(kFromTimes);
        sums = jv.tableChecksums();
    }
    ASSERT_FALSE(odds.empty());
    ASSERT_FALSE(votes.empty());
    for (const char* table : {"UMA", "JOCKEY", "TRAINER", "BREEDER", "OWNER", "HANSHOKUBA", "YURAI"})
        ASSERT_NE(sums.at(table).substr(0, 7), "0 rows ") << table;

    const Interruption& c = GetParam();
    freshJVDatabase();
    othersDone("20220401120001");
    if (c.fault.empty()) {
        plan.failGets(c.readErrorFile, 2, -201, 1, "RACE");
        JVImportProgressLog first;
        ASSERT_EQ(runSetup(2021, first), JVImportStep::Stopped);
    } else {
        ASSERT_TRUE(killSetupAt(folder.path(), c.fault));
    }
    if (c.resume.empty()) EXPECT_EQ(jvCount("jvsetup", "spec='RACE' AND state=1"), 1);
    else EXPECT_EQ(jvQuery("SELECT state,resumefile FROM jvsetup WHERE spec='RACE'"), (Rows{{"1", c.resume}}));

    JVImportProgressLog rerun;
    ASSERT_EQ(runSetup(2021, rerun), JVImportStep::Finished);
    {
        JVReader jv;
        EXPECT_EQ(dump(jv, "race", "racecode"), races);
        EXPECT_EQ(dump(jv, "raceuma", "racecode,umacode"), runners);
        EXPECT_EQ(dump(jv, "odds", "racecode"), odds);
        EXPECT_EQ(dump(jv, "hyousuu", "racecode"), votes);
    }
    // The killed run's work was backed out and forgotten by the rerun.
    EXPECT_FALSE(jvHoldsDeadWork());
    JVReader jv;
    EXPECT_EQ(jv.query(kFromTimes), times);
    EXPECT_EQ(jv.count("jvsetup", "state<>2"), 0);
    EXPECT_TRUE(sameTables(jv.tableChecksums(), sums));
}

INSTANTIATE_TEST_SUITE_P(
    Interruptions, InterruptedSetupTest,
    ::testing::Values(
        Interruption{"ReadErrorInsideAFile", "", 4, "SE2021A.jvd"},
        Interruption{"ReadErrorInTheSecondMasterFile", "", 8, "SE2021B.jvd"},
        Interruption{"KilledAmongTheSecondMasterFile", "pause:RACE:8:40", 0, ""},
        Interruption{"KilledAtTheEndOfTheMasterFiles", "pause:RACE:9:1", 0, ""},
        // The first file closes a group; the next one is in a group of its own.
        Interruption{"KilledInsideAGroup", "pause:RACE:4:2", 0, "SE2021G.jvd"},
        Interruption{"KilledRightAfterACommit", "pause:RACE:2:1", 0, "SE2021G.jvd"},
        Interruption{"KilledDuringTheFinish", "pause:RACE:close", 0, "SE2022A.jvd"},
        Interruption{"KilledAmongTheOddsAndVotes", "pause:RACE:4:40", 0, "SE2021G.jvd"}),
    [](const ::testing::TestParamInfo<Interruption>& info) { return std::string(info.param.name); });

TEST_F(AcquisitionTest, UpdateAddsNewerFilesOnlyOnceAndMovesEveryPosition)
{
    JVImportProgressLog setup;
    ASSERT_EQ(runSetup(2021, setup), JVImportStep::Finished);
    const auto before = storedKeys();

    const WorldFile ra{"20220501120000", "RA2022B.jvd", raceDay(2022, 501, 'R', 2, 0)};
    const WorldFile se{"20220501120001", "SE2022B.jvd", raceDay(2022, 501, 'S', 2, 6)};
    addFile(ra);
    addFile(se);
    JVImportProgressLog update;
    ASSERT_EQ(runUpdate(update), JVImportStep::Finished);
    auto expected = before;
    const auto added = keysOf({ra, se});
    expected.first.insert(added.first.begin(), added.first.end());
    expected.second.insert(added.second.begin(), added.second.end());
    EXPECT_EQ(storedKeys(), expected);
    for (const auto& row : fromTimes()) EXPECT_EQ(row[1], "20220501120001") << row[0];
    EXPECT_EQ(update.reports.back().kind, JVImportKind::Completed);

    const Rows races = dump("race", "racecode");
    const Rows times = fromTimes();
    JVImportProgressLog again;
    ASSERT_EQ(runUpdate(again), JVImportStep::Stopped);
    EXPECT_EQ(again.kinds(), (std::vector<int>{211}));
    EXPECT_EQ(again.reports.back().code, -1);
    EXPECT_EQ(dump("race", "racecode"), races);
    EXPECT_EQ(fromTimes(), times);
}

TEST_F(AcquisitionTest, AFailedUpdateLeavesTablesAndPositionsAsTheyWere)
{
    othersDone("20220401120001");
    jvExecute({"UPDATE jvsetup SET state=2 WHERE spec='RACE'",
               "UPDATE jvupdate SET fromtime='20210601120000' WHERE spec='RACE'"});
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string message;
    };
    const Case cases[] = {
        {"read error in the third file", [this] { plan.failGets(3, 2, -201, 1, "RACE"); }, ""},
        {"database error at the end",
         [] {
             jvExecute({"CREATE EXCEPTION no_move 'positions refused'",
                        "CREATE TRIGGER jvupdate_refuse FOR jvupdate BEFORE UPDATE AS BEGIN EXCEPTION no_move; END"});
         },
         "positions refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plan.clear();
        c.arrange();
        const Rows times = fromTimes();
        JVImportProgressLog log;
        ASSERT_EQ(runUpdate(log), JVImportStep::Stopped);
        EXPECT_EQ(log.reports.back().kind, JVImportKind::Error);
        EXPECT_EQ(countKind(log, 206), 0);
        EXPECT_TRUE(log.reports.back().message.Contains(c.message));
        EXPECT_EQ(jvCount("race"), 0);
        EXPECT_EQ(jvCount("raceuma"), 0);
        EXPECT_EQ(fromTimes(), times);
    }
}

// A JV data folder that goes away while an update reads ends the run as a
// folder missing at its start does: the folder named, nothing written,
// nothing deleted; with the folder back the update completes.
TEST_F(AcquisitionTest, AJVDataFolderGoneDuringTheRunIsNamedAsAtTheStart)
{
    othersDone("20220401120001");
    jvExecute({"UPDATE jvsetup SET state=2 WHERE spec='RACE'",
               "UPDATE jvupdate SET fromtime='20200101000000' WHERE spec='RACE'"});
    // The folder the program serves is the one the texts name.
    const char* own = std::getenv("KVRO_TARLY_JVDATA");
    const std::string ownFolder = own ? own : "";
    setenv("KVRO_TARLY_JVDATA", folder.path().c_str(), 1);
    const std::string away = folder.path() + ".away";
    const Rows times = fromTimes();
    struct Case {
        const char* name;
        int goneAfter;  // the files read before the folder goes
    };
    JVImportProgressState atStart;
    for (const Case c : {Case{"at the start", 0}, Case{"after the first file", 1}}) {
        SCOPED_TRACE(c.name);
        int ended = 0;
        JVImportProgressLog log;
        log.echo = [&](const JVImportProgressState& s) {
            if (s.kind == JVImportKind::FileDone && ++ended == c.goneAfter) fs::rename(folder.path(), away);
        };
        if (c.goneAfter == 0) fs::rename(folder.path(), away);
        ASSERT_EQ(runUpdate(log), JVImportStep::Stopped);
        fs::rename(away, folder.path());
        EXPECT_EQ(ended, c.goneAfter);
        const JVImportProgressState& error = log.reports.back();
        ASSERT_EQ(error.kind, JVImportKind::Error);
        EXPECT_TRUE(error.message.Contains(u8("JVデータフォルダー「" + folder.path() + "」がないか"))) << error.message;
        if (c.goneAfter == 0) atStart = error;
        EXPECT_EQ(error.code, atStart.code);
        EXPECT_EQ(error.message, atStart.message);
        EXPECT_TRUE(plan.deletedFiles().empty());
        EXPECT_EQ(jvCount("race"), 0);
        EXPECT_EQ(fromTimes(), times);
    }
    JVImportProgressLog again;
    EXPECT_EQ(runUpdate(again), JVImportStep::Finished);
    EXPECT_EQ(storedKeys(), keysOf(files));
    if (own) setenv("KVRO_TARLY_JVDATA", ownFolder.c_str(), 1);
    else unsetenv("KVRO_TARLY_JVDATA");
}

// A file of the JV data folder that cannot be read ends the run naming it
// and the reason; it is not deleted, the resume point stays before it, no
// run completes while it stays unread, and once it can be read it is read.
// The plan makes its open fail as a file mode does for a user, even for root.
TEST_F(AcquisitionTest, AFileThatCannotBeReadIsKeptAndReadOnceItCan)
{
    const std::string store = folder.path() + "/store";
    const std::string unread = store + "/RACE/20210601120000_RA2021B.jvd";
    const std::string share = folder.path() + ".share";
    struct Case {
        const char* name;
        bool update;
        std::function<void(JVImportProgressLog&)> spoil;  // at the first run
        std::function<void()> mend;
        bool lasts;  // unreadable in every run until mended
        JVReadFailure named;
    };
    const Case cases[] = {
        {"set-up, no right to read", false, [this](JVImportProgressLog&) { plan.unreadable("RA2021B.jvd", EACCES); },
         [this] { plan.clear(); }, true, {unread, EACCES}},
        // The folder gone is named, not the file in it.
        {"set-up, the store folder gone during the run", false,
         [&](JVImportProgressLog& log) {
             log.echo = [&](const JVImportProgressState& s) {
                 if (s.kind == JVImportKind::FileDone && s.fileName == "SE2021A.jvd") fs::rename(store, store + ".away");
             };
         },
         [&] { fs::rename(store + ".away", store); }, false, {store, ENOENT, NotAFile::None, true}},
        {"update, an I/O error", true, [this](JVImportProgressLog&) { plan.unreadable("RA2021B.jvd", EIO); },
         [this] { plan.clear(); }, true, {unread, EIO}},
        // A link into a share that is not mounted: listed in its place.
        {"set-up, a link into a share not there", false,
         [&](JVImportProgressLog&) {
             fs::create_directories(share);
             fs::rename(unread, share + "/RA2021B.jvd");
             fs::rename(share, share + ".off");
             fs::create_symlink(share + "/RA2021B.jvd", unread);
         },
         [&] { fs::rename(share + ".off", share); }, true,
         {unread, ENOENT, NotAFile::None, false, share + "/RA2021B.jvd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        othersDone("20220401120001");
        if (c.update)
            jvExecute({"UPDATE jvsetup SET state=2,startyear=2021 WHERE spec='RACE'",
                       "UPDATE jvupdate SET fromtime='20210000000000' WHERE spec='RACE'"});
        const Rows times = fromTimes();
        const auto run = [&](JVImportProgressLog& log) { return c.update ? runUpdate(log) : runSetup(2021, log); };
        for (int attempt = 0; attempt < (c.lasts ? 2 : 1); ++attempt) {
            SCOPED_TRACE(attempt);
            JVImportProgressLog log;
            if (attempt == 0) c.spoil(log);
            ASSERT_EQ(run(log), JVImportStep::Stopped);
            const JVImportProgressState& error = log.reports.back();
            EXPECT_EQ(error.kind, JVImportKind::Error);
            EXPECT_EQ(error.fileName, "RA2021B.jvd");
            EXPECT_EQ(error.message, jvUnreadableFileText(c.named, "RA2021B.jvd"));
            EXPECT_EQ(countKind(log, 206), 0);
            EXPECT_TRUE(plan.deletedFiles().empty());
            // The set-up keeps the files before it and resumes at it; the
            // update keeps nothing of its run and reads from where it read.
            if (c.update) {
                EXPECT_EQ(jvCount("race"), 0);
            } else {
                EXPECT_EQ(storedKeys(), keysOf({files[2], files[3]}));
                EXPECT_EQ(jvQuery("SELECT state,startyear,resumefile FROM jvsetup WHERE spec='RACE'"),
                          (Rows{{"1", "2021", "SE2021A.jvd"}}));
            }
            EXPECT_EQ(fromTimes(), times);
        }
        c.mend();
        EXPECT_TRUE(fs::exists(unread));
        EXPECT_EQ(jvCount("jvfile", "state=0"), 1);  // owed until read
        JVImportProgressLog mended;
        ASSERT_EQ(run(mended), JVImportStep::Finished);
        EXPECT_EQ(storedKeys(), keysOf(std::vector<WorldFile>(files.begin() + 2, files.end())));
        EXPECT_EQ(jvCount("jvsetup", "state<>2"), 0);
        EXPECT_EQ(fromTime("RACE"), "20220401120001");
        EXPECT_EQ(jvCount("jvfile", "state=0"), 0);
    }
    fs::remove_all(share);
}

// A file that a run stopped on stays owed: a later run whose JV data folder
// lacks it reads nothing past it, says so naming it, and reads it in its
// place once it is back. Asked, the user may go on without it; nobody to
// ask, the run says how.
TEST_F(AcquisitionTest, AFileARunStoppedOnIsOwedUntilItIsRead)
{
    const std::string unread = folder.path() + "/store/RACE/20210601120000_RA2021B.jvd";
    const std::string away = folder.path() + ".away";
    const JVFileEntry owed{"RACE", "20210601120000", "RA2021B.jvd", unread, -1, {}};
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update ? "update" : "set-up");
        const auto run = freshRun(update);
        plan.unreadable("RA2021B.jvd", EACCES);
        JVImportProgressLog first;
        ASSERT_EQ(run(first), JVImportStep::Stopped);
        plan.clear();
        EXPECT_EQ(jvQuery("SELECT spec,stamp,name,path FROM jvfile WHERE state=0"),
                  (Rows{{owed.spec, owed.stamp, owed.name, owed.path}}));
        const Rows setupRows = positions();
        const Rows times = fromTimes();
        const auto stored = storedKeys();

        // The user takes "the file that does not work" out of the folder.
        fs::rename(unread, away);
        for (const JVGoOnAnswer answer : {JVGoOnAnswer::Stop, JVGoOnAnswer::NobodyToAsk}) {
            JVImportProgressLog log;
            log.goOnAnswer = answer;
            ASSERT_EQ(run(log), JVImportStep::Stopped);
            EXPECT_EQ(log.questions, (std::vector<wxString>{jvGoOnWithoutQuestion({owed})}));
            EXPECT_EQ(log.reports.back().kind, JVImportKind::Error);
            EXPECT_EQ(log.reports.back().message, jvMissingFilesStopText({owed}, answer == JVGoOnAnswer::NobodyToAsk));
            EXPECT_EQ(countKind(log, 200), 0);  // nothing opened, nothing read past it
            EXPECT_EQ(storedKeys(), stored);
            EXPECT_EQ(positions(), setupRows);
            EXPECT_EQ(fromTimes(), times);
        }

        fs::rename(away, unread);
        JVImportProgressLog back;
        ASSERT_EQ(run(back), JVImportStep::Finished);
        EXPECT_TRUE(back.questions.empty());
        // The update's database holds no files before its position.
        EXPECT_EQ(storedKeys(), keysOf(std::vector<WorldFile>(files.begin() + (update ? 4 : 2), files.end())));
        EXPECT_EQ(jvQuery("SELECT state FROM jvfile WHERE name='RA2021B.jvd'"), (Rows{{"1"}}));
        EXPECT_EQ(fromTime("RACE"), "20220401120001");
    }
}

// Told to go on without a gone file, the run reads the files after it and
// its end names the file passed over; the file back later is read in its
// place, with every file after it.
TEST_F(AcquisitionTest, GoingOnWithoutAGoneFileNamesItAndTakesItInWhenItComesBack)
{
    othersDone("20220401120001");
    const std::string unread = folder.path() + "/store/RACE/20210601120000_RA2021B.jvd";
    const std::string away = folder.path() + ".away";
    plan.unreadable("RA2021B.jvd", EACCES);
    JVImportProgressLog first;
    ASSERT_EQ(runSetup(2021, first), JVImportStep::Stopped);
    plan.clear();
    fs::rename(unread, away);

    JVImportProgressLog without;
    without.goOnAnswer = JVGoOnAnswer::GoOn;
    ASSERT_EQ(runSetup(2021, without), JVImportStep::Finished);
    EXPECT_EQ(without.questions.size(), 1u);
    std::vector<WorldFile> rest(files.begin() + 2, files.end());
    rest.erase(rest.begin() + 2);  // RA2021B
    EXPECT_EQ(storedKeys(), keysOf(rest));
    const wxString& detail = without.reports.back().detail;
    EXPECT_TRUE(detail.Contains(u8("読み込まずに進めたファイル"))) << detail;
    EXPECT_TRUE(detail.Contains("RA2021B.jvd")) << detail;
    EXPECT_EQ(jvCount("jvfile", "state=0"), 0);

    fs::rename(away, unread);
    JVImportProgressLog update;
    ASSERT_EQ(runUpdate(update), JVImportStep::Finished);
    EXPECT_EQ(storedKeys(), keysOf(std::vector<WorldFile>(files.begin() + 2, files.end())));
    EXPECT_TRUE(update.reports.back().detail.Contains(u8("読み直しました"))) << update.reports.back().detail;
    JVImportProgressLog again;
    EXPECT_EQ(runUpdate(again), JVImportStep::Stopped);
    EXPECT_EQ(again.kinds(), (std::vector<int>{211}));
}

// A file that shows up behind what its spec has read (a late copy) is read
// in its place: the files after it are read again, so that none of its
// older records stays over a newer one. Its run's end names it.
TEST_F(AcquisitionTest, AFileBehindWhatWasReadIsReadInItsPlaceUnderTheNewerRecords)
{
    // A race of 2021-06-01 that RA2021B holds as it ended; the late file an
    // earlier state of it and a race of its own.
    RaceKey june;
    june.year = 2021;
    june.monthDay = 601;
    june.raceNum = 1;
    RaceKey april = june;
    april.monthDay = 401;
    const WorldFile late{"20210401120000", "RA2021L.jvd", {raRecord(june, '2', "古い名前"), raRecord(april, '7', "四月")}};
    struct Case {
        const char* name;
        std::function<int(JVImportProgressLog&)> before;  // the run before the file shows up
        std::function<int(JVImportProgressLog&)> after;
        int afterEnd;
    };
    const Case cases[] = {
        {"update", [this](JVImportProgressLog& log) { return runSetup(2021, log); },
         [this](JVImportProgressLog& log) { return runUpdate(log); }, JVImportStep::Finished},
        {"set-up under way",
         [this](JVImportProgressLog& log) {
             log.echo = [&log](const JVImportProgressState& s) {
                 if (s.kind == JVImportKind::FileDone && s.fileName == "SE2021B.jvd") log.stopRequest = true;
             };
             return runSetup(2021, log);
         },
         [this](JVImportProgressLog& log) { return runSetup(2021, log); }, JVImportStep::Finished},
    };
    const fs::path lateFile = fs::path(folder.path()) / "store/RACE" / (late.stamp + "_" + late.name);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        othersDone("20220401120001");
        JVImportProgressLog before;
        c.before(before);
        folder.addFile("RACE", late.stamp, late.name, late.records);
        JVImportProgressLog after;
        ASSERT_EQ(c.after(after), c.afterEnd);
        std::vector<WorldFile> all(files.begin() + 2, files.end());
        all.push_back(late);
        EXPECT_EQ(storedKeys(), keysOf(all));
        // The newer record stands.
        EXPECT_EQ(jvQuery("SELECT rn_hondai,data_kubun FROM race WHERE racecode=?", {june.raceCode()}).at(0),
                  (std::vector<std::string>{"レース1", "7"}));
        const wxString& detail = after.reports.back().detail;
        EXPECT_TRUE(detail.Contains("RA2021L.jvd")) << detail;
        EXPECT_TRUE(detail.Contains(u8("読み直しました"))) << detail;
        EXPECT_EQ(jvCount("jvfile", "name='RA2021L.jvd' AND state=1"), 1);
        fs::remove(lateFile);
    }
}

// A folder of the data that cannot be read is named with its reason: the
// store folder gone between two specs of a set-up (not specs without files),
// and a spec's folder this user may not list.
TEST_F(AcquisitionTest, AFolderOfTheDataGoneOrNotToBeListedIsNamed)
{
    const std::string store = folder.path() + "/store";
    folder.addFile("DIFN", "20210105120000", "RA2021D.jvd", raceDay(2021, 105, 'R', 1, 0));
    struct Case {
        const char* name;
        std::function<void(JVImportProgressLog&)> spoil;
        std::function<void()> mend;
        JVReadFailure named;
        int specsDone;
    };
    const Case cases[] = {
        {"store gone after the first spec",
         [&](JVImportProgressLog& log) {
             log.echo = [&](const JVImportProgressState& s) {
                 if (s.kind == JVImportKind::Completed) fs::rename(store, store + ".away");
             };
         },
         [&] { fs::rename(store + ".away", store); }, {store, ENOENT, NotAFile::None, true}, 1},
        {"RACE not to be listed", [this](JVImportProgressLog&) { plan.unlistable("RACE", EACCES); },
         [this] { plan.clear(); }, {store + "/RACE", EACCES, NotAFile::None, true}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        JVImportProgressLog log;
        c.spoil(log);
        ASSERT_EQ(runSetup(2021, log), JVImportStep::Stopped);
        c.mend();
        EXPECT_EQ(log.reports.back().kind, JVImportKind::Error);
        EXPECT_EQ(log.reports.back().message, jvUnreadableFileText(c.named, {}));
        EXPECT_EQ(jvCount("jvsetup", "state=2"), c.specsDone);
        JVImportProgressLog again;
        ASSERT_EQ(runSetup(2021, again), JVImportStep::Finished);
        EXPECT_EQ(jvCount("jvsetup", "state<>2"), 0);
        EXPECT_EQ(jvCount("race"), 8 + 1);
    }
}

TEST_F(AcquisitionTest, ADatabaseFailureAtTheEndOfASpecIsAnErrorAndTheSetupStops)
{
    othersDone("20220401120001");
    jvExecute({"CREATE EXCEPTION no_move 'positions refused'",
               "CREATE TRIGGER jvupdate_refuse FOR jvupdate BEFORE UPDATE AS BEGIN EXCEPTION no_move; END"});
    JVImportProgressLog log;
    ASSERT_EQ(runSetup(2021, log), JVImportStep::Stopped);
    EXPECT_EQ(log.reports.back().kind, JVImportKind::Error);
    EXPECT_TRUE(log.reports.back().message.Contains("positions refused"));
    EXPECT_EQ(countKind(log, 206), 0);
    EXPECT_EQ(countKind(log, 200), 1);  // no second round on the same spec
    // The files stay committed; the spec stays under way at its last file.
    EXPECT_EQ(jvQuery("SELECT state,resumefile FROM jvsetup WHERE spec='RACE'"), (Rows{{"1", "SE2022A.jvd"}}));
    EXPECT_EQ(jvCount("race"), 8);
}

TEST_F(AcquisitionTest, AResumeFileNoLongerListedIsAnErrorAndTheSpecIsReadAgainNextTime)
{
    othersDone("20220401120001");
    jvExecute({"UPDATE jvsetup SET state=1,startyear=2021,resumefile='GONE.jvd' WHERE spec='RACE'"});
    JVImportProgressLog log;
    ASSERT_EQ(runSetup(1986, log), JVImportStep::Stopped);
    EXPECT_EQ(log.reports.back().kind, JVImportKind::Error);
    EXPECT_TRUE(log.reports.back().message.Contains("GONE.jvd"));
    EXPECT_EQ(jvQuery("SELECT state,resumefile FROM jvsetup WHERE spec='RACE'"), (Rows{{"1", "<null>"}}));
    EXPECT_EQ(jvCount("race"), 0);

    JVImportProgressLog next;
    ASSERT_EQ(runSetup(1986, next), JVImportStep::Finished);
    EXPECT_EQ(storedKeys(), keysOf(std::vector<WorldFile>(files.begin() + 2, files.end())));
    EXPECT_EQ(jvCount("jvsetup", "state<>2"), 0);
}

TEST_F(AcquisitionTest, StopRequestsDuringAndBeforeAFile)
{
    othersDone("20220401120001");
    struct Case {
        const char* name;
        int stopAfterKind;
        std::vector<int> kinds;
        int races;
        std::string resumeFile;
    };
    const Case cases[] = {
        {"during the first file: it completes", JVImportKind::FileStarted, {200, 201, 203, 209}, 3, "RA2021A.jvd"},
        {"before the first file: nothing of it", JVImportKind::Started, {200, 209}, 0, "<null>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        othersDone("20220401120001");
        JVImportProgressLog log;
        log.echo = [&](const JVImportProgressState& s) {
            if (s.kind == c.stopAfterKind) log.stopRequest = true;
        };
        ASSERT_EQ(runSetup(2021, log), JVImportStep::Stopped);
        std::vector<int> kinds = log.kinds();
        kinds.erase(std::remove(kinds.begin(), kinds.end(), 202), kinds.end());
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(jvCount("race"), c.races);
        EXPECT_EQ(jvQuery("SELECT resumefile FROM jvsetup WHERE spec='RACE'").at(0).at(0), c.resumeFile);
    }
}

TEST_F(AcquisitionTest, EmptyUnknownDamagedAndShortFiles)
{
    othersDone("20220401120001");
    RaceKey k;
    k.year = 2023;
    k.monthDay = 105;
    const std::string ra = raRecord(k);
    struct Case {
        const char* name;
        std::vector<std::string> records;  // of a file after the eight
        std::function<void()> arrange;
        int end;
        int lastKind;
        int racesOfTheFile;
    };
    const Case cases[] = {
        // Owed until it holds data: the run stops on it.
        {"empty file", {}, [] {}, JVImportStep::Stopped, 207, 0},
        {"unknown type is skipped", {"ZZ7 unknown\r\n", ra}, [] {}, JVImportStep::Finished, 206, 0},
        // Left out: the file's other records are stored, the run completes.
        {"short record", {ra, ra.substr(0, 700) + "\r\n"}, [] {}, JVImportStep::Finished, 206, 1},
        {"damaged file", {ra}, [this] { plan.damaged(7, -402, "RACE"); }, JVImportStep::Stopped, 207, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        othersDone("20220401120001");
        plan.clear();
        const fs::path extra = fs::path(folder.path()) / "store" / "RACE" / "20230105120000_EXTRA.jvd";
        folder.addFile("RACE", "20230105120000", "EXTRA.jvd", c.records);
        c.arrange();
        JVImportProgressLog log;
        EXPECT_EQ(runSetup(2021, log), c.end);
        EXPECT_EQ(log.reports.back().kind, c.lastKind);
        // The six files before it are stored whatever happens to it.
        std::vector<WorldFile> stored(files.begin() + 2, files.end());
        if (c.racesOfTheFile) stored.push_back({"20230105120000", "EXTRA.jvd", {ra}});
        EXPECT_EQ(storedKeys(), keysOf(stored));
        EXPECT_EQ(log.reports.back().recordsLeftOut, std::string(c.name) == "short record" ? 1 : 0);
        if (std::string(c.name) == "damaged file") {
            EXPECT_EQ(plan.deletedFiles(), (std::vector<std::string>{"EXTRA.jvd"}));
            EXPECT_FALSE(fs::exists(extra));
        }
        if (std::string(c.name) == "unknown type is skipped") {
            const auto kinds = log.kinds();
            EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 204), 1);
        }
        std::error_code ec;
        fs::remove(extra, ec);
    }
}

namespace {

std::string bytesOf(const WorldFile& f)
{
    std::string bytes;
    for (const std::string& r : f.records) bytes += r;
    return bytes;
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

int racesOf(const std::string& day) { return jvCount("race", "racecode STARTING WITH ?", {day}); }

// Whether a start of the run says that it reads again from `file`, and why.
bool startSays(const JVImportProgressLog& log, const std::string& file, const std::string& why)
{
    return std::any_of(log.reports.begin(), log.reports.end(), [&](const JVImportProgressState& s) {
        return s.kind == JVImportKind::Started && s.detail.Contains(u8(why))
               && std::find(s.readAgainFrom.begin(), s.readAgainFrom.end(), u8(file)) != s.readAgainFrom.end();
    });
}

}  // namespace

// A data file that brings no record (empty, NUL bytes alone, bytes of no
// JV record) is not taken as read: the run stops naming it and what it
// holds, keeps it and owes it, and no run completes while it holds nothing;
// once it holds its data it is read in its place.
TEST_F(AcquisitionTest, AFileThatBringsNoRecordIsOwedUntilItHoldsItsData)
{
    const WorldFile& real = files[4];  // RA2021B
    const std::string path = folder.path() + "/store/RACE/" + real.stamp + "_" + real.name;
    struct Content {
        const char* name;
        std::string bytes;
        FileContent holds;
    };
    const Content contents[] = {
        {"empty", "", FileContent::Empty},
        {"NUL bytes as long as the file", std::string(bytesOf(real).size(), '\0'), FileContent::NulBytesOnly},
        {"bytes of no record", "<html>not found</html>\r\n", FileContent::Other},
    };
    for (const bool update : {false, true}) {
        for (const Content& c : contents) {
            SCOPED_TRACE(std::string(update ? "update, " : "set-up, ") + c.name);
            const auto run = freshRun(update);
            writeBytes(path, c.bytes);
            for (int attempt = 0; attempt < 2; ++attempt) {
                SCOPED_TRACE(attempt);
                JVImportProgressLog log;
                ASSERT_EQ(run(log), JVImportStep::Stopped);
                const JVImportProgressState& error = log.reports.back();
                EXPECT_EQ(error.kind, JVImportKind::Error);
                EXPECT_EQ(error.fileName, "RA2021B.jvd");
                EXPECT_EQ(error.message, jvNoRecordFileText(c.holds, path));
                EXPECT_EQ(countKind(log, 206), 0);
                EXPECT_EQ(fs::file_size(path), c.bytes.size());
                EXPECT_EQ(jvQuery("SELECT state FROM jvfile WHERE name='RA2021B.jvd'"), (Rows{{"0"}}));
                if (update) EXPECT_EQ(jvCount("race"), 0);
                else EXPECT_EQ(storedKeys(), keysOf({files[2], files[3]}));
            }
            writeBytes(path, bytesOf(real));
            JVImportProgressLog whole;
            ASSERT_EQ(run(whole), JVImportStep::Finished);
            EXPECT_EQ(storedKeys(), keysOf(std::vector<WorldFile>(files.begin() + (update ? 4 : 2), files.end())));
            EXPECT_EQ(jvQuery("SELECT state,filesize FROM jvfile WHERE name='RA2021B.jvd'"),
                      (Rows{{"1", std::to_string(bytesOf(real).size())}}));
        }
    }
}

// A data file holding bytes that are no record (NUL bytes after its
// records where a copy stopped, a block zeroed in place, a blank line, a
// byte-order mark or NUL bytes before its first record) is not taken as
// read: the run stops naming it, how many records it holds and where the
// other bytes lie, keeps nothing of it, and owes it. The whole file put in
// its place, at the same size, is read with every record.
TEST_F(AcquisitionTest, AFileWithBytesThatAreNoRecordIsOwedUntilItIsWhole)
{
    const WorldFile whole{"20230105120000", "SE2023Z.jvd", raceDay(2023, 105, 'S', 60, 18)};
    const std::string bytes = bytesOf(whole);  // 1,080 records of 555 bytes
    const size_t rec = whole.records.front().size();
    ASSERT_EQ(rec, 555u);
    const std::string path = folder.path() + "/store/RACE/" + whole.stamp + "_" + whole.name;
    const auto zeroed = [&](size_t at, size_t n) {
        std::string b = bytes;
        std::fill_n(b.begin() + static_cast<long>(at), n, '\0');
        return b;
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
        int records;
        std::string where;
    };
    const Case cases[] = {
        {"NUL bytes after its records", bytes.substr(0, 60 * rec) + std::string(bytes.size() - 60 * rec, '\0'),
         "レコードの後がNULバイトです", 60,
         "60件目のレコードの後: NULバイト 566100バイト（ファイルの終わりまで、レコードおよそ1020件分の長さ）"},
        // From inside record 101 to inside record 104, whose line end is left.
        {"a small block zeroed in place", zeroed(100 * rec + 20, 2000), "レコードでないバイトがあります", 1076,
         "100件目のレコードの後: レコードでないバイト 2220バイト（うちNULバイト 2000バイト、レコードおよそ4件分の長さ）"},
        {"a block longer than any record zeroed in place", zeroed(100 * rec + 20, 300000),
         "レコードでないバイトがあります", 539,
         "100件目のレコードの後: レコードでないバイト 300255バイト（うちNULバイト 300000バイト、"
         "レコードおよそ541件分の長さ）"},
        {"a blank line first", "\r\n" + bytes, "レコードでないバイトがあります", 1080, "1件目のレコードの前: 空の行 2バイト"},
        {"a byte-order mark first", "\xEF\xBB\xBF" + bytes, "レコードでないバイトがあります", 1080,
         "1件目のレコードの前: バイト順マーク（BOM） 3バイト"},
        {"NUL bytes first", std::string(4, '\0') + bytes, "レコードでないバイトがあります", 1079,
         "1件目のレコードの前: レコードでないバイト 559バイト（うちNULバイト 4バイト）"},
    };
    const auto runners = [] { return jvCount("raceuma", "racecode STARTING WITH '20230105'"); };
    for (const bool update : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(update ? "update, " : "set-up, ") + c.name);
            const auto run = freshRun(update);
            writeBytes(path, c.bytes);
            JVImportProgressLog log;
            ASSERT_EQ(run(log), JVImportStep::Stopped);
            const JVImportProgressState& error = log.reports.back();
            EXPECT_EQ(error.kind, JVImportKind::Error);
            EXPECT_EQ(error.fileName, "SE2023Z.jvd");
            const std::string text(error.message.utf8_str());
            EXPECT_EQ(text.rfind("JVデータのファイルを読み込めませんでした（" + c.reason + "）。\n" + path + "\n", 0), 0u)
                << text;
            EXPECT_NE(text.find("このファイルにはレコードが" + std::to_string(c.records)
                                + "件ありますが、次のところはレコードではありません。\n　" + c.where + "\n"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("このファイルのレコードは1件も取り込んでいません。\n"), std::string::npos) << text;
            EXPECT_NE(text.find("次のデータ取得で、このファイルなしで続けるかを選べます。"), std::string::npos) << text;
            EXPECT_EQ(countKind(log, 206), 0);
            EXPECT_EQ(fs::file_size(path), c.bytes.size());
            EXPECT_EQ(jvQuery("SELECT state FROM jvfile WHERE name='SE2023Z.jvd'"), (Rows{{"0"}}));
            EXPECT_EQ(runners(), 0);
            if (!update) EXPECT_EQ(storedKeys(), keysOf(std::vector<WorldFile>(files.begin() + 2, files.end())));

            writeBytes(path, bytes);
            JVImportProgressLog back;
            ASSERT_EQ(run(back), JVImportStep::Finished);
            EXPECT_EQ(runners(), 1080);
            EXPECT_EQ(jvQuery("SELECT state,filesize FROM jvfile WHERE name='SE2023Z.jvd'"),
                      (Rows{{"1", std::to_string(bytes.size())}}));
        }
    }
    fs::remove(path);
}

// A file a run passes over (the set-up's files up to its resume point, the
// update's files behind a spec's own position) is not looked into: bytes
// that are no record at its start, at the size it was read at, do not stop
// the run.
TEST_F(AcquisitionTest, AFileReadBeforeIsPassedOverWhateverItsStartHoldsNow)
{
    const std::string path = folder.path() + "/store/RACE/20210301120000_RA2021A.jvd";
    const std::string whole = bytesOf(files[2]);
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update ? "update" : "set-up");
        freshJVDatabase();
        writeBytes(path, whole);
        if (update) {
            // The other specs' position lies behind RACE's: the update opens from there.
            othersDone("20210000000000");
            JVImportProgressLog setup;
            ASSERT_EQ(runSetup(2021, setup), JVImportStep::Finished);
        } else {
            othersDone("20220401120001");
            JVImportProgressLog stopped;
            stopped.echo = [&stopped](const JVImportProgressState& r) {
                if (r.kind == JVImportKind::FileDone && r.fileName == "RA2021B.jvd") stopped.stopRequest = true;
            };
            ASSERT_EQ(runSetup(2021, stopped), JVImportStep::Stopped);
        }
        writeBytes(path, "\r\n" + whole.substr(2));  // a blank line where its first record began
        JVImportProgressLog log;
        EXPECT_EQ(update ? runUpdate(log) : runSetup(2021, log), JVImportStep::Finished)
            << describeJVImportProgress(log.reports.back());
        int passedOver = 0;
        for (const JVImportProgressState& r : log.reports)
            if (r.kind == JVImportKind::ResumeSkipped && r.fileName == "RA2021A.jvd") ++passedOver;
        EXPECT_EQ(passedOver, 1);
        EXPECT_EQ(storedKeys(), keysOf(std::vector<WorldFile>(files.begin() + 2, files.end())));
    }
    writeBytes(path, whole);
}

// A file some of whose records the record check refused is read, and its
// end names them; it is not sealed as read at its size: a copy that takes
// its place, even at the same size, is read again in its place with every
// file after it, named at the run's start and end, and then every record of
// it is in the database. A copy no other than the one read is not read
// again.
TEST_F(AcquisitionTest, AFileReadWithRecordsLeftOutIsReadAgainWhenAnotherCopyTakesItsPlace)
{
    const WorldFile whole{"20230105120000", "SE2023Y.jvd", raceDay(2023, 105, 'S', 3, 4)};
    const std::string path = folder.path() + "/store/RACE/" + whole.stamp + "_" + whole.name;
    WorldFile broken = whole;
    put(broken.records[5], 11, "ABCD");  // the year of the race: refused
    othersDone("20220401120001");
    writeBytes(path, bytesOf(broken));
    const auto runners = [] { return jvCount("raceuma", "racecode STARTING WITH '20230105'"); };
    JVImportProgressLog setup;
    ASSERT_EQ(runSetup(2021, setup), JVImportStep::Finished);
    EXPECT_EQ(setup.reports.back().recordsLeftOut, 1);
    EXPECT_EQ(runners(), 11);
    EXPECT_EQ(jvQuery("SELECT state,filesize FROM jvfile WHERE name='SE2023Y.jvd'"),
              (Rows{{"3", std::to_string(bytesOf(whole).size())}}));

    // Untouched: passed over, not read again.
    JVImportProgressLog untouched;
    ASSERT_EQ(runUpdate(untouched), JVImportStep::Finished);
    EXPECT_EQ(countKind(untouched, JVImportKind::FileStarted), 0);
    EXPECT_EQ(countKind(untouched, JVImportKind::ResumeSkipped), 1);

    writeBytes(path, bytesOf(whole));  // the same size
    JVImportProgressLog update;
    ASSERT_EQ(runUpdate(update), JVImportStep::Finished);
    EXPECT_EQ(runners(), 12);
    EXPECT_TRUE(startSays(update, "SE2023Y.jvd",
                          "SE2023Y.jvd（データ「RACE」、2023/01/05 12:00:00のファイル）は取り込めなかったレコードがあった"
                          "ファイルで、その後置き換えられたため、このファイルの位置から読み直します。"));
    const wxString& detail = update.reports.back().detail;
    EXPECT_TRUE(detail.Contains(u8("取り込めなかったレコードがあったファイルが置き換えられていたため、"
                                   "そのファイルの位置から後のファイルを読み直しました:\n　SE2023Y.jvd")))
        << detail;
    EXPECT_EQ(update.reports.back().recordsLeftOut, 0);
    EXPECT_EQ(jvQuery("SELECT state,filesize FROM jvfile WHERE name='SE2023Y.jvd'"),
              (Rows{{"1", std::to_string(bytesOf(whole).size())}}));
    JVImportProgressLog again;
    EXPECT_EQ(runUpdate(again), JVImportStep::Stopped);
    EXPECT_EQ(again.kinds(), (std::vector<int>{211}));
    fs::remove(path);
}

// A file read at another size than it has now (a copy read before it was
// whole, finished later), or whose row is neither read nor owed, is read
// again in its place with every file after it: the run says so at its start
// and names it at its end.
TEST_F(AcquisitionTest, AFileNotRecordedAsReadAsItIsNowIsReadAgainInItsPlace)
{
    const WorldFile& real = files[4];  // RA2021B: two races of 2021-06-01
    const std::string path = folder.path() + "/store/RACE/" + real.stamp + "_" + real.name;
    struct Case {
        const char* name;
        std::function<void()> before;  // the set-up
        std::function<void()> after;
        std::string start;
        std::string end;
    };
    const Case cases[] = {
        {"a copy finished after it was read",
         [&] {
             WorldFile part = real;
             part.records.resize(1);
             writeBytes(path, bytesOf(part));
         },
         [&] { writeBytes(path, bytesOf(real)); }, "は読み込んだ後に大きさが変わったため、このファイルの位置から読み直します。",
         "読み込んだ後に大きさが変わったファイルがあったため、そのファイルの位置から後のファイルを読み直しました:"},
        {"a row neither read nor owed", [] {},
         [] { jvExecute({"UPDATE jvfile SET state=5 WHERE name='RA2021B.jvd'"}); },
         "は後から置かれたため、このファイルの位置から読み直します。",
         "取得済みの位置より前の時刻のファイルが後から置かれていたため、そのファイルの位置から後のファイルを読み直しました:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        othersDone("20220401120001");
        c.before();
        JVImportProgressLog setup;
        ASSERT_EQ(runSetup(2021, setup), JVImportStep::Finished);
        c.after();
        JVImportProgressLog update;
        ASSERT_EQ(runUpdate(update), JVImportStep::Finished);
        EXPECT_EQ(racesOf("20210601"), 2);
        EXPECT_EQ(storedKeys(), keysOf(std::vector<WorldFile>(files.begin() + 2, files.end())));
        EXPECT_TRUE(startSays(update, "RA2021B.jvd", "RA2021B.jvd（データ「RACE」、2021/06/01 12:00:00のファイル）" + c.start));
        const wxString& detail = update.reports.back().detail;
        EXPECT_TRUE(detail.Contains(u8(c.end + "\n　RA2021B.jvd"))) << detail;
        EXPECT_EQ(jvQuery("SELECT state,filesize FROM jvfile WHERE name='RA2021B.jvd'"),
                  (Rows{{"1", std::to_string(bytesOf(real).size())}}));
        JVImportProgressLog again;
        EXPECT_EQ(runUpdate(again), JVImportStep::Stopped);
        EXPECT_EQ(again.kinds(), (std::vector<int>{211}));
        writeBytes(path, bytesOf(real));
    }
}

// The files of a data spec that had read nothing when the set-up and an
// update ran (its folder still being copied) are read once they come, though
// they lie behind its position: only a database from before the record takes
// what lies behind a position as read.
TEST_F(AcquisitionTest, FilesOfASpecThatHadReadNothingAreReadWhenTheyCome)
{
    JVImportProgressLog setup;
    ASSERT_EQ(runSetup(2021, setup), JVImportStep::Finished);
    addFile({"20220501120000", "RA2022B.jvd", raceDay(2022, 501, 'R', 2, 0)});
    JVImportProgressLog first;
    ASSERT_EQ(runUpdate(first), JVImportStep::Finished);
    EXPECT_EQ(fromTime("DIFN"), "20220501120000");

    folder.addFile("DIFN", "20210105120000", "RA2021D.jvd", raceDay(2021, 105, 'R', 1, 0));
    JVImportProgressLog second;
    ASSERT_EQ(runUpdate(second), JVImportStep::Finished);
    EXPECT_EQ(racesOf("20210105"), 1);
    EXPECT_TRUE(second.reports.back().detail.Contains("RA2021D.jvd")) << second.reports.back().detail;
    EXPECT_EQ(jvCount("jvfile", "spec='DIFN' AND state=1"), 1);
}

// A database made before the record, or before it kept sizes (also one
// whose upgrade was cut off): the specs that had read files are marked, take
// the files behind their positions as read at their next run, once, and read
// the files that come behind them after that. One made before the record
// kept versions only gains the column.
TEST_F(AcquisitionTest, AnOlderDatabaseTakesWhatItsSpecsHadReadAsReadOnce)
{
    const Rows allSpecs{{"BLDN"}, {"DIFN"}, {"HOSN"}, {"HOYU"}, {"RACE"}, {"SLOP"}, {"TOKU"}, {"YSCH"}};
    Rows allButRace = allSpecs;
    allButRace.erase(allButRace.begin() + 4);
    struct Case {
        const char* name;
        std::vector<std::string> older;
        Rows marked;
    };
    const Case cases[] = {
        {"before the record", {"DROP TABLE jvfile", "DROP TABLE jvfileseed"}, allSpecs},
        {"cut off after its marks' table", {"DROP TABLE jvfile"}, allSpecs},
        // Specs that had read files the record holds are not marked.
        {"before the sizes", {"DROP TABLE jvfileseed", "ALTER TABLE jvfile DROP filesize"}, allButRace},
        // Its rows are whole: nothing is marked.
        {"before the versions", {"ALTER TABLE jvfile DROP fileversion"}, {}},
    };
    const WorldFile late{"20210401120000", "RA2021L.jvd", raceDay(2021, 401, 'R', 1, 0)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        JVImportProgressLog setup;
        ASSERT_EQ(runSetup(2021, setup), JVImportStep::Finished);
        dbaccess::closeCachedAttachments();
        for (const std::string& statement : c.older) jvExecute({statement});
        dbaccess::closeCachedAttachments();
        ASSERT_TRUE(openOrCreateJVDb());
        EXPECT_EQ(jvQuery("SELECT spec FROM jvfileseed ORDER BY spec"), c.marked);
        ASSERT_TRUE(openOrCreateJVDb());  // done once
        EXPECT_EQ(jvQuery("SELECT spec FROM jvfileseed ORDER BY spec"), c.marked);

        // Opened from the oldest position (of a spec without data): every
        // file is passed over, none read again.
        JVImportProgressLog first;
        ASSERT_EQ(runUpdate(first), JVImportStep::Finished);
        EXPECT_EQ(countKind(first, JVImportKind::FileStarted), 0);
        EXPECT_EQ(countKind(first, JVImportKind::ResumeSkipped), 6);
        EXPECT_EQ(jvCount("jvfileseed"), 0);
        EXPECT_EQ(jvCount("jvfile", "spec='RACE' AND state=1"), 6);

        folder.addFile("RACE", late.stamp, late.name, late.records);
        folder.addFile("DIFN", "20210105120000", "RA2021D.jvd", raceDay(2021, 105, 'R', 1, 0));
        JVImportProgressLog second;
        ASSERT_EQ(runUpdate(second), JVImportStep::Finished);
        EXPECT_EQ(racesOf("20210401"), 1);
        EXPECT_EQ(racesOf("20210105"), 1);
        fs::remove(fs::path(folder.path()) / "store/RACE" / (late.stamp + "_" + late.name));
        fs::remove_all(fs::path(folder.path()) / "store/DIFN");
    }
}

// A set-up run that finishes an interrupted set-up, or reads the file an
// earlier run stopped on, looks for late files of the specs it has done too
// and reads them in their place before it says it has completed.
TEST_F(AcquisitionTest, ASetUpLooksForLateFilesOfTheSpecsItHasDone)
{
    folder.addFile("DIFN", "20210105120000", "RA2021D.jvd", raceDay(2021, 105, 'R', 1, 0));
    const WorldFile late{"20210104120000", "RA2021E.jvd", raceDay(2021, 104, 'R', 2, 0)};
    const fs::path lateFile = fs::path(folder.path()) / "store/DIFN" / (late.stamp + "_" + late.name);
    struct Case {
        const char* name;
        std::function<void(JVImportProgressLog&)> interrupt;
        std::function<void()> mend;
    };
    const Case cases[] = {
        {"stopped in RACE",
         [](JVImportProgressLog& log) {
             log.echo = [&log](const JVImportProgressState& s) {
                 if (s.kind == JVImportKind::FileDone && s.fileName == "RA2021A.jvd") log.stopRequest = true;
             };
         },
         [] {}},
        {"stopped on a file it could not read",
         [this](JVImportProgressLog&) { plan.unreadable("RA2021B.jvd", EACCES); }, [this] { plan.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        JVImportProgressLog first;
        c.interrupt(first);
        ASSERT_EQ(runSetup(2021, first), JVImportStep::Stopped);
        EXPECT_EQ(jvQuery("SELECT state FROM jvsetup WHERE spec IN ('DIFN','RACE') ORDER BY spec"),
                  (Rows{{"2"}, {"1"}}));
        folder.addFile("DIFN", late.stamp, late.name, late.records);
        c.mend();
        JVImportProgressLog second;
        ASSERT_EQ(runSetup(2021, second), JVImportStep::Finished);
        EXPECT_EQ(racesOf("20210104"), 2);
        EXPECT_EQ(racesOf("20210105"), 1);
        EXPECT_TRUE(startSays(second, "RA2021E.jvd", "RA2021E.jvd（データ「DIFN」、2021/01/04 12:00:00のファイル）は後から置かれたため"));
        const wxString& detail = second.reports.back().detail;
        EXPECT_TRUE(detail.Contains(u8("読み直しました:\n　RA2021E.jvd"))) << detail;
        EXPECT_EQ(jvCount("jvsetup", "state<>2"), 0);
        EXPECT_EQ(jvCount("jvfile", "name='RA2021E.jvd' AND state=1"), 1);
        EXPECT_EQ(second.reports.back().message, JVImportThreadBase::completedText());
        fs::remove(lateFile);
    }
}

// What stood under a data file's name and was no file stops the run; taken
// out of the JV data folder it is owed no more: the next run, without a
// person, says once that it is gone and goes on. The file put there later
// is read in its place.
TEST_F(AcquisitionTest, WhatWasNoFileAndIsGoneIsSaidOnceAndNotAsked)
{
    const std::string path = folder.path() + "/store/RACE/20210601120000_RA2021B.jvd";
    const std::string kept = folder.path() + ".RA2021B";
    struct Case {
        const char* name;
        std::function<void()> make;
        NotAFile kind;
    };
    const Case cases[] = {
        {"a folder", [&] { fs::create_directory(path); }, NotAFile::Folder},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, NotAFile::Pipe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        othersDone("20220401120001");
        fs::rename(path, kept);
        c.make();
        JVImportProgressLog first;
        ASSERT_EQ(runSetup(2021, first), JVImportStep::Stopped);
        EXPECT_EQ(first.reports.back().message, jvUnreadableFileText({path, 0, c.kind, false, {}}, "RA2021B.jvd"));
        EXPECT_EQ(jvQuery("SELECT state FROM jvfile WHERE name='RA2021B.jvd'"), (Rows{{"2"}}));

        fs::remove(path);
        JVImportProgressLog gone;
        gone.goOnAnswer = JVGoOnAnswer::NobodyToAsk;
        ASSERT_EQ(runSetup(2021, gone), JVImportStep::Finished);
        EXPECT_TRUE(gone.questions.empty());
        const wxString& detail = gone.reports.back().detail;
        EXPECT_TRUE(detail.Contains(u8("ファイルでなかったため読み込めなかったものが、JVデータフォルダーから取り除かれていました。"
                                       "これを読み込まずに進めました:\n　RA2021B.jvd")))
            << detail;
        EXPECT_EQ(jvCount("jvfile", "name='RA2021B.jvd'"), 0);

        fs::rename(kept, path);
        JVImportProgressLog back;
        ASSERT_EQ(runUpdate(back), JVImportStep::Finished);
        EXPECT_EQ(storedKeys(), keysOf(std::vector<WorldFile>(files.begin() + 2, files.end())));
        EXPECT_FALSE(back.reports.back().detail.Contains(u8("取り除かれていました"))) << back.reports.back().detail;
    }
}

// A file an earlier run stopped on is sought where the program looks now:
// after the user chose another JV data folder, the texts name the place in
// it, and the place of the run that stopped when that was elsewhere.
TEST_F(AcquisitionTest, AGoneFileIsSoughtInTheJVDataFolderServedNow)
{
    const std::string here = folder.path() + "/store/RACE/20210601120000_RA2021B.jvd";
    const std::string elsewhere = "/mnt/old/JVDATA/store/RACE/20210601120000_RA2021B.jvd";
    fs::rename(here, folder.path() + ".away");
    for (const std::string& recorded : {here, elsewhere}) {
        SCOPED_TRACE(recorded);
        freshJVDatabase();
        othersDone("20220401120001");
        jvExecute("INSERT INTO jvfile(spec,stamp,name,state,path) VALUES('RACE','20210601120000','RA2021B.jvd',0,?)",
                  {recorded});
        JVImportProgressLog log;
        ASSERT_EQ(runSetup(2021, log), JVImportStep::Stopped);
        JVFileEntry sought{"RACE", "20210601120000", "RA2021B.jvd", here, -1, recorded == here ? "" : elsewhere};
        EXPECT_EQ(log.reports.back().message, jvMissingFilesStopText({sought}, true));
        const std::string text(log.reports.back().message.utf8_str());
        EXPECT_NE(text.find("元の場所: " + here), std::string::npos) << text;
        EXPECT_EQ(text.find("読み込めなかったときの場所: " + elsewhere) != std::string::npos, recorded == elsewhere) << text;
    }
    fs::rename(folder.path() + ".away", here);
}

// A damaged file is deleted only once the run owes it: when the row cannot
// be written it stays, and the text says so; a JV data folder whose path is
// not UTF-8 is no reason for the row to fail.
TEST_F(AcquisitionTest, ADamagedFileGoesOnlyOnceItIsOwed)
{
    RaceKey k;
    k.year = 2023;
    k.monthDay = 105;
    const std::string notUtf8 = folder.path() + "-\xff";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string jvdata;
        bool owed;
    };
    const Case cases[] = {
        {"the row refused",
         [] {
             jvExecute({"CREATE EXCEPTION no_owe 'owed row refused'",
                        "CREATE TRIGGER jvfile_refuse FOR jvfile BEFORE INSERT OR UPDATE AS BEGIN "
                        "IF (NEW.state NOT IN (1,3)) THEN EXCEPTION no_owe; END"});
         },
         folder.path(), false},
        {"a folder path that is not UTF-8", [&] { fs::rename(folder.path(), notUtf8); }, notUtf8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        othersDone("20220401120001");
        plan.clear();
        folder.addFile("RACE", "20230105120000", "EXTRA.jvd", {raRecord(k)});
        plan.damaged(7, -402, "RACE");
        c.arrange();
        JVImportProgressLog log;
        EXPECT_EQ(runOverFolder<JVSetupThread>(c.jvdata, plan, clock, log, 2021), JVImportStep::Stopped);
        const wxString& message = log.reports.back().message;
        EXPECT_EQ(message.Contains(u8("そのため、ファイルは削除していません。")), !c.owed) << message;
        EXPECT_EQ(fs::exists(c.jvdata + "/store/RACE/20230105120000_EXTRA.jvd"), !c.owed);
        EXPECT_EQ(plan.deletedFiles().size(), c.owed ? 1u : 0u);
        EXPECT_EQ(jvCount("jvfile", "name='EXTRA.jvd' AND state=5"), c.owed ? 1 : 0);
        if (c.jvdata != folder.path()) fs::rename(c.jvdata, folder.path());
        std::error_code ec;
        fs::remove(folder.path() + "/store/RACE/20230105120000_EXTRA.jvd", ec);
    }
}

// A file whose row owes it is named while it is away, whatever the state
// of the row (one altered by hand too). A file whose records came in whole
// before and that went bad since (emptied, or a link to nothing that a run
// reading again from a late file met) stops the run while it stands there;
// taken out of the folder it owes nothing: the next run, without a person,
// says once that it is gone and goes on.
TEST_F(AcquisitionTest, AGoneFileIsOwedUnlessItsRecordsCameInWholeBefore)
{
    const std::string here = folder.path() + "/store/RACE/20210601120000_RA2021B.jvd";
    const std::string kept = folder.path() + ".RA2021B";
    const JVFileEntry owed{"RACE", "20210601120000", "RA2021B.jvd", here, -1, {}, 0};
    const WorldFile late{"20210401120000", "RA2021L.jvd", raceDay(2021, 401, 'R', 1, 0)};
    const std::string lateFile = folder.path() + "/store/RACE/" + late.stamp + "_" + late.name;
    const wxString goneNote = u8("読み込んだ後に読み込めなくなったファイルが、JVデータフォルダーから取り除かれていました。"
                                 "前に読み込んだデータのまま進めました:\n　RA2021B.jvd");
    struct Case {
        const char* name;
        std::function<void()> spoil;  // after the set-up
        bool readBefore;
    };
    const Case cases[] = {
        {"a row altered by hand", [] { jvExecute({"UPDATE jvfile SET state=9 WHERE name='RA2021B.jvd'"}); }, false},
        {"emptied", [&] { writeBytes(here, ""); }, true},
        {"a link to nothing met reading again from a late file",
         [&] {
             fs::remove(here);
             fs::create_symlink(folder.path() + "/share/RA2021B.jvd", here);
             writeBytes(lateFile, bytesOf(late));
         },
         true},
    };
    fs::copy_file(here, kept);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        othersDone("20220401120001");
        JVImportProgressLog setup;
        ASSERT_EQ(runSetup(2021, setup), JVImportStep::Finished);
        c.spoil();
        if (c.readBefore) {
            JVImportProgressLog spoilt;
            ASSERT_EQ(runUpdate(spoilt), JVImportStep::Stopped);
            EXPECT_EQ(spoilt.reports.back().fileName, "RA2021B.jvd");
            EXPECT_EQ(jvQuery("SELECT state FROM jvfile WHERE name='RA2021B.jvd'"), (Rows{{"4"}}));
            if (std::string(c.name) == "emptied") {
                EXPECT_TRUE(spoilt.reports.back().message.EndsWith(
                    u8("このファイルのデータは前に読み込んであります。置き換えられないときは、"
                       "このファイルをJVデータフォルダーから取り除いてください。\n"
                       "次のデータ取得は、前に読み込んだデータのまま続けます。")))
                    << spoilt.reports.back().message;
            }
        }
        fs::remove(here);
        JVImportProgressLog gone;
        gone.goOnAnswer = JVGoOnAnswer::NobodyToAsk;
        if (!c.readBefore) {
            ASSERT_EQ(runUpdate(gone), JVImportStep::Stopped);
            EXPECT_EQ(gone.reports.back().message, jvMissingFilesStopText({owed}, true));
        } else {
            // Completed, or up to date where nothing is new.
            runUpdate(gone);
            EXPECT_NE(gone.reports.back().kind, JVImportKind::Error) << describeJVImportProgress(gone.reports.back());
            EXPECT_TRUE(gone.questions.empty());
            EXPECT_TRUE(gone.reports.back().detail.Contains(goneNote)) << gone.reports.back().detail;
            EXPECT_EQ(jvCount("jvfile", "name='RA2021B.jvd'"), 0);
            EXPECT_EQ(racesOf("20210601"), 2);
            // Said once.
            JVImportProgressLog after;
            runUpdate(after);
            for (const JVImportProgressState& r : after.reports)
                EXPECT_FALSE(r.detail.Contains(u8("取り除かれていました"))) << r.detail;
        }
        // Put back, it is read in its place.
        fs::copy_file(kept, here);
        JVImportProgressLog back;
        ASSERT_EQ(runUpdate(back), JVImportStep::Finished);
        EXPECT_EQ(racesOf("20210601"), 2);
        EXPECT_EQ(jvQuery("SELECT state FROM jvfile WHERE name='RA2021B.jvd'"), (Rows{{"1"}}));
        std::error_code ec;
        fs::remove(lateFile, ec);
    }
    fs::remove(kept);
}

// A damaged file that the service reports is deleted once the run owes it,
// and the run says so, naming it and that a fresh copy put in the folder is
// read; the next run asks for a fresh copy, not for the file back, and reads
// the copy in its place.
TEST_F(AcquisitionTest, ADamagedFileIsNamedAsDeletedAndAFreshCopyIsRead)
{
    RaceKey k;
    k.year = 2023;
    k.monthDay = 105;
    const std::vector<std::string> records{raRecord(k)};
    const std::string path = folder.path() + "/store/RACE/20230105120000_EXTRA.jvd";
    const JVFileEntry deleted{"RACE", "20230105120000", "EXTRA.jvd", path, -1, {}, 0};
    othersDone("20220401120001");
    folder.addFile("RACE", "20230105120000", "EXTRA.jvd", records);
    plan.damaged(7, jvresult::Damaged, "RACE");
    JVImportProgressLog first;
    ASSERT_EQ(runSetup(2021, first), JVImportStep::Stopped);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(first.reports.back().message, jvErrorText(jvresult::Damaged) + jvDeletedFileText(deleted, false));
    EXPECT_TRUE(first.reports.back().message.Contains(
        u8("ファイル「EXTRA.jvd」は壊れていたため、JVデータフォルダーから削除しました。\n") + path
        + u8("\n新しいコピーをJVデータフォルダーに置いてからもう一度データ取得を行うと、このファイルを取り込みます。")))
        << first.reports.back().message;

    for (const JVGoOnAnswer answer : {JVGoOnAnswer::Stop, JVGoOnAnswer::NobodyToAsk}) {
        JVImportProgressLog log;
        log.goOnAnswer = answer;
        ASSERT_EQ(runSetup(2021, log), JVImportStep::Stopped);
        EXPECT_EQ(log.questions, (std::vector<wxString>{jvGoOnWithoutQuestion({}, {deleted})}));
        const wxString& message = log.reports.back().message;
        EXPECT_EQ(message, jvMissingFilesStopText({}, answer == JVGoOnAnswer::NobodyToAsk, {deleted}));
        EXPECT_TRUE(message.StartsWith(
            u8("前回のデータ取得で、壊れていたため削除したファイルが、まだJVデータフォルダーにありません。\n")))
            << message;
        EXPECT_FALSE(message.Contains(u8("元の場所に戻して"))) << message;
    }

    folder.addFile("RACE", "20230105120000", "EXTRA.jvd", records);
    JVImportProgressLog fresh;
    ASSERT_EQ(runSetup(2021, fresh), JVImportStep::Finished);
    EXPECT_EQ(racesOf("20230105"), 1);
    EXPECT_EQ(jvQuery("SELECT state FROM jvfile WHERE name='EXTRA.jvd'"), (Rows{{"1"}}));
    fs::remove(path);
}

// A database from before the record takes the files behind a marked spec's
// position as read, once; a file a run owes is not among them: it is read
// in its place.
TEST_F(AcquisitionTest, AnOwedFileOfASpecMarkedToTakeItsFilesAsReadStaysOwed)
{
    othersDone("20220401120001");
    jvExecute({"UPDATE jvsetup SET state=2,startyear=2021 WHERE spec='RACE'",
               "UPDATE jvupdate SET fromtime='20220401120001' WHERE spec='RACE'",
               "INSERT INTO jvfileseed(spec) VALUES('RACE')",
               "INSERT INTO jvfile(spec,stamp,name,state,path) VALUES('RACE','20210601120000','RA2021B.jvd',0,'')"});
    JVImportProgressLog update;
    ASSERT_EQ(runUpdate(update), JVImportStep::Finished);
    EXPECT_EQ(racesOf("20210601"), 2);
    EXPECT_EQ(jvQuery("SELECT state FROM jvfile WHERE name='RA2021B.jvd'"), (Rows{{"1"}}));
    EXPECT_EQ(jvCount("jvfileseed"), 0);
}

// A late file of one spec makes the update read that spec again from it;
// every other spec reads from its own position, never from before its
// set-up's start year, and its files before the oldest position are not
// even opened. The run says at its start what it reads again.
TEST_F(AcquisitionTest, AnUpdateReadsEachSpecAgainOnlyFromItsOwnStart)
{
    // DIFN was set up from 2022: its file of 2021 was never to be read; its
    // file of 2022 was read before the record.
    folder.addFile("DIFN", "20210105120000", "RA2021D.jvd", raceDay(2021, 105, 'R', 1, 0));
    folder.addFile("DIFN", "20220105120000", "RA2022D.jvd", raceDay(2022, 105, 'R', 1, 0));
    othersDone("20220401120001");
    jvExecute({"UPDATE jvsetup SET state=2,startyear=2021", "UPDATE jvsetup SET startyear=2022 WHERE spec='DIFN'",
               "UPDATE jvupdate SET fromtime='20220401120001'",
               "INSERT INTO jvfileseed(spec) SELECT spec FROM jvsetup"});
    JVImportProgressLog first;
    ASSERT_EQ(runUpdate(first), JVImportStep::Stopped);
    EXPECT_EQ(first.kinds(), (std::vector<int>{211}));

    const WorldFile late{"20210101120000", "RA2021L.jvd", raceDay(2021, 101, 'R', 1, 0)};
    addFile(late);
    // An open of a DIFN file would fail: none is opened.
    plan.unreadable("RA2021D.jvd", EIO).unreadable("RA2022D.jvd", EIO);
    JVImportProgressLog update;
    ASSERT_EQ(runUpdate(update), JVImportStep::Finished);
    std::vector<WorldFile> read(files.begin() + 2, files.end());  // RACE from the late file on
    EXPECT_EQ(storedKeys(), keysOf(read));
    EXPECT_TRUE(startSays(update, "RA2021L.jvd", "RA2021L.jvd（データ「RACE」、2021/01/01 12:00:00のファイル）は後から置かれたため"));
    for (const JVImportProgressState& s : update.reports)
        EXPECT_TRUE(s.fileName != "RA2021D.jvd" && s.fileName != "RA2022D.jvd") << describeJVImportProgress(s);
    EXPECT_EQ(countKind(update, JVImportKind::ResumeSkipped), 0);
    EXPECT_EQ(countKind(update, JVImportKind::FileStarted), static_cast<int>(read.size()));
}

TEST_F(AcquisitionTest, CommandLineRunsASetupAndThenUpdates)
{
    const std::string home = makeTempDir("clihome");
    const std::vector<std::string> env = {"KVRO_TARLY_HOME=" + home, "KVRO_TARLY_JVDATA=" + folder.path()};
    std::string out;
    EXPECT_EQ(runProcess({binPath("kt_jvimport_cli"), "2021"}, env, &out), 0) << out;
    EXPECT_NE(out.find(std::string("206 ") + "データの取得が完了しました。"), std::string::npos) << out;

    addFile({"20220501120000", "RA2022B.jvd", raceDay(2022, 501, 'R', 2, 0)});
    out.clear();
    EXPECT_EQ(runProcess({binPath("kt_jvimport_cli")}, env, &out), 0) << out;
    EXPECT_NE(out.find("200 JRA-VAN"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(runProcess({binPath("kt_jvimport_cli")}, env, &out), 3) << out;
    EXPECT_EQ(out, "211 code -1\n");
}

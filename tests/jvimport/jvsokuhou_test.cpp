// The real-time acquisition without a window: generated real-time files of a
// meeting day through the file-based JV-Link, the step machine and the
// importers, over a JV database that holds the day as carded.
#include "jv_data_row_import.h"
#include "jv_test_support.h"
#include "jvimport_run.h"
#include "jvsokuhou_thread.h"
#include "test_support.h"
#include "dbaccess.h"
#include "world.h"
#include "writer.h"
#include "expect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Joins with single spaces, e.g. {200, 206} gives "200 206", and an empty list gives "".
std::string joinKinds(const std::vector<int>& kinds)
{
    std::string s;
    for (int k : kinds) s += (s.empty() ? "" : " ") + std::to_string(k);
    return s;
}

// The kinds of a log with the per-file reports (201, 202, 203) left out.
std::string jobKinds(const JVImportProgressLog& log)
{
    // Leaves only the job-level kinds, so a committed job reads "200 206" however many files it
    // read.
    std::vector<int> kept;
    for (int k : log.kinds())
        if (k != JVImportKind::FileStarted && k != JVImportKind::Reading && k != JVImportKind::FileDone)
            kept.push_back(k);
    return joinKinds(kept);
}

// A fixed seed and one year with two meeting days make each world repeatable, and give every test
// a second day whose races are never stored.
jvgen::World makeWorld(int courses, int races)
{
    jvgen::WorldOptions o;
    o.seed = 7;
    o.firstYear = o.lastYear = 2023;
    o.daysPerYear = 2;
    o.coursesPerDay = courses;
    o.racesPerCourse = races;
    return jvgen::World(o);
}

// Each test starts from a freshly made JV database and an empty fault plan.
class SokuhouTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshJVDatabase();
        plan.clear();
    }

    // The day as carded, imported straight through the importers.
    void storeCardDay(const jvgen::World& world, const std::string& day)
    {
        // Card-phase files without real-time data give the races and runners as carded, which the
        // real-time jobs then update.
        jvgen::DayOptions o;
        o.phase = jvgen::DayPhase::Card;
        o.realtime = false;
        const jvgen::DayFiles files = jvgen::meetingDayFiles(world, day, o);
        loadJVImportScripts();
        IBPP::Database db = openJVDb();
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        // One importer per record kind, keyed by the first two characters of the record, made on
        // first use and reused for later records of that kind.
        std::map<std::string, std::unique_ptr<JVRowImporter>> importers;
        for (const jvgen::StoreFile& f : files.store)
            for (const std::string& r : f.records) {
                auto& imp = importers[r.substr(0, 2)];
                if (!imp) imp = createRowImporter(r, db, tr);
                ASSERT_TRUE(imp) << r.substr(0, 2);
                imp->import(r);
            }
        // The importers are destroyed while the transaction they were made with is still open, and
        // only then is it committed.
        importers.clear();
        tr->Commit();
    }

    std::vector<jvgen::RealtimeFile> writeRealtime(const jvgen::World& world, const std::string& day,
                                                   const std::string& spec)
    {
        // Writes the generated real-time files of the given data spec into the folder that the
        // file-based link reads.
        std::vector<jvgen::RealtimeFile> files = jvgen::realtimeFiles(world, day, spec);
        for (const auto& f : files) jvgen::writeRealtimeFile(folder.path(), f);
        return files;
    }

    // Runs the jobs to their end through the file-based link over the test folder and fault plan,
    // using the quick clock. It copies the committed and no-data counts out of the thread before
    // the thread is destroyed, and returns the final step.
    int run(const JVSokuhouJobs& jobs)
    {
        UseFileJVLink use(folder.path(), plan);
        log.importThread = std::make_unique<JVSokuhouThread>(&log, jobs);
        log.importThread->setClock(&clock);
        const int end = runJVImportToEnd(*log.importThread);
        // The thread was made as a JVSokuhouThread just above, so the downcast matches.
        auto& t = static_cast<JVSokuhouThread&>(*log.importThread);
        committed = t.committedJobs();
        withoutData = t.jobsWithoutData();
        log.importThread.reset();
        return end;
    }

    JVDataFolder folder;
    JVFaultPlan plan;
    QuickClock clock;
    JVImportProgressLog log;
    // These stay at -1 until a run sets them.
    int committed = -1;
    int withoutData = -1;
};

// ---------------------------------------------------------------------------
// Odds of a day

TEST_F(SokuhouTest, OddsOfADayFetchTheRacesWithoutFinalOddsWithFullArrays)
{
    const jvgen::World world = makeWorld(1, 3);
    const std::string day = world.meetingDays().front();
    storeCardDay(world, day);
    std::vector<std::string> codes;
    for (int i : world.racesOf(day)) codes.push_back(world.races()[static_cast<size_t>(i)].code());
    ASSERT_EQ(codes.size(), 3u);
    // Stage 5 marks the middle race as already holding final odds, so expanding the day leaves
    // only the first and third races, even though files exist for all three.
    jvExecute("INSERT INTO odds(racecode,data_kubun) VALUES(?,?)", {codes[1], "5"});  // final odds already
    const std::vector<jvgen::RealtimeFile> files = writeRealtime(world, day, "0B30");
    ASSERT_EQ(files.size(), 3u);

    const JVSokuhouJobs jobs = expandSokuhouJobs({{"0B30", day}});
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].key, codes[0]);
    EXPECT_EQ(jobs[1].key, codes[2]);

    EXPECT_EQ(run(jobs), JVImportStep::Finished);
    EXPECT_EQ(committed, 2);
    EXPECT_EQ(withoutData, 0);
    EXPECT_EQ(jobKinds(log), "200 206 200 206");
    EXPECT_EQ(log.last(JVImportKind::Completed)->message, wxString::FromUTF8("速報オッズデータの取得が完了しました。"));

    // The two fetched races hold what their files say; the third is untouched.
    std::vector<jvgen::RealtimeFile> fetched;
    for (const auto& f : files)
        if (f.key != codes[1]) fetched.push_back(f);
    const jvgen::Expectations expected = jvgen::expectFromFiles({}, fetched);
    const jvgen::ExpectedTable* odds = expected.find("odds");
    ASSERT_TRUE(odds);
    EXPECT_EQ(odds->rows, 2);
    ASSERT_FALSE(odds->arrays.empty());
    // For each array column, the number of non-null rows and the length of every stored array must
    // match what the files give.
    for (const jvgen::ExpectedArray& a : odds->arrays) {
        SCOPED_TRACE(a.column);
        EXPECT_EQ(jvCount("odds", a.column + " IS NOT NULL"), a.rows);
        for (const IBPP::Row& row :
             sqlExecute<DbId::JV>("SELECT " + a.column + " FROM odds WHERE " + a.column + " IS NOT NULL")) {
            std::vector<int32_t> values;
            row->Get(1, values);
            EXPECT_EQ(static_cast<int>(values.size()), a.length);
        }
    }
    // The third character of the fetched file's first record is the data stage that both fetched
    // rows must carry; the middle race keeps stage 5 and no tanshou.
    const std::string stage(1, fetched[0].records.at(0).at(2));
    EXPECT_EQ(jvQuery("SELECT racecode,data_kubun,CASE WHEN tanshou IS NULL THEN 'none' ELSE 'odds' END FROM odds "
                      "ORDER BY racecode"),
              (Rows{{codes[0], stage, "odds"}, {codes[1], "5", "none"}, {codes[2], stage, "odds"}}));
}

// A real-time run writes the same file as the acquisition: after a writer
// that died it repairs the file before it writes, and marks the file while
// it writes.
TEST_F(SokuhouTest, ARunAfterAWriterThatDiedRepairsFirst)
{
    const jvgen::World world = makeWorld(1, 2);
    const std::string day = world.meetingDays().front();
    storeCardDay(world, day);
    writeRealtime(world, day, "0B30");
    dbaccess::closeCachedAttachments();
    // A writer marker left by a process id that cannot exist; the run must remove it before it
    // writes, and no marker of its own may remain afterwards.
    const fs::path dead = dbFilePath(DbId::JV) + ".writer.999999999";  // beyond any process id
    std::ofstream(dead) << "999999999\n";

    EXPECT_EQ(run(expandSokuhouJobs({{"0B30", day}})), JVImportStep::Finished);
    EXPECT_EQ(committed, 2);
    EXPECT_FALSE(fs::exists(dead));
    for (const auto& e : fs::directory_iterator(fs::path(dbFilePath(DbId::JV)).parent_path()))
        EXPECT_EQ(e.path().filename().string().find(".writer."), std::string::npos) << e.path();
}

TEST_F(SokuhouTest, OnlyASingleOddsDayJobIsWidenedToItsRaces)
{
    const jvgen::World world = makeWorld(1, 3);
    const std::string day = world.meetingDays().front();
    storeCardDay(world, day);
    std::vector<std::string> codes;
    for (int i : world.racesOf(day)) codes.push_back(world.races()[static_cast<size_t>(i)].code());
    const std::string other = world.meetingDays().back();

    // Only a lone 0B30 job whose key is a day with stored races is widened to one job per race. A
    // race key, a key that is no day, two jobs, weights and a day without stored races stay as
    // given, or give nothing.
    struct Case {
        const char* name;
        JVSokuhouJobs given;
        std::vector<std::string> keys;  // the keys of the jobs run
    } cases[] = {
        {"a day of odds", {{"0B30", day}}, {codes[0], codes[1], codes[2]}},
        {"a race of odds", {{"0B30", codes[1]}}, {codes[1]}},
        {"a day without stored races", {{"0B30", other}}, {}},
        {"a key that is no day", {{"0B30", day.substr(0, 7) + "%"}}, {day.substr(0, 7) + "%"}},
        {"two jobs", {{"0B30", day}, {"0B30", day}}, {day, day}},
        {"weights of a day", {{"0B11", day}}, {day}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> keys;
        for (const JVSokuhouJob& j : expandSokuhouJobs(c.given)) keys.push_back(j.key);
        EXPECT_EQ(keys, c.keys);
    }

    // Final odds (stage 4 or 5) take a race out; earlier odds do not.
    jvExecute("INSERT INTO odds(racecode,data_kubun) VALUES(?,?)", {codes[0], "4"});
    jvExecute("INSERT INTO odds(racecode,data_kubun) VALUES(?,?)", {codes[1], "2"});
    jvExecute("INSERT INTO odds(racecode,data_kubun) VALUES(?,?)", {codes[2], "5"});
    const JVSokuhouJobs left = expandSokuhouJobs({{"0B30", day}});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].key, codes[1]);
}

// ---------------------------------------------------------------------------
// Weights and meeting changes

TEST_F(SokuhouTest, WeightsAndMeetingChangesUpdateTheCardedDay)
{
    // Two courses of six races give the generated day enough runners and notices that every kind
    // of change appears (checked at the end).
    const jvgen::World world = makeWorld(2, 6);
    const std::string day = world.meetingDays().front();
    storeCardDay(world, day);
    writeRealtime(world, day, "0B11");
    writeRealtime(world, day, "0B14");

    EXPECT_EQ(run({{"0B11", day}, {"0B14", day}}), JVImportStep::Finished);
    EXPECT_EQ(committed, 2);
    EXPECT_EQ(jobKinds(log), "200 206 200 206");

    // Turns the day "YYYYMMDD" and a time "HHMM" into "YYYY-MM-DD HH:MM", the form in which
    // hassou_zikoku is read back.
    auto dateTime = [&](const std::string& hhmm) {
        return day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2) + " " + hhmm.substr(0, 2) + ":" +
               hhmm.substr(2, 2);
    };
    int scratched = 0, jockeyChanges = 0, timeChanges = 0, courseChanges = 0, weighed = 0;
    for (int i : world.racesOf(day)) {
        const jvgen::Race& race = world.races()[static_cast<size_t>(i)];
        SCOPED_TRACE(race.code());
        // Weather and going: the first state of the course, then each change
        // announced before the race's carded start.
        const std::string cardStart = race.bcHassou.empty() ? race.hassou : race.bcHassou;
        int tenkou = -1, siba = -1, dirt = -1;
        for (const jvgen::WeatherNotice& n : world.weatherNotices()) {
            if (n.date != day || n.place != race.place) continue;
            // A kind 1 notice sets weather and going together; kind 2 changes only the weather and
            // kind 3 only the going, and they count only if timed before the carded start. A later
            // matching notice in the list overwrites an earlier one.
            if (n.kind == 1 || (n.kind == 2 && n.time < cardStart)) tenkou = n.tenkou;
            if (n.kind == 1 || (n.kind == 3 && n.time < cardStart)) siba = n.siba, dirt = n.dirt;
        }
        // Each place must have at least one kind 1 notice, otherwise there would be no expected
        // weather.
        ASSERT_GE(tenkou, 0);
        timeChanges += !race.bcHassou.empty();
        courseChanges += !race.bcTrack.empty();
        EXPECT_EQ(jvQuery("SELECT hassou_zikoku,track,kyori,tenkou,siba_joutai,dirt_joutai FROM race WHERE racecode=?",
                          {race.code()}),
                  (Rows{{dateTime(race.hassou), race.track, std::to_string(race.kyori), std::to_string(tenkou),
                         std::to_string(siba), std::to_string(dirt)}}));
        for (const jvgen::Runner& r : race.runners) {
            SCOPED_TRACE(r.umaban);
            // Weights from 2 to 998 are stored. A weight of 999 is stored as null with
            // keiryou_funou 1, and any other invalid weight is also stored as null. The change
            // (zougen) is kept only for a valid weight that has a known earlier weight.
            const bool valid = r.weight >= 2 && r.weight <= 998;
            weighed += valid;
            // Scratch states 1 and 3 must be stored. For other runners the column may hold
            // anything except those two values.
            const std::string ijou = r.ijou == 1 ? "1" : r.ijou == 3 ? "3" : "";
            scratched += !ijou.empty();
            jockeyChanges += r.bcJockey >= 0;
            const auto row = jvQuery("SELECT bataiju,keiryou_funou,zougen,ijou,jockey_code,bc_jockey_code FROM "
                                     "raceuma WHERE racecode=? AND umaban=?",
                                     {race.code(), std::to_string(r.umaban)});
            ASSERT_EQ(row.size(), 1u);
            EXPECT_EQ(row[0][0], valid ? std::to_string(r.weight) : "<null>");
            EXPECT_EQ(row[0][1], r.weight == 999 ? "1" : "0");
            EXPECT_EQ(row[0][2], valid && r.weightKnown ? std::to_string(r.zougen) : "<null>");
            if (!ijou.empty()) {
                EXPECT_EQ(row[0][3], ijou);
            } else {
                EXPECT_TRUE(row[0][3] != "1" && row[0][3] != "3") << row[0][3];
            }
            EXPECT_EQ(row[0][4], world.jockeys()[static_cast<size_t>(r.jockey)].code);
            EXPECT_EQ(row[0][5], r.bcJockey >= 0 ? world.jockeys()[static_cast<size_t>(r.bcJockey)].code : "<null>");
        }
    }
    // Every kind of notice was met.
    EXPECT_GT(scratched, 0);
    EXPECT_GT(jockeyChanges, 0);
    EXPECT_GT(timeChanges, 0);
    EXPECT_GT(courseChanges, 0);
    EXPECT_GT(weighed, 0);
}

// ---------------------------------------------------------------------------
// Jobs with and without data, errors

TEST_F(SokuhouTest, EveryJobRunsAndTheOutcomeCountsTheCommittedOnes)
{
    // Only weights have files, so the 0B14 and 0B12 jobs find no data.
    const jvgen::World world = makeWorld(1, 2);
    const std::string day = world.meetingDays().front();
    storeCardDay(world, day);
    writeRealtime(world, day, "0B11");  // only weights are published

    struct Case {
        const char* name;
        JVSokuhouJobs jobs;
        std::string fault;  // fault plan text
        int end;
        int committed, withoutData;
        std::string kinds;
        bool weights;  // weights are stored afterwards
    } cases[] = {
        {"no data first and last", {{"0B14", day}, {"0B11", day}, {"0B12", day}}, "", JVImportStep::Finished, 1, 2,
         "211 200 206 211", true},
        {"no job has data", {{"0B14", day}, {"0B12", day}}, "", JVImportStep::Finished, 0, 2, "211 211", false},
        {"an empty list", {}, "", JVImportStep::Finished, 0, 0, "211", false},
        {"an open error ends the run", {{"0B14", day}, {"0B11", day}, {"0B12", day}}, "rtopen:0B11=-502",
         JVImportStep::Stopped, 0, 1, "211 207", false},
        {"a read error ends the run", {{"0B11", day}, {"0B12", day}}, "gets:0B11:1:1=-502", JVImportStep::Stopped, 0,
         0, "200 207", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the database and the card day, so the weights check sees only this
        // case's run.
        freshJVDatabase();
        storeCardDay(world, day);
        plan.clear();
        ASSERT_TRUE(plan.parse(c.fault));
        log.reports.clear();
        EXPECT_EQ(run(c.jobs), c.end);
        EXPECT_EQ(committed, c.committed);
        EXPECT_EQ(withoutData, c.withoutData);
        EXPECT_EQ(jobKinds(log), c.kinds);
        EXPECT_EQ(jvCount("raceuma", "bataiju IS NOT NULL") > 0, c.weights);
        for (const JVImportProgressState& s : log.reports) {
            if (s.kind == JVImportKind::UpToDate) {
                EXPECT_FALSE(s.message.empty());
            }
            // Error reports must carry the injected code in parentheses.
            if (s.kind == JVImportKind::Error) {
                EXPECT_NE(s.message.Find(wxS("(-502)")), wxNOT_FOUND) << s.message;
            }
        }
    }
    // A run with no jobs gives exactly one report with the general message. A results job without
    // data gives a message naming the results data, with code -1.
    freshJVDatabase();
    log.reports.clear();
    run({});
    ASSERT_EQ(log.reports.size(), 1u);
    EXPECT_EQ(log.reports[0].message, wxString::FromUTF8("速報データ: 取得対象となるデータがありませんでした"));
    log.reports.clear();
    run({{"0B12", day}});
    EXPECT_EQ(log.reports.at(0).message, wxString::FromUTF8("速報成績データ: 取得対象となるデータがありませんでした"));
    EXPECT_EQ(log.reports.at(0).code, -1);
}

// A real-time file that brings no record (empty, NUL bytes, bytes of no
// record) or whose records end in NUL bytes ends the fetch naming it and
// what it holds, never a fetch completed without its data: nothing of the
// job is taken in, and the file is kept. Whole, it is read.
TEST_F(SokuhouTest, AFileThatIsNotWholeEndsTheFetchNamingIt)
{
    const jvgen::World world = makeWorld(1, 2);
    const std::string day = world.meetingDays().front();
    // The files are written before any card day is stored; each case below stores its own card day
    // over a fresh database.
    const std::vector<jvgen::RealtimeFile> weights = writeRealtime(world, day, "0B11");
    ASSERT_FALSE(weights.empty());
    const jvgen::RealtimeFile& file = weights.front();
    const std::string path = folder.path() + "/" + file.relativePath();
    ASSERT_TRUE(fs::exists(path));
    std::string whole;
    // The concatenated records are the valid content, restored after the cases to show that the
    // same path is read once it is whole.
    for (const std::string& r : file.records) whole += r;
    const std::string first = file.records.front();
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"empty", "", "空です"},
        {"NUL bytes", std::string(whole.size(), '\0'), "NULバイトだけです"},
        {"bytes of no record", "\x01\x02 not found \x7f\r\n", "レコードが1件もありません"},
        {"NUL bytes after a record", first + std::string(first.size(), '\0'), "レコードの後がNULバイトです"},
    };
    const std::string name = fs::path(path).filename().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        storeCardDay(world, day);
        plan.clear();
        // The file is overwritten in place with the case's bytes.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        log.reports.clear();
        EXPECT_EQ(run({{"0B11", day}}), JVImportStep::Stopped);
        EXPECT_EQ(committed, 0);
        EXPECT_EQ(jobKinds(log), "200 207");
        const JVImportProgressState* error = log.last(JVImportKind::Error);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->fileName, name);
        const std::string text(error->message.utf8_str());
        // rfind at position 0 checks a prefix: the message must begin with the reason line
        // followed by the file's full path.
        EXPECT_EQ(text.rfind("JVデータのファイルを読み込めませんでした（" + c.reason + "）。\n" + path + "\n", 0), 0u)
            << text;
        EXPECT_NE(text.find("この速報データは取り込んでいません。"), std::string::npos) << text;
        EXPECT_EQ(jvCount("raceuma", "bataiju IS NOT NULL"), 0);
        // The file keeps exactly the bytes written, so a failed fetch neither deletes nor rewrites
        // it.
        EXPECT_EQ(fs::file_size(path), c.bytes.size());
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << whole;
    log.reports.clear();
    EXPECT_EQ(run({{"0B11", day}}), JVImportStep::Finished);
    EXPECT_EQ(jobKinds(log), "200 206");
    EXPECT_GT(jvCount("raceuma", "bataiju IS NOT NULL"), 0);
}

TEST_F(SokuhouTest, AFailedCommitIsAnErrorWithTheDatabaseTextNeverNoData)
{
    const jvgen::World world = makeWorld(1, 2);
    const std::string day = world.meetingDays().front();
    writeRealtime(world, day, "0B11");
    writeRealtime(world, day, "0B14");

    // A database trigger refuses any commit whose transaction wrote a row of the named table.
    // Refusing raceuma fails the weights job first. Refusing race lets the weights job commit and
    // fails the meeting-change job.
    struct Case {
        const char* name;
        const char* table;  // a commit that wrote this table is refused
        int committed;
        std::string kinds;
    } cases[] = {
        {"the first job fails", "raceuma", 0, "200 207"},
        {"the second job fails after the first committed", "race", 1, "200 206 200 207"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        storeCardDay(world, day);
        jvExecute({"CREATE EXCEPTION kt_refused 'commit refused for the test'"});
        // RDB$RECORD_VERSION equal to CURRENT_TRANSACTION selects the rows written by the
        // committing transaction.
        jvExecute({std::string("CREATE TRIGGER kt_refuse ON TRANSACTION COMMIT AS BEGIN IF (EXISTS(SELECT * FROM ") +
                   c.table + " WHERE RDB$RECORD_VERSION=CURRENT_TRANSACTION)) THEN EXCEPTION kt_refused; END"});
        // A snapshot of the race table taken before the run; the refused job must leave it
        // unchanged.
        const Rows races = jvQuery("SELECT * FROM race ORDER BY racecode");
        log.reports.clear();
        EXPECT_EQ(run({{"0B11", day}, {"0B14", day}}), JVImportStep::Stopped);
        EXPECT_EQ(committed, c.committed);
        EXPECT_EQ(jobKinds(log), c.kinds);
        const JVImportProgressState* error = log.last(JVImportKind::Error);
        ASSERT_TRUE(error);
        EXPECT_NE(error->message.Find(wxS("commit refused for the test")), wxNOT_FOUND) << error->message;
        // A refused commit must never be reported as no data.
        EXPECT_FALSE(log.last(JVImportKind::UpToDate));
        EXPECT_EQ(jvCount("raceuma", "bataiju IS NOT NULL") > 0, c.committed == 1);
        EXPECT_EQ(jvQuery("SELECT * FROM race ORDER BY racecode"), races);
    }
}

}  // namespace

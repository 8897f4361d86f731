// The real-time window over generated real-time files of a carded meeting
// day: how it ends for each outcome of its jobs.
#include "dialog_test_support.h"
#include "gui_test.h"
#include "jv_data_row_import.h"
#include "jvsokuhou_dialog.h"
#include "dbaccess.h"
#include "world.h"
#include "writer.h"

#include <gtest/gtest.h>

#include <map>

#include <wx/stattext.h>

namespace {

// The exact box text expected in the "every race has final odds" case when a day's races leave
// nothing to fetch.
const char* const kNoRaces =
    "取得対象のレースがありませんでした。\n(全てのレースの馬番が取得されていない、または、すべてのレースのオッズが取得済み)";

class SokuhouDialogTest : public ::testing::Test {
protected:
    // Built once and shared by every test in the suite. Seed 5 fixes the generated content, so
    // each run gets the same day and the same race codes. One year, two days, one course and three
    // races each gives a day of three race codes.
    static void SetUpTestSuite()
    {
        jvgen::WorldOptions o;
        o.seed = 5;
        o.firstYear = o.lastYear = 2023;
        o.daysPerYear = 2;
        o.coursesPerDay = 1;
        o.racesPerCourse = 3;
        world = new jvgen::World(o);
    }
    static void TearDownTestSuite()
    {
        // The world is owned by the suite: it is created in SetUpTestSuite and deleted here.
        delete world;
        world = nullptr;
    }
    void SetUp() override
    {
        // Every test uses the first meeting day. codes keeps its race codes in the world's order,
        // so codes[1] is the second race.
        day = world->meetingDays().front();
        for (int i : world->racesOf(day)) codes.push_back(world->races()[static_cast<size_t>(i)].code());
        // Only 0B11, 0B14 and 0B30 files are written. A job for 0B12 or 0B51 finds no files, and
        // that is how the cases build jobs without data.
        for (const char* spec : {"0B11", "0B14", "0B30"})
            for (const auto& f : jvgen::realtimeFiles(*world, day, spec)) jvgen::writeRealtimeFile(folder.path(), f);
    }
    // A fresh database holding the day as carded.
    void freshCardDay()
    {
        // Each case gets a new database with only the card phase of the day imported.
        freshJVDatabase();
        jvgen::DayOptions o;
        o.phase = jvgen::DayPhase::Card;
        o.realtime = false;
        loadJVImportScripts();
        IBPP::Database db = openJVDb();
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        // One importer per record type, keyed by the record's first two characters. Each is
        // created the first time its type is seen, and all of them share the one transaction that
        // is committed at the end.
        std::map<std::string, std::unique_ptr<JVRowImporter>> importers;
        for (const jvgen::StoreFile& f : jvgen::meetingDayFiles(*world, day, o).store)
            for (const std::string& r : f.records) {
                auto& imp = importers[r.substr(0, 2)];
                if (!imp) imp = createRowImporter(r, db, tr);
                imp->import(r);
            }
        importers.clear();
        tr->Commit();
    }

    static jvgen::World* world;
    std::string day;
    std::vector<std::string> codes;
    JVDataFolder folder;
    JVFaultPlan plan;
};

jvgen::World* SokuhouDialogTest::world = nullptr;

TEST_F(SokuhouDialogTest, EndCodesFollowWhatTheJobsCommitted)
{
    REQUIRE_GUI();
    // The -502 matches the fault "rtopen:0B11=-502" in the open-error case.
    const std::string jvError = "JV-Linkエラーが発生しました。 (-502)";
    struct Case {
        const char* name;
        JVSokuhouJobs jobs;
        std::string faults;
        const char* refuse;   // a table whose writing commit is refused, or null
        bool finalOdds;       // the second race already has final odds
        int end;
        // The number of jobs the dialog keeps once it is built. In "odds of a day", the single
        // 0B30 job for the day covers three races, one of which already has final odds, so 2 are
        // kept.
        size_t jobsRun;
        std::string status;   // at the end
        std::string box;      // "~": contained; empty: none
    } cases[] = {
        {"weights", {{"0B11", day}}, "", nullptr, false, AcquisitionEnd::Completed, 1, "速報馬体重データの取得が完了しました。", ""},
        {"no job has data", {{"0B12", day}, {"0B51", day}}, "", nullptr, false, AcquisitionEnd::NotCompleted, 2,
         "速報WIN5データ: 取得対象となるデータがありませんでした", ""},
        {"jobs without data around one with data", {{"0B12", day}, {"0B14", day}, {"0B51", day}}, "", nullptr, false,
         AcquisitionEnd::Completed, 3, "速報WIN5データ: 取得対象となるデータがありませんでした", ""},
        {"odds of a day", {{"0B30", day}}, "", nullptr, true, AcquisitionEnd::Completed, 2, "速報オッズデータの取得が完了しました。", ""},
        {"an open error", {{"0B11", day}}, "rtopen:0B11=-502", nullptr, false, wxID_CANCEL, 1,
         "エラーにより終了しました", "以下のエラーにより終了しました。\nJV-Linkエラー: " + jvError + "\n"},
        {"a failed commit after a committed job", {{"0B11", day}, {"0B14", day}}, "", "race", false,
         AcquisitionEnd::Completed, 2,
         "エラーにより終了しました", "~commit refused for the test"},
        {"a failed commit of the only job", {{"0B11", day}}, "", "raceuma", false, wxID_CANCEL, 1,
         "エラーにより終了しました", "~commit refused for the test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from a carded day, so commits from earlier cases do not carry
        // over.
        freshCardDay();
        // Gives the second race final odds. The last test uses data_kubun 4 to the same effect, so
        // 0B30 leaves that race out.
        if (c.finalOdds) jvExecute("INSERT INTO odds(racecode,data_kubun) VALUES(?,?)", {codes[1], "5"});
        // Refusing "race" with jobs 0B11 then 0B14 still ends Completed, because a job committed
        // first. Refusing "raceuma" for the lone 0B11 job ends with wxID_CANCEL.
        if (c.refuse) refuseCommitsThatWrite(c.refuse);
        testMessages().clear();
        // Both the recorded notices and the faults are cleared, so only this case's notices and
        // faults count.
        plan.clear();
        ASSERT_TRUE(plan.parse(c.faults));
        // For this case's dialog, JV-Link reads the folder's files and applies the plan's faults.
        UseFileJVLink use(folder.path(), plan);

        JVSokuhouDialog dlg(c.jobs);
        EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8("速報データ取得"));
        EXPECT_EQ(statusText(dlg.statusLabel()), "サーバーに接続中です・・・");
        // The job list is already settled at construction, before ShowModal runs anything.
        EXPECT_EQ(dlg.jobs().size(), c.jobsRun);
        // After an error the window stays; the person closes it.
        dlg.setFinishedHandler([&] { dlg.CallAfter([&] { pressButton(dlg.cancelButton()); }); });
        // The cancel press is queued only from the finished handler, so it always comes after the
        // run has ended; that is why cancelledByPerson is expected false.
        EXPECT_EQ(dlg.ShowModal(), c.end);
        EXPECT_FALSE(dlg.cancelledByPerson()) << "closed once the run had ended";
        EXPECT_EQ(statusText(dlg.statusLabel()), c.status);
        const std::vector<std::string> notices = noticesSeen();
        if (c.box.empty()) {
            EXPECT_TRUE(notices.empty()) << ::testing::PrintToString(notices);
        } else if (c.box[0] == '~') {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_NE(notices[0].find(c.box.substr(1)), std::string::npos) << notices[0];
        } else {
            EXPECT_EQ(notices, std::vector<std::string>{c.box});
        }
    }
}

// A record whose key is bad is left out; the others of the job are stored,
// and the window tells how many were left out and where.
TEST_F(SokuhouDialogTest, ARecordWithABadKeyIsLeftOutAndCounted)
{
    REQUIRE_GUI();
    freshCardDay();
    // A separate folder, so the shared folder keeps its good files for the other tests.
    JVDataFolder bad;
    auto files = jvgen::realtimeFiles(*world, day, "0B11");
    ASSERT_FALSE(files.empty());
    // The record must reach past position 26 for the two-character replace at 25 to happen.
    ASSERT_GT(files.front().records.front().size(), 27u);
    files.front().records.front().replace(25, 2, "00");  // race number 0
    for (const auto& f : files) jvgen::writeRealtimeFile(bad.path(), f);
    testMessages().clear();
    plan.clear();
    UseFileJVLink use(bad.path(), plan);
    JVSokuhouDialog dlg({{"0B11", day}});
    dlg.setFinishedHandler([&] { dlg.CallAfter([&] { pressButton(dlg.cancelButton()); }); });
    // One bad key does not fail the job: it still ends Completed, with one record left out.
    EXPECT_EQ(dlg.ShowModal(), AcquisitionEnd::Completed);
    EXPECT_EQ(dlg.recordsLeftOut(), 1);
    EXPECT_FALSE(dlg.leftOutPlaces().empty());
}

// キャンセル before any job committed: the run is cancelled, which the task
// tells apart from an error closed by the person.
TEST_F(SokuhouDialogTest, TheButtonDuringTheRunCancelsIt)
{
    REQUIRE_GUI();
    freshCardDay();
    testMessages().clear();
    plan.clear();
    UseFileJVLink use(folder.path(), plan);
    JVSokuhouDialog dlg({{"0B11", day}});
    // Queued before the window shows: it comes before the run's first step.
    dlg.CallAfter([&] { pressButton(dlg.cancelButton()); });
    // A run cancelled before any commit ends with wxID_CANCEL, the same code as an error the
    // person closed; cancelledByPerson tells the two apart, and finished() stays false because the
    // run never ended.
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(dlg.cancelledByPerson());
    EXPECT_FALSE(dlg.finished());
    EXPECT_TRUE(noticesSeen().empty());
}

// Nothing to fetch: one box, not completed, and no run.
TEST_F(SokuhouDialogTest, NothingToFetchEndsWith16AndABox)
{
    REQUIRE_GUI();
    freshCardDay();
    // Every race gets final odds, so the 0B30 job is left with no races.
    for (const std::string& code : codes) jvExecute("INSERT INTO odds(racecode,data_kubun) VALUES(?,?)", {code, "4"});
    struct Case {
        const char* name;
        JVSokuhouJobs jobs;
        std::string status, box;
    } cases[] = {
        {"every race has final odds", {{"0B30", day}}, "取得対象のレースがありませんでした", kNoRaces},
        {"an empty list", {}, "速報データ: 取得対象となるデータがありませんでした",
         "速報データ: 取得対象となるデータがありませんでした"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testMessages().clear();
        plan.clear();
        // With every open set to fail, the only box expected being the nothing-to-fetch one shows
        // that no open is tried.
        plan.failRTOpen(-502, {}, -1);  // any open would fail
        UseFileJVLink use(folder.path(), plan);
        JVSokuhouDialog dlg(c.jobs);
        EXPECT_TRUE(dlg.jobs().empty());
        // With no jobs kept, ShowModal returns NotCompleted and the window is never shown.
        EXPECT_EQ(dlg.ShowModal(), AcquisitionEnd::NotCompleted);
        EXPECT_FALSE(dlg.IsShown());
        EXPECT_EQ(statusText(dlg.statusLabel()), c.status);
        EXPECT_EQ(noticesSeen(), std::vector<std::string>{c.box});
    }
}

}  // namespace

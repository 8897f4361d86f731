// The database optimisation over three small databases: the model driven
// step by step, the dialog on its timer, the locks that keep every other
// attachment out, and real processes held at a pause point or killed there.
#include "acquisition_lock.h"
#include "db_optimise_dialog.h"
#include "db_optimise_lock.h"
#include "db_optimise_model.h"
#include "db_reinit.h"
#include "db_setup.h"
#include "dbaccess.h"
#include "firebird_env.h"
#include "gui_test.h"
#include "ibpp_service.h"
#include "layout_check.h"
#include "screenshot.h"
#include "test_support.h"
#include "text_convert.h"
#include "ui_style.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/collpane.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace fs = std::filesystem;

namespace {

constexpr DbId kAll[3] = {DbId::JV, DbId::Vux, DbId::User};

// The rows of the test's tables a and b, and the row count of every other
// table, as text.
using Dump = std::map<std::string, std::vector<std::string>>;

Dump dumpDb(DbId id)
{
    Dump out;
    IBPP::Database db = makeDbHandle(dbFilePath(id));
    db->Connect();  // without the lock: also while a run of this process holds it
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead);
    tr->Start();
    std::vector<std::string> tables;
    {
        IBPP::Statement st = IBPP::StatementFactory(
            db, tr,
            "SELECT TRIM(rdb$relation_name) FROM rdb$relations WHERE rdb$system_flag = 0 AND rdb$view_blr IS NULL "
            "ORDER BY 1");
        st->Execute();
        while (st->Fetch()) {
            std::string name;
            st->Get(1, name);
            tables.push_back(name);
        }
    }
    for (const std::string& t : tables) {
        const bool ours = t == "A" || t == "B";
        IBPP::Statement st = IBPP::StatementFactory(
            db, tr, ours ? "SELECT id, name FROM " + t + " ORDER BY id" : "SELECT COUNT(*), 0 FROM \"" + t + "\"");
        st->Execute();
        while (st->Fetch()) {
            int64_t n = 0;
            std::string name;
            st->Get(1, n);
            if (ours) st->Get(2, name);
            out[t].push_back(std::to_string(n) + ":" + name);
        }
    }
    tr->Commit();
    db->Disconnect();
    return out;
}

ino_t inodeOf(const std::string& path)
{
    struct stat sb {};
    return ::stat(path.c_str(), &sb) == 0 ? sb.st_ino : 0;
}

bool exists(const std::string& path) { return fs::exists(path); }

// Runs the model to its end; the last step.
OptimiseStep runToEnd(DbOptimiseModel& model, OptimiseStep step)
{
    for (int guard = 0; step == OptimiseStep::Running && guard < 200000; ++guard) step = model.Tick();
    return step;
}

class DbOptimiseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IBPP::SetServiceFaultPlan({});
        testMessages().clear();
        resetTestDatabases();
        fs::create_directories(fs::path(testHome()) / "db");
        // The program's own databases, each with two tables of the test's
        // own with deleted rows: garbage for the rebuild.
        ASSERT_TRUE(openOrCreateJVDb() && openOrCreateVuxDb() && openOrCreateUserDb());
        dbaccess::closeCachedAttachments();
        int base = 0;
        for (DbId id : kAll) {
            IBPP::Database db = makeDbHandle(dbFilePath(id));
            db->Connect();
            IBPP::Transaction tr = IBPP::TransactionFactory(db);
            tr->Start();
            IBPP::StatementFactory(db, tr)->Execute("CREATE TABLE a(id integer not null primary key, name varchar(40))");
            IBPP::StatementFactory(db, tr)->Execute("CREATE TABLE b(id integer not null primary key, name varchar(40))");
            tr->CommitRetain();
            for (const char* table : {"a", "b"}) {
                IBPP::Statement st =
                    IBPP::StatementFactory(db, tr, std::string("INSERT INTO ") + table + " VALUES(?, ?)");
                for (int32_t i = 1; i <= 200; ++i) {
                    st->Set(1, i);
                    st->Set(2, "行" + std::to_string(base + i));
                    st->Execute();
                }
            }
            IBPP::StatementFactory(db, tr)->Execute("DELETE FROM a WHERE MOD(id, 3) = 0");
            tr->Commit();
            db->Disconnect();
            base += 1000;
        }
        for (int n = 0; n < 3; ++n) {
            before[n] = dumpDb(kAll[n]);
            inodes[n] = inodeOf(path(n));
        }
    }
    void TearDown() override { IBPP::SetServiceFaultPlan({}); }

    static std::string path(int n) { return dbFilePath(DbOptimiseModel::dbAt(n)); }
    // Database n holds the same rows in the file it had (unchanged) or in a new one.
    void expectRebuilt(int n, bool rebuilt)
    {
        EXPECT_EQ(dumpDb(DbOptimiseModel::dbAt(n)), before[n]) << n;
        if (rebuilt) EXPECT_NE(inodeOf(path(n)), inodes[n]) << n;
        else EXPECT_EQ(inodeOf(path(n)), inodes[n]) << n;
    }
    void expectNoWorkFiles(int n)
    {
        EXPECT_FALSE(exists(path(n) + ".back")) << n;
        EXPECT_FALSE(exists(path(n) + ".temp")) << n;
    }

    Dump before[3];
    ino_t inodes[3] = {};
};

TEST_F(DbOptimiseTest, RebuildsAllThreeDatabasesWithTheServiceLinesInTheLog)
{
    DbOptimiseModel model;
    ASSERT_EQ(runToEnd(model, model.Start()), OptimiseStep::Done) << model.failureMessage();
    for (int n = 0; n < 3; ++n) {
        expectRebuilt(n, true);
        expectNoWorkFiles(n);
    }
    int gbakLines = 0;
    for (const wxString& line : model.log()) {
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.Last(), ' ');
        gbakLines += line.StartsWith("gbak:");
    }
    EXPECT_GT(gbakLines, 30);
    // The run has let go: this process attaches again.
    EXPECT_NO_THROW(sqlExecute<DbId::User>("SELECT COUNT(*) FROM a"));
}

TEST_F(DbOptimiseTest, LeftoversGoWhenTheirDatabaseStartsNotBefore)
{
    for (int n = 0; n < 3; ++n)
        for (const char* ext : {".back", ".temp"}) std::ofstream(path(n) + ext) << "left from a run that died";
    DbOptimiseModel model;
    ASSERT_EQ(model.Start(), OptimiseStep::Running);
    EXPECT_FALSE(exists(path(0) + ".temp"));  // the JV database has started: its leftovers are gone
    EXPECT_EQ(fs::file_size(path(1) + ".back"), 25u);  // the others wait for their turn
    EXPECT_EQ(fs::file_size(path(2) + ".temp"), 25u);
    ASSERT_EQ(runToEnd(model, OptimiseStep::Running), OptimiseStep::Done) << model.failureMessage();
    for (int n = 0; n < 3; ++n) {
        expectRebuilt(n, true);
        expectNoWorkFiles(n);
    }
}

TEST_F(DbOptimiseTest, CancelDuringTheCommentRestoreKeepsTheJVDatabaseRebuiltAndTheOthersUnchanged)
{
    {
        DbOptimiseModel model;
        OptimiseStep step = model.Start();
        while (step == OptimiseStep::Running && !(model.currentDb() == 1 && model.restoreRunning()))
            step = model.Tick();
        ASSERT_EQ(step, OptimiseStep::Running);
        model.Cancel();
        EXPECT_EQ(runToEnd(model, OptimiseStep::Running), OptimiseStep::Cancelled);
        EXPECT_TRUE(model.stopping());
    }
    expectRebuilt(0, true);
    expectRebuilt(1, false);
    expectRebuilt(2, false);
    // The stopped task's files go with it.
    for (int n = 0; n < 3; ++n) expectNoWorkFiles(n);
    // The next run completes.
    DbOptimiseModel again;
    ASSERT_EQ(runToEnd(again, again.Start()), OptimiseStep::Done) << again.failureMessage();
    for (int n = 0; n < 3; ++n) expectNoWorkFiles(n);
    expectRebuilt(1, true);
}

// A cancel in the middle of a backup or a restore stops the engine's task
// before the run ends and lets go of the locks: nothing is attached then, no
// work file is there to grow, and the database file is the one it was.
TEST_F(DbOptimiseTest, CancelStopsTheEnginesTaskBeforeTheRunEnds)
{
    {
        // Rows enough for a task that is still at work when the cancel comes.
        IBPP::Database db = makeDbHandle(path(0));
        db->Connect();
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::StatementFactory(db, tr)->Execute("CREATE TABLE big(id integer not null primary key, name varchar(200))");
        tr->CommitRetain();
        IBPP::Statement st = IBPP::StatementFactory(db, tr, "INSERT INTO big VALUES(?, ?)");
        for (int32_t i = 1; i <= 150000; ++i) {
            st->Set(1, i);
            st->Set(2, std::string(150, static_cast<char>('a' + i % 26)) + std::to_string(i));
            st->Execute();
        }
        tr->Commit();
        db->Disconnect();
        before[0] = dumpDb(DbId::JV);
    }
    for (const bool inRestore : {false, true}) {
        SCOPED_TRACE(inRestore ? "restore" : "backup");
        DbOptimiseModel model;
        OptimiseStep step = model.Start();
        size_t started = 0;
        while (step == OptimiseStep::Running && model.currentDb() == 0) {
            if (model.restoreRunning() != inRestore) started = model.log().size() + 1;
            else if (model.log().size() >= started + 5) break;  // the task is at work
            step = model.Tick();
        }
        ASSERT_EQ(step, OptimiseStep::Running);
        ASSERT_EQ(model.currentDb(), 0);
        model.Cancel();
        EXPECT_EQ(runToEnd(model, OptimiseStep::Running), OptimiseStep::Cancelled);
        EXPECT_EQ(model.steps().back(), u8(kDbOptimiseStopping));
        EXPECT_EQ(countOtherAttachments(DbId::JV), 0);
        expectNoWorkFiles(0);
        expectRebuilt(0, false);
    }
}

TEST_F(DbOptimiseTest, AFailedTaskLeavesItsDatabaseUnchangedAndSaysWhich)
{
    struct Case {
        const char* name;
        IBPP::ServiceFaultPlan plan;
        const char* message;
    };
    std::vector<Case> cases(4);
    cases[0] = {"backup refused", {}, "最適化に失敗しました。(1)"};
    cases[0].plan.refuseBackup = true;
    cases[1] = {"backup failed", {}, "最適化に失敗しました。(1)"};
    cases[1].plan.failBackup = true;
    cases[2] = {"restore refused", {}, "最適化に失敗しました。(2)"};
    cases[2].plan.refuseRestore = true;
    cases[3] = {"restore failed", {}, "最適化に失敗しました。(2)"};
    cases[3].plan.failRestore = true;
    for (const Case& c : cases) {
        IBPP::SetServiceFaultPlan(c.plan);
        DbOptimiseModel model;
        EXPECT_EQ(runToEnd(model, model.Start()), OptimiseStep::Failed) << c.name;
        EXPECT_EQ(model.failureMessage(), u8(c.message)) << c.name;
        EXPECT_EQ(model.currentDb(), 0) << c.name;
        for (int n = 0; n < 3; ++n) {
            expectRebuilt(n, false);
            expectNoWorkFiles(n);
        }
    }
}

// A program folder on a file system with too little room for the work files:
// the run fails at a backup, a restore or the opening of the rebuilt copy
// (which asks for room of its own) and says that the disk is full,
// where, the room a run needs against what is free, and which databases are
// as they were; its work files go.
TEST_F(DbOptimiseTest, AFullDiskIsSaidWithItsFolderTheRoomAndTheDatabasesUnchanged)
{
    SmallFileSystem small("160m");
    if (!small.mounted()) GTEST_SKIP() << small.skipReason();
    struct Case {
        const char* name;
        int big;               // the database given rows that do not compress
        std::uintmax_t freeMB;  // left free before the run
        const char* failure;
        const char* unchanged;
    };
    const Case cases[] = {
        {"the JV database's backup does not fit", 0, 24, "最適化に失敗しました。(1)", "データベースは変更されていません。"},
        {"the comment database's restore does not fit beside its backup", 1, 56, "最適化に失敗しました。(2)",
         "VUXコメント用データベースとユーザーデータベースは変更されていません。"
         "JRA-VAN用データベースの最適化は終わっています。"},
        // Both fit, and leave less than opening the rebuilt copy asks for.
        {"the JV database's rebuilt copy leaves too little room to open it", 0, 84, "最適化に失敗しました。(2)",
         "データベースは変更されていません。"},
    };
    const fs::path home = small.path();
    const std::string folder = (home / "db").string();
    std::string files[3];
    for (int n = 0; n < 3; ++n) files[n] = path(n);
    dbaccess::closeCachedAttachments();
    const std::string ownHome = testHome();
    struct HomeBack {
        std::string home;
        ~HomeBack()
        {
            dbaccess::closeCachedAttachments();
            setenv("KVRO_TARLY_HOME", home.c_str(), 1);
        }
    } back{ownHome};
    setenv("KVRO_TARLY_HOME", small.path().c_str(), 1);
    constexpr std::uintmax_t kMB = 1u << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dbaccess::closeCachedAttachments();
        fs::remove_all(home / "db");
        small.unfill();
        fs::create_directories(home / "db");
        for (int n = 0; n < 3; ++n) fs::copy_file(files[n], path(n));
        {
            // About 36 MB of rows whose backup is as large as they are.
            IBPP::Database db = makeDbHandle(path(c.big));
            db->Connect();
            IBPP::Transaction tr = IBPP::TransactionFactory(db);
            tr->Start();
            IBPP::StatementFactory(db, tr)->Execute(
                "CREATE TABLE big(id integer not null primary key, data varchar(8000) character set octets)");
            tr->CommitRetain();
            IBPP::Statement st = IBPP::StatementFactory(db, tr, "INSERT INTO big VALUES(?, ?)");
            std::mt19937 random(5);
            std::string data(8000, ' ');
            for (int32_t i = 1; i <= 4500; ++i) {
                for (char& ch : data) ch = static_cast<char>('a' + random() % 26);
                st->Set(1, i);
                st->Set(2, data);
                st->Execute();
            }
            tr->Commit();
            db->Disconnect();
        }
        std::uintmax_t largest = 0;
        for (int n = 0; n < 3; ++n) {
            before[n] = dumpDb(kAll[n]);
            inodes[n] = inodeOf(path(n));
            largest = std::max<std::uintmax_t>(largest, fs::file_size(path(n)));
        }
        ASSERT_GT(fs::space(home).available, c.freeMB * kMB);
        ASSERT_TRUE(small.fillLeaving(c.freeMB * kMB));

        DbOptimiseModel model;
        ASSERT_EQ(runToEnd(model, model.Start()), OptimiseStep::Failed);
        EXPECT_EQ(model.currentDb(), c.big);
        // What is free is read as the run ends: a failed restore's file is
        // still held by the engine then.
        const std::string message = model.failureMessage().utf8_string();
        const std::string head = std::string(c.failure) + "\nフォルダ " + folder
                                 + " のファイルシステムに空きがありません(空き ";
        const std::string tail = " MB、必要 " + std::to_string((2 * largest + kDbMinFreeBytes + kMB - 1) / kMB)
                                 + " MB)。\n空きを作ってからやり直してください。\n" + c.unchanged;
        ASSERT_TRUE(message.size() > head.size() + tail.size() && message.starts_with(head) && message.ends_with(tail))
            << message;
        const std::string free = message.substr(head.size(), message.size() - head.size() - tail.size());
        ASSERT_TRUE(!free.empty() && free.find_first_not_of("0123456789") == std::string::npos) << message;
        EXPECT_LE(std::stoul(free), c.freeMB) << message;
        for (int n = 0; n < 3; ++n) {
            expectRebuilt(n, n < c.big);
            expectNoWorkFiles(n);
        }
    }
}

TEST_F(DbOptimiseTest, WhileARunHoldsTheLockOnlyItAttaches)
{
    DbOptimiseModel model;
    ASSERT_EQ(model.Start(), OptimiseStep::Running);
    try {
        sqlSubmit("INSERT INTO a VALUES(9999, 'x')");
        ADD_FAILURE() << "a write went through during the run";
    } catch (const IBPP::Exception& e) {
        EXPECT_EQ(e.ErrorMessage(), kDbOptimisingMessage);
    }
    ASSERT_EQ(runToEnd(model, OptimiseStep::Running), OptimiseStep::Done) << model.failureMessage();
    expectRebuilt(2, true);
}

TEST_F(DbOptimiseTest, AnotherAttachmentOrARunningAcquisitionChangesNothing)
{
    {
        // Attached through the client layer alone, without the lock.
        IBPP::Database other = makeDbHandle(path(1));
        other->Connect();
        DbOptimiseModel model;
        EXPECT_EQ(model.Start(), OptimiseStep::Failed);
        EXPECT_EQ(model.failureMessage(), u8(kDbOptimiseInUse));
    }
    {
        AcquisitionLock acquisition;
        ASSERT_TRUE(acquisition.TryLock(0));
        DbOptimiseModel model;
        EXPECT_EQ(model.Start(), OptimiseStep::Failed);
        EXPECT_TRUE(model.failureMessage().StartsWith(u8("データ取得中は")));
    }
    for (int n = 0; n < 3; ++n) {
        expectRebuilt(n, false);
        expectNoWorkFiles(n);
    }
}

TEST_F(DbOptimiseTest, TheCommandRefusesOnTheServerRoadAndDuringAnAcquisitionBeforeItsQuestion)
{
    REQUIRE_GUI();
    struct Case {
        const char* name;
        std::function<void()> arrange, undo;
        const char* message;
    };
    AcquisitionLock acquisition;
    const std::vector<Case> cases = {
        {"server road", [] { setenv("KVRO_TARLY_DB_SERVER", "localhost", 1); },
         [] { unsetenv("KVRO_TARLY_DB_SERVER"); },
         "データベースの最適化はローカルのデータベースファイルにだけ使えます。"
         "環境変数 KVRO_TARLY_DB_SERVER を外して実行してください。"},
        {"acquisition", [&] { ASSERT_TRUE(acquisition.TryLock(0)); }, [&] { acquisition.Unlock(); },
         "データ取得中はデータベースの最適化を行うことができません。データ取得画面を閉じてから再度お試しください。"},
    };
    for (const Case& c : cases) {
        testMessages().clear();
        testMessages().answers.push_back(true);
        c.arrange();
        showDbOptimiseDialog(nullptr);
        c.undo();
        ASSERT_EQ(testMessages().notices.size(), 1u) << c.name;
        EXPECT_EQ(testMessages().notices[0], u8(c.message)) << c.name;
        for (int n = 0; n < 3; ++n) {
            expectRebuilt(n, false);
            expectNoWorkFiles(n);
        }
    }
    // No answered No: the question, and nothing else.
    testMessages().clear();
    showDbOptimiseDialog(nullptr);
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], u8(kDbOptimiseQuestion));
    expectRebuilt(0, false);
}

TEST_F(DbOptimiseTest, TheDialogRunsOnItsTimerAndItsButtonEndsItAfterwards)
{
    REQUIRE_GUI();
    testMessages().answers.push_back(true);
    DbOptimiseDialog dialog(nullptr);
    ASSERT_FALSE(dialog.closable());
    EXPECT_EQ(dialog.button()->GetLabel(), u8("キャンセル"));
    EXPECT_EQ(dialog.statusLabel()->GetLabel(), u8("JRA-VAN用データベースの最適化を行っています..."));
    // Once the run is done: the layout, with KT_SHOT_DIR a screenshot there
    // (KT_SHOT_NAME, default "db_optimise"), then 終了 ends the modal loop.
    std::vector<std::string> faults = {"never checked"};
    StepTimer closer([&] {
        if (!dialog.closable()) return true;
        dialog.CallAfter([&] {
            dialog.Raise();
            for (int i = 0; i < 25; ++i) {  // the server draws while the loop runs
                dialog.Update();
                wxTheApp->Yield();
                wxMilliSleep(20);
            }
            faults = layoutFaults(dialog.button()->GetParent());
            // Unfolded, the engine's lines take their room below the steps.
            dialog.details()->Collapse(false);
            wxCollapsiblePaneEvent unfolded(dialog.details(), dialog.details()->GetId(), false);
            dialog.details()->ProcessWindowEvent(unfolded);
            for (int i = 0; i < 10; ++i) {
                dialog.Update();
                wxTheApp->Yield();
                wxMilliSleep(20);
            }
            for (const std::string& fault : layoutFaults(dialog.button()->GetParent())) faults.push_back("unfolded: " + fault);
            EXPECT_GE(dialog.logControl()->GetSize().x, static_cast<int>(600 * getDpiScale()));
            EXPECT_GE(dialog.logControl()->GetScreenPosition().y,
                      dialog.stepsControl()->GetScreenPosition().y + dialog.stepsControl()->GetSize().y);
            std::printf("dpi scale %.2f, dialog %dx%d\n", getDpiScale(), dialog.GetSize().x, dialog.GetSize().y);
            if (const char* dir = std::getenv("KT_SHOT_DIR"); dir && *dir) {
                const char* name = std::getenv("KT_SHOT_NAME");
                EXPECT_TRUE(saveScreenshot(&dialog, std::string(name ? name : "db_optimise") + ".png"));
            }
            dialog.pressButton();
        });
        return false;
    }, 20);
    closer.start();
    EXPECT_EQ(dialog.ShowModal(), 0);
    EXPECT_EQ(dialog.button()->GetLabel(), u8("終了"));
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    ASSERT_FALSE(testMessages().notices.empty());
    EXPECT_EQ(testMessages().notices.back(), u8(kDbOptimiseDone));
    const wxString log = dialog.logControl()->GetValue();
    EXPECT_NE(log.Find("gbak:"), wxNOT_FOUND);
    EXPECT_EQ(log.Find("\n\n"), wxNOT_FOUND);  // blank lines add nothing
    // The window's own lines: three steps per database, in Japanese.
    EXPECT_EQ(dialog.stepsControl()->GetValue(),
              u8("JRA-VAN用データベースをバックアップしています...\n"
                 "JRA-VAN用データベースをバックアップから復元しています...\n"
                 "JRA-VAN用データベースの最適化が終わりました\n"
                 "VUXコメント用データベースをバックアップしています...\n"
                 "VUXコメント用データベースをバックアップから復元しています...\n"
                 "VUXコメント用データベースの最適化が終わりました\n"
                 "ユーザーデータベースをバックアップしています...\n"
                 "ユーザーデータベースをバックアップから復元しています...\n"
                 "ユーザーデータベースの最適化が終わりました"));
    for (int n = 0; n < 3; ++n) expectRebuilt(n, true);
}

// キャンセル says that the run stops and ends the dialog once the engine's
// task has: the button cannot be pressed again meanwhile.
TEST_F(DbOptimiseTest, TheDialogsCancelWaitsForTheStoppedTask)
{
    REQUIRE_GUI();
    DbOptimiseDialog dialog(nullptr);
    ASSERT_FALSE(dialog.closable());
    bool pressed = false, disabled = false;
    wxString status;
    StepTimer presser([&] {
        if (dialog.model().log().size() < 3) return true;  // the backup is at work
        dialog.pressButton();
        pressed = true;
        disabled = !dialog.button()->IsEnabled();
        status = dialog.statusLabel()->GetLabel();
        return false;
    }, 5);
    presser.start();
    EXPECT_EQ(dialog.ShowModal(), 0);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(status, u8(kDbOptimiseStopping));
    EXPECT_TRUE(dialog.stepsControl()->GetValue().EndsWith(u8(kDbOptimiseStopping)));
    for (int n = 0; n < 3; ++n) {
        expectNoWorkFiles(n);
        expectRebuilt(n, false);
    }
    EXPECT_EQ(countOtherAttachments(DbId::JV), 0);
}

// ---------------------------------------------------------------------------
// Real processes. This binary doubles as the helper: run with
// KT_OPTIMISE_HELPER=attach it attaches to the comment database through the
// client layer alone; with =pause it runs an optimisation held at the start
// of the JV database's restore. Either says so on standard output and waits
// to be killed.

TEST(DbOptimiseHelper, Run)
{
    const char* mode = std::getenv("KT_OPTIMISE_HELPER");
    if (!mode) GTEST_SKIP() << "only as a helper process";
    if (std::string(mode) == "attach") {
        IBPP::Database db = makeDbHandle(dbFilePath(DbId::Vux));
        db->Connect();
        std::printf("attached\n");
        std::fflush(stdout);
        for (;;) ::pause();
    }
    IBPP::ServiceFaultPlan plan;
    plan.pause = [](IBPP::ServicePoint point) {
        if (point != IBPP::ServicePoint::RestoreStarted) return;
        try {
            sqlSubmit("INSERT INTO a VALUES(9999, 'x')");
            std::printf("write went through\n");
        } catch (const IBPP::Exception& e) {
            std::printf("write refused: %s\n", e.ErrorMessage().c_str());
        }
        std::printf("paused\n");
        std::fflush(stdout);
        for (;;) ::pause();
    };
    IBPP::SetServiceFaultPlan(plan);
    DbOptimiseModel model;
    runToEnd(model, model.Start());
    std::printf("not paused: %s\n", static_cast<const char*>(model.failureMessage().utf8_str()));
    std::fflush(stdout);
}

class DbOptimiseProcessTest : public DbOptimiseTest {
protected:
    int startHelper(const char* mode, int* out)
    {
        // This process keeps its hold from earlier tests: let go of it, as a
        // process that has not attached yet.
        dbaccess::closeCachedAttachments();
        dboptimise::releaseHold();
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        return startProcess({self, "--gtest_filter=DbOptimiseHelper.Run"},
                            {std::string("KT_OPTIMISE_HELPER=") + mode, "KT_KEEP_HOME=1", "KVRO_TARLY_HOME=" + testHome()},
                            out);
    }
    static void kill9(int pid)
    {
        ::kill(pid, SIGKILL);
        waitProcess(pid);
    }
};

TEST_F(DbOptimiseProcessTest, AnotherProcessAttachedOrRunningChangesNothing)
{
    int out = -1;
    const int attached = startHelper("attach", &out);
    std::string seen;
    ASSERT_TRUE(readUntil(out, "attached", &seen)) << seen;
    {
        DbOptimiseModel model;
        EXPECT_EQ(model.Start(), OptimiseStep::Failed);
        EXPECT_EQ(model.failureMessage(), u8(kDbOptimiseInUse));
    }
    kill9(attached);
    ::close(out);

    // A running instance of the program holds the lock shared.
    const int instance = startProcess({binPath("kvro_tarly"), "--testdb"},
                                      {"KVRO_TARLY_HOME=" + testHome(), "KVRO_TARLY_UNATTENDED=1", "DISPLAY="}, &out);
    ASSERT_TRUE(readUntil(out, "commit", &seen)) << seen;
    {
        DbOptimiseModel model;
        EXPECT_EQ(model.Start(), OptimiseStep::Failed);
        EXPECT_EQ(model.failureMessage(), u8(kDbOptimiseInUse));
    }
    ::kill(instance, SIGTERM);
    waitProcess(instance);
    ::close(out);
    for (int n = 0; n < 3; ++n) {
        expectRebuilt(n, false);
        expectNoWorkFiles(n);
    }
}

TEST_F(DbOptimiseProcessTest, ARunHeldAtAPauseKeepsOthersOutAndKilledThereLosesNothing)
{
    int out = -1;
    const int run = startHelper("pause", &out);
    std::string seen;
    ASSERT_TRUE(readUntil(out, "paused", &seen)) << seen;
    EXPECT_NE(seen.find(std::string("write refused: ") + kDbOptimisingMessage), std::string::npos) << seen;
    EXPECT_TRUE(exists(path(0) + ".back"));

    // A process that starts now ends with the message.
    std::string started;
    EXPECT_EQ(runProcess({binPath("kvro_tarly"), "--testdb"},
                         {"KVRO_TARLY_HOME=" + testHome(), "KVRO_TARLY_UNATTENDED=1", "DISPLAY="}, &started),
              255);
    EXPECT_NE(started.find(kDbOptimisingMessage), std::string::npos) << started;
    // So does an attachment of this process, and a run of its own.
    EXPECT_THROW(sqlExecute<DbId::User>("SELECT COUNT(*) FROM a"), IBPP::Exception);
    {
        DbOptimiseModel model;
        EXPECT_EQ(model.Start(), OptimiseStep::Failed);
        EXPECT_EQ(model.failureMessage(), u8(kDbOptimisingMessage));
    }

    kill9(run);
    ::close(out);
    for (int n = 0; n < 3; ++n) expectRebuilt(n, false);
    EXPECT_TRUE(exists(path(0) + ".back"));

    DbOptimiseModel again;
    ASSERT_EQ(runToEnd(again, again.Start()), OptimiseStep::Done) << again.failureMessage();
    for (int n = 0; n < 3; ++n) {
        expectRebuilt(n, true);
        expectNoWorkFiles(n);
    }
}

}  // namespace

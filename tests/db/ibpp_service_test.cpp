// The service manager against the embedded engine: backup, restore and the
// task's outcome as the line query reports it.
#include "ibpp_service.h"
#include "dbaccess.h"
#include "firebird_env.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ServiceTest : public ::testing::Test {
protected:
    // Builds a database of 300 rows whose names start with the prefix that rows() counts, closes
    // that connection, and only then makes the service handle; back and temp are the backup and
    // restore targets beside the file.
    void SetUp() override
    {
        dir = makeTempDir("ibpp_service");
        db = (fs::path(dir) / "t.fdb").string();
        back = db + ".back";
        temp = db + ".temp";
        IBPP::Database d = makeDbHandle(db);
        d->Create(3);
        IBPP::Transaction tr = IBPP::TransactionFactory(d);
        tr->Start();
        IBPP::StatementFactory(d, tr)->Execute("CREATE TABLE t(id integer not null primary key, name varchar(40))");
        tr->Commit();
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(d, tr, "INSERT INTO t VALUES(?, ?)");
        for (int32_t i = 1; i <= 300; ++i) {
            st->Set(1, i);
            st->Set(2, std::string("名前") + std::to_string(i));
            st->Execute();
        }
        tr->Commit();
        d->Disconnect();
        svc = IBPP::ServiceFactory("", dbUserName(), dbPassword());
    }
    // The fault plan is set through a free function, not on svc, so each test resets it to an
    // empty plan to keep it from reaching the next test.
    void TearDown() override { IBPP::SetServiceFaultPlan({}); }

    // Reads the running task to its end; the lines it gave.
    std::vector<std::string> drain()
    {
        std::vector<std::string> lines;
        std::string line;
        // The guard ends the loop after 100000 queries, so a task that never reports Finished
        // fails the test instead of hanging it; results other than Line or Finished store nothing
        // and are queried again.
        for (int guard = 0; guard < 100000; ++guard) {
            const IBPP::ServiceLine r = svc->NextLine(line);
            if (r == IBPP::ServiceLine::Finished) return lines;
            if (r == IBPP::ServiceLine::Line) lines.push_back(line);
        }
        ADD_FAILURE() << "the task never ended";
        return lines;
    }
    // Returns COUNT(*) of the rows whose name keeps the prefix, read through its own connection
    // under a read-only transaction.
    int32_t rows(const std::string& path)
    {
        IBPP::Database d = openDbFile(path);
        IBPP::Transaction tr = IBPP::TransactionFactory(d, IBPP::amRead);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(d, tr, "SELECT COUNT(*), SUM(id) FROM t WHERE name LIKE '名前%'");
        st->Execute();
        int32_t n = -1;
        st->Fetch();
        st->Get(1, n);
        tr->Commit();
        return n;
    }

    std::string dir, db, back, temp;
    IBPP::Service svc;
};

TEST_F(ServiceTest, BacksUpAndRestoresWithVerboseLines)
{
    svc->Connect();
    ASSERT_TRUE(svc->Connected());
    svc->StartBackup(db, back);
    const auto backupLines = drain();
    // A task over 300 rows gives more than five lines; the exact count is not fixed.
    EXPECT_GT(backupLines.size(), 5u);
    EXPECT_TRUE(fs::exists(back));
    svc->Disconnect();

    svc->Connect();
    svc->StartRestore(back, temp);
    const auto restoreLines = drain();
    EXPECT_GT(restoreLines.size(), 5u);
    svc->Disconnect();
    EXPECT_EQ(rows(temp), 300);
    EXPECT_EQ(rows(db), 300);
}

TEST_F(ServiceTest, FailedTasksRaiseTheirFaults)
{
    // A backup of a missing file ends with the line query's error; a restore
    // never goes over an existing file.
    svc->Connect();
    // The fault may come from StartBackup or from the line query inside drain; the block accepts
    // either.
    EXPECT_THROW(
        {
            svc->StartBackup((fs::path(dir) / "missing.fdb").string(), back);
            drain();
        },
        IBPP::Exception);
    svc->Disconnect();
    svc->Connect();
    svc->StartBackup(db, back);
    drain();
    svc->Disconnect();
    svc->Connect();
    // The target db already exists, so the restore must fail, and rows(db) then finds the source
    // still holding all 300 rows.
    EXPECT_THROW(
        {
            svc->StartRestore(back, db);
            drain();
        },
        IBPP::Exception);
    svc->Disconnect();
    EXPECT_EQ(rows(db), 300);
}

TEST_F(ServiceTest, FaultPlanRefusesFailsAndPauses)
{
    std::vector<IBPP::ServicePoint> points;
    IBPP::ServiceFaultPlan plan;
    plan.failRestore = true;
    // The pause hook logs each point reached: the backup's start and end, then the restore's start
    // with no end after it; failRestore makes drain throw.
    plan.pause = [&](IBPP::ServicePoint p) { points.push_back(p); };
    IBPP::SetServiceFaultPlan(plan);
    svc->Connect();
    svc->StartBackup(db, back);
    drain();
    svc->Disconnect();
    svc->Connect();
    svc->StartRestore(back, temp);
    EXPECT_THROW(drain(), IBPP::Exception);
    svc->Disconnect();
    EXPECT_EQ(points, (std::vector<IBPP::ServicePoint>{IBPP::ServicePoint::BackupStarted, IBPP::ServicePoint::TaskEnded,
                                                        IBPP::ServicePoint::RestoreStarted}));
    plan = {};
    // refuseBackup makes StartBackup itself throw, before any line is read.
    plan.refuseBackup = true;
    IBPP::SetServiceFaultPlan(plan);
    svc->Connect();
    EXPECT_THROW(svc->StartBackup(db, back), IBPP::Exception);
}

}  // namespace

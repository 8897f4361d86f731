// The optimisation lock as attachDb sees it: another holder of the lock
// (a second open file stands for another process) keeps attachments out, and
// a run of this process lets only its own in.
#include "db_optimise_lock.h"
#include "dbaccess.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

namespace {

class DbOptimiseLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = (std::filesystem::path(makeTempDir("optlock")) / "t.fdb").string();
        IBPP::Database db = makeDbHandle(path);
        db->Create(3);
        db->Disconnect();
        // As a process that has not attached yet.
        dbaccess::closeCachedAttachments();
        dboptimise::releaseHold();
    }
    void TearDown() override
    {
        if (other >= 0) ::close(other);
        dboptimise::releaseExclusive();
    }
    // The lock taken through a file of its own, as another process would.
    bool otherTakes(int how)
    {
        if (other < 0) other = ::open(dboptimise::lockFilePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        return ::flock(other, how | LOCK_NB) == 0;
    }
    // The message of a refused attachment, empty when it went through.
    std::string attach()
    {
        try {
            IBPP::Database db = makeDbHandle(path);
            attachDb(db);
            db->Disconnect();
            return {};
        } catch (const IBPP::Exception& e) {
            return e.ErrorMessage();
        }
    }
    std::string path;
    int other = -1;
};

TEST_F(DbOptimiseLockTest, AnOptimisationElsewhereRefusesAttachmentsUntilItEnds)
{
    ASSERT_TRUE(otherTakes(LOCK_EX));
    EXPECT_EQ(attach(), kDbOptimisingMessage);
    EXPECT_FALSE(dboptimise::takeExclusive());
    ASSERT_TRUE(otherTakes(LOCK_UN));
    EXPECT_EQ(attach(), "");
    // From here this process holds the lock shared: no other run can start.
    EXPECT_FALSE(otherTakes(LOCK_EX));
}

TEST_F(DbOptimiseLockTest, ARunStartsOnlyAloneAndAdmitsOnlyItsOwnAttachments)
{
    EXPECT_EQ(attach(), "");
    ASSERT_TRUE(otherTakes(LOCK_SH));  // another process attached
    EXPECT_FALSE(dboptimise::takeExclusive());
    EXPECT_EQ(attach(), "");  // the refused run kept this process's hold
    ASSERT_TRUE(otherTakes(LOCK_UN));

    ASSERT_TRUE(dboptimise::takeExclusive());
    EXPECT_FALSE(otherTakes(LOCK_SH));
    EXPECT_EQ(attach(), kDbOptimisingMessage);
    {
        dboptimise::RunScope scope;
        EXPECT_EQ(attach(), "");
    }
    dboptimise::releaseExclusive();
    EXPECT_EQ(attach(), "");
    EXPECT_TRUE(otherTakes(LOCK_SH));
}

}  // namespace

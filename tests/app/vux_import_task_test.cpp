// "--vximport" as whole unattended processes over the fixture archives: the
// closing line, one import at a time, and SIGTERM between two archives.
#include "acquisition_lock.h"
#include "db_setup.h"
#include "dbaccess.h"
#include "folders.h"
#include "gui_test.h"
#include "test_support.h"
#include "vux_import_model.h"

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = KT_VUX_FIXTURES;

class VuxImportTaskTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_GUI(); }
    void TearDown() override { dbaccess::closeCachedAttachments(); }
    void useHome(const std::string& folder)
    {
        home = folder;
        installIndexFiles(home);
        vxdata = fs::path(home) / "VXDATA";
        fs::remove_all(vxdata);
        fs::create_directories(vxdata / "BACKUP");
    }
    void put(const std::string& fixture, const std::string& name) const
    {
        fs::copy_file(kFixtures / fixture, vxdata / name);
    }
    // An unattended "--vximport" whose standard output and error go to <tag>.out and <tag>.err.
    int start(const std::string& tag) const
    {
        return startProcessToFiles({binPath("kvro_tarly"), "--vximport"},
                                   {"KVRO_TARLY_HOME=" + home, "KVRO_TARLY_UNATTENDED=1"}, file(tag + ".out"),
                                   file(tag + ".err"));
    }
    std::string file(const std::string& name) const { return (fs::path(home) / name).string(); }
    static int wait(int pid, int seconds = 120) { return waitProcessFor(pid, seconds); }
    int rowsOf(const std::string& racecode) const
    {
        return ibppGet<int>(sqlExecute<DbId::Vux>("SELECT count(*) FROM vux_comment WHERE racecode=?", racecode).front(), 1);
    }

    std::string home;
    fs::path vxdata;
};

TEST_F(VuxImportTaskTest, UnattendedImportEndsByItselfWithItsClosingLine)
{
    useHome(makeTempDir("vxtask"));
    // Nothing there: "no data", and the databases made all the same.
    EXPECT_EQ(wait(start("empty")), 255);
    EXPECT_EQ(readFile(file("empty.out")), "no data\n");
    EXPECT_NE(readFile(file("empty.err")).find("ヴュクスコメントデータが見つかりませんでした"), std::string::npos);

    put("a.lzh", "vx3_lb230105.lzh");
    put("b.lzh", "VX3_LB230106.LZH");
    EXPECT_EQ(wait(start("two")), 255);
    EXPECT_EQ(readFile(file("two.out")), "completed\n");
    EXPECT_NE(readFile(file("two.err")).find("VUXコメントファイルの読み込みを完了しました"), std::string::npos);
    EXPECT_TRUE(fs::exists(vxdata / "BACKUP" / "VX3_LB230106.LZH"));

    // A damaged archive is no success: the closing line names it.
    put("truncated.lzh", "vx3_lb230108.lzh");
    EXPECT_EQ(wait(start("damaged")), 255);
    EXPECT_EQ(readFile(file("damaged.out")),
              "VUXコメントファイルの読み込みを完了しました  読み込めずにBACKUPフォルダへ移したファイル: "
              "vx3_lb230108.lzh (壊れています)\n");

    EXPECT_EQ(readFile(file("two.err")).find("読み込めず"), std::string::npos);
}

// The first import waits on a row this test holds: the second finds the
// lock and ends with its message; SIGTERM then keeps the first archive
// stored and leaves the second, uncommitted, in VXDATA. The tasks use this
// process's program folder: processes see each other's locks only through
// the lock folder of one program folder.
TEST_F(VuxImportTaskTest, ASecondImportEndsAtOnceAndSigtermKeepsTheFinishedArchive)
{
    useHome(testHome());
    put("a.lzh", "vx3_lb230105.lzh");
    put("b.lzh", "VX3_LB230106.LZH");
    ASSERT_TRUE(openOrCreateVuxDb());
    IBPP::Database db = openVuxDb();
    {
        IBPP::Transaction clear = IBPP::TransactionFactory(db);
        clear->Start();
        IBPP::StatementFactory(db, clear)->Execute("DELETE FROM vux_comment");
        clear->Commit();
    }
    IBPP::Transaction hold = IBPP::TransactionFactory(db, IBPP::amWrite, IBPP::ilConcurrency, IBPP::lrWait);
    hold->Start();
    IBPP::StatementFactory(db, hold)->Execute("INSERT INTO vux_comment(racecode,umaban,comment) VALUES('202301060203',1,'held')");

    const int first = start("first");
    ASSERT_TRUE(waitFor([&] { return fs::exists(vxdata / "BACKUP" / "vx3_lb230105.lzh"); }, 120));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // into the second archive's wait

    EXPECT_EQ(wait(start("second")), 255);
    EXPECT_EQ(readFile(file("second.out")), "VUXデータ読込は既に実行中です\n");

    kill(first, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    hold->Rollback();
    db->Disconnect();
    EXPECT_EQ(wait(first), 255);
    EXPECT_EQ(readFile(file("first.out")), "stopped\n");
    EXPECT_TRUE(fs::exists(vxdata / "VX3_LB230106.LZH"));
    EXPECT_FALSE(fs::exists(vxdata / "BACKUP" / "VX3_LB230106.LZH"));
    EXPECT_EQ(rowsOf("202301060203"), 0);
    EXPECT_EQ(ibppGet<std::string>(
                  sqlExecute<DbId::Vux>("SELECT comment FROM vux_comment WHERE racecode='202301050111' AND umaban=3").front(),
                  1),
              "先行して粘る");
}

}  // namespace

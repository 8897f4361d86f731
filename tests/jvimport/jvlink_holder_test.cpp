// The program's data service component: software id, the holder, and the
// JV data folder it serves.
#include "jvlink_file.h"
#include "jvlink_holder.h"
#include "test_support.h"
#include "user_setting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The expected size agrees with the pattern: two 8-character codes, the 10-character product name,
// the 8-character version and three slashes make 8+1+8+1+10+1+8 = 37.
TEST(JVSoftwareId, HasTheFormOfTwoCodesProductAndVersion)
{
    const std::string& id = jvSoftwareId();
    EXPECT_EQ(id.size(), 37u);
    EXPECT_TRUE(std::regex_match(id, std::regex("[A-Z]{2}[0-9]{6}/[A-Z]{2}[0-9]{6}/KVRO_TARLY/Ver1\\.3\\.1")));
}

// A component that records its calls, installed as the factory.
std::vector<std::string> fakeCalls;
// A FileJVLink that uses the real folder lookup and chooser but logs each Init and Close into
// fakeCalls before handing on to the base, so the test can see how often the holder opens and
// closes a link.
class RecordingLink : public FileJVLink {
public:
    RecordingLink() : FileJVLink(JVDataFolderAccess{jvDataFolder, chooseJVDataFolder}) {}
    int Init(const std::string& id) override
    {
        fakeCalls.push_back("init " + id);
        return FileJVLink::Init(id);
    }
    int Close() override
    {
        fakeCalls.push_back("close");
        return FileJVLink::Close();
    }
};

// Expects the log "init, close, init, close": the second Init on a live holder makes no new link,
// Release closes it, and the holder's destructor closes the link made by the last Init.
TEST(JVLinkHolderTest, InitCreatesOnceAndReleaseCloses)
{
    fakeCalls.clear();
    setJVLinkFactory([]() -> std::unique_ptr<JVLink> { return std::make_unique<RecordingLink>(); });
    {
        JVLinkHolder holder;
        EXPECT_FALSE(holder);
        holder.Init();
        JVLink* first = holder.get();
        holder.Init();
        EXPECT_EQ(holder.get(), first);
        holder.Release();
        EXPECT_FALSE(holder);
        holder.Init();
    }  // the destructor releases
    // Once the factory is reset to nullptr, createJVLink falls back to making a FileJVLink.
    setJVLinkFactory(nullptr);
    EXPECT_EQ(fakeCalls,
              (std::vector<std::string>{"init " + jvSoftwareId(), "close", "init " + jvSoftwareId(), "close"}));
    EXPECT_NE(dynamic_cast<FileJVLink*>(createJVLink().get()), nullptr);
}

// The environment variable and the chooser are process-wide, so both are cleared before and after
// each test to keep one test's folder out of the next.
class JVDataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetTestDatabases();
        unsetenv("KVRO_TARLY_JVDATA");
    }
    void TearDown() override
    {
        setJVDataFolderChooser(nullptr);
        unsetenv("KVRO_TARLY_JVDATA");
        resetTestDatabases();
    }
};

TEST_F(JVDataFolderTest, SettingThenEnvironmentThenProgramFolder)
{
    // Without a user database the folder is JVDATA under the test home, and the environment
    // variable overrides that.
    EXPECT_EQ(jvDataFolder(), (fs::path(testHome()) / "JVDATA").string());  // no user database at all
    setenv("KVRO_TARLY_JVDATA", "/srv/jv", 1);
    EXPECT_EQ(jvDataFolder(), "/srv/jv");

    // An empty user_setting table holds no folder, so the environment value still wins; the cache
    // is cleared so the new table is actually read.
    createTestDb(DbId::User, {"CREATE TABLE user_setting(id varchar(100) not null primary key, val varchar(4000))"});
    clearUserSettingCache();
    EXPECT_EQ(jvDataFolder(), "/srv/jv");
    std::string offered;
    setJVDataFolderChooser([&](const std::string& current) {
        offered = current;
        return std::string("/data/ジェイブイ");
    });
    // SetUIProperties offers the current folder to the chooser and adopts the answer, so the
    // link's folder goes from /srv/jv to the chosen one.
    const std::unique_ptr<JVLink> made = createJVLink();
    auto& link = dynamic_cast<FileJVLink&>(*made);
    ASSERT_EQ(link.Init(jvSoftwareId()), 0);
    EXPECT_EQ(link.folder(), "/srv/jv");
    EXPECT_EQ(link.SetUIProperties(), 0);
    EXPECT_EQ(offered, "/srv/jv");
    EXPECT_EQ(link.folder(), "/data/ジェイブイ");
    // After the cache is dropped the chosen folder is still returned even though the environment
    // variable is set, so the stored setting outranks it.
    clearUserSettingCache();
    EXPECT_EQ(jvDataFolder(), "/data/ジェイブイ");  // stored, not only cached

    // A chooser that returns an empty string counts as cancelled: chooseJVDataFolder returns 0 and
    // keeps the stored folder, and so does a run with no chooser at all.
    setJVDataFolderChooser([](const std::string&) { return std::string(); });  // cancelled
    EXPECT_EQ(chooseJVDataFolder(), 0);
    EXPECT_EQ(jvDataFolder(), "/data/ジェイブイ");
    setJVDataFolderChooser(nullptr);
    EXPECT_EQ(chooseJVDataFolder(), 0);
    EXPECT_EQ(jvDataFolder(), "/data/ジェイブイ");
}

}  // namespace

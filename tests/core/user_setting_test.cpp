/*
 * Checks the user-settings cache over a user_setting table of text values, recreated for each
 * test. A read returns the cached value if there is one, otherwise the database value, otherwise
 * the caller's default, which is cached but not stored. Writes store text, and a write that throws
 * leaves both the cache and the stored row unchanged.
 */
#include "test_support.h"
#include "user_setting.h"
#include "dbaccess.h"

#include <gtest/gtest.h>

namespace {

class UserSettingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetTestDatabases();
        createTestDb(DbId::User, {"CREATE TABLE user_setting(id varchar(100) not null primary key, val varchar(4000))"});
    }
    static void storeRaw(const char* key, const char* val)
    {
        sqlSubmit("UPDATE OR INSERT INTO user_setting(id, val) VALUES(?, ?)", std::string(key), std::string(val));
    }
    static std::string raw(const char* key)
    {
        const auto rows = sqlExecute<DbId::User>("SELECT val FROM user_setting WHERE id=?", std::string(key));
        return rows.empty() ? "<none>" : ibppGet<std::string>(rows[0], 1);
    }
};

TEST_F(UserSettingTest, FirstDefaultIsCachedAndWins)
{
    EXPECT_EQ(getUserSettingLong("Missing", 7), 7);
    EXPECT_EQ(getUserSettingLong("Missing", 9), 7);
    EXPECT_EQ(getUserSettingString("MissingText", "a"), "a");
    EXPECT_EQ(getUserSettingString("MissingText", "b"), "a");
    EXPECT_EQ(raw("Missing"), "<none>");  // defaults are not written
}

TEST_F(UserSettingTest, StoredTextsConvertToNumbers)
{
    const struct {
        const char* stored;
        long expected;
    } cases[] = {{"abc", 0}, {" 42x", 42}, {"-3", -3}, {"", 0}, {"+8", 8}};
    int i = 0;
    for (const auto& c : cases) {
        const std::string key = "K" + std::to_string(i++);
        storeRaw(key.c_str(), c.stored);
        EXPECT_EQ(getUserSettingLong(key, 99), c.expected) << c.stored;
    }
}

TEST_F(UserSettingTest, WritesGoToTheDatabaseAsText)
{
    setUserSettingLong("Neg", -3);
    EXPECT_EQ(raw("Neg"), "-3");
    EXPECT_EQ(getUserSettingString("Neg", ""), "-3");
    setUserSettingString("Font", wxString::FromUTF8("ＭＳ ゴシック"));
    EXPECT_EQ(raw("Font"), "ＭＳ ゴシック");
    setUserSettingString("Num", "15");
    EXPECT_EQ(getUserSettingLong("Num", 0), 15);

    clearUserSettingCache();  // as another process would see them
    EXPECT_EQ(getUserSettingLong("Neg", 0), -3);
    EXPECT_EQ(getUserSettingString("Font", ""), wxString::FromUTF8("ＭＳ ゴシック"));
}

TEST_F(UserSettingTest, ReadsAfterASetComeFromTheCache)
{
    setUserSettingLong("Cached", 5);
    // The row is gone, yet the cached 5 is still returned.
    sqlSubmit("DELETE FROM user_setting");
    EXPECT_EQ(getUserSettingLong("Cached", 0), 5);
}

TEST_F(UserSettingTest, FailedWriteLeavesTheCacheAlone)
{
    setUserSettingString("Long", "old");
    // 5000 characters exceed varchar(4000), so the write throws.
    EXPECT_THROW(setUserSettingString("Long", wxString(5000, 'x')), IBPP::Exception);
    EXPECT_EQ(getUserSettingString("Long", ""), "old");
    EXPECT_EQ(raw("Long"), "old");
}

}  // namespace

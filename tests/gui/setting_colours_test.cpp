/*
 * Tests the speed, senko and agari index colour bands and how a stored setting overrides one band.
 * Each test starts from fresh databases with an empty user_setting table; storeRaw writes a raw
 * value, and the setting cache is cleared before the getters read it.
 */
#include "test_support.h"
#include "setting_colours.h"
#include "user_setting.h"
#include "dbaccess.h"

#include <gtest/gtest.h>

namespace {

class SettingColoursTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetTestDatabases();
        createTestDb(DbId::User, {"CREATE TABLE user_setting(id varchar(100) not null primary key, val varchar(4000))"});
    }
    static void storeRaw(const char* key, const char* val)
    {
        // UPDATE OR INSERT replaces any earlier value stored under the key.
        sqlSubmit("UPDATE OR INSERT INTO user_setting(id, val) VALUES(?, ?)", std::string(key), std::string(val));
    }
};

TEST_F(SettingColoursTest, ColourBands)
{
    const wxColour red(255, 0, 0), blue(0, 0, 255), green(0, 100, 0), magenta(255, 0, 255), black(0, 0, 0);
    const struct {
        int value;
        wxColour speed, senko;
    } cases[] = {
        {100, red, red},      {99, blue, red},         {65, black, red},   {64, black, red},
        {29, black, red},     {20, black, red},        {19, black, blue},  {0, black, green},
        {-1, black, magenta}, {-20, black, black},     {-21, black, black}, {-9999, black, black},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getSpeedIdxColour(c.value), c.speed) << c.value;
        EXPECT_EQ(getSenkoIdxColour(c.value), c.senko) << c.value;
        // Agari shares senko's bands: red from 100 down to 20, blue at 19, green at 0, magenta at
        // -1, black from -20.
        EXPECT_EQ(getAgariIdxColour(c.value), c.senko) << c.value;
    }
    // Only the three low bytes count.
    storeRaw("SpeedIdxColour95", "-16777216");  // 0xFF000000 as a long: black
    storeRaw("AgariIdxColourM10", "33554687");  // 0x020000FF: red
    clearUserSettingCache();
    // The setting stored for 95 also covers 96, which now reads black; senko at -7 stays magenta,
    // as only agari's setting was stored.
    EXPECT_EQ(getSpeedIdxColour(96), black);
    EXPECT_EQ(getAgariIdxColour(-7), red);
    EXPECT_EQ(getSenkoIdxColour(-7), magenta);
}

}  // namespace

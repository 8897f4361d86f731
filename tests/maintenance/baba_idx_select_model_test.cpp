/*
 * Tests babaIdxDayRows, which turns 2024's grouped meeting days into the day window's rows. The
 * tests cover the order, a course filter, each day's main race and date colour, and the texts of a
 * track-index table. SetUp loads the test world once per test and groups its races by day into
 * entries. Every test builds rows from those entries.
 */
#include "baba_idx_select_model.h"
#include "maintenance_world.h"
#include "text_convert.h"

#include <gtest/gtest.h>

namespace {

class BabaIdxSelectWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        mworld::setUp();
        // Five day-and-course entries come from the world's 2024 races.
        entries = groupBabaIdxDays(loadBabaIdxDayRaces(2024));
    }
    // Reduces rows to their keys, so order and filtering compare as plain strings.
    std::vector<std::string> keys(const std::vector<BabaIdxDayRow>& rows)
    {
        std::vector<std::string> k;
        for (const BabaIdxDayRow& r : rows) k.push_back(r.entry.key);
        return k;
    }
    std::vector<BabaIdxDayEntry> entries;
};

TEST_F(BabaIdxSelectWorld, ListsEveryMeetingDayOfTheYearInBothOrders)
{
    const std::vector<std::string> ascending = {"2024010108", "2024060105", "2024060205", "2024060209", "2024123106"};
    // The second argument picks descending order. The empty filter keeps every course, and the
    // empty table gives no values.
    EXPECT_EQ(keys(babaIdxDayRows(entries, false, {}, {})), ascending);
    const std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
    EXPECT_EQ(keys(babaIdxDayRows(entries, true, {}, {})), descending);
    // The world has no 2023 races, so grouping gives no entries.
    EXPECT_TRUE(groupBabaIdxDays(loadBabaIdxDayRaces(2023)).empty());
}

TEST_F(BabaIdxSelectWorld, CourseFilter)
{
    // Only keys whose last two characters are listed remain, still in date order.
    EXPECT_EQ(keys(babaIdxDayRows(entries, false, {"05"}, {})),
              (std::vector<std::string>{"2024060105", "2024060205"}));
    EXPECT_EQ(keys(babaIdxDayRows(entries, false, {"05", "08"}, {})),
              (std::vector<std::string>{"2024010108", "2024060105", "2024060205"}));
    EXPECT_EQ(babaIdxDayRows(entries, false, {}, {}).size(), 5u);
}

TEST_F(BabaIdxSelectWorld, MainRaceAndDateColours)
{
    const std::vector<BabaIdxDayRow> rows = babaIdxDayRows(entries, false, {}, {});
    const wxString names[] = {u8("元日特別"), u8("一番目"), u8("東京優駿"), u8("阪神ダ二"), u8("大晦日特別")};
    // Date colours alternate by date, and courses of the same date share a colour: 0602 is red for
    // both Tokyo and Hanshin.
    const wxColour colours[] = {kBabaIdxDayRed, kBabaIdxDayBlue, kBabaIdxDayRed, kBabaIdxDayRed, kBabaIdxDayBlue};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].raceName, names[i]);
        EXPECT_EQ(rows[i].dateColour, colours[i]);
    }
    EXPECT_EQ(rows[0].date, u8("2024年 1月 1日"));
    EXPECT_EQ(rows[2].place, u8("東京"));
    // The day's races ran on turf and dirt; Hanshin's on dirt only.
    EXPECT_FALSE(rows[2].entry.noTurfRace);
    EXPECT_FALSE(rows[2].entry.noDirtRace);
    EXPECT_TRUE(rows[3].entry.noTurfRace);
}

TEST_F(BabaIdxSelectWorld, IndexTexts)
{
    auto record = [](const char* key, int32_t siba, int32_t dirt) {
        BabaIdxRecord r;
        r.key = key;
        r.siba = siba;
        r.dirt = dirt;
        return r;
    };
    // Values show right-aligned to three characters (" -5", "  7"). 999 on Tokyo's 0602 turf shows
    // 仮馬場. Days without a record, and Hanshin's turf (no turf races), show "---", as does 0101's
    // dirt at 999.
    const BabaIdxTable table = {record("2024010108", -5, 999), record("2024060205", 999, -150),
                                record("2024060209", 12, 7)};
    const std::vector<BabaIdxDayRow> rows = babaIdxDayRows(entries, false, {}, table);
    const struct {
        const char* siba;
        const char* dirt;
    } texts[] = {{" -5", "---"}, {"---", "---"}, {"仮馬場", "-150"}, {"---", "  7"}, {"---", "---"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].entry.key);
        EXPECT_EQ(rows[i].siba, u8(texts[i].siba));
        EXPECT_EQ(rows[i].dirt, u8(texts[i].dirt));
    }
}

}  // namespace

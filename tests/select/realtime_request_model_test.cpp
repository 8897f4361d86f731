// What a real-time task is started with and how its report is read: words in
// their order, data read within its size, words of any length.
#include "realtime_request_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> strings(const std::vector<wxString>& args)
{
    std::vector<std::string> out;
    for (const wxString& a : args) out.push_back(a.ToStdString());
    return out;
}

TEST(RealtimeRequestModel, WordsOfTheRequestsInTheirOrder)
{
    EXPECT_EQ(strings(sokuhouArgs("20230107", false, "7_1")),
              (std::vector<std::string>{"--jvsokuhou", "0B11", "20230107", "0B14", "20230107", "0B12", "20230107"}));
    EXPECT_EQ(strings(sokuhouArgs("20230107", true, "1234567890_3")),
              (std::vector<std::string>{"--jvsokuhou_with_notification", "0B11", "20230107", "0B14", "20230107", "0B12",
                                        "20230107", "1234567890_3"}));
    EXPECT_EQ(strings(sokuhouTaskArgs(sokuhouOddsPairs("20230107"))), (std::vector<std::string>{"--jvsokuhou", "0B30", "20230107"}));
    EXPECT_EQ(makeNotifyKey("1234567890", 3), "1234567890_3");
    EXPECT_NE(makeNotifyKey("1234567890", 3), makeNotifyKey("1234567891", 3));
}

TEST(RealtimeRequestModel, ItemDataIsReadWithinItsSize)
{
    const std::string longWord(100, 'k');
    const std::string data = "0B12 20230107 " + longWord + "XYZ";
    // The bytes after the given size are not read; a word may be long.
    EXPECT_EQ(splitItemWords(data.data(), data.size() - 3),
              (std::vector<std::string>{"0B12", "20230107", longWord}));
    const char withNul[] = {'0', 'B', '1', '2', ' ', 'a', '\0', 'b', 'c'};
    EXPECT_EQ(splitItemWords(withNul, sizeof withNul), (std::vector<std::string>{"0B12", "a"}));
    EXPECT_TRUE(splitItemWords(nullptr, 8).empty());
    EXPECT_TRUE(splitItemWords("", 0).empty());
}

TEST(RealtimeRequestModel, ReportsConcernTheDayOfAMatchingPair)
{
    struct Case {
        const char* item;
        std::string data;
        bool concerns;
        const char* notifyKey;
    };
    const std::string day = "20230107";
    const Case cases[] = {
        {"Sokuhou", "0B11 20230107", false, ""},
        {"Sokuhou", "0B12 20230107", true, ""},
        {"Sokuhou", "0B14 202301070512", true, ""},
        {"Sokuhou", "0B30 20230107", true, ""},
        {"Sokuhou", "0B12 20230108", false, ""},
        {"Sokuhou", "0B11 20230107 0B12 20230107", true, ""},
        {"Sokuhou", "0B12", false, ""},
        {"Sokuhou", "0B11 20230107 0B12", false, ""},
        // The item in any letter case, as every receiver takes every item.
        {"sokuhou", "0B12 20230107", true, ""},
        {"SOKUHOUWITHNOTIFICATION", "0B12 20230107 key_2", true, "key_2"},
        {"SokuhouWithNotification", "0B12 20230107 key_1", true, "key_1"},
        // The key is never the second word of a pair.
        {"SokuhouWithNotification", "0B12 20230107", false, "20230107"},
        {"SokuhouWithNotification", "0B11 20230107 0B12 20230108 k", false, "k"},
        {"CheckRace", "0B12 20230107", false, ""},
    };
    for (const Case& c : cases) {
        const SokuhouReport r = readSokuhouReport(c.item, c.data.data(), c.data.size());
        EXPECT_EQ(sokuhouConcernsDay(r, day), c.concerns) << c.item << " " << c.data;
        EXPECT_EQ(r.notifyKey, c.notifyKey) << c.item << " " << c.data;
    }
}

}  // namespace

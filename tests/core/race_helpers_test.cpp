/*
 * Table-driven checks of race helpers that need no database: abnormality codes, grade text,
 * track-condition choice, class values, frame numbers, circled numbers and three-digit lists. Each
 * case runs under SCOPED_TRACE, so a failure names its input. The track-condition test relies on
 * the empty code tables, where a lookup echoes the code it was given.
 */
#include "race_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

TEST(RaceHelpers, AbnormalityCodesMatchWholeText)
{
    struct Case {
        const char* code;
        bool chakujun;
        bool torikesi;
    };
    // Codes are compared as whole strings, so "10", "0 " and " 1" match nothing. Code 4 counts as
    // neither finished nor scratched.
    const Case cases[] = {
        {"0", true, false}, {"5", true, false}, {"6", true, false}, {"7", true, false},
        {"1", false, true}, {"2", false, true}, {"3", false, true}, {"4", false, false},
        {"", false, false}, {"10", false, false}, {"0 ", false, false}, {" 1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(hasChakujun(c.code), c.chakujun);
        EXPECT_EQ(isTorikesiJogai(c.code), c.torikesi);
    }
}

TEST(RaceHelpers, GradeText)
{
    // Letters are case-sensitive and untrimmed, and E has no text.
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"A", L"Ｇ１"}, {"B", L"Ｇ２"}, {"C", L"Ｇ３"}, {"D", L"重賞"}, {"F", L"JG1"}, {"G", L"JG2"},
        {"H", L"JG3"},  {"L", L"Ｌ"},   {"E", L""},     {"", L""},      {"a", L""},   {"A ", L""},
    };
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(getGradeText(code), text);
    }
}

TEST(RaceHelpers, BabaJoutaiPicksTheCodeOfTheSurface)
{
    // With no table loaded the record echoes the code that was looked up.
    const std::pair<int, const char*> cases[] = {{1, "1"}, {2, "4"}, {10, "1"}, {0, "1"}};
    // Only category 2 takes the second code; 1, 10 and 0 all take the first.
    for (const auto& [category, expected] : cases) {
        SCOPED_TRACE(category);
        JVCodeTrackRecord course;
        course.track_category = category;
        EXPECT_EQ(getBabaJoutai(course, "1", "4").code, expected);
    }
}

TEST(RaceHelpers, RaceClassValue)
{
    struct Case {
        const char* grade;
        const char* jouken;
        int value;
    };
    // The grade decides first: A or F give 100, down to E at 60, and L gives 50. With no known
    // grade, the condition code decides, so "A " (with its blank) falls through to "001" and gets
    // 10.
    const Case cases[] = {
        {"A", "701", 100}, {"F", "", 100},    {"B", "999", 90},  {"G", "005", 90},  {"C", "016", 80},
        {"H", "000", 80},  {"D", "703", 70},  {"L", "016", 50},  {"E", "999", 60},  {"", "014", 50},
        {"", "018", 50},   {"", "019", 10},   {"", "008", 40},   {"", "011", 40},   {"", "012", 10},
        {"", "004", 30},   {"", "006", 30},   {"", "007", 10},   {"", "003", 10},   {"", "701", 20},
        {"", "703", 20},   {"", "704", 10},   {"", "01", 40},    {"", "0111", 10}, {"", "0145", 50},  {"", "", 10},
        {"A ", "001", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grade) + "/" + c.jouken);
        JVCodeRecord jouken;
        jouken.code = c.jouken;
        EXPECT_EQ(getRaceClassValue(c.grade, jouken), c.value);
    }
}

TEST(RaceHelpers, Wakuban)
{
    struct Case {
        int n, umaban, waku;
    };
    // Up to 8 runners, the frame equals the horse number. With 10 runners, frames 1 to 6 hold one
    // horse each, frame 7 holds horses 7 and 8, and frame 8 holds 9 and 10.
    const Case cases[] = {
        {8, 5, 5},   {1, 1, 1},   {9, 7, 7},   {9, 8, 8},   {9, 9, 8},    {10, 6, 6},  {10, 7, 7},
        {10, 8, 7},  {10, 9, 8},  {10, 10, 8}, {16, 1, 1},  {16, 2, 1},   {16, 16, 8}, {18, 12, 6},
        {18, 13, 7}, {18, 15, 7}, {18, 16, 8}, {18, 18, 8}, {17, 14, 7},  {17, 15, 8}, {17, 17, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + "/" + std::to_string(c.umaban));
        EXPECT_EQ(calcWakuban(c.n, c.umaban), c.waku);
    }
    // Every field from 9 to 18 fills the frames in order, the outer ones
    // holding the extra horses.
    for (int n = 9; n <= 18; ++n) {
        std::vector<int> perFrame(9, 0);
        int last = 1;
        for (int u = 1; u <= n; ++u) {
            const int w = calcWakuban(n, u);
            ASSERT_GE(w, last);
            ASSERT_LE(w, 8);
            last = w;
            ++perFrame[w];
        }
        // Outer frames never hold fewer horses than inner ones.
        for (int w = 2; w <= 8; ++w) EXPECT_GE(perFrame[w], perFrame[w - 1]) << n;
    }
}

TEST(RaceHelpers, CircledNumbers)
{
    EXPECT_EQ(getCircledNumber(1), "①");
    EXPECT_EQ(getCircledNumber(10), "⑩");
    EXPECT_EQ(getCircledNumber(20), "⑳");
    // Only 1 to 20 have a circled form; every other value gives empty text.
    for (int n : {0, -1, 21, INT_MIN, INT_MAX}) EXPECT_EQ(getCircledNumber(n), "") << n;
}

TEST(RaceHelpers, ThreeDigitList)
{
    using V = std::vector<int32_t>;
    // The text is cut into three-character pieces, each read like atoi. The list ends at the first
    // piece reading 0 or less, as "000" in the first case and "-12" show.
    const std::pair<std::string, V> cases[] = {
        {"123118000125", {123, 118}},
        {"", {}},
        {"1231181", {123, 118, 1}},        // length 7: one-character last piece
        {"12311", {123, 11}},
        {" 12 34", {12, 34}},              // atoi skips leading blanks
        {"12a345", {12, 345}},             // and stops at the first non-digit
        {"abc123", {}},                    // no digit reads as 0
        {"-12345", {}},                    // negative ends the list
        {"+12345", {12, 345}},
        {"120 ", {120}},
        {std::string("12\0" "456", 6), {12, 456}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseThreeDigitList(text), expected);
    }
}

}  // namespace

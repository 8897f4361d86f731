/*
 * Checks the field readers the importers use on raw fixed-width bytes: race codes, calendar dates
 * and timestamps, code page 932 text turned into trimmed UTF-8, clamped integers, tenths of a
 * second, count fields and the bounded text copy. Each test runs a case table through one reader
 * and compares both the return value and what it leaves in its output argument, so the value
 * written on a rejected field is pinned down too.
 */
#include "jv_fields.h"
#include "jv_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(JVFields, RaceCodeSkipsMeetingNumberAndDay)
{
    char out[13];
    // The 16-byte key is year, month-day, course, meeting, day and race number; dropping meeting
    // "04" and day "07" leaves "2023" "0921" "05" "11".
    EXPECT_STREQ(makeRaceCode(out, "2023092105040711"), "202309210511");
}

TEST(JVFields, DateIsACalendarDayOrDayZero)
{
    struct Case {
        const char* ymd;
        bool calendar;
        int y, m, d;
        bool noDate;
    } cases[] = {
        {"20231005", true, 2023, 10, 5, false},
        {"20240229", true, 2024, 2, 29, false},  // leap year
        {"20230229", false, 1899, 12, 31, false},
        {"20230230", false, 1899, 12, 31, false},
        {"20231301", false, 1899, 12, 31, false},
        {"20231340", false, 1899, 12, 31, false},  // would wrap over into February of the next year
        {"20230431", false, 1899, 12, 31, false},
        {"00000000", false, 1899, 12, 31, true},
        {"20230005", false, 1899, 12, 31, true},
        {"        ", false, 1899, 12, 31, true},
    };
    for (const Case& c : cases) {
        // Starting at 2000-01-01 shows that each rejected case overwrites the date with 1899-12-31
        // rather than leaving it alone, whether or not jvNoDateField counts it as no date.
        IBPP::Date d(2000, 1, 1);
        EXPECT_EQ(jvDateField(d, c.ymd, c.ymd + 4, c.ymd + 6), c.calendar) << c.ymd;
        EXPECT_EQ(jvCalendarDate(c.ymd), c.calendar) << c.ymd;
        EXPECT_EQ(jvNoDateField(c.ymd), c.noDate) << c.ymd;
        EXPECT_EQ(d.Year(), c.y) << c.ymd;
        EXPECT_EQ(d.Month(), c.m) << c.ymd;
        EXPECT_EQ(d.Day(), c.d) << c.ymd;
    }
    EXPECT_FALSE(jvCalendarDate("2023-1-5"));
}

TEST(JVFields, TimestampOfAnIncompleteDateIsDayZeroWithoutError)
{
    IBPP::Timestamp t(2000, 1, 1, 12, 0);
    // A month of "00" returns false and sets both date and time to zero rather than throwing, so
    // the caller decides what to store.
    EXPECT_FALSE(jvTimestampField(t, "2023", "00", "05", "15", "40"));
    EXPECT_EQ(t.GetDate(), 0);
    EXPECT_EQ(t.GetTime(), 0);
    t = IBPP::Timestamp(2000, 1, 1, 12, 0);
    EXPECT_FALSE(jvTimestampField(t, "2023", "13", "40", "15", "40"));
    EXPECT_EQ(t.GetDate(), 0);

    EXPECT_TRUE(jvTimestampField(t, "2023", "10", "05", "15", "40"));
    EXPECT_EQ(t.Year(), 2023);
    EXPECT_EQ(t.Hours(), 15);
    EXPECT_EQ(t.Minutes(), 40);
    EXPECT_EQ(t.Seconds(), 0);

    // An impossible hour is not handled like an impossible date: 24:00 makes IBPP throw.
    EXPECT_THROW(jvTimestampField(t, "2023", "10", "05", "24", "00"), IBPP::Exception);
}

TEST(JVFields, Utf8ConversionTrimsAndNeverFailsWholesale)
{
    struct Case {
        std::string sjis;
        std::string utf8;
    } cases[] = {
        {"\x81\x40\x81\x40\x81\x40", ""},                   // full-width spaces only: empty, not NULL
        {"  Tokyo  ", "Tokyo"},
        {toSjis("東京優駿") + "\x81\x40 ", "東京優駿"},
        {"\x81\x40" + toSjis("①髙") + " ", "①髙"},
        {toSjis("ｱｲ"), "ｱｲ"},                            // half-width katakana
        {"A\x85\x40" "B", "A\xEF\xBF\xBD@B"},                // 0x85 0x40 is not a character
        {"AB\x88", "AB\xEF\xBF\xBD"},                     // a lead byte cut off at the field's end
        {std::string("A\0B", 3), "A B"},
    };
    for (const Case& c : cases) EXPECT_EQ(sjisFieldToUtf8(c.sjis.data(), c.sjis.size()), c.utf8) << c.utf8;

    // The two-argument overload overwrites the given string, here "old", and returns a reference
    // to that same object.
    std::string out = "old";
    EXPECT_EQ(&sjisFieldToUtf8(out, "x", 1), &out);
    EXPECT_EQ(out, "x");
}

TEST(JVFields, TrimmedTextKeepsCodePageAndCharacterBoundaries)
{
    struct Case {
        std::string field;
        std::string trimmed;
    } cases[] = {
        {" A", "A"},
        {"  ", ""},
        {"\x81\x40" "B\x81\x40", "B"},
        {"\x83\x40\x81\x40", "\x83\x40"},  // 0x40 as the second byte of a character stays
        {"\x83\x40 ", "\x83\x40"},
    };
    // Trimming steps over whole characters, so a trailing two-byte character is never split by
    // removing its second byte.
    for (const Case& c : cases) EXPECT_EQ(jvTrimmedField(c.field.data(), c.field.size()), c.trimmed);
}

TEST(JVFields, NumbersParseLikeTheLibraryAndClamp)
{
    struct Case {
        const char* field;
        long long value;
    } cases[] = {
        {"0123", 123}, {" 12", 12}, {"+012", 12}, {"-004", -4}, {"    ", 0}, {"12a4", 12},
        {"99999999999", 2147483647}, {"-99999999999", -2147483648LL},
    };
    for (const Case& c : cases) EXPECT_EQ(jvIntField(c.field, std::strlen(c.field)), c.value) << c.field;
    EXPECT_EQ(jvInt64Field("99999999999", 11), 99999999999LL);
    EXPECT_EQ(jvIntField("1234", 2), 12);  // never past the field
}

TEST(JVFields, TenthsOfASecond)
{
    struct Case {
        const char* field;
        int tenths;
    } cases[] = {{"1234", 834}, {"0000", 0}, {"0598", 598}, {"    ", 0}, {"1 34", 0}};
    for (const Case& c : cases) EXPECT_EQ(jvTenthsField(c.field), c.tenths) << c.field;
}

TEST(JVFields, CountField)
{
    struct Case {
        const char* field;
        bool present;
        long long value;
    } cases[] = {{"-          ", true, 1}, {"*          ", true, 2}, {"00000001234", true, 1234},
                 {" 0000001234", false, -7}};
    for (const Case& c : cases) {
        long long v = -7;
        EXPECT_EQ(jvCountField(c.field, v), c.present) << c.field;
        EXPECT_EQ(v, c.value) << c.field;
    }
}

TEST(JVFields, GetTextNeverWritesPastTheBuffer)
{
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    // At most 3 bytes are copied from the source, then a terminator.
    EXPECT_STREQ(get_text(buf, sizeof buf, "ABCDEFGHIJ", 3), "ABC");
    char small[5] = {'x', 'x', 'x', 'x', '#'};
    // With a size of 4 only three characters and the terminator fit, and the '#' at index 4 shows
    // nothing is written beyond it.
    EXPECT_STREQ(get_text(small, 4, "ABCDEFGHIJ", 10), "ABC");
    EXPECT_EQ(small[4], '#');
}

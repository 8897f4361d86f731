/*
 * Checks the client library's Date and Time values: day numbers with 1899-12-31 as day 0, and a
 * cleared default one below year 1's first day; day and month overflow rolled into the following
 * days and months instead of refused; the limits of years 1 to 9999; Time's range checks; and the
 * strict calendar of IsValid.
 */
#include "ibpp.h"

#include <gtest/gtest.h>

TEST(Date, DayNumbersAndClearedDate)
{
    EXPECT_EQ(IBPP::Date().GetDate(), -693595);
    EXPECT_TRUE(IBPP::Date().IsCleared());
    EXPECT_EQ(IBPP::Date(1, 1, 1).GetDate(), -693594);
    // Day 0 is 1899-12-31, so 0001-01-01 is -693594 and the cleared value -693595 lies just before
    // it.
    EXPECT_EQ(IBPP::Date(1899, 12, 31).GetDate(), 0);
    EXPECT_EQ(IBPP::Date(1900, 1, 1).GetDate(), 1);
    int y, m, d;
    IBPP::Date(2024, 2, 29).GetDate(y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
    EXPECT_EQ(IBPP::Date(2026, 12, 14).WeekDay(), 1);  // a Monday
}

TEST(Date, DayArithmeticWithoutCalendarTest)
{
    struct Case {
        int y, m, d;
        int ey, em, ed;
    } cases[] = {
        {2023, 2, 30, 2023, 3, 2},   // no calendar test
        {2024, 2, 30, 2024, 3, 1},   // leap year
        {2023, 13, 1, 2024, 1, 1},   // month 13 is January of the next year
        {2023, 1, 32, 2023, 2, 1},
        {9999, 12, 31, 9999, 12, 31},
    };
    // February 2023 has 28 days, so day 30 is two days on, 2 March; 2024's 29 days give 1 March.
    for (const Case& c : cases) {
        IBPP::Date date(c.y, c.m, c.d);
        int y, m, d;
        date.GetDate(y, m, d);
        EXPECT_EQ(y * 10000 + m * 100 + d, c.ey * 10000 + c.em * 100 + c.ed) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(Date, OutOfRangeOutsideYearsOneTo9999)
{
    // 9999-12-32 and month 13 of 9999 both roll into year 10000, so they throw like years 0 and
    // 10000 do.
    for (auto [y, m, d] : {std::tuple{0, 12, 31}, {10000, 1, 1}, {9999, 12, 32}, {9999, 13, 1}}) {
        try {
            IBPP::Date date(y, m, d);
            ADD_FAILURE() << "no error for " << y << "-" << m << "-" << d;
        } catch (const IBPP::Exception& e) {
            EXPECT_EQ(e.ErrorMessage(), "Out of range");
        }
    }
    IBPP::Date last(9999, 12, 31);
    EXPECT_THROW(last.Add(1), IBPP::Exception);
}

TEST(Time, InvalidValues)
{
    IBPP::Time t(23, 59, 59, 9999);
    EXPECT_EQ(t.Hours(), 23);
    EXPECT_EQ(t.SubSeconds(), 9999);
    try {
        IBPP::Time bad(24, 0, 0);
        ADD_FAILURE();
    } catch (const IBPP::Exception& e) {
        EXPECT_EQ(e.ErrorMessage(), "Invalid hour, minute, second values");
    }
    EXPECT_THROW(IBPP::Time(0, 60, 0), IBPP::Exception);
}

TEST(Date, StrictValidation)
{
    EXPECT_TRUE(IBPP::Date::IsValid(2024, 2, 29));
    EXPECT_FALSE(IBPP::Date::IsValid(2023, 2, 29));
    // 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000 is divisible by 400.
    EXPECT_FALSE(IBPP::Date::IsValid(1900, 2, 29));
    EXPECT_TRUE(IBPP::Date::IsValid(2000, 2, 29));
    EXPECT_FALSE(IBPP::Date::IsValid(2023, 13, 1));
}

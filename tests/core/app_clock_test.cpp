/*
 * Checks that appclock::set pins now() and currentYear() to the given moment, and that reset()
 * returns now() to within five seconds of the wall clock.
 */
#include "app_clock.h"

#include <gtest/gtest.h>

TEST(AppClock, FixedMomentUntilReset)
{
    const wxDateTime fixed(2, wxDateTime::Jan, 2025, 9, 50, 0);
    appclock::set(fixed);
    EXPECT_EQ(appclock::now(), fixed);
    EXPECT_EQ(appclock::currentYear(), 2025);
    appclock::reset();
    EXPECT_LE((wxDateTime::Now() - appclock::now()).Abs().GetSeconds().GetValue(), 5);
}

/*
 * Checks that each opener does nothing until a function is registered, then passes the window,
 * code and page to it, and that registering an empty function makes it inert again.
 */
#include "openers.h"

#include <gtest/gtest.h>

TEST(Openers, InertUntilRegisteredThenCalledWithTheirArguments)
{
    opener::openUmaProfile(nullptr, "2019105432");  // nothing registered: nothing happens
    EXPECT_FALSE(opener::hasUmaProfile());
    std::string seen;
    opener::registerUmaProfile([&](MDIParentEx*, const std::string& code) { seen = code; });
    EXPECT_TRUE(opener::hasUmaProfile());
    opener::openUmaProfile(nullptr, "2019105432");
    EXPECT_EQ(seen, "2019105432");

    int page = -1;
    opener::registerShutsubahyouFrame([&](MDIParentEx*, const std::string&, int p, bool) { page = p; });
    opener::openShutsubahyouFrame(nullptr, "202405260511", 13, false);
    EXPECT_EQ(page, 13);
    // Empty functions clear the shared registrations so later tests find none.
    opener::registerUmaProfile({});
    opener::registerShutsubahyouFrame({});
    EXPECT_FALSE(opener::hasUmaProfile());
}

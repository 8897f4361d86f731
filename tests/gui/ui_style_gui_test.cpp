// The interface font, the screen scale and bitmaps, which need a display.
#include "gui_test.h"
#include "ui_style.h"

#include <gtest/gtest.h>

namespace {

TEST(UiStyle, DefaultFontAndScale)
{
    REQUIRE_GUI();
    EXPECT_EQ(createDefaultFont(false).GetPointSize(), 9);
    EXPECT_EQ(createDefaultFont(true).GetPointSize(), 12);
    EXPECT_TRUE(createDefaultFont(false).IsOk());
    // The Japanese face this machine has (IPA Gothic at least).
    EXPECT_FALSE(defaultFontFace().empty());
    EXPECT_EQ(createDefaultFont(false).GetFaceName(), defaultFontFace());
    EXPECT_DOUBLE_EQ(getDpiScale(), 1.0);  // Xvfb's 96 dots per inch
    EXPECT_DOUBLE_EQ(getUiScale(true), 1.36);
}

TEST(UiStyle, WeatherBitmaps)
{
    REQUIRE_GUI();
    EXPECT_EQ(getTenkouBitmap("6").GetSize(), wxSize(21, 24));
    EXPECT_EQ(getTenkouBitmap("1").GetSize(), wxSize(24, 24));
    for (const char* none : {"0", " 1", ""}) EXPECT_FALSE(getTenkouBitmap(none).IsOk()) << none;
    EXPECT_FALSE(loadResourceBitmap(99999).IsOk());
}

}  // namespace

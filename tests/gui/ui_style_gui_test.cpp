// The interface font, the screen scale and bitmaps, which need a display.
#include "grid_sort.h"
#include "gui_test.h"
#include "test_support.h"
#include "ui_style.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

// Run by the test below in a process of its own, whose text GTK draws at the
// scale that KT_DPI_EXPECTED names.
TEST(UiStyle, ScaleChild)
{
    const char* expected = std::getenv("KT_DPI_EXPECTED");
    if (!expected) GTEST_SKIP() << "run by TheScaleIsTheTextsWhateverTheServerSays";
    REQUIRE_GUI();
    const double scale = std::atof(expected);
    EXPECT_DOUBLE_EQ(getDpiScale(), scale);
    EXPECT_DOUBLE_EQ(fontDpiScale(createDefaultFont(true)), scale);
    EXPECT_DOUBLE_EQ(getUiScale(true), scale * kLargeFontScale);
    // A list's column given for 96 dots per inch widens with the text.
    struct List : GridHelper {
        void LoadRows() override {}
    } list;
    EXPECT_EQ(list.ScaleWidth(100), static_cast<int>(100 * scale));
    list.SetLargeFont(true);
    EXPECT_EQ(list.ScaleWidth(100), static_cast<int>(100 * scale * kLargeFontScale));
}

// GTK draws text larger by GDK_DPI_SCALE (as by Xft.dpi), while the server
// still reports 96 dots per inch: the scale is the text's.
TEST(UiStyle, TheScaleIsTheTextsWhateverTheServerSays)
{
    REQUIRE_GUI();
    const struct {
        const char* dpiScale;
        const char* expected;
    } cases[] = {{"1.5", "1.5"}, {"1", "1"}, {"2", "2"}};
    const std::string dir = makeTempDir("dpi");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpiScale);
        const std::string out = dir + "/out.txt", err = dir + "/err.txt";
        const int pid = startProcessToFiles({binPath("gui_tests"), "--gtest_filter=UiStyle.ScaleChild"},
                                            {std::string("GDK_DPI_SCALE=") + c.dpiScale,
                                             std::string("KT_DPI_EXPECTED=") + c.expected},
                                            out, err);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(waitProcess(pid), 0) << readFile(out);
        EXPECT_NE(readFile(out).find("[  PASSED  ] 1 test"), std::string::npos) << readFile(out);
    }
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

// Fixed colours of surfaces and frame numbers, and the compiled-in images.
#include "resource_images.h"
#include "ui_style.h"

#include <gtest/gtest.h>

namespace {

// Renders a colour as "#RRGGBB" text so that expectations compare as plain strings and a failure
// prints a readable colour.
std::string html(const wxColour& c) { return c.GetAsString(wxC2S_HTML_SYNTAX).utf8_string(); }

TEST(Colours, FrameNumbers)
{
    const struct {
        uint32_t waku;
        const char* back;
        const char* text;
    } cases[] = {{1, "#FFFFFF", "#000000"}, {2, "#000000", "#FFFFFF"}, {3, "#FF0000", "#FFFFFF"},
                 {4, "#0000FF", "#FFFFFF"}, {5, "#FFFF00", "#000000"}, {6, "#008000", "#FFFFFF"},
                 {7, "#FFA500", "#000000"}, {8, "#FFC0CB", "#000000"}, {0, "#FFFFFF", "#FFFFFF"},
                 {9, "#FFFFFF", "#FFFFFF"}};
    for (const auto& c : cases) {
        // Frame numbers 1 to 8 each have their own pair, while 0 and 9 lie outside that range and
        // both come back white on white.
        EXPECT_EQ(html(getWakuColour(c.waku)), c.back) << c.waku;
        EXPECT_EQ(html(getWakuTextColour(c.waku)), c.text) << c.waku;
    }
}

TEST(Colours, Surfaces)
{
    const struct {
        int32_t category;
        const char* back;
        const char* text;
    } cases[] = {{1, "#008000", "#FFFFFF"}, {2, "#804000", "#FFFFFF"}, {10, "#0000FF", "#FFFFFF"},
                 {0, "#FFFFFF", "#000000"}, {3, "#FFFFFF", "#000000"}};
    for (const auto& c : cases) {
        // Only track_category is set on the record, so these cases show that the colours depend on
        // it: 1, 2 and 10 are coloured, while 0 and 3 fall back to black on white.
        JVCodeTrackRecord course;
        course.track_category = c.category;
        EXPECT_EQ(html(getTrackBackColour(course)), c.back) << c.category;
        EXPECT_EQ(html(getTrackTextColour(course)), c.text) << c.category;
    }
    EXPECT_EQ(html(paleBackColour), "#F8F8F8");
}

TEST(Images, WeatherIconsAndToolbarImagesAreCompiledIn)
{
    const struct {
        const char* code;
        int id;
        wxSize size;
    } weather[] = {{"1", 159, {24, 24}}, {"2", 150, {24, 15}}, {"3", 151, {24, 22}}, {"4", 152, {23, 24}},
                   {"5", 155, {21, 24}}, {"6", 155, {21, 24}}, {"0", 0, {}},        {" 1", 0, {}},
                   {"", 0, {}},          {"11", 0, {}}};
    for (const auto& w : weather) {
        EXPECT_EQ(tenkouResourceId(w.code), w.id) << "'" << w.code << "'";
        if (w.id) {
            EXPECT_EQ(loadResourceImage(w.id).GetSize(), w.size) << w.code;
        }
    }
    // Each of these ten toolbar images is 36 by 24.
    for (int id : {129, 130, 132, 133, 134, 135, 138, 139, 142, 145})
        EXPECT_EQ(loadResourceImage(id).GetSize(), wxSize(36, 24)) << id;
    EXPECT_EQ(loadResourceImage(101).GetSize(), wxSize(32, 32));
    // Id 1 has no compiled-in image, so loading gives an image that is not OK and the lookup gives
    // null.
    EXPECT_FALSE(loadResourceImage(1).IsOk());
    EXPECT_EQ(findResourceImage(1), nullptr);
}

}  // namespace

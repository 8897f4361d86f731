// The one drawing of the six finish counts: its background, right-aligned
// three pixels from the edge, and the rate colours beside it.
#include "chaku_kaisuu_draw.h"
#include "gui_test.h"
#include "ui_style.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>

namespace {

// Columns (from the left) holding a pixel darker than mid grey.
std::vector<int> inkColumns(const wxImage& image)
{
    std::vector<int> columns;
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0; y < image.GetHeight(); ++y)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 100) {
                columns.push_back(x);
                break;
            }
    return columns;
}

wxImage draw(const ChakuKaisuu& counts, const wxColour& background, int width = 190)
{
    wxBitmap bitmap(width, 20, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetFont(createDefaultFont(false));
        dc.SetTextForeground(*wxBLACK);
        drawChakuKaisuu(dc, wxRect(0, 0, width, 20), counts, 3, background);
    }
    return bitmap.ConvertToImage();
}

}  // namespace

TEST(ChakuKaisuuDraw, FillsTheBackgroundAndEndsThreePixelsFromTheRight)
{
    REQUIRE_GUI();
    for (const wxColour& background : {*wxWHITE, wxColour(255, 255, 192)}) {
        const wxImage image = draw({12, 10, 8, 9, 7, 120}, background);
        EXPECT_EQ(wxColour(image.GetRed(1, 1), image.GetGreen(1, 1), image.GetBlue(1, 1)), background);
        const std::vector<int> ink = inkColumns(image);
        ASSERT_FALSE(ink.empty());
        EXPECT_LE(ink.back(), 190 - 3);
        EXPECT_GE(ink.back(), 190 - 12);
        // Six slots of three digits (four for the last) with "-" between:
        // "12" lies in the first slot, right-aligned.
        wxBitmap scratch(10, 10, 24);
        wxMemoryDC dc(scratch);
        dc.SetFont(createDefaultFont(false));
        const int w3 = dc.GetTextExtent("555").x, w4 = dc.GetTextExtent("5555").x, wd = dc.GetTextExtent("-").x;
        const int slotStart = 190 - 1 - (w4 + 2) - 5 * (w3 + 2) - 5 * (wd + 2);
        EXPECT_GE(ink.front(), slotStart);
        EXPECT_LT(ink.front(), slotStart + w3);
    }
}

TEST(ChakuKaisuuDraw, CountsStayInTheirSlotsWhateverTheirDigits)
{
    REQUIRE_GUI();
    // The slots do not move with the numbers: "1-...-1" and "999-...-999"
    // end at the same place, and the first count's slot starts at the same x.
    const std::vector<int> narrow = inkColumns(draw({1, 1, 1, 1, 1, 1}, *wxWHITE));
    const std::vector<int> wide = inkColumns(draw({999, 999, 999, 999, 999, 999}, *wxWHITE));
    ASSERT_FALSE(narrow.empty());
    ASSERT_FALSE(wide.empty());
    EXPECT_NEAR(narrow.back(), wide.back(), 1);
    EXPECT_GT(narrow.front(), wide.front());
}

TEST(ChakuKaisuuDraw, RateColours)
{
    EXPECT_EQ(chakuRateColour(30.1), wxColour(255, 0, 0));
    EXPECT_EQ(chakuRateColour(30.0), wxColour(0, 0, 255));
    EXPECT_EQ(chakuRateColour(20.1), wxColour(0, 0, 255));
    EXPECT_FALSE(chakuRateColour(20.0).IsOk());
    EXPECT_FALSE(chakuRateColour(-1.0).IsOk());
}

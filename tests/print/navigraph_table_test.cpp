// The navigraph page's runner table: up to 18 runners one row each with their
// runs; more print numbers and names only, in columns of 18.
#include "navigraph_drawer.h"
#include "print_test_support.h"
#include "text_convert.h"
#include "ui_style.h"

#include <wx/dcmemory.h>

using namespace print_test;

namespace {

// The box of the pixels near `c` at or below `top`; empty when none.
wxRect colourBox(const wxImage& img, int top, const wxColour& c)
{
    int left = img.GetWidth(), right = -1, upper = img.GetHeight(), lower = -1;
    for (int y = top; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) {
            if (std::abs(img.GetRed(x, y) - c.Red()) > 30 || std::abs(img.GetGreen(x, y) - c.Green()) > 30
                || std::abs(img.GetBlue(x, y) - c.Blue()) > 30)
                continue;
            left = std::min(left, x), right = std::max(right, x);
            upper = std::min(upper, y), lower = std::max(lower, y);
        }
    return right < 0 ? wxRect() : wxRect(wxPoint(left, upper), wxPoint(right, lower));
}

}  // namespace

TEST(NavigraphTable, NineteenRunnersInTwoColumns)
{
    REQUIRE_GUI();
    raceCardWorld();  // the settings the page reads
    // The first runner in a red frame, the last in a green one, the others white.
    const wxColour red = getWakuColour(3), green = getWakuColour(6);
    struct Case {
        size_t runners;
        bool secondColumn;
    };
    for (const Case c : {Case{18, false}, Case{19, true}}) {
        NavigraphDrawer d(false, true);
        d.Layout(wxSize(1000, 1400));
        d.model.loaded = true;
        for (size_t i = 0; i < c.runners; ++i) {
            NaviRunnerRow row;
            row.umacode = "20200000" + std::to_string(10 + i);
            row.umaban = static_cast<int>(i + 1);
            row.wakuban = i == 0 ? 3 : i + 1 == c.runners ? 6 : 1;
            row.name = u8("ナビウマ") + wxString::Format("%zu", i + 1);
            d.model.runners.push_back(row);
        }
        bool ok = false;
        const wxBitmap bitmap = drawPageOnWhite(d, wxSize(1000, 1400), ok);
        ASSERT_TRUE(ok);
        savePng(bitmap, "navigraph_table_" + std::to_string(c.runners) + ".png");
        const wxImage img = bitmap.ConvertToImage();
        const int top = static_cast<int>(d.RunnerTableTop());
        const wxRect first = colourBox(img, top, red), last = colourBox(img, top, green);
        ASSERT_FALSE(first.IsEmpty()) << c.runners;
        ASSERT_FALSE(last.IsEmpty()) << c.runners;
        const int left = static_cast<int>(d.Margin());
        EXPECT_LE(first.GetLeft(), left + 4) << c.runners;
        // The table of runs has a heading line; the columns of names start at once.
        EXPECT_EQ(first.GetTop() <= top + 6, c.secondColumn) << c.runners;
        if (c.secondColumn) {
            // Number 19 heads a second column, level with number 1, right of the names.
            EXPECT_LE(std::abs(last.GetTop() - first.GetTop()), 2);
            EXPECT_GT(last.GetLeft(), first.GetRight() + 60);
            EXPECT_LT(last.GetBottom(), img.GetHeight() - 40);  // above the footer
            // Its name follows it on the same line.
            bool name = false;
            for (int y = last.GetTop(); y <= last.GetBottom() && !name; ++y)
                for (int x = last.GetRight() + 3; x <= last.GetRight() + 60 && !name; ++x)
                    name = img.GetRed(x, y) < 100 && img.GetGreen(x, y) < 100 && img.GetBlue(x, y) < 100;
            EXPECT_TRUE(name);
        } else {
            // One column: number 18 below number 1, seventeen rows down.
            EXPECT_LE(std::abs(last.GetLeft() - first.GetLeft()), 2);
            EXPECT_GT(last.GetTop(), first.GetBottom() + 16 * (first.GetHeight() - 1));
        }
    }
}

// The text and colour of an odds value.
#include "odds_text.h"
#include "text_convert.h"

#include <gtest/gtest.h>

// Each case's expected text is the placeholder passed as p for 9 and -1, which lie below 10, the
// smallest value read as odds.
TEST(OddsTextTest, SpecialValuesAndDecimals)
{
    const wxString p = "**";
    const std::vector<std::pair<int32_t, wxString>> cases = {
        {0, u8("無投票")}, {1, u8("取消")}, {9, p}, {-1, p}, {10, "1.0"}, {1234, "123.4"}, {99999, "9999.9"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(oddsText(value, p), text) << value;
    // A range's special text follows its low end alone: 1 gives the same word with 500 as its high
    // end.
    EXPECT_EQ(oddsRangeText(1, 500, p), u8("取消"));
    EXPECT_EQ(oddsRangeText(0, 500, p), u8("無投票"));
    EXPECT_EQ(oddsRangeText(-1, 500, p), p);
    // Equal ends still print as a range.
    EXPECT_EQ(oddsRangeText(10, 10, p), "1.0-1.0");
    EXPECT_EQ(oddsRangeText(15, 23, p), "1.5-2.3");
}

TEST(OddsTextTest, ColourBorders)
{
    const wxColour black(0, 0, 0), red(255, 0, 0), blue(0, 0, 255), green(0, 128, 0);
    const std::vector<std::pair<int32_t, wxColour>> cases = {{-1, black}, {9, black},  {10, red},    {99, red},
                                                             {100, blue}, {299, blue}, {300, green}, {499, green},
                                                             {500, black}};
    for (const auto& [value, colour] : cases) EXPECT_EQ(oddsColour(value), colour) << value;
}

// Finish counts read from their fixed-width text and the rates made of them.
#include "chaku_kaisuu.h"

#include <gtest/gtest.h>

// With no width given, each field is six characters wide, so the first 36-character text reads as
// 000012, 000010, 000008, 000009, 000007 and 000120. The second call passes a width of 3 for 18
// characters.
TEST(ChakuKaisuu, SixFieldsOfTheGivenWidth)
{
    EXPECT_EQ(parseChakuKaisuu("000012000010000008000009000007000120"), (ChakuKaisuu{12, 10, 8, 9, 7, 120}));
    EXPECT_EQ(parseChakuKaisuu("001002003004005006", 3), (ChakuKaisuu{1, 2, 3, 4, 5, 6}));
    // Short, empty or damaged texts count the missing or bad fields as 0.
    EXPECT_EQ(parseChakuKaisuu("000012000010"), (ChakuKaisuu{12, 10, 0, 0, 0, 0}));
    EXPECT_EQ(parseChakuKaisuu(""), ChakuKaisuu{});
    // Only the damaged field becomes 0. "0000x2" reads its zeros up to the x, and the next field,
    // 000010, still gives 10.
    EXPECT_EQ(parseChakuKaisuu("0000x2000010"), (ChakuKaisuu{0, 10, 0, 0, 0, 0}));
}

TEST(ChakuKaisuu, AShorterLastFieldIsReadToo)
{
    // Each case pairs a text and a width with the six expected counts. A last group shorter than
    // the width is still a field: "0010020" splits into 001, 002 and "0", giving 1, 2, 0, and
    // "00100207" ends in "07", giving 7.
    const struct {
        const char* text;
        size_t width;
        ChakuKaisuu counts;
    } cases[] = {
        {"0010020", 3, {1, 2, 0, 0, 0, 0}},
        {"00100207", 3, {1, 2, 7, 0, 0, 0}},
        {"001002003004005006007", 3, {1, 2, 3, 4, 5, 6}},  // groups after the sixth are not read
        {"00100200300400500", 3, {1, 2, 3, 4, 5, 0}},
        {"001002003004005 6", 3, {1, 2, 3, 4, 5, 6}},
        {"000012000010000008000009000007012", 6, {12, 10, 8, 9, 7, 12}},
        {"12", 6, {12, 0, 0, 0, 0, 0}},
        {" ", 3, {}},
    };
    // The quoted text is streamed into the failure message so a failing case can be identified
    // among the others.
    for (const auto& c : cases) EXPECT_EQ(parseChakuKaisuu(c.text, c.width), c.counts) << '"' << c.text << '"';
}

TEST(ChakuKaisuu, AFieldSkipsLeadingBlanksTakesASignAndReadsDigitsUpToTheFirstOther)
{
    const struct {
        const char* field;
        int count;
    } cases[] = {
        {"    12", 12}, {" 12   ", 12}, {"12    ", 12}, {"1x    ", 1}, {"x1    ", 0},
        {"      ", 0},  {" 1 2  ", 1},  {"000007", 7},  {"12-345", 12}, {"\t12   ", 0},
        {"-00012", -12}, {"+00012", 12}, {"  -3  ", -3}, {"   +7 ", 7}, {"-     ", 0},
        {"+-1   ", 0},  {"- 1   ", 0},  {"--1   ", 0},  {"1-    ", 1},
    };
    // Every field here is exactly six characters wide. The expected neighbours 1, 2, 4, 5 and 6
    // therefore show that reading the third field never takes characters from the fourth.
    for (const auto& c : cases) {
        // The field in the third place, its neighbours whole.
        const std::string text = std::string("000001000002") + c.field + "000004000005000006";
        EXPECT_EQ(parseChakuKaisuu(text), (ChakuKaisuu{1, 2, c.count, 4, 5, 6})) << '"' << c.field << '"';
    }
    // Fields of three: " 12", "12 ", "1x ", "   ", then a text that ends early.
    EXPECT_EQ(parseChakuKaisuu(" 1212 1x    ", 3), (ChakuKaisuu{12, 12, 1, 0, 0, 0}));
    // With width 3, "-01" gives -1, "+02" gives 2 and " -3" gives -3: a sign is accepted after
    // leading blanks. The text then ends, so the last three counts are 0.
    EXPECT_EQ(parseChakuKaisuu("-01+02 -3", 3), (ChakuKaisuu{-1, 2, -3, 0, 0, 0}));
}

TEST(ChakuKaisuu, RatesAndTheirTexts)
{
    // The expected percent is the sum of the first n counts over the sum of all six, times 100.
    // For {3,0,0,0,0,7} with n=1 that is 3/10 = 30.0; for {1,1,1,0,0,0}, n=2 gives 2/3 = 66.7% and
    // n=3 gives 3/3 = 100.0%. With all counts zero the percent is -1 and the text is "---".
    struct Case {
        ChakuKaisuu counts;
        int n;
        double percent;
        const char* text;
    } cases[] = {
        {{3, 0, 0, 0, 0, 7}, 1, 30.0, "30.0%"},  // exactly 30, not 30.000000000000004
        {{301, 0, 0, 0, 0, 699}, 1, 30.1, "30.1%"},
        {{1, 0, 0, 0, 0, 4}, 1, 20.0, "20.0%"},
        {{1, 1, 1, 0, 0, 0}, 2, 200.0 / 3, "66.7%"},
        {{1, 1, 1, 0, 0, 0}, 3, 100.0, "100.0%"},
        {{0, 0, 0, 0, 0, 0}, 1, -1.0, "---"},
        {{0, 0, 0, 0, 0, 0}, 3, -1.0, "---"},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(chakuPercent(c.counts, c.n), c.percent) << c.text;
        EXPECT_EQ(chakuRateText(c.counts, c.n), c.text);
    }
    // EXPECT_EQ here, unlike the EXPECT_DOUBLE_EQ in the loop, demands the bit-exact 30.0 for 3
    // out of 10.
    EXPECT_EQ(chakuPercent({3, 0, 0, 0, 0, 7}, 1), 30.0);
    // chakuRate is the same share as a fraction: (1+1)/(1+1+0+0+0+2) = 0.5. An empty record gives
    // -1.0, just like the percent.
    EXPECT_DOUBLE_EQ(chakuRate({1, 1, 0, 0, 0, 2}, 2), 0.5);
    EXPECT_EQ(chakuRate({}, 1), -1.0);
}

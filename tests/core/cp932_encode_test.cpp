// Text for spreadsheets on Windows: code page 932, one "?" per character the
// code page lacks, the rest of the text kept.
#include "cp932_encode.h"
#include "text_convert.h"

#include <gtest/gtest.h>

TEST(Cp932EncodeTest, TextsBecomeCodePage932AndMissingCharactersQuestionMarks)
{
    const struct {
        const char* name;
        const char* utf8;
        std::string cp932;
    } cases[] = {
        {"ascii", "Ab1,\"", "Ab1,\""},
        {"kanji and kana", "馬名カナ", "\x94\x6E\x96\xBC\x83\x4A\x83\x69"},
        {"full-width digits and circled number", "１①", "\x82\x50\x87\x40"},
        {"ideographic space and plus-minus", "\u3000±", "\x81\x40\x81\x7D"},
        {"emoji between kanji", "馬\U0001F40E名", "\x94\x6E?\x96\xBC"},
        {"hangul at the end", "AB\uD55C", "AB?"},
        {"two missing in a row", "\u00E9\u00E8x", "??x"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toCp932(std::string(c.utf8)), c.cp932);
        EXPECT_EQ(toCp932(u8(c.utf8)), c.cp932);
    }
}

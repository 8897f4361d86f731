/*
 * Checks the code page 932 decoders against tables of byte strings. cp932ToUtf8 gives a value only
 * when every byte decodes. cp932ToUtf8Replacing always gives text, putting ・ where bytes don't
 * decode and reporting that through its out flag. readsAsCp932 tells code page 932 text from
 * UTF-8.
 */
#include "cp932_decode.h"

#include <gtest/gtest.h>

namespace {

// チェック in code page 932 and in UTF-8.
const std::string kCheck932 = "\x83\x60\x83\x46\x83\x62\x83\x4E";
const std::string kCheckUtf8 = "\xE3\x83\x81\xE3\x82\xA7\xE3\x83\x83\xE3\x82\xAF";

TEST(Cp932Decode, BadBytesAreSeenOrReadAsTheWindowsReplacement)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool whole;             // cp932ToUtf8 takes it
        const char* replacing;  // cp932ToUtf8Replacing
    } const cases[] = {
        {"code page 932", "A" + kCheck932 + " \xB1", true, "Aチェック ｱ"},
        {"a lead byte before a blank", "\x83 A", false, "・ A"},
        {"a pair the code page does not hold", "\x85\x40" "B", false, "・B"},
        {"a lead byte at the end", "C\x83", false, "C・"},
        {"a byte no character starts with", "\x80\xA0" "D", false, "・・D"},
        {"empty", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag must be set exactly when cp932ToUtf8 refuses the bytes, so the two functions
        // agree on which input is bad.
        EXPECT_EQ(cp932ToUtf8(c.bytes).has_value(), c.whole);
        bool replaced = false;
        EXPECT_EQ(cp932ToUtf8Replacing(c.bytes, &replaced), c.replacing);
        EXPECT_EQ(replaced, !c.whole);
    }
    EXPECT_EQ(*cp932ToUtf8(kCheck932), "チェック");
}

TEST(Cp932Decode, UtfEightTextOfKanaOrKanjiIsNoCodePage932Text)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool cp932;
    } const cases[] = {
        {"code page 932 kana", kCheck932 + "\r\n", true},
        {"half-width kana", "\xC3\xBD\xB1\r\n", true},  // ﾃｽｱ: its first two bytes read as UTF-8 too
        {"ASCII", "1234567890\r\n", true},
        {"empty", "", true},
        // メモ in UTF-8 is code page 932 as well, as other characters.
        {"UTF-8 that code page 932 reads", "1234567890\xE3\x83\xA1\xE3\x83\xA2\r\n", false},
        {"UTF-8 that code page 932 refuses", "1234567890" + kCheckUtf8 + "\r\n", false},
        {"UTF-8 with its byte order mark", "\xEF\xBB\xBF" "1234567890\r\n", false},
    };
    // Empty input and plain ASCII count as code page 932; UTF-8 with multibyte characters counts
    // as not, even when its bytes also decode.
    for (const Case& c : cases) EXPECT_EQ(readsAsCp932(c.bytes), c.cp932) << c.name;
}

}  // namespace

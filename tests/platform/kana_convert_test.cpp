#include "kana_convert.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const wchar_t* input;
    const wchar_t* katakana;
    const wchar_t* halfwidth;
    const wchar_t* fullwidth;
    const wchar_t* widths;  // toFullwidth: hiragana stay
};

std::string narrow(const std::wstring& w)
{
    std::string out;
    for (wchar_t c : w) {
        char buf[16];
        snprintf(buf, sizeof buf, c < 0x80 ? "%c" : "<%04X>", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

const Case kCases[] = {
    // plain and voiced hiragana and katakana
    {L"たけゆたか", L"タケユタカ", L"ﾀｹﾕﾀｶ", L"タケユタカ", L"たけゆたか"},
    {L"がぎぐげご ぱぴぷぺぽ", L"ガギグゲゴ パピプペポ", L"ｶﾞｷﾞｸﾞｹﾞｺﾞ ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", L"ガギグゲゴ　パピプペポ",
     L"がぎぐげご　ぱぴぷぺぽ"},
    {L"ヅダバボ", L"ヅダバボ", L"ﾂﾞﾀﾞﾊﾞﾎﾞ", L"ヅダバボ", L"ヅダバボ"},
    // half-width katakana: joined marks, a lone mark, ｦ and ﾝ, small kana
    {L"ｶﾞﾊﾟｳﾞｦﾝｯｬ", L"ｶﾞﾊﾟｳﾞｦﾝｯｬ", L"ｶﾞﾊﾟｳﾞｦﾝｯｬ", L"ガパヴヲンッャ", L"ガパヴヲンッャ"},
    {L"ﾞｱﾟﾟ", L"ﾞｱﾟﾟ", L"ﾞｱﾟﾟ", L"゛ア゜゜", L"゛ア゜゜"},
    {L"ｲﾞﾜﾞ", L"ｲﾞﾜﾞ", L"ｲﾞﾜﾞ", L"イ゛ワ゛", L"イ゛ワ゛"},
    // ヴ, the small ゕゖ and ヵヶ, ゝゞ
    {L"ヴゔ", L"ヴヴ", L"ｳﾞｳﾞ", L"ヴヴ", L"ヴゔ"},
    {L"ゕゖヵヶ", L"ヵヶヵヶ", L"ｶｹｶｹ", L"ヵヶヵヶ", L"ゕゖヵヶ"},
    {L"ゝゞ", L"ヽヾ", L"ヽヾ", L"ヽヾ", L"ゝゞ"},
    // long vowel mark and punctuation
    {L"ルーラー「あ」、。・", L"ルーラー「ア」、。・", L"ﾙｰﾗｰ｢ｱ｣､｡･", L"ルーラー「ア」、。・", L"ルーラー「あ」、。・"},
    {L"ｰ｢｣､｡･", L"ｰ｢｣､｡･", L"ｰ｢｣､｡･", L"ー「」、。・", L"ー「」、。・"},
    // ASCII, full-width ASCII and the blanks
    {L"Take 1!", L"Take 1!", L"Take 1!", L"Ｔａｋｅ　１！", L"Ｔａｋｅ　１！"},
    {L"Ｔａｋｅ　１！~", L"Ｔａｋｅ　１！~", L"Take 1!~", L"Ｔａｋｅ　１！～", L"Ｔａｋｅ　１！～"},
    // kanji stay
    {L"武豊ゆたか", L"武豊ユタカ", L"武豊ﾕﾀｶ", L"武豊ユタカ", L"武豊ゆたか"},
    {L"", L"", L"", L"", L""},
};

TEST(KanaConvert, EveryConversionOfTheTable)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(narrow(c.input));
        EXPECT_EQ(narrow(kana::toKatakana(c.input)), narrow(c.katakana));
        EXPECT_EQ(narrow(kana::toHalfwidthKatakana(c.input)), narrow(c.halfwidth));
        EXPECT_EQ(narrow(kana::toFullwidthKatakana(c.input)), narrow(c.fullwidth));
        EXPECT_EQ(narrow(kana::toFullwidth(c.input)), narrow(c.widths));
    }
}

TEST(KanaConvert, BlanksGoFromBothEndsOnly)
{
    EXPECT_EQ(narrow(kana::trimBlanks(L" \t　高橋 進　\r\n")), narrow(L"高橋 進"));
    EXPECT_EQ(narrow(kana::trimBlanks(L"高橋　　進")), narrow(L"高橋　　進"));
    EXPECT_EQ(narrow(kana::trimBlanks(L" 　 ")), "");
    EXPECT_EQ(narrow(kana::trimBlanks(L"")), "");
}

TEST(KanaConvert, HalfAndFullWidthKatakanaRoundTrip)
{
    // Every katakana that has a half-width form of its own comes back.
    for (wchar_t c = L'ァ'; c <= L'ン'; ++c) {
        if (c == L'ヮ' || c == L'ヰ' || c == L'ヱ') continue;
        const std::wstring one(1, c);
        EXPECT_EQ(narrow(kana::toFullwidthKatakana(kana::toHalfwidthKatakana(one))), narrow(one));
    }
}

TEST(KanaConvert, LongTextsAreNotCut)
{
    const std::wstring reading(5000, L'ｱ');
    EXPECT_EQ(kana::toFullwidthKatakana(reading), std::wstring(5000, L'ア'));
    EXPECT_EQ(kana::toHalfwidthKatakana(std::wstring(5000, L'ガ')).size(), 10000u);
}

}  // namespace

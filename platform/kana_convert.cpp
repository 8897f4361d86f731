/*
 * Converts Japanese text between hiragana, full-width katakana and half-width katakana, and
 * between ASCII and its full-width forms, one character at a time. Half-width to full-width uses
 * the 63-character table kFullOfHalf directly. Full-width katakana to half-width uses a lookup
 * table derived once from kFullOfHalf plus the voiced and semi-voiced neighbours of each kana. The
 * same table, searched in reverse, joins a half-width kana and its following mark back into one
 * character.
 */
#include "kana_convert.h"

#include <array>

namespace kana {
namespace {

constexpr wchar_t kHiraganaFirst = 0x3041;  // ぁ
constexpr wchar_t kHiraganaLast = 0x3096;   // ゖ
// Hiragana and katakana sit 0x60 apart, so ぁ (U+3041) plus 0x60 gives ァ (U+30A1), and ゖ gives ヶ.
constexpr wchar_t kHiraganaToKatakana = 0x60;
constexpr wchar_t kKatakanaFirst = 0x30A1;  // ァ
constexpr wchar_t kKatakanaLast = 0x30FA;   // ヺ
constexpr wchar_t kHalfFirst = 0xFF61;      // ｡
constexpr wchar_t kHalfLast = 0xFF9F;       // ﾟ
constexpr wchar_t kHalfVoiced = 0xFF9E;     // ﾞ
constexpr wchar_t kHalfSemiVoiced = 0xFF9F; // ﾟ
constexpr wchar_t kWideAsciiOffset = 0xFEE0;
constexpr wchar_t kIdeographicSpace = 0x3000;

// Any character outside ぁ to ゖ and ゝゞ comes back unchanged, so calling this on katakana, kanji or
// ASCII is harmless.
wchar_t hiraganaToKatakana(wchar_t c)
{
    if (c >= kHiraganaFirst && c <= kHiraganaLast) return c + kHiraganaToKatakana;
    if (c == 0x309D || c == 0x309E) return c + kHiraganaToKatakana;  // ゝゞ
    return c;
}

// Full-width forms of ｡ to ﾟ, in the order of the half-width block.
const wchar_t kFullOfHalf[] = L"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
// 63 characters from ｡ to ﾟ, plus the terminating NUL of the wide literal, hence the +2.
static_assert(sizeof(kFullOfHalf) / sizeof(wchar_t) == kHalfLast - kHalfFirst + 2);

// kana 0 marks a table entry with no half-width form.
struct HalfForm {
    wchar_t kana = 0;
    wchar_t mark = 0;  // ﾞ, ﾟ or none
};

// Half-width form of the katakana ァ (U+30A1) to ヺ (U+30FA).
std::array<HalfForm, kKatakanaLast - kKatakanaFirst + 1> buildHalfOfKatakana()
{
    std::array<HalfForm, kKatakanaLast - kKatakanaFirst + 1> table{};
    auto set = [&](wchar_t full, wchar_t half, wchar_t mark) { table[full - kKatakanaFirst] = {half, mark}; };
    // The loop stops before ﾞ and ﾟ, so the marks never become table entries themselves.
    for (wchar_t h = kHalfFirst; h < kHalfVoiced; ++h) {
        const wchar_t full = kFullOfHalf[h - kHalfFirst];
        if (full < kKatakanaFirst || full > kKatakanaLast) continue;
        set(full, h, 0);
        // The voiced and semi-voiced kana follow their base in the block.
        const bool voices = (full >= L'カ' && full <= L'ト') || (full >= L'ハ' && full <= L'ホ');
        // ッ lies between カ and ト, and ッ+1 is ツ, which is no voiced form, so it is excluded; for ｶ
        // the entries become カ (ｶ) and ガ (ｶﾞ).
        if (voices && full != L'ッ') set(full + 1, h, kHalfVoiced);
        // In the ハ row each kana is followed by its voiced and then its semi-voiced form: ハ, バ
        // (ﾊﾞ), パ (ﾊﾟ).
        if (full >= L'ハ' && full <= L'ホ') set(full + 2, h, kHalfSemiVoiced);
    }
    set(L'ヴ', L'ｳ', kHalfVoiced);
    set(L'ヵ', L'ｶ', 0);
    set(L'ヶ', L'ｹ', 0);
    set(L'ヮ', L'ﾜ', 0);
    set(L'ヰ', L'ｲ', 0);
    set(L'ヱ', L'ｴ', 0);
    set(L'ヷ', L'ﾜ', kHalfVoiced);
    set(L'ヸ', L'ｲ', kHalfVoiced);
    set(L'ヹ', L'ｴ', kHalfVoiced);
    set(L'ヺ', L'ｦ', kHalfVoiced);
    return table;
}

const std::array<HalfForm, kKatakanaLast - kKatakanaFirst + 1>& halfOfKatakana()
{
    // Built on first use; C++ makes this initialisation happen once, even across threads.
    static const auto table = buildHalfOfKatakana();
    return table;
}

// The full-width kana of half-width `base` with `mark` joined, or 0 when
// they do not join.
wchar_t joined(wchar_t base, wchar_t mark)
{
    const auto& table = halfOfKatakana();
    // ヷヸヹヺ are not made from a mark: they stay two characters.
    for (size_t i = 0; i < static_cast<size_t>(L'ヷ' - kKatakanaFirst); ++i)
        if (table[i].kana == base && table[i].mark == mark) return static_cast<wchar_t>(kKatakanaFirst + i);
    return 0;
}

}  // namespace

std::wstring toKatakana(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) out += hiraganaToKatakana(c);
    return out;
}

std::wstring toHalfwidthKatakana(const std::wstring& text)
{
    std::wstring out;
    // Each input character becomes at most two characters (kana plus mark).
    out.reserve(text.size() * 2);
    for (wchar_t c : text) {
        c = hiraganaToKatakana(c);
        if (c >= kKatakanaFirst && c <= kKatakanaLast && halfOfKatakana()[c - kKatakanaFirst].kana) {
            const HalfForm& h = halfOfKatakana()[c - kKatakanaFirst];
            out += h.kana;
            if (h.mark) out += h.mark;
            continue;
        }
        switch (c) {
        case L'ー': out += L'ｰ'; continue;
        case L'「': out += L'｢'; continue;
        case L'」': out += L'｣'; continue;
        case L'、': out += L'､'; continue;
        case L'。': out += L'｡'; continue;
        case L'・': out += L'･'; continue;
        case 0x309B: case 0x3099: out += kHalfVoiced; continue;      // ゛ and the combining mark
        case 0x309C: case 0x309A: out += kHalfSemiVoiced; continue;  // ゜
        case kIdeographicSpace: out += L' '; continue;
        default: break;
        }
        // Full-width ASCII ！ to ～ shifts down to ! to ~; for example Ａ (U+FF21) becomes A
        // (U+0041).
        if (c >= 0xFF01 && c <= 0xFF5E) c -= kWideAsciiOffset;
        out += c;
    }
    return out;
}

std::wstring toFullwidth(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= kHalfFirst && c <= kHalfLast) {
            const wchar_t next = i + 1 < text.size() ? text[i + 1] : 0;
            // Only a kana (below ﾞ) may take a mark, so two marks in a row are not joined: each
            // becomes ゛ or ゜.
            if ((next == kHalfVoiced || next == kHalfSemiVoiced) && c < kHalfVoiced) {
                if (const wchar_t j = joined(c, next)) {
                    out += j;
                    ++i;
                    continue;
                }
            }
            out += kFullOfHalf[c - kHalfFirst];
        } else if (c == L' ') {
            out += kIdeographicSpace;
        } else if (c >= 0x21 && c <= 0x7E) {
            out += static_cast<wchar_t>(c + kWideAsciiOffset);
        } else {
            out += c;
        }
    }
    return out;
}

std::wstring toFullwidthKatakana(const std::wstring& text) { return toKatakana(toFullwidth(text)); }

std::wstring trimBlanks(const std::wstring& text)
{
    const auto blank = [](wchar_t c) {
        return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == kIdeographicSpace;
    };
    // For text made only of blanks, first reaches end and the result is empty.
    size_t first = 0, end = text.size();
    while (first < end && blank(text[first])) ++first;
    while (end > first && blank(text[end - 1])) --end;
    return text.substr(first, end - first);
}

}  // namespace kana

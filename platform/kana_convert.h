// Katakana and width conversions of Japanese text, as the readings of the
// person tables and the search boxes need them. Pure functions of their
// argument: safe on any thread, no length limit.
#pragma once

#include <string>

namespace kana {

// Hiragana to full-width katakana (ゝゞ to ヽヾ); everything else, half-width
// katakana included, stays.
std::wstring toKatakana(const std::wstring& text);
// Hiragana and katakana to half-width katakana, a voiced or semi-voiced kana
// to two characters (ガ to ｶﾞ), ー「」、。・ to ｰ｢｣､｡･, full-width ASCII and
// the ideographic space to ASCII. Kanji and everything else stay.
std::wstring toHalfwidthKatakana(const std::wstring& text);
// Half-width katakana to full-width katakana with a following ﾞ or ﾟ joined
// to its kana (ｶﾞ to ガ, a lone mark to ゛ or ゜), ASCII and the blank to
// their full-width forms, ｡｢｣､･ｰ to 。「」、・ー: the widths of the names of
// horses, people and races as they are stored. Hiragana stay.
std::wstring toFullwidth(const std::wstring& text);
// toFullwidth, then hiragana to katakana.
std::wstring toFullwidthKatakana(const std::wstring& text);
// The text without the blanks (ASCII blank, tab, line ends, ideographic
// space) at its start and its end.
std::wstring trimBlanks(const std::wstring& text);

}  // namespace kana

// Readings of the generated names: katakana to half-width katakana (the kana
// fields of the masters) and to Latin letters (the English name fields).
#pragma once

#include <string>
#include <string_view>

namespace jvgen {

// Full-width katakana (UTF-8) to half-width katakana (UTF-8); other
// characters are kept. Voiced kana become two half-width characters.
std::string halfWidthKana(std::string_view katakana);
// Full-width katakana (UTF-8) to lower-case Latin letters (Hepburn, long
// vowels written out); other characters are kept.
std::string romaji(std::string_view katakana);
// The first letter of every word in upper case.
std::string capitalised(std::string_view text);

}  // namespace jvgen

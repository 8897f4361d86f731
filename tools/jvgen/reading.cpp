/*
 * Converts full-width katakana read as UTF-8 into half-width katakana or into lower-case Latin
 * letters, and upper-cases the start of each word. Both conversions step through the text one
 * UTF-8 character at a time with charLength, look each character up in kKana and pass unknown
 * characters through unchanged. romaji also carries state from one character to the next for small
 * kana, the doubling mark and the long-vowel mark.
 */
#include "reading.h"

#include <cstring>
#include <vector>

namespace jvgen {

namespace {

// Each entry holds one sound in its full-width form, its half-width form and its Latin spelling.
struct Kana {
    const char* full;
    const char* half;
    const char* latin;
};

// clang-format off
const Kana kKana[] = {
    {"ア", "ｱ", "a"},   {"イ", "ｲ", "i"},   {"ウ", "ｳ", "u"},   {"エ", "ｴ", "e"},   {"オ", "ｵ", "o"},
    {"カ", "ｶ", "ka"},  {"キ", "ｷ", "ki"},  {"ク", "ｸ", "ku"},  {"ケ", "ｹ", "ke"},  {"コ", "ｺ", "ko"},
    {"サ", "ｻ", "sa"},  {"シ", "ｼ", "shi"}, {"ス", "ｽ", "su"},  {"セ", "ｾ", "se"},  {"ソ", "ｿ", "so"},
    {"タ", "ﾀ", "ta"},  {"チ", "ﾁ", "chi"}, {"ツ", "ﾂ", "tsu"}, {"テ", "ﾃ", "te"},  {"ト", "ﾄ", "to"},
    {"ナ", "ﾅ", "na"},  {"ニ", "ﾆ", "ni"},  {"ヌ", "ﾇ", "nu"},  {"ネ", "ﾈ", "ne"},  {"ノ", "ﾉ", "no"},
    {"ハ", "ﾊ", "ha"},  {"ヒ", "ﾋ", "hi"},  {"フ", "ﾌ", "fu"},  {"ヘ", "ﾍ", "he"},  {"ホ", "ﾎ", "ho"},
    {"マ", "ﾏ", "ma"},  {"ミ", "ﾐ", "mi"},  {"ム", "ﾑ", "mu"},  {"メ", "ﾒ", "me"},  {"モ", "ﾓ", "mo"},
    {"ヤ", "ﾔ", "ya"},  {"ユ", "ﾕ", "yu"},  {"ヨ", "ﾖ", "yo"},
    {"ラ", "ﾗ", "ra"},  {"リ", "ﾘ", "ri"},  {"ル", "ﾙ", "ru"},  {"レ", "ﾚ", "re"},  {"ロ", "ﾛ", "ro"},
    {"ワ", "ﾜ", "wa"},  {"ヲ", "ｦ", "o"},   {"ン", "ﾝ", "n"},   {"ー", "ｰ", "-"},
    {"ガ", "ｶﾞ", "ga"}, {"ギ", "ｷﾞ", "gi"}, {"グ", "ｸﾞ", "gu"}, {"ゲ", "ｹﾞ", "ge"}, {"ゴ", "ｺﾞ", "go"},
    {"ザ", "ｻﾞ", "za"}, {"ジ", "ｼﾞ", "ji"}, {"ズ", "ｽﾞ", "zu"}, {"ゼ", "ｾﾞ", "ze"}, {"ゾ", "ｿﾞ", "zo"},
    {"ダ", "ﾀﾞ", "da"}, {"ヂ", "ﾁﾞ", "ji"}, {"ヅ", "ﾂﾞ", "zu"}, {"デ", "ﾃﾞ", "de"}, {"ド", "ﾄﾞ", "do"},
    {"バ", "ﾊﾞ", "ba"}, {"ビ", "ﾋﾞ", "bi"}, {"ブ", "ﾌﾞ", "bu"}, {"ベ", "ﾍﾞ", "be"}, {"ボ", "ﾎﾞ", "bo"},
    {"パ", "ﾊﾟ", "pa"}, {"ピ", "ﾋﾟ", "pi"}, {"プ", "ﾌﾟ", "pu"}, {"ペ", "ﾍﾟ", "pe"}, {"ポ", "ﾎﾟ", "po"},
    {"ヴ", "ｳﾞ", "vu"},
    // Small kana: they change the syllable before them (see romaji).
    {"ャ", "ｬ", "ya"},  {"ュ", "ｭ", "yu"},  {"ョ", "ｮ", "yo"},  {"ッ", "ｯ", ""},
    {"ァ", "ｧ", "a"},   {"ィ", "ｨ", "i"},   {"ゥ", "ｩ", "u"},   {"ェ", "ｪ", "e"},   {"ォ", "ｫ", "o"},
    {"　", " ", " "},
};
// clang-format on

// One UTF-8 character at s[i]; its length.
size_t charLength(std::string_view s, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three, and
    // four otherwise. A character cut off by the end of the string is shortened to what remains,
    // so the loops never step past s.
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return i + n > s.size() ? s.size() - i : n;
}

const Kana* lookup(std::string_view ch)
{
    // This is a linear search that matches only the whole character exactly.
    for (const Kana& k : kKana)
        if (ch == k.full) return &k;
    return nullptr;
}

bool isSmallY(std::string_view ch) { return ch == "ャ" || ch == "ュ" || ch == "ョ"; }
bool isSmallVowel(std::string_view ch) { return ch == "ァ" || ch == "ィ" || ch == "ゥ" || ch == "ェ" || ch == "ォ"; }

}  // namespace

std::string halfWidthKana(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const size_t n = charLength(s, i);
        const std::string_view ch = s.substr(i, n);
        const Kana* k = lookup(ch);
        out += k ? std::string_view(k->half) : ch;
        i += n;
    }
    return out;
}

std::string romaji(std::string_view s)
{
    std::string out;
    // doubleNext is set by ッ and used up by the next kana that has a Latin spelling, so a trailing
    // ッ adds nothing.
    bool doubleNext = false;
    for (size_t i = 0; i < s.size();) {
        const size_t n = charLength(s, i);
        const std::string_view ch = s.substr(i, n);
        i += n;
        const Kana* k = lookup(ch);
        if (!k) {
            out += ch;
            continue;
        }
        std::string part = k->latin;
        if (ch == "ッ") {
            doubleNext = true;
            continue;
        }
        // Example: ラーメン becomes "ra" + "a" + "me" + "n" = "raamen". A leading ー adds nothing.
        if (ch == "ー") {
            // A long vowel: the vowel before it again.
            if (!out.empty()) out += out.back();
            continue;
        }
        // Drops the i of the syllable before. After "sh", "ch" or "j" it also drops the y of the
        // small kana, and otherwise keeps it, so キャ gives "kya".
        if (isSmallY(ch) && !out.empty() && out.back() == 'i') {
            // kiyo -> kyo, shiyo -> sho, chiyu -> chu, jiya -> ja
            out.pop_back();
            const bool sh = out.size() >= 2 &&
                            (out.compare(out.size() - 2, 2, "sh") == 0 || out.compare(out.size() - 2, 2, "ch") == 0);
            if (sh || (!out.empty() && out.back() == 'j')) part = part.substr(1);
        } else if (isSmallVowel(ch) && !out.empty()) {
            // fua -> fa, tei -> ti
            const char last = out.back();
            if (last == 'a' || last == 'i' || last == 'u' || last == 'e' || last == 'o') out.pop_back();
        }
        if (doubleNext && !part.empty()) {
            // The doubled letter is the first letter of the next syllable, with t in place of c:
            // カッパ gives "kappa" and マッチ gives "matchi".
            out += part[0] == 'c' ? 't' : part[0];
            doubleNext = false;
        }
        out += part;
    }
    return out;
}

std::string capitalised(std::string_view text)
{
    std::string out(text);
    bool start = true;
    for (char& c : out) {
        // Only ASCII a to z change. start is true at the beginning and right after each space, so
        // "sanchi no uma" gives "Sanchi No Uma", while a word after a hyphen stays lower case.
        if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        start = c == ' ';
    }
    return out;
}

}  // namespace jvgen

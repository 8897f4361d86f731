#include "text_wrap.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include <wx/arrstr.h>

namespace {

bool inRanges(wxUniChar c, std::initializer_list<std::pair<unsigned, unsigned>> ranges)
{
    const unsigned v = c.GetValue();
    for (const auto& [from, to] : ranges)
        if (v >= from && v <= to) return true;
    return false;
}

// Marks drawn onto the letter before them (accents, the kana voicing marks,
// variation selectors, skin tones), the joiner and the second half of a
// surrogate pair: the letter and they are one character to the reader.
bool joinsPrevious(wxUniChar c)
{
    return inRanges(c, {{0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200D, 0x200D}, {0x20D0, 0x20FF},
                        {0x3099, 0x309A}, {0xDC00, 0xDFFF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
                        {0x1F3FB, 0x1F3FF}, {0xE0100, 0xE01EF}});
}

bool contains(const wchar_t* set, wxUniChar c)
{
    for (; *set; ++set)
        if (c == *set) return true;
    return false;
}

// Japanese does not begin a line with closing marks, stops, small kana and
// the like, nor end one with an opening mark; no line begins with a space.
bool neverStartsALine(wxUniChar c)
{
    return contains(L" 、。，．・：；？！゛゜ヽヾゝゞ々〻ー―‐〜～…‥）〕］｝〉》」』】〙〗〟’”｠»"
                    L"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
                    L"ｧｨｩｪｫｯｬｭｮｰ｡､･)]},.:;?!%",
                    c);
}

bool neverEndsALine(wxUniChar c) { return contains(L"（〔［｛〈《「『【〘〖〝‘“｟«([{", c); }

// Kana, kanji, full-width forms and Japanese marks: a line may break
// between any two of them.
bool isWide(wxUniChar c) { return c.GetValue() >= 0x2E80 && !joinsPrevious(c); }

// Where a line break reads well: after a space, a slash (a path breaks
// between its folders) or a Japanese comma, stop or closing mark, and
// before an opening mark.
bool goodBreak(wxUniChar before, wxUniChar after)
{
    return contains(L" /\\、。，．！？）〕］｝〉》」』】", before) || contains(L"（〔［｛〈《「『【", after);
}

// Whether the line may end between `before` and `after`.
bool mayBreak(wxUniChar before, wxUniChar after)
{
    if (joinsPrevious(after) || before == 0x200D) return false;
    if (neverStartsALine(after) || neverEndsALine(before)) return false;
    // Inside a Latin word or number only after a space or a slash.
    if (!isWide(before) && !isWide(after)) return contains(L" /\\", before);
    return true;
}

// The longest start of `text` from `from` (at least its first character) no
// wider than `width`: widths of starts grow with their length. A start twice
// as long as the last is tried until one is too wide, then the gap halved, so
// that a line costs a few times its own length, whatever follows it.
size_t fittingLength(const wxString& text, size_t from, int width, const TextMeasure& measure)
{
    const size_t rest = text.length() - from;
    size_t fits = 1, tooLong = rest + 1;
    for (size_t probe = std::min<size_t>(2, rest); fits < rest; probe = std::min(probe * 2, rest)) {
        if (measure(text.Mid(from, probe)) > width) {
            tooLong = probe;
            break;
        }
        fits = probe;
    }
    while (tooLong - fits > 1) {
        const size_t mid = fits + (tooLong - fits) / 2;
        if (measure(text.Mid(from, mid)) <= width) fits = mid;
        else tooLong = mid;
    }
    return fits;
}

// How much of `text` from `from` goes on the line, a space where it breaks
// included: all of it when it fits.
size_t lineLength(const wxString& text, size_t from, int width, const TextMeasure& measure)
{
    const size_t rest = text.length() - from;
    const size_t fits = fittingLength(text, from, width, measure);
    if (fits >= rest) return fits;
    const auto at = [&](size_t i) { return text[from + i]; };
    // A space just past the width ends the line unseen.
    if (at(fits) == ' ') return fits + 1;
    for (size_t take = fits; take > fits / 2; --take)
        if (mayBreak(at(take - 1), at(take)) && goodBreak(at(take - 1), at(take))) return take;
    for (size_t take = fits; take > fits / 2; --take)
        if (mayBreak(at(take - 1), at(take))) return take;
    // A word wider than half the line breaks where the width ends, between characters.
    size_t take = fits;
    while (take > 1 && (joinsPrevious(at(take)) || at(take - 1) == 0x200D)) --take;
    if (take == 1)
        while (take < rest && (joinsPrevious(at(take)) || at(take - 1) == 0x200D)) ++take;
    return take;
}

wxString wrapParagraph(const wxString& paragraph, int width, const TextMeasure& measure)
{
    wxString out;
    size_t start = 0;
    while (start < paragraph.length()) {
        const size_t take = lineLength(paragraph, start, width, measure);
        if (start + take >= paragraph.length()) return out + paragraph.Mid(start);
        // The break takes the place of a space it falls on.
        out += paragraph.Mid(start, paragraph[start + take - 1] == ' ' ? take - 1 : take) + "\n";
        start += take;
    }
    return out;
}

}  // namespace

wxString wrapText(const wxString& text, int width, const TextMeasure& measure)
{
    wxString out;
    bool first = true;
    for (const wxString& paragraph : wxSplit(text, '\n', '\0')) {
        if (!first) out += "\n";
        first = false;
        out += wrapParagraph(paragraph, width, measure);
    }
    return out;
}

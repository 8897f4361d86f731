#include "text_wrap.h"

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

// The longest start of `text` (at least its first character) no wider than
// `width`: widths of starts grow with their length.
size_t fittingLength(const wxString& text, int width, const TextMeasure& measure)
{
    size_t fits = 1, tooLong = text.length() + 1;
    while (tooLong - fits > 1) {
        const size_t mid = fits + (tooLong - fits) / 2;
        if (measure(text.Left(mid)) <= width) fits = mid;
        else tooLong = mid;
    }
    return fits;
}

// How much of `rest` (wider than the line) goes on the line, a space where
// it breaks included.
size_t lineLength(const wxString& rest, int width, const TextMeasure& measure)
{
    const size_t fits = fittingLength(rest, width, measure);
    if (fits >= rest.length()) return fits;
    // A space just past the width ends the line unseen.
    if (rest[fits] == ' ') return fits + 1;
    for (size_t take = fits; take > fits / 2; --take)
        if (mayBreak(rest[take - 1], rest[take]) && goodBreak(rest[take - 1], rest[take])) return take;
    for (size_t take = fits; take > fits / 2; --take)
        if (mayBreak(rest[take - 1], rest[take])) return take;
    // A word wider than half the line breaks where the width ends, between characters.
    size_t take = fits;
    while (take > 1 && (joinsPrevious(rest[take]) || rest[take - 1] == 0x200D)) --take;
    if (take == 1)
        while (take < rest.length() && (joinsPrevious(rest[take]) || rest[take - 1] == 0x200D)) ++take;
    return take;
}

wxString wrapParagraph(const wxString& paragraph, int width, const TextMeasure& measure)
{
    wxString out;
    size_t start = 0;
    while (start < paragraph.length()) {
        const wxString rest = paragraph.Mid(start);
        if (measure(rest) <= width) return out + rest;
        const size_t take = lineLength(rest, width, measure);
        if (take >= rest.length()) return out + rest;
        // The break takes the place of a space it falls on.
        out += rest.Left(rest[take - 1] == ' ' ? take - 1 : take) + "\n";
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

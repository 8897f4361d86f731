// Breaking a text into lines of a given width, as Japanese is set: between
// any two kana or kanji, never before a closing mark nor after an opening one,
// never inside a Latin word or a letter with its marks; rather after a space,
// a slash or a Japanese comma or stop.
#pragma once

#include <functional>

#include <wx/string.h>

// The width of a line of text, in the units of the width to wrap at.
using TextMeasure = std::function<int(const wxString&)>;

// `text` with line breaks put in so that no line is wider than `width`; its
// own breaks stay. Nothing but the breaks changes, and a space where a line
// breaks gives way to the break. A line breaks where a break reads well
// (after a space, a slash or 、。 and the like) if one lies in its second
// half, else at the last place Japanese allows; a word with no such place
// breaks where the width ends.
wxString wrapText(const wxString& text, int width, const TextMeasure& measure);

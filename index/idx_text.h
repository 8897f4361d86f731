// Text helpers shared by the index file readers and writers (internal).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace idxtext {

// The C library's decimal reading: leading blanks skipped, a sign honoured,
// stops at the first non-digit; no digits read as 0. Saturates at the int32
// range instead of overflowing.
int32_t cNumber(std::string_view s);

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool allDigits(std::string_view s);
// A field of the pattern [ \-\d]{n}.
bool isNumberField(std::string_view s);

// Walks a text line by line (up to each LF, the LF dropped). A line keeps
// its trailing CRs; use stripCR for the text the patterns look at.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    // False at the end of the text. An empty remainder after the last LF is
    // not a line.
    bool next(std::string_view& line);
    // True when the text ended with the line just read having no LF after it.
    bool atEnd() const { return pos_ >= text_.size(); }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// The line without its trailing CRs.
std::string_view stripCR(std::string_view line);

// printf into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A value for a "%4d"-written three-character field: -99 to 999; anything
// else is written as 999 (no value), so the line stays readable.
inline int32_t fieldValue(int32_t v) { return v < -99 || v > 999 ? 999 : v; }

// Lower-case ASCII copy.
std::string asciiLower(std::string_view s);

}  // namespace idxtext

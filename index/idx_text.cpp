/*
 * Parses numbers the way the C library does (with saturation), checks digit fields, splits text
 * into LF-ended lines, strips CRs, formats printf output into a std::string and lower-cases ASCII.
 * LineReader keeps only its read position; the other functions keep no state.
 */
#include "idx_text.h"

#include <cstdarg>
#include <cstdio>
#include <limits>

namespace idxtext {

int32_t cNumber(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\v' || s[i] == '\f' || s[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    // Summing in 64 bits lets a digit push past the int32 maximum before the clamp. "99999999999"
    // reads as INT32_MAX and "-99999999999" as INT32_MIN; " -12ab" reads -12.
    int64_t v = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > std::numeric_limits<int32_t>::max()) {
            v = std::numeric_limits<int32_t>::max();
            if (negative) return std::numeric_limits<int32_t>::min();
            break;
        }
    }
    return static_cast<int32_t>(negative ? -v : v);
}

bool allDigits(std::string_view s)
{
    // An empty string passes this check.
    for (char c : s)
        if (!isDigit(c)) return false;
    return true;
}

bool isNumberField(std::string_view s)
{
    for (char c : s)
        if (!(isDigit(c) || c == ' ' || c == '-')) return false;
    return true;
}

bool LineReader::next(std::string_view& line)
{
    if (pos_ >= text_.size()) return false;
    const size_t lf = text_.find('\n', pos_);
    // A last line with no LF is returned whole. "a\nb" gives "a", then "b", then false; "a\n"
    // gives only "a", because pos_ then equals the size.
    if (lf == std::string_view::npos) {
        line = text_.substr(pos_);
        pos_ = text_.size();
    } else {
        line = text_.substr(pos_, lf - pos_);
        pos_ = lf + 1;
    }
    return true;
}

std::string_view stripCR(std::string_view line)
{
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string format(const char* fmt, ...)
{
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    // Output of 256 bytes or more is formatted again into n+1 bytes, which leaves room for the
    // NUL. The va_list is started again because the first vsnprintf used it up. The resize then
    // drops the NUL.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    va_start(ap, fmt);
    std::vsnprintf(out.data(), out.size(), fmt, ap);
    va_end(ap);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string asciiLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace idxtext

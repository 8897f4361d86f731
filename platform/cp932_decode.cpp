#include "cp932_decode.h"

#include <cerrno>

#include <iconv.h>

namespace {

constexpr const char* kReplacement = "\xE3\x83\xBB";  // ・ (U+30FB)

bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool isTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Converts as much as it can; false at the first sequence it cannot, with
// `in` and `inLeft` there.
bool convert(iconv_t cd, char*& in, size_t& inLeft, std::string& out)
{
    while (inLeft > 0) {
        char buffer[1024];
        char* o = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
        out.append(buffer, static_cast<size_t>(o - buffer));
        if (rc != static_cast<size_t>(-1)) continue;
        if (errno != E2BIG) return false;
    }
    return true;
}

// The length of the UTF-8 character at `i`, 0 when none starts there.
size_t utf8Length(std::string_view s, size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80                    ? 1
                     : (c >= 0xC2 && c <= 0xDF) ? 2
                     : (c >= 0xE0 && c <= 0xEF) ? 3
                     : (c >= 0xF0 && c <= 0xF4) ? 4
                                                : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

std::optional<std::string> cp932ToUtf8(std::string_view text)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 2);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    const bool whole = convert(cd, in, inLeft, out);
    iconv_close(cd);
    if (!whole) return std::nullopt;
    return out;
}

std::string cp932ToUtf8Replacing(std::string_view text, bool* replaced)
{
    if (replaced) *replaced = false;
    std::string out;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (!convert(cd, in, inLeft, out)) {
        // A lead byte with a trail byte is one character the code page does
        // not hold; a lead byte without one, or a byte no character starts
        // with, is one alone.
        const auto c = static_cast<unsigned char>(in[0]);
        const size_t bad = inLeft > 1 && isLeadByte(c) && isTrailByte(static_cast<unsigned char>(in[1])) ? 2 : 1;
        in += bad;
        inLeft -= bad;
        out += kReplacement;
        if (replaced) *replaced = true;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

bool readsAsCp932(std::string_view bytes)
{
    if (!cp932ToUtf8(bytes)) return false;
    bool wide = false;
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = utf8Length(bytes, i);
        if (n == 0) return true;  // not UTF-8
        wide |= n >= 3;
        i += n;
    }
    return !wide;
}

/*
 * Converts between UTF-8 and wide text one code point at a time. wideToUtf8 joins UTF-16 surrogate
 * pairs, has appendUtf8 encode each code point, writes U+FFFD for any it rejects and reports that
 * through its result. wstringToUtf8 wraps it and drops that result. utf8ToWstring checks lead and
 * continuation bytes, rejects overlong forms, surrogates and values above U+10FFFF, and
 * resynchronises after a bad sequence.
 */
#include "text_convert.h"

namespace {

// Encodes one code point; false for a surrogate or a value beyond Unicode.
bool appendUtf8(std::string& out, char32_t c)
{
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three bytes carry 4+6+6 bits: U+3042 gives 0xE0|0x3 = 0xE3, 0x80|0x01 = 0x81 and
        // 0x80|0x02 = 0x82.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return true;
}

// Wide text to UTF-8; wchar_t holds whole code points here, but a pair of
// UTF-16 surrogates is joined as well. False when something does not convert.
}  // namespace

bool wideToUtf8(const wchar_t* s, size_t n, std::string& out)
{
    bool ok = true;
    out.clear();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        char32_t c = static_cast<char32_t>(s[i]);
        // A high surrogate is joined only with a low one right after it; a lone one, or one in the
        // last position, falls through and fails in appendUtf8.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n) {
            const char32_t lo = static_cast<char32_t>(s[i + 1]);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // E.g. 0xD83D then 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                ++i;
            }
        }
        if (!appendUtf8(out, c)) {
            ok = false;
            appendUtf8(out, 0xFFFD);
        }
    }
    return ok;
}


std::wstring utf8ToWstring(const std::string& text)
{
    std::wstring out;
    // The length comes from strlen, not size(), so bytes after an embedded NUL are never decoded.
    const size_t n = std::strlen(text.c_str());
    out.reserve(n);
    const auto* s = reinterpret_cast<const unsigned char*>(text.c_str());
    for (size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        int len = 0;
        char32_t c = 0;
        char32_t min = 0;
        if (b < 0x80) { c = b; len = 1; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; len = 2; min = 0x80; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; len = 3; min = 0x800; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; len = 4; min = 0x10000; }
        // A lead byte that matches no pattern, such as a stray continuation byte or 0xF8 and
        // above, leaves len at 0 and fails here, as does a sequence cut off by the end of the
        // text.
        bool ok = len > 0 && i + static_cast<size_t>(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((s[i + static_cast<size_t>(k)] & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (s[i + static_cast<size_t>(k)] & 0x3F);
        }
        // min rejects overlong forms: 0xC0 0x80 decodes to 0, below the two-byte minimum 0x80, and
        // becomes U+FFFD.
        if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        if (!ok) {
            out += L'\xFFFD';
            ++i;  // resynchronise on the next byte
            while (i < n && (s[i] & 0xC0) == 0x80) ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<size_t>(len);
    }
    return out;
}

std::string wstringToUtf8(const std::wstring& text)
{
    std::string out;
    // The result of wideToUtf8 is dropped; unconvertible characters are already U+FFFD in out.
    wideToUtf8(text.c_str(), std::wcslen(text.c_str()), out);
    return out;
}

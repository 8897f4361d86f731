#include "jv_fields.h"

#include "debug_report.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>

char* makeRaceCode(char* out, const char* src)
{
    std::memcpy(out, src, 10);       // year, month-day, course
    std::memcpy(out + 10, src + 14, 2);  // race number
    out[12] = '\0';
    return out;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpaceChar(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

template <class T>
T parseInt(const char* src, size_t width)
{
    size_t i = 0;
    while (i < width && isSpaceChar(src[i])) ++i;
    bool negative = false;
    if (i < width && (src[i] == '+' || src[i] == '-')) negative = src[i++] == '-';
    // Accumulated as a negative number so that the type's minimum fits.
    T value = 0;
    bool clamped = false;
    for (; i < width && isDigit(src[i]); ++i) {
        const T digit = static_cast<T>(src[i] - '0');
        if (clamped) continue;
        if (value < (std::numeric_limits<T>::min() + digit) / 10) {
            clamped = true;
            value = std::numeric_limits<T>::min();
            continue;
        }
        value = value * 10 - digit;
    }
    if (negative) return value;
    if (value == std::numeric_limits<T>::min()) return std::numeric_limits<T>::max();
    return -value;
}

// The converter of this thread; opened once, reset before each field.
iconv_t cp932Converter()
{
    thread_local struct Holder {
        iconv_t cd = iconv_open("UTF-8", "CP932");
        ~Holder()
        {
            if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
        }
    } holder;
    if (holder.cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert CP932 to UTF-8");
    iconv(holder.cd, nullptr, nullptr, nullptr, nullptr);
    return holder.cd;
}

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
constexpr char kIdeographicSpace[] = "\xE3\x80\x80";  // U+3000 in UTF-8

void trimUtf8(std::string& s)
{
    size_t begin = 0;
    size_t end = s.size();
    for (;;) {
        if (begin < end && s[begin] == ' ') ++begin;
        else if (end - begin >= 3 && s.compare(begin, 3, kIdeographicSpace) == 0) begin += 3;
        else break;
    }
    for (;;) {
        if (end > begin && s[end - 1] == ' ') --end;
        else if (end - begin >= 3 && s.compare(end - 3, 3, kIdeographicSpace) == 0) end -= 3;
        else break;
    }
    s.erase(end);
    s.erase(0, begin);
}

}  // namespace

bool jvDateField(IBPP::Date& out, const char* year, const char* month, const char* day)
{
    const int y = jvIntField(year, 4);
    const int m = jvIntField(month, 2);
    const int d = jvIntField(day, 2);
    if (y == 0 || m == 0 || d == 0) {
        out.SetDate(0);
        return false;
    }
    out.SetDate(y, m, d);
    return true;
}

bool jvTimestampField(IBPP::Timestamp& out, const char* year, const char* month, const char* day, const char* hour,
                      const char* minute)
{
    out.SetDate(0);
    out.SetTime(0);
    const int y = jvIntField(year, 4);
    const int m = jvIntField(month, 2);
    const int d = jvIntField(day, 2);
    if (y == 0 || m == 0 || d == 0) return false;
    out.SetDate(y, m, d);
    out.SetTime(jvIntField(hour, 2), jvIntField(minute, 2), 0, 0);
    return true;
}

std::string& sjisFieldToUtf8(std::string& out, const char* src, size_t length)
{
    out.clear();
    // Spaces go before the conversion: many fields are blank or padded.
    const std::string_view inner = jvTrimmedField(src, length);
    src = inner.data();
    length = inner.size();
    bool ascii = true;
    for (size_t i = 0; i < length && ascii; ++i) ascii = static_cast<unsigned char>(src[i]) < 0x80;
    if (ascii) {
        out.assign(src, length);
    } else {
        // At most three UTF-8 bytes per input byte (U+FFFD included).
        out.resize(length * 3);
        iconv_t cd = cp932Converter();
        char* in = const_cast<char*>(src);
        size_t inLeft = length;
        char* o = out.data();
        size_t outLeft = out.size();
        while (inLeft > 0) {
            if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) break;  // cannot happen with the size above
            // EILSEQ (not CP932) or EINVAL (cut double-byte character).
            if (outLeft < 3) break;
            std::memcpy(o, kReplacement, 3);
            o += 3;
            outLeft -= 3;
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(out.size() - outLeft);
    }
    for (char& c : out)
        if (c == '\0') c = ' ';
    trimUtf8(out);
    return out;
}

std::string sjisFieldToUtf8(const char* src, size_t length)
{
    std::string out;
    sjisFieldToUtf8(out, src, length);
    return out;
}

char* get_text(char* buf, size_t buf_len, const char* src, size_t length)
{
    if (buf_len == 0) {
        debugReport("get_text", "buf_len >= length");
        return buf;
    }
    if (buf_len < length + 1) {
        debugReport("get_text", "buf_len >= length");
        length = buf_len - 1;
    }
    std::memcpy(buf, src, length);
    buf[length] = '\0';
    return buf;
}

std::string_view jvTrimmedField(const char* src, size_t width)
{
    // Walked from the start, so that 0x81 0x40 is only taken where a
    // character begins (0x40 can be the second byte of another character).
    size_t begin = 0;
    while (begin < width) {
        if (src[begin] == ' ') ++begin;
        else if (begin + 1 < width && static_cast<unsigned char>(src[begin]) == 0x81 && src[begin + 1] == 0x40) begin += 2;
        else break;
    }
    size_t end = begin;  // end of the last character that is not a space
    size_t i = begin;
    while (i < width) {
        const unsigned char c = static_cast<unsigned char>(src[i]);
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        const size_t len = lead && i + 1 < width ? 2 : 1;
        const bool space = c == ' ' || (len == 2 && c == 0x81 && src[i + 1] == 0x40);
        i += len;
        if (!space) end = i;
    }
    return std::string_view(src + begin, end - begin);
}

int jvIntField(const char* src, size_t width) { return parseInt<int>(src, width); }
long long jvInt64Field(const char* src, size_t width) { return parseInt<long long>(src, width); }

int jvTenthsField(const char* src)
{
    for (int i = 0; i < 4; ++i)
        if (!isDigit(src[i])) return 0;
    const int minutes = src[0] - '0';
    const int seconds = (src[1] - '0') * 10 + (src[2] - '0');
    return (minutes * 60 + seconds) * 10 + (src[3] - '0');
}

bool jvCountField(const char* src, long long& out)
{
    if (src[0] == ' ') return false;
    if (src[0] == '*') out = 2;
    else if (src[0] == '-') out = 1;
    else out = jvInt64Field(src, 11);
    return true;
}

bool jvBlankField(const char* src, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        if (src[i] != ' ') return false;
    return true;
}

bool jvZeroField(const char* src, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        if (src[i] != '0') return false;
    return true;
}

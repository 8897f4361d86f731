/*
 * Converts and checks fixed-width code page 932 fields of JV-Data records: decimal numbers, dates,
 * times of day, counts and text. Text that is not plain ASCII goes through one table, built from
 * iconv on the first call that needs it and shared by jvTextField, jvCp932Unconverted and
 * sjisFieldToUtf8, so later fields need no iconv call. The date and time checks share calendarDay,
 * and jvDayField and jvDayTimeField add the records' no-date forms to it. No call needs another to
 * come first.
 */
#include "jv_fields.h"

#include "debug_report.h"

#include <iconv.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

// Example: key "2024010105030411" gives "2024010105" followed by "11", that is "202401010511".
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

// Example: " -12" skips the space, notes the sign and builds -1 and then -12, which it returns as
// it is.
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
        // Tests, without overflowing, whether value * 10 - digit would fall below the minimum. For
        // int, value -214748364 and digit 8 give (min + 8) / 10 = -214748364, which passes and
        // lands exactly on the minimum. Digit 9 gives -214748363, which triggers the clamp.
        if (value < (std::numeric_limits<T>::min() + digit) / 10) {
            clamped = true;
            value = std::numeric_limits<T>::min();
            continue;
        }
        value = value * 10 - digit;
    }
    if (negative) return value;
    // A positive value equal in size to the minimum, such as "2147483648" for int, cannot be
    // negated and becomes the maximum.
    if (value == std::numeric_limits<T>::min()) return std::numeric_limits<T>::max();
    return -value;
}

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Every character of code page 932 in UTF-8, asked of iconv once: a field
// is then converted by lookups instead of an iconv call per field.
class Cp932Table {
public:
    struct Char {
        uint8_t length = 0;  // 0: not a character
        char bytes[4] = {};
    };

    // A byte that iconv finds incomplete on its own (EINVAL) is a lead byte. Only those get their
    // 256 pairs tried, and any failed entry keeps length 0.
    Cp932Table()
    {
        iconv_t cd = iconv_open("UTF-8", "CP932");
        if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert CP932 to UTF-8");
        for (int b = 0; b < 256; ++b) {
            const char one[1] = {static_cast<char>(b)};
            // A lead byte's own single_ entry keeps length 0, because convert returns before it
            // sets the length.
            if (convert(cd, one, 1, single_[b]) == EINVAL) lead_[b] = true;
            if (!lead_[b]) continue;
            for (int t = 0; t < 256; ++t) {
                const char two[2] = {static_cast<char>(b), static_cast<char>(t)};
                convert(cd, two, 2, pairs_[static_cast<size_t>(b << 8 | t)]);
            }
        }
        iconv_close(cd);
    }

    // Appends the UTF-8 of `src` at `out`, U+FFFD for each byte that starts
    // no character (a lead byte cut off at the end included); returns the end.
    char* convert(const char* src, size_t length, char* out) const
    {
        size_t i = 0;
        while (i < length) {
            size_t used = 0;
            const Char& c = at(src, length, i, used);
            if (c.length == 0) {
                std::memcpy(out, kReplacement, 3);
                out += 3;
                ++i;
                continue;
            }
            std::memcpy(out, c.bytes, c.length);
            out += c.length;
            i += used;
        }
        return out;
    }

    // Where convert would write its first U+FFFD; `length` when nowhere.
    size_t firstUnconverted(const char* src, size_t length) const
    {
        for (size_t i = 0, used = 0; i < length; i += used)
            if (at(src, length, i, used).length == 0) return i;
        return length;
    }

private:
    // The character that starts at src[i] and the bytes it takes.
    const Char& at(const char* src, size_t length, size_t i, size_t& used) const
    {
        const auto b = static_cast<unsigned char>(src[i]);
        // A lead byte in the last position, or a pair that does not convert, yields U+FFFD for the
        // lead byte alone. The following byte is then read again as a character of its own.
        if (lead_[b] && i + 1 < length) {
            used = 2;
            return pairs_[static_cast<size_t>(b << 8 | static_cast<unsigned char>(src[i + 1]))];
        }
        used = 1;
        return single_[b];
    }

    // 0, or the errno of a text that is not one whole character.
    static int convert(iconv_t cd, const char* text, size_t length, Char& c)
    {
        // Resets iconv's shift state so that a failed earlier conversion leaves nothing behind for
        // this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(text);
        size_t inLeft = length;
        char* o = c.bytes;
        size_t outLeft = sizeof c.bytes;
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) return errno;
        // Bytes left over mean the text held more than one character, so it gets no entry.
        if (inLeft != 0) return EILSEQ;
        c.length = static_cast<uint8_t>(sizeof c.bytes - outLeft);
        return 0;
    }

    Char single_[256];
    bool lead_[256] = {};
    // Indexed by lead << 8 | trail.
    std::vector<Char> pairs_ = std::vector<Char>(65536);
};

const Cp932Table& cp932Table()
{
    // A local static built on first use; if the constructor throws, the next call tries again.
    static const Cp932Table table;
    return table;
}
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
    // The tail goes first so that `begin` still counts from the start.
    s.erase(end);
    s.erase(0, begin);
}

}  // namespace

namespace {

bool calendarDay(int y, int m, int d)
{
    // The range check keeps the values inside what std::chrono accepts before ok() tests the
    // month's length, so 2023-02-29 fails and 2024-02-29 passes.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    return std::chrono::year_month_day{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                       std::chrono::day{static_cast<unsigned>(d)}}
        .ok();
}

}  // namespace

bool jvDateField(IBPP::Date& out, const char* year, const char* month, const char* day)
{
    const int y = jvIntField(year, 4);
    const int m = jvIntField(month, 2);
    const int d = jvIntField(day, 2);
    if (!calendarDay(y, m, d)) {
        out.SetDate(0);
        return false;
    }
    out.SetDate(y, m, d);
    return true;
}

bool jvCalendarDate(const char* src)
{
    for (int i = 0; i < 8; ++i)
        if (src[i] < '0' || src[i] > '9') return false;
    // Digits are required first because jvIntField stops at a non-digit and would read "2024 101"
    // as a partial date.
    return calendarDay(jvIntField(src, 4), jvIntField(src + 4, 2), jvIntField(src + 6, 2));
}

bool jvNoDateField(const char* src)
{
    // jvIntField reads spaces or letters as 0, so "        " and "2024AB01" both count as no date.
    return jvIntField(src, 4) == 0 || jvIntField(src + 4, 2) == 0 || jvIntField(src + 6, 2) == 0;
}

bool jvTimestampField(IBPP::Timestamp& out, const char* year, const char* month, const char* day, const char* hour,
                      const char* minute)
{
    // Reset first, so a false return leaves day zero at midnight.
    out.SetDate(0);
    out.SetTime(0);
    const int y = jvIntField(year, 4);
    const int m = jvIntField(month, 2);
    const int d = jvIntField(day, 2);
    if (!calendarDay(y, m, d)) return false;
    out.SetDate(y, m, d);
    out.SetTime(jvIntField(hour, 2), jvIntField(minute, 2), 0, 0);
    return true;
}

std::string& sjisFieldToUtf8(std::string& out, const char* src, size_t length)
{
    // Spaces go before the conversion: many fields are blank or padded.
    const std::string_view inner = jvTrimmedField(src, length);
    jvTextField(out, inner.data(), inner.size());
    // A zero byte at an end becomes a space here, and trimUtf8 then removes it, for example
    // "abc\0" becomes "abc".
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

namespace {

bool asciiOnly(const char* src, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(src[i]) >= 0x80) return false;
    return true;
}

}  // namespace

size_t jvCp932Unconverted(const char* src, size_t length)
{
    // A field that is all ASCII returns without building the table.
    return asciiOnly(src, length) ? length : cp932Table().firstUnconverted(src, length);
}

std::string& jvTextField(std::string& out, const char* src, size_t length)
{
    if (asciiOnly(src, length)) return out.assign(src, length);
    // At most three UTF-8 bytes per input byte (U+FFFD included); a
    // two-byte character gives at most four.
    out.resize(length * 3 + 1);
    // Shrinks to the bytes convert wrote.
    out.resize(static_cast<size_t>(cp932Table().convert(src, length, out.data()) - out.data()));
    return out;
}

char* get_text(char* buf, size_t buf_len, const char* src, size_t length)
{
    // Nothing is written, not even the terminator, because there is no room for one.
    if (buf_len == 0) {
        debugReport("get_text", "buf_len >= length");
        return buf;
    }
    // Example: buf_len 5 and length 8 copy 4 bytes and a zero.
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
    // Example: bytes 20 81 40 41 leave begin at 3.
    while (begin < width) {
        if (src[begin] == ' ') ++begin;
        else if (begin + 1 < width && static_cast<unsigned char>(src[begin]) == 0x81 && src[begin + 1] == 0x40) begin += 2;
        else break;
    }
    size_t end = begin;  // end of the last character that is not a space
    size_t i = begin;
    while (i < width) {
        const unsigned char c = static_cast<unsigned char>(src[i]);
        // Shift JIS lead bytes. Stepping over the whole pair keeps a pair that merely ends in 0x40
        // from being read as the ideographic space 0x81 0x40.
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        const size_t len = lead && i + 1 < width ? 2 : 1;
        const bool space = c == ' ' || (len == 2 && c == 0x81 && src[i + 1] == 0x40);
        i += len;
        // Example: 41 20 81 40 leaves end at 1, so only the 0x41 remains.
        if (!space) end = i;
    }
    return std::string_view(src + begin, end - begin);
}

int jvIntField(const char* src, size_t width) { return parseInt<int>(src, width); }
long long jvInt64Field(const char* src, size_t width) { return parseInt<long long>(src, width); }

int jvTenthsField(const char* src)
{
    // "1234" gives (1 * 60 + 23) * 10 + 4 = 834. Seconds are not limited to 59, so "0995" gives
    // 995.
    for (int i = 0; i < 4; ++i)
        if (!isDigit(src[i])) return 0;
    const int minutes = src[0] - '0';
    const int seconds = (src[1] - '0') * 10 + (src[2] - '0');
    return (minutes * 60 + seconds) * 10 + (src[3] - '0');
}

bool jvCountField(const char* src, long long& out)
{
    if (src[0] == ' ') return false;
    // A leading '*' or '-' decides the value whatever follows it. The other bytes are read only
    // for a digit or sign first.
    if (src[0] == '*') out = 2;
    else if (src[0] == '-') out = 1;
    else out = jvInt64Field(src, 11);
    return true;
}

bool jvNumberField(const char* src, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        if (!isDigit(src[i]) && src[i] != ' ' && src[i] != '+' && src[i] != '-' && src[i] != '*') return false;
    return true;
}

namespace {

// Two digits or spaces (spaces read as 0); -1 for anything else.
int twoDigits(const char* src)
{
    // " 5" gives 5, "  " gives 0 and "5a" gives -1.
    int v = 0;
    for (int i = 0; i < 2; ++i) {
        if (src[i] != ' ' && !isDigit(src[i])) return -1;
        v = v * 10 + (src[i] == ' ' ? 0 : src[i] - '0');
    }
    return v;
}

}  // namespace

JVDay jvDayField(const char* src)
{
    // Any byte other than digits and spaces is impossible. All spaces fail jvCalendarDate, but
    // every part reads as 0, so they give None. "20241301" gives Impossible.
    for (int i = 0; i < 8; ++i)
        if (src[i] != ' ' && !isDigit(src[i])) return JVDay::Impossible;
    if (jvCalendarDate(src)) return JVDay::Calendar;
    return jvNoDateField(src) ? JVDay::None : JVDay::Impossible;
}

bool jvTimeOfDayField(const char* src)
{
    const int hour = twoDigits(src);
    const int minute = twoDigits(src + 2);
    // "  30" is 00:30 and passes, while "2400" fails.
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

bool jvDayTimeField(const char* year, const char* src)
{
    const int month = twoDigits(src);
    const int day = twoDigits(src + 2);
    // The form is checked before the no-date exemption, so a field such as "0000xx00" fails even
    // without a date.
    if (month < 0 || day < 0 || !jvTimeOfDayField(src + 4)) return false;
    const int y = jvIntField(year, 4);
    // With year "2024", "00001200" counts as no date and passes, while "02301200" names 30
    // February and fails.
    if (y == 0 || month == 0 || day == 0) return true;  // no date
    return calendarDay(y, month, day);
}

bool jvBlankField(const char* src, size_t width)
{
    // A field of width 0 counts as blank, and as zero in jvZeroField below.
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

/*
 * Converts text between UTF-8 and code page 932 with iconv, and builds fixed-width records. Each
 * Record starts as a copy of its layout's blank bytes, and its field elements are then overwritten
 * in place. set checks a value against its field's kind and width, pads it to the width and writes
 * it; put and fill skip the kind checks; get reads the stored bytes back. Writes go through place,
 * which bounds the element index, and each one replaces exactly the field's width, so the record
 * keeps its length.
 */
#include "record.h"

#include <iconv.h>

#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace jvgen {

namespace {

// One converter per direction and thread: opening one costs more than a field.
class Converter {
public:
    // A failed iconv_open is kept as the (iconv_t)-1 handle and reported only when the converter
    // is used.
    Converter(const char* to, const char* from) : to_(to), cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string operator()(std::string_view in)
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert to ") + to_);
        // Resets the shift state so that one call cannot affect the next.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // initial state
        // The buffer allows three output bytes per input byte plus four. A conversion needing more
        // does not finish and throws below.
        std::string out(in.size() * 3 + 4, '\0');
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
        // Throws on a conversion error and also on input left unconverted.
        if (rc == static_cast<size_t>(-1) || srcLeft != 0)
            throw std::invalid_argument("text does not convert to " + std::string(to_) + ": " + std::string(in));
        // Trims the buffer to the bytes actually written.
        out.resize(out.size() - dstLeft);
        return out;
    }

private:
    const char* to_;
    iconv_t cd_;
};

bool isAscii(std::string_view s)
{
    // Only printable ASCII passes, so control characters such as tab or CR fail.
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

bool isDigits(std::string_view s)
{
    // An empty string passes here, so set rejects empty numbers on its own.
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string blank(const FieldDef& f)
{
    // Number fields blank to zeros, and Kanji fields to two-byte fillers with a trailing space on
    // odd widths; width 5 gives two fillers and a space. Every other kind blanks to spaces.
    switch (f.kind) {
        case FieldKind::Number:
            return std::string(f.width, '0');
        case FieldKind::Kanji: {
            std::string s;
            for (int i = 0; i + 1 < f.width; i += 2) s += "\x81\x40";
            if (f.width % 2) s += ' ';
            return s;
        }
        default:
            return std::string(f.width, ' ');
    }
}

[[noreturn]] void bad(const FieldDef& f, std::string_view value, const char* why)
{
    throw std::invalid_argument(std::string(f.name) + ": \"" + std::string(value) + "\" " + why);
}

}  // namespace

std::string toCp932(std::string_view utf8)
{
    // thread_local makes each thread open its converter once, on its first call.
    thread_local Converter c("CP932", "UTF-8");
    return c(utf8);
}

std::string fromCp932(std::string_view cp932)
{
    thread_local Converter c("UTF-8", "CP932");
    return c(cp932);
}

namespace {

std::string blankRecord(const RecordLayout& layout)
{
    // Fills everything with spaces, then sets every element of every field to its blank, then
    // writes the type code over the first two bytes and CR LF over the last two.
    std::string bytes(static_cast<size_t>(layout.length), ' ');
    for (const FieldDef& f : layout.fields) {
        const std::string b = blank(f);
        for (int i = 0; i < f.count; ++i) bytes.replace(static_cast<size_t>(f.at(i)), b.size(), b);
    }
    bytes.replace(0, 2, layout.type);
    bytes.replace(bytes.size() - 2, 2, "\r\n");
    return bytes;
}

}  // namespace

// The large records are made by the thousand: start from a copy of the blank one.
Record::Record(const RecordLayout& layout) : layout_(&layout)
{
    // The map is built once, on the first Record, for each layout allLayouts lists, and it is
    // keyed by address. A layout outside that list is blanked afresh on every construction.
    static const std::unordered_map<const RecordLayout*, std::string> blanks = [] {
        std::unordered_map<const RecordLayout*, std::string> m;
        for (const RecordLayout* l : allLayouts()) m[l] = blankRecord(*l);
        return m;
    }();
    const auto it = blanks.find(&layout);
    bytes_ = it != blanks.end() ? it->second : blankRecord(layout);
}

Record::Record(std::string_view type)
    : Record([&]() -> const RecordLayout& {
          if (const RecordLayout* l = findLayout(type)) return *l;
          throw std::invalid_argument("no layout for record type " + std::string(type));
      }())
{
}

int Record::place(const FieldDef& f, int index) const
{
    // Valid elements run from 0 to count - 1, and anything else throws std::invalid_argument.
    if (index < 0 || index >= f.count)
        throw std::invalid_argument(std::string(f.name) + ": element " + std::to_string(index) + " out of range");
    return f.at(index);
}

Record& Record::set(std::string_view field, std::string_view value, int index)
{
    const FieldDef& f = layout_->field(field);
    const int at = place(f, index);
    const size_t w = static_cast<size_t>(f.width);
    std::string out;
    switch (f.kind) {
        case FieldKind::Number:
        case FieldKind::Digits:
            if (value.empty() || !isDigits(value) || value.size() > w)
                bad(f, value, "is not a number of the field's width");
            // The value is right-aligned with zeros: "42" in a width-4 field becomes "0042".
            out = std::string(w - value.size(), '0') + std::string(value);
            break;
        case FieldKind::Signed:
            // The value must already fill the whole width with a sign or space first, e.g. "+0042"
            // for width 5.
            if (value.size() != w || (value[0] != '+' && value[0] != '-' && value[0] != ' ') ||
                !isDigits(value.substr(1)))
                bad(f, value, "is not a sign and digits");
            out = value;
            break;
        case FieldKind::Kanji:
            // The width is counted in code page 932 bytes. Example: width 7 with three bytes of
            // text is odd, so a space makes 4, one filler makes 6, and a last space makes 7.
            out = toCp932(value);
            if (out.size() > w) bad(f, value, "is too long");
            // Full-width spaces fill; half of one after an odd length is an ASCII space.
            if (out.size() % 2 && out.size() < w) out += ' ';
            while (out.size() + 2 <= w) out += "\x81\x40";
            if (out.size() < w) out += ' ';
            break;
        case FieldKind::HalfText:
            out = toCp932(value);
            if (out.size() > w) bad(f, value, "is too long");
            // The text is left-aligned and padded with spaces, measured in code page 932 bytes.
            out.append(w - out.size(), ' ');
            break;
        case FieldKind::Code:
        case FieldKind::Latin:
        case FieldKind::Reserved:
            if (!isAscii(value) || value.size() > w) bad(f, value, "is not ASCII text of the field's width");
            out = std::string(value) + std::string(w - value.size(), ' ');
            break;
    }
    // out is exactly the field's width in every case.
    bytes_.replace(at, w, out);
    return *this;
}

Record& Record::set(std::string_view field, long long value, int index)
{
    const FieldDef& f = layout_->field(field);
    if (f.kind == FieldKind::Signed) {
        // Signed fields get a sign and a zero-padded magnitude: -42 in a width-5 field becomes
        // "-0042".
        const std::string digits = std::to_string(value < 0 ? -value : value);
        if (digits.size() > static_cast<size_t>(f.width - 1)) bad(f, std::to_string(value), "is too large");
        return set(field,
                   std::string(1, value < 0 ? '-' : '+') + std::string(f.width - 1 - digits.size(), '0') + digits,
                   index);
    }
    if (value < 0) bad(f, std::to_string(value), "is negative");
    // Other kinds go through the text form, so the string overload still checks the kind and the
    // width.
    return set(field, std::to_string(value), index);
}

Record& Record::setBytes(int offset, std::string_view bytes)
{
    // There are no kind or field checks, only that the bytes lie inside the record.
    if (offset < 0 || static_cast<size_t>(offset) + bytes.size() > bytes_.size())
        throw std::invalid_argument("bytes outside the record");
    bytes_.replace(offset, bytes.size(), bytes);
    return *this;
}

Record& Record::fill(std::string_view field, char c, int index)
{
    const FieldDef& f = layout_->field(field);
    return fill(f, index, c);
}

Record& Record::fill(const FieldDef& f, int index, char c)
{
    // fill by name forwards here, and the character covers the element's whole width.
    std::memset(bytes_.data() + place(f, index), c, static_cast<size_t>(f.width));
    return *this;
}

Record& Record::put(const FieldDef& f, int index, long long value)
{
    const int at = place(f, index);
    if (value < 0) bad(f, std::to_string(value), "is negative");
    // 19 digits is the most a long long value can have.
    if (f.width > 19) bad(f, std::to_string(value), "is wider than a number");
    char digits[32];
    long long rest = value;
    // Digits are written from the right, so 7 in width 3 gives "007". A leftover rest means the
    // value has more digits, so 1234 in width 3 throws.
    for (int i = f.width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    if (rest != 0) bad(f, std::to_string(value), "does not fit the field");
    std::memcpy(bytes_.data() + at, digits, static_cast<size_t>(f.width));
    return *this;
}

std::string Record::get(std::string_view field, int index) const
{
    const FieldDef& f = layout_->field(field);
    // Returns the raw bytes, so text comes back in code page 932 with its padding; fromCp932 turns
    // it into UTF-8.
    return bytes_.substr(place(f, index), f.width);
}

}  // namespace jvgen

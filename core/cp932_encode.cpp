/*
 * Converts UTF-8 to code page 932 through iconv, with one encoder per thread kept in a
 * thread_local so no locking is needed. The wxString overload turns its text into UTF-8 and then
 * takes the same path.
 */
#include "cp932_encode.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace {

// One conversion descriptor per thread: iconv keeps state in it.
class Cp932Encoder {
public:
    Cp932Encoder() : cd_(iconv_open("CP932", "UTF-8"))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert UTF-8 to CP932");
    }
    ~Cp932Encoder() { iconv_close(cd_); }
    Cp932Encoder(const Cp932Encoder&) = delete;
    Cp932Encoder& operator=(const Cp932Encoder&) = delete;

    std::string encode(const std::string& utf8)
    {
        std::string out;
        out.reserve(utf8.size());
        // Resets the shift state so that a state left by an earlier call on this thread does not
        // carry into this string.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(utf8.data());
        size_t inLeft = utf8.size();
        char buffer[256];
        while (inLeft > 0) {
            char* o = buffer;
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(cd_, &in, &inLeft, &o, &outLeft);
            // The bytes are appended before the error check because iconv has already moved `in`
            // and `o` past what it converted, even when it stops on an error.
            out.append(buffer, static_cast<size_t>(o - buffer));
            // E2BIG only means the 256-byte buffer is full; the loop empties it and converts the
            // rest.
            if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
            // A character the code page lacks, or a broken sequence: one "?"
            // for the whole UTF-8 character, then go on after it.
            out += '?';
            // Skips the lead byte and every following 10xxxxxx continuation byte, up to inLeft.
            // For example, a three-byte sequence gives skip = 3.
            size_t skip = 1;
            while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
            in += skip;
            inLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::string toCp932(const std::string& utf8)
{
    thread_local Cp932Encoder encoder;
    return encoder.encode(utf8);
}

std::string toCp932(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return toCp932(std::string(utf8.data(), utf8.length()));
}

/*
 * The constructor reads the whole file, splits it at LF, decodes each line from CP932 with
 * replacement, and builds an ordered list of sections with their entries. Lookups scan that list
 * in file order. Lines before the first header, and lines without '=', are dropped. The one-shot
 * functions build a new IniProfile on each call, so each call reads the file again.
 */
#include "ini_profile.h"

#include "ascii_case.h"
#include "cp932_decode.h"

#include <cerrno>
#include <fstream>
#include <iterator>

namespace {

std::string_view trim(std::string_view s)
{
    // CR counts as a blank, so lines that ended in CRLF lose the CR here.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The first `characters` characters of UTF-8 text.
std::string firstCharacters(std::string_view text, size_t characters)
{
    size_t i = 0;
    // Each step takes one start byte and then skips the continuation bytes (10xxxxxx) after it.
    // For example, "あいう" with characters 2 ends at i 6, covering two three-byte characters.
    for (size_t n = 0; i < text.size() && n < characters; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return std::string(text.substr(0, i));
}

}  // namespace

IniProfile::IniProfile(const std::filesystem::path& path)
{
    std::error_code ec;
    // This overload reports errors through ec instead of throwing, so a missing path or a folder
    // leaves the profile empty.
    if (!std::filesystem::is_regular_file(path, ec)) return;
    std::string bytes;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return;  // unreadable: as a missing file
    }
    Section* current = nullptr;
    size_t number = 0;
    // Split at LF before decoding: LF is never the second byte of a CP932
    // character, so a bad byte costs its own line only.
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string_view raw(bytes.data() + start, end - start);
        // When the file ends in LF, start becomes bytes.size() and the loop stops, so no empty
        // trailing line is counted.
        start = end + 1;
        ++number;
        bool replaced = false;
        const std::string decoded = cp932ToUtf8Replacing(raw, &replaced);
        // number counts every line, blank ones included, so it matches the line number an editor
        // shows.
        if (replaced) undecoded_.push_back(number);
        const std::string_view line = trim(decoded);
        if (!line.empty() && line.front() == '[') {
            const size_t close = line.find(']');
            // Without ']' the name runs to the end of the line. Text after ']' is ignored, so "[
            // Main ]x" names "Main".
            const std::string_view name = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
            sections_.push_back(Section{std::string(trim(name)), {}});
            current = &sections_.back();
            continue;
        }
        const size_t equals = line.find('=');
        // A key=value line seen before any section header has no section to join and is skipped.
        if (current == nullptr || equals == std::string_view::npos) continue;
        // The replaced flag belongs to the whole line, so bad bytes in the key also mark the
        // value.
        current->entries.push_back(
            Entry{std::string(trim(line.substr(0, equals))), std::string(trim(line.substr(equals + 1))), replaced});
    }
}

const IniProfile::Entry* IniProfile::find(std::string_view section, std::string_view key) const
{
    for (const Section& s : sections_) {
        if (!equalsIgnoringAsciiCase(s.name, section)) continue;
        // Only the first section of a name counts, as its first key does.
        for (const Entry& entry : s.entries)
            if (equalsIgnoringAsciiCase(entry.key, key)) return &entry;
        // The search stops at the first section of that name even when the key is absent there;
        // later sections of the same name are never searched.
        return nullptr;
    }
    return nullptr;
}

bool IniProfile::isPartlyReplaced(std::string_view section, std::string_view key) const
{
    const Entry* entry = find(section, key);
    return entry && entry->replaced;
}

std::string IniProfile::getString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                  size_t bufferLength) const
{
    // A buffer of zero characters has no room even for the terminator, so the result is empty.
    if (bufferLength == 0) return {};
    const Entry* entry = find(section, key);
    // One character is kept back for the terminator; for example, bufferLength 4 on "abcdef" gives
    // "abc".
    return firstCharacters(entry ? std::string_view(entry->value) : defaultValue, bufferLength - 1);
}

int IniProfile::getInt(std::string_view section, std::string_view key, int defaultValue) const
{
    const Entry* entry = find(section, key);
    const std::string* value = entry ? &entry->value : nullptr;
    if (value == nullptr || value->empty()) return defaultValue;
    size_t i = 0;
    bool negative = false;
    if ((*value)[0] == '-' || (*value)[0] == '+') {
        negative = (*value)[0] == '-';
        ++i;
    }
    unsigned result = 0;
    // Digits stop at the first other character: "12ab" gives 12, while "abc" or "-" gives 0.
    // Unsigned arithmetic makes overflow wrap instead of being undefined.
    for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i)
        result = result * 10u + static_cast<unsigned>((*value)[i] - '0');
    // The sign is applied in unsigned arithmetic: "-5" becomes 2^32 - 5, which converts back to
    // -5.
    if (negative) result = 0u - result;
    return static_cast<int>(result);
}

std::string getPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    size_t bufferLength, const std::filesystem::path& path)
{
    return IniProfile(path).getString(section, key, defaultValue, bufferLength);
}

int getPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::filesystem::path& path)
{
    return IniProfile(path).getInt(section, key, defaultValue);
}

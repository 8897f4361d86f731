// Settings files of the "[section]" / "key=value" kind in code page 932, read
// as the Windows profile functions read them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class IniProfile {
public:
    // A missing or unreadable file reads as one without sections.
    explicit IniProfile(const std::filesystem::path& path);

    // The value of the first `key` in the first `section` (names without
    // regard to ASCII case, blanks around names and values dropped), else
    // `defaultValue`; in UTF-8, cut to bufferLength - 1 characters as a
    // buffer of that many characters would hold it.
    std::string getString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          size_t bufferLength) const;
    // The value read as a decimal number (sign, then digits up to the first
    // other character; wraps at 32 bits); `defaultValue` when the key is
    // missing or its value empty, 0 when it starts with no number.
    int getInt(std::string_view section, std::string_view key, int defaultValue) const;

    // Whether the key's value held bytes that are not code page 932: they
    // read as "・", as Windows reads them.
    bool isPartlyReplaced(std::string_view section, std::string_view key) const;

    // Numbers (from 1) of the lines that are not code page 932.
    const std::vector<size_t>& undecodedLines() const { return undecoded_; }

private:
    struct Entry {
        std::string key;
        std::string value;
        bool replaced = false;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    const Entry* find(std::string_view section, std::string_view key) const;

    std::vector<Section> sections_;
    std::vector<size_t> undecoded_;
};

// One-shot forms for a single look-up.
std::string getPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    size_t bufferLength, const std::filesystem::path& path);
int getPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::filesystem::path& path);

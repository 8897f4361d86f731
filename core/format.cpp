/*
 * Turns stored race integers and code strings into the wide display texts of times, margins, rest
 * intervals and full-width numbers. buildChakusaText reads margin names from the in-memory code
 * tables, so before those tables are loaded its pieces come out empty.
 */
#include "format.h"

#include "jvcode.h"

#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;


std::wstring formatSouhaTime(int t)
{
    if (t <= 0 || t >= 9999) return L"-.--.-";
    wchar_t buf[16];
    // For example, t = 1234 gives 1234/600 = 2 minutes, 34/10 = 3 seconds and a fourth digit of 4,
    // so the result is "2:03.4".
    std::swprintf(buf, sizeof buf / sizeof buf[0], L"%d:%02d.%d", t / 600, (t % 600) / 10, t % 10);
    return buf;
}

std::wstring buildChakusaText(const std::string& margins)
{
    std::string field = margins.substr(0, 9);
    field.resize(9, ' ');
    std::wstring text;
    for (std::size_t offset = 0; offset < 9; offset += 3) {
        const std::string piece = field.substr(offset, 3);
        // Because getJVCodeChakusa trims each piece, a piece like "AB " still matches the key
        // "AB".
        if (piece == "   ") break;
        if (offset > 0) text += L'+';
        text += getJVCodeChakusa(piece).name2;
    }
    return text;
}

std::wstring formatRestInterval(int days)
{
    // 64-bit so that days near INT_MIN do not overflow in the subtraction.
    const long long weeks = (static_cast<long long>(days) - 4) / 7;
    // With truncating division, days from -2 to 10 all give 0 weeks. For example, 14 days gives
    // 10/7 = 1, so the text is "中1週".
    if (weeks == 0) return L"連闘";
    // Sixty days or more switch to months: 60 days gives "2ヶ月休", and 95 days gives "3ヶ月休".
    if (days >= 60) return std::to_wstring(days / 30) + L"ヶ月休";
    return L"中" + std::to_wstring(weeks) + L"週";
}

std::wstring toZenkakuNumber(int n)
{
    // 64-bit: -INT_MIN does not fit in an int.
    long long value = n;
    std::wstring text;
    if (value < 0) {
        text = L"－";
        value = -value;
    }
    const std::wstring digits = std::to_wstring(value);
    // Each ASCII digit is shifted into the full-width digit block, so -12 becomes "－１２".
    for (wchar_t c : digits) text += static_cast<wchar_t>(L'０' + (c - L'0'));
    return text;
}

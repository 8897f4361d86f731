/*
 * Parses six fixed-width finish counts and derives totals and top-n rates from them. Each rate
 * divides by chakuTotal and gives -1 when that total is below 1, and chakuRateText shows that as
 * "---".
 */
#include "chaku_kaisuu.h"

#include <algorithm>
#include <cstdio>

ChakuKaisuu parseChakuKaisuu(const std::string& text, size_t width)
{
    ChakuKaisuu counts{};
    for (size_t i = 0; i < counts.size(); ++i) {
        const size_t at = i * width;
        if (at >= text.size()) break;
        // A text that ends early still gives its shorter last field.
        const size_t end = std::min(at + width, text.size());
        // Leading blanks, an optional sign, then digits up to the first other
        // character.
        size_t k = at;
        while (k < end && text[k] == ' ') ++k;
        const bool negative = k < end && text[k] == '-';
        if (k < end && (text[k] == '-' || text[k] == '+')) ++k;
        int value = 0;
        // Digits stop at the first other character: with width 6, "  12x4" gives 12, and a lone
        // "-" gives 0.
        for (; k < end && text[k] >= '0' && text[k] <= '9'; ++k) value = value * 10 + (text[k] - '0');
        counts[i] = negative ? -value : value;
    }
    return counts;
}

int chakuTotal(const ChakuKaisuu& counts)
{
    int total = 0;
    for (int c : counts) total += c;
    return total;
}

namespace {
int topCount(const ChakuKaisuu& counts, int n)
{
    int top = 0;
    // n is limited to the six counts, so an n above 6 adds every field and an n of 0 or less adds
    // none.
    for (int i = 0; i < n && i < static_cast<int>(counts.size()); ++i) top += counts[static_cast<size_t>(i)];
    return top;
}
}  // namespace

double chakuRate(const ChakuKaisuu& counts, int n)
{
    const int total = chakuTotal(counts);
    if (total < 1) return -1.0;
    return static_cast<double>(topCount(counts, n)) / total;
}

double chakuPercent(const ChakuKaisuu& counts, int n)
{
    const int total = chakuTotal(counts);
    if (total < 1) return -1.0;
    return topCount(counts, n) * 100.0 / total;
}

std::string chakuRateText(const ChakuKaisuu& counts, int n)
{
    const double percent = chakuPercent(counts, n);
    if (percent < 0) return "---";
    char text[32];
    std::snprintf(text, sizeof text, "%0.1f%%", percent);
    return text;
}

#include "chaku_kaisuu.h"

#include <cstdio>

ChakuKaisuu parseChakuKaisuu(const std::string& text, size_t width)
{
    ChakuKaisuu counts{};
    for (size_t i = 0; i < counts.size(); ++i) {
        const size_t at = i * width;
        if (at + width > text.size()) break;
        int value = 0;
        bool digits = true;
        for (size_t k = at; k < at + width; ++k) {
            const char c = text[k];
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        counts[i] = digits ? value : 0;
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

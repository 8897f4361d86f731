// The day's check horses without a display: which runners are asked for, in
// groups, and which of them the page lists.
#pragma once

#include <set>
#include <string>
#include <vector>

// Horse codes per check-list read.
inline constexpr size_t kCheckUmaGroupSize = 100;

struct KaisaiRunner {
    std::string racecode;
    std::string umacode;
};

// The runners' horse codes in their order, in groups of at most `size`.
std::vector<std::vector<std::string>> checkUmaCodeGroups(const std::vector<KaisaiRunner>& runners,
                                                        size_t size = kCheckUmaGroupSize);
// The runners whose horse is on a check list, in the runners' order.
std::vector<KaisaiRunner> checkedRunners(const std::vector<KaisaiRunner>& runners,
                                         const std::set<std::string>& checked);
// "%d" of a number of at least 1, else empty (before the draw or the result).
std::string positiveNumberText(int n);

/*
 * Display-free helpers for the check-horse page: they split the runners' horse codes into bounded
 * groups and keep the runners whose code is in a checked set.
 */
#include "kaisai_check_uma_model.h"

std::vector<std::vector<std::string>> checkUmaCodeGroups(const std::vector<KaisaiRunner>& runners, size_t size)
{
    std::vector<std::vector<std::string>> groups;
    if (size == 0) return groups;
    for (const auto& runner : runners) {
        // A new group starts when there is none or the last is full. For example, 250 runners with
        // size 100 give groups of 100, 100 and 50.
        if (groups.empty() || groups.back().size() >= size) groups.emplace_back();
        groups.back().push_back(runner.umacode);
    }
    return groups;
}

std::vector<KaisaiRunner> checkedRunners(const std::vector<KaisaiRunner>& runners, const std::set<std::string>& checked)
{
    std::vector<KaisaiRunner> out;
    for (const auto& runner : runners)
        if (checked.count(runner.umacode)) out.push_back(runner);
    return out;
}

std::string positiveNumberText(int n) { return n >= 1 ? std::to_string(n) : std::string(); }

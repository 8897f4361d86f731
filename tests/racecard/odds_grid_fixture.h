// Odds rows made in memory for the odds grid: every bet type's array, or
// all but the ones a case leaves out, and a field of runners by number.
#pragma once

#include "odds_grid.h"
#include "odds_row.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace oddstest {

// Element i of every array is 15 + (i * 37) % 2900, except every 97th, which
// has no price (0: no votes).
inline std::shared_ptr<OddsRow> makeOdds(int runners, const std::set<BetType>& without = {})
{
    auto odds = std::make_shared<OddsRow>(IBPP::Row());
    odds->runnerCount = runners;
    for (int t = 1; t <= kBetTypeCount; ++t) {
        const auto type = static_cast<BetType>(t);
        if (without.count(type)) continue;
        std::vector<int32_t> values(static_cast<size_t>(oddsArraySize(type)));
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = i % 97 == 96 ? 0 : 15 + static_cast<int32_t>((i * 37) % 2900);
        odds->SetArray(type, std::move(values));
    }
    return odds;
}

// Horses 1 to n in frames as a full field of n would draw them.
inline std::vector<OddsRunner> makeRunners(int n)
{
    std::vector<OddsRunner> runners;
    for (int u = n; u >= 1; --u) {
        const int waku = n <= 8 ? u : std::min(8, (u + 1) / 2);
        runners.push_back({u, waku, wxString::FromUTF8("ホース") + wxString::Format("%d", u)});
    }
    return runners;
}

}  // namespace oddstest

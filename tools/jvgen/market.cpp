/*
 * Prices the betting of a race from the runners' win odds and the race results. The horse shares
 * of the win pool, normalised, give chances for every combination of each bet type: exacta and
 * trifecta build on the shares, and the other types sum those. Chance times a pool size gives
 * votes. The votes give popularity and, after the return rate, odds. winningEntries turns
 * finishing orders (every order a dead heat allows) into winning entries, and racePayouts pays
 * them from a freshly computed pool; win5Payouts splits the WIN5 pool over the leg winners.
 */
#include "market.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

namespace jvgen {

namespace {

// Also sizes the state and share arrays in betPool, where runners numbered outside 1 to kHorses
// are skipped.
constexpr int kHorses = 18;  // horse numbers in the combination lists

// The list sizes are 28, 28, 36, 153, 153, 306, 816 and 4896, in Bet order; they must equal the
// entries column of betInfos.
std::vector<std::array<int, 3>> makeCombinations(Bet bet)
{
    std::vector<std::array<int, 3>> c;
    switch (bet) {
        case Bet::Tan:
        case Bet::Fuku:
            // Win and place list 28 numbers, not kHorses; betPool marks those beyond the horses
            // entered ' '.
            for (int i = 1; i <= 28; ++i) c.push_back({i, 0, 0});
            break;
        case Bet::Waku:
            for (int a = 1; a <= 8; ++a)
                for (int b = a; b <= 8; ++b) c.push_back({a, b, 0});
            break;
        case Bet::Umaren:
        case Bet::Wide:
            for (int i = 1; i <= kHorses; ++i)
                for (int j = i + 1; j <= kHorses; ++j) c.push_back({i, j, 0});
            break;
        case Bet::Umatan:
            for (int i = 1; i <= kHorses; ++i)
                for (int j = 1; j <= kHorses; ++j)
                    if (i != j) c.push_back({i, j, 0});
            break;
        case Bet::Sanrenpuku:
            for (int i = 1; i <= kHorses; ++i)
                for (int j = i + 1; j <= kHorses; ++j)
                    for (int k = j + 1; k <= kHorses; ++k) c.push_back({i, j, k});
            break;
        case Bet::Sanrentan:
            for (int i = 1; i <= kHorses; ++i)
                for (int j = 1; j <= kHorses; ++j)
                    for (int k = 1; k <= kHorses; ++k)
                        if (i != j && j != k && i != k) c.push_back({i, j, k});
            break;
    }
    return c;
}

// Unique because every part is below 100: {3, 7, 12} gives 30712.
int key(const std::array<int, 3>& c) { return c[0] * 10000 + c[1] * 100 + c[2]; }

// The entry of a combination; -1 when the bet type lists no such one.
int entryOf(Bet bet, std::array<int, 3> c)
{
    // Built on the first call, one map per bet and indexed by the Bet ordinal, so betInfos must
    // stay in enum order.
    static const auto maps = [] {
        std::vector<std::unordered_map<int, int>> m;
        for (const BetInfo& b : betInfos()) {
            std::unordered_map<int, int> one;
            const auto& combos = combinations(b.bet);
            for (size_t i = 0; i < combos.size(); ++i) one[key(combos[i])] = static_cast<int>(i);
            m.push_back(std::move(one));
        }
        return m;
    }();
    const auto& m = maps[static_cast<size_t>(bet)];
    const auto it = m.find(key(c));
    return it == m.end() ? -1 : it->second;
}

// Tickets of a race and bet type: more on the big races and full fields.
long long poolSize(const Race& race, Bet bet)
{
    // Example: grade 'A', 16 runners, trifecta: 30000 * 12 * (0.5 + 16/18) * 5.0 = 2,500,000
    // tickets.
    const double factor = race.grade == 'A'   ? 12
                          : race.grade == 'B' ? 5
                          : race.grade == 'C' ? 4
                          : race.grade == 'L' ? 2.5
                          : race.grade == 'E' ? 1.6
                                              : 1;
    // Indexed by the Bet ordinal, so it follows the enum order.
    static const double share[] = {1.0, 1.3, 0.4, 2.0, 1.0, 1.2, 2.5, 5.0};
    const double runners = static_cast<double>(race.runners.size());
    return static_cast<long long>(30000 * factor * (0.5 + runners / 18.0) * share[static_cast<int>(bet)]);
}

// Return rates of the pools.
double returnRate(Bet bet)
{
    switch (bet) {
        case Bet::Tan:
        case Bet::Fuku:
            return 0.80;
        case Bet::Waku:
        case Bet::Umaren:
        case Bet::Wide:
            return 0.775;
        case Bet::Umatan:
        case Bet::Sanrenpuku:
            return 0.75;
        case Bet::Sanrentan:
            return 0.725;
    }
    return 0.75;
}

// Largest odds the records' fields hold (tenths).
int oddsLimit(Bet bet)
{
    switch (bet) {
        case Bet::Tan:
        case Bet::Fuku:
            return 9999;
        case Bet::Waku:
        case Bet::Wide:
            return 99999;
        case Bet::Umaren:
        case Bet::Umatan:
        case Bet::Sanrenpuku:
            return 999999;
        case Bet::Sanrentan:
            return 9999999;
    }
    return 9999;
}

// The horses of a finishing order a bet type needs before it can win.
int horsesIn(Bet bet)
{
    return bet == Bet::Tan || bet == Bet::Fuku ? 1 : bet == Bet::Sanrenpuku || bet == Bet::Sanrentan ? 3 : 2;
}

// Horses a bet type needs on sale, by horses entered.
bool onSale(Bet bet, int entered)
{
    switch (bet) {
        case Bet::Tan:
            return entered >= 2;
        case Bet::Fuku:
            return entered >= 5;
        case Bet::Waku:
            return entered >= 9;
        case Bet::Umaren:
        case Bet::Wide:
        case Bet::Umatan:
            return entered >= 3;
        case Bet::Sanrenpuku:
        case Bet::Sanrentan:
            return entered >= 4;
    }
    return false;
}

// The finishing orders a dead heat allows, each cut to the first three.
std::vector<std::vector<int>> finishingOrders(const Race& race)
{
    // Only runners with a confirmed place (kakutei above 0) take part.
    std::vector<const Runner*> finishers;
    for (const Runner& r : race.runners)
        if (r.kakutei > 0) finishers.push_back(&r);
    std::stable_sort(finishers.begin(), finishers.end(),
                     [](const Runner* a, const Runner* b) { return a->kakutei < b->kakutei; });
    std::vector<std::vector<int>> groups;
    for (const Runner* r : finishers) {
        // Looks a group's first horse up at index umaban - 1, so the runners must sit in
        // horse-number order.
        if (groups.empty() || race.runners[static_cast<size_t>(groups.back().front() - 1)].kakutei != r->kakutei)
            groups.emplace_back();
        groups.back().push_back(r->umaban);
    }
    // Example: places 1, 1, 3 for horses 5, 9 and 2 give groups {5, 9} and {2}, then orders {5, 9}
    // and {9, 5}, then {5, 9, 2} and {9, 5, 2}.
    std::vector<std::vector<int>> orders = {{}};
    for (auto& g : groups) {
        // Every order has the same length after each group, so the front one stands for all.
        if (orders.front().size() >= 3) break;
        std::sort(g.begin(), g.end());
        std::vector<std::vector<int>> next;
        do {
            for (const auto& o : orders) {
                auto n = o;
                n.insert(n.end(), g.begin(), g.end());
                if (n.size() > 3) n.resize(3);
                // Cutting to three makes different permutations equal, so duplicates are dropped.
                if (std::find(next.begin(), next.end(), n) == next.end()) next.push_back(n);
            }
        } while (std::next_permutation(g.begin(), g.end()));
        orders = std::move(next);
    }
    return orders;
}

// The winning entries of a bet type, in record order.
std::vector<int> winningEntries(const Race& race, Bet bet)
{
    const int places = placesPaid(race);
    auto waku = [&](int umaban) { return race.runners[static_cast<size_t>(umaban - 1)].wakuban; };
    std::vector<int> out;
    auto add = [&](std::array<int, 3> c) {
        const int e = entryOf(bet, c);
        if (e >= 0 && std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    };
    for (const auto& o : finishingOrders(race)) {
        // A short order, for example only two finishers, yields nothing for trio.
        if (static_cast<int>(o.size()) < horsesIn(bet)) continue;
        switch (bet) {
            case Bet::Tan:
                add({o[0], 0, 0});
                break;
            case Bet::Fuku:
                // Place pays the first placesPaid horses of each order, so a dead heat for third
                // adds both.
                for (int i = 0; i < std::min(places, static_cast<int>(o.size())); ++i) add({o[i], 0, 0});
                break;
            case Bet::Waku:
                add({std::min(waku(o[0]), waku(o[1])), std::max(waku(o[0]), waku(o[1])), 0});
                break;
            case Bet::Umaren:
                add({std::min(o[0], o[1]), std::max(o[0], o[1]), 0});
                break;
            case Bet::Wide:
                // Wide pays every pair among the first three.
                for (size_t i = 0; i < o.size(); ++i)
                    for (size_t j = i + 1; j < o.size(); ++j) add({std::min(o[i], o[j]), std::max(o[i], o[j]), 0});
                break;
            case Bet::Umatan:
                add({o[0], o[1], 0});
                break;
            case Bet::Sanrenpuku: {
                std::array<int, 3> c = {o[0], o[1], o[2]};
                std::sort(c.begin(), c.end());
                add(c);
                break;
            }
            case Bet::Sanrentan:
                add({o[0], o[1], o[2]});
                break;
        }
    }
    // The same entry can come from several orders; the list is kept unique and ascending.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Fields: bet, column, entries, oddsElements, kind, flag, payoutEntries. The order must match the
// Bet enum, as betInfo, entryOf and combinations index by ordinal.
const std::vector<BetInfo>& betInfos()
{
    static const std::vector<BetInfo> infos = {
        {Bet::Tan, "TANSHOU", 28, 28, 1, 0, 3},
        {Bet::Fuku, "FUKUSHOU", 28, 56, 2, 1, 5},
        {Bet::Waku, "WAKUREN", 36, 36, 3, 2, 3},
        {Bet::Umaren, "UMAREN", 153, 153, 4, 3, 3},
        {Bet::Wide, "WIDE", 153, 306, 5, 4, 7},
        {Bet::Umatan, "UMATAN", 306, 306, 6, 6, 6},
        {Bet::Sanrenpuku, "SANRENPUKU", 816, 816, 7, 7, 3},
        {Bet::Sanrentan, "SANRENTAN", 4896, 4896, 8, 8, 6},
    };
    return infos;
}

const BetInfo& betInfo(Bet bet) { return betInfos()[static_cast<size_t>(bet)]; }

const std::vector<std::array<int, 3>>& combinations(Bet bet)
{
    // Built once for the eight bet types in enum order.
    static const std::vector<std::vector<std::array<int, 3>>> all = [] {
        std::vector<std::vector<std::array<int, 3>>> v;
        for (int b = 0; b < 8; ++b) v.push_back(makeCombinations(static_cast<Bet>(b)));
        return v;
    }();
    return all[static_cast<size_t>(bet)];
}

// Example: trifecta {3, 12, 7} gives "031207"; bracket {2, 5} gives "25".
std::string combinationText(Bet bet, int entry)
{
    const auto& c = combinations(bet).at(static_cast<size_t>(entry));
    std::string s;
    for (int n : c) {
        // A 0 marks an unused place, so pairs stop after two numbers.
        if (!n) break;
        if (bet == Bet::Waku)
            s += static_cast<char>('0' + n);
        else {
            s += static_cast<char>('0' + n / 10);
            s += static_cast<char>('0' + n % 10);
        }
    }
    return s;
}

int placesPaid(const Race& race) { return race.runners.size() <= 7 ? 2 : 3; }

bool betSold(const Race& race, Bet bet) { return onSale(bet, static_cast<int>(race.runners.size())); }

// The World argument is not read; everything follows from the race.
BetPool betPool(const World&, const Race& race, Bet bet)
{
    const BetInfo& info = betInfo(bet);
    const auto& combos = combinations(bet);
    const int entered = static_cast<int>(race.runners.size());
    BetPool pool;
    pool.bet = bet;
    pool.sold = onSale(bet, entered);
    const size_t n = static_cast<size_t>(info.entries);
    // All entries start unlisted with no votes, and an unsold pool keeps them so.
    pool.mark.assign(n, ' ');
    pool.votes.assign(n, 0);
    pool.odds.assign(n, 0);
    pool.oddsMax.assign(n, 0);
    pool.ninki.assign(n, 0);
    if (!pool.sold) return pool;

    // State of each horse number and its share of the win pool.
    char state[kHorses + 2];
    double p[kHorses + 2] = {};
    // ' ' stays on horse numbers nobody was entered with.
    std::fill(std::begin(state), std::end(state), ' ');
    double sum = 0;
    for (const Runner& r : race.runners) {
        if (r.umaban < 1 || r.umaban > kHorses) continue;
        const size_t u = static_cast<size_t>(r.umaban);
        // 0 for a starter, '*' scratched after the sale (refunded), '-' scratched before it.
        state[u] = r.starts() ? 0 : r.scratchedAfterSale ? '*' : '-';
        if (state[u] == '-') continue;
        // A '*' horse keeps a small share so entries with it still get refundable votes. Only the
        // ratios matter after normalisation.
        p[u] = r.starts() && r.odds > 0 ? 1.0 / r.odds : 1.0 / 100;
        sum += p[u];
    }
    // A sum of 0 leaves the shares at 0 instead of dividing by zero.
    for (double& x : p) x /= sum > 0 ? sum : 1;

    // Chance that i wins and j is second: i's share times j's share among the rest.
    auto exacta = [&](int i, int j) { return p[i] >= 1 ? 0.0 : p[i] * p[j] / (1 - p[i]); };
    // Extends exacta to a third place, k's share among horses other than i and j; a vanishing rest
    // gives 0.
    auto trifecta = [&](int i, int j, int k) {
        const double rest = 1 - p[i] - p[j];
        return rest <= 1e-12 ? 0.0 : exacta(i, j) * p[k] / rest;
    };
    // The unordered three: the sum of all six orders.
    auto trio = [&](int i, int j, int k) {
        return trifecta(i, j, k) + trifecta(i, k, j) + trifecta(j, i, k) + trifecta(j, k, i) + trifecta(k, i, j) +
               trifecta(k, j, i);
    };
    const int places = placesPaid(race);
    // Chance that i finishes within the paid places. Summed over horses it gives places, so
    // dividing by places yields shares summing to about 1.
    auto placeChance = [&](int i) {
        double s = 0;
        for (int j = 1; j <= kHorses; ++j) {
            if (j == i || !p[j]) continue;
            if (places == 2)
                s += exacta(i, j) + exacta(j, i);
            else
                for (int k = 1; k <= kHorses; ++k)
                    if (k != i && k != j && p[k]) s += trifecta(i, j, k) + trifecta(j, i, k) + trifecta(j, k, i);
        }
        return s;
    };
    // Chance that i and j both finish in the first three; three wide pairs pay, hence the later
    // division by 3.
    auto wideChance = [&](int i, int j) {
        double s = 0;
        for (int k = 1; k <= kHorses; ++k)
            if (k != i && k != j && p[k]) s += trio(i, j, k);
        return s;
    };

    const double size = static_cast<double>(poolSize(race, bet));
    // Horse numbers by bracket, index 1 to 8.
    std::vector<int> bracket[9];
    for (const Runner& r : race.runners)
        if (r.wakuban >= 1 && r.wakuban <= 8) bracket[r.wakuban].push_back(r.umaban);
    for (size_t e = 0; e < n; ++e) {
        const auto& c = combos[e];
        double chance = 0;
        if (bet == Bet::Waku) {
            // Any pair of horses of the two brackets that still start.
            bool any = false, starting = false, after = false;
            for (int i : bracket[c[0]])
                for (int j : bracket[c[1]]) {
                    // In a single bracket each unordered pair of different horses counts once.
                    if (i == j || (c[0] == c[1] && j < i)) continue;
                    any = true;
                    const char si = state[i], sj = state[j];
                    if (si == '*' || sj == '*') after = true;
                    if (si == 0 && sj == 0) {
                        starting = true;
                        chance += exacta(i, j) + exacta(j, i);
                    }
                }
            // A starting pair gives a value; else a refunded horse gives '*'; else '-'. A bracket
            // with no pairs stays ' '.
            pool.mark[e] = !any ? ' ' : starting ? 0 : after ? '*' : '-';
        } else {
            char m = 0;
            for (int h : c) {
                if (!h) break;
                if (h > entered) {
                    m = ' ';
                    break;
                }
                // '-' outranks '*' in whichever order they come; a horse beyond those entered
                // outranks both.
                if (state[h] == '-') m = '-';
                if (state[h] == '*' && m == 0) m = '*';
            }
            pool.mark[e] = m;
            if (m == ' ' || m == '-') continue;
            switch (bet) {
                case Bet::Tan:
                    chance = p[c[0]];
                    break;
                case Bet::Fuku:
                    chance = placeChance(c[0]) / places;
                    break;
                case Bet::Umaren:
                    chance = exacta(c[0], c[1]) + exacta(c[1], c[0]);
                    break;
                case Bet::Wide:
                    chance = wideChance(c[0], c[1]) / 3;
                    break;
                case Bet::Umatan:
                    chance = exacta(c[0], c[1]);
                    break;
                case Bet::Sanrenpuku:
                    chance = trio(c[0], c[1], c[2]);
                    break;
                case Bet::Sanrentan:
                    chance = trifecta(c[0], c[1], c[2]);
                    break;
                case Bet::Waku:
                    break;
            }
        }
        // Both value and '*' entries get votes; the '*' votes end up in refunded.
        if (pool.mark[e] == ' ' || pool.mark[e] == '-') continue;
        pool.votes[e] = static_cast<long long>(size * chance);
    }
    // These races have the winning trifecta unbacked, which racePayouts then turns into the
    // special payout.
    if (bet == Bet::Sanrentan && race.noWinningTrifecta)
        for (int e : winningEntries(race, bet)) pool.votes[static_cast<size_t>(e)] = 0;

    std::vector<size_t> ranked;
    for (size_t e = 0; e < n; ++e) {
        if (pool.mark[e] == '*') pool.refunded += pool.votes[e];
        // Only entries with a value count toward the total and get a popularity.
        if (pool.mark[e] != 0) continue;
        pool.total += pool.votes[e];
        ranked.push_back(e);
    }
    // Most votes rank 1; ties keep entry order through the stable sort.
    std::stable_sort(ranked.begin(), ranked.end(), [&](size_t a, size_t b) { return pool.votes[a] > pool.votes[b]; });
    for (size_t k = 0; k < ranked.size(); ++k) pool.ninki[ranked[k]] = static_cast<int>(k) + 1;

    // Place and wide pools pay several entries, so each share of the return is divided among them.
    const int divisor = bet == Bet::Fuku ? places : bet == Bet::Wide ? 3 : 1;
    // Returned money in tenths of odds. Example: total 100,000 quinella tickets at 0.775 gives
    // 775,000; an entry with 5000 votes gets 155, that is 15.5.
    const double back = static_cast<double>(pool.total) * returnRate(bet) * 10;
    const int limit = oddsLimit(bet);
    for (size_t e : ranked) {
        if (!pool.votes[e]) continue;
        const double base = back / (static_cast<double>(pool.votes[e]) * divisor);
        // Odds never go below 1.0 (10 tenths) nor above what the record field holds.
        const int o = static_cast<int>(std::clamp(base, 10.0, static_cast<double>(limit)));
        if (bet == Bet::Fuku || bet == Bet::Wide) {
            // Place and wide get a range around the computed odds. Example: 40 gives 30 to 50.
            pool.odds[e] = std::max(10, o * 3 / 4);
            pool.oddsMax[e] = std::min(limit, std::max(pool.odds[e], o * 5 / 4));
        } else {
            pool.odds[e] = o;
        }
    }
    // Win entries are horse numbers, so entry umaban - 1 takes the runner's own odds, capped to
    // the field, and its popularity.
    if (bet == Bet::Tan)
        // The win odds and popularity are those of the runner records.
        for (const Runner& r : race.runners) {
            const size_t e = static_cast<size_t>(r.umaban - 1);
            if (e >= n || pool.mark[e] != 0) continue;
            pool.odds[e] = std::min(9999, r.odds);
            pool.ninki[e] = r.ninki;
        }
    return pool;
}

// Counts the payout entries of one bet type, more than usual after a dead heat.
int RacePayouts::count(Bet bet) const
{
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&](const PayoutEntry& e) { return e.bet == bet; }));
}

// Only the '1' flags are written, so earlier content of out stays.
void refundFlags(const Race& race, RacePayouts& out)
{
    for (const Runner& r : race.runners)
        if (!r.starts() && r.scratchedAfterSale && r.umaban >= 1 && r.umaban <= 28)
            out.henkanUmaban[static_cast<size_t>(r.umaban - 1)] = '1';
    for (int b = 1; b <= 8; ++b) {
        int horses = 0, starting = 0, after = 0;
        for (const Runner& r : race.runners) {
            if (r.wakuban != b) continue;
            ++horses;
            starting += r.starts();
            after += !r.starts() && r.scratchedAfterSale;
        }
        // A bracket is refunded only when none of its horses starts and one was scratched after
        // the sale.
        if (horses && !starting && after) out.henkanWakuban[static_cast<size_t>(b - 1)] = '1';
        // Same-bracket pairs are refunded when fewer than two horses of a bracket of at least two
        // still start.
        if (horses >= 2 && starting < 2 && after) out.henkanDouwaku[static_cast<size_t>(b - 1)] = '1';
    }
}

RacePayouts racePayouts(const World& world, const Race& race)
{
    RacePayouts out;
    refundFlags(race, out);
    // Any refunded horse sets the refund flag of every bet type on sale.
    const bool refunds = out.henkanUmaban.find('1') != std::string::npos;
    for (const BetInfo& info : betInfos()) {
        const BetPool pool = betPool(world, race, info.bet);
        if (!pool.sold) continue;
        const size_t flag = static_cast<size_t>(info.flag);
        if (refunds) out.henkan[flag] = '1';
        std::vector<int> wins = winningEntries(race, info.bet);
        // No winning entry, such as too few finishers, marks the type as not established.
        if (wins.empty()) {
            out.fuseiritsu[flag] = '1';
            continue;
        }
        // Extra winners beyond the record's payout entries are dropped.
        if (static_cast<int>(wins.size()) > info.payoutEntries) wins.resize(static_cast<size_t>(info.payoutEntries));
        for (int e : wins) {
            const size_t i = static_cast<size_t>(e);
            // Defaults to the special payout of 70 yen with a blank popularity.
            PayoutEntry p{info.bet, e, combinationText(info.bet, e), 70, 0};
            if (pool.mark[i] == 0 && pool.votes[i] > 0) {
                // Place and wide pay the middle of their range. Example: 30 and 50 give 40, paid
                // as 400 yen, never below 100.
                const long long odds = info.bet == Bet::Fuku || info.bet == Bet::Wide
                                           ? (pool.odds[i] + pool.oddsMax[i]) / 2
                                           : pool.odds[i];
                p.pay = std::max(100LL, odds * 10);
                p.ninki = pool.ninki[i];
            } else {
                // A winning entry with no value or no votes marks its bet type's flag as special
                // payout.
                out.tokubarai[flag] = '1';
            }
            out.entries.push_back(p);
        }
    }
    return out;
}

std::vector<Win5Payout> win5Payouts(const World& world, const Win5& w5)
{
    // The fifth count of alive tickets is the number of winners; none gives no payouts.
    const long long winners = w5.alive[4];
    if (winners <= 0) return {};
    // Grows as the cross product of each leg's winners; a leg with no first place leaves it empty
    // and the result empty.
    std::vector<std::string> kumi = {""};
    for (int leg : w5.legs) {
        const Race& race = world.races().at(static_cast<size_t>(leg));
        std::vector<int> first;
        for (const Runner& r : race.runners)
            if (r.kakutei == 1) first.push_back(r.umaban);
        std::sort(first.begin(), first.end());
        std::vector<std::string> next;
        for (const std::string& k : kumi)
            for (int u : first) {
                char two[8];
                std::snprintf(two, sizeof two, "%02d", u);
                next.push_back(k + two);
            }
        kumi = std::move(next);
    }
    // Seventy percent of sales plus the carry-over, per winner, cut to 10 yen. Example: 1,000,000
    // tickets and 7 winners give 10,000,000 each.
    const long long pay = std::min(999999999LL, (w5.tickets * 100 * 7 / 10 + w5.carryStart) / winners / 10 * 10);
    std::vector<Win5Payout> out;
    const long long n = static_cast<long long>(kumi.size());
    for (long long i = 0; i < n; ++i)
        out.push_back({kumi[static_cast<size_t>(i)], pay, winners / n + (i == 0 ? winners % n : 0)});
    return out;
}

}  // namespace jvgen

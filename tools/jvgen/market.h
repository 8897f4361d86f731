// The betting of a race: votes, odds and popularity of every combination of
// the eight bet types, and the payouts. Nothing is drawn at random: all of it
// follows from the runners' win odds and the results (the win odds and
// popularity are the runner records' own), so it is computed when a record
// needs it and never stored in the world.
#pragma once

#include "world.h"

#include <array>
#include <string>
#include <vector>

namespace jvgen {

enum class Bet { Tan, Fuku, Waku, Umaren, Wide, Umatan, Sanrenpuku, Sanrentan };

struct BetInfo {
    Bet bet;
    const char* column;  // the array column of the odds and votes tables
    int entries;         // combinations listed in the records
    int oddsElements;    // elements of the odds array (place and wide: minimum and maximum)
    int kind;            // bet kind of the payout rows, 1 to 8
    int flag;            // place among the nine flags of the payout record
    int payoutEntries;   // payout entries of the kind in the payout record
};
const std::vector<BetInfo>& betInfos();
const BetInfo& betInfo(Bet bet);

// The combinations of a bet type in record order: horse numbers (brackets
// for the bracket quinella), unused places 0.
const std::vector<std::array<int, 3>>& combinations(Bet bet);
// The combination as the records write it: 2 digits per horse, 1 per bracket.
std::string combinationText(Bet bet, int entry);

struct BetPool {
    Bet bet = Bet::Tan;
    bool sold = false;
    // Per entry: 0 a value; ' ' no such combination (horse numbers beyond
    // the horses entered); '-' a horse scratched before the sale; '*' a
    // horse scratched or excluded after it (refunded).
    std::vector<char> mark;
    std::vector<long long> votes;  // tickets of 100 yen; 0 nobody backed it
    std::vector<int> odds;         // tenths; 0 when nobody backed it; place and wide: the minimum
    std::vector<int> oddsMax;      // place and wide only
    std::vector<int> ninki;        // 0 for marked entries
    long long total = 0;           // tickets sold on the entries with a value
    long long refunded = 0;        // tickets on '*' entries
};

// Places paid on the place bet: 2 with up to 7 horses entered, else 3.
int placesPaid(const Race& race);
// Whether the bet type is sold: win from 2 horses entered, place from 5,
// bracket quinella from 9, quinella, wide and exacta from 3, trio and
// trifecta from 4.
bool betSold(const Race& race, Bet bet);
BetPool betPool(const World& world, const Race& race, Bet bet);

struct PayoutEntry {
    Bet bet;
    int entry;  // the combination's index
    std::string kumi;
    long long pay = 0;  // yen per 100 yen
    int ninki = 0;      // 0: blank (special payout)
};

struct RacePayouts {
    // Nine flags each, in the order of the payout record.
    std::string fuseiritsu = "000000000", tokubarai = "000000000", henkan = "000000000";
    std::string henkanUmaban = std::string(28, '0');
    std::string henkanWakuban = std::string(8, '0');
    std::string henkanDouwaku = std::string(8, '0');
    std::vector<PayoutEntry> entries;  // by bet kind, then combination

    int count(Bet bet) const;
};

// The refunded horse numbers, brackets and same-bracket pairs (horses
// scratched or excluded after the sale opened); the rest left as it is.
void refundFlags(const Race& race, RacePayouts& out);
// The payouts of a race with results; a dead heat gives more entries than
// the kind normally has, a combination nobody backed the special payout of
// 70 yen with no popularity.
RacePayouts racePayouts(const World& world, const Race& race);

// WIN5 winning combinations: the horse numbers of the five legs' winners
// (more than one when a leg ended in a dead heat for first).
struct Win5Payout {
    std::string kumi;  // 10 digits
    long long pay = 0;
    long long tickets = 0;
};
std::vector<Win5Payout> win5Payouts(const World& world, const Win5& w5);

}  // namespace jvgen

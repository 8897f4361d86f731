// A generated meeting day: the notable cases every day carries, payouts,
// odds and votes that follow the results, race-day notices against the card,
// masters as of the day, the files of every data spec and the expectation
// list, read back at the importers' offsets.
#include "expect.h"
#include "jvlink_file.h"
#include "layout.h"
#include "market.h"
#include "masters.h"
#include "reading.h"
#include "reference.h"
#include "render.h"
#include "test_support.h"
#include "writer.h"

#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

using namespace jvgen;
namespace fs = std::filesystem;

namespace {

// Built on the first call from default WorldOptions and reused by every test here that calls it,
// so its races stay the same across tests.
const World& smallWorld()
{
    static const World w(WorldOptions{});
    return w;
}

// A fuller day: three courses of twelve races, up to 18 runners.
const World& bigWorld()
{
    // Two days of one year, three courses of twelve races each: every meeting day has 36 races at
    // 3 places. WeatherFollowsTheNoticesOfTheDay relies on that count of three places.
    static const World w([] {
        WorldOptions o;
        o.firstYear = o.lastYear = 2023;
        o.daysPerYear = 2;
        o.coursesPerDay = 3;
        o.racesPerCourse = 12;
        o.minRunners = 6;
        o.maxRunners = 18;
        o.seed = 5;
        return o;
    }());
    return w;
}

// Fixed-width field readers. at gives the raw bytes; num parses them with std::stoll, which throws
// on a field with no leading digits; text decodes from code page 932 and strips trailing padding.
std::string at(const std::string& rec, size_t offset, size_t width) { return rec.substr(offset, width); }
long long num(const std::string& rec, size_t offset, size_t width) { return std::stoll(rec.substr(offset, width)); }
std::string text(const std::string& rec, size_t offset, size_t width)
{
    // Padding is stripped after decoding, so the full-width blank is matched as its three UTF-8
    // bytes. Full-width blanks go first, then ASCII ones, so a field ending in a full-width blank
    // followed by a space keeps the full-width one.
    std::string s = fromCp932(rec.substr(offset, width));
    while (s.size() >= 3 && s.compare(s.size() - 3, 3, "\u3000") == 0) s.resize(s.size() - 3);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
// Expects exactly one record of the type at the stage. When there is none it returns an empty
// string, so the failure is reported and the test goes on.
std::string one(const World& w, const Race& race, const char* type, char stage)
{
    const auto r = raceRecords(w, race, type, stage);
    EXPECT_EQ(r.size(), 1u) << type;
    return r.empty() ? std::string() : r.front();
}
// Returns the first runner that pred accepts, or nullptr. pred is a plain function pointer, so
// only lambdas without captures can be passed.
const Runner* runnerWhere(const Race& race, bool (*pred)(const Runner&))
{
    for (const Runner& r : race.runners)
        if (pred(r)) return &r;
    return nullptr;
}

// For both worlds and each meeting day, each notable case must occur exactly once across the day's
// races. The day must also have one unheld race at a place holding no race that day, and a WIN5
// exactly when its first race has youbi 2.
TEST(JVGenDay, EveryMeetingDayCarriesTheNotableCases)
{
    for (const World* w : {&smallWorld(), &bigWorld()}) {
        for (const std::string& day : w->meetingDays()) {
            SCOPED_TRACE(day);
            std::map<std::string, int> n;
            std::set<std::string> places;
            for (int i : w->racesOf(day)) {
                const Race& race = w->races()[static_cast<size_t>(i)];
                places.insert(race.place);
                std::map<int, int> placings;
                for (const Runner& r : race.runners) {
                    // placings counts runners per kakutei value, skipping 0. Two runners on
                    // kakutei 1 or 3 make the dead heats counted below.
                    if (r.kakutei) ++placings[r.kakutei];
                    // Each bool adds 0 or 1 to its case's count.
                    n["scratched after the sale"] += r.ijou == 1 && r.scratchedAfterSale;
                    n["excluded"] += r.ijou == 3;
                    n["weight 999"] += r.weight == 999;
                    n["jockey change"] += r.bcJockey >= 0;
                    if (r.bcJockey >= 0) {
                        EXPECT_NE(r.bcJockey, r.jockey);
                    }
                }
                n["dead heat for first"] += placings[1] == 2;
                n["dead heat for third"] += placings[3] == 2;
                n["start-time change"] += !race.bcHassou.empty();
                n["course change"] += !race.bcTrack.empty();
                n["no winning trifecta"] += race.noWinningTrifecta;
                n["course record"] += race.recordKubun == 2;
            }
            // n[c] inserts 0 for a case no race had, so a missing case fails as a count of 0.
            for (const auto& c :
                 {"scratched after the sale", "excluded", "weight 999", "jockey change", "dead heat for first",
                  "dead heat for third", "start-time change", "course change", "no winning trifecta", "course record"})
                EXPECT_EQ(n[c], 1) << c;
            int unheld = 0;
            for (const Race& u : w->unheldRaces())
                if (u.date == day) {
                    ++unheld;
                    EXPECT_TRUE(u.runners.empty());
                    EXPECT_EQ(places.count(u.place), 0u);
                }
            EXPECT_EQ(unheld, 1);
            const Race& first = w->races()[static_cast<size_t>(w->racesOf(day).front())];
            EXPECT_EQ(w->win5Of(day) != nullptr, first.youbi == 2);
        }
    }
}

TEST(JVGenDay, WeatherFollowsTheNoticesOfTheDay)
{
    const World& w = bigWorld();
    int changed = 0, kept = 0;
    for (const std::string& day : w.meetingDays()) {
        std::map<std::string, std::vector<const WeatherNotice*>> byPlace;
        for (const WeatherNotice& n : w.weatherNotices())
            if (n.date == day) byPlace[n.place].push_back(&n);
        ASSERT_EQ(byPlace.size(), 3u);
        for (int i : w.racesOf(day)) {
            const Race& race = w.races()[static_cast<size_t>(i)];
            const auto& notices = byPlace[race.place];
            ASSERT_GE(notices.size(), 1u);
            EXPECT_EQ(notices[0]->kind, 1);
            // The state at the start: the last notice announced before it.
            const std::string start = race.bcHassou.empty() ? race.hassou : race.bcHassou;
            const WeatherNotice* now = notices[0];
            // The test is strictly later: a notice at the very start time does not apply yet. A
            // race starting at "1405" keeps the earlier state and counts as kept.
            for (const WeatherNotice* n : notices)
                if (start > n->time) now = n;
            EXPECT_EQ(race.tenkou, now->tenkou) << race.code();
            EXPECT_EQ(race.siba, now->siba) << race.code();
            EXPECT_EQ(race.dirt, now->dirt) << race.code();
            // Only for places whose second notice is of kind 2. The conditional picks which
            // counter to increment: races starting after 1405 count as changed, the rest as kept.
            if (notices.size() > 1 && notices[1]->kind == 2) (start > "1405" ? changed : kept) += 1;
        }
        // One course changes its weather at 14:05, one its going at 12:35.
        int kinds[4] = {};
        // kinds is indexed by kind, 1 to 3. Each day needs one kind-1 notice per place (three),
        // plus one notice of kind 2 and one of kind 3.
        for (const auto& [place, notices] : byPlace)
            for (const WeatherNotice* n : notices) ++kinds[n->kind];
        EXPECT_EQ(kinds[1], 3);
        EXPECT_EQ(kinds[2], 1);
        EXPECT_EQ(kinds[3], 1);
    }
    EXPECT_GT(changed, 0);
    EXPECT_GT(kept, 0);  // among them the race that starts at 14:05 itself
}

TEST(JVGenDay, PayoutsFollowTheResults)
{
    const World& w = bigWorld();
    int refunds = 0, special = 0, deadHeatWins = 0;
    for (const Race& race : w.races()) {
        SCOPED_TRACE(race.code());
        const RacePayouts p = racePayouts(w, race);
        std::vector<int> winners, placed;
        for (const Runner& r : race.runners) {
            if (r.kakutei == 1) winners.push_back(r.umaban);
            // placed holds every runner whose kakutei is within placesPaid, so dead heats can make
            // it longer than the usual number of places.
            if (r.kakutei >= 1 && r.kakutei <= placesPaid(race)) placed.push_back(r.umaban);
        }
        EXPECT_EQ(p.count(Bet::Tan), static_cast<int>(winners.size()));
        if (betSold(race, Bet::Fuku)) {
            // Fuku has at most 5 entries, however many runners placed.
            EXPECT_EQ(p.count(Bet::Fuku), std::min<int>(5, static_cast<int>(placed.size())));
        }
        // Umatan gets two entries when two runners share kakutei 1, otherwise one.
        EXPECT_EQ(p.count(Bet::Umatan), winners.size() == 2 ? 2 : 1);
        EXPECT_EQ(p.count(Bet::Waku) > 0, betSold(race, Bet::Waku));
        for (const BetInfo& b : betInfos()) EXPECT_LE(p.count(b.bet), b.payoutEntries);
        deadHeatWins += winners.size() == 2;
        for (const PayoutEntry& e : p.entries) {
            EXPECT_EQ(e.kumi, combinationText(e.bet, e.entry));
            // An entry paying 70 has ninki 0 and sets its bet's flag in tokubarai to '1'. Every
            // other entry pays at least 100 and has a ninki.
            if (e.pay == 70) {
                EXPECT_EQ(e.ninki, 0);
                EXPECT_EQ(p.tokubarai[static_cast<size_t>(betInfo(e.bet).flag)], '1');
            } else {
                EXPECT_GE(e.pay, 100);
                EXPECT_GT(e.ninki, 0);
            }
        }
        if (race.noWinningTrifecta) {
            EXPECT_EQ(p.tokubarai[8], '1');
            ++special;
        }
        // A runner that does not start but was scratched after the sale sets henkan[0]. It also
        // sets its own place in henkanUmaban, umaban 1 at index 0.
        const Runner* after = runnerWhere(race, [](const Runner& r) { return !r.starts() && r.scratchedAfterSale; });
        EXPECT_EQ(p.henkan[0] == '1', after != nullptr);
        if (after) {
            ++refunds;
            EXPECT_EQ(p.henkanUmaban[static_cast<size_t>(after->umaban - 1)], '1');
            EXPECT_EQ(p.henkan.substr(5, 1), "0");  // the reserved kind
        }
        // The win payout of a single winner is its win odds.
        if (winners.size() == 1)
            for (const PayoutEntry& e : p.entries)
                if (e.bet == Bet::Tan) {
                    // For example, odds of 35 must give a win pay of 350.
                    EXPECT_EQ(e.pay, race.runners[static_cast<size_t>(winners[0] - 1)].odds * 10);
                }
    }
    // Counts per meeting day: two races with a refund, one special payout and one dead heat for
    // first.
    EXPECT_EQ(refunds, 2 * static_cast<int>(w.meetingDays().size()));
    EXPECT_EQ(special, static_cast<int>(w.meetingDays().size()));
    EXPECT_EQ(deadHeatWins, static_cast<int>(w.meetingDays().size()));
}

// The payout record at the importer's offsets: the dead-heat test entries
// are filled exactly when the kind has more payouts than it normally does.
TEST(JVGenDay, PayoutRecordsAtTheImporterOffsets)
{
    const World& w = bigWorld();
    for (const Race& race : w.races()) {
        SCOPED_TRACE(race.code());
        const std::string hr = one(w, race, "HR", '7');
        // Every HR record is 719 bytes and is made only at stage 7.
        ASSERT_EQ(hr.size(), 719u);
        EXPECT_TRUE(raceRecords(w, race, "HR", '2').empty());
        const RacePayouts p = racePayouts(w, race);
        EXPECT_EQ(at(hr, 31, 9), p.fuseiritsu);
        EXPECT_EQ(at(hr, 40, 9), p.tokubarai);
        EXPECT_EQ(at(hr, 49, 9), p.henkan);
        EXPECT_EQ(at(hr, 58, 28), p.henkanUmaban);
        EXPECT_EQ(at(hr, 86, 8), p.henkanWakuban);
        EXPECT_EQ(at(hr, 94, 8), p.henkanDouwaku);
        EXPECT_EQ(num(hr, 27, 2), static_cast<long long>(race.runners.size()));
        int winners = 0;
        for (const Runner& r : race.runners) winners += r.kakutei == 1;
        // Offset 115 is the second slot of the first kind, 102 + 13 × 1 in the table below. It is
        // blank unless there are two winners.
        EXPECT_EQ(at(hr, 115, 2) != "  ", winners == 2);  // second win entry
        // Entries of each kind at the kind's offsets, in order, then blanks.
        const int kinds[8][4] = {{102, 3, 13, 2}, {141, 5, 13, 2}, {206, 3, 13, 2}, {245, 3, 16, 4},
                                 {293, 7, 16, 4}, {453, 6, 16, 4}, {549, 3, 18, 6}, {603, 6, 19, 6}};
        // Each kinds row is {first offset, slot count, slot width, kumi width}, picked by b.kind −
        // 1. Kind 1, slot i starts at 102 + 13·i and holds a 2-byte kumi, a 9-byte pay and ninki
        // in the remaining 13 − 2 − 9 = 2 bytes.
        for (const BetInfo& b : betInfos()) {
            const auto& k = kinds[b.kind - 1];
            int i = 0;
            for (const PayoutEntry& e : p.entries) {
                if (e.bet != b.bet) continue;
                const size_t o = static_cast<size_t>(k[0] + k[2] * i);
                EXPECT_EQ(at(hr, o, static_cast<size_t>(k[3])), e.kumi);
                EXPECT_EQ(num(hr, o + static_cast<size_t>(k[3]), 9), e.pay);
                const std::string ninki =
                    at(hr, o + static_cast<size_t>(k[3]) + 9, static_cast<size_t>(k[2] - k[3] - 9));
                // ninki is zero-padded to its field, so 3 in a 2-byte field reads "03". An entry
                // with ninki 0 leaves the field blank.
                EXPECT_EQ(ninki, e.ninki ? std::string(ninki.size() - std::to_string(e.ninki).size(), '0') +
                                               std::to_string(e.ninki)
                                         : std::string(ninki.size(), ' '));
                ++i;
            }
            // Slots past the kind's last entry, up to its slot count, must start with two blanks.
            for (; i < k[1]; ++i) EXPECT_EQ(at(hr, static_cast<size_t>(k[0] + k[2] * i), 2), "  ");
        }
    }
}

TEST(JVGenDay, OddsAndVotesAtTheImporterOffsets)
{
    const World& w = bigWorld();
    int wakurenUnsold = 0, zeroOdds = 0;
    for (const Race& race : w.races()) {
        SCOPED_TRACE(race.code());
        const int entered = static_cast<int>(race.runners.size());
        const std::string o1 = one(w, race, "O1", '7'), o6 = one(w, race, "O6", '7');
        const std::string h1 = one(w, race, "H1", '7'), h6 = one(w, race, "H6", '7');
        EXPECT_EQ(at(o1, 0, 3), "O14");
        EXPECT_EQ(at(one(w, race, "O2", '2'), 0, 3), "O21");
        // O1 carries the date's characters 4 to 7 followed by hassou.
        EXPECT_EQ(at(o1, 27, 8), race.date.substr(4, 4) + race.hassou);
        EXPECT_EQ(num(o1, 35, 2), entered);
        // Win odds and popularity are the runner's; marks for horses that do not run.
        for (const Runner& r : race.runners) {
            // Runners have 8-byte slots from 43, with the odds 2 bytes in, at 45 + 8·(umaban − 1);
            // umaban 3 reads from 61. Slots past the entered field, up to 28, are all blank.
            const size_t e = static_cast<size_t>(45 + 8 * (r.umaban - 1));
            if (r.starts()) {
                EXPECT_EQ(num(o1, e, 4), r.odds);
                EXPECT_EQ(num(o1, e + 4, 2), r.ninki);
            } else {
                EXPECT_EQ(at(o1, e, 4), std::string(4, r.scratchedAfterSale ? '*' : '-'));
                EXPECT_EQ(at(o1, e + 4, 2), "  ");
            }
        }
        for (int u = entered + 1; u <= 28; ++u) EXPECT_EQ(at(o1, static_cast<size_t>(43 + 8 * (u - 1)), 8), "        ");
        // Wakuren is flagged '7' in both O1 and H1 only with 9 or more runners entered, else '0'.
        // When it is '0', O1's 324 bytes from 603 are blank.
        const bool wakuren = entered >= 9;
        EXPECT_EQ(at(o1, 41, 1), wakuren ? "7" : "0");
        EXPECT_EQ(at(h1, 33, 1), wakuren ? "7" : "0");
        if (!wakuren) {
            ++wakurenUnsold;
            EXPECT_EQ(at(o1, 603, 324), std::string(324, ' '));
        }
        // Trifecta: entry i is the i-th combination; a combination with a
        // horse that does not start is marked, one beyond the field blank.
        const BetPool pool = betPool(w, race, Bet::Sanrentan);
        long long sum = 0, refunded = 0;
        // All 4896 Sanrentan combinations are walked. Odds slot i is 17 bytes from 40: a 6-byte
        // kumi, then 7-byte odds at 46 + 17·i (i = 2 reads from 80). The 11-byte vote count sits
        // at 56 + 21·i in H6.
        for (int i = 0; i < 4896; ++i) {
            const auto& c = combinations(Bet::Sanrentan)[static_cast<size_t>(i)];
            const std::string odds = at(o6, static_cast<size_t>(46 + 17 * i), 7);
            const std::string votes = at(h6, static_cast<size_t>(56 + 21 * i), 11);
            EXPECT_EQ(at(o6, static_cast<size_t>(40 + 17 * i), 6),
                      pool.mark[static_cast<size_t>(i)] == ' ' ? "      " : combinationText(Bet::Sanrentan, i));
            // A combination with any umaban above the entered count has blank odds and votes, and
            // it is skipped.
            const int beyond = std::max({c[0], c[1], c[2]}) > entered;
            if (beyond) {
                ASSERT_EQ(odds, "       ");
                ASSERT_EQ(votes, std::string(11, ' '));
                continue;
            }
            const char mark = pool.mark[static_cast<size_t>(i)];
            // A nonzero mark fills both odds and votes with that character. Votes of '*'
            // combinations are added to refunded, not to sum.
            if (mark) {
                ASSERT_EQ(odds, std::string(7, mark));
                ASSERT_EQ(votes, std::string(11, mark));
                if (mark == '*') refunded += pool.votes[static_cast<size_t>(i)];
                continue;
            }
            sum += std::stoll(votes);
            // Zero odds and zero votes must go together. At least one such combination must occur
            // across the world.
            ASSERT_EQ(std::stoll(odds) == 0, std::stoll(votes) == 0);
            zeroOdds += std::stoll(odds) == 0;
        }
        // The unmarked votes add up to the totals at 102866 in H6 and 83272 in O6. The refunded
        // total follows at 102866 + 11 = 102877.
        EXPECT_EQ(num(h6, 102866, 11), sum);
        EXPECT_EQ(num(o6, 83272, 11), sum);
        EXPECT_EQ(num(h6, 102877, 11), refunded);
        // The winning trifecta of the special payout has no ticket.
        if (race.noWinningTrifecta)
            for (const PayoutEntry& e : racePayouts(w, race).entries)
                if (e.bet == Bet::Sanrentan) {
                    EXPECT_EQ(at(o6, static_cast<size_t>(46 + 17 * e.entry), 7), "0000000");
                }
        // Totals of the seven bet types of H1 add up their vote fields.
        const int firsts[7][3] = {{85, 15, 28},    {505, 15, 28},   {925, 15, 36},   {1467, 18, 153},
                                  {4221, 18, 153}, {6975, 18, 306}, {12485, 20, 816}};
        // Each firsts row is {first vote offset, stride, slot count}. A vote field that starts
        // with something other than a digit is left out of the sum. Total k sits at 28799 + 11·k,
        // so the seventh is at 28865.
        for (int k = 0; k < 7; ++k) {
            long long total = 0;
            for (int i = 0; i < firsts[k][2]; ++i) {
                const std::string v = at(h1, static_cast<size_t>(firsts[k][0] + firsts[k][1] * i), 11);
                if (v[0] >= '0' && v[0] <= '9') total += std::stoll(v);
            }
            EXPECT_EQ(num(h1, static_cast<size_t>(28799 + 11 * k), 11), total) << k;
        }
    }
    // Both the unsold-wakuren path and the zero-odds path must have been taken at least once.
    EXPECT_GT(wakurenUnsold, 0);
    EXPECT_GT(zeroOdds, 0);
}

TEST(JVGenDay, TheCardShowsWhatTheNoticesChange)
{
    const World& w = bigWorld();
    int tc = 0, cc = 0, jc = 0, av = 0, wh999 = 0;
    for (const Race& race : w.races()) {
        SCOPED_TRACE(race.code());
        // card is the RA record at stage 2 and result the one at stage 7.
        const std::string card = raRecord(w, race, '2').bytes(), result = raRecord(w, race, '7').bytes();
        const auto tcs = raceRecords(w, race, "TC", '2');
        // One TC record exactly when the start time changed. The card shows only the new time at
        // 873; the result shows old then new over 8 bytes, so an unchanged race reads 0000 at 877.
        EXPECT_EQ(tcs.size(), race.bcHassou.empty() ? 0u : 1u);
        if (!race.bcHassou.empty()) {
            ++tc;
            EXPECT_EQ(at(card, 873, 4), race.bcHassou);
            EXPECT_EQ(at(result, 873, 8), race.hassou + race.bcHassou);
            EXPECT_EQ(at(tcs[0], 35, 8), race.hassou + race.bcHassou);
            // TC and the result RA share the 16 bytes from 11.
            EXPECT_EQ(at(tcs[0], 11, 16), at(result, 11, 16));
        } else {
            EXPECT_EQ(at(result, 877, 4), "0000");
        }
        const auto ccs = raceRecords(w, race, "CC", '2');
        EXPECT_EQ(ccs.size(), race.bcTrack.empty() ? 0u : 1u);
        if (!race.bcTrack.empty()) {
            ++cc;
            EXPECT_EQ(at(card, 697, 4), std::to_string(race.bcKyori));
            EXPECT_EQ(at(card, 705, 2), race.bcTrack);
            // The result's 12 bytes hold two 4-digit distances and then two 2-character tracks. CC
            // puts each old distance or track before its new one.
            EXPECT_EQ(at(result, 697, 12),
                      std::to_string(race.kyori) + std::to_string(race.bcKyori) + race.track + race.bcTrack);
            EXPECT_EQ(at(ccs[0], 35, 12),
                      std::to_string(race.kyori) + race.track + std::to_string(race.bcKyori) + race.bcTrack);
        }
        const std::string wh = one(w, race, "WH", '2');
        // WH has 18 slots of 45 bytes from 35. Slots past the field read 00 in place of umaban.
        // The weight sits at +38, and the 4-byte field at +41 is blank for a weight of 999 or 0.
        for (size_t i = 0; i < 18; ++i) {
            const size_t e = 35 + 45 * i;
            if (i >= race.runners.size()) {
                EXPECT_EQ(at(wh, e, 2), "00");
                continue;
            }
            const Runner& r = race.runners[i];
            EXPECT_EQ(num(wh, e, 2), r.umaban);
            EXPECT_EQ(num(wh, e + 38, 3), r.weight);
            wh999 += r.weight == 999;
            if (r.weight == 999 || r.weight == 0) {
                EXPECT_EQ(at(wh, e + 41, 4), "    ");
            }
        }
        std::vector<std::string> avs = raceRecords(w, race, "AV", '2'), jcs = raceRecords(w, race, "JC", '2');
        // a and j walk AV and JC in runner order, so those records must come in the order of
        // race.runners. All of them must be used, as checked after the loop.
        size_t a = 0, j = 0;
        for (const Runner& r : race.runners) {
            const std::string se2 = seRecord(w, race, r, '2').bytes(), se7 = seRecord(w, race, r, '7').bytes();
            if (r.ijou == 1 || r.ijou == 3) {
                ASSERT_LT(a, avs.size());
                // ijou 1 gives AV kind "1" and ijou 3 gives "2"; other ijou values make no AV
                // record.
                EXPECT_EQ(at(avs[a], 2, 1), r.ijou == 1 ? "1" : "2");
                EXPECT_EQ(num(avs[a], 35, 2), r.umaban);
                ++a;
                ++av;
            }
            if (r.bcJockey >= 0) {
                ASSERT_LT(j, jcs.size());
                const Person& now = w.jockeys()[static_cast<size_t>(r.jockey)];
                const Person& before = w.jockeys()[static_cast<size_t>(r.bcJockey)];
                // The stage-2 SE row carries the former jockey and bcFutan. The stage-7 row
                // carries the current code followed by the former one, and the former short name.
                EXPECT_EQ(at(se2, 296, 5), before.code);
                EXPECT_EQ(num(se2, 288, 3), r.bcFutan);
                EXPECT_EQ(at(se7, 296, 10), now.code + before.code);
                EXPECT_EQ(text(se7, 314, 8), before.shortName);
                // JC puts futan and code of the current jockey at 73, its name at 81, then futan
                // and code of the former one at 116. The 8 bytes hold a 3-digit futan and a 5-byte
                // code.
                EXPECT_EQ(at(jcs[j], 73, 8), std::to_string(r.futan) + now.code);
                EXPECT_EQ(text(jcs[j], 81, 34), now.name);
                EXPECT_EQ(at(jcs[j], 116, 8), std::to_string(r.bcFutan) + before.code);
                ++j;
                ++jc;
            } else {
                EXPECT_EQ(at(se7, 301, 5), "00000");
            }
        }
        EXPECT_EQ(a, avs.size());
        EXPECT_EQ(j, jcs.size());
    }
    // The start-time change, course change, jockey change and weight 999 occur once per day. AV
    // comes at least twice, since runners with ijou 1 and with ijou 3 each add one.
    const int days = static_cast<int>(w.meetingDays().size());
    EXPECT_EQ(tc, days);
    EXPECT_EQ(cc, days);
    EXPECT_EQ(jc, days);
    EXPECT_EQ(wh999, days);
    EXPECT_GE(av, 2 * days);
}

// The new jockey of a change is in the day's jockey masters, whose short
// name is the one the runner rows get.
TEST(JVGenDay, MastersAsOfTheDay)
{
    const World& w = bigWorld();
    const std::string day = w.meetingDays().back();
    const std::vector<int> races = w.racesOf(day);
    // Master records are built as of this day number. Counts include only races on or before it.
    const int until = dayNumber(day);
    std::set<std::string> jockeyCodes;
    // Exactly one KS record per jockey that masterSubjects gives for the day's races.
    for (int j : masterSubjects(w, "KS", races)) {
        const auto recs = masterRecords(w, "KS", j, until, day, '7');
        ASSERT_EQ(recs.size(), 1u);
        const std::string& ks = recs[0];
        const Person& p = w.jockeys()[static_cast<size_t>(j)];
        jockeyCodes.insert(at(ks, 11, 5));
        EXPECT_EQ(text(ks, 139, 8), p.shortName);
        EXPECT_EQ(text(ks, 41, 34), p.name);
        EXPECT_EQ(fromCp932(at(ks, 109, 30)).substr(0, p.kana.size()), p.kana);
        // Placing counts of this year add up to the rides of the year up to the day.
        int rides = 0, wins = 0;
        for (const Race& race : w.races())
            for (const Runner& r : race.runners)
                if (race.dayNumber <= until && race.year() == 2023 && r.jockey == j && r.starts() && !race.jump()) {
                    ++rides;
                    wins += r.kakutei == 1;
                }
        long long counted = 0;
        // Six 6-byte counts start at 1015 + 44 = 1059 (1059, 1065, …, 1089). They must add up to
        // the rides, and the first must equal the wins.
        for (int c = 0; c < 6; ++c) counted += num(ks, static_cast<size_t>(1015 + 44 + 6 * c), 6);
        EXPECT_EQ(counted, rides);
        EXPECT_EQ(num(ks, 1015 + 44, 6), wins);
        EXPECT_EQ(at(ks, 1015 + 2104, 4), "0000");  // all years carry no year
        // Without a jump ride the jump groups are blank.
        bool jumped = false;
        for (const Race& race : w.races())
            for (const Runner& r : race.runners) jumped |= race.dayNumber <= until && r.jockey == j && race.jump();
        if (!jumped) {
            EXPECT_EQ(at(ks, 331, 28), std::string(28, ' '));
            EXPECT_EQ(text(ks, 331 + 28, 36), "");
            EXPECT_EQ(at(ks, 331 + 64, 3), "   ");
        }
    }
    // Every current and former jockey of the day's runners must have a KS record.
    for (int i : races)
        for (const Runner& r : w.races()[static_cast<size_t>(i)].runners) {
            EXPECT_TRUE(jockeyCodes.count(w.jockeys()[static_cast<size_t>(r.jockey)].code));
            if (r.bcJockey >= 0) {
                EXPECT_TRUE(jockeyCodes.count(w.jockeys()[static_cast<size_t>(r.bcJockey)].code));
            }
        }
    // Horses: their pedigree names the breeding horses of the HN records.
    std::set<std::string> breeding;
    for (int b : masterSubjects(w, "HN", races)) {
        const std::string hn = masterRecords(w, "HN", b, until, day, '7').front();
        ASSERT_EQ(hn.size(), 251u);
        breeding.insert(at(hn, 11, 10));
    }
    for (int h : masterSubjects(w, "UM", races)) {
        const Horse& horse = w.horses()[static_cast<size_t>(h)];
        const std::string um = masterRecords(w, "UM", h, until, day, '7').front();
        ASSERT_EQ(um.size(), 1609u);
        EXPECT_EQ(at(um, 11, 10), horse.code);
        EXPECT_EQ(text(um, 46, 36), horse.name);
        EXPECT_EQ(fromCp932(at(um, 82, 36)).substr(0, horse.kana.size()), horse.kana);
        // Each of the six codes at 204 + 46·k (204, 250, …, 434) must be the code of one of the HN
        // records.
        for (int k = 0; k < 6; ++k) EXPECT_TRUE(breeding.count(at(um, static_cast<size_t>(204 + 46 * k), 10)));
        int runs = 0;
        for (const RunRef& ref : horse.runs) runs += w.races()[static_cast<size_t>(ref.race)].dayNumber <= until;
        EXPECT_EQ(num(um, 1604, 3), runs);
        // A horse counts as retired when retiredDay is between 0 and the day. Byte 21 is then "1",
        // and the 8 bytes at 30 are not all zeros.
        const bool retired = horse.retiredDay >= 0 && horse.retiredDay <= until;
        EXPECT_EQ(at(um, 21, 1), retired ? "1" : "0");
        EXPECT_EQ(at(um, 30, 8) == "00000000", !retired);
        const auto hs = masterRecords(w, "HS", h, until, day, '7');
        ASSERT_EQ(hs.size(), horse.sales.size());
        // Each HS record holds the horse code followed by the codes at 204 and 250 of its UM
        // record.
        for (const std::string& s : hs) EXPECT_EQ(at(s, 11, 30), horse.code + at(um, 204, 10) + at(um, 250, 10));
    }
}

TEST(JVGenDay, ExpectationsFromTheWorldMatchTheFiles)
{
    for (const World* w : {&smallWorld(), &bigWorld()})
        for (const std::string& day : w->meetingDays())
            for (const DayPhase phase : {DayPhase::Card, DayPhase::Results}) {
                SCOPED_TRACE(day + (phase == DayPhase::Card ? " card" : " results"));
                DayOptions o;
                o.phase = phase;
                const DayFiles files = meetingDayFiles(*w, day, o);
                // For both phases, the list computed from the World must read the same as the one
                // computed from the written files.
                const Expectations fromWorld = expectMeetingDay(*w, day, phase);
                const Expectations fromFiles = expectFromFiles(files.store);
                EXPECT_EQ(fromWorld.text(), fromFiles.text());
                const auto races = w->racesOf(day);
                EXPECT_EQ(fromFiles.rows("race"), static_cast<long long>(races.size()));
                // Odds rows exist only in the results phase, one per race.
                EXPECT_EQ(fromFiles.rows("odds"), phase == DayPhase::Results ? fromFiles.rows("race") : 0);
                EXPECT_GT(fromFiles.rows("uma"), 0);
                EXPECT_GT(fromFiles.rows("HN"), fromFiles.rows("uma") / 3);
                EXPECT_EQ(fromFiles.rows("win5"), w->win5Of(day) ? 1 : 0);
                EXPECT_GE(fromFiles.rows("tokubetsu"), 1);  // the race without nominations at least
                // The card plus the real-time files bring the results' payouts and the odds.
                if (phase == DayPhase::Card) {
                    // In the card phase, adding the real-time files must give the listed tables
                    // the same row counts as the results phase, while hyousuu stays empty.
                    const Expectations later = expectFromFiles(files.store, files.realtime);
                    const Expectations results = expectMeetingDay(*w, day, DayPhase::Results);
                    for (const char* t :
                         {"race", "raceuma", "haraimodosiinfo", "haraimodosi", "win5_haraimodosi", "odds"})
                        EXPECT_EQ(later.rows(t), results.rows(t)) << t;
                    EXPECT_EQ(later.rows("hyousuu"), 0);
                }
            }
}

TEST(JVGenDay, ArrayLengthsOfTheOddsAndVotes)
{
    const World& w = bigWorld();
    const std::string day = w.meetingDays().front();
    const Expectations e = expectMeetingDay(w, day, DayPhase::Results);
    const struct {
        const char* column;
        int odds, votes;
    } cases[] = {{"TANSHOU", 28, 28}, {"FUKUSHOU", 56, 28}, {"WAKUREN", 36, 36},      {"UMAREN", 153, 153},
                 {"WIDE", 306, 153},  {"UMATAN", 306, 306}, {"SANRENPUKU", 816, 816}, {"SANRENTAN", 4896, 4896}};
    long long wakuren = 0;
    // Only races with 9 or more runners have a WAKUREN row. Its row count is the number of such
    // races, while the other arrays have one row per race.
    for (int i : w.racesOf(day)) wakuren += w.races()[static_cast<size_t>(i)].runners.size() >= 9;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        ASSERT_NE(e.array("odds", c.column), nullptr);
        EXPECT_EQ(e.array("odds", c.column)->length, c.odds);
        EXPECT_EQ(e.array("hyousuu", c.column)->length, c.votes);
        const long long rows = std::string(c.column) == "WAKUREN" ? wakuren : e.rows("race");
        EXPECT_EQ(e.array("odds", c.column)->rows, rows);
        EXPECT_EQ(e.array("hyousuu", c.column)->rows, rows);
    }
    // At least one race of the day has fewer than 9 runners, so the WAKUREN count is really
    // checked.
    EXPECT_LT(wakuren, e.rows("race"));
}

// The rules the list follows, on reference records.
TEST(JVGenDay, ExpectationListFollowsTheImportRules)
{
    auto ref = [](const char* name) { return referenceRecord(name).bytes; };
    const struct {
        const char* name;
        std::vector<std::string> records;
        std::map<std::string, long long> rows;
    } cases[] = {
        {"payout rows, skipping blank and 00 entries",
         {ref("HR.single_win"), ref("HR.place_00")},
         {{"haraimodosiinfo", 1}, {"haraimodosi", 2}}},
        {"a corrected payout replaces its rows",
         {ref("HR.single_win"), ref("HR.win_dead_heat")},
         {{"haraimodosiinfo", 1}, {"haraimodosi", 4}}},
        {"a deleted payout leaves nothing",
         {ref("HR.single_win"), ref("HR.delete")},
         {{"haraimodosiinfo", 0}, {"haraimodosi", 0}}},
        {"nominations: a count beyond 300 is limited",
         {ref("TK.count_over_300")},
         {{"tokubetsu", 1}, {"tokubetsuuma", 300}}},
        {"nominations: a new record replaces the old ones",
         {ref("TK.nominees"), ref("TK.no_nominees")},
         {{"tokubetsu", 1}, {"tokubetsuuma", 0}}},
        {"WIN5 at stage 1 has no combinations", {ref("WF.stage1")}, {{"win5", 1}, {"win5_haraimodosi", 0}}},
        {"WIN5 at stage 7",
         {ref("WF.stage1"), ref("WF.stage7_five_combinations")},
         {{"win5", 1}, {"win5_haraimodosi", 5}}},
        {"WIN5 deleted",
         {ref("WF.stage7_five_combinations"), ref("WF.delete")},
         {{"win5", 0}, {"win5_haraimodosi", 0}}},
        {"odds of stage 0 write nothing", {ref("O1.delete"), ref("O6.delete")}, {{"odds", 0}}},
        {"odds of one race are one row",
         {ref("O1.win_not_sold"), ref("O2.three_horses"), ref("O6.odds_marks")},
         {{"odds", 1}}},
        {"masters by key, stage 0 deletes",
         {ref("UM.registered"), ref("UM.deregistered"), ref("KS.graded_wins"), ref("KS.delete"), ref("HS.sale"),
          ref("HS.zero_days")},
         {{"uma", 1}, {"jockey", 0}, {"HS", 2}}},
        {"notices and weights add no rows",
         {ref("WE.first_state"), ref("AV.scratched"), ref("WH.skip_and_999")},
         {{"race", 0}, {"raceuma", 0}}},
        {"records by race, kind, track, distance, race kind and number",
         {ref("RC.course_record"), ref("RC.delete")},
         {{"RC", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The records are applied in the given order, so a later correction or delete acts on the
        // rows made by an earlier one.
        const Expectations e = expectFromRecords(c.records);
        for (const auto& [table, rows] : c.rows) EXPECT_EQ(e.rows(table), rows) << table;
    }
    // The arrays of a race whose win bet is not sold: NULL in TANSHOU.
    const Expectations odds = expectFromRecords({ref("O1.win_not_sold")});
    EXPECT_EQ(odds.array("odds", "TANSHOU")->rows, 0);
    EXPECT_EQ(odds.array("odds", "FUKUSHOU")->rows, 1);
    EXPECT_EQ(odds.array("odds", "WAKUREN")->rows, 1);
    // A runner row of the entries goes when the card comes.
    const World& w = smallWorld();
    const Race& race = w.races().front();
    // Stage-1 SE rows give no raceuma rows once a stage-2 RA follows. With a stage-9 RA they stay,
    // one per runner.
    std::vector<std::string> recs = raceRecords(w, race, "SE", '1');
    recs.push_back(one(w, race, "RA", '2'));
    EXPECT_EQ(expectFromRecords(recs).rows("raceuma"), 0);
    recs = raceRecords(w, race, "SE", '1');
    recs.push_back(one(w, race, "RA", '9'));
    EXPECT_EQ(expectFromRecords(recs).rows("raceuma"), static_cast<long long>(race.runners.size()));
}

TEST(JVGenDay, MeetingDayFilesComeBackThroughTheFileJVLink)
{
    const World& w = bigWorld();
    const std::string day = w.meetingDays().back();  // a Sunday: WIN5
    ASSERT_NE(w.win5Of(day), nullptr);
    const DayFiles files = meetingDayFiles(w, day);
    const std::string root = makeTempDir("jvgen_day");
    const auto paths = writeDayFiles(root, files);
    // One path for each stored and each real-time file.
    EXPECT_EQ(paths.size(), files.store.size() + files.realtime.size());

    // One type per stored file, every record of its layout's length and in code page 932.
    std::map<std::string, std::vector<const StoreFile*>> bySpec;
    std::set<std::string> types;
    for (const StoreFile& f : files.store) {
        bySpec[f.spec].push_back(&f);
        const std::string type = f.records.front().substr(0, 2);
        // Each two-letter type appears in only one stored file, and that file's spec must be
        // storedSpecOf(type).
        EXPECT_TRUE(types.insert(type).second) << type;
        EXPECT_EQ(f.spec, storedSpecOf(type));
        for (const std::string& r : f.records) {
            ASSERT_EQ(r.substr(0, 2), type);
            ASSERT_EQ(r.size(), static_cast<size_t>(findLayout(type)->length));
            ASSERT_EQ(r.substr(r.size() - 2), "\r\n");
            ASSERT_NO_THROW(fromCp932(r));
        }
    }
    EXPECT_EQ(types.size(), dayStoreTypes(DayPhase::Results).size());
    // The stored files of the day fall into eight specs.
    EXPECT_EQ(bySpec.size(), 8u);

    JVFaultPlan plan;
    FileJVLink link(root, &plan);
    ASSERT_EQ(link.Init("KT100001/KT200001/KVRO_TARLY/Ver0.0.0"), 0);
    for (const auto& [spec, list] : bySpec) {
        SCOPED_TRACE(spec);
        int readCount = 0, downloadCount = 0;
        std::string last;
        // Each spec is opened from 20000000000000 with option 4, and readCount must equal the
        // spec's file count. Gets returns 0 at the end and a positive value per record; other
        // values are passed over.
        ASSERT_EQ(link.Open(spec, "20000000000000", 4, readCount, downloadCount, last), 0);
        EXPECT_EQ(readCount, static_cast<int>(list.size()));
        size_t records = 0, expected = 0;
        for (const StoreFile* f : list) expected += f->records.size();
        for (;;) {
            std::string rec, name;
            const int rc = link.Gets(rec, name);
            if (rc == 0) break;
            if (rc > 0) ++records;
        }
        EXPECT_EQ(records, expected);
        link.Close();
    }
    // Real time: a day key takes the day's files, a race code one race's.
    const std::map<std::string, size_t> dayFiles = {
        {"0B11", w.racesOf(day).size()}, {"0B12", w.racesOf(day).size()}, {"0B30", w.racesOf(day).size()}, {"0B51", 1}};
    for (const auto& [spec, count] : dayFiles) {
        SCOPED_TRACE(spec);
        EXPECT_EQ(link.RTOpen(spec, day), 0);
        int n = 0;
        for (;;) {
            std::string rec, name;
            const int rc = link.Gets(rec, name);
            if (rc == 0) break;
            // Only -1 returns are counted here, and their number must equal the expected file
            // count: one per race of the day for 0B11, 0B12 and 0B30, and one for 0B51.
            n += rc == -1;
        }
        EXPECT_EQ(static_cast<size_t>(n), count);
        link.Close();
    }
    const Race& race = w.races()[static_cast<size_t>(w.racesOf(day).front())];
    ASSERT_EQ(link.RTOpen("0B30", race.code()), 0);
    std::vector<std::string> types30;
    for (;;) {
        std::string rec, name;
        const int rc = link.Gets(rec, name);
        if (rc == 0) break;
        if (rc > 0) types30.push_back(rec.substr(0, 3));
    }
    // Opened by one race code, 0B30 gives one record each of O1 to O6 at subtype 1, in that order.
    EXPECT_EQ(types30, (std::vector<std::string>{"O11", "O21", "O31", "O41", "O51", "O61"}));
    link.Close();
    // 0B14: the weather notices first, in the day's file.
    ASSERT_EQ(link.RTOpen("0B14", day), 0);
    std::string rec, name;
    ASSERT_GT(link.Gets(rec, name), 0);
    EXPECT_EQ(rec.substr(0, 2), "WE");
    link.Close();
    // A date that is not a meeting day, or an unknown real-time spec, throws
    // std::invalid_argument.
    EXPECT_THROW(meetingDayFiles(w, "19990101"), std::invalid_argument);
    EXPECT_THROW(realtimeFiles(w, day, "0B99"), std::invalid_argument);
}

// Every record of every type and stage has its layout's length and converts.
TEST(JVGenDay, EveryRecordOfEveryTypeIsWhole)
{
    const World& w = smallWorld();
    // Takes the second meeting day, so smallWorld needs at least two.
    const std::string day = w.meetingDays()[1];
    std::map<std::string, size_t> count;
    // Every record is built at stages 1, 2, 7 and 0. At stage 0, each record's third byte must be
    // '0'.
    for (const char stage : {'1', '2', '7', '0'}) {
        std::vector<std::string> all;
        for (int i : w.racesOf(day))
            for (const std::string& t : raceRecordTypes())
                for (std::string& r : raceRecords(w, w.races()[static_cast<size_t>(i)], t, stage)) all.push_back(r);
        for (const std::string& t : dayRecordTypes())
            for (std::string& r : dayRecords(w, day, t, stage)) all.push_back(r);
        for (const std::string& t : masterTypes())
            for (int s : masterSubjects(w, t, w.racesOf(day)))
                for (std::string& r : masterRecords(w, t, s, dayNumber(day), day, stage)) all.push_back(r);
        for (const std::string& r : all) {
            const std::string type = r.substr(0, 2);
            ++count[type];
            ASSERT_EQ(r.size(), static_cast<size_t>(findLayout(type)->length)) << type;
            ASSERT_EQ(r.substr(r.size() - 2), "\r\n") << type;
            ASSERT_NO_THROW(fromCp932(r)) << type;
            if (stage == '0') {
                ASSERT_EQ(r[2], '0') << type;
            }
        }
    }
    // count[t] inserts 0 for a type never built, so every type of recordTypes must come up at
    // least once across the four stages.
    for (const std::string& t : recordTypes()) EXPECT_GT(count[t], 0u) << t;
}

TEST(JVGenDay, ReadingsOfTheGeneratedNames)
{
    const struct {
        const char* katakana;
        const char* half;
        const char* latin;
    } cases[] = {
        {"サトウ", "ｻﾄｳ", "satou"},
        {"ショウ", "ｼｮｳ", "shou"},
        {"リョウ", "ﾘｮｳ", "ryou"},
        {"ファーム", "ﾌｧｰﾑ", "faamu"},
        {"サラブレッド", "ｻﾗﾌﾞﾚｯﾄﾞ", "sarabureddo"},
        {"ボクジョウ", "ﾎﾞｸｼﾞｮｳ", "bokujou"},
        {"ガイシャ", "ｶﾞｲｼｬ", "gaisha"},
        {"マッチ", "ﾏｯﾁ", "matchi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.katakana);
        EXPECT_EQ(halfWidthKana(c.katakana), c.half);
        EXPECT_EQ(romaji(c.katakana), c.latin);
    }
    EXPECT_EQ(capitalised("ume no hana"), "Ume No Hana");
    // Half-width kana are one byte each in code page 932.
    EXPECT_EQ(toCp932("ｳﾒﾉﾊﾅ"), "\xB3\xD2\xC9\xCA\xC5");
}

TEST(JVGenTool, WritesAMeetingDayWithItsExpectations)
{
    const std::string root = makeTempDir("jvgen_cli_day");
    std::string out;
    // runProcess returns the exit code and puts the output in out, which is printed when a check
    // fails.
    ASSERT_EQ(
        runProcess({binPath("jvgen"), "--out", root, "--days", "2", "--years", "2021", "--day", "sunday", "--expect"},
                   {}, &out),
        0)
        << out;
    EXPECT_NE(out.find("odds.SANRENTAN 4896"), std::string::npos) << out;
    EXPECT_NE(out.find("hyousuu.FUKUSHOU 28"), std::string::npos) << out;
    EXPECT_NE(out.find("win5 1\n"), std::string::npos) << out;
    for (const char* spec : {"DIFN", "BLDN", "HOSN", "HOYU", "YSCH", "RACE", "TOKU", "SLOP"})
        EXPECT_TRUE(fs::is_directory(fs::path(root) / "store" / spec)) << spec;
    for (const char* spec : {"0B11", "0B12", "0B14", "0B30", "0B51"})
        EXPECT_TRUE(fs::is_directory(fs::path(root) / "realtime" / spec)) << spec;

    const std::string card = makeTempDir("jvgen_cli_card");
    ASSERT_EQ(
        runProcess({binPath("jvgen"), "--out", card, "--day", "sunday", "--phase", "card", "--no-realtime"}, {}, &out),
        0)
        << out;
    EXPECT_FALSE(fs::exists(fs::path(card) / "realtime"));
    int race = 0;
    for (const auto& e : fs::directory_iterator(fs::path(card) / "store" / "RACE")) {
        ++race;
        EXPECT_EQ(e.path().filename().string().find("_HR"), std::string::npos);
    }
    EXPECT_EQ(race, 3);  // RA, SE and WF of the card

    const std::string types = makeTempDir("jvgen_cli_types");
    ASSERT_EQ(runProcess({binPath("jvgen"), "--out", types, "--years", "2021", "--days", "2", "--group", "year",
                          "--types", "O1,O6,H6,UM,YS"},
                         {}, &out),
              0)
        << out;
    // With --types and --group year, the RACE folder holds three files and the DIFN and YSCH
    // folders are made.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(types) / "store" / "RACE"), fs::directory_iterator()), 3);
    EXPECT_TRUE(fs::exists(fs::path(types) / "store" / "DIFN"));
    EXPECT_TRUE(fs::exists(fs::path(types) / "store" / "YSCH"));

    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--out", root, "--day", "19990101"},
             {"--out", root, "--day", "first", "--phase", "later"},
             {"--out", root, "--types", "ZZ"},
             {"--out", root, "--types", "WE"},
             {"--out", root, "--realtime", "0B99:20200111"},
         }) {
        std::vector<std::string> argv = {binPath("jvgen")};
        argv.insert(argv.end(), args.begin(), args.end());
        // Each of these argument sets must exit with 2. WE is refused by --types although it is a
        // record type elsewhere.
        EXPECT_EQ(runProcess(argv, {}, &out), 2) << args.back();
    }
}

}  // namespace

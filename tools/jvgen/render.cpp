/*
 * Renders race-level and day-level records as byte strings by filling named fields of a Record and
 * returning its bytes. Race types are dispatched through kRenderers and day types through
 * kDayRenderers, and recordScope also checks the master types. Each renderer takes its data_kubun
 * from recordStage and usually its make date from makeDate. stageHasResults decides whether result
 * fields are written at all. The odds and vote records share writeEntries, which walks a BetPool's
 * per-combination mark, value and popularity arrays. A renderer returns an empty vector when its
 * record doesn't apply, such as no results yet, no change, or no Win5 that day.
 */
#include "render.h"

#include "market.h"
#include "masters.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace jvgen {

namespace {

// Fills the key fields every race record starts with; race.date is read as eight digits, so
// "20240107" gives year "2024" and monthday "0107".
void head(Record& rec, const Race& race, char dataKubun, const std::string& made)
{
    rec.set("data_kubun", std::string(1, dataKubun));
    rec.set("make_date", made);
    rec.set("year", race.date.substr(0, 4));
    rec.set("monthday", race.date.substr(4, 4));
    rec.set("place", race.place);
    rec.set("kai", race.kai);
    rec.set("nichi", race.nichi);
    rec.set("racenum", race.racenum);
}

// The data_kubun is the stage itself and the make date follows makeDate, which suits RA, SE and
// HR, whose kubun passes through recordStage unchanged.
void head(Record& rec, const Race& race, char stage) { head(rec, race, stage, makeDate(race, stage)); }

// Month, day, hour and minute of an announcement on the race's day.
std::string announced(const Race& race, const std::string& hhmm) { return race.date.substr(4, 4) + hhmm; }

// A negative index turns into a huge size_t, so at throws std::out_of_range instead of indexing
// past the end.
const Person& person(const std::vector<Person>& v, int i) { return v.at(static_cast<size_t>(i)); }
const Horse& horseOf(const World& w, const Runner& r) { return w.horses().at(static_cast<size_t>(r.horse)); }

// The types whose data_kubun follows the odds rule in recordStage; the vote records H1 and H6 are
// included with the odds records.
bool isOdds(std::string_view t)
{
    return t == "O1" || t == "O2" || t == "O3" || t == "O4" || t == "O5" || t == "O6" || t == "H1" || t == "H6";
}

// --- race records -----------------------------------------------------------

std::vector<std::string> raRecords(const World& w, const Race& race, char stage)
{
    return {raRecord(w, race, stage).bytes()};
}

// One SE record per entry in race.runners order, runners that don't start included.
std::vector<std::string> seRecords(const World& w, const Race& race, char stage)
{
    std::vector<std::string> out;
    for (const Runner& r : race.runners) out.push_back(seRecord(w, race, r, stage).bytes());
    return out;
}

// Ties a bet type to the names of its combination, payout and popularity columns in the HR record.
struct PayoutFields {
    Bet bet;
    const char* kumi;
    const char* pay;
    const char* ninki;
};
const PayoutFields kPayoutFields[] = {
    {Bet::Tan, "tan_umaban", "tan_pay", "tan_ninki"},
    {Bet::Fuku, "fuku_umaban", "fuku_pay", "fuku_ninki"},
    {Bet::Waku, "waku_kumi", "waku_pay", "waku_ninki"},
    {Bet::Umaren, "umaren_kumi", "umaren_pay", "umaren_ninki"},
    {Bet::Wide, "wide_kumi", "wide_pay", "wide_ninki"},
    {Bet::Umatan, "umatan_kumi", "umatan_pay", "umatan_ninki"},
    {Bet::Sanrenpuku, "sanrenpuku_kumi", "sanrenpuku_pay", "sanrenpuku_ninki"},
    {Bet::Sanrentan, "sanrentan_kumi", "sanrentan_pay", "sanrentan_ninki"},
};

std::vector<std::string> hrRecords(const World& w, const Race& race, char stage)
{
    // No HR record exists before the stage has results.
    if (!stageHasResults(stage)) return {};
    const RacePayouts p = racePayouts(w, race);
    Record rec("HR");
    head(rec, race, stage);
    rec.set("touroku_tousuu", static_cast<int>(race.runners.size()));
    rec.set("shusso_tousuu", race.started());
    // The refund and flag arrays are read by fixed counts (9, 28, 8), so RacePayouts must hold at
    // least that many characters in each.
    for (int k = 0; k < 9; ++k) {
        rec.set("fuseiritsu_flag", std::string(1, p.fuseiritsu[static_cast<size_t>(k)]), k);
        rec.set("tokubarai_flag", std::string(1, p.tokubarai[static_cast<size_t>(k)]), k);
        rec.set("henkan_flag", std::string(1, p.henkan[static_cast<size_t>(k)]), k);
    }
    for (int k = 0; k < 28; ++k) rec.set("henkan_umaban", std::string(1, p.henkanUmaban[static_cast<size_t>(k)]), k);
    for (int k = 0; k < 8; ++k) {
        rec.set("henkan_wakuban", std::string(1, p.henkanWakuban[static_cast<size_t>(k)]), k);
        rec.set("henkan_douwaku", std::string(1, p.henkanDouwaku[static_cast<size_t>(k)]), k);
    }
    // Entries of each bet are numbered in the order they appear in p.entries, i restarting at 0
    // per bet: three Wide entries go to wide_kumi slots 0, 1 and 2. A popularity of zero or less
    // leaves that ninki slot blank.
    for (const PayoutFields& f : kPayoutFields) {
        int i = 0;
        for (const PayoutEntry& e : p.entries) {
            if (e.bet != f.bet) continue;
            rec.set(f.kumi, e.kumi, i);
            rec.set(f.pay, e.pay, i);
            if (e.ninki > 0) rec.set(f.ninki, e.ninki, i);
            ++i;
        }
    }
    return {rec.bytes()};
}

// The combination of an entry as the number its digits make.
long long kumiNumber(Bet bet, int entry)
{
    // Zero digits are skipped, and each remaining horse number is appended in base 100 (base 10
    // for Waku). For example, Umaren {3, 7} gives 307, Waku {2, 5} gives 25, and Sanrentan {1, 2,
    // 3} gives 10203.
    const auto& c = combinations(bet)[static_cast<size_t>(entry)];
    const long long step = bet == Bet::Waku ? 10 : 100;
    long long v = 0;
    for (int n : c)
        if (n) v = v * step + n;
    return v;
}

// The entries of one bet type: the combination, the value (odds, or votes),
// the maximum of a range, the popularity. Marked entries carry the mark in
// their value fields; entries of no combination and unsold bets stay blank.
void writeEntries(Record& rec, const BetPool& pool, const std::vector<long long>& value, const char* kumi,
                  const char* val, const char* valMax, const char* ninki)
{
    // An unsold pool writes nothing, not even the combination numbers.
    if (!pool.sold) return;
    const RecordLayout& l = rec.layout();
    const FieldDef& fk = l.field(kumi);
    const FieldDef& fv = l.field(val);
    const FieldDef* fm = valMax ? &l.field(valMax) : nullptr;
    const FieldDef& fn = l.field(ninki);
    // Only as many entries as the combination field has slots are written. With 28 slots and a
    // mark of 36 entries, entries 28 to 35 are dropped. value, oddsMax and ninki are indexed by
    // the same e, so they must be at least as long as the part of mark that is used.
    const int n = std::min(fk.count, static_cast<int>(pool.mark.size()));
    for (int e = 0; e < n; ++e) {
        const char mark = pool.mark[static_cast<size_t>(e)];
        // A blank mark means no combination for this entry. A zero mark means an ordinary entry,
        // and any other mark character fills the value fields in place of a number.
        if (mark == ' ') continue;
        rec.put(fk, e, kumiNumber(pool.bet, e));
        if (mark) {
            rec.fill(fv, e, mark);
            if (fm) rec.fill(*fm, e, mark);
            continue;
        }
        rec.put(fv, e, value[static_cast<size_t>(e)]);
        if (fm) rec.put(*fm, e, pool.oddsMax[static_cast<size_t>(e)]);
        rec.put(fn, e, pool.ninki[static_cast<size_t>(e)]);
    }
}

// Odds are ints while writeEntries takes long long values, the type that votes already use.
std::vector<long long> widen(const std::vector<int>& v) { return {v.begin(), v.end()}; }

// Final odds at the start, the others ten minutes before it.
Record oddsHead(const char* type, const Race& race, char stage)
{
    Record rec(type);
    // The data_kubun follows the odds rule, while the make date still follows the stage given.
    const char k = recordStage(type, stage);
    head(rec, race, k, makeDate(race, stage));
    // With hassou "1525", the announcement before results is monthday + "1515"; once results exist
    // it is the start time itself.
    rec.set("happyou", announced(race, stageHasResults(stage) ? race.hassou : addMinutes(race.hassou, -10)));
    rec.set("touroku_tousuu", static_cast<int>(race.runners.size()));
    rec.set("shusso_tousuu", race.started());
    return rec;
}

// "7" marks a sold pool, "0" an unsold one.
std::string saleFlag(const BetPool& p) { return p.sold ? "7" : "0"; }

std::vector<std::string> o1Records(const World& w, const Race& race, char stage)
{
    Record rec = oddsHead("O1", race, stage);
    const BetPool tan = betPool(w, race, Bet::Tan), fuku = betPool(w, race, Bet::Fuku),
                  waku = betPool(w, race, Bet::Waku);
    rec.set("hatsubai_tan", saleFlag(tan)).set("hatsubai_fuku", saleFlag(fuku)).set("hatsubai_waku", saleFlag(waku));
    // The place-payout key is written only when place betting was sold.
    if (fuku.sold) rec.set("fuku_chakubarai_key", placesPaid(race));
    writeEntries(rec, tan, widen(tan.odds), "tan_umaban", "tan_odds", nullptr, "tan_ninki");
    writeEntries(rec, fuku, widen(fuku.odds), "fuku_umaban", "fuku_odds_min", "fuku_odds_max", "fuku_ninki");
    writeEntries(rec, waku, widen(waku.odds), "waku_kumi", "waku_odds", nullptr, "waku_ninki");
    rec.set("tan_hyousuu", tan.total).set("fuku_hyousuu", fuku.total).set("waku_hyousuu", waku.total);
    return {rec.bytes()};
}

std::vector<std::string> oddsRecords(const World& w, const Race& race, char stage, const char* type, Bet bet)
{
    Record rec = oddsHead(type, race, stage);
    const BetPool pool = betPool(w, race, bet);
    rec.set("hatsubai", saleFlag(pool));
    // Wide odds are a range, so this type fills odds_min and odds_max where the others fill a
    // single odds field.
    const bool range = bet == Bet::Wide;
    writeEntries(rec, pool, widen(pool.odds), "kumi", range ? "odds_min" : "odds", range ? "odds_max" : nullptr,
                 "ninki");
    rec.set("hyousuu", pool.total);
    return {rec.bytes()};
}

Record votesHead(const char* type, const Race& race, char stage)
{
    Record rec(type);
    head(rec, race, recordStage(type, stage), makeDate(race, stage));
    rec.set("touroku_tousuu", static_cast<int>(race.runners.size()));
    rec.set("shusso_tousuu", race.started());
    return rec;
}

std::vector<std::string> h1Records(const World& w, const Race& race, char stage)
{
    Record rec = votesHead("H1", race, stage);
    struct Part {
        Bet bet;
        const char* prefix;
    };
    // The position in this table is the slot k of hatsubai, hyousuu_total and
    // henkan_hyousuu_total. Sanrentan goes in H6, and the loop below runs exactly over these seven
    // parts.
    static const Part parts[] = {{Bet::Tan, "tan"},
                                 {Bet::Fuku, "fuku"},
                                 {Bet::Waku, "waku"},
                                 {Bet::Umaren, "umaren"},
                                 {Bet::Wide, "wide"},
                                 {Bet::Umatan, "umatan"},
                                 {Bet::Sanrenpuku, "sanrenpuku"}};
    // A fresh RacePayouts used only for its refund arrays, which refundFlags fills from the race.
    RacePayouts refunds;
    refundFlags(race, refunds);
    for (int k = 0; k < 7; ++k) {
        const Part& p = parts[k];
        const BetPool pool = betPool(w, race, p.bet);
        rec.set("hatsubai", saleFlag(pool), k);
        const std::string pre = p.prefix;
        // Single-horse bets name their column umaban; the others use kumi.
        const std::string kumi = pre + (p.bet == Bet::Tan || p.bet == Bet::Fuku ? "_umaban" : "_kumi");
        // The c_str pointers of the temporary names stay valid until the end of this full
        // expression, so they last through the writeEntries call.
        writeEntries(rec, pool, pool.votes, kumi.c_str(), (pre + "_hyousuu").c_str(), nullptr,
                     (pre + "_ninki").c_str());
        rec.set("hyousuu_total", pool.total, k);
        rec.set("henkan_hyousuu_total", pool.refunded, k);
        if (p.bet == Bet::Fuku && pool.sold) rec.set("fuku_chakubarai_key", placesPaid(race));
    }
    for (int k = 0; k < 28; ++k)
        rec.set("henkan_umaban", std::string(1, refunds.henkanUmaban[static_cast<size_t>(k)]), k);
    for (int k = 0; k < 8; ++k) {
        rec.set("henkan_wakuban", std::string(1, refunds.henkanWakuban[static_cast<size_t>(k)]), k);
        rec.set("henkan_douwaku", std::string(1, refunds.henkanDouwaku[static_cast<size_t>(k)]), k);
    }
    return {rec.bytes()};
}

std::vector<std::string> h6Records(const World& w, const Race& race, char stage)
{
    Record rec = votesHead("H6", race, stage);
    const BetPool pool = betPool(w, race, Bet::Sanrentan);
    rec.set("hatsubai", saleFlag(pool));
    // Horse numbers 1 to 18 map to slots 0 to 17. A slot gets "1" only for a runner that doesn't
    // start and was scratched after sale; the other slots stay blank.
    for (const Runner& r : race.runners)
        if (r.umaban >= 1 && r.umaban <= 18 && !r.starts() && r.scratchedAfterSale)
            rec.set("henkan_umaban", "1", r.umaban - 1);
    writeEntries(rec, pool, pool.votes, "sanrentan_kumi", "sanrentan_hyousuu", nullptr, "sanrentan_ninki");
    rec.set("hyousuu_total", pool.total).set("henkan_hyousuu_total", pool.refunded);
    return {rec.bytes()};
}

// Binds a type name and bet at compile time, giving a plain function pointer with the Renderer
// signature.
template <const char* Type, Bet B>
std::vector<std::string> oddsOf(const World& w, const Race& race, char stage)
{
    return oddsRecords(w, race, stage, Type, B);
}
// A non-type template pointer argument must name an object with static storage, not a string
// literal, so each type name gets its own array.
constexpr char kO2[] = "O2", kO3[] = "O3", kO4[] = "O4", kO5[] = "O5", kO6[] = "O6";

std::vector<std::string> whRecords(const World& w, const Race& race, char stage)
{
    Record rec("WH");
    // The make date is the race day itself, and the weight announcement is 70 minutes before the
    // start: hassou "1540" gives "1430".
    head(rec, race, recordStage("WH", stage), race.date);
    rec.set("happyou", announced(race, addMinutes(race.hassou, -70)));
    int i = 0;
    for (const Runner& r : race.runners) {
        // The record holds at most 18 runners; later runners are left out.
        if (i >= 18) break;
        rec.set("wh_umaban", r.umaban, i).set("wh_umaname", horseOf(w, r).name, i).set("wh_bataiju", r.weight, i);
        // Same rule as seRecord: the weight change is written only for a known, positive weight
        // that isn't 999.
        if (r.weight > 0 && r.weight != 999 && r.weightKnown) rec.set("wh_zougen", r.zougen, i);
        ++i;
    }
    return {rec.bytes()};
}

std::vector<std::string> avRecords(const World& w, const Race& race, char stage)
{
    std::vector<std::string> out;
    for (const Runner& r : race.runners) {
        // Only runners with ijou 1 or 3 get an AV record. At stage '0' the kubun is '0'; otherwise
        // ijou 1 gives kubun '1', jiyuu "001" and a 09:00 announcement, while ijou 3 gives kubun
        // '2', jiyuu "002" and an announcement five minutes before the start.
        if (r.ijou != 1 && r.ijou != 3) continue;
        Record rec("AV");
        const char kubun = stage == '0' ? '0' : r.ijou == 1 ? '1' : '2';
        head(rec, race, kubun, race.date);
        rec.set("happyou", announced(race, r.ijou == 1 ? "0900" : addMinutes(race.hassou, -5)));
        rec.set("umaban", r.umaban).set("umaname", horseOf(w, r).name).set("jiyuu", r.ijou == 1 ? "001" : "002");
        out.push_back(rec.bytes());
    }
    return out;
}

std::vector<std::string> jcRecords(const World& w, const Race& race, char stage)
{
    std::vector<std::string> out;
    for (const Runner& r : race.runners) {
        // A runner gets a JC record only when bcJockey holds a jockey index. now is the current
        // jockey and before is the one in bcJockey.
        if (r.bcJockey < 0) continue;
        const Person& now = person(w.jockeys(), r.jockey);
        const Person& before = person(w.jockeys(), r.bcJockey);
        Record rec("JC");
        head(rec, race, recordStage("JC", stage), race.date);
        rec.set("happyou", announced(race, "0930")).set("umaban", r.umaban).set("umaname", horseOf(w, r).name);
        rec.set("futan", r.futan).set("jockey_code", now.code).set("jockey_name", now.name);
        rec.set("minarai", now.minarai).set("bc_futan", r.bcFutan).set("bc_jockey_code", before.code);
        rec.set("bc_jockey_name", before.name).set("bc_minarai", before.minarai);
        out.push_back(rec.bytes());
    }
    return out;
}

std::vector<std::string> tcRecords(const World&, const Race& race, char stage)
{
    // A TC record exists only when bcHassou is set; its announcement is 60 minutes before that
    // time.
    if (race.bcHassou.empty()) return {};
    Record rec("TC");
    head(rec, race, recordStage("TC", stage), race.date);
    rec.set("happyou", announced(race, addMinutes(race.bcHassou, -60)));
    rec.set("hassou", race.hassou).set("bc_hassou", race.bcHassou);
    return {rec.bytes()};
}

std::vector<std::string> ccRecords(const World&, const Race& race, char stage)
{
    // A CC record exists only when bcTrack is set, announced at 08:00 with jiyuu "1".
    if (race.bcTrack.empty()) return {};
    Record rec("CC");
    head(rec, race, recordStage("CC", stage), race.date);
    rec.set("happyou", announced(race, "0800")).set("kyori", race.kyori).set("track", race.track);
    rec.set("bc_kyori", race.bcKyori).set("bc_track", race.bcTrack).set("jiyuu", "1");
    return {rec.bytes()};
}

// The order of this table decides the order raceRecordTypes reports and the lookup order of
// raceRecords and recordScope.
struct Renderer {
    const char* type;
    std::vector<std::string> (*records)(const World&, const Race&, char);
};
// A new race record type: its table in layout.cpp and its renderer here.
const Renderer kRenderers[] = {
    {"RA", raRecords},
    {"SE", seRecords},
    {"HR", hrRecords},
    {"O1", o1Records},
    {"O2", oddsOf<kO2, Bet::Umaren>},
    {"O3", oddsOf<kO3, Bet::Wide>},
    {"O4", oddsOf<kO4, Bet::Umatan>},
    {"O5", oddsOf<kO5, Bet::Sanrenpuku>},
    {"O6", oddsOf<kO6, Bet::Sanrentan>},
    {"H1", h1Records},
    {"H6", h6Records},
    {"WH", whRecords},
    {"AV", avRecords},
    {"JC", jcRecords},
    {"TC", tcRecords},
    {"CC", ccRecords},
};

// --- day records -------------------------------------------------------------

std::vector<const Race*> racesOfDay(const World& w, const std::string& date)
{
    std::vector<const Race*> out;
    for (int i : w.racesOf(date)) out.push_back(&w.races()[static_cast<size_t>(i)]);
    return out;
}

// One YS record per distinct place of a non-foreign race that day, in order of first appearance.
std::vector<std::string> ysRecords(const World& w, const std::string& date, char stage)
{
    std::vector<std::string> out;
    std::vector<std::string> places;
    const auto races = racesOfDay(w, date);
    for (const Race* r : races)
        if (!r->foreign && std::find(places.begin(), places.end(), r->place) == places.end())
            places.push_back(r->place);
    for (const std::string& place : places) {
        const Race* first = nullptr;
        std::vector<const Race*> graded;
        for (const Race* r : races) {
            if (r->place != place) continue;
            if (!first) first = r;
            // At most three graded races per place are listed, taken in race order, counting
            // grades A, B and C only.
            if ((r->grade == 'A' || r->grade == 'B' || r->grade == 'C') && graded.size() < 3) graded.push_back(r);
        }
        Record rec("YS");
        rec.set("data_kubun", std::string(1, recordStage("YS", stage)));
        // first is never null here, since each place was taken from a race of that day. The make
        // date is ten days before that first race.
        rec.set("make_date", dateText(first->dayNumber - 10));
        rec.set("year", date.substr(0, 4)).set("monthday", date.substr(4, 4)).set("place", place);
        rec.set("kai", first->kai).set("nichi", first->nichi).set("youbi", std::to_string(first->youbi));
        for (size_t j = 0; j < graded.size(); ++j) {
            const Race& g = *graded[j];
            const int i = static_cast<int>(j);
            rec.set("jyuushou_tokubetsu_num", g.tokubetsuNum, i).set("jyuushou_hondai", g.hondai, i);
            rec.set("jyuushou_ryakusho10", g.ryakusho10, i).set("jyuushou_ryakusho6", g.ryakusho6, i);
            rec.set("jyuushou_ryakusho3", g.ryakusho3, i).set("jyuushou_kaizi", g.kaizi, i);
            rec.set("jyuushou_grade", std::string(1, g.grade), i).set("jyuushou_shubetsu", g.shubetsu, i);
            rec.set("jyuushou_kigou", g.kigou, i).set("jyuushou_juuryou", std::to_string(g.juuryou), i);
            rec.set("jyuushou_kyori", g.kyori, i).set("jyuushou_track", g.track, i);
        }
        out.push_back(rec.bytes());
    }
    return out;
}

std::vector<std::string> weRecords(const World& w, const std::string& date, char stage)
{
    std::vector<std::string> out;
    // One WE record per weather notice dated that day; its announcement is monthday followed by
    // the notice's time.
    for (const WeatherNotice& n : w.weatherNotices()) {
        if (n.date != date) continue;
        Record rec("WE");
        rec.set("data_kubun", std::string(1, recordStage("WE", stage))).set("make_date", date);
        rec.set("year", date.substr(0, 4)).set("monthday", date.substr(4, 4)).set("place", n.place);
        rec.set("kai", n.kai).set("nichi", n.nichi).set("happyou", date.substr(4, 4) + n.time);
        rec.set("henkou_id", n.kind).set("tenkou", n.tenkou).set("siba_joutai", n.siba).set("dirt_joutai", n.dirt);
        rec.set("bc_tenkou", n.bcTenkou).set("bc_siba_joutai", n.bcSiba).set("bc_dirt_joutai", n.bcDirt);
        out.push_back(rec.bytes());
    }
    return out;
}

std::vector<std::string> wfRecords(const World& w, const std::string& date, char stage)
{
    const Win5* w5 = w.win5Of(date);
    // No Win5 that day means no WF record.
    if (!w5) return {};
    const char kubun = recordStage("WF", stage);
    const Race& firstLeg = w.races()[static_cast<size_t>(w5->legs[0])];
    Record rec("WF");
    rec.set("data_kubun", std::string(1, kubun)).set("make_date", makeDate(firstLeg, stage));
    rec.set("year", date.substr(0, 4)).set("monthday", date.substr(4, 4));
    bool refunds = false;
    for (int j = 0; j < 5; ++j) {
        const Race& leg = w.races()[static_cast<size_t>(w5->legs[j])];
        rec.set("leg_place", leg.place, j).set("leg_kai", leg.kai, j).set("leg_nichi", leg.nichi, j);
        rec.set("leg_racenum", leg.racenum, j);
        // The refund flag is set if any runner in any of the five legs didn't start and was
        // scratched after sale.
        for (const Runner& r : leg.runners) refunds |= !r.starts() && r.scratchedAfterSale;
    }
    rec.set("carry_over_shoki", w5->carryStart);
    // At kubun '1' or '0' the record carries only the legs and the starting carry-over; sales,
    // survivors, flags and payouts come later.
    if (kubun == '1' || kubun == '0') return {rec.bytes()};
    rec.set("hyousuu", w5->tickets);
    for (int j = 0; j < 5; ++j) rec.set("yuukou_hyousuu", w5->alive[j], j);
    // No winner is flagged when the count still alive after the fifth leg is not positive.
    rec.set("henkan_flag", refunds ? 1 : 0).set("tekichuunasi_flag", w5->alive[4] > 0 ? 0 : 1);
    rec.set("carry_over", w5->carryEnd);
    int k = 0;
    for (const Win5Payout& p : win5Payouts(w, *w5)) {
        // At most 243 payout rows are written.
        if (k >= 243) break;
        rec.set("wf_kumiban", p.kumi, k).set("wf_pay", p.pay, k).set("wf_tekichuu_hyousuu", p.tickets, k);
        ++k;
    }
    return {rec.bytes()};
}

// One nominated horse of a special race.
struct Nominee {
    std::string umacode, name;
    int sex = 1, touzai = 0;
    std::string trainerCode, trainerName;
    int futan = 0;
};

// Lists runners first, then extra nominees, then at most one unregistered name, and cuts the list
// at 300. Weights are 0 throughout when juuryou is 1 and weights are not yet known.
std::vector<Nominee> nominees(const World& w, const Race& race, bool weightsKnown)
{
    std::vector<Nominee> out;
    auto standard = [&](const Horse& h) {
        // Standard weight for an extra nominee: juuryou 1 gives 540 once weights are known, or 0
        // before. Any other juuryou gives 560, less 20 for sex 2, so 540.
        return race.juuryou == 1 && !weightsKnown ? 0 : race.juuryou == 1 ? 540 : 560 - (h.sex == 2 ? 20 : 0);
    };
    auto add = [&](const Horse& h, int futan) {
        const Person& t = person(w.trainers(), h.trainer);
        out.push_back({h.code, h.name, h.sex, t.touzai, t.code, t.shortName, futan});
    };
    for (const Runner& r : race.runners) {
        // A runner whose jockey changed is listed at its bcFutan, the same weight seRecord shows
        // on the card.
        const int futan = r.bcJockey >= 0 ? r.bcFutan : r.futan;
        add(horseOf(w, r), race.juuryou == 1 && !weightsKnown ? 0 : futan);
    }
    for (int h : race.extraNominees) {
        const Horse& horse = w.horses().at(static_cast<size_t>(h));
        add(horse, h == race.unweighedNominee ? 0 : standard(horse));
    }
    if (!race.unregisteredNominee.empty()) {
        // The unregistered nominee gets a placeholder horse code. It borrows the trainer of the
        // first runner when there is one, and otherwise keeps an empty trainer, which tkRecord
        // then leaves out.
        Nominee n{"0000000000", race.unregisteredNominee, 1, 0, "", "", 0};
        if (!race.runners.empty()) {
            const Person& t = person(w.trainers(), race.runners.front().trainer);
            n.touzai = t.touzai;
            n.trainerCode = t.code;
            n.trainerName = t.shortName;
        }
        n.futan = race.juuryou == 1 && !weightsKnown ? 0 : 560;
        out.push_back(n);
    }
    if (out.size() > 300) out.resize(300);
    return out;
}

std::string tkRecord(const World& w, const Race& race, char stage)
{
    const char kubun = recordStage("TK", stage);
    Record rec("TK");
    // Kubun '1' makes the record 13 days before the race day; any other kubun makes it 4 days
    // before.
    head(rec, race, kubun, dateText(race.dayNumber - (kubun == '1' ? 13 : 4)));
    rec.set("youbi", std::to_string(race.youbi)).set("tokubetsu_num", race.tokubetsuNum);
    rec.set("hondai", race.hondai).set("fukudai", race.fukudai).set("kakkonai", race.kakkonai);
    rec.set("hondai_eng", race.hondaiEng).set("ryakusho10", race.ryakusho10).set("ryakusho6", race.ryakusho6);
    rec.set("ryakusho3", race.ryakusho3).set("name_kubun", race.nameKubun).set("kaizi", race.kaizi);
    rec.set("grade", std::string(1, race.grade)).set("shubetsu", race.shubetsu).set("kigou", race.kigou);
    rec.set("juuryou", std::to_string(race.juuryou));
    for (int i = 0; i < 5; ++i) rec.set("jouken", race.jouken[i], i);
    // When bcTrack is set, the distance and track are the bc values, as on the RA card before
    // results.
    rec.set("kyori", race.bcTrack.empty() ? race.kyori : race.bcKyori);
    rec.set("track", race.bcTrack.empty() ? race.track : race.bcTrack);
    rec.set("course_kubun", race.courseKubun);
    const bool weights = kubun != '1';
    // A handicap race carries a handicap date five days before the race once weights are known.
    if (race.juuryou == 1 && weights) rec.set("handicap_date", dateText(race.dayNumber - 5));
    const auto list = nominees(w, race, weights);
    rec.set("touroku_tousuu", static_cast<int>(list.size()));
    for (size_t k = 0; k < list.size(); ++k) {
        const Nominee& n = list[k];
        const int i = static_cast<int>(k);
        rec.set("tk_renban", i + 1, i).set("tk_umacode", n.umacode, i).set("tk_umaname", n.name, i);
        rec.set("tk_uma_kigou", "00", i).set("tk_sex", n.sex, i).set("tk_touzai", n.touzai, i);
        // An unregistered nominee with no trainer leaves both trainer fields blank.
        if (!n.trainerCode.empty())
            rec.set("tk_trainer_code", n.trainerCode, i).set("tk_trainer_name", n.trainerName, i);
        rec.set("tk_futan", n.futan, i).set("tk_kouryu", 0, i);
    }
    return rec.bytes();
}

std::vector<std::string> tkRecords(const World& w, const std::string& date, char stage)
{
    std::vector<std::string> out;
    // Held races are included only when tokubetsuNum is nonzero; every unheld race on that date is
    // included.
    for (const Race* r : racesOfDay(w, date))
        if (r->tokubetsuNum) out.push_back(tkRecord(w, *r, stage));
    for (const Race& u : w.unheldRaces())
        if (u.date == date) out.push_back(tkRecord(w, u, stage));
    return out;
}

std::string rcRecord(const World& w, const Race& race, int kind, char stage)
{
    Record rec("RC");
    // The make date always follows stage '7', whatever stage is given.
    rec.set("data_kubun", std::string(1, recordStage("RC", stage))).set("make_date", makeDate(race, '7'));
    rec.set("record_kind", kind).set("year", race.date.substr(0, 4)).set("monthday", race.date.substr(4, 4));
    rec.set("place", race.place).set("kai", race.kai).set("nichi", race.nichi).set("racenum", race.racenum);
    rec.set("tokubetsu_num", race.tokubetsuNum).set("hondai", race.hondai).set("grade", std::string(1, race.grade));
    rec.set("shubetsu", race.shubetsu).set("kyori", race.kyori).set("track", race.track).set("record_kubun", 2);
    rec.set("tenkou", race.tenkou).set("siba_joutai", race.siba).set("dirt_joutai", race.dirt);
    int j = 0;
    for (const Runner& r : race.runners) {
        // Holders are the runners with kakutei 1, up to three, so a dead heat fills more than one
        // slot. The time comes from the first holder, and tenthsField throws if it is out of
        // range.
        if (r.kakutei != 1 || j >= 3) continue;
        if (j == 0) rec.set("record_time", tenthsField(r.time));
        const Horse& h = horseOf(w, r);
        const Person& t = person(w.trainers(), r.trainer);
        const Person& k = person(w.jockeys(), r.jockey);
        rec.set("holder_umacode", h.code, j).set("holder_umaname", h.name, j).set("holder_uma_kigou", "00", j);
        rec.set("holder_sex", h.sex, j).set("holder_trainer_code", t.code, j).set("holder_trainer_name", t.name, j);
        rec.set("holder_futan", r.futan, j).set("holder_jockey_code", k.code, j).set("holder_jockey_name", k.name, j);
        ++j;
    }
    return rec.bytes();
}

std::vector<std::string> rcRecords(const World& w, const std::string& date, char stage)
{
    // RC records need results or stage '0'.
    if (!stageHasResults(stage) && stage != '0') return {};
    std::vector<std::string> out;
    for (const Race* r : racesOfDay(w, date)) {
        // One race can give two records: kind 1 when its recordKubun is 2, and kind 2 when its
        // grade is 'A'.
        if (r->recordKubun == 2) out.push_back(rcRecord(w, *r, 1, stage));
        if (r->grade == 'A') out.push_back(rcRecord(w, *r, 2, stage));
    }
    return out;
}

// A number from a text that stays the same from run to run (FNV-1a).
unsigned hashOf(const std::string& s)
{
    unsigned h = 2166136261u;
    // Unsigned arithmetic wraps, so the product is taken modulo 2 to the width of unsigned.
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

std::vector<std::string> hcRecords(const World& w, const std::string& date, char stage)
{
    std::vector<std::string> out;
    // k counts runners across all races of the day, so training times run on from race to race.
    int k = 0;
    for (const Race* race : racesOfDay(w, date)) {
        if (race->foreign) continue;
        // The Wednesday before.
        const int day = race->dayNumber - (race->youbi == 1 ? 3 : 4);
        const std::string trained = dateText(day);
        for (const Runner& r : race->runners) {
            const Horse& h = horseOf(w, r);
            const unsigned x = hashOf(h.code + trained);
            // Each lap is a base plus the hash reduced to a range: lap1 is 115 to 129, lap2 118 to
            // 131, lap3 120 to 134 and lap4 125 to 144. The totals below are running sums of these
            // laps.
            const int lap1 = 115 + static_cast<int>(x % 15), lap2 = 118 + static_cast<int>(x / 7 % 14);
            const int lap3 = 120 + static_cast<int>(x / 11 % 15), lap4 = 125 + static_cast<int>(x / 13 % 20);
            char time[32];
            // Times start at 06:00 and step a minute per runner: k = 61 gives "0701".
            std::snprintf(time, sizeof time, "%02d%02d", 6 + k / 60, k % 60);
            ++k;
            Record rec("HC");
            rec.set("data_kubun", std::string(1, recordStage("HC", stage))).set("make_date", dateText(day + 1));
            // tc_kubun is 0 for trainers with touzai 1 and 1 for all others.
            rec.set("tc_kubun", person(w.trainers(), r.trainer).touzai == 1 ? 0 : 1);
            rec.set("chokyo_date", trained).set("chokyo_time", time).set("umacode", h.code);
            rec.set("lap_200_0", lap1).set("lap_400_200", lap2).set("total_2f", lap1 + lap2);
            rec.set("lap_600_400", lap3).set("total_3f", lap1 + lap2 + lap3);
            rec.set("lap_800_600", lap4).set("total_4f", lap1 + lap2 + lap3 + lap4);
            out.push_back(rec.bytes());
        }
    }
    return out;
}

struct DayRenderer {
    const char* type;
    std::vector<std::string> (*records)(const World&, const std::string&, char);
};
const DayRenderer kDayRenderers[] = {
    {"YS", ysRecords}, {"WE", weRecords}, {"WF", wfRecords}, {"TK", tkRecords}, {"RC", rcRecords}, {"HC", hcRecords},
};

}  // namespace

// Stages '3' to '7', 'A' and 'B' count as having results.
bool stageHasResults(char stage) { return (stage >= '3' && stage <= '7') || stage == 'A' || stage == 'B'; }

// With youbi 1, stage '1' is two days before the race, stage '2' one day before and stage '7' two
// days after. Any other youbi makes these three, two and one day. Every other stage uses the race
// date.
std::string makeDate(const Race& race, char stage)
{
    const bool saturday = race.youbi == 1;
    switch (stage) {
        case '1':
            return dateText(race.dayNumber - (saturday ? 2 : 3));
        case '2':
            return dateText(race.dayNumber - (saturday ? 1 : 2));
        case '7':
            return dateText(race.dayNumber + (saturday ? 2 : 1));
        default:
            return race.date;
    }
}

std::string tenthsField(int t)
{
    // Times are in tenths of a second and written as minute, two-digit seconds and tenths. For
    // example, 1234 gives 2, 63, 4, so "2634". The limit 5999 keeps the minute to one digit.
    if (t < 0 || t > 5999) throw std::invalid_argument("time out of range: " + std::to_string(t));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%01d%02d%01d", t / 600, (t % 600) / 10, t % 10);
    return buf;
}

Scope recordScope(std::string_view type)
{
    // Race types are matched first, then day types, then master types; any other name throws.
    for (const Renderer& r : kRenderers)
        if (type == r.type) return Scope::Race;
    for (const DayRenderer& r : kDayRenderers)
        if (type == r.type) return Scope::Day;
    for (const std::string& t : masterTypes())
        if (type == t) return Scope::Master;
    throw std::invalid_argument("no records of type " + std::string(type));
}

std::vector<std::string> recordTypes()
{
    // The order of the record formats of the data service.
    static const char* const order[] = {"TK", "RA", "SE", "HR", "H1", "H6", "O1", "O2", "O3", "O4",
                                        "O5", "O6", "UM", "KS", "CH", "BR", "BN", "HN", "RC", "HC",
                                        "HS", "HY", "YS", "WF", "WH", "WE", "AV", "JC", "TC", "CC"};
    return {std::begin(order), std::end(order)};
}

// Stage '0' gives '0' for every type. For odds and vote types, stage '7' gives '4', other result
// stages give '3', stage '9' stays '9' and the rest give '1'; stage '5', for example, gives '3'.
// WF keeps '7', gives '3' for other result stages and '1' otherwise. TK gives '1' only at stage
// '1'.
char recordStage(std::string_view type, char stage)
{
    if (stage == '0') return '0';
    if (type == "RA" || type == "SE" || type == "HR") return stage;
    if (isOdds(type)) return stage == '7' ? '4' : stageHasResults(stage) ? '3' : stage == '9' ? '9' : '1';
    if (type == "WF") return stage == '7' ? '7' : stageHasResults(stage) ? '3' : '1';
    if (type == "TK") return stage == '1' ? '1' : '2';
    // A schedule row follows its day: final once the day has results, in the
    // week's plan once it is carded.
    if (type == "YS") return stageHasResults(stage) ? '3' : stage == '2' ? '2' : '1';
    return '1';
}

Record raRecord(const World&, const Race& race, char stage)
{
    const bool results = stageHasResults(stage);
    // The card shows the start time and course before the day's changes.
    const bool before = !results;
    Record rec("RA");
    head(rec, race, stage);
    rec.set("youbi", std::to_string(race.youbi));
    rec.set("tokubetsu_num", race.tokubetsuNum);
    rec.set("hondai", race.hondai);
    rec.set("fukudai", race.fukudai);
    rec.set("kakkonai", race.kakkonai);
    rec.set("hondai_eng", race.hondaiEng);
    rec.set("ryakusho10", race.ryakusho10);
    rec.set("ryakusho6", race.ryakusho6);
    rec.set("ryakusho3", race.ryakusho3);
    rec.set("name_kubun", race.nameKubun);
    rec.set("kaizi", race.kaizi);
    rec.set("grade", std::string(1, race.grade));
    rec.set("shubetsu", race.shubetsu);
    rec.set("kigou", race.kigou);
    rec.set("juuryou", std::to_string(race.juuryou));
    for (int i = 0; i < 5; ++i) rec.set("jouken", race.jouken[i], i);
    const bool courseChanged = !race.bcTrack.empty();
    rec.set("kyori", before && courseChanged ? race.bcKyori : race.kyori);
    rec.set("track", before && courseChanged ? race.bcTrack : race.track);
    rec.set("course_kubun", race.courseKubun);
    for (int i = 0; i < 7; ++i) rec.set("honshoukin", race.honshoukin[i], i);
    for (int i = 0; i < 5; ++i) rec.set("fukashoukin", race.fukashoukin[i], i);
    rec.set("hassou", before && !race.bcHassou.empty() ? race.bcHassou : race.hassou);
    rec.set("touroku_tousuu", static_cast<int>(race.runners.size()));
    // Before results the record stops here, and every field below stays blank.
    if (!results) return rec;

    if (courseChanged) rec.set("bc_kyori", race.bcKyori).set("bc_track", race.bcTrack);
    if (!race.bcHassou.empty()) rec.set("bc_hassou", race.bcHassou);
    rec.set("shusso_tousuu", race.started());
    int finished = 0;
    // A runner counts as finished when nyusen is positive.
    for (const Runner& r : race.runners) finished += r.nyusen > 0;
    rec.set("nyusen_tousuu", finished);
    rec.set("tenkou", race.tenkou);
    rec.set("siba_joutai", race.siba);
    rec.set("dirt_joutai", race.dirt);
    // At most 25 laps are written.
    for (size_t i = 0; i < race.laps.size() && i < 25; ++i) rec.set("lap", race.laps[i], static_cast<int>(i));
    if (race.jump()) {
        int mile = 0;
        // A jump race's mile time is the sum of the last eight laps, or of all laps when there are
        // fewer. Eight laps of 120 give 960, so "1360". A sum above 5999 makes tenthsField throw.
        for (size_t i = race.laps.size() >= 8 ? race.laps.size() - 8 : 0; i < race.laps.size(); ++i)
            mile += race.laps[i];
        rec.set("shougai_mile_time", tenthsField(mile));
    }
    rec.set("first3f", race.first3f);
    rec.set("first4f", race.first4f);
    rec.set("last3f", race.last3f);
    rec.set("last4f", race.last4f);
    for (int c = 0; c < 4; ++c) {
        // Corners with a zero cornerNum are skipped; shuukai is always 1 for a written corner.
        if (!race.cornerNum[c]) continue;
        const std::string n = std::to_string(c + 1);
        rec.set("corner" + n, race.cornerNum[c]);
        rec.set("shuukai" + n, 1);
        rec.set("tsuukajun" + n, race.tsuukajun[c]);
    }
    rec.set("record_kubun", race.recordKubun);
    return rec;
}

Record seRecord(const World& w, const Race& race, const Runner& r, char stage)
{
    const bool results = stageHasResults(stage);
    const Horse& h = horseOf(w, r);
    const Person& trainer = person(w.trainers(), r.trainer);
    // The card names the jockey before a change.
    const bool changed = r.bcJockey >= 0;
    // Before results the card shows the bc jockey and weight when the jockey changed; after
    // results it shows the current ones, and the bc values go in the bc fields.
    const Person& jockey = person(w.jockeys(), changed && !results ? r.bcJockey : r.jockey);
    const Owner& owner = w.owners().at(static_cast<size_t>(r.owner));
    Record rec("SE");
    head(rec, race, stage);
    // At stage '1' the frame and horse numbers stay blank.
    if (stage != '1') {
        rec.set("wakuban", r.wakuban);
        rec.set("umaban", r.umaban);
    }
    rec.set("umacode", h.code);
    rec.set("umaname", h.name);
    rec.set("sex", h.sex);
    rec.set("hinshu", 1);
    rec.set("keiro", h.keiro);
    rec.set("barei", r.barei);
    rec.set("touzai", trainer.touzai);
    rec.set("trainer_code", trainer.code);
    rec.set("trainer_name", trainer.shortName);
    rec.set("owner_code", owner.code);
    rec.set("owner_name", owner.name);
    rec.set("fukuiro", owner.fukuiro);
    rec.set("futan", changed && !results ? r.bcFutan : r.futan);
    rec.set("blinker", r.blinker);
    rec.set("jockey_code", jockey.code);
    rec.set("jockey_name", jockey.shortName);
    rec.set("minarai", jockey.minarai);
    if (!results) return rec;

    if (changed) {
        const Person& before = person(w.jockeys(), r.bcJockey);
        rec.set("bc_futan", r.bcFutan).set("bc_jockey_code", before.code).set("bc_jockey_name", before.shortName);
        rec.set("bc_minarai", before.minarai);
    }
    rec.set("bataiju", r.weight);
    // The weight change is written only for a known, positive weight that isn't 999.
    if (r.weight > 0 && r.weight != 999 && r.weightKnown) rec.set("zougen", r.zougen);
    rec.set("ijou", r.ijou);
    rec.set("nyusen", r.nyusen);
    rec.set("kakutei", r.kakutei);
    rec.set("dochaku_kubun", r.dochaku);
    rec.set("dochaku_tousuu", r.dochakuTousuu);
    rec.set("time", tenthsField(r.time));
    if (!r.chakusa.empty()) rec.set("chakusa", r.chakusa, 0);
    for (int c = 0; c < 4; ++c) rec.set("corner_juni", r.corners[c], c);
    rec.set("tan_odds", r.odds);
    rec.set("tan_ninki", r.ninki);
    rec.set("honshoukin", r.honshoukin);
    rec.set("last4f", r.last4f);
    rec.set("last3f", r.last3f);
    if (r.aite >= 0) {
        const Horse& rival = w.horses()[static_cast<size_t>(r.aite)];
        rec.set("aite1_code", rival.code);
        rec.set("aite1_name", rival.name);
    }
    // The time gap is written only for a runner with a positive kakutei.
    if (r.kakutei > 0) rec.set("timesa", r.timesa);
    rec.set("record_kubun", r.recordKubun);
    return rec;
}

std::vector<std::string> raceRecords(const World& w, const Race& race, std::string_view type, char stage)
{
    for (const Renderer& r : kRenderers) {
        if (type != r.type) continue;
        // A race outside the JRA: its results, nothing sold.
        if (race.foreign && type != "RA" && type != "SE") return {};
        // A foreign race is rendered with race.foreign as its stage, except at stage '0'.
        return r.records(w, race, race.foreign && stage != '0' ? race.foreign : stage);
    }
    // An unknown type, or one that is a day or master type, throws.
    throw std::invalid_argument("no race records of type " + std::string(type));
}

std::vector<std::string> raceRecordTypes()
{
    std::vector<std::string> types;
    // Reports the types in kRenderers order.
    for (const Renderer& r : kRenderers) types.emplace_back(r.type);
    return types;
}

std::vector<std::string> dayRecords(const World& w, const std::string& date, std::string_view type, char stage)
{
    for (const DayRenderer& r : kDayRenderers)
        if (type == r.type) return r.records(w, date, stage);
    throw std::invalid_argument("no day records of type " + std::string(type));
}

std::vector<std::string> dayRecordTypes()
{
    std::vector<std::string> types;
    for (const DayRenderer& r : kDayRenderers) types.emplace_back(r.type);
    return types;
}

}  // namespace jvgen

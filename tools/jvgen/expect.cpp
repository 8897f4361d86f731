/*
 * Works out how many rows each destination table should get from an import, and how many rows per
 * odds or vote array, in two independent ways. expectFromRecords replays raw records in order,
 * keeping sets or maps keyed by each type's natural key so that later records replace earlier ones
 * and stage '0' deletes. expectMeetingDay instead counts straight from the World model for one
 * date. Both start from emptyList, which lays out every kTables entry with zero rows, then fill
 * counts through tableOf and let countArrays turn per-race column flags into array row counts.
 * Results compare field by field and print as text.
 */
#include "expect.h"

#include "market.h"
#include "masters.h"
#include "render.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <sstream>

namespace jvgen {

namespace {

// Pairs a destination table with the record type or types that fill it; an empty table name means
// the entry is found by its type.
struct TableName {
    const char* table;
    const char* type;
};
// The order of this list is the order of Expectations::tables and of its text output.
const TableName kTables[] = {
    {"race", "RA"},
    {"raceuma", "SE"},
    {"haraimodosiinfo", "HR"},
    {"haraimodosi", "HR"},
    {"schedule", "YS"},
    {"tokubetsu", "TK"},
    {"tokubetsuuma", "TK"},
    {"win5", "WF"},
    {"win5_haraimodosi", "WF"},
    {"uma", "UM"},
    {"jockey", "KS"},
    {"trainer", "CH"},
    {"breeder", "BR"},
    {"owner", "BN"},
    {"", "HN"},
    {"", "HS"},
    {"yurai", "HY"},
    {"odds", "O1 O2 O3 O4 O5 O6"},
    {"hyousuu", "H1 H6"},
    {"slope", "HC"},
    {"", "RC"},
};

// The array columns: name and elements in `odds` and in `hyousuu`.
struct Column {
    const char* name;
    int odds, votes;
};
// One entry per bet kind, in the index order of Columns: 0 is TANSHOU and 7 SANRENTAN; FUKUSHOU
// and WIDE have twice as many odds elements as vote elements.
const Column kColumns[] = {
    {"TANSHOU", 28, 28}, {"FUKUSHOU", 56, 28}, {"WAKUREN", 36, 36},      {"UMAREN", 153, 153},
    {"WIDE", 306, 153},  {"UMATAN", 306, 306}, {"SANRENPUKU", 816, 816}, {"SANRENTAN", 4896, 4896},
};

Expectations emptyList()
{
    Expectations e;
    for (const TableName& t : kTables) {
        // Only odds and hyousuu get array entries, their lengths taken from the matching kColumns
        // field.
        ExpectedTable x{t.table, t.type, 0, {}};
        if (x.table == "odds" || x.table == "hyousuu")
            for (const Column& c : kColumns) x.arrays.push_back({c.name, x.table == "odds" ? c.odds : c.votes, 0});
        e.tables.push_back(std::move(x));
    }
    return e;
}

ExpectedTable& tableOf(Expectations& e, std::string_view tableOrType)
{
    // Matches by name or, for an unnamed table, by type in one pass, and throws std::logic_error
    // when nothing matches.
    for (ExpectedTable& t : e.tables)
        if (t.table == tableOrType || (t.table.empty() && t.type == tableOrType)) return t;
    throw std::logic_error("no table " + std::string(tableOrType));
}

// Columns per row of `odds` or `hyousuu`: 1 holds the array, 0 NULL.
using Columns = std::array<int, 8>;

void countArrays(Expectations& e, const char* table, const std::map<std::string, Columns>& rows)
{
    ExpectedTable& t = tableOf(e, table);
    // Each race key in the map is one row; an array's row count is the number of races whose flag
    // for that column is 1.
    t.rows = static_cast<long long>(rows.size());
    for (const auto& [code, cols] : rows)
        for (size_t c = 0; c < 8; ++c) t.arrays[c].rows += cols[c];
}

std::string raceCodeAt(const std::string& r, size_t year)
{
    // Builds the 12-character race key from three slices starting at year: 8 characters, then 2 at
    // year+8 and 2 at year+14; with year 11 these are positions 11 to 18, 19 to 20 and 25 to 26.
    return r.substr(year, 8) + r.substr(year + 8, 2) + r.substr(year + 14, 2);
}

}  // namespace

const ExpectedTable* Expectations::find(std::string_view tableOrType) const
{
    // Two passes so that a table name wins over a record type, unlike tableOf, which takes the
    // first entry matching either.
    for (const ExpectedTable& t : tables)
        if (t.table == tableOrType) return &t;
    for (const ExpectedTable& t : tables)
        if (t.table.empty() && t.type == tableOrType) return &t;
    return nullptr;
}

long long Expectations::rows(std::string_view tableOrType) const
{
    const ExpectedTable* t = find(tableOrType);
    return t ? t->rows : 0;
}

const ExpectedArray* Expectations::array(std::string_view table, std::string_view column) const
{
    const ExpectedTable* t = find(table);
    if (!t) return nullptr;
    for (const ExpectedArray& a : t->arrays)
        if (a.column == column) return &a;
    return nullptr;
}

std::string Expectations::text() const
{
    std::ostringstream out;
    // Unnamed tables print under their record type; all array lines follow the table lines.
    for (const ExpectedTable& t : tables) out << (t.table.empty() ? t.type : t.table) << " " << t.rows << "\n";
    for (const ExpectedTable& t : tables)
        for (const ExpectedArray& a : t.arrays)
            out << t.table << "." << a.column << " " << a.length << " " << a.rows << "\n";
    return out.str();
}

bool operator==(const ExpectedArray& a, const ExpectedArray& b)
{
    return a.column == b.column && a.length == b.length && a.rows == b.rows;
}
bool operator==(const ExpectedTable& a, const ExpectedTable& b)
{
    return a.table == b.table && a.type == b.type && a.rows == b.rows && a.arrays == b.arrays;
}
bool operator==(const Expectations& a, const Expectations& b) { return a.tables == b.tables; }

Expectations expectFromRecords(const std::vector<std::string>& records)
{
    std::set<std::string> race, hrInfo, schedule, tokubetsu, win5, uma, jockey, trainer, breeder, owner, hn, hs, yurai,
        slope, rc;
    // Keyed by race and the ten characters at 30, holding the stage last seen, which the RA branch
    // below reads.
    std::map<std::pair<std::string, std::string>, char> raceuma;  // stage of each runner row
    std::map<std::string, int> hrRows, tkRows, wfRows;
    std::map<std::string, Columns> odds, votes;

    // Payout entries by bet kind: first entry, entries, entry width.
    static const int payouts[8][3] = {{102, 3, 13}, {141, 5, 13}, {206, 3, 13}, {245, 3, 16},
                                      {293, 7, 16}, {453, 6, 16}, {549, 3, 18}, {603, 6, 19}};
    // Stage '0' deletes the key and any other stage inserts it, so a repeated record still leaves
    // one row.
    auto keep = [](std::set<std::string>& s, const std::string& key, char stage) {
        if (stage == '0')
            s.erase(key);
        else
            s.insert(key);
    };
    // Reads n characters at at as a decimal, skipping non-digits, so "0 7" gives 7 and blanks give
    // 0.
    auto number = [](const std::string& r, size_t at, size_t n) {
        int v = 0;
        for (char c : r.substr(at, n))
            if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
        return v;
    };
    for (const std::string& r : records) {
        // Records too short to hold a type, a stage and a key are ignored.
        if (r.size() < 30) continue;
        const std::string type = r.substr(0, 2);
        const char stage = r[2];
        if (type == "RA") {
            const std::string code = raceCodeAt(r, 11);
            keep(race, code, stage);
            // An RA record of any stage but 0, 9, A or B removes the runner rows of that race last
            // stored with stage '1'.
            if (stage != '0' && stage != '9' && stage != 'A' && stage != 'B')
                for (auto it = raceuma.begin(); it != raceuma.end();)
                    it = it->first.first == code && it->second == '1' ? raceuma.erase(it) : std::next(it);
        } else if (type == "SE") {
            const auto key = std::make_pair(raceCodeAt(r, 11), r.substr(30, 10));
            if (stage == '0')
                raceuma.erase(key);
            else
                raceuma[key] = stage;
        } else if (type == "HR") {
            const std::string code = raceCodeAt(r, 11);
            keep(hrInfo, code, stage);
            // The detail count of a race is dropped on every HR record and rebuilt from the latest
            // one, so a corrected payout record replaces the earlier entries instead of adding to
            // them.
            hrRows.erase(code);
            if (stage == '0') continue;
            int n = 0;
            // Each payouts row gives a bet kind's first entry offset, its entry count and the
            // entry width; the first kind checks the two characters at 102, 115 and 128, and an
            // entry counts unless they are blank or "00".
            for (const auto& p : payouts)
                for (int i = 0; i < p[1]; ++i) {
                    const std::string first = r.substr(static_cast<size_t>(p[0] + p[2] * i), 2);
                    n += first != "  " && first != "00";
                }
            hrRows[code] = n;
        } else if (type == "YS") {
            keep(schedule, r.substr(11, 14), stage);
        } else if (type == "TK") {
            const std::string code = raceCodeAt(r, 11);
            tkRows.erase(code);
            keep(tokubetsu, code, stage);
            // The three-digit count at 652 is clamped to 0..300; a stage '0' record leaves no
            // count.
            if (stage != '0') tkRows[code] = std::clamp(number(r, 652, 3), 0, 300);
        } else if (type == "WF") {
            const std::string day = r.substr(11, 8);
            keep(win5, day, stage);
            wfRows.erase(day);
            // Only stages '3' and '7' carry payouts; any other stage still keeps the day in win5,
            // but with no detail rows.
            if (stage != '3' && stage != '7') continue;
            int n = 0;
            while (n < 243 && r.substr(static_cast<size_t>(166 + 29 * n), 10) != std::string(10, ' ')) ++n;
            wfRows[day] = n;
        } else if (type == "UM") {
            keep(uma, r.substr(11, 10), stage);
        } else if (type == "KS") {
            keep(jockey, r.substr(11, 5), stage);
        } else if (type == "CH") {
            keep(trainer, r.substr(11, 5), stage);
        } else if (type == "BR") {
            keep(breeder, r.substr(11, 8), stage);
        } else if (type == "BN") {
            keep(owner, r.substr(11, 6), stage);
        } else if (type == "HN") {
            keep(hn, r.substr(11, 10), stage);
        } else if (type == "HS") {
            // HS rows are keyed by three slices together, so one horse can have several sale rows.
            keep(hs, r.substr(11, 10) + r.substr(45, 6) + r.substr(171, 8), stage);
        } else if (type == "HY") {
            keep(yurai, r.substr(11, 10), stage);
        } else if (type == "HC") {
            keep(slope, r.substr(11, 23), stage);
        } else if (type == "RC") {
            // The RC key joins the race key read from position 12 with five further slices of the
            // record.
            keep(rc,
                 raceCodeAt(r, 12) + r.substr(11, 1) + r.substr(99, 2) + r.substr(95, 4) + r.substr(93, 2) +
                     r.substr(28, 4),
                 stage);
        } else if (type[0] == 'O' && type[1] >= '1' && type[1] <= '6') {
            // Odds and votes never delete: a stage '0' record is skipped, and all types of one
            // race merge into one Columns row.
            if (stage == '0') continue;
            Columns& row = odds[raceCodeAt(r, 11)];
            // O1 sets the first three flags from characters 39 to 41; O2 to O6 each set the flag
            // at type[1] - '2' + 3, so O2 is 3 and O6 is 7; a flag is 1 when the character is '7'.
            if (type == "O1")
                for (size_t c = 0; c < 3; ++c) row[c] = r[39 + c] == '7';
            else
                row[static_cast<size_t>(type[1] - '2' + 3)] = r[39] == '7';
        } else if (type == "H1" || type == "H6") {
            if (stage == '0') continue;
            Columns& row = votes[raceCodeAt(r, 11)];
            // H1 sets flags 0 to 6 from characters 31 to 37 and H6 sets flag 7, following the same
            // column order as the odds.
            if (type == "H1")
                for (size_t c = 0; c < 7; ++c) row[c] = r[31 + c] == '7';
            else
                row[7] = r[31] == '7';
        }
    }
    Expectations e = emptyList();
    auto sum = [](const std::map<std::string, int>& m) {
        long long n = 0;
        for (const auto& [k, v] : m) n += v;
        return n;
    };
    tableOf(e, "race").rows = static_cast<long long>(race.size());
    tableOf(e, "raceuma").rows = static_cast<long long>(raceuma.size());
    tableOf(e, "haraimodosiinfo").rows = static_cast<long long>(hrInfo.size());
    // Detail tables sum the per-key counts left after all replacements and deletions.
    tableOf(e, "haraimodosi").rows = sum(hrRows);
    tableOf(e, "schedule").rows = static_cast<long long>(schedule.size());
    tableOf(e, "tokubetsu").rows = static_cast<long long>(tokubetsu.size());
    tableOf(e, "tokubetsuuma").rows = sum(tkRows);
    tableOf(e, "win5").rows = static_cast<long long>(win5.size());
    tableOf(e, "win5_haraimodosi").rows = sum(wfRows);
    tableOf(e, "uma").rows = static_cast<long long>(uma.size());
    tableOf(e, "jockey").rows = static_cast<long long>(jockey.size());
    tableOf(e, "trainer").rows = static_cast<long long>(trainer.size());
    tableOf(e, "breeder").rows = static_cast<long long>(breeder.size());
    tableOf(e, "owner").rows = static_cast<long long>(owner.size());
    tableOf(e, "HN").rows = static_cast<long long>(hn.size());
    tableOf(e, "HS").rows = static_cast<long long>(hs.size());
    tableOf(e, "yurai").rows = static_cast<long long>(yurai.size());
    tableOf(e, "slope").rows = static_cast<long long>(slope.size());
    tableOf(e, "RC").rows = static_cast<long long>(rc.size());
    countArrays(e, "odds", odds);
    countArrays(e, "hyousuu", votes);
    return e;
}

Expectations expectFromFiles(const std::vector<StoreFile>& store, const std::vector<RealtimeFile>& realtime)
{
    std::vector<std::string> records;
    // Stored records come before real-time ones, so a real-time record of the same key is applied
    // last.
    for (const StoreFile& f : store) records.insert(records.end(), f.records.begin(), f.records.end());
    for (const RealtimeFile& f : realtime) records.insert(records.end(), f.records.begin(), f.records.end());
    return expectFromRecords(records);
}

Expectations expectMeetingDay(const World& w, const std::string& date, DayPhase phase)
{
    // Payouts, payout info, record rows, WIN5 payouts and the odds and vote arrays are only
    // counted in the results phase.
    const bool results = phase == DayPhase::Results;
    const std::vector<int> races = w.racesOf(date);
    Expectations e = emptyList();
    std::set<std::string> places;
    long long runners = 0, payouts = 0, special = 0, nominated = 0, records = 0;
    std::map<std::string, Columns> odds, votes;
    for (int i : races) {
        const Race& race = w.races()[static_cast<size_t>(i)];
        places.insert(race.place);
        runners += static_cast<long long>(race.runners.size());
        // A race with a tokubetsuNum adds one tokubetsu row and its nominees: runners plus extra
        // nominees plus one for an unregistered nominee, capped at 300 like the clamp on TK
        // records; 18 + 290 + 1 = 309 gives 300.
        if (race.tokubetsuNum) {
            ++special;
            nominated +=
                std::min<long long>(300, static_cast<long long>(race.runners.size() + race.extraNominees.size()) +
                                             (race.unregisteredNominee.empty() ? 0 : 1));
        }
        if (!results) continue;
        payouts += static_cast<long long>(racePayouts(w, race).entries.size());
        // A race adds one RC row when recordKubun is 2 and another when its grade is 'A'.
        records += (race.recordKubun == 2) + (race.grade == 'A');
        Columns& o = odds[race.code()];
        Columns& v = votes[race.code()];
        for (const BetInfo& b : betInfos())
            o[static_cast<size_t>(b.bet)] = v[static_cast<size_t>(b.bet)] = betSold(race, b.bet);
    }
    // Unheld races of this date still add a tokubetsu row, with no nominees.
    for (const Race& u : w.unheldRaces()) special += u.date == date;
    long long sales = 0;
    // HS rows are the sale entries of the horses that masterSubjects picks for these races.
    for (int h : masterSubjects(w, "HS", races))
        sales += static_cast<long long>(w.horses()[static_cast<size_t>(h)].sales.size());
    const Win5* w5 = w.win5Of(date);

    tableOf(e, "race").rows = static_cast<long long>(races.size());
    tableOf(e, "raceuma").rows = runners;
    tableOf(e, "haraimodosiinfo").rows = results ? static_cast<long long>(races.size()) : 0;
    tableOf(e, "haraimodosi").rows = payouts;
    // One schedule row per distinct place of the day.
    tableOf(e, "schedule").rows = static_cast<long long>(places.size());
    tableOf(e, "tokubetsu").rows = special;
    tableOf(e, "tokubetsuuma").rows = nominated;
    tableOf(e, "win5").rows = w5 ? 1 : 0;
    tableOf(e, "win5_haraimodosi").rows = w5 && results ? static_cast<long long>(win5Payouts(w, *w5).size()) : 0;
    tableOf(e, "uma").rows = static_cast<long long>(masterSubjects(w, "UM", races).size());
    tableOf(e, "jockey").rows = static_cast<long long>(masterSubjects(w, "KS", races).size());
    tableOf(e, "trainer").rows = static_cast<long long>(masterSubjects(w, "CH", races).size());
    tableOf(e, "breeder").rows = static_cast<long long>(masterSubjects(w, "BR", races).size());
    tableOf(e, "owner").rows = static_cast<long long>(masterSubjects(w, "BN", races).size());
    tableOf(e, "HN").rows = static_cast<long long>(masterSubjects(w, "HN", races).size());
    tableOf(e, "HS").rows = sales;
    tableOf(e, "yurai").rows = static_cast<long long>(masterSubjects(w, "HY", races).size());
    tableOf(e, "slope").rows = runners;
    tableOf(e, "RC").rows = records;
    countArrays(e, "odds", odds);
    countArrays(e, "hyousuu", votes);
    return e;
}

}  // namespace jvgen

/*
 * Builds the fixed-width master records of horses, breeding horses, jockeys, trainers, breeders
 * and owners as of a day number, each by filling a Record from the World's lists and returning its
 * bytes. masterSubjects turns a set of race indices into the ascending list of subject indices for
 * a type, and masterRecords sends one subject to the builder for its type. The builders for people
 * gather the subject's starts up to the day with runsOf, and the horse builder walks the horse's
 * own run list; both fold those starts into Tally counters that become the placing-count fields.
 * gradedWins and yearBlocks are shared by jockeys and trainers, and twoYearBlocks by breeders and
 * owners.
 */
#include "masters.h"

#include "record.h"
#include "render.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>

namespace jvgen {

namespace {

// Placings of runs: first to fifth, then the rest (runners that did not
// finish count among the rest).
struct Tally {
    long long prize = 0;  // 100 yen
    // counts[0] to counts[4] hold firsts to fifths and counts[5] everything else.
    int counts[6] = {};
    void add(const Runner& r)
    {
        prize += r.honshoukin;
        // A kakutei of 3 lands in counts[2], while 0, negatives and 6 or more all land in
        // counts[5].
        ++counts[r.kakutei >= 1 && r.kakutei <= 5 ? r.kakutei - 1 : 5];
    }
    std::string text(int digits) const
    {
        std::string s;
        // Each of the six counts is padded to `digits` and capped at the largest value that width
        // holds: with digits 3, counts {2,0,1,0,0,1200} give "002000001000000999", 18 characters.
        const int limit = digits == 3 ? 999 : 999999;
        for (int c : counts) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%0*d", digits, std::min(c, limit));
            s += buf;
        }
        return s;
    }
};

// Reads a two-character place code as a number and maps 1 to 10 onto 0 to 9. Any other length, or
// a number outside 1 to 10, gives -1, which callers skip: "05" gives 4, and "12" gives -1.
int courseIndex(const std::string& place)
{
    const int p = place.size() == 2 ? (place[0] - '0') * 10 + (place[1] - '0') : 0;
    return p >= 1 && p <= 10 ? p - 1 : -1;
}

// 0 to 2 turf by distance, 3 to 5 dirt by distance; -1 jump races.
int distanceIndex(const Race& race)
{
    if (race.jump()) return -1;
    // Example: a 2000 m turf race is band 1, index 1, and a 2400 m dirt race is 3 + 2 = 5. Callers
    // only use the index for flat races, since jump races give -1.
    const int band = race.kyori <= 1600 ? 0 : race.kyori <= 2200 ? 1 : 2;
    return (race.turf() ? 0 : 3) + band;
}

// A start, as pointers into the World's races; no race or runner data is copied.
struct Run {
    const Race* race;
    const Runner* runner;
};

// The runs up to a day that a predicate picks, in date order.
std::vector<Run> runsOf(const World& w, int untilDay, const std::function<bool(const Runner&)>& pick)
{
    std::vector<Run> out;
    for (const Race& race : w.races()) {
        // The break relies on the World's races being in day order, because a race stored after a
        // later day would never be reached.
        if (race.dayNumber > untilDay) break;
        // Only runners that start are kept, and pick chooses whose runs they are.
        for (const Runner& r : race.runners)
            if (r.starts() && pick(r)) out.push_back({&race, &r});
    }
    return out;
}

// The year is the first four characters of dateText for the day, so a day whose text starts "2024"
// gives 2024.
int yearOfDay(int day) { return std::stoi(dateText(day).substr(0, 4)); }

// Writes the six fields that identify a race under `prefix`, into element `index`. The year and
// month-day are split from the first eight characters of race.date.
void setRaceKey(Record& rec, const std::string& prefix, const Race& race, int index = 0)
{
    rec.set(prefix + "year", race.date.substr(0, 4), index).set(prefix + "monthday", race.date.substr(4, 4), index);
    rec.set(prefix + "place", race.place, index).set(prefix + "kai", race.kai, index);
    rec.set(prefix + "nichi", race.nichi, index).set(prefix + "racenum", race.racenum, index);
}

// The three latest wins in graded races, the latest first.
void gradedWins(Record& rec, const World& w, const std::vector<Run>& runs)
{
    int j = 0;
    // Walks the runs from the end, so the newest wins come first. j counts only the wins written,
    // so with two graded wins element 2 keeps its blank default.
    for (auto it = runs.rbegin(); it != runs.rend() && j < 3; ++it) {
        const Race& race = *it->race;
        // Only wins (kakutei 1) in races graded A, B or C qualify.
        if (it->runner->kakutei != 1 || (race.grade != 'A' && race.grade != 'B' && race.grade != 'C')) continue;
        const Horse& h = w.horses()[static_cast<size_t>(it->runner->horse)];
        setRaceKey(rec, "grade_win_", race, j);
        rec.set("grade_win_hondai", race.hondai, j).set("grade_win_ryakusho10", race.ryakusho10, j);
        rec.set("grade_win_ryakusho6", race.ryakusho6, j).set("grade_win_ryakusho3", race.ryakusho3, j);
        rec.set("grade_win_grade", std::string(1, race.grade), j).set("grade_win_shusso_tousuu", race.started(), j);
        rec.set("grade_win_umacode", h.code, j).set("grade_win_umaname", h.name, j);
        ++j;
    }
}

// This year, last year and all years of a jockey or trainer.
void yearBlocks(Record& rec, const std::vector<Run>& runs, int untilDay)
{
    // Block j counts only runs in the day's year when 0, only the year before when 1, and all runs
    // when 2. Each block scans every run again.
    static const char* const prefixes[] = {"honnen_", "zennen_", "ruikei_"};
    const int year = yearOfDay(untilDay);
    for (int j = 0; j < 3; ++j) {
        const std::string p = prefixes[j];
        // The counters are fresh for each block. course and jumpCourse are indexed by courseIndex,
        // and distance by distanceIndex, which is reached only for flat races where it is 0 to 5.
        Tally flat, jump, course[10], jumpCourse[10], distance[6];
        for (const Run& run : runs) {
            const int y = run.race->year();
            if ((j == 0 && y != year) || (j == 1 && y != year - 1)) continue;
            const int c = courseIndex(run.race->place);
            if (run.race->jump()) {
                jump.add(*run.runner);
                if (c >= 0) jumpCourse[c].add(*run.runner);
            } else {
                flat.add(*run.runner);
                if (c >= 0) course[c].add(*run.runner);
                distance[distanceIndex(*run.race)].add(*run.runner);
            }
        }
        // With the day in 2024 the blocks carry 2024, 2023 and 0, the 0 marking the all-years
        // block.
        rec.set(p + "year", j == 2 ? 0 : year - j);
        rec.set(p + "honshoukin", flat.prize).set(p + "jump_honshoukin", jump.prize);
        rec.set(p + "chakukaisuu", flat.text(6)).set(p + "jump_chakukaisuu", jump.text(6));
        // All ten course elements and all six distance elements are written, so empty ones show
        // zero counts rather than blanks.
        for (int c = 0; c < 10; ++c) {
            rec.set(p + "course", course[c].text(6), c);
            rec.set(p + "jump_course", jumpCourse[c].text(6), c);
        }
        for (int d = 0; d < 6; ++d) rec.set(p + "kyori", distance[d].text(6), d);
    }
}

// This year's and all years' totals of a breeder or owner.
void twoYearBlocks(Record& rec, const std::vector<Run>& runs, int untilDay)
{
    // A single pass puts every run into the all-years tally and those of the day's year also into
    // this year's; there is no last-year block.
    const int year = yearOfDay(untilDay);
    Tally now, all;
    for (const Run& run : runs) {
        all.add(*run.runner);
        if (run.race->year() == year) now.add(*run.runner);
    }
    rec.set("honnen_year", year).set("honnen_honshoukin", now.prize).set("honnen_chakukaisuu", now.text(6));
    rec.set("ruikei_year", 0).set("ruikei_honshoukin", all.prize).set("ruikei_chakukaisuu", all.text(6));
}

Record masterHead(const char* type, const std::string& made, char stage)
{
    Record rec(type);
    // data_kubun takes the single character recordStage gives for this type and stage, and
    // make_date is the creation date as passed in.
    rec.set("data_kubun", std::string(1, recordStage(type, stage))).set("make_date", made);
    return rec;
}

std::string umRecord(const World& w, int index, int untilDay, const std::string& made, char stage)
{
    // .at throws std::out_of_range for a bad horse index, but the trainer, owner and breeder
    // indices stored on the horse are used without a check.
    const Horse& h = w.horses().at(static_cast<size_t>(index));
    const Person& trainer = w.trainers()[static_cast<size_t>(h.trainer)];
    const Owner& owner = w.owners()[static_cast<size_t>(h.owner)];
    const Breeder& breeder = w.breeders()[static_cast<size_t>(h.breeder)];
    Record rec = masterHead("UM", made, stage);
    // A retirement after untilDay does not count yet, so the record shows the horse as active as
    // of that day.
    const bool retired = h.retiredDay >= 0 && h.retiredDay <= untilDay;
    rec.set("umacode", h.code).set("masshou_flag", retired ? 1 : 0).set("touroku_date", h.registered);
    if (retired) rec.set("masshou_date", dateText(h.retiredDay));
    rec.set("birthday", h.birthday).set("umaname", h.name).set("umaname_kana", h.kana).set("umaname_eng", h.latin);
    rec.set("zaikyuu_flag", retired ? 0 : 1).set("sex", h.sex).set("hinshu", 1).set("keiro", h.keiro);
    // There are fourteen pedigree slots, and a negative entry leaves that element at its blank.
    const std::vector<int> line = w.pedigree(index);
    for (int k = 0; k < 14; ++k) {
        if (line[static_cast<size_t>(k)] < 0) continue;
        const BreedingHorse& b = w.breedingHorses()[static_cast<size_t>(line[static_cast<size_t>(k)])];
        rec.set("ketto_hanshoku", b.code, k).set("ketto_name", b.name, k);
    }
    rec.set("touzai", trainer.touzai).set("trainer_code", trainer.code).set("trainer_name", trainer.shortName);
    rec.set("breeder_code", breeder.code).set("breeder_name", breeder.name).set("sanchi", h.sanchi);
    rec.set("owner_code", owner.code).set("owner_name", owner.name);

    long long flat = 0, jump = 0, earned = 0;
    // counts[0] is all starts and counts[1] starts at places 01 to 10. Indices 2 to 4 split turf
    // and 5 to 7 split dirt by track code, and 8 is jumps. Indices 9 to 12 are turf, 13 to 16 dirt
    // and 17 to 20 jump, by siba or dirt 1 to 4. Indices 21 to 23 are turf and 24 to 26 dirt, by
    // distance band.
    Tally counts[27];
    int styles[4] = {};
    int runs = 0;
    for (const RunRef& ref : h.runs) {
        const Race& race = w.races()[static_cast<size_t>(ref.race)];
        // h.runs is walked in order and the walk stops at the first run after the day, so the list
        // must be in day order.
        if (race.dayNumber > untilDay) break;
        const Runner& r = race.runners[static_cast<size_t>(ref.runner)];
        // The entry is counted before the start check, so shussou_count includes entries that did
        // not start, while every other total counts starts only.
        ++runs;
        if (!r.starts()) continue;
        (race.jump() ? jump : flat) += r.honshoukin;
        // earned sums prize money from wins only, flat and jump alike.
        if (r.kakutei == 1) earned += r.honshoukin;
        counts[0].add(r);
        if (courseIndex(race.place) >= 0) counts[1].add(r);
        const std::string& t = race.track;
        if (race.jump()) {
            counts[8].add(r);
            if (race.siba >= 1 && race.siba <= 4) counts[16 + race.siba].add(r);
        } else if (race.turf()) {
            // Track codes are compared as strings. Exactly "10" goes to 2, anything sorting at or
            // after "17" goes to 3, and the rest go to 4.
            counts[t == "10" ? 2 : t >= "17" ? 3 : 4].add(r);
            if (race.siba >= 1 && race.siba <= 4) counts[8 + race.siba].add(r);
            counts[21 + distanceIndex(race)].add(r);
        } else {
            counts[t == "29" ? 5 : (t == "24" || t == "26" || t == "28") ? 6 : 7].add(r);
            if (race.dirt >= 1 && race.dirt <= 4) counts[12 + race.dirt].add(r);
            // distanceIndex is 3 to 5 for dirt, so this lands in 24 to 26.
            counts[24 + distanceIndex(race) - 3].add(r);
        }
        // Running style from the first corner passed.
        for (int c : r.corners) {
            if (!c) continue;
            const int field = race.started();
            // The first nonzero corner position picks the style: 1 gives 0, 2 to 4 give 1, up to
            // two thirds of the starters gives 2, and beyond that gives 3. With 15 starters the
            // cut is 10, so 7th is style 2 and 12th style 3. Runs with no corner recorded add
            // nothing.
            styles[c == 1 ? 0 : c <= 4 ? 1 : c <= field * 2 / 3 ? 2 : 3]++;
            break;
        }
    }
    rec.set("honshoukin", flat).set("jump_honshoukin", jump).set("shuutokushoukin", earned);
    // Each count is written with three digits, so Tally::text caps it at 999.
    for (int k = 0; k < 27; ++k) rec.set("chakukaisuu", counts[k].text(3), k);
    for (int k = 0; k < 4; ++k) rec.set("kyakusitsu", std::min(999, styles[k]), k);
    rec.set("shussou_count", std::min(999, runs));
    return rec.bytes();
}

std::string ksRecord(const World& w, int index, int untilDay, const std::string& made, char stage)
{
    // .at throws std::out_of_range for a bad jockey index, while the trainer index is checked only
    // for being negative.
    const Person& p = w.jockeys().at(static_cast<size_t>(index));
    Record rec = masterHead("KS", made, stage);
    rec.set("jockey_code", p.code).set("masshou_flag", 0).set("menkyo_date", p.licensed).set("birthday", p.birthday);
    rec.set("name", p.name).set("name_kana", p.kana).set("name_ryaku", p.shortName).set("name_eng", p.latin);
    rec.set("sex", 1).set("kijou_sikaku", 1).set("minarai", p.minarai).set("touzai", p.touzai);
    if (p.trainer >= 0) {
        const Person& t = w.trainers()[static_cast<size_t>(p.trainer)];
        rec.set("shozoku_trainer_code", t.code).set("shozoku_trainer_name", t.shortName);
    }
    // These are the runs this jockey rode, in date order.
    const auto runs = runsOf(w, untilDay, [&](const Runner& r) { return r.jockey == index; });
    // First rides and first wins, flat and over jumps; blank when there is none.
    struct First {
        const char* prefix;
        bool jump, win;
    };
    static const First firsts[] = {{"first_ride_", false, false},
                                   {"first_ride_jump_", true, false},
                                   {"first_win_", false, true},
                                   {"first_win_jump_", true, true}};
    // Because the runs are in date order, the first match is the earliest. The search for each
    // kind stops at its first match.
    for (const First& f : firsts) {
        for (const Run& run : runs) {
            if (run.race->jump() != f.jump || (f.win && run.runner->kakutei != 1)) continue;
            const std::string p2 = f.prefix;
            const Horse& h = w.horses()[static_cast<size_t>(run.runner->horse)];
            setRaceKey(rec, p2, *run.race);
            rec.set(p2 + "shusso_tousuu", run.race->started()).set(p2 + "umacode", h.code);
            rec.set(p2 + "umaname", h.name);
            // Only the first rides carry the placing and ijou fields; first wins leave them
            // untouched.
            if (!f.win) rec.set(p2 + "kakutei", run.runner->kakutei).set(p2 + "ijou", run.runner->ijou);
            break;
        }
    }
    gradedWins(rec, w, runs);
    yearBlocks(rec, runs, untilDay);
    return rec.bytes();
}

std::string chRecord(const World& w, int index, int untilDay, const std::string& made, char stage)
{
    const Person& p = w.trainers().at(static_cast<size_t>(index));
    Record rec = masterHead("CH", made, stage);
    rec.set("trainer_code", p.code).set("masshou_flag", 0).set("menkyo_date", p.licensed).set("birthday", p.birthday);
    rec.set("name", p.name).set("name_kana", p.kana).set("name_ryaku", p.shortName).set("name_eng", p.latin);
    rec.set("sex", 1).set("touzai", p.touzai);
    // Runs are matched on the trainer stored with each runner, not on the horse's current trainer.
    const auto runs = runsOf(w, untilDay, [&](const Runner& r) { return r.trainer == index; });
    gradedWins(rec, w, runs);
    yearBlocks(rec, runs, untilDay);
    return rec.bytes();
}

std::string brRecord(const World& w, int index, int untilDay, const std::string& made, char stage)
{
    const Breeder& b = w.breeders().at(static_cast<size_t>(index));
    Record rec = masterHead("BR", made, stage);
    rec.set("breeder_code", b.code).set("name", b.name).set("name_short", b.nameShort).set("name_kana", b.kana);
    rec.set("name_eng", b.latin).set("location", b.location);
    // Runs are matched through the breeder stored on the horse, so every start of a horse bred by
    // this breeder counts.
    twoYearBlocks(
        rec,
        runsOf(w, untilDay, [&](const Runner& r) { return w.horses()[static_cast<size_t>(r.horse)].breeder == index; }),
        untilDay);
    return rec.bytes();
}

std::string bnRecord(const World& w, int index, int untilDay, const std::string& made, char stage)
{
    const Owner& o = w.owners().at(static_cast<size_t>(index));
    Record rec = masterHead("BN", made, stage);
    rec.set("owner_code", o.code).set("name", o.name).set("name_short", o.nameShort).set("name_kana", o.kana);
    rec.set("name_eng", o.latin).set("fukuiro", o.fukuiro);
    // The owner is taken from each runner, whereas brRecord matches on the breeder stored on the
    // horse.
    twoYearBlocks(rec, runsOf(w, untilDay, [&](const Runner& r) { return r.owner == index; }), untilDay);
    return rec.bytes();
}

std::string codeOf(const World& w, int breeding)
{
    // A missing parent (a negative index) gives a code of ten zero characters.
    return breeding < 0 ? "0000000000" : w.breedingHorses()[static_cast<size_t>(breeding)].code;
}

std::string hnRecord(const World& w, int index, const std::string& made, char stage)
{
    const BreedingHorse& b = w.breedingHorses().at(static_cast<size_t>(index));
    Record rec = masterHead("HN", made, stage);
    rec.set("hanshoku_code", b.code).set("name", b.name).set("name_kana", b.kana).set("name_eng", b.latin);
    rec.set("birth_year", b.birthYear).set("sex", b.sex).set("hinshu", 1).set("keiro", b.keiro);
    rec.set("mochikomi", b.mochikomi).set("import_year", b.importYear).set("sanchi", b.sanchi);
    rec.set("father_code", codeOf(w, b.father)).set("mother_code", codeOf(w, b.mother));
    return rec.bytes();
}

std::vector<std::string> hsRecords(const World& w, int index, const std::string& made, char stage)
{
    const Horse& h = w.horses().at(static_cast<size_t>(index));
    std::vector<std::string> out;
    // There is one record per sale, in the horse's sale order, and a horse with no sales gives an
    // empty list.
    for (const Sale& s : h.sales) {
        Record rec = masterHead("HS", made, stage);
        rec.set("umacode", h.code).set("father_code", codeOf(w, h.father)).set("mother_code", codeOf(w, h.mother));
        rec.set("birth_year", h.birthYear).set("market_code", s.marketCode).set("organiser", s.organiser);
        rec.set("market_name", s.market).set("first_day", s.firstDay).set("last_day", s.lastDay);
        rec.set("age", s.age).set("price", s.price);
        out.push_back(rec.bytes());
    }
    return out;
}

std::string hyRecord(const World& w, int index, const std::string& made, char stage)
{
    const Horse& h = w.horses().at(static_cast<size_t>(index));
    Record rec = masterHead("HY", made, stage);
    rec.set("umacode", h.code).set("umaname", h.name).set("yurai", h.yurai);
    return rec.bytes();
}

}  // namespace

std::vector<std::string> masterTypes() { return {"UM", "KS", "CH", "BR", "BN", "HN", "HS", "HY"}; }

std::vector<int> masterSubjects(const World& w, std::string_view type, const std::vector<int>& races)
{
    // Every runner's horse and each race's extra nominees form the horse set, and std::set merges
    // duplicates. Jockeys, trainers and owners come straight from the runners; breeders and
    // pedigree entries come from the horse set.
    std::set<int> horses, out;
    for (int i : races) {
        const Race& race = w.races().at(static_cast<size_t>(i));
        for (const Runner& r : race.runners) {
            horses.insert(r.horse);
            if (type == "KS") {
                // A runner's bcJockey is added as well when it is 0 or more.
                out.insert(r.jockey);
                if (r.bcJockey >= 0) out.insert(r.bcJockey);
            }
            if (type == "CH") out.insert(r.trainer);
            if (type == "BN") out.insert(r.owner);
        }
        horses.insert(race.extraNominees.begin(), race.extraNominees.end());
    }
    if (type == "UM" || type == "HY" || type == "HS") out = horses;
    if (type == "BR")
        for (int h : horses) out.insert(w.horses()[static_cast<size_t>(h)].breeder);
    if (type == "HN")
        for (int h : horses)
            for (int b : w.pedigree(h))
                if (b >= 0) out.insert(b);
    // The type is checked only after the scan, so an unknown type still costs a full pass before
    // it throws.
    const std::vector<std::string> types = masterTypes();
    if (std::find(types.begin(), types.end(), type) == types.end())
        throw std::invalid_argument("no master records of type " + std::string(type));
    // The set's order makes the returned list ascending.
    return {out.begin(), out.end()};
}

std::vector<std::string> masterRecords(const World& w, std::string_view type, int subject, int untilDay,
                                       const std::string& made, char stage)
{
    // HN, HS and HY do not depend on untilDay, and HS may return several records or none.
    if (type == "UM") return {umRecord(w, subject, untilDay, made, stage)};
    if (type == "KS") return {ksRecord(w, subject, untilDay, made, stage)};
    if (type == "CH") return {chRecord(w, subject, untilDay, made, stage)};
    if (type == "BR") return {brRecord(w, subject, untilDay, made, stage)};
    if (type == "BN") return {bnRecord(w, subject, untilDay, made, stage)};
    if (type == "HN") return {hnRecord(w, subject, made, stage)};
    if (type == "HS") return hsRecords(w, subject, made, stage);
    if (type == "HY") return {hyRecord(w, subject, made, stage)};
    throw std::invalid_argument("no master records of type " + std::string(type));
}

}  // namespace jvgen

// The generated world, its records read back at the offsets of the race and
// runner importers, and the files read back through the file-based JV-Link.
#include "jvlink_file.h"
#include "layout.h"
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

const World& smallWorld()
{
    // Built once on first use and shared by every test that calls it, so the generation cost is
    // paid once; the tests only read it.
    static const World w(WorldOptions{});
    return w;
}

std::string field(const std::string& rec, size_t offset, size_t width) { return rec.substr(offset, width); }
// std::stoi accepts leading spaces and a sign, so -004 reads as -4, but a field of spaces alone
// throws.
int num(const std::string& rec, size_t offset, size_t width) { return std::stoi(rec.substr(offset, width)); }
std::string trimmedText(const std::string& rec, size_t offset, size_t width)
{
    // Converts back from code page 932, after which U+3000 takes three bytes. Full-width padding
    // is stripped before ASCII spaces, because odd-length text ends with one ASCII space before
    // its full-width ones.
    std::string s = fromCp932(rec.substr(offset, width));
    while (s.size() >= 3 && s.compare(s.size() - 3, 3, "\u3000") == 0) s.resize(s.size() - 3);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(JVGenWorld, SameSeedSameWorldOtherSeedOtherWorld)
{
    WorldOptions o;
    o.daysPerYear = 2;
    o.lastYear = 2020;
    // Two worlds from the same options must render byte-identical records, and changing only the
    // seed must change at least one byte.
    const World a(o), b(o);
    o.seed = 2;
    const World c(o);
    // Concatenates every record of every race record type at stage 7, race by race in order.
    auto all = [](const World& w) {
        std::string s;
        for (const Race& r : w.races())
            for (const std::string& type : raceRecordTypes())
                for (const std::string& rec : raceRecords(w, r, type, '7')) s += rec;
        return s;
    };
    EXPECT_EQ(all(a), all(b));
    EXPECT_NE(all(a), all(c));
}

TEST(JVGenWorld, RacesRunnersAndPastRunsAreConsistent)
{
    const World& w = smallWorld();
    // The default options give 144 races, the product 3 x 4 x 2 x 6.
    ASSERT_EQ(w.races().size(), 3u * 4 * 2 * 6);
    std::set<std::string> codes;
    std::map<std::pair<int, std::string>, int> runsPerDay;
    int deadHeats = 0;
    for (const Race& race : w.races()) {
        SCOPED_TRACE(race.code());
        // insert returns false as its second for a repeated code, so every race code must be
        // unique.
        EXPECT_TRUE(codes.insert(race.code()).second);
        EXPECT_EQ(race.code().size(), 12u);
        const int n = static_cast<int>(race.runners.size());
        EXPECT_GE(n, 8);
        EXPECT_LE(n, 14);
        int lastWaku = 0, laps = 0;
        for (int l : race.laps) laps += l;
        std::map<int, int> placings;  // placing -> horses
        for (int i = 0; i < n; ++i) {
            const Runner& r = race.runners[i];
            EXPECT_EQ(r.umaban, i + 1);
            // Frame numbers never fall as horse numbers rise, and they stay at 8 or below.
            EXPECT_GE(r.wakuban, lastWaku);
            EXPECT_LE(r.wakuban, 8);
            lastWaku = r.wakuban;
            // Counts runs per horse and date: a horse may run in only one race on any day.
            EXPECT_EQ(++runsPerDay[std::make_pair(r.horse, race.date)], 1);
            if (r.kakutei > 0) ++placings[r.kakutei];
            if (r.kakutei == 1) {
                // The winner's time must equal the sum of the race's laps.
                EXPECT_EQ(r.time, laps);
            }
            // A runner has a placing exactly when its ijou is 0.
            EXPECT_EQ(r.ijou == 0, r.kakutei > 0);
            // same counts the runners sharing r's placing, and is zero when r has none; dochaku
            // must be set exactly when two share it.
            const auto same = std::count_if(race.runners.begin(), race.runners.end(),
                                            [&](const Runner& o) { return r.kakutei > 0 && o.kakutei == r.kakutei; });
            EXPECT_EQ(r.dochaku == 1, same == 2);
        }
        // Placings count horses: a dead heat for a place leaves out the next one.
        int expected = 1;
        // std::map iterates placings in ascending order; two horses placed 2 make the next
        // expected placing 4, so a placing of 3 would fail.
        for (const auto& [placing, horses] : placings) {
            EXPECT_EQ(placing, expected);
            EXPECT_LE(horses, 2);
            deadHeats += horses > 1;
            expected += horses;
        }
        // Every race has exactly one placing of 1 among its keys.
        EXPECT_EQ(placings.count(1), 1u);
    }
    // Two dead heats on every meeting day.
    EXPECT_EQ(deadHeats, 2 * static_cast<int>(w.meetingDays().size()));
    // Horses run again, and their weight changes chain from run to run.
    int repeaters = 0;
    for (const Horse& h : w.horses()) {
        if (h.runs.size() >= 2) ++repeaters;
        // last holds the previous known weight and lastDay the previous run's day; a horse's runs
        // must be in strictly increasing day order.
        int last = -1, lastDay = -1;
        for (const RunRef& ref : h.runs) {
            const Race& race = w.races()[ref.race];
            const Runner& r = race.runners[ref.runner];
            EXPECT_GT(race.dayNumber, lastDay);
            lastDay = race.dayNumber;
            // Runs with weight 0 or 999 are skipped without updating last, so the next weight is
            // compared with the last one that counted.
            if (r.weight == 0 || r.weight == 999) continue;
            // The change is checked only when the weight is known and there is an earlier weight
            // to compare with.
            if (last > 0 && r.weightKnown) {
                EXPECT_EQ(r.zougen, r.weight - last) << h.code;
            }
            last = r.weight;
        }
    }
    // More than 100 horses must run at least twice, so the chaining above is actually exercised.
    EXPECT_GT(repeaters, 100);
}

TEST(JVGenWorld, RecordsReadBackAtTheLayoutOffsets)
{
    const World& w = smallWorld();
    size_t records = 0;
    for (const Race& race : w.races()) {
        const std::string ra = raRecord(w, race, '7').bytes();
        // Every RA record is 1272 bytes and every SE record 555, each counting its CR LF.
        ASSERT_EQ(ra.size(), 1272u);
        EXPECT_EQ(field(ra, 0, 3), "RA7");
        EXPECT_EQ(field(ra, 11, 8), race.date);
        EXPECT_EQ(field(ra, 19, 2), race.place);
        EXPECT_EQ(num(ra, 25, 2), race.racenum);
        EXPECT_EQ(trimmedText(ra, 32, 60), race.hondai);
        EXPECT_EQ(num(ra, 697, 4), race.kyori);
        EXPECT_EQ(num(ra, 881, 2), static_cast<int>(race.runners.size()));
        EXPECT_EQ(field(ra, 1270, 2), "\r\n");
        // Every byte of the record must decode as code page 932.
        EXPECT_NO_THROW(fromCp932(ra));
        for (const Runner& r : race.runners) {
            const std::string se = seRecord(w, race, r, '7').bytes();
            ++records;
            ASSERT_EQ(se.size(), 555u);
            EXPECT_EQ(field(se, 11, 8) + field(se, 19, 2), race.date + race.place);
            EXPECT_EQ(num(se, 28, 2), r.umaban);
            const Horse& h = w.horses()[r.horse];
            EXPECT_EQ(field(se, 30, 10), h.code);
            EXPECT_EQ(trimmedText(se, 40, 36), h.name);
            EXPECT_EQ(num(se, 324, 3), r.weight);
            // The signed weight change is blank exactly when the weight is unknown or zero.
            EXPECT_EQ(field(se, 327, 4) == "    ", !r.weightKnown || r.weight == 0);
            const std::string t = field(se, 338, 4);
            // The four time bytes are minute, tens of seconds, seconds and tenths: 1599 gives
            // ((1*60 + 5*10 + 9)*10 + 9) = 1199 tenths.
            EXPECT_EQ(((t[0] - '0') * 60 + (t[1] - '0') * 10 + (t[2] - '0')) * 10 + (t[3] - '0'), r.time);
            EXPECT_EQ(num(se, 334, 2), r.kakutei);
            EXPECT_NO_THROW(fromCp932(se));
        }
    }
    // There must be one SE record per runner in the world.
    EXPECT_EQ(records, w.runnerCount());
}

TEST(JVGenWorld, EntryStageHasNoHorseNumbersAndCardStageNoResults)
{
    const World& w = smallWorld();
    const Race& race = w.races()[5];
    const Runner& r = race.runners[2];
    const std::string entry = seRecord(w, race, r, '1').bytes();
    const std::string card = seRecord(w, race, r, '2').bytes();
    // The stage is the third byte of the type; at stage 1 the frame and horse number bytes, 27 to
    // 29, are all zeros.
    EXPECT_EQ(field(entry, 2, 1), "1");
    EXPECT_EQ(field(entry, 27, 3), "000");
    // At stage 2 the horse number is filled in, and runners[2] has umaban 3.
    EXPECT_EQ(num(card, 28, 2), 3);
    for (const std::string& rec : {entry, card}) {
        // Neither stage carries results: zero weight, a blank change, zeros after it and a zero
        // time.
        EXPECT_EQ(field(rec, 324, 14), "000    0000000");
        EXPECT_EQ(field(rec, 338, 4), "0000");
    }
    // makeDate gives YYYYMMDD strings, so string order is date order: entries are made before race
    // day and results after it.
    EXPECT_LT(makeDate(race, '1'), race.date);
    EXPECT_GT(makeDate(race, '7'), race.date);
}

TEST(JVGenWorld, AYearOfTheDataServiceSize)
{
    const World w(WorldOptions::fullYear(2023));
    // A full year gives 3456 races on 96 meeting days, with the runner count in a band rather than
    // fixed.
    EXPECT_EQ(w.races().size(), 3456u);
    EXPECT_GT(w.runnerCount(), 46000u);
    EXPECT_LT(w.runnerCount(), 50000u);
    EXPECT_EQ(w.meetingDays().size(), 96u);
}

TEST(JVGenWorld, OptionsOutOfRangeAreRefused)
{
    // Each case starts from default options and changes one thing, so that change alone must make
    // the World constructor throw.
    const auto bad = [](auto change) {
        WorldOptions o;
        change(o);
        return o;
    };
    const WorldOptions cases[] = {
        bad([](WorldOptions& o) { o.firstYear = 1985; }),    bad([](WorldOptions& o) { o.lastYear = 2019; }),
        bad([](WorldOptions& o) { o.daysPerYear = 0; }),     bad([](WorldOptions& o) { o.coursesPerDay = 4; }),
        bad([](WorldOptions& o) { o.racesPerCourse = 13; }), bad([](WorldOptions& o) { o.maxRunners = 19; }),
        bad([](WorldOptions& o) { o.minRunners = 15; }),
        bad([](WorldOptions& o) { o.fixtureRunners = 19; o.fixturePastRuns = 20; }),
        bad([](WorldOptions& o) { o.fixtureRunners = 18; o.fixturePastRuns = 4; }),
        bad([](WorldOptions& o) { o.fixtureRunners = 18; o.fixturePastRuns = 60; }),  // too few meeting days
        bad([](WorldOptions& o) { o.smallFieldRunners = 1; }),
        bad([](WorldOptions& o) { o.specialNominees = 301; }),
    };
    for (const WorldOptions& o : cases) EXPECT_THROW(World{o}, std::invalid_argument);
}

// The race card's fixture: a full field whose horses each ran often, at
// home and abroad, on both surfaces, once in a dead heat and after a long rest.
TEST(JVGenWorld, FixtureRaceAndTheLastDaysCases)
{
    WorldOptions o;
    o.seed = 3;
    o.firstYear = 2022;
    o.lastYear = 2023;
    o.daysPerYear = 26;
    o.coursesPerDay = 3;
    o.racesPerCourse = 12;
    o.fixtureRunners = 18;
    o.fixturePastRuns = 20;
    o.smallFieldRunners = 4;
    o.specialNominees = 30;
    const World w(o);
    // A negative fixtureRace means there is no fixture, so the test stops there.
    ASSERT_GE(w.fixtureRace(), 0);
    const Race& fixture = w.races()[static_cast<size_t>(w.fixtureRace())];
    EXPECT_EQ(fixture.date, w.meetingDays().back());
    ASSERT_EQ(fixture.runners.size(), 18u);
    std::set<char> kinds;
    int deadHeats = 0, otherSurface = 0, longRests = 0;
    for (const Runner& u : fixture.runners) {
        const Horse& h = w.horses()[static_cast<size_t>(u.horse)];
        SCOPED_TRACE(h.code);
        EXPECT_TRUE(u.starts());
        // Each fixture horse has 20 past runs plus the fixture itself, which comes last.
        ASSERT_EQ(h.runs.size(), 21u);
        EXPECT_EQ(h.runs.back().race, w.fixtureRace());
        int later = fixture.dayNumber;
        // Walks the past runs from newest to oldest: k-- > 0 starts at size - 2, skipping the
        // fixture, and stops after 0; later holds the day of the run after the current one.
        for (size_t k = h.runs.size() - 1; k-- > 0;) {
            const Race& r = w.races()[static_cast<size_t>(h.runs[k].race)];
            const Runner& run = r.runners[static_cast<size_t>(h.runs[k].runner)];
            EXPECT_GT(run.kakutei, 0) << r.code();
            if (r.foreign) kinds.insert(r.foreign);
            deadHeats += run.dochaku;
            otherSurface += r.turf() != fixture.turf();
            // A gap of 60 days or more before the next run counts as a long rest, and at least 18
            // are needed across the field.
            longRests += later - r.dayNumber >= 60;
            later = r.dayNumber;
        }
    }
    EXPECT_EQ(kinds, (std::set<char>{'A', 'B'}));
    EXPECT_GE(deadHeats, 1);
    EXPECT_GT(otherSurface, 0);
    EXPECT_GE(longRests, 18);
    // Races abroad: results at their own stage, nothing sold, no schedule.
    for (const Race& r : w.races()) {
        if (!r.foreign) continue;
        // A race abroad carries its foreign char in place of the stage digit, even when stage 2 is
        // asked for, and has no odds, payouts or day schedule.
        EXPECT_EQ(raceRecords(w, r, "RA", '7').front().substr(0, 3), std::string("RA") + r.foreign);
        EXPECT_EQ(raceRecords(w, r, "SE", '2').front().substr(0, 3), std::string("SE") + r.foreign);
        EXPECT_TRUE(raceRecords(w, r, "O1", '7').empty());
        EXPECT_TRUE(raceRecords(w, r, "HR", '7').empty());
        EXPECT_TRUE(dayRecords(w, r.date, "YS", '7').empty());
    }
    // The last day's first race: a small field; its first special race 30 nominations.
    const std::vector<int> last = w.racesOf(w.meetingDays().back());
    EXPECT_EQ(w.races()[static_cast<size_t>(last.front())].runners.size(), 4u);
    int specials = 0;
    for (int i : last) {
        const Race& r = w.races()[static_cast<size_t>(i)];
        // A negative unweighedNominee marks a race that is not special.
        if (r.unweighedNominee < 0) continue;
        ++specials;
        EXPECT_FALSE(r.unregisteredNominee.empty());
        // Runners, extra nominees and one more nominee must add up to the 30 set by
        // specialNominees.
        EXPECT_EQ(r.runners.size() + r.extraNominees.size() + 1, 30u);
        const std::string tk = dayRecords(w, r.date, "TK", '2').front();
        EXPECT_EQ(tk.substr(0, 3), "TK2");
    }
    // Only one special race is held on the last day.
    EXPECT_EQ(specials, 1);
}

// The sample world a user walks: weekends up to today's week with results,
// this week's carded, the next one's entries, and horses with a history.
TEST(JVGenWorld, AroundTodayEveryWeekendWithHistory)
{
    WorldOptions o;
    o.today = dayNumber("20261215");  // a Tuesday
    o.weeks = 20;
    o.racesPerCourse = 12;
    const World w(o);
    const std::vector<std::string> days = w.meetingDays();
    // 44 meeting days make 22 weekends from 20260801; the last four are this week's 20261219 and
    // 20261220 and next week's 20261226 and 20261227.
    ASSERT_EQ(days.size(), 44u);
    EXPECT_EQ(days.front(), "20260801");
    EXPECT_EQ(days[days.size() - 4], "20261219");
    EXPECT_EQ(days.back(), "20261227");
    // The days alternate Saturday and Sunday, so weekday gives 6 at even indexes and 0 at odd
    // ones.
    for (size_t i = 0; i < days.size(); ++i) EXPECT_EQ(weekday(dayNumber(days[i])), i % 2 ? 0 : 6) << days[i];

    // Most runners of this week's cards ran five times before.
    int runners = 0, withFive = 0;
    for (const std::string day : {"20261219", "20261220"})
        for (int r : w.racesOf(day))
            for (const Runner& runner : w.races()[static_cast<size_t>(r)].runners) {
                const Horse& h = w.horses()[static_cast<size_t>(runner.horse)];
                int before = 0;
                // Dates are YYYYMMDD strings, so a string comparison counts the runs on earlier
                // days.
                for (const RunRef& run : h.runs) before += w.races()[static_cast<size_t>(run.race)].date < day;
                ++runners;
                withFive += before >= 5;
            }
    // More than half of this weekend's runners must have five or more earlier runs.
    EXPECT_GT(withFive * 2, runners) << withFive << " of " << runners;
}

TEST(JVGenFiles, OneTypePerFileInTimeStampOrder)
{
    const World& w = smallWorld();
    const struct {
        Grouping grouping;
        size_t files;
    } cases[] = {{Grouping::Year, 6}, {Grouping::Month, 12}, {Grouping::Week, 12}, {Grouping::Day, 24}};
    for (const auto& c : cases) {
        StoreOptions o;
        o.grouping = c.grouping;
        const auto files = storeFiles(w, o);
        EXPECT_EQ(files.size(), c.files);
        std::set<std::string> names;
        size_t ra = 0, se = 0;
        for (size_t i = 0; i < files.size(); ++i) {
            const StoreFile& f = files[i];
            if (i) {
                // Stamps must strictly increase from file to file.
                EXPECT_LT(files[i - 1].stamp, f.stamp);
            }
            EXPECT_TRUE(names.insert(f.name).second);
            EXPECT_TRUE(isJVFileName(f.name));
            // Every record in a file shares the two-letter type of its first one.
            for (const std::string& r : f.records) EXPECT_EQ(r.substr(0, 2), f.records.front().substr(0, 2));
            (f.records.front().substr(0, 2) == "RA" ? ra : se) += f.records.size();
        }
        EXPECT_EQ(ra, w.races().size());
        EXPECT_EQ(se, w.runnerCount());
    }
    StoreOptions years;
    // Restricting to year 2021, type SE and yearly files leaves one file.
    years.firstYear = years.lastYear = 2021;
    years.types = {"SE"};
    years.grouping = Grouping::Year;
    const auto only = storeFiles(w, years);
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].stamp.substr(0, 4), "2021");
    EXPECT_EQ(only[0].name.substr(0, 12), "RACE_SE7_202");

    // splitFile cuts one file into three parts that together hold all its records, with increasing
    // stamps and distinct names.
    const auto parts = splitFile(only[0], 3);
    ASSERT_EQ(parts.size(), 3u);
    size_t n = 0;
    for (const StoreFile& p : parts) n += p.records.size();
    EXPECT_EQ(n, only[0].records.size());
    EXPECT_LT(parts[0].stamp, parts[2].stamp);
    EXPECT_NE(parts[0].name, parts[1].name);
}

TEST(JVGenFiles, StagesOfARaceComeInTheOrderTheyAreMade)
{
    const World& w = smallWorld();
    // Gives the stamp of the first file for one stage and type, over years up to 2020.
    auto stamp = [&](char stage, const char* type) {
        StoreOptions o;
        o.stage = stage;
        o.types = {type};
        o.lastYear = 2020;
        return storeFiles(w, o).front().stamp;
    };
    EXPECT_LT(stamp('1', "SE"), stamp('2', "RA"));
    EXPECT_EQ(stamp('2', "RA"), stamp('2', "SE"));  // one stamp: the reader takes the RA name first
    EXPECT_LT(stamp('2', "SE"), stamp('7', "RA"));
    const auto refused = [&](const std::string& time, const std::string& type, const std::string& spec) {
        StoreOptions o;
        o.time = time;
        o.types = {type};
        o.spec = spec;
        EXPECT_THROW(storeFiles(w, o), std::invalid_argument) << time << " " << type << " " << spec;
    };
    // A time of 2500 is refused, and so is a valid time with an unknown type.
    refused("2500", "RA", "RACE");
    refused("180000", "ZZ", "RACE");
    refused("180000", "WH", "");  // sent in real time only
}

TEST(JVGenFiles, WrittenFilesComeBackThroughTheFileJVLink)
{
    const World& w = smallWorld();
    const std::string root = makeTempDir("jvgen");
    StoreOptions o;
    o.grouping = Grouping::Year;
    const auto files = storeFiles(w, o);
    for (const StoreFile& f : files) writeStoreFile(root, f);

    JVFaultPlan plan;
    FileJVLink link(root, &plan);
    // Init and Open return 0 on success.
    ASSERT_EQ(link.Init("KT100001/KT200001/KVRO_TARLY/Ver0.0.0"), 0);
    int readCount = 0, downloadCount = 0;
    std::string last;
    // Opening RACE from 20210000000000 with option 4 reports four files to read and the last
    // file's stamp; the first two year files fall before that time, so reading starts at index 2.
    ASSERT_EQ(link.Open("RACE", "20210000000000", 4, readCount, downloadCount, last), 0);
    EXPECT_EQ(readCount, 4);
    EXPECT_EQ(last, files.back().stamp);
    size_t fileIndex = 2, recordIndex = 0;
    for (;;) {
        std::string rec, name;
        // Gets returns 0 at the end, -1 at the end of each file with that file's name, and
        // otherwise the record's length.
        const int rc = link.Gets(rec, name);
        if (rc == 0) break;
        ASSERT_LT(fileIndex, files.size());
        if (rc == -1) {
            // At a file boundary, every record of that file must already have been read.
            EXPECT_EQ(recordIndex, files[fileIndex].records.size());
            EXPECT_EQ(name, files[fileIndex].name);
            ++fileIndex;
            recordIndex = 0;
            continue;
        }
        ASSERT_GT(rc, 0);
        EXPECT_EQ(rec, files[fileIndex].records[recordIndex++]);
        EXPECT_EQ(static_cast<size_t>(rc), rec.size());
    }
    // Every written file from the start index onward must have been read.
    EXPECT_EQ(fileIndex, files.size());
}

TEST(JVGenFiles, DamagedInput)
{
    const World& w = smallWorld();
    const Race& race = w.races().front();
    const std::string ra = raRecord(w, race, '7').bytes();

    // shortRecord keeps the first 598 bytes and ends with CR LF, giving the 600 bytes asked for.
    const std::string shortRa = shortRecord(ra, 600);
    EXPECT_EQ(shortRa.size(), 600u);
    EXPECT_EQ(shortRa.substr(0, 598), ra.substr(0, 598));
    EXPECT_EQ(shortRa.substr(598), "\r\n");

    // withBadDigits writes non-digits into the named field: kyori at 697 becomes 1x1x, and the
    // bytes before it stay the same.
    const std::string bad = withBadDigits(ra, "kyori");
    EXPECT_EQ(bad.substr(697, 4), "1x1x");
    EXPECT_EQ(bad.substr(0, 697), ra.substr(0, 697));
    // Lap slot 2 starts at 890 + 2*3 = 896, and the given text is padded with a space to its
    // three-byte width.
    EXPECT_EQ(withBadDigits(ra, "lap", 2, " 9").substr(896, 3), " 9 ");

    StoreOptions o;
    o.types = {"RA"};
    const StoreFile file = storeFiles(w, o).front();
    // Inserting a record of another type at index 1 moves the former second record to index 2.
    const StoreFile mixed = withForeignRecord(file, 1, seRecord(w, race, race.runners[0], '7').bytes());
    ASSERT_EQ(mixed.records.size(), file.records.size() + 1);
    EXPECT_EQ(mixed.records[1].substr(0, 2), "SE");
    EXPECT_EQ(mixed.records[2], file.records[1]);

    // A length of 1 is refused, and so is damage to a record that starts with an unknown type.
    EXPECT_THROW(shortRecord(ra, 1), std::invalid_argument);
    EXPECT_THROW(withBadDigits("ZZ12", "kyori"), std::invalid_argument);
}

TEST(JVGenFiles, NamesUnfitForAPathAreRefused)
{
    const std::string root = makeTempDir("jvgen_bad");
    // Each case has one bad part: a spec leaving the root, a four-digit stamp, a file name with a
    // parent step or a slash, or the wrong extension.
    const StoreFile cases[] = {
        {"../x", "20210101000000", "a.jvd", {}},    {"RACE", "2021", "a.jvd", {}},
        {"RACE", "20210101000000", "../a.jvd", {}}, {"RACE", "20210101000000", "a/b.jvd", {}},
        {"RACE", "20210101000000", "a.txt", {}},
    };
    for (const StoreFile& f : cases) EXPECT_THROW(writeStoreFile(root, f), std::invalid_argument) << f.relativePath();
    EXPECT_THROW(writeRealtimeFile(root, "0B12", "../../etc", 0, {}), std::invalid_argument);
    EXPECT_THROW(writeVideoList(root, false, {"../x"}), std::invalid_argument);
    // The root must still be empty, so every call refused before writing anything.
    EXPECT_TRUE(fs::is_empty(root));
}

TEST(JVGenTool, WritesAFolderAndRefusesBadArguments)
{
    const std::string root = makeTempDir("jvgen_cli");
    std::string out;
    // runProcess returns the tool's exit code and collects its output in out; this run covers two
    // years with yearly files, video lists, one realtime series and one damage.
    ASSERT_EQ(runProcess({binPath("jvgen"), "--out", root, "--years", "2021-2022", "--days", "2", "--races", "3",
                          "--group", "year", "--video", "2", "--realtime", "0B12:20210109", "--damage", "short:1"},
                         {}, &out),
              0)
        << out;
    EXPECT_NE(out.find("races"), std::string::npos);
    int stored = 0;
    for (const auto& e : fs::directory_iterator(fs::path(root) / "store" / "RACE")) stored += e.is_regular_file();
    // Yearly files over two years must leave four files under store/RACE.
    EXPECT_EQ(stored, 4);
    EXPECT_TRUE(fs::exists(fs::path(root) / "video" / "paddock.txt"));
    EXPECT_FALSE(fs::is_empty(fs::path(root) / "realtime" / "0B12"));

    // Each argument list has one fault, and every one must end with exit code 2.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--years", "2021"},  // no --out
             {"--out", root, "--races", "x"},
             {"--out", root, "--group", "decade"},
             {"--out", root, "--courses", "5"},
             {"--out", root, "--spec", "../.."},
             {"--out", root, "--damage", "melt:1"},
         }) {
        std::vector<std::string> argv = {binPath("jvgen")};
        argv.insert(argv.end(), args.begin(), args.end());
        EXPECT_EQ(runProcess(argv, {}, &out), 2) << args.back();
    }
}

}  // namespace

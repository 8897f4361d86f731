// A small consistent racing world built from a seed: meeting days, races,
// runners with results, horses that run again, jockeys, trainers, owners,
// breeders, the horses' pedigrees and sales, schedules, special entries,
// WIN5 and the notices of race day (weather, scratches, jockey, start time
// and course changes). The same options always give the same world.
//
// Every meeting day carries one of each notable case, so that the files of
// any single day hold every record type and its edge cases: a dead heat for
// first and one for third, a horse scratched after the sale opened (refunds,
// "*" odds) and one excluded by the stewards, a weight of 999, a jockey
// change, a start-time change, a course change, a weather change announced
// at 14:05 and a going change, a trifecta without a winning ticket (special
// payout), a course record, and a special-entry record without nominations
// (but in a world around a day, the sample a person walks, where every
// special entry names a race that is run). No two people share a name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jvgen {

struct WorldOptions {
    std::uint64_t seed = 1;
    int firstYear = 2020;
    int lastYear = 2022;
    int daysPerYear = 4;     // meeting days, Saturdays and Sundays
    int coursesPerDay = 2;   // 1 to 3
    int racesPerCourse = 6;  // 1 to 12
    int minRunners = 8;      // 2 to 18
    int maxRunners = 14;
    // The fixture race (0: none): a race of `fixtureRunners` horses on the
    // last meeting day (the first course's second race from the end), each
    // of which ran `fixturePastRuns` times before it: on the JRA weekends
    // before, once in a local and once in an overseas race (the Wednesday
    // before a weekend it skips), with a rest of 60 days or more, and one of
    // them in a dead heat.
    int fixtureRunners = 0;  // 2 to 18
    int fixturePastRuns = 0;  // 5 to 60
    // The last meeting day's first race has this many runners, so that some
    // bet types are not sold (0: as drawn; 2 to 18).
    int smallFieldRunners = 0;
    // The last meeting day's first special race has this many nominations
    // (its runners, horses that did not run, the one not yet registered and
    // one whose weight is not set yet); 0: as drawn.
    int specialNominees = 0;

    // Cases of the race card's compact pages, all on the last meeting day
    // (0: none). Its last race has `lastRaceRunners` runners (2 to 18); its
    // last special race, other than the first, `lastSpecialNominees`
    // nominations, its runners among them (2 to 300); race `cardChangesRace`
    // (1 to 12) of its last course has a jockey change and a start-time
    // change announced after its card.
    int lastRaceRunners = 0;
    int lastSpecialNominees = 0;
    int cardChangesRace = 0;

    // A world around a day (day number; 0: the years above): every Saturday
    // and Sunday of the `weeks` weeks before the week of `today` (Monday to
    // Sunday), of that week and of the next; the years follow from them.
    int today = 0;
    int weeks = 8;  // 1 to 100
    // The Saturday of today's week.
    int todaysSaturday() const;

    // The sample world a person walks around `today` (a day number): seed 1,
    // the 20 weeks before today's week, two courses of twelve races a day.
    static WorldOptions sample(int today);
    // The race card's world: three courses of twelve races a day, and the
    // fixture race of 18 runners with 20 past runs each.
    static WorldOptions raceCard(int firstYear, int lastYear, int daysPerYear);
    // About one year of the data service: 3,456 races and some 48,000 runners.
    static WorldOptions fullYear(int year, std::uint64_t seed = 1);
    // Throws std::invalid_argument when a value is out of range.
    void check() const;
};

struct Person {
    std::string code;       // 5 digits
    std::string name;       // full name, UTF-8
    std::string shortName;  // at most 4 characters
    int touzai = 1;         // 1 Miho, 2 Ritto
    int minarai = 0;        // apprentice code
    std::string kana;       // reading, half-width katakana
    std::string latin;      // "Given Surname"
    std::string birthday;   // yyyymmdd
    std::string licensed;   // yyyymmdd
    int trainer = -1;       // a jockey's stable, -1 freelance
};

struct Owner {
    std::string code;  // 6 digits
    std::string name;
    std::string fukuiro;    // racing colours
    std::string nameShort;  // without the corporate form
    std::string kana;
    std::string latin;
};

struct Breeder {
    std::string code;  // 8 digits
    std::string name;
    std::string nameShort;
    std::string kana;
    std::string latin;
    std::string location;
};

// A sire or dam; three generations of them stand behind every race horse.
struct BreedingHorse {
    std::string code;  // 10-digit breeding number
    std::string name;  // katakana
    std::string kana;
    std::string latin;
    int birthYear = 0;
    int sex = 1;  // 1 male, 2 female
    std::string keiro;
    int mochikomi = 0;  // 0 bred in Japan, 3 imported
    int importYear = 0;
    std::string sanchi;
    int father = -1, mother = -1;  // breeding horses; -1 unknown
};

struct Sale {
    std::string marketCode;  // 6 digits
    std::string organiser;
    std::string market;
    std::string firstDay, lastDay;  // yyyymmdd
    int age = 1;
    long long price = 0;  // yen
};

struct RunRef {
    int race;
    int runner;
};

struct Horse {
    std::string code;  // 10 digits: birth year, 1, serial
    std::string name;  // katakana
    int sex = 1;       // 1 colt, 2 filly, 3 gelding
    std::string keiro;
    int birthYear = 0;
    int trainer = 0;
    int owner = 0;
    int ability = 0;
    int weight = 0;  // last body weight, kg
    int wins = 0;
    int restUntil = 0;         // day number before which it does not run
    std::vector<RunRef> runs;  // in date order
    // Master data
    std::string birthday;    // yyyymmdd
    std::string kana;        // half-width katakana
    std::string latin;       // Latin letters
    std::string registered;  // yyyymmdd
    int retiredDay = -1;     // day number of the deregistration, -1 none
    int father = -1, mother = -1;
    int breeder = 0;
    std::string sanchi;
    std::string yurai;        // meaning of the name
    std::vector<Sale> sales;  // usually none or one
};

struct Runner {
    int horse = 0;
    int wakuban = 0;
    int umaban = 0;
    int barei = 0;
    int jockey = 0;  // who rides: after a jockey change the new one
    int trainer = 0;
    int owner = 0;
    int futan = 0;  // 0.1 kg
    int blinker = 0;
    int weight = 0;            // kg; 0 not weighed, 999 weighing failed
    bool weightKnown = false;  // false on the horse's first run: no change
    int zougen = 0;
    int ijou = 0;                     // 0 none, 1 scratched, 3 excluded by the stewards, 4 did not finish
    bool scratchedAfterSale = false;  // 1 and 3: bets were sold and are refunded
    int nyusen = 0;                   // 0 when not placed
    int kakutei = 0;
    int dochaku = 0;        // 1: in a dead heat
    int dochakuTousuu = 0;  // other horses in that dead heat
    int time = 0;           // 0.1 s, 0 none
    std::string chakusa;    // margin code to the horse in front, 3 characters
    int corners[4] = {0, 0, 0, 0};
    int odds = 0;  // 0.1
    int ninki = 0;
    long long honshoukin = 0;  // 100 yen
    int last3f = 0;
    int last4f = 0;
    int aite = -1;   // rival horse, -1 none
    int timesa = 0;  // 0.1 s
    int recordKubun = 0;
    // A jockey change: the card's jockey and weight; -1 none.
    int bcJockey = -1;
    int bcFutan = 0;
    bool starts() const { return ijou != 1 && ijou != 2 && ijou != 3; }
};

struct Race {
    std::string date;   // yyyymmdd
    int dayNumber = 0;  // days since 1970-01-01
    int youbi = 1;
    std::string place;
    int kai = 1;
    int nichi = 1;
    int racenum = 1;
    int tokubetsuNum = 0;
    std::string hondai, fukudai, kakkonai;
    std::string hondaiEng;
    std::string ryakusho10, ryakusho6, ryakusho3;
    int nameKubun = 0;
    int kaizi = 0;
    char grade = ' ';
    std::string shubetsu;
    std::string kigou;
    int juuryou = 0;
    std::string jouken[5];
    int kyori = 0;
    std::string track;
    std::string courseKubun;
    long long honshoukin[7] = {};
    long long fukashoukin[5] = {};
    std::string hassou;  // hhmm
    int tenkou = 0, siba = 0, dirt = 0;
    std::vector<int> laps;  // 0.1 s per section
    int first3f = 0, first4f = 0, last3f = 0, last4f = 0;
    int cornerNum[4] = {0, 0, 0, 0};
    std::string tsuukajun[4];
    std::vector<Runner> runners;  // by horse number
    int recordKubun = 0;          // 2: a course record was set
    // 'A' a local race, 'B' an overseas one: run outside the JRA, its race
    // and runner records carry that stage and it has no other records; 0 a
    // JRA race.
    char foreign = 0;
    // Changes announced on race day; the card shows the earlier values.
    std::string bcHassou;  // earlier start time, empty none
    std::string bcTrack;   // earlier track, empty none
    int bcKyori = 0;
    bool noWinningTrifecta = false;  // no ticket on the winning trifecta: special payout
    // Special entries: horses nominated that did not run, and one not yet
    // registered (empty name: none).
    std::vector<int> extraNominees;
    std::string unregisteredNominee;
    int unweighedNominee = -1;  // a nominated horse (of extraNominees) whose weight is not set yet

    std::string code() const;  // year, month-day, course, race number: 12 characters
    int year() const;
    bool jump() const { return shubetsu == "18" || shubetsu == "19"; }
    bool turf() const { return track < "23"; }
    int started() const;
};

// A weather or going notice of a course's meeting day.
struct WeatherNotice {
    std::string date;  // yyyymmdd
    std::string place;
    int kai = 1, nichi = 1;
    std::string time;  // hhmm of the announcement
    int kind = 1;      // 1 first state, 2 weather changed, 3 going changed
    int tenkou = 0, siba = 0, dirt = 0;
    int bcTenkou = 0, bcSiba = 0, bcDirt = 0;  // 0 for the first state
};

struct Win5 {
    std::string date;
    int legs[5] = {};  // race indices, in start order
    long long tickets = 0;
    long long alive[5] = {};  // tickets still winning after each leg
    long long carryStart = 0, carryEnd = 0;
};

class World {
public:
    explicit World(const WorldOptions& options);
    const WorldOptions& options() const { return options_; }
    const std::vector<Race>& races() const { return races_; }  // by date, course, race number
    const std::vector<Horse>& horses() const { return horses_; }
    const std::vector<Person>& jockeys() const { return jockeys_; }
    const std::vector<Person>& trainers() const { return trainers_; }
    const std::vector<Owner>& owners() const { return owners_; }
    const std::vector<Breeder>& breeders() const { return breeders_; }
    const std::vector<BreedingHorse>& breedingHorses() const { return breeding_; }
    const std::vector<WeatherNotice>& weatherNotices() const { return weather_; }  // by date, course, time
    const std::vector<Win5>& win5s() const { return win5_; }                       // by date
    // Special races nominated on a meeting day that drew no nominations: not
    // run, so not in races(); none in a world around a day.
    const std::vector<Race>& unheldRaces() const { return unheld_; }
    std::vector<std::string> meetingDays() const;
    size_t runnerCount() const;
    // Indices of the races of a day (empty for a day without races).
    std::vector<int> racesOf(const std::string& date) const;
    // The horse's ancestors in the order of the pedigree fields: father,
    // mother, their parents, then the great-grandparents; -1 unknown.
    std::vector<int> pedigree(int horse) const;
    const Win5* win5Of(const std::string& date) const;
    // Index of the fixture race in races(), -1 without one.
    int fixtureRace() const { return fixtureRace_; }
    // Whether the race's final results are delivered: around a day, the
    // races before the Saturday of its week (aroundToday); else every race.
    bool hasResults(const Race& race) const;

private:
    WorldOptions options_;
    std::vector<Race> races_;
    std::vector<Horse> horses_;
    std::vector<Person> jockeys_, trainers_;
    std::vector<Owner> owners_;
    std::vector<Breeder> breeders_;
    std::vector<BreedingHorse> breeding_;
    std::vector<WeatherNotice> weather_;
    std::vector<Win5> win5_;
    std::vector<Race> unheld_;
    int fixtureRace_ = -1;
    friend class WorldBuilder;
};

// Calendar helpers.
int dayNumber(int year, int month, int day);
int dayNumber(const std::string& yyyymmdd);
std::string dateText(int dayNumber);  // yyyymmdd
int weekday(int dayNumber);           // 0 Sunday
// hhmm plus minutes.
std::string addMinutes(const std::string& hhmm, int minutes);

}  // namespace jvgen

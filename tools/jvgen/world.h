// A small consistent racing world built from a seed: meeting days, races,
// runners with results, horses that run again, jockeys, trainers, owners.
// The same options always give the same world.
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
};

struct Owner {
    std::string code;  // 6 digits
    std::string name;
    std::string fukuiro;  // racing colours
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
};

struct Runner {
    int horse = 0;
    int wakuban = 0;
    int umaban = 0;
    int barei = 0;
    int jockey = 0;
    int trainer = 0;
    int owner = 0;
    int futan = 0;  // 0.1 kg
    int blinker = 0;
    int weight = 0;            // kg; 0 not weighed
    bool weightKnown = false;  // false on the horse's first run: no change
    int zougen = 0;
    int ijou = 0;    // 0 none, 1 scratched, 4 did not finish
    int nyusen = 0;  // 0 when not placed
    int kakutei = 0;
    int time = 0;         // 0.1 s, 0 none
    std::string chakusa;  // margin code to the horse in front, 3 characters
    int corners[4] = {0, 0, 0, 0};
    int odds = 0;  // 0.1
    int ninki = 0;
    long long honshoukin = 0;  // 100 yen
    int last3f = 0;
    int last4f = 0;
    int aite = -1;   // rival horse, -1 none
    int timesa = 0;  // 0.1 s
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

    std::string code() const;  // year, month-day, course, race number: 12 characters
    int year() const;
    bool jump() const { return shubetsu == "18" || shubetsu == "19"; }
    int started() const;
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
    std::vector<std::string> meetingDays() const;
    size_t runnerCount() const;

private:
    WorldOptions options_;
    std::vector<Race> races_;
    std::vector<Horse> horses_;
    std::vector<Person> jockeys_, trainers_;
    std::vector<Owner> owners_;
    friend class WorldBuilder;
};

// Calendar helpers.
int dayNumber(int year, int month, int day);
std::string dateText(int dayNumber);  // yyyymmdd
int weekday(int dayNumber);           // 0 Sunday

}  // namespace jvgen

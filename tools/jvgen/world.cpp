/*
 * Builds a simulated racing world out of WorldOptions, the same for the same options and seed:
 * calendar helpers, option presets and checks, queries on the finished World, and the WorldBuilder
 * that fills it. The World constructor settles the years and checks the options; build() then
 * makes the people, plans the fixture horses' runs, walks every meeting day year by year adding,
 * running and annotating races, and ends with breeders, breeding horses and horse details. Races
 * are appended in date order, which World::racesOf and meetingDays rely on. Two splitmix64 streams
 * feed the builder: one for the races, one for everything else.
 */
#include "world.h"

#include "reading.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>
#include <stdexcept>

namespace jvgen {

int dayNumber(int y, int m, int d)
{
    // Days from civil (proleptic Gregorian), 1970-01-01 is 0.
    y -= m <= 2;
    // The year is shifted to begin in March, so the leap day falls last; era counts 400-year
    // cycles of 146097 days, rounded down for negative years. Trace for 1970-01-01: y becomes
    // 1969, era 4, yoe 369, doy 306 (January 1 counted from March), doe 135080, and 4 × 146097 +
    // 135080 − 719468 = 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string dateText(int z)
{
    // The inverse of dayNumber: day 0 is moved to a March-based epoch, 400-year eras are split
    // off, then the year of the era and the March-based day of the year are found, and the month
    // is turned back to January-based, adding one to the year for January and February. Day 0
    // gives "19700101".
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp + (mp < 10 ? 3 : -9);
    const int y = yoe + era * 400 + (m <= 2);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
    return buf;
}

// 0 is Sunday and 6 Saturday: day 0 gives (0 + 11) % 7 = 4, a Thursday, and day 2 gives 6. The
// added 11 keeps the result non-negative for days before 1970, where z % 7 is negative.
int weekday(int z) { return ((z % 7) + 11) % 7; }  // 1970-01-01 was a Thursday

int dayNumber(const std::string& d)
{
    // Expects exactly eight characters, yyyymmdd; std::stoi throws std::invalid_argument when a
    // part does not begin with a digit.
    if (d.size() != 8) throw std::invalid_argument("not a date: " + d);
    return dayNumber(std::stoi(d.substr(0, 4)), std::stoi(d.substr(4, 2)), std::stoi(d.substr(6, 2)));
}

std::string addMinutes(const std::string& hhmm, int minutes)
{
    // Adds minutes to an hhmm time and wraps at midnight: "2355" plus 10 is 1445 minutes, written
    // "0005".
    const int t = std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(2, 2)) + minutes;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d", t / 60 % 24, t % 60);
    return buf;
}

WorldOptions WorldOptions::fullYear(int year, std::uint64_t seed)
{
    // One whole calendar year at full size: 96 meeting days, three courses of twelve races, 10 to
    // 18 runners, and no today.
    WorldOptions o;
    o.seed = seed;
    o.firstYear = o.lastYear = year;
    o.daysPerYear = 96;
    o.coursesPerDay = 3;
    o.racesPerCourse = 12;
    o.minRunners = 10;
    o.maxRunners = 18;
    return o;
}

WorldOptions WorldOptions::sample(int today)
{
    // A world around `today`: 20 weekends before today's Saturday plus that weekend and the next,
    // two courses of twelve races; the World constructor derives firstYear and lastYear from
    // today.
    WorldOptions o;
    o.seed = 1;
    o.today = today;
    o.weeks = 20;
    o.coursesPerDay = 2;
    o.racesPerCourse = 12;
    return o;
}

WorldOptions WorldOptions::raceCard(int firstYear, int lastYear, int daysPerYear)
{
    // A range of years whose last meeting day holds a fixture race of 18 runners, each with 20
    // past runs; ordinary fields have 12 to 18.
    WorldOptions o;
    o.seed = 14;
    o.firstYear = firstYear;
    o.lastYear = lastYear;
    o.daysPerYear = daysPerYear;
    o.coursesPerDay = 3;
    o.racesPerCourse = 12;
    o.minRunners = 12;
    o.maxRunners = 18;
    o.fixtureRunners = 18;
    o.fixturePastRuns = 20;
    return o;
}

// Saturday of the Monday-to-Sunday week that holds today: (weekday + 6) % 7 is the days since
// Monday, so a Wednesday goes back 2 and forward 5, and a Sunday back 6 and forward 5, landing on
// the day before.
int WorldOptions::todaysSaturday() const { return today - (weekday(today) + 6) % 7 + 5; }

void WorldOptions::check() const
{
    // Throws std::invalid_argument with the message of the first rule broken. Several feature
    // fields accept 0 to mean the feature is off; only a non-zero value must lie in its range.
    auto need = [](bool ok, const char* what) {
        if (!ok) throw std::invalid_argument(what);
    };
    need(firstYear >= 1986 && lastYear <= 2099 && firstYear <= lastYear,
         "years must lie in 1986 to 2099, first <= last");
    need(daysPerYear >= 1 && daysPerYear <= 100, "meeting days per year must lie in 1 to 100");
    need(coursesPerDay >= 1 && coursesPerDay <= 3, "courses per day must lie in 1 to 3");
    need(racesPerCourse >= 1 && racesPerCourse <= 12, "races per course must lie in 1 to 12");
    need(minRunners >= 2 && maxRunners <= 18 && minRunners <= maxRunners, "runners must lie in 2 to 18, min <= max");
    // The fixture fields go together: both 0 for no fixture race, or both within their ranges.
    need((fixtureRunners == 0 && fixturePastRuns == 0) ||
             (fixtureRunners >= 2 && fixtureRunners <= 18 && fixturePastRuns >= 5 && fixturePastRuns <= 60),
         "the fixture race has 2 to 18 runners with 5 to 60 past runs each");
    need(smallFieldRunners == 0 || (smallFieldRunners >= 2 && smallFieldRunners <= 18),
         "the small field has 2 to 18 runners");
    need(specialNominees >= 0 && specialNominees <= 300, "special nominations must lie in 0 to 300");
    need(lastRaceRunners == 0 || (lastRaceRunners >= 2 && lastRaceRunners <= 18),
         "the last race's runners must lie in 2 to 18");
    need(lastSpecialNominees == 0 || (lastSpecialNominees >= 2 && lastSpecialNominees <= 300),
         "the last special race's nominations must lie in 2 to 300");
    // weeks is checked only when today is set, since only the world around a today reads it.
    need(today == 0 || (weeks >= 1 && weeks <= 100), "weeks must lie in 1 to 100");
    // 0 means no race with card changes; otherwise a race number of the last course on the last
    // meeting day, as addCardCases reads it.
    need(cardChangesRace >= 0 && cardChangesRace <= racesPerCourse, "the race with card changes must be a race of the day");
}

std::string Race::code() const
{
    // The date yyyymmdd, the course code and a two-digit race number, so race 9 at course "06"
    // ends in "0609".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d", racenum);
    return date + place + buf;
}

int Race::year() const { return std::stoi(date.substr(0, 4)); }

int Race::started() const
{
    // Counts the runners for which starts() holds, whatever their finish.
    return static_cast<int>(std::count_if(runners.begin(), runners.end(), [](const Runner& r) { return r.starts(); }));
}

std::vector<std::string> World::meetingDays() const
{
    // Relies on races_ being in date order: a date is added only when it differs from the last one
    // kept. Foreign races are skipped, so their weekdays never appear.
    std::vector<std::string> days;
    for (const Race& r : races_)
        if (!r.foreign && (days.empty() || days.back() != r.date)) days.push_back(r.date);
    return days;
}

size_t World::runnerCount() const
{
    // Counts every runner entry, the ones that did not start included.
    size_t n = 0;
    for (const Race& r : races_) n += r.runners.size();
    return n;
}

std::vector<int> World::racesOf(const std::string& date) const
{
    // Binary search for the first race of the date, then the contiguous run of races with it; this
    // holds only because races_ is kept sorted by date. Returns indices into races_, any foreign
    // race of that date included.
    const auto lo = std::lower_bound(races_.begin(), races_.end(), date,
                                     [](const Race& r, const std::string& d) { return r.date < d; });
    std::vector<int> out;
    for (auto it = lo; it != races_.end() && it->date == date; ++it)
        out.push_back(static_cast<int>(it - races_.begin()));
    return out;
}

std::vector<int> World::pedigree(int horse) const
{
    // Fourteen ancestors in a fixed order: sire, dam, the four grandparents (sire's sire, sire's
    // dam, dam's sire, dam's dam), then the eight great-grandparents in the same pattern. Founder
    // breeding horses have -1 parents, and the lambdas pass -1 on, so an unknown ancestor comes
    // out as -1 without indexing breeding_. horses_.at throws std::out_of_range for a bad horse
    // index.
    const Horse& h = horses_.at(static_cast<size_t>(horse));
    auto father = [&](int b) { return b < 0 ? -1 : breeding_[static_cast<size_t>(b)].father; };
    auto mother = [&](int b) { return b < 0 ? -1 : breeding_[static_cast<size_t>(b)].mother; };
    const int f = h.father, m = h.mother;
    const int ff = father(f), fm = mother(f), mf = father(m), mm = mother(m);
    return {f,          m,          ff,         fm,         mf,         mm,         father(ff),
            mother(ff), father(fm), mother(fm), father(mf), mother(mf), father(mm), mother(mm)};
}

bool World::hasResults(const Race& race) const
{
    // Without a today every race has results; around a today only those before today's Saturday,
    // so that weekend and the next are cards only.
    return !options_.today || race.dayNumber < options_.todaysSaturday();
}

const Win5* World::win5Of(const std::string& date) const
{
    // Linear search for the first WIN5 of the date; nullptr on a day without one, such as a
    // Saturday or a day of fewer than five races.
    for (const Win5& w : win5_)
        if (w.date == date) return &w;
    return nullptr;
}

namespace {

// splitmix64: the same sequence on every platform and library.
class Rng {
public:
    // The seed is the state itself; each next() adds the constant and mixes, so every seed gives
    // one fixed sequence.
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Inclusive at both ends: range(1, 3) returns 1, 2 or 3; hi must not lie below lo.
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    // chance(40) is true for 40 of the 100 values 0 to 99.
    bool chance(int percent) { return range(0, 99) < percent; }
    template <class T>
    const T& pick(const std::vector<T>& v)
    {
        // v must not be empty; one next() modulo the size picks the element.
        return v[next() % v.size()];
    }

private:
    std::uint64_t s_;
};

// Position i of each name table goes with position i of its readings and Latin tables; personName,
// makePeople and makeBreeders index them together, so matching tables must keep the same length
// and order.
const std::vector<std::string> kSurnames = {
    "佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "山本", "中村", "小林", "加藤", "吉田", "山田", "佐々木",
    "山口", "松本", "井上", "木村", "林",   "斎藤", "清水", "山崎", "森",   "池田", "橋本", "石川", "前田",
};
// Readings of the surnames and given names, in the same order.
const std::vector<std::string> kSurnameReadings = {
    "サトウ",   "スズキ", "タカハシ", "タナカ", "イトウ",   "ワタナベ", "ヤマモト", "ナカムラ", "コバヤシ",
    "カトウ",   "ヨシダ", "ヤマダ",   "ササキ", "ヤマグチ", "マツモト", "イノウエ", "キムラ",   "ハヤシ",
    "サイトウ", "シミズ", "ヤマザキ", "モリ",   "イケダ",   "ハシモト", "イシカワ", "マエダ",
};
const std::vector<std::string> kGivenReadings = {
    "イチロウ", "ケン",   "ショウ", "ダイスケ", "マコト", "タクヤ", "ユウ", "リョウ", "ツヨシ", "タカシ",
    "ユウキ",   "ヒカル", "ススム", "テツヤ",   "ユタカ", "タケシ", "ユウ", "オサム", "アキラ", "ヒロシ",
};
// Twenty given names, matched position by position with kGivenReadings; two of them share a
// reading.
const std::vector<std::string> kGiven = {"一郎", "健", "翔", "大輔", "誠", "拓也", "優", "亮", "剛", "隆",
                                         "勇気", "光", "進", "哲也", "豊", "武",   "雄", "修", "明", "博"};
const std::vector<std::string> kKana = {
    "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ", "タ", "チ",
    "ツ", "テ", "ト", "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ", "マ", "ミ", "ム", "メ",
    "モ", "ヤ", "ユ", "ヨ", "ラ", "リ", "ル", "レ", "ロ", "ワ", "ガ", "ギ", "グ", "ゲ", "ゴ", "ザ", "ジ",
    "ズ", "ゼ", "ゾ", "ダ", "デ", "ド", "バ", "ビ", "ブ", "ベ", "ボ", "パ", "ピ", "プ", "ペ", "ポ",
};
// Endings appended to some horse names by horseName.
const std::vector<std::string> kKanaTail = {"ン", "ー", "ル", "ス", "ト", "ア"};
const std::vector<std::string> kColours = {"黒", "白", "赤", "青", "緑", "黄", "桃", "紫", "水色", "茶"};
const std::vector<std::string> kPatterns = {"縦縞", "格子", "星散らし", "一本輪", "山形一本輪", "襷", "袖"};
// The empty company form gives a plain name, and its reading and Latin entries are empty as well.
const std::vector<std::string> kOwnerForms = {"株式会社", "有限会社", ""};
const std::vector<std::string> kOwnerWords = {"ホースレーシング", "ファーム", "サラブレッドクラブ", "牧場", "興産"};
const std::vector<std::string> kOwnerFormReadings = {"カブシキガイシャ", "ユウゲンガイシャ", ""};
const std::vector<std::string> kOwnerFormLatin = {" Co., Ltd.", " Ltd.", ""};
const std::vector<std::string> kOwnerWordReadings = {"ホースレーシング", "ファーム", "サラブレッドクラブ", "ボクジョウ",
                                                     "コウサン"};
const std::vector<std::string> kOwnerWordLatin = {"Horse Racing", "Farm", "Thoroughbred Club", "Bokujo", "Kosan"};
const std::vector<std::string> kBreederWords = {"牧場", "ファーム", "スタッド"};
const std::vector<std::string> kBreederWordReadings = {"ボクジョウ", "ファーム", "スタッド"};
const std::vector<std::string> kBreederWordLatin = {"Bokujo", "Farm", "Stud"};
const std::vector<std::string> kLocations = {"日高町",   "新ひだか町", "浦河町",   "新冠町", "様似町",
                                             "えりも町", "平取町",     "むかわ町", "安平町", "千歳市"};
const std::vector<int> kTurfDistances = {1200, 1400, 1600, 1800, 2000, 2200, 2400};
const std::vector<int> kDirtDistances = {1000, 1200, 1400, 1700, 1800, 1900, 2100};
const std::vector<std::string> kAbroad = {"アメリカ", "アイルランド", "イギリス", "フランス", "オーストラリア"};
const std::vector<std::string> kMeanings = {"星", "風", "光", "夢", "希望", "勝利", "翼", "海", "空", "花",
                                            "虹", "雷", "月", "炎", "森",   "川",   "雪", "桜", "鷹", "道"};
// A sale held from a fixed month and day each year; describeHorses draws one for some horses.
struct Market {
    const char* code;
    const char* organiser;
    const char* name;
    int month, day;
};
const Market kMarkets[] = {
    {"110001", "日本競走馬協会", "セレクトセール", 7, 10},
    {"120002", "日高軽種馬農業協同組合", "サマーセール", 8, 20},
    {"120003", "日高軽種馬農業協同組合", "オータムセール", 10, 2},
    {"130004", "ジェイエス", "トレーニングセール", 4, 25},
};

// Kanji and Latin forms of a race-name part. nameRace derives tokubetsuNum from the prefix and
// suffix indices, so the order of these tables fixes the special-race numbers.
struct NamePart {
    const char* kanji;
    const char* latin;
};
const NamePart kNamePrefixes[] = {
    {"若葉", "Wakaba"},   {"白梅", "Shiraume"}, {"紫苑", "Shion"},      {"銀河", "Ginga"},
    {"秋風", "Akikaze"},  {"春雷", "Shunrai"},  {"初霜", "Hatsushimo"}, {"山吹", "Yamabuki"},
    {"朱雀", "Suzaku"},   {"青龍", "Seiryu"},   {"早春", "Soshun"},     {"鳴門", "Naruto"},
    {"浜風", "Hamakaze"}, {"天竜", "Tenryu"},   {"飛鳥", "Asuka"},      {"北斗", "Hokuto"},
};
const NamePart kNameSuffixes[] = {{"特別", "Tokubetsu"}, {"ステークス", "Stakes"}, {"賞", "Sho"}, {"カップ", "Cup"}};

// Courses of the season, by week of the year.
const std::vector<std::string>& seasonCourses(int week)
{
    // Six sets of three course codes, one per block of weeks; coursesPerDay ≤ 3 keeps the index
    // into a set in range. The week comes from meetingDays, always within 0 to 49.
    static const std::vector<std::string> sets[] = {
        {"06", "08", "10"}, {"06", "09", "07"}, {"05", "08", "03"},
        {"01", "02", "04"}, {"06", "09", "07"}, {"05", "08", "10"},
    };
    // Weeks 0–8 take the first set, 9–17 the second, 18–25 the third, 26–34 the fourth, 35–42 the
    // fifth and 43 on the last.
    const int block = week < 9 ? 0 : week < 18 ? 1 : week < 26 ? 2 : week < 35 ? 3 : week < 43 ? 4 : 5;
    return sets[block];
}

// Races at these three course codes get the left-handed track codes.
bool leftHanded(const std::string& place) { return place == "04" || place == "05" || place == "07"; }

// Place of a race number in a full day's card of 12 (the last two races
// keep their places in a shorter card).
int slotOf(int racenum, int racesPerCourse)
{
    // Example for eight races: races 8 and 7 become slots 12 and 11, races 1 to 6 become 1 + (r −
    // 1) × 10 / 6, that is 1, 2, 4, 6, 7 and 9. A one-race card is slot 12; a two-race card slots
    // 11 and 12.
    const int R = racesPerCourse;
    if (R >= 12) return racenum;
    return racenum == R ? 12 : racenum == R - 1 ? 11 : 1 + (racenum - 1) * 10 / std::max(1, R - 2);
}

// Start time in minutes after midnight.
int startMinutes(int slot, int courseIndex) { return 10 * 60 + 5 + (slot - 1) * 30 + courseIndex * 10; }

// First n characters of a text of multi-byte UTF-8 characters.
std::string firstChars(const std::string& s, size_t n)
{
    // Steps over characters by the UTF-8 lead byte: below 0x80 one byte, below 0xE0 two, below
    // 0xF0 three, else four. firstChars("若葉特別", 3) returns the first nine bytes, "若葉特"; a shorter
    // text comes back whole.
    size_t i = 0, chars = 0;
    while (i < s.size() && chars < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++chars;
    }
    return s.substr(0, i);
}

std::string fullWidthNumber(int n)
{
    // Full-width digits: 71 gives "７１", the form nameRace writes the edition in.
    static const char* digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    std::string s;
    for (char c : std::to_string(n)) s += digits[c - '0'];
    return s;
}

// Margin code from the time behind the horse in front.
std::string marginCode(int tenths, Rng& rng)
{
    // Turns the tenths of a second behind the horse in front into a three-character margin code: 0
    // draws one of three codes, 1 one of two, 2 to 15 are fixed, 16 to 20 give "Z  " and more "T
    // ". Both draws use the generator passed in and so move its sequence.
    static const std::vector<std::string> close = {"H  ", "A  ", "K  "};
    switch (tenths) {
        case 0:
            return rng.pick(close);
        case 1:
            return rng.chance(50) ? " 12" : " 34";
        case 2:
            return "1  ";
        case 3:
            return "112";
        case 4:
            return "2  ";
        case 5:
            return "212";
        case 6:
            return "3  ";
        case 7:
            return "312";
        case 8:
            return "4  ";
        case 9:
            return "5  ";
        case 10:
            return "6  ";
        case 11:
            return "7  ";
        case 12:
        case 13:
            return "8  ";
        case 14:
        case 15:
            return "9  ";
        default:
            return tenths <= 20 ? "Z  " : "T  ";
    }
}

// The notable cases of one meeting day: the races (by their place in the
// day, course after course) that carry them.
struct DayPlan {
    // Indices of races within the day, counted course after course: race r of course c is c ×
    // racesPerCourse + r − 1. -1 means no race carries the case.
    int scratch = -1, excluded = -1, weight999 = -1, deadHeatThird = -1, deadHeatWin = -1;
    int jockeyChange = -1, record = -1, noWinningTrifecta = -1;
};

}  // namespace

class WorldBuilder {
public:
    // The races come from the first stream; everything the races do not
    // depend on (masters, the day's notable cases) from the second.
    WorldBuilder(World& w)
        : w_(w), rng_(w.options_.seed * 0x2545F4914F6CDD1Dull + 1), extra_(w.options_.seed * 0x9E3779B97F4A7C15ull + 7)
    {
    }

    void build()
    {
        // People come first: newHorse draws trainers and owners from them and pickRunners draws
        // jockeys.
        makePeople();
        const WorldOptions& o = w_.options_;
        // lastDay_ is the last meeting day of the last year; planFixture and every last-day case
        // compare with it, so it is set before any race exists.
        lastDay_ = meetingDays(o.lastYear).back().first;
        if (o.fixtureRunners) planFixture();
        // foreign_ is ordered by day, so one iterator walks it alongside the meeting days and each
        // local or overseas race is added before the first meeting day after it, keeping races_ in
        // date order.
        auto foreign = foreign_.begin();
        for (int year = o.firstYear; year <= o.lastYear; ++year) {
            // Counts each course's meeting days within the year: the nth day from 0 becomes kai n
            // / 8 + 1 and nichi n % 8 + 1, so a course's ninth day is kai 2, nichi 1.
            std::map<std::string, int> courseDays;
            for (const auto& [day, week] : meetingDays(year)) {
                for (; foreign != foreign_.end() && foreign->first.first < day; ++foreign)
                    addForeignRace(foreign->first.first, foreign->first.second, foreign->second);
                const auto& courses = seasonCourses(week);
                const DayPlan plan = planDay();
                const size_t first = w_.races_.size();
                int index = 0;
                for (int c = 0; c < o.coursesPerDay; ++c) {
                    const std::string& place = courses[c];
                    const int n = courseDays[place]++;
                    for (int r = 1; r <= o.racesPerCourse; ++r)
                        addRace(day, place, n / 8 + 1, n % 8 + 1, r, c, plan, index++);
                }
                // afterDay gets the index of the day's first race; the day's races run from there
                // to the end of races_.
                afterDay(first, plan, courses);
            }
        }
        // These come after all races: the breeder count depends on the number of horses, and every
        // horse, the ones made during the races included, needs parents and details.
        makeBreeders();
        makeBreedingHorses();
        describeHorses();
    }

private:
    // (day number, week of the year) of each meeting day of a year.
    std::vector<std::pair<int, int>> meetingDays(int year)
    {
        const int jan5 = dayNumber(year, 1, 5);
        // The first Saturday on or after January 5: (6 − weekday + 7) % 7 is the days to the next
        // Saturday, 0 when January 5 is one.
        const int firstSaturday = jan5 + (6 - weekday(jan5) + 7) % 7;
        // Around a today: the Saturday and Sunday of each of the `weeks` weekends before today's
        // Saturday, of its own weekend and of the next, kept only when they fall in `year`; the
        // week of the year is clamped to 0–49.
        if (const WorldOptions& o = w_.options_; o.today) {
            std::vector<std::pair<int, int>> days;
            const int saturday = o.todaysSaturday();
            for (int sat = saturday - 7 * o.weeks; sat <= saturday + 7; sat += 7)
                for (int day : {sat, sat + 1})
                    if (std::stoi(dateText(day).substr(0, 4)) == year)
                        days.emplace_back(day, std::clamp((day - firstSaturday) / 7, 0, 49));
            return days;
        }
        const int n = w_.options_.daysPerYear;
        // n days over (n + 1) / 2 weekends spread across 50 weeks: 96 days give 48 weekends at
        // weeks k × 50 / 48, each a Saturday and a Sunday; 5 days give weeks 0, 16 and 33, the
        // last a Saturday only.
        const int weekends = (n + 1) / 2;
        std::vector<std::pair<int, int>> days;
        for (int k = 0; k < weekends; ++k) {
            const int week = k * 50 / weekends;
            const int sat = firstSaturday + 7 * week;
            days.emplace_back(sat, week);
            if (static_cast<int>(days.size()) < n) days.emplace_back(sat + 1, week);
        }
        return days;
    }

    DayPlan planDay()
    {
        const WorldOptions& o = w_.options_;
        // Shuffles the positions 0 to n − 1 with extra_ and hands the first seven to the cases, so
        // they fall on different races when the day has seven or more; with fewer, k % n wraps and
        // cases share races.
        const int n = o.coursesPerDay * o.racesPerCourse;
        std::vector<int> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        for (int i = n - 1; i > 0; --i) std::swap(order[static_cast<size_t>(i)], order[extra_.next() % (i + 1)]);
        auto at = [&](int k) { return order[static_cast<size_t>(k % n)]; };
        DayPlan p;
        p.scratch = at(0);
        p.excluded = at(1);
        p.weight999 = at(2);
        p.deadHeatThird = at(3);
        p.jockeyChange = at(4);
        p.record = at(5);
        p.noWinningTrifecta = at(6);
        // The dead heat for first in the second race from the end: a WIN5 leg.
        std::vector<std::pair<int, int>> starts;
        // Orders the day's races by start time, ties by index, and puts the dead heat for first in
        // the second latest. Start times are 10:05 plus 30 minutes a slot and 10 a course: with
        // three courses of twelve, starts run from 10:05 to 15:55 and the second latest is the
        // second course's race 12, index 23. A one-race day uses that race.
        for (int c = 0; c < o.coursesPerDay; ++c)
            for (int r = 1; r <= o.racesPerCourse; ++r)
                starts.emplace_back(startMinutes(slotOf(r, o.racesPerCourse), c), c * o.racesPerCourse + r - 1);
        std::sort(starts.begin(), starts.end());
        p.deadHeatWin = starts[starts.size() >= 2 ? starts.size() - 2 : 0].second;
        return p;
    }

    // A name no other person of the world bears: the drawn one, else the
    // next free one after it (the draws stay as they are, so that the rest of
    // the world does not change with a name).
    std::string personName(Rng& rng, std::string& shortName, std::string* kana = nullptr, std::string* latin = nullptr,
                           size_t* surname = nullptr)
    {
        // Draws surname and given name, and on a clash steps the given name, carrying into the
        // next surname, trying each pair once at most. people_ holds the pairs of all persons made
        // so far. The short name is the first four characters of surname and given name run
        // together; the full name joins them with a full-width space. Kana, Latin and the surname
        // index are written only when asked for.
        size_t s = rng.next() % kSurnames.size();
        size_t g = rng.next() % kGiven.size();
        for (size_t k = 0; k < kSurnames.size() * kGiven.size() && !people_.insert({s, g}).second; ++k) {
            g = (g + 1) % kGiven.size();
            if (g == 0) s = (s + 1) % kSurnames.size();
        }
        const std::string& sur = kSurnames[s];
        const std::string& given = kGiven[g];
        shortName = firstChars(sur + given, 4);
        if (kana) *kana = halfWidthKana(kSurnameReadings[s] + "　" + kGivenReadings[g]);
        if (latin) *latin = capitalised(romaji(kGivenReadings[g]) + " " + romaji(kSurnameReadings[s]));
        if (surname) *surname = s;
        return sur + "　" + given;
    }

    std::string dateIn(int year, Rng& rng) { return dateText(dayNumber(year, rng.range(1, 12), rng.range(1, 28))); }

    void makePeople()
    {
        // scale grows with the races of a day: three courses of twelve give 9, hence 92 jockeys,
        // 48 trainers and 76 owners; the smallest scale, 1, gives 28, 16 and 22. Even 28 jockeys
        // exceed the 18 runners a race can have, which pickRunners' draw without repeats needs.
        const int scale = std::max(1, w_.options_.coursesPerDay * w_.options_.racesPerCourse / 4);
        const int year = w_.options_.firstYear;
        for (int i = 0; i < 24 * scale / 3 + 20; ++i) {
            Person p;
            char code[32];
            std::snprintf(code, sizeof code, "%05d", 1001 + i);
            p.code = code;
            p.name = personName(rng_, p.shortName, &p.kana, &p.latin);
            p.touzai = 1 + i % 2;
            // Every ninth jockey is an apprentice; i % 9 == 8 implies i % 3 == 2, so each of them
            // gets minarai 3.
            p.minarai = i % 9 == 8 ? 1 + i % 3 : 0;
            w_.jockeys_.push_back(p);
        }
        for (int i = 0; i < 12 * scale / 3 + 12; ++i) {
            Person p;
            char code[32];
            std::snprintf(code, sizeof code, "%05d", 1101 + i);
            p.code = code;
            p.name = personName(rng_, p.shortName, &p.kana, &p.latin);
            p.touzai = 1 + i % 2;
            w_.trainers_.push_back(p);
        }
        for (int i = 0; i < 20 * scale / 3 + 16; ++i) {
            Owner o;
            char code[32];
            std::snprintf(code, sizeof code, "%06d", 100001 + i);
            o.code = code;
            // A third of the owners are persons; the others are companies made of a form, a
            // surname and a word, with kana and Latin from the matching tables, and nameShort
            // leaves the form out.
            if (i % 3 == 0) {
                std::string unused;
                o.name = personName(rng_, unused, &o.kana, &o.latin);
                o.nameShort = o.name;
            } else {
                const size_t f = rng_.next() % kOwnerForms.size();
                const size_t s = rng_.next() % kSurnames.size();
                const size_t k = rng_.next() % kOwnerWords.size();
                o.name = kOwnerForms[f] + kSurnames[s] + kOwnerWords[k];
                o.nameShort = kSurnames[s] + kOwnerWords[k];
                o.kana = halfWidthKana(kOwnerFormReadings[f] + kSurnameReadings[s] + kOwnerWordReadings[k]);
                o.latin = capitalised(romaji(kSurnameReadings[s])) + " " + kOwnerWordLatin[k] + kOwnerFormLatin[f];
            }
            // Silks: a colour, a full-width comma, then a colour and a pattern.
            o.fukuiro = rng_.pick(kColours) + "，" + rng_.pick(kColours) + rng_.pick(kPatterns);
            w_.owners_.push_back(o);
        }
        // Dates and stables from the second stream.
        for (size_t i = 0; i < w_.jockeys_.size(); ++i) {
            Person& p = w_.jockeys_[i];
            // Apprentices are 18 to 22 in the first year, other jockeys 22 to 50; the licence is
            // dated March 1 of the year 18 to 20 after birth, no later than the first year. In 40
            // of 100 draws a jockey gets a trainer index, else -1.
            const int born = year - (p.minarai ? extra_.range(18, 22) : extra_.range(22, 50));
            p.birthday = dateIn(born, extra_);
            p.licensed = dateText(dayNumber(std::min(year, born + extra_.range(18, 20)), 3, 1));
            p.trainer = extra_.chance(40) ? extra_.range(0, static_cast<int>(w_.trainers_.size()) - 1) : -1;
        }
        for (Person& p : w_.trainers_) {
            // Trainers are 35 to 68 in the first year and licensed on March 1 at 28 to 34.
            const int born = year - extra_.range(35, 68);
            p.birthday = dateIn(born, extra_);
            p.licensed = dateText(dayNumber(born + extra_.range(28, 34), 3, 1));
        }
    }

    std::string horseName(Rng& rng)
    {
        // Draws three to eight kana, in 40 of 100 cases with an ending, until the name is not yet
        // in names_; race horses, breeding horses and unregistered nominees all take names here,
        // so none of them share one.
        for (;;) {
            std::string name;
            const int len = rng.range(3, 8);
            for (int i = 0; i < len; ++i) name += rng.pick(kKana);
            if (rng.chance(40)) name += rng.pick(kKanaTail);
            if (names_.insert(name).second) return name;
        }
    }

    int newHorse(int year, int age, int wins)
    {
        Horse h;
        h.birthYear = year - age;
        char code[32];
        // The birth year, a 1, and a five-digit serial counted per birth year: the third horse
        // born in year Y is "Y100003".
        std::snprintf(code, sizeof code, "%04d1%05d", h.birthYear, ++serial_[h.birthYear]);
        h.code = code;
        h.name = horseName(rng_);
        // Sex 3 only from age 3, in 6 of 100 draws; otherwise 45 of 100 get 2 and the rest 1. Sex
        // 2 horses start 20 kg lighter and, in pickRunners, carry 20 less.
        h.sex = age >= 3 && rng_.chance(6) ? 3 : rng_.chance(45) ? 2 : 1;
        // Repeated entries double the odds of those coats.
        static const std::vector<std::string> coats = {"01", "02", "03", "03", "04", "04", "05", "06", "07"};
        h.keiro = rng_.pick(coats);
        h.trainer = rng_.range(0, static_cast<int>(w_.trainers_.size()) - 1);
        h.owner = rng_.range(0, static_cast<int>(w_.owners_.size()) - 1);
        // ability is 40 to 100 plus 4 for each win; runRace ranks runners by it.
        h.ability = rng_.range(40, 100) + wins * 4;
        h.weight = rng_.range(420, 520) - (h.sex == 2 ? 20 : 0);
        h.wins = wins;
        w_.horses_.push_back(std::move(h));
        // The index into horses_, which runners, forced_ and fixtureHorses_ hold.
        return static_cast<int>(w_.horses_.size()) - 1;
    }

    // What a race slot asks for: cls is the condition code that fits() and classWins() read,
    // minAge and maxAge the ages it takes, special whether nameRace names it.
    struct Card {
        int slot;  // 1 to 12 in a full day's card
        std::string shubetsu;
        int minAge, maxAge;
        std::string cls;  // condition code
        bool special, jump;
    };

    Card cardFor(int racenum, int month)
    {
        // Slots 1 to 4 take young horses, slot 1 being a jump race for ages 3 to 8 in 20 of 100
        // draws; 5 to 8 one-win horses; 9 to 11 special races of rising class; 12 a non-special
        // race of slot 9's class. To May, slots 5 and 6 take three-year-olds and 7 to 12 four and
        // over; from June, 5 to 12 take three and over.
        const int slot = slotOf(racenum, w_.options_.racesPerCourse);
        const bool early = month <= 5;
        Card c{slot, "", 3, 3, "", false, false};
        // To May three-year-olds only, from June two-year-olds only.
        auto youngMaiden = [&](const char* cls) {
            if (early)
                c = {slot, "12", 3, 3, cls, false, false};
            else if (month >= 6)
                c = {slot, "11", 2, 2, cls, false, false};
        };
        switch (slot) {
            case 1:
                if (rng_.chance(20))
                    c = {slot, "18", 3, 8, "703", false, true};
                else
                    youngMaiden("703");
                break;
            case 2:
            case 3:
                youngMaiden("703");
                break;
            case 4:
                // Slot 4 from June takes class "701", which fits() opens only to horses that never
                // ran.
                youngMaiden(early ? "703" : "701");
                break;
            case 5:
            case 6:
                c = early ? Card{slot, "12", 3, 3, "005", false, false} : Card{slot, "13", 3, 8, "005", false, false};
                break;
            case 7:
            case 8:
                c = early ? Card{slot, "14", 4, 8, "005", false, false} : Card{slot, "13", 3, 8, "005", false, false};
                break;
            case 9:
                c = {slot, early ? "14" : "13", early ? 4 : 3, 8, "010", true, false};
                break;
            case 10:
                c = {slot, early ? "14" : "13", early ? 4 : 3, 8, "016", true, false};
                break;
            case 11:
                c = {slot, early ? "14" : "13", early ? 4 : 3, 8, "999", true, false};
                break;
            default:
                c = {slot, early ? "14" : "13", early ? 4 : 3, 8, "010", false, false};
                break;
        }
        return c;
    }

    static int classWins(const std::string& cls)
    {
        // Wins a horse needs for a class: "005" one, "010" two, "016" three, "999" four or more,
        // any other code none. The same count gives the starting wins of horses made for a race.
        if (cls == "005") return 1;
        if (cls == "010") return 2;
        if (cls == "016") return 3;
        if (cls == "999") return 4;
        return 0;
    }

    bool fits(const Horse& h, const Card& c, int year, int day)
    {
        const int age = year - h.birthYear;
        // restUntil keeps a horse out until the rest after its last run is over.
        if (age < c.minAge || age > c.maxAge || h.restUntil > day) return false;
        if (c.cls == "701") return h.runs.empty();
        const int need = classWins(c.cls);
        // "999" takes four wins or more, every other class exactly its count, so a horse leaves
        // its class with each win.
        return need == 4 ? h.wins >= 4 : h.wins == need;
    }

    void addRace(int day, const std::string& place, int kai, int nichi, int racenum, int courseIndex,
                 const DayPlan& plan, int indexInDay)
    {
        Race race;
        race.dayNumber = day;
        race.date = dateText(day);
        // youbi 1 on Saturdays, weekday 6; 2 otherwise, which for meeting days is the Sunday.
        race.youbi = weekday(day) == 6 ? 1 : 2;
        race.place = place;
        race.kai = kai;
        race.nichi = nichi;
        race.racenum = racenum;
        const int year = race.year();
        const int month = std::stoi(race.date.substr(4, 2));
        const Card card = cardFor(racenum, month);
        race.shubetsu = card.shubetsu;
        // For shubetsu "11" and "12" kigou is "000" and juuryou 3. Otherwise kigou is "A00" in 30
        // of 100 draws, and juuryou 1 in 30 of 100 special races, else 2; the draws happen only
        // where reached, so the rng_ sequence depends on the card.
        race.kigou = card.shubetsu == "11" || card.shubetsu == "12" ? "000" : rng_.chance(30) ? "A00" : "000";
        race.juuryou = card.shubetsu == "11" || card.shubetsu == "12" ? 3 : card.special && rng_.chance(30) ? 1 : 2;
        const std::string& cls = card.cls;
        // Columns 0 to 3 stand for the ages 2, 3, 4 and 5 and up. A single-age card fills only its
        // column; a range fills from minAge up, so ages 3 to 8 give "000", cls, cls, cls. Column 4
        // always holds cls.
        const int ageCol = card.minAge - 2;  // columns 2, 3, 4, 5 years and over
        for (int i = 0; i < 4; ++i) {
            const bool eligible = card.maxAge == card.minAge ? i == ageCol : i >= ageCol;
            race.jouken[i] = eligible ? cls : "000";
        }
        race.jouken[4] = cls;
        // Jump races get track "54" and 2,800 to 3,300 m in steps of 100.
        if (card.jump) {
            race.track = "54";
            race.kyori = 2800 + 100 * rng_.range(0, 5);
        } else {
            // Slots 1, 4, 7 and 10 are turf in 30 of 100 draws, every other slot always. The track
            // code follows turf and the course's handedness; turf races also get one of the
            // letters A, B or C and a space.
            const bool turf = card.slot % 3 != 1 || rng_.chance(30);
            race.kyori = rng_.pick(turf ? kTurfDistances : kDirtDistances);
            race.track = turf ? (leftHanded(place) ? "11" : "17") : (leftHanded(place) ? "23" : "24");
            race.courseKubun = turf ? std::string(1, "ABC"[rng_.range(0, 2)]) + " " : "";
        }
        // nameRace sets the grade that the prize below reads, so it must run first.
        if (card.special) nameRace(race, card, year);

        // Example: an ungraded "010" race pays 11,200 × 10 = 112,000 to the winner, then 40, 25,
        // 15 and 10 percent down to fifth, 0 for sixth and seventh. Grades A, B and C multiply the
        // base by 10, 4 and 3.
        static const long long basePrize[] = {5400, 7500, 11200, 15200, 22000};  // 1000 yen of the winner
        const int level = std::min(4, classWins(cls));
        const long long first = basePrize[level] * (race.grade == 'A'   ? 10
                                                    : race.grade == 'B' ? 4
                                                    : race.grade == 'C' ? 3
                                                                        : 1);
        static const int share[] = {100, 40, 25, 15, 10, 0, 0};
        for (int i = 0; i < 7; ++i) race.honshoukin[i] = first * 10 * share[i] / 100;

        const int minutes = startMinutes(card.slot, courseIndex);
        char hhmm[32];
        std::snprintf(hhmm, sizeof hhmm, "%02d%02d", minutes / 60, minutes % 60);
        race.hassou = hhmm;
        // Weather 1 to 3; with weather 3 both goings are 2 to 4, else 1 or 2. afterDay later
        // replaces these with the course's notices.
        race.tenkou = rng_.range(1, 3);
        race.siba = race.tenkou == 3 ? rng_.range(2, 4) : rng_.range(1, 2);
        race.dirt = race.tenkou == 3 ? rng_.range(2, 4) : rng_.range(1, 2);

        // forced_ and deadHeat_ are keyed by (day, index in the day) from planFixture;
        // deadHeatRunner becomes the position in this field of the horse planned for a dead heat,
        // or stays -1.
        const auto forced = forced_.find({day, indexInDay});
        pickRunners(race, card, year, day, plan, indexInDay, forced == forced_.end() ? nullptr : &forced->second);
        const auto deadHeat = deadHeat_.find({day, indexInDay});
        int deadHeatRunner = -1;
        for (size_t i = 0; deadHeat != deadHeat_.end() && i < race.runners.size(); ++i)
            if (race.runners[i].horse == deadHeat->second) deadHeatRunner = static_cast<int>(i);
        // The plan's dead heats apply only to the race of the day they name.
        runRace(race, plan.deadHeatWin == indexInDay, plan.deadHeatThird == indexInDay, deadHeatRunner);
        // The race's index is the size of races_ before addRun appends it.
        if (w_.options_.fixtureRunners && day == lastDay_ && indexInDay == fixtureIndexInDay())
            w_.fixtureRace_ = static_cast<int>(w_.races_.size());
        addRun(std::move(race), day);
    }

    // The race's runs go to its horses; the race joins the world.
    void addRun(Race race, int day)
    {
        // Each runner's horse gets (race index, runner index) and its latest body weight, 0 and
        // 999 excepted; a first place adds a win, so both winners of a dead heat gain one. The
        // rest (7 to 21 days around a today, 14 to 42 otherwise) is drawn from rng_ once per
        // runner.
        const int raceIndex = static_cast<int>(w_.races_.size());
        for (int i = 0; i < static_cast<int>(race.runners.size()); ++i) {
            const Runner& r = race.runners[i];
            Horse& h = w_.horses_[r.horse];
            h.runs.push_back({raceIndex, i});
            if (r.weight > 0 && r.weight != 999) h.weight = r.weight;
            if (r.kakutei == 1) ++h.wins;
            h.restUntil = day + (w_.options_.today ? rng_.range(7, 21) : rng_.range(14, 42));
        }
        w_.races_.push_back(std::move(race));
    }

    void nameRace(Race& race, const Card& card, int year)
    {
        // The suffix is the first one except at slot 11, which draws one of the other three.
        // tokubetsuNum = p × 4 + s + 1 numbers each prefix and suffix pair from 1 to 64: prefix 3
        // with suffix 2 gives 15.
        const size_t p = rng_.next() % std::size(kNamePrefixes);
        const size_t s = card.slot == 11 ? 1 + rng_.next() % 3 : 0;
        race.hondai = std::string(kNamePrefixes[p].kanji) + kNameSuffixes[s].kanji;
        race.hondaiEng = std::string(kNamePrefixes[p].latin) + " " + kNameSuffixes[s].latin;
        race.ryakusho10 = firstChars(race.hondai, 10);
        race.ryakusho6 = firstChars(race.hondai, 6);
        race.ryakusho3 = firstChars(race.hondai, 3);
        race.tokubetsuNum = static_cast<int>(p * 4 + s + 1);
        race.nameKubun = 0;
        race.grade = 'E';
        // Only slot 11 can be graded: half the draws stay 'E', the others pick from L, C, C, B and
        // A. Grades A, B and C get the edition year − 1950 − p in full-width digits between 第 and
        // 回, and grade A sets juuryou 4.
        if (card.slot == 11) {
            static const char grades[] = {'L', 'C', 'C', 'B', 'A'};
            race.grade = rng_.chance(50) ? ' ' : grades[rng_.range(0, 4)];
            if (race.grade == ' ') race.grade = 'E';
            if (race.grade == 'A' || race.grade == 'B' || race.grade == 'C') {
                race.kaizi = year - 1950 - static_cast<int>(p);
                race.fukudai = "第" + fullWidthNumber(race.kaizi) + "回";
                if (race.grade == 'A') race.juuryou = 4;
            }
        }
    }

    // `forced`: horses that run in the race whatever it asks (the fixture's).
    void pickRunners(Race& race, const Card& card, int year, int day, const DayPlan& plan, int indexInDay,
                     const std::vector<int>* forced = nullptr)
    {
        const WorldOptions& o = w_.options_;
        // The field size comes from the options, replaced on the last meeting day by
        // smallFieldRunners for its first race and lastRaceRunners for its last, when set.
        int n = rng_.range(o.minRunners, o.maxRunners);
        if (o.smallFieldRunners && day == lastDay_ && indexInDay == 0) n = o.smallFieldRunners;
        if (o.lastRaceRunners && day == lastDay_ && indexInDay == o.coursesPerDay * o.racesPerCourse - 1)
            n = o.lastRaceRunners;
        std::vector<int> chosen;
        // The fixture race and foreign races run exactly the forced horses; any other race with
        // forced horses holds them and fills up to n.
        if (forced) {
            chosen = *forced;
            const bool whole = race.foreign || (day == lastDay_ && indexInDay == fixtureIndexInDay());
            n = whole ? static_cast<int>(chosen.size()) : std::max(n, static_cast<int>(chosen.size()));
        }
        // Fixture horses are never eligible, so they run only where forced_ puts them.
        std::vector<int> eligible;
        for (int i = 0; i < static_cast<int>(w_.horses_.size()); ++i)
            if (!fixtureHorses_.count(i) && fits(w_.horses_[i], card, year, day)) eligible.push_back(i);
        // Around today the horses that rested longest run first, so that a
        // few months give most of them a history.
        if (o.today)
            std::stable_sort(eligible.begin(), eligible.end(),
                             [&](int a, int b) { return w_.horses_[a].restUntil < w_.horses_[b].restUntil; });
        while (static_cast<int>(chosen.size()) < n && !eligible.empty()) {
            // Around a today the draw comes from the first 2n eligible horses after the sort by
            // rest, otherwise from all of them; each drawn horse leaves the list.
            const size_t k = o.today ? rng_.next() % std::min<size_t>(eligible.size(), 2 * n) : rng_.next() % eligible.size();
            chosen.push_back(eligible[k]);
            eligible.erase(eligible.begin() + static_cast<long>(k));
        }
        // When no horse fits, newHorse makes one aged minAge to minAge + 2 (at most maxAge) with
        // the class's wins, so every field reaches n.
        while (static_cast<int>(chosen.size()) < n) {
            const int age = rng_.range(card.minAge, std::min(card.maxAge, card.minAge + 2));
            chosen.push_back(newHorse(year, age, std::max(0, classWins(card.cls))));
        }

        const int count = static_cast<int>(chosen.size());
        // Brackets: with more than 8 runners the outer brackets take two or three.
        std::vector<int> waku(count + 1, 0);
        {
            // With more than eight runners each bracket takes count / 8 horses and the last count
            // % 8 brackets one more: 14 runners put one horse in brackets 1 and 2 and two in 3 to
            // 8; 18 put two in 1 to 6 and three in 7 and 8. Eight or fewer get one bracket each.
            const int base = count / 8, extra = count % 8;
            int u = 1;
            for (int b = 1; b <= std::min(8, count); ++b) {
                const int size = count <= 8 ? 1 : base + (b > 8 - extra ? 1 : 0);
                for (int k = 0; k < size; ++k) waku[u++] = b;
            }
        }
        // A partial shuffle: runner i swaps a random jockey from position i on into position i, so
        // no jockey rides two horses of the race; it needs more jockeys than runners, which
        // makePeople's counts give.
        std::vector<int> jockeys(w_.jockeys_.size());
        std::iota(jockeys.begin(), jockeys.end(), 0);
        for (int i = 0; i < count; ++i) {
            const Horse& h = w_.horses_[chosen[i]];
            Runner r;
            r.horse = chosen[i];
            r.umaban = i + 1;
            r.wakuban = waku[i + 1];
            r.barei = year - h.birthYear;
            const size_t j = static_cast<size_t>(i) + rng_.next() % (jockeys.size() - static_cast<size_t>(i));
            std::swap(jockeys[static_cast<size_t>(i)], jockeys[j]);
            r.jockey = jockeys[static_cast<size_t>(i)];
            r.trainer = h.trainer;
            r.owner = h.owner;
            // 600 in jumps, 550 for two-year-olds, 500 to 580 in steps of 5 when juuryou is 1,
            // else 560; sex 2 carries 20 less except when juuryou is 1.
            const int baseFutan = card.jump           ? 600
                                  : r.barei == 2      ? 550
                                  : race.juuryou == 1 ? 500 + 5 * rng_.range(0, 16)
                                                      : 560;
            r.futan = baseFutan - (h.sex == 2 && race.juuryou != 1 ? 20 : 0);
            r.blinker = rng_.chance(12) ? 1 : 0;
            // The fixture's horses always finish.
            const bool fixture = fixtureHorses_.count(r.horse) > 0;
            // In 1 of 100 draws a runner gets ijou 1 before any body weight is drawn. A starter's
            // weight lies within 10 kg of its last in steps of 2, clamped to 360–600, zougen holds
            // the change, and in 1 of 100 it then gets ijou 4. Fixture horses skip both draws.
            r.ijou = rng_.chance(1) && !fixture ? 1 : 0;
            if (r.ijou == 0) {
                r.weightKnown = !h.runs.empty();
                r.weight = std::clamp(h.weight + 2 * rng_.range(-5, 5), 360, 600);
                r.zougen = r.weight - h.weight;
                if (rng_.chance(1) && !fixture) r.ijou = 4;
            }
            race.runners.push_back(r);
        }

        // The day's notable runners, each kept only while two horses still start.
        auto pick = [&]() -> Runner* {
            // Candidates are starters with a weight other than 999 outside the fixture; three of
            // them means two still start after one is taken. The draw uses extra_, so these cases
            // do not move rng_.
            std::vector<Runner*> fit;
            for (Runner& r : race.runners)
                if (r.ijou == 0 && r.weight != 999 && !fixtureHorses_.count(r.horse)) fit.push_back(&r);
            if (fit.size() < 3) return nullptr;
            return fit[extra_.next() % fit.size()];
        };
        if (plan.scratch == indexInDay)
            if (Runner* r = pick()) {
                r->ijou = 1;
                r->scratchedAfterSale = true;
                r->weight = r->zougen = 0;
                r->weightKnown = false;
            }
        if (plan.excluded == indexInDay)
            if (Runner* r = pick()) {
                // An excluded runner keeps its weight; only ijou 3 and the flag change.
                r->ijou = 3;
                r->scratchedAfterSale = true;
            }
        if (plan.weight999 == indexInDay)
            if (Runner* r = pick()) {
                // addRun never copies 999 into the horse's weight.
                r->weight = 999;
                r->weightKnown = false;
                r->zougen = 0;
            }
    }

    // `deadHeatRunner`: a runner that finishes in the dead heat for third
    // (for first in a field of less than four), -1 none.
    void runRace(Race& race, bool deadHeatWin, bool deadHeatThird, int deadHeatRunner = -1)
    {
        // Sections of 200 m; an odd hundred starts with 100 m.
        const int base = race.jump() ? 136 : race.track >= "23" ? 124 : 118;
        // Base 200 m lap in tenths of a second: 136 in jumps, 124 on tracks whose code compares at
        // or above "23", the dirt codes here, 118 on turf; each lap varies by ±6 and rises by siba
        // − 1. An odd 100 m starts with a 64–72 lap; otherwise the first 200 m take 120–128. 1,700
        // m gives one 100 m lap and eight 200 m laps.
        const int sections = race.kyori / 200;
        if (race.kyori % 200) race.laps.push_back(rng_.range(64, 72));
        for (int i = 0; i < sections; ++i) {
            int lap = base + rng_.range(-6, 6) + race.siba - 1;
            if (i == 0 && race.laps.empty()) lap = rng_.range(120, 128);
            race.laps.push_back(lap);
        }
        const int full = static_cast<int>(race.laps.size());
        // off skips the 100 m lap, so first3f and first4f cover whole 200 m sections; last3f and
        // last4f sum the last three and four laps. Jump races leave these unset.
        const int off = race.kyori % 200 ? 1 : 0;
        auto sum = [&](int from, int n) {
            int s = 0;
            for (int i = from; i < from + n && i < full; ++i) s += race.laps[i];
            return s;
        };
        if (!race.jump()) {
            race.first3f = sum(off, 3);
            race.first4f = sum(off, 4);
            race.last3f = sum(full - 3, 3);
            race.last4f = sum(full - 4, 4);
        }
        // The winner's time is all laps together; every later finisher adds its margins to it.
        const int winnerTime = sum(0, full);

        // Finishing order by ability and luck; the horses that did not finish last.
        struct Score {
            int runner, score;
        };
        std::vector<Score> order;
        for (int i = 0; i < static_cast<int>(race.runners.size()); ++i) {
            const Runner& r = race.runners[i];
            if (!r.starts()) continue;
            // Ability plus 0 to 30; ijou 4 runners lose 1000 so they sort last, and runners that
            // did not start take no place.
            order.push_back({i, w_.horses_[r.horse].ability + rng_.range(0, 30) - (r.ijou == 4 ? 1000 : 0)});
        }
        std::stable_sort(order.begin(), order.end(), [](const Score& a, const Score& b) { return a.score > b.score; });
        // The planned dead-heat horse moves to fourth to tie for third or, with fewer than four
        // starters, to second to tie for first; the matching flag is set so the loop below makes
        // the tie.
        const auto tied = std::find_if(order.begin(), order.end(), [&](const Score& s) { return s.runner == deadHeatRunner; });
        if (tied != order.end() && order.size() >= 2) {
            const Score s = *tied;
            order.erase(tied);
            const size_t at = order.size() >= 3 ? 3 : 1;
            order.insert(order.begin() + static_cast<long>(at), s);
            (at == 3 ? deadHeatThird : deadHeatWin) = true;
        }
        int time = winnerTime;
        int placed = 0;
        Runner* before = nullptr;
        for (const Score& s : order) {
            Runner& r = race.runners[s.runner];
            if (r.ijou == 4) continue;
            ++placed;
            int kakutei = placed;
            if (placed > 1) {
                // 0 to 5 tenths behind the horse before, 0 to 12 for the places beyond started() −
                // 2: with 16 starters, places 15 and 16.
                int behind = rng_.range(0, placed > race.started() - 2 ? 12 : 5);
                std::string margin = marginCode(behind, rng_);
                // A dead heat: no gap, margin "D  ", the place of the horse before and both
                // flagged; the next finisher still takes its own count, so a tie for third is
                // followed by fifth.
                if ((deadHeatWin && placed == 2) || (deadHeatThird && placed == 4)) {
                    behind = 0;
                    margin = "D  ";
                    kakutei = before->kakutei;
                    before->dochaku = r.dochaku = 1;
                    before->dochakuTousuu = r.dochakuTousuu = 1;
                }
                time += behind;
                r.chakusa = margin;
            }
            r.nyusen = r.kakutei = kakutei;
            r.time = time;
            r.honshoukin = kakutei <= 7 ? race.honshoukin[kakutei - 1] : 0;
            // The race's last three laps plus −5 to 12 and half the place; last4f adds the lap
            // before those three. Jump races get 0 for both.
            r.last3f = race.jump() ? 0 : race.last3f + rng_.range(-5, 12) + placed / 2;
            r.last4f = r.last3f ? r.last3f + race.laps[static_cast<size_t>(full - 4 >= 0 ? full - 4 : 0)] : 0;
            before = &r;
        }
        // Rivals and time differences: a winner's rival is the best other
        // finisher, everybody else's the (first) winner.
        std::vector<int> byPlace;
        // byPlace holds the finishers in order, ijou 4 runners (place 0) left out. The winner's
        // timesa is its time minus the second's, 0 or negative; every other finisher's is its time
        // minus the winner's. A lone finisher gets no rival.
        for (const Score& s : order)
            if (race.runners[s.runner].kakutei > 0) byPlace.push_back(s.runner);
        if (!byPlace.empty()) {
            const int winner = byPlace[0];
            const int second = byPlace.size() > 1 ? byPlace[1] : -1;
            for (int i : byPlace) {
                Runner& r = race.runners[i];
                const int rival = i == winner ? second : winner;
                if (rival < 0) continue;
                r.aite = race.runners[rival].horse;
                r.timesa = r.time - race.runners[rival].time;
            }
        }
        // Popularity by ability seen by the public.
        std::vector<Score> fav;
        // Popularity ranks the runners of order, ijou 4 included, by ability plus 0 to 40. The
        // favourite's odds are 18 to 40, and each rank multiplies by 1.25 to 1.80 and adds 1, up
        // to 9999: 20 then 20 × 150 / 100 + 1 = 31.
        for (const Score& s : order)
            fav.push_back({s.runner, w_.horses_[race.runners[s.runner].horse].ability + rng_.range(0, 40)});
        std::stable_sort(fav.begin(), fav.end(), [](const Score& a, const Score& b) { return a.score > b.score; });
        int odds = rng_.range(18, 40);
        for (size_t k = 0; k < fav.size(); ++k) {
            Runner& r = race.runners[fav[k].runner];
            r.ninki = static_cast<int>(k) + 1;
            r.odds = std::min(9999, odds);
            odds = odds * rng_.range(125, 180) / 100 + 1;
        }
        // Corners: two for short races, four from 1,700 m.
        const int corners = race.jump() ? 0 : race.kyori >= 1700 ? 4 : 2;
        for (int c = 0; c < corners; ++c) {
            // Two corners are numbered 3 and 4, four corners 1 to 4; entry c of cornerNum and
            // tsuukajun holds corner c.
            const int cornerNo = corners == 4 ? c + 1 : c + 3;
            // Near the finishing order, looser at the early corners.
            std::vector<Score> at;
            for (size_t k = 0; k < order.size(); ++k)
                at.push_back({order[k].runner, -static_cast<int>(k) * 3 + rng_.range(0, 3 * (4 - c) + 6)});
            std::stable_sort(at.begin(), at.end(), [](const Score& a, const Score& b) { return a.score > b.score; });
            std::string text;
            for (size_t k = 0; k < at.size(); ++k) {
                Runner& r = race.runners[at[k].runner];
                r.corners[cornerNo - 1] = static_cast<int>(k) + 1;
                if (!text.empty()) text += ',';
                text += std::to_string(r.umaban);
            }
            race.cornerNum[c] = cornerNo;
            race.tsuukajun[c] = text;
        }
    }

    // The day's notices and the cases that do not change how the races were run.
    void afterDay(size_t first, const DayPlan& plan, const std::vector<std::string>& courses)
    {
        // race(i) is the day's race at index i; a day without races returns at once.
        const WorldOptions& o = w_.options_;
        const size_t last = w_.races_.size();
        if (first == last) return;
        auto race = [&](int indexInDay) -> Race& { return w_.races_[first + static_cast<size_t>(indexInDay)]; };
        const Race& head = w_.races_[first];

        // Weather: one state per course from the morning; course 1 of the
        // day has its weather change at 14:05, course 2 its going at 12:35.
        for (int c = 0; c < o.coursesPerDay; ++c) {
            // One 08:30 notice per course, kind 1, from its first race's weather. The first course
            // changes weather at 14:05 (kind 2) to the next state, 3 turning into 1; the second
            // course's goings worsen one step at 12:35 (kind 3), at most 4; the third keeps its
            // morning. bc fields hold the state before the change.
            const Race& r0 = race(c * o.racesPerCourse);
            WeatherNotice n{head.date, r0.place, r0.kai, r0.nichi, "0830", 1, r0.tenkou, r0.siba, r0.dirt, 0, 0, 0};
            w_.weather_.push_back(n);
            WeatherNotice change = n;
            change.bcTenkou = n.tenkou;
            change.bcSiba = n.siba;
            change.bcDirt = n.dirt;
            if (c == 0) {
                change.kind = 2;
                change.time = "1405";
                change.tenkou = n.tenkou % 3 + 1;
            } else if (c == 1) {
                change.kind = 3;
                change.time = "1235";
                change.siba = std::min(4, n.siba + 1);
                change.dirt = std::min(4, n.dirt + 1);
            }
            if (c < 2) w_.weather_.push_back(change);
            for (int r = 0; r < o.racesPerCourse; ++r) {
                Race& x = race(c * o.racesPerCourse + r);
                // Races starting later than the change, compared as hhmm strings, take the new
                // state; the third course's change is never issued, so its races keep the morning
                // state.
                const bool after = c < 2 && x.hassou > change.time;
                x.tenkou = after ? change.tenkou : n.tenkou;
                x.siba = after ? change.siba : n.siba;
                x.dirt = after ? change.dirt : n.dirt;
            }
        }

        // Start-time change: the last race of the day goes ten minutes later.
        size_t latest = first;
        // Ties go to the later index. The weather above used the start times before this shift.
        for (size_t i = first; i < last; ++i)
            if (w_.races_[i].hassou >= w_.races_[latest].hassou) latest = i;
        Race& tc = w_.races_[latest];
        tc.bcHassou = tc.hassou;
        tc.hassou = addMinutes(tc.hassou, 10);

        // Course change: the first dirt race was carded on the turf, 200 m
        // longer; without a dirt race the first turf race on the outer course.
        size_t changed = last;
        // Never the race just moved. bcTrack and bcKyori keep the card before the change: a dirt
        // race was carded on this course's turf code, a turf race on another turf code, both 200 m
        // longer.
        for (size_t i = first; i < last && changed == last; ++i)
            if (i != latest && !w_.races_[i].jump() && !w_.races_[i].turf()) changed = i;
        for (size_t i = first; i < last && changed == last; ++i)
            if (i != latest && !w_.races_[i].jump()) changed = i;
        if (changed != last) {
            Race& x = w_.races_[changed];
            x.bcTrack = x.turf() ? (leftHanded(x.place) ? "12" : "18") : (leftHanded(x.place) ? "11" : "17");
            x.bcKyori = x.kyori + 200;
        }

        // Jockey change: an apprentice if one is free, with the allowance.
        changeJockey(race(plan.jockeyChange));

        // A course record, and a trifecta nobody backed.
        {
            // The race and each of its winners, both in a dead heat, carry the record mark.
            Race& x = race(plan.record);
            x.recordKubun = 2;
            for (Runner& r : x.runners)
                if (r.kakutei == 1) r.recordKubun = 2;
        }
        {
            Race& x = race(plan.noWinningTrifecta);
            int finishers = 0;
            for (const Runner& r : x.runners) finishers += r.kakutei > 0;
            // Set only when at least three horses finished.
            x.noWinningTrifecta = finishers >= 3;
        }

        // Special entries: horses nominated that did not run, and in the first
        // special race one not yet registered.
        std::set<int> running;
        // running holds every horse of the day's races, so extra nominees are horses not running
        // anywhere that day. Each special race draws 1 to 4 horses from extra_, skipping running
        // and repeated ones, so it may add fewer.
        for (size_t i = first; i < last; ++i)
            for (const Runner& r : w_.races_[i].runners) running.insert(r.horse);
        bool unregistered = false;
        for (size_t i = first; i < last; ++i) {
            Race& x = w_.races_[i];
            if (!x.tokubetsuNum) continue;
            const int extras = extra_.range(1, 4);
            for (int k = 0; k < extras; ++k) {
                const int h = static_cast<int>(extra_.next() % w_.horses_.size());
                if (running.count(h) || std::count(x.extraNominees.begin(), x.extraNominees.end(), h)) continue;
                x.extraNominees.push_back(h);
            }
            // Only the first special race of the day gets an unregistered nominee, a fresh name
            // from horseName; on the last meeting day that race is also filled up to
            // specialNominees.
            if (!unregistered) {
                x.unregisteredNominee = horseName(extra_);
                unregistered = true;
                if (o.specialNominees && head.dayNumber == lastDay_) fillNominees(x, running);
            }
        }
        // A special race at a course without racing that day drew no
        // nominations. Not in a world around a day, which a person walks:
        // there every special entry names a race that is run.
        if (!o.today) {
            // The lowest course code from 01 to 10 not racing that day hosts the race; with at
            // most three courses one is always free. It joins unheld_, not races_, has no runners,
            // and p × 4 + 2 is the tokubetsuNum nameRace gives prefix p with the same Stakes
            // suffix.
            Race u;
            u.date = head.date;
            u.dayNumber = head.dayNumber;
            u.youbi = head.youbi;
            for (int p = 1; p <= 10; ++p) {
                char code[8];
                std::snprintf(code, sizeof code, "%02d", p);
                if (std::find(courses.begin(), courses.begin() + o.coursesPerDay, code) ==
                    courses.begin() + o.coursesPerDay) {
                    u.place = code;
                    break;
                }
            }
            u.kai = 1;
            u.nichi = 1;
            u.racenum = 11;
            const size_t p = static_cast<size_t>(extra_.next() % std::size(kNamePrefixes));
            u.hondai = std::string(kNamePrefixes[p].kanji) + "ステークス";
            u.hondaiEng = std::string(kNamePrefixes[p].latin) + " Stakes";
            u.ryakusho10 = firstChars(u.hondai, 10);
            u.ryakusho6 = firstChars(u.hondai, 6);
            u.ryakusho3 = firstChars(u.hondai, 3);
            u.tokubetsuNum = static_cast<int>(p * 4 + 2);
            u.grade = 'L';
            u.shubetsu = "14";
            u.kigou = "A00";
            u.juuryou = 1;
            for (int k = 0; k < 5; ++k) u.jouken[k] = k < 2 ? "000" : "999";
            u.kyori = 1600;
            u.track = leftHanded(u.place) ? "11" : "17";
            u.hassou = "1535";
            w_.unheld_.push_back(std::move(u));
        }

        // WIN5 on Sundays over the day's last five races.
        if (head.youbi == 2 && last - first >= 5) {
            // Races sorted by start time with ties in index order; the last five by start are the
            // legs, kept as race indices.
            std::vector<size_t> byStart;
            for (size_t i = first; i < last; ++i) byStart.push_back(i);
            std::stable_sort(byStart.begin(), byStart.end(),
                             [&](size_t a, size_t b) { return w_.races_[a].hassou < w_.races_[b].hassou; });
            Win5 w5;
            w5.date = head.date;
            w5.tickets = 2000000 + extra_.range(0, 3000000);
            // Tickets alive shrink at each leg by 0.7 / (popularity + 1.5) summed over its
            // winners, at most 0.9: a favourite's win keeps 0.28, so 2,500,000 become 700,000. The
            // cast truncates, so the count can reach 0.
            long long alive = w5.tickets;
            for (int j = 0; j < 5; ++j) {
                const size_t ri = byStart[byStart.size() - 5 + static_cast<size_t>(j)];
                w5.legs[j] = static_cast<int>(ri);
                // Tickets on the winner(s) shrink with their popularity.
                double share = 0;
                for (const Runner& r : w_.races_[ri].runners)
                    if (r.kakutei == 1) share += 0.7 / (r.ninki + 1.5);
                alive = static_cast<long long>(static_cast<double>(alive) * std::min(0.9, share));
                w5.alive[j] = alive;
            }
            // With no ticket alive the carry-over grows by 70 per ticket sold (tickets × 100 × 7 /
            // 10) on top of the previous WIN5's, from any earlier year; a surviving ticket resets
            // it to 0.
            w5.carryStart = w_.win5_.empty() ? 0 : w_.win5_.back().carryEnd;
            w5.carryEnd = alive > 0 ? 0 : w5.carryStart + w5.tickets * 100 * 7 / 10;
            w_.win5_.push_back(w5);
        }
        // The last day's card cases come after all other draws of the day.
        if (head.dayNumber == lastDay_) addCardCases(first, last, running);
    }

    // An apprentice if one is free, with the allowance, rides one starter in
    // place of the jockey of the card.
    void changeJockey(Race& x)
    {
        // riding covers every runner of the race, started or not, so the new jockey rides no other
        // horse of it. Only starters with a negative bcJockey qualify, and this sets it, so a
        // second call on the race changes another runner. The allowance is 10 × minarai up to 3,
        // 30 for any apprentice here and none for another jockey; jump races keep the weight.
        // Nothing changes without a free jockey and a starter.
        std::set<int> riding;
        for (const Runner& r : x.runners) riding.insert(r.jockey);
        std::vector<int> free, apprentices;
        for (int j = 0; j < static_cast<int>(w_.jockeys_.size()); ++j) {
            if (riding.count(j)) continue;
            free.push_back(j);
            if (w_.jockeys_[static_cast<size_t>(j)].minarai) apprentices.push_back(j);
        }
        std::vector<Runner*> starters;
        for (Runner& r : x.runners)
            if (r.starts() && r.bcJockey < 0) starters.push_back(&r);
        const std::vector<int>& from = apprentices.empty() ? free : apprentices;
        if (!starters.empty() && !from.empty()) {
            Runner& r = *starters[extra_.next() % starters.size()];
            r.bcJockey = r.jockey;
            r.bcFutan = r.futan;
            r.jockey = from[extra_.next() % from.size()];
            if (!x.jump()) r.futan -= 10 * std::min(3, w_.jockeys_[static_cast<size_t>(r.jockey)].minarai);
        }
    }

    // The compact pages' cases of the last day, after everything else drawn
    // for it so that the day's other races stay as they were.
    void addCardCases(size_t first, size_t last, const std::set<int>& running)
    {
        const WorldOptions& o = w_.options_;
        if (o.cardChangesRace) {
            // Race cardChangesRace of the last course of the day gets a jockey change and, unless
            // it already starts late as the day's latest race, a start ten minutes later.
            const size_t at = first + static_cast<size_t>((o.coursesPerDay - 1) * o.racesPerCourse + o.cardChangesRace - 1);
            if (at < last) {
                Race& x = w_.races_[at];
                changeJockey(x);
                if (x.bcHassou.empty()) {
                    x.bcHassou = x.hassou;
                    x.hassou = addMinutes(x.hassou, 10);
                }
            }
        }
        if (o.lastSpecialNominees) {
            // special ends as the last special race of the day, and stays null when the day has
            // only one, so the race with the unregistered nominee is never picked.
            bool firstSpecial = true;
            Race* special = nullptr;
            for (size_t i = first; i < last; ++i) {
                if (!w_.races_[i].tokubetsuNum) continue;
                if (!firstSpecial) special = &w_.races_[i];
                firstSpecial = false;
            }
            if (special) {
                Race& x = *special;
                // Trims the extra nominees so runners plus extras stay within the target (all of
                // them when the runners alone reach it), then tops up with horses in index order,
                // skipping the day's runners and repeats, until the target or the last horse.
                // Target 30 with 14 runners and 20 extras trims to 16.
                const size_t target = static_cast<size_t>(o.lastSpecialNominees);
                x.unregisteredNominee.clear();
                x.unweighedNominee = -1;
                if (x.runners.size() + x.extraNominees.size() > target)
                    x.extraNominees.resize(target > x.runners.size() ? target - x.runners.size() : 0);
                for (int h = 0; h < static_cast<int>(w_.horses_.size()); ++h) {
                    if (x.runners.size() + x.extraNominees.size() >= target) break;
                    if (running.count(h) || std::count(x.extraNominees.begin(), x.extraNominees.end(), h)) continue;
                    x.extraNominees.push_back(h);
                }
            }
        }
    }

    // Nominations up to the number asked, the last one without its weight.
    void fillNominees(Race& x, const std::set<int>& running)
    {
        // Stops one short of the target, leaving room for the unregistered nominee: target 100
        // with 16 runners stops at 83 extras. The last extra nominee is the one without a weight;
        // with no extras none is set.
        const size_t target = static_cast<size_t>(w_.options_.specialNominees);
        for (int h = 0; h < static_cast<int>(w_.horses_.size()); ++h) {
            if (x.runners.size() + x.extraNominees.size() + 1 >= target) break;
            if (running.count(h) || std::count(x.extraNominees.begin(), x.extraNominees.end(), h)) continue;
            x.extraNominees.push_back(h);
        }
        if (!x.extraNominees.empty()) x.unweighedNominee = x.extraNominees.back();
    }

    void makeBreeders()
    {
        // 30 breeders plus one per 150 horses: 3,000 horses give 50. Codes have eight digits,
        // counted up from 3000001.
        const int n = 30 + static_cast<int>(w_.horses_.size() / 150);
        for (int i = 0; i < n; ++i) {
            Breeder b;
            char code[32];
            std::snprintf(code, sizeof code, "%08d", 3000001 + i);
            b.code = code;
            const size_t f = extra_.next() % kOwnerForms.size();
            const size_t s = extra_.next() % kSurnames.size();
            const size_t k = extra_.next() % kBreederWords.size();
            b.nameShort = kSurnames[s] + kBreederWords[k];
            b.name = kOwnerForms[f] + b.nameShort;
            b.kana = halfWidthKana(kOwnerFormReadings[f] + kSurnameReadings[s] + kBreederWordReadings[k]);
            b.latin = capitalised(romaji(kSurnameReadings[s])) + " " + kBreederWordLatin[k] + kOwnerFormLatin[f];
            b.location = extra_.pick(kLocations);
            w_.breeders_.push_back(b);
        }
    }

    int newBreedingHorse(int sex, int birthYear, int father, int mother)
    {
        BreedingHorse b;
        char code[32];
        // A ten-digit code from 1100000001 by position in breeding_. 40 of 100 sex-1 horses and 10
        // of 100 mares are imported: mochikomi 3, an import year 3 to 6 after birth and a country
        // from kAbroad; the others get a location from kLocations.
        std::snprintf(code, sizeof code, "%010d", 1100000001 + static_cast<int>(w_.breeding_.size()));
        b.code = code;
        b.name = horseName(extra_);
        b.kana = halfWidthKana(b.name);
        b.latin = capitalised(romaji(b.name));
        b.sex = sex;
        b.birthYear = birthYear;
        static const std::vector<std::string> coats = {"01", "02", "03", "03", "04", "05", "06"};
        b.keiro = extra_.pick(coats);
        const bool imported = sex == 1 ? extra_.chance(40) : extra_.chance(10);
        b.mochikomi = imported ? 3 : 0;
        b.importYear = imported ? birthYear + extra_.range(3, 6) : 0;
        b.sanchi = imported ? extra_.pick(kAbroad) : extra_.pick(kLocations);
        b.father = father;
        b.mother = mother;
        w_.breeding_.push_back(b);
        return static_cast<int>(w_.breeding_.size()) - 1;
    }

    // Three generations: founders, their offspring, and the sires and dams
    // of the race horses.
    void makeBreedingHorses()
    {
        // youngest is the earliest birth year among race horses, firstYear at most. Founders: 12
        // sires and 24 dams born 30 to 36 years before it, without parents; then 16 sires and 32
        // dams 18 to 24 years before, from the founders; then the race horses' 20 sires, 6 to 14
        // years before, from the second generation.
        int youngest = w_.options_.firstYear;
        for (const Horse& h : w_.horses_) youngest = std::min(youngest, h.birthYear);
        std::vector<int> s3, d3, s2, d2, s1;
        for (int i = 0; i < 12; ++i) s3.push_back(newBreedingHorse(1, youngest - 36 + extra_.range(0, 6), -1, -1));
        for (int i = 0; i < 24; ++i) d3.push_back(newBreedingHorse(2, youngest - 36 + extra_.range(0, 6), -1, -1));
        auto pickOf = [&](const std::vector<int>& v) { return v[extra_.next() % v.size()]; };
        for (int i = 0; i < 16; ++i)
            s2.push_back(newBreedingHorse(1, youngest - 24 + extra_.range(0, 6), pickOf(s3), pickOf(d3)));
        for (int i = 0; i < 32; ++i)
            d2.push_back(newBreedingHorse(2, youngest - 24 + extra_.range(0, 6), pickOf(s3), pickOf(d3)));
        for (int i = 0; i < 20; ++i)
            s1.push_back(newBreedingHorse(1, youngest - 14 + extra_.range(0, 8), pickOf(s2), pickOf(d2)));
        std::vector<int> dams;
        for (Horse& h : w_.horses_) {
            h.father = pickOf(s1);
            int dam = -1;
            // Up to four tries, each going ahead in 60 of 100 draws, to reuse a dam made before
            // that was 4 to 18 at the foal's birth; otherwise a new dam 4 to 12 years older, from
            // second-generation parents, which later horses may reuse.
            for (int tries = 0; tries < 4 && !dams.empty() && extra_.chance(60); ++tries) {
                const int d = pickOf(dams);
                const int age = h.birthYear - w_.breeding_[static_cast<size_t>(d)].birthYear;
                if (age >= 4 && age <= 18) {
                    dam = d;
                    break;
                }
            }
            if (dam < 0) {
                dam = newBreedingHorse(2, h.birthYear - extra_.range(4, 12), pickOf(s2), pickOf(d2));
                dams.push_back(dam);
            }
            h.mother = dam;
        }
    }

    void describeHorses()
    {
        // The latest race day of the world, foreign races included.
        int lastDay = 0;
        for (const Race& r : w_.races_) lastDay = std::max(lastDay, r.dayNumber);
        for (Horse& h : w_.horses_) {
            // Birthdays fall between February and May, days 1 to 28. Registration is 20 to 60 days
            // before the first run, or before June 1 of the year it turns two when it never ran. A
            // horse whose last run lies more than 150 days before the world's last race day
            // retires 60 to 120 days after that run.
            h.birthday = dateText(dayNumber(h.birthYear, extra_.range(2, 5), extra_.range(1, 28)));
            h.kana = halfWidthKana(h.name);
            h.latin = capitalised(romaji(h.name));
            const int firstRun = h.runs.empty() ? dayNumber(h.birthYear + 2, 6, 1)
                                                : w_.races_[static_cast<size_t>(h.runs.front().race)].dayNumber;
            h.registered = dateText(firstRun - extra_.range(20, 60));
            if (!h.runs.empty()) {
                const int lastRun = w_.races_[static_cast<size_t>(h.runs.back().race)].dayNumber;
                if (lastRun + 150 < lastDay) h.retiredDay = lastRun + extra_.range(60, 120);
            }
            h.breeder = static_cast<int>(extra_.next() % w_.breeders_.size());
            h.sanchi = w_.breeders_[static_cast<size_t>(h.breeder)].location;
            h.yurai = extra_.pick(kMeanings) + "と" + extra_.pick(kMeanings) + "の意";
            // 35 of 100 horses have one sale: a market before June sells the horse in the year it
            // turns two, a later one when it turns one. It lasts one to four days, at 3 to 300
            // million.
            if (extra_.chance(35)) {
                const Market& m = kMarkets[extra_.next() % std::size(kMarkets)];
                Sale s;
                s.marketCode = m.code;
                s.organiser = m.organiser;
                s.market = m.name;
                const int year = h.birthYear + (m.month < 6 ? 2 : 1);
                const int firstDay = dayNumber(year, m.month, m.day);
                s.firstDay = dateText(firstDay);
                s.lastDay = dateText(firstDay + extra_.range(0, 3));
                s.age = year - h.birthYear;
                s.price = 1000000LL * extra_.range(3, 300);
                h.sales.push_back(s);
            }
        }
    }

    // The race of the fixture among the last day's races: the first course's
    // second race from the end.
    int fixtureIndexInDay() const { return std::max(0, w_.options_.racesPerCourse - 2); }

    // The fixture's horses and where each runs before the fixture race:
    // walking back from the weekend before, one run a weekend, the local and
    // overseas runs on the Wednesday before a weekend it skips, and one gap
    // of 60 days or more.
    void planFixture()
    {
        // weekends groups the meeting days at least two days before the last one, which leaves out
        // the fixture's own weekend; a day joins the group whose first day is at most one day
        // earlier.
        const WorldOptions& o = w_.options_;
        std::vector<std::vector<int>> weekends;  // days of each weekend before the fixture's, oldest first
        for (int year = o.firstYear; year <= o.lastYear; ++year)
            for (const auto& [day, week] : meetingDays(year)) {
                if (lastDay_ - day < 2) continue;
                if (!weekends.empty() && day - weekends.back().front() < 2) weekends.back().push_back(day);
                else weekends.push_back({day});
            }
        const int runs = o.fixturePastRuns;
        for (int f = 0; f < o.fixtureRunners; ++f) {
            const int horse = newHorse(o.lastYear, 5, 2);
            fixtureHorses_.insert(horse);
            forced_[{lastDay_, fixtureIndexInDay()}].push_back(horse);
            // localAt 1 to 3, overseasAt near the middle and restAt 4 to 6 vary with f % 3.
            // Walking back from the last day, each run takes the latest earlier weekend at least 5
            // days (60 at restAt) before the run after it: a domestic run on one of the weekend's
            // days by f + k, a foreign one three days before the weekend's first day. Running out
            // of weekends throws std::invalid_argument.
            const int localAt = 1 + f % 3, overseasAt = runs / 2 + f % 3, restAt = 4 + f % 3;
            int w = static_cast<int>(weekends.size()) - 1;
            int later = lastDay_;
            for (int k = 0; k < runs; ++k) {
                const char kind = k == localAt ? 'A' : k == overseasAt ? 'B' : 0;
                const int gap = k == restAt ? 60 : 5;
                int day = 0;
                for (; w >= 0; --w) {
                    const std::vector<int>& days = weekends[static_cast<size_t>(w)];
                    day = kind ? days.front() - 3 : days[static_cast<size_t>(f + k) % days.size()];
                    if (later - day >= gap) break;
                }
                if (w < 0) throw std::invalid_argument("too few meeting days for the fixture race's past runs");
                --w;
                later = day;
                if (kind) {
                    foreign_[{day, kind}].push_back(horse);
                    continue;
                }
                // Domestic past runs go to course (f + k) % coursesPerDay and to one of the last
                // six races (fewer in a shorter card): with twelve races, f 1 and k 2 give (7 + 2)
                // % 6 = 3, race 9. The first horse's fourth run back is planned as a dead heat.
                const int course = (f + k) % o.coursesPerDay;
                const int racenum = o.racesPerCourse - (f * 7 + k) % std::min(o.racesPerCourse, 6);
                const std::pair<int, int> at{day, course * o.racesPerCourse + racenum - 1};
                forced_[at].push_back(horse);
                if (f == 0 && k == 3) deadHeat_[at] = horse;
            }
        }
    }

    // A local ('A') or overseas ('B') race of some of the fixture's horses.
    void addForeignRace(int day, char kind, const std::vector<int>& horses)
    {
        // A foreign race is always race 11 of class "999" from age 3, on dirt distances locally
        // and turf ones overseas. Its field is exactly the planned horses; the day's case picks
        // skip fixture horses, so no case lands here, and runRace gets no dead heat.
        Race race;
        race.dayNumber = day;
        race.date = dateText(day);
        race.youbi = 0;
        race.foreign = kind;
        const bool local = kind == 'A';
        race.place = local ? "44" : "A8";
        race.racenum = 11;
        const Card card{11, "13", 3, 8, "999", false, false};
        race.shubetsu = card.shubetsu;
        race.kigou = "000";
        race.juuryou = 2;
        for (int i = 0; i < 5; ++i) race.jouken[i] = i == 0 ? "000" : card.cls;
        race.kyori = rng_.pick(local ? kDirtDistances : kTurfDistances);
        race.track = local ? "24" : "17";
        const size_t p = rng_.next() % std::size(kNamePrefixes);
        race.hondai = std::string(kNamePrefixes[p].kanji) + (local ? "賞" : "ステークス");
        race.hondaiEng = std::string(kNamePrefixes[p].latin) + (local ? " Sho" : " Stakes");
        race.ryakusho10 = firstChars(race.hondai, 10);
        race.ryakusho6 = firstChars(race.hondai, 6);
        race.ryakusho3 = firstChars(race.hondai, 3);
        static const int share[] = {100, 40, 25, 15, 10, 0, 0};
        // A fixed purse: 300,000, 120,000, 75,000, 45,000 and 30,000 down to fifth.
        for (int i = 0; i < 7; ++i) race.honshoukin[i] = 300000LL * share[i] / 100;
        race.hassou = local ? "2010" : "2340";
        race.tenkou = rng_.range(1, 3);
        race.siba = rng_.range(1, 2);
        race.dirt = rng_.range(1, 2);
        pickRunners(race, card, race.year(), day, DayPlan{}, -1, &horses);
        runRace(race, false, false);
        addRun(std::move(race), day);
    }

    World& w_;
    Rng rng_;
    Rng extra_;
    // The last meeting day of the world, set at the start of build().
    int lastDay_ = 0;
    // Horses made for the fixture; ordinary races never draw them and the random incidents skip
    // them.
    std::set<int> fixtureHorses_;
    std::map<std::pair<int, int>, std::vector<int>> forced_;  // (day, race of the day) -> the fixture's horses
    std::map<std::pair<int, int>, int> deadHeat_;             // (day, race of the day) -> horse in a dead heat
    std::map<std::pair<int, char>, std::vector<int>> foreign_;  // (day, kind) -> the fixture's horses
    // Every horse name used so far, race and breeding horses alike.
    std::set<std::string> names_;
    std::set<std::pair<size_t, size_t>> people_;  // (surname, given name) of every person
    // The last serial used per birth year, for horse codes.
    std::map<int, int> serial_;
};

World::World(const WorldOptions& options) : options_(options)
{
    // Around a today the years span from the Saturday `weeks` weeks back to Saturday + 8, the
    // Sunday after the next weekend and the last day meetingDays makes; any years given are
    // replaced. options_ is a member copy, so the caller's options stay as they were.
    if (options_.today) {
        const int saturday = options_.todaysSaturday();
        options_.firstYear = std::stoi(dateText(saturday - 7 * options_.weeks).substr(0, 4));
        options_.lastYear = std::stoi(dateText(saturday + 8).substr(0, 4));
    }
    // Checked after the years are set and before building, whose loops and draws rely on these
    // ranges.
    options_.check();
    WorldBuilder(*this).build();
}

}  // namespace jvgen

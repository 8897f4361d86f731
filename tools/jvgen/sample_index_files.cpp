#include "sample_index_files.h"

#include "baba_idx_calc.h"
#include "idx_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace fs = std::filesystem;

namespace jvgen {

namespace {

// Mean rounded half up; the values are positive tenths of a second.
int32_t mean(long long sum, long long count) { return static_cast<int32_t>((sum * 2 + count) / (count * 2)); }

// The course type of a race of the world: turf, dirt or jump; the world runs
// no outer course.
JVCodeTrackRecord trackOf(const Race& race)
{
    JVCodeTrackRecord track;
    track.code = race.track;
    track.track_category = race.jump() ? kSurfaceObstacle : race.turf() ? kSurfaceTurf : kSurfaceDirt;
    return track;
}

// Standard times of every course, surface and distance that races with
// results ran: the mean time and last three furlongs of their finishers. A
// course has two periods, the open one before the world's first meeting day
// and one from that day, both with these times, so that the editor of the
// table lists the course's periods.
KijunTimeTable standardTimes(const World& world)
{
    struct Sum {
        long long time = 0, last3f = 0, count = 0;
    };
    // (course, surface, distance) -> the finishers' times
    std::map<std::tuple<std::string, int, int>, Sum> sums;
    int firstDay = 0;
    for (const Race& race : world.races()) {
        if (race.jump() || race.foreign || !world.hasResults(race)) continue;  // no speed figures for jump races and races abroad
        if (!firstDay) firstDay = race.dayNumber;
        Sum& s = sums[{race.place, race.turf() ? 0 : 1, race.kyori}];
        for (const Runner& r : race.runners) {
            if (!r.starts() || r.ijou != 0 || r.time <= 0 || r.last3f <= 0) continue;
            s.time += r.time;
            s.last3f += r.last3f;
            ++s.count;
        }
    }
    KijunTimeTable table;
    const std::string split = dateText(firstDay);
    for (const auto& [key, s] : sums) {
        if (s.count == 0) continue;
        KijunTimeRecord rec;
        rec.place = std::get<0>(key);
        rec.surface = std::get<1>(key);
        rec.distance = std::get<2>(key);
        rec.course = 0;  // the world runs no outer course
        rec.time = mean(s.time, s.count);
        rec.last3f = mean(s.last3f, s.count);
        for (const IBPP::Date& from : {IBPP::Date(1900, 1, 1), IBPP::Date(std::stoi(split.substr(0, 4)),
                                                                         std::stoi(split.substr(4, 2)),
                                                                         std::stoi(split.substr(6, 2)))}) {
            rec.validFrom = from;
            putKijunTimeRecord(table, rec);
        }
    }
    return table;
}

// What the track-index calculation measures of a race of the world.
BabaIdxMeasure measureOf(const IdxTables& tables, const Race& race)
{
    BabaIdxMeasure m;
    m.racecode = race.code();
    m.racenum = race.racenum;
    m.shubetsu = race.shubetsu;
    std::vector<int> times;
    for (const Runner& r : race.runners) times.push_back(r.time);
    m.aveTime = babaIdxAveTime(times);
    measureBabaIdxRace(tables, trackOf(race), JVCodeRaceKigouRecord{}, race.kyori, race.jouken[4],
                       std::string(1, race.grade), m);
    return m;
}

// How much faster than the standard time the first three of a counted race
// run, in index points: the mean over the races with results. A class index
// of that size leaves a day of the world's usual times with a track index
// about 0.
int32_t usualLead(const World& world, const IdxTables& tables)
{
    double sum = 0;
    int count = 0;
    for (const Race& race : world.races()) {
        if (race.foreign || !world.hasResults(race)) continue;
        BabaIdxMeasure m = measureOf(tables, race);
        m.classIdx = 0;
        if (babaIdxInitialChoice(m) != BabaIdxChoice::Count) continue;
        sum -= babaIdxProposal(m);
        ++count;
    }
    return count ? static_cast<int32_t>(std::lround(sum / count)) : 0;
}

// The track index of every meeting day and course with results, as the
// calculation proposes it from the day's races and the tables.
BabaIdxTable trackIndices(const World& world, const IdxTables& tables)
{
    std::map<std::string, std::vector<BabaIdxMeasure>> days;
    for (const Race& race : world.races())
        if (!race.foreign && world.hasResults(race)) days[race.date + race.place].push_back(measureOf(tables, race));
    BabaIdxTable table;
    for (const auto& [key, races] : days) putBabaIdxRecord(table, proposedBabaIdxRecord(key, races));
    return table;
}

// Rows: group (main, local, three-year-olds) x 4 + surface column (turf,
// turf fillies, dirt, dirt fillies); columns: the classes from maiden to G1.
// Around `lead` at the 1000万下 class, one point a class up or down.
ClassIdxTable classIndices(int32_t lead)
{
    ClassIdxTable t{};
    for (size_t row = 0; row < t.size(); ++row) {
        const int32_t group = row / 4 == 1 ? -1 : row / 4 == 2 ? -2 : 0;
        const int32_t fillies = row % 2 == 1 ? -1 : 0;
        for (size_t col = 0; col < t[row].size(); ++col)
            t[row][col] = lead + static_cast<int32_t>(col) - 2 + group + fillies;
    }
    return t;
}

LevelIdxTable levelIndices()
{
    LevelIdxTable t{};
    for (size_t row = 0; row < t.size(); ++row)
        for (size_t col = 0; col < t[row].size(); ++col)
            t[row][col] = 64 + static_cast<int32_t>(col) * 6 - (row / 4 == 1 ? 3 : 0) - (row % 2 == 1 ? 3 : 0);
    return t;
}

SlowPaceTable slowPaceThresholds()
{
    SlowPaceTable t{};
    for (size_t col = 0; col < t[0].size(); ++col) {
        t[0][col] = -20 + static_cast<int32_t>(col);
        t[1][col] = -16 + static_cast<int32_t>(col);
    }
    return t;
}

std::set<int> distances(const World& world)
{
    std::set<int> out;
    for (const Race& race : world.races())
        if (race.kyori > 0 && race.kyori <= 9999) out.insert(race.kyori);
    return out;
}

// About 2.0 points per tenth of a second at 1000 m, 1.0 at 2000 m.
KyoriIdxTable distanceIndices(const std::set<int>& all)
{
    KyoriIdxTable t;
    for (int d : all) t[d] = std::clamp((20000 + d / 2) / d, 1, 99);
    return t;
}

StdPaceTable paceStandards(const std::set<int>& all)
{
    StdPaceTable t;
    for (int d : all) t[d] = StdPaceRecord{d, 5 - d / 400, 8 - d / 400};
    return t;
}

}  // namespace

IdxTables sampleIdxTables(const World& world)
{
    IdxTables t;
    const std::set<int> all = distances(world);
    t.kijun = std::make_shared<const KijunTimeTable>(standardTimes(world));
    t.level = std::make_shared<const LevelIdxTable>(levelIndices());
    t.slowPace = std::make_shared<const SlowPaceTable>(slowPaceThresholds());
    t.kyori = std::make_shared<const KyoriIdxTable>(distanceIndices(all));
    t.stdPace = std::make_shared<const StdPaceTable>(paceStandards(all));
    // The class and track indices measure the results against the tables above.
    t.classIdx = std::make_shared<const ClassIdxTable>(classIndices(usualLead(world, t)));
    t.baba = std::make_shared<const BabaIdxTable>(trackIndices(world, t));
    return t;
}

const std::vector<std::string>& indexFileNames()
{
    static const std::vector<std::string> names = {"QelKijun.dat", "QelBaba.dat",  "QelClass.dat", "QelLevel.dat",
                                                   "QelSlow.dat",  "QelKyori.dat", "QelPace.dat"};
    return names;
}

IndexFilesOutcome writeSampleIndexFiles(const World& world, const std::string& datFolder)
{
    IndexFilesOutcome out;
    std::error_code ec;
    fs::create_directories(datFolder, ec);
    if (!fs::is_directory(datFolder, ec)) {
        out.error = "cannot create the folder " + datFolder;
        return out;
    }
    for (const std::string& name : indexFileNames()) {
        const fs::path p = fs::path(datFolder) / name;
        if (fs::exists(fs::symlink_status(p, ec))) out.existing.push_back(p.string());
    }
    if (!out.existing.empty()) return out;

    const IdxTables t = sampleIdxTables(world);
    const std::string texts[] = {formatQelKijunData(*t.kijun), formatQelBabaData(*t.baba),
                                 formatQelClassData(*t.classIdx), formatQelLevelData(*t.level),
                                 formatQelSlowData(*t.slowPace), formatQelKyoriData(*t.kyori),
                                 formatQelPaceData(*t.stdPace)};
    for (size_t i = 0; i < indexFileNames().size(); ++i) {
        const std::string path = (fs::path(datFolder) / indexFileNames()[i]).string();
        if (writeNewFile(path, texts[i])) {
            out.written.push_back(path);
        } else if (fs::exists(fs::symlink_status(path, ec))) {
            out.existing.push_back(path);  // made by someone else meanwhile: kept
        } else {
            out.error = "cannot write " + path;
            return out;
        }
    }
    return out;
}

}  // namespace jvgen

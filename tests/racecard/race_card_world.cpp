/*
 * Builds the one generated racing world that the race-card tests share and finds the races they
 * need in it. Each race of the last day gets a stage; the JV database is imported from generated
 * store files, or taken from a cache; then the user database, code tables and index files are
 * prepared. Notable races are recorded in RaceCardWorld's fields. raceCardWorld makes the world
 * once and sets it up again when the JV database file has changed and no longer holds the fixture
 * race's runners. The free functions write the user marks and payout rows that single tests need.
 */
#include "race_card_world.h"

#include "db_setup.h"
#include "dbaccess.h"
#include "idx_files.h"
#include "jv_test_support.h"
#include "jvcode.h"
#include "render.h"
#include "sample_index_files.h"
#include "test_support.h"
#include "user_setting.h"
#include "writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <tuple>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A race of the third course still at the card stage (see stageOnTheLastDay).
constexpr int kCardChangesRace = 5;

jvgen::WorldOptions worldOptions()
{
    // The fixed fields are set after the preset: a four-runner small field, seven runners in the
    // last race (sevenRunnerRace) and 20 special nominees on the last day (tokubetsu20Race).
    jvgen::WorldOptions o = jvgen::WorldOptions::raceCard(2022, 2023, 26);
    o.smallFieldRunners = 4;
    o.specialNominees = 30;
    o.lastRaceRunners = 7;
    o.lastSpecialNominees = 20;
    o.cardChangesRace = kCardChangesRace;
    return o;
}

// The stage each race of the last day is set up at: the third course as a
// race day in progress, every other race final.
char stageOnTheLastDay(const jvgen::Race& race, const std::string& thirdCourse)
{
    // Every race away from the third course is final ('7'). On the third course, race 1 is
    // cancelled ('9'), race 2 is at '5', race 3 is before the draw ('1'), races 4 to 9 are
    // race-day cards ('2') and later races are final.
    if (race.place != thirdCourse) return '7';
    switch (race.racenum) {
        case 1:
            return '9';
        case 2:
            return '5';
        case 3:
            return '1';
        default:
            return race.racenum <= 9 ? '2' : '7';
    }
}

// Stored files of the last day: one per record type and stage, made two
// days after it, after the files of the years before.
std::vector<jvgen::StoreFile> lastDayFiles(const jvgen::World& w, const std::map<const jvgen::Race*, char>& stages)
{
    // The files are stamped two days after the last meeting day.
    const std::string day = w.meetingDays().back();
    const std::string made = jvgen::dateText(jvgen::dayNumber(day) + 2);
    std::vector<jvgen::StoreFile> files;
    for (const char* type : {"RA", "SE", "O1", "O2", "O3", "O4", "O5", "O6", "AV", "JC", "TC", "CC"}) {
        // Odds are the O types. Notices are AV, JC, TC and CC, the types that start with neither R
        // nor S.
        const bool odds = type[0] == 'O';
        const bool notice = !odds && type[0] != 'R' && type[0] != 'S';
        for (const char stage : {'7', '5', '2', '1', '9'}) {
            if (odds && (stage == '1' || stage == '9')) continue;  // nothing sold before the draw or when cancelled
            if (notice && stage != '2') continue;  // announced on race day over the published cards
            jvgen::StoreFile f;
            f.spec = "RACE";
            // One file gathers the records of every last-day race set at this stage. A type and
            // stage with no records makes no file.
            for (const auto& [race, at] : stages)
                if (at == stage)
                    for (std::string& r : jvgen::raceRecords(w, *race, type, stage)) f.records.push_back(std::move(r));
            if (f.records.empty()) continue;
            char stamp[32];
            // The time part is "19", then the file count divided by 60, then the remainder, so
            // stamps rise by one per file. The first file gets 190000 and the 62nd gets 190101.
            std::snprintf(stamp, sizeof stamp, "19%02zu%02zu", files.size() / 60, files.size() % 60);
            f.stamp = made + stamp;
            f.name = "RACE_" + std::string(type) + jvgen::recordStage(type, stage) + "_" + day + "_" + day + ".jvd";
            files.push_back(std::move(f));
        }
    }
    return files;
}

void writeFiles(const std::string& folder, const std::vector<jvgen::StoreFile>& files)
{
    for (const auto& f : files) jvgen::writeStoreFile(folder, f);
}

// The notable races of the world, the latest first among those set up final.
void findNotableRaces(RaceCardWorld& out, const std::map<const jvgen::Race*, char>& lastDay)
{
    // A race is final when it is not foreign and is either off the last day or set at '7'.
    const jvgen::World& w = out.world;
    auto isFinal = [&](const jvgen::Race& r) {
        const auto it = lastDay.find(&r);
        return !r.foreign && (it == lastDay.end() || it->second == '7');
    };
    // Races are walked newest first, and each field is filled only while empty, so the latest
    // matching race wins.
    for (auto it = w.races().rbegin(); it != w.races().rend(); ++it) {
        const jvgen::Race& r = *it;
        if (!isFinal(r)) continue;
        if (out.postTimeChangeRace.empty() && !r.bcHassou.empty()) out.postTimeChangeRace = r.code();
        for (const jvgen::Runner& u : r.runners) {
            if (out.scratchedRace.empty() && u.ijou == 1 && u.scratchedAfterSale) {
                out.scratchedRace = r.code();
                out.scratchedUmaban = u.umaban;
            }
            if (out.excludedRace.empty() && u.ijou == 3) {
                out.excludedRace = r.code();
                out.excludedUmaban = u.umaban;
            }
            if (out.jockeyChangeRace.empty() && u.bcJockey >= 0 && u.bcFutan != u.futan) {
                out.jockeyChangeRace = r.code();
                out.jockeyChangeUmaban = u.umaban;
            }
        }
    }
    // For each stage, the first last-day race in the map's order other than the fixture race.
    for (const auto& [race, stage] : lastDay)
        if (!out.stageRaces.count(stage) && race->code() != out.fixtureRace) out.stageRaces[stage] = race->code();
    const std::string day = w.meetingDays().back();
    // The small field is the first race of the last day.
    out.smallFieldRace = w.races()[static_cast<size_t>(w.racesOf(day).front())].code();
    // With no break, the last race of the day that has an unweighed nominee wins, together with
    // that horse's code.
    for (int i : w.racesOf(day)) {
        const jvgen::Race& r = w.races()[static_cast<size_t>(i)];
        if (r.unweighedNominee < 0) continue;
        out.tokubetsuRace = r.code();
        out.unweighedUmacode = w.horses()[static_cast<size_t>(r.unweighedNominee)].code;
    }
}

void findCardCases(RaceCardWorld& out)
{
    const jvgen::World& w = out.world;
    const std::vector<int> day = w.racesOf(w.meetingDays().back());
    // The day's last race, the one the options give seven runners.
    out.sevenRunnerRace = w.races()[static_cast<size_t>(day.back())].code();
    const jvgen::WorldOptions& o = w.options();
    // Race kCardChangesRace of the last course, assuming the day's races are grouped course by
    // course. With 3 courses of 12 races it is index 2*12+4 = 28.
    const jvgen::Race& changed =
        w.races()[static_cast<size_t>(day[static_cast<size_t>((o.coursesPerDay - 1) * o.racesPerCourse + kCardChangesRace - 1)])];
    out.cardChangesRace = changed.code();
    // The last runner with a race-day jockey entry is the one recorded.
    for (const jvgen::Runner& u : changed.runners)
        if (u.bcJockey >= 0) out.cardChangesUmaban = u.umaban;
    for (int i : day) {
        const jvgen::Race& r = w.races()[static_cast<size_t>(i)];
        // A special race whose runners and extra nominees together make lastSpecialNominees, with
        // no unregistered nominee. The last such race of the day wins.
        if (r.tokubetsuNum && r.runners.size() + r.extraNominees.size() == static_cast<size_t>(o.lastSpecialNominees)
            && r.unregisteredNominee.empty())
            out.tokubetsu20Race = r.code();
    }
}

void buildJVDatabase(const jvgen::World& w, const std::map<const jvgen::Race*, char>& stages)
{
    freshJVDatabase();
    // Every spec except RACE, TOKU and DIFN is marked set up, so the acquisition imports only
    // those three.
    jvExecute({"UPDATE jvsetup SET state=2 WHERE spec<>'RACE' AND spec<>'TOKU' AND spec<>'DIFN'",
               "UPDATE jvupdate SET fromtime='20231231000000' WHERE spec<>'RACE' AND spec<>'TOKU' AND spec<>'DIFN'"});
    const std::string lastDay = w.meetingDays().back();
    JVDataFolder folder;
    jvgen::StoreOptions races;
    races.grouping = jvgen::Grouping::Year;
    races.types = {"RA", "SE"};
    // Yearly race files stop the day before the last day, which comes only from the staged files
    // written next.
    races.lastDate = jvgen::dateText(jvgen::dayNumber(lastDay) - 1);
    writeFiles(folder.path(), jvgen::storeFiles(w, races));
    writeFiles(folder.path(), lastDayFiles(w, stages));
    // The jockeys' master: a race-day jockey change names its riders from it.
    jvgen::StoreOptions jockeys;
    jockeys.spec = "DIFN";
    jockeys.grouping = jvgen::Grouping::Year;
    jockeys.types = {"KS"};
    writeFiles(folder.path(), jvgen::storeFiles(w, jockeys));
    jvgen::StoreOptions toku;
    toku.spec = "TOKU";
    toku.grouping = jvgen::Grouping::Year;
    toku.types = {"TK"};
    toku.stage = '2';
    // Special registrations are written for the last year only, at stage '2'.
    toku.firstYear = toku.lastYear = w.options().lastYear;
    writeFiles(folder.path(), jvgen::storeFiles(w, toku));
    const std::string failed = runSetupOverFolder(folder.path(), w.options().firstYear);
    // A non-empty failure text stops the whole world with an exception.
    if (!failed.empty()) throw std::runtime_error("the set-up of the race card world stopped: " + failed);
}

void setUp(RaceCardWorld& out)
{
    const jvgen::World& w = out.world;
    const std::string lastDay = w.meetingDays().back();
    const std::vector<int> lastDayRaces = w.racesOf(lastDay);
    // The third course is the course of the last day's final race.
    const std::string thirdCourse = w.races()[static_cast<size_t>(lastDayRaces.back())].place;
    std::map<const jvgen::Race*, char> stages;
    for (int i : lastDayRaces) {
        const jvgen::Race& r = w.races()[static_cast<size_t>(i)];
        stages[&r] = stageOnTheLastDay(r, thirdCourse);
    }
    // The imported JV database: built through the acquisition (most of a
    // test process's start) or copied; a rebuilt binary (new generator, new
    // importers) makes it anew.
    cachedJVDatabase("race-card-world", [&] { buildJVDatabase(w, stages); });

    if (!openOrCreateUserDb()) throw std::runtime_error("no user database");
    loadCodeTablesFromJVDb();
    const std::string dat = (std::filesystem::path(testHome()) / "DAT").string();
    // Only the world's own files: an earlier test may have left others there.
    std::filesystem::remove_all(dat);
    const jvgen::IndexFilesOutcome index = jvgen::writeSampleIndexFiles(w, dat);
    if (!index.ok()) throw std::runtime_error("the index files of the world: " + index.error);
    if (!loadSpeedIdxFiles()) throw std::runtime_error("the index files of the world do not load");

    // The fixture fields come from the generator's chosen race: its code, runner count and the
    // options' past-run count.
    out.fixtureRace = w.races()[static_cast<size_t>(w.fixtureRace())].code();
    out.fixtureRunners = static_cast<int>(w.races()[static_cast<size_t>(w.fixtureRace())].runners.size());
    out.fixturePastRuns = w.options().fixturePastRuns;
    findNotableRaces(out, stages);
    findCardCases(out);
}

// What tells a changed JV database file: the engine's writes move its time.
struct JVFileState {
    // Device, inode, size and modification time down to the nanosecond are compared. A file
    // replaced or written by the engine differs in at least one.
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const JVFileState& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
            && modified.tv_nsec == o.modified.tv_nsec;
    }
};

JVFileState jvFileState()
{
    struct stat st {};
    // A file that cannot be stat'ed gives the all-zero state.
    if (::stat(dbFilePath(DbId::JV).c_str(), &st) != 0) return {};
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

}  // namespace

const RaceCardWorld& raceCardWorld() { return raceCardWorld(worldOptions()); }

jvgen::WorldOptions raceCardWorldOptions() { return worldOptions(); }

const RaceCardWorld& raceCardWorld(const jvgen::WorldOptions& options)
{
    // Built on the first call only. The options of later calls are not used, and every call
    // returns the same world.
    static RaceCardWorld* made = [&] {
        auto* w = new RaceCardWorld(jvgen::World(options));
        setUp(*w);
        return w;
    }();
    // A test that starts from fresh databases takes the world's away: it comes
    // back from the cache. Callers ask often (in loops), and an attachment
    // costs: a file unchanged since the rows were last seen still holds them.
    static std::optional<JVFileState> seen;
    // The database is checked only when the file's state differs from the last one seen. A missing
    // file, or one without the fixture race's runners, sets the world up again, and the cache
    // makes that cheap.
    if (!seen || jvFileState() != *seen) {
        if (!std::filesystem::exists(dbFilePath(DbId::JV)) || jvCount("raceuma", "racecode=?", {made->fixtureRace}) == 0)
            setUp(*made);
        seen = jvFileState();
    }
    return *made;
}

void clearUserMarks()
{
    // Tests that mark horses or races start from no marks, with DenmaKesiUmaInvisible off and
    // TokubetsuKesiUmaInvisible on.
    sqlSubmit("DELETE FROM yosou_sirusi");
    sqlSubmit("DELETE FROM check_race");
    sqlSubmit("DELETE FROM check_uma");
    setUserSettingLong("DenmaKesiUmaInvisible", 0);
    setUserSettingLong("TokubetsuKesiUmaInvisible", 1);
}

void ruleOut(const std::string& racecode, const std::vector<std::string>& umacodes)
{
    for (const std::string& u : umacodes)
        sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES(?,?,?)", racecode, u, -9999);
}

void writeSomePayouts(const std::string& race)
{
    // The race code is quoted straight into the SQL text. The race's old payouts and info are
    // deleted first, so repeated calls leave one set.
    const std::string q = "'" + race + "'";
    std::vector<std::string> sql = {
        "DELETE FROM haraimodosi WHERE racecode=" + q, "DELETE FROM haraimodosiinfo WHERE racecode=" + q,
        "INSERT INTO haraimodosiinfo(racecode,data_kubun,touroku_tousuu,fuseiritsu_flags,tokubarai_flags,henkan_flags,"
        "henkan_umaban,henkan_wakuban,henkan_douwaku) VALUES(" + q + ",'2',18,'000010000','000000000','000000000',"
        "'00000000','00000000','00000000')"};
    // The fields are bet type, order within the type, horse combination, yen and popularity. Type
    // 2 has three entries, ordered 1 to 3.
    const std::tuple<int, int, const char*, int, int> pays[] = {
        {1, 1, "03", 450, 2}, {2, 1, "03", 150, 2}, {2, 2, "05", 220, 4}, {2, 3, "11", 310, 6}, {4, 1, "0305", 1830, 7}};
    for (const auto& [t, order, comb, yen, ninki] : pays)
        sql.push_back("INSERT INTO haraimodosi(racecode,sikibetsu,umaban,haraimodosi,ninkijun,is_douchaku,sort_order) "
                      "VALUES(" + q + "," + std::to_string(t) + ",'" + comb + "'," + std::to_string(yen) + "," +
                      std::to_string(ninki) + ",'0'," + std::to_string(order) + ")");
    jvExecute(sql);
}

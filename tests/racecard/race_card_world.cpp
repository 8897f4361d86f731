#include "race_card_world.h"

#include "db_setup.h"
#include "dbaccess.h"
#include "idx_files.h"
#include "jv_test_support.h"
#include "jvcode.h"
#include "jvimport_run.h"
#include "jvsetup_thread.h"
#include "test_support.h"
#include "user_setting.h"
#include "writer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

jvgen::WorldOptions worldOptions()
{
    jvgen::WorldOptions o;
    o.seed = 14;
    o.firstYear = 2022;
    o.lastYear = 2023;
    o.daysPerYear = 8;
    o.coursesPerDay = 3;
    o.racesPerCourse = 12;
    o.minRunners = 12;
    o.maxRunners = 18;
    return o;
}

std::string pickFixtureRace(const jvgen::World& w, int& runners)
{
    const std::string lastDay = w.meetingDays().back();
    int best = -1;
    size_t bestRuns = 0;
    for (int i : w.racesOf(lastDay)) {
        const jvgen::Race& r = w.races()[static_cast<size_t>(i)];
        size_t runs = 0;
        for (const jvgen::Runner& u : r.runners) runs += w.horses()[static_cast<size_t>(u.horse)].runs.size();
        const size_t size = r.runners.size();
        if (best < 0 || size > w.races()[static_cast<size_t>(best)].runners.size()
            || (size == w.races()[static_cast<size_t>(best)].runners.size() && runs > bestRuns)) {
            best = i;
            bestRuns = runs;
        }
    }
    runners = static_cast<int>(w.races()[static_cast<size_t>(best)].runners.size());
    return w.races()[static_cast<size_t>(best)].code();
}

void setUp(RaceCardWorld& out)
{
    const jvgen::World& w = out.world;
    freshJVDatabase();
    jvExecute({"UPDATE jvsetup SET state=2 WHERE spec<>'RACE' AND spec<>'TOKU'",
               "UPDATE jvupdate SET fromtime='20231231000000' WHERE spec<>'RACE' AND spec<>'TOKU'"});
    JVDataFolder folder;
    jvgen::StoreOptions races;
    races.grouping = jvgen::Grouping::Year;
    races.types = {"RA", "SE"};
    for (const auto& f : jvgen::storeFiles(w, races)) jvgen::writeStoreFile(folder.path(), f);
    // Odds and special entries of the last meeting day only.
    const std::string lastDay = w.meetingDays().back();
    jvgen::StoreOptions odds;
    odds.grouping = jvgen::Grouping::Day;
    odds.types = {"O1", "O2", "O3", "O4", "O5", "O6"};
    odds.firstDate = odds.lastDate = lastDay;
    for (const auto& f : jvgen::storeFiles(w, odds)) jvgen::writeStoreFile(folder.path(), f);
    jvgen::StoreOptions toku;
    toku.spec = "TOKU";
    toku.grouping = jvgen::Grouping::Year;
    toku.types = {"TK"};
    toku.stage = '1';
    toku.firstYear = toku.lastYear = w.options().lastYear;
    for (const auto& f : jvgen::storeFiles(w, toku)) jvgen::writeStoreFile(folder.path(), f);

    JVFaultPlan plan;
    QuickClock clock;
    JVImportProgressLog log;
    {
        UseFileJVLink use(folder.path(), plan);
        for (int run = 0; run < 4 && jvCount("jvsetup", "state<>2") > 0; ++run) {
            log.importThread = std::make_unique<JVSetupThread>(&log, w.options().firstYear);
            log.importThread->setClock(&clock);
            if (runJVImportToEnd(*log.importThread) == JVImportStep::Stopped)
                throw std::runtime_error("the set-up of the race card world stopped: " + log.reports.back().message.ToStdString());
        }
        log.importThread.reset();
    }
    if (!openOrCreateUserDb()) throw std::runtime_error("no user database");
    {
        IBPP::Database db = openJVDb();
        IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead);
        tr->Start();
        loadJVCodeTable(db, tr);
        tr->Commit();
    }
    // Until the generator writes index files of its own world, the test
    // tables stand in (their courses and days are not the world's).
    installIndexFiles(testHome());
    loadSpeedIdxFiles();

    out.fixtureRace = pickFixtureRace(w, out.fixtureRunners);
    const auto toku2 = jvQuery("SELECT t.racecode FROM tokubetsu t WHERE (SELECT count(*) FROM tokubetsuuma u WHERE "
                               "u.racecode=t.racecode)>0 ORDER BY t.racecode ROWS 1");
    if (!toku2.empty()) out.tokubetsuRace = toku2.front().front();
}

}  // namespace

const RaceCardWorld& raceCardWorld()
{
    static RaceCardWorld* made = [] {
        auto* w = new RaceCardWorld{jvgen::World(worldOptions()), {}, {}, 0};
        setUp(*w);
        return w;
    }();
    return *made;
}

void clearUserMarks()
{
    sqlSubmit("DELETE FROM yosou_sirusi");
    sqlSubmit("DELETE FROM check_race");
    sqlSubmit("DELETE FROM check_uma");
    setUserSettingLong("DenmaKesiUmaInvisible", 0);
    setUserSettingLong("TokubetsuKesiUmaInvisible", 1);
}

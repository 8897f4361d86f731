// The sample world a person starts with, taken in as the program takes it:
// the track index its index files hold for a day is what the calculation
// proposes for that day from the races the program stored.
#include "baba_idx_calc_model.h"
#include "dbaccess.h"
#include "jv_test_support.h"
#include "sample_index_files.h"
#include "test_support.h"
#include "writer.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(SampleWorld, EveryStoredTrackIndexIsWhatTheCalculationProposes)
{
    jvgen::WorldOptions o = jvgen::WorldOptions::sample(jvgen::dayNumber("20261216"));
    o.weeks = 3;  // the sample's rules on a shorter set-up
    const jvgen::World world(o);
    freshJVDatabase();
    JVDataFolder folder;
    jvgen::StoreOptions store;
    store.spec.clear();
    store.types = {"RA", "SE"};
    for (const jvgen::StoreFile& f : jvgen::aroundToday(world, store))
        folder.addFile(f.spec, f.stamp, f.name, f.records);
    ASSERT_EQ(runSetupOverFolder(folder.path(), 2026), "");
    loadCodeTablesFromJVDb();
    replaceIdxTables(jvgen::sampleIdxTables(world));

    // The days and courses with finished races, as the calculation reads them.
    std::set<std::string> finished;
    for (const IBPP::Row& row : sqlExecute<DbId::JV>(
             "SELECT DISTINCT kaisaibi,place FROM race WHERE data_kubun='6' OR data_kubun='7'")) {
        const IBPP::Date day = ibppGet<IBPP::Date>(row, 1);
        finished.insert(babaIdxRecordKey(day, ibppGet<std::string>(row, 2)));
    }
    ASSERT_EQ(finished.size(), 12u);  // three weekends of two courses
    const BabaIdxTable stored = *currentIdxTables().baba;
    ASSERT_EQ(stored.size(), finished.size());
    for (const BabaIdxRecord& record : stored) {
        SCOPED_TRACE(record.key);
        EXPECT_TRUE(finished.count(record.key));
        const IBPP::Date day(std::stoi(record.key.substr(0, 4)), std::stoi(record.key.substr(4, 2)),
                             std::stoi(record.key.substr(6, 2)));
        const BabaIdxCalcModel opened = BabaIdxCalcModel::load(day, record.key.substr(8, 2));
        ASSERT_TRUE(opened.Registered());
        // The proposals taken as they are.
        BabaIdxCalcModel proposed(opened.Key(), opened.Races(), std::nullopt);
        proposed.Update();
        EXPECT_EQ(proposed.Record().siba, record.siba);
        EXPECT_EQ(proposed.Record().dirt, record.dirt);
        EXPECT_EQ(proposed.Record().race, record.race);
        for (const BabaIdxCalcRace& race : opened.Races())
            EXPECT_TRUE(race.obstacle() || race.measurable()) << race.racecode;
    }
}

}  // namespace

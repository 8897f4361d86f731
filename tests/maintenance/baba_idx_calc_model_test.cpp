/*
 * Tests the BabaIdx calculation. It covers the per-race proposal and its first choice, the
 * rounding into stored record values and the limits of shown values. BabaIdxCalcModel holds the
 * day's races, each with a choice (Count, Exclude or Provisional) and a value, derives turf and
 * dirt totals from them, and builds the day record on Update. Model tests use hand-made races,
 * while the world tests load a prepared day, follow changes to the stored table and save to both
 * the table and QelBaba.dat. Record race entries are indexed by race number minus one, and 999
 * marks a provisional total or an unused race entry.
 */
#include "baba_idx_calc_model.h"
#include "idx_files.h"
#include "maintenance_world.h"
#include "test_support.h"
#include "text_convert.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

BabaIdxCalcRace race(int num, int surface, std::optional<double> ave, int kijun, int k, int cls,
                     const char* shubetsu = "13")
{
    // Every helper race falls on 2024-06-02 at place 05 with raceKigou "000", and shubetsu
    // defaults to "13". kNoIdx stands for a missing kijun or index.
    BabaIdxCalcRace r;
    r.racecode = mworld::raceCode("20240602", "05", num);
    r.racenum = num;
    r.surface = surface;
    r.aveTime = ave;
    r.kijunTime = kijun;
    r.kyoriIdx = k;
    r.classIdx = cls;
    r.shubetsu = shubetsu;
    r.raceKigou = "000";
    return r;
}

struct ProposalCase {
    const char* name;
    BabaIdxCalcRace race;
    double proposal;
    BabaIdxChoice choice;
};

TEST(BabaIdxProposal, FormulaAndFirstChoice)
{
    // The proposal is (ave − kijun) × k / 10 plus the class index, which is left out when it is
    // kNoIdx. So (1002 − 996) × 10 / 10 + 3 = 9; with k 12 it is 7.2 + 3 = 10.2; without a class
    // it is 6. Shubetsu 11 and 12 keep the value but start excluded. With a time missing, or on an
    // obstacle race, the proposal is 0 and excluded.
    const ProposalCase cases[] = {
        {"k 10, class 3", race(1, kSurfaceTurf, 1002, 996, 10, 3), 9.0, BabaIdxChoice::Count},
        {"k 12", race(1, kSurfaceTurf, 1002, 996, 12, 3), 10.2, BabaIdxChoice::Count},
        {"class -9999", race(1, kSurfaceTurf, 1002, 996, 10, kNoIdx), 6.0, BabaIdxChoice::Count},
        {"two-year-olds", race(1, kSurfaceTurf, 1002, 996, 10, 3, "11"), 9.0, BabaIdxChoice::Exclude},
        {"three-year-olds", race(1, kSurfaceDirt, 1002, 996, 10, 3, "12"), 9.0, BabaIdxChoice::Exclude},
        {"no standard time", race(1, kSurfaceTurf, 1002, kNoIdx, 10, 3), 0.0, BabaIdxChoice::Exclude},
        {"no finishing time", race(1, kSurfaceTurf, std::nullopt, 996, 10, 3), 0.0, BabaIdxChoice::Exclude},
        {"obstacle", race(1, kSurfaceObstacle, 2000, 996, 10, 3), 0.0, BabaIdxChoice::Exclude},
    };
    for (const ProposalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(babaIdxSpinValue(babaIdxProposal(c.race)), c.proposal, 1e-9);
        EXPECT_EQ(babaIdxInitialChoice(c.race), c.choice);
    }
}

TEST(BabaIdxProposal, StoredAndShownValues)
{
    const struct {
        double in;
        int32_t stored;
    } stored[] = {{-2.5, -3}, {2.5, 3},        {0.49, 0},     {998.4, 998}, {998.5, 998},
                  {999.0, 998}, {999.6, 1000}, {-150, -150}, {-999.9, -999}, {-1234.5, -999}};
    // Stored values round half away from zero and are held at -999 from below. Anything that would
    // round to 999 is stored as 998, so 998.5 and 999.0 give 998, while 999.6 reaches 1000.
    for (const auto& c : stored) EXPECT_EQ(babaIdxStoredValue(c.in), c.stored) << c.in;
    // The controls keep what the file holds, -999 to 9999.
    const struct {
        double in, shown;
    } shown[] = {{1234.5, 1234.5}, {9999.0, 9999.0}, {12345.0, 9999.0}, {-999.0, -999.0}, {-1234.5, -999.0},
                 {1.23456, 1.23}};
    // Shown values are limited to -999 to 9999 and kept to two decimals.
    for (const auto& c : shown) EXPECT_DOUBLE_EQ(babaIdxSpinValue(c.in), c.shown) << c.in;
}

// A record read into the controls (馬場指数読み出し) and updated untouched is
// the record stored: every value the file holds, the four-character ones
// too, on turf, on dirt and as a race's own value.
TEST(BabaIdxCalcModel, AStoredRecordReadAndUpdatedUntouchedStaysAsStored)
{
    const struct {
        int32_t siba, dirt, race;
    } records[] = {{1500, -999, 9999}, {9999, 1000, -150}, {-999, 1500, 1000}, {-100, 998, -5}, {0, -150, 998}};
    // Record entry race[1] holds race 2, which is index 1 in the model, so Value(1) reads it.
    // After an untouched Update, the totals and entries come back exactly as stored.
    for (const auto& c : records) {
        SCOPED_TRACE(std::to_string(c.siba) + " " + std::to_string(c.dirt) + " " + std::to_string(c.race));
        BabaIdxRecord stored;
        stored.key = "2024060205";
        stored.siba = c.siba;
        stored.dirt = c.dirt;
        stored.race[1] = c.race;
        BabaIdxCalcModel m("2024060205", {race(1, kSurfaceTurf, 1002, 996, 10, 3), race(2, kSurfaceTurf, 1000, 996, 10, 3),
                                          race(4, kSurfaceDirt, 851, 850, 12, 3)},
                           stored);
        m.ReadStored();
        EXPECT_EQ(m.Value(1), c.race);
        EXPECT_EQ(m.SibaTotal(), c.siba);
        EXPECT_EQ(m.DirtTotal(), c.dirt);
        m.Update();
        EXPECT_EQ(m.Record().siba, stored.siba);
        EXPECT_EQ(m.Record().dirt, stored.dirt);
        EXPECT_EQ(m.Record().race, stored.race);
    }
}

// Three turf races and a dirt race of a day without a stored record.
BabaIdxCalcModel dayModel()
{
    // Race 3 is a shubetsu 11 race and starts excluded. Race 5 is an obstacle race without kijun
    // or class, so its proposal is 0. The turf proposals are 9, 7 and 9, and the dirt one is (851
    // − 850) × 12 / 10 + 3 = 4.2.
    return BabaIdxCalcModel("2024060205",
                            {race(1, kSurfaceTurf, 1002, 996, 10, 3), race(2, kSurfaceTurf, 1000, 996, 10, 3),
                             race(3, kSurfaceTurf, 1002, 996, 10, 3, "11"), race(4, kSurfaceDirt, 851, 850, 12, 3),
                             race(5, kSurfaceObstacle, 3000, kNoIdx, 10, kNoIdx)},
                            std::nullopt);
}

TEST(BabaIdxCalcModel, TotalsFollowTheChoices)
{
    // Totals are means over each surface's counted races. (9 + 7) / 2 = 8; counting race 3 as well
    // gives 25 / 3. A surface with no counted race totals 0.
    BabaIdxCalcModel m = dayModel();
    EXPECT_DOUBLE_EQ(m.SibaTotal(), 8.0);  // 9 and 7; the two-year-olds' race excluded
    EXPECT_DOUBLE_EQ(m.DirtTotal(), 4.2);
    m.SetChoice(2, BabaIdxChoice::Count);
    EXPECT_NEAR(m.SibaTotal(), 25.0 / 3, 0.01);
    m.SetChoice(3, BabaIdxChoice::Provisional);
    EXPECT_DOUBLE_EQ(m.DirtTotal(), 0.0);
    // An obstacle race never counts.
    m.SetChoice(4, BabaIdxChoice::Count);
    EXPECT_EQ(m.Choice(4), BabaIdxChoice::Exclude);
    // SetValue replaces a race's proposal, so the mean becomes (1 + 7 + 9) / 3.
    m.SetValue(0, 1.0);
    EXPECT_NEAR(m.SibaTotal(), (1.0 + 7 + 9) / 3, 0.01);
}

TEST(BabaIdxCalcModel, UpdateBuildsTheDayRecord)
{
    BabaIdxCalcModel m = dayModel();
    // Before Update there is no record to save, and the turf label is empty.
    EXPECT_FALSE(m.CanSave());
    EXPECT_EQ(m.StatusLabel(), u8("未登録"));
    EXPECT_EQ(m.SibaLabel(), "");

    // SetTotals overrides the computed totals. Update then rounds them into the record and, with
    // no provisional race, fills every race entry with 999.
    m.SetTotals(-2.5, 2.5);
    m.Update();
    EXPECT_TRUE(m.CanSave());
    EXPECT_EQ(m.Record().key, "2024060205");
    EXPECT_EQ(m.Record().siba, -3);
    EXPECT_EQ(m.Record().dirt, 3);
    for (int32_t v : m.Record().race) EXPECT_EQ(v, 999);
    EXPECT_EQ(m.StatusLabel(), u8("登録済み"));
    EXPECT_EQ(m.SibaLabel(), "-3");
    EXPECT_EQ(m.ProvisionalNote(), "");
}

TEST(BabaIdxCalcModel, EveryTurfRaceProvisionalIsAProvisionalTrack)
{
    BabaIdxCalcModel m = dayModel();
    // With every turf race provisional, the turf total is stored as 999. The provisional races
    // store their rounded values, -2.5 becoming -3, and the dirt total 4.2 becomes 4.
    for (size_t i : {0, 1, 2}) m.SetChoice(i, BabaIdxChoice::Provisional);
    m.SetValue(1, -2.5);
    m.Update();
    EXPECT_EQ(m.Record().siba, 999);
    EXPECT_EQ(m.Record().race[0], 9);
    EXPECT_EQ(m.Record().race[1], -3);
    EXPECT_EQ(m.Record().race[2], 9);
    EXPECT_EQ(m.Record().dirt, 4);
    EXPECT_EQ(m.SibaLabel(), u8("仮馬場"));
    EXPECT_EQ(m.ProvisionalNote(), u8("(仮馬場あり)"));
}

TEST(BabaIdxCalcModel, ReadStoredWithoutRecordThenUpdate)
{
    BabaIdxCalcModel m = dayModel();
    m.ReadStored();
    // Every race, the obstacle race (5) too, reads as provisional at 0.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(m.Choice(i), BabaIdxChoice::Provisional) << i;
        EXPECT_EQ(m.Value(i), 0.0) << i;
    }
    EXPECT_EQ(m.SibaTotal(), 0.0);
    // With no record read, Update stores 999 for both totals, 0 for races 1 to 5, and 999 for race
    // 6, which the day does not have.
    m.Update();
    EXPECT_EQ(m.Record().siba, 999);
    EXPECT_EQ(m.Record().dirt, 999);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(m.Record().race[static_cast<size_t>(n - 1)], 0) << n;
    EXPECT_EQ(m.Record().race[5], 999);
}

TEST(BabaIdxCalcModel, ReadStoredLoadsTheRecord)
{
    BabaIdxRecord stored;
    stored.key = "2024060205";
    stored.siba = -5;
    stored.dirt = 999;
    stored.race[1] = 12;
    // The stored dirt total of 999 alone is enough for the provisional label and note, even before
    // ReadStored.
    BabaIdxCalcModel m("2024060205", {race(1, kSurfaceTurf, 1002, 996, 10, 3), race(2, kSurfaceTurf, 1000, 996, 10, 3),
                                      race(4, kSurfaceDirt, 851, 850, 12, 3)},
                       stored);
    EXPECT_EQ(m.StatusLabel(), u8("登録済み"));
    EXPECT_EQ(m.DirtLabel(), u8("仮馬場"));
    EXPECT_EQ(m.ProvisionalNote(), u8("(仮馬場あり)"));
    m.ReadStored();
    // ReadStored brings race 1 back excluded at 0 and race 2 provisional with its stored 12. A
    // stored total of 999 reads back as 0.
    EXPECT_EQ(m.Choice(0), BabaIdxChoice::Exclude);
    EXPECT_EQ(m.Value(0), 0.0);
    EXPECT_EQ(m.Choice(1), BabaIdxChoice::Provisional);
    EXPECT_EQ(m.Value(1), 12.0);
    EXPECT_EQ(m.SibaTotal(), -5.0);
    EXPECT_EQ(m.DirtTotal(), 0.0);
}

TEST(BabaIdxCalcModel, ARaceNumberOutsideTheRecordIsLeftOut)
{
    // Race 12 goes to entry 11 of the record. Race 13 has no entry and is left out. Both being
    // provisional still makes the turf total 999.
    BabaIdxCalcModel m("2024060205", {race(12, kSurfaceTurf, 1002, 996, 10, 3), race(13, kSurfaceTurf, 1000, 996, 10, 3)},
                       std::nullopt);
    m.SetChoice(0, BabaIdxChoice::Provisional);
    m.SetChoice(1, BabaIdxChoice::Provisional);
    m.Update();
    EXPECT_EQ(m.Record().race[11], 9);
    EXPECT_EQ(m.Record().siba, 999);
}

TEST(BabaIdxCalcModel, ADayWithoutTurfRacesShowsNoTrack)
{
    // With no turf race the turf label is "---". The single dirt race gives (721 − 720) × 10 / 10
    // + 3 = 4.
    BabaIdxCalcModel m("2024060209", {race(1, kSurfaceDirt, 721, 720, 10, 3)}, std::nullopt);
    m.Update();
    EXPECT_EQ(m.SibaLabel(), "---");
    EXPECT_EQ(m.DirtLabel(), "4");
}

// ------------------------------------------------------------ over the world

class BabaIdxCalcWorld : public ::testing::Test {
protected:
    void SetUp() override { mworld::setUp(); }
};

TEST_F(BabaIdxCalcWorld, LoadsTheDaysFinishedRacesWithTheirMeasures)
{
    const BabaIdxCalcModel m = BabaIdxCalcModel::load(mworld::kDay, mworld::kTokyo);
    ASSERT_EQ(m.Races().size(), 9u);  // the entered race 12 is not finished
    const struct {
        int num;
        const char* kijun;
        const char* ave;
        const char* cls;
        double value;
        BabaIdxChoice choice;
    } rows[] = {
        {1, "996", "1002", "---", 6.0, BabaIdxChoice::Exclude},  // two-year-olds: no class index
        {2, "---", "---", "---", 0.0, BabaIdxChoice::Exclude},   // obstacle
        {3, "850", "862", "3", 17.4, BabaIdxChoice::Exclude},    // fillies
        {4, "---", "992", "3", 0.0, BabaIdxChoice::Exclude},     // no standard time
        {5, "996", "---", "3", 0.0, BabaIdxChoice::Exclude},     // no finishing time
        {6, "996", "1002", "3", 9.0, BabaIdxChoice::Count},
        {7, "850", "851", "3", 4.2, BabaIdxChoice::Count},
        {11, "996", "992", "3", -1.0, BabaIdxChoice::Exclude},   // three-year-olds
        {13, "996", "1003", "3", 10.0, BabaIdxChoice::Count},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].num);
        const BabaIdxCalcRace& r = m.Races()[i];
        EXPECT_EQ(r.racenum, rows[i].num);
        EXPECT_EQ(babaIdxKijunText(r), rows[i].kijun);
        EXPECT_EQ(babaIdxAveText(r), rows[i].ave);
        EXPECT_EQ(babaIdxClassText(r), rows[i].cls);
        EXPECT_NEAR(m.Value(i), rows[i].value, 1e-9);
        EXPECT_EQ(m.Choice(i), rows[i].choice);
    }
    EXPECT_EQ(babaIdxKindText(m.Races()[2]),
              u8("サラ３上") + wxString(getJVCodeJouken("005", "20240602").name2) + u8("(牝)"));
    EXPECT_EQ(babaIdxKindText(m.Races()[7]), u8("サラ３才") + wxString(getJVCodeGrade("A").name1));
    EXPECT_EQ(babaIdxDistanceText(m.Races()[2]), u8("ダ1400m"));
    // The turf total is the mean of races 6 and 13, (9 + 10) / 2 = 9.5. The dirt total comes from
    // race 7 alone, since race 3 is excluded.
    EXPECT_DOUBLE_EQ(m.SibaTotal(), 9.5);
    EXPECT_DOUBLE_EQ(m.DirtTotal(), 4.2);
}

// A save of the table elsewhere: the day's record as the table now holds it,
// unless an update built the record to save.
TEST_F(BabaIdxCalcWorld, FollowsTheTableUntilAnUpdate)
{
    BabaIdxCalcModel m = BabaIdxCalcModel::load(mworld::kDay, mworld::kTokyo);
    ASSERT_FALSE(m.Registered());
    BabaIdxRecord saved;
    saved.key = "2024060205";
    saved.siba = -150;
    saved.dirt = 1200;
    saved.race[5] = 3;
    putBabaIdxRecord(saved);
    // FollowTable picks up a record saved to the table elsewhere and relabels the model, and
    // ReadStored then reads that record.
    m.FollowTable();
    EXPECT_EQ(m.StatusLabel(), u8("登録済み"));
    EXPECT_EQ(m.SibaLabel(), "-150");
    EXPECT_EQ(m.DirtLabel(), "1200");
    EXPECT_EQ(m.ProvisionalNote(), u8("(仮馬場あり)"));
    m.ReadStored();
    EXPECT_EQ(m.SibaTotal(), -150.0);
    EXPECT_EQ(m.DirtTotal(), 1200.0);

    // An emptied table makes the model unregistered again.
    replaceBabaIdxTable({});
    m.FollowTable();
    EXPECT_EQ(m.StatusLabel(), u8("未登録"));
    EXPECT_EQ(m.SibaLabel(), "");

    m.Initialise();
    m.Update();
    const BabaIdxRecord pending = m.Record();
    // After Initialise and Update, the built record is pending. A later change to the table no
    // longer replaces it, and it can still be saved.
    putBabaIdxRecord(saved);
    m.FollowTable();
    EXPECT_EQ(m.Record().siba, pending.siba);
    EXPECT_EQ(m.Record().dirt, pending.dirt);
    EXPECT_TRUE(m.CanSave());
}

TEST_F(BabaIdxCalcWorld, SaveWritesTheTableAndItsFile)
{
    BabaIdxCalcModel m = BabaIdxCalcModel::load(mworld::kDay, mworld::kTokyo);
    m.Update();
    ASSERT_TRUE(m.Save());
    BabaIdxRecord stored;
    ASSERT_TRUE(findBabaIdxRecord("2024060205", stored));
    EXPECT_EQ(stored.siba, 10);  // 9.5 rounded away from zero
    EXPECT_EQ(stored.dirt, 4);
    BabaIdxTable read;
    // The file read back holds the one record with the same rounded turf value, and a fresh load
    // finds the day registered.
    parseQelBabaData(readFile(getDatFolder() + "/QelBaba.dat"), read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].siba, 10);
    EXPECT_EQ(BabaIdxCalcModel::load(mworld::kDay, mworld::kTokyo).StatusLabel(), u8("登録済み"));
}

TEST_F(BabaIdxCalcWorld, AFailedWriteKeepsTheRecordInTheTable)
{
    // A directory in place of QelBaba.dat makes the file write fail. Save reports false, yet the
    // record is already in the table under the day's key.
    std::filesystem::remove_all(getDatFolder() + "/QelBaba.dat");
    std::filesystem::create_directories(getDatFolder() + "/QelBaba.dat");
    BabaIdxCalcModel m = BabaIdxCalcModel::load(mworld::kDay, mworld::kHanshin);
    m.Update();
    EXPECT_FALSE(m.Save());
    BabaIdxRecord stored;
    EXPECT_TRUE(findBabaIdxRecord("2024060209", stored));
    // Removes the directory so later tests can write the file.
    std::filesystem::remove_all(getDatFolder() + "/QelBaba.dat");
}

}  // namespace

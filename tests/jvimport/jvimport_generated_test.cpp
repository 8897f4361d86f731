// Acquisitions over folders written by the JV-Data generator, whose record
// layouts are its own: the importers must read what it writes.
#include "jv_test_support.h"
#include "jvimport_run.h"
#include "jvsetup_thread.h"
#include "jvupdate_thread.h"
#include "render.h"
#include "test_support.h"
#include "writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Test clock: wallSeconds counts its readings and returns reads / 3, so readings 1–2 give 0, 3–5
// give 1 and 6–8 give 2. The value moves on every third reading, and sleepMs returns at once, so
// downloading waits take no time.
class FixedClock : public JVImportClock {
public:
    long long wallSeconds() override { return ++reads / 3; }  // a slice of about three records
    void sleepMs(int) override {}
    long long reads = 0;
};

// A fixed seed gives the same world on every run, with races from 2020 to 2023, so the expected
// rows can be rebuilt from it at any time.
jvgen::WorldOptions smallWorld()
{
    jvgen::WorldOptions o;
    o.seed = 7;
    o.firstYear = 2020;
    o.lastYear = 2023;
    return o;
}

// What the tables must hold for the world's races of some years: one line
// per race and per runner with the columns the windows read most.
std::pair<std::set<std::string>, std::set<std::string>> expectedRows(const jvgen::World& w, int firstYear, int lastYear)
{
    // Both sets are strings, so comparing them with storedRows checks every column at once and
    // ignores the order of the rows.
    std::set<std::string> races, runners;
    for (const jvgen::Race& r : w.races()) {
        if (r.year() < firstYear || r.year() > lastYear) continue;
        races.insert(r.code() + " " + std::to_string(r.kyori) + " " + r.track + " " + r.hassou);
        for (const jvgen::Runner& u : r.runners) {
            // A weight outside 2..998 is expected as the text "<null>". The comparison with
            // storedRows needs exactly this text for an empty bataiju.
            const std::string weight = u.weight >= 2 && u.weight <= 998 ? std::to_string(u.weight) : "<null>";
            // u.horse is an index into w.horses(); the row names the horse by its code, as
            // raceuma.umacode does.
            runners.insert(r.code() + " " + w.horses()[static_cast<size_t>(u.horse)].code + " "
                           + std::to_string(u.umaban) + " " + std::to_string(u.kakutei) + " "
                           + std::to_string(u.time) + " " + std::to_string(u.futan) + " " + weight);
        }
    }
    return {races, runners};
}

// The columns are in the same order as in expectedRows. Positions 11–12 and 14–15 of hassou_zikoku
// are taken from a "YYYY-MM-DD HH:MM:SS" text: "2021-01-05 10:30:00" gives "1030", in the form of
// the generator's hassou.
std::pair<std::set<std::string>, std::set<std::string>> storedRows()
{
    std::set<std::string> races, runners;
    for (const auto& r : jvQuery("SELECT racecode,kyori,track,hassou_zikoku FROM race"))
        races.insert(r[0] + " " + r[1] + " " + r[2] + " " + r[3].substr(11, 2) + r[3].substr(14, 2));
    for (const auto& r : jvQuery("SELECT racecode,umacode,umaban,kakutei,souha_time,futan,bataiju FROM raceuma"))
        runners.insert(r[0] + " " + r[1] + " " + r[2] + " " + r[3] + " " + r[4] + " " + r[5] + " " + r[6]);
    return {races, runners};
}

class GeneratedWorldTest : public ::testing::Test {
protected:
    GeneratedWorldTest() : world(smallWorld()) {}
    void SetUp() override
    {
        // Every spec but RACE is marked as set up and updated from the end of 2022. So a setup run
        // has only RACE left to acquire.
        freshJVDatabase();
        jvExecute({"UPDATE jvsetup SET state=2 WHERE spec<>'RACE'",
                   "UPDATE jvupdate SET fromtime='20221231000000' WHERE spec<>'RACE'"});
    }
    // Files of the years, one RA and one SE file per year; the SE files of
    // 2021 and 2022 come in two halves.
    std::vector<jvgen::StoreFile> files(int firstYear, int lastYear)
    {
        jvgen::StoreOptions o;
        o.grouping = jvgen::Grouping::Year;
        o.firstYear = firstYear;
        o.lastYear = lastYear;
        std::vector<jvgen::StoreFile> out;
        for (jvgen::StoreFile& f : jvgen::storeFiles(world, o)) {
            // An SE file is told by the type of its first record and its year by the first four
            // characters of its stamp. Only the SE files of 2021 and 2022 are cut in two.
            const bool split = f.records.front().compare(0, 2, "SE") == 0 && (f.stamp.compare(0, 4, "2021") == 0
                                                                             || f.stamp.compare(0, 4, "2022") == 0);
            if (!split) out.push_back(std::move(f));
            else
                for (jvgen::StoreFile& part : jvgen::splitFile(f, 2)) out.push_back(std::move(part));
        }
        return out;
    }
    void write(const std::vector<jvgen::StoreFile>& fs)
    {
        for (const auto& f : fs) jvgen::writeStoreFile(folder.path(), f);
    }
    template <class Machine, class... Args>
    int run(JVImportProgressLog& log, Args... args)
    {
        // Every run uses the fixture's fault plan and FixedClock, so slices end at the same
        // records on every run.
        return runOverFolder<Machine>(folder.path(), plan, clock, log, args...);
    }

    jvgen::World world;
    JVDataFolder folder;
    JVFaultPlan plan;
    FixedClock clock;
};

}  // namespace

TEST_F(GeneratedWorldTest, SetupThenUpdateStoreExactlyTheWorldsRows)
{
    const auto eight = files(2020, 2022);
    // Three years of one RA file and one SE file give 6 files; the two split SE files add one more
    // each, so there are 8.
    ASSERT_EQ(eight.size(), 8u);
    write(eight);

    JVImportProgressLog setup;
    // A setup from 2021 passes over the 2020 files. The 6 files of 2021 and 2022 each post one 201
    // and one 203.
    ASSERT_EQ(run<JVSetupThread>(setup, 2021), JVImportStep::Finished) << setup.reports.back().message;
    EXPECT_EQ(storedRows(), expectedRows(world, 2021, 2022));
    EXPECT_EQ(jvQuery("SELECT state,resumefile FROM jvsetup WHERE spec='RACE'"), (Rows{{"2", "<null>"}}));
    // The RACE spec's update point becomes the stamp of the newest file read, the second half of
    // the 2022 SE file.
    EXPECT_EQ(jvQuery("SELECT fromtime FROM jvupdate WHERE spec='RACE'"), (Rows{{eight.back().stamp}}));
    const auto kinds = setup.kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 201), 6);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 203), 6);
    EXPECT_GT(std::count(kinds.begin(), kinds.end(), 202), 0);

    const auto newer = files(2023, 2023);
    write(newer);
    JVImportProgressLog update;
    ASSERT_EQ(run<JVUpdateThread>(update), JVImportStep::Finished) << update.reports.back().message;
    EXPECT_EQ(storedRows(), expectedRows(world, 2021, 2023));
    // Every spec is checked, including the ones SetUp set to 20221231000000. All of them move to
    // the stamp of the newest 2023 file.
    for (const auto& row : jvQuery("SELECT fromtime FROM jvupdate")) EXPECT_EQ(row[0], newer.back().stamp);

    JVImportProgressLog again;
    // With no file newer than the update point, a third run stops with one 211 report and leaves
    // the rows as they were.
    ASSERT_EQ(run<JVUpdateThread>(again), JVImportStep::Stopped);
    EXPECT_EQ(again.kinds(), (std::vector<int>{211}));
    EXPECT_EQ(storedRows(), expectedRows(world, 2021, 2023));
}

TEST_F(GeneratedWorldTest, DamagedInputFromTheGenerator)
{
    auto base = files(2021, 2021);  // RA, the first and the second half of SE
    ASSERT_EQ(base.size(), 3u);
    const jvgen::Race& race = world.races().back();  // a race of 2023, in no file
    // The runner record belongs to a race that no 2021 file holds. Its rows in raceuma can only
    // come from the record that the first case puts in the race file.
    const std::string foreignRunner = jvgen::raceRecords(world, race, "SE", '7').front();

    // The record is copied before any damage, so its key can still be read after the third case
    // shortens it.
    const std::string cutRunner = base[2].records[3];
    struct Case {
        const char* name;
        std::function<void(std::vector<jvgen::StoreFile>&)> damage;
        int runnersOfTheRace;  // rows of `race` in raceuma afterwards
        int recordsLeftOut;
        int fieldsAltered;
    };
    const Case cases[] = {
        {"a runner inside the race file goes to the runner table",
         [&](auto& fs) { fs[0] = jvgen::withForeignRecord(fs[0], 1, foreignRunner); }, 1, 0, 0},
        {"bad digits in a date leave it empty, and are reported",
         [&](auto& fs) { fs[0].records[1] = jvgen::withBadDigits(fs[0].records[1], "make_date"); }, 0, 0, 1},
        {"a short record is left out, the rest of its file is stored",
         [&](auto& fs) { fs[2].records[3] = jvgen::shortRecord(fs[2].records[3], 300); }, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture sets up once per test, so each case calls SetUp again and takes a new
        // folder. Without this, one case's database and files would carry over into the next.
        SetUp();
        folder = JVDataFolder();
        auto fs = base;
        c.damage(fs);
        write(fs);
        JVImportProgressLog log;
        EXPECT_EQ(run<JVSetupThread>(log, 2021), JVImportStep::Finished);
        EXPECT_EQ(log.reports.back().recordsLeftOut, c.recordsLeftOut);
        EXPECT_EQ(log.reports.back().fieldsAltered, c.fieldsAltered);
        EXPECT_EQ(jvCount("raceuma", "racecode=?", {race.code()}), c.runnersOfTheRace);
        // Bad date digits leave sakusei_bi empty in exactly one race row, so this count equals
        // fieldsAltered, either 0 or 1.
        EXPECT_EQ(jvCount("race", "sakusei_bi IS NULL"), c.fieldsAltered);
        auto expected = expectedRows(world, 2021, 2021);
        const auto stored = storedRows();
        EXPECT_EQ(stored.first, expected.first);  // the race file is whole in every case
        auto runners = stored.second;
        // Runner rows whose first 12 characters are the foreign race's code are taken out. Only
        // the first case stores any, and the count at the line above has already checked them.
        for (auto it = runners.begin(); it != runners.end();)
            it = it->compare(0, 12, race.code()) == 0 ? runners.erase(it) : std::next(it);
        if (c.recordsLeftOut) {
            char code[13];
            // The key is made from the race code built from the bytes after offset 11 and the
            // horse code at offsets 30–39. Exactly one expected row, the runner that was cut, must
            // start with this key.
            const std::string key = std::string(makeRaceCode(code, cutRunner.data() + 11)) + " " + cutRunner.substr(30, 10);
            EXPECT_EQ(std::erase_if(expected.second, [&](const std::string& r) { return r.starts_with(key); }), 1u);
        }
        EXPECT_EQ(runners, expected.second);
    }
}

namespace {

// The set-up as it was before master rows were held: every record written
// as it is read.
class RecordByRecordSetup : public JVSetupThread {
public:
    // The only difference from JVSetupThread is that holdMasterRows is switched off, so each
    // record is written as soon as it is read.
    RecordByRecordSetup(JVImportUserInterface* ui, int year) : JVSetupThread(ui, year) { holdMasterRows = false; }
};

bool masterSpec(const std::string& spec) { return spec == "DIFN" || spec == "BLDN" || spec == "HOSN" || spec == "HOYU"; }

// `record` withdrawn: stage 0 on the same key.
std::string withdrawn(std::string record)
{
    record[2] = '0';
    return record;
}

// The master files in the order of their days, or newest first: one test
// each, so that they run side by side.
class HeldMasterRowsTest : public GeneratedWorldTest, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(HeldMasterRowsTest, StoreWhatWritingEveryRecordStores)
{
    jvgen::StoreOptions o;
    o.spec.clear();  // each type in its own spec
    o.grouping = jvgen::Grouping::Day;
    o.firstYear = 2022;  // eight meeting days
    o.types = {"TK", "RA", "SE", "HR", "H1", "H6", "O1", "O2", "O3", "O4", "O5", "O6",
               "UM", "KS", "CH", "BR", "BN", "HN", "RC", "HC", "HS", "HY", "YS", "WF"};
    std::vector<jvgen::StoreFile> generated = jvgen::storeFiles(world, o);
    // Withdrawals among the masters: in the middle file of each master spec
    // some keys are withdrawn and put again, others put and then withdrawn
    // (a later day puts them again); its last file withdraws some for good.
    std::map<std::string, std::vector<size_t>> bySpec;
    for (size_t i = 0; i < generated.size(); ++i)
        if (masterSpec(generated[i].spec)) bySpec[generated[i].spec].push_back(i);
    // All four master specs must be among the generated files, or there would be nothing to
    // withdraw.
    ASSERT_EQ(bySpec.size(), 4u);
    for (auto& [spec, at] : bySpec) {
        // The files are sorted by stamp, so the middle and the last file are chosen by their days.
        std::sort(at.begin(), at.end(), [&](size_t a, size_t b) { return generated[a].stamp < generated[b].stamp; });
        for (size_t k : {at[at.size() / 2], at.back()}) {
            const bool last = k == at.back();
            std::vector<std::string> records;
            for (size_t r = 0; r < generated[k].records.size(); ++r) {
                const std::string& rec = generated[k].records[r];
                // Trace for the middle file: record 0 becomes [withdrawn 0, 0], record 1 becomes
                // [1, withdrawn 1], and record 2 is left alone. In the last file, records 0, 5, 10
                // and so on are each followed by their withdrawal.
                if (!last && r % 3 == 0) records.push_back(withdrawn(rec));
                records.push_back(rec);
                if ((!last && r % 3 == 1) || (last && r % 5 == 0)) records.push_back(withdrawn(rec));
            }
            generated[k].records = std::move(records);
        }
    }
    // The master files newest first: what a later file of a key says wins
    // by its place in the run, not by its date.
    std::vector<jvgen::StoreFile> reversed = generated;
    for (const auto& [spec, at] : bySpec)
        for (size_t i = 0; i < at.size() / 2; ++i) std::swap(reversed[at[i]].stamp, reversed[at[at.size() - 1 - i]].stamp);

    write(GetParam() ? reversed : generated);
    std::map<std::string, std::string> sums[2];
    // Both runs start from a new database over the same folder: first record by record, then with
    // master rows held. The checksums of every table are kept for each.
    for (int held = 0; held < 2; ++held) {
        freshJVDatabase();
        JVImportProgressLog log;
        const int end = held ? run<JVSetupThread>(log, 2022) : run<RecordByRecordSetup>(log, 2022);
        ASSERT_EQ(end, JVImportStep::Finished) << log.reports.back().message;
        sums[held] = jvTableChecksums();
    }
    EXPECT_TRUE(sameTables(sums[1], sums[0]));
    // A checksum that starts with "0 rows " means an empty table. Each master table must hold
    // rows, so the equal checksums above cannot come from two empty tables.
    for (const char* table : {"UMA", "JOCKEY", "TRAINER", "BREEDER", "OWNER", "HANSHOKUBA", "SIJOU_TORIHIKI", "YURAI"})
        EXPECT_NE(sums[1][table].substr(0, 7), "0 rows ") << table;
}

INSTANTIATE_TEST_SUITE_P(MasterFileOrders, HeldMasterRowsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // These names tell the two instances apart in the test output.
                             return std::string(info.param ? "NewestFirst" : "InTheOrderOfTheirDays");
                         });

TEST_F(GeneratedWorldTest, AnAcquisitionAfterTheSetupOfTheSampleWorldFindsNothingNew)
{
    // The world is a small one set around a single day: two weeks, with one course a day and two
    // races per course.
    jvgen::WorldOptions around;
    around.seed = 3;
    around.today = jvgen::dayNumber("20241015");  // a Tuesday
    around.weeks = 2;
    around.coursesPerDay = 1;
    around.racesPerCourse = 2;
    jvgen::StoreOptions o;
    o.spec.clear();
    o.types = {"TK", "RA", "SE", "HR", "H1", "H6", "O1", "O2", "O3", "O4", "O5", "O6",
               "UM", "KS", "CH", "BR", "BN", "HN", "RC", "HC", "HS", "HY", "YS", "WF"};
    write(jvgen::aroundToday(jvgen::World(around), o));

    freshJVDatabase();
    JVImportProgressLog setup;
    ASSERT_EQ(run<JVSetupThread>(setup, 2024), JVImportStep::Finished) << setup.reports.back().message;
    // Every spec must reach state 2. On a failure, the first unfinished spec is named.
    const Rows finished = jvQuery("SELECT spec,state FROM jvsetup WHERE state<>2");
    ASSERT_TRUE(finished.empty()) << finished.front()[0];
    const auto stored = jvTableChecksums();
    EXPECT_NE(stored.at("SCHEDULE").substr(0, 7), "0 rows ");

    // Two update runs in a row must each find nothing, stop with only 211, and leave every table's
    // checksum as it was after the setup.
    for (int again = 0; again < 2; ++again) {
        JVImportProgressLog update;
        EXPECT_EQ(run<JVUpdateThread>(update), JVImportStep::Stopped);
        EXPECT_EQ(update.kinds(), (std::vector<int>{211}));
        EXPECT_TRUE(sameTables(jvTableChecksums(), stored));
    }
}

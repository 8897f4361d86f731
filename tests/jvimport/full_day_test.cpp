// A whole generated meeting day, every record type, through a set-up: the
// tables hold what the generator expects of the importers.
#include "expect.h"
#include "jv_data_row_import.h"
#include "reference.h"
#include "jv_test_support.h"
#include "test_support.h"
#include "dbaccess.h"
#include "writer.h"

#include <gtest/gtest.h>

namespace {

// Tables the generator keys by record type.
std::string tableOf(const jvgen::ExpectedTable& t)
{
    // A table name the generator gives is used as it stands; otherwise three record types are
    // mapped to their tables here, and every other type is taken as its own table name, so "HN"
    // gives "hanshokuba" while "SE" stays "SE".
    if (!t.table.empty()) return t.table;
    if (t.type == "HN") return "hanshokuba";
    if (t.type == "HS") return "sijou_torihiki";
    if (t.type == "RC") return "record_master";
    return t.type;
}

TEST(FullMeetingDay, SetupLeavesTheExpectedRowsAndArrays)
{
    freshJVDatabase();
    jvgen::WorldOptions options;
    options.seed = 11;
    // One year only, the same one runSetupOverFolder is given below, so the set-up reads exactly
    // the files written for this day.
    options.firstYear = options.lastYear = 2023;
    options.coursesPerDay = 3;
    options.racesPerCourse = 12;
    const jvgen::World world(options);
    const std::string day = world.meetingDays().back();

    JVDataFolder folder;
    jvgen::DayOptions dayOptions;
    dayOptions.phase = jvgen::DayPhase::Results;
    dayOptions.realtime = false;
    const jvgen::DayFiles files = jvgen::meetingDayFiles(world, day, dayOptions);
    jvgen::writeDayFiles(folder.path(), files);

    // runSetupOverFolder returns an empty string on success and the last progress report or a
    // short reason otherwise, so a failure shows its message here.
    ASSERT_EQ(runSetupOverFolder(folder.path(), 2023), "");
    ASSERT_EQ(jvCount("jvsetup", "state<>2"), 0);

    const jvgen::Expectations expected = jvgen::expectMeetingDay(world, day, jvgen::DayPhase::Results);
    ASSERT_FALSE(expected.tables.empty());
    for (const jvgen::ExpectedTable& t : expected.tables) {
        const std::string table = tableOf(t);
        EXPECT_EQ(jvCount(table), t.rows) << table;
        for (const jvgen::ExpectedArray& a : t.arrays) {
            EXPECT_EQ(jvCount(table, a.column + " IS NOT NULL"), a.rows) << table << "." << a.column;
            // Only the first non-NULL array is read back, and its length is compared with the
            // generator's; with no such row the length check is skipped.
            const auto rows = sqlExecute<DbId::JV>("SELECT " + a.column + " FROM " + table + " WHERE " + a.column
                                                   + " IS NOT NULL ROWS 1");
            if (rows.empty()) continue;
            std::vector<int32_t> values;
            rows[0]->Get(1, values);
            EXPECT_EQ(static_cast<int>(values.size()), a.length) << table << "." << a.column;
        }
    }
    EXPECT_GT(jvCount("odds"), 0);
    EXPECT_GT(jvCount("hyousuu"), 0);
}

}  // namespace

namespace {

// Every edge case the generator writes by hand goes through the importer of
// its type without an error, in one transaction.
TEST(ReferenceRecords, EveryCaseImports)
{
    freshJVDatabase();
    loadJVImportScripts();
    IBPP::Database db = openJVDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    int imported = 0;
    // deletions (stage 0) last, so that the others are seen first
    for (const bool deletions : {false, true}) {
        for (const jvgen::ReferenceRecord& r : jvgen::referenceRecords()) {
            // Byte 2 is the record's stage and '0' marks a deletion, so the first pass takes every
            // other record and the second pass only the deletions.
            if ((r.bytes.at(2) == '0') != deletions) continue;
            SCOPED_TRACE(r.name + ": " + r.what);
            auto importer = createRowImporter(r.bytes, db, tr);
            ASSERT_TRUE(importer) << "no importer";
            EXPECT_NO_THROW(importer->import(r.bytes));
            ++imported;
        }
        if (!deletions) {
            // CommitRetain keeps the same transaction open, so the tables can be checked before
            // the deletions remove rows.
            tr->CommitRetain();
            for (const char* table : {"haraimodosi", "odds", "hyousuu", "uma", "jockey", "tokubetsuuma", "win5"})
                EXPECT_GT(jvCount(table), 0) << table;
        }
    }
    tr->Commit();
    EXPECT_GE(imported, 60);
}

}  // namespace

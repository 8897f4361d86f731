/*
 * Checks two stages of the JV import. The first reads the per-record-type SQL scripts out of a zip
 * archive into insert and delete maps. The second uses the row importers to turn fixed-width race
 * (RA) and runner (SE) records into rows of the race and raceuma tables. Script tests either build
 * their own archives with writeZip, or load the shipped archive and prepare each script against a
 * fresh database. Importer tests use a fixture whose importAll creates one importer per record,
 * imports the records in order and commits once. Columns are then read back with jvQuery, where
 * "<null>" marks a column the import left null.
 */
#include "jv_data_row_import.h"
#include "jv_test_support.h"
#include "row_importer_race.h"
#include "test_support.h"
#include "dbaccess.h"

#include <gtest/gtest.h>

#include <exception>

// ---------------------------------------------------------------------------
// Scripts

TEST(JVImportScripts, EntriesAreKeyedByTheirNameAnywhereInThePath)
{
    const std::string zip = makeTempDir("scripts") + "/SQLRESOURCE";
    // Of these five entries, a lower-case ra script and a nested RA script end as one RA key
    // holding the later content. The five-letter key is dropped. The 8-byte delete script's text
    // stops at its embedded NUL. The file outside any jvimport folder is ignored.
    writeZip(zip, {
                      {"jvimport/ra_insert.sql", "first"},
                      {"old/jvimport/RA_insert.sql", "second"},
                      {"jvimport/abcde_insert.sql", "too long a key"},
                      {"jvimport/SE_delete.sql", std::string("kept\0cut", 8)},
                      {"jvspec/race.sql", "not a script"},
                  });
    JVImportScriptMaps maps;
    readJVImportScripts(zip, maps);
    EXPECT_EQ(maps.inserts, (std::map<std::string, std::string>{{"RA", "second"}}));
    EXPECT_EQ(maps.deletes, (std::map<std::string, std::string>{{"SE", "kept"}}));
}

TEST(JVImportScripts, AnOversizedEntryStopsTheReadingAndKeepsWhatWasRead)
{
    const std::string zip = makeTempDir("scripts") + "/SQLRESOURCE";
    // The middle entry is 30,000,001 bytes, and reading it throws std::bad_exception. RA, read
    // before it, stays in the map, while HR, after it, is never reached.
    writeZip(zip, {{"jvimport/RA_insert.sql", "ra"},
                   {"jvimport/SE_insert.sql", std::string(30000001, ' ')},
                   {"jvimport/HR_insert.sql", "hr"}});
    JVImportScriptMaps maps;
    EXPECT_THROW(readJVImportScripts(zip, maps), std::bad_exception);
    EXPECT_EQ(maps.inserts, (std::map<std::string, std::string>{{"RA", "ra"}}));
}

TEST(JVImportScripts, TheArchiveIsReadOncePerProcess)
{
    loadJVImportScripts();
    // The second load finds the scripts already read, so the archive counter stays at one. A key
    // with no script yields an empty string rather than throwing.
    loadJVImportScripts();
    EXPECT_EQ(jvImportScriptArchiveReads(), 1);
    EXPECT_TRUE(jvImportInsertScript("ZZZ").empty());
}

TEST(JVImportScripts, ShippedScriptsTakeTheParametersOfTheirRecordTypes)
{
    freshJVDatabase();
    loadJVImportScripts();
    IBPP::Database db = openJVDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    struct Case {
        const char* key;
        int inserts, deletes;
    } cases[] = {{"RA", jvFieldsParams(RowImporterRA::fields), 1}, {"SE", jvFieldsParams(RowImporterSE::fields), 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(IBPP::StatementFactory(db, tr, jvImportInsertScript(c.key))->Parameters(), c.inserts) << c.key;
        EXPECT_EQ(IBPP::StatementFactory(db, tr, jvImportDeleteScript(c.key))->Parameters(), c.deletes) << c.key;
    }
    tr->Rollback();
}

// ---------------------------------------------------------------------------
// Importers

class RowImporterTest : public ImporterTest {
protected:
    // Imports the records, each through the importer of its type, and commits.
    void importAll(const std::vector<std::string>& records)
    {
        for (const std::string& r : records) {
            // The importer is picked by the record's first two bytes. An ASSERT failure here
            // returns from importAll alone, which skips the commit below.
            auto imp = createRowImporter(r, db, tr);
            ASSERT_TRUE(imp) << r.substr(0, 2);
            imp->import(r);
        }
        // There is one commit for the whole batch, so a test that needs further writes must Start
        // the transaction again, as the refusal test does.
        tr->Commit();
    }
    std::vector<std::string> raceRow(const RaceKey& k, const std::string& columns)
    {
        // Columns are spliced into the SQL text, so callers pass a comma-separated list. A missing
        // race yields an empty vector, which the callers' size checks catch.
        const auto rows = jvQuery("SELECT " + columns + " FROM race WHERE racecode=?", {k.raceCode()});
        return rows.empty() ? std::vector<std::string>{} : rows.front();
    }
    std::vector<std::string> runnerRow(const RaceKey& k, int horse, const std::string& columns)
    {
        const auto rows =
            jvQuery("SELECT " + columns + " FROM raceuma WHERE racecode=? AND umacode=?", {k.raceCode(), horseCode(k, horse)});
        return rows.empty() ? std::vector<std::string>{} : rows.front();
    }
};

TEST_F(RowImporterTest, FactoryServesRaceAndRunnerRecordsOnly)
{
    // The factory looks only at the type prefix, so a three-byte string such as "RA7", or just
    // "RA" in the loop below, gets an importer. A one-byte string gets null, the same as an
    // unknown type.
    EXPECT_TRUE(dynamic_cast<RowImporterRA*>(createRowImporter("RA7", db, tr).get()));
    EXPECT_TRUE(dynamic_cast<RowImporterSE*>(createRowImporter("SE7", db, tr).get()));
    EXPECT_FALSE(createRowImporter("ZZ7", db, tr));
    EXPECT_FALSE(createRowImporter("R", db, tr));
    EXPECT_EQ(RowImporterRA::minLength, 1270u);  // the record type's 1272 bytes without CR LF
    // 536 bytes reach the furthest field the SE importer reads, yet import still refuses a record
    // cut there. The refusal test shows that it needs the whole 553-byte runner.
    EXPECT_EQ(RowImporterSE::minLength, 536u);
    // Every importer reads within the length its type's records have.
    for (const char* type : {"RA", "SE", "HR", "YS", "WF", "UM", "TK", "BR", "BN", "KS", "CH", "O1", "O2", "O3", "O4",
                             "O5", "O6", "H1", "H6", "RC", "HC", "HN", "HS", "HY", "WH", "WE", "AV", "JC", "TC", "CC"}) {
        const auto imp = createRowImporter(type, db, tr);
        ASSERT_TRUE(imp) << type;
        // minRecordLength may be below the full length of the type's records, as with SE, but
        // never above it.
        EXPECT_LE(imp->minRecordLength(), jvRecordLength(type)) << type;
    }
    EXPECT_EQ(jvRecordLength("ZZ"), 0u);
}

TEST_F(RowImporterTest, RaceRecordFillsEveryColumn)
{
    RaceKey k;
    importAll({raRecord(k)});
    // The race code is the date, the place and the race number: 2021-10-03, place 05 and race 11
    // give 202110030511, with kai 4 and nichi 9 left out of it.
    const std::vector<std::pair<const char*, std::string>> expected = {
        {"racecode", "202110030511"},
        {"data_kubun", "7"},
        {"kaisaibi", "2021-10-03"},
        {"place", "05"},
        {"kai", "4"},
        {"nichi", "9"},
        {"racenum", "11"},
        {"youbi", "1"},
        {"gracecode", "0123"},
        {"rn_hondai", "東京優駿"},
        {"rn_fukudai", ""},
        {"rn_hondai_eng", "Tokyo Yushun"},
        {"rn_10", "東京優駿"},
        {"rn_6", "ダービー"},
        {"rn_3", "優駿"},
        {"rn_kubun", "0"},
        {"kaizi", "88"},
        {"grade", "A"},
        {"bc_grade", "<null>"},
        {"shubetsu", "13"},
        {"race_kigou", "N21"},
        {"juuryou_shubetsu", "3"},
        {"jouken", "999"},
        {"jouken_codes", "000000000000999"},
        {"jouken_name", "オープン"},
        {"kyori", "2400"},
        {"bc_kyori", "<null>"},
        {"track", "11"},
        {"bc_track", "<null>"},
        {"karisaku", "C"},
        {"bc_karisaku", "<null>"},
        {"honshoukin", "00020000000100000000666600005000000040000000000000000000"},
        {"hassou_zikoku", "2021-10-03 15:40"},
        {"bc_hassou_zikoku", "<null>"},
        {"touroku_tousuu", "18"},
        {"shusso_tousuu", "17"},
        {"nyuusen_tousuu", "17"},
        {"tenkou", "1"},
        {"siba_joutai", "1"},
        {"dirt_joutai", "0"},
        {"lap", "123110118121122124123121119118117116000000000000000000000000000000000000000"},
        {"mile_time", "0"},
        {"race_first3f", "352"},
        {"race_last4f", "465"},
        {"corner1", "1"},
        {"shuukai1", "0"},
        {"tsuukajun1", "1,2-3,(4,5)"},
        {"corner4", "4"},
        {"tsuukajun4", "1,2-3,(4,5)"},
        {"record_kubun", "0"},
        {"sakusei_bi", "2021-10-03"},
    };
    std::string columns;
    // Joins the names in the order of expected, so row[i] lines up with expected[i] and a failure
    // names its column.
    for (const auto& [c, v] : expected) columns += std::string(columns.empty() ? "" : ",") + c;
    const auto row = raceRow(k, columns);
    ASSERT_EQ(row.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(row[i], expected[i].second) << expected[i].first;
}

TEST_F(RowImporterTest, RaceFieldsThatMeanNoneBindNull)
{
    // Blank or all-zero bytes in the bc fields bind null, while a space-padded " A" is stored
    // trimmed. A bc start time of "1505" joins the race date as 2021-10-03 15:05. A blank mile
    // time stores 0, and "1234" stores 834, that is 1 × 600 + 23 × 10 + 4.
    struct Case {
        int offset;
        std::string bytes;
        const char* column;
        std::string stored;
    } cases[] = {
        {877, "1505", "bc_hassou_zikoku", "2021-10-03 15:05"},
        {877, "0000", "bc_hassou_zikoku", "<null>"},
        {701, "2000", "bc_kyori", "2000"},
        {701, "0000", "bc_kyori", "<null>"},
        {707, "24", "bc_track", "24"},
        {707, "00", "bc_track", "<null>"},
        {615, "B", "bc_grade", "B"},
        {615, " ", "bc_grade", "<null>"},
        {711, " A", "bc_karisaku", "A"},
        {711, "  ", "bc_karisaku", "<null>"},
        {965, "    ", "mile_time", "0"},  // no time, not a negative number
        {965, "1234", "mile_time", "834"},
        {11, "0000", "kaisaibi", "<null>"},
    };
    int n = 0;
    std::vector<std::string> records;
    std::vector<RaceKey> keys;
    for (const Case& c : cases) {
        RaceKey k;
        // Each case gets its own race number, so every patched record lands in a separate race
        // row.
        k.raceNum = ++n;
        std::string r = raRecord(k);
        // Overwrites bytes of the otherwise default record. Offset 11 is where the year lies, as
        // the key change below shows, and "0000" there leaves no date, so kaisaibi binds null.
        put(r, c.offset, c.bytes);
        records.push_back(r);
        // The stored race code comes from the patched bytes, so the year-zeroed case must be
        // looked up with a year of 0.
        k.year = c.offset == 11 ? 0 : k.year;
        keys.push_back(k);
    }
    importAll(records);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto row = raceRow(keys[i], cases[i].column);
        ASSERT_EQ(row.size(), 1u) << cases[i].column;
        EXPECT_EQ(row[0], cases[i].stored) << cases[i].column << " from '" << cases[i].bytes << "'";
    }
}

TEST_F(RowImporterTest, RunnerWeightChangeTimeAndDeputyJockey)
{
    // A weight of 999 sets keiryou_funou and leaves bataiju null, while 000 only leaves it null. A
    // signed change keeps its sign, and blanks or " 999" bind null. souha_time reads like the race
    // times. An all-zero deputy jockey code binds null.
    struct Case {
        int offset;
        std::string bytes;
        const char* columns;
        std::string stored;
    } cases[] = {
        {324, "999", "keiryou_funou,bataiju", "1|<null>"},
        {324, "000", "keiryou_funou,bataiju", "0|<null>"},
        {324, "480", "keiryou_funou,bataiju", "0|480"},
        {327, "+012", "zougen", "12"},
        {327, "-004", "zougen", "-4"},
        {327, "    ", "zougen", "<null>"},
        {327, " 999", "zougen", "<null>"},
        {338, "1234", "souha_time", "834"},
        {338, "    ", "souha_time", "0"},
        {301, "00000", "bc_jockey_code", "<null>"},
        {301, "01014", "bc_jockey_code", "01014"},
    };
    RaceKey k;
    std::vector<std::string> records;
    int horse = 0;
    // There is one horse per case in the same race, and horses are read back in the same order
    // after horse is reset.
    for (const Case& c : cases) {
        std::string r = seRecord(k, ++horse);
        put(r, c.offset, c.bytes);
        records.push_back(r);
    }
    importAll(records);
    horse = 0;
    for (const Case& c : cases) {
        const auto row = runnerRow(k, ++horse, c.columns);
        std::string joined;
        for (const auto& v : row) joined += (joined.empty() ? "" : "|") + v;
        EXPECT_EQ(joined, c.stored) << c.columns << " from '" << c.bytes << "'";
    }
    const auto row = runnerRow(k, 1, "umaname,trainer_name,owner_name,jockey_name,bc_jockey_name,kaisaibi,place,"
                                     "chakusa,timesa,aiteuma1_name,aiteuma2_code,last_4f,last_3f,sakusei_bi");
    // Text columns of horse 1 keep their inner and trailing spaces, as chakusa shows. The default
    // record's deputy jockey name is an empty string, not null. Its all-zero opponent code is
    // stored as zeros, unlike bc_jockey_code.
    EXPECT_EQ(row, (std::vector<std::string>{"ディープ1", "藤沢", "金子真人ホールディングス", "武豊", "", "2021-10-03",
                                             "05", "1  1/2   ", "-2", "ライバル", "0000000000", "470", "335",
                                             "2021-10-03"}));
}

TEST_F(RowImporterTest, LaterStagesReplaceTheStoredRow)
{
    RaceKey k;
    std::string entry = seRecord(k, 3, '1');
    // The entry still has "00" at offset 28, yet the later stages end in this single row, so the
    // row does not depend on the horse number.
    put(entry, 28, "00");  // no horse number yet
    importAll({raRecord(k, '1'), entry, seRecord(k, 3, '2'), seRecord(k, 3, '7'), raRecord(k, '7', "日本ダービー")});
    // Both tables end with a single row holding the last stage, 7, and the race row holds the name
    // from the last race record.
    EXPECT_EQ(jvQuery("SELECT data_kubun,umaban FROM raceuma"), (std::vector<std::vector<std::string>>{{"7", "3"}}));
    EXPECT_EQ(jvQuery("SELECT data_kubun,rn_hondai FROM race"),
              (std::vector<std::vector<std::string>>{{"7", "日本ダービー"}}));
}

TEST_F(RowImporterTest, StageRulesOfRaceAndRunner)
{
    // Entries for horses 1 to 4; the card (stage 2) carries horses 1 to 3.
    struct Case {
        const char* name;
        std::vector<std::string> records;
        int races;
        std::string runners;  // horse numbers and stages left
    };
    // A stage-2 race and stage-2 runners, in either order, leave horses 1 to 3 at stage 2 and drop
    // horse 4. A stage-1, 'A' or '9' race leaves the four entries as they were. A stage-0 race
    // deletes the race row but not its runners, and a stage-0 runner deletes just that runner.
    RaceKey k;
    std::vector<std::string> entries;
    for (int h = 1; h <= 4; ++h) entries.push_back(seRecord(k, h, '1'));
    // Takes a by value, so each case builds its own sequence while entries and card stay
    // unchanged.
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> card = {seRecord(k, 1, '2'), seRecord(k, 2, '2'), seRecord(k, 3, '2')};
    const std::vector<Case> cases = {
        {"card runners, then card race", with(with(entries, card), {raRecord(k, '2')}), 1, "1:2 2:2 3:2"},
        {"card race, then card runners", with(with(entries, {raRecord(k, '2')}), card), 1, "1:2 2:2 3:2"},
        {"entry race after its entry runners keeps them", with(entries, {raRecord(k, '1')}), 1, "1:1 2:1 3:1 4:1"},
        {"local race keeps runners", with(entries, {raRecord(k, 'A')}), 1, "1:1 2:1 3:1 4:1"},
        {"cancelled race keeps runners", with(entries, {raRecord(k, '9')}), 1, "1:1 2:1 3:1 4:1"},
        {"stage 0 removes the race only", with(with(entries, {raRecord(k, '1')}), {raRecord(k, '0')}), 0,
         "1:1 2:1 3:1 4:1"},
        {"stage 0 removes a runner", with(entries, {seRecord(k, 2, '0')}), 0, "1:1 3:1 4:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture for each sequence, clearing the handles before SetUp, so each case
        // starts from what SetUp provides rather than from the previous case's rows.
        TearDown();
        tr.clear();
        db.clear();
        SetUp();
        importAll(c.records);
        EXPECT_EQ(jvCount("race"), c.races);
        std::string runners;
        for (const auto& row : jvQuery("SELECT umaban,data_kubun FROM raceuma ORDER BY umaban"))
            runners += (runners.empty() ? "" : " ") + row[0] + ":" + row[1];
        EXPECT_EQ(runners, c.runners);
    }
}

TEST_F(RowImporterTest, ShortOrForeignRecordsAreRefusedBeforeAnythingIsWritten)
{
    RaceKey k;
    const std::string ra = raRecord(k);
    const std::string se = seRecord(k, 1);
    // RA 1269 and 40 are one and many bytes short of 1270. SE 535 and 536 are both under the whole
    // 553. A whole runner is handed to the race importer. 554 bytes plus CR LF is a byte over a
    // runner with its line end.
    struct Case {
        std::string record;
        const char* importerType;
    } cases[] = {
        {ra.substr(0, 1269), "RA"},
        {ra.substr(0, 40), "RA"},
        {se.substr(0, 535), "SE"},
        {se, "RA"},  // a runner handed to the race importer
        {se.substr(0, 536), "SE"},  // cut after its furthest field
        {se.substr(0, 553) + " \r\n", "SE"},  // a byte longer than a runner
    };
    for (const Case& c : cases) {
        auto imp = createRowImporter(c.importerType, db, tr);
        ASSERT_TRUE(imp);
        // Each refusal is a JVRecordError thrown by import itself, and the message carries the
        // length to tell the cases apart.
        EXPECT_THROW(imp->import(c.record), JVRecordError) << c.record.size();
    }
    // Commits so the counts read committed state. Both being zero shows that no refused record
    // wrote a row.
    tr->Commit();
    EXPECT_EQ(jvCount("race"), 0);
    EXPECT_EQ(jvCount("raceuma"), 0);

    // The whole record is enough, its line end aside.
    tr->Start();
    // The commit above ended the transaction, hence the restart. 1270 and 553 bytes, each record
    // without its CR LF, are accepted and give one row in each table.
    importAll({ra.substr(0, 1270), se.substr(0, 553)});
    EXPECT_EQ(jvCount("race"), 1);
    EXPECT_EQ(jvCount("raceuma"), 1);
}

/*
 * Tests the importers of the odds records O1 to O6 and the vote-count records H1 and H6. Each test
 * builds fixed-width records in memory, imports them into the JV database and reads back the
 * scalar columns and the integer-array columns. kBets is the single description of where each bet
 * type's entries lie. oddsRecord writes a predictable value into every entry through entryValue
 * and marks each bet as on sale, and expectedArray derives the stored array from the same table,
 * so the builder and the expectations cannot drift apart. importAll keeps one importer per record
 * type and commits the fixture's transaction, so any later import must be preceded by connect.
 */
#include "jv_data_row_import.h"
#include "jv_test_support.h"
#include "row_importer_odds.h"
#include "test_support.h"
#include "dbaccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Records, laid out here from the record formats (not from the importers)

struct Bet {
    // Two-letter record type that carries this bet; oddsRecord and makeImporter are keyed by it.
    const char* type;
    const char* table;
    const char* column;
    // Length of the stored array. It is twice entries when each entry has both a minimum and a
    // maximum, e.g. fukushou 56 = 2 × 28 and wide 306 = 2 × 153.
    int elements;
    int entries;
    int offset;  // value field of entry 0
    // Bytes from the start of one entry's value to the next, so entry i's value starts at offset +
    // stride * i.
    int stride;
    int width;
    int second;  // offset of the maximum after the minimum, or 0
    // When true, the stored array is cut at the record's horse count, clamped to 0..28; otherwise
    // all entries are stored.
    bool perHorse;
    // Byte index that oddsRecord sets to '7' to put this bet on sale.
    int flag;    // sale flag
};

// Worked example: O1 fukushou entry 2 has its minimum at 269 + 12 * 2 = 293 and its maximum 4
// bytes later at 297, which land in elements 4 and 5.
const Bet kBets[] = {
    {"O1", "odds", "tanshou", 28, 28, 45, 8, 4, 0, true, 39},
    {"O1", "odds", "fukushou", 56, 28, 269, 12, 4, 4, true, 40},
    {"O1", "odds", "wakuren", 36, 36, 605, 9, 5, 0, false, 41},
    {"O2", "odds", "umaren", 153, 153, 44, 13, 6, 0, false, 39},
    {"O3", "odds", "wide", 306, 153, 44, 17, 5, 5, false, 39},
    {"O4", "odds", "umatan", 306, 306, 44, 13, 6, 0, false, 39},
    {"O5", "odds", "sanrenpuku", 816, 816, 46, 15, 6, 0, false, 39},
    {"O6", "odds", "sanrentan", 4896, 4896, 46, 17, 7, 0, false, 39},
    {"H1", "hyousuu", "tanshou", 28, 28, 85, 15, 11, 0, true, 31},
    {"H1", "hyousuu", "fukushou", 28, 28, 505, 15, 11, 0, true, 32},
    {"H1", "hyousuu", "wakuren", 36, 36, 925, 15, 11, 0, false, 33},
    {"H1", "hyousuu", "umaren", 153, 153, 1467, 18, 11, 0, false, 34},
    {"H1", "hyousuu", "wide", 153, 153, 4221, 18, 11, 0, false, 35},
    {"H1", "hyousuu", "umatan", 306, 306, 6975, 18, 11, 0, false, 36},
    {"H1", "hyousuu", "sanrenpuku", 816, 816, 12485, 20, 11, 0, false, 37},
    {"H6", "hyousuu", "sanrentan", 4896, 4896, 56, 21, 11, 0, false, 31},
};

// All eight record types, in the order the tests import them.
const char* const kTypes[] = {"O1", "O2", "O3", "O4", "O5", "O6", "H1", "H6"};

// Published record lengths, CR LF included.
const std::map<std::string, size_t> kLength = {{"O1", 962},   {"O2", 2042},  {"O3", 2654},  {"O4", 4031},
                                               {"O5", 12293}, {"O6", 83285}, {"H1", 28955}, {"H6", 102890}};

// Offsets of the 11-digit ticket totals.
std::vector<int> soldOffsets(const std::string& type)
{
    // O1 carries three totals, which EveryTypeFillsItsColumnsAndArrays expects in tanshou_,
    // fukushou_ and wakuren_hyousuu. H6 carries two, and each other O type carries one.
    static const std::map<std::string, std::vector<int>> offsets = {
        {"O1", {927, 938, 949}}, {"O2", {2029}},  {"O3", {2641}},  {"O4", {4018}},
        {"O5", {12280}},         {"O6", {83272}}, {"H6", {102866, 102877}},
    };
    // H1 holds 14 totals 11 bytes apart, at 28799 up to 28942; the last one ends at 28953, which
    // is the record length 28955 minus CR LF.
    if (type == "H1") {
        std::vector<int> v;
        for (int k = 0; k < 14; ++k) v.push_back(28799 + 11 * k);
        return v;
    }
    return offsets.at(type);
}

// The count sits at 35 in O records and at 27 in H records; oddsRecord writes a second two-digit
// count right after it.
int horsesOffset(const std::string& type) { return type[0] == 'O' ? 35 : 27; }

// The minimum the builder writes for entry i (the maximum is one more).
int entryValue(const Bet& b, int i) { return 10 + (i * 37 + b.offset) % 9000; }
// Eleven-digit totals that exceed the int32 range and are distinct per type and index, e.g. O2
// total 0 is 10000002000 and H1 total 13 is 10000001013.
long long soldValue(const std::string& type, int k) { return 10000000000LL + 1000 * (type[1] - '0') + k; }

// A record of `type` for the race with every entry filled (also those of
// horses beyond the count) and every bet type on sale.
std::string oddsRecord(const std::string& type, const RaceKey& k, char stage = '5', int horses = 16)
{
    std::string r = blankRecord(type.c_str(), kLength.at(type), stage);
    // Creation date, expected back as sakusei_bi "2021-10-02".
    putNum(r, 3, 8, 20211002);
    // Race key fields, the same layout as putRaceKey in the payout tests.
    putNum(r, 11, 4, k.year);
    putNum(r, 15, 4, k.monthDay);
    put(r, 19, k.place);
    putNum(r, 21, 2, k.kai);
    putNum(r, 23, 2, k.nichi);
    putNum(r, 25, 2, k.raceNum);
    // Announcement time as month, day, hour and minute, which the importer stores as "2021-10-03
    // 15:20".
    if (type[0] == 'O') put(r, 27, "10031520");
    // Both counts are written alike; PerHorseArrays overwrites only the first, while tousuu and
    // the array cut follow it in the tests that set both.
    putNum(r, horsesOffset(type), 2, horses);
    putNum(r, horsesOffset(type) + 2, 2, horses);
    // The O1 field read back as fukushou_chakubarai_key "3".
    if (type == "O1") put(r, 42, "3");
    // H1 key, 28 per-horse refund flags, 8 bracket refund flags and 8 same-bracket flags, each
    // read back verbatim from hyousuu.
    if (type == "H1") {
        put(r, 38, "3");
        put(r, 39, "0000100000000000000000000000");
        put(r, 67, "00010000");
        put(r, 75, "00000001");
    }
    // H6 refund flags per horse, read back verbatim as sanrentan_henkan_umaban.
    if (type == "H6") put(r, 32, "000010000000000000");
    // Every entry of the type is filled, including those beyond the horse count; this is what lets
    // the per-horse tests see the importer cut the array.
    for (const Bet& b : kBets) {
        if (type != b.type) continue;
        r[static_cast<size_t>(b.flag)] = '7';
        for (int i = 0; i < b.entries; ++i) {
            putNum(r, b.offset + b.stride * i, b.width, entryValue(b, i));
            // The maximum is always one more than the minimum, which expectedArray mirrors.
            if (b.second) putNum(r, b.offset + b.stride * i + b.second, b.width, entryValue(b, i) + 1);
        }
    }
    const std::vector<int> sold = soldOffsets(type);
    // The totals are written last, at the record's far end just before CR LF.
    for (size_t i = 0; i < sold.size(); ++i) putNum(r, sold[i], 11, soldValue(type, static_cast<int>(i)));
    return r;
}

// The array the importer should store from oddsRecord.
std::vector<int32_t> expectedArray(const Bet& b, int horses)
{
    // -1 is the element for a blank field, so every element that is not filled stays -1.
    std::vector<int32_t> v(static_cast<size_t>(b.elements), -1);
    // Negative counts give no elements and counts above 28 are capped, as PerHorseArrays expects
    // for "-5" and "99".
    const int n = b.perHorse ? std::min(std::max(horses, 0), 28) : b.entries;
    for (int i = 0; i < n; ++i) {
        // Entry i of a minimum/maximum bet fills elements 2i and 2i + 1.
        if (b.second) {
            v[2 * static_cast<size_t>(i)] = entryValue(b, i);
            v[2 * static_cast<size_t>(i) + 1] = entryValue(b, i) + 1;
        } else {
            v[static_cast<size_t>(i)] = entryValue(b, i);
        }
    }
    return v;
}

// Throws on an unknown pair, so a typo in a test fails loudly instead of comparing against
// garbage.
const Bet& bet(const std::string& type, const std::string& column)
{
    for (const Bet& b : kBets)
        if (type == b.type && column == b.column) return b;
    throw std::invalid_argument(type + " " + column);
}

// Throws invalid_argument for any type outside the eight.
std::unique_ptr<JVArrayRowImporter> makeImporter(const std::string& type, IBPP::Database db, IBPP::Transaction tr)
{
    if (type == "O1") return std::make_unique<RowImporterOdds1>(db, tr);
    if (type == "O2") return std::make_unique<RowImporterOdds2>(db, tr);
    if (type == "O3") return std::make_unique<RowImporterOdds3>(db, tr);
    if (type == "O4") return std::make_unique<RowImporterOdds4>(db, tr);
    if (type == "O5") return std::make_unique<RowImporterOdds5>(db, tr);
    if (type == "O6") return std::make_unique<RowImporterOdds6>(db, tr);
    if (type == "H1") return std::make_unique<RowImporterH1>(db, tr);
    if (type == "H6") return std::make_unique<RowImporterH6>(db, tr);
    throw std::invalid_argument(type);
}

// The array column of the race's row; nullopt when NULL or when there is no row.
std::optional<std::vector<int32_t>> readArray(const std::string& table, const std::string& column,
                                              const RaceKey& k)
{
    // A separate connection and read transaction, so only data that importAll has committed is
    // seen.
    IBPP::Database db = openJVDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead);
    tr->Start();
    // Table and column are spliced into the SQL text; the callers pass only literals from this
    // file.
    IBPP::Statement st = IBPP::StatementFactory(db, tr, "SELECT " + column + " FROM " + table + " WHERE racecode=?");
    st->Set(1, k.raceCode());
    st->Execute();
    IBPP::Row row;
    std::optional<std::vector<int32_t>> result;
    if (st->Fetch(row)) {
        std::vector<int32_t> v;
        // IBPP's Row::Get returns true for NULL, so the result stays nullopt for a NULL array.
        if (!row->Get(1, v)) result = std::move(v);
    }
    tr->Commit();
    return result;
}

// Counts the elements that are not the blank marker -1.
int countNotBlank(const std::vector<int32_t>& v)
{
    int n = 0;
    for (int32_t x : v) n += x != -1;
    return n;
}

// ---------------------------------------------------------------------------

TEST(OddsImporterLayout, ScriptsAndRecordLengthsFitTheRecordTypes)
{
    // The database is rebuilt and the import scripts loaded here, because this test does not use
    // the fixture.
    freshJVDatabase();
    loadJVImportScripts();
    IBPP::Database db = openJVDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    const std::map<std::string, const JVArrayLayout*> layouts = {
        {"O1", &RowImporterOdds1::layout}, {"O2", &RowImporterOdds2::layout}, {"O3", &RowImporterOdds3::layout},
        {"O4", &RowImporterOdds4::layout}, {"O5", &RowImporterOdds5::layout}, {"O6", &RowImporterOdds6::layout},
        {"H1", &RowImporterH1::layout},    {"H6", &RowImporterH6::layout}};
    for (const char* type : kTypes) {
        // Each insert script must take exactly as many parameters as the importer's layout
        // supplies.
        EXPECT_EQ(IBPP::StatementFactory(db, tr, jvImportInsertScript(type))->Parameters(),
                  jvArrayLayoutParams(*layouts.at(type)))
            << type;
        // Delete scripts are keyed by the race code alone.
        EXPECT_EQ(IBPP::StatementFactory(db, tr, jvImportDeleteScript(type))->Parameters(), 1) << type;
        // The furthest field read is the last ticket total, just before CR LF.
        EXPECT_EQ(makeImporter(type, db, tr)->minRecordLength(), kLength.at(type) - 2) << type;
    }
    // O6 length 83285 minus CR LF.
    EXPECT_EQ(RowImporterOdds6::minLength, 83283u);
    // Statements were only prepared, so nothing needs keeping.
    tr->Rollback();
}

TEST(OddsImporterLayout, FieldsBecomeElements)
{
    // Blank fields, including those with a leading space, become -1. A leading '-' becomes 1 and a
    // leading '*' becomes 2, whatever follows. Digits are read in full, and values above int32
    // such as eleven nines become INT32_MAX.
    const struct {
        const char* field;
        int32_t element;
    } cases[] = {
        {"    ", -1},         {" 123", -1},          {"----", 1},       {"-   ", 1},
        {"****", 2},          {"*   ", 2},           {"0123", 123},     {"0000", 0},
        {"9999999", 9999999}, {"00000001234", 1234}, {"99999999999", INT32_MAX},
    };
    for (const auto& c : cases) {
        const std::string f = c.field;
        EXPECT_EQ(jvArrayElement(f.data(), f.size()), c.element) << '"' << f << '"';
    }
}

class OddsImporterTest : public ImporterTest {
protected:
    // Opens a new connection and starts a transaction. It is needed before each import after the
    // first, because importAll has already committed.
    void connect()
    {
        db = openJVDb();
        tr = IBPP::TransactionFactory(db);
        tr->Start();
    }
    // Imports the records through one importer per type and commits.
    void importAll(const std::vector<std::string>& records)
    {
        // Importers are keyed by the record's first two bytes and created on first use, so several
        // records of one type go through the same importer in order.
        std::map<std::string, std::unique_ptr<JVArrayRowImporter>> importers;
        for (const std::string& r : records) {
            auto& imp = importers[r.substr(0, 2)];
            if (!imp) imp = makeImporter(r.substr(0, 2), db, tr);
            imp->import(r);
        }
        tr->Commit();
    }
};

TEST_F(OddsImporterTest, EveryTypeFillsItsColumnsAndArrays)
{
    RaceKey k;
    std::vector<std::string> records;
    // One record of every type for the same race, so odds and hyousuu each get a single row.
    for (const char* type : kTypes) records.push_back(oddsRecord(type, k, '5', 16));
    importAll(records);

    for (const Bet& b : kBets) {
        const auto got = readArray(b.table, b.column, k);
        ASSERT_TRUE(got) << b.type << " " << b.column;
        EXPECT_EQ(got->size(), static_cast<size_t>(b.elements)) << b.type << " " << b.column;
        EXPECT_EQ(*got, expectedArray(b, 16)) << b.type << " " << b.column;
    }
    // Stage, time and count come first, then eight sale flags and the place key "3". The three O1
    // totals follow, then one total from each of O2 to O6, then the creation date.
    std::vector<std::string> odds = {"5", "2021-10-03 15:20", "16"};
    for (int i = 0; i < 8; ++i) odds.push_back("7");
    odds.push_back("3");
    for (int i = 0; i < 3; ++i) odds.push_back(std::to_string(soldValue("O1", i)));
    for (const char* type : {"O2", "O3", "O4", "O5", "O6"}) odds.push_back(std::to_string(soldValue(type, 0)));
    odds.push_back("2021-10-02");
    EXPECT_EQ(jvQuery("SELECT data_kubun,issued_time,tousuu,hatsubai_tanshou,hatsubai_fukushou,hatsubai_wakuren,"
                      "hatsubai_umaren,hatsubai_wide,hatsubai_umatan,hatsubai_sanrenpuku,hatsubai_sanrentan,"
                      "fukushou_chakubarai_key,tanshou_hyousuu,fukushou_hyousuu,wakuren_hyousuu,umaren_hyousuu,"
                      "wide_hyousuu,umatan_hyousuu,sanrenpuku_hyousuu,sanrentan_hyousuu,sakusei_bi FROM odds"),
              std::vector<std::vector<std::string>>{odds});

    // The vote row holds the H1 flag fields and the H6 refund flags. Then come H1 totals 0 to 6
    // with H6 total 0 as the normal votes, followed by H1 totals 7 to 13 with H6 total 1 as the
    // refund votes.
    std::vector<std::string> votes = {"5", "16"};
    for (int i = 0; i < 8; ++i) votes.push_back("7");
    for (const char* s : {"3", "0000100000000000000000000000", "00010000", "00000001", "000010000000000000"})
        votes.push_back(s);
    for (int i = 0; i < 7; ++i) votes.push_back(std::to_string(soldValue("H1", i)));
    votes.push_back(std::to_string(soldValue("H6", 0)));
    for (int i = 7; i < 14; ++i) votes.push_back(std::to_string(soldValue("H1", i)));
    votes.push_back(std::to_string(soldValue("H6", 1)));
    votes.push_back("2021-10-02");
    EXPECT_EQ(jvQuery("SELECT data_kubun,tousuu,hatsubai_tanshou,hatsubai_fukushou,hatsubai_wakuren,"
                      "hatsubai_umaren,hatsubai_wide,hatsubai_umatan,hatsubai_sanrenpuku,hatsubai_sanrentan,"
                      "fukushou_chakubarai_key,henkan_umaban,henkan_wakuban,henkan_douwaku,sanrentan_henkan_umaban,"
                      "tanshou_hyousuu,fukushou_hyousuu,wakuren_hyousuu,umaren_hyousuu,wide_hyousuu,umatan_hyousuu,"
                      "sanrenpuku_hyousuu,sanrentan_hyousuu,tanshou_henkan_hyousuu,fukushou_henkan_hyousuu,"
                      "wakuren_henkan_hyousuu,umaren_henkan_hyousuu,wide_henkan_hyousuu,umatan_henkan_hyousuu,"
                      "sanrenpuku_henkan_hyousuu,sanrentan_henkan_hyousuu,sakusei_bi FROM hyousuu"),
              std::vector<std::vector<std::string>>{votes});
    // Exactly one row in each table carries an update timestamp.
    EXPECT_EQ(jvCount("odds", "update_timestamp IS NOT NULL"), 1);
    EXPECT_EQ(jvCount("hyousuu", "update_timestamp IS NOT NULL"), 1);
}

TEST_F(OddsImporterTest, AnnouncementTimeIsNullWithoutMonthOrDay)
{
    // A month or day of 00, or a blank field, stores NULL; the year comes from the race key.
    const struct {
        const char* field;  // month, day, hour, minute
        const char* stored;
    } cases[] = {{"10031520", "2021-10-03 15:20"}, {"12310905", "2021-12-31 09:05"},
                 {"00031520", "<null>"},           {"10001520", "<null>"},
                 {"        ", "<null>"}};
    std::vector<std::string> records;
    std::vector<std::string> expected;
    // Each case gets its own race number, so ORDER BY racecode returns the rows in case order.
    int race = 1;
    for (const auto& c : cases) {
        RaceKey k;
        k.raceNum = race++;
        std::string r = oddsRecord("O2", k);
        // Overwrites the whole eight-byte time field that oddsRecord set.
        put(r, 27, c.field);
        records.push_back(r);
        expected.push_back(c.stored);
    }
    importAll(records);
    std::vector<std::string> got;
    for (const auto& row : jvQuery("SELECT issued_time FROM odds ORDER BY racecode")) got.push_back(row.at(0));
    EXPECT_EQ(got, expected);
}

TEST_F(OddsImporterTest, ABetTypeNotOnSaleIsNull)
{
    RaceKey k;
    std::string o1 = oddsRecord("O1", k);
    // Byte 39 is O1 tanshou's sale flag in kBets; any value other than the '7' written by
    // oddsRecord is tested here as '0'.
    o1[39] = '0';  // win not sold
    std::string h1 = oddsRecord("H1", k);
    // Byte 32 is H1 fukushou's sale flag; '1' also leaves the array NULL.
    h1[32] = '1';  // place votes not sold
    importAll({o1, h1});
    EXPECT_FALSE(readArray("odds", "tanshou", k));
    EXPECT_EQ(readArray("odds", "fukushou", k), expectedArray(bet("O1", "fukushou"), 16));
    EXPECT_EQ(readArray("odds", "wakuren", k), expectedArray(bet("O1", "wakuren"), 16));
    EXPECT_EQ(readArray("hyousuu", "tanshou", k), expectedArray(bet("H1", "tanshou"), 16));
    EXPECT_FALSE(readArray("hyousuu", "fukushou", k));
    // The sale flag is stored as the raw character, "0" here.
    EXPECT_EQ(jvQuery("SELECT hatsubai_tanshou, hatsubai_fukushou FROM odds"),
              (std::vector<std::vector<std::string>>{{"0", "7"}}));
}

TEST_F(OddsImporterTest, BlankMinusAndStarFieldsAndMinimumMaximumPairs)
{
    // Each case overwrites one field and names the array element it lands in. For example, wide
    // entry 6's minimum at 44 + 17 * 6 = 146 is element 12, and the H6 value "02147483647" is
    // exactly INT32_MAX.
    const struct {
        const char* type;
        const char* column;
        int offset;
        const char* field;
        size_t element;
        int32_t value;
    } cases[] = {
        {"O1", "tanshou", 45 + 8 * 0, "    ", 0, -1},
        {"O1", "tanshou", 45 + 8 * 1, "----", 1, 1},
        {"O1", "tanshou", 45 + 8 * 2, "****", 2, 2},
        {"O1", "tanshou", 45 + 8 * 3, "0123", 3, 123},
        {"O1", "fukushou", 269 + 12 * 2, "0012", 4, 12},
        {"O1", "fukushou", 273 + 12 * 2, "0034", 5, 34},
        {"O3", "wide", 44 + 17 * 5, "00123", 10, 123},
        {"O3", "wide", 49 + 17 * 5, "00456", 11, 456},
        {"O3", "wide", 44 + 17 * 6, "     ", 12, -1},
        {"O3", "wide", 49 + 17 * 6, "-----", 13, 1},
        {"O6", "sanrentan", 46 + 17 * 4895, "*******", 4895, 2},
        {"H1", "tanshou", 85 + 15 * 0, "           ", 0, -1},
        {"H1", "tanshou", 85 + 15 * 1, "-          ", 1, 1},
        {"H1", "tanshou", 85 + 15 * 2, "*          ", 2, 2},
        {"H1", "sanrenpuku", 12485 + 20 * 815, "00000001234", 815, 1234},
        {"H6", "sanrentan", 56 + 21 * 100, "02147483647", 100, INT32_MAX},
    };
    RaceKey k;
    std::map<std::string, std::string> records;
    // The map puts one record per type in a fixed order; the cases for a type all edit that same
    // record.
    for (const char* type : {"O1", "O3", "O6", "H1", "H6"}) records[type] = oddsRecord(type, k);
    for (const auto& c : cases) put(records[c.type], c.offset, c.field);
    std::vector<std::string> all;
    for (const auto& [type, r] : records) all.push_back(r);
    importAll(all);
    for (const auto& c : cases) {
        const auto got = readArray(c.type[0] == 'O' ? "odds" : "hyousuu", c.column, k);
        ASSERT_TRUE(got) << c.type << " " << c.column;
        EXPECT_EQ(got->at(c.element), c.value) << c.type << " " << c.column << " element " << c.element;
    }
}

TEST_F(OddsImporterTest, PerHorseArraysStopAtTheHorsesEnteredAndAtMost28)
{
    const struct {
        const char* horses;
        int read;
    } cases[] = {{"10", 10}, {"01", 1}, {"00", 0}, {"18", 18}, {"28", 28}, {"29", 28}, {"99", 28}, {"  ", 0}, {"-5", 0}};
    std::vector<std::string> records;
    std::vector<RaceKey> keys;
    int race = 1;
    for (const auto& c : cases) {
        RaceKey k;
        k.raceNum = race++;
        keys.push_back(k);
        for (const char* type : {"O1", "H1"}) {
            std::string r = oddsRecord(type, k);  // every one of the 28 entries holds digits
            put(r, horsesOffset(type), c.horses);
            records.push_back(r);
        }
    }
    importAll(records);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // perRead is 2 for odds fukushou, whose entries each fill a minimum and a maximum element.
        for (const auto& [table, column, perRead] : {std::tuple{"odds", "tanshou", 1}, {"odds", "fukushou", 2},
                                                     {"hyousuu", "tanshou", 1}, {"hyousuu", "fukushou", 1}}) {
            const auto got = readArray(table, column, keys[i]);
            ASSERT_TRUE(got) << table << "." << column << " horses " << c.horses;
            EXPECT_EQ(countNotBlank(*got), c.read * perRead) << table << "." << column << " horses " << c.horses;
        }
        // The arrays of combinations do not depend on the count.
        EXPECT_EQ(countNotBlank(readArray("odds", "wakuren", keys[i]).value()), 36);
    }
}

TEST_F(OddsImporterTest, StageZeroWritesNothingAndLaterRecordsUpdateTheirOwnColumns)
{
    RaceKey k;
    std::vector<std::string> withdrawn;
    // Stage 0 for a race with no rows creates no row in either table.
    for (const char* type : kTypes) withdrawn.push_back(oddsRecord(type, k, '0'));
    importAll(withdrawn);
    EXPECT_EQ(jvCount("odds"), 0);
    EXPECT_EQ(jvCount("hyousuu"), 0);

    // The earlier importAll committed, so a new transaction is needed.
    connect();
    importAll({oddsRecord("O1", k, '1', 16), oddsRecord("O2", k, '1', 16), oddsRecord("H6", k, '1', 16)});
    connect();
    std::string o1 = oddsRecord("O1", k, '4', 16);
    put(o1, 45, "0777");  // horse 1 now
    // The O2 record at stage 0 comes after O1 in this batch, yet the expectations below show it
    // leaves data_kubun at "4" and umaren unchanged. H1 brings 12 horses while the sanrentan data
    // and its sale flag from the earlier H6 stay.
    importAll({o1, oddsRecord("O2", k, '0'), oddsRecord("H1", k, '4', 12)});

    EXPECT_EQ(jvQuery("SELECT racecode, data_kubun FROM odds"),
              (std::vector<std::vector<std::string>>{{k.raceCode(), "4"}}));
    EXPECT_EQ(jvQuery("SELECT data_kubun, tousuu, hatsubai_sanrentan FROM hyousuu"),
              (std::vector<std::vector<std::string>>{{"4", "12", "7"}}));
    EXPECT_EQ(readArray("odds", "tanshou", k).value().at(0), 777);
    EXPECT_EQ(readArray("odds", "umaren", k), expectedArray(bet("O2", "umaren"), 16));
    EXPECT_EQ(readArray("hyousuu", "sanrentan", k), expectedArray(bet("H6", "sanrentan"), 16));
    EXPECT_EQ(readArray("hyousuu", "tanshou", k), expectedArray(bet("H1", "tanshou"), 12));
    // No O6 record was ever imported, so sanrentan stays NULL.
    EXPECT_FALSE(readArray("odds", "sanrentan", k));
}

TEST_F(OddsImporterTest, ShortAndForeignRecordsAreErrorsAndWriteNothing)
{
    RaceKey k;
    for (const char* type : kTypes) {
        auto imp = makeImporter(type, db, tr);
        const std::string full = oddsRecord(type, k);
        std::string foreign = full;
        put(foreign, 0, type[0] == 'O' ? "H1" : "O1");
        // A record one byte short of the minimum, one with another type code, and the bare type
        // code must each throw JVRecordError with a message.
        for (const std::string& bad : {full.substr(0, imp->minRecordLength() - 1), foreign, std::string(type)}) {
            try {
                imp->import(bad);
                ADD_FAILURE() << type << ": a record of " << bad.size() << " bytes was taken";
            } catch (const JVRecordError& e) {
                EXPECT_FALSE(std::string(e.what()).empty());
            }
        }
    }
    // Committing after the refused records proves that none of them wrote a row.
    tr->Commit();
    EXPECT_EQ(jvCount("odds"), 0);
    EXPECT_EQ(jvCount("hyousuu"), 0);

    // A record without its line end is whole.
    connect();
    std::vector<std::string> exact;
    // Each record is cut to its length minus CR LF, which is exactly minRecordLength.
    for (const char* type : kTypes) exact.push_back(oddsRecord(type, k).substr(0, kLength.at(type) - 2));
    importAll(exact);
    EXPECT_EQ(jvCount("odds"), 1);
    EXPECT_EQ(jvCount("hyousuu"), 1);
}

TEST_F(OddsImporterTest, AnArrayColumnOfAnotherSizeIsRefused)
{
    // Ends the fixture's transaction before the DDL runs on another connection.
    tr->Rollback();
    jvExecute({"DROP TABLE odds"});
    // Same columns as needed by O1, but tanshou holds 18 elements instead of 28.
    jvExecute({"CREATE TABLE odds(racecode char(12) not null primary key, data_kubun char(1), issued_time timestamp, "
               "tousuu integer, hatsubai_tanshou char(1), hatsubai_fukushou char(1), hatsubai_wakuren char(1), "
               "fukushou_chakubarai_key integer, tanshou integer[18], fukushou integer[56], wakuren integer[36], "
               "tanshou_hyousuu bigint, fukushou_hyousuu bigint, wakuren_hyousuu bigint, sakusei_bi date, "
               "update_timestamp timestamp)"});
    connect();
    RowImporterOdds1 imp(db, tr);
    try {
        imp.import(oddsRecord("O1", RaceKey{}));
        FAIL() << "an array of 28 elements went into a column of 18";
    } catch (const IBPP::Exception& e) {
        const std::string text = e.what();
        // The error must name both the element count and the column.
        EXPECT_NE(text.find("28"), std::string::npos) << text;
        EXPECT_NE(text.find("ODDS.TANSHOU"), std::string::npos) << text;
    }
}

}  // namespace

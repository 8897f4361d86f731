/*
 * Binds the fixed-width HC, RC and WH records to their insert and delete scripts, and turns the
 * WE, AV, JC, TC and CC notices into UPDATEs of race and raceuma. Each record kind has a table of
 * JVField entries (parameter, offset, length, conversion, optional key mark), and the constructor
 * passes the table's furthest end and the table itself to the base. importRecord binds the table
 * with bindJVFields, then binds the Custom parameters by hand, then executes. HC and RC choose the
 * delete statement for stage '0'. WH's importRecord does not look at the stage, and each notice
 * goes through run(), which prepares, binds and executes its UPDATE once per record.
 */
#include "row_importer_notice.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

using C = JVConv;
using K = JVKey;

// ---------------------------------------------------------------------------
// HC

constexpr JVField kHC[] = {
    {1, 12, 12, C::Custom, K::Date},  // training time: year 12, month 16, day 18, hour 20, minute 22
    {2, 11, 1, C::Text, K::Code}, {3, 24, 10, C::Text, K::Digits}, {4, 2, 1, C::Text}, {5, 34, 4, C::Int},
    {6, 38, 3, C::Int},   {7, 41, 4, C::Int},   {8, 45, 3, C::Int},   {9, 48, 4, C::Int},
    {10, 52, 3, C::Int},  {11, 55, 3, C::Int},  {12, 3, 8, C::Date},
};

// The delete key is the training time, the byte at 11 and the 10 bytes at 24. Parameter 1 is
// Custom in this table and in kHC, so importRecord binds the time by hand whichever statement it
// runs.
constexpr JVField kHCDelete[] = {
    {1, 12, 12, C::Custom}, {2, 11, 1, C::Text}, {3, 24, 10, C::Text},
};
static_assert(jvFieldsComplete(kHC) && jvFieldsComplete(kHCDelete));

// A zero date part gives day zero; the key check has refused a time that is no time of day.
void bindTrainingTime(IBPP::Statement& st, const char* r)
{
    IBPP::Timestamp ts;
    // The pointers split the 12 bytes at 12 into year (12–15), month (16), day (18), hour (20) and
    // minute (22).
    jvTimestampField(ts, r + 12, r + 16, r + 18, r + 20, r + 22);
    st->Set(1, ts);
}

// ---------------------------------------------------------------------------
// RC (its race key starts at 12, one byte later than in race records)

constexpr int kRecordHolders = 3;

// Builds the 47 insert parameters: 19 fixed fields, nine fields for each of the three record
// holders (parameters 20–28, 29–37 and 38–46), and the date at 3 as parameter 47. n ends at
// exactly 47, so every slot of the array is filled.
constexpr std::array<JVField, 47> makeRCFields()
{
    std::array<JVField, 47> f{};
    int n = 0;
    f[n++] = {1, 12, 16, C::RaceCode, K::Race};
    f[n++] = {2, 2, 1, C::Text};
    f[n++] = {3, 11, 1, C::Text, K::Code};
    f[n++] = {4, 12, 8, C::DateOrNull};
    f[n++] = {5, 20, 2, C::Text};
    f[n++] = {6, 22, 2, C::Int};
    f[n++] = {7, 24, 2, C::Int};
    f[n++] = {8, 26, 2, C::Int};
    f[n++] = {9, 28, 4, C::Text, K::Code};
    f[n++] = {10, 32, 60, C::Utf8};
    f[n++] = {11, 92, 1, C::Text};
    // Race kind and track: with the record kind, the special-race number and
    // the distance the rest of the key.
    f[n++] = {12, 93, 2, C::Text, K::Code};
    f[n++] = {13, 95, 4, C::Int};
    f[n++] = {14, 99, 2, C::Text, K::Code};
    f[n++] = {15, 101, 1, C::Text};
    f[n++] = {16, 102, 4, C::Tenths};
    f[n++] = {17, 106, 1, C::Text};
    f[n++] = {18, 107, 1, C::Text};
    f[n++] = {19, 108, 1, C::Text};
    for (int j = 0; j < kRecordHolders; ++j) {
        // p shifts the parameter numbers by 9 per holder. Each holder block is 130 bytes
        // (10+36+2+1+5+34+3+5+34), so the blocks start at 109, 239 and 369, and the last one ends
        // at 499, the furthest byte the table reads.
        const int p = 9 * j;
        const int e = 109 + 130 * j;
        f[n++] = {20 + p, e, 10, C::Text};
        f[n++] = {21 + p, e + 10, 36, C::Utf8};
        f[n++] = {22 + p, e + 46, 2, C::Text};
        f[n++] = {23 + p, e + 48, 1, C::Text};
        f[n++] = {24 + p, e + 49, 5, C::Text};
        f[n++] = {25 + p, e + 54, 34, C::Utf8};
        f[n++] = {26 + p, e + 88, 3, C::Int};
        f[n++] = {27 + p, e + 91, 5, C::Text};
        f[n++] = {28 + p, e + 96, 34, C::Utf8};
    }
    f[n++] = {47, 3, 8, C::Date};
    return f;
}

// constexpr, so that the static_assert below can check the generated table at compile time.
constexpr auto kRC = makeRCFields();

// The delete key, in the script's parameter order: race code, the byte at 11, the 2 bytes at 99,
// the distance at 95, the 2 bytes at 93 and the 4 bytes at 28. These are exactly the K-marked
// fields of kRC plus the distance.
constexpr JVField kRCDelete[] = {
    {1, 12, 16, C::RaceCode}, {2, 11, 1, C::Text}, {3, 99, 2, C::Text},
    {4, 95, 4, C::Int},       {5, 93, 2, C::Text}, {6, 28, 4, C::Text},
};
static_assert(jvFieldsComplete(kRC) && jvFieldsComplete(kRCDelete));

// ---------------------------------------------------------------------------
// WH

constexpr int kWHFirst = 35;
// Entry i starts at 35 + 45·i. With 18 entries the record must reach 35 + 810 = 845, which is the
// end of kWH's second field.
constexpr int kWHEntry = 45;

// What the record needs: the race key and the entries.
constexpr JVField kWH[] = {
    {0, 11, 16, C::Custom, K::Race},
    {0, kWHFirst, RowImporterWH::entries * kWHEntry, C::Custom},
};

// The insert script's parameters, offsets relative to an entry; each is bound
// by hand, the race code from the record's key.
constexpr JVField kWHEntryFields[] = {
    {1, 38, 3, C::Custom},  // "1" when not weighed
    {2, 38, 3, C::Custom},  // weight
    {3, 41, 4, C::Custom},  // change
    {4, 0, 0, C::Custom},   // race code
    {5, 0, 2, C::Custom},   // horse number
};
// The change field ends at 41 + 4 = 45, exactly one entry's width, so a field placed past it
// breaks the build.
static_assert(jvFieldsComplete(kWHEntryFields) && jvFieldsEnd(kWHEntryFields) <= kWHEntry);

// ---------------------------------------------------------------------------
// Notices

// WE: the meeting date at 11, the course at 19, the announcement (month,
// day, hour, minute) at 25, the change kind at 33, the new state at 34.
constexpr JVField kWE[] = {
    {0, 11, 8, C::Custom, K::Date}, {0, 19, 2, C::Custom, K::Course},
    {0, 25, 8, C::Custom, K::DayTime},  // the races after the announcement are what the record changes
    {0, 33, 4, C::Custom},
};
// Kind '1' sets all three states (bytes 34, 35 and 36) for every race of the date and course, and
// it has no announcement parameter.
constexpr JVField kWEInitial[] = {
    {1, 34, 1, C::Text}, {2, 35, 1, C::Text}, {3, 36, 1, C::Text}, {4, 11, 8, C::Date}, {5, 19, 2, C::Text},
};
// The announcement time is bound by hand.
constexpr JVField kWEWeather[] = {
    {1, 34, 1, C::Text}, {2, 11, 8, C::Date}, {3, 19, 2, C::Text}, {4, 25, 8, C::Custom},
};
// The going kind reads 35 and 36 only; the announcement, parameter 5, is bound by hand.
constexpr JVField kWEGoing[] = {
    {1, 35, 1, C::Text}, {2, 36, 1, C::Text}, {3, 11, 8, C::Date}, {4, 19, 2, C::Text}, {5, 25, 8, C::Custom},
};
static_assert(jvFieldsComplete(kWE) && jvFieldsComplete(kWEInitial) && jvFieldsComplete(kWEWeather)
              && jvFieldsComplete(kWEGoing));

// Parameter 1 is not read from the record: importRecord sets it from the stage byte.
constexpr JVField kAV[] = {
    {1, 2, 1, C::Custom}, {2, 11, 16, C::RaceCode, K::Race}, {3, 35, 2, C::Int},
};

// Offsets 76 and 119 each appear twice because the UPDATE uses each jockey code both as the value
// it stores and as the key of a name subquery. The parameter numbers follow the order of the ?
// marks.
constexpr JVField kJC[] = {
    {1, 76, 5, C::Text},       {2, 76, 5, C::Text},  {3, 115, 1, C::Int}, {4, 73, 3, C::Int},
    {5, 119, 5, C::Text},      {6, 119, 5, C::Text}, {7, 158, 1, C::Int}, {8, 116, 3, C::Int},
    {9, 11, 16, C::RaceCode, K::Race},  {10, 35, 2, C::Int},
};

// bindJVFields binds parameters 1 and 2 first, then importRecord binds them again, so the value
// that reaches the UPDATE is a full timestamp or NULL.
constexpr JVField kTC[] = {
    {1, 35, 4, C::TimeOfDay}, {2, 39, 4, C::TimeOfDay},  // start times
    {3, 11, 16, C::RaceCode, K::Race},
};

// New track at 39 and distance at 35, then the 45 and 41 pair for the bc_ columns, in the UPDATE's
// order.
constexpr JVField kCC[] = {
    {1, 39, 2, C::Text}, {2, 35, 4, C::Int}, {3, 45, 2, C::Text}, {4, 41, 4, C::Int}, {5, 11, 16, C::RaceCode, K::Race},
};
static_assert(jvFieldsComplete(kAV) && jvFieldsComplete(kJC) && jvFieldsComplete(kTC) && jvFieldsComplete(kCC));

// The race date at 11 with hour and minute at `time`; NULL when the date is
// incomplete or the time no time of day.
void bindStartTimeOrNull(IBPP::Statement& st, int param, const char* r, const char* time)
{
    IBPP::Timestamp ts;
    // The year is taken from 11, the month from 15 and the day from 17 of the race key; for
    // example, time bytes "1540" give 15:40 on that date. If either check fails, the parameter is
    // bound as NULL rather than left with an earlier value.
    if (jvTimeOfDayField(time) && jvTimestampField(ts, r + 11, r + 15, r + 17, time, time + 2)) st->Set(param, ts);
    else st->SetNull(param);
}

}  // namespace

const std::span<const JVField> RowImporterHC::fields(kHC);
const std::span<const JVField> RowImporterHC::keyFields(kHCDelete);
const size_t RowImporterHC::minLength = jvFieldsEnd(kHC);
const std::span<const JVField> RowImporterRC::fields(kRC);
const std::span<const JVField> RowImporterRC::keyFields(kRCDelete);
const size_t RowImporterRC::minLength = jvFieldsEnd(kRC);
// WH has only an insert script, so it defines no keyFields; notices define only their minimum
// length.
const std::span<const JVField> RowImporterWH::entryFields(kWHEntryFields);
const size_t RowImporterWH::minLength = jvFieldsEnd(kWH);
const size_t RowImporterWE::minLength = jvFieldsEnd(kWE);
const size_t RowImporterAV::minLength = jvFieldsEnd(kAV);
const size_t RowImporterJC::minLength = jvFieldsEnd(kJC);
const size_t RowImporterTC::minLength = jvFieldsEnd(kTC);
const size_t RowImporterCC::minLength = jvFieldsEnd(kCC);

// ---------------------------------------------------------------------------

RowImporterHC::RowImporterHC(IBPP::Database db, IBPP::Transaction tr)
    : JVRowImporter(std::move(db), std::move(tr), "HC", "HC", jvFieldsEnd(kHC), kHC)
{
}

void RowImporterHC::importRecord(const char* r)
{
    // Stage '0' runs the delete script with the key fields only; every other stage inserts the
    // full row.
    IBPP::Statement& st = r[2] == '0' ? deleteStatement : insertStatement;
    bindJVFields(st, r, r[2] == '0' ? std::span<const JVField>(kHCDelete) : std::span<const JVField>(kHC));
    // Done after bindJVFields because parameter 1 is Custom in both tables, so the time is bound
    // on both paths.
    bindTrainingTime(st, r);
    st->Execute();
}

// ---------------------------------------------------------------------------

RowImporterRC::RowImporterRC(IBPP::Database db, IBPP::Transaction tr)
    : JVRowImporter(std::move(db), std::move(tr), "RC", "RC", jvFieldsEnd(kRC), kRC)
{
}

void RowImporterRC::importRecord(const char* r)
{
    IBPP::Statement& st = r[2] == '0' ? deleteStatement : insertStatement;
    // RC has no Custom field, so bindJVFields binds every parameter of either statement.
    bindJVFields(st, r, r[2] == '0' ? std::span<const JVField>(kRCDelete) : std::span<const JVField>(kRC));
    st->Execute();
}

// ---------------------------------------------------------------------------

RowImporterWH::RowImporterWH(IBPP::Database db, IBPP::Transaction tr)
    : JVRowImporter(std::move(db), std::move(tr), "WH", "WH", jvFieldsEnd(kWH), kWH)
{
}

void RowImporterWH::importRecord(const char* r)
{
    char raceCode[13];
    // Made once from the key at 11 and bound to every entry's row.
    makeRaceCode(raceCode, r + 11);
    IBPP::Statement& st = insertStatement;
    for (int i = 0; i < entries; ++i) {
        // For example, entry i = 2 starts at 125, so its weight is at 163 and its change at 166.
        const char* e = r + kWHFirst + kWHEntry * i;
        const int horse = jvIntField(e, 2);
        // Horse number 0 marks an unused slot: no row is written for it.
        if (horse == 0) continue;
        // As in the runner record: 999 means not weighed, and only 2 to 998 is a weight.
        const int weight = jvIntField(e + 38, 3);
        // For example, weight 480 gives "0" and 480, weight 999 gives "1" and NULL, and weight 0
        // or 1 gives "0" and NULL.
        st->Set(1, weight == 999 ? "1" : "0");
        if (weight >= 2 && weight <= 998) st->Set(2, static_cast<int32_t>(weight));
        else st->SetNull(2);
        const int change = jvIntField(e + 41, 4);
        // A blank change, or one outside ±998, is stored as NULL.
        if (jvBlankField(e + 41, 4) || change < -998 || change > 998) st->SetNull(3);
        else st->Set(3, static_cast<int32_t>(change));
        st->Set(4, raceCode);
        st->Set(5, static_cast<int32_t>(horse));
        // All five parameters are set in every iteration, so nothing carries over from the
        // previous horse into the reused statement.
        st->Execute();
    }
}

// ---------------------------------------------------------------------------

JVNoticeImporter::JVNoticeImporter(IBPP::Database db, IBPP::Transaction tr, std::string_view recordType,
                                   size_t minLength, std::span<const JVField> keyed)
    : JVRowImporter(std::move(db), std::move(tr), std::string(), recordType, minLength, keyed)
{
}

RowImporterWE::RowImporterWE(IBPP::Database db, IBPP::Transaction tr)
    : JVNoticeImporter(std::move(db), std::move(tr), "WE", jvFieldsEnd(kWE), kWE)
{
    checkFields(kWEInitial);  // the weather and going fields of every kind
}

void RowImporterWE::importRecord(const char* r)
{
    // Year at 11; month, day, hour and minute of the announcement at 25.
    auto bindAnnounced = [r](int param) {
        // Returns a binder for the given parameter, since the announcement is parameter 4 of the
        // weather UPDATE and parameter 5 of the going UPDATE. The year comes from the meeting
        // date; month, day, hour and minute come from 25, 27, 29 and 31.
        return [r, param](IBPP::Statement& st) {
            IBPP::Timestamp announced;
            jvTimestampField(announced, r + 11, r + 25, r + 27, r + 29, r + 31);
            st->Set(param, announced);
        };
    };
    // The change kind at 33 picks the UPDATE. Every case touches only rows with data_kubun '2'.
    switch (r[33]) {
    case '1':
        // Kind '1' has no start-time condition: every race of that date and course gets all three
        // states.
        run("UPDATE race SET tenkou=?,siba_joutai=?,dirt_joutai=?,update_timestamp=CURRENT_TIMESTAMP "
            "WHERE kaisaibi=? AND data_kubun='2' AND place=?",
            r, kWEInitial, [](IBPP::Statement&) {});
        break;
    case '2':
        // Only races whose start time is later than the announcement are changed; earlier races
        // keep their weather.
        run("UPDATE race SET tenkou=?,update_timestamp=CURRENT_TIMESTAMP "
            "WHERE kaisaibi=? AND place=? AND hassou_zikoku>? AND data_kubun='2'",
            r, kWEWeather, bindAnnounced(4));
        break;
    case '3':
        run("UPDATE race SET siba_joutai=?,dirt_joutai=?,update_timestamp=CURRENT_TIMESTAMP "
            "WHERE kaisaibi=? AND place=? AND data_kubun='2' AND hassou_zikoku>?",
            r, kWEGoing, bindAnnounced(5));
        break;
    // Any other kind byte updates nothing.
    default:
        break;
    }
}

RowImporterAV::RowImporterAV(IBPP::Database db, IBPP::Transaction tr)
    : JVNoticeImporter(std::move(db), std::move(tr), "AV", jvFieldsEnd(kAV), kAV)
{
}

void RowImporterAV::importRecord(const char* r)
{
    // Changes only rows with data_kubun '1' or '2'; the race code comes from 11 and the horse
    // number from 35.
    run("UPDATE raceuma SET ijou=?,update_timestamp=CURRENT_TIMESTAMP "
        "WHERE racecode=? AND umaban=? AND ( data_kubun between '1' and '2' )",
        r, kAV, [r](IBPP::Statement& st) {
            // Stage 1 scratched, 2 excluded; any other stage clears the code.
            if (r[2] == '1') st->Set(1, "1");
            else if (r[2] == '2') st->Set(1, "3");
            else st->SetNull(1);
        });
}

RowImporterJC::RowImporterJC(IBPP::Database db, IBPP::Transaction tr)
    : JVNoticeImporter(std::move(db), std::move(tr), "JC", jvFieldsEnd(kJC), kJC)
{
}

void RowImporterJC::importRecord(const char* r)
{
    // The names come from the jockey master, not from the record.
    run("UPDATE raceuma SET jockey_code=?,jockey_name=(SELECT name_ryaku FROM jockey WHERE jockey_code=?),"
        "jockey_minarai=?,futan=?, bc_jockey_code=?,bc_jockey_name=(SELECT name_ryaku FROM jockey WHERE "
        "jockey_code=?),bc_jockey_minarai=?,bc_futan=?,update_timestamp=CURRENT_TIMESTAMP "
        "WHERE racecode=? AND umaban=? AND data_kubun='2'",
        r, kJC, [](IBPP::Statement&) {});
}

RowImporterTC::RowImporterTC(IBPP::Database db, IBPP::Transaction tr)
    : JVNoticeImporter(std::move(db), std::move(tr), "TC", jvFieldsEnd(kTC), kTC)
{
}

void RowImporterTC::importRecord(const char* r)
{
    run("UPDATE race SET hassou_zikoku=?,bc_hassou_zikoku=?,update_timestamp=CURRENT_TIMESTAMP "
        "WHERE racecode=? AND data_kubun='2'",
        r, kTC, [r](IBPP::Statement& st) {
            // Each start time has its own 4 bytes (35 and 39) but shares the race date at 11.
            bindStartTimeOrNull(st, 1, r, r + 35);
            bindStartTimeOrNull(st, 2, r, r + 39);
        });
}

RowImporterCC::RowImporterCC(IBPP::Database db, IBPP::Transaction tr)
    : JVNoticeImporter(std::move(db), std::move(tr), "CC", jvFieldsEnd(kCC), kCC)
{
}

void RowImporterCC::importRecord(const char* r)
{
    // Only rows with data_kubun '2' are corrected; the new and bc_ track and distance come
    // straight from the record.
    run("UPDATE race SET track=?,kyori=?,bc_track=?,bc_kyori=?,update_timestamp=CURRENT_TIMESTAMP "
        "WHERE racecode=? AND data_kubun='2'",
        r, kCC, [](IBPP::Statement&) {});
}

/*
 * Field tables and importers for the race record RA and the per-runner record SE, both keyed by
 * the race code made from the 16 bytes at 11. Stage "0" (byte 2) deletes the row; any other stage
 * binds the table with bindJVFields, then overrides the Custom or derived parameters before
 * executing the insert. RA also removes the entry-stage runners from raceuma once the stage is
 * past them, and binds its two start times as timestamps. SE turns its weight and weight-change
 * bytes into a not-weighed flag and two nullable numbers.
 */
#include "row_importer_race.h"

namespace {

using C = JVConv;
using K = JVKey;

// 66 parameters; 39 and 40 are listed as TimeOfDay, but importRecord rebinds both as timestamps on
// the race date.
constexpr JVField kRA[] = {
    {1, 11, 16, C::RaceCode, K::Race},    {2, 2, 1, C::Text},            {3, 11, 8, C::DateOrNull},
    {4, 19, 2, C::Text},          {5, 21, 2, C::Int},            {6, 23, 2, C::Int},
    {7, 25, 2, C::Int},           {8, 27, 1, C::Text},           {9, 28, 4, C::Text},
    {10, 32, 60, C::Utf8},        {11, 92, 60, C::Utf8},         {12, 152, 60, C::Utf8},
    {13, 212, 120, C::Utf8},      {14, 332, 120, C::Utf8},       {15, 452, 120, C::Utf8},
    {16, 572, 20, C::Utf8},       {17, 592, 12, C::Utf8},        {18, 604, 6, C::Utf8},
    {19, 610, 1, C::Text},        {20, 611, 3, C::Int},          {21, 614, 1, C::Text},
    {22, 615, 1, C::TextNullIfBlank},
    {23, 616, 2, C::Text},        {24, 618, 3, C::Text},         {25, 621, 1, C::Text},
    {26, 634, 3, C::Text},        {27, 622, 15, C::Text},        {28, 637, 60, C::Utf8},
    {29, 697, 4, C::Int},         {30, 701, 4, C::IntNullIfZero},
    {31, 705, 2, C::Text},        {32, 707, 2, C::TextNullIfZero},
    {33, 709, 2, C::Trimmed},     {34, 711, 2, C::TrimmedNullIfBlank},
    {35, 713, 56, C::Text},       {36, 769, 40, C::Text},        {37, 809, 40, C::Text},
    {38, 849, 24, C::Text},
    {39, 873, 4, C::TimeOfDay},   {40, 877, 4, C::TimeOfDay},  // start times
    {41, 881, 2, C::Int},         {42, 883, 2, C::Int},          {43, 885, 2, C::Int},
    {44, 887, 1, C::Text},        {45, 888, 1, C::Text},         {46, 889, 1, C::Text},
    {47, 890, 75, C::Text},       {48, 965, 4, C::Tenths},
    {49, 969, 3, C::Int},         {50, 972, 3, C::Int},          {51, 975, 3, C::Int},
    {52, 978, 3, C::Int},
    {53, 981, 1, C::Int},         {54, 982, 1, C::Int},          {55, 983, 70, C::Trimmed},
    {56, 1053, 1, C::Int},        {57, 1054, 1, C::Int},         {58, 1055, 70, C::Trimmed},
    {59, 1125, 1, C::Int},        {60, 1126, 1, C::Int},         {61, 1127, 70, C::Trimmed},
    {62, 1197, 1, C::Int},        {63, 1198, 1, C::Int},         {64, 1199, 70, C::Trimmed},
    {65, 1269, 1, C::Text},       {66, 3, 8, C::Date},
};

// Parameters 29 and 30 read the same 3 weight bytes at 324 and 31 the 4 change bytes at 327; all
// three are Custom and set in importRecord.
constexpr JVField kSE[] = {
    {1, 11, 16, C::RaceCode, K::Race}, {2, 30, 10, C::Text, K::Digits},          {3, 2, 1, C::Text},
    {4, 11, 8, C::DateOrNull},    {5, 19, 2, C::Text},           {6, 27, 1, C::Int},
    {7, 28, 2, C::Int},           {8, 40, 36, C::Utf8},          {9, 76, 2, C::Text},
    {10, 78, 1, C::Text},         {11, 79, 1, C::Text},          {12, 80, 2, C::Text},
    {13, 82, 2, C::Int},          {14, 84, 1, C::Text},          {15, 85, 5, C::Text},
    {16, 90, 8, C::Utf8},         {17, 98, 6, C::Text},          {18, 104, 64, C::Utf8},
    {19, 168, 60, C::Utf8},       {20, 288, 3, C::Int},          {21, 291, 3, C::Int},
    {22, 294, 1, C::Text},        {23, 296, 5, C::Text},         {24, 301, 5, C::TextNullIfZero},
    {25, 306, 8, C::Utf8},        {26, 314, 8, C::Utf8},         {27, 322, 1, C::Int},
    {28, 323, 1, C::Int},
    {29, 324, 3, C::Custom},      {30, 324, 3, C::Custom},       {31, 327, 4, C::Custom},  // weight, change
    {32, 331, 1, C::Text},        {33, 332, 2, C::Int},          {34, 334, 2, C::Int},
    {35, 336, 1, C::Text},        {36, 337, 1, C::Int},          {37, 338, 4, C::Tenths},
    {38, 342, 9, C::Text},        {39, 351, 8, C::Text},         {40, 359, 4, C::Int},
    {41, 363, 2, C::Int},         {42, 365, 8, C::Int},          {43, 373, 8, C::Int},
    {44, 381, 3, C::Int},         {45, 384, 3, C::Int},          {46, 387, 3, C::Int},
    {47, 390, 3, C::Int},
    {48, 393, 10, C::Text},       {49, 403, 36, C::Utf8},
    {50, 439, 10, C::Text},       {51, 449, 36, C::Utf8},
    {52, 485, 10, C::Text},       {53, 495, 36, C::Utf8},
    {54, 531, 4, C::Int},         {55, 535, 1, C::Text},         {56, 3, 8, C::Date},
};

static_assert(jvFieldsComplete(kRA) && jvFieldsComplete(kSE));

// Race date at 11 (year 4, month 2, day 2) with hour and minute at `time`;
// NULL when they are no time of day.
void bindStartTime(IBPP::Statement& st, int param, const char* r, const char* time)
{
    // An invalid time gives NULL without building a timestamp.
    if (!jvTimeOfDayField(time)) {
        st->SetNull(param);
        return;
    }
    IBPP::Timestamp ts;
    jvTimestampField(ts, r + 11, r + 15, r + 17, time, time + 2);
    st->Set(param, ts);
}

}  // namespace

const std::span<const JVField> RowImporterRA::fields(kRA);
const size_t RowImporterRA::minLength = jvFieldsEnd(kRA);
const std::span<const JVField> RowImporterSE::fields(kSE);
const size_t RowImporterSE::minLength = jvFieldsEnd(kSE);

// deleteEntries_ removes only the race's raceuma rows with data_kubun '1', the entry-stage
// runners.
RowImporterRA::RowImporterRA(IBPP::Database db, IBPP::Transaction tr)
    : JVRowImporter(std::move(db), std::move(tr), "RA", "RA", jvFieldsEnd(kRA), kRA),
      deleteEntries_(prepareStatement("DELETE FROM raceuma WHERE racecode=? AND data_kubun='1'"))
{
}

void RowImporterRA::importRecord(const char* r)
{
    char raceCode[13];
    makeRaceCode(raceCode, r + 11);
    const char stage = r[2];
    // Stage 0 deletes only the race row; raceuma is not touched here.
    if (stage == '0') {
        deleteStatement->Set(1, raceCode);
        deleteStatement->Execute();
        return;
    }
    // From the card on, the entry-stage runners go (the card replaces them);
    // an entry-stage race itself keeps them, in whichever order they came.
    if (stage != '1' && stage != '9' && stage != 'A' && stage != 'B') {
        deleteEntries_->Set(1, raceCode);
        deleteEntries_->Execute();
    }
    IBPP::Statement& st = insertStatement;
    bindJVFields(st, r, kRA);
    // Parameter 39 is NULL when the 4 bytes at 873 are no time of day.
    bindStartTime(st, 39, r, r + 873);
    // A second start time of zeros or spaces is NULL before any time check; otherwise it is built
    // like the first.
    if (jvZeroField(r + 877, 4) || jvBlankField(r + 877, 4)) st->SetNull(40);
    else bindStartTime(st, 40, r, r + 877);
    st->Execute();
}

RowImporterSE::RowImporterSE(IBPP::Database db, IBPP::Transaction tr)
    : JVRowImporter(std::move(db), std::move(tr), "SE", "SE", jvFieldsEnd(kSE), kSE)
{
}

void RowImporterSE::importRecord(const char* r)
{
    // Deletion keys: the race code, the 10 bytes at 30 and the 2-digit number at 28, the same
    // bytes as insert parameters 1, 2 and 7.
    if (r[2] == '0') {
        char raceCode[13];
        deleteStatement->Set(1, makeRaceCode(raceCode, r + 11));
        deleteStatement->Set(2, std::string(r + 30, 10));
        deleteStatement->Set(3, static_cast<int32_t>(jvIntField(r + 28, 2)));
        deleteStatement->Execute();
        return;
    }
    IBPP::Statement& st = insertStatement;
    bindJVFields(st, r, kSE);
    // 999: the horse was not weighed; 0 and other values outside 2 to 998 mean no weight.
    const int weight = jvIntField(r + 324, 3);
    // E.g. "480" gives flag "0" and weight 480; "999" gives flag "1" and NULL; "000" gives flag
    // "0" and NULL.
    st->Set(29, weight == 999 ? "1" : "0");
    if (weight >= 2 && weight <= 998) st->Set(30, static_cast<int32_t>(weight));
    else st->SetNull(30);
    const int change = jvIntField(r + 327, 4);
    // Blank bytes or a change beyond ±998 give NULL; a read value of 12 binds 12, one of 999 binds
    // NULL.
    if (jvBlankField(r + 327, 4) || change < -998 || change > 998) st->SetNull(31);
    else st->Set(31, static_cast<int32_t>(change));
    st->Execute();
}

/*
 * Writes odds records O1–O6 and vote records H1 and H6 as one row per race in table ODDS or
 * HYOUSUU. Each record's scalar fields are bound from a JVField table, and each bet type's values
 * go into an array column. A JVArrayLayout ties together the record type, the table, the scalar
 * fields, the arrays, where the horse count sits and which parameter takes the announcement time.
 * importRecord makes sure the race's row exists with a MERGE, then binds the scalars, the time and
 * the arrays to the insert script and executes it once. fillJVArray decodes each array's
 * fixed-width entries through jvArrayElement into a buffer the importer keeps for that array.
 */
#include "row_importer_odds.h"

#include <algorithm>
#include <limits>

namespace {

using C = JVConv;
using K = JVKey;

// ---------------------------------------------------------------------------
// Odds: the head of every record, the race's row in table odds

constexpr JVField kO1Fields[] = {
    {1, 11, 16, C::RaceCode, K::Race}, {2, 2, 1, C::Text},     {3, 27, 8, C::DayTime},  // announcement time
    {4, 35, 2, C::Int},       {5, 39, 1, C::Text},    {6, 40, 1, C::Text},
    {7, 41, 1, C::Text},      {8, 42, 1, C::Int},     {9, 927, 11, C::Int64},
    {10, 938, 11, C::Int64},  {11, 949, 11, C::Int64}, {15, 3, 8, C::Date},
};
// fillJVArray reads each entry as param, flag offset, column, elements, entries, first offset,
// stride, width, second offset and per-horse. For example, TANSHOU has 28 entries of 8 bytes from
// 45, ending at 269, where FUKUSHOU starts; FUKUSHOU has two 4-byte values per horse, 4 bytes
// apart, so 56 elements, ending at 605.
constexpr JVArrayField kO1Arrays[] = {
    {12, 39, "TANSHOU", 28, 28, 45, 8, 4, 0, true},
    {13, 40, "FUKUSHOU", 56, 28, 269, 12, 4, 4, true},
    {14, 41, "WAKUREN", 36, 36, 605, 9, 5, 0, false},
};

// O2 to O6: one bet type each, its sale flag at 39.
constexpr JVField kO2Fields[] = {
    {1, 11, 16, C::RaceCode, K::Race}, {2, 2, 1, C::Text},  {3, 27, 8, C::DayTime}, {4, 35, 2, C::Int},
    {5, 39, 1, C::Text},      {7, 2029, 11, C::Int64}, {8, 3, 8, C::Date},
};
constexpr JVField kO3Fields[] = {
    {1, 11, 16, C::RaceCode, K::Race}, {2, 2, 1, C::Text},  {3, 27, 8, C::DayTime}, {4, 35, 2, C::Int},
    {5, 39, 1, C::Text},      {7, 2641, 11, C::Int64}, {8, 3, 8, C::Date},
};
constexpr JVField kO4Fields[] = {
    {1, 11, 16, C::RaceCode, K::Race}, {2, 2, 1, C::Text},  {3, 27, 8, C::DayTime}, {4, 35, 2, C::Int},
    {5, 39, 1, C::Text},      {7, 4018, 11, C::Int64}, {8, 3, 8, C::Date},
};
constexpr JVField kO5Fields[] = {
    {1, 11, 16, C::RaceCode, K::Race}, {2, 2, 1, C::Text},  {3, 27, 8, C::DayTime}, {4, 35, 2, C::Int},
    {5, 39, 1, C::Text},      {7, 12280, 11, C::Int64}, {8, 3, 8, C::Date},
};
constexpr JVField kO6Fields[] = {
    {1, 11, 16, C::RaceCode, K::Race}, {2, 2, 1, C::Text},  {3, 27, 8, C::DayTime}, {4, 35, 2, C::Int},
    {5, 39, 1, C::Text},      {7, 83272, 11, C::Int64}, {8, 3, 8, C::Date},
};
constexpr JVArrayField kO2Arrays[] = {{6, 39, "UMAREN", 153, 153, 44, 13, 6, 0, false}};
// WIDE is the only one of these with two values per entry, so it has 306 elements for 153 entries.
constexpr JVArrayField kO3Arrays[] = {{6, 39, "WIDE", 306, 153, 44, 17, 5, 5, false}};
constexpr JVArrayField kO4Arrays[] = {{6, 39, "UMATAN", 306, 306, 44, 13, 6, 0, false}};
constexpr JVArrayField kO5Arrays[] = {{6, 39, "SANRENPUKU", 816, 816, 46, 15, 6, 0, false}};
constexpr JVArrayField kO6Arrays[] = {{6, 39, "SANRENTAN", 4896, 4896, 46, 17, 7, 0, false}};

// ---------------------------------------------------------------------------
// Votes: the race's row in table hyousuu

constexpr JVField kH1Fields[] = {
    {1, 11, 16, C::RaceCode, K::Race},   {2, 2, 1, C::Text},         {3, 27, 2, C::Int},
    {4, 31, 1, C::Text},        {5, 32, 1, C::Text},        {6, 33, 1, C::Text},
    {7, 34, 1, C::Text},        {8, 35, 1, C::Text},        {9, 36, 1, C::Text},
    {10, 37, 1, C::Text},       {11, 38, 1, C::Int},        {12, 39, 28, C::Text},
    {13, 67, 8, C::Text},       {14, 75, 8, C::Text},
    {22, 28799, 11, C::Int64},  {23, 28810, 11, C::Int64},  {24, 28821, 11, C::Int64},
    {25, 28832, 11, C::Int64},  {26, 28843, 11, C::Int64},  {27, 28854, 11, C::Int64},
    {28, 28865, 11, C::Int64},  {29, 28876, 11, C::Int64},  {30, 28887, 11, C::Int64},
    {31, 28898, 11, C::Int64},  {32, 28909, 11, C::Int64},  {33, 28920, 11, C::Int64},
    {34, 28931, 11, C::Int64},  {35, 28942, 11, C::Int64},  {36, 3, 8, C::Date},
};
// Every vote value is 11 bytes wide with one value per entry. Only the first two arrays are
// limited by the horse count.
constexpr JVArrayField kH1Arrays[] = {
    {15, 31, "TANSHOU", 28, 28, 85, 15, 11, 0, true},
    {16, 32, "FUKUSHOU", 28, 28, 505, 15, 11, 0, true},
    {17, 33, "WAKUREN", 36, 36, 925, 15, 11, 0, false},
    {18, 34, "UMAREN", 153, 153, 1467, 18, 11, 0, false},
    {19, 35, "WIDE", 153, 153, 4221, 18, 11, 0, false},
    {20, 36, "UMATAN", 306, 306, 6975, 18, 11, 0, false},
    {21, 37, "SANRENPUKU", 816, 816, 12485, 20, 11, 0, false},
};

constexpr JVField kH6Fields[] = {
    {1, 11, 16, C::RaceCode, K::Race},    {2, 2, 1, C::Text},          {3, 27, 2, C::Int},
    {4, 31, 1, C::Text},         {5, 32, 18, C::Text},        {7, 102866, 11, C::Int64},
    {8, 102877, 11, C::Int64},   {9, 3, 8, C::Date},
};
constexpr JVArrayField kH6Arrays[] = {{6, 31, "SANRENTAN", 4896, 4896, 56, 21, 11, 0, false}};

// The last two numbers are the horse-count offset and issuedTimeParam. O records read the count at
// 35 and bind the announcement as parameter 3; H records read it at 27 and bind no time (0).
constexpr JVArrayLayout kO1{"O1", "ODDS", kO1Fields, kO1Arrays, 35, 3};
constexpr JVArrayLayout kO2{"O2", "ODDS", kO2Fields, kO2Arrays, 35, 3};
constexpr JVArrayLayout kO3{"O3", "ODDS", kO3Fields, kO3Arrays, 35, 3};
constexpr JVArrayLayout kO4{"O4", "ODDS", kO4Fields, kO4Arrays, 35, 3};
constexpr JVArrayLayout kO5{"O5", "ODDS", kO5Fields, kO5Arrays, 35, 3};
constexpr JVArrayLayout kO6{"O6", "ODDS", kO6Fields, kO6Arrays, 35, 3};
constexpr JVArrayLayout kH1{"H1", "HYOUSUU", kH1Fields, kH1Arrays, 27, 0};
constexpr JVArrayLayout kH6{"H6", "HYOUSUU", kH6Fields, kH6Arrays, 27, 0};

static_assert(jvArrayLayoutComplete(kO1) && jvArrayLayoutComplete(kO2) && jvArrayLayoutComplete(kO3)
              && jvArrayLayoutComplete(kO4) && jvArrayLayoutComplete(kO5) && jvArrayLayoutComplete(kO6)
              && jvArrayLayoutComplete(kH1) && jvArrayLayoutComplete(kH6));

}  // namespace

const JVArrayLayout RowImporterOdds1::layout = kO1;
const size_t RowImporterOdds1::minLength = jvArrayLayoutEnd(kO1);
const JVArrayLayout RowImporterOdds2::layout = kO2;
const size_t RowImporterOdds2::minLength = jvArrayLayoutEnd(kO2);
const JVArrayLayout RowImporterOdds3::layout = kO3;
const size_t RowImporterOdds3::minLength = jvArrayLayoutEnd(kO3);
const JVArrayLayout RowImporterOdds4::layout = kO4;
const size_t RowImporterOdds4::minLength = jvArrayLayoutEnd(kO4);
const JVArrayLayout RowImporterOdds5::layout = kO5;
const size_t RowImporterOdds5::minLength = jvArrayLayoutEnd(kO5);
const JVArrayLayout RowImporterOdds6::layout = kO6;
const size_t RowImporterOdds6::minLength = jvArrayLayoutEnd(kO6);
const JVArrayLayout RowImporterH1::layout = kH1;
const size_t RowImporterH1::minLength = jvArrayLayoutEnd(kH1);
const JVArrayLayout RowImporterH6::layout = kH6;
const size_t RowImporterH6::minLength = jvArrayLayoutEnd(kH6);

// ---------------------------------------------------------------------------

int32_t jvArrayElement(const char* src, size_t width)
{
    // The first byte alone decides these three cases, whatever follows it.
    switch (src[0]) {
    case ' ': return -1;
    case '-': return 1;
    case '*': return 2;
    default: break;
    }
    // All digits is the usual case: millions of fields per year of records.
    int64_t v = 0;
    size_t i = 0;
    // At most 18 digits are read, so v stays below 10^18 and cannot overflow int64. For example,
    // "0123" with width 4 gives 123, and eleven digits worth more than INT32_MAX give INT32_MAX.
    for (; i < width && i < 18 && src[i] >= '0' && src[i] <= '9'; ++i) v = v * 10 + (src[i] - '0');
    if (i == width) return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
    // A field that is not all digits, or wider than 18, is parsed by jvIntField instead.
    return static_cast<int32_t>(jvIntField(src, width));
}

void fillJVArray(const JVArrayField& a, const char* r, int horses, std::vector<int32_t>& out)
{
    // Resets the reused buffer to -1, so slots left unread keep -1; for example, with 16 horses,
    // TANSHOU's slots 16–27 stay -1.
    out.assign(static_cast<size_t>(a.elements), -1);
    // A loop bound read from the record never exceeds what the array holds.
    const int n = a.perHorse ? std::clamp(horses, 0, a.entries) : a.entries;
    const size_t w = static_cast<size_t>(a.width);
    const char* p = r + a.offset;
    if (a.secondOffset == 0) {
        for (int i = 0; i < n; ++i, p += a.stride) out[static_cast<size_t>(i)] = jvArrayElement(p, w);
        return;
    }
    // Two-value arrays fill slots 2i and 2i+1. For example, WIDE entry 10 is at 44 + 170 = 214,
    // and its second value is at 219.
    for (int i = 0; i < n; ++i, p += a.stride) {
        out[2 * static_cast<size_t>(i)] = jvArrayElement(p, w);
        out[2 * static_cast<size_t>(i) + 1] = jvArrayElement(p + a.secondOffset, w);
    }
}

// The script name and the record type are both the layout's record type. createRow_ is prepared
// once here and reused for every record.
JVArrayRowImporter::JVArrayRowImporter(IBPP::Database db, IBPP::Transaction tr, const JVArrayLayout& layout)
    : JVRowImporter(std::move(db), std::move(tr), layout.recordType, layout.recordType, jvArrayLayoutEnd(layout),
                    layout.fields),
      layout_(layout),
      table_(layout.table),
      buffers_(layout.arrays.size()),
      createRow_(prepareStatement("MERGE INTO " + table_
                                  + " t USING (SELECT CAST(? AS CHAR(12)) racecode FROM rdb$database) s"
                                    " ON t.racecode=s.racecode WHEN NOT MATCHED THEN INSERT(racecode) VALUES(s.racecode)"))
{
    // columns_ is indexed like layout.arrays and buffers_, so bindArrays can use k for all three.
    for (const JVArrayField& a : layout.arrays) columns_.emplace_back(a.column);
}

void JVArrayRowImporter::importRecord(const char* r)
{
    if (r[2] == '0') return;  // withdrawn odds and votes write nothing
    // The race's row is made first where it is missing, so that the arrays
    // are put once: the insert script only updates a row.
    char raceCode[13];
    // The MERGE inserts only when no row has this race code, so running the same race again does
    // not add a row.
    createRow_->Set(1, makeRaceCode(raceCode, r + 11));
    createRow_->Execute();
    IBPP::Statement& st = insertStatement;
    bindJVFields(st, r, layout_.fields);
    // Only O layouts have a time parameter; H layouts (0) skip this step.
    if (layout_.issuedTimeParam) {
        IBPP::Timestamp t;
        // The year comes from the race key at 11; month, day, hour and minute come from 27, 29, 31
        // and 33. If either check fails, the parameter is bound as NULL.
        if (jvDayTimeField(r + 11, r + 27) && jvTimestampField(t, r + 11, r + 27, r + 29, r + 31, r + 33))
            st->Set(layout_.issuedTimeParam, t);
        else
            st->SetNull(layout_.issuedTimeParam);
    }
    // An array id names the one array put for it and is spent once stored:
    // every execution gets arrays of its own.
    bindArrays(st, r);
    st->Execute();
}

void JVArrayRowImporter::bindArrays(IBPP::Statement& st, const char* r)
{
    // Read once per record and shared by every per-horse array.
    const int horses = jvIntField(r + layout_.horsesOffset, 2);
    for (size_t k = 0; k < layout_.arrays.size(); ++k) {
        const JVArrayField& a = layout_.arrays[k];
        // Only flag byte '7' fills the array. Any other value binds NULL and leaves the buffer as
        // it was.
        if (r[a.flagOffset] != '7') {
            st->SetNull(a.param);
            continue;
        }
        fillJVArray(a, r, horses, buffers_[k]);
        // The table and column name the array column the buffer is stored into.
        st->SetArray(a.param, buffers_[k], table_, columns_[k]);
    }
}

RowImporterOdds1::RowImporterOdds1(IBPP::Database db, IBPP::Transaction tr)
    : JVArrayRowImporter(std::move(db), std::move(tr), layout)
{
}
RowImporterOdds2::RowImporterOdds2(IBPP::Database db, IBPP::Transaction tr)
    : JVArrayRowImporter(std::move(db), std::move(tr), layout)
{
}
RowImporterOdds3::RowImporterOdds3(IBPP::Database db, IBPP::Transaction tr)
    : JVArrayRowImporter(std::move(db), std::move(tr), layout)
{
}
RowImporterOdds4::RowImporterOdds4(IBPP::Database db, IBPP::Transaction tr)
    : JVArrayRowImporter(std::move(db), std::move(tr), layout)
{
}
RowImporterOdds5::RowImporterOdds5(IBPP::Database db, IBPP::Transaction tr)
    : JVArrayRowImporter(std::move(db), std::move(tr), layout)
{
}
RowImporterOdds6::RowImporterOdds6(IBPP::Database db, IBPP::Transaction tr)
    : JVArrayRowImporter(std::move(db), std::move(tr), layout)
{
}
RowImporterH1::RowImporterH1(IBPP::Database db, IBPP::Transaction tr)
    : JVArrayRowImporter(std::move(db), std::move(tr), layout)
{
}
RowImporterH6::RowImporterH6(IBPP::Database db, IBPP::Transaction tr)
    : JVArrayRowImporter(std::move(db), std::move(tr), layout)
{
}

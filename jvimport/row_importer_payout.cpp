/*
 * Field tables and importers for four record types that each yield a head row and, except for YS,
 * detail rows: payouts (HR), the meeting schedule (YS), special entries (TK) and WIN5 (WF). The
 * byte at index 2 of a record is its stage. Stage "0" deletes the head row and, for HR, TK and WF,
 * that key's detail rows. Any other stage binds the head table with bindJVFields, overrides the
 * parameters its Custom fields leave open, then deletes all detail rows of the key and inserts one
 * per used entry. static_asserts run jvFieldsComplete on each table and check that each per-entry
 * table spans exactly one entry.
 */
#include "row_importer_payout.h"

#include "debug_report.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace {

using C = JVConv;
using K = JVKey;

// ---------------------------------------------------------------------------
// HR

// One bet kind of the payout area. Entries are combination, payout (9
// digits) and popularity; a dead heat shows in the entry that a kind fills
// only then (a second win, a fourth place payout).
struct PayoutKind {
    // Bound as parameter 2 of each payout row; the table numbers the kinds 1 to 8 in order.
    int kind;
    // Number of entry slots the record reserves for this kind, used or not.
    int entries;
    // Record offset of entry 0 of this kind.
    int first;
    // Bytes per entry, comboWidth + 9 payout digits + popularityWidth: 2 + 9 + 2 = 13 for kinds 1
    // to 3, 6 + 9 + 4 = 19 for kind 8.
    int entryWidth;
    int comboWidth;
    int popularityWidth;
    // Index of the slot that is filled only in a dead heat; when it is used, every row of the kind
    // gets flag "1".
    int deadHeatEntry;
};

// Kind 5, for example, has 7 entries of 16 bytes from 293, so it spans 293 to 405; kind 8 ends at
// 603 + 6 × 19 = 717, the furthest of all.
constexpr PayoutKind kPayoutKinds[] = {
    {1, 3, 102, 13, 2, 2, 1}, {2, 5, 141, 13, 2, 2, 3}, {3, 3, 206, 13, 2, 2, 1}, {4, 3, 245, 16, 4, 3, 1},
    {5, 7, 293, 16, 4, 3, 3}, {6, 6, 453, 16, 4, 3, 1}, {7, 3, 549, 18, 6, 3, 1}, {8, 6, 603, 19, 6, 4, 1},
};

// Largest first + entries × entryWidth over all kinds; with the table above this gives 717, the
// end of kind 8.
constexpr int payoutAreaEnd()
{
    int end = 0;
    for (const PayoutKind& k : kPayoutKinds) end = std::max(end, k.first + k.entries * k.entryWidth);
    return end;
}

// Width of the refund-flag field at 58, one byte per horse, and the upper bound when the horse
// count is clamped.
constexpr int kRefundHorses = 28;

// Parameter 7 is Custom because its length depends on the horse count. The param-0 Custom entry
// names no parameter; it spans 102 to payoutAreaEnd() so that jvFieldsEnd, and with it minLength
// and the length handed to the base, reaches the end of the payout area that importRecord reads by
// hand.
constexpr JVField kHR[] = {
    {1, 11, 16, C::RaceCode, K::Race}, {2, 2, 1, C::Text},   {3, 27, 2, C::Int},   {4, 31, 9, C::Text},
    {5, 40, 9, C::Text},       {6, 49, 9, C::Text},
    {7, 58, kRefundHorses, C::Custom},  // as many flags as horses entered
    {8, 86, 8, C::Text},       {9, 94, 8, C::Text},  {10, 3, 8, C::Date},
    {0, 102, payoutAreaEnd() - 102, C::Custom},
};
static_assert(jvFieldsComplete(kHR));

// An entry whose combination starts with two spaces or "00" is unused.
bool payoutEntryUsed(const char* combo) { return !jvBlankField(combo, 2) && !jvZeroField(combo, 2); }

// ---------------------------------------------------------------------------
// YS

constexpr int kFeaturedRaces = 3;

// 6 leading fields, 12 per featured race and the data date make the 43 entries. Race j's block
// starts at 26 + 118 × j and takes parameters 7 + 12j to 18 + 12j; for j = 2 that is offset 262
// and parameters 31 to 42, its last field ending at 262 + 118 = 380.
constexpr std::array<JVField, 43> makeYSFields()
{
    std::array<JVField, 43> f{};
    int n = 0;
    f[n++] = {1, 11, 8, C::Date, K::Date};
    f[n++] = {2, 19, 2, C::Text, K::Course};
    f[n++] = {3, 21, 2, C::Int, K::Digits};
    f[n++] = {4, 23, 2, C::Int, K::Digits};
    f[n++] = {5, 2, 1, C::Text};
    f[n++] = {6, 25, 1, C::Text};
    for (int j = 0; j < kFeaturedRaces; ++j) {
        const int p = 12 * j;
        const int e = 26 + 118 * j;
        f[n++] = {7 + p, e, 4, C::Text};
        f[n++] = {8 + p, e + 4, 60, C::Utf8};
        f[n++] = {9 + p, e + 64, 20, C::Utf8};
        f[n++] = {10 + p, e + 84, 12, C::Utf8};
        f[n++] = {11 + p, e + 96, 6, C::Utf8};
        f[n++] = {12 + p, e + 102, 3, C::Int};
        f[n++] = {13 + p, e + 105, 1, C::Text};
        f[n++] = {14 + p, e + 106, 2, C::Text};
        f[n++] = {15 + p, e + 108, 3, C::Text};
        f[n++] = {16 + p, e + 111, 1, C::Text};
        f[n++] = {17 + p, e + 112, 4, C::Int};
        f[n++] = {18 + p, e + 116, 2, C::Text};
    }
    f[n++] = {43, 3, 8, C::Date};
    return f;
}

constexpr auto kYS = makeYSFields();

// Same offsets as parameters 1 to 4 of kYS, so a stage-0 record deletes by the key its insert
// would use.
constexpr JVField kYSDelete[] = {
    {1, 11, 8, C::Date}, {2, 19, 2, C::Text}, {3, 21, 2, C::Int}, {4, 23, 2, C::Int},
};
static_assert(jvFieldsComplete(kYS) && jvFieldsComplete(kYSDelete));

// ---------------------------------------------------------------------------
// TK

constexpr int kTKEntry = 70;
// Entries follow the head fields; parameter 30 at 652 (3 digits) is the entry count importRecord
// reads. 300 slots of 70 bytes end at 655 + 21000 = 21655.
constexpr int kTKFirstEntry = 655;

// The param-0 Custom span stretches jvFieldsEnd, and so minLength, over all 300 entry slots,
// whatever count the record gives.
constexpr JVField kTK[] = {
    {1, 11, 16, C::RaceCode, K::Race}, {2, 2, 1, C::Text},         {3, 11, 8, C::Date},       {4, 19, 2, C::Text},
    {5, 21, 2, C::Int},         {6, 23, 2, C::Int},         {7, 25, 2, C::Int},        {8, 27, 1, C::Text},
    {9, 28, 4, C::Text},        {10, 32, 60, C::Utf8},      {11, 92, 60, C::Utf8},     {12, 152, 60, C::Utf8},
    {13, 212, 120, C::Utf8},    {14, 332, 120, C::Utf8},    {15, 452, 120, C::Utf8},   {16, 572, 20, C::Utf8},
    {17, 592, 12, C::Utf8},     {18, 604, 6, C::Utf8},      {19, 610, 1, C::Text},     {20, 611, 3, C::Int},
    {21, 614, 1, C::Text},      {22, 615, 2, C::Text},      {23, 617, 3, C::Text},     {24, 620, 1, C::Text},
    {25, 633, 3, C::Text},      {26, 621, 15, C::Text},     {27, 636, 4, C::Int},      {28, 640, 2, C::Text},
    {29, 642, 2, C::Trimmed},   {30, 652, 3, C::Int},       {31, 644, 8, C::DateOrNull},
    {32, 3, 8, C::DateOrNull},
    {0, kTKFirstEntry, RowImporterTK::maxEntries * kTKEntry, C::Custom},
};

// Offsets relative to the entry; P1, the race code, comes from the record's key.
constexpr JVField kTKUEntry[] = {
    {1, 0, 0, C::Custom}, {2, 3, 10, C::Text},  {3, 0, 3, C::Int},   {4, 13, 36, C::Utf8}, {5, 49, 2, C::Text},
    {6, 51, 1, C::Text},  {7, 52, 1, C::Text}, {8, 53, 5, C::Text},  {9, 58, 8, C::Utf8},
    {10, 66, 3, C::Int},  {11, 69, 1, C::Text},
};
static_assert(jvFieldsComplete(kTK) && jvFieldsComplete(kTKUEntry));
// The last entry field, 1 byte at 69, ends at 70, so each entry table fills exactly one entry.
static_assert(jvFieldsEnd(kTKUEntry) == kTKEntry);

// ---------------------------------------------------------------------------
// WF

constexpr int kLegs = 5;
// Bytes of one winning combination: 10 text, 9 digits, 10 digits, as kWFHEntry lays them out.
constexpr int kWFCombination = 29;
// 243 combinations of 29 bytes from 166 end at 166 + 7047 = 7213.
constexpr int kWFFirstCombination = 166;

// 2 head fields, 6 per leg and 7 trailing ones give 39. Leg j's 8 bytes start at 21 + 8j and take
// parameters 3 + 6j to 8 + 6j, of which 3 + 6j and 8 + 6j are Custom and set in importRecord. For
// j = 4: bytes 53 to 60, parameters 27 to 32, and its 11-byte field at 78 + 44 = 122.
constexpr std::array<JVField, 39> makeWFFields()
{
    std::array<JVField, 39> f{};
    int n = 0;
    f[n++] = {1, 11, 8, C::Date, K::Date};
    f[n++] = {2, 2, 1, C::Text};
    for (int j = 0; j < kLegs; ++j) {
        const int p = 6 * j;
        const int r = 21 + 8 * j;
        f[n++] = {3 + p, r, 8, C::Custom};  // race code from the date and the leg
        f[n++] = {4 + p, r, 2, C::Text};
        f[n++] = {5 + p, r + 2, 2, C::Int};
        f[n++] = {6 + p, r + 4, 2, C::Int};
        f[n++] = {7 + p, r + 6, 2, C::Int};
        f[n++] = {8 + p, 78 + 11 * j, 11, C::Custom};  // NULL when blank
    }
    f[n++] = {33, 67, 11, C::Int64};
    f[n++] = {34, 133, 1, C::Text};
    f[n++] = {35, 134, 1, C::Text};
    f[n++] = {36, 135, 1, C::Text};
    f[n++] = {37, 136, 15, C::Int64};
    f[n++] = {38, 151, 15, C::Int64};
    f[n++] = {39, 3, 8, C::Date};
    return f;
}

constexpr auto kWF = makeWFFields();

// Kept apart from kWF so that minLength can cover the combination area through maxEnd; kWF alone
// ends at 166.
constexpr JVField kWFArea[] = {
    {0, kWFFirstCombination, RowImporterWF::maxCombinations * kWFCombination, C::Custom},
};

// Offsets relative to the combination; P1, the day, comes from the record's key.
constexpr JVField kWFHEntry[] = {
    {1, 0, 0, C::Custom}, {2, 0, 10, C::Text}, {3, 10, 9, C::Int}, {4, 19, 10, C::Int64},
};
static_assert(jvFieldsComplete(kWF) && jvFieldsComplete(kWFArea) && jvFieldsComplete(kWFHEntry));
static_assert(jvFieldsEnd(kWFHEntry) == kWFCombination);

// True when every byte is a space or a control character from tab to carriage return ('\t' to
// '\r'); a width of 0 gives true.
bool whiteSpaceOnly(const char* src, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        if (src[i] != ' ' && (src[i] < '\t' || src[i] > '\r')) return false;
    return true;
}

// Larger of two record ends, usable in the constant initializers below.
constexpr size_t maxEnd(size_t a, size_t b) { return a > b ? a : b; }

}  // namespace

const std::span<const JVField> RowImporterHR::fields(kHR);
// 717: the payout area ends after every head field.
const size_t RowImporterHR::minLength = jvFieldsEnd(kHR);
const std::span<const JVField> RowImporterYS::fields(kYS);
const std::span<const JVField> RowImporterYS::keyFields(kYSDelete);
const size_t RowImporterYS::minLength = jvFieldsEnd(kYS);
const std::span<const JVField> RowImporterTK::fields(kTK);
const std::span<const JVField> RowImporterTK::entryFields(kTKUEntry);
// 21655, the end of the 300th entry slot.
const size_t RowImporterTK::minLength = jvFieldsEnd(kTK);
const std::span<const JVField> RowImporterWF::fields(kWF);
const std::span<const JVField> RowImporterWF::entryFields(kWFHEntry);
// 7213 from the combination area, since the head fields alone stop at 166.
const size_t RowImporterWF::minLength = maxEnd(jvFieldsEnd(kWF), jvFieldsEnd(kWFArea));

// ---------------------------------------------------------------------------

RowImporterHR::RowImporterHR(IBPP::Database db, IBPP::Transaction tr)
    : JVRowImporter(std::move(db), std::move(tr), "HR", "HR", jvFieldsEnd(kHR), kHR)
{
    // Reported and left unprepared like the base scripts: the first record fails.
    auto prepare = [&](IBPP::Statement& st, const std::string& sql) {
        st = IBPP::StatementFactory(database, transaction);
        try {
            st->Prepare(sql);
        } catch (const IBPP::Exception&) {
            debugReport("RowImporterHR::RowImporterHR", "false");
        }
    };
    // Both HRO statements use the base's database and transaction, so they are prepared only once
    // the base is built.
    prepare(insertPayout_, jvImportInsertScript("HRO"));
    prepare(deletePayouts_, jvImportDeleteScript("HRO"));
}

void RowImporterHR::importRecord(const char* r)
{
    char raceCode[13];
    makeRaceCode(raceCode, r + 11);
    // Stage 0 removes the head row and every payout row of the race.
    if (r[2] == '0') {
        deleteStatement->Set(1, raceCode);
        deleteStatement->Execute();
        deletePayouts_->Set(1, raceCode);
        deletePayouts_->Execute();
        return;
    }
    IBPP::Statement& st = insertStatement;
    bindJVFields(st, r, kHR);
    // One refund flag per horse entered; the field has room for 28.
    const int horses = std::clamp(jvIntField(r + 27, 2), 0, kRefundHorses);
    std::string text;
    // Binds the flags from 58 for as many bytes as horses entered; with 16 horses, bytes 58 to 73,
    // and the other 12 bytes of the field are ignored.
    st->Set(7, checkedText(text, r, 58, horses));
    st->Execute();

    // A corrected record carries the whole list: rows of the earlier one
    // that it no longer has must not stay.
    deletePayouts_->Set(1, raceCode);
    deletePayouts_->Execute();
    IBPP::Statement& row = insertPayout_;
    std::string combo;
    for (const PayoutKind& k : kPayoutKinds) {
        // This kind's dead-heat slot, e.g. for kind 2 slot 3 at 141 + 3 × 13 = 180.
        const char* deadHeat = r + k.first + k.deadHeatEntry * k.entryWidth;
        const char* douchaku = payoutEntryUsed(deadHeat) ? "1" : "0";
        for (int i = 0; i < k.entries; ++i) {
            const char* e = r + k.first + i * k.entryWidth;
            // Unused slots are skipped but keep their index, so the positions bound as parameter 7
            // can have gaps.
            if (!payoutEntryUsed(e)) continue;
            row->Set(1, raceCode);
            row->Set(2, static_cast<int32_t>(k.kind));
            row->Set(3, checkedText(combo, r, static_cast<int>(e - r), k.comboWidth));
            // The 9 payout digits follow the combination, and the popularity digits follow them.
            row->Set(4, static_cast<int32_t>(jvIntField(e + k.comboWidth, 9)));
            row->Set(5, static_cast<int32_t>(jvIntField(e + k.comboWidth + 9, static_cast<size_t>(k.popularityWidth))));
            row->Set(6, douchaku);
            row->Set(7, static_cast<int32_t>(i + 1));
            row->Execute();
        }
    }
}

// ---------------------------------------------------------------------------

RowImporterYS::RowImporterYS(IBPP::Database db, IBPP::Transaction tr)
    : JVRowImporter(std::move(db), std::move(tr), "YS", "YS", jvFieldsEnd(kYS), kYS)
{
}

void RowImporterYS::importRecord(const char* r)
{
    // Stage 0 deletes by the four key fields alone; other stages bind all 43.
    if (r[2] == '0') {
        bindJVFields(deleteStatement, r, kYSDelete);
        deleteStatement->Execute();
        return;
    }
    bindJVFields(insertStatement, r, kYS);
    insertStatement->Execute();
}

// ---------------------------------------------------------------------------

RowImporterTK::RowImporterTK(IBPP::Database db, IBPP::Transaction tr)
    : JVRowImporter(std::move(db), std::move(tr), "TK", "TK", jvFieldsEnd(kTK), kTK),
      insertHorse_(prepareStatement(jvImportInsertScript("TKU"))),
      deleteHorses_(prepareStatement(jvImportDeleteScript("TKU")))
{
    checkFields(kTKUEntry, kTKFirstEntry, kTKEntry, maxEntries);
}

void RowImporterTK::importRecord(const char* r)
{
    char raceCode[13];
    makeRaceCode(raceCode, r + 11);
    // The nominated horses are always rewritten from the latest record.
    deleteHorses_->Set(1, raceCode);
    deleteHorses_->Execute();
    // A stage-0 record thus removes the horses before the head row.
    if (r[2] == '0') {
        deleteStatement->Set(1, raceCode);
        deleteStatement->Execute();
        return;
    }
    bindJVFields(insertStatement, r, kTK);
    insertStatement->Execute();

    // Count at 652 clamped to 0 to 300, so reads never go past the reserved slots; with 18,
    // entries start at 655, 725, … up to 655 + 17 × 70 = 1845.
    const int count = std::clamp(jvIntField(r + 652, 3), 0, maxEntries);
    for (int k = 0; k < count; ++k) {
        // Set here because parameter 1 of the entry table is a zero-width Custom field.
        insertHorse_->Set(1, raceCode);
        bindJVFields(insertHorse_, r + kTKFirstEntry + kTKEntry * k, kTKUEntry);
        insertHorse_->Execute();
    }
}

// ---------------------------------------------------------------------------

RowImporterWF::RowImporterWF(IBPP::Database db, IBPP::Transaction tr)
    : JVRowImporter(std::move(db), std::move(tr), "WF", "WF", maxEnd(jvFieldsEnd(kWF), jvFieldsEnd(kWFArea)), kWF),
      insertCombination_(prepareStatement(jvImportInsertScript("WFH"))),
      deleteCombinations_(prepareStatement(jvImportDeleteScript("WFH")))
{
    checkFields(kWFHEntry, kWFFirstCombination, kWFCombination, maxCombinations);
}

void RowImporterWF::importRecord(const char* r)
{
    IBPP::Date day;
    // Year, month and day at 11, 15 and 17; this day keys both the head row and its combinations.
    jvDateField(day, r + 11, r + 15, r + 17);
    // Stage 0 removes the day's head row and every combination of it.
    if (r[2] == '0') {
        deleteStatement->Set(1, day);
        deleteStatement->Execute();
        deleteCombinations_->Set(1, day);
        deleteCombinations_->Execute();
        return;
    }
    IBPP::Statement& st = insertStatement;
    bindJVFields(st, r, kWF);
    for (int j = 0; j < kLegs; ++j) {
        const char* leg = r + 21 + 8 * j;
        // Year, month and day, course, race number: the course and the race
        // number are checked as fields of their own.
        std::string code(r + 11, 8);
        code.append(leg, 2).append(leg + 6, 2);
        std::string text;
        // Overrides Custom parameter 3 + 6j with the 12-character code: 8 date bytes, 2 course
        // bytes and the 2 race-number bytes at leg + 6.
        st->Set(3 + 6 * j, jvTextField(text, code.data(), code.size()));
        const char* valid = r + 78 + 11 * j;
        // A field of spaces or control characters is NULL; any other content is read as an
        // 11-digit integer.
        if (whiteSpaceOnly(valid, 11)) st->SetNull(8 + 6 * j);
        else st->Set(8 + 6 * j, static_cast<int64_t>(jvInt64Field(valid, 11)));
    }

    // The record carries the whole list: a corrected one replaces the day's rows.
    deleteCombinations_->Set(1, day);
    deleteCombinations_->Execute();
    // Combinations are inserted only at stages "3" and "7"; at any other stage the day keeps none
    // after the delete above.
    if (r[2] == '3' || r[2] == '7') {
        for (int k = 0; k < maxCombinations; ++k) {
            const char* e = r + kWFFirstCombination + kWFCombination * k;
            // The first combination whose 10 leading bytes are blank ends the list, so later slots
            // are not read.
            if (jvBlankField(e, 10)) break;
            insertCombination_->Set(1, day);
            bindJVFields(insertCombination_, e, kWFHEntry);
            insertCombination_->Execute();
        }
    }
    // The day row comes after its combinations.
    st->Execute();
}

#include "row_importer_master.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using C = JVConv;
using K = JVKey;

// A field table built at compile time; `complete` checks that it binds every
// parameter 1..N exactly once.
template <size_t N>
struct Fields {
    std::array<JVField, N> f{};
    size_t n = 0;
    constexpr void add(int param, int offset, int width, C conv) { f[n++] = JVField{param, offset, width, conv}; }
    constexpr bool complete() const
    {
        return n == N && jvFieldsComplete(f) && jvFieldsParams(f) == static_cast<int>(N);
    }
};

// The length a record needs: the furthest field of either script, then CR LF.
constexpr size_t recordLength(std::span<const JVField> a, std::span<const JVField> b)
{
    return std::max(jvFieldsEnd(a), jvFieldsEnd(b)) + 2;
}

// ---------------------------------------------------------------------------
// UM

constexpr auto kUM = [] {
    Fields<87> t;
    t.add(1, 11, 10, C::Text);
    t.add(2, 2, 1, C::Text);
    t.add(3, 21, 1, C::Text);
    t.add(4, 22, 8, C::DateOrNull);
    t.add(5, 30, 8, C::DateOrNull);
    t.add(6, 38, 8, C::DateOrNull);
    t.add(7, 46, 36, C::Utf8);
    t.add(8, 82, 36, C::Utf8);
    t.add(9, 118, 60, C::Utf8);
    t.add(10, 178, 1, C::Text);
    t.add(11, 198, 2, C::Text);
    t.add(12, 200, 1, C::Text);
    t.add(13, 201, 1, C::Text);
    t.add(14, 202, 2, C::Text);
    // Three generations, 46 bytes per ancestor: breeding number, then name.
    for (int k = 0; k < 14; ++k) {
        t.add(15 + k, 204 + 46 * k, 10, C::Text);
        t.add(29 + k, 214 + 46 * k, 36, C::Utf8);
    }
    t.add(43, 848, 1, C::Text);
    t.add(44, 849, 5, C::Text);
    t.add(45, 854, 8, C::Utf8);
    t.add(46, 862, 20, C::Utf8);
    t.add(47, 882, 8, C::Text);
    t.add(48, 890, 72, C::Utf8);
    t.add(49, 962, 20, C::Utf8);
    t.add(50, 982, 6, C::Text);
    t.add(51, 988, 64, C::Utf8);
    for (int k = 0; k < 6; ++k) t.add(52 + k, 1052 + 9 * k, 9, C::Int);  // 9 digits fit 32 bits
    for (int k = 0; k < 27; ++k) t.add(58 + k, 1106 + 18 * k, 18, C::Text);
    t.add(85, 1592, 12, C::Text);
    t.add(86, 1604, 3, C::Int);
    t.add(87, 3, 8, C::Date);
    return t;
}();
static_assert(kUM.complete());

// ---------------------------------------------------------------------------
// KS and CH

// First ride (67 bytes) or first win (64 bytes) at e.
template <size_t N>
constexpr void addFirst(Fields<N>& t, int param, int e, bool ride)
{
    t.add(param, e, 16, C::RaceCodeOrNull);
    t.add(param + 1, e + 16, 2, C::Int);
    t.add(param + 2, e + 18, 10, C::Text);
    t.add(param + 3, e + 28, 36, C::Utf8);
    if (ride) {
        t.add(param + 4, e + 64, 2, C::Int);
        t.add(param + 5, e + 66, 1, C::Text);
    }
}

// The three latest graded wins, 163 bytes each, nine parameters each.
template <size_t N>
constexpr void addGradeWins(Fields<N>& t, int param, int start)
{
    for (int j = 0; j < 3; ++j) {
        const int e = start + 163 * j;
        const int p = param + 9 * j;
        t.add(p, e, 16, C::RaceCodeOrNull);
        t.add(p + 1, e + 16, 60, C::Utf8);
        t.add(p + 2, e + 76, 20, C::Utf8);
        t.add(p + 3, e + 96, 12, C::Utf8);
        t.add(p + 4, e + 108, 6, C::Utf8);
        t.add(p + 5, e + 114, 1, C::Text);
        t.add(p + 6, e + 115, 2, C::Int);
        t.add(p + 7, e + 117, 10, C::Text);
        t.add(p + 8, e + 127, 36, C::Utf8);
    }
}

// This year, last year and career, 1052 bytes each: the seven scalar fields
// of all three blocks come first, then the 26 count fields of all three.
// Money is 10 digits in 100 yen: bound as 64-bit, career totals pass 2^31.
template <size_t N>
constexpr void addYearBlocks(Fields<N>& t, int scalarParam, int countParam, int start)
{
    for (int j = 0; j < 3; ++j) {
        const int b = start + 1052 * j;
        const int p = scalarParam + 7 * j;
        t.add(p, b, 4, C::Int);
        t.add(p + 1, b + 4, 10, C::Int64);
        t.add(p + 2, b + 24, 10, C::Int64);
        t.add(p + 3, b + 44, 36, C::Text);
        t.add(p + 4, b + 14, 10, C::Int64);
        t.add(p + 5, b + 34, 10, C::Int64);
        t.add(p + 6, b + 80, 36, C::Text);
    }
    for (int j = 0; j < 3; ++j) {
        const int b = start + 1052 * j;
        const int p = countParam + 26 * j;
        for (int c = 0; c < 10; ++c) t.add(p + c, b + 116 + 72 * c, 36, C::Text);       // flat, per course
        for (int c = 0; c < 10; ++c) t.add(p + 10 + c, b + 152 + 72 * c, 36, C::Text);  // jump, per course
        for (int c = 0; c < 6; ++c) t.add(p + 20 + c, b + 836 + 36 * c, 36, C::Text);   // surface and distance
    }
}

constexpr auto kKS = [] {
    Fields<164> t;
    t.add(1, 11, 5, C::Text);
    t.add(2, 2, 1, C::Text);
    t.add(3, 16, 1, C::Text);
    t.add(4, 17, 8, C::DateOrNull);
    t.add(5, 25, 8, C::DateOrNull);
    t.add(6, 33, 8, C::DateOrNull);
    t.add(7, 41, 34, C::Utf8);
    t.add(8, 109, 30, C::Utf8);
    t.add(9, 139, 8, C::Utf8);
    t.add(10, 147, 80, C::Utf8);
    t.add(11, 227, 1, C::Text);
    t.add(12, 228, 1, C::Text);
    t.add(13, 229, 1, C::Int);
    t.add(14, 230, 1, C::Text);
    t.add(15, 231, 20, C::Utf8);
    t.add(16, 251, 5, C::Text);
    t.add(17, 256, 8, C::Utf8);
    addFirst(t, 18, 264, true);
    addFirst(t, 24, 331, true);
    addFirst(t, 30, 398, false);
    addFirst(t, 34, 462, false);
    addGradeWins(t, 38, 526);
    addYearBlocks(t, 65, 86, 1015);
    t.add(164, 3, 8, C::Date);
    return t;
}();
static_assert(kKS.complete());

constexpr auto kCH = [] {
    Fields<140> t;
    t.add(1, 11, 5, C::Text);
    t.add(2, 2, 1, C::Text);
    t.add(3, 16, 1, C::Text);
    t.add(4, 17, 8, C::DateOrNull);
    t.add(5, 25, 8, C::DateOrNull);
    t.add(6, 33, 8, C::DateOrNull);
    t.add(7, 41, 34, C::Utf8);
    t.add(8, 75, 30, C::Utf8);
    t.add(9, 105, 8, C::Utf8);
    t.add(10, 113, 80, C::Utf8);
    t.add(11, 193, 1, C::Text);
    t.add(12, 194, 1, C::Text);
    t.add(13, 195, 20, C::Utf8);
    addGradeWins(t, 14, 215);
    addYearBlocks(t, 41, 62, 704);
    t.add(140, 3, 8, C::Date);
    return t;
}();
static_assert(kCH.complete());

// ---------------------------------------------------------------------------
// BR, BN: names, then this-year and career totals (money 10 digits).

// The two blocks of 60 bytes: year, prize money, added money, placings.
template <size_t N>
constexpr void addTotals(Fields<N>& t, int param, int start)
{
    for (int j = 0; j < 2; ++j) {
        const int b = start + 60 * j;
        t.add(param + 4 * j, b, 4, C::Int);
        t.add(param + 1 + 4 * j, b + 4, 10, C::Int64);
        t.add(param + 2 + 4 * j, b + 14, 10, C::Int64);
        t.add(param + 3 + 4 * j, b + 24, 36, C::Text);
    }
}

constexpr auto kBR = [] {
    Fields<16> t;
    t.add(1, 11, 8, C::Text);
    t.add(2, 2, 1, C::Text);
    t.add(3, 19, 72, C::Utf8);
    t.add(4, 91, 72, C::Utf8);
    t.add(5, 163, 72, C::Utf8);
    t.add(6, 235, 168, C::Utf8);
    t.add(7, 403, 20, C::Utf8);
    addTotals(t, 8, 423);
    t.add(16, 3, 8, C::Date);
    return t;
}();
static_assert(kBR.complete());

constexpr auto kBN = [] {
    Fields<16> t;
    t.add(1, 11, 6, C::Text);
    t.add(2, 2, 1, C::Text);
    t.add(3, 17, 64, C::Utf8);
    t.add(4, 81, 64, C::Utf8);
    t.add(5, 145, 50, C::Utf8);
    t.add(6, 195, 100, C::Utf8);
    t.add(7, 295, 60, C::Utf8);
    addTotals(t, 8, 355);
    t.add(16, 3, 8, C::Date);
    return t;
}();
static_assert(kBN.complete());

// ---------------------------------------------------------------------------
// HN, HS, HY

constexpr JVField kHN[] = {
    {1, 11, 10, C::Text},   {2, 2, 1, C::Text},     {3, 29, 10, C::Text},   {4, 40, 36, C::Utf8},
    {5, 76, 40, C::Utf8},   {6, 116, 80, C::Utf8},  {7, 196, 4, C::Int},    {8, 200, 1, C::Text},
    {9, 201, 1, C::Text},   {10, 202, 2, C::Text},  {11, 204, 1, C::Text},  {12, 205, 4, C::Int},
    {13, 209, 20, C::Utf8}, {14, 229, 10, C::Text}, {15, 239, 10, C::Text}, {16, 3, 8, C::Date},
};

// The first market day is part of the key and bound untested, as in the
// delete script, so a record and its withdrawal meet on the same row.
constexpr JVField kHS[] = {
    {1, 11, 10, C::Text}, {2, 2, 1, C::Text},          {3, 21, 10, C::Text}, {4, 31, 10, C::Text},
    {5, 41, 4, C::Int},   {6, 45, 6, C::Text},         {7, 51, 40, C::Utf8}, {8, 91, 80, C::Utf8},
    {9, 171, 8, C::Date}, {10, 179, 8, C::DateOrNull}, {11, 187, 1, C::Int}, {12, 188, 10, C::Int64},
    {13, 3, 8, C::Date},
};

constexpr JVField kHY[] = {
    {1, 11, 10, C::Text}, {2, 2, 1, C::Text}, {3, 21, 36, C::Utf8}, {4, 57, 64, C::Utf8}, {5, 3, 8, C::Date},
};

static_assert(jvFieldsComplete(kHN) && jvFieldsComplete(kHS) && jvFieldsComplete(kHY));

// Delete keys; their key marks are what every record of the type is checked for.
constexpr JVField kKeyUM[] = {{1, 11, 10, C::Text, K::Digits}};
constexpr JVField kKeyKS[] = {{1, 11, 5, C::Text, K::Digits}};
constexpr JVField kKeyBR[] = {{1, 11, 8, C::Text, K::Digits}};
constexpr JVField kKeyBN[] = {{1, 11, 6, C::Text, K::Digits}};
constexpr JVField kKeyHS[] = {
    {1, 11, 10, C::Text, K::Digits}, {2, 45, 6, C::Text, K::Code}, {3, 171, 8, C::Date, K::Date}};
static_assert(jvFieldsComplete(kKeyUM) && jvFieldsComplete(kKeyKS) && jvFieldsComplete(kKeyBR)
              && jvFieldsComplete(kKeyBN) && jvFieldsComplete(kKeyHS));

template <size_t N>
constexpr std::span<const JVField> span(const Fields<N>& t)
{
    return std::span<const JVField>(t.f.data(), t.n);
}

}  // namespace

// ---------------------------------------------------------------------------

JVMasterImporter::JVMasterImporter(IBPP::Database db, IBPP::Transaction tr, const char* type,
                                   std::span<const JVField> insertFields, std::span<const JVField> deleteFields)
    : JVRowImporter(std::move(db), std::move(tr), type, type, recordLength(insertFields, deleteFields), deleteFields),
      insertFields_(insertFields),
      deleteFields_(deleteFields)
{
    // Checked as the record comes, though a held row is bound later.
    checkFields(insertFields);
}

void JVMasterImporter::importRecord(const char* r)
{
    if (!holding_) {
        write(r);
        return;
    }
    std::string key;
    for (const JVField& f : deleteFields_) key.append(r + f.offset, static_cast<size_t>(f.width));
    Held later;
    later.seq = ++seq_;
    later.remove = r[2] == '0';
    later.put = !later.remove;
    later.record.assign(r, minRecordLength());
    unwrittenBytes_ += later.record.size();
    auto [it, added] = file_.try_emplace(std::move(key));
    if (added) it->second = std::move(later);
    else fold(it->second, std::move(later));
    if (unwrittenBytes_ > kHeldBytesLimit) writeHeldRows();
}

void JVMasterImporter::fold(Held& earlier, Held&& later)
{
    if (later.remove) {
        earlier = std::move(later);
        return;
    }
    // A put replaces the whole row: only a delete before it still counts.
    earlier.seq = later.seq;
    earlier.put = true;
    earlier.record = std::move(later.record);
}

void JVMasterImporter::write(const char* r)
{
    if (r[2] == '0') {
        bindJVFields(deleteStatement, r, deleteFields_);
        deleteStatement->Execute();
        return;
    }
    // No first ride, first win or graded win: the race key is blank (NULL).
    bindJVFields(insertStatement, r, insertFields_);
    insertStatement->Execute();
}

void JVMasterImporter::apply(const Held& held)
{
    // The key is at the same place in every record of the type.
    if (held.remove) {
        bindJVFields(deleteStatement, held.record.data(), deleteFields_);
        deleteStatement->Execute();
    }
    if (held.put) write(held.record.data());
}

void JVMasterImporter::writeHeldRows()
{
    // Rows of different keys are independent; the order of arrival still
    // decides between two keys that the engine takes for one.
    struct Due {
        unsigned long long seq;
        Held* kept;  // not yet written
        Held* current;
    };
    std::vector<Due> due;
    due.reserve(group_.size() + file_.size());
    for (auto& [key, kept] : group_) {
        if (kept.written) continue;
        const auto it = file_.find(key);
        if (it == file_.end()) due.push_back({kept.seq, &kept, nullptr});
    }
    for (auto& [key, current] : file_) {
        const auto it = group_.find(key);
        Held* kept = it != group_.end() && !it->second.written ? &it->second : nullptr;
        due.push_back({current.seq, kept, &current});
    }
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.seq < b.seq; });
    for (const Due& d : due) {
        if (!d.current) {
            apply(*d.kept);
        } else if (d.kept && d.kept->remove && !d.current->remove) {
            Held both = *d.current;
            both.remove = true;
            apply(both);
        } else {
            apply(*d.current);
        }
    }
    for (auto& [key, kept] : group_) kept.written = true;
    anyWritten_ = !group_.empty();
    file_.clear();
    unwrittenBytes_ = 0;
}

void JVMasterImporter::keepFileRows()
{
    // What was written since the savepoint belongs to the group now; what
    // the file added after that is still to be written.
    if (anyWritten_) std::erase_if(group_, [](const auto& entry) { return entry.second.written; });
    anyWritten_ = false;
    for (auto& [key, current] : file_) {
        auto [it, added] = group_.try_emplace(key);
        if (added) it->second = std::move(current);
        else fold(it->second, std::move(current));
    }
    file_.clear();
}

void JVMasterImporter::dropFileRows()
{
    file_.clear();
    anyWritten_ = false;
    unwrittenBytes_ = 0;
    for (auto& [key, kept] : group_) {
        kept.written = false;
        unwrittenBytes_ += kept.record.size();
    }
}

void JVMasterImporter::forgetHeldRows()
{
    anyWritten_ = false;
    group_.clear();
    file_.clear();
    unwrittenBytes_ = 0;
}

#define KT_MASTER_TABLES(T, insertTable, keyTable)                                  \
    const std::span<const JVField> RowImporter##T::fields(insertTable);             \
    const std::span<const JVField> RowImporter##T::keyFields(keyTable);             \
    const size_t RowImporter##T::minLength = recordLength(insertTable, keyTable);   \
    RowImporter##T::RowImporter##T(IBPP::Database db, IBPP::Transaction tr)         \
        : JVMasterImporter(std::move(db), std::move(tr), #T, insertTable, keyTable) \
    {                                                                               \
    }

KT_MASTER_TABLES(UM, span(kUM), kKeyUM)
KT_MASTER_TABLES(KS, span(kKS), kKeyKS)
KT_MASTER_TABLES(CH, span(kCH), kKeyKS)  // trainer code: 5 bytes at 11, like the jockey code
KT_MASTER_TABLES(BR, span(kBR), kKeyBR)
KT_MASTER_TABLES(BN, span(kBN), kKeyBN)
KT_MASTER_TABLES(HN, kHN, kKeyUM)  // breeding number: 10 bytes at 11
KT_MASTER_TABLES(HS, kHS, kKeyHS)
KT_MASTER_TABLES(HY, kHY, kKeyUM)  // horse code: 10 bytes at 11

#undef KT_MASTER_TABLES

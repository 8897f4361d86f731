/*
 * Holds one odds row's arrays and maps each combination of a bet type to its position in that
 * type's flat array. readOddsRows turns each result row into an OddsRow and attaches only arrays
 * that are on sale and have the expected size. Each getter turns a combination into a position and
 * reads it through Value. A bad combination gives -1 as the position, and Value answers -1 for it
 * just as for an absent array.
 */
#include "odds_row.h"

#include "dbaccess.h"
#include "text_convert.h"

namespace {

// Indexed by bet type minus one: 28 horses, two per horse, 8*9/2 frame pairs with repeats, 18*17/2
// pairs, two per pair, 18*17 ordered pairs, 18*17*16/6 trios, 18*17*16 ordered triples.
constexpr int kSizes[kBetTypeCount] = {28, 56, 36, 153, 306, 306, 816, 4896};

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

int oddsArraySize(BetType type) { return kSizes[static_cast<int>(type) - 1]; }

int tanshouIndex(int umaban) { return inRange(umaban, 1, kMaxOddsUmaban) ? umaban - 1 : -1; }

int fukushouIndex(int umaban, bool upper)
{
    // Two entries per horse, the lower one first: horse 3 gives 4, and 5 with upper.
    return inRange(umaban, 1, kMaxOddsUmaban) ? 2 * (umaban - 1) + (upper ? 1 : 0) : -1;
}

int wakurenIndex(int i, int j)
{
    if (!inRange(i, 1, kMaxWakuban) || !inRange(j, i, kMaxWakuban)) return -1;
    // Frame i starts after the 8+7+... pairs of smaller first frames: i=2, j=2 gives 1*16/2 + 0 =
    // 8, just past the eight pairs of frame 1.
    return (i - 1) * (18 - i) / 2 + (j - i);
}

int umarenIndex(int a, int b)
{
    if (!inRange(a, 1, kMaxComboUmaban) || !inRange(b, a + 1, kMaxComboUmaban)) return -1;
    // Pairs with a smaller first horse come first, 17+16+... of them: 1-2 gives 0, 2-3 gives 17,
    // and 17-18 gives 152, the last of 153.
    return (a - 1) * (36 - a) / 2 + (b - a - 1);
}

int wideIndex(int a, int b, bool upper)
{
    const int p = umarenIndex(a, b);
    return p < 0 ? -1 : 2 * p + (upper ? 1 : 0);
}

int umatanIndex(int a, int b)
{
    if (!inRange(a, 1, kMaxComboUmaban) || !inRange(b, 1, kMaxComboUmaban) || a == b) return -1;
    // Seventeen seconds per first horse, the second's number closed up over the first: 1-2 gives
    // 0, 2-1 gives 17, and 18-17 gives 305.
    return (a - 1) * 17 + (b - 1) - (b > a ? 1 : 0);
}

int sanrenpukuIndex(int a, int b, int c)
{
    if (!inRange(a, 1, kMaxComboUmaban) || !inRange(b, a + 1, kMaxComboUmaban) || !inRange(c, b + 1, kMaxComboUmaban))
        return -1;
    const int d = a - 1;
    // The first term counts trios with a smaller first horse (a=2 gives 136, the trios of horse
    // 1), the second those with first a and a smaller second, the third c's place after b;
    // 16-17-18 gives 815, the last of 816.
    return d * (d * d - 51 * d + 866) / 6 + (36 - a - b) * (b - a - 1) / 2 + (c - b - 1);
}

int sanrentanIndex(int a, int b, int c)
{
    if (!inRange(a, 1, kMaxComboUmaban) || !inRange(b, 1, kMaxComboUmaban) || !inRange(c, 1, kMaxComboUmaban))
        return -1;
    if (a == b || a == c || b == c) return -1;
    const int rb = b - 1 - (b > a ? 1 : 0);
    const int rc = c - 1 - (c > a ? 1 : 0) - (c > b ? 1 : 0);
    // b and c are renumbered past the horses before them, leaving 17 choices then 16: 18-17-16
    // gives (17*17+16)*16+15 = 4895.
    return ((a - 1) * 17 + rb) * 16 + rc;
}

OddsRow::OddsRow(IBPP::Row r) : row(std::move(r)) {}

void OddsRow::SetArray(BetType type, std::vector<int32_t> values)
{
    auto& slotRef = arrays_[slot(type)];
    if (static_cast<int>(values.size()) == oddsArraySize(type)) slotRef = std::move(values);
    else slotRef.reset();
}

int32_t OddsRow::Value(BetType type, int index) const
{
    const auto& a = arrays_[slot(type)];
    if (!a || index < 0 || index >= static_cast<int>(a->size())) return -1;
    return (*a)[static_cast<size_t>(index)];
}

int32_t OddsRow::GetTanshouOdds(int umaban) const { return Value(BetType::Tanshou, tanshouIndex(umaban)); }
int32_t OddsRow::GetFukushouOdds(int umaban, bool upper) const
{
    return Value(BetType::Fukushou, fukushouIndex(umaban, upper));
}
int32_t OddsRow::GetWakurenOdds(int i, int j) const { return Value(BetType::Wakuren, wakurenIndex(i, j)); }
int32_t OddsRow::GetUmarenOdds(int a, int b) const { return Value(BetType::Umaren, umarenIndex(a, b)); }
int32_t OddsRow::GetWideOdds(int a, int b, bool upper) const { return Value(BetType::Wide, wideIndex(a, b, upper)); }
int32_t OddsRow::GetUmatanOdds(int a, int b) const { return Value(BetType::Umatan, umatanIndex(a, b)); }
int32_t OddsRow::SanrenpukuIndex(int a, int b, int c) const
{
    return Value(BetType::Sanrenpuku, sanrenpukuIndex(a, b, c));
}
int32_t OddsRow::GetSanrentanOdds(int a, int b, int c) const
{
    return Value(BetType::Sanrentan, sanrentanIndex(a, b, c));
}

std::string OddsRow::GetDataKubun() const { return row ? ibppGet<std::string>(row, 2) : std::string(); }

wxString OddsRow::GetOddsStatusText() const
{
    const std::string stage = GetDataKubun();
    if (stage == "1") {
        // GetDataKubun is empty without a row, so this branch always has one; a NULL issue time
        // gives an empty caption, and seconds are dropped.
        if (row->IsNull(issuedTimeColumn)) return {};
        const IBPP::Timestamp ts = ibppGet<IBPP::Timestamp>(row, issuedTimeColumn);
        int h = 0, m = 0, s = 0, t = 0;
        ts.GetTime(h, m, s, t);
        return wxString::Format("%02d:%02d", h, m);
    }
    if (stage == "2") return u8("前日最終");
    if (stage == "3") return u8("最終");
    if (stage == "4" || stage == "5") return u8("確定");
    if (stage == "9") return u8("中止");
    return {};
}

const char* const kOddsRowSql =
    "SELECT racecode,data_kubun,tousuu,issued_time,hatsubai_tanshou,hatsubai_fukushou,hatsubai_wakuren,"
    "hatsubai_umaren,hatsubai_wide,hatsubai_umatan,hatsubai_sanrenpuku,hatsubai_sanrentan,tanshou,fukushou,"
    "wakuren,umaren,wide,umatan,sanrenpuku,sanrentan,tanshou_hyousuu,fukushou_hyousuu,wakuren_hyousuu,"
    "umaren_hyousuu,wide_hyousuu,umatan_hyousuu,sanrenpuku_hyousuu,sanrentan_hyousuu,fukushou_chakubarai_key "
    "FROM odds WHERE racecode=?";
const char* const kOddsWinPlaceSql =
    "SELECT racecode,data_kubun,issued_time,tanshou,fukushou,hatsubai_tanshou,hatsubai_fukushou,tousuu FROM odds "
    "WHERE racecode=?";

std::vector<OddsRowPtr> readOddsRows(const std::vector<IBPP::Row>& rows, const OddsColumns& columns)
{
    std::vector<OddsRowPtr> out;
    out.reserve(rows.size());
    for (const IBPP::Row& r : rows) {
        auto odds = std::make_shared<OddsRow>(r);
        for (int t = 0; t < kBetTypeCount; ++t) {
            const int sale = columns.sale[static_cast<size_t>(t)];
            const int col = columns.array[static_cast<size_t>(t)];
            // A bet type is skipped when the columns don't name it (0) or its flag is NULL or any
            // text other than "7", leaving that array absent.
            if (sale <= 0 || col <= 0 || r->IsNull(sale) || ibppGet<std::string>(r, sale) != "7") continue;
            std::vector<int32_t> values;
            if (r->Get(col, values)) continue;  // NULL array: not sold after all
            odds->SetArray(static_cast<BetType>(t + 1), std::move(values));
        }
        odds->runnerCount = ibppGet<int>(r, columns.tousuu);
        odds->issuedTimeColumn = columns.issuedTime;
        out.push_back(std::move(odds));
    }
    return out;
}

std::vector<OddsRowPtr> loadOddsRow(const std::vector<IBPP::Row>& rows)
{
    return readOddsRows(rows, kOddsWinPlaceColumns);
}

OddsRowPtr readRaceOdds(const std::string& racecode)
{
    auto rows = readOddsRows(sqlExecute<DbId::JV>(kOddsRowSql, racecode));
    // Only the first row counts; the default columns match kOddsRowSql.
    return rows.empty() ? nullptr : rows.front();
}

OddsRowPtr loadRaceWinPlaceOdds(const std::string& racecode)
{
    auto rows = loadOddsRow(sqlExecute<DbId::JV>(kOddsWinPlaceSql, racecode));
    return rows.empty() ? nullptr : rows.front();
}

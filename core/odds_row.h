// The odds of one race for the eight bet types, as one row of table odds
// holds them, and where each combination sits in its bet type's array.
#pragma once

#include "ibpp.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

// In array order; the numbers are the payout codes of the bet types.
enum class BetType { Tanshou = 1, Fukushou, Wakuren, Umaren, Wide, Umatan, Sanrenpuku, Sanrentan };
inline constexpr int kBetTypeCount = 8;
inline constexpr int kMaxOddsUmaban = 28;   // win and place
inline constexpr int kMaxComboUmaban = 18;  // every combination bet
inline constexpr int kMaxWakuban = 8;

// Elements of a bet type's array: 28, 56, 36, 153, 306, 306, 816, 4896.
int oddsArraySize(BetType type);

// Position of a combination in its array; -1 for a horse number, frame or
// order outside the array (horses 1 to 28 for win and place, frames i <= j of
// 1 to 8, horses 1 to 18 for the rest; a < b and a < b < c where the bet type
// is unordered, all distinct where it is ordered).
int tanshouIndex(int umaban);
int fukushouIndex(int umaban, bool upper);
int wakurenIndex(int i, int j);
int umarenIndex(int a, int b);
int wideIndex(int a, int b, bool upper);
int umatanIndex(int a, int b);
int sanrenpukuIndex(int a, int b, int c);
int sanrentanIndex(int a, int b, int c);

class OddsRow {
public:
    explicit OddsRow(IBPP::Row row);

    IBPP::Row row;
    int32_t runnerCount = 0;
    int issuedTimeColumn = 4;  // where the loader's statement holds issued_time

    bool HasArray(BetType type) const { return arrays_[slot(type)].has_value(); }
    // Attaches the bet type's array; one of another size stays absent.
    void SetArray(BetType type, std::vector<int32_t> values);
    // The value at a position of the array; -1 when the array is absent or
    // the position outside it.
    int32_t Value(BetType type, int index) const;

    // One combination's odds (tenths); -1 when the array is absent or the
    // combination outside it.
    int32_t GetTanshouOdds(int umaban) const;
    int32_t GetFukushouOdds(int umaban, bool upper) const;
    int32_t GetWakurenOdds(int i, int j) const;
    int32_t GetUmarenOdds(int a, int b) const;
    int32_t GetWideOdds(int a, int b, bool upper) const;
    int32_t GetUmatanOdds(int a, int b) const;
    int32_t SanrenpukuIndex(int a, int b, int c) const;  // the trio's odds
    int32_t GetSanrentanOdds(int a, int b, int c) const;

    // Column 2 of the row (the odds stage).
    std::string GetDataKubun() const;
    // The stage for a caption: the issue time "hh:mm" of mid-day odds ("1"),
    // "前日最終", "最終", "確定", "中止", or empty for another stage.
    wxString GetOddsStatusText() const;

private:
    static size_t slot(BetType type) { return static_cast<size_t>(type) - 1; }
    std::array<std::optional<std::vector<int32_t>>, kBetTypeCount> arrays_;
};

using OddsRowPtr = std::shared_ptr<OddsRow>;

// Where a statement holds what a loader reads (1-based; 0: not read).
struct OddsColumns {
    int issuedTime;
    int tousuu;
    std::array<int, kBetTypeCount> sale;   // sale flag of each bet type
    std::array<int, kBetTypeCount> array;  // odds array of each bet type
};

// The race card's statement: every bet type.
inline constexpr OddsColumns kOddsRowColumns{4, 3, {5, 6, 7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18, 19, 20}};
// The printed card's and the CSV's statement: win and place only.
inline constexpr OddsColumns kOddsWinPlaceColumns{3, 8, {6, 7, 0, 0, 0, 0, 0, 0}, {4, 5, 0, 0, 0, 0, 0, 0}};

extern const char* const kOddsRowSql;          // columns of kOddsRowColumns, the race code bound
extern const char* const kOddsWinPlaceSql;     // columns of kOddsWinPlaceColumns, the race code bound

// One OddsRow per row, in order: the array of every bet type the columns
// name whose sale flag is exactly "7"; the runner count from tousuu.
std::vector<OddsRowPtr> readOddsRows(const std::vector<IBPP::Row>& rows, const OddsColumns& columns = kOddsRowColumns);
// The win and place form.
std::vector<OddsRowPtr> loadOddsRow(const std::vector<IBPP::Row>& rows);

// The race's odds through its statement; none when the race has no odds row.
OddsRowPtr readRaceOdds(const std::string& racecode);
OddsRowPtr loadRaceWinPlaceOdds(const std::string& racecode);

// What the jockey, trainer, owner and breeder profiles show, without a
// display: the lines of the statistics grids, the header's dates, age and
// prize texts, the first-ride and graded-win texts, and the counts blocks.
#pragma once

#include "chaku_kaisuu.h"
#include "ibpp.h"

#include <array>
#include <string>
#include <vector>

// Where the columns of one person's row stand (1-based).
struct PersonProfileColumns {
    int masshouFlag = 3;
    int menkyoDate = 4;
    int birthday = 6;
    int jravanSakuseibi = 0;
    int honnenYear = 0;    // first column of the this-year block; last year +33, career +66
    int gradeWin1 = 0;     // first column of graded win 1; wins 2 and 3 follow 9 apart
};
PersonProfileColumns jockeyProfileColumns();
PersonProfileColumns trainerProfileColumns();

inline constexpr int kPeriodBlockSize = 33;
inline constexpr int kGradeWinBlockSize = 9;

// The full statements of the two profiles (the code is the only parameter).
std::string jockeyProfileSql();
std::string trainerProfileSql();

// One line of a statistics grid: label, offset of its count column within
// the period block, background (RGB).
struct ProfileSeisekiLine {
    const char* label;
    int offset;
    unsigned char red, green, blue;
};
const std::array<ProfileSeisekiLine, 28>& profileSeisekiLines();

// The period blocks a statistics page shows, left to right: this year and
// last year only when their year is not 0, the career always.
struct ProfilePeriod {
    int firstColumn;
    std::wstring caption;  // "%d年" or "通算"
};
std::vector<ProfilePeriod> profilePeriods(const IBPP::Row& row, int honnenYearColumn);

// The three rate cells of a count text: "%1.1f%%" or "---" each.
std::array<std::wstring, 3> profileRateTexts(const ChakuKaisuu& counts);

// Completed years from `from` to `today`, by month and day.
int completedYears(const IBPP::Date& from, const IBPP::Date& today);
// The n-th year of a licence (the year of the licence counts 1).
int activeYear(const IBPP::Date& licence, const IBPP::Date& today);
// Today as the program's clock has it.
IBPP::Date todayDate();

// "%4d年%2d月%2d日", empty for a NULL date.
std::wstring profileDateText(const IBPP::Date& date);
// "%d歳 現役(%d年目)" or "%d歳 抹消"; the age part is empty without a
// birthday, the active year needs a licence date.
std::wstring ageStatusText(const IBPP::Date& birthday, const IBPP::Date& licence, const std::string& masshouFlag,
                           const IBPP::Date& today);
// Money in 100 yen as "%8lld万円" of 10,000 yen, truncated toward zero.
std::wstring profileMoneyText(long long hundredYen);

// The twelve prize pairs: flat column then jump column, six each.
struct ProfilePrizePair {
    std::wstring label;
    std::wstring value;
};
std::array<ProfilePrizePair, 12> profilePrizePairs(const IBPP::Row& row, int honnenYearColumn);

// The race code's date and course as "%d年%2d月%2d日" + course name.
std::wstring raceCodeDayPlace(const std::string& racecode);
// A race code that names a race (not NULL, not "000000000000").
bool isRaceCodeSet(const std::string& racecode);

// The graded-win lines ("...%s %s(%s) %s\n") of wins 1 to 3.
std::wstring gradeWinLines(const IBPP::Row& row, int gradeWin1Column);
// The jockey's second page: first rides, first wins, latest graded wins.
std::wstring jockeyHistoryText(const IBPP::Row& row);
// The trainer's second page.
std::wstring trainerHistoryText(const IBPP::Row& row);
// "騎乗資格: ..." and "所属: ... (...)" of a jockey row.
std::wstring jockeyLicenceText(const IBPP::Row& row);
std::wstring jockeyAffiliationText(const IBPP::Row& row);

// Owner and breeder: the statements, and the texts of a counts block.
enum class OwnerBreeder { Owner, Breeder };
std::string ownerBreederSql(OwnerBreeder kind);
std::string ownerBreederHorsesSql(OwnerBreeder kind);
// Six counts and three rates ("%1.1f%%"), or `starts` false ("出走なし").
struct CountsBlock {
    bool starts = false;
    ChakuKaisuu counts{};
    std::array<std::wstring, 3> rates;
};
CountsBlock countsBlock(const std::string& countText);
// Money in 100 yen as "%lld万円".
std::wstring ownerMoneyText(long long hundredYen);

// The 23 cells of one horse of an owner's or breeder's list.
inline constexpr int kUmaListColumns = 23;
struct UmaListColumn {
    const char* header;
    int width;
};
const std::array<UmaListColumn, kUmaListColumns>& umaListColumns();
struct UmaListCells {
    std::array<std::wstring, kUmaListColumns> text;
    bool masshou = false;  // "抹消" in red
};
UmaListCells umaListCells(const IBPP::Row& horse);

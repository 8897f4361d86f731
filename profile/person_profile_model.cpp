/*
 * Builds the SQL statements, column positions and display texts of the jockey, trainer, owner and
 * breeder profiles from database rows, with no window involved. The jockey and trainer statements
 * are assembled from name lists so that the hard-coded 1-based column numbers in
 * jockeyProfileColumns, trainerProfileColumns, jockeyHistoryText and the affiliation texts match
 * the SELECT order. Period statistics repeat as 33-column blocks (this year, last year, career)
 * and graded wins as 9-column blocks. These functions use those offsets to read counts, prizes and
 * race codes. The owner and breeder horse list maps the 31 columns of ownerBreederHorsesSql onto
 * 23 cells.
 */
#include "person_profile_model.h"

#include "app_clock.h"
#include "dbaccess.h"
#include "jvcode.h"
#include "text_convert.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The order of one period block; profileSeisekiLines offsets and profilePrizePairs offsets count
// from "year" as 0, so "chakukaisuu" is offset 3 and "tokyo" offset 11.
const char* const kPeriodColumns[kPeriodBlockSize] = {
    "year", "honshoukin", "fukashoukin", "chakukaisuu", "jump_honshoukin", "jump_fukashoukin", "jump_chakukaisuu",
    "sapporo", "hakodate", "fukushima", "niigata", "tokyo", "nakayama", "chukyo", "kyoto", "hanshin", "kokura",
    "jump_sapporo", "jump_hakodate", "jump_fukushima", "jump_niigata", "jump_tokyo", "jump_nakayama", "jump_chukyo",
    "jump_kyoto", "jump_hanshin", "jump_kokura", "siba_under1600", "siba_1601_2200", "siba_over2201",
    "dirt_under1600", "dirt_1601_2200", "dirt_over2201"};
const char* const kGradeWinColumns[kGradeWinBlockSize] = {"racecode", "rn_hondai", "rn_10", "rn_6", "rn_3",
                                                          "grade", "shussou_tousuu", "umacode", "umaname"};

// Appends only the 27 graded-win names, grade_win1_racecode through grade_win3_umaname, three
// blocks of nine.
void appendGradeAndPeriods(std::vector<std::string>& names)
{
    for (int n = 1; n <= 3; ++n)
        for (const char* c : kGradeWinColumns) names.push_back("grade_win" + std::to_string(n) + "_" + c);
}
// Appends 99 names: the 33 block columns with the honnen_, zennen_ and ruikei_ prefixes, in that
// order.
void appendPeriods(std::vector<std::string>& names)
{
    for (const char* period : {"honnen_", "zennen_", "ruikei_"})
        for (const char* c : kPeriodColumns) names.push_back(std::string(period) + c);
}

// `names` must not be empty because front() is read. The separator before the second name is
// `firstSeparator`, and " ," goes before every later one.
std::string selectOf(const std::vector<std::string>& names, const char* firstSeparator, const std::string& tail)
{
    std::string sql = "SELECT " + names.front();
    for (size_t i = 1; i < names.size(); ++i) sql += (i == 1 ? firstSeparator : " ,") + names[i];
    return sql + tail;
}

// Output longer than the 512-character buffer makes vswprintf return a negative count, so such a
// text comes back empty.
std::wstring format(const wchar_t* fmt, ...)
{
    wchar_t buf[512];
    va_list args;
    va_start(args, fmt);
    const int n = std::vswprintf(buf, sizeof buf / sizeof buf[0], fmt, args);
    va_end(args);
    return n < 0 ? std::wstring() : std::wstring(buf, static_cast<size_t>(n));
}

// Reads up to `length` characters from `at`. A start past the end, or text with no leading digits,
// gives 0.
int leadingInt(const std::string& text, size_t at, size_t length)
{
    if (at >= text.size()) return 0;
    return std::atoi(text.substr(at, length).c_str());
}

// Converts the UTF-8 text of a 1-based column to a wide string.
std::wstring text(const IBPP::Row& row, int col) { return utf8ToWstring(ibppGet<std::string>(row, col)); }

}  // namespace

// Counting the jockey SELECT: 17 base names, 12 first-ride and 8 first-win names occupy columns 1
// to 37. Graded wins fill 38 to 64, the periods fill 65 to 163, and jravan_sakuseibi is 164.
PersonProfileColumns jockeyProfileColumns()
{
    PersonProfileColumns c;
    c.jravanSakuseibi = 164;
    c.honnenYear = 65;
    c.gradeWin1 = 38;
    return c;
}

// The trainer SELECT has 13 base names, so graded wins start at 14, periods at 41 (14 + 27), and
// jravan_sakuseibi is 140 (41 + 99).
PersonProfileColumns trainerProfileColumns()
{
    PersonProfileColumns c;
    c.jravanSakuseibi = 140;
    c.honnenYear = 41;
    c.gradeWin1 = 14;
    return c;
}

std::string jockeyProfileSql()
{
    std::vector<std::string> names = {"jockey_code", "data_kubun", "masshou_flag", "menkyo_date", "masshou_date",
                                      "birthday", "name", "name_kana", "name_ryaku", "name_eng", "sex",
                                      "kijou_sikaku", "minarai", "touzai", "shoutai_area", "shozoku_trainer_code",
                                      "shozoku_trainer_name"};
    // Each of the flat and jump first rides adds six names, which jockeyHistoryText reads at
    // columns 18 and 24.
    for (const char* ride : {"first_ride_", "first_ride_jump_"})
        for (const char* c : {"racecode", "shussou_tousuu", "umacode", "umaname", "kakutei", "ijou"})
            names.push_back(std::string(ride) + c);
    // The first wins add four names each, at columns 30 and 34.
    for (const char* win : {"first_win_", "first_win_jump_"})
        for (const char* c : {"racecode", "shussou_tousuu", "umacode", "umaname"}) names.push_back(std::string(win) + c);
    appendGradeAndPeriods(names);
    appendPeriods(names);
    names.push_back("jravan_sakuseibi");
    names.push_back("update_timestamp");
    // The jockey statement puts plain "," before the second name, and the trainer statement puts "
    // ,".
    return selectOf(names, ",", " FROM jockey WHERE jockey_code=?");
}

std::string trainerProfileSql()
{
    std::vector<std::string> names = {"trainer_code", "data_kubun", "masshou_flag", "menkyo_date", "masshou_date",
                                      "birthday", "name", "name_kana", "name_ryaku", "name_eng", "sex", "touzai",
                                      "shoutai_area"};
    appendGradeAndPeriods(names);
    appendPeriods(names);
    names.push_back("jravan_sakuseibi");
    return selectOf(names, " ,", " FROM trainer WHERE trainer_code=?");
}

const std::array<ProfileSeisekiLine, 28>& profileSeisekiLines()
{
    // Each offset is added to a block's 1-based first column; for example, this year's flat line
    // of a jockey reads 65 + 3 = 68, honnen_chakukaisuu. The lines fall into four background
    // groups: totals, distance bands, flat courses and jump courses.
    static const std::array<ProfileSeisekiLine, 28> lines = {{
        {"平地", 3, 255, 255, 255},          {"障害", 6, 255, 255, 255},
        {"～芝1600", 27, 192, 255, 192},     {"芝1601～2200", 28, 192, 255, 192},
        {"芝2201～", 29, 192, 255, 192},     {"～ダ1600", 30, 192, 255, 192},
        {"ダ1601～2200", 31, 192, 255, 192}, {"ダ2201～", 32, 192, 255, 192},
        {"東京平地", 11, 192, 255, 255},     {"中山平地", 12, 192, 255, 255},
        {"京都平地", 14, 192, 255, 255},     {"阪神平地", 15, 192, 255, 255},
        {"福島平地", 9, 192, 255, 255},      {"新潟平地", 10, 192, 255, 255},
        {"中京平地", 13, 192, 255, 255},     {"小倉平地", 16, 192, 255, 255},
        {"札幌平地", 7, 192, 255, 255},      {"函館平地", 8, 192, 255, 255},
        {"東京障害", 21, 192, 192, 255},     {"中山障害", 22, 192, 192, 255},
        {"京都障害", 24, 192, 192, 255},     {"阪神障害", 25, 192, 192, 255},
        {"福島障害", 19, 192, 192, 255},     {"新潟障害", 20, 192, 192, 255},
        {"中京障害", 23, 192, 192, 255},     {"小倉障害", 26, 192, 192, 255},
        {"札幌障害", 17, 192, 192, 255},     {"函館障害", 18, 192, 192, 255},
    }};
    return lines;
}

std::vector<ProfilePeriod> profilePeriods(const IBPP::Row& row, int b)
{
    std::vector<ProfilePeriod> periods;
    // For a jockey (b = 65), this year starts at 65 and last year at 98. Each of these is kept
    // only when its year column is nonzero.
    for (int p = 0; p < 2; ++p) {
        const int first = b + p * kPeriodBlockSize;
        const int year = ibppGet<int>(row, first);
        if (year != 0) periods.push_back({first, format(L"%d年", year)});
    }
    // The career block (131 for a jockey) always closes the list, so the list has one to three
    // entries.
    periods.push_back({b + 2 * kPeriodBlockSize, L"通算"});
    return periods;
}

std::array<std::wstring, 3> profileRateTexts(const ChakuKaisuu& counts)
{
    std::array<std::wstring, 3> rates;
    // Rates for first, top-two and top-three, n = 1 to 3, go to indexes 0 to 2.
    for (int n = 1; n <= 3; ++n) rates[static_cast<size_t>(n - 1)] = utf8ToWstring(chakuRateText(counts, n));
    return rates;
}

// Month and day compared as a number, not the day of the year: across a leap
// year the day of the year of one date shifts by one and the birthday (or
// licence day) would count a day early or late.
int completedYears(const IBPP::Date& from, const IBPP::Date& today)
{
    int years = today.Year() - from.Year();
    if (today.Month() * 100 + today.Day() < from.Month() * 100 + from.Day()) --years;
    return years;
}

// The +1 makes the licence year itself year 1; a licence one full year old is in year 2.
int activeYear(const IBPP::Date& licence, const IBPP::Date& today) { return completedYears(licence, today) + 1; }

IBPP::Date todayDate()
{
    const wxDateTime now = appclock::now();
    // wxDateTime months are 0-based, while IBPP dates take 1 to 12.
    return IBPP::Date(now.GetYear(), now.GetMonth() + 1, now.GetDay());
}

std::wstring profileDateText(const IBPP::Date& date)
{
    // A cleared (NULL) date shows as an empty cell instead of a zero date.
    if (date.IsCleared()) return {};
    return format(L"%4d年%2d月%2d日", date.Year(), date.Month(), date.Day());
}

std::wstring ageStatusText(const IBPP::Date& birthday, const IBPP::Date& licence, const std::string& masshouFlag,
                           const IBPP::Date& today)
{
    // For a birthday on March 1 and a today of February 29, 229 < 301, so the age is one less than
    // the difference of the years.
    std::wstring out = birthday.IsCleared() ? std::wstring() : format(L"%d歳 ", completedYears(birthday, today));
    // Any flag other than "0", including an empty one, shows as struck off, and no licence year is
    // added.
    if (masshouFlag != "0") return out + L"抹消";
    if (licence.IsCleared()) return out + L"現役";
    return out + format(L"現役(%d年目)", activeYear(licence, today));
}

// Integer division truncates toward zero; 123456 hundred-yen gives "    1234万円", padded to eight
// digits.
std::wstring profileMoneyText(long long hundredYen) { return format(L"%8lld万円", hundredYen / 100); }

std::array<ProfilePrizePair, 12> profilePrizePairs(const IBPP::Row& row, int b)
{
    // The this-year and last-year years label the first two periods. The career is labelled 通算
    // instead.
    std::array<ProfilePrizePair, 12> pairs;
    const int honnen = ibppGet<int>(row, b), zennen = ibppGet<int>(row, b + kPeriodBlockSize);
    for (int jump = 0; jump < 2; ++jump) {
        const wchar_t* kind = jump ? L"障害" : L"平地";
        const int money = jump ? 4 : 1;  // offset of the prize column in a block
        for (int p = 0; p < 3; ++p) {
            const int first = b + p * kPeriodBlockSize;
            for (int fuka = 0; fuka < 2; ++fuka) {
                // The index is jump*6 + p*2 + fuka. For example, jump=1, p=2, fuka=1 is index 11,
                // and it reads column b + 66 + 4 + 1, the career jump_fukashoukin.
                ProfilePrizePair& pair = pairs[static_cast<size_t>(jump * 6 + p * 2 + fuka)];
                const wchar_t* what = fuka ? L"付加賞金:" : L"本賞金:";
                pair.label = p == 2 ? format(L"通算%ls%ls", kind, what)
                                    : format(L"%d年%ls%ls", p == 0 ? honnen : zennen, kind, what);
                pair.value = profileMoneyText(ibppGet<long long>(row, first + money + fuka));
            }
        }
    }
    return pairs;
}

// An empty code or twelve zeros means no race; callers skip such entries.
bool isRaceCodeSet(const std::string& racecode) { return !racecode.empty() && racecode != "000000000000"; }

std::wstring raceCodeDayPlace(const std::string& rc)
{
    // Characters 0-3 give the year, 4-5 the month, 6-7 the day, and 8-9 the course code. A code
    // shorter than 10 characters passes an empty course code.
    const std::string place = rc.size() >= 10 ? rc.substr(8, 2) : std::string();
    return format(L"%d年%2d月%2d日%ls", leadingInt(rc, 0, 4), leadingInt(rc, 4, 2), leadingInt(rc, 6, 2),
                  getJVCodePlace(place).name4.c_str());
}

std::wstring gradeWinLines(const IBPP::Row& row, int first)
{
    std::wstring out;
    for (int n = 0; n < 3; ++n) {
        // Wins 2 and 3 start 9 and 18 columns after win 1. Offsets 2, 5 and 8 are rn_10, grade and
        // umaname.
        const int c = first + n * kGradeWinBlockSize;
        const std::string rc = ibppGet<std::string>(row, c);
        if (!isRaceCodeSet(rc)) continue;
        out += format(L"%ls %ls(%ls) %ls\n", raceCodeDayPlace(rc).c_str(), text(row, c + 2).c_str(),
                      getJVCodeGrade(ibppGet<std::string>(row, c + 5)).name1.c_str(), text(row, c + 8).c_str());
    }
    return out;
}

std::wstring jockeyHistoryText(const IBPP::Row& row)
{
    std::wstring out = L"【初騎乗】\n";
    for (int jump = 0; jump < 2; ++jump) {
        // Flat first ride at 18 and jump first ride at 24. From there, +3 is the horse name, +4
        // the finish place and +5 the ijou code.
        const int c = 18 + jump * 6;
        const std::string rc = ibppGet<std::string>(row, c);
        if (!isRaceCodeSet(rc)) continue;
        // Characters 10-11 of the race code give the race number.
        out += format(L"%ls: %ls%2dR　%ls ", jump ? L"障害" : L"平地", raceCodeDayPlace(rc).c_str(),
                      leadingInt(rc, 10, 2), text(row, c + 3).c_str());
        const std::string ijou = ibppGet<std::string>(row, c + 5);
        // An ijou of "0" means a normal finish, so its place is shown. Any other code shows the
        // name of the abnormal result instead.
        out += ijou == "0" ? format(L"(%d着)\n", ibppGet<int>(row, c + 4))
                           : L"(" + getJVCodeIjou(ijou).name1 + L")\n";
    }
    out += L"\n【初勝利】\n";
    for (int jump = 0; jump < 2; ++jump) {
        // First wins have four columns each, at 30 and 34, with the horse name 3 after the race
        // code.
        const int c = 30 + jump * 4;
        const std::string rc = ibppGet<std::string>(row, c);
        if (!isRaceCodeSet(rc)) continue;
        out += format(L"%ls: %ls%2dR　%ls\n", jump ? L"障害" : L"平地", raceCodeDayPlace(rc).c_str(),
                      leadingInt(rc, 10, 2), text(row, c + 3).c_str());
    }
    return out + L"\n【最近の重賞勝利】\n" + gradeWinLines(row, jockeyProfileColumns().gradeWin1);
}

std::wstring trainerHistoryText(const IBPP::Row& row)
{
    return L"【最近の重賞勝利】\n" + gradeWinLines(row, trainerProfileColumns().gradeWin1);
}

std::wstring jockeyLicenceText(const IBPP::Row& row)
{
    // Column 12 is kijou_sikaku in the jockey SELECT.
    return L"騎乗資格: " + getJVCodeSikaku(ibppGet<std::string>(row, 12)).name1;
}

std::wstring jockeyAffiliationText(const IBPP::Row& row)
{
    // Column 16 is shozoku_trainer_code. The code "00000" shows フリー instead of the trainer name in
    // column 17.
    const std::string stable = ibppGet<std::string>(row, 16);
    return L"所属: " + getJVCodeTouzai(ibppGet<std::string>(row, 14)).name1 + L" ("
           + (stable == "00000" ? std::wstring(L"フリー") : text(row, 17)) + L")";
}

std::string ownerBreederSql(OwnerBreeder kind)
{
    const bool owner = kind == OwnerBreeder::Owner;
    // Both statements have 17 columns in the same order. Only the key and the seventh column
    // (fukuiro or location) differ.
    return std::string("SELECT ") + (owner ? "owner_code" : "breeder_code")
           + ",data_kubun ,name ,name_short ,name_kana ,name_eng ," + (owner ? "fukuiro" : "location")
           + ",honnen_year ,honnen_honshoukin ,honnen_fukashoukin ,honnen_chakukaisuu ,ruikei_year ,ruikei_honshoukin "
             ",ruikei_fukashoukin ,ruikei_chakukaisuu ,jravan_sakuseibi ,update_timestamp FROM "
           + (owner ? "owner WHERE owner_code=?" : "breeder WHERE breeder_code=?");
}

std::string ownerBreederHorsesSql(OwnerBreeder kind)
{
    // Horses come sorted by flat main prize, highest first, so the list opens with the biggest
    // earners.
    return std::string(
               "SELECT umacode,masshou_flag ,touroku_date ,masshou_date ,birthday ,umaname ,kigou ,sex ,keiro "
               ",f_hanshoku_code ,m_hanshoku_code ,mf_hanshoku_code ,f_hanshoku_name ,m_hanshoku_name "
               ",mf_hanshoku_name ,touzai ,trainer_code ,trainer_name ,shoutai_area ,breeder_code ,breeder_name "
               ",sanchi ,owner_code ,owner_name ,honshoukin ,jump_honshoukin ,fukashoukin ,jump_fukashoukin "
               ",shuutokushoukin ,jump_shuutokushoukin ,total_chakukaisuu FROM uma WHERE ")
           + (kind == OwnerBreeder::Owner ? "owner_code" : "breeder_code") + "=? ORDER BY honshoukin DESC";
}

CountsBlock countsBlock(const std::string& countText)
{
    CountsBlock block;
    block.counts = parseChakuKaisuu(countText);
    // With no starts the rates are left empty; callers check `starts` before reading them.
    block.starts = chakuTotal(block.counts) >= 1;
    if (block.starts) block.rates = profileRateTexts(block.counts);
    return block;
}

// Same hundred-yen to 10,000-yen truncation as profileMoneyText, without padding.
std::wstring ownerMoneyText(long long hundredYen) { return format(L"%lld万円", hundredYen / 100); }

const std::array<UmaListColumn, kUmaListColumns>& umaListColumns()
{
    static const std::array<UmaListColumn, kUmaListColumns> columns = {{
        {"馬名", 120}, {"性", 25},       {"生年", 36},     {"1着", 40},      {"2着", 40},  {"3着", 40},
        {"4着", 40},   {"5着", 40},      {"着外", 40},     {"総賞金", 60},   {"収得賞金", 60}, {"障害総賞", 60},
        {"障害収得", 60}, {"抹消", 36},  {"所属", 36},     {"調教師", 64},   {"毛色", 36}, {"馬記号", 72},
        {"父", 150},   {"母", 150},      {"母父", 150},    {"馬主", 150},    {"生産者", 150},
    }};
    return columns;
}

UmaListCells umaListCells(const IBPP::Row& h)
{
    UmaListCells cells;
    auto& t = cells.text;
    // Cell indexes follow umaListColumns. Row columns are 1-based in ownerBreederHorsesSql order,
    // so 6 is umaname and 8 is sex.
    t[0] = text(h, 6);
    t[1] = getJVCodeHorseSex(ibppGet<std::string>(h, 8)).name2;
    const IBPP::Date birthday = ibppGet<IBPP::Date>(h, 5);
    t[2] = birthday.IsCleared() ? std::wstring() : format(L"%d", birthday.Year());
    // The counts fill cells from index 3 on, under 1着 to 着外.
    const ChakuKaisuu counts = parseChakuKaisuu(ibppGet<std::string>(h, 31), 3);
    for (size_t i = 0; i < counts.size(); ++i) t[3 + i] = format(L"%d", counts[i]);
    auto money = [&](long long v) { return format(L"%lld", v / 100); };
    // Each prize is read as int and widened before the flat and jump sums, so the addition is done
    // in long long.
    auto m = [&](int col) { return static_cast<long long>(ibppGet<int>(h, col)); };
    // Total flat prize = fukashoukin (27) + honshoukin (25); the jump total at 520 uses 28 + 26
    // the same way. Earned prize comes from 29 and 30.
    t[9] = money(m(27) + m(25));
    t[10] = money(m(29));
    t[11] = money(m(28) + m(26));
    t[12] = money(m(30));
    // Only the flag "1" marks the horse as struck off and fills the 抹消 cell.
    cells.masshou = ibppGet<std::string>(h, 2) == "1";
    if (cells.masshou) t[13] = L"抹消";
    t[14] = getJVCodeTouzai(ibppGet<std::string>(h, 16)).name1;
    t[15] = text(h, 18);
    // Keeps the first two characters of the coat colour name to fit the 36-pixel column.
    t[16] = getJVCodeKeiro(ibppGet<std::string>(h, 9)).name1.substr(0, 2);
    t[17] = getJVCodeUmaKigou(ibppGet<std::string>(h, 7)).name1;
    t[18] = text(h, 13);
    t[19] = text(h, 14);
    t[20] = text(h, 15);
    t[21] = text(h, 24);
    t[22] = text(h, 21);
    return cells;
}

/*
 * Turns a typed search into SQL and parameters for the four kinds, runs it on the JV database, and
 * turns each result row into grid cells. searchText and searchPattern build the LIKE pattern.
 * searchQuery refuses a pattern longer than the kind's limit, converts it to the stored forms and
 * fills the statement's placeholders. runSearchQuery runs it; for horses a count query first picks
 * the plan. searchColumns and searchCells must agree in order and count. birthYearItems and
 * birthYearOfItem share one list order, newest year at index 0.
 */
#include "search_model.h"

#include "dbaccess.h"
#include "jvcode.h"
#include "kana_convert.h"
#include "person_profile_model.h"
#include "race_helpers.h"
#include "text_convert.h"

#include <cstdlib>

const char* const kSearchNotFound = "指定された条件に該当するデータは見つかりませんでした。";

namespace {

// The rows of uma are wide: the matches are found and sorted in its narrow
// mirror uma_search, then the shown rows are fetched by key. Equal names
// keep the horse code's order. Sorting tens of thousands of matches costs
// far more than the scan, so a text that many names hold walks the name
// index instead and stops at the 200th match; for a rarer text that walk
// would visit every horse, and the scan and a small sort are cheaper. A
// count of the matches among the first names in order tells the two apart.
// The "%s" stand for the conditions, then the plan.
const char* const kUmaSql =
    "SELECT u.umacode , u.masshou_flag , u.masshou_date , u.umaname , u.zaikyuu_flag , u.sex , u.trainer_name , "
    "u.honshoukin , u.fukashoukin , u.shuutokushoukin , u.f_hanshoku_name , u.m_hanshoku_name , u.mf_hanshoku_name "
    "FROM ( SELECT FIRST 200 umacode , umaname FROM uma_search WHERE CAST( umaname AS varchar(72) ) LIKE ? %s "
    "PLAN %s ORDER BY umaname , umacode ) k JOIN uma u ON u.umacode = k.umacode ORDER BY k.umaname , k.umacode";
// The scan plan reads every row of uma_search and sorts the matches; q.sql uses it, chosen when
// the count query finds fewer than kUmaManyMatches matches.
const char* const kUmaScanPlan = "SORT (UMA_SEARCH NATURAL)";
// The index plan walks the name index in order, so FIRST 200 stops once 200 matches are read;
// q.manySql uses it.
const char* const kUmaIndexPlan = "(UMA_SEARCH ORDER UMA_SEARCH_NAME)";
// The first "%s" takes the number of names to look at and the second the conditions. masshou_flag
// and birthday are selected so those conditions can be tested in the outer WHERE.
const char* const kUmaProbeSql =
    "SELECT COUNT(*) FROM ( SELECT FIRST %s umaname , masshou_flag , birthday FROM uma_search PLAN (UMA_SEARCH "
    "ORDER UMA_SEARCH_NAME) ORDER BY umaname , umacode ) WHERE CAST( umaname AS varchar(72) ) LIKE ? %s";
// Four placeholders in order: name, abbreviated name, kana reading and lower-cased English name;
// the "%s" takes the retired condition or nothing.
const char* const kJockeySql =
    "SELECT FIRST 100 jockey_code , masshou_flag , birthday , name , name_kana , name_ryaku , name_eng ,minarai , "
    "sex ,touzai , shoutai_area , shozoku_trainer_code , shozoku_trainer_name FROM jockey WHERE ( CAST( name AS "
    "varchar( 150 ) ) LIKE ? OR CAST( name_ryaku AS varchar(150) ) LIKE ? OR CAST( name_kana AS varchar( 150 ) ) "
    "LIKE ? OR CAST( LOWER( name_eng ) AS varchar( 325 ) ) LIKE ? ) %s ORDER BY name_kana";
const char* const kTrainerSql =
    "SELECT FIRST 100 trainer_code , masshou_flag , birthday , name , name_kana , name_ryaku , name_eng ,touzai , "
    "shoutai_area FROM trainer WHERE ( CAST( name AS varchar( 150 ) ) LIKE ? OR CAST( name_ryaku AS varchar(150) ) "
    "LIKE ? OR CAST( name_kana AS varchar( 150 ) ) LIKE ? OR CAST( LOWER( name_eng ) AS varchar( 325 ) ) LIKE ? ) "
    "%s ORDER BY name_kana";
// The newest races first: in name order the years of one race ran apart
// whenever its name had changed (紫苑特別, 紫苑ステークス).
const char* const kRaceSql =
    "SELECT FIRST 200 racecode,kaisaibi,place,rn_hondai,rn_kakkonai,rn_fukudai,grade,shubetsu,jouken,track,kyori "
    "FROM race WHERE (place BETWEEN '01' AND '10' ) AND ( CAST( rn_hondai AS varchar( 240 ) ) LIKE ? OR CAST( "
    "rn_fukudai AS varchar(240) ) LIKE ? OR ( CAST( rn_kakkonai AS varchar( 240 ) ) LIKE ? AND ( CAST( rn_kakkonai "
    "AS varchar( 240 ) ) NOT LIKE ? ) AND ( CAST( rn_kakkonai AS varchar( 240 ) ) NOT LIKE ? ) ) ) ORDER BY "
    "racecode DESC";

// The oldest year offered in the birth-year list; a birthYear below it (such as 0 for no choice)
// adds no birthday condition.
constexpr int kFirstListedYear = 1980;

std::string utf8(const wxString& s) { return wstringToUtf8(s.ToStdWstring()); }

// Fills only the first "%s", so withSuffixes fills two in order: for kUmaSql the conditions come
// first, then the plan.
std::string withSuffix(const char* sql, const std::string& suffix)
{
    std::string s = sql;
    s.replace(s.find("%s"), 2, suffix);
    return s;
}

std::string withSuffixes(const char* sql, const std::string& first, const std::string& second)
{
    return withSuffix(withSuffix(sql, first).c_str(), second);
}

// Empty when retired entries are wanted, so the "%s" simply disappears.
std::string retiredSuffix(const SearchOptions& o) { return o.excludeRetired ? " AND ( masshou_flag='0' )" : ""; }

// The pattern with `convert` applied between its wildcards. "%" and "_" stay
// wildcards; their full-width forms stay characters of names.
std::wstring inStoredForm(const wxString& pattern, std::wstring (*convert)(const std::wstring&))
{
    // Each of the four wildcard characters ends the current run; the run is converted and the
    // character appended as it is. For example "ab%c" gives convert("ab") + "%" + convert("c").
    std::wstring out, run;
    for (const wchar_t c : pattern.ToStdWstring()) {
        if (c != L'%' && c != L'_' && c != L'\uFF05' && c != L'\uFF3F') {
            run += c;
            continue;
        }
        out += convert(run) + c;
        run.clear();
    }
    return out + convert(run);
}

// Text without the ASCII blanks at its end.
wxString trimmedEnd(const wxString& s)
{
    // Only ASCII blanks are removed, so an ideographic space stays. Padded values are trimmed this
    // way so that they count as empty.
    size_t n = s.length();
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r' || s[n - 1] == '\n')) --n;
    return s.Left(n);
}

// Column 2 is masshou_flag in the horse, jockey and trainer queries; "1" shows the mark and
// anything else an empty cell.
wxString retiredMark(const IBPP::Row& row) { return ibppGet<std::string>(row, 2) == "1" ? u8("×") : wxString(); }

// "%4d年%02d月%02d日(%d才)", empty for a NULL birthday.
wxString birthdayText(const IBPP::Row& row, const IBPP::Date& today)
{
    // Column 3 is the birthday only in the jockey and trainer queries, the only callers.
    if (row->IsNull(3)) return {};
    const IBPP::Date b = ibppGet<IBPP::Date>(row, 3);
    return wxString::Format(u8("%4d年%02d月%02d日(%d才)"), b.Year(), b.Month(), b.Day(), completedYears(b, today));
}

// The area: the invited area, else the east/west name.
wxString areaText(const IBPP::Row& row, int areaCol, int touzaiCol)
{
    // A value of only blanks counts as empty and falls back to the east/west code's name.
    const wxString area = trimmedEnd(ibppGetWxString(row, areaCol));
    return area.empty() ? wxString(getJVCodeTouzai(ibppGet<std::string>(row, touzaiCol)).name1) : area;
}

// Divides by 100 before printing "万円", so the stored value is in hundreds of yen; 12345 prints as
// "123万円" with no decimals.
wxString manYen(double value) { return wxString::Format(u8("%0.0f万円"), value / 100.0); }

std::vector<wxString> umaCells(const IBPP::Row& row, const IBPP::Date& today)
{
    // The first four characters of the horse code are shown as the birth year, and the age is
    // today's year minus that number.
    const std::string umacode = ibppGet<std::string>(row, 1);
    const std::string year = umacode.substr(0, 4);
    const wxString sex(getJVCodeHorseSex(ibppGet<std::string>(row, 6)).name2);
    // Cells follow the uma column table. The total prize adds columns 9 and 8 (fukashoukin and
    // honshoukin), while 収得賞金 is column 10.
    return {ibppGetWxString(row, 4),
            wxString::Format(u8("%s%d歳"), sex, today.Year() - std::atoi(year.c_str())),
            retiredMark(row),
            wxString(year),
            manYen(static_cast<double>(ibppGet<int>(row, 9)) + static_cast<double>(ibppGet<int>(row, 8))),
            manYen(static_cast<double>(ibppGet<int>(row, 10))),
            ibppGetWxString(row, 7),
            ibppGetWxString(row, 11),
            ibppGetWxString(row, 12),
            ibppGetWxString(row, 13)};
}

std::vector<wxString> jockeyCells(const IBPP::Row& row, const IBPP::Date& today)
{
    // Column 13 is the stable's name; empty after trimming shows "フリー". A sex code other than "1"
    // or "2" shows a dash.
    const wxString stable = trimmedEnd(ibppGetWxString(row, 13));
    const std::string sex = ibppGet<std::string>(row, 9);
    return {ibppGetWxString(row, 4),
            ibppGetWxString(row, 5),
            ibppGetWxString(row, 7),
            areaText(row, 11, 10),
            wxString(getJVCodeMinarai(ibppGet<int>(row, 8)).name1),
            retiredMark(row),
            birthdayText(row, today),
            stable.empty() ? u8("フリー") : stable,
            sex == "1" ? u8("男") : sex == "2" ? u8("女") : u8("－")};
}

std::vector<wxString> trainerCells(const IBPP::Row& row, const IBPP::Date& today)
{
    // Trainer columns: 4 name, 5 kana, 7 English, area from 9 with touzai 8 as the fallback, then
    // the retired mark and the birthday.
    return {ibppGetWxString(row, 4), ibppGetWxString(row, 5), ibppGetWxString(row, 7),
            areaText(row, 9, 8),     retiredMark(row),        birthdayText(row, today)};
}

std::vector<wxString> raceCells(const IBPP::Row& row)
{
    // Only a graded race gets its grade text in parentheses after the main title. Jouken is read
    // with the first eight characters of the race code.
    const std::string racecode = ibppGet<std::string>(row, 1);
    const IBPP::Date day = ibppGet<IBPP::Date>(row, 2);
    const std::string grade = getJVCodeGrade(ibppGet<std::string>(row, 7)).code;
    wxString name = ibppGetWxString(row, 4);
    if (isGradedRace(grade)) name += "(" + wxString(getGradeText(grade)) + ")";
    return {wxString::Format(u8("%4d年%02d月%02d日"), day.Year(), day.Month(), day.Day()),
            name,
            wxString(getJVCodePlace(ibppGet<std::string>(row, 3)).name4),
            wxString::Format("%s%dm", wxString(getJVCodeTrack(ibppGet<std::string>(row, 10)).name4),
                             ibppGet<int>(row, 11)),
            wxString(getJVCodeJouken(ibppGet<std::string>(row, 9), racecode.substr(0, 8)).name3),
            ibppGetWxString(row, 6),
            ibppGetWxString(row, 5)};
}

}  // namespace

// Removes blanks at both ends, as kana::trimBlanks decides them.
wxString searchText(const wxString& typed) { return wxString(kana::trimBlanks(typed.ToStdWstring())); }

// Adds wildcards for the match mode: "abc" becomes "abc%" as a prefix match and "%abc%" as a
// partial match; any other mode leaves it unchanged. A "%" typed by the user stays a wildcard.
wxString searchPattern(const wxString& text, SearchMatch match)
{
    switch (match) {
    case SearchMatch::Prefix: return text + "%";
    case SearchMatch::Partial: return "%" + text + "%";
    default: return text;
    }
}

const SearchKindInfo& searchKindInfo(SearchKind kind)
{
    // Indexed by the kind's numeric value, so the rows must stay in enum order: horse, jockey,
    // trainer, race. The number is the longest pattern searchQuery accepts.
    static const SearchKindInfo kinds[] = {
        {"競走馬検索", kSearchExcludeRetiredBox | kSearchBirthYearList,
         "%d件の競走馬データが見つかりました。(最大200件まで取得されます)", 20, "馬名は18文字以内で指定してください。"},
        {"騎手検索", kSearchExcludeRetiredBox | kSearchExcludeRetiredTicked,
         "%d件の騎手データが見つかりました。(最大100件まで取得されます)", 50, "騎手名は50文字以内で指定してください"},
        {"調教師検索", kSearchExcludeRetiredBox | kSearchExcludeRetiredTicked,
         "%d件の調教師データが見つかりました。(最大100件まで取得されます)", 50,
         "調教師名は50文字以内で指定してください"},
        {"レース検索", 0, "%d件のレースデータが見つかりました。(最大200件まで取得されます)", 60,
         "レース名は60文字以内で指定してください"},
    };
    return kinds[static_cast<int>(kind)];
}

std::optional<SearchQuery> searchQuery(SearchKind kind, const wxString& pattern, const SearchOptions& options)
{
    // The length is counted after the wildcards are added: an 18-character horse name in partial
    // mode is 20 characters and just fits. A longer pattern is refused, with no query at all.
    if (pattern.length() > searchKindInfo(kind).longestPattern) return std::nullopt;
    SearchQuery q;
    // Names of horses, people and races are stored full-width; readings in
    // half-width katakana, English names in ASCII.
    const std::wstring full = inStoredForm(pattern, kana::toFullwidth);
    const std::wstring half = inStoredForm(pattern, kana::toHalfwidthKatakana);
    const std::string wide = wstringToUtf8(full);
    switch (kind) {
    case SearchKind::Uma: {
        std::string suffix = retiredSuffix(options);
        // Horses bind one name parameter in katakana of the full-width form, so a reading typed in
        // hiragana matches too.
        q.params.push_back(wstringToUtf8(kana::toKatakana(full)));
        if (options.birthYear >= kFirstListedYear) {
            // Born on the first day of the year or later, as the list's "%d年以降" says.
            suffix += " AND ( birthday>=? )";
            // Bound after the name, in the same order as the two "?" in the conditions.
            q.params.push_back(wxString::Format("%04d-01-01", options.birthYear).ToStdString());
        }
        // All three statements share the same parameters, because each uses the conditions once in
        // the same order; only the plan or the count differs.
        q.sql = withSuffixes(kUmaSql, suffix, kUmaScanPlan);
        q.manySql = withSuffixes(kUmaSql, suffix, kUmaIndexPlan);
        q.probeSql = withSuffixes(kUmaProbeSql, std::to_string(kUmaProbeNames), suffix);
        break;
    }
    case SearchKind::Jockey:
    case SearchKind::Trainer:
        q.sql = withSuffix(kind == SearchKind::Jockey ? kJockeySql : kTrainerSql, retiredSuffix(options));
        // The order follows the placeholders. The name and abbreviated name are compared in
        // full-width form, the reading in half-width katakana, and the English name lower-cased to
        // match LOWER(name_eng).
        q.params = {wide, wide, wstringToUtf8(half), utf8(wxString(half).Lower())};
        break;
    case SearchKind::Race:
        q.sql = kRaceSql;
        // The bracketed title counts only when it also matches neither of the last two patterns;
        // the main title and subtitle match on their own.
        q.params = {wide, wide, wide, "%トライアル%", "%指定オープン"};
        break;
    }
    return q;
}

std::vector<IBPP::Row> runSearchQuery(const SearchQuery& query)
{
    // Binds every parameter at positions 1, 2 and so on in the order of query.params, for
    // whichever statement is run.
    const auto run = [&](const std::string& sql) {
        return dbaccess::execute(DbId::JV, sql, [&](IBPP::Statement& st) {
            for (size_t i = 0; i < query.params.size(); ++i) bindValue(st, static_cast<int>(i) + 1, query.params[i]);
        });
    };
    // Only horse queries have a count query; its single row holds the count. Reaching
    // kUmaManyMatches selects the index plan.
    if (!query.probeSql.empty() && ibppGet<int>(run(query.probeSql).front(), 1) >= kUmaManyMatches)
        return run(query.manySql);
    return run(query.sql);
}

std::vector<wxString> birthYearItems(int currentYear)
{
    std::vector<wxString> items;
    // For current year Y the list holds Y down to 1980, then the no-choice item last: Y − 1980 + 2
    // items.
    for (int year = currentYear; year >= kFirstListedYear; --year) items.push_back(wxString::Format(u8("%d年以降"), year));
    items.push_back(u8("指定なし"));
    return items;
}

int birthYearOfItem(int currentYear, int index)
{
    // Index i means year Y − i. The last item gives 1979, below kFirstListedYear, so it returns 0,
    // as does a negative index.
    const int year = currentYear - index;
    return year >= kFirstListedYear && index >= 0 ? year : 0;
}

// By the same mapping, the item for 2000 sits at index Y − 2000.
int birthYearItemOf2000(int currentYear) { return currentYear - 2000; }

const std::vector<SearchColumn>& searchColumns(SearchKind kind)
{
    using A = SearchAlign;
    // These tables have 10, 9, 6 and 7 columns, matching the cell vectors of umaCells,
    // jockeyCells, trainerCells and raceCells in order.
    static const std::vector<SearchColumn> uma = {
        {"馬名", 130, A::Default, false},  {"性齢", 50, A::Centre, false},   {"抹消", 34, A::Centre, false},
        {"生年", 40, A::Right, false},     {"総賞金", 70, A::Right, false},  {"収得賞金", 70, A::Right, false},
        {"調教師", 70, A::Default, false}, {"父", 140, A::Default, false},   {"母", 140, A::Default, false},
        {"母父", 140, A::Default, false}};
    static const std::vector<SearchColumn> jockey = {
        {"騎手名", 110, A::Default, false},        {"カタカナ", 130, A::Default, true}, {"アルファベット", 130, A::Default, true},
        {"所属", 30, A::Centre, true},             {"減量", 34, A::Centre, false},      {"抹消", 34, A::Centre, false},
        {"生年月日", 140, A::Default, false},      {"所属厩舎", 60, A::Default, false}, {"性別", 40, A::Centre, false}};
    static const std::vector<SearchColumn> trainer = {
        {"調教師名", 110, A::Default, false}, {"カタカナ", 130, A::Default, true}, {"アルファベット", 130, A::Default, true},
        {"所属", 30, A::Centre, true},        {"抹消", 34, A::Centre, false},      {"生年月日", 140, A::Default, false}};
    static const std::vector<SearchColumn> race = {
        {"開催日", 110, A::Default, false}, {"レース名", 100, A::Default, true}, {"競馬場", 50, A::Centre, false},
        {"距離", 80, A::Centre, false},     {"条件", 80, A::Centre, false},      {"副題", 80, A::Default, true},
        {"補足", 80, A::Default, true}};
    // Any value other than the first three gets the race table, as in searchCells.
    switch (kind) {
    case SearchKind::Uma: return uma;
    case SearchKind::Jockey: return jockey;
    case SearchKind::Trainer: return trainer;
    default: return race;
    }
}

std::vector<wxString> searchCells(SearchKind kind, const IBPP::Row& row, const IBPP::Date& today)
{
    switch (kind) {
    case SearchKind::Uma: return umaCells(row, today);
    case SearchKind::Jockey: return jockeyCells(row, today);
    case SearchKind::Trainer: return trainerCells(row, today);
    default: return raceCells(row);
    }
}

// Column 1 holds the code in every kind's query: umacode, jockey_code, trainer_code or racecode.
std::string searchRowCode(const IBPP::Row& row) { return ibppGet<std::string>(row, 1); }

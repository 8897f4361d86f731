/*
 * Builds the list statement and reads the list. catalogWhere and catalogKanaRow map toolbar
 * indices to a where text and a kana row key, and catalogQuery joins them into one statement with
 * one LIKE parameter per initial. loadCatalogPersons binds those parameters in order and builds
 * each CatalogPerson by column position. Memos come from the user database in a separate
 * statement. The remaining functions give the display texts and sort keys that the grid uses.
 */
#include "catalog_model.h"

#include "dbaccess.h"
#include "kana_convert.h"
#include "person_profile_model.h"
#include "text_convert.h"

#include <climits>
#include <regex>

namespace {

// Kana row keys and the first characters of their readings.
const struct {
    // The key is full-width and matches catalogKanaRow's result, while the initials are the
    // half-width first characters as stored in name_kana.
    const wchar_t* key;
    const wchar_t* initials;
} kKanaRows[] = {{L"ア", L"ｱｲｳｴｵ"}, {L"カ", L"ｶｷｸｹｺ"}, {L"サ", L"ｻｼｽｾｿ"}, {L"タ", L"ﾀﾁﾂﾃﾄ"}, {L"ナ", L"ﾅﾆﾇﾈﾉ"},
                 {L"ハ", L"ﾊﾋﾌﾍﾎ"}, {L"マ", L"ﾏﾐﾑﾒﾓ"}, {L"ヤ", L"ﾔﾕﾖ"},   {L"ラ", L"ﾗﾘﾙﾚﾛ"}, {L"ワ", L"ﾜ"}};

}  // namespace

std::string catalogWhere(const CatalogFilter& f)
{
    std::string where;
    // Status 0 adds nothing, and 1 and 2 select the two masshou_flag values.
    if (f.status == 1) where = "masshou_flag='0'";
    else if (f.status == 2) where = "masshou_flag='1'";
    // For example, status 1 with area 2 gives "masshou_flag='0' AND touzai='2'", and any area
    // above 2 matches touzai 3 or 4.
    if (f.area != 0) {
        if (!where.empty()) where += " AND ";
        where += f.area == 1 ? "touzai='1'" : f.area == 2 ? "touzai='2'" : "( touzai='3' OR touzai='4' )";
    }
    return where;
}

std::string catalogKanaRow(int kanaRow)
{
    // 0 (全部) and out-of-range values give ""; 1 gives "ア" and 10 gives "ワ".
    if (kanaRow < 1 || kanaRow > 10) return {};
    return wstringToUtf8(kKanaRows[kanaRow - 1].key);
}

CatalogQuery catalogQuery(CatalogKind kind, const std::string& where, const std::string& kanaRow)
{
    CatalogQuery q;
    // The column order is read by position in catalogPerson: code is 1 and honnen_chakukaisuu is
    // 9, and shoutai_area (7) is never read.
    q.sql = kind == CatalogKind::Trainer
                ? "SELECT trainer_code AS code,masshou_flag,birthday,name,name_kana,touzai,shoutai_area,honnen_year,"
                  "honnen_chakukaisuu FROM trainer "
                : "SELECT jockey_code AS code,masshou_flag,birthday,name,name_kana,touzai,shoutai_area,honnen_year,"
                  "honnen_chakukaisuu FROM jockey ";
    // The WHERE keyword is added only when a where text or a kana key is present.
    if (!where.empty() || !kanaRow.empty()) q.sql += " WHERE ";
    q.sql += where;
    if (!where.empty() && !kanaRow.empty()) q.sql += " AND ";
    for (const auto& row : kKanaRows) {
        // The row is found by comparing its key as UTF-8 with kanaRow.
        if (wstringToUtf8(row.key) != kanaRow) continue;
        const std::wstring initials = row.initials;
        // Adds one pattern per initial; "カ" gives five parameters, "ｶ%" to "ｺ%", and five LIKE
        // tests joined by OR in parentheses, while "ワ" gives a single LIKE test.
        for (wchar_t c : initials) q.params.push_back(wstringToUtf8(std::wstring(1, c) + L"%"));
        if (initials.size() == 1) {
            q.sql += "name_kana LIKE ?";
        } else {
            q.sql += "( name_kana LIKE ?";
            for (size_t i = 1; i < initials.size(); ++i) q.sql += " OR name_kana LIKE ?";
            q.sql += initials.size() == 3 ? "  )" : " )";
        }
    }
    q.sql += " ORDER BY honnen_chakukaisuu DESC";
    return q;
}

std::string catalogMemoSql(CatalogKind kind)
{
    return kind == CatalogKind::Trainer ? "SELECT trainer_code,memo FROM trainer_memo"
                                        : "SELECT jockey_code,memo FROM jockey_memo";
}

CatalogPerson catalogPerson(const IBPP::Row& row)
{
    CatalogPerson p;
    // Column positions are 1-based and follow the SELECT list of catalogQuery.
    p.code = ibppGet<std::string>(row, 1);
    p.masshouFlag = ibppGet<std::string>(row, 2);
    p.birthday = ibppGet<IBPP::Date>(row, 3);
    p.name = ibppGet<std::string>(row, 4);
    p.nameKana = utf8ToWstring(ibppGet<std::string>(row, 5));
    p.touzai = ibppGet<std::string>(row, 6);
    p.year = ibppGet<int>(row, 8);
    p.chakukaisuu = ibppGet<std::string>(row, 9);
    p.counts = parseChakuKaisuu(p.chakukaisuu);
    return p;
}

std::vector<CatalogPerson> loadCatalogPersons(CatalogKind kind, const std::string& where, const std::string& kanaRow)
{
    const CatalogQuery q = catalogQuery(kind, where, kanaRow);
    std::vector<CatalogPerson> persons;
    for (const IBPP::Row& row : dbaccess::execute(DbId::JV, q.sql, [&](IBPP::Statement& st) {
             int i = 0;
             // Parameters are bound from 1 in the order of the ? marks that catalogQuery wrote.
             for (const std::string& p : q.params) bindValue(st, ++i, p);
         }))
        persons.push_back(catalogPerson(row));
    return persons;
}

std::map<std::string, std::wstring> loadCatalogMemos(CatalogKind kind)
{
    std::map<std::string, std::wstring> memos;
    for (const IBPP::Row& row : sqlExecute<DbId::User>(catalogMemoSql(kind)))
        memos[ibppGet<std::string>(row, 1)] = utf8ToWstring(ibppGet<std::string>(row, 2));
    return memos;
}

std::wstring catalogReading(const std::wstring& nameKana)
{
    // Exactly one blank is put between the first two words: "ｱｲｳ  ｴｵ" becomes "アイウ エオ", and a
    // single word "ｱｲｳ" gains a trailing blank.
    static const std::wregex gap(L"(\\S+)\\s*(\\S*)");
    return kana::toFullwidthKatakana(std::regex_replace(nameKana, gap, L"$1 $2"));
}

std::wstring catalogAgeText(const IBPP::Date& birthday, const IBPP::Date& today)
{
    if (birthday.IsCleared()) return L"--歳";
    return std::to_wstring(completedYears(birthday, today)) + L"歳";
}

double catalogRateKey(const CatalogPerson& p, int n) { return chakuRate(p.counts, n); }

// With no birthday the key is INT_MIN, so descending sorts put that person last.
int catalogBirthdayKey(const CatalogPerson& p) { return p.birthday.IsCleared() ? INT_MIN : p.birthday.GetDate(); }

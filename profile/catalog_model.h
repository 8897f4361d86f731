// The jockey and trainer lists without a display: the filter of the three
// toolbar groups, the list statement with its parameters, the person rows,
// the reading, the age and the comparers' keys.
#pragma once

#include "chaku_kaisuu.h"
#include "ibpp.h"

#include <map>
#include <string>
#include <vector>

enum class CatalogKind { Jockey, Trainer };

// The toolbar's choice: kana row 0 (全部) or 1 to 10 (あ to わ), status
// 0 全部 / 1 現役 / 2 抹消, area 0 全部 / 1 関東 / 2 関西 / 3 招待.
struct CatalogFilter {
    int kanaRow = 0;
    int status = 1;
    int area = 0;
};

// The where text of the status and area groups ("" for none).
std::string catalogWhere(const CatalogFilter& filter);
// The kana row key ("ア" ... "ワ", UTF-8), "" for 全部.
std::string catalogKanaRow(int kanaRow);

struct CatalogQuery {
    std::string sql;
    std::vector<std::string> params;  // UTF-8 patterns in order
};
CatalogQuery catalogQuery(CatalogKind kind, const std::string& where, const std::string& kanaRow);
std::string catalogMemoSql(CatalogKind kind);

// One person of a list.
struct CatalogPerson {
    std::string code;
    std::string masshouFlag;
    IBPP::Date birthday;  // cleared when NULL
    std::string name;      // UTF-8
    std::wstring nameKana;  // as stored, half-width katakana
    std::string touzai;
    int year = 0;
    std::string chakukaisuu;
    ChakuKaisuu counts{};
};
CatalogPerson catalogPerson(const IBPP::Row& row);

// Runs the list statement and the memo statement (database errors propagate).
std::vector<CatalogPerson> loadCatalogPersons(CatalogKind kind, const std::string& where, const std::string& kanaRow);
std::map<std::string, std::wstring> loadCatalogMemos(CatalogKind kind);

// The reading as the list shows it: one blank between family and given
// name, in full-width katakana.
std::wstring catalogReading(const std::wstring& nameKana);
// "%d歳", "--歳" without a birthday.
std::wstring catalogAgeText(const IBPP::Date& birthday, const IBPP::Date& today);
// The rate of the first n counts for sorting: -1 without runs.
double catalogRateKey(const CatalogPerson& p, int n);
// The birthday for sorting: its day number, NULL the smallest int.
int catalogBirthdayKey(const CatalogPerson& p);

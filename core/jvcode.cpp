/*
 * Copies the 23 cd_ code tables from the database into process-wide maps held in one Tables
 * object, then answers lookups from those maps. Loading pairs each table's SELECT with a row
 * reader that takes the columns in their stored order, builds a record and stores it under its
 * code. Lookups return a copy, or an empty record that carries the requested code. Jouken lookups
 * replace the stored names for newer race dates. Name-based inspection serves counts and the
 * tables that have no lookup of their own. Loading must finish before any lookup thread starts.
 */
#include "jvcode.h"

#include "dbaccess.h"
#include "text_convert.h"

#include <array>
#include <functional>
#include <map>

namespace {

template <class Record>
using TextMap = std::map<std::string, Record>;
using IntMap = std::map<int32_t, JVCodeIntRecord>;

// Holds one map per cd_ table. Text maps are keyed by the code with trailing blanks removed, and
// integer maps by the numeric code.
struct Tables {
    TextMap<JVCodeRecord> place, youbi, grade, jouken, shubetsu, juryou;
    IntMap trackCategory, mawari, uchiSoto;
    TextMap<JVCodeTrackRecord> track;
    TextMap<JVCodeRecord> condition, weather, ijou, chakusa;
    IntMap sikibetsu;
    TextMap<JVCodeRecord> hinshu, horseSex, keiro;
    TextMap<JVCodeRaceKigouRecord> raceKigou;
    TextMap<JVCodeUmaKigouRecord> umaKigou;
    TextMap<JVCodeRecord> touzai, sikaku, minarai;
};

// A function-local static so that a lookup made during static
// initialisation of another file still finds constructed (empty) maps.
Tables& tables()
{
    static Tables t;
    return t;
}

bool isTrailingBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads the columns of the current row one after another. A NULL column
// leaves the field as it was, i.e. empty, zero or false.
class ColumnReader {
public:
    // IBPP numbers columns from 1. Each read moves to the next column, so the calls must follow
    // the column order of SELECT *.
    explicit ColumnReader(IBPP::Statement& st) : st_(st) {}

    std::string text()
    {
        std::string s;
        st_->Get(col_++, s);
        return s;
    }
    // Keys are stored without trailing blanks, so callers must pass codes the same way;
    // getJVCodeChakusa is the one lookup that trims for them.
    std::string key() { return trimJVCode(text()); }
    int32_t integer()
    {
        int32_t v = 0;
        st_->Get(col_++, v);
        return v;
    }
    // Only the exact text "t" is true; any other text, or NULL, reads as false.
    bool flag() { return text() == "t"; }
    std::wstring name() { return utf8ToWstring(text()); }

private:
    IBPP::Statement& st_;
    int col_ = 1;
};

// Member pointers let namesOnly fill the first N names by index; the names after N stay empty.
constexpr std::array<std::wstring JVCodeRecord::*, 6> kNames = {
    &JVCodeRecord::name1, &JVCodeRecord::name2, &JVCodeRecord::name3,
    &JVCodeRecord::name4, &JVCodeRecord::name5, &JVCodeRecord::name6,
};

constexpr std::array<std::wstring JVCodeTrackRecord::*, 5> kTrackNames = {
    &JVCodeTrackRecord::name1, &JVCodeTrackRecord::name2, &JVCodeTrackRecord::name3,
    &JVCodeTrackRecord::name4, &JVCodeTrackRecord::name5,
};

using RowReader = std::function<void(ColumnReader&)>;

// `names` is the number of name columns after the code and must be at most 6, the size of kNames.
// The map is captured by reference, which holds because it lives in the static Tables.
RowReader namesOnly(TextMap<JVCodeRecord>& map, int names)
{
    return [&map, names](ColumnReader& r) {
        JVCodeRecord rec;
        rec.code = r.key();
        for (int i = 0; i < names; ++i) rec.*kNames[i] = r.name();
        // A later row with the same key replaces the earlier one.
        map[rec.code] = std::move(rec);
    };
}

// Only one or two names are read; any `names` above 1 reads exactly two.
RowReader intKeyed(IntMap& map, int names)
{
    return [&map, names](ColumnReader& r) {
        JVCodeIntRecord rec;
        rec.code = r.integer();
        rec.name1 = r.name();
        if (names > 1) rec.name2 = r.name();
        map[rec.code] = std::move(rec);
    };
}

struct TableLoad {
    const char* sql;
    RowReader read;
};

// Only used with record types that have a std::string `code`. The integer tables go through
// findJVCodeIntRecord instead.
template <class Map>
typename Map::mapped_type findOrEmpty(const Map& map, const std::string& code)
{
    if (auto it = map.find(code); it != map.end()) return it->second;
    typename Map::mapped_type rec{};
    rec.code = code;
    return rec;
}

// The static index is built on the first call from addresses inside tables(). It stays valid
// because clearJVCodeTables assigns into that same object rather than replacing it.
const TextMap<JVCodeRecord>* textTableByName(std::string_view table)
{
    const Tables& t = tables();
    static const std::map<std::string_view, const TextMap<JVCodeRecord>*> byName = {
        {"cd_place", &t.place},         {"cd_youbi", &t.youbi},       {"cd_grade", &t.grade},
        {"cd_jouken", &t.jouken},       {"cd_shubetsu", &t.shubetsu}, {"cd_juryou", &t.juryou},
        {"cd_condition", &t.condition}, {"cd_weather", &t.weather},   {"cd_ijou", &t.ijou},
        {"cd_chakusa", &t.chakusa},     {"cd_hinshu", &t.hinshu},     {"cd_horse_sex", &t.horseSex},
        {"cd_keiro", &t.keiro},         {"cd_touzai", &t.touzai},     {"cd_sikaku", &t.sikaku},
        {"cd_minarai", &t.minarai},
    };
    auto it = byName.find(table);
    return it == byName.end() ? nullptr : it->second;
}

const IntMap* intTableByName(std::string_view table)
{
    const Tables& t = tables();
    if (table == "cd_track_category") return &t.trackCategory;
    if (table == "cd_mawari") return &t.mawari;
    if (table == "cd_uchi_soto") return &t.uchiSoto;
    if (table == "cd_sikibetsu") return &t.sikibetsu;
    return nullptr;
}

}  // namespace

std::string trimJVCode(std::string code)
{
    while (!code.empty() && isTrailingBlank(code.back())) code.pop_back();
    return code;
}

void loadJVCodeTable(IBPP::Database db, IBPP::Transaction tr)
{
    Tables& t = tables();
    // The number given to namesOnly or intKeyed must match the table's name columns after the
    // code, because columns are read by position.
    const TableLoad loads[] = {
        {"SELECT * FROM cd_place;", namesOnly(t.place, 6)},
        {"SELECT * FROM cd_youbi;", namesOnly(t.youbi, 6)},
        {"SELECT * FROM cd_grade;", namesOnly(t.grade, 1)},
        {"SELECT * FROM cd_jouken;", namesOnly(t.jouken, 5)},
        {"SELECT * FROM cd_shubetsu;", namesOnly(t.shubetsu, 5)},
        {"SELECT * FROM cd_racekigou;",
         [&t](ColumnReader& r) {
             // Columns in order are the code, three flags, then two names.
             JVCodeRaceKigouRecord rec;
             rec.code = r.key();
             rec.flag1 = r.flag();
             rec.flag2 = r.flag();
             rec.flag3 = r.flag();
             rec.name1 = r.name();
             rec.name2 = r.name();
             t.raceKigou[rec.code] = std::move(rec);
         }},
        {"SELECT * FROM cd_juryou;", namesOnly(t.juryou, 2)},
        {"SELECT * FROM cd_track_category;", intKeyed(t.trackCategory, 1)},
        {"SELECT * FROM cd_mawari;", intKeyed(t.mawari, 1)},
        {"SELECT * FROM cd_uchi_soto;", intKeyed(t.uchiSoto, 1)},
        {"SELECT * FROM cd_track;",
         [&t](ColumnReader& r) {
             // Columns in order are the code, category, mawari, uchi_soto, then five names.
             JVCodeTrackRecord rec;
             rec.code = r.key();
             rec.track_category = r.integer();
             rec.mawari = r.integer();
             rec.uchi_soto = r.integer();
             for (auto name : kTrackNames) rec.*name = r.name();
             t.track[rec.code] = std::move(rec);
         }},
        {"SELECT * FROM cd_condition;", namesOnly(t.condition, 4)},
        {"SELECT * FROM cd_weather;", namesOnly(t.weather, 2)},
        {"SELECT * FROM cd_ijou;", namesOnly(t.ijou, 4)},
        {"SELECT * FROM cd_chakusa;", namesOnly(t.chakusa, 3)},
        {"SELECT * FROM cd_sikibetsu;", intKeyed(t.sikibetsu, 2)},
        {"SELECT * FROM cd_hinshu;", namesOnly(t.hinshu, 2)},
        {"SELECT * FROM cd_horse_sex;", namesOnly(t.horseSex, 2)},
        {"SELECT * FROM cd_keiro;", namesOnly(t.keiro, 2)},
        {"SELECT * FROM cd_umakigou;",
         [&t](ColumnReader& r) {
             JVCodeUmaKigouRecord rec;
             rec.code = r.key();
             rec.flag1 = r.flag();
             rec.flag2 = r.flag();
             rec.flag3 = r.flag();
             rec.flag4 = r.flag();
             rec.name1 = r.name();
             rec.name2 = r.name();
             t.umaKigou[rec.code] = std::move(rec);
         }},
        {"SELECT * FROM cd_touzai;", namesOnly(t.touzai, 2)},
        {"SELECT * FROM cd_sikaku;", namesOnly(t.sikaku, 1)},
        {"SELECT * FROM cd_minarai;", namesOnly(t.minarai, 2)},
    };

    // Errors are not caught here: an empty code table would silently blank
    // every name in the program, so start-up must see the failure.
    for (const TableLoad& load : loads) {
        IBPP::Statement st = IBPP::StatementFactory(db, tr);
        st->Prepare(load.sql);
        st->Execute();
        // A new ColumnReader for each row restarts the column count at 1.
        while (st->Fetch()) {
            ColumnReader reader(st);
            load.read(reader);
        }
    }
}

void clearJVCodeTables()
{
    // Assigning a fresh Tables empties every map but keeps the static object's address, so the
    // pointers held by textTableByName stay valid.
    tables() = Tables{};
}

JVCodeRecord getJVCodePlace(const std::string& code) { return findOrEmpty(tables().place, code); }
JVCodeRecord getJVCodeYoubi(const std::string& code) { return findOrEmpty(tables().youbi, code); }
JVCodeRecord getJVCodeGrade(const std::string& code) { return findOrEmpty(tables().grade, code); }

JVCodeRecord getJVCodeJouken(const std::string& code, const std::string& raceDate)
{
    // The JRA renamed the prize-money classes on 1 June 2019; the stored
    // codes stayed the same, so the name depends on the race date.
    struct WinClass {
        std::array<const char*, 5> codes;
        const wchar_t* longName;
        const wchar_t* shortName;
        const wchar_t* english;
    };
    // Lists with fewer than five codes leave the remaining entries null.
    static const WinClass classes[] = {
        {{"005", "006", "007"}, L"１勝クラス", L"１勝", L"1 Win"},
        {{"010", "011", "012"}, L"２勝クラス", L"２勝", L"2 Wins"},
        {{"016", "017", "018", "019", "020"}, L"３勝クラス", L"３勝", L"3 Wins"},
    };
    // For example, code "010" on "20200105" gives "２勝クラス", while on "20190531" it falls through to
    // the stored table names.
    if (raceDate.compare("20190601") >= 0) {
        for (const WinClass& c : classes) {
            for (const char* k : c.codes) {
                // The null check skips the unused entries of the shorter code lists.
                if (k && code == k) {
                    JVCodeRecord rec;
                    rec.code = code;
                    rec.name1 = rec.name2 = c.longName;
                    rec.name3 = rec.name4 = c.shortName;
                    rec.name5 = c.english;
                    return rec;
                }
            }
        }
    }
    return findOrEmpty(tables().jouken, code);
}

JVCodeRecord getJVCodeShubetsu(const std::string& code) { return findOrEmpty(tables().shubetsu, code); }
JVCodeRaceKigouRecord getJVCodeRaceKigou(const std::string& code) { return findOrEmpty(tables().raceKigou, code); }
JVCodeRecord getJVCodeJuryou(const std::string& code) { return findOrEmpty(tables().juryou, code); }
JVCodeTrackRecord getJVCodeTrack(const std::string& code) { return findOrEmpty(tables().track, code); }
JVCodeRecord getJVCodeCondition(const std::string& code) { return findOrEmpty(tables().condition, code); }
JVCodeRecord getJVCodeWeather(const std::string& code) { return findOrEmpty(tables().weather, code); }
JVCodeRecord getJVCodeIjou(const std::string& code) { return findOrEmpty(tables().ijou, code); }
JVCodeRecord getJVCodeChakusa(const std::string& code) { return findOrEmpty(tables().chakusa, trimJVCode(code)); }
JVCodeRecord getJVCodeHorseSex(const std::string& code) { return findOrEmpty(tables().horseSex, code); }
JVCodeRecord getJVCodeKeiro(const std::string& code) { return findOrEmpty(tables().keiro, code); }
JVCodeUmaKigouRecord getJVCodeUmaKigou(const std::string& code) { return findOrEmpty(tables().umaKigou, code); }
JVCodeRecord getJVCodeTouzai(const std::string& code) { return findOrEmpty(tables().touzai, code); }
JVCodeRecord getJVCodeSikaku(const std::string& code) { return findOrEmpty(tables().sikaku, code); }
JVCodeRecord getJVCodeMinarai(const std::string& code) { return findOrEmpty(tables().minarai, code); }
// For example, 1 looks up "1" with no zero padding, so it matches only keys stored that way.
JVCodeRecord getJVCodeMinarai(int code) { return getJVCodeMinarai(std::to_string(code)); }

// The text tables are tried first, then the integer ones, then the three tables with their own
// record types.
std::size_t countJVCodeRows(std::string_view table)
{
    const Tables& t = tables();
    if (const auto* m = textTableByName(table)) return m->size();
    if (const auto* m = intTableByName(table)) return m->size();
    if (table == "cd_racekigou") return t.raceKigou.size();
    if (table == "cd_umakigou") return t.umaKigou.size();
    if (table == "cd_track") return t.track.size();
    return 0;
}

// An unknown table or code gives a record holding the code with empty names.
JVCodeIntRecord findJVCodeIntRecord(std::string_view table, int32_t code)
{
    if (const IntMap* m = intTableByName(table)) {
        if (auto it = m->find(code); it != m->end()) return it->second;
    }
    JVCodeIntRecord rec;
    rec.code = code;
    return rec;
}

JVCodeRecord findJVCodeHinshu(const std::string& code) { return findOrEmpty(tables().hinshu, code); }

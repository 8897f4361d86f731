/*
 * Builds the maintenance tests' data world from a fixed list of races, turning it into INSERT
 * statements for the race and raceuma tables of a fresh JV database, and replaces the index tables
 * with the world's own. setUp is the entry point and keeps an order: it recreates the JV database,
 * sends all rows as one batch, loads the code tables from those rows, requires the user database
 * to open, and sets the index tables last. raceCode is the key that race rows, runner rows and
 * tests all use to address a race.
 */
#include "maintenance_world.h"

#include "dbaccess.h"
#include "db_setup.h"
#include "idx_tables.h"
#include "jv_test_support.h"
#include "kijun_time_fixture.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace mworld {

namespace {

// One race of the world; every text field is written as it stands into the race row, so codes here
// must fit their columns.
struct Race {
    const char* date;  // yyyymmdd
    const char* course;
    int num;
    const char* stage;
    const char* track;
    int kyori;
    const char* shubetsu;
    const char* jouken;
    const char* kigou;
    const char* grade;
    const char* name;
    // Finishing times in horse-number order: entry i becomes umaban i+1; a 0 is stored as it is,
    // and an empty list gives the race no runner rows.
    std::vector<int> times;
};

// Expects exactly eight digits, e.g. "20240602" gives "2024-06-02".
std::string isoDate(const char* d)
{
    return std::string(d, 4) + "-" + std::string(d + 4, 2) + "-" + std::string(d + 6, 2);
}

std::string raceRow(const Race& r)
{
    // The formatted statement must fit 1024 bytes, or snprintf cuts it short.
    char s[1024];
    // kai 3, nichi 4 and the three condition codes are the same for every race; the name fills
    // both rn_3 and rn_10.
    std::snprintf(s, sizeof s,
                  "INSERT INTO race(racecode,data_kubun,kaisaibi,place,kai,nichi,racenum,rn_3,rn_10,jouken,shubetsu,"
                  "race_kigou,grade,track,kyori,siba_joutai,dirt_joutai,tenkou) VALUES('%s','%s','%s','%s',3,4,%d,"
                  "'%s','%s','%s','%s','%s','%s','%s',%d,'1','2','1')",
                  raceCode(r.date, r.course, r.num).c_str(), r.stage, isoDate(r.date).c_str(), r.course, r.num, r.name,
                  r.name, r.jouken, r.shubetsu, r.kigou, r.grade, r.track, r.kyori);
    return s;
}

std::string runnerRow(const Race& r, int umaban, int time)
{
    char s[512];
    // The umacode is the race code without its year plus a two-digit horse number, e.g. Tokyo R6
    // horse 2 gives "06020506" + "02" = "0602050602"; since every date is in 2024, no two runners
    // share one.
    std::snprintf(s, sizeof s,
                  "INSERT INTO raceuma(racecode,umacode,data_kubun,kaisaibi,place,umaban,souha_time) "
                  "VALUES('%s','%s%02d','7','%s','%s',%d,%d)",
                  raceCode(r.date, r.course, r.num).c_str(), raceCode(r.date, r.course, r.num).substr(4).c_str(),
                  umaban, isoDate(r.date).c_str(), r.course, umaban, time);
    return s;
}

const std::vector<Race>& races()
{
    // Built once, on the first call, and kept for the life of the process.
    static const std::vector<Race> list = {
        {"20240602", "05", 1, "7", "11", 1600, "11", "703", "000", " ", "二歳未勝利", {1000, 1002, 1004, 1010}},
        {"20240602", "05", 2, "7", "54", 3000, "18", "703", "000", " ", "障害未勝利", {2000, 2010}},
        {"20240602", "05", 3, "7", "23", 1400, "13", "005", "020", " ", "牝馬限定", {860, 862, 864}},
        {"20240602", "05", 4, "7", "11", 1650, "13", "005", "000", " ", "基準なし", {990, 995}},
        {"20240602", "05", 5, "7", "11", 1600, "13", "005", "000", " ", "タイムなし", {0, 0}},
        {"20240602", "05", 6, "7", "11", 1600, "13", "005", "000", " ", "芝五百万", {1004, 1000, 1002, 1020}},
        {"20240602", "05", 7, "6", "23", 1400, "14", "010", "000", " ", "ダ千万", {850, 851, 852}},
        {"20240602", "05", 11, "7", "11", 1600, "12", "999", "000", "A", "東京優駿", {990, 992, 994}},
        {"20240602", "05", 12, "2", "11", 1600, "13", "016", "000", " ", "出走前", {}},
        {"20240602", "05", 13, "7", "11", 1600, "13", "016", "000", " ", "十三番", {1003, 1003, 1003}},
        {"20240602", "09", 1, "7", "24", 1200, "13", "005", "000", " ", "阪神ダ一", {720, 725}},
        {"20240602", "09", 2, "7", "24", 1200, "13", "016", "000", " ", "阪神ダ二", {715, 718}},
        {"20240601", "05", 1, "7", "11", 1600, "13", "005", "000", " ", "一番目", {996}},
        {"20240601", "05", 2, "7", "11", 1600, "13", "005", "000", " ", "二番目", {996}},
        {"20240101", "08", 1, "7", "17", 1600, "13", "005", "000", " ", "元日特別", {960}},
        {"20241231", "06", 1, "7", "17", 2000, "13", "005", "000", " ", "大晦日特別", {1210}},
    };
    return list;
}

}  // namespace

std::string raceCode(const char* date, const char* course, int race)
{
    char s[16];
    // Date, course and a zero-padded race number, e.g. ("20240602", "05", 6) gives "202406020506",
    // 12 characters, which fits the buffer.
    std::snprintf(s, sizeof s, "%s%s%02d", date, course, race);
    return s;
}

void setIndexTables()
{
    resetIdxTables();
    KijunTimeTable kijun;
    auto put = [&](const char* place, int surface, int distance, int time) {
        // Every standard time is keyed from 1900-01-01, a date before any race of the world.
        putKijunTime(kijun, IBPP::Date(1900, 1, 1), place, surface, distance, 0, time);
    };
    put("05", 0, 1600, 996);
    put("05", 1, 1400, 850);
    put("09", 1, 1200, 720);
    put("08", 0, 1600, 960);
    put("06", 0, 2000, 1210);
    replaceKijunTimeTable(kijun);
    // 1650 has a distance index but no standard time, which is what leaves that race without a
    // basis.
    replaceKyoriIdxTable({{1200, 10}, {1400, 12}, {1600, 10}, {1650, 10}, {2000, 10}, {3000, 10}});
    // Value-initialised first, then every cell set to 3.
    ClassIdxTable cls{};
    for (auto& row : cls) row.fill(3);
    replaceClassIdxTable(cls);
}

void setUp()
{
    freshJVDatabase();
    std::vector<std::string> sql;
    // Each race row comes directly before its runner rows.
    for (const Race& r : races()) {
        sql.push_back(raceRow(r));
        for (size_t i = 0; i < r.times.size(); ++i) sql.push_back(runnerRow(r, static_cast<int>(i) + 1, r.times[i]));
    }
    jvExecute(sql);
    // Runs after the inserts because it reads the JV database just filled.
    loadCodeTablesFromJVDb();
    if (!openOrCreateUserDb()) throw std::runtime_error("no user database");
    setIndexTables();
}

}  // namespace mworld

/*
 * Writes one meeting day into a fresh JV database, then fills the user database's check lists, a
 * mark and a memo for it. The helpers format codes and INSERT texts with snprintf into fixed
 * buffers. setUp collects every JV statement and runs them in one jvExecute call. Only then does
 * it load the code tables from that database. It then opens the user database and empties the
 * check_uma, yosou_sirusi and uma_memo tables before inserting, so each test starts with exactly
 * these rows.
 */
#include "kaisai_day_fixture.h"

#include "db_setup.h"
#include "dbaccess.h"
#include "jv_test_support.h"
#include "jvcode.h"
#include "race_helpers.h"
#include "world_home.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace kaisaiday {

namespace {

// Gives a two-digit prefix and a three-digit number. For example, code(1, 0) gives "01000" and
// code(2, 4) gives "02004".
std::string code(int prefix, int i)
{
    char s[8];
    std::snprintf(s, sizeof s, "%02d%03d", prefix, i);
    return s;
}

// Six counts of six digits each make 36 characters. For example, counts(3,0,0,0,0,7) gives
// "000003000000000000000000000000000007".
std::string counts(int first, int second, int third, int fourth, int fifth, int unplaced)
{
    char s[40];
    std::snprintf(s, sizeof s, "%06d%06d%06d%06d%06d%06d", first, second, third, fourth, fifth, unplaced);
    return s;
}

std::string jockeyRow(const std::string& jcode, const std::string& name, const std::string& kana, const char* touzai,
                      const std::string& honnen)
{
    return "INSERT INTO jockey(jockey_code,name_ryaku,name_kana,touzai,honnen_chakukaisuu) VALUES('" + jcode + "','"
           + name + "','" + kana + "','" + touzai + "','" + honnen + "')";
}

// Every race is on the fixture day with the same kai, nichi, shubetsu and 10 registered runners.
// Only race 11 gets an rn_3 name and its own jouken code.
std::string raceRow(const std::string& course, int race, const char* stage, const char* track, int kyori)
{
    char s[512];
    std::snprintf(s, sizeof s,
                  "INSERT INTO race(racecode,data_kubun,kaisaibi,place,kai,nichi,racenum,rn_3,jouken,shubetsu,track,"
                  "kyori,touroku_tousuu) VALUES('%s','%s','2024-06-02','%s',3,4,%d,'%s','%s','12','%s',%d,10)",
                  raceCode(course, race).c_str(), stage, course.c_str(), race, race == 11 ? "安田記" : "", 
                  race == 11 ? "999" : "703", track, kyori);
    return s;
}

// field is the number of runners used to work out the frame, and 0 leaves the frame at 0. kakutei
// is the finishing place, and ijou defaults to "0".
struct Runner {
    std::string course;
    int race = 0;
    int umaban = 0;
    int field = 0;
    const char* stage = "7";
    std::string jockey;
    int kakutei = 0;
    const char* ijou = "0";
};

// Most columns are derived from the number and race. For Hanshin race 12, number 3: the name is
// ホース091203 and the sex 1 + 3 % 2 = 2. Age 3 + 0 = 3 and east-west 1 + 0 = 1. The trainer code is
// 00013, the weight 555, the apprentice flag 1 and the popularity 3.
std::string runnerRow(const Runner& u)
{
    char s[1024];
    const int waku = u.field > 0 ? static_cast<int>(calcWakuban(u.field, u.umaban)) : 0;
    std::snprintf(s, sizeof s,
                  "INSERT INTO raceuma(racecode,umacode,data_kubun,kaisaibi,place,wakuban,umaban,umaname,uma_kigou,sex,"
                  "keiro,barei,touzai,trainer_code,trainer_name,owner_name,futan,jockey_code,jockey_name,"
                  "jockey_minarai,ijou,kakutei,tanshou_ninkijun) VALUES('%s','%s','%s','2024-06-02','%s',%d,%d,"
                  "'ホース%s%02d%02d','%s','%d','03',%d,'%d','%05d','調教師%d','馬主%s株式会社',%d,'%s','騎手',%d,"
                  "'%s',%d,%d)",
                  raceCode(u.course, u.race).c_str(), umaCode(u.course, u.race, u.umaban).c_str(), u.stage,
                  u.course.c_str(), waku, u.umaban, u.course.c_str(), u.race, u.umaban, u.umaban == 2 ? "01" : "00",
                  1 + u.umaban % 2, 3 + u.umaban % 3, 1 + u.race % 2, 10 + u.umaban, u.umaban, u.course.c_str(),
                  540 + u.umaban * 5, u.jockey.c_str(), u.umaban == 3 ? 1 : 0, u.ijou, u.kakutei, u.umaban);
    return s;
}

}  // namespace

std::string jockeyA(int i) { return code(1, i); }
std::string jockeyB(int i) { return code(2, i); }

// Joins date, course and a two-digit race. For example, ("05", 1) gives "202406020501".
std::string raceCode(const std::string& course, int race)
{
    char s[8];
    std::snprintf(s, sizeof s, "%02d", race);
    return std::string(kDate) + course + s;
}

// ("05", 1, 1) gives "2024050101", which is kCheckedFirst.
std::string umaCode(const std::string& course, int race, int umaban)
{
    char s[16];
    std::snprintf(s, sizeof s, "2024%s%02d%02d", course.c_str(), race, umaban);
    return s;
}

void setUp()
{
    worldReplaced();
    freshJVDatabase();
    std::vector<std::string> sql;
    // This year's counts: A0 3 of 10, A1 301 of 1000, A2 1 of 5, B4 none.
    for (int i = 0; i <= 10; ++i) {
        std::string honnen = counts(10 + i, 9, 8, 7, 6, 50 + i);
        if (i == 0) honnen = counts(3, 0, 0, 0, 0, 7);
        if (i == 1) honnen = counts(301, 0, 0, 0, 0, 699);
        if (i == 2) honnen = counts(1, 0, 0, 0, 0, 4);
        char name[32], kana[16];
        std::snprintf(name, sizeof name, "東騎手%d", i);
        std::snprintf(kana, sizeof kana, "ｱｽﾞﾏ%02d", i);
        sql.push_back(jockeyRow(jockeyA(i), name, kana, "1", honnen));
    }
    for (int i = 0; i <= 4; ++i) {
        char name[32], kana[16];
        std::snprintf(name, sizeof name, "西騎手%d", i);
        std::snprintf(kana, sizeof kana, "ﾆｼ%02d", i);
        // B4 gets all-zero counts, and B0 to B3 get falling win counts.
        sql.push_back(jockeyRow(jockeyB(i), name, kana, "2", i == 4 ? counts(0, 0, 0, 0, 0, 0) : counts(20 - i, 15, 12, 11, 10, 120)));
    }
    sql.push_back(jockeyRow(kJockeyS, "特騎手", "ﾄｸ", "3", counts(1, 2, 3, 4, 5, 6)));
    sql.push_back(jockeyRow(kJockeyN, "無騎手", "ﾅｼ", "1", counts(0, 1, 0, 0, 0, 9)));
    // A jockey of another day is not listed.
    sql.push_back(jockeyRow("09999", "他騎手", "ﾎｶ", "1", counts(50, 40, 30, 20, 10, 100)));

    // In Tokyo each number u finishes u-th and is ridden by A[(race + u) % 11]. Number 10 of races
    // 10, 11 and 12 instead has result 0 with ijou 1, 4 or 5.
    for (int race = 1; race <= 12; ++race) {
        sql.push_back(raceRow("05", race, "7", "11", 1600));
        for (int u = 1; u <= 10; ++u) {
            // The fields follow the member order: course, race, number, field, stage, jockey,
            // place.
            Runner r{"05", race, u, 10, "7", jockeyA((race + u) % 11), u};
            if (u == 10 && race >= 10) {
                r.kakutei = 0;
                r.ijou = race == 10 ? "1" : race == 11 ? "4" : "5";
            }
            sql.push_back(runnerRow(r));
        }
    }
    // Hanshin stays before the race, at stage "2", except race 11 at "9". Results stay 0.
    for (int race = 1; race <= 12; ++race) {
        const char* stage = race == 11 ? "9" : "2";
        sql.push_back(raceRow("09", race, stage, "24", 1400));
        // Races 2 and 7 are worked out over six runners; the sixth is jockey S's row added below.
        const int field = race == 2 || race == 7 ? 6 : 5;
        for (int u = 1; u <= 5; ++u) {
            Runner r{"09", race, u, field, stage, jockeyB((race + u) % 5)};
            if (race == 3 && u == 5) r.ijou = "1";
            sql.push_back(runnerRow(r));
        }
        if (field == 6) sql.push_back(runnerRow(Runner{"09", race, 6, field, "2", kJockeyS}));
    }
    // A stage-"0" row with field 0, and so frame 0, is jockey N's only runner.
    sql.push_back(runnerRow(Runner{"09", 12, 99, 0, "0", kJockeyN}));
    // Another day's runner of a listed horse.
    sql.push_back("INSERT INTO raceuma(racecode,umacode,data_kubun,kaisaibi,place,jockey_code) VALUES('202406010501','"
                  + std::string(kCheckedFirst) + "','7','2024-06-01','05','" + jockeyA(0) + "')");
    // Clearing frame and number makes kCheckedLast look as before the draw.
    sql.push_back("UPDATE raceuma SET wakuban=0,umaban=0 WHERE umacode='" + std::string(kCheckedLast) + "'");
    jvExecute(sql);

    // The code tables are read from the JV rows written just above.
    loadCodeTablesFromJVDb();
    if (!openOrCreateUserDb()) throw std::runtime_error("no user database");
    for (const char* table : {"check_uma", "yosou_sirusi", "uma_memo"}) sqlSubmit(std::string("DELETE FROM ") + table);
    sqlSubmit("INSERT INTO check_uma(umacode,id) VALUES(?,1)", std::string(kCheckedFirst));
    sqlSubmit("INSERT INTO check_uma(umacode,id) VALUES(?,2)", std::string(kCheckedLast));
    // List id 42 has no master row, so this horse is not listed.
    sqlSubmit("INSERT INTO check_uma(umacode,id) VALUES(?,42)", std::string(kCheckedWithoutList));
    // Mark id 1 on kCheckedFirst's Tokyo race 1.
    sqlSubmit("INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES(?,?,1)", raceCode("05", 1), std::string(kCheckedFirst));
    sqlSubmit("INSERT INTO uma_memo(umacode,memo) VALUES(?,?)", std::string(kCheckedFirst), std::string(kFirstMemo));
}

}  // namespace kaisaiday

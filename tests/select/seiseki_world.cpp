/*
 * Builds the data the results-list tests read. It holds one course day of 12 races with 8 runners
 * each, carrying results and payouts, and a second course with provisional results. It also holds
 * three earlier days in which every listed horse ran once, plus the standard-time and track-index
 * records of those days. fill gathers every INSERT in one vector and runs them together, then
 * writes the index records. seisekiWorld prepares fresh databases and index files first and only
 * then calls fill.
 */
#include "seiseki_world.h"

#include "db_setup.h"
#include "dbaccess.h"
#include "idx_files.h"
#include "idx_tables.h"
#include "jv_test_support.h"
#include "jvcode.h"
#include "kijun_time_fixture.h"
#include "test_support.h"
#include "world_home.h"

#include <filesystem>

#include <stdexcept>
#include <vector>

namespace {

// The modular formulas below give positions 1 to 8 because kRunners is 8.
const int kRaces = 12;
const int kRunners = 8;
// Each past day's index p also shifts which listed race's horses run in each of its races.
const char* const kPastDays[] = {"2019-06-02", "2019-06-03", "2019-06-04"};

// Zero-pads to two digits, the form race numbers, horse numbers and passing orders take; 7 gives
// "07".
std::string num2(int n)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// Wraps a value in single quotes without escaping, so values passed must contain no quote.
std::string q(const std::string& s) { return "'" + s + "'"; }

// rn6 fills both rn_hondai and rn_6. Every race is 1600 m with the same type, conditions and track
// codes, and the post time is stored as date plus time, e.g. "2019-06-08 15:05:00".
std::string raceInsert(const std::string& racecode, char stage, const std::string& date, const std::string& place,
                       int racenum, const std::string& rn6, const std::string& grade, const std::string& post,
                       int runners)
{
    return "INSERT INTO race(racecode,data_kubun,kaisaibi,place,racenum,rn_hondai,rn_6,shubetsu,jouken,grade,"
           "juuryou_shubetsu,track,kyori,tenkou,siba_joutai,dirt_joutai,hassou_zikoku,touroku_tousuu,race_kigou) "
           "VALUES(" +
           q(racecode) + "," + q(std::string(1, stage)) + "," + q(date) + "," + q(place) + "," +
           std::to_string(racenum) + ",'" + rn6 + "','" + rn6 + "','13','005'," + q(grade) + ",'3','11',1600,'1','1','0'," +
           q(date + " " + post) + "," + std::to_string(runners) + ",'000')";
}

// The defaults give a final-stage ('7') run with ijou "0"; the listed day sets ijou "1" for a
// scratched horse.
struct Run {
    std::string racecode, umacode, date, place, name, tsuukajun;
    char stage = '7';
    int waku = 0, umaban = 0, kakutei = 0, time = 0, last3f = 0, ninki = 0;
    std::string ijou = "0";
};

// Fields not in Run are the same on every row; the jockey name ends in the two-digit horse number.
std::string runInsert(const Run& r)
{
    return "INSERT INTO raceuma(racecode,umacode,data_kubun,kaisaibi,place,wakuban,umaban,umaname,sex,barei,touzai,"
           "trainer_code,trainer_name,futan,jockey_code,jockey_name,jockey_minarai,ijou,kakutei,souha_time,tsuukajun,"
           "tanshou_odds,tanshou_ninkijun,last_3f) VALUES(" +
           q(r.racecode) + "," + q(r.umacode) + "," + q(std::string(1, r.stage)) + "," + q(r.date) + "," + q(r.place) +
           "," + std::to_string(r.waku) + "," + std::to_string(r.umaban) + "," + q(r.name) + ",'1',4,'1','01001'," +
           "'調教師A',560,'00101','騎手" + num2(r.umaban) + "',0," + q(r.ijou) + "," + std::to_string(r.kakutei) +
           "," + std::to_string(r.time) + "," + q(r.tsuukajun) + ",35," + std::to_string(r.ninki) + "," +
           std::to_string(r.last3f) + ")";
}

// Numbers the listed day's runners from 0: race 2 runner 3 gives 11, race 12 runner 7 gives 95.
int horseIndex(int raceNum, int i) { return (raceNum - 1) * kRunners + i; }

// Finishing positions of the listed races by horse number; race 1 has a
// dead heat for first (3 and 5) and horse 8 scratched.
int kakuteiOf(int raceNum, int umaban)
{
    if (raceNum == 1) {
        const int order[] = {3, 5, 1, 4, 1, 6, 7, 0};
        // Indexed by umaban - 1, so umaban 8 reads 0, the value fill treats as scratched.
        return order[umaban - 1];
    }
    // Each race gets positions 1 to 8 once; race 2, umaban 6 gives 8 % 8 + 1 = 1.
    return (umaban + raceNum) % kRunners + 1;
}

void fill(SeisekiWorld& w)
{
    std::vector<std::string> sql;
    const std::string day = "2019-06-08";
    // Earlier runs: each horse once a day, in a field of its own race's horses.
    for (int p = 0; p < 3; ++p) {
        const std::string date = kPastDays[p];
        // "2019-06-02" at place "05" gives key "2019060205"; the race number follows.
        const std::string key = date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2) + w.place;
        for (int n = 1; n <= kRaces; ++n) {
            const std::string rc = key + num2(n);
            sql.push_back(raceInsert(rc, '7', date, w.place, n, "", " ", "10:00:00", kRunners));
            // Past race n holds the horses of listed race n + p, so on day 1 race 12 holds race
            // 1's horses, and each horse runs exactly once per past day.
            const int listed = (n - 1 + p) % kRaces + 1;  // the listed race whose horses ran here
            for (int i = 0; i < kRunners; ++i) {
                Run r;
                r.racecode = rc;
                r.umacode = seisekiHorse(listed, i);
                r.date = date;
                r.place = w.place;
                r.name = "過去馬";
                r.umaban = r.waku = i + 1;
                // Because 3 is coprime to 8, positions 1 to 8 form a permutation within each race,
                // shifted by p per day.
                r.kakutei = (i * 3 + p) % kRunners + 1;
                // Times stay within 950 to 974 and last 3F within 340 to 359.
                r.time = 950 + (horseIndex(listed, i) * 7 + p * 3) % 25;
                r.last3f = 340 + (horseIndex(listed, i) * 5 + p) % 20;
                r.tsuukajun = num2((i + p) % kRunners + 1) + num2((i + 2 * p) % kRunners + 1) + "0000";
                sql.push_back(runInsert(r));
            }
        }
    }
    // The listed day.
    for (int n = 1; n <= kRaces; ++n) {
        const std::string rc = "20190608" + w.place + num2(n);
        // Race 11 is grade C and race 10 grade L; races 10 to 12 carry a name.
        const std::string grade = n == 11 ? "C" : n == 10 ? "L" : " ";
        const std::string name = n >= 10 ? "テスト特別" : "";
        sql.push_back(raceInsert(rc, '7', day, w.place, n, name, grade, n == 1 ? "09:50:00" : "15:05:00", kRunners));
        for (int i = 0; i < kRunners; ++i) {
            Run r;
            r.racecode = rc;
            r.umacode = seisekiHorse(n, i);
            r.date = day;
            r.place = w.place;
            r.name = "テスト馬" + num2(horseIndex(n, i));
            r.umaban = r.waku = i + 1;
            r.kakutei = kakuteiOf(n, i + 1);
            r.time = 945 + (i * 4 + n) % 30;
            r.last3f = 338 + (i * 3 + n) % 22;
            r.ninki = (i + n) % kRunners + 1;
            r.tsuukajun = num2((i + 1) % kRunners + 1) + num2(i + 1) + "0000";
            // A scratched horse gets ijou "1" and zeros for time, last 3F, passing order and
            // popularity.
            if (r.kakutei == 0) {
                r.ijou = "1";
                r.time = 0;
                r.last3f = 0;
                r.tsuukajun = "00000000";
                r.ninki = 0;
            }
            sql.push_back(runInsert(r));
        }
        // Payouts; race 1: two winners, ワイド and ３連単 not established
        // (position 5 set as well, which no bet type reads), 馬単 not sold,
        // horse 8 refunded.
        const std::string info = n == 1 ? "'000011001','000000000','100000000'" : "'000000000','000000000','000000000'";
        sql.push_back("INSERT INTO haraimodosiinfo(racecode,data_kubun,touroku_tousuu,fuseiritsu_flags,tokubarai_flags,"
                      "henkan_flags,henkan_umaban,henkan_wakuban,henkan_douwaku) VALUES(" +
                      q(rc) + ",'2',8," + info + "," + q(n == 1 ? "00000001" : "00000000") + ",'00000000','00000000')");
        // t is the sikibetsu code, order the sort_order within that type, and comb the two-digit
        // horse numbers run together; is_douchaku is always '0'.
        auto pay = [&](int t, int order, const std::string& comb, int yen, int ninki) {
            sql.push_back("INSERT INTO haraimodosi(racecode,sikibetsu,umaban,haraimodosi,ninkijun,is_douchaku,"
                          "sort_order) VALUES(" +
                          q(rc) + "," + std::to_string(t) + "," + q(comb) + "," + std::to_string(yen) + "," +
                          std::to_string(ninki) + ",'0'," + std::to_string(order) + ")");
        };
        // Race 1 has two type-1 rows for the dead-heat winners 03 and 05 and no rows of types 5, 6
        // and 8, while the other races get rows of each type from 1 to 8.
        if (n == 1) {
            pay(1, 1, "03", 450, 2);
            pay(1, 2, "05", 990, 4);
            pay(2, 1, "03", 150, 2);
            pay(2, 2, "05", 210, 4);
            pay(2, 3, "01", 330, 5);
            pay(3, 1, "35", 1230, 6);
            pay(4, 1, "0305", 1520, 7);
            pay(7, 1, "010305", 3450, 11);
        } else {
            pay(1, 1, "01", 9990, 1);
            pay(2, 1, "01", 120, 1);
            pay(2, 2, "02", 180, 3);
            pay(2, 3, "04", 260, 5);
            pay(3, 1, "12", 560, 2);
            pay(4, 1, "0102", 780, 3);
            pay(5, 1, "0102", 310, 3);
            pay(5, 2, "0104", 520, 6);
            pay(5, 3, "0204", 890, 9);
            pay(6, 1, "0102", 1450, 5);
            pay(7, 1, "010204", 2210, 8);
            pay(8, 1, "010204", 10560, 30);
        }
    }
    // Provisional results only, without payouts.
    for (int n = 1; n <= 2; ++n) {
        const std::string rc = "20190608" + w.provisionalPlace + num2(n);
        // Stage '4' with 3 runners; no payout rows are written for these races.
        sql.push_back(raceInsert(rc, '4', day, w.provisionalPlace, n, "", " ", "11:00:00", 3));
        for (int i = 0; i < 3; ++i) {
            Run r;
            r.racecode = rc;
            // Race 1 runner 2 gives "2017101002", outside the seisekiHorse codes.
            r.umacode = "20171" + num2(n) + "00" + std::to_string(i);
            r.stage = '4';
            r.date = day;
            r.place = w.provisionalPlace;
            r.name = "仮馬";
            r.umaban = r.waku = i + 1;
            // The finishing order reverses the horse numbers, so horse 3 wins.
            r.kakutei = 3 - i;
            r.time = 960 + i;
            r.last3f = 350;
            r.tsuukajun = "01020000";
            sql.push_back(runInsert(r));
        }
    }
    jvExecute(sql);

    // Standard times and track indices of the course and days above.
    for (int surface = 0; surface < 2; ++surface)
        putKijunTimeRecord(kijunTime(IBPP::Date(2019, 6, 1), w.place, surface, 1600, 0, 960));
    // Each key is a date plus "05", the default place, covering the three past days and the listed
    // day.
    for (const char* key : {"2019060205", "2019060305", "2019060405", "2019060805"}) {
        BabaIdxRecord b;
        b.key = key;
        b.siba = -3;
        b.dirt = 0;
        putBabaIdxRecord(b);
    }
}

}  // namespace

std::string seisekiHorse(int raceNum, int i)
{
    // Race 12's first runner gets a code of ten zeros, in its past runs as well.
    if (raceNum == 12 && i == 0) return "0000000000";
    // Race 3 runner 5 gives "201610" + "0021".
    return "201610" + [&] {
        char b[8];
        std::snprintf(b, sizeof b, "%04d", horseIndex(raceNum, i));
        return std::string(b);
    }();
}

const SeisekiWorld& seisekiWorld()
{
    // Set only after the builder finishes; the world then lives for the rest of the process.
    static SeisekiWorld* made = nullptr;
    enterWorld("seiseki", [] {
        auto* w = new SeisekiWorld;
        freshJVDatabase();
        if (!openOrCreateUserDb()) throw std::runtime_error("no user database");
        loadCodeTablesFromJVDb();
        std::filesystem::remove_all(std::filesystem::path(testHome()) / "DAT");  // the fixtures' files only
        // Index files go into the emptied folder before speed indices load and before fill writes
        // its index records.
        installIndexFiles(testHome());
        loadSpeedIdxFiles();
        fill(*w);
        made = w;
    });
    return *made;
}

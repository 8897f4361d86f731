/*
 * Builds the horse-profile fixture once per process, on top of the race card world, by writing
 * rows through SQL. build() registers the fixture horse and a horse without runs with insertHorse.
 * It writes each kRuns entry as a race row and a raceuma row through insertRun, and adds a second
 * runner to two of those races. It then adds the name-origin row, the slope workouts and a check
 * list, registers one runner of the card world's fixture race, and adds the thirty-jockey horse.
 * umaProfileWorld keeps the result in a function-local static, so these inserts run only on the
 * first call.
 */
#include "uma_profile_world.h"

#include "dbaccess.h"
#include "jv_test_support.h"
#include "text_convert.h"

#include <wx/datetime.h>

namespace {

// One run of the fixture horse.
struct Run {
    const char* day;  // yyyymmdd
    // Two characters that become both the race's place column and characters 9 and 10 of its race
    // code.
    const char* place;
    // Written as data_kubun on both the race row and the raceuma row; kRuns uses 7, A and B.
    const char* stage;
    int kai, nichi;
    // Stored whole as rn_6; its first three bytes (substr counts bytes, not characters) become
    // rn_3.
    const char* rn6;
    const char* jouken;
    const char* grade;
    const char* track;
    int kyori;
    const char* siba;
    const char* dirt;
    // Finishing position; 0 in the two runs whose ijou is not "0".
    int kakutei;
    const char* ijou;
    // Weight carried in tenths of a kilogram, so 550 is 55.0 kg.
    int ninki, waku, umaban, futan;
    const char* blinker;
    const char* jockeyCode;
    const char* jockeyName;
    // Passing orders as text: eight digits, shorter ("05", "0101") or empty.
    const char* tsuukajun;
    int souha, timesa, last3f, bataiju, zougen, hon, fuka;
    // Written as the two opponent names, beside the fixed codes '2017100001' and '2017100002' in
    // insertRun.
    const char* aite1;
    const char* aite2;
};

// Oldest first; the gaps are 11, 12, 67 and 68 days where the analysis
// looks at them.
const Run kRuns[] = {
    {"20210105", "05", "7", 1, 1, "新馬戦", "701", " ", "11", 1600, "1", "0", 1, "0", 1, 1, 1, 550, "1", "01001", "騎手一",
     "00000305", 960, -3, 345, 480, 0, 70000, 0, "アイテウマイチ", ""},
    {"20210116", "06", "7", 0, 0, "未勝利", "703", " ", "24", 1200, "0", "2", 2, "0", 2, 2, 3, 560, "0", "01002", "騎手二",
     "03000000", 725, 2, 370, 482, 2, 28000, 0, "ウィナーホース", "ドウチャクホース"},
    {"20210128", "08", "7", 1, 2, "五百万", "005", " ", "11", 1000, "2", "0", 3, "0", 3, 3, 5, 591, "0", "01001",
     "騎手一", "05", 580, 5, 340, 478, -4, 18000, 0, "サンジュウ", ""},
    {"20210405", "09", "7", 1, 3, "ダービ", "999", "A", "11", 2400, "1", "0", 12, "0", 10, 8, 16, 595, "0", "01003",
     "騎手三", "", 1450, 12, 350, 0, 4, 0, 0, "ダービーウマ", ""},
    {"20210612", "10", "7", 2, 4, "小倉記念", "999", "C", "24", 1800, "0", "3", 0, "1", 0, 0, 0, 0, "0", "01006",
     "騎手六", "00000000", 0, 9999, 0, 0, 0, 0, 0, "コクラキネン", ""},
    {"20210623", "0A", "A", 0, 0, "地方戦", "703", " ", "24", 1400, "0", "1", 0, "4", 5, 4, 7, 540, "0", "01001",
     "騎手一", "0101", 0, 9999, 0, 470, -8, 0, 0, "チホウウマ", ""},
    {"20210705", "05", "7", 1, 5, "障害戦", "999", "D", "54", 3000, "1", "0", 4, "0", 4, 5, 9, 600, "0", "01005",
     "騎手五", "02020304", 2000, 10, 0, 476, 6, 9000, 0, "ショウガイ", ""},
    {"20210910", "C0", "B", 0, 0, "海外戦", "999", " ", "11", 2000, "3", "0", 1, "0", 1, 6, 10, 570, "0", "01002",
     "騎手二", "01010101", 1200, -1, 355, 0, 0, 0, 0, "カイガイ", ""},
    {"20211117", "05", "7", 5, 1, "千六百万", "016", " ", "11", 2200, "4", "0", 1, "0", 2, 7, 12, 580, "0", "01001",
     "騎手一", "00000201", 1330, -2, 352, 484, 6, 100000, 340, "セントウ", ""},
    {"20211128", "06", "7", 5, 2, "千万", "010", " ", "23", 1700, "0", "2", 5, "0", 7, 1, 2, 520, "0", "01003",
     "騎手三", "05050505", 1050, 8, 380, 486, 2, 0, 0, "チュウヤマ", ""},
    {"20211212", "08", "7", 5, 3, "京都Ｇ２", "999", "B", "11", 3000, "1", "0", 2, "0", 11, 2, 4, 510, "0", "01004",
     "騎手四", "10101010", 1850, 1, 360, 480, -6, 40000, 0, "キョウトウマ", ""},
    {"20211226", "09", "7", 5, 4, "リステド", "999", "L", "11", 1600, "1", "0", 3, "0", 6, 3, 6, 0, "0", "01001",
     "騎手一", "04040403", 945, 3, 340, 478, -2, 10000, 0, "リステッド", ""},
};

// Twelve characters: date, place and a fixed race number 11, matching racenum 11 in insertRun;
// {"20210105","05"} gives "202101050511".
std::string racecodeOf(const Run& r) { return std::string(r.day) + r.place + "11"; }

// Expects eight digits: "20210105" becomes "2021-01-05".
std::string dateOf(const std::string& day) { return day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2); }

// Writes a run as a race row and a raceuma row. The race uses UPDATE OR INSERT, so a second runner
// in the same race (build adds one) leaves a single race row. The raceuma row fixes sex '1', age
// 3, apprentice 0 and the opponent codes.
void insertRun(const std::string& umacode, const std::string& umaname, const Run& r)
{
    const std::string code = racecodeOf(r), day = dateOf(r.day);
    // jvExecute takes every parameter as text, so integer fields pass through this.
    const auto n = [](int v) { return std::to_string(v); };
    jvExecute("UPDATE OR INSERT INTO race(racecode,data_kubun,kaisaibi,place,kai,nichi,racenum,rn_6,rn_3,jouken,grade,"
              "shubetsu,track,kyori,touroku_tousuu,siba_joutai,dirt_joutai) VALUES(?,?,?,?,?,?,11,?,?,?,?,'13',?,?,16,?,?)",
              {code, r.stage, day, r.place, n(r.kai), n(r.nichi), r.rn6, std::string(r.rn6).substr(0, 3), r.jouken,
               r.grade, r.track, n(r.kyori), r.siba, r.dirt});
    jvExecute("INSERT INTO raceuma(racecode,umacode,data_kubun,kaisaibi,place,wakuban,umaban,umaname,sex,barei,futan,"
              "blinker,jockey_code,jockey_name,jockey_minarai,ijou,kakutei,souha_time,tsuukajun,tanshou_ninkijun,"
              "kakutoku_honshoukin,kakutoku_fukashoukin,last_3f,bataiju,zougen,aiteuma1_code,aiteuma1_name,"
              "aiteuma2_code,aiteuma2_name,timesa) VALUES(?,?,?,?,?,?,?,?,'1',3,?,?,?,?,0,?,?,?,?,?,?,?,?,?,?,"
              "'2017100001',?,'2017100002',?,?)",
              {code, umacode, r.stage, day, r.place, n(r.waku), n(r.umaban), umaname, n(r.futan), r.blinker,
               r.jockeyCode, r.jockeyName, r.ijou, n(r.kakutei), n(r.souha), r.tsuukajun, n(r.ninki), n(r.hon),
               n(r.fuka), n(r.last3f), n(r.bataiju), n(r.zougen), r.aite1, r.aite2, n(r.timesa)});
}

// Registers a horse with fixed pedigree, trainer, breeder and owner values; only the code,
// birthday, name, touzai and total finishing counts vary, and the JRA counts are always zeros.
void insertHorse(const std::string& umacode, const std::string& name, const std::string& birthday,
                 const std::string& total, const std::string& touzai)
{
    jvExecute("INSERT INTO uma(umacode,data_kubun,birthday,umaname,kigou,sex,keiro,f_hanshoku_name,m_hanshoku_name,"
              "mf_hanshoku_name,mm_hanshoku_name,touzai,trainer_code,trainer_name,breeder_code,breeder_name,sanchi,"
              "owner_code,owner_name,honshoukin,fukashoukin,shuutokushoukin,total_chakukaisuu,jra_chakukaisuu) "
              "VALUES(?,'1',?,?,'00','1','03','チチウマ','ハハウマ','ハハチチ','ハハハハ',?,'01234','調教師甲',"
              "'00112233','生産牧場','浦河町','445566','馬主＆商事',12000,340,5500,?,'000000000000000000')",
              {umacode, birthday, name, touzai, total});
}

// Thirty runs two weeks apart, each ridden by another jockey.
void insertManyJockeysHorse(const std::string& umacode)
{
    const std::string name = "タキシュホース";
    insertHorse(umacode, name, "2016-04-01", "002003004000000021", "1");
    wxDateTime day(6, wxDateTime::Jan, 2019);
    // Starts on 6 January 2019 and steps two weeks for each of the thirty runs, so the racecodes
    // differ by date.
    for (int i = 0; i < 30; ++i, day += wxDateSpan::Weeks(2)) {
        // date and the two strings below must live until insertRun returns, because r keeps their
        // c_str pointers; each iteration uses them before they are replaced.
        const std::string date = day.Format("%Y%m%d").ToStdString();
        // Jockey codes "07701" to "07730", one for each run.
        const std::string code = wxString::Format("077%02d", i + 1).ToStdString();
        const std::string jockey = wxString::Format(u8("多騎手%02d"), i + 1).utf8_string();
        // Every other field comes from the first fixture run.
        Run r = kRuns[0];
        r.day = date.c_str();
        // Alternates the course: even i runs at "05", odd i at "06".
        r.place = i % 2 ? "06" : "05";
        r.jouken = "005";
        // Finishes cycle from 1 to 10: i = 0 gives 1, i = 9 gives 10, i = 10 gives 1 again.
        r.kakutei = i % 10 + 1;
        r.umaban = 3;
        r.jockeyCode = code.c_str();
        r.jockeyName = jockey.c_str();
        insertRun(umacode, name, r);
    }
}

UmaProfileWorld build()
{
    UmaProfileWorld w;
    w.cards = &raceCardWorld();
    w.umacode = "1999100001";
    w.umaname = "フィクスチャー";
    w.emptyUmacode = "1999100002";
    insertHorse(w.umacode, w.umaname, "2018-12-31", "001002003000000004", "1");
    // This horse gets all-zero counts, touzai "9" and no runs.
    insertHorse(w.emptyUmacode, "カラッポ", "2019-04-01", "000000000000000000", "9");
    // Inserted oldest first in array order.
    for (const Run& r : kRuns) insertRun(w.umacode, w.umaname, r);
    // Reverse iteration makes racecodes newest first; its first element is the code of the last
    // kRuns entry.
    for (auto it = std::rbegin(kRuns); it != std::rend(kRuns); ++it) w.racecodes.push_back(racecodeOf(*it));
    // An unregistered runner beside the horse, with a run of that code before.
    w.zeroRunnerRace = racecodeOf(kRuns[8]);
    // The same second runner is put into the ninth and the seventh run's races, with horse number
    // 15. The seventh run comes earlier, so that runner already has a previous run by the ninth.
    for (const Run* r : {&kRuns[8], &kRuns[6]}) {
        Run other = *r;
        other.umaban = 15;
        insertRun("0000000000", "ミトウロク", other);
    }
    jvExecute("INSERT INTO yurai(umacode,data_kubun,umaname,yurai) VALUES(?,'1',?,'試験のための馬')",
              {w.umacode, w.umaname});
    // The slope table may be missing, so this creates it when needed before writing the rows.
    createFixtureSlope();
    // Stores the colour as an int, in the BGR form given by the struct.
    sqlSubmit("UPDATE OR INSERT INTO check_uma_master(id,name,color) VALUES(?,?,?)", w.checkListId,
              std::string("注目"), static_cast<int>(w.checkListColour));
    sqlSubmit("UPDATE OR INSERT INTO check_uma(umacode,id) VALUES(?,?)", w.umacode, w.checkListId);
    // The world's horses have runs but no registration rows: one gets its row.
    const auto runners = sqlExecute<DbId::JV>("SELECT umacode,umaname FROM raceuma WHERE racecode=? ORDER BY umaban",
                                              w.cards->fixtureRace);
    // ibppGet reads columns from 1: column 1 is umacode and column 2 is umaname.
    w.worldUmacode = ibppGet<std::string>(runners.front(), 1);
    // Registers that runner under its existing name, so its many runs in the card world gain a uma
    // row.
    insertHorse(w.worldUmacode, ibppGet<std::string>(runners.front(), 2), "2019-03-03", "003001000002000010", "2");
    w.manyJockeysUmacode = "1999100003";
    insertManyJockeysHorse(w.manyJockeysUmacode);
    return w;
}

}  // namespace

// Checks Firebird's rdb$relations catalogue first, so the table is created only when absent. The
// three inserts always run and add one workout for each tc_kubun '0', '1' and '2'.
void createFixtureSlope()
{
    if (jvCount("rdb$relations", "rdb$relation_name='SLOPE'") == 0)
        jvExecute({"CREATE TABLE slope(choukyou_datetime timestamp not null, tc_kubun char(1) not null, umacode "
                   "char(10) not null, data_kubun char(1), total_4f integer, lap_800_600 integer, total_3f integer, "
                   "lap_600_400 integer, total_2f integer, lap_400_200 integer, lap_200_0 integer, sakusei_bi date, "
                   "primary key(choukyou_datetime,tc_kubun,umacode))"});
    jvExecute({"INSERT INTO slope(choukyou_datetime,tc_kubun,umacode,data_kubun,total_4f,total_3f,total_2f,lap_200_0,"
               "lap_800_600,lap_600_400,lap_400_200) VALUES('2023-09-20 06:05:00','0','1999100001','1',0,0,250,121,"
               "0,0,129)",
               "INSERT INTO slope(choukyou_datetime,tc_kubun,umacode,data_kubun,total_4f,total_3f,total_2f,lap_200_0,"
               "lap_800_600,lap_600_400,lap_400_200) VALUES('2023-09-13 07:30:00','1','1999100001','1',0,0,0,0,0,0,0)",
               "INSERT INTO slope(choukyou_datetime,tc_kubun,umacode,data_kubun,total_4f,total_3f,total_2f,lap_200_0,"
               "lap_800_600,lap_600_400,lap_400_200) VALUES('2023-09-13 06:00:00','2','1999100001','1',532,389,251,"
               "122,143,138,129)"});
}

// A function-local static, so build() runs on the first call, and every later call returns the
// same object.
const UmaProfileWorld& umaProfileWorld()
{
    static const UmaProfileWorld made = build();
    return made;
}

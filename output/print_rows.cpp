/*
 * Reads the rows of one race that the printouts share: the race header, its runners, each
 * registered runner's earlier runs and the evaluation of the field. readPrintRows picks the
 * statements for a normal race or a special-entry card (tokubetsu). Both sets return the same
 * columns in the same places, so the column numbers in print_rows.h fit either. Past runs are read
 * once for all horse codes, grouped by horse newest first, and passed with the race and runners to
 * evaluateRace. Settings decide whether horses with id -9999 marks are dropped and which
 * data_kubun values of past runs are read.
 */
#include "print_rows.h"

#include "dbaccess.h"
#include "idx_rows.h"
#include "race_helpers.h"
#include "sql_list.h"
#include "user_setting.h"

#include <algorithm>
#include <set>

namespace print_sql {

const char* const kRace =
    "SELECT racecode,data_kubun,kaisaibi,racenum,kai,nichi,gracecode,rn_hondai,kaizi,grade,shubetsu,race_kigou,"
    "juuryou_shubetsu,jouken,track,bc_track,kyori,bc_kyori,karisaku,honshoukin,fukashoukin,bc_honshoukin,"
    "bc_fukashoukin,hassou_zikoku,bc_hassou_zikoku,touroku_tousuu,tenkou,siba_joutai,dirt_joutai FROM race r "
    "WHERE racecode=?";

// The special-entry table lacks several race columns; the NULL AS columns keep every position
// equal to kRace.
const char* const kTokubetsu =
    "SELECT racecode,data_kubun,kaisaibi,racenum,kai,nichi,gracecode,rn_hondai,kaizi,grade,shubetsu,"
    "kigou AS race_kigou,juuryou_shubetsu,jouken,track,NULL AS bc_track,kyori,NULL AS bc_kyori,karisaku,"
    "NULL AS honshoukin,NULL AS fukashoukin,NULL AS bc_honshoukin,NULL AS bc_fukashoukin,NULL AS hassou_zikoku,"
    "NULL AS bc_hassou_zikoku,touroku_tousuu,NULL AS tenkou,NULL AS siba_joutai,NULL AS dirt_joutai FROM tokubetsu r "
    "WHERE racecode=?";

// A runner whose horse has no uma row yet is kept (its horse columns NULL).
const char* const kRunners =
    "SELECT ru.umacode,ru.umaban,ru.wakuban,ru.umaname,ru.uma_kigou,ru.sex,ru.keiro,ru.barei,ru.touzai,"
    "ru.trainer_code,ru.trainer_name,ru.owner_code,ru.owner_name,ru.fukuiro,ru.futan,ru.bc_futan,ru.blinker,"
    "ru.jockey_code,ru.jockey_name,ru.bc_jockey_code,ru.bc_jockey_name,ru.jockey_minarai,ru.bc_jockey_minarai,"
    "tanshou_ninkijun,ru.keiryou_funou,ru.bataiju,ru.zougen,u.breeder_code,u.breeder_name ,u.f_hanshoku_code,"
    "u.m_hanshoku_code,u.mf_hanshoku_code,u.f_hanshoku_name,u.m_hanshoku_name,u.mf_hanshoku_name,"
    "u.total_chakukaisuu,u.shuutokushoukin, ru.kakutei,ru.ijou FROM raceuma ru LEFT JOIN uma u ON "
    "u.umacode=ru.umacode WHERE racecode=? ORDER BY umaban,umaname";

// Unregistered nominations share one code: its last race is nobody's.
const char* const kTokubetsuRunners =
    "SELECT ru.umacode,ru.renban AS umaban,0 AS wakuban,ru.umaname,ru.kigou AS uma_kigou,ru.sex,u.keiro,0 AS barei,"
    "ru.touzai,ru.trainer_code,ru.trainer_name,u.owner_code,u.owner_name,NULL AS fukuiro,COALESCE( CASE ru.futan "
    "WHEN 0 THEN NULL ELSE ru.futan END , (SELECT futan FROM raceuma fru WHERE ru.umacode<>'0000000000' AND "
    "fru.racecode=( SELECT max(racecode) FROM raceuma mru WHERE mru.racecode||''<ru.racecode AND mru.umacode=ru.umacode "
    ") AND fru.umacode=ru.umacode ) , 550 ),NULL AS bc_futan,NULL AS blinker,(SELECT jockey_code FROM raceuma jr "
    "WHERE ru.umacode<>'0000000000' AND jr.racecode=(SELECT max(racecode) FROM raceuma mjr WHERE "
    "mjr.racecode||''<ru.racecode AND mjr.umacode=ru.umacode) AND jr.umacode=ru.umacode) AS jockey_code,(SELECT "
    "jockey_name FROM raceuma jr WHERE ru.umacode<>'0000000000' AND jr.racecode=(SELECT max(racecode) FROM raceuma "
    "mjr WHERE mjr.racecode||''<ru.racecode AND mjr.umacode=ru.umacode) AND jr.umacode=ru.umacode) AS jockey_name,NULL "
    "AS bc_jockey_code,NULL AS bc_jockey_name,0 AS jockey_minarai,NULL AS bc_jockey_minarai,NULL AS "
    "tanshou_ninkijun,NULL AS keiryou_funou,NULL AS bataiju,NULL AS zougen,u.breeder_code,u.breeder_name "
    ",u.f_hanshoku_code,u.m_hanshoku_code,u.mf_hanshoku_code,u.f_hanshoku_name,u.m_hanshoku_name,"
    "u.mf_hanshoku_name,u.total_chakukaisuu,u.shuutokushoukin, 0 AS kakutei,NULL AS ijou FROM tokubetsuuma ru LEFT "
    "JOIN uma u ON u.umacode=ru.umacode WHERE racecode=? ORDER BY renban";

// Selects the listed horses' runs before the given race code, newest first; the "%s" slot takes
// the data_kubun condition built in readPrintRows.
const char* const kPastRuns =
    "SELECT r.racecode,r.kaisaibi,r.kai,r.nichi,umacode,rn_3,jouken,shubetsu,grade,track,kyori,touroku_tousuu,"
    "siba_joutai,dirt_joutai,wakuban,umaban,kakutei,nyuusen,souha_time,last_3f,ijou,blinker,jockey_code,"
    "jockey_name,tsuukajun,futan,keiryou_funou,bataiju,zougen,tanshou_odds,tanshou_ninkijun,timesa,"
    "ru.record_kubun,jockey_minarai,aiteuma1_code,aiteuma1_name,aiteuma2_name FROM raceuma ru INNER JOIN race r ON "
    "r.racecode=ru.racecode WHERE %s  AND ru.racecode||''<? AND ru.umacode IN(?...) ORDER BY ru.racecode DESC";

// Codes of the horses marked with id -9999 for the race, read from the user database.
const char* const kKesiUma = "SELECT umacode FROM yosou_sirusi WHERE racecode=? AND id=-9999";
const char* const kKesiUmaCount = "SELECT count(*) FROM yosou_sirusi WHERE racecode=? AND id=-9999";
const char* const kTourokuTousuu = "SELECT touroku_tousuu FROM tokubetsu WHERE racecode=?";

}  // namespace print_sql

bool printHidesKesiUma(bool tokubetsu)
{
    return tokubetsu ? getUserSettingLong("TokubetsuKesiUmaInvisible", 1) != 0
                     : getUserSettingLong("DenmaKesiUmaInvisible", 0) != 0;
}

bool readPrintRows(PrintRows& out, const std::string& racecode, bool tokubetsu, bool dropKesiUma)
{
    auto races = sqlExecute<DbId::JV>(tokubetsu ? print_sql::kTokubetsu : print_sql::kRace, racecode);
    // A missing race returns false before the runners are read; out is left untouched on every
    // false return.
    if (races.empty()) return false;
    auto runners = sqlExecute<DbId::JV>(tokubetsu ? print_sql::kTokubetsuRunners : print_sql::kRunners, racecode);
    if (runners.empty()) return false;
    // Runners are dropped only when the caller asks and the setting hides such horses; if every
    // runner is dropped, the read still goes on and returns true.
    if (dropKesiUma && printHidesKesiUma(tokubetsu)) {
        std::set<std::string> kesi;
        for (const IBPP::Row& r : sqlExecute<DbId::User>(print_sql::kKesiUma, racecode))
            kesi.insert(ibppGet<std::string>(r, 1));
        std::erase_if(runners, [&](const IBPP::Row& r) {
            return kesi.count(ibppGet<std::string>(r, print_runner_col::kUmacode)) != 0;
        });
    }
    // Unregistered horses share one code: a history read by it is not theirs.
    std::vector<std::string> codes;
    // seen keeps each code once, while codes keeps the runners' order.
    std::set<std::string> seen;
    for (const IBPP::Row& r : runners) {
        std::string code = ibppGet<std::string>(r, print_runner_col::kUmacode);
        if (isRegisteredUmacode(code) && seen.insert(code).second) codes.push_back(std::move(code));
    }
    // "RemoveChihouKaigaiSenreki" (default 0) limits past runs to data_kubun '7'; otherwise '7',
    // 'A' and 'B' are read.
    const bool jraOnly = getUserSettingLong("RemoveChihouKaigaiSenreki", 0) != 0;
    const wxString sql = wxString::Format(print_sql::kPastRuns, jraOnly ? "ru.data_kubun='7'"
                                                                        : "( ru.data_kubun='7' OR ru.data_kubun='A' "
                                                                          "OR ru.data_kubun='B' )");
    std::map<std::string, std::vector<IBPP::Row>> runs;
    // Rows are grouped by horse code, and each horse's list keeps its rows in the order they were
    // read.
    for (IBPP::Row& row : sqlExecuteList<DbId::JV>(sql.ToStdString(), codes, racecode))
        runs[ibppGet<std::string>(row, print_past_col::kUmacode)].push_back(std::move(row));
    // A long list runs in pieces: newest first again within each horse.
    for (auto& [code, list] : runs)
        std::stable_sort(list.begin(), list.end(), [](const IBPP::Row& a, const IBPP::Row& b) {
            return ibppGet<std::string>(a, print_past_col::kRacecode) > ibppGet<std::string>(b, print_past_col::kRacecode);
        });
    // The evaluation runs before runners and runs are moved into out, since it reads both.
    out.eval = evaluateRace(races.front(), runners, runs, idx_layout::kNavigraph);
    out.race = races.front();
    out.runners = std::move(runners);
    out.pastRuns = std::move(runs);
    return true;
}

#include "uma_rank_model.h"

#include "dbaccess.h"
#include "idx_rows.h"
#include "race_helpers.h"
#include "sql_list.h"
#include "uma_profile_model.h"
#include "user_setting.h"

#include <algorithm>
#include <set>

namespace ns_uma_profile {

const char* const kRankRaceSql =
    "SELECT racecode,data_kubun,kaisaibi,racenum,kai,nichi,gracecode,rn_hondai,kaizi,grade,shubetsu,race_kigou,"
    "juuryou_shubetsu,jouken,track,kyori,karisaku,touroku_tousuu FROM race r WHERE racecode=?";

const char* const kRankRunnerSql =
    "SELECT ru.umacode,ru.umaban,ru.wakuban,ru.uma_kigou,ru.sex,ru.barei,ru.touzai,ru.futan,ru.jockey_minarai,"
    "ru.kakutei,ru.ijou FROM raceuma ru WHERE racecode=? ORDER BY umaban,umaname";

const char* const kRankPastRunSql =
    "SELECT r.racecode,r.kaisaibi,r.kai,r.nichi,umacode,rn_3,jouken,shubetsu,grade,track,kyori,touroku_tousuu,"
    "siba_joutai,dirt_joutai,wakuban,umaban,kakutei,nyuusen,souha_time,last_3f,ijou,blinker,jockey_code,"
    "jockey_name,tsuukajun,futan,keiryou_funou,bataiju,zougen,tanshou_odds,tanshou_ninkijun,timesa,"
    "ru.record_kubun,jockey_minarai FROM raceuma ru INNER JOIN race r ON r.racecode=ru.racecode WHERE %s  AND "
    "ru.racecode||''<? AND ru.umacode IN(?...) ORDER BY ru.racecode DESC";

}  // namespace ns_uma_profile

bool readRaceRankRows(const std::string& racecode, RaceRankRows& out)
{
    const auto races = sqlExecute<DbId::JV>(ns_uma_profile::kRankRaceSql, racecode);
    if (races.empty()) return false;
    auto runners = sqlExecute<DbId::JV>(ns_uma_profile::kRankRunnerSql, racecode);
    if (runners.empty()) return false;
    const bool jraOnly = getUserSettingLong("RemoveChihouKaigaiSenreki", 0) != 0;
    const wxString sql = wxString::Format(
        ns_uma_profile::kRankPastRunSql,
        jraOnly ? "ru.data_kubun='7'" : "( ru.data_kubun='7' OR ru.data_kubun='A' OR ru.data_kubun='B' )");
    // Unregistered horses share one code: a history read by it is nobody's.
    std::vector<std::string> codes;
    std::set<std::string> seen;
    for (const IBPP::Row& r : runners) {
        std::string code = rowText(r, idx_layout::kRankTool.runnerUmacode);
        if (isRegisteredUmacode(code) && seen.insert(code).second) codes.push_back(std::move(code));
    }
    out.pastRuns.clear();
    for (IBPP::Row& row : sqlExecuteList<DbId::JV>(sql.ToStdString(), codes, racecode))
        out.pastRuns[rowText(row, 5)].push_back(std::move(row));
    // A long list runs in pieces: newest first again within each horse.
    for (auto& [code, list] : out.pastRuns)
        std::stable_sort(list.begin(), list.end(), [](const IBPP::Row& a, const IBPP::Row& b) {
            return rowText(a, 1) > rowText(b, 1);
        });
    out.race = races.front();
    out.runners = std::move(runners);
    return true;
}

void evaluateRaceRank(const RaceRankRows& rows, const std::string& umacode, wxString& adjRank, wxString& avgRank)
{
    const RaceEvaluation ev = evaluateRace(rows.race, rows.runners, rows.pastRuns, idx_layout::kRankTool);
    const auto it = ev.summaries.find(umacode);
    if (it == ev.summaries.end()) return;
    const IdxSettings settings = IdxSettings::fromUserSettings();
    adjRank = abcdRankLetter(it->second) + xyzRankLetter(it->second, settings);
    avgRank = averageRankLetter(it->second, settings);
}

void ComputeRaceRank(const std::string& umacode, const std::string& racecode, wxString& adjRank, wxString& avgRank)
{
    RaceRankRows rows;
    if (readRaceRankRows(racecode, rows)) evaluateRaceRank(rows, umacode, adjRank, avgRank);
}

UmaRankMap computeUmaRanks(const std::string& umacode, const std::vector<IBPP::Row>& history)
{
    UmaRankMap ranks;
    for (const IBPP::Row& r : history) {
        const std::string racecode = rowText(r, senreki_col::kRacecode);
        wxString adj, avg;
        ComputeRaceRank(umacode, racecode, adj, avg);
        ranks[racecode] = {adj, avg};
    }
    return ranks;
}

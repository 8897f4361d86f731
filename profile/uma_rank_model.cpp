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
    "juuryou_shubetsu,jouken,track,kyori,karisaku,touroku_tousuu FROM race r WHERE racecode IN(?...)";

// The race code last: the evaluation reads the runner rows by their first eleven columns.
const char* const kRankRunnerSql =
    "SELECT ru.umacode,ru.umaban,ru.wakuban,ru.uma_kigou,ru.sex,ru.barei,ru.touzai,ru.futan,ru.jockey_minarai,"
    "ru.kakutei,ru.ijou,ru.racecode FROM raceuma ru WHERE racecode IN(?...) ORDER BY racecode,umaban,umaname";

const char* const kRankPastRunSql =
    "SELECT r.racecode,r.kaisaibi,r.kai,r.nichi,umacode,rn_3,jouken,shubetsu,grade,track,kyori,touroku_tousuu,"
    "siba_joutai,dirt_joutai,wakuban,umaban,kakutei,nyuusen,souha_time,last_3f,ijou,blinker,jockey_code,"
    "jockey_name,tsuukajun,futan,keiryou_funou,bataiju,zougen,tanshou_odds,tanshou_ninkijun,timesa,"
    "ru.record_kubun,jockey_minarai FROM raceuma ru INNER JOIN race r ON r.racecode=ru.racecode WHERE %s  AND "
    "ru.racecode||''<? AND ru.umacode IN(?...)";

}  // namespace ns_uma_profile

namespace {
constexpr int kRunnerRacecode = 12;
constexpr int kPastRacecode = 1, kPastUmacode = 5;
}  // namespace

std::map<std::string, RaceRankRows> readRaceRankRows(const std::vector<std::string>& racecodes)
{
    std::map<std::string, RaceRankRows> out;
    if (racecodes.empty()) return out;
    for (IBPP::Row& row : sqlExecuteList<DbId::JV>(ns_uma_profile::kRankRaceSql, racecodes)) {
        const std::string code = rowText(row, idx_layout::kRankTool.raceRacecode);
        out[code].race = std::move(row);
    }
    for (IBPP::Row& row : sqlExecuteList<DbId::JV>(ns_uma_profile::kRankRunnerSql, racecodes)) {
        const auto it = out.find(rowText(row, kRunnerRacecode));
        if (it != out.end()) it->second.runners.push_back(std::move(row));
    }
    std::erase_if(out, [](const auto& entry) { return entry.second.runners.empty(); });
    if (out.empty()) return out;

    // Unregistered horses share one code: a history read by it is nobody's.
    std::vector<std::string> codes;
    std::set<std::string> seen;
    for (const auto& [racecode, rows] : out)
        for (const IBPP::Row& r : rows.runners) {
            std::string code = rowText(r, idx_layout::kRankTool.runnerUmacode);
            if (isRegisteredUmacode(code) && seen.insert(code).second) codes.push_back(std::move(code));
        }
    const bool jraOnly = getUserSettingLong("RemoveChihouKaigaiSenreki", 0) != 0;
    const wxString sql = wxString::Format(
        ns_uma_profile::kRankPastRunSql,
        jraOnly ? "ru.data_kubun='7'" : "( ru.data_kubun='7' OR ru.data_kubun='A' OR ru.data_kubun='B' )");
    // Every run before the latest race, once; each race then takes the runs before it.
    std::map<std::string, std::vector<IBPP::Row>> runs;
    for (IBPP::Row& row : sqlExecuteList<DbId::JV>(sql.ToStdString(), codes, out.rbegin()->first))
        runs[rowText(row, kPastUmacode)].push_back(std::move(row));
    // Newest first within each horse, sorted here: a sort by the engine costs more than the read.
    for (auto& [code, list] : runs)
        std::stable_sort(list.begin(), list.end(), [](const IBPP::Row& a, const IBPP::Row& b) {
            return rowText(a, kPastRacecode) > rowText(b, kPastRacecode);
        });
    for (auto& [racecode, rows] : out)
        for (const IBPP::Row& r : rows.runners) {
            const auto it = runs.find(rowText(r, idx_layout::kRankTool.runnerUmacode));
            if (it == runs.end() || rows.pastRuns.count(it->first)) continue;
            std::vector<IBPP::Row> before;
            for (const IBPP::Row& run : it->second)
                if (rowText(run, kPastRacecode) < racecode) before.push_back(run);
            if (!before.empty()) rows.pastRuns.emplace(it->first, std::move(before));
        }
    return out;
}

bool readRaceRankRows(const std::string& racecode, RaceRankRows& out)
{
    auto read = readRaceRankRows(std::vector<std::string>{racecode});
    const auto it = read.find(racecode);
    if (it == read.end()) return false;
    out = std::move(it->second);
    return true;
}

void evaluateRaceRank(const RaceRankRows& rows, const std::string& umacode, wxString& adjRank, wxString& avgRank)
{
    evaluateRaceRank(rows, umacode, adjRank, avgRank, IdxContext::current());
}

void evaluateRaceRank(const RaceRankRows& rows, const std::string& umacode, wxString& adjRank, wxString& avgRank,
                      const IdxContext& ctx)
{
    const RaceEvaluation ev = evaluateRace(rows.race, rows.runners, rows.pastRuns, idx_layout::kRankTool, ctx);
    const auto it = ev.summaries.find(umacode);
    if (it == ev.summaries.end()) return;
    adjRank = abcdRankLetter(it->second) + xyzRankLetter(it->second, ctx.settings);
    avgRank = averageRankLetter(it->second, ctx.settings);
}

void ComputeRaceRank(const std::string& umacode, const std::string& racecode, wxString& adjRank, wxString& avgRank)
{
    RaceRankRows rows;
    if (readRaceRankRows(racecode, rows)) evaluateRaceRank(rows, umacode, adjRank, avgRank);
}

UmaRankMap computeUmaRanks(const std::string& umacode, const std::vector<IBPP::Row>& history)
{
    std::vector<std::string> racecodes;
    for (const IBPP::Row& r : history) racecodes.push_back(rowText(r, senreki_col::kRacecode));
    const std::map<std::string, RaceRankRows> races = readRaceRankRows(racecodes);
    // One set of tables and settings for the whole pass.
    const IdxContext ctx = IdxContext::current();
    UmaRankMap ranks;
    for (const std::string& racecode : racecodes) {
        wxString adj, avg;
        const auto it = races.find(racecode);
        if (it != races.end()) evaluateRaceRank(it->second, umacode, adj, avg, ctx);
        ranks[racecode] = {adj, avg};
    }
    return ranks;
}

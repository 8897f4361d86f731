#include "uma_rank_model.h"

#include "dbaccess.h"
#include "idx_rows.h"
#include "race_helpers.h"
#include "sql_list.h"
#include "uma_profile_model.h"
#include "user_setting.h"

#include <algorithm>

namespace ns_uma_profile {

const char* const kRankRaceSql =
    "SELECT racecode,data_kubun,kaisaibi,racenum,kai,nichi,gracecode,rn_hondai,kaizi,grade,shubetsu,race_kigou,"
    "juuryou_shubetsu,jouken,track,kyori,karisaku,touroku_tousuu FROM race r WHERE racecode IN(?...)";

// The race code last: the evaluation reads the runner rows by their first eleven columns.
const char* const kRankRunnerSql =
    "SELECT ru.umacode,ru.umaban,ru.wakuban,ru.uma_kigou,ru.sex,ru.barei,ru.touzai,ru.futan,ru.jockey_minarai,"
    "ru.kakutei,ru.ijou,ru.racecode FROM raceuma ru WHERE racecode IN(?...) ORDER BY racecode,umaban,umaname";

// Each registered runner's earlier runs, found from the race's runner rows
// by the horse index: the runs of the horses of a short list of races, with
// the columns the evaluation reads. The concatenations keep the engine from
// reading the runs by the primary key, which would go through every
// earlier race.
const char* const kRankPastRunSql =
    "SELECT ru.racecode,cur.racecode,ru.umacode,r.track,r.kyori,r.touroku_tousuu,ru.souha_time,ru.last_3f,ru.futan,"
    "ru.ijou,ru.tsuukajun FROM raceuma cur INNER JOIN raceuma ru ON ru.umacode=cur.umacode||'' INNER JOIN race r ON "
    "r.racecode=ru.racecode WHERE cur.umacode<>? AND cur.umacode<>'' AND %s AND ru.racecode||''<cur.racecode AND "
    "cur.racecode IN(?...)";

}  // namespace ns_uma_profile

namespace {
constexpr int kRunnerRacecode = 12;
constexpr int kPastRacecode = 1, kPastForRace = 2, kPastUmacode = 3;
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
    const bool jraOnly = getUserSettingLong("RemoveChihouKaigaiSenreki", 0) != 0;
    const wxString sql = wxString::Format(
        ns_uma_profile::kRankPastRunSql,
        jraOnly ? "ru.data_kubun='7'" : "( ru.data_kubun='7' OR ru.data_kubun='A' OR ru.data_kubun='B' )");
    std::vector<std::string> read;
    for (const auto& [racecode, rows] : out) read.push_back(racecode);
    for (IBPP::Row& row :
         sqlExecuteList<DbId::JV>(sql.ToStdString(), read, std::string(kNoRegistrationUmacode))) {
        const auto it = out.find(rowText(row, kPastForRace));
        if (it != out.end()) it->second.pastRuns[rowText(row, kPastUmacode)].push_back(std::move(row));
    }
    // Newest first, sorted here: a sort by the engine costs more than the read.
    for (auto& [racecode, rows] : out)
        for (auto& [code, list] : rows.pastRuns)
            std::stable_sort(list.begin(), list.end(), [](const IBPP::Row& a, const IBPP::Row& b) {
                return rowText(a, kPastRacecode) > rowText(b, kPastRacecode);
            });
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

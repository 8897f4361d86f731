/*
 * Builds and holds one race's card data: Load reads the header and runners (from the regular or
 * the special-entry tables), then the past runs of the registered horses, and ApplyKesiUma filters
 * out the horses marked -9999 when the setting hides them and feeds the rest to evaluateRace for
 * the indices, summaries and race measures. Load must therefore run before ApplyKesiUma,
 * HeaderTexts and the orders; LoadOdds is separate and keeps the last odds read. Alongside are
 * free helpers the card's cells use (age, popularity, body weight, rests), the choice of real-time
 * fetches, the header's texts, the runner sort orders and the mark reads and writes.
 */
#include "race_card_model.h"

#include "dbaccess.h"
#include "idx_rows.h"
#include "idx_tables.h"
#include "jvcode.h"
#include "task_process.h"
#include "race_helpers.h"
#include "sql_list.h"
#include "text_convert.h"
#include "user_setting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace racecard_sql {

// The other_places subquery joins, with an empty separator, the codes of the races with the same
// date and race number at places '01' to '10' other than this one. Load cuts that text into
// 12-character codes, and up to six of them fit the varchar(72).
const char* const kHeader =
    "SELECT racecode,data_kubun,kaisaibi,kai,nichi,racenum,gracecode,rn_hondai,grade,shubetsu,race_kigou,"
    "juuryou_shubetsu,jouken,track,bc_track,kyori,bc_kyori,karisaku,honshoukin,fukashoukin,hassou_zikoku,"
    "bc_hassou_zikoku,touroku_tousuu,tenkou,siba_joutai,dirt_joutai,( SELECT CAST( list(other.racecode,'' ) AS "
    "varchar(72) ) FROM race other WHERE other.kaisaibi=r.kaisaibi AND other.racenum=r.racenum AND ( other.place "
    "BETWEEN '01' AND '10' ) AND other.place<>r.place ) AS other_places,lap, race_first3f, race_first4f, "
    "race_last3f, race_last4f, corner1, shuukai1, tsuukajun1, corner2, shuukai2, tsuukajun2, corner3, shuukai3, "
    "tsuukajun3, corner4, shuukai4, tsuukajun4,record_kubun FROM race r WHERE racecode=?";
// Same column order as kHeader, with NULL for what the special-entry table lacks and kigou
// renamed, so the header_col indices read either query.
const char* const kHeaderTokubetsu =
    "SELECT racecode,data_kubun,kaisaibi,kai,nichi,racenum,gracecode,rn_hondai,grade,shubetsu,kigou AS race_kigou,"
    "juuryou_shubetsu,jouken,track,NULL AS bc_track,kyori,NULL AS bc_kyori,karisaku,NULL AS honshoukin,NULL AS "
    "fukashoukin,NULL AS hassou_zikoku,NULL AS bc_hassou_zikoku,touroku_tousuu,NULL AS tenkou,NULL AS "
    "siba_joutai,NULL AS dirt_joutai,( SELECT CAST( list(other.racecode,'' ) AS varchar(72) ) FROM tokubetsu other "
    "WHERE other.kaisaibi=r.kaisaibi AND other.racenum=r.racenum AND ( other.place BETWEEN '01' AND '10' ) AND "
    "other.place<>r.place ) AS other_places,NULL AS lap, NULL AS race_first3f,NULL AS  race_first4f,NULL AS "
    "race_last3f, NULL AS race_last4f, NULL AS corner1, NULL AS shuukai1, NULL AS tsuukajun1, NULL AS corner2, NULL "
    "AS shuukai2, NULL AS tsuukajun2, NULL AS corner3, NULL AS shuukai3, NULL AS tsuukajun3, NULL AS corner4, NULL "
    "AS shuukai4, NULL AS tsuukajun4,NULL AS record_kubun FROM tokubetsu r WHERE racecode=?";
// Column order is the runner_col layout; rows come by horse number, then name.
const char* const kRunners =
    "SELECT ru.umacode,ru.umaban,ru.wakuban,ru.umaname,ru.uma_kigou,ru.sex,ru.keiro,ru.barei,ru.touzai,"
    "ru.trainer_code,ru.trainer_name,ru.owner_code,ru.owner_name,ru.fukuiro,ru.futan,ru.bc_futan,ru.blinker,"
    "ru.jockey_code,ru.jockey_name,ru.bc_jockey_code,ru.bc_jockey_name,ru.jockey_minarai,ru.bc_jockey_minarai,"
    "tanshou_ninkijun,ru.keiryou_funou,ru.bataiju,ru.zougen,( SELECT yurai FROM yurai y WHERE "
    "y.umacode=ru.umacode ) AS yurai, u.birthday,u.breeder_code,u.breeder_name ,u.f_hanshoku_code,"
    "u.m_hanshoku_code,u.mf_hanshoku_code,u.mm_hanshoku_code,u.f_hanshoku_name,u.m_hanshoku_name,"
    "u.mf_hanshoku_name,u.mm_hanshoku_name,ru.kakutei,ru.ijou,ru.souha_time,ru.chakusa,ru.tsuukajun,ru.last_3f,"
    "ru.kakutoku_honshoukin,ru.kakutoku_fukashoukin,ru.timesa FROM raceuma ru LEFT JOIN uma u ON "
    "u.umacode=ru.umacode WHERE racecode=? ORDER BY umaban,umaname";
// renban stands in for the horse number and wakuban is always 0, which makes Load number these
// runners provisionally. A weight of 0 falls back to the horse's weight in its latest earlier
// race, then to 550; the jockey is likewise taken from that latest earlier race. Result columns
// are NULL.
const char* const kRunnersTokubetsu =
    "SELECT ru.umacode,ru.renban AS umaban,0 AS wakuban,ru.umaname,ru.kigou AS uma_kigou,ru.sex,u.keiro, 0 AS "
    "barei,ru.touzai,ru.trainer_code,ru.trainer_name,u.owner_code,u.owner_name,NULL AS fukuiro,COALESCE( CASE "
    "ru.futan WHEN 0 THEN NULL ELSE ru.futan END , (SELECT futan FROM raceuma fru WHERE ru.umacode<>'0000000000' "
    "AND fru.racecode=( SELECT max(racecode) FROM raceuma mru WHERE mru.racecode||''<ru.racecode AND "
    "mru.umacode=ru.umacode ) AND fru.umacode=ru.umacode ) , 550 ),NULL AS bc_futan,NULL AS blinker,(SELECT "
    "jockey_code FROM raceuma jr WHERE ru.umacode<>'0000000000' AND jr.racecode=(SELECT max(racecode) FROM raceuma "
    "mjr WHERE mjr.racecode||''<ru.racecode AND mjr.umacode=ru.umacode) AND jr.umacode=ru.umacode) AS "
    "jockey_code,(SELECT jockey_name FROM raceuma jr WHERE ru.umacode<>'0000000000' AND jr.racecode=(SELECT "
    "max(racecode) FROM raceuma mjr WHERE mjr.racecode||''<ru.racecode AND mjr.umacode=ru.umacode) AND "
    "jr.umacode=ru.umacode) AS jockey_name,NULL AS bc_jockey_code,NULL AS bc_jockey_name,0 AS jockey_minarai,NULL "
    "AS bc_jockey_minarai,NULL AS tanshou_ninkijun,NULL AS keiryou_funou,NULL AS bataiju,NULL AS zougen,( SELECT "
    "yurai FROM yurai y WHERE y.umacode=ru.umacode ) AS yurai, u.birthday,u.breeder_code,u.breeder_name "
    ",u.f_hanshoku_code,u.m_hanshoku_code,u.mf_hanshoku_code,u.mm_hanshoku_code,u.f_hanshoku_name,"
    "u.m_hanshoku_name,u.mf_hanshoku_name,u.mm_hanshoku_name,NULL AS kakutei,NULL AS ijou,NULL AS souha_time,NULL "
    "AS chakusa,NULL AS tsuukajun,NULL AS last_3f,NULL AS kakutoku_honshoukin,NULL AS kakutoku_fukashoukin,NULL AS "
    "timesa FROM tokubetsuuma ru LEFT JOIN uma u ON u.umacode=ru.umacode WHERE racecode=? ORDER BY renban";
// "||''" keeps the engine off the race code's range: the field's few horses
// are found by their code, not every earlier race probed for them.
const char* const kPastRuns =
    "SELECT r.racecode,r.kaisaibi,umacode,rn_3,jouken,grade,track,kyori,touroku_tousuu,siba_joutai,dirt_joutai,"
    "wakuban,umaban,kakutei,nyuusen,souha_time,last_3f,ijou,blinker,jockey_code,jockey_name,tsuukajun,futan,"
    "keiryou_funou,bataiju,zougen,tanshou_odds,tanshou_ninkijun,timesa,ru.record_kubun FROM raceuma ru INNER JOIN "
    "race r ON r.racecode=ru.racecode WHERE %s  AND ru.racecode||''<? AND ru.umacode IN(?...) ORDER BY "
    "ru.racecode DESC";
// Column 1 is the horse code; ibppGet indices are 1-based, as ReadPastRuns' column 3 (umacode)
// also shows.
const char* const kKesiUma = "SELECT umacode FROM yosou_sirusi WHERE racecode=? AND id=-9999";

}  // namespace racecard_sql

// Only stores the code and mode; nothing is read until Load.
RaceCardModel::RaceCardModel(std::string racecode, bool tokubetsu)
    : racecode_(std::move(racecode)), tokubetsu_(tokubetsu)
{
}

// Returns false, leaving every member as it was, when the race has no header row.
bool RaceCardModel::Load()
{
    const auto headers = sqlExecute<DbId::JV>(tokubetsu_ ? racecard_sql::kHeaderTokubetsu : racecard_sql::kHeader,
                                              racecode_);
    if (headers.empty()) return false;
    header_ = headers.front();
    otherCourseRaces_.clear();
    // A list of 24 characters yields two codes; a trailing piece shorter than 12 is dropped.
    if (!header_->IsNull(header_col::kOtherPlaces)) {
        const std::string others = ibppGet<std::string>(header_, header_col::kOtherPlaces);
        for (size_t at = 0; at + 12 <= others.size(); at += 12) otherCourseRaces_.push_back(others.substr(at, 12));
    }
    ReadRunners(tokubetsu_ ? racecard_sql::kRunnersTokubetsu : racecard_sql::kRunners);
    provisional_.clear();
    // One runner with a NULL or 0 frame number is enough to mark the whole field undecided.
    umabanUndecided_ = false;
    for (const IBPP::Row& r : runners_)
        if (r->IsNull(runner_col::kWakuban) || ibppGet<int>(r, runner_col::kWakuban) == 0) umabanUndecided_ = true;
    // Each runner is numbered by its position in the query's order, keyed by name: the third row
    // gets 3. A name that appears twice keeps the later position.
    if (umabanUndecided_)
        for (size_t i = 0; i < runners_.size(); ++i)
            provisional_[ibppGetWxString(runners_[i], runner_col::kUmaname)] = static_cast<int>(i) + 1;
    // Needs runners_ already read, since the horse codes come from it.
    ReadPastRuns();
    return true;
}

// Reads only the regular tables and replaces header_ and runners_ together, only when a header row
// exists; past runs, other-course races and provisional numbers stay as they were.
bool RaceCardModel::Reload()
{
    const auto headers = sqlExecute<DbId::JV>(racecard_sql::kHeader, racecode_);
    if (headers.empty()) return false;
    auto runners = sqlExecute<DbId::JV>(racecard_sql::kRunners, racecode_);
    header_ = headers.front();
    runners_ = std::move(runners);
    return true;
}

void RaceCardModel::ReadRunners(const char* sql) { runners_ = sqlExecute<DbId::JV>(sql, racecode_); }

void RaceCardModel::ReadPastRuns()
{
    // The map is emptied first so a field with no registered horse ends with no past runs.
    pastRuns_.clear();
    // Unregistered horses share one code: their histories are not theirs.
    std::vector<std::string> codes;
    std::set<std::string> seen;
    for (const IBPP::Row& r : runners_) {
        std::string code = ibppGet<std::string>(r, runner_col::kUmacode);
        // seen keeps each code once while codes keeps the runners' order.
        if (isRegisteredUmacode(code) && seen.insert(code).second) codes.push_back(std::move(code));
    }
    if (codes.empty()) return;
    // The setting chooses the data_kubun filter that fills the query's %s.
    const bool jraOnly = getUserSettingLong("RemoveChihouKaigaiSenreki", 0) != 0;
    const wxString sql = wxString::Format(
        racecard_sql::kPastRuns,
        jraOnly ? "ru.data_kubun='7'" : "( ru.data_kubun='7' OR ru.data_kubun='A' OR ru.data_kubun='B' )");
    // The horse codes fill IN(?...) and the race code bounds the runs to earlier races; the
    // query's DESC order leaves each horse's list newest first, grouped by column 3 (umacode).
    for (IBPP::Row& row : sqlExecuteList<DbId::JV>(sql.ToStdString(), codes, racecode_))
        pastRuns_[ibppGet<std::string>(row, 3)].push_back(std::move(row));
}

bool RaceCardModel::HidesKesiUma() const
{
    // The defaults differ: the special-entry card hides ruled-out horses unless the setting says
    // no, the standard card shows them unless it says yes.
    return tokubetsu_ ? getUserSettingLong("TokubetsuKesiUmaInvisible", 1) != 0
                      : getUserSettingLong("DenmaKesiUmaInvisible", 0) != 0;
}

void RaceCardModel::ApplyKesiUma()
{
    // taken_ starts as the full field on every call, so clearing the setting brings hidden horses
    // back.
    taken_ = runners_;
    if (HidesKesiUma()) {
        std::set<std::string> kesi;
        for (const IBPP::Row& r : sqlExecute<DbId::User>(racecard_sql::kKesiUma, racecode_))
            kesi.insert(ibppGet<std::string>(r, 1));
        std::erase_if(taken_, [&](const IBPP::Row& r) {
            return kesi.count(ibppGet<std::string>(r, runner_col::kUmacode)) > 0;
        });
    }
    // Without a header the indices, summaries and measures keep their previous values.
    if (!header_) return;
    // Only the shown runners are evaluated, so a hidden horse changes no index or field measure.
    RaceEvaluation ev = evaluateRace(header_, taken_, pastRuns_, idx_layout::kRaceCard);
    indices_ = std::move(ev.indices);
    summaries_ = std::move(ev.summaries);
    measures_ = ev.measures;
}

void RaceCardModel::LoadOdds()
{
    // Special-entry races never have odds.
    if (tokubetsu_) return;
    // A failed read keeps the odds read before.
    if (OddsRowPtr odds = readRaceOdds(racecode_)) odds_ = std::move(odds);
}

UmaIdxSummary RaceCardModel::SummaryOf(const std::string& umacode) const
{
    // An unknown code yields a default summary rather than an error.
    const auto it = summaries_.find(umacode);
    return it == summaries_.end() ? UmaIdxSummary{} : it->second;
}

int RaceCardModel::DisplayUmaban(const IBPP::Row& runner) const
{
    // The real number is used only when both the horse and frame numbers are set; otherwise the
    // provisional number by name, or the raw number when the name is not there.
    const int umaban = ibppGet<int>(runner, runner_col::kUmaban);
    if (umaban != 0 && ibppGet<int>(runner, runner_col::kWakuban) != 0) return umaban;
    const auto it = provisional_.find(ibppGetWxString(runner, runner_col::kUmaname));
    return it == provisional_.end() ? umaban : it->second;
}

int RaceCardModel::DisplayWakuban(const IBPP::Row& runner) const
{
    // A missing frame is computed from the size of the whole field (runners_, hidden horses
    // included) and the displayed number.
    const int wakuban = ibppGet<int>(runner, runner_col::kWakuban);
    if (wakuban != 0) return wakuban;
    return calcWakuban(static_cast<int>(runners_.size()), DisplayUmaban(runner));
}

int runnerAge(const IBPP::Row& runner, const std::string& racecode)
{
    // A stored age wins; special-entry rows always store 0 and fall through.
    const int barei = ibppGet<int>(runner, runner_col::kBarei);
    if (barei != 0) return barei;
    const std::string code = ibppGet<std::string>(runner, runner_col::kUmacode);
    // The horse code's first four digits are read as its birth year and subtracted from the race
    // code's; a short code or a non-positive year gives 0.
    const int birthYear = code.size() >= 4 ? std::atoi(code.substr(0, 4).c_str()) : 0;
    if (birthYear <= 0 || racecode.size() < 4) return 0;
    return std::atoi(racecode.substr(0, 4).c_str()) - birthYear;
}

int runnerPopularity(int ninki, const OddsRow* odds, int umaban, int fieldSize)
{
    // The official rank wins; without it and without odds the 0 goes back unchanged.
    if (ninki != 0 || !odds) return ninki;
    const int32_t own = odds->GetTanshouOdds(umaban);
    // Odds under 10 count as no odds, both for this horse (giving 0) and for the others below.
    if (own < 10) return 0;
    // Never past the win array's end, whatever the header says.
    const int last = std::min(fieldSize, 28);
    int lower = 0;
    for (int i = 1; i <= last; ++i) {
        const int32_t v = odds->GetTanshouOdds(i);
        // Only strictly lower odds count, so ties share a rank: own 35 with others at 20 and 30
        // gives 3.
        if (v >= 10 && v < own) ++lower;
    }
    return 1 + lower;
}

bool amongThreeLowestTenkai(float value, const UmaIdxSummaryMap& summaries)
{
    // A missing value (-9999) is never among the lowest, and missing values of others are skipped.
    if (value == -9999.0f) return false;
    int lower = 0;
    for (const auto& [code, s] : summaries)
        if (s.tenkaiSihyou != -9999.0f && s.tenkaiSihyou < value) ++lower;
    // True when at most two others are strictly lower, so ties can make more than three horses
    // qualify; the horse's own summary never counts against it.
    return lower <= 2;
}

std::pair<wxString, wxString> bataijuTexts(const IBPP::Row& r)
{
    // The first text is the weight, the second its change; a NULL weight gives two empty texts.
    if (r->IsNull(runner_col::kBataiju)) return {};
    if (ibppGet<std::string>(r, runner_col::kKeiryouFunou) == "1") return {u8("計不"), wxString()};
    const int weight = ibppGet<int>(r, runner_col::kBataiju);
    // Weights outside 0 to 998 show nothing.
    if (weight < 0 || weight > 998) return {};
    wxString change;
    if (!r->IsNull(runner_col::kZougen)) {
        const int z = ibppGet<int>(r, runner_col::kZougen);
        // 999 in the change column shows 計不; 480 with +6 gives "480" and "+6", 0 gives "±0", -4
        // gives "-4".
        change = z == 999 ? u8("計不") : z > 0 ? wxString::Format("+%d", z) : z == 0 ? u8("±0") : wxString::Format("%d", z);
    }
    return {wxString::Format("%d", weight), change};
}

bool isLongRest(const IBPP::Date& newer, const IBPP::Date& older, int thresholdDays)
{
    // GetDate is a day count, so this is the difference in days; reaching the threshold exactly
    // counts as a long rest.
    return newer.GetDate() - older.GetDate() >= thresholdDays;
}

// ---------------------------------------------------------------- real-time

std::vector<SokuhouPair> bataijuSeisekiFetchPairs(const IBPP::Row& header, const wxDateTime& now)
{
    // Each pair is a spec code with its key; which pairs go out depends on the race's data stage
    // and how near its post time is.
    std::vector<SokuhouPair> out;
    const std::string stage = ibppGet<std::string>(header, header_col::kDataKubun);
    // Only a single-character stage from "2" to "5" asks for anything; the size check rules out
    // longer texts that compare inside that range.
    if (stage < "2" || stage > "5" || stage.size() != 1) return out;
    const std::string racecode = ibppGet<std::string>(header, header_col::kRacecode);
    // Keyed by the first eight characters of the race code, the same part HeaderTexts uses as the
    // date.
    out.emplace_back("0B14", racecode.substr(0, 8));
    if (header->IsNull(header_col::kHassou)) return out;
    const IBPP::Timestamp post = ibppGet<IBPP::Timestamp>(header, header_col::kHassou);
    int py = 0, pm = 0, pd = 0, ph = 0, pmin = 0, ps = 0;
    post.GetDate(py, pm, pd);
    post.GetTime(ph, pmin, ps);
    const long postDay = IBPP::Date(py, pm, pd).GetDate();
    // wxDateTime months are 0-based, hence the +1 to match the IBPP date.
    const long today = IBPP::Date(now.GetYear(), now.GetMonth() + 1, now.GetDay()).GetDate();
    const int postMinute = ph * 60 + pmin, nowMinute = now.GetHour() * 60 + now.GetMinute();
    const int ahead = postMinute - nowMinute;
    // From 99 minutes before the post time to 29 minutes after it, on race day: post at 925
    // minutes with now at 840 gives 85 and qualifies.
    if (today == postDay && ahead >= -29 && ahead <= 99) out.emplace_back("0B11", racecode);
    // Any later day, or race day past the post minute; at the post minute itself only the previous
    // pair is added.
    if (today > postDay || (today == postDay && nowMinute > postMinute)) out.emplace_back("0B12", racecode);
    return out;
}

bool sokuhouConcernsRace(const std::string& data, const std::string& racecode)
{
    // Tokens are cut at every single space, so two spaces in a row give an empty token.
    std::vector<std::string> tokens;
    size_t start = 0;
    for (;;) {
        const size_t space = data.find(' ', start);
        tokens.push_back(data.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    static const std::set<std::string> specs = {"0B14", "0B12", "0B11", "0B30"};
    // A race is concerned when a listed spec code is followed by a key of at most 12 characters
    // that starts the race code; an eight-character key matches every race sharing those first
    // eight characters.
    for (size_t k = 0; k + 1 < tokens.size(); ++k) {
        const std::string& key = tokens[k + 1];
        if (specs.count(tokens[k]) && key.size() <= 12 && racecode.compare(0, key.size(), key) == 0) return true;
    }
    return false;
}

// ---------------------------------------------------------------- header

namespace {

// The JV code tables hold wide strings.
wxString w(const std::wstring& s) { return wxString(s); }

wxString formatHundredths(float v) { return wxString::Format("%0.2f", v); }

}  // namespace

wxString formatFieldAverage(float a, float e)
{
    const bool hasA = a != -9999.0f, hasE = e != -9999.0f;
    const wxString diff =
        hasA && hasE ? formatHundredths(static_cast<float>(std::lround(a * 100.0) - std::lround(e * 100.0)) / 100.0f)
                     : wxString("---");
    // A missing value (-9999) prints "---", and then the difference prints "---" as well.
    return wxString::Format(u8("先行指数平均 : %s ( %s ) %s"), hasA ? formatHundredths(a) : wxString("---"),
                            hasE ? formatHundredths(e) : wxString("---"), diff);
}

RaceHeaderTexts RaceCardModel::HeaderTexts() const
{
    RaceHeaderTexts t;
    // Without a header every text stays empty.
    if (!header_) return t;
    // The race code's characters 8 and 9 are the place code, 10 and 11 the race number, read with
    // atoi so "05" shows as "5R".
    const JVCodeRecord place = getJVCodePlace(racecode_.substr(8, 2));
    t.course = w(place.name3);
    t.raceNumber = wxString::Format("%dR", std::atoi(racecode_.substr(10, 2).c_str()));
    const std::string stage = ibppGet<std::string>(header_, header_col::kDataKubun);
    // Stage "9" shows 中止 in red; otherwise a NULL post time shows "--:--", and a set time turns
    // red when bc_hassou_zikoku is not NULL.
    if (stage == "9") {
        t.postTime = u8("中止");
        t.postTimeColour = RaceHeaderTexts::PostTimeColour::Red;
    } else if (header_->IsNull(header_col::kHassou)) {
        t.postTime = "--:--";
    } else {
        int h = 0, m = 0, s = 0;
        ibppGet<IBPP::Timestamp>(header_, header_col::kHassou).GetTime(h, m, s);
        t.postTime = wxString::Format("%d:%02d", h, m);
        t.postTimeColour = header_->IsNull(header_col::kBcHassou) ? RaceHeaderTexts::PostTimeColour::Black
                                                                  : RaceHeaderTexts::PostTimeColour::Red;
    }
    t.trackCode = ibppGet<std::string>(header_, header_col::kTrack);
    const JVCodeTrackRecord track = getJVCodeTrack(t.trackCode);
    // Track name, distance in metres, and (外) when the track record's uchi_soto is 2.
    t.track = wxString::Format("%s%dm%s", w(track.name4), ibppGet<int>(header_, header_col::kKyori),
                               track.uchi_soto == 2 ? u8("(外)") : wxString());

    const std::string gradeCode = ibppGet<std::string>(header_, header_col::kGrade);
    const JVCodeRecord grade = getJVCodeGrade(gradeCode);
    t.raceName = ibppGetWxString(header_, header_col::kHondai);
    // Only grade codes in this set add the grade's name in brackets.
    static const std::set<std::string> named = {"A", "B", "C", "D", "F", "G", "H", "L"};
    if (named.count(grade.code)) t.raceName += "(" + w(grade.name1) + ")";
    // The special-entry prefix takes precedence over the undecided-numbers one.
    if (tokubetsu_) t.raceName = u8("【特別登録馬】") + t.raceName;
    else if (umabanUndecided_) t.raceName = u8("【馬番決定前】") + t.raceName;

    const std::string date = racecode_.substr(0, 8);
    const std::string shubetsuCode = ibppGet<std::string>(header_, header_col::kShubetsu);
    const std::string joukenCode = ibppGet<std::string>(header_, header_col::kJouken);
    const JVCodeRecord shubetsu = getJVCodeShubetsu(shubetsuCode);
    const JVCodeRecord jouken = getJVCodeJouken(joukenCode, date);
    const JVCodeRaceKigouRecord kigou = getJVCodeRaceKigou(ibppGet<std::string>(header_, header_col::kRaceKigou));
    t.conditions = wxString::Format("%s%s %s %s", w(shubetsu.name3), w(jouken.name2),
                                    w(getJVCodeJuryou(ibppGet<std::string>(header_, header_col::kJuuryou)).name1),
                                    w(kigou.name1));

    const std::string placeCode = racecode_.substr(8, 2);
    // Shubetsu codes "11" and "12" have no level index.
    const int32_t v = (shubetsuCode == "11" || shubetsuCode == "12")
                          ? kNoIdx
                          : getLevelIdx(placeCode, track, kigou, joukenCode, gradeCode);
    const int32_t l = measures_.raceLevel;
    // The difference is shown only when both the race's level and the class's level exist.
    const int32_t diff = (l == kNoIdx || v == kNoIdx) ? kNoIdx : l - v;
    t.level = wxString::Format("LEVEL : %s/%s (%s)", formatIdxValue(l), formatIdxValue(v), formatIdxValue(diff));

    const SlowPaceCheck slow = getSlowPaceCheck(racecode_, joukenCode, gradeCode);
    t.slowPace = wxString::Format("SLOW : %s/%s", formatIdxValue(slow.siba), formatIdxValue(slow.dirt));
    // Lets the header mark a slow-pace check that was changed.
    t.slowPaceOverridden = slow.modified;

    const float e = getClassIdxForDistance(placeCode, shubetsuCode, track, kigou, joukenCode, gradeCode,
                                           ibppGet<int>(header_, header_col::kKyori));
    t.fieldAverage = formatFieldAverage(measures_.senkoAve, e);

    const JVCodeRecord weather = getJVCodeWeather(ibppGet<std::string>(header_, header_col::kTenkou));
    if (!weather.name1.empty()) t.weather = u8("天候: ") + w(weather.name1);
    const JVCodeRecord going = getBabaJoutai(track, ibppGet<std::string>(header_, header_col::kSiba),
                                             ibppGet<std::string>(header_, header_col::kDirt));
    if (!going.name1.empty()) t.going = u8("馬場: ") + w(going.name1);
    // Stages "6", "7" and "9" disable the result fetch.
    t.disableResultFetch = stage == "6" || stage == "7" || stage == "9";
    return t;
}

// ---------------------------------------------------------------- orders

namespace {

// Shorthands for the typed column reads used by the orders below.
std::string text(const IBPP::Row& r, int col) { return ibppGet<std::string>(r, col); }
int num(const IBPP::Row& r, int col) { return ibppGet<int>(r, col); }

// An order by a key: a before b when key(a) < key(b).
template <class K>
class KeyOrder : public RunnerOrder {
public:
    using KeyOf = std::function<K(const IBPP::Row&)>;
    // key must outlive the order; every caller here passes a string literal.
    KeyOrder(const char* key, bool descending, KeyOf keyOf) : key_(key), descending_(descending), keyOf_(std::move(keyOf)) {}
    const char* Key() const override { return key_; }
    bool DefaultDescending() const override { return descending_; }
    // Always ascending; DefaultDescending only tells the sorter which direction to start in.
    bool Compare(const IBPP::Row& a, const IBPP::Row& b) const override { return keyOf_(a) < keyOf_(b); }

private:
    const char* key_;
    bool descending_;
    KeyOf keyOf_;
};

// K is given explicitly so lambdas and plain functions convert to the std::function.
template <class K>
std::unique_ptr<RunnerOrder> keyOrder(const char* key, bool descending, std::function<K(const IBPP::Row&)> keyOf)
{
    return std::make_unique<KeyOrder<K>>(key, descending, std::move(keyOf));
}

// Numbered runners first by number, then the others by name.
using UmabanKey = std::tuple<int, int, wxString>;
UmabanKey umabanKey(const IBPP::Row& r)
{
    const int umaban = num(r, runner_col::kUmaban);
    // Horse 3 gives {0,3,""}; a runner without number gives {1,0,name}, so all of them follow the
    // numbered ones, by name.
    if (umaban != 0) return {0, umaban, wxString()};
    return {1, 0, ibppGetWxString(r, runner_col::kUmaname)};
}

// Prepare must run before the sort: it reads the race's marks with their master weights from the
// user database.
class SirusiOrder : public RunnerOrder {
public:
    explicit SirusiOrder(const RaceCardModel& model) : model_(model) {}
    const char* Key() const override { return "Sirusi"; }
    void Prepare() override
    {
        weights_.clear();
        for (const IBPP::Row& r : sqlExecute<DbId::User>(
                 "SELECT s.umacode,m.weight FROM yosou_sirusi s INNER JOIN yosou_sirusi_master m ON s.id=m.id WHERE "
                 "s.racecode=?",
                 model_.Racecode()))
            weights_[text(r, 1)] = num(r, 2);
    }
    bool Compare(const IBPP::Row& a, const IBPP::Row& b) const override
    {
        // A race without marks sorts plainly by horse number.
        if (weights_.empty()) return umabanKey(a) < umabanKey(b);
        return key(a) < key(b);
    }

private:
    std::tuple<long long, UmabanKey> key(const IBPP::Row& r) const
    {
        const auto it = weights_.find(text(r, runner_col::kUmacode));
        // Marked horses compare by weight alone, so equal weights compare equal and the sorter
        // decides their order.
        if (it != weights_.end()) return {it->second, UmabanKey{}};
        // Unmarked horses get 90000 plus their number, so they follow every marked horse whose
        // weight stays below 90000.
        return {90000LL + num(r, runner_col::kUmaban), umabanKey(r)};
    }
    const RaceCardModel& model_;
    std::map<std::string, int> weights_;
};

class SpeedIdxOrder : public RunnerOrder {
public:
    explicit SpeedIdxOrder(const RaceCardModel& model) : model_(model) {}
    const char* Key() const override { return "SpeedIdx"; }
    bool DefaultDescending() const override { return true; }
    // Values are computed once per Prepare, for every runner in Runners(), hidden or not.
    void Prepare() override
    {
        values_.clear();
        // Without a header the map stays empty and every runner compares as kNoIdx.
        if (!model_.Header()) return;
        const JVCodeTrackRecord track = getJVCodeTrack(text(model_.Header(), header_col::kTrack));
        const int kyori = num(model_.Header(), header_col::kKyori);
        for (const IBPP::Row& r : model_.Runners()) {
            SpeedIdxResult res;
            calcSpeedIdx(res, model_.Racecode(), track, kyori, r, idx_layout::kRaceCardRunner);
            adjustSpeedIdxByFutan(res, num(r, runner_col::kFutan));
            // The index is computed, adjusted by the runner's weight, then the one to show is
            // selected; it is keyed by the row object's address.
            values_[r.get()] = selectSpeedIdx(res);
        }
    }
    bool Compare(const IBPP::Row& a, const IBPP::Row& b) const override { return value(a) < value(b); }

private:
    int32_t value(const IBPP::Row& r) const
    {
        const auto it = values_.find(r.get());
        // A row not in Runners() at Prepare gets kNoIdx.
        return it == values_.end() ? kNoIdx : it->second;
    }
    const RaceCardModel& model_;
    std::map<const void*, int32_t> values_;
};

int birthYear(const IBPP::Row& r)
{
    const std::string code = text(r, runner_col::kUmacode);
    const int year = code.size() >= 4 ? std::atoi(code.substr(0, 4).c_str()) : 0;
    // A code without a year gives 9999; under Nenrei's negated key that sorts first.
    return year == 0 ? 9999 : year;
}

bool bataijuOutOfRange(const IBPP::Row& r)
{
    // Under 100 or over 998, in which case the weight and change orders put the runner last with
    // 9999.
    const int b = num(r, runner_col::kBataiju);
    return b < 100 || b > 998;
}

// The corners from the last, "00" as 99; a text without four corners last.
std::tuple<int, std::string> tsuukajunKey(const IBPP::Row& r)
{
    const std::string t = text(r, runner_col::kTsuukajun);
    // Fewer than eight characters means not four corners, and such texts sort after all others.
    if (t.size() < 8) return {1, std::string()};
    std::string key;
    // Corners are read from the last: "01020304" becomes "04030201", with "00" as "99" so a
    // missing position sorts after every real one.
    for (size_t at : {6u, 4u, 2u, 0u}) {
        const std::string piece = t.substr(at, 2);
        key += piece == "00" ? "99" : piece;
    }
    return {0, key};
}

}  // namespace

std::vector<std::unique_ptr<RunnerOrder>> makeRunnerOrders(const RaceCardModel& model)
{
    // The orders keep a pointer or reference to the model, which must outlive them.
    const RaceCardModel* m = &model;
    auto summary = [m](const IBPP::Row& r) { return m->SummaryOf(text(r, runner_col::kUmacode)); };
    std::vector<std::unique_ptr<RunnerOrder>> out;
    out.push_back(keyOrder<UmabanKey>("Umaban", false, umabanKey));
    out.push_back(std::make_unique<SirusiOrder>(model));
    out.push_back(keyOrder<wxString>("UmaName", false, [](const IBPP::Row& r) { return ibppGetWxString(r, runner_col::kUmaname); }));
    out.push_back(keyOrder<int>("Nenrei", false, [](const IBPP::Row& r) { return -birthYear(r); }));
    out.push_back(keyOrder<int>("Futan", false, [](const IBPP::Row& r) { return num(r, runner_col::kFutan); }));
    out.push_back(keyOrder<std::tuple<int, int, wxString>>("TanshouOdds", false, [m](const IBPP::Row& r) {
        // Without odds every runner gets {0,0,name}, which orders by name.
        if (!m->Odds()) return std::tuple<int, int, wxString>{0, 0, ibppGetWxString(r, runner_col::kUmaname)};
        const int ninki = num(r, runner_col::kNinki);
        // Official ranks come first by rank; the rest follow under 999, by odds, with odds under
        // 10 last as 99999.
        if (ninki != 0) return std::tuple<int, int, wxString>{ninki, 0, wxString()};
        const int32_t odds = m->Odds()->GetTanshouOdds(num(r, runner_col::kUmaban));
        return std::tuple<int, int, wxString>{999, odds < 10 ? 99999 : odds, wxString()};
    }));
    out.push_back(keyOrder<float>("TenkaiSihyou", false, [summary](const IBPP::Row& r) {
        const float v = summary(r).tenkaiSihyou;
        // A missing value (-9999) sorts last as 9999.
        return v == -9999.0f ? 9999.0f : v;
    }));
    // This order and the next start descending, highest index first.
    out.push_back(keyOrder<int32_t>("AdjABCD", true, [summary](const IBPP::Row& r) { return summary(r).lastAdjSpeedIdx; }));
    out.push_back(keyOrder<int32_t>("Average", true, [summary](const IBPP::Row& r) { return selectAverageIdx(summary(r)); }));
    out.push_back(keyOrder<int>("Bataiju", false, [](const IBPP::Row& r) {
        return bataijuOutOfRange(r) ? 9999 : num(r, runner_col::kBataiju);
    }));
    out.push_back(keyOrder<int>("Zougen", false, [](const IBPP::Row& r) {
        return bataijuOutOfRange(r) ? 9999 : num(r, runner_col::kZougen);
    }));
    out.push_back(keyOrder<int>("Chakujun", false, [](const IBPP::Row& r) {
        const int k = num(r, runner_col::kKakutei);
        // A runner without a finishing position sorts last.
        return k == 0 ? 9999 : k;
    }));
    out.push_back(keyOrder<std::tuple<int, int>>("Birthday", false, [](const IBPP::Row& r) {
        // A missing birthday sorts after every known one.
        if (r->IsNull(runner_col::kBirthday)) return std::tuple<int, int>{1, 0};
        const IBPP::Date d = ibppGet<IBPP::Date>(r, runner_col::kBirthday);
        return std::tuple<int, int>{0, d.GetDate()};
    }));
    out.push_back(keyOrder<int>("SouhaTime", false, [](const IBPP::Row& r) {
        const int t = num(r, runner_col::kSouhaTime);
        // A missing time (0) sorts last.
        return t == 0 ? 999999 : t;
    }));
    out.push_back(std::make_unique<SpeedIdxOrder>(model));
    out.push_back(keyOrder<std::tuple<int, std::string>>("Tsuukajun", false, tsuukajunKey));
    out.push_back(keyOrder<int>("Agari3F", false, [](const IBPP::Row& r) {
        const int t = num(r, runner_col::kLast3f);
        // Times outside 10 to 998 sort last.
        return t < 10 || t > 998 ? 99999 : t;
    }));
    out.push_back(keyOrder<int>("Rank", false, [summary](const IBPP::Row& r) {
        const UmaIdxSummary s = summary(r);
        // Hundreds from the ABCD rank (0 to 4), tens from the recent best rank (0 to 3), units
        // from the average rank (0 to 4), each 9 when out of range: ranks 1, 2 and 0 give 120, all
        // missing gives 999.
        const int a = s.abcdRank >= 0 && s.abcdRank <= 4 ? 100 * s.abcdRank : 900;
        const int32_t x = selectRecentBestRank(s), v = selectAverageRank(s);
        return a + (x >= 0 && x <= 3 ? 10 * x : 90) + (v >= 0 && v <= 4 ? v : 9);
    }));
    return out;
}

// ---------------------------------------------------------------- marks

MarkWrite writeYosouSirusi(const std::string& racecode, const std::string& umacode, int id)
{
    // Unregistered horse codes are refused without touching the database.
    if (!isRegisteredUmacode(umacode)) return MarkWrite::Refused;
    // A positive mark id or -9999 is inserted or replaced; 0, -1 and any other negative id delete
    // the horse's mark in this race.
    if (id > 0 || id == -9999)
        sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES( ? , ? , ? )", racecode, umacode, id);
    else
        sqlSubmit("DELETE FROM yosou_sirusi WHERE racecode=? AND umacode=?", racecode, umacode);
    return MarkWrite::Written;
}

std::string yosouSirusiData(const std::string& racecode, const std::string& umacode)
{
    // The race and horse codes separated by a semicolon.
    return racecode + ";" + umacode;
}

std::map<std::string, IBPP::Row> readSirusiRows(const std::string& racecode)
{
    std::map<std::string, IBPP::Row> out;
    // Keyed by column 3, the horse code; a horse with two rows keeps the last one returned.
    for (IBPP::Row& r : sqlExecute<DbId::User>("SELECT s.id,m.sirusi,s.umacode FROM yosou_sirusi s INNER JOIN "
                                               "yosou_sirusi_master m ON s.id=m.id WHERE s.racecode=?",
                                               racecode))
        out[text(r, 3)] = std::move(r);
    return out;
}

std::map<std::string, IBPP::Row> readCheckUmaRows(const std::vector<IBPP::Row>& runners)
{
    std::vector<std::string> codes;
    // Every runner's code goes into IN(?...), hidden ones included.
    for (const IBPP::Row& r : runners) codes.push_back(text(r, runner_col::kUmacode));
    std::map<std::string, IBPP::Row> out;
    // Keyed by column 4, the horse code; a horse on several check lists keeps only the last row
    // returned.
    for (IBPP::Row& r : sqlExecuteList<DbId::User>("SELECT cu.id,m.name,m.color,cu.umacode FROM check_uma cu INNER "
                                                   "JOIN check_uma_master m ON cu.id=m.id WHERE cu.umacode IN(?...)",
                                                   codes))
        out[text(r, 4)] = std::move(r);
    return out;
}

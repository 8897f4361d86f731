/*
 * Turns one race's rows into a NavigraphModel: header lines, one row per shown runner with up to
 * five past-run texts, the plotted past runs, the top-five sets, the chart's centre and the race
 * values. loadNavigraphData reads the rows through readPrintRows and builds a name-to-order map
 * when frames are missing. It then passes everything to buildNavigraphData through a
 * NavigraphSource that points at its locals. buildNavigraphData can also be called directly with
 * other row sets, since it reads columns by the numbers in the source. The free helpers (run text,
 * frame from order, base values, top five) serve the build and work alone; once loaded is set,
 * later loads return at once.
 */
#include "navigraph_model.h"

#include "dbaccess.h"
#include "idx_tables.h"
#include "jvcode.h"
#include "print_rows.h"
#include "race_helpers.h"
#include "text_convert.h"
#include "user_setting.h"

#include <cmath>

namespace navigraph_sql {
// Marks come from the user database by race code; columns 1 to 3 feed NaviMark's id, sirusi and
// umacode in that order.
const char* const kMarks =
    "SELECT s.id,m.sirusi,s.umacode FROM yosou_sirusi s INNER JOIN yosou_sirusi_master m ON s.id=m.id WHERE "
    "s.racecode=?";
}  // namespace navigraph_sql

namespace {

// Column numbers start at 1; a column of 0 or below reads as 0 or empty text, so a NaviColumns
// layout can leave a column out.
int getInt(const IBPP::Row& row, int col) { return col > 0 ? ibppGet<int>(row, col) : 0; }
std::string getText(const IBPP::Row& row, int col) { return col > 0 ? ibppGet<std::string>(row, col) : std::string(); }
wxString wx(const std::wstring& s) { return wxString(s); }

// Only track categories 1 and 2 carry figures; runs on any other surface print dashes and are
// never plotted.
bool isIdxSurface(int category) { return category == 1 || category == 2; }

}  // namespace

// The head joins name4 and the distance in hundreds: 1800 gives name4 followed by 18. With ijou
// "0" the three figures follow; codes 1 to 5 replace them with a word; any other code returns an
// empty string, head included.
wxString navigraphRunText(const JVCodeTrackRecord& track, int kyori, const SpeedIdxResult& r, const std::string& ijou)
{
    const wxString head = wxString::Format("%s%d", wx(track.name4), kyori / 100);
    // The surface and missing-figure check comes before ijou, so such a run shows dashes whatever
    // its ijou.
    if (!isIdxSurface(track.track_category) || r.paceIdx == kNoIdx || r.adjAgariIdx == kNoIdx)
        return head + " (---,---)---";
    if (ijou == "0")
        return head + wxString::Format(" (%s,%s)%s", formatIdxValue(r.paceIdx), formatIdxValue(r.adjAgariIdx),
                                       formatIdxValue(selectSpeedIdx(r)));
    if (ijou == "1" || ijou == "2" || ijou == "3") return head + u8("   取消");
    if (ijou == "4") return head + u8("   中止");
    if (ijou == "5") return head + u8("   失格");
    return {};
}

namespace {
// std::lround rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
long roundHalfAway(double v) { return std::lround(v); }
}  // namespace

// Spreads a field of 9 or more over 8 frames, the last r frames taking one more entry each. For
// touroku 10, s is 1 and r is 2: entries 1 to 6 get frames 1 to 6, entries 7 and 8 get frame 7,
// and entries 9 and 10 get frame 8. For 18, s is 2 and r is 2: entries 1 to 12 fill frames 1 to 6
// by pairs, 13 to 15 go to frame 7 and 16 to 18 to frame 8.
int navigraphWakuban(int umaban, int touroku)
{
    // A field of up to 8 gives each entry the frame equal to its number.
    if (touroku < 9) return umaban;
    const int s = touroku / 8, r = touroku % 8;
    if (umaban <= s * (8 - r)) return (umaban - 1) / s + 1;
    return (8 - r) + (umaban - s * (8 - r) - 1) / (s + 1) + 1;
}

// Averages pace and agari over the lines not scratched today that have both figures. With
// excludeLow, a value counts only when it is above the other lines' average minus 50.
NaviBase navigraphBase(const std::vector<NaviHorseLine>& list, bool excludeLow)
{
    long long paceSum = 0, agariSum = 0;
    int paceCount = 0, agariCount = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const NaviHorseLine& p = list[i];
        if (p.scratchedToday || p.pace == kNoIdx || p.agari == kNoIdx) continue;
        long long op = 0, oa = 0;
        int others = 0;
        for (size_t j = 0; j < list.size(); ++j) {
            // The others include lines scratched today; only lines missing a figure are left out.
            if (j == i || list[j].pace == kNoIdx || list[j].agari == kNoIdx) continue;
            op += list[j].pace;
            oa += list[j].agari;
            ++others;
        }
        bool countPace = true, countAgari = true;
        if (others > 0 && excludeLow) {
            // Integer division truncates. With others at 40 and 60 the average is 50 and the
            // threshold 0, so a pace of 0 is dropped and 1 counts. A lone line (others 0) always
            // counts.
            countPace = p.pace > op / others - 50;
            countAgari = p.agari > oa / others - 50;
        }
        if (countPace) {
            // Values below -99 count as -99, which limits how far one very low figure pulls the
            // average down.
            paceSum += std::max(p.pace, -99);
            ++paceCount;
        }
        if (countAgari) {
            agariSum += std::max(p.agari, -99);
            ++agariCount;
        }
    }
    NaviBase b;
    // When nothing is counted, the averages stay 0.0 and so do the rounded base values.
    if (paceCount) b.paceAverage = static_cast<double>(paceSum) / paceCount;
    if (agariCount) b.agariAverage = static_cast<double>(agariSum) / agariCount;
    b.pace = static_cast<int>(roundHalfAway(b.paceAverage));
    b.agari = static_cast<int>(roundHalfAway(b.agariAverage));
    return b;
}

// Keeps every point with fewer than five strictly greater values, so ties can give more than five.
// From 90, 80, 80, 80, 80, 80, 70 it keeps the six top points and drops 70. The pool is compared
// with itself, so the cost is quadratic in its size.
std::vector<NaviHorseLine> navigraphTop5(const std::vector<NaviHorseLine>& pool, bool byAgari)
{
    std::vector<NaviHorseLine> top;
    for (const NaviHorseLine& p : pool) {
        const int v = byAgari ? p.agari : p.pace;
        int greater = 0;
        for (const NaviHorseLine& q : pool)
            if ((byAgari ? q.agari : q.pace) > v) ++greater;
        if (greater < 5) top.push_back(p);
    }
    return top;
}

// Every collection is cleared first so a rebuild does not add to old content; tokubetsu is only
// read.
void buildNavigraphData(NavigraphModel& m, const NavigraphSource& src)
{
    const NaviColumns& c = src.columns;
    const IBPP::Row& race = *src.raceRow;
    m.runners.clear();
    for (auto& l : m.runLists) l.clear();
    m.byHorse.clear();
    m.allPoints.clear();
    m.paceTop5.clear();
    m.agariTop5.clear();
    m.marks.clear();

    // Characters 0 to 7 of the race code are read below as year, month and day, and 8 to 9 as the
    // place code, so the code needs at least 10 characters.
    const std::string racecode = getText(race, c.raceRacecode);
    const int touroku = getInt(race, c.raceTourokuTousuu);
    const JVCodeTrackRecord today = getJVCodeTrack(getText(race, c.raceTrack));
    const std::string grade = getText(race, c.raceGrade);
    const std::string jouken = getText(race, c.raceJouken);

    // A later row for the same umacode replaces the earlier mark.
    for (const IBPP::Row& r : sqlExecute<DbId::User>(navigraph_sql::kMarks, racecode)) {
        NaviMark mark{ibppGet<int>(r, 1), ibppGetWxString(r, 2), ibppGet<std::string>(r, 3)};
        m.marks[mark.umacode] = mark;
    }

    // Without a start time the date comes from the race code alone, with month and day unpadded.
    if (race->IsNull(c.raceHassou)) {
        m.dateLine = wxString::Format(u8("%d年%d月%d日"), std::atoi(racecode.substr(0, 4).c_str()),
                                      std::atoi(racecode.substr(4, 2).c_str()), std::atoi(racecode.substr(6, 2).c_str()));
    } else {
        const IBPP::Timestamp t = ibppGet<IBPP::Timestamp>(race, c.raceHassou);
        m.dateLine = wxString::Format(u8("%d年%02d月%02d日 %02d:%02d発走"), t.Year(), t.Month(), t.Day(), t.Hours(),
                                      t.Minutes());
    }
    m.raceLine = wxString::Format(u8("%s%dR %s"), wx(getJVCodePlace(racecode.substr(8, 2)).name4),
                                  getInt(race, c.raceRacenum), ibppGetWxString(race, c.raceHondai));
    if (isGradedRace(grade)) m.raceLine += "(" + wx(getGradeText(grade)) + ")";

    // A runner whose mark has id -9999 is left out only when the setting for this card kind hides
    // those horses. Its past runs are then neither plotted nor counted.
    const bool hideKesi = printHidesKesiUma(m.tokubetsu);
    static const std::vector<IBPP::Row> kNoRuns;
    static const std::vector<KakosouIdx> kNoIndices;
    for (const IBPP::Row& u : *src.runnerRows) {
        NaviRunnerRow row;
        row.umacode = getText(u, c.runnerUmacode);
        const auto mark = m.marks.find(row.umacode);
        if (hideKesi && mark != m.marks.end() && mark->second.id == -9999) continue;
        row.name = ibppGetWxString(u, c.runnerUmaname);
        row.umaban = getInt(u, c.runnerUmaban);
        row.wakuban = getInt(u, c.runnerWakuban);
        // When either number is missing, both are replaced. The order comes from the name map,
        // tried with the full name and then its first 9 characters, and the frame is derived from
        // that order. A name found neither way leaves both at 0.
        if (row.umaban == 0 || row.wakuban == 0) {
            int order = 0;
            if (src.orderByName) {
                auto it = src.orderByName->find(row.name);
                if (it == src.orderByName->end()) it = src.orderByName->find(row.name.Left(9));
                if (it != src.orderByName->end()) order = it->second;
            }
            row.umaban = order;
            row.wakuban = order > 0 ? navigraphWakuban(order, touroku) : 0;
        }
        const bool scratched = isTorikesiJogai(getText(u, c.runnerIjou));
        const auto runsIt = src.pastRuns->find(row.umacode);
        const auto idxIt = src.indices->find(row.umacode);
        // Horses absent from either map get the static empty vectors, so the references stay valid
        // and the loop below runs zero times.
        const auto& runs = runsIt != src.pastRuns->end() ? runsIt->second : kNoRuns;
        const auto& idx = idxIt != src.indices->end() ? idxIt->second : kNoIndices;
        // Run j and index j are taken as the same race. The loop stops at the shorter list or at
        // five, and text slots past it stay empty.
        for (size_t j = 0; j < 5 && j < runs.size() && j < idx.size(); ++j) {
            const IBPP::Row& run = runs[j];
            const JVCodeTrackRecord track = getJVCodeTrack(getText(run, c.pastTrack));
            const SpeedIdxResult& r = idx[j].result;
            // otherSurface is set for every run shown, whether or not it is plotted.
            row.otherSurface[j] = track.track_category != today.track_category;
            if (isIdxSurface(track.track_category) && r.paceIdx != kNoIdx && r.adjAgariIdx != kNoIdx) {
                NaviHorseLine p;
                p.pace = r.paceIdx;
                p.agari = r.adjAgariIdx;
                p.speed = selectSpeedIdx(r);
                p.wakuban = row.wakuban;
                p.umaban = row.umaban;
                p.pastRacecode = getText(run, c.pastRacecode);
                p.umacode = row.umacode;
                p.runIndex = static_cast<int>(j);
                p.otherSurface = row.otherSurface[j];
                p.scratchedToday = scratched;
                // A plotted run goes into three views: the list of its run position, the horse's
                // list and the list of all points.
                m.runLists[j].push_back(p);
                m.byHorse[row.umacode].push_back(p);
                m.allPoints.push_back(p);
            }
            row.runTexts[j] = navigraphRunText(track, getInt(run, c.pastKyori), r, getText(run, c.pastIjou));
        }
        m.runners.push_back(std::move(row));
    }

    // The top-five pool holds run positions 2 to 4 of runners not scratched today; the two latest
    // runs are not in it.
    std::vector<NaviHorseLine> pool;
    for (int j = 2; j < 5; ++j)
        for (const NaviHorseLine& p : m.runLists[static_cast<size_t>(j)])
            if (!p.scratchedToday) pool.push_back(p);
    m.paceTop5 = navigraphTop5(pool, false);
    m.agariTop5 = navigraphTop5(pool, true);

    // The centre comes from run position 0 only; "DenmaNavigraphExcludeLowIdx" (default 0) turns
    // on the low-value filter.
    const NaviBase base = navigraphBase(m.runLists[0], getUserSettingLong("DenmaNavigraphExcludeLowIdx", 0) != 0);
    m.basePace = base.pace;
    m.baseAgari = base.agari;
    m.paceAverage = base.paceAverage;
    m.agariAverage = base.agariAverage;

    const std::string place = racecode.substr(8, 2);
    const std::string shubetsu = getText(race, c.raceShubetsu);
    const JVCodeRaceKigouRecord kigou = getJVCodeRaceKigou(getText(race, c.raceKigou));
    const int L = src.raceValues.raceLevel;
    const int v = getLevelIdx(place, today, kigou, jouken, grade);
    // Shows the race level and its difference from the level for this place and conditions, with
    // dashes for the difference when either is missing.
    const wxString level = L == kNoIdx || v == kNoIdx
                               ? wxString::Format("Level:%s(---)", formatIdxValue(L))
                               : wxString::Format("Level:%s(%s)", formatIdxValue(L), formatIdxValue(L - v));
    const float a = src.raceValues.senkoAve;
    const float ci = getClassIdxForDistance(place, shubetsu, today, kigou, jouken, grade, getInt(race, c.raceKyori));
    // -9999 marks a missing value and prints as "---".
    auto f2 = [](float x) { return x == -9999.0f ? wxString("---") : wxString::Format("%0.2f", x); };
    const wxString diff = a == -9999.0f || ci == -9999.0f
                              ? wxString("---")
                              : wxString::Format("%0.2f", (std::lround(a * 100.0) - std::lround(ci * 100.0)) / 100.0);
    const wxString senko = wxString::Format(u8("先行指数平均: %s ( %s ) %s"), f2(a), f2(ci), diff);
    // The weight rule and the race symbol by their Japanese names, as on the printed card.
    m.conditionsLine = wxString::Format(
        u8("%s%dm %s%s %s %s %s %s 全馬ペース平均: %0.1f 上がり平均: %0.1f"), wx(today.name2), getInt(race, c.raceKyori),
        wx(getJVCodeShubetsu(shubetsu).name2), wx(getJVCodeJouken(jouken, racecode.substr(0, 8)).name2),
        wx(getJVCodeJuryou(getText(race, c.raceJuuryou)).name1), wx(kigou.name1), level, senko, base.paceAverage,
        base.agariAverage);

    const SlowPaceCheck slow = getSlowPaceCheck(racecode, jouken, grade);
    // Category 1 takes the siba threshold and 2 the dirt one; other surfaces get kNoIdx.
    m.slowPaceThreshold = today.track_category == 1 ? slow.siba : today.track_category == 2 ? slow.dirt : kNoIdx;
    m.raceLevel = L;
    m.raceSenkoAverage = a;
    // loaded is set last, after every other field is filled.
    m.loaded = true;
}

// A model already loaded returns true at once without reading the race again.
bool loadNavigraphData(NavigraphModel& model, const std::string& racecode)
{
    if (model.loaded) return true;
    PrintRows rows;
    // Horses with a -9999 mark are kept here (dropKesiUma false); the build drops them when the
    // setting hides them.
    if (!readPrintRows(rows, racecode, model.tokubetsu, false)) return false;
    std::map<wxString, int> orderByName;
    bool noFrames = false;
    // One runner with a null or zero frame is enough to number every runner by its position in the
    // rows, starting at 1. A repeated name keeps the later position.
    for (const IBPP::Row& r : rows.runners)
        if (r->IsNull(print_runner_col::kWakuban) || ibppGet<int>(r, print_runner_col::kWakuban) == 0) noFrames = true;
    if (noFrames)
        for (size_t i = 0; i < rows.runners.size(); ++i)
            orderByName[ibppGetWxString(rows.runners[i], print_runner_col::kUmaname)] = static_cast<int>(i) + 1;
    // The source points at rows and orderByName, which are locals of this call, so it is valid
    // only until buildNavigraphData returns.
    NavigraphSource src;
    src.raceRow = &rows.race;
    src.runnerRows = &rows.runners;
    src.pastRuns = &rows.pastRuns;
    src.indices = &rows.eval.indices;
    src.raceValues = rows.eval.measures;
    src.orderByName = &orderByName;
    src.columns = navi_layout::kPrint;
    buildNavigraphData(model, src);
    return true;
}

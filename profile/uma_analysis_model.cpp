/*
 * Splits a horse's run history into labelled buckets and turns one bucket into the texts of its
 * grid row. Every bucket comes from bucket(), which keeps, in history order, the rows that pass a
 * test and for which isTorikesiJogai does not hold on their kIjou code. rangeBuckets builds the
 * numeric grids; the other builders match codes or names. buildAnalysisGrids assembles the eleven
 * grids in a fixed order, and makeAggregationRowTexts then counts places, the best speed index and
 * the top-two rate of each bucket.
 */
#include "uma_analysis_model.h"

#include "dbaccess.h"
#include "idx_tables.h"
#include "jvcode.h"
#include "race_helpers.h"
#include "setting_colours.h"
#include "text_convert.h"
#include "uma_profile_model.h"
#include "uma_senreki_model.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

using namespace senreki_col;
using Test = std::function<bool(const IBPP::Row&)>;

int num(const IBPP::Row& r, int col) { return ibppGet<int>(r, col); }
// The grids read category 1 as turf (芝) and 2 as dirt (ダ).
int surface(const IBPP::Row& r) { return getJVCodeTrack(rowText(r, kTrack)).track_category; }
bool excluded(const IBPP::Row& r) { return isTorikesiJogai(getJVCodeIjou(rowText(r, kIjou)).code); }

// A row passing the test is still left out when excluded, so it never counts in any bucket. Each
// row is pushed at most once.
AggregationBucket bucket(const wxString& label, const std::vector<IBPP::Row>& history, const Test& test)
{
    AggregationBucket b{label, {}};
    for (const IBPP::Row& r : history)
        if (!excluded(r) && test(r)) b.rows.push_back(r);
    return b;
}

// Buckets of a value in ranges: (label, low, high), both bounds inclusive.
struct Range {
    const char* label;
    int low, high;
};
// Both bounds are inclusive, and `also`, when given, is checked before the value. A value outside
// every range lands in no bucket. For example, a distance of 1150 goes to ～芝1200 (1001..1200).
std::vector<AggregationBucket> rangeBuckets(const std::vector<IBPP::Row>& history, const std::vector<Range>& ranges,
                                            const std::function<int(const IBPP::Row&)>& value, const Test& also = {})
{
    std::vector<AggregationBucket> out;
    for (const Range& range : ranges)
        out.push_back(bucket(u8(range.label), history, [&](const IBPP::Row& r) {
            if (also && !also(r)) return false;
            const int v = value(r);
            return v >= range.low && v <= range.high;
        }));
    return out;
}

// Kind 1 takes the turf table and any other kind the dirt one, and a run must be on that surface.
// Turf beyond 3600 or dirt beyond 2400 counts nowhere.
std::vector<AggregationBucket> kyoriBuckets(const std::vector<IBPP::Row>& history, int kind)
{
    const std::vector<Range> turf = {{"芝1000", 1000, 1000},   {"～芝1200", 1001, 1200}, {"～芝1400", 1201, 1400},
                                     {"～芝1600", 1401, 1600}, {"～芝1800", 1601, 1800}, {"～芝2000", 1801, 2000},
                                     {"～芝2200", 2001, 2200}, {"～芝2400", 2201, 2400}, {"～芝2600", 2401, 2600},
                                     {"～芝3600", 2601, 3600}};
    const std::vector<Range> dirt = {{"ダ1000", 1000, 1000},   {"～ダ1200", 1001, 1200}, {"～ダ1400", 1201, 1400},
                                     {"～ダ1600", 1401, 1600}, {"～ダ1800", 1601, 1800}, {"～ダ2000", 1801, 2000},
                                     {"～ダ2200", 2001, 2200}, {"～ダ2400", 2201, 2400}};
    return rangeBuckets(history, kind == 1 ? turf : dirt, [](const IBPP::Row& r) { return num(r, kKyori); },
                        [kind](const IBPP::Row& r) { return surface(r) == kind; });
}

// Eight buckets: turf 良..不良, then dirt 良..不良. The code '1'..'4' is compared with the condition
// column of the run's own surface.
std::vector<AggregationBucket> joutaiBuckets(const std::vector<IBPP::Row>& history)
{
    std::vector<AggregationBucket> out;
    const char* const names[] = {"良", "稍重", "重", "不良"};
    for (int kind : {1, 2})
        for (int i = 0; i < 4; ++i) {
            const std::string code(1, static_cast<char>('1' + i));
            const wxString label = u8(kind == 1 ? "芝・" : "ダ・") + u8(names[i]);
            out.push_back(bucket(label, history, [kind, code](const IBPP::Row& r) {
                return surface(r) == kind && rowText(r, kind == 1 ? kSibaJoutai : kDirtJoutai) == code;
            }));
        }
    return out;
}

// New and maiden races match their jouken codes. The open buckets need jouken "999".
std::vector<AggregationBucket> classBuckets(const std::vector<IBPP::Row>& history)
{
    const auto jouken = [](std::vector<std::string> codes) {
        return [codes](const IBPP::Row& r) {
            return std::find(codes.begin(), codes.end(), rowText(r, kJouken)) != codes.end();
        };
    };
    const auto open = [](const char* grade) {
        return [grade](const IBPP::Row& r) {
            if (rowText(r, kJouken) != "999") return false;
            const std::string g = rowText(r, kGrade);
            // With no grade given, only non-graded open races count, so a graded race lands in its
            // own Ｇ bucket and never in OPEN.
            return grade ? g == grade : !isGradedRace(getJVCodeGrade(g).code);
        };
    };
    return {bucket(u8("新馬"), history, jouken({"701", "702"})),
            bucket(u8("未勝利"), history, jouken({"703"})),
            bucket(u8("500万"), history, jouken({"004", "005", "006"})),
            bucket(u8("1000万"), history, jouken({"009", "010", "011"})),
            bucket(u8("1600万"), history, jouken({"015", "016", "017"})),
            bucket(u8("OPEN"), history, open(nullptr)),
            bucket(u8("Ｇ３"), history, open("C")),
            bucket(u8("Ｇ２"), history, open("B")),
            bucket(u8("Ｇ１"), history, open("A"))};
}

// Twenty buckets: ten courses on turf, then the same ten on dirt. A place code outside this list
// counts nowhere.
std::vector<AggregationBucket> courseBuckets(const std::vector<IBPP::Row>& history)
{
    const char* const codes[] = {"05", "06", "08", "09", "03", "04", "07", "10", "01", "02"};
    const char* const names[] = {"東京", "中山", "京都", "阪神", "福島", "新潟", "中京", "小倉", "札幌", "函館"};
    std::vector<AggregationBucket> out;
    for (int kind : {1, 2})
        for (int i = 0; i < 10; ++i) {
            const std::string code = codes[i];
            out.push_back(bucket(u8(names[i]) + u8(kind == 1 ? "・芝" : "・ダ"), history,
                                 [kind, code](const IBPP::Row& r) { return surface(r) == kind && rowText(r, kPlace) == code; }));
        }
    return out;
}

std::vector<AggregationBucket> jockeyBuckets(const std::vector<IBPP::Row>& history)
{
    // Every run names its jockey, the excluded ones too; the oldest name stays.
    std::map<std::string, wxString> names;
    // The map keeps one entry per jockey code, and a later row overwrites the name of an earlier
    // one.
    for (const IBPP::Row& r : history) names[rowText(r, kJockeyCode)] = ibppGetWxString(r, kJockeyName);
    std::vector<AggregationBucket> out;
    for (const auto& [code, name] : names)
        out.push_back(bucket(name, history, [c = code](const IBPP::Row& r) { return rowText(r, kJockeyCode) == c; }));
    // Sorted by run count, most first. stable_sort keeps ties in code order. A jockey with only
    // excluded runs still gets a bucket, and it is empty.
    std::stable_sort(out.begin(), out.end(), [](const AggregationBucket& a, const AggregationBucket& b) {
        return a.rows.size() > b.rows.size();
    });
    return out;
}

}  // namespace

// Dates are compared as day numbers. A run on the same day does not count as earlier. For example,
// a previous run 14 days before gives 14 (中1週). The first run gives -1, which falls in no interval
// bucket.
int restDays(const IBPP::Row& row, const std::vector<IBPP::Row>& history)
{
    const int d = ibppGet<IBPP::Date>(row, kKaisaibi).GetDate();
    int p = 0;
    bool found = false;
    for (const IBPP::Row& r : history) {
        const int day = ibppGet<IBPP::Date>(r, kKaisaibi).GetDate();
        if (day < d && (!found || day > p)) {
            p = day;
            found = true;
        }
    }
    return found ? d - p : -1;
}

std::vector<AnalysisGrid> buildAnalysisGrids(const std::vector<IBPP::Row>& history)
{
    std::vector<AnalysisGrid> grids;
    grids.push_back({u8("距離別(芝)"), kyoriBuckets(history, 1)});
    grids.push_back({u8("距離別(ダート)"), kyoriBuckets(history, 2)});
    grids.push_back({u8("馬場状態別"), joutaiBuckets(history)});
    grids.push_back({u8("クラス別"), classBuckets(history)});
    std::vector<Range> waku;
    static const char* const kWaku[] = {"1枠", "2枠", "3枠", "4枠", "5枠", "6枠", "7枠", "8枠"};
    for (int i = 1; i <= 8; ++i) waku.push_back({kWaku[i - 1], i, i});
    // Each frame number 1..8 has its own bucket. Other values count nowhere.
    grids.push_back({u8("枠番別"), rangeBuckets(history, waku, [](const IBPP::Row& r) { return num(r, kWakuban); })});
    grids.push_back({u8("人気別"),
                     rangeBuckets(history,
                                  {{"１人気", 1, 1}, {"２人気", 2, 2}, {"３人気", 3, 3}, {"4～6人気", 4, 6},
                                   {"7～9人気", 7, 9}, {"10人気", 10, INT32_MAX}},
                                  [](const IBPP::Row& r) { return num(r, kNinki); })});
    // Weights are compared in tenths of a kilogram. For example, 555 lands in ～56kg (551..560).
    grids.push_back({u8("負担重量別"),
                     rangeBuckets(history,
                                  {{"～51kg", INT32_MIN, 510}, {"～52kg", 511, 520}, {"～53kg", 521, 530},
                                   {"～54kg", 531, 540}, {"～55kg", 541, 550}, {"～56kg", 551, 560},
                                   {"～57kg", 561, 570}, {"～58kg", 571, 580}, {"～59kg", 581, 590},
                                   {"59.5kg～", 595, INT32_MAX}},
                                  [](const IBPP::Row& r) { return num(r, kFutan); })});
    grids.push_back({u8("競馬場別"), courseBuckets(history)});
    std::vector<Range> months;
    static const char* const kMonths[] = {"１月", "２月", "３月", "４月", "５月", "６月",
                                          "７月", "８月", "９月", "10月", "11月", "12月"};
    for (int m = 1; m <= 12; ++m) months.push_back({kMonths[m - 1], m, m});
    // Month() gives 1..12, one bucket per month.
    grids.push_back({u8("月別"), rangeBuckets(history, months, [](const IBPP::Row& r) {
                         return ibppGet<IBPP::Date>(r, kKaisaibi).Month();
                     })});
    // The intervals are in days from restDays. For example, 30 days falls in 中3週 (26..32).
    grids.push_back({u8("出走間隔別"),
                     rangeBuckets(history,
                                  {{"連闘", 0, 11}, {"中1週", 12, 18}, {"中2週", 19, 25}, {"中3週", 26, 32},
                                   {"中4週", 33, 39}, {"中5週", 40, 46}, {"中6週", 47, 53}, {"中7週", 54, 60},
                                   {"中8週", 61, 67}, {"中9週～", 68, INT32_MAX}},
                                  [&history](const IBPP::Row& r) { return restDays(r, history); })});
    grids.push_back({u8("騎手別"), jockeyBuckets(history)});
    return grids;
}

// The counts are first, second, third and other. A kakutei outside 1..3 (0 included) counts as
// other.
AggregationRowTexts makeAggregationRowTexts(const AggregationBucket& b)
{
    AggregationRowTexts t;
    t.label = b.label;
    int places[4] = {0, 0, 0, 0};
    // The best index starts at kNoIdx and keeps the highest speed index among the runs. An empty
    // bucket shows kNoIdx.
    int best = kNoIdx;
    for (const IBPP::Row& r : b.rows) {
        const int k = num(r, kKakutei);
        ++places[k >= 1 && k <= 3 ? k - 1 : 3];
        SpeedIdxResult idx;
        calcSenrekiSpeedIdx(idx, r);
        best = std::max(best, idx.speedIdx);
    }
    t.best = formatIdxValue(best);
    t.bestColour = getSpeedIdxColour(best);
    t.counts = wxString::Format("%2d-%2d-%2d-%2d", places[0], places[1], places[2], places[3]);
    // An empty bucket returns before the division. Its counts read " 0- 0- 0- 0", its rate "---",
    // and its rate colour stays invalid.
    if (b.rows.empty()) {
        t.rate = "---";
        return t;
    }
    // The top-two rate is wins plus seconds over all the bucket's runs. For example, 2 wins and 1
    // second in 5 runs give 60.0%, shown in red. A rate from 25% up is blue, and below that the
    // colour stays invalid.
    const double rate = (places[0] + places[1]) * 100.0 / static_cast<double>(b.rows.size());
    t.rate = wxString::Format("%1.1f%%", rate);
    if (rate >= 50.0)
        t.rateColour = wxColour(255, 0, 0);
    else if (rate >= 25.0)
        t.rateColour = wxColour(0, 0, 255);
    return t;
}

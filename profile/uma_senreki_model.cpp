/*
 * Turns one row of a horse's race history into what the history grid shows and does: the texts and
 * colours of its 26 cells, the page a double click opens, and one comparer per column. Rows are
 * read through the senreki_col column indices with the small helpers below. Cells and comparers
 * derive the speed and track indices through the same two functions, so a column sorts by the
 * value it displays. The rank map is passed in: the cell builder copies its texts, while the two
 * rank comparers keep a pointer to it and read it at each comparison.
 */
#include "uma_senreki_model.h"

#include "dbaccess.h"
#include "format.h"
#include "idx_rows.h"
#include "idx_tables.h"
#include "jvcode.h"
#include "race_helpers.h"
#include "text_convert.h"
#include "ui_style.h"
#include "uma_profile_model.h"

#include <cctype>
#include <climits>
#include <functional>

namespace uma_senreki {

// One entry per grid column, in the order of the uma_senreki::Column indices: header label, width
// at 96 dpi, sort-key name and alignment. Each sort-key name equals the name of the comparer at
// the same position in makeUmaSenrekiComparers.
const ColumnSpec kColumns[kColumnCount] = {
    {"日付", 60, "Kaisaibi", Align::Default},          {"開催", 52, "Place", Align::Default},
    {"レース", 82, "RaceName6", Align::Default},       {"条件", 46, "Class", Align::Default},
    {"頭", 20, "Tousuu", Align::Centre},               {"枠", 20, "Wakuban", Align::Centre},
    {"馬", 20, "Umaban", Align::Centre},               {"人", 20, "TanshouNinkijun", Align::Centre},
    {"着", 32, "Chakujun", Align::Centre},             {"騎手", 55, "JockeyName", Align::Default},
    {"B", 20, "Blinker", Align::Centre},               {"斤量", 32, "Futan", Align::Default},
    {"距離", 46, "Kyori", Align::Centre},              {"状", 20, "BabaJoutai", Align::Default},
    {"タイム", 46, "SouhaTime", Align::Default},       {"差", 32, "Timesa", Align::Right},
    {"指数", 132, "SpeedIdx", Align::Renderer},        {"馬場", 32, "BabaIdx", Align::Right},
    {"通過順位", 60, "Tsuukajun", Align::Renderer},    {"上3F", 46, "Agari3F", Align::Centre},
    {"体重", 32, "Bataiju", Align::Centre},            {"増減", 32, "Zougen", Align::Right},
    {"賞金", 46, "KakutokuShoukin", Align::Right},     {"1(2)着馬", 92, "AiteUmaName", Align::Default},
    {"調", 20, "AdjRank", Align::Default},             {"平", 20, "AverageRank", Align::Default},
};

}  // namespace uma_senreki

namespace {

using namespace senreki_col;
// Reads a column as an int.
int num(const IBPP::Row& r, int col) { return ibppGet<int>(r, col); }

// The track record for the row's track code, shared by the cell texts, the track index and the
// speed index.
JVCodeTrackRecord trackOf(const IBPP::Row& r) { return getJVCodeTrack(rowText(r, kTrack)); }

// One of the ten JRA courses "01" to "10" in the race code ("0A" lies
// between them as text, but is no JRA course).
bool isJraRace(const std::string& racecode)
{
    // The course digits are characters 8 and 9, so a code shorter than ten characters, or one with
    // a non-digit there, is never treated as a JRA race.
    if (racecode.size() < 10 || !std::isdigit(static_cast<unsigned char>(racecode[8])) ||
        !std::isdigit(static_cast<unsigned char>(racecode[9])))
        return false;
    // For "05" in those two places the course is 0*10+5 = 5, which falls in 1..10; "00" gives 0
    // and "11" gives 11, and both return false.
    const int course = (racecode[8] - '0') * 10 + (racecode[9] - '0');
    return course >= 1 && course <= 10;
}

const wxColour kWhite(255, 255, 255);

}  // namespace

// Resets `out` first, so no field from an earlier call survives, then computes with the history
// layout of the index tables.
void calcSenrekiSpeedIdx(SpeedIdxResult& out, const IBPP::Row& row)
{
    out = SpeedIdxResult{};
    calcSpeedIdx(out, rowText(row, kRacecode), trackOf(row), num(row, kKyori), row, idx_layout::kUmaProfileHistory);
}

// Only track categories 1 and 2 have a track index; any other category returns kNoIdx. Category 1
// passes true to getBabaIdx and category 2 passes false.
int senrekiBabaIdx(const IBPP::Row& row)
{
    const int kind = trackOf(row).track_category;
    if (kind != 1 && kind != 2) return kNoIdx;
    return getBabaIdx(rowText(row, kRacecode), kind == 1);
}

UmaSenrekiCells makeUmaSenrekiCells(const IBPP::Row& r, const UmaRankMap& ranks)
{
    using namespace uma_senreki;
    UmaSenrekiCells c;
    auto& t = c.text;
    const std::string racecode = rowText(r, kRacecode);
    const IBPP::Date day = ibppGet<IBPP::Date>(r, senreki_col::kKaisaibi);
    // Two digits each for year modulo 100, month and day, joined with dots.
    t[0] = wxString::Format("%02d.%02d.%02d", day.Year() % 100, day.Month(), day.Day());
    const wxString place(getJVCodePlace(rowText(r, kPlace)).name3);
    const int kai = num(r, kKai), nichi = num(r, kNichi);
    // With kai 2 and nichi 5 this gives "2", the place name, then "5". When either number is 0,
    // only the place name is shown.
    t[1] = kai != 0 && nichi != 0 ? wxString::Format("%d%s%d", kai, place, nichi) : place;
    t[2] = ibppGetWxString(r, kRn6);
    const JVCodeRecord grade = getJVCodeGrade(rowText(r, kGrade));
    // A graded race shows the grade's name. Any other race shows the condition name looked up with
    // the first eight characters of the race code.
    t[3] = isGradedRace(grade.code) ? wxString(grade.name1)
                                    : wxString(getJVCodeJouken(rowText(r, senreki_col::kJouken), racecode.substr(0, 8)).name3);
    // A zero count shows the given placeholder instead of a number.
    const auto count = [&](int v, const char* none) { return v == 0 ? wxString(none) : wxString::Format("%d", v); };
    t[4] = count(num(r, kTousuu), "--");
    t[5] = count(num(r, kWakuban), "-");
    t[6] = count(num(r, kUmaban), "--");
    t[7] = count(num(r, kNinki), "--");
    const int k = num(r, kKakutei);
    // Places 1 to 9 become a full-width digit followed by 着. Places 1 to 3 also get white text on
    // red, blue or green, picked by k-1. Places 10 and up use half-width digits. Zero or below
    // shows the abnormality name, or "--" when its code is "0".
    if (k >= 1 && k <= 9) {
        t[8] = wxString(toZenkakuNumber(k)) + u8("着");
        if (k <= 3) {
            const wxColour backs[] = {wxColour(255, 0, 0), wxColour(0, 0, 255), wxColour(0, 128, 0)};
            c.fore[8] = kWhite;
            c.back[8] = backs[k - 1];
        }
    } else if (k >= 10) {
        t[8] = wxString::Format(u8("%d着"), k);
    } else {
        const JVCodeRecord ijou = getJVCodeIjou(rowText(r, kIjou));
        t[8] = ijou.code == "0" ? wxString("--") : wxString(ijou.name2);
    }
    t[9] = ibppGetWxString(r, kJockeyName);
    t[10] = rowText(r, kBlinker) == "1" ? wxString("B") : wxString();
    // Weight is stored in tenths: 550 is shown as "55.0".
    t[11] = wxString::Format("%1.1f", num(r, kFutan) / 10.0);
    const JVCodeTrackRecord track = trackOf(r);
    t[12] = wxString::Format("%s%d", wxString(track.name4), num(r, senreki_col::kKyori));
    // Only track categories 1, 2 and 10 get their own colours; the other categories keep the
    // grid's defaults.
    if (track.track_category == 1 || track.track_category == 2 || track.track_category == 10) {
        c.fore[12] = getTrackTextColour(track);
        c.back[12] = getTrackBackColour(track);
    }
    t[13] = getBabaJoutai(track, rowText(r, kSibaJoutai), rowText(r, kDirtJoutai)).name2;
    const int souha = num(r, kSouhaTime), timesa = num(r, kTimesa);
    t[14] = formatSouhaTime(souha);
    // The margin is in tenths, so 12 shows as "1.2". It shows "--" when there is no finishing time
    // or when the stored margin is 9999.
    t[15] = souha != 0 && timesa != 9999 ? wxString::Format("%1.1f", timesa / 10.0) : wxString("--");
    // Columns 16 and 18 are drawn by renderers from `idx` and `tsuukajun`, so their texts stay
    // empty.
    calcSenrekiSpeedIdx(c.idx, r);
    const int baba = senrekiBabaIdx(r);
    t[17] = baba == kNoIdx ? wxString("--") : wxString::Format("%d", baba);
    c.tsuukajun = rowText(r, senreki_col::kTsuukajun);
    const int last3f = num(r, kLast3f), bataiju = num(r, kBataiju), zougen = num(r, kZougen);
    // Accepts 101 to 998 tenths of a second, so 345 shows as "34.5". Anything else shows "--.-".
    // Body weight and its change get empty text when outside their ranges.
    t[19] = last3f >= 101 && last3f <= 998 ? wxString::Format("%2.1f", last3f / 10.0) : wxString("--.-");
    t[20] = bataiju >= 101 && bataiju <= 998 ? wxString::Format("%d", bataiju) : wxString();
    t[21] = zougen >= -98 && zougen <= 98 ? wxString::Format("%d", zougen) : wxString();
    // The sum of the two prizes is integer-divided by 100, so 123456 is shown as "1234".
    const long long prize = ibppGet<long long>(r, kHonshoukin) + ibppGet<long long>(r, kFukashoukin);
    t[22] = wxString::Format("%lld", prize / 100);
    const wxString n1 = ibppGetWxString(r, kAite1Name), n2 = ibppGetWxString(r, kAite2Name);
    // When there is a second name, each name is cut to four characters and the two are joined by
    // "|". Otherwise the first name is cut to nine characters.
    t[23] = n2.empty() ? n1.Left(9) : n1.Left(4) + "|" + n2.Left(4);
    // A race missing from the map leaves both rank texts empty.
    if (const auto rank = ranks.find(racecode); rank != ranks.end()) {
        t[24] = rank->second.first;
        t[25] = rank->second.second;
    }
    // Runs after the lookup, so both rank cells always get a background: pink when they have text,
    // white when they don't.
    for (int col : {24, 25}) c.back[static_cast<size_t>(col)] = t[col].empty() ? kWhite : wxColour(255, 192, 192);
    return c;
}

// Returns kind None for columns without an action. The date, race and condition columns act only
// on JRA race codes. The jockey and opponent columns act whatever the race.
UmaSenrekiAction umaSenrekiAction(const IBPP::Row& r, int col)
{
    UmaSenrekiAction a;
    const std::string racecode = rowText(r, kRacecode);
    switch (col) {
        case uma_senreki::kKaisaibi:
            if (!isJraRace(racecode)) break;
            a.kind = UmaSenrekiAction::RaceSelect;
            a.kaisaibi = ibppGet<IBPP::Date>(r, senreki_col::kKaisaibi);
            break;
        case uma_senreki::kRace:
        case uma_senreki::kJouken:
            if (!isJraRace(racecode)) break;
            a.kind = UmaSenrekiAction::RaceCard;
            a.code = racecode;
            break;
        case uma_senreki::kJockey:
            a.kind = UmaSenrekiAction::Jockey;
            a.code = rowText(r, kJockeyCode);
            break;
        case uma_senreki::kAiteUma:
            a.kind = UmaSenrekiAction::Uma;
            a.code = rowText(r, kAite1Code);
            break;
        default:
            break;
    }
    return a;
}

// ---------------------------------------------------------------- comparers

namespace {

// Orders rows by a key made of each row: any key with a strict weak order
// makes the comparer one, whatever the stored values.
template <class Key>
class KeyComparer : public GridRowComparer<IBPP::Row> {
public:
    // `descendingFirst` is the direction the grid uses the first time this column is sorted.
    KeyComparer(const char* name, bool descendingFirst, std::function<Key(const IBPP::Row&)> key)
        : name_(name), descendingFirst_(descendingFirst), key_(std::move(key))
    {
    }
    wxString GetName() const override { return name_; }
    bool GetDefaultDescending() const override { return descendingFirst_; }
    // Recomputes both keys on every comparison, so a costly key such as the speed index is
    // calculated again each time.
    bool Compare(const IBPP::Row& a, const IBPP::Row& b) const override { return key_(a) < key_(b); }

private:
    wxString name_;
    bool descendingFirst_;
    std::function<Key(const IBPP::Row&)> key_;
};

// Builds a KeyComparer from a named key function. Without the third argument the column sorts
// ascending first.
template <class Key>
std::unique_ptr<GridSortComparer> keyed(const char* name, std::function<Key(const IBPP::Row&)> key,
                                        bool descendingFirst = false)
{
    return std::make_unique<KeyComparer<Key>>(name, descendingFirst, std::move(key));
}

// An integer column with `zeroAs` in place of 0.
std::unique_ptr<GridSortComparer> intColumn(const char* name, int col, int zeroAs)
{
    // With zeroAs at INT_MAX, rows holding 0 come after every real value in ascending order.
    return keyed<int>(name, [col, zeroAs](const IBPP::Row& r) {
        const int v = num(r, col);
        return v == 0 ? zeroAs : v;
    });
}

// An integer column with `outside` in place of values outside [low, high].
std::unique_ptr<GridSortComparer> boundedColumn(const char* name, int col, int low, int high, int outside)
{
    // The bounds are inclusive. For 10..998, a value of 5 or 999 both become `outside`.
    return keyed<int>(name, [=](const IBPP::Row& r) {
        const int v = num(r, col);
        return v < low || v > high ? outside : v;
    });
}

// The list's order of the courses; codes below "01" come before it and
// codes outside it after it, each group by text.
std::pair<int, std::string> placeKey(const IBPP::Row& r)
{
    // The ten listed codes form group 1, keyed by their position: "08" is third and gives {1,
    // "2"}. An unlisted code below "01", such as "00", gives {0, "00"}. An unlisted code above it,
    // such as "30", gives {2, "30"}.
    static const char* const kOrder[] = {"05", "06", "08", "09", "03", "04", "07", "10", "01", "02"};
    const std::string code = rowText(r, kPlace);
    for (int i = 0; i < 10; ++i)
        if (code == kOrder[i]) return {1, std::string(1, static_cast<char>('0' + i))};
    return {code < "01" ? 0 : 2, code};
}

// Takes the two-character pieces at offsets 6, 4, 2 and 0, so the last corner leads the key.
// "03020101" gives "01010203". A piece of "00" becomes "99", and a piece beyond the end of the
// text adds nothing, which shortens the key.
std::string tsuukajunKey(const IBPP::Row& r)
{
    const std::string t = rowText(r, kTsuukajun);
    std::string key;
    for (size_t at : {6u, 4u, 2u, 0u}) {
        const std::string piece = at < t.size() ? t.substr(at, 2) : std::string();
        key += piece == "00" ? std::string("99") : piece;
    }
    return key;
}

// A race missing from the map, or one with empty text, gets the fixed placeholder: upper case for
// the adjusted rank and lower case for the average rank.
wxString rankKey(const UmaRankMap& ranks, const IBPP::Row& r, bool average)
{
    const auto it = ranks.find(rowText(r, kRacecode));
    const wxString text = it == ranks.end() ? wxString() : (average ? it->second.second : it->second.first);
    return text.empty() ? wxString(average ? "zzz" : "ZZZ") : text;
}

}  // namespace

std::vector<std::unique_ptr<GridSortComparer>> makeUmaSenrekiComparers(const UmaRankMap& ranks)
{
    constexpr int kLargest = INT_MAX;
    std::vector<std::unique_ptr<GridSortComparer>> c;
    // Compares dates through their integer day number.
    c.push_back(keyed<int>("Kaisaibi", [](const IBPP::Row& r) { return ibppGet<IBPP::Date>(r, senreki_col::kKaisaibi).GetDate(); }));
    c.push_back(keyed<std::pair<int, std::string>>("Place", placeKey));
    c.push_back(keyed<wxString>("RaceName6", [](const IBPP::Row& r) { return ibppGetWxString(r, kRn6); }));
    c.push_back(keyed<int>(
        "Class",
        [](const IBPP::Row& r) {
            // Looks the condition up with an empty race-code prefix, unlike the cell text, which
            // passes the first eight characters of the race code.
            return getRaceClassValue(rowText(r, kGrade), getJVCodeJouken(rowText(r, senreki_col::kJouken), ""));
        },
        true));
    c.push_back(intColumn("Tousuu", kTousuu, kLargest));
    c.push_back(intColumn("Wakuban", kWakuban, kLargest));
    c.push_back(intColumn("Umaban", kUmaban, kLargest));
    c.push_back(intColumn("TanshouNinkijun", kNinki, kLargest));
    // A place of 0 sorts as 9999, after every finishing position.
    c.push_back(intColumn("Chakujun", kKakutei, 9999));
    c.push_back(keyed<std::string>("JockeyName", [](const IBPP::Row& r) { return rowText(r, kJockeyName); }));
    c.push_back(keyed<std::string>("Blinker", [](const IBPP::Row& r) { return rowText(r, kBlinker); }));
    c.push_back(keyed<int>("Futan", [](const IBPP::Row& r) { return num(r, kFutan); }));
    c.push_back(intColumn("Kyori", kKyori, kLargest));
    c.push_back(keyed<std::string>("BabaJoutai", [](const IBPP::Row& r) {
        return getBabaJoutai(trackOf(r), rowText(r, kSibaJoutai), rowText(r, kDirtJoutai)).code;
    }));
    // A finishing time of 0 sorts as 999999.
    c.push_back(intColumn("SouhaTime", kSouhaTime, 999999));
    c.push_back(keyed<int>("Timesa", [](const IBPP::Row& r) {
        // Keyed on whether there is a finishing time, not on the margin's own value. A stored
        // margin of 9999 on a run with a time therefore sorts as 9999.
        return num(r, kSouhaTime) == 0 ? kLargest : num(r, kTimesa);
    }));
    c.push_back(keyed<int>(
        "SpeedIdx",
        [](const IBPP::Row& r) {
            SpeedIdxResult idx;
            calcSenrekiSpeedIdx(idx, r);
            return idx.speedIdx;
        },
        true));
    c.push_back(keyed<int>("BabaIdx", [](const IBPP::Row& r) {
        const int v = senrekiBabaIdx(r);
        return v == kNoIdx ? kLargest : v;
    }));
    c.push_back(keyed<std::string>("Tsuukajun", tsuukajunKey));
    // Accepts 10..998, while the cell shows a time only for 101..998.
    c.push_back(boundedColumn("Agari3F", kLast3f, 10, 998, 99999));
    c.push_back(boundedColumn("Bataiju", kBataiju, 100, 998, 9999));
    // A body-weight change sorts as 9999 whenever the body weight itself is outside 100..998,
    // whatever the stored change.
    c.push_back(keyed<int>("Zougen", [](const IBPP::Row& r) {
        const int b = num(r, kBataiju);
        return b < 100 || b > 998 ? 9999 : num(r, kZougen);
    }));
    c.push_back(keyed<long long>(
        "KakutokuShoukin",
        [](const IBPP::Row& r) { return ibppGet<long long>(r, kHonshoukin) + ibppGet<long long>(r, kFukashoukin); },
        true));
    c.push_back(keyed<wxString>("AiteUmaName", [](const IBPP::Row& r) { return ibppGetWxString(r, kAite1Name); }));
    // The rank comparers capture this pointer, not a copy of the map, so `ranks` must outlive
    // them. Changes made to the map later are seen by the next sort.
    const UmaRankMap* map = &ranks;
    c.push_back(keyed<wxString>("AdjRank", [map](const IBPP::Row& r) { return rankKey(*map, r, false); }));
    c.push_back(keyed<wxString>("AverageRank", [map](const IBPP::Row& r) { return rankKey(*map, r, true); }));
    return c;
}

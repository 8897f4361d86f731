/*
 * Gives the past-run filter panel its choice lists and turns the panel's values into the set of
 * past runs to dim. kakosouFilterKeys reads the thresholds and the distance condition once. It
 * then checks up to ten runs of each runner against surface, speed, agari, senko, distance, going,
 * place and interval, in that order. A run failing any of these is dimmed, and the going, place
 * and interval checks only run while a run is still undimmed.
 */
#include "race_card_filter_model.h"

#include "dbaccess.h"
#include "jvcode.h"
#include "race_helpers.h"
#include "text_convert.h"

#include <algorithm>
#include <regex>

namespace {

std::vector<wxString> texts(std::initializer_list<const char*> items)
{
    std::vector<wxString> out;
    for (const char* s : items) out.push_back(u8(s));
    return out;
}

std::vector<wxString> steps(int from, int to, int step)
{
    std::vector<wxString> out{u8("全")};
    // Counts down from from to to, both included: Speed gives 全 and then 21 numbers, 100 to 0 by
    // 5.
    for (int v = from; v >= to; v -= step) out.push_back(wxString::Format("%d", v));
    return out;
}

// Lies outside the -999 to 999 range a typed threshold can hold.
constexpr int kNoThreshold = -9999;
// Day limits indexed by the Period choice; index 0, 全, is never used.
const int kPeriodDays[] = {0, 10, 17, 24, 30, 60, 90, 180, 270, 365, 455, 545, 635, 730};

bool keepsPlace(int index, const std::string& place, const JVCodeTrackRecord& track)
{
    static const std::vector<std::vector<std::string>> kPlaces = {
        {},     {"05"}, {"06"}, {"08"}, {"09"}, {"03"}, {"04"}, {"07"}, {"10"}, {"01"}, {"02"},
        {"05", "06"}, {"08", "09"}, {"03", "04"}, {"07", "10"}, {"01", "02"}, {"05", "06", "08", "09"},
        {"01", "02", "03", "04", "07", "10"}};
    // Indices 18 to 20 compare the track's mawari with 1 to 3. Below that, entry i of kPlaces
    // lists the place codes that Place choice i keeps.
    if (index >= 18) return track.mawari == index - 17;
    const auto& keep = kPlaces[static_cast<size_t>(index)];
    return std::find(keep.begin(), keep.end(), place) != keep.end();
}

bool keepsGoing(int index, const std::string& code)
{
    // Choices 1 to 4 keep the code of the same digit, 5 keeps 3 or 4, and 6 keeps everything
    // except 0 and 1.
    if (index <= 4) return code == std::to_string(index);
    if (index == 5) return code == "3" || code == "4";
    return code != "0" && code != "1";
}

}  // namespace

std::vector<wxString> KakosouFilterChoices::Speed() { return steps(100, 0, 5); }
std::vector<wxString> KakosouFilterChoices::Senko() { return steps(30, -30, 3); }
std::vector<wxString> KakosouFilterChoices::Distance()
{
    return texts({"全", "1000", "1150", "1200", "1300", "1400", "1500", "1600", "1700", "1800", "1900", "2000", "2100",
                  "2200", "2300", "2400", "2500", "2600", "3000", "3200", "3400", "3600"});
}
std::vector<wxString> KakosouFilterChoices::Place()
{
    return texts({"全", "東京", "中山", "京都", "阪神", "福島", "新潟", "中京", "小倉", "札幌", "函館", "東京・中山",
                  "京都・阪神", "福島・新潟", "中京・小倉", "札幌・函館", "メイン４場", "ローカル", "左回り", "右回り",
                  "直線"});
}
std::vector<wxString> KakosouFilterChoices::Going()
{
    return texts({"全", "良", "稍重", "重", "不良", "重・不良", "良以外"});
}
std::vector<wxString> KakosouFilterChoices::Period()
{
    return texts({"全", "連闘", "中1週", "中2週", "1ヶ月", "2ヶ月", "3ヶ月", "6ヶ月", "9ヶ月", "12ヶ月", "15ヶ月",
                  "18ヶ月", "21ヶ月", "24ヶ月"});
}

int kakosouFilterThreshold(const wxString& text)
{
    static const std::regex kNumber("^-?\\d{1,3}$");
    const std::string s = text.utf8_string();
    // "-30" gives -30, while "全" or "1000" gives kNoThreshold. With at most three digits, stoi
    // cannot overflow.
    return std::regex_match(s, kNumber) ? std::stoi(s) : kNoThreshold;
}

int kakosouFilterDistance(const KakosouFilterValues& values, int raceDistance)
{
    if (values.distanceIndex > 0) {
        const auto choices = KakosouFilterChoices::Distance();
        // An index past the list, or a text that is not a number, gives 0, meaning no distance
        // condition. Example: index 3 gives 1200.
        if (static_cast<size_t>(values.distanceIndex) >= choices.size()) return 0;
        long d = 0;
        return choices[static_cast<size_t>(values.distanceIndex)].ToLong(&d) ? static_cast<int>(d) : 0;
    }
    switch (values.distanceRadio) {
    case 1: return raceDistance;
    case 2: return 200;
    case 3: return 400;
    case 4: return 600;
    default: return 0;
    }
}

std::set<std::string> kakosouFilterKeys(const KakosouFilterValues& values, const IBPP::Row& header,
                                        const std::vector<IBPP::Row>& runners, const PastRunRows& pastRuns,
                                        const KakosouIdxMap& indices)
{
    std::set<std::string> keys;
    if (!header) return keys;
    const int speed = kakosouFilterThreshold(values.speed);
    const int senko = kakosouFilterThreshold(values.senko);
    const int agari = kakosouFilterThreshold(values.agari);
    const int raceDistance = ibppGet<int>(header, header_col::kKyori);
    const int d = kakosouFilterDistance(values, raceDistance);
    // A period index outside 1 to 13 turns the interval check off.
    const int period = values.period > 0 && values.period < 14 ? kPeriodDays[values.period] : 0;
    const int raceDay = ibppGet<IBPP::Date>(header, header_col::kKaisaibi).GetDate();
    for (const IBPP::Row& runner : runners) {
        const std::string umacode = ibppGet<std::string>(runner, runner_col::kUmacode);
        const auto runs = pastRuns.find(umacode);
        if (runs == pastRuns.end()) continue;
        const auto idx = indices.find(umacode);
        // At most ten runs are checked per horse; a horse without past runs adds no keys.
        for (size_t i = 0; i < runs->second.size() && i < 10; ++i) {
            const IBPP::Row& run = runs->second[i];
            SpeedIdxResult result;
            // If this run has no computed index, the default SpeedIdxResult is compared.
            if (idx != indices.end() && i < idx->second.size()) result = idx->second[i].result;
            const JVCodeTrackRecord track = getJVCodeTrack(ibppGet<std::string>(run, 7));
            const int distance = ibppGet<int>(run, 8);
            bool dim = values.surface != 0 && track.track_category != values.surface;
            dim = dim || (speed != kNoThreshold && selectSpeedIdx(result) < speed);
            dim = dim || (agari != kNoThreshold && selectAgariIdx(result) < agari);
            dim = dim || (senko != kNoThreshold && result.senkoIdx < senko);
            // A condition of 800 or more asks for an equal distance, whether it is a box distance
            // or the race distance itself. A smaller one is a span: 400 around a 1600 race keeps
            // 1200 to 2000.
            if (d >= 800) dim = dim || distance != d;
            else if (d > 0) dim = dim || distance < raceDistance - d || distance > raceDistance + d;
            if (!dim && values.going > 0) {
                const JVCodeRecord going =
                    getBabaJoutai(track, ibppGet<std::string>(run, 10), ibppGet<std::string>(run, 11));
                dim = !keepsGoing(values.going, going.code);
            }
            if (!dim && values.place > 0) {
                const std::string rc = ibppGet<std::string>(run, 1);
                // Characters 8 and 9 of column 1 are passed as the place; a shorter code passes an
                // empty string.
                dim = !keepsPlace(values.place, rc.size() >= 10 ? rc.substr(8, 2) : std::string(), track);
            }
            if (!dim && period > 0)
                dim = raceDay - ibppGet<IBPP::Date>(run, 2).GetDate() > period;
            if (dim) keys.insert(wxString::Format("%s%02d", umacode, static_cast<int>(i)).utf8_string());
        }
    }
    return keys;
}

/*
 * Turns past-run and runner rows into the figures the compact card pages show, with no display
 * code involved. kaniUmaban and kaniWakuban choose between a runner's drawn number and frame and
 * its provisional entry number. buildTaisenRaces groups the runners' past runs by race code.
 * taisenRaceLabel and taisenChakuText format one past run for a head-to-head column.
 * buildTekiseiStats counts placings of one horse's runs in five overlapping buckets, and
 * tekiseiCaptions labels those buckets in the same order.
 */
#include "kani_model.h"

#include "dbaccess.h"
#include "format.h"
#include "jvcode.h"
#include "race_helpers.h"
#include "text_convert.h"

#include <algorithm>
#include <cctype>

namespace {

std::string text(const IBPP::Row& r, int col) { return ibppGet<std::string>(r, col); }
int num(const IBPP::Row& r, int col) { return ibppGet<int>(r, col); }

// Returns an empty string when pos is past the end, so a short or empty code gives "" where substr
// would throw; the length is clamped by substr itself.
std::string sub(const std::string& s, size_t pos, size_t len) { return pos < s.size() ? s.substr(pos, len) : ""; }

// Past-run columns read here.
namespace past {
inline constexpr int kRacecode = 1, kUmacode = 3, kRn3 = 4, kJouken = 5, kGrade = 6, kTrack = 7, kKyori = 8,
                     kSiba = 10, kDirt = 11, kKakutei = 14, kIjou = 18;
}

}  // namespace

int kaniUmaban(const IBPP::Row& runner, const std::map<wxString, int>& entryNumbers)
{
    const int umaban = num(runner, runner_col::kUmaban);
    // The drawn number is used only when both number and frame are non-zero. Otherwise the horse's
    // name is looked up among the provisional numbers, and a missing name gives 0.
    if (umaban != 0 && num(runner, runner_col::kWakuban) != 0) return umaban;
    const auto it = entryNumbers.find(ibppGetWxString(runner, runner_col::kUmaname));
    return it == entryNumbers.end() ? 0 : it->second;
}

int kaniWakuban(const IBPP::Row& runner, const std::map<wxString, int>& entryNumbers, int tourokuTousuu)
{
    const int umaban = num(runner, runner_col::kUmaban), wakuban = num(runner, runner_col::kWakuban);
    if (umaban != 0 && wakuban != 0) return wakuban;
    const int u = kaniUmaban(runner, entryNumbers);
    // In a field of more than eight, the frame comes from calcWakuban. With eight or fewer the
    // frame equals the number, so in a field of six, provisional number 4 is frame 4.
    return tourokuTousuu > 8 ? calcWakuban(tourokuTousuu, u) : u;
}

std::vector<std::vector<IBPP::Row>> buildTaisenRaces(const std::vector<IBPP::Row>& runners,
                                                    const PastRunRows& pastRuns)
{
    // The map is ordered by race code ascending. Walking it backwards gives descending race codes,
    // and codes start with the date, so newer races come first. Rows are pushed in runner order
    // because the runners are walked in order.
    std::map<std::string, std::vector<IBPP::Row>> byRace;
    for (const IBPP::Row& r : runners) {
        const auto it = pastRuns.find(text(r, runner_col::kUmacode));
        if (it == pastRuns.end()) continue;
        for (const IBPP::Row& p : it->second) byRace[text(p, past::kRacecode)].push_back(p);
    }
    std::vector<std::vector<IBPP::Row>> out;
    for (auto it = byRace.rbegin(); it != byRace.rend(); ++it)
        if (it->second.size() >= 2) out.push_back(it->second);
    return out;
}

wxString taisenRaceLabel(const IBPP::Row& p)
{
    const std::string rc = text(p, past::kRacecode);
    const JVCodeTrackRecord track = getJVCodeTrack(text(p, past::kTrack));
    const JVCodeRecord going = getBabaJoutai(track, text(p, past::kSiba), text(p, past::kDirt));
    wxString name = ibppGetWxString(p, past::kRn3);
    // A missing short race name is replaced by full-width spaces so the third line keeps its
    // width.
    if (name.empty()) name = u8("　　　");
    const std::string grade = text(p, past::kGrade);
    // Graded races show their grade text. Other races show the condition name looked up with the
    // first eight characters (the date part) of the race code.
    const wxString cls = isGradedRace(grade) ? wxString(getGradeText(grade))
                                             : wxString(getJVCodeJouken(text(p, past::kJouken), sub(rc, 0, 8)).name4);
    // Three lines: YYYY.MM.DD from characters 0 to 7 of the code, then place (characters 8 and 9),
    // track, distance and going, then name and class.
    return wxString::Format("%s.%s.%s\n%s%s%d%s\n%s%s", sub(rc, 0, 4), sub(rc, 4, 2), sub(rc, 6, 2),
                            wxString(getJVCodePlace(sub(rc, 8, 2)).name2), wxString(track.name4),
                            num(p, past::kKyori), wxString(going.name2), name, cls);
}

wxString taisenChakuText(const IBPP::Row& p)
{
    const int k = num(p, past::kKakutei);
    // Places 1 to 9 use a full-width digit, 10 and above are formatted half-width, and 0 or below
    // falls through to the accident code, whose "0" entry shows dashes.
    if (k >= 1 && k <= 9) return wxString(toZenkakuNumber(k)) + u8("着");
    if (k >= 10) return wxString::Format(u8("%d着"), k);
    const JVCodeRecord ijou = getJVCodeIjou(text(p, past::kIjou));
    return ijou.code == "0" ? u8("－－") : wxString(ijou.name2);
}

double TekiseiStat::Rate() const
{
    const int total = Total();
    // Counts {2,1,0,3} give total 6 and (2+1)×100/6 = 50.0. With no counted runs the result is
    // -100, below any real rate.
    return total > 0 ? (counts[0] + counts[1]) * 100.0 / total : -100.0;
}

TekiseiStats buildTekiseiStats(const IBPP::Row& header, const std::vector<IBPP::Row>& runs,
                               const std::vector<KakosouIdx>& indices)
{
    TekiseiStats out{};
    const int surface = getJVCodeTrack(text(header, header_col::kTrack)).track_category;
    const int d = num(header, header_col::kKyori);
    const std::string place = sub(text(header, header_col::kRacecode), 8, 2);
    // Runs and indices are walked in step, so only positions present in both lists are counted.
    const size_t n = std::min(runs.size(), indices.size());
    for (size_t i = 0; i < n; ++i) {
        const IBPP::Row& p = runs[i];
        // Scratched or excluded runs count in no bucket.
        if (isTorikesiJogai(getJVCodeIjou(text(p, past::kIjou)).code)) continue;
        const JVCodeTrackRecord track = getJVCodeTrack(text(p, past::kTrack));
        // Only runs on the same track category as today's race are counted, so every bucket is
        // limited to that surface.
        if (track.track_category != surface) continue;
        const int kyori = num(p, past::kKyori);
        const std::string going = getBabaJoutai(track, text(p, past::kSiba), text(p, past::kDirt)).code;
        // The bucket order matches tekiseiCaptions: same distance; within 200 m (a 1600 m race
        // takes 1400 to 1800); same course code; every run on the surface; going code 3 or 4.
        const bool counts[5] = {kyori == d, kyori >= d - 200 && kyori <= d + 200,
                                sub(text(p, past::kRacecode), 8, 2) == place, true, going == "3" || going == "4"};
        const int k = num(p, past::kKakutei);
        const int v = selectSpeedIdx(indices[i].result);
        for (size_t c = 0; c < 5; ++c) {
            if (!counts[c]) continue;
            TekiseiStat& s = out[c];
            // Places 1 to 3 go to slots 0 to 2; every other value, including 0 for no placing,
            // goes to slot 3.
            ++s.counts[k >= 1 && k <= 3 ? static_cast<size_t>(k - 1) : 3];
            // bestIdx starts at -9999, so the first counted run always replaces it, and afterwards
            // it keeps the highest index.
            if (v >= s.bestIdx) s.bestIdx = v;
        }
    }
    return out;
}

std::array<wxString, 5> tekiseiCaptions(const IBPP::Row& header)
{
    const wxString n(getJVCodeTrack(text(header, header_col::kTrack)).name3);
    const int d = num(header, header_col::kKyori);
    const wxString place(getJVCodePlace(sub(text(header, header_col::kRacecode), 8, 2)).name4);
    return {wxString::Format(u8("%s・%dm"), n, d), wxString::Format(u8("%s・%dm～%dm"), n, d - 200, d + 200),
            wxString::Format(u8("%s・%s"), place, n), wxString::Format(u8("全%s"), n),
            wxString::Format(u8("%s・重不良"), n)};
}

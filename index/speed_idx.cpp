/*
 * Turns each past run into speed, agari, pace and senko indices using the index tables, then
 * summarises each horse and ranks the field. evaluateRace runs the steps in order. First it
 * computes calcSpeedIdx and the slow-pace flag for every run in runs. Next, for each runner, it
 * applies the futan adjustment at that runner's futan and calls calcUmaIdxSummary. Last comes
 * calcSenkoAgariTop3, which ranks the summaries, marks the best runs and computes the race
 * measures. IdxContext bundles one table snapshot with settings read once. Overloads without
 * IdxSettings read the user settings again on every call.
 */
#include "speed_idx.h"

#include "idx_text.h"
#include "race_helpers.h"
#include "user_setting.h"

#include <algorithm>
#include <functional>

namespace {

// x / d rounded half away from zero (d > 0).
int32_t roundDiv(int32_t x, int32_t d) { return x >= 0 ? (x + d / 2) / d : (x - d / 2) / d; }

// Characters 8 and 9 of the race code are the course code. It must be two digits from 01 to 10, so
// "05" passes and "30" or " 5" fails.
bool isJraCourse(const std::string& racecode)
{
    if (racecode.size() < 10) return false;
    const std::string_view c = std::string_view(racecode).substr(8, 2);
    if (!idxtext::allDigits(c)) return false;
    const int n = idxtext::cNumber(c);
    return n >= 1 && n <= 10;
}

// Runs that pass this are left out of isIdxTargetRun.
bool isStopped(const std::string& ijou) { return isTorikesiJogai(ijou) || ijou == "4"; }

// Reads a user setting, or `def` when it is unset, and narrows it to int32.
int32_t setting(const char* key, int32_t def)
{
    return static_cast<int32_t>(getUserSettingLong(wxString::FromUTF8(key), def));
}

// Entries of the field marks: a value, the run it belongs to.
struct Entry {
    int32_t value;
    // Points into a vector held in the caller's KakosouIdxMap, and markBest writes the flag
    // through it. That vector must therefore not be resized while the entries are in use.
    KakosouIdx* run;
};

// Marks the entries that fewer than `limit` others beat; a no-value entry
// ends the walk when `stopAtNone`.
void markBest(std::vector<Entry>& entries, size_t limit, bool stopAtNone, bool KakosouIdx::*flag)
{
    // The stable sort keeps tied entries in the order they were gathered. `greater` is the index
    // of the first entry with the current value, which equals the number of strictly higher
    // entries, so ties share a place. For limit 3 and the values 90, 85, 85, 80, the first three
    // are marked and 80 stops the walk. A tie at the boundary can therefore mark more than `limit`
    // entries.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.value > b.value; });
    size_t greater = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i == 0 || entries[i].value != entries[i - 1].value) greater = i;
        if (greater >= limit) break;
        if (stopAtNone && entries[i].value == kNoIdx) break;
        entries[i].run->*flag = true;
    }
}

const std::vector<PastRun>& runsOf(const PastRunMap& runs, const std::string& umacode)
{
    // A horse with no entry gets this static empty list. The returned reference never dangles.
    static const std::vector<PastRun> none;
    auto it = runs.find(umacode);
    return it == runs.end() ? none : it->second;
}

template <class Field>
int countAhead(const UmaIdxSummaryMap& summaries, const UmaIdxSummary& s, Field field, bool skipOtherSurface)
{
    int n = 0;
    for (const auto& [code, o] : summaries) {
        // Skips excluded horses and, when asked, horses whose last run was on the other surface.
        // Only strictly higher values count, so the result is a zero-based rank with ties sharing
        // it. The horse's own summary never counts against itself.
        if (o.excluded || (skipOtherSurface && o.lastOtherSurface)) continue;
        if (o.*field > s.*field) ++n;
    }
    return n;
}

}  // namespace

// ---------------------------------------------------------------- settings

IdxSettings IdxSettings::fromUserSettings()
{
    // Reads each setting once, so a whole evaluation uses one consistent set. The second argument
    // is the value used when the setting is unset.
    IdxSettings s;
    s.speedIdxChangeRatePerKGram = setting("SpeedIdxChangeRatePerKGram", 2);
    s.useAdjSpeedIdx = setting("UseAdjSpeedIdx", 0);
    s.useAdjAgariIdx = setting("UseAdjAgariIdx", 1);
    s.tenkaiSihyouRaceCount = setting("TenkaiSihyouRaceCount", 5);
    s.tenkaiSihyouCalcMethod = setting("TenkaiSihyouCalcMethod", 0);
    s.abcdRankDistinguishSibaDirt = setting("ABCDRankDistinguishSibaDirt", 1);
    s.aveIdxCalcRange = setting("AveIdxCalcRange", 5);
    s.aveIdxCalcSlowPaceAware = setting("AveIdxCalcSlowPaceAware", 1);
    s.agariSenkoTop3CalcRange = setting("AgariSenkoTop3CalcRange", 2);
    s.senkoAgariTop3DistinguishSibaDirt = setting("SenkoAgariTop3DistinguishSibaDirt", 0);
    return s;
}

// Pairs the published table snapshot with the current settings. A worker can evaluate with it
// while tables are replaced.
IdxContext IdxContext::current() { return IdxContext{currentIdxTables(), IdxSettings::fromUserSettings()}; }

// ---------------------------------------------------------------- run indices

void calcSpeedIdx(SpeedIdxResult& out, const PastRun& run, const IdxContext& ctx)
{
    const SpeedIdxResult reset;
    // A run with no time, a time of 0 or no last3f gets every index cleared back to the default
    // result.
    if (!run.souhaTime || *run.souhaTime == 0 || !run.last3f) {
        out = reset;
        return;
    }
    const int32_t time = *run.souhaTime;
    const int32_t w = run.futan;
    const int32_t r = ctx.settings.speedIdxChangeRatePerKGram;
    const bool turf = run.trackCategory == 1;

    // The outer course is chosen when uchiSoto is 2. getKijunTime returns a time of -9999 when no
    // standard time applies, and that clears the result.
    const KijunTimeRecord kijun = getKijunTime(ctx.tables, run.racecode, turf, run.kyori, run.uchiSoto == 2);
    if (kijun.time < -9998) {
        out = reset;
        return;
    }
    const int32_t b = getBabaIdx(ctx.tables, run.racecode, turf);
    if (b < -9998) {
        out = reset;
        return;
    }
    // A distance missing from the table gives k = 0, and the distance is queued to be added. Speed
    // then ignores the time difference.
    const int32_t k = getKyoriIdx(ctx.tables, run.kyori);

    // Example: standard 945, time 950, k 12, b -5, w 560, r 2. That gives -60 - 50 + 20 + 800 =
    // 710, so speedIdx is 71.
    const int32_t s = (kijun.time - time) * k + b * 10 + (w - 550) * r + 800;
    out.speedIdx = roundDiv(s, 10);

    const int32_t h = *run.last3f;
    // Without a run last3f or a usable standard last3f, only speedIdx is set. The k + 10 test
    // keeps the division below from using zero or a negative divisor.
    if (h == 0 || kijun.last3f < 1 || k + 10 <= 0) {
        out.paceIdx = out.senkoIdx = out.agariIdx = kNoIdx;
        return;
    }
    // Continuing the example with last3f 350 against a standard of 345: x = (20 - 50) * 100 / 22 =
    // -136 (truncated), y = -136 - 600 = -736, and agariIdx is -7.
    const int32_t x = ((w - 550) * r + b * 10) * 100 / (k + 10);
    const int32_t y = x + (kijun.last3f - h) * k * 10;
    out.agariIdx = roundDiv(y, 100);
    // With the example, paceIdx is 71 + 7 - 80 = -2. The adjusted indices are left to
    // adjustSpeedIdxByFutan.
    out.paceIdx = out.speedIdx - out.agariIdx - 80;

    const StdPaceRecord pace = getStdPace(ctx.tables, run.kyori);
    const int32_t p = turf ? pace.siba : pace.dirt;
    // A pace standard of 999 is a blank cell, not a number.
    out.senkoIdx = p == kBlankIdxCell ? kNoIdx : out.paceIdx - p;
}

void adjustSpeedIdxByFutan(SpeedIdxResult& result, int32_t futan, const IdxSettings& settings)
{
    // Example: rate 2 and futan 570 give 2 * -20 / 10 = -4. Only indices that have a value are
    // adjusted.
    const int32_t delta = settings.speedIdxChangeRatePerKGram * (550 - futan) / 10;
    if (result.speedIdx > kNoIdx) result.adjSpeedIdx = result.speedIdx + delta;
    if (result.agariIdx > kNoIdx) result.adjAgariIdx = result.agariIdx + delta;
}

void adjustSpeedIdxByFutan(SpeedIdxResult& result, int32_t futan)
{
    // Only the rate is read here. The other settings keep their IdxSettings defaults.
    IdxSettings s;
    s.speedIdxChangeRatePerKGram = setting("SpeedIdxChangeRatePerKGram", 2);
    adjustSpeedIdxByFutan(result, futan, s);
}

int32_t selectSpeedIdx(const SpeedIdxResult& r, const IdxSettings& s)
{
    return s.useAdjSpeedIdx != 0 ? r.adjSpeedIdx : r.speedIdx;
}
// This overload and the other ones without settings read the user setting on each call, with the
// same default as fromUserSettings.
int32_t selectSpeedIdx(const SpeedIdxResult& r) { return setting("UseAdjSpeedIdx", 0) != 0 ? r.adjSpeedIdx : r.speedIdx; }

int32_t selectAgariIdx(const SpeedIdxResult& r, const IdxSettings& s)
{
    return s.useAdjAgariIdx != 0 ? r.adjAgariIdx : r.agariIdx;
}
int32_t selectAgariIdx(const SpeedIdxResult& r) { return setting("UseAdjAgariIdx", 1) != 0 ? r.adjAgariIdx : r.agariIdx; }

bool isSlowPaceRun(const SpeedIdxResult& result, int32_t trackCategory, const SlowPaceCheck& check)
{
    // The slow-pace box is decided by pace minus the standard pace, not by the
    // pace figure that the race card prints as its senko text.
    if (result.senkoIdx == kNoIdx) return false;
    const int32_t threshold = trackCategory == 1 ? check.siba : check.dirt;
    // With no threshold, or a blank cell, the run never counts as slow. Otherwise a senko at or
    // below the threshold marks it.
    if (threshold < -9998 || threshold == kBlankIdxCell) return false;
    return result.senkoIdx <= threshold;
}

bool isSlowPaceRun(const SpeedIdxResult& result, const JVCodeTrackRecord& track, const SlowPaceCheck& check)
{
    return isSlowPaceRun(result, track.track_category, check);
}

// ---------------------------------------------------------------- horse summary

float calcTenkaiSihyou(const std::vector<PastRun>& runs, const IdxSettings& settings)
{
    // Averages passing positions over the first `count` runs. Method 0 uses raw positions; any
    // other method scales each position to a field of 10 and adds 1 to the mean.
    const int32_t count = settings.tenkaiSihyouRaceCount;
    const bool raw = settings.tenkaiSihyouCalcMethod == 0;
    if (count < 1) return -9999.0f;
    float sum = 0.0f;
    int counted = 0;
    const size_t n = std::min(runs.size(), static_cast<size_t>(count));
    for (size_t i = 0; i < n; ++i) {
        const std::string& t = runs[i].tsuukajun;
        const int32_t field = runs[i].tourokuTousuu;
        // Scaled by field size: a run without one has no value.
        if (!raw && field <= 0) continue;
        auto take = [&](size_t from) {
            // Reads one two-character position. Only values 1 to 27 count.
            const int32_t p = idxtext::cNumber(std::string_view(t).substr(from, 2));
            if (p <= 0 || p >= 28) return;
            sum += raw ? static_cast<float>(p) : static_cast<float>(p * 10.0 / field);
            ++counted;
        };
        // Takes the last two positions of the text. For "03050708" they are 8 and 7: raw, that
        // adds 8 and 7, and with a field of 16 it adds 5.0 and 4.375.
        if (t.size() >= 2) take(t.size() - 2);
        if (t.size() >= 4) take(t.size() - 4);
    }
    if (counted == 0) return -9999.0f;
    const float mean = sum / static_cast<float>(counted);
    return raw ? mean : mean + 1.0f;
}

bool isIdxTargetRun(const PastRun& run)
{
    // Track category 10 is left out, as are non-JRA and stopped runs.
    return isJraCourse(run.racecode) && !isStopped(run.ijou) && run.trackCategory != 10;
}

void calcUmaIdxSummary(UmaIdxSummary& summary, int32_t raceTrackCategory, const std::vector<PastRun>& runs,
                       const std::vector<KakosouIdx>& indices, const IdxSettings& settings)
{
    const size_t n = std::min(runs.size(), indices.size());
    summary.tenkaiSihyou = calcTenkaiSihyou(runs, settings);

    // Only the first target run is looked at. If it lies beyond the fifth run, the last-run fields
    // stay unset. The other-surface flag is set only when the setting separates turf and dirt.
    for (size_t i = 0; i < n; ++i) {
        if (!isIdxTargetRun(runs[i])) continue;
        if (i < 5) {
            summary.lastAdjSpeedIdx = indices[i].result.adjSpeedIdx;
            summary.lastOtherSurface =
                settings.abcdRankDistinguishSibaDirt != 0 && runs[i].trackCategory != raceTrackCategory;
        }
        break;
    }

    // Run 0 is skipped; runs 1 to 3 on the race's surface give the best values.
    for (size_t i = 1; i <= 3 && i < n; ++i) {
        if (runs[i].trackCategory != raceTrackCategory) continue;
        summary.recentBestSpeedIdx = std::max(summary.recentBestSpeedIdx, indices[i].result.speedIdx);
        summary.recentBestAdjSpeedIdx = std::max(summary.recentBestAdjSpeedIdx, indices[i].result.adjSpeedIdx);
    }

    if (settings.aveIdxCalcRange >= 1) {
        int64_t sum = 0, sumAdj = 0;
        int32_t counted = 0;
        const size_t range = std::min(n, static_cast<size_t>(settings.aveIdxCalcRange));
        for (size_t i = 0; i < range; ++i) {
            const SpeedIdxResult& r = indices[i].result;
            if (r.speedIdx == kNoIdx || !isJraCourse(runs[i].racecode) || isTorikesiJogai(runs[i].ijou) ||
                runs[i].trackCategory != raceTrackCategory)
                continue;
            // When the setting is 1, slow-pace runs stay out of the average.
            if (indices[i].slowPace && settings.aveIdxCalcSlowPaceAware == 1) continue;
            sum += r.speedIdx;
            sumAdj += r.adjSpeedIdx;
            ++counted;
        }
        if (counted > 0) {
            // The integer mean truncates: 71, 68 and 66 give 205 / 3 = 68.
            summary.aveSpeedIdx = static_cast<int32_t>(sum / counted);
            summary.aveAdjSpeedIdx = static_cast<int32_t>(sumAdj / counted);
        }
    }

    // The first JRA-course run among the first five decides. If its senko is missing or the run is
    // excluded, lastSenkoIdx stays unset and later runs are not tried.
    for (size_t i = 0; i < n && i < 5; ++i) {
        if (!isJraCourse(runs[i].racecode)) continue;
        const int32_t senko = indices[i].result.senkoIdx;
        if (senko != kNoIdx && !isTorikesiJogai(runs[i].ijou) && runs[i].trackCategory != 10)
            summary.lastSenkoIdx = senko;
        break;
    }
}

int countRunnersAheadA(const UmaIdxSummaryMap& m, UmaIdxSummary s)
{
    // A ranks by the last adjusted index, ignoring other-surface horses. B and C rank by the
    // recent best, raw and adjusted; D and E rank by the average, raw and adjusted.
    return countAhead(m, s, &UmaIdxSummary::lastAdjSpeedIdx, true);
}
int countRunnersAheadB(const UmaIdxSummaryMap& m, UmaIdxSummary s)
{
    return countAhead(m, s, &UmaIdxSummary::recentBestSpeedIdx, false);
}
int countRunnersAheadC(const UmaIdxSummaryMap& m, UmaIdxSummary s)
{
    return countAhead(m, s, &UmaIdxSummary::recentBestAdjSpeedIdx, false);
}
int countRunnersAheadD(const UmaIdxSummaryMap& m, UmaIdxSummary s)
{
    return countAhead(m, s, &UmaIdxSummary::aveSpeedIdx, false);
}
int countRunnersAheadE(const UmaIdxSummaryMap& m, UmaIdxSummary s)
{
    return countAhead(m, s, &UmaIdxSummary::aveAdjSpeedIdx, false);
}

int32_t selectAverageIdx(const UmaIdxSummary& s, const IdxSettings& settings)
{
    return settings.useAdjSpeedIdx != 0 ? s.aveAdjSpeedIdx : s.aveSpeedIdx;
}
int32_t selectAverageIdx(const UmaIdxSummary& s)
{
    return setting("UseAdjSpeedIdx", 0) != 0 ? s.aveAdjSpeedIdx : s.aveSpeedIdx;
}
int32_t selectRecentBestRank(const UmaIdxSummary& s, const IdxSettings& settings)
{
    return settings.useAdjSpeedIdx != 0 ? s.recentBestAdjRank : s.recentBestRank;
}
int32_t selectRecentBestRank(const UmaIdxSummary& s)
{
    return setting("UseAdjSpeedIdx", 0) != 0 ? s.recentBestAdjRank : s.recentBestRank;
}
int32_t selectAverageRank(const UmaIdxSummary& s, const IdxSettings& settings)
{
    return settings.useAdjSpeedIdx != 0 ? s.aveAdjRank : s.aveRank;
}
int32_t selectAverageRank(const UmaIdxSummary& s) { return setting("UseAdjSpeedIdx", 0) != 0 ? s.aveAdjRank : s.aveRank; }

namespace {
wxString letter(int32_t rank, const char* letters, int32_t count)
{
    // Rank 0 gives the first letter. kNoIdx, or a rank past the letters, gives an empty string.
    if (rank < 0 || rank >= count) return {};
    return wxString(static_cast<wxUniChar>(letters[rank]));
}
}  // namespace

wxString abcdRankLetter(const UmaIdxSummary& s) { return letter(s.abcdRank, "ABCD", 4); }
wxString xyzRankLetter(const UmaIdxSummary& s, const IdxSettings& settings)
{
    return letter(selectRecentBestRank(s, settings), "XYZ", 3);
}
wxString averageRankLetter(const UmaIdxSummary& s, const IdxSettings& settings)
{
    return letter(selectAverageRank(s, settings), "abcd", 4);
}

// ---------------------------------------------------------------- race measures

void calcFieldRanks(UmaIdxSummaryMap& summaries, const std::vector<Runner>& runners, KakosouIdxMap& indices,
                    const IdxSettings& settings)
{
    for (const Runner& runner : runners) {
        if (isTorikesiJogai(runner.ijou)) continue;
        UmaIdxSummary& s = summaries[runner.umacode];

        // Ranks read only values that calcUmaIdxSummary already filled in, so the order of runners
        // does not change them. Note that summaries[] adds a default entry for a runner with no
        // summary.
        s.abcdRank = s.lastAdjSpeedIdx == kNoIdx || s.lastOtherSurface ? kNoIdx : countRunnersAheadA(summaries, s);

        if (s.recentBestSpeedIdx == kNoIdx) {
            s.recentBestRank = s.recentBestAdjRank = kNoIdx;
        } else {
            s.recentBestRank = countRunnersAheadB(summaries, s);
            s.recentBestAdjRank = countRunnersAheadC(summaries, s);
            std::vector<KakosouIdx>& k = indices[runner.umacode];
            // For a horse ranked in the top three, the runs among 1 to 3 that equal its best value
            // are flagged; a tie flags each of them.
            for (size_t i = 1; i <= 3 && i < k.size(); ++i) {
                if (settings.useAdjSpeedIdx == 0) {
                    if (s.recentBestRank < 3 && k[i].result.speedIdx == s.recentBestSpeedIdx) k[i].xyzRace = true;
                } else if (s.recentBestAdjRank < 3 && k[i].result.adjSpeedIdx == s.recentBestAdjSpeedIdx) {
                    k[i].xyzRace = true;
                }
            }
        }

        if (s.aveSpeedIdx == kNoIdx) {
            s.aveRank = s.aveAdjRank = kNoIdx;
        } else {
            s.aveRank = countRunnersAheadD(summaries, s);
            s.aveAdjRank = countRunnersAheadE(summaries, s);
        }
    }
}

void calcSenkoAgariTop3(RaceIdxMeasures& measures, UmaIdxSummaryMap& summaries, const RaceInfo& race,
                        const std::vector<Runner>& runners, const PastRunMap& runs, KakosouIdxMap& indices,
                        const IdxSettings& settings)
{
    // Field ranks come first, so the letters and the xyzRace flags exist before the top entries
    // are marked.
    calcFieldRanks(summaries, runners, indices, settings);

    // The four best speed indices of the last three runs, on the race's surface.
    std::vector<Entry> speed;
    for (const Runner& runner : runners) {
        const std::vector<PastRun>& r = runsOf(runs, runner.umacode);
        std::vector<KakosouIdx>& k = indices[runner.umacode];
        for (size_t i = 0; i < 3 && i < r.size() && i < k.size(); ++i) {
            // Every runner in runners is gathered here, with no exclusion check. The first three
            // runs are taken, on the race's surface and with a speed value.
            if (k[i].result.speedIdx <= kNoIdx || r[i].trackCategory != race.trackCategory) continue;
            speed.push_back({selectSpeedIdx(k[i].result, settings), &k[i]});
        }
    }
    markBest(speed, 4, false, &KakosouIdx::speedIdxTop4);

    // The three best senko and agari indices of the latest runs.
    const size_t range = static_cast<size_t>(std::max(0, settings.agariSenkoTop3CalcRange));
    const bool sameSurface = settings.senkoAgariTop3DistinguishSibaDirt == 1;
    std::vector<Entry> senko, agari;
    for (const Runner& runner : runners) {
        const std::vector<PastRun>& r = runsOf(runs, runner.umacode);
        std::vector<KakosouIdx>& k = indices[runner.umacode];
        for (size_t i = 0; i < range && i < r.size() && i < k.size(); ++i) {
            if (k[i].result.speedIdx <= kNoIdx) continue;
            if (sameSurface && r[i].trackCategory != race.trackCategory) continue;
            senko.push_back({k[i].result.senkoIdx, &k[i]});
            agari.push_back({selectAgariIdx(k[i].result, settings), &k[i]});
        }
    }
    // stopAtNone keeps missing senko and agari values unmarked, even in a small field.
    markBest(senko, 3, true, &KakosouIdx::senkoTop3);
    markBest(agari, 3, true, &KakosouIdx::agariTop3);

    measures.senkoAve = calcRaceTopAve(runners, summaries);
    measures.raceLevel = calcRaceLevel(runners, summaries, settings);
}

float calcRaceTopAve(const std::vector<Runner>& runners, UmaIdxSummaryMap& summaries)
{
    std::vector<int32_t> values;
    for (const Runner& runner : runners) {
        if (isTorikesiJogai(runner.ijou)) continue;
        const int32_t v = summaries[runner.umacode].lastSenkoIdx;
        if (v != kNoIdx) values.push_back(v);
    }
    if (values.empty()) return -9999.0f;
    std::sort(values.begin(), values.end(), std::greater<>());
    // The two lowest values are dropped and at most eight are averaged, so fewer than three values
    // give -9999. Five values average the top three; twelve values average the top eight.
    const int m = std::min(static_cast<int>(values.size()) - 2, 8);
    if (m < 1) return -9999.0f;
    int32_t sum = 0;
    for (int i = 0; i < m; ++i) sum += values[static_cast<size_t>(i)];
    return static_cast<float>(sum) / static_cast<float>(m);
}

int32_t calcRaceLevel(const std::vector<Runner>& runners, UmaIdxSummaryMap& summaries, const IdxSettings& settings)
{
    std::vector<int32_t> values;
    for (const Runner& runner : runners) {
        if (isTorikesiJogai(runner.ijou)) continue;
        values.push_back(selectAverageIdx(summaries[runner.umacode], settings));
    }
    if (values.empty()) return kNoIdx;
    std::sort(values.begin(), values.end(), std::greater<>());
    // Averages the top five values, skipping kNoIdx. Example: 72, 70, 69, 65, 64, 60 give 340 / 5
    // = 68.
    int32_t sum = 0, counted = 0;
    for (size_t i = 0; i < 5 && i < values.size(); ++i) {
        if (values[i] == kNoIdx) continue;
        sum += values[i];
        ++counted;
    }
    return counted == 0 ? kNoIdx : sum / counted;
}

// ---------------------------------------------------------------- the pass

RaceEvaluation evaluateRace(const RaceInfo& race, const std::vector<Runner>& runners, const PastRunMap& runs,
                            const SlowPaceCheck& slowPace, const IdxContext& ctx)
{
    RaceEvaluation ev;
    // Every horse in runs gets indices, not only the runners. The slow-pace flag is set before the
    // futan adjustment.
    for (const auto& [umacode, horseRuns] : runs) {
        std::vector<KakosouIdx>& list = ev.indices[umacode];
        list.resize(horseRuns.size());
        for (size_t i = 0; i < horseRuns.size(); ++i) {
            calcSpeedIdx(list[i].result, horseRuns[i], ctx);
            list[i].slowPace = isSlowPaceRun(list[i].result, horseRuns[i].trackCategory, slowPace);
        }
    }
    for (const Runner& runner : runners) {
        std::vector<KakosouIdx>& list = ev.indices[runner.umacode];
        // Adjusted indices use the runner's futan in this race, not the futan of the past run. A
        // runner without past runs gets an empty list.
        for (KakosouIdx& k : list) adjustSpeedIdxByFutan(k.result, runner.futan, ctx.settings);
        UmaIdxSummary s;
        s.excluded = isTorikesiJogai(runner.ijou);
        calcUmaIdxSummary(s, race.trackCategory, runsOf(runs, runner.umacode), list, ctx.settings);
        ev.summaries[runner.umacode] = s;
    }
    // This runs after all summaries exist, so each rank sees the whole field.
    calcSenkoAgariTop3(ev.measures, ev.summaries, race, runners, runs, ev.indices, ctx.settings);
    return ev;
}

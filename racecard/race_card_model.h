// The data of one race card without a display: the header, runner and
// past-run rows read once, the evaluation of the runners taken into account,
// the header texts, the runner orders of the sort keys, and the writes of
// marks and check races.
#pragma once

#include "check_race.h"
#include "ibpp.h"
#include "odds_row.h"
#include "race_helpers.h"
#include "speed_idx.h"
#include "task_process.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

// Row kinds of the card; the rows themselves are IBPP rows read by column.
struct SQL1 {};  // race header
struct SQL2 {};  // runners
struct SQL3 {};  // past runs

// 1-based columns of the runner rows that the card reads by name.
namespace runner_col {
inline constexpr int kUmacode = 1, kUmaban = 2, kWakuban = 3, kUmaname = 4, kUmaKigou = 5, kSex = 6, kBarei = 8,
                     kTouzai = 9, kTrainerCode = 10, kTrainerName = 11, kFutan = 15, kBcFutan = 16, kBlinker = 17,
                     kJockeyCode = 18, kJockeyName = 19, kBcJockeyCode = 20, kMinarai = 22, kNinki = 24,
                     kKeiryouFunou = 25, kBataiju = 26, kZougen = 27, kBirthday = 29, kKakutei = 40, kIjou = 41, kSouhaTime = 42,
                     kTsuukajun = 44, kLast3f = 45;
}
namespace header_col {
inline constexpr int kRacecode = 1, kDataKubun = 2, kKaisaibi = 3, kRacenum = 6, kHondai = 8, kGrade = 9,
                     kShubetsu = 10, kRaceKigou = 11, kJuuryou = 12, kJouken = 13, kTrack = 14, kKyori = 16,
                     kHassou = 21, kBcHassou = 22, kTourokuTousuu = 23, kTenkou = 24, kSiba = 25, kDirt = 26,
                     kOtherPlaces = 27;
}

namespace racecard_sql {
extern const char* const kHeader;
extern const char* const kHeaderTokubetsu;
extern const char* const kRunners;
extern const char* const kRunnersTokubetsu;
// The stage filter fills "%s"; the race code binds "?", the horse codes the list.
extern const char* const kPastRuns;
extern const char* const kKesiUma;
}  // namespace racecard_sql

using PastRunRows = std::map<std::string, std::vector<IBPP::Row>>;

// The eleven header texts and their colour cues.
struct RaceHeaderTexts {
    wxString course, raceNumber, postTime, track, raceName, conditions, level, slowPace, fieldAverage, weather, going;
    enum class PostTimeColour { Keep, Black, Red } postTimeColour = PostTimeColour::Keep;
    bool slowPaceOverridden = false;
    std::string trackCode;          // the track record gives the colours
    bool disableResultFetch = false;  // final or cancelled
};

class RaceCardModel {
public:
    RaceCardModel(std::string racecode, bool tokubetsu);

    // Header, runners, provisional numbers and past runs. False when the
    // race has no header row (nothing else is read). Database errors
    // propagate; rows read before stay.
    bool Load();
    // The normal header and runner texts again; a missing header row keeps
    // both as they were (false).
    bool Reload();
    // The ruled-out horses of the user database and the evaluation of the
    // runners taken into account.
    void ApplyKesiUma();
    // The race's odds row; a race without one keeps the odds it had.
    void LoadOdds();

    const std::string& Racecode() const { return racecode_; }
    bool IsTokubetsu() const { return tokubetsu_; }
    const IBPP::Row& Header() const { return header_; }
    const std::vector<std::string>& OtherCourseRaces() const { return otherCourseRaces_; }
    const std::vector<IBPP::Row>& Runners() const { return runners_; }
    const PastRunRows& PastRuns() const { return pastRuns_; }
    const KakosouIdxMap& Indices() const { return indices_; }
    const UmaIdxSummaryMap& Summaries() const { return summaries_; }
    const RaceIdxMeasures& Measures() const { return measures_; }
    const std::map<wxString, int>& ProvisionalNumbers() const { return provisional_; }
    bool IsUmabanUndecided() const { return umabanUndecided_; }
    const OddsRowPtr& Odds() const { return odds_; }
    // The holder the grids keep a reference to: a reload replaces its row.
    OddsRowPtr& OddsHolder() { return odds_; }
    std::set<std::string>& KakosouFilterKeys() { return filterKeys_; }
    const std::set<std::string>& KakosouFilterKeys() const { return filterKeys_; }
    // The runners taken into account by the last evaluation.
    const std::vector<IBPP::Row>& RunnersTakenIntoAccount() const { return taken_; }
    // "TokubetsuKesiUmaInvisible" (default 1) on a special-entry card, else
    // "DenmaKesiUmaInvisible" (default 0).
    bool HidesKesiUma() const;

    // The horse's summary; one with every value missing when it has none.
    UmaIdxSummary SummaryOf(const std::string& umacode) const;
    // The number shown for a runner: its own, or the provisional one.
    int DisplayUmaban(const IBPP::Row& runner) const;
    // Frame of a runner; before the draw the frame of its provisional number.
    int DisplayWakuban(const IBPP::Row& runner) const;

    RaceHeaderTexts HeaderTexts() const;

private:
    void ReadRunners(const char* sql);
    void ReadPastRuns();

    std::string racecode_;
    bool tokubetsu_;
    IBPP::Row header_;
    std::vector<std::string> otherCourseRaces_;
    std::vector<IBPP::Row> runners_;
    PastRunRows pastRuns_;
    KakosouIdxMap indices_;
    UmaIdxSummaryMap summaries_;
    RaceIdxMeasures measures_;
    std::map<wxString, int> provisional_;
    bool umabanUndecided_ = false;
    OddsRowPtr odds_;
    std::set<std::string> filterKeys_;
    std::vector<IBPP::Row> taken_;
};

// "先行指数平均 : A ( E ) D": the field average, the class expectation and
// their difference taken between the values rounded to hundredths; "---"
// for a missing value (-9999.0).
wxString formatFieldAverage(float average, float expected);

// The age shown for a runner: barei, or when that is 0 the race year minus
// the birth year of the horse code (0 when the code has none).
int runnerAge(const IBPP::Row& runner, const std::string& racecode);

// The popularity shown beside the win odds: the stored one, or when that is
// 0 and the own odds are valid, 1 + the runners 1 to the field size (at
// most 28, the array's end) with valid, lower win odds.
int runnerPopularity(int ninki, const OddsRow* odds, int umaban, int fieldSize);
// Among the three lowest tenkai sihyou of the card, equal values sharing a place.
bool amongThreeLowestTenkai(float value, const UmaIdxSummaryMap& summaries);
// Body weight lines: "計不" alone, the weight and its change, or nothing.
std::pair<wxString, wxString> bataijuTexts(const IBPP::Row& runner);
// Whether the rest between two starts reaches the threshold (days).
bool isLongRest(const IBPP::Date& newer, const IBPP::Date& older, int thresholdDays);

// ---------------------------------------------------------------- real-time

// The weight and result fetch of a race card at `now`: "0B14" with the date
// for a card or an unfinished result (stage "2" to "5"); "0B11" on race day
// from 99 minutes before to 29 minutes after the post time; "0B12" once the
// post time has passed. None for other stages.
std::vector<SokuhouPair> bataijuSeisekiFetchPairs(const IBPP::Row& header, const wxDateTime& now);
// Whether a "sokuhou" item's data (pairs split at single spaces, empty
// tokens kept) holds a real-time spec followed by a start of the race code.
bool sokuhouConcernsRace(const std::string& data, const std::string& racecode);

// ---------------------------------------------------------------- orders

// The ascending order of one sort key over runner rows. Every order is a
// strict weak order: values out of range or missing rank last.
class RunnerOrder {
public:
    virtual ~RunnerOrder() = default;
    virtual const char* Key() const = 0;
    virtual bool DefaultDescending() const { return false; }
    // Runs before each sort (reads what the order needs).
    virtual void Prepare() {}
    virtual bool Compare(const IBPP::Row& a, const IBPP::Row& b) const = 0;
};

// The eighteen orders of the card in registration order: "Umaban",
// "Sirusi", "UmaName", "Nenrei", "Futan", "TanshouOdds", "TenkaiSihyou",
// "AdjABCD", "Average", "Bataiju", "Zougen", "Chakujun", "Birthday",
// "SouhaTime", "SpeedIdx", "Tsuukajun", "Agari3F", "Rank". They read the
// model when they compare; it must outlive them.
std::vector<std::unique_ptr<RunnerOrder>> makeRunnerOrders(const RaceCardModel& model);

// ---------------------------------------------------------------- marks

enum class MarkWrite { Written, Refused };
// Sets (id > 0 or -9999) or clears (anything else) the horse's mark. A horse
// without registration number is refused: nothing written.
MarkWrite writeYosouSirusi(const std::string& racecode, const std::string& umacode, int id);
// What "YosouSirusi" carries: race code ";" horse code, 12 + 1 + 10 bytes;
// receivers read the race code in the first 12.
std::string yosouSirusiData(const std::string& racecode, const std::string& umacode);

// The marks of the race by horse code: mark id, mark text, horse code.
std::map<std::string, IBPP::Row> readSirusiRows(const std::string& racecode);
// The check lists of the horses by horse code: list id, name, colour, horse code.
std::map<std::string, IBPP::Row> readCheckUmaRows(const std::vector<IBPP::Row>& runners);

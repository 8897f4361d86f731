// The results grid of one race of a meeting day's results list, and the
// worker that reads every listed horse's past runs and works out the rank
// letters off the GUI thread.
#pragma once

#include "ibpp.h"
#include "senreki_grid.h"
#include "speed_idx.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GridSeisekiIchiranSenrekiHelper;

struct SeisekiIchiranRaceItemCreater {
    // Races of a day and course with results (kaisaibi, place).
    static const char* const RaceSQL;
    // Their runners (kaisaibi, place).
    static const char* const RaceUmaSQL;
    // Past runs of the listed horses before the race: the race code, then the
    // horse codes as a list; "%s" takes the stage filter.
    static const char* const KakoSQL;
    // Payout flags and payouts of the listed races (race codes as a list);
    // the race code is the last column.
    static const char* const HaraimodosiInfoSQL;
    static const char* const HaraimodosiSQL;

    static void LoadRaces(const IBPP::Date& kaisaibi, const std::string& place, std::vector<IBPP::Row>& races,
                          std::vector<IBPP::Row>& runners);
    // What the races of a course read together, one query each rather than
    // each race its own: payouts and marks by race code, check lists by
    // horse code.
    struct CourseReads {
        std::map<std::string, IBPP::Row> payoutInfo;
        std::map<std::string, std::vector<IBPP::Row>> payouts;
        std::map<std::string, std::map<std::string, IBPP::Row>> marks;  // race code, horse code
        std::map<std::string, IBPP::Row> checks;
    };
    static CourseReads ReadCourse(const std::vector<IBPP::Row>& races, const std::vector<IBPP::Row>& runners);
    // Fills `panel` with the race's header line, results grid and payouts,
    // and starts its past-run worker. `runners` are the race's own rows; a
    // rank column the worker's letters widen goes to `rankColumnWidened`.
    static void CreateRaceItem(wxWindow* panel, const IBPP::Row& race, const std::vector<IBPP::Row>& runners,
                               const CourseReads& reads, std::function<void(wxGrid&)> rankColumnWidened);

    class KakosouGetter;
};

// What a worker of a race computes from its inputs (on any thread): the
// summaries of the race's runners. Throws what the queries throw.
using SeisekiPastRunReader =
    std::function<std::vector<IBPP::Row>(const std::string& racecode, const std::vector<std::string>& umacodes,
                                         bool removeChihouKaigai)>;

class SeisekiIchiranRaceItemCreater::KakosouGetter {
public:
    // Takes the index context and the settings here, on the GUI thread.
    KakosouGetter(IBPP::Row race, std::vector<IBPP::Row> runners, GridSeisekiIchiranSenrekiHelper* helper);

    // Starts the worker; its summaries reach the helper's grid on the GUI
    // thread when the grid still exists, else they are dropped.
    static void Run(std::unique_ptr<KakosouGetter> getter);
    // The thread body: the summaries, or none when a query failed or the
    // program is ending.
    std::optional<UmaIdxSummaryMap> Entry();

    // Replaces the past-run query (tests).
    static void SetPastRunReader(SeisekiPastRunReader reader);
    // The query itself: horse codes bound as a list; "0000000000" reads nothing.
    static std::vector<IBPP::Row> ReadPastRuns(const std::string& racecode, const std::vector<std::string>& umacodes,
                                               bool removeChihouKaigai);

    int raceLevel = kNoIdx;
    float senkoAve = -9999.0f;

private:
    IBPP::Row race_;
    std::vector<IBPP::Row> runners_;
    IdxContext ctx_;
    bool removeChihouKaigai_ = false;
    std::weak_ptr<GridSeisekiIchiranSenrekiHelper*> target_;
};

// Waits for every running worker. At the program's end (`stop`) they stop
// as soon as they can, without a result. Later workers start normally again.
void waitForSeisekiIchiranWorkers(bool stop = true);
// Whether the program's end is waiting for them.
bool seisekiIchiranWorkersStopping();
// Workers running now (tests).
int runningSeisekiIchiranWorkers();

// Runner rows by finishing position (column 15), 0 last; equal positions
// keep horse-number order.
void sortByChakujun(std::vector<IBPP::Row>::iterator first, std::vector<IBPP::Row>::iterator last);

class GridSeisekiIchiranSenrekiHelper : public GridSenrekiHelper {
public:
    GridSeisekiIchiranSenrekiHelper();
    ~GridSeisekiIchiranSenrekiHelper() override;

    void SetRaceRow(const IBPP::Row& race) { raceRow = race; }
    void SetupGrid() override;
    void LoadRows() override;
    // Horse name, jockey and trainer open their profiles.
    void OnCellAction(int row, int col) override;
    void LoadMarksAndChecks();
    // Marks and checks read with the course's: the next LoadRows takes them
    // instead of reading its own.
    void SetMarksAndChecks(std::map<std::string, IBPP::Row> raceMarks, std::map<std::string, IBPP::Row> horseChecks);
    // The rank column from a worker's summaries; a wider column is told to
    // `onRankColumnWidened`.
    void SetRankLetters(const UmaIdxSummaryMap& summaries);
    // The owner makes room for the grid.
    std::function<void(wxGrid&)> onRankColumnWidened;

    // The rank letters of one summary ("ABCD", "XYZ", "abcd").
    static wxString RankLetters(const UmaIdxSummary& s, const IdxSettings& settings);
    static constexpr int kColumnCount = 16;
    static constexpr int kRankCol = 15;

    // A handle that empties when the helper goes.
    std::weak_ptr<GridSeisekiIchiranSenrekiHelper*> Handle() const { return self_; }

private:
    IBPP::Row raceRow;
    std::map<std::string, IBPP::Row> marks;
    std::map<std::string, IBPP::Row> checks;
    std::shared_ptr<GridSeisekiIchiranSenrekiHelper*> self_;
    bool marksGiven_ = false;
};

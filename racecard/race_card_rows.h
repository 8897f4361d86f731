// The row sets a card grid draws from, as the card hands them over: the race
// header, the runners, each horse's past runs with their indices and the
// index summaries. The standard grid and the compact pages read them alike.
#pragma once

#include "race_card_model.h"

#include <map>
#include <string>
#include <vector>

class RaceCardRows {
public:
    // `entryNumbers`: the provisional numbers by horse name of a card whose
    // numbers are not drawn yet.
    void SetData(const IBPP::Row& header, const std::vector<IBPP::Row>& runners, const PastRunRows& pastRuns,
                 const KakosouIdxMap& indices, const UmaIdxSummaryMap& summaries, bool tokubetsu,
                 std::map<wxString, int> entryNumbers);

    const IBPP::Row& Header() const { return raceRow; }
    std::string Racecode() const;
    int RunnerCount() const { return static_cast<int>(runnerRows.size()); }
    const IBPP::Row& Runner(int row) const { return runnerRows[static_cast<size_t>(row)]; }
    const std::vector<IBPP::Row>& Runners() const { return runnerRows; }
    // Latest first; none for a horse without past runs.
    const std::vector<IBPP::Row>& PastRunsOf(const std::string& umacode) const;
    const std::vector<KakosouIdx>& IndicesOf(const std::string& umacode) const;
    UmaIdxSummary SummaryOf(const std::string& umacode) const;
    const UmaIdxSummaryMap& Summaries() const { return umaSummaries; }
    // Any runner with past runs.
    bool HasPastRuns() const { return !pastRuns.empty(); }
    bool IsTokubetsu() const { return tokubetsu; }

protected:
    IBPP::Row raceRow;
    std::vector<IBPP::Row> runnerRows;
    PastRunRows pastRuns;
    KakosouIdxMap pastRunIndices;
    UmaIdxSummaryMap umaSummaries;
    bool tokubetsu = false;
    std::map<wxString, int> entryNumbers;
};

/*
 * Holds the row sets a card hands over and answers lookups by race or horse code. SetData replaces
 * every set at once. The per-horse lookups give back a shared empty result for a horse that is not
 * in the map, so callers need no presence check.
 */
#include "race_card_rows.h"

#include "dbaccess.h"

namespace {

// Lookups of unknown horses return references to these; they are namespace-scope objects, so such
// a reference stays valid for the whole run.
const std::vector<IBPP::Row> kNoRows;
const std::vector<KakosouIdx> kNoIndices;

}  // namespace

void RaceCardRows::SetData(const IBPP::Row& header, const std::vector<IBPP::Row>& runners,
                           const PastRunRows& runs, const KakosouIdxMap& indices,
                           const UmaIdxSummaryMap& summaries, bool toku, std::map<wxString, int> numbers)
{
    raceRow = header;
    runnerRows = runners;
    pastRuns = runs;
    pastRunIndices = indices;
    umaSummaries = summaries;
    tokubetsu = toku;
    // The map is taken by value, so it is moved in rather than copied a second time.
    entryNumbers = std::move(numbers);
}

std::string RaceCardRows::Racecode() const
{
    // Gives an empty code while no header row has been set.
    return raceRow ? ibppGet<std::string>(raceRow, header_col::kRacecode) : std::string();
}

const std::vector<IBPP::Row>& RaceCardRows::PastRunsOf(const std::string& umacode) const
{
    const auto it = pastRuns.find(umacode);
    return it == pastRuns.end() ? kNoRows : it->second;
}

const std::vector<KakosouIdx>& RaceCardRows::IndicesOf(const std::string& umacode) const
{
    const auto it = pastRunIndices.find(umacode);
    return it == pastRunIndices.end() ? kNoIndices : it->second;
}

// Returns a copy; an unknown horse gets a default-constructed summary.
UmaIdxSummary RaceCardRows::SummaryOf(const std::string& umacode) const
{
    const auto it = umaSummaries.find(umacode);
    return it == umaSummaries.end() ? UmaIdxSummary{} : it->second;
}

// The race card of one race as CSV: two rows about the race, then one row
// per runner with its entry data, a block per past run, its index figures,
// odds, result and pedigree. Every column has a switch "CSVDenma...".
#pragma once

#include "csv_output_base.h"
#include "ibpp.h"
#include "odds_row.h"
#include "speed_idx.h"

#include <map>
#include <string>
#include <vector>

namespace denma_csv_sql {
extern const char* const kRace;
extern const char* const kTokubetsu;
extern const char* const kUma;
extern const char* const kTokubetsuUma;
// "%s" receives the stage extension; the race code binds "?", the horse
// codes the list marker.
extern const char* const kKako;
}  // namespace denma_csv_sql

class DenmaCSVOutput : public CSVOutputBase {
public:
    DenmaCSVOutput(const char* racecode, std::ostream* stream, bool tokubetsu);

    // Reads the race, its runners, their past runs and the race's odds, and
    // evaluates the field. False when the race or its runners are missing, or
    // when a database error stopped it (its text has been shown once).
    bool Load();
    // The race's rows; nothing after a failed Load.
    void Write();

private:
    void WriteRaceRows();
    void WriteRunnerRow(const IBPP::Row& runner);
    void WriteKakoBlock(const IBPP::Row* run, const KakosouIdx* idx);
    int TanshouNinkijunFromOdds(int umaban) const;

    std::string racecode;
    bool tokubetsu;
    bool loaded = false;
    IBPP::Row raceRow;
    std::vector<IBPP::Row> runnerRows;
    std::map<std::string, std::vector<IBPP::Row>> pastRuns;
    int32_t raceLevel = kNoIdx;
    float senkoAve = -9999.0f;
    KakosouIdxMap runIndices;
    UmaIdxSummaryMap summaries;
    SlowPaceCheck slowPace;
    OddsRowPtr odds;
};

// The result of one race as CSV: the race with its prizes, the laps, the
// early and late section times, every payout, then one row per runner in
// finishing order. No settings: every column is written.
#pragma once

#include "csv_output_base.h"
#include "ibpp.h"
#include "speed_idx.h"

#include <map>
#include <string>
#include <vector>

namespace seiseki_csv_sql {
extern const char* const kRace;
extern const char* const kUma;
extern const char* const kHaraimodosi;
}  // namespace seiseki_csv_sql

class SeisekiCSVOutput : public CSVOutputBase {
public:
    SeisekiCSVOutput(const char* racecode, std::ostream* stream);

    // False when the race or its runners are missing, or when a database
    // error stopped it (its text has been shown once).
    bool Load();
    // True unless the race's results have come (stage "6" or "7"); true too
    // when no race was loaded.
    bool IsSeisekiMissing() const;
    // The race's rows; nothing after a failed Load.
    void Write();

private:
    void WriteRaceRows();
    void WritePayoutRow();
    void WriteRunnerRow(const IBPP::Row& runner);

    std::string racecode;
    bool loaded = false;
    IBPP::Row raceRow;
    std::vector<IBPP::Row> runnerRows;
    std::map<std::string, SpeedIdxResult> runIndices;
    std::vector<IBPP::Row> payoutRows;
};

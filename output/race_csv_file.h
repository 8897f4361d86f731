// CSV files of single races in the csv folder: their names and the file of
// one race written whole, as the race card and the batch output write them.
#pragma once

#include "openers.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

// What became of one race written to a stream.
enum class RaceCsvResult {
    Written,
    Missing,   // results asked for a race without them: nothing written
    NotFound,  // the race did not load: nothing written
    DbError,   // a database error stopped the load (its text has been shown)
};
// The batch skips results without data; the race card writes what there is.
RaceCsvResult writeRaceCsv(opener::RaceCsvKind kind, const std::string& racecode, bool tokubetsu, std::ostream& out,
                           bool skipMissingResults = true);

// "D" for the race card, "R" for the results.
char csvFileLetter(opener::RaceCsvKind kind);
// Letter, date and course (race code 1-10), meeting and day as two digits
// each, race number: "D2024010605020811.csv".
std::string raceCsvFileName(opener::RaceCsvKind kind, const std::string& racecode, int kai, int nichi);
// The file of a one-file batch: letter and the date of its first race.
std::string dayCsvFileName(opener::RaceCsvKind kind, const std::string& firstRacecode);

// Writes the race's file in the csv folder and gives its path; none (and the
// previous file of that name intact) when the race did not load or the file
// was not written.
std::optional<std::filesystem::path> writeRaceCsvFile(opener::RaceCsvKind kind, const std::string& racecode, int kai, int nichi, bool tokubetsu);

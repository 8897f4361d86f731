/*
 * Builds the CSV file names for a race and for a day, and writes one race's card or results CSV to
 * a stream or to a file in the csv folder. writeRaceCsv picks the card or results loader from the
 * kind and turns its load outcome into a RaceCsvResult. writeRaceCsvFile names the file, then
 * passes writeRaceCsv to writeCsvFile as the body that fills the stream.
 */
#include "race_csv_file.h"

#include "csv_file_writer.h"
#include "csv_output_denma.h"
#include "csv_output_seiseki.h"

#include <wx/string.h>

// Every kind other than Denma gets 'R'.
char csvFileLetter(opener::RaceCsvKind kind) { return kind == opener::RaceCsvKind::Denma ? 'D' : 'R'; }

std::string raceCsvFileName(opener::RaceCsvKind kind, const std::string& racecode, int kai, int nichi)
{
    // Pads short codes with '0' to twelve characters so that both substr calls below have data; a
    // ten-character code "2024010605" with kai 2 and nichi 8 gives "D2024010605020800.csv".
    const std::string code = racecode.size() >= 12 ? racecode : racecode + std::string(12 - racecode.size(), '0');
    return wxString::Format("%c%s%02d%02d%s.csv", csvFileLetter(kind), code.substr(0, 10), kai, nichi,
                            code.substr(10, 2))
        .ToStdString();
}

std::string dayCsvFileName(opener::RaceCsvKind kind, const std::string& firstRacecode)
{
    return std::string(1, csvFileLetter(kind)) + firstRacecode.substr(0, 8) + ".csv";
}

RaceCsvResult writeRaceCsv(opener::RaceCsvKind kind, const std::string& racecode, bool tokubetsu, std::ostream& out,
                           bool skipMissingResults)
{
    if (kind == opener::RaceCsvKind::Denma) {
        DenmaCSVOutput csv(racecode.c_str(), &out, tokubetsu);
        // A failed card load is a DbError only when the loader reports a database failure;
        // otherwise the race is NotFound.
        if (!csv.Load()) return csv.DatabaseFailed() ? RaceCsvResult::DbError : RaceCsvResult::NotFound;
        csv.Write();
        return RaceCsvResult::Written;
    }
    SeisekiCSVOutput csv(racecode.c_str(), &out);
    const bool loaded = csv.Load();
    // The order matters: a database failure wins over missing results, and missing results win
    // over a failed load, but only when skipping is asked for.
    if (csv.DatabaseFailed()) return RaceCsvResult::DbError;
    if (skipMissingResults && csv.IsSeisekiMissing()) return RaceCsvResult::Missing;
    if (!loaded) return RaceCsvResult::NotFound;
    csv.Write();
    return RaceCsvResult::Written;
}

std::optional<std::filesystem::path> writeRaceCsvFile(opener::RaceCsvKind kind, const std::string& racecode, int kai,
                                                      int nichi, bool tokubetsu)
{
    // The card's results page writes whatever the race has, as it shows it.
    const std::filesystem::path target = csvOutputPath(raceCsvFileName(kind, racecode, kai, nichi));
    // The lambda's bool tells writeCsvFile whether the body wrote the race; passing false for
    // skipMissingResults lets results without data still be written once the race loads.
    if (!writeCsvFile(target, [&](std::ostream& out) {
            return writeRaceCsv(kind, racecode, tokubetsu, out, false) == RaceCsvResult::Written;
        }))
        return std::nullopt;
    return target;
}

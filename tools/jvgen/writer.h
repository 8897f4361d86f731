// Writes the world into the layout of a JV data folder:
//   store/<SPEC>/<YYYYMMDDhhmmss>_<name>.jvd, realtime/<SPEC>/<KEY>[_n].jvd,
//   video/race.txt, video/paddock.txt
// and makes damaged input for the tests of the readers.
#pragma once

#include "world.h"

#include <string>
#include <string_view>
#include <vector>

namespace jvgen {

// One stored file: its records (each with its CR LF) in order.
struct StoreFile {
    std::string spec;   // 4 characters
    std::string stamp;  // 14 digits
    std::string name;   // what the read call names, "<...>.jvd"
    std::vector<std::string> records;

    std::string relativePath() const;  // store/<spec>/<stamp>_<name>
    size_t bytes() const;
};

enum class Grouping { Day, Week, Month, Year };

struct StoreOptions {
    std::string spec = "RACE";
    Grouping grouping = Grouping::Month;
    std::vector<std::string> types = {"RA", "SE"};  // one file per type and group, in this order
    char stage = '7';
    int firstYear = 0;            // 0: the world's first year
    int lastYear = 0;             // 0: the world's last year
    std::string time = "180000";  // hhmmss of the time stamps
};

// The stored files of the world's races, in time stamp order. A group's
// files carry the creation date of its last race's records at that stage
// (entries Thursday, card Friday, final results Monday: the stages of one
// group come in that order) and `time`, a second apart by type, and always a
// second or more after the file before; names are
// "<spec>_<type><stage>_<first day>_<last day>.jvd".
std::vector<StoreFile> storeFiles(const World& world, const StoreOptions& options);
// The file cut into `parts` files of consecutive records, a second apart,
// names ending in "_1" to "_<parts>" before ".jvd".
std::vector<StoreFile> splitFile(const StoreFile& file, int parts);

// Writes the file under the folder; returns its path. Throws
// std::runtime_error when it cannot be written, std::invalid_argument on a
// spec, stamp or name that is not fit for a path.
std::string writeStoreFile(const std::string& folder, const StoreFile& file);
// realtime/<spec>/<key>.jvd, or <key>_<n>.jvd when n > 0.
std::string writeRealtimeFile(const std::string& folder, const std::string& spec, const std::string& key, int n,
                              const std::vector<std::string>& records);
// video/race.txt or video/paddock.txt with one race code per line.
std::string writeVideoList(const std::string& folder, bool paddock, const std::vector<std::string>& raceCodes);

// Damaged records.
// The first length - 2 bytes and CR LF.
std::string shortRecord(const std::string& record, size_t length);
// The field (element `index`) of the record overwritten with junk of its width
// (default: "1x" repeated).
std::string withBadDigits(const std::string& record, std::string_view field, int index = 0, std::string junk = {});
// A copy of the file with `record` put in before record `position` (from 0).
StoreFile withForeignRecord(const StoreFile& file, size_t position, const std::string& record);

}  // namespace jvgen

// Writes the world into the layout of a JV data folder:
//   store/<SPEC>/<YYYYMMDDhhmmss>_<name>.jvd, realtime/<SPEC>/<KEY>[_n].jvd,
//   video/race.txt, video/paddock.txt
// and makes damaged input for the tests of the readers.
#pragma once

#include "world.h"

#include <string_view>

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
    std::string spec = "RACE";  // empty: each type in its own data spec (storedSpecOf)
    Grouping grouping = Grouping::Month;
    std::vector<std::string> types = {"RA", "SE"};  // one file per type and group, in this order
    char stage = '7';
    int firstYear = 0;                // 0: the world's first year
    int lastYear = 0;                 // 0: the world's last year
    std::string time = "180000";      // hhmmss of the time stamps
    std::string firstDate, lastDate;  // yyyymmdd; empty: no limit
};

// The data spec that stores a type: TOKU (TK), RACE (RA SE HR H1 H6 O1-O6
// WF), DIFN (UM KS CH BR BN RC), BLDN (HN), HOSN (HS), HOYU (HY), YSCH (YS),
// SLOP (HC); empty for the types only sent in real time.
std::string storedSpecOf(std::string_view type);
// The real-time spec that sends a type: 0B11 (WH), 0B12 (RA SE HR), 0B14
// (WE AV JC TC CC), 0B20 (H1 H6), 0B30 (O1-O6), 0B51 (WF); empty for others.
std::string realtimeSpecOf(std::string_view type);

// The stored files of the world, in time stamp order. Race records come
// per race, day records per meeting day and masters per horse or person of
// the group's races (as of its last day, after its races once the stage has
// results). A group's files carry the creation date of its last race's
// records at that stage (entries Thursday, card Friday, final results
// Monday: the stages of one group come in that order) and `time`, a second
// apart by type, and always a second or more after the file before; names
// are "<spec>_<type><data_kubun>_<first day>_<last day>.jvd". A type with no
// records in a group writes no file. Throws std::invalid_argument for a type
// the generator does not write, or without a stored spec when none is given.
std::vector<StoreFile> storeFiles(const World& world, const StoreOptions& options);
// A world around today (the world's `today` must be set) as the data
// service holds it on that day: the weekends before this week's with their
// final results, this week's weekend as carded with its odds, the next
// one's special entries and schedule; the types of `options` only. Nothing
// is dated after today: later creation dates and stamps read today, and
// training records of a later day are left out. Like one delivery, the
// newest file of every data spec carries the same stamp, the newest of all;
// the files come in stamp order.
std::vector<StoreFile> aroundToday(const World& world, StoreOptions options);
// The file cut into `parts` files of consecutive records, a second apart,
// names ending in "_1" to "_<parts>" before ".jvd".
std::vector<StoreFile> splitFile(const StoreFile& file, int parts);

// One real-time file: realtime/<spec>/<key>[_<n>].jvd.
struct RealtimeFile {
    std::string spec;
    std::string key;  // a day (8 digits) or a race code (12)
    int n = 0;
    std::vector<std::string> records;

    std::string relativePath() const;
};

// The real-time files of a spec for a meeting day: 0B11 the weights, 0B12
// the final results (RA, SE, HR), 0B20 the final votes, 0B30 the odds ten
// minutes before the start, each one file per race keyed by its race code;
// 0B14 the weather notices in a file keyed by the day, then one file per
// race with its start-time, course, scratch and jockey notices; 0B51 the
// WIN5 results keyed by the day. Throws std::invalid_argument for another spec.
std::vector<RealtimeFile> realtimeFiles(const World& world, const std::string& date, const std::string& spec);
std::vector<std::string> realtimeSpecs();  // 0B11 0B12 0B14 0B20 0B30 0B51

// A full meeting day: the stored files of every spec and the real-time files.
enum class DayPhase {
    Card,     // the store holds the day as carded: races and runners at stage 2, WIN5 at 1, no results
    Results,  // the store holds the final results, odds, votes and payouts
};
struct DayOptions {
    DayPhase phase = DayPhase::Results;
    bool realtime = true;  // also the real-time files of 0B11, 0B12, 0B14, 0B30 and 0B51
    std::string time = "180000";
};
struct DayFiles {
    std::vector<StoreFile> store;
    std::vector<RealtimeFile> realtime;
};
char dayStage(DayPhase phase);                           // '2' or '7'
std::vector<std::string> dayStoreTypes(DayPhase phase);  // the types stored, by data spec
// Throws std::invalid_argument when the date is not a meeting day of the world.
DayFiles meetingDayFiles(const World& world, const std::string& date, const DayOptions& options = {});
// Writes every file; returns the paths.
std::vector<std::string> writeDayFiles(const std::string& folder, const DayFiles& files);

// Writes the file under the folder; returns its path. Throws
// std::runtime_error when it cannot be written, std::invalid_argument on a
// spec, stamp or name that is not fit for a path.
std::string writeStoreFile(const std::string& folder, const StoreFile& file);
// realtime/<spec>/<key>.jvd, or <key>_<n>.jvd when n > 0.
std::string writeRealtimeFile(const std::string& folder, const std::string& spec, const std::string& key, int n,
                              const std::vector<std::string>& records);
std::string writeRealtimeFile(const std::string& folder, const RealtimeFile& file);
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

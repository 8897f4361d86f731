// The seven hand-kept index tables behind the speed figures (standard times,
// track index, class, level, slow pace, distance index, pace standard) and
// every lookup made in them.
//
// Each table is an immutable snapshot. Loading, importing and the editors
// publish a new snapshot as a whole; an evaluation takes one IdxTables (all
// seven at once) and reads only that, so a worker thread may evaluate while
// the GUI thread saves an edited table.
#pragma once

#include "ibpp.h"
#include "jvcode.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

// No value, throughout the indices.
inline constexpr int32_t kNoIdx = -9999;
// A table cell without a value of its own (class, level, slow pace, track
// index; a provisional track).
inline constexpr int32_t kBlankIdxCell = 999;

// ---------------------------------------------------------------- records

struct KijunTimeRecord {
    IBPP::Date validFrom;  // start of the period that holds the record
    std::string place;     // course code, two digits
    int32_t distance = 0;  // metres
    int32_t surface = 0;   // 0 turf, 1 dirt
    int32_t course = 0;    // 1 outer course, 0 inner or no distinction
    int32_t time = 0;      // tenths of a second
    int32_t last3f = 0;    // tenths of a second
};

// surface x 100000 + distance x 10 + course.
inline int32_t kijunTimeSortKey(const KijunTimeRecord& r) { return r.surface * 100000 + r.distance * 10 + r.course; }

struct KijunTimePeriod {
    IBPP::Date start;
    std::vector<KijunTimeRecord> records;  // ascending by sort key, keys unique
};

// Course code -> periods ascending by start, starts unique.
using KijunTimeTable = std::map<std::string, std::vector<KijunTimePeriod>>;

struct BabaIdxRecord {
    std::string key;  // yyyymmdd + course code: the first ten characters of a race code
    int32_t siba = kBlankIdxCell;
    int32_t dirt = kBlankIdxCell;
    // Races 1 to 12; 999 takes the day's value of the race's surface.
    std::array<int32_t, 12> race{999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999};
};

// Ascending by key, keys unique.
using BabaIdxTable = std::vector<BabaIdxRecord>;

// Row = group x 4 + surface column; column = class column (see getClassIdx).
using ClassIdxTable = std::array<std::array<int32_t, 7>, 12>;
// Row = group x 4 + surface column (groups 0 and 1); column = level column.
using LevelIdxTable = std::array<std::array<int32_t, 6>, 8>;
// Row 0 turf, 1 dirt; columns as the class columns.
using SlowPaceTable = std::array<std::array<int32_t, 7>, 2>;
// Distance in metres -> distance index k in tenths (12 is 1.2).
using KyoriIdxTable = std::map<int32_t, int32_t>;

struct StdPaceRecord {
    int32_t distance = 0;
    int32_t siba = 0;
    int32_t dirt = 0;
};
// Distance in metres -> pace standard.
using StdPaceTable = std::map<int32_t, StdPaceRecord>;

// The slow-pace thresholds of one race.
struct SlowPaceCheck {
    int32_t siba = kNoIdx;
    int32_t dirt = kNoIdx;
    bool modified = false;  // the race has thresholds of its own
    int32_t defaultSiba = kNoIdx;  // filled only when modified
    int32_t defaultDirt = kNoIdx;
};

// ---------------------------------------------------------------- snapshots

// One consistent set of the seven tables. Never null.
struct IdxTables {
    IdxTables();  // empty maps and vector, zeroed arrays

    std::shared_ptr<const KijunTimeTable> kijun;
    std::shared_ptr<const BabaIdxTable> baba;
    std::shared_ptr<const ClassIdxTable> classIdx;
    std::shared_ptr<const LevelIdxTable> level;
    std::shared_ptr<const SlowPaceTable> slowPace;
    std::shared_ptr<const KyoriIdxTable> kyori;
    std::shared_ptr<const StdPaceTable> stdPace;

    // Taken from the published set: a read of a distance that the distance or
    // pace table lacks is passed on, so that the next snapshot holds it.
    bool live = false;
};

// The published set, as one snapshot. Any thread.
IdxTables currentIdxTables();

// Publish a whole table. Meant for the GUI thread (loading, imports, editors);
// safe from any thread.
void replaceKijunTimeTable(KijunTimeTable table);
void replaceBabaIdxTable(BabaIdxTable table);
void replaceClassIdxTable(const ClassIdxTable& table);
void replaceLevelIdxTable(const LevelIdxTable& table);
void replaceSlowPaceTable(const SlowPaceTable& table);
void replaceKyoriIdxTable(KyoriIdxTable table);
void replaceStdPaceTable(StdPaceTable table);
// Replaces several tables in one step, so that no reader sees half of them.
void replaceIdxTables(const IdxTables& tables);

// Every table empty or zero, as at process start; drops pending distances.
void resetIdxTables();

// A distance read from the distance or pace table without an entry reads as
// 0 and is added to that table with zero values. On the GUI thread the new
// snapshot is published at once; a worker thread only queues the distance,
// and the GUI thread adds it here (also at its next currentIdxTables()).
void applyPendingIdxDistances();
// Queued distances not yet applied (tests).
size_t pendingIdxDistanceCount();

// ---------------------------------------------------------------- standard times

template <class It>
It lowerBoundKijunTime(It first, It last, const KijunTimeRecord& record)
{
    const int32_t key = kijunTimeSortKey(record);
    while (first < last) {
        It mid = first + (last - first) / 2;
        if (kijunTimeSortKey(*mid) < key)
            first = mid + 1;
        else
            last = mid;
    }
    return first;
}

template <class It>
bool binarySearchKijunTime(It first, It last, const KijunTimeRecord& record)
{
    It it = lowerBoundKijunTime(first, last, record);
    return it != last && kijunTimeSortKey(*it) == kijunTimeSortKey(record);
}

// Inserts the record into its course and period (by validFrom), or replaces
// the record of the same sort key there.
void putKijunTimeRecord(KijunTimeTable& table, const KijunTimeRecord& record);
// The same on the published table (a new snapshot).
void putKijunTimeRecord(const KijunTimeRecord& record);

// The text form of the file readers: every argument but the start is a digit
// string read as the C library does (leading digits, empty is 0). `time` is
// four digits, minutes then seconds and tenths ("1345" is 945 tenths).
void addKijunTimeEntry(KijunTimeTable& table, const IBPP::Date& start, const std::string& place,
                       const std::string& surface, const std::string& distance, const std::string& course,
                       const std::string& time, const std::string& last3f);

// The standard time that applies to a race (race code: date, course, race
// number). No standard time: validFrom cleared, place empty, time -9999.
// A stored time of 0 reads -9999, as does a stored last3f of 0 (last3f only).
KijunTimeRecord getKijunTime(const IdxTables& tables, const std::string& racecode, bool turf, int distance,
                             bool outer);
KijunTimeRecord getKijunTime(const std::string& racecode, bool turf, int distance, bool outer);

// ---------------------------------------------------------------- track index

// Inserts the record, or replaces the one with the same key.
void putBabaIdxRecord(BabaIdxTable& table, const BabaIdxRecord& record);
// The same on the published table (a new snapshot).
void putBabaIdxRecord(const BabaIdxRecord& record);
// The record whose key equals the first ten characters of `key`.
bool findBabaIdxRecord(const BabaIdxTable& table, const std::string& key, BabaIdxRecord& out);
bool findBabaIdxRecord(const std::string& key, BabaIdxRecord& out);

// The track index of one race: the race's own value, else the day's value of
// its surface. -9999 when the day is missing, the race number is outside 1 to
// 12, or the value is still 999 (a provisional track has no index).
int32_t getBabaIdx(const IdxTables& tables, const std::string& racecode, bool turf);
int32_t getBabaIdx(const std::string& racecode, bool turf);

// ---------------------------------------------------------------- class, level, slow pace

// Groups: 0 courses "05"-"09", 1 courses "01"-"04" and "10", 2 race kind "12"
// (class table only). Surface columns: 0 turf, 1 turf fillies (race-symbol
// flag1), 2 dirt, 3 dirt fillies. Class columns: 0 未勝利 ("703"; slow pace
// also "701", "702"), 1 500万下, 2 1000万下, 3 1600万下, 4 オープン, 5 ＧⅡＧⅢ,
// 6 ＧⅠ; the level columns are class columns 1 to 6.

// -9999 when the table does not cover the race; a blank cell gives 999.
int32_t getClassIdx(const IdxTables& tables, const std::string& place, const std::string& shubetsu,
                    const JVCodeTrackRecord& track, const JVCodeRaceKigouRecord& kigou, const std::string& jouken,
                    const std::string& grade);
int32_t getClassIdx(const std::string& place, const std::string& shubetsu, const JVCodeTrackRecord& track,
                    const JVCodeRaceKigouRecord& kigou, const std::string& jouken, const std::string& grade);

// Class index scaled by the distance index: c / (k + 10) x k. -9999.0 when the
// class index is -9999 or blank.
float getClassIdxForDistance(const IdxTables& tables, const std::string& place, const std::string& shubetsu,
                             const JVCodeTrackRecord& track, const JVCodeRaceKigouRecord& kigou,
                             const std::string& jouken, const std::string& grade, int distance);
float getClassIdxForDistance(const std::string& place, const std::string& shubetsu, const JVCodeTrackRecord& track,
                             const JVCodeRaceKigouRecord& kigou, const std::string& jouken, const std::string& grade,
                             int distance);

// -9999 when the table does not cover the race or the cell is blank.
int32_t getLevelIdx(const IdxTables& tables, const std::string& place, const JVCodeTrackRecord& track,
                    const JVCodeRaceKigouRecord& kigou, const std::string& jouken, const std::string& grade);
int32_t getLevelIdx(const std::string& place, const JVCodeTrackRecord& track, const JVCodeRaceKigouRecord& kigou,
                    const std::string& jouken, const std::string& grade);

// Row 0 turf, 1 dirt. -9999 for a class outside the table and for a blank cell.
int32_t getSlowPaceDefault(const IdxTables& tables, int row, const std::string& jouken, const std::string& grade);
int32_t getSlowPaceDefault(int row, const std::string& jouken, const std::string& grade);

// The thresholds from the race's own override (siba, dirt) when there is one,
// else the slow-pace table's defaults.
SlowPaceCheck makeSlowPaceCheck(const IdxTables& tables, const std::optional<std::pair<int32_t, int32_t>>& override,
                                const std::string& jouken, const std::string& grade);
// Reads the override from slow_check_mod of the user database.
SlowPaceCheck getSlowPaceCheck(const std::string& racecode, const std::string& jouken, const std::string& grade);
// The same with the defaults of `tables` (a worker's snapshot).
SlowPaceCheck getSlowPaceCheck(const IdxTables& tables, const std::string& racecode, const std::string& jouken,
                               const std::string& grade);

// ---------------------------------------------------------------- distance index, pace standard

// k of the distance; 0 when the table lacks it (the distance is then added).
int32_t getKyoriIdx(const IdxTables& tables, int distance);
int32_t getKyoriIdx(int distance);
// The pace standard of the distance; all zero when the table lacks it (the
// distance is then added with zero values).
StdPaceRecord getStdPace(const IdxTables& tables, int distance);
StdPaceRecord getStdPace(int distance);

// ---------------------------------------------------------------- display

// "---" below -9948, "-99" below -99, else "%3d".
wxString formatIdxValue(int32_t value);

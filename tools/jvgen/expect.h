// The expectation list: the rows the importers should leave in each table
// for a set of records, and the element counts of the odds and vote arrays.
// Tables go by the names the windows read them under; the tables no window
// names (breeding horses, market sales, records) go by their record type,
// with an empty table name.
#pragma once

#include "world.h"
#include "writer.h"

#include <string>
#include <string_view>
#include <vector>

namespace jvgen {

struct ExpectedArray {
    std::string column;  // upper case, as the arrays are described
    int length = 0;      // elements
    long long rows = 0;  // rows holding the array (the bet type was on sale); the others hold NULL
};

struct ExpectedTable {
    std::string table;  // empty for a table without a fixed name
    std::string type;   // the record type(s) that fill it
    long long rows = 0;
    std::vector<ExpectedArray> arrays;  // odds and hyousuu
};

struct Expectations {
    std::vector<ExpectedTable> tables;  // every table, also those without rows

    // By table name, or by record type for an unnamed table; nullptr if none.
    const ExpectedTable* find(std::string_view tableOrType) const;
    long long rows(std::string_view tableOrType) const;  // 0 when absent
    const ExpectedArray* array(std::string_view table, std::string_view column) const;
    // "table rows" per line, then "table.COLUMN length rows" per array.
    std::string text() const;
};

bool operator==(const ExpectedArray& a, const ExpectedArray& b);
bool operator==(const ExpectedTable& a, const ExpectedTable& b);
bool operator==(const Expectations& a, const Expectations& b);

// The import of the records in this order, by the rules of the importers:
// natural keys, stage "0" deleting, skipped and clamped entries, detail rows
// of a corrected payout or WIN5 record replacing the earlier ones, odds and
// votes of one race merged into one row. Types the importers do not keep
// (the notices and weights update rows) add nothing.
Expectations expectFromRecords(const std::vector<std::string>& records);
// The same for stored files (in the order given), then real-time files.
Expectations expectFromFiles(const std::vector<StoreFile>& store, const std::vector<RealtimeFile>& realtime = {});

// What a set-up of a meeting day's stored files (meetingDayFiles) leaves,
// computed from the world rather than from the records.
Expectations expectMeetingDay(const World& world, const std::string& date, DayPhase phase);

}  // namespace jvgen

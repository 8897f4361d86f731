// Reference records: one small record per edge case of the importers' rules
// (dead heats, refunds and special payouts, a special entry without
// nominations, WIN5 before and after the races, odds fields of " ", "-" and
// "*", loop bounds beyond what a record holds, change notices, weight 999,
// deletions), built field by field from the layout tables. They share one
// race: 2023-09-24, course 06, meeting 4, day 7, race 11 (race code
// 202309240611), created 2023-09-25, unless the case needs another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jvgen {

struct ReferenceRecord {
    std::string name;  // "<type>.<case>", e.g. "HR.win_dead_heat"
    std::string what;  // the case in words
    std::string bytes;
};

// Every reference record, by type in the order of the record formats.
const std::vector<ReferenceRecord>& referenceRecords();
// One by name; throws std::invalid_argument for an unknown name.
const ReferenceRecord& referenceRecord(std::string_view name);

}  // namespace jvgen

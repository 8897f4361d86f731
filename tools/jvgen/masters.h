// Master records: one per horse (UM, HY, HS per sale), breeding horse (HN),
// jockey (KS), trainer (CH), breeder (BR) and owner (BN), as of a day: the
// totals count the runs up to and including that day.
#pragma once

#include "world.h"

#include <string>
#include <string_view>
#include <vector>

namespace jvgen {

std::vector<std::string> masterTypes();  // UM KS CH BR BN HN HS HY

// The subjects of a type's master records for a set of races (indices into
// the world's races): the horses that ran or were nominated (UM, HY, HS),
// their ancestors (HN), the jockeys (also the jockey replaced by a change),
// trainers, owners and breeders; indices into the world's lists, ascending.
std::vector<int> masterSubjects(const World& world, std::string_view type, const std::vector<int>& races);

// The records of one subject (HS: one per sale, maybe none) as of the day
// number `untilDay`, created on `made` (yyyymmdd); `stage` as in render.h.
// Throws std::invalid_argument for a type without master records.
std::vector<std::string> masterRecords(const World& world, std::string_view type, int subject, int untilDay,
                                       const std::string& made, char stage);

}  // namespace jvgen

// The records of the world's races, by type and stage (data_kubun).
// Stages: '1' entries (no horse numbers), '2' race card, '3' to '7' results
// ('7' final), '9' race cancelled, '0' withdrawal, 'A' / 'B' local / overseas.
#pragma once

#include "record.h"
#include "world.h"

#include <string>
#include <string_view>
#include <vector>

namespace jvgen {

bool stageHasResults(char stage);
// The creation date a record of the stage carries (yyyymmdd).
std::string makeDate(const Race& race, char stage);
// 0.1 s as the four digits M S S T.
std::string tenthsField(int tenths);

Record raRecord(const World& world, const Race& race, char stage);
Record seRecord(const World& world, const Race& race, const Runner& runner, char stage);

// The records of one type for a race: RA one, SE one per runner. Throws
// std::invalid_argument for a type without a table or renderer.
std::vector<std::string> raceRecords(const World& world, const Race& race, std::string_view type, char stage);
// The types raceRecords serves.
std::vector<std::string> raceRecordTypes();

}  // namespace jvgen

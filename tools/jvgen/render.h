// The records of the world, by type and stage (data_kubun of the races).
// Race stages: '1' entries (no horse numbers), '2' race card, '3' to '7'
// results ('7' final), '9' race cancelled, '0' withdrawal, 'A' / 'B' local /
// overseas. Three kinds of renderer: per race (RA, SE, HR, odds and votes,
// weights and the race-day notices), per meeting day (schedule, weather,
// WIN5, special entries, records, slope training) and per horse or person
// (the masters, masters.h).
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

enum class Scope { Race, Day, Master };
// Throws std::invalid_argument for a type the generator does not write.
Scope recordScope(std::string_view type);
// Every type the generator writes, in the order of the record formats.
std::vector<std::string> recordTypes();
// The data_kubun of a type's records while the races are at `stage`: race,
// runner and payout records the stage itself; odds and votes '1' before the
// results, '3' at stages 3 to 6, '4' at 7; WIN5 '1', '3' or '7'; special
// entries '1' at 1, else '2'; all other types '1'. '0' stays '0' everywhere.
char recordStage(std::string_view type, char stage);

Record raRecord(const World& world, const Race& race, char stage);
Record seRecord(const World& world, const Race& race, const Runner& runner, char stage);

// The records of one type for a race: RA one, SE one per runner, HR one once
// there are results, odds and votes one, WH one, AV one per horse scratched
// or excluded, JC one per jockey change, TC and CC one when the race has
// that change. Throws std::invalid_argument for a type of another scope.
std::vector<std::string> raceRecords(const World& world, const Race& race, std::string_view type, char stage);
std::vector<std::string> raceRecordTypes();

// The records of one type for a meeting day: YS one per course, WE the
// weather notices, WF the day's WIN5, TK one per special race (with the race
// that drew no nominations), RC the records set that day (once there are
// results), HC the slope training of the day's starters in the week before.
std::vector<std::string> dayRecords(const World& world, const std::string& date, std::string_view type, char stage);
std::vector<std::string> dayRecordTypes();

}  // namespace jvgen

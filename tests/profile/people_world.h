// The people of the profile and list tests: jockeys, trainers, an owner
// and a breeder with their horses, and memos, added to the race card world
// (once per process).
#pragma once

#include "race_card_world.h"

#include <string>
#include <vector>

namespace people {

// A jockey with every column: stable "00000", first ride normal, jump first
// ride abnormal, graded win 1 only (2 NULL, 3 "000000000000"), this-year
// prize 12345 and -150, career prize above 32 bits, 3 wins of 10 this year,
// reading "ﾀｹ  ﾕﾀｶ", born 15 March 1969, licence 1 April 2010, a memo.
inline const std::string kJockey = "90001";
// Retired, NULL birthday, both years 0, every race code NULL, a stable of
// its own, reading "ｶﾞｸ ｼﾝｲﾁ" (a ｶﾞ), invited, 1 win of 5.
inline const std::string kRetiredJockey = "90002";
// Reading "ｦｶﾞﾐ ﾀﾛｳ", this year 0 and last year set, 1 win of 3.
inline const std::string kWoJockey = "90003";
// Reading "ﾝｼﾞｮｳ ｼﾞﾛｳ", no runs this year.
inline const std::string kNJockey = "90004";
// Jockeys 90011 to 90020: one per kana row あ to わ, active, east and west.
std::string kanaRowJockey(int row);

// A trainer with a graded win and a memo, and a retired one whose years
// are both 0 and whose race codes are NULL.
inline const std::string kTrainer = "91001";
inline const std::string kRetiredTrainer = "91002";

// Career counts 12, 3, 1, 2, 0, 20, prizes 99 and 123456; this year none.
inline const std::string kOwner = "990001";
inline const std::string kBreeder = "99000001";
// Their two horses: the first retired ("1"), the second active.
inline const std::string kRetiredHorse = "9900000001";
inline const std::string kActiveHorse = "9900000002";

inline const char* const kJockeyMemo = "先行 & 差し";
inline const char* const kTrainerMemo = "仕上げ上手";

// The race card world with these people and memos.
const RaceCardWorld& peopleWorld();
// The memos back as the world has them.
void resetPeopleMemos();

}  // namespace people

// The searches' fixture: horses, jockeys, trainers and races whose names
// begin with "ケルサーチ" (readings "ｹﾙｻｰﾁ", English "KeruSearch"), added to
// the people world (once per process). Nothing else of the world bears it.
#pragma once

#include <string>
#include <vector>

namespace searchworld {

inline const char* const kName = "ケルサーチ";

// Born 2000-01-01, colt, active: prizes 12000 + 340 and 5500.
inline const std::string kHorse2000 = "2000105001";
// Born 1999-12-31, filly, retired.
inline const std::string kHorse1999 = "1999105002";
// Born 2003-05-05, gelding, active.
inline const std::string kHorse2003 = "2003105003";

// Born 1990-05-20, east, no invited area, apprentice ☆, a stable, male.
inline const std::string kJockey = "93001";
// NULL birthday, invited area "香港  ", no stable, female, retired.
inline const std::string kRetiredJockey = "93002";
// Sex "0", west.
inline const std::string kOtherJockey = "93003";
// 高橋　進 (ﾀｶﾊｼ ｽｽﾑ, Susumu Takahashi), active: names typed in other widths.
inline const std::string kTakahashiJockey = "93004";
// Born 1960-05-20, west, no invited area; and a retired one with a NULL birthday.
inline const std::string kTrainer = "94001";
inline const std::string kRetiredTrainer = "94002";

// Races of 1995-04-05: graded (A) and ungraded (E) names, a subtitle, a
// bracketed text that matches alone, one with トライアル, one ending in
// 指定オープン, and one at course "30".
inline const std::string kGradedRace = "199504050511";
inline const std::string kUngradedRace = "199504050512";
inline const std::string kSubtitleRace = "199504050610";
inline const std::string kBracketRace = "199504050607";
inline const std::string kTrialRace = "199504050609";
inline const std::string kShiteiRace = "199504050608";
inline const std::string kLocalRace = "199504053011";
// "ケルＮＨＫ杯２歳": Latin letters and digits of a race name, full-width.
inline const std::string kLatinRace = "199504050612";

// Four races whose names begin with "シオン", on three days, newest first:
// their names run the other way.
inline const std::vector<std::string> kShionRaces = {"200509110911", "200509110611", "200409120911", "200309070611"};

// Far more races named "タイリョウ特別" than a search lists (one a week from 2001).
inline const char* const kManyRacesName = "タイリョウ";
inline constexpr int kManyRaces = 230;

// Built once per process.
void searchWorld();

}  // namespace searchworld

// The rows both printouts read of one race (the race card print and the
// navigraph): race header, runners, their past runs and the evaluation.
#pragma once

#include "ibpp.h"
#include "speed_idx.h"

#include <map>
#include <string>
#include <vector>

namespace print_sql {
extern const char* const kRace;
extern const char* const kTokubetsu;
extern const char* const kRunners;
extern const char* const kTokubetsuRunners;
// "%s" receives the stage filter; the race code binds "?", the horse codes the list.
extern const char* const kPastRuns;
extern const char* const kKesiUma;
extern const char* const kKesiUmaCount;
extern const char* const kTourokuTousuu;
}  // namespace print_sql

// Columns of the runner rows (both statements).
namespace print_runner_col {
inline constexpr int kUmacode = 1, kUmaban = 2, kWakuban = 3, kUmaname = 4, kUmaKigou = 5, kSex = 6, kKeiro = 7,
                     kBarei = 8, kTouzai = 9, kTrainerName = 11, kOwnerName = 13, kFutan = 15, kBlinker = 17,
                     kJockeyName = 19, kMinarai = 22, kBreederName = 29, kFName = 33, kMName = 34, kMFName = 35,
                     kChakuKaisuu = 36, kShuutoku = 37, kKakutei = 38, kIjou = 39;
}
// Columns of the race rows (both statements).
namespace print_race_col {
inline constexpr int kRacecode = 1, kDataKubun = 2, kKaisaibi = 3, kRacenum = 4, kKai = 5, kNichi = 6, kHondai = 8,
                     kKaizi = 9, kGrade = 10, kShubetsu = 11, kRaceKigou = 12, kJuuryou = 13, kJouken = 14,
                     kTrack = 15, kKyori = 17, kKarisaku = 19, kHonshoukin = 20, kBcHonshoukin = 22, kHassou = 24,
                     kTourokuTousuu = 26;
}
// Columns of the past-run rows.
namespace print_past_col {
inline constexpr int kRacecode = 1, kKaisaibi = 2, kKai = 3, kNichi = 4, kUmacode = 5, kRn3 = 6, kJouken = 7,
                     kShubetsu = 8, kGrade = 9, kTrack = 10, kKyori = 11, kTourokuTousuu = 12, kSiba = 13,
                     kDirt = 14, kWakuban = 15, kUmaban = 16, kKakutei = 17, kSouhaTime = 19, kLast3f = 20,
                     kIjou = 21, kBlinker = 22, kJockeyName = 24, kTsuukajun = 25, kFutan = 26, kBataiju = 28,
                     kZougen = 29, kNinkijun = 31, kTimesa = 32, kMinarai = 34, kAite1Code = 35, kAite1Name = 36,
                     kAite2Name = 37;
}

struct PrintRows {
    IBPP::Row race;
    std::vector<IBPP::Row> runners;
    std::map<std::string, std::vector<IBPP::Row>> pastRuns;  // newest first
    RaceEvaluation eval;
};

// "TokubetsuKesiUmaInvisible" (default 1) on a special-entry card, else
// "DenmaKesiUmaInvisible" (default 0).
bool printHidesKesiUma(bool tokubetsu);

// Reads the race; false when the race or its runners are missing. With
// `dropKesiUma` the ruled-out horses leave the runners when the setting
// hides them. Database errors propagate.
bool readPrintRows(PrintRows& out, const std::string& racecode, bool tokubetsu, bool dropKesiUma);

// The horse profile's data without a display: the three reads of the window
// (horse, race history, slope workouts) with the memo and the check list,
// and the header's texts and positions.
#pragma once

#include "chaku_kaisuu.h"
#include "ibpp.h"

#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/string.h>

namespace ns_uma_profile {
extern const char* const SQL1;  // the horse
extern const char* const SQL2;  // its race history, newest first
extern const char* const SQL3;  // its slope workouts, newest day first
}  // namespace ns_uma_profile

// 1-based columns of SQL1.
namespace uma_col {
inline constexpr int kBirthday = 6, kUmaname = 7, kKigou = 9, kSex = 10, kKeiro = 11, kSire = 16, kDam = 17,
                     kDamSire = 18, kDamDam = 19, kTouzai = 20, kTrainerName = 22, kBreederCode = 24,
                     kBreederName = 25, kSanchi = 26, kOwnerCode = 27, kOwnerName = 28, kHonshoukin = 29,
                     kFukashoukin = 31, kShuutokushoukin = 33, kTotalChaku = 35, kJraChaku = 36, kYurai = 60;
}

// 1-based columns of SQL2.
namespace senreki_col {
inline constexpr int kRacecode = 1, kKaisaibi = 2, kPlace = 3, kKai = 4, kNichi = 5, kRn6 = 6, kJouken = 7,
                     kGrade = 8, kTousuu = 10, kWakuban = 11, kUmaban = 12, kNinki = 14, kKakutei = 15,
                     kJockeyCode = 16, kJockeyName = 17, kBlinker = 18, kFutan = 19, kTrack = 20, kKyori = 21,
                     kSibaJoutai = 22, kDirtJoutai = 23, kIjou = 24, kSouhaTime = 25, kTimesa = 26,
                     kTsuukajun = 27, kLast3f = 28, kBataiju = 29, kZougen = 30, kHonshoukin = 31,
                     kFukashoukin = 32, kAite1Code = 33, kAite1Name = 34, kAite2Name = 36;
}

// 1-based columns of SQL3.
namespace slope_col {
inline constexpr int kDatetime = 1, kTcKubun = 2, kTotal4f = 5, kTotal3f = 6, kTotal2f = 7, kLap200 = 8,
                     kLap800 = 9, kLap600 = 10, kLap400 = 11;
}

// A text column, empty for NULL.
std::string rowText(const IBPP::Row& row, int col);

// Everything the window reads when it is built.
struct UmaProfileData {
    std::string umacode;
    IBPP::Row uma;
    std::vector<IBPP::Row> senreki;
    std::vector<IBPP::Row> slope;
    wxString memo;
    wxColour checkColour;  // invalid when the horse is on no list
};

// False when the horse has no row; database errors propagate.
bool loadUmaProfile(const std::string& umacode, UmaProfileData& out);
// The colour of the horse's check list, invalid when on none.
wxColour readCheckUmaColour(const std::string& umacode);

// The finish counts of a text of three-digit groups (missing ones 0).
ChakuKaisuu parseChakukaisuu(const std::string& text);
// " 1- 2- 3- 0- 0- 4　 勝率: 10.0　連対率: 30.0　３着内率: 60.0", or "出走なし".
wxString formatChakukaisuu(const ChakuKaisuu& counts);

// The texts of the header, as the window shows them.
struct UmaHeaderTexts {
    wxString title;  // "競走馬－" + name
    wxString name;   // padded with U+3000 to 15 characters
    wxString profile, birthday, totalPrize, earningsPrize, yurai, trainer, owner, breeder, sanchi, totalChaku,
        jraChaku, sire, dam, damSire, damDam;
};
UmaHeaderTexts makeUmaHeaderTexts(const IBPP::Row& uma, int currentYear);

// The header's positions for the large-font flag (no screen factor).
struct UmaHeaderLayout {
    double s;
    int H, W, N, C1, C2, C3, C4, X2, X3, Y1, memoWidth;
};
UmaHeaderLayout umaHeaderLayout(bool large);

// "UmaProfile_" + the horse code.
std::string makeUmaProfileWindowName(const std::string& umacode);

// Interpretation of race and result codes shared by lists, cards and indices.
// Codes match only as whole texts: "1 " is not "1".
#pragma once

#include "jvcode.h"

#include <cstdint>
#include <string>
#include <vector>

// Abnormality code (cd_ijou) of a run that still has a finishing position:
// "0", "5", "6", "7".
bool hasChakujun(const std::string& ijou);
// Scratched or excluded: "1", "2", "3".
bool isTorikesiJogai(const std::string& ijou);

// The horse code of a runner without a registration number.
inline constexpr const char* kNoRegistrationUmacode = "0000000000";
// Horses that can have marks and past runs: a registration number (unregistered
// horses share one code, so a history read by it would not be theirs).
bool isRegisteredUmacode(const std::string& umacode);

// Grade mark ("Ｇ１", "JG2", "Ｌ" ...); empty for "E" and unknown codes.
std::wstring getGradeText(const std::string& grade);
// A graded or listed race: the codes that have a grade mark.
bool isGradedRace(const std::string& grade);

// Going record (cd_condition) for the course's surface: the dirt code on a
// dirt course, the turf code otherwise (jump and unknown courses included).
JVCodeRecord getBabaJoutai(const JVCodeTrackRecord& course, const std::string& turfCode,
                           const std::string& dirtCode);

// Class level 10..100 used to order races.
int getRaceClassValue(const std::string& grade, const JVCodeRecord& jouken);

// Frame number (1..8) of horse `umaban` in a field of `n`.
int calcWakuban(int n, int umaban);

// "①".."⑳" as UTF-8; empty outside 1..20.
std::string getCircledNumber(int n);

// Splits packed three-character numbers ("123118000125"); stops at the end
// of the text or at the first piece that reads as 0 or less.
std::vector<int32_t> parseThreeDigitList(const std::string& text);

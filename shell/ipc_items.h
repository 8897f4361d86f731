// The messaging topic and the names of the items the instances send each
// other. Every sender and receiver uses these; receivers compare names
// ignoring case.
#pragma once

#include <wx/string.h>

namespace ipcitem {

// Whether a received item is the named one, in any letter case.
inline bool is(const wxString& item, const char* name) { return item.CmpNoCase(name) == 0; }

inline constexpr const char* kTopic = "poke";

inline constexpr const char* kCloseAll = "CloseAll";                 // ends the receiving instance
inline constexpr const char* kJVImport = "jvimport";                 // an acquisition stored data
inline constexpr const char* kSokuhou = "Sokuhou";                   // real-time data stored: job/key pairs
inline constexpr const char* kSokuhouWithNotification = "SokuhouWithNotification";
inline constexpr const char* kUserSetting = "UserSetting";           // settings changed
inline constexpr const char* kYosouSirusi = "YosouSirusi";           // a mark changed: race code ";" horse code
inline constexpr const char* kCheckUma = "CheckUma";                 // a horse's check list changed: horse code
inline constexpr const char* kCheckRace = "CheckRace";               // a race's check changed
inline constexpr const char* kSlowPaceCheck = "SlowPaceCheck";
inline constexpr const char* kBabaIdxCalc = "BabaIdxCalc";           // the index tables changed
inline constexpr const char* kUmaMemo = "UmaMemo";
inline constexpr const char* kJockeyMemo = "JockeyMemo";
inline constexpr const char* kTrainerMemo = "TrainerMemo";
inline constexpr const char* kSeisekiMemo = "SeisekiMemo";
inline constexpr const char* kYosouMemo = "YosouMemo";       // a race's prediction memo changed: race code

}  // namespace ipcitem

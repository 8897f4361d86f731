// Real-time data requests of a meeting day, without a display: the words a
// task process is started with, the checks before a start, and the reading
// of what a finished task reports ("Sokuhou", "SokuhouWithNotification").
#pragma once

#include "ibpp.h"
#include "task_process.h"

#include <cstddef>
#include <string>
#include <vector>

#include <wx/string.h>

// "0B11", "0B14", "0B12", each with the day.
std::vector<SokuhouPair> sokuhouPairs(const std::string& day);
// "0B30" with the day.
std::vector<SokuhouPair> sokuhouOddsPairs(const std::string& day);
// "--jvsokuhou" (or "--jvsokuhou_with_notification") with sokuhouPairs, and
// the notification key last when notifying.
std::vector<wxString> sokuhouArgs(const std::string& day, bool notify, const std::string& notifyKey);

// A window's notification key: the instance number and a serial of the
// window, unique among the windows of every running instance.
std::string makeNotifyKey(const std::string& instanceId, long serial);

// Races of the day (any course) still at the entries stage.
int countEntriesStageRaces(const IBPP::Date& kaisaibi);
// JRA races with horse numbers and without final odds.
int countOddsTargetRaces(const IBPP::Date& kaisaibi);
// JRA races without final odds (the odds tool's state).
int countRacesWithoutFinalOdds(const IBPP::Date& kaisaibi);

// The blank-separated words of an item's data: exactly `size` bytes are
// read, a NUL ends the text early, and a word may be of any length.
std::vector<std::string> splitItemWords(const void* data, size_t size);

// What a finished real-time task reported.
struct SokuhouReport {
    bool sokuhou = false;                // the item is one of the two
    std::vector<std::string> words;      // spec/key pairs (and the key)
    std::string notifyKey;               // the last word with notification
};
// Reads an item; `sokuhou` stays false for every other item (names compare
// exactly).
SokuhouReport readSokuhouReport(const wxString& item, const void* data, size_t size);
// Whether a complete pair of spec "0B12", "0B14" or "0B30" names the day
// (its key begins with it). The notification key is never part of a pair.
bool sokuhouConcernsDay(const SokuhouReport& report, const std::string& day);

/*
 * Builds the arguments of a real-time fetch task for one meeting day, counts in the JV database
 * whether a fetch has anything to do, and reads the items a finished task reports. sokuhouArgs
 * joins sokuhouPairs with an optional notification key. readSokuhouReport splits an item's bytes
 * into words and removes that key, and sokuhouConcernsDay tests the spec/key pairs left against a
 * day.
 */
#include "realtime_request_model.h"

#include "dbaccess.h"
#include "ipc_items.h"

#include <cstring>

namespace {
// No row at all counts as 0.
int countOf(const std::vector<IBPP::Row>& rows) { return rows.empty() ? 0 : ibppGet<int>(rows.front(), 1); }
}  // namespace

std::vector<SokuhouPair> sokuhouPairs(const std::string& day) { return {{"0B11", day}, {"0B14", day}, {"0B12", day}}; }

std::vector<SokuhouPair> sokuhouOddsPairs(const std::string& day) { return {{"0B30", day}}; }

std::vector<wxString> sokuhouArgs(const std::string& day, bool notify, const std::string& notifyKey)
{
    std::vector<wxString> args = sokuhouTaskArgs(sokuhouPairs(day));
    // A notified run replaces the first argument, the option word, and appends the key as the last
    // argument.
    if (!notify) return args;
    args.front() = "--jvsokuhou_with_notification";
    args.emplace_back(notifyKey);
    return args;
}

std::string makeNotifyKey(const std::string& instanceId, long serial)
{
    // An empty instance id becomes "0": instance "3" with serial 12 gives "3_12", none gives
    // "0_12".
    return (instanceId.empty() ? std::string("0") : instanceId) + "_" + std::to_string(serial);
}

int countEntriesStageRaces(const IBPP::Date& kaisaibi)
{
    return countOf(sqlExecute<DbId::JV>("SELECT count(*) FROM race WHERE kaisaibi=? AND data_kubun='1'", kaisaibi));
}

int countOddsTargetRaces(const IBPP::Date& kaisaibi)
{
    // Counts the returned race codes: a race needs a runner with a nonzero horse number and no
    // odds row of stage "4" or "5".
    return static_cast<int>(
        sqlExecute<DbId::JV>("SELECT racecode FROM race r WHERE kaisaibi=? AND ( place BETWEEN '01' AND '10' ) AND "
                             "EXISTS( SELECT * FROM raceuma ru WHERE ru.racecode=r.racecode AND ru.umaban<>0 ) AND NOT "
                             "EXISTS( SELECT * FROM odds o WHERE o.racecode=r.racecode AND (data_kubun='4' OR "
                             "data_kubun='5') )",
                             kaisaibi)
            .size());
}

int countRacesWithoutFinalOdds(const IBPP::Date& kaisaibi)
{
    return countOf(sqlExecute<DbId::JV>(
        "SELECT count(*) FROM race r WHERE r.kaisaibi=? AND ( r.place BETWEEN '01' AND '10' ) AND NOT EXISTS( SELECT * "
        "FROM odds o WHERE o.racecode=r.racecode AND (o.data_kubun='4' OR o.data_kubun='5' ) )",
        kaisaibi));
}

std::vector<std::string> splitItemWords(const void* data, size_t size)
{
    std::vector<std::string> words;
    if (!data) return words;
    const char* bytes = static_cast<const char*>(data);
    // memchr stops at size, so data without a NUL is read for exactly size bytes.
    const void* nul = std::memchr(bytes, '\0', size);
    const size_t end = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : size;
    std::string word;
    for (size_t i = 0; i < end; ++i) {
        if (bytes[i] == ' ') {
            // Runs of blanks give no empty words ("a  b" gives "a", "b"); clear() is needed
            // because a moved-from string's content is unspecified.
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += bytes[i];
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

SokuhouReport readSokuhouReport(const wxString& item, const void* data, size_t size)
{
    SokuhouReport report;
    const bool notify = ipcitem::is(item, ipcitem::kSokuhouWithNotification);
    if (!ipcitem::is(item, ipcitem::kSokuhou) && !notify) return report;
    report.sokuhou = true;
    report.words = splitItemWords(data, size);
    // With no words the key stays empty instead of popping an empty vector.
    if (notify && !report.words.empty()) {
        report.notifyKey = report.words.back();
        report.words.pop_back();
    }
    return report;
}

bool sokuhouConcernsDay(const SokuhouReport& report, const std::string& day)
{
    if (!report.sokuhou) return false;
    // Words are taken two at a time from index 0, so a trailing odd word is never a spec; "0B11"
    // is not among the specs checked.
    for (size_t i = 0; i + 1 < report.words.size(); i += 2) {
        const std::string& spec = report.words[i];
        const std::string& key = report.words[i + 1];
        // compare(0, 8, day) is 0 only when the key's first eight characters are exactly day, so a
        // day of any other length never matches.
        if ((spec == "0B12" || spec == "0B14" || spec == "0B30") && key.size() >= 8 && key.compare(0, 8, day) == 0)
            return true;
    }
    return false;
}

// The one way a memo of the user database is edited: a text entry through
// the message service, the 1200-character cut, a write or a delete, and the
// item that tells every instance.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

// The longest memo stored.
inline constexpr size_t kMemoMaxLength = 1200;

// What is edited: the memo column of one row of a memo table, the entry's
// texts and the item sent after a change.
struct MemoTarget {
    std::string table;                                     // "uma_memo"
    std::vector<std::pair<std::string, std::string>> keys;  // key columns and values, in order
    std::string column = "memo";
    wxString prompt;
    wxString caption;
    std::string item;  // inter-process item; its data is the key values joined
    // An emptied memo deletes the row (else the empty text is written, so
    // that the row's other memo stays).
    bool deleteWhenEmpty = true;
    // The cut to kMemoMaxLength comes before the unchanged test (else after
    // it, so that a cut text equal to the stored one is written again).
    bool cutBeforeUnchangedTest = true;
};

// The horse memo of a horse.
MemoTarget umaMemoTarget(const std::string& umacode);
// The memo of a jockey and of a trainer.
MemoTarget jockeyMemoTarget(const std::string& jockeyCode);
MemoTarget trainerMemoTarget(const std::string& trainerCode);
// The prediction memo of a horse in a race.
MemoTarget yosouMemoTarget(const std::string& racecode, const std::string& umacode);
// The results memo of a horse in a race, asked for as the results memo of
// the race or, from a later card, as the memo of the previous run.
enum class SeisekiMemoWording { Seiseki, Zensou };
MemoTarget seisekiMemoTarget(const std::string& racecode, const std::string& umacode, SeisekiMemoWording wording);

// The stored memo, or empty without one.
wxString readMemo(const MemoTarget& target);

enum class MemoEditResult { Cancelled, Unchanged, Stored, Deleted };
struct MemoEdit {
    MemoEditResult result = MemoEditResult::Cancelled;
    wxString text;  // what is stored now (empty after a delete)
};

// Asks for the memo starting from `oldText`. A text over kMemoMaxLength is
// cut after the message; an unchanged text writes nothing (the target says
// which comes first); an empty one deletes the row or is stored as empty, any
// other is stored; after a write the item goes to every instance. Database
// errors propagate (nothing is sent then).
MemoEdit editMemo(const MemoTarget& target, const wxString& oldText);
// The same starting from the stored memo; a failed read ends it before the entry.
MemoEdit editStoredMemo(const MemoTarget& target);

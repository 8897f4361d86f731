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
};

// The horse memo of a horse.
MemoTarget umaMemoTarget(const std::string& umacode);

// The stored memo, or empty without one.
wxString readMemo(const MemoTarget& target);

enum class MemoEditResult { Cancelled, Unchanged, Stored, Deleted };
struct MemoEdit {
    MemoEditResult result = MemoEditResult::Cancelled;
    wxString text;  // what is stored now (empty after a delete)
};

// Asks for the memo starting from `oldText`. A text over kMemoMaxLength is
// cut after the message; an unchanged text writes nothing; an empty one
// deletes the row, any other is stored; after a change the item goes to
// every instance. Database errors propagate (nothing is sent then).
MemoEdit editMemo(const MemoTarget& target, const wxString& oldText);

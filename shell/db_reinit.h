// Deleting a database file so that the next start creates it afresh.
#pragma once

#include "dbaccess.h"

enum class ReinitResult {
    Deleted,   // the file is gone
    LockBusy,  // an acquisition holds the acquisition lock
    InUse,     // another process is attached to the database
    Failed,    // the file is missing, could not be checked or not deleted
};

// Other attachments to the database than the caller's own check, as the
// engine's monitoring tables list them; -1 when that cannot be told.
int countOtherAttachments(DbId id);

// Deletes the database file of `id` while holding the acquisition lock, and
// only when no other process is attached to it (on Linux a process would go
// on writing into the deleted file unseen).
ReinitResult reinitialiseDatabase(DbId id);

// Attachment settings beyond the common connection parameters, for the few
// callers that need them.
#pragma once

#include "ibpp.h"

namespace IBPP {

// Page cache of one attachment, in pages, taken at its next Connect(). The
// engine runs in Classic mode, where every attachment has a cache of its own
// (256 pages unless told); a bulk writer with a larger one writes each page
// out far less often. 0 leaves the engine's default.
void SetCacheBuffers(Database& db, int pages);

// True when a transaction of the database ended without a commit: a killed
// process, or a rollback that left its record versions to be backed out.
// Asked of a connected database; starts and ends transactions of its own.
// An older transaction still active in another process hides a dead one.
bool HoldsDeadWork(Database& db);

// Sweeps the database through an attachment of its own while others stay
// attached: versions no transaction can see go, and the oldest interesting
// transaction moves past the dead ones, so HoldsDeadWork answers false again.
void Sweep(Database& db);

// After a writer was killed inside its transaction: backs out every dead
// version of the tables with blobs or arrays before anything new is written
// (a killed writer can leave pages that the engine hands out again while
// they still hold its versions, whose later back-out deletes the new
// blobs), then sweeps. False, doing nothing, when no dead work is held.
bool RecoverFromDeadWork(Database& db);

}  // namespace IBPP

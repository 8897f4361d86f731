// Attachment settings beyond the common connection parameters, for the few
// callers that need them.
#pragma once

#include "ibpp.h"

#include <string>
#include <vector>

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

// The engine's full validation of the database, through an attachment of its
// own that needs the file to itself (it fails, with the engine's code
// 335544461, while another attachment holds it). Returns the errors found,
// and what it only warns of in `warnings`.
// With `mend` the engine mends what it mends by itself, among them the
// pointer pages' state bits and slots of the data pages; what it mends counts
// among the errors too: whether anything was left unmended only the next
// validation tells. Pages marked in use that nothing reaches (orphans,
// warnings) it frees only when the walk found no error and no warning; record
// versions that nothing reaches (warnings) it leaves, and a sweep does too.
struct ValidationWarnings {
    long indexPages = 0;  // an index page that misses a node or a link
    long pages = 0;       // pages marked in use that nothing reaches (orphans)
    long records = 0;     // record versions that nothing reaches
};
long Validate(Database& db, bool mend, ValidationWarnings* warnings = nullptr);

// The indices of user tables for which the engine's online validation
// reports a fault (damaged index pages: a missing node, an orphan child
// page, an inconsistent sibling). Runs beside other attachments.
std::vector<std::string> IndicesWithFaults(Database& db);

// After a writer that ended without writing its pages out: killed inside its
// transaction (dead work is held), or `pagesInDoubt` (its process died, or
// failed to write). In the embedded engine every process writes the pages
// of its own cache, and a writer killed halfway through writing them leaves
// data pages newer than the pointer pages that describe them: a data page
// full of rows still marked empty there. A server killed with its pages half
// written does the same. Left so, the next writer marks it as a page of back
// versions, and every later natural scan and sweep passes over the rows
// stored on it; a sweep that passes over a dead run's versions there then
// lets them stand as committed. So the database is validated first, with
// the connection of `db` closed meanwhile: the engine mends the pointer
// pages from the data pages, and a second validation, mending too, must
// find no error left. Between the two, indices with damaged pages are built
// anew, so that the second one, finding nothing else, frees the pages the
// writer had taken and never linked (not when the writer left record
// versions that nothing reaches: those and the pages stay until the file is
// rebuilt). It needs the file to itself, and waits up to
// `waitSeconds` for the other attachments to go; a database still held
// then, or one whose second validation still finds errors, throws.
// Then every dead version of the tables with blobs or arrays is backed out
// before anything new is written, and the database swept. False, doing
// nothing, when there is no dead work and no page in doubt.
bool RecoverFromDeadWork(Database& db, bool pagesInDoubt = false, int waitSeconds = 20);

}  // namespace IBPP

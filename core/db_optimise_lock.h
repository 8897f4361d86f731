// The lock that keeps every attachment out while the databases are rebuilt:
// flock on "kvro_tarly_mutex_db_optimise" in the program folder. Each process
// holds it shared from its first attachment to its end; an optimisation run
// holds it exclusively. The kernel frees it when its holder dies.
#pragma once

#include <string>

extern const char* const kDbOptimisingMessage;

namespace dboptimise {

std::string lockFilePath();

// Called before every attachment: takes this process's shared hold (kept
// from then on). False while an optimisation runs: in another process, or in
// this one on behalf of anything but the run itself (see RunScope).
bool admitAttachment();

// Turns this process's hold exclusive without waiting; false when another
// process holds the lock in any way (this process then holds it shared
// again where it can).
bool takeExclusive();
// Back to the shared hold.
void releaseExclusive();
bool runningHere();
// Lets go of this process's hold; its next attachment takes it again. Only
// for a process none of whose attachments is open (tests).
void releaseHold();

// The optimisation run's own attachments on this thread while it lives.
class RunScope {
public:
    RunScope();
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
};

}  // namespace dboptimise

/*
 * Keeps this process's flock on the optimise lock file in one mutex-guarded State: the descriptor,
 * the path it is open on, and whether the hold is shared or exclusive. Each function that uses
 * State takes its mutex first. Locking never waits and is retried only on EINTR. RunScope counts
 * the run's own scopes on each thread, so that admitAttachment lets only those through while this
 * process holds the lock exclusively.
 */
#include "db_optimise_lock.h"

#include "folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

const char* const kDbOptimisingMessage = "データベースの最適化中です。最適化が終わってから再度お試しください。";

namespace dboptimise {
namespace {

enum class Hold { None, Shared, Exclusive };

struct State {
    std::mutex mutex;
    int fd = -1;
    std::string path;  // the file `fd` is open on
    Hold hold = Hold::None;
};

State& state()
{
    static State* s = new State;  // never destroyed: attachments may come late in the teardown
    return *s;
}

thread_local int runScopes = 0;

int lockNoWait(int fd, int how)
{
    for (;;) {
        if (::flock(fd, how | LOCK_NB) == 0) return 0;
        if (errno != EINTR) return -1;
    }
}

// Opens the lock file of the current program folder (close-on-exec: a task
// process started meanwhile must not inherit the hold).
bool ensureOpen(State& s)
{
    const std::string path = lockFilePath();
    if (s.fd >= 0 && s.path == path) return true;
    // Closing the old descriptor releases its flock, which is why hold goes back to None below.
    if (s.fd >= 0) ::close(s.fd);
    s.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    s.path = path;
    s.hold = Hold::None;
    return s.fd >= 0;
}

bool takeShared(State& s)
{
    if (!ensureOpen(s)) return false;
    // A hold that already exists, shared or exclusive, is kept as it is.
    if (s.hold != Hold::None) return true;
    if (lockNoWait(s.fd, LOCK_SH) != 0) return false;
    s.hold = Hold::Shared;
    return true;
}

}  // namespace

std::string lockFilePath()
{
    return (std::filesystem::path(getProgramFolder()) / "kvro_tarly_mutex_db_optimise").string();
}

bool admitAttachment()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    // While this process runs the optimisation, only a thread inside a RunScope is admitted. Any
    // other thread's attachment is refused without touching the lock.
    if (s.hold == Hold::Exclusive && s.path == lockFilePath()) return runScopes > 0;
    return takeShared(s);
}

bool takeExclusive()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!ensureOpen(s)) return false;
    if (s.hold == Hold::Exclusive) return true;
    if (lockNoWait(s.fd, LOCK_EX) == 0) {
        s.hold = Hold::Exclusive;
        return true;
    }
    // A refused conversion can drop the shared hold on the way.
    s.hold = Hold::None;
    takeShared(s);
    return false;
}

void releaseExclusive()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.hold != Hold::Exclusive) return;
    // If the downgrade is refused, the lock is let go altogether, and the next admitAttachment
    // tries to take it shared again.
    s.hold = lockNoWait(s.fd, LOCK_SH) == 0 ? Hold::Shared : Hold::None;
    if (s.hold == Hold::None) ::flock(s.fd, LOCK_UN);
}

bool runningHere()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.hold == Hold::Exclusive;
}

void releaseHold()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    s.hold = Hold::None;
}

RunScope::RunScope() { ++runScopes; }
RunScope::~RunScope() { --runScopes; }

}  // namespace dboptimise

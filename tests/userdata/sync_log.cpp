/*
 * Records sync, folder-making, link and rename calls by defining fsync, fdatasync, mkdir, link and
 * rename in the test binary itself. Each wrapper forwards to the next definition found through
 * dlsym(RTLD_NEXT) and, on success while recording, appends an Event to one process-wide list
 * under a mutex. A Recording clears that list and switches recording on, its destructor switches
 * it off, and events() returns a copy taken under the lock.
 */
#include "sync_log.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <mutex>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace synclog {
namespace {

// Atomic so wrappers on any thread can test it without taking the mutex.
std::atomic<bool> recording{false};
std::mutex guard;
std::vector<Event>& log()
{
    // A function-local static, built on first use, so a wrapper called from any static initializer
    // finds it constructed.
    static std::vector<Event> events;
    return events;
}

// An absolute path without links, as /proc names an open file.
std::string absolute(const char* path)
{
    std::error_code ec;
    // Resolves links in the part of the path that exists and keeps the rest as written; on error
    // the path is kept as given.
    const std::filesystem::path made = std::filesystem::weakly_canonical(path, ec);
    return ec ? std::string(path) : made.string();
}

void note(Event::Kind kind, std::string path)
{
    if (!recording) return;
    // The wrapper's caller may read errno from the real call, and locking or push_back could
    // change it, so it is restored.
    const int saved = errno;
    {
        std::lock_guard<std::mutex> lock(guard);
        log().push_back({kind, std::move(path)});
    }
    errno = saved;
}

std::string openPath(int fd)
{
    char link[PATH_MAX] = {};
    const std::string fdPath = "/proc/self/fd/" + std::to_string(fd);
    // readlink does not write a terminator; the zeroed buffer and the size minus one keep one. The
    // result is empty when the link cannot be read.
    return ::readlink(fdPath.c_str(), link, sizeof link - 1) > 0 ? std::string(link) : std::string();
}

template <typename F>
F real(const char* name)
{
    // RTLD_NEXT skips this object and finds the next definition in lookup order, the C library's.
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

Recording::Recording()
{
    std::lock_guard<std::mutex> lock(guard);
    log().clear();
    // Cleared under the lock before recording turns on, so no event from an earlier Recording
    // remains.
    recording = true;
}

Recording::~Recording() { recording = false; }

std::vector<Event> Recording::events() const
{
    std::lock_guard<std::mutex> lock(guard);
    return log();
}

}  // namespace synclog

using synclog::Event;

// The wrappers: each notes its call when it succeeded, then returns what
// the C library's own gave.
extern "C" {

int fsync(int fd)
{
    // The lookup runs once per wrapper, at its first call.
    static const auto next = synclog::real<int (*)(int)>("fsync");
    const int result = next(fd);
    if (result == 0 && synclog::recording) synclog::note(Event::Sync, synclog::openPath(fd));
    return result;
}

int fdatasync(int fd)
{
    static const auto next = synclog::real<int (*)(int)>("fdatasync");
    const int result = next(fd);
    if (result == 0 && synclog::recording) synclog::note(Event::Sync, synclog::openPath(fd));
    return result;
}

int mkdir(const char* path, mode_t mode)
{
    static const auto next = synclog::real<int (*)(const char*, mode_t)>("mkdir");
    const int result = next(path, mode);
    if (result == 0 && synclog::recording) synclog::note(Event::MakeFolder, synclog::absolute(path));
    return result;
}

int link(const char* from, const char* to)
{
    static const auto next = synclog::real<int (*)(const char*, const char*)>("link");
    const int result = next(from, to);
    // The new name `to` is noted, not `from`.
    if (result == 0 && synclog::recording) synclog::note(Event::Link, synclog::absolute(to));
    return result;
}

int rename(const char* from, const char* to)
{
    static const auto next = synclog::real<int (*)(const char*, const char*)>("rename");
    const int result = next(from, to);
    if (result == 0 && synclog::recording) synclog::note(Event::Rename, synclog::absolute(to));
    return result;
}

}  // extern "C"

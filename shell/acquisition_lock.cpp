/*
 * A cross-process lock held through flock on a file. TryLock opens the file and retries a
 * non-blocking flock every 5 ms until the deadline, and closing the descriptor releases the lock.
 */
#include "acquisition_lock.h"

#include "dbaccess.h"
#include "folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

std::string AcquisitionLock::LockFilePath()
{
    return (std::filesystem::path(getProgramFolder()) / "kvro_tarly_mutex_jv_importing").string();
}

bool FileLock::TryLock(int waitMs)
{
    // Already held: no second descriptor is opened.
    if (fd_ >= 0) return true;
    // Close-on-exec: a task process started meanwhile must not inherit it.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return true;
        }
        // Any other error ends the tries at once.
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd);
    return false;
}

void FileLock::Unlock()
{
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

bool isAcquisitionRunning()
{
    // Another FileLock in this process also makes the probe fail, and the probe frees whatever it
    // gets when it returns.
    AcquisitionLock probe;
    return !probe.TryLock(0);
}

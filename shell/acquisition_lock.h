// Locks that let only one job of a kind run at a time across all processes:
// flock on a file. The kernel frees it when its holder dies.
#pragma once

#include <string>
#include <utility>

class FileLock {
public:
    explicit FileLock(std::string path) : path_(std::move(path)) {}
    ~FileLock() { Unlock(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Tries for at most `waitMs`; true when this object holds the lock.
    bool TryLock(int waitMs = 100);
    void Unlock();
    bool IsHeld() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

// The JV-Link acquisition's lock: the file "kvro_tarly_mutex_jv_importing"
// in the program folder.
class AcquisitionLock : public FileLock {
public:
    AcquisitionLock() : FileLock(LockFilePath()) {}
    static std::string LockFilePath();
};

// Whether another process holds the lock now (tried once, released at once).
bool isAcquisitionRunning();

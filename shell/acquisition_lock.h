// The lock that lets only one JV-Link acquisition run at a time across all
// processes: flock on the file "kvro_tarly_mutex_jv_importing" in the program
// folder. The kernel frees it when its holder dies.
#pragma once

#include <string>

class AcquisitionLock {
public:
    AcquisitionLock() = default;
    ~AcquisitionLock() { Unlock(); }
    AcquisitionLock(const AcquisitionLock&) = delete;
    AcquisitionLock& operator=(const AcquisitionLock&) = delete;

    // Tries for at most `waitMs`; true when this object holds the lock.
    bool TryLock(int waitMs = 100);
    void Unlock();
    bool IsHeld() const { return fd_ >= 0; }

    static std::string LockFilePath();

private:
    int fd_ = -1;
};

// Whether another process holds the lock now (tried once, released at once).
bool isAcquisitionRunning();

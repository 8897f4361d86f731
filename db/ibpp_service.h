// The engine's service manager: backup and restore of a database file, with
// the task's output read line by line.
#pragma once

#include "ibpp.h"

#include <functional>
#include <string>

namespace IBPP {

// What asking for the next output line found.
enum class ServiceLine {
    Line,      // a line came (it may be blank)
    Waiting,   // the task runs but said nothing within the wait
    Finished,  // the task has ended without a fault
};

class IService {
public:
    virtual ~IService() = default;
    virtual void Connect() = 0;
    virtual bool Connected() const = 0;
    virtual void Disconnect() = 0;
    // Starts a verbose backup of `databaseFile` into `backupFile`.
    virtual void StartBackup(const std::string& databaseFile, const std::string& backupFile) = 0;
    // Starts a verbose restore of `backupFile` into the new file `databaseFile`
    // (never over an existing one), every data page filled; page size 0 keeps
    // the one of the backup.
    virtual void StartRestore(const std::string& backupFile, const std::string& databaseFile, int pageSize = 0) = 0;
    // Starts the online validation of `databaseFile`: a line per table and
    // index walked, and one per fault found under it.
    virtual void StartValidate(const std::string& databaseFile) = 0;
    // Waits at most `waitSeconds` (whole seconds: the engine's unit) for the
    // next line of the running task.
    // A task that failed raises its fault here: the engine reports a failed
    // backup or restore only as an error of this query.
    virtual ServiceLine NextLine(std::string& line, int waitSeconds = 1) = 0;
    // Makes the running task end early, as the engine has no cancel of its
    // own: a backup loses its attachment to the database, a restore the
    // backup it reads (the file is cut off). The task then ends, with a
    // fault, at a later NextLine; the database file is not touched. False
    // when nothing was there to stop yet (the task has not attached, or no
    // task runs).
    virtual bool StopTask() = 0;
};
using Service = Ptr<IService>;

// Server name empty: the embedded engine of this process.
Service ServiceFactory(const std::string& serverName, const std::string& userName, const std::string& userPassword);

// Where a service task can be held or made to fail, for tests.
enum class ServicePoint {
    BackupStarted,   // the backup task was started
    RestoreStarted,  // the restore task was started
    TaskEnded,       // the running task has ended without a fault
};
struct ServiceFaultPlan {
    bool refuseBackup = false;   // StartBackup fails
    bool refuseRestore = false;  // StartRestore fails
    bool failBackup = false;     // the backup runs to its end, then reports a fault
    bool failRestore = false;    // the restore runs to its end, then reports a fault
    // Called at each point on the calling thread; it may block (a pause).
    std::function<void(ServicePoint)> pause;
};
// Process-wide; an empty plan (the default) changes nothing.
void SetServiceFaultPlan(ServiceFaultPlan plan);

}  // namespace IBPP

// The database optimisation without a display: for each of the three
// databases a backup into "<file>.back" and a restore into "<file>.temp"
// through the service manager, then the restored file renamed over the
// database file. A step machine: Start, then Tick until it ends.
//
// While it runs only the run attaches: it holds the acquisition lock and the
// optimisation lock exclusively (db_optimise_lock.h), and starts only when no
// other attachment exists. No database is shut down.
#pragma once

#include "acquisition_lock.h"
#include "dbaccess.h"
#include "ibpp_service.h"

#include <string>
#include <vector>

#include <wx/string.h>

enum class OptimiseStep {
    Running,    // tick again
    Done,       // all three databases rebuilt
    Failed,     // failureMessage() tells why; the databases rebuilt so far stay
    Cancelled,  // ended at the user's word; the current database untouched
};

// Why a run cannot start, or empty: the server road, a run of another process
// and a running acquisition.
wxString dbOptimiseRefusal();

class DbOptimiseModel {
public:
    DbOptimiseModel();
    ~DbOptimiseModel();
    DbOptimiseModel(const DbOptimiseModel&) = delete;
    DbOptimiseModel& operator=(const DbOptimiseModel&) = delete;

    // Takes the locks, checks that nobody else is attached and starts the
    // first database.
    OptimiseStep Start();
    // One step: one line of the running task (waiting at most a second),
    // or the next task when it has ended.
    OptimiseStep Tick();
    // The run is stopping at once; from the next tick the running task is made
    // to end and waited for (ticks go on meanwhile, Running), its files are
    // removed, then the run ends Cancelled and lets go of the locks.
    void Cancel();
    bool stopping() const { return stopping_; }

    const wxString& statusText() const { return status_; }
    // The task's non-blank lines, blanks at their ends stripped.
    const std::vector<wxString>& log() const { return log_; }
    // What the run has done, a line per step, in the program's words.
    const std::vector<wxString>& steps() const { return steps_; }
    const wxString& failureMessage() const { return failure_; }
    // 0 the JV database, 1 the comment database, 2 the user database.
    int currentDb() const { return current_; }
    bool restoreRunning() const { return restoreRunning_; }

    static DbId dbAt(int n);
    // Every text the status and the steps can show, for the room they need.
    static std::vector<wxString> StatusTexts();
    static std::vector<wxString> StepTexts();

private:
    OptimiseStep startDb(int n);
    OptimiseStep startRestore();
    OptimiseStep finishDb();
    OptimiseStep stopTask();
    void keepLine(const std::string& line);
    OptimiseStep taskFailed(int failure, const IBPP::Exception& e);
    OptimiseStep diskFull(int failure, const std::string& elsewhere);
    OptimiseStep fail(const wxString& message);
    OptimiseStep end(OptimiseStep step);
    void disconnect();
    void removeWorkFiles();

    IBPP::Service service_;
    AcquisitionLock acquisition_;
    bool exclusive_ = false;
    int current_ = 0;
    bool restoreRunning_ = false;
    bool cancelRequested_ = false;
    bool stopping_ = false;
    bool stopSent_ = false;
    bool ended_ = false;
    std::string dbPath_, backupPath_, workPath_;
    wxString status_;
    std::vector<wxString> log_;
    std::vector<wxString> steps_;
    wxString failure_;
};

extern const char* const kDbOptimiseQuestion;
extern const char* const kDbOptimiseDone;
extern const char* const kDbOptimiseInUse;
extern const char* const kDbOptimiseStopping;

// Starting task processes of the running executable (data acquisition,
// comment import, a plain restart) without waiting for them.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>
#include <wx/timer.h>

// The running executable.
std::string currentExecutablePath();
// The executable tasks run when none is named: the running one, unless a test
// names the program (empty restores the running one).
void setTaskExecutable(const std::string& path);

// Starts `executable` (the task executable when empty) with the arguments, no
// shell, the environment passed on. Returns the process id, 0 on failure.
long startTaskProcess(const std::vector<wxString>& args, const std::string& executable = {});

// A task run without a person (the variable set, not "0") sends every box to
// standard error, closes its window itself once done, and prints one line on
// standard output as it ends: one of these words, or the error's text.
namespace taskreport {
inline constexpr const char* kUnattendedVariable = "KVRO_TARLY_UNATTENDED";
inline constexpr const char* kCompleted = "completed";
// After kCompleted when records were left out, followed by where.
inline constexpr const char* kRecordsLeftOut = ", records left out: ";
inline constexpr const char* kNoData = "no data";
inline constexpr const char* kStopped = "stopped";
inline constexpr const char* kFailed = "failed";
}  // namespace taskreport

// Gets that line (empty when the task printed none: killed, crashed).
using TaskEndHandler = std::function<void(const wxString& line)>;
// Starts a task that tells its starter how it ended: without a person, its
// standard output read while it runs (its standard error passed on).
// `onEnd` runs on the GUI thread once the task has ended, never when it did
// not start. Returns the process id, 0 on failure.
long startReportingTaskProcess(const std::vector<wxString>& args, TaskEndHandler onEnd,
                               const std::string& executable = {});

// A data-spec code and its key (a day "yyyymmdd" or a race code) for the
// real-time task.
using SokuhouPair = std::pair<std::string, std::string>;
// The real-time task's arguments: "--jvsokuhou" and the pairs.
std::vector<wxString> sokuhouTaskArgs(const std::vector<SokuhouPair>& pairs);
// What a window tells when its real-time task has ended with `line` (the
// task's one line: "completed", "no data", "stopped", an error's text, or
// nothing): the fetched data's names with the outcome, as the acquisition
// windows word it; an error's own text as it stands.
wxString sokuhouOutcomeText(const std::vector<SokuhouPair>& pairs, const wxString& line);

// What the windows start their tasks with: startTaskProcess of the running
// executable, unless a test put a recorder in its place (nullptr restores it).
using TaskStarter = std::function<long(const std::vector<wxString>& args)>;
void setTaskStarter(TaskStarter starter);
// Starts a task of the running executable through the starter in place;
// the process id, 0 on failure.
long startTask(const std::vector<wxString>& args);
// The same for a task that reports its end; a starter in place (a test's
// recorder) only gets the arguments, and nothing reports.
long startReportingTask(const std::vector<wxString>& args, TaskEndHandler onEnd);

// Whether the process still runs (an ended one not yet reaped counts as ended).
bool isProcessRunning(long pid);

// The busy cursor from the start of an acquisition task process until the
// acquisition lock is held (the task's window exists) or the process has
// ended, whichever comes first; a new watch or destruction ends it too.
class AcquisitionStartCursor : public wxTimer {
public:
    explicit AcquisitionStartCursor(long pid);
    ~AcquisitionStartCursor() override;
    AcquisitionStartCursor(const AcquisitionStartCursor&) = delete;
    AcquisitionStartCursor& operator=(const AcquisitionStartCursor&) = delete;

    bool busy() const { return busy_; }
    void Notify() override;

    static constexpr int kPollMs = 100;

private:
    void finish();
    long pid_;
    bool busy_ = true;
};

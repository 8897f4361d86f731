// Starting task processes of the running executable (data acquisition,
// comment import, a plain restart) without waiting for them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>
#include <wx/timer.h>

// The running executable.
std::string currentExecutablePath();

// Starts `executable` (the running one when empty) with the arguments, no
// shell, the environment passed on. Returns the process id, 0 on failure.
long startTaskProcess(const std::vector<wxString>& args, const std::string& executable = {});

// What the windows start their tasks with: startTaskProcess of the running
// executable, unless a test put a recorder in its place (nullptr restores it).
using TaskStarter = std::function<long(const std::vector<wxString>& args)>;
void setTaskStarter(TaskStarter starter);
// Starts a task of the running executable through the starter in place;
// the process id, 0 on failure.
long startTask(const std::vector<wxString>& args);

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

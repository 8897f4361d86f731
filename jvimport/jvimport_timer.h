// The GUI side of a step machine: a zero-delay one-shot timer that runs one
// step per tick, and the queued thread events that carry its reports.
#pragma once

#include "jvimport_thread.h"

#include <wx/event.h>
#include <wx/timer.h>

// Id of the thread events (wxEVT_THREAD) that carry a JVImportProgressState.
constexpr int kJVImportProgressEventId = 7023;

class JVImportTimer : public wxTimer {
public:
    // The machine is not owned and must outlive the timer's ticks.
    explicit JVImportTimer(JVImportThreadBase& machine) : machine_(machine) {}
    // Arms the first tick.
    void start() { StartOnce(0); }
    // One step; re-armed until the machine ends.
    void Notify() override
    {
        if (machine_.runStep()) StartOnce(0);
    }

private:
    JVImportThreadBase& machine_;
};

// Queues a report to `target` as a thread event (id 7023) whose payload is a
// copy of the state; handled later by the event loop, in the order posted.
void queueJVImportProgressEvent(wxEvtHandler* target, const JVImportProgressState& state);

// A top-level window found by its title, in this process or in another one
// of the same desktop, brought back to its normal state and to the front;
// and the windows of a task process kept above the window that started it.
#pragma once

#include <wx/string.h>

#include <memory>

// This process's windows are searched first, then the other clients of the X
// display (the last one found wins in each). False when none has the title,
// or when the display is not an X display.
bool bringWindowToFront(const wxString& title);

// The X window of another client of the display with that title (the last
// one found), or 0; with `pid`, only a window that process says is its own.
unsigned long foreignWindowByTitle(const wxString& title, long pid = 0);

// For a task process, while it lives: every top-level window the process
// shows (its dialog, its message boxes) becomes transient for the front
// window of the process that started it, so that a window manager keeps it
// above that window also when the user works there meanwhile; it is not
// modal to the window manager, so that window keeps its keyboard. Nothing
// happens when the starter shows no window (a scheduler) or the display is
// not an X display.
class TaskWindowsAboveStarter {
public:
    TaskWindowsAboveStarter();
    ~TaskWindowsAboveStarter();
    TaskWindowsAboveStarter(const TaskWindowsAboveStarter&) = delete;
    TaskWindowsAboveStarter& operator=(const TaskWindowsAboveStarter&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

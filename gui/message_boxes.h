// The message service of a program with a display: wx message boxes.
#pragma once

#include "page_scroll.h"

#include <wx/app.h>

// Makes wx message boxes the default message service (when the application
// has a display; otherwise standard error stays the default).
void installMessageBoxes();

// The last resort for an error that escaped an event handler: shows its text
// (an engine error's own text) so the program can go on. Call only while an
// exception is being handled. Each window still reports its own errors where
// they happen.
void reportEscapedException();

// The application object of a program with windows: an error escaping an
// event handler is reported (reportEscapedException) and the program goes on.
// What every window of the program shares is set up here, once: scroll bars
// stay shown and Shift with the wheel scrolls sideways.
class GuardedApp : public wxApp {
public:
    GuardedApp();
    ~GuardedApp() override;
    bool OnExceptionInMainLoop() override;

private:
    SidewaysWheel sidewaysWheel_;
};

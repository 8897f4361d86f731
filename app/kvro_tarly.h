// The application object.
#pragma once

#include "message_boxes.h"

#include <wx/app.h>

class MyApp : public GuardedApp {
public:
    // Returns false after a task run, so no main loop starts.
    bool OnInit() override;
    // Waits for grid workers before the cached attachments close.
    int OnExit() override;
};

wxDECLARE_APP(MyApp);

// The application object and the main window.
#pragma once

#include <wx/app.h>
#include <wx/mdi.h>

class MyApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
    bool OnExceptionInMainLoop() override;
};

wxDECLARE_APP(MyApp);

// The one top-level window of an interactive instance: a tabbed frame with
// one tab per child window.
class MyFrame : public wxMDIParentFrame {
public:
    MyFrame();
};

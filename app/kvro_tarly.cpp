#include "kvro_tarly.h"

#include "startup.h"
#include "util.h"

#include <wx/image.h>
#include <wx/propgrid/propgrid.h>
#include <wx/tooltip.h>

#include <cstdlib>

MyFrame::MyFrame()
    : wxMDIParentFrame(nullptr, wxID_ANY, mainFrameTitle(), wxPoint(50, 50), wxSize(1024, 768),
                       wxDEFAULT_FRAME_STYLE | wxVSCROLL | wxHSCROLL, "frame")
{
}

bool MyApp::OnInit()
{
    std::vector<wxString> args;
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    const CommandLine cl = parseCommandLine(args);

    if (!openDatabases()) return false;

    if (cl.mode == TaskMode::ExtractDb) std::exit(runTaskMode(cl));  // ends the process directly
    if (cl.mode != TaskMode::Interactive) {
        runTaskMode(cl);
        return false;
    }

    wxImage::AddHandler(new wxPNGHandler);
    wxPropertyGrid::RegisterAdditionalEditors();
    wxToolTip::SetDelay(100);
    wxToolTip::SetAutoPop(30000);
    wxToolTip::SetReshow(100);

    auto* frame = new MyFrame();
    frame->Show(true);
    return true;
}

int MyApp::OnExit()
{
    dbaccess::closeCachedAttachments();
    return wxApp::OnExit();
}

bool MyApp::OnExceptionInMainLoop() { return wxApp::OnExceptionInMainLoop(); }

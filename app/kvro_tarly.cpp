#include "kvro_tarly.h"

#include "main_frame.h"
#include "check_uma_send.h"
#include "idx_files.h"
#include "jvlink_holder.h"
#include "message_boxes.h"
#include "migration_model.h"
#include "seiseki_ichiran_grid.h"
#include "startup.h"
#include "stop_signal.h"
#include "window_by_title.h"
#include "window_openers.h"
#include "dbaccess.h"
#include "ipc.h"

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

// ------------------------------------------------------------------ MyApp

namespace {

void closeMainWindow()
{
    if (wxWindow* top = wxTheApp->GetTopWindow())
        top->Close();
    else
        wxTheApp->ExitMainLoop();
    // The closed window goes at the next idle time, which nothing else may
    // bring about.
    wxWakeUpIdle();
}

// A stop request (logout, kill) closes the main window as the user would, so
// that the placement is saved and the instance leaves the list. A modal
// dialog lives on its caller's stack and its loop runs the idle time that
// deletes the closed window with its children: so the open dialogs are
// closed first, innermost first, each as its close box would (an
// optimisation stops its task), and the main window only once the last one
// has returned.
class ModalDialogs : public wxModalDialogHook {
public:
    void stop()
    {
        stopping_ = true;
        closeNext();
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        open_.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        open_.erase(std::remove(open_.begin(), open_.end(), dialog), open_.end());
        // Its caller goes on first; the next one closes from the loop.
        if (stopping_) wxTheApp->CallAfter([this] { closeNext(); });
    }

private:
    void closeNext()
    {
        if (open_.empty()) {
            closeMainWindow();
            return;
        }
        // One already ending (a box ends itself on the stop) is waited for.
        if (open_.back()->IsModal()) open_.back()->Close();
    }

    std::vector<wxDialog*> open_;
    bool stopping_ = false;
};

}  // namespace

bool MyApp::OnInit()
{
    std::vector<wxString> args;
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    const CommandLine cl = parseCommandLine(args);

    loadJapaneseTexts();
    // Not the executable's file name in the toolkit's own box titles.
    SetAppDisplayName(appDisplayName());
    const bool task = cl.mode != TaskMode::Interactive;
    // Unattended, no box waits for a person: the console service stays.
    if (!(task && unattended())) installMessageBoxes();
    // A task's windows, its first boxes included, stay above the window it
    // was started from.
    std::optional<TaskWindowsAboveStarter> aboveStarter;
    if (task) aboveStarter.emplace();
    installCheckUmaSender();
    stopsignal::watch();
    if (!openDatabases()) {
        if (task) reportTaskResult(TaskResult::Failed);
        return false;
    }
    stopsignal::install();  // back from the engine, which took them at its first attachment

    if (cl.mode == TaskMode::ExtractDb) std::exit(runTaskMode(cl));  // ends the process directly
    if (task) {
        runTaskMode(cl);
        return false;
    }

    clearTakeoverLeftovers();  // what a killed takeover or table writer left in DAT
    loadSpeedIdxFiles();  // a table that fails to load is told, the start goes on
    if (stopsignal::requested()) return false;  // stopped while a box was open
    wxImage::AddHandler(new wxPNGHandler);
    wxPropertyGrid::RegisterAdditionalEditors();
    wxToolTip::SetDelay(100);
    wxToolTip::SetAutoPop(30000);
    wxToolTip::SetReshow(100);

    setJVDataFolderChooser(chooseJVDataFolderInDialog);
    registerWindowOpeners();
    auto* frame = new MyFrame();
    SetTopWindow(frame);
    static ModalDialogs modalDialogs;
    modalDialogs.Register();
    static stopsignal::Reaction closeOnStop([] { modalDialogs.stop(); });  // before others can learn of this instance
    frame->Start();
    frame->Show(true);
    stopsignal::dispatch();  // a signal that came while the window was made
    return true;
}

int MyApp::OnExit()
{
    // This instance stops answering, and the list forgets it.
    stopIPCServer();
    pruneIPCInstances();
    waitForSeisekiIchiranWorkers();  // before the attachments and the code tables go
    dbaccess::closeCachedAttachments();
    return wxApp::OnExit();
}

// The comment-archive import's window: progress of the archives of the
// VXDATA folder, driven one step per tick by a one-shot timer, with a cancel
// that asks first.
#pragma once

#include "vux_import_model.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

class wxButton;
class wxGauge;
class wxStaticText;
class wxThreadEvent;
class VuxImportDialog;

// The end code of the dialog, after completion and after a confirmed cancel.
inline constexpr int kVuxImportEnd = 4;

// How an import ended.
// Busy: another import holds the lock; NoArchive: nothing to import.
enum class VuxImportOutcome { Running, Completed, Damaged, Cancelled, Stopped, DatabaseError, Busy, NoArchive };

// The payload of the progress events: the number of archives, the number finished.
struct ImportStatePayload {
    int count = 0;
    int finished = 0;
    bool databaseError = false;  // the step failed; its text has been shown
};

// One step per tick: extract and open an archive, or store it. Each step
// reports to the dialog through the event queue; the dialog re-arms the timer.
class ImportTimer : public wxTimer {
public:
    static constexpr int kArchiveOpened = 450;
    static constexpr int kProgress = 452;

    ImportTimer(VuxImportDialog* owner, const std::string& folder, const std::vector<std::string>& archives);
    void Notify() override;
    VuxImport& import() { return import_; }

private:
    void post(int id, bool databaseError = false);
    VuxImportDialog* dialog_;
    VuxImport import_;
};

class VuxImportDialog : public wxDialog {
public:
    // Lists the archives of `folder` (the VXDATA folder when empty); with at
    // least one, starts the first step.
    explicit VuxImportDialog(const std::string& folder = {});
    ~VuxImportDialog() override;

    const std::vector<std::string>& archives() const { return archives_; }
    bool paused() const { return paused_; }
    VuxImportOutcome outcome() const { return outcome_; }
    ImportTimer* timer() { return timer_.get(); }
    wxString progressText() const;

    // A stop from outside (a signal): a confirmed cancel without the question.
    void requestStop();

private:
    void OnClose(wxCloseEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnArchiveOpened(wxThreadEvent& event);
    void OnProgress(wxThreadEvent& event);
    // True when the import goes on.
    bool askCancel();
    void endDialog(VuxImportOutcome outcome);

    wxStaticText* label_ = nullptr;
    wxGauge* gauge_ = nullptr;
    wxButton* cancel_ = nullptr;
    std::vector<std::string> archives_;
    std::unique_ptr<ImportTimer> timer_;
    bool paused_ = false;
    bool closing_ = false;
    VuxImportOutcome outcome_ = VuxImportOutcome::Running;
};

// The task: one import at a time (the lock in VXDATA); the dialog shown
// modally unless no archive lies there; a stop signal as a confirmed cancel.
VuxImportOutcome runVuxImport();

// The window of a "--jvimport" task: runs the set-up or the update
// acquisition and shows its progress, the processed files and the outcome.
//
// The task mode creates it, runs ShowModal and reads the end code:
//   AcquisitionEnd::Completed     the acquisition completed (notify the other instances)
//   AcquisitionEnd::CompletedWithRecordsLeftOut
//                                 completed, with records the record check refused
//                                 left out (notify the other instances too)
//   AcquisitionEnd::NotCompleted  an error, a stop, a cancelled open or nothing new
//   wxID_CANCEL                   the window's close box
// The dialog turns finished when the acquisition has ended; until then its
// button asks before it stops the run, afterwards it closes the dialog with
// the end code. Every box goes through the message service.
#pragma once

#include "acquisition_end.h"
#include "jvimport_thread.h"

#include <functional>
#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/longlong.h>

class wxButton;
class wxGauge;
class wxListCtrl;
class wxStaticText;

// The window title by which a running acquisition is found.
wxString jvImportWindowTitle();

// The box text of an error report: the JV-Link error of its code, else the
// text it carries (a database error, a read error), else the plain notice.
wxString jvImportErrorBoxText(const JVImportProgressState& state);

// What the acquisition dialogs share: the machine runs on a zero-delay
// one-shot timer, its reports come back as queued thread events (id 7023),
// and after the last report of the run onRunEnded is called.
class JVAcquisitionDialog : public wxDialog, public JVImportUserInterface {
public:
    ~JVAcquisitionDialog() override;

    void queueProgress(const JVImportProgressState& state) override;
    // A Yes/No box; a dialog that closes by itself has nobody to ask.
    JVGoOnAnswer askToGoOnWithout(const wxString& question) override;
    // Ends the run too: the machine (importThread) is destroyed and what it
    // had not committed is rolled back.
    void EndModal(int retCode) override;

    // For runs without a person (tests, unattended tasks): called once the
    // dialog is finished, after its box.
    void setFinishedHandler(std::function<void()> handler) { finishedHandler_ = std::move(handler); }
    // Once finished, the dialog closes itself with its end code.
    void setCloseWhenFinished(bool on) { closeWhenFinished_ = on; }
    bool closesWhenFinished() const { return closeWhenFinished_; }
    bool finished() const { return finished_; }
    // The first step waits until the window has drawn itself, when it is on
    // the screen.
    bool readyForFirstStep() const;
    bool drawn() const { return drawn_; }
    static constexpr int kMaxDrawWaitMs = 1000;
    // The code the dialog ends with when it is closed now.
    virtual int endCode() const = 0;

    // A stop from outside (a signal), as the stop button without its
    // question: the file being read completes and commits, the run stops,
    // and the dialog then closes itself. A finished dialog closes at once.
    void requestStop();
    // Whether the run was stopped from outside before it finished.
    bool stoppedFromOutside() const { return stoppedFromOutside_; }

protected:
    // largeFont: the 12-point interface font instead of the 9-point one.
    JVAcquisitionDialog(const wxString& title, bool largeFont);
    // Takes the machine and arms its first step.
    void startRun(std::unique_ptr<JVImportThreadBase> machine);
    virtual void showProgress(const JVImportProgressState& state) = 0;
    virtual void onRunEnded() = 0;
    // Marks the dialog finished and runs the finished handler.
    void enterFinished();
    // Ends a modal dialog, or hides one that is not modal.
    void endDialog(int code);
    // A status keeps the width the layout gave it: a longer text wraps, and
    // the dialog grows by its lines, so that an error (a missing folder's
    // whole name) reads where it is shown, without pointing at it.
    static wxStaticText* newStatusLabel(wxWindow* parent, const wxString& text);
    static void setStatus(wxStaticText* label, const wxString& text);
    // A size for 96 dpi, scaled for the screen.
    int scaled(int v) const { return static_cast<int>(v * scale_); }

    bool finished_ = false;

private:
    class StepTimer;
    std::unique_ptr<StepTimer> timer_;
    std::function<void()> finishedHandler_;
    bool closeWhenFinished_ = false;
    bool stoppedFromOutside_ = false;
    double scale_ = 1.0;
    bool drawn_ = false;
    wxLongLong armedAt_;

    void onProgress(wxThreadEvent& event);
    void onIdle(wxIdleEvent& event);
    void stopRun();
    void runEnded();
};

class JVImportDialog : public JVAcquisitionDialog {
public:
    // setupFinished: the update, else the set-up from startYear.
    JVImportDialog(bool setupFinished, int startYear, bool largeFont = false);

    int endCode() const override { return endCode_; }
    // What the run came to: JVImportKind Completed, UpToDate, Cancelled or
    // Error (also when it did not finish).
    int outcomeKind() const { return finished_ ? outcome_.kind : JVImportKind::Cancelled; }
    // The report the run ended with (kind 206 tells the records left out).
    const JVImportProgressState& outcome() const { return outcome_; }

    // The controls, for the tests.
    wxStaticText* statusLabel() const { return status_; }
    wxButton* button() const { return button_; }
    wxListCtrl* fileList() const { return list_; }
    wxGauge* totalGauge() const { return totalGauge_; }
    wxGauge* fileGauge() const { return fileGauge_; }
    wxStaticText* totalPercentLabel() const { return totalPercent_; }
    wxStaticText* filePercentLabel() const { return filePercent_; }
    wxStaticText* fileLabel() const { return fileLabel_; }

    static constexpr int kButtonId = 5100;

protected:
    void showProgress(const JVImportProgressState& state) override;
    void onRunEnded() override;

private:
    wxStaticText* status_;
    wxStaticText* totalCaption_;
    wxStaticText* fileCaption_;
    wxStaticText* totalPercent_;
    wxStaticText* filePercent_;
    wxStaticText* fileLabel_;
    wxButton* button_;
    wxGauge* totalGauge_;
    wxGauge* fileGauge_;
    wxListCtrl* list_;
    wxString fileStartTime_;
    int startYear_;
    bool setupFinished_;
    int endCode_ = AcquisitionEnd::NotCompleted;
    JVImportProgressState outcome_;  // the last of the kinds 206, 207, 209, 211
    // Rows of the records of the current file that the record check left out
    // or altered: listed under the file's row once it is done.
    std::vector<wxString> faultRows_;

    long addRow(const wxString& text, const wxString& start = {}, const wxString& end = {}, const wxString& size = {});
    void addFaultRows();
    void showGauges(const JVImportProgressState& state);
    void onButton(wxCommandEvent& event);
};

/*
 * Runs the comment-archive import as a dialog. The dialog owns an ImportTimer, which owns the
 * VuxImport model. Each one-shot tick runs one step and queues a wxThreadEvent with the counts;
 * the dialog's handler updates the label and gauge and re-arms the timer, so at most one step is
 * pending at a time. Every path that ends the import goes through endDialog, which keeps the first
 * outcome and abandons the archive in work. runVuxImport adds a folder lock and a stop-signal
 * reaction around the dialog.
 */
#include "vux_import_dialog.h"

#include "acquisition_lock.h"
#include "db_error_report.h"
#include "dialog_layout.h"
#include "folders.h"
#include "message_service.h"
#include "stop_signal.h"
#include "text_convert.h"
#include "ui_style.h"

#include <algorithm>
#include <filesystem>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kCancelId = 400;


wxString runningText(size_t finished, size_t count)
{
    // The size_t counts are cast to int to match %d.
    return wxString::Format(u8("%d/%d ファイルを読み込み中・・・"), static_cast<int>(finished), static_cast<int>(count));
}

wxString finishedText(size_t finished, size_t count)
{
    return wxString::Format(u8("%d/%d ファイルを読み込みを完了！"), static_cast<int>(finished), static_cast<int>(count));
}

}  // namespace

ImportTimer::ImportTimer(VuxImportDialog* owner, const std::string& folder, const std::vector<std::string>& archives)
    : wxTimer(owner, wxID_ANY), dialog_(owner), import_(folder, archives)
{
}

void ImportTimer::post(int id, bool databaseError)
{
    // The payload takes count and finished as they stand after the step. Because the event is
    // queued, the dialog handles it only after Notify has returned.
    auto* event = new wxThreadEvent(wxEVT_THREAD, id);
    event->SetPayload(ImportStatePayload{static_cast<int>(import_.count()), static_cast<int>(import_.finished()),
                                         databaseError});
    wxQueueEvent(dialog_, event);
}

void ImportTimer::Notify()
{
    // Once every archive is finished, each tick only repeats the final progress report. OnProgress
    // then completes the dialog.
    if (import_.done()) {
        post(kProgress);
        return;
    }
    // A cancel question is open: the dialog starts the timer again on No.
    if (dialog_->paused()) return;
    // Steps alternate: a tick with no open archive extracts the next one, and the following tick
    // stores it. An unreadable archive is set aside by extract itself, which returns false, so
    // progress is posted with finished already advanced.
    if (!import_.isOpen()) {
        bool opened = false;
        // A database error is reported by runReportingDbError. The event's flag then makes the
        // dialog end with DatabaseError.
        if (!runReportingDbError([&] { opened = import_.extractVuxArchive(); })) {
            post(kProgress, true);
            return;
        }
        // kArchiveOpened only re-arms the timer. kProgress also updates the label and gauge.
        post(opened ? kArchiveOpened : kProgress);
        return;
    }
    bool stored = false;
    if (!runReportingDbError([&] { stored = import_.storeVuxArchive(); })) {
        post(kProgress, true);
        return;
    }
    // Not stored: a stop came meanwhile, and its reaction ends the dialog.
    if (stored) post(kProgress);
}

VuxImportDialog::VuxImportDialog(const std::string& folder)
    : wxDialog(nullptr, wxID_ANY, u8("VUXデータ読込"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    // An empty argument falls back to the VXDATA folder. The same path later goes to the model, so
    // listing and reading agree.
    const std::string from = folder.empty() ? getVxdataFolder() : folder;
    archives_ = listVuxArchives(from);
    SetFont(createDefaultFont(false));

    // The progress text changes while the dialog is open and keeps the room of its widest form.
    label_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    // The range is the archive count, kept at least 1. OnProgress sets the value to the number
    // finished.
    gauge_ = new wxGauge(this, wxID_ANY, std::max<int>(1, static_cast<int>(archives_.size())), wxDefaultPosition,
                         wxSize(dpiScaled(180), dpiScaled(24)), wxGA_HORIZONTAL);
    cancel_ = new wxButton(this, kCancelId, u8("キャンセル(&C)"));
    setScaledMinSize(cancel_, 80, 24);
    label_->SetMinSize(wxSize(dpiScaled(180), -1));
    const size_t n = archives_.size();
    // Reserving the width of the n/n forms keeps the fitted layout wide enough for every later
    // label.
    reserveLabelWidth(label_, {runningText(n, n), finishedText(n, n)});

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(label_, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, dpiScaled(8)));
    top->Add(gauge_, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, dpiScaled(8)));
    top->Add(cancel_, wxSizerFlags().CentreHorizontal().Border(wxALL, dpiScaled(8)));
    SetSizerAndFit(top);
    const wxSize least(dpiScaled(210), dpiScaled(150));
    // The minimum size is the fitted size, raised to 210 by 150 scaled pixels in each dimension.
    SetMinSize(wxSize(std::max(GetSize().x, least.x), std::max(GetSize().y, least.y)));
    SetSize(GetMinSize());
    centreOnParent(this);

    Bind(wxEVT_CLOSE_WINDOW, &VuxImportDialog::OnClose, this);
    Bind(wxEVT_BUTTON, &VuxImportDialog::OnCancel, this, kCancelId);
    Bind(wxEVT_THREAD, &VuxImportDialog::OnArchiveOpened, this, ImportTimer::kArchiveOpened);
    Bind(wxEVT_THREAD, &VuxImportDialog::OnProgress, this, ImportTimer::kProgress);

    // With no archives no timer is created. timer_ stays null, which the destructor and endDialog
    // check.
    if (archives_.empty()) return;
    label_->SetLabel(runningText(0, n));
    gauge_->SetValue(0);
    timer_ = std::make_unique<ImportTimer>(this, from, archives_);
    // The delay of 0 makes the first step run from the event loop once it turns, after the
    // constructor has returned.
    timer_->StartOnce(0);
}

VuxImportDialog::~VuxImportDialog()
{
    if (timer_) timer_->Stop();
}

wxString VuxImportDialog::progressText() const { return label_->GetLabel(); }

void VuxImportDialog::OnArchiveOpened(wxThreadEvent&)
{
    // This check keeps an event queued before the end from restarting the timer.
    if (outcome_ == VuxImportOutcome::Running) timer_->StartOnce(0);
}

void VuxImportDialog::OnProgress(wxThreadEvent& event)
{
    // Late events from a step queued before the end are ignored.
    if (outcome_ != VuxImportOutcome::Running) return;
    const auto state = event.GetPayload<ImportStatePayload>();
    if (state.databaseError) {
        endDialog(VuxImportOutcome::DatabaseError);
        return;
    }
    gauge_->SetValue(state.finished);
    // For example, 2 of 5 shows "2/5" and re-arms the timer. At 5 of 5 the completion text is
    // shown and the dialog ends.
    if (state.finished < state.count) {
        label_->SetLabel(runningText(state.finished, state.count));
        timer_->StartOnce(0);
        return;
    }
    label_->SetLabel(finishedText(state.finished, state.count));
    const std::vector<UnreadArchive> damaged = timer_->import().damaged();
    showMessage(vuxCompletionText(damaged));
    endDialog(damaged.empty() ? VuxImportOutcome::Completed : VuxImportOutcome::Damaged);
}

void VuxImportDialog::OnCancel(wxCommandEvent&)
{
    // closing_ means a cancel was already confirmed or a stop was requested. The button then ends
    // the dialog without asking again.
    if (closing_) {
        endDialog(VuxImportOutcome::Cancelled);
        return;
    }
    askCancel();
}

void VuxImportDialog::OnClose(wxCloseEvent& event)
{
    if (closing_ || outcome_ != VuxImportOutcome::Running) {
        endDialog(outcome_ == VuxImportOutcome::Running ? VuxImportOutcome::Cancelled : outcome_);
        return;
    }
    // askCancel returns true when the user chose to go on, and the close is then vetoed if it can
    // be. On a confirmed cancel, askCancel has already ended the dialog.
    if (askCancel() && event.CanVeto()) event.Veto();
}

bool VuxImportDialog::askCancel()
{
    // While the question is open, Notify returns without a step. The one-shot timer then stays
    // idle until it is restarted below.
    paused_ = true;
    if (askYesNo(u8("VUXデータ読込をキャンセルしてもよろしいですか？"))) {
        // The pause stays: no further step runs.
        closing_ = true;
        endDialog(VuxImportOutcome::Cancelled);
        return false;
    }
    paused_ = false;
    if (timer_ && outcome_ == VuxImportOutcome::Running) timer_->StartOnce(0);
    return true;
}

void VuxImportDialog::requestStop()
{
    // Once an outcome is set, further stops change nothing.
    if (outcome_ != VuxImportOutcome::Running) return;
    paused_ = true;
    closing_ = true;
    endDialog(VuxImportOutcome::Stopped);
}

void VuxImportDialog::endDialog(VuxImportOutcome outcome)
{
    // The first outcome set is kept. A later close handler passes the current outcome and cannot
    // overwrite it.
    if (outcome_ == VuxImportOutcome::Running) outcome_ = outcome;
    if (timer_) {
        timer_->Stop();
        // The archive in work is not committed and stays in VXDATA.
        timer_->import().abandon();
    }
    // When the dialog is not shown modally, it is hidden and given the same return code instead.
    if (IsModal()) {
        EndModal(kVuxImportEnd);
        return;
    }
    SetReturnCode(kVuxImportEnd);
    Hide();
}

VuxImportOutcome runVuxImport()
{
    const std::string folder = getVxdataFolder();
    FileLock lock((std::filesystem::path(folder) / kVuxImportLockFile).string());
    // When the lock is not taken at once, the function returns Busy before any dialog is built.
    if (!lock.TryLock(0)) {
        showMessage(u8("VUXデータ読込は既に実行中です"));
        return VuxImportOutcome::Busy;
    }
    VuxImportDialog dialog(folder);
    // The constructor lists the archives. An empty list means no timer was started.
    if (dialog.archives().empty()) {
        showMessage(u8("ヴュクスコメントデータが見つかりませんでした"));
        return VuxImportOutcome::NoArchive;
    }
    // The model asks this predicate before committing each archive. The Reaction ends the dialog
    // as a Stopped outcome.
    dialog.timer()->import().setStopRequested(&stopsignal::requested);
    const stopsignal::Reaction stop([&dialog] { dialog.requestStop(); });
    // A stop that came before the dialog is shown returns Stopped directly. The destructor stops
    // the timer.
    if (stopsignal::requested()) return VuxImportOutcome::Stopped;
    dialog.ShowModal();
    return dialog.outcome();
}

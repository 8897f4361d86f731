/*
 * Drives the version-up dialog from the check, through the download, to the place of the file. The
 * constructor lays out the status line, the gauge, the hidden place label and the buttons, removes
 * stale partial files and starts the check worker. Workers never touch widgets: Queue wraps each
 * of their results in a thread event tagged with a kind, and OnThreadEvent handles it on the UI
 * thread, passing it to OnReply, OnDownloaded or Fail. OnReply asks the user before it starts the
 * download worker. EndDialog is the single way out; it sets Ended, so later events are ignored,
 * and asks both workers to stop.
 */
#include "version_up_dialog.h"

#include "acquisition_lock.h"
#include "dialog_layout.h"
#include "folders.h"
#include "message_service.h"
#include "text_convert.h"
#include "ui_style.h"
#include "version.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {


wxString checkingText() { return u8("バージョンを確認しています・・・"); }
wxString downloadingText() { return u8("ダウンロード中・・・"); }
wxString failedText() { return u8("更新ファイルのダウンロードに失敗しました"); }
wxString downloadedText() { return u8("ダウンロードが完了しました"); }
wxString installFirstText()
{
    return u8("ダウンロードしたファイルをインストールしてから、プログラムを起動し直してください。");
}

}  // namespace

VersionUpDialog::VersionUpDialog(wxWindow* parent, const UpdateSource& source, const std::string& programFolder,
                                 const std::string& downloadFolder)
    : wxDialog(parent, wxID_ANY, u8("バージョンアップ"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog"),
      source_(source), downloadFolder_(downloadFolder)
{
    // The label does not resize itself, and reserveLabelWidth gets every text it can show, so a
    // later status change leaves the window size alone.
    status_ = new wxStaticText(this, wxID_ANY, checkingText(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE,
                               "staticText");
    reserveLabelWidth(status_, {checkingText(), downloadingText(), failedText(), downloadedText()});
    // Wide from the start for what comes after the download (its advice
    // breaks after its comma): the window does not grow then.
    const wxString advice = installFirstText();
    // Measures the advice up to and including its first "、": if Find returns 10, Left(11) keeps
    // that comma. Without a comma Find gives -1 and Left(0) measures nothing.
    const int adviceWidth = GetTextExtent(advice.Left(advice.Find(u8("、")) + 1)).x;
    // The gauge is the wider of 234 scaled pixels and that text width plus 8. The place label
    // later copies this width.
    gauge_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition,
                         wxSize(std::max(dpiScaled(234), adviceWidth + dpiScaled(8)), dpiScaled(24)), wxGA_HORIZONTAL,
                         wxDefaultValidator, "gauge");
    // The downloaded file's place and what to do with it, once it is there.
    place_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    place_->Hide();
    button_ = new wxButton(this, kVersionUpButtonId, u8("キャンセル"), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "button");
    // At least 80 scaled pixels wide, so the later label "閉じる" does not shrink or grow the button.
    button_->SetMinSize(wxSize(std::max(dpiScaled(80), button_->GetBestSize().x), -1));
    openFolder_ = new wxButton(this, kVersionUpOpenFolderId, u8("フォルダを開く"));
    openFolder_->Hide();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(openFolder_, wxSizerFlags().Border(wxRIGHT));
    buttons->Add(button_);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(status_, wxSizerFlags().Expand().Border());
    top->Add(gauge_, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM));
    top->Add(place_, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM));
    top->AddStretchSpacer();
    top->Add(buttons, wxSizerFlags().Center().Border(wxLEFT | wxRIGHT | wxBOTTOM));
    // The minimum is set before SetSizerAndFit, so the fitted size never falls below 250 by 150
    // scaled pixels.
    SetMinSize(wxSize(dpiScaled(250), dpiScaled(150)));
    SetSizerAndFit(top);

    // All worker events share one id; the kind travels in the event's integer.
    Bind(wxEVT_THREAD, &VersionUpDialog::OnThreadEvent, this, kVersionUpEventId);
    // The same button later reads "閉じる" but still ends the dialog through Cancel with wxID_CANCEL.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); }, kVersionUpButtonId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { wxLaunchDefaultApplication(wxString::FromUTF8(downloadFolder_)); },
         kVersionUpOpenFolderId);
    // The event is not skipped, so Cancel replaces the default close handling.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });

    // Partial files from an earlier run are removed before this run can start a download into the
    // same folder.
    removeStaleDownloads(downloadFolder_);
    checkThread_.Start(source_, versionCheckUrl(source_.baseUrl, programFolder), KT_VERSION_TEXT,
                       [this](const VersionReply& reply) {
                           // Runs on the check thread and only queues. A Failed reply goes as
                           // VersionUpFailed and any other kind as VersionUpReply. Capturing reply
                           // by reference works because Queue calls fill before it returns, and
                           // SetPayload stores a copy.
                           Queue(reply.kind == VersionReply::Kind::Failed ? VersionUpFailed : VersionUpReply,
                                 [&reply](wxThreadEvent& e) { e.SetPayload(reply); });
                       });
}

VersionUpDialog::~VersionUpDialog()
{
    // Stop joins each worker, so no callback can queue events into a dialog that is being
    // destroyed.
    downloadThread_.Stop();
    checkThread_.Stop();
}

void VersionUpDialog::Queue(int kind, const std::function<void(wxThreadEvent&)>& fill)
{
    // Heap-allocated because wxQueueEvent takes ownership and delivers the event later on the UI
    // thread.
    auto* event = new wxThreadEvent(wxEVT_THREAD, kVersionUpEventId);
    event->SetInt(kind);
    if (fill) fill(*event);
    wxQueueEvent(this, event);
}

void VersionUpDialog::Cancel()
{
    // The workers see the request at once; the destructor waits for them.
    EndDialog(wxID_CANCEL);
}

void VersionUpDialog::EndDialog(int code)
{
    // Repeat calls return here, so the button and the close event together end the dialog and
    // request the stops only once.
    if (state_ == State::Ended) return;
    state_ = State::Ended;
    // A modal dialog leaves its loop with the code; a modeless one stores the code and hides.
    if (IsModal()) EndModal(code);
    else {
        SetReturnCode(code);
        Hide();
    }
    downloadThread_.RequestStop();
    checkThread_.RequestStop();
}

void VersionUpDialog::OnThreadEvent(wxThreadEvent& event)
{
    // What a worker sent before it saw the end is dropped.
    if (state_ == State::Ended) return;
    switch (event.GetInt()) {
    case VersionUpProgress:
        // Progress moves the gauge only while downloading, so a late progress event cannot pull it
        // back from 100 after the download or a failure.
        if (state_ == State::Downloading) gauge_->SetValue(static_cast<int>(event.GetExtraLong()));
        break;
    // The path arrives as the event string and is turned back into UTF-8.
    case VersionUpDownloaded: OnDownloaded(event.GetString().utf8_string()); break;
    case VersionUpReply: OnReply(event.GetPayload<VersionReply>()); break;
    case VersionUpFailed: Fail(); break;
    default: break;
    }
}

void VersionUpDialog::OnReply(const VersionReply& reply)
{
    // Only a Newer reply continues; NotNewer and any other kind end the dialog with code 0 after
    // the message.
    if (reply.kind != VersionReply::Kind::Newer) {
        showMessage(u8("新しいバージョンはありません"));
        EndDialog(0);
        return;
    }
    const wxString question =
        wxString::Format(u8("新しいバージョン(%s)が存在します。ダウンロードしてインストールしますか？"), u8(reply.version));
    if (!askYesNo(question)) {
        EndDialog(0);
        return;
    }
    // Checked again after the question: if the dialog ended meanwhile, no download starts.
    if (state_ == State::Ended) return;
    state_ = State::Downloading;
    status_->SetLabel(downloadingText());
    gauge_->SetValue(0);
    // Both callbacks run on the download thread and only queue events. A result other than Done,
    // including a failed check of size or hash, becomes VersionUpFailed.
    downloadThread_.Start(
        source_, reply, downloadFolder_,
        [this](int percent) { Queue(VersionUpProgress, [percent](wxThreadEvent& e) { e.SetExtraLong(percent); }); },
        [this](const DownloadResult& result) {
            if (result.end != TransferEnd::Done) {
                Queue(VersionUpFailed, {});
                return;
            }
            // result is read inside Queue before it returns; the placed file's path becomes the
            // event string.
            Queue(VersionUpDownloaded, [&result](wxThreadEvent& e) { e.SetString(wxString::FromUTF8(result.file)); });
        });
}

void VersionUpDialog::OnDownloaded(const std::string& file)
{
    state_ = State::Downloaded;
    file_ = file;
    gauge_->SetValue(100);
    status_->SetLabel(downloadedText());
    // As wide as the gauge, in as many lines as the place needs: the
    // window grows downwards only.
    place_->SetMinSize(wxSize(gauge_->GetSize().x, -1));
    place_->Show();
    openFolder_->Show();
    button_->SetLabel(u8("閉じる"));
    setWrappedLabel(place_, wxString::FromUTF8(file) + "\n" + installFirstText());
    // Recomputes the minimum size from the grown content and resizes the dialog to fit it.
    GetSizer()->SetSizeHints(this);
    Layout();
}

void VersionUpDialog::Fail()
{
    // The gauge keeps its last value. The dialog stays open with the button relabelled, and the
    // message box follows.
    state_ = State::Failed;
    status_->SetLabel(failedText());
    button_->SetLabel(u8("閉じる"));
    Layout();
    showMessage(failedText());
}

void showVersionUpDialog(wxWindow* parent)
{
    {
        // The lock lives only in this block and is released before the dialog opens; only whether
        // it could be taken matters.
        AcquisitionLock lock;
        if (!lock.TryLock(100)) {
            showMessage(u8("データ取得中はバージョンアップを行うことができません。データ取得画面を閉じてから再度お試しください。"));
            return;
        }
    }
    const UpdateSource source = updateSourceFromEnvironment();
    // An unset or empty variable, or one made only of slashes, leaves baseUrl empty.
    if (source.baseUrl.empty()) {
        showMessage(u8("バージョンアップの確認先が設定されていません（KVRO_TARLY_UPDATE_URL）"));
        return;
    }
    // The dialog lives on the stack. ShowModal returns after EndDialog, and leaving scope runs the
    // destructor, which joins the workers.
    VersionUpDialog dialog(parent, source, getProgramFolder(), userDownloadFolder());
    dialog.ShowModal();
}

// The version-up dialog "バージョンアップ": asks the update server whether a
// newer version exists and, when the user agrees, downloads the package,
// checks it and shows where it lies; the user installs it. The workers report
// through thread events; the dialog does all screen work.
#pragma once

#include "version_up_model.h"

#include <string>

#include <wx/dialog.h>

class wxButton;
class wxGauge;
class wxStaticText;
class wxThreadEvent;

// Thread events (wxEVT_THREAD) of the workers: their id and kinds (the event's integer).
constexpr int kVersionUpEventId = 30000;
enum VersionUpEventKind {
    VersionUpProgress = 20001,    // the percentage in the extra long
    VersionUpDownloaded = 20002,  // the checked file's full path in the string
    VersionUpReply = 20003,       // a VersionReply as the payload
    VersionUpFailed = 20004,      // the check or the download failed
};
constexpr int kVersionUpButtonId = 5101;
constexpr int kVersionUpOpenFolderId = 5102;

class VersionUpDialog : public wxDialog {
public:
    enum class State { Checking, Downloading, Downloaded, Failed, Ended };

    // Starts the check of `source` at once; the package goes to `downloadFolder`.
    VersionUpDialog(wxWindow* parent, const UpdateSource& source, const std::string& programFolder,
                    const std::string& downloadFolder);
    // Stops and joins the workers; a partial download is deleted by then.
    ~VersionUpDialog() override;

    State state() const { return state_; }
    const std::string& downloadedFile() const { return file_; }
    wxStaticText* Status() const { return status_; }
    wxStaticText* Place() const { return place_; }
    wxGauge* Gauge() const { return gauge_; }
    wxButton* Button() const { return button_; }
    wxButton* OpenFolderButton() const { return openFolder_; }
    // What "キャンセル" (later "閉じる") does: stops a running check or
    // download and ends the dialog.
    void Cancel();

private:
    void OnThreadEvent(wxThreadEvent& event);
    void OnReply(const VersionReply& reply);
    void OnDownloaded(const std::string& file);
    void Fail();
    void EndDialog(int code);
    void Queue(int kind, const std::function<void(wxThreadEvent&)>& fill);

    UpdateSource source_;
    std::string downloadFolder_;
    std::string file_;
    State state_ = State::Checking;
    wxStaticText* status_ = nullptr;
    wxStaticText* place_ = nullptr;
    wxGauge* gauge_ = nullptr;
    wxButton* button_ = nullptr;
    wxButton* openFolder_ = nullptr;
    // Declared last: stopped and joined first, while the dialog is whole.
    NewVersionCheckThread checkThread_;
    DownloadThread downloadThread_;
};

// The main window's version-up command: refused while a data acquisition runs
// or when no update server is set, else the dialog, shown modally.
void showVersionUpDialog(wxWindow* parent);

#include "jvimport_dialog.h"

#include "acquisition_end.h"
#include "dialog_layout.h"
#include "jvimport_timer.h"
#include "jvsetup_thread.h"
#include "jvupdate_thread.h"
#include "message_service.h"
#include "stop_signal.h"
#include "text_convert.h"
#include "ui_style.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/gauge.h>
#include <wx/gbsizer.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/time.h>

namespace {

wxString now()
{
    const wxDateTime t = wxDateTime::Now();
    return wxString::Format("%02d:%02d:%02d", t.GetHour(), t.GetMinute(), t.GetSecond());
}

// A list row holds one line.
wxString oneLine(wxString s)
{
    s.Replace("\r", "");
    s.Replace("\n", " ");
    return s.Trim();
}

// The longest status the dialog writes itself.
wxString upToDateStatus() { return u8("データベースは最新です。データ取得をキャンセルしました。"); }

// The end of a run whose records the record check did not take as they were.
wxString recordFaultStatus(const JVImportProgressState& s)
{
    wxString text = JVImportThreadBase::completedText();
    if (s.recordsLeftOut > 0) text += wxString::Format(u8("取り込まなかったレコードが%d件あります。"), s.recordsLeftOut);
    if (s.fieldsAltered > 0)
        text += wxString::Format(u8("置換文字または空にしたフィールドが%d件あります。"), s.fieldsAltered);
    return text;
}

int percent(long long part, long long whole)
{
    return static_cast<int>(std::clamp<long long>(part * 100 / whole, 0, 100));
}

}  // namespace

wxString jvImportWindowTitle() { return u8("ケルヴォタリー JVデータ取得"); }

wxString jvImportErrorBoxText(const JVImportProgressState& s)
{
    const wxString head = u8("以下のエラーにより終了しました。\n");
    if (s.code < -2) {
        wxString text = head + u8("JV-Linkエラー: ") + jvErrorText(s.code);
        // A text of its own (the JV data folder that cannot serve) follows.
        if (!s.message.empty() && s.message != jvErrorText(s.code))
            text += (text.EndsWith("\n") ? "" : "\n") + s.message;
        return text;
    }
    if (!s.message.empty()) return head + (s.detail.empty() ? wxString() : s.detail + "\n") + s.message;
    return u8("エラーにより終了しました。");
}

// ---------------------------------------------------------------------------

// The steps run when the event loop is idle, a slice at a time: redraws,
// clicks and the queued progress reports of a slice come before the next
// one (a timer re-armed at once would always be ready and starve them).
// The timer only holds the first step back until the window has drawn.
// After the step that ends the machine the dialog is told through a queued
// call, so that it comes after the run's last report.
class JVAcquisitionDialog::StepTimer : public wxTimer {
public:
    StepTimer(JVAcquisitionDialog& owner, JVImportThreadBase& machine) : owner_(owner), machine_(machine) {}
    void Notify() override
    {
        // The first step opens the database and can take a while: a window
        // on the screen draws its controls before it.
        if (!owner_.readyForFirstStep()) {
            StartOnce(kDrawWaitMs);
            return;
        }
        stepping = true;
        wxWakeUpIdle();
    }
    // Runs steps for a slice; true while the machine has more.
    bool runSlice()
    {
        const wxLongLong end = wxGetLocalTimeMillis() + kSliceMs;
        do {
            inStep = true;
            const bool more = machine_.runStep();
            inStep = false;
            if (dropAfterStep) {
                // The dialog ended while the step ran (a box inside it).
                stepping = false;
                owner_.importThread.reset();
                return false;
            }
            if (!more) {
                stepping = false;
                owner_.CallAfter(&JVAcquisitionDialog::runEnded);
                return false;
            }
            // A stop signal reaches the run through the event loop: after the
            // step it came in, not after those that fill the slice.
        } while (wxGetLocalTimeMillis() < end && !stopsignal::pending());
        return true;
    }
    bool stepping = false;
    bool inStep = false;
    bool dropAfterStep = false;
    static constexpr int kDrawWaitMs = 20;
    static constexpr int kSliceMs = 40;

private:
    JVAcquisitionDialog& owner_;
    JVImportThreadBase& machine_;
};

JVAcquisitionDialog::JVAcquisitionDialog(const wxString& title, bool largeFont) : scale_(getDpiScale())
{
    Create(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    // Set before the controls are made: they take it, and are measured in it.
    SetFont(createDefaultFont(largeFont));
    Bind(wxEVT_THREAD, &JVAcquisitionDialog::onProgress, this, kJVImportProgressEventId);
    Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        drawn_ = true;
        event.Skip();
    });
    Bind(wxEVT_IDLE, &JVAcquisitionDialog::onIdle, this);
}

void JVAcquisitionDialog::onIdle(wxIdleEvent& event)
{
    event.Skip();
    // Not from the event loop of a box that a step shows.
    if (!timer_ || !timer_->stepping || timer_->inStep) return;
    if (timer_->runSlice()) event.RequestMore();
}

bool JVAcquisitionDialog::readyForFirstStep() const
{
    // A window that never draws (hidden, or a display that does not answer)
    // holds the run back for a second at most.
    return drawn_ || !IsShownOnScreen() || (wxGetLocalTimeMillis() - armedAt_).GetValue() > kMaxDrawWaitMs;
}

JVAcquisitionDialog::~JVAcquisitionDialog()
{
    // The timer goes before the machine it steps.
    if (timer_) timer_->Stop();
    timer_.reset();
}

void JVAcquisitionDialog::queueProgress(const JVImportProgressState& state)
{
    queueJVImportProgressEvent(this, state);
}

JVGoOnAnswer JVAcquisitionDialog::askToGoOnWithout(const wxString& question)
{
    if (closesWhenFinished()) return JVGoOnAnswer::NobodyToAsk;
    return askYesNo(question) ? JVGoOnAnswer::GoOn : JVGoOnAnswer::Stop;
}

void JVAcquisitionDialog::startRun(std::unique_ptr<JVImportThreadBase> machine)
{
    importThread = std::move(machine);
    timer_ = std::make_unique<StepTimer>(*this, *importThread);
    armedAt_ = wxGetLocalTimeMillis();
    timer_->StartOnce(0);
}

void JVAcquisitionDialog::stopRun()
{
    if (!timer_) return;
    timer_->Stop();
    if (timer_->inStep) {
        timer_->dropAfterStep = true;
        return;
    }
    timer_.reset();
    importThread.reset();
}

void JVAcquisitionDialog::EndModal(int retCode)
{
    stopRun();
    wxDialog::EndModal(retCode);
}

void JVAcquisitionDialog::endDialog(int code)
{
    if (IsModal()) {
        EndModal(code);
        return;
    }
    stopRun();
    SetReturnCode(code);
    Hide();
}

void JVAcquisitionDialog::onProgress(wxThreadEvent& event)
{
    showProgress(event.GetPayload<JVImportProgressState>());
}

void JVAcquisitionDialog::runEnded()
{
    // Not after the dialog has ended: its run is gone then.
    if (!finished_ && importThread) onRunEnded();
}

void JVAcquisitionDialog::requestStop()
{
    closeWhenFinished_ = true;
    if (finished_) {
        if (IsModal() || IsShown()) endDialog(endCode());
        return;
    }
    if (!importThread) return;
    stoppedFromOutside_ = true;
    stopRequest = true;
}

wxStaticText* JVAcquisitionDialog::newStatusLabel(wxWindow* parent, const wxString& text)
{
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
}

void JVAcquisitionDialog::setStatus(wxStaticText* label, const wxString& text) { setWrappedLabel(label, text); }

void JVAcquisitionDialog::enterFinished()
{
    finished_ = true;
    if (finishedHandler_) finishedHandler_();
    if (closeWhenFinished_ && (IsModal() || IsShown())) endDialog(endCode());
}

// ---------------------------------------------------------------------------

JVImportDialog::JVImportDialog(bool setupFinished, int startYear, bool largeFont)
    : JVAcquisitionDialog(jvImportWindowTitle(), largeFont), startYear_(startYear), setupFinished_(setupFinished)
{
    // Texts that change during the run keep the room the layout gave them.
    status_ = newStatusLabel(this, u8("JRA-VANデータの取得中です。"));
    totalCaption_ = new wxStaticText(this, wxID_ANY, u8("トータル進捗:"));
    fileCaption_ = new wxStaticText(this, wxID_ANY, u8("ファイル進捗:"));
    auto* nameCaption = new wxStaticText(this, wxID_ANY, u8("ファイル名:"));
    totalGauge_ = new wxGauge(this, wxID_ANY, 100);
    fileGauge_ = new wxGauge(this, wxID_ANY, 100);
    const long percentStyle = wxALIGN_RIGHT | wxST_NO_AUTORESIZE;
    totalPercent_ = new wxStaticText(this, wxID_ANY, "0%", wxDefaultPosition, wxDefaultSize, percentStyle);
    filePercent_ = new wxStaticText(this, wxID_ANY, "0%", wxDefaultPosition, wxDefaultSize, percentStyle);
    fileLabel_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    button_ = new wxButton(this, kButtonId, u8("閉じる"));
    list_ = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);

    list_->AppendColumn(u8("処理内容(ファイル名)"), wxLIST_FORMAT_LEFT, scaled(280));
    list_->AppendColumn(u8("開始"), wxLIST_FORMAT_CENTRE, scaled(80));
    list_->AppendColumn(u8("終了"), wxLIST_FORMAT_CENTRE, scaled(80));
    list_->AppendColumn(u8("サイズ"), wxLIST_FORMAT_RIGHT, scaled(80));
    // The list shows its columns whole beside the scroll bar.
    int columnsWidth = list_->GetWindowBorderSize().x + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list_);
    for (int c = 0; c < list_->GetColumnCount(); ++c) columnsWidth += list_->GetColumnWidth(c);
    list_->SetMinSize(wxSize(columnsWidth, scaled(230)));
    // Room for the longest status the dialog writes (a longer report wraps)
    // and for the widest percentage.
    reserveLabelWidth(status_, {upToDateStatus()});
    reserveLabelWidth(totalPercent_, {"100.0%"});
    reserveLabelWidth(filePercent_, {"100.0%"});

    // caption | gauge | percentage | button, and the file name under the gauges
    const int gap = wxSizerFlags::GetDefaultBorder();
    const int caption = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;
    auto* progress = new wxGridBagSizer(gap, gap);
    progress->Add(totalCaption_, wxGBPosition(0, 0), wxDefaultSpan, caption);
    progress->Add(totalGauge_, wxGBPosition(0, 1), wxDefaultSpan, wxEXPAND);
    progress->Add(totalPercent_, wxGBPosition(0, 2), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    progress->Add(button_, wxGBPosition(0, 3), wxGBSpan(2, 1), wxALIGN_TOP | wxLEFT, gap);
    progress->Add(fileCaption_, wxGBPosition(1, 0), wxDefaultSpan, caption);
    progress->Add(fileGauge_, wxGBPosition(1, 1), wxDefaultSpan, wxEXPAND);
    progress->Add(filePercent_, wxGBPosition(1, 2), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    progress->Add(nameCaption, wxGBPosition(2, 0), wxDefaultSpan, caption);
    progress->Add(fileLabel_, wxGBPosition(2, 1), wxGBSpan(1, 3), wxEXPAND);
    progress->AddGrowableCol(1);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(status_, wxSizerFlags().Expand().Border());
    top->Add(progress, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM));
    top->Add(list_, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM));
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, &JVImportDialog::onButton, this, kButtonId);
    // The close box ends at once, in any state, without asking.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { endDialog(wxID_CANCEL); });

    if (setupFinished) startRun(std::make_unique<JVUpdateThread>(this));
    else startRun(std::make_unique<JVSetupThread>(this, startYear));
}

long JVImportDialog::addRow(const wxString& text, const wxString& start, const wxString& end, const wxString& size)
{
    const long row = list_->InsertItem(list_->GetItemCount(), text);
    list_->SetItem(row, 1, start);
    list_->SetItem(row, 2, end);
    list_->SetItem(row, 3, size);
    list_->EnsureVisible(row);
    return row;
}

void JVImportDialog::addFaultRows()
{
    for (const wxString& row : faultRows_) addRow(row);
    faultRows_.clear();
}

void JVImportDialog::showGauges(const JVImportProgressState& s)
{
    fileLabel_->SetLabel(wxString::Format("%s (%d/%d)", s.fileName, s.fileNumber, s.readCount));
    if (s.totalSize > 0) {
        totalGauge_->SetValue(percent(s.totalReadKB, s.totalSize));
        totalPercent_->SetLabel(wxString::Format("%0.1f%%", s.totalReadKB * 100.0 / s.totalSize));
    } else {
        totalGauge_->SetValue(100);
    }
    if (s.fileSize > 0) {
        fileGauge_->SetValue(percent(s.fileBytesRead, s.fileSize));
        filePercent_->SetLabel(wxString::Format("%0.1f%%", s.fileBytesRead * 100.0 / s.fileSize));
    } else {
        fileGauge_->SetValue(100);
    }
}

void JVImportDialog::showProgress(const JVImportProgressState& s)
{
    if (!s.message.empty()) setStatus(status_, s.message);
    const wxString size = wxString::Format("%lldB", s.fileSize);
    switch (s.kind) {
    case JVImportKind::Started:
        addRow(u8("データ取得を開始しました"), now());
        // Said before they are read; the end's box tells why.
        for (const wxString& file : s.readAgainFrom) addRow(file + u8("(読み直し)"));
        button_->SetLabel(u8("停止"));
        break;
    case JVImportKind::FileStarted:
        fileStartTime_ = now();
        showGauges(s);
        break;
    case JVImportKind::Reading: showGauges(s); break;
    case JVImportKind::FileDone:
        addRow(s.fileName, fileStartTime_, now(), size);
        addFaultRows();
        showGauges(s);
        break;
    case JVImportKind::FileSkipped:
    case JVImportKind::ResumeSkipped:
        addRow(s.fileName + u8("(スキップ)"), now(), "--:--:--", size);
        showGauges(s);
        break;
    case JVImportKind::Completed:
        // In a set-up of several specs one comes per spec; the run's end decides.
        addFaultRows();
        addRow(u8("データ取得が完了しました"), wxString(), now());
        if (s.recordsLeftOut > 0 || s.fieldsAltered > 0) setStatus(status_, recordFaultStatus(s));
        outcome_ = s;
        break;
    case JVImportKind::RecordFault:
        // Short, so that the row reads whole: the end's box says where and why.
        faultRows_.push_back(wxString::Format(s.recordLeftOut ? u8("　%d件目を取り込みませんでした")
                                                              : u8("　%d件目の値を置き換えました"),
                                              s.recordNumber));
        break;
    case JVImportKind::Error: {
        addFaultRows();
        long at = -1;
        if (s.code < -2) at = addRow(u8("JV-Linkエラー: ") + oneLine(jvErrorText(s.code)));
        if (!s.message.empty() && (s.code >= -2 || s.message != jvErrorText(s.code))) {
            const long row = addRow(oneLine(s.message));
            if (at < 0) at = row;
        }
        const long last = addRow(u8("エラー終了しました"));
        list_->SetItem(at >= 0 ? at : last, 2, now());
        outcome_ = s;
        break;
    }
    case JVImportKind::Cancelled:
        addFaultRows();
        addRow(u8("データ取得をキャンセルしました"), wxString(), now());
        setStatus(status_, u8("データ取得をキャンセルしました"));
        outcome_ = s;
        break;
    case JVImportKind::UpToDate:
        addRow(u8("データベースは最新です"), wxString(), now());
        setStatus(status_, upToDateStatus());
        outcome_ = s;
        break;
    default: break;
    }
}

void JVImportDialog::onRunEnded()
{
    // A machine that stopped after a spec's completion has failed; a report
    // of it is always posted, so this only guards the end code.
    if (importThread->step() == JVImportStep::Stopped && outcome_.kind == JVImportKind::Completed)
        outcome_ = JVImportProgressState(JVImportKind::Error);
    button_->SetLabel(u8("閉じる"));
    // A window that closes by itself (nobody there) asks no one to close it.
    const wxString closeHint = closesWhenFinished() ? wxString() : u8("\n閉じるボタンを押して画面を閉じてください。");
    const wxString completed = u8("データベース取得が完了しました。");
    switch (outcome_.kind) {
    case JVImportKind::Completed:
        endCode_ = outcome_.recordsLeftOut > 0 ? AcquisitionEnd::CompletedWithRecordsLeftOut : AcquisitionEnd::Completed;
        if (!outcome_.detail.empty()) {
            // What was left out or altered is said whatever the kind of run.
            showMessage(completed + "\n" + outcome_.detail + closeHint);
        } else if (setupFinished_ || startYear_ == 0) {
            showMessage(completed + closeHint);
        }
        break;
    case JVImportKind::Cancelled:
        endCode_ = AcquisitionEnd::NotCompleted;
        showMessage(JVImportThreadBase::cancelledText());
        break;
    case JVImportKind::UpToDate:
        endCode_ = AcquisitionEnd::NotCompleted;
        showMessage(u8("データベースは最新です。") + (outcome_.detail.empty() ? wxString() : "\n" + outcome_.detail)
                    + closeHint);
        break;
    default:
        endCode_ = AcquisitionEnd::NotCompleted;
        showMessage(jvImportErrorBoxText(outcome_));
        break;
    }
    enterFinished();
}

void JVImportDialog::onButton(wxCommandEvent&)
{
    if (finished_) {
        endDialog(endCode_);
        return;
    }
    if (stopRequest) return;
    if (askYesNo(u8("データ登録を停止してもよろしいですか？"))) stopRequest = true;
}

#include "jvsokuhou_dialog.h"
#include "db_error_report.h"

#include "dialog_layout.h"
#include "message_service.h"
#include "text_convert.h"

#include <vector>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

bool isOddsDay(const JVSokuhouJobs& jobs)
{
    return jobs.size() == 1 && jobs.front().spec == "0B30" && jobs.front().key.size() == 8;
}

}  // namespace

JVSokuhouDialog::JVSokuhouDialog(const JVSokuhouJobs& given, bool largeFont)
    : JVAcquisitionDialog(u8("速報データ取得"), largeFont)
{
    // The status changes during the run and keeps the room the layout gave it.
    status_ = newStatusLabel(this, u8("サーバーに接続中です・・・"));
    cancel_ = new wxButton(this, wxID_CANCEL, u8("キャンセル"));
    // Closing keeps what was committed: the other windows must reload it.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { closeByPerson(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { closeByPerson(); });

    try {
        jobs_ = expandSokuhouJobs(given);
    } catch (const IBPP::Exception& e) {
        JVImportProgressState s(JVImportKind::Error);
        s.message = wxString::FromUTF8(dbErrorText(e));
        notice_ = jvImportErrorBoxText(s);
        noticeCode_ = wxID_CANCEL;
        setStatus(status_, u8("エラーにより終了しました"));
    }
    if (notice_.empty() && jobs_.empty()) {
        // Nothing to fetch: said once, and the queue is never touched.
        if (isOddsDay(given)) {
            setStatus(status_, u8("取得対象のレースがありませんでした"));
            notice_ = u8("取得対象のレースがありませんでした。\n(全てのレースの馬番が取得されていない、または、すべてのレ"
                         "ースのオッズが取得済み)");
        } else {
            setStatus(status_, sokuhouNoDataMessage({}));
            notice_ = sokuhouNoDataMessage({});
        }
    }

    // Room for the longest status a job shows: its spec without data.
    std::vector<wxString> texts;
    for (const JVSokuhouJob& job : jobs_) texts.push_back(sokuhouNoDataMessage(job.spec));
    reserveLabelWidth(status_, texts);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(status_, wxSizerFlags().Expand().DoubleBorder());
    top->Add(cancel_, wxSizerFlags().CentreHorizontal().DoubleBorder(wxLEFT | wxRIGHT | wxBOTTOM));
    SetSizerAndFit(top);

    if (notice_.empty()) startRun(std::make_unique<JVSokuhouThread>(this, jobs_));
}

int JVSokuhouDialog::ShowModal()
{
    if (!notice_.empty()) {
        showMessage(notice_);
        SetReturnCode(noticeCode_);
        return noticeCode_;
    }
    return JVAcquisitionDialog::ShowModal();
}

void JVSokuhouDialog::closeByPerson()
{
    // Before the run has ended, the person cancels it; afterwards the window
    // only goes (an error stays an error).
    if (!finished_) cancelled_ = true;
    endDialog(endCode());
}

int JVSokuhouDialog::endCode() const { return anyCommitted_ ? AcquisitionEnd::Completed : wxID_CANCEL; }

void JVSokuhouDialog::showProgress(const JVImportProgressState& s)
{
    if (!s.message.empty()) {
        setStatus(status_, s.message);
        status_->Update();
    }
    if (s.kind == JVImportKind::Completed) {
        anyCommitted_ = true;
        // The run's counts so far, over every job.
        leftOut_ = s.recordsLeftOut;
        leftOutPlaces_ = s.leftOutPlaces;
    }
    if (s.kind == JVImportKind::Error) error_ = s;
}

void JVSokuhouDialog::onRunEnded()
{
    if (stoppedFromOutside()) {
        // What was committed stays; nothing to tell the person.
        finished_ = true;
        endDialog(endCode());
        return;
    }
    if (importThread->step() == JVImportStep::Finished) {
        // Every job ran: completed when any committed, else none had data.
        finished_ = true;
        endDialog(anyCommitted_ ? AcquisitionEnd::Completed : AcquisitionEnd::NotCompleted);
        return;
    }
    setStatus(status_, u8("エラーにより終了しました"));
    showMessage(jvImportErrorBoxText(error_));
    enterFinished();
}

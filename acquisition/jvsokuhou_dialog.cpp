#include "jvsokuhou_dialog.h"

#include "message_service.h"

#include <wx/button.h>
#include <wx/stattext.h>

namespace {

wxString u8(const char* s) { return wxString::FromUTF8(s); }

bool isOddsDay(const JVSokuhouJobs& jobs)
{
    return jobs.size() == 1 && jobs.front().spec == "0B30" && jobs.front().key.size() == 8;
}

}  // namespace

JVSokuhouDialog::JVSokuhouDialog(const JVSokuhouJobs& given)
    : JVAcquisitionDialog(u8("速報データ取得"), wxSize(300, 120))
{
    status_ = new wxStaticText(this, wxID_ANY, u8("サーバーに接続中です・・・"), wxPoint(scaled(15), scaled(15)),
                               wxSize(scaled(200), scaled(25)));
    cancel_ = new wxButton(this, wxID_CANCEL, u8("キャンセル"), wxPoint(scaled(80), scaled(45)),
                           wxSize(scaled(140), scaled(26)));
    // Closing keeps what was committed: the other windows must reload it.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { endDialog(endCode()); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { endDialog(endCode()); });

    try {
        jobs_ = expandSokuhouJobs(given);
    } catch (const IBPP::Exception& e) {
        JVImportProgressState s(JVImportKind::Error);
        s.message = wxString::FromUTF8(e.ErrorMessage().c_str());
        notice_ = jvImportErrorBoxText(s);
        noticeCode_ = wxID_CANCEL;
        status_->SetLabel(u8("エラーにより終了しました"));
        return;
    }
    if (jobs_.empty()) {
        // Nothing to fetch: said once, and the queue is never touched.
        if (isOddsDay(given)) {
            status_->SetLabel(u8("取得対象のレースがありませんでした"));
            notice_ = u8("取得対象のレースがありませんでした。\n(全てのレースの馬番が取得されていない、または、すべてのレ"
                         "ースのオッズが取得済み)");
        } else {
            status_->SetLabel(sokuhouNoDataMessage({}));
            notice_ = sokuhouNoDataMessage({});
        }
        return;
    }
    startRun(std::make_unique<JVSokuhouThread>(this, jobs_));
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

int JVSokuhouDialog::endCode() const { return anyCommitted_ ? 4 : wxID_CANCEL; }

void JVSokuhouDialog::showProgress(const JVImportProgressState& s)
{
    if (!s.message.empty()) {
        status_->SetLabel(s.message);
        status_->Update();
    }
    if (s.kind == JVImportKind::Completed) anyCommitted_ = true;
    if (s.kind == JVImportKind::Error) error_ = s;
}

void JVSokuhouDialog::onRunEnded()
{
    if (importThread->step() == JVImportStep::Finished) {
        // Every job ran: 4 when any committed, 16 when none had data.
        finished_ = true;
        endDialog(anyCommitted_ ? 4 : 16);
        return;
    }
    status_->SetLabel(u8("エラーにより終了しました"));
    showMessage(jvImportErrorBoxText(error_));
    enterFinished();
}

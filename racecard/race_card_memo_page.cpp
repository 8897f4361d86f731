// The card's race memo (メモ): one text per race in the user database, saved
// when the control loses the focus, before a refill and when the card goes.
#include "db_error_report.h"
#include "dbaccess.h"
#include "memo_edit.h"
#include "message_service.h"
#include "race_card_page_parts.h"
#include "race_card_results_model.h"
#include "text_convert.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

void ShutsubahyouFrame::BuildRaceMemoPage(wxWindow* placeholder)
{
    memo_ = std::make_unique<RaceMemo>();
    // A framed, named field on the page's ground: an empty memo is seen as a
    // place to write, not as a blank page.
    auto* page = new wxPanel(placeholder, wxID_ANY);
    auto* frame = new wxStaticBoxSizer(wxVERTICAL, page, u8("メモ"));
    memo_->box = frame->GetStaticBox();
    // Beside the frame, not inside it: the page is built with the card,
    // before it has a size, and GTK refuses a frame's child a negative one.
    memo_->text = new wxTextCtrl(page, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxBORDER_SUNKEN, wxDefaultValidator, "text");
    memo_->text->Bind(wxEVT_TEXT, &ShutsubahyouFrame::OnRaceMemoChanged, this);
    memo_->text->Bind(wxEVT_KILL_FOCUS, &ShutsubahyouFrame::OnRaceMemoKillFocus, this);
    frame->Add(memo_->text, wxSizerFlags(1).Expand().Border());
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    pageSizer->Add(frame, wxSizerFlags(1).Expand().Border());
    page->SetSizer(pageSizer);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(page, 1, wxEXPAND);
    placeholder->SetSizer(sizer);
    placeholder->Layout();
}

void ShutsubahyouFrame::ShowRaceMemoPage()
{
    if (!memo_ || !memo_->text) return;
    // Typed text is stored before the stored one comes back.
    if (!SaveRaceMemo()) return;
    const auto rows = sqlExecute<DbId::User>(racecard_sql::kRaceMemo, model_.Racecode());
    memo_->text->ChangeValue(rows.empty() ? wxString() : ibppGetWxString(rows.front(), 1));
    memo_->changed = false;
}

void ShutsubahyouFrame::OnRaceMemoChanged(wxCommandEvent& event)
{
    if (memo_) memo_->changed = true;
    event.Skip();
}

void ShutsubahyouFrame::OnRaceMemoKillFocus(wxFocusEvent& event)
{
    SaveRaceMemo();
    event.Skip();
}

bool ShutsubahyouFrame::SaveRaceMemo()
{
    if (!memo_ || !memo_->text || !memo_->changed) return true;
    bool cut = false;
    const wxString text = raceMemoToStore(memo_->text->GetValue(), &cut);
    if (cut) {
        showMessage(wxString::Format(
            u8("メモの最大文字数(%d)を超えています。最大文字数を超えている分は保存されませんでした。"),
            static_cast<int>(kMemoMaxLength)));
        memo_->text->ChangeValue(text);
    }
    const bool saved = runReportingDbError([&] {
        sqlSubmit(racecard_sql::kSaveRaceMemo, model_.Racecode(), text);
        ++memo_->saves;
        memo_->changed = false;
    });
    return saved;
}

#include "db_optimise_dialog.h"

#include "dialog_layout.h"
#include "message_service.h"
#include "text_convert.h"
#include "ui_style.h"

#include <algorithm>
#include <chrono>

#include <wx/button.h>
#include <wx/collpane.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
constexpr int kStepDelayMs = 2;
// The engine writes thousands of lines, far faster than one per tick: those
// at hand are taken together for at most this long, then shown at once.
constexpr auto kStepSlice = std::chrono::milliseconds(20);
}

DbOptimiseDialog::DbOptimiseDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, u8("データベース最適化進捗状況")),
      timer_([this] { return step(); }, kStepDelayMs)
{
    auto* panel = new wxPanel(this);
    status_ = new wxStaticText(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    reserveLabelWidth(status_, DbOptimiseModel::StatusTexts());
    const double scale = getDpiScale();
    // Three steps per database and the stop: ten lines without a scroll bar.
    steps_ = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    int longestStep = 0;
    for (const wxString& text : DbOptimiseModel::StepTexts())
        longestStep = std::max(longestStep, steps_->GetTextExtent(text).x);
    steps_->SetMinSize(wxSize(std::max(static_cast<int>(600 * scale), longestStep + static_cast<int>(40 * scale)),
                              steps_->GetCharHeight() * 11 + static_cast<int>(12 * scale)));
    // The engine's lines, for whoever wants them: folded at first.
    details_ = new wxCollapsiblePane(panel, wxID_ANY, u8("詳細（データベースエンジンの出力）"));
    wxWindow* pane = details_->GetPane();
    log_ = new wxTextCtrl(pane, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
    // As wide as the steps, wider when a larger font would wrap the engine's
    // usual lines.
    const int usualLine = log_->GetTextExtent("gbak:    activating and creating deferred index RDB$PRIMARY16").x;
    log_->SetMinSize(wxSize(std::max(static_cast<int>(600 * scale), usualLine + static_cast<int>(40 * scale)),
                            static_cast<int>(240 * scale)));
    auto* paneBox = new wxBoxSizer(wxVERTICAL);
    paneBox->Add(log_, wxSizerFlags(1).Expand());
    pane->SetSizer(paneBox);
    button_ = new wxButton(panel, wxID_CANCEL, u8("キャンセル"));

    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(status_, wxSizerFlags().Expand().Border(wxALL, 8));
    box->Add(steps_, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 8));
    box->Add(details_, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 8));
    box->Add(button_, wxSizerFlags().CentreHorizontal().Border(wxLEFT | wxRIGHT | wxBOTTOM, 8));
    panel->SetSizer(box);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(panel, wxSizerFlags(1).Expand());
    SetSizerAndFit(top);

    button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { pressButton(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { pressButton(); });
    // The window grows with the unfolded lines and shrinks back.
    details_->Bind(wxEVT_COLLAPSIBLEPANE_CHANGED, [this](wxCollapsiblePaneEvent&) {
        GetSizer()->SetSizeHints(this);
        Layout();
    });

    handle(model_.Start());
    if (!closable_) timer_.start();
}

DbOptimiseDialog::~DbOptimiseDialog() { timer_.Stop(); }

bool DbOptimiseDialog::step()
{
    if (closable_) return false;
    const auto until = std::chrono::steady_clock::now() + kStepSlice;
    OptimiseStep result;
    size_t lines;
    // Without a new line the engine is at work, or the run moved on a step:
    // the slice ends there.
    do {
        lines = model_.log().size();
        result = model_.Tick();
    } while (result == OptimiseStep::Running && model_.log().size() > lines
             && std::chrono::steady_clock::now() < until);
    handle(result);
    return result == OptimiseStep::Running;
}

void DbOptimiseDialog::handle(OptimiseStep result)
{
    showModel();
    switch (result) {
    case OptimiseStep::Running: return;
    case OptimiseStep::Done:
        button_->SetLabel(u8("終了"));
        closable_ = true;
        showMessage(u8(kDbOptimiseDone));
        return;  // open until the user presses 終了
    case OptimiseStep::Failed:
        showMessage(model_.failureMessage());
        closable_ = true;
        endDialog();
        return;
    case OptimiseStep::Cancelled:
        closable_ = true;
        endDialog();
        return;
    }
}

void DbOptimiseDialog::showModel()
{
    if (status_->GetLabel() != model_.statusText()) status_->SetLabel(model_.statusText());
    const auto& steps = model_.steps();
    for (; shownSteps_ < steps.size(); ++shownSteps_)
        steps_->AppendText((shownSteps_ ? "\n" : "") + steps[shownSteps_]);
    const auto& lines = model_.log();
    wxString added;
    for (; shownLines_ < lines.size(); ++shownLines_) added += lines[shownLines_] + "\n";
    if (!added.empty()) log_->AppendText(added);
}

void DbOptimiseDialog::pressButton()
{
    if (closable_) {
        endDialog();
        return;
    }
    if (model_.stopping()) return;
    model_.Cancel();
    // The engine's task is stopped and waited for: the window says so and
    // ends when it has.
    button_->Disable();
    status_->SetLabel(model_.statusText());
}

void DbOptimiseDialog::endDialog()
{
    timer_.Stop();
    if (IsModal()) EndModal(0);
}

void showDbOptimiseDialog(wxWindow* parent)
{
    if (const wxString refusal = dbOptimiseRefusal(); !refusal.empty()) {
        showMessage(refusal);
        return;
    }
    if (!askYesNo(u8(kDbOptimiseQuestion))) return;
    DbOptimiseDialog dialog(parent);
    if (!dialog.closable()) dialog.ShowModal();
}

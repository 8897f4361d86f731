// The race card's results page: its mode tools and the results grid,
// handed the runners in finishing order once the race has results.
#include "db_error_report.h"
#include "dbaccess.h"
#include "race_card_frame.h"
#include "seiseki_senreki_grid.h"
#include "text_convert.h"
#include "user_setting.h"

#include <wx/sizer.h>
#include <wx/toolbar.h>

namespace {

// The four mode tools take the consecutive ids 193 to 196, so a mode is id − 193 + 1 (1 to 4); 197
// follows them so that one bound range covers the payout check as well.
enum SeisekiTool { kToolSeisekiFirst = 193, kToolSeisekiLast = 196, kToolHaraimodosi = 197 };

}  // namespace

void ShutsubahyouFrame::ShowSeisekiPage(wxWindow* holder)
{
    // The toolbar and the grid are built on the first call only; later calls only hand over data
    // and reload rows.
    if (!seisekiHelper_) {
        const bool large = getUserSettingLong("FontDenma", 0) != 0;
        // The holder gets a vertical sizer if it has none, so the toolbar stacks above the grid.
        if (!holder->GetSizer()) holder->SetSizer(new wxBoxSizer(wxVERTICAL));
        seisekiTools_ = new wxToolBar(holder, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxTB_FLAT | wxTB_HORIZONTAL | wxTB_NODIVIDER | wxTB_TEXT | wxTB_NOICONS
                                          | wxTB_HORZ_LAYOUT,
                                      "toolbar");
        const char* const modes[] = {"成績一覧", "成績メモ", "VUXコメント", "VUXメモ"};
        for (int id = kToolSeisekiFirst; id <= kToolSeisekiLast; ++id)
            seisekiTools_->AddRadioTool(id, u8(modes[id - kToolSeisekiFirst]), wxNullBitmap);
        seisekiTools_->AddSeparator();
        seisekiTools_->AddCheckTool(kToolHaraimodosi, u8("払戻し"), wxNullBitmap);
        seisekiTools_->ToggleTool(kToolHaraimodosi, getUserSettingLong("DenmaSeisekiShowHaraimodosi", 1) != 0);
        seisekiTools_->Realize();
        // The range 193 to 197 sends both the mode clicks and the payout check to OnSeisekiMode,
        // which tells them apart by id.
        seisekiTools_->Bind(wxEVT_TOOL, &ShutsubahyouFrame::OnSeisekiMode, this, kToolSeisekiFirst, kToolHaraimodosi);
        holder->GetSizer()->Add(seisekiTools_, 0, wxEXPAND);
        seisekiHelper_ = createSeisekiGrid(holder, large);
        Sorter().AddGridHelper(seisekiHelper_);
    }
    // Handed over once per reading of the race, so that a memo or mark item keeps the user's sort.
    const std::string stage = ibppGet<std::string>(model_.Header(), header_col::kDataKubun);
    // The stage must be a single character from "3" to "7": "5" hands over, while "A" or a
    // two-character value does not. After a hand-over the two counters match, so later calls skip
    // it until the race is read again.
    if (seisekiHandedOver_ != reloads_ && stage.size() == 1 && stage >= "3" && stage <= "7") {
        seisekiHelper_->SetData(model_.Header(), model_.Runners(), model_.Summaries());
        seisekiHandedOver_ = reloads_;
    }
    seisekiHelper_->LoadRows();
}

void ShutsubahyouFrame::OnSeisekiMode(wxCommandEvent& event)
{
    if (!seisekiHelper_) return;
    // The payout check only stores its state as 1 or 0 and tells the owner through
    // onShowHaraimodosi if one is set; the mode stays as it was.
    if (event.GetId() == kToolHaraimodosi) {
        const bool shown = seisekiTools_->GetToolState(kToolHaraimodosi);
        setUserSettingLong("DenmaSeisekiShowHaraimodosi", shown ? 1 : 0);
        if (onShowHaraimodosi) onShowHaraimodosi(shown);
        return;
    }
    // For example, tool 195 sets mode 3.
    seisekiHelper_->SetMode(event.GetId() - kToolSeisekiFirst + 1);
}

bool ShutsubahyouFrame::ForwardSeisekiCellEvent(wxGridEvent& event, bool doubleClick)
{
    if (!seisekiHelper_ || event.GetEventObject() != seisekiHelper_->GetGrid()) return false;
    // Database errors from the action are reported here instead of being thrown, and the event
    // counts as handled either way.
    runReportingDbError([&] {
        if (doubleClick) seisekiHelper_->OnCellAction(event.GetRow(), event.GetCol());
        else seisekiHelper_->OnCellRightClick(event.GetRow(), event.GetCol());
    });
    return true;
}

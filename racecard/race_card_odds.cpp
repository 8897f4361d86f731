// The race card's odds page: the odds grid in the view of the toggled tools.
#include "dbaccess.h"
#include "odds_grid.h"
#include "race_card_frame.h"

#include <wx/toolbar.h>

int ShutsubahyouFrame::OddsAxisUmaban() const
{
    const auto& runners = model_.Runners();
    const size_t position = static_cast<size_t>(GetOddsAxisSelection());
    if (position < 1 || position > runners.size()) return 1;
    return ibppGet<int>(runners[position - 1], runner_col::kUmaban);
}

void ShutsubahyouFrame::ShowOddsView()
{
    if (!oddsHelper_ || oddsView_.first < 3 || oddsView_.first > 13) return;
    oddsHelper_->SetOddsRow(model_.Odds().get());
    oddsHelper_->SetRows(model_.Runners());
    oddsHelper_->SetView(oddsView_.first, oddsView_.second);
    oddsHelper_->LoadRows();
}

// The day's changes after the race cards were published, as one plain text:
// one block per race (header line, then one change a line).
#pragma once

#include "race_select_model.h"

#include <string>
#include <vector>

#include <wx/string.h>

// A runner that was scratched or excluded, or changed jockey or weight.
struct ChangeInfoRunner {
    std::string racecode;
    int umaban = 0;  // below 1 while the horse has no number
    std::string umaname;
    int futan = 0;    // 0.1 kg
    int bcFutan = 0;  // 0: unchanged
    std::string jockeyName, bcJockeyName;
    int jockeyMinarai = 0, bcJockeyMinarai = 0;
    std::string ijou;  // "0": none
};

// The day's changed runners in race code and horse number order.
std::vector<ChangeInfoRunner> readChangeInfoRunners(const IBPP::Date& kaisaibi);

// The change text of the races in their given order; empty when nothing
// changed.
wxString makeChangeInfoText(const std::vector<RaceSelectRace>& races, const std::vector<ChangeInfoRunner>& runners);

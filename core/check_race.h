// The user's check lists of races: a race's list and its change. The race
// card and the race lists share these.
#pragma once

#include "ibpp.h"

#include <string>

// Puts the race on a list (id > 0) or takes it off.
void writeCheckRace(const std::string& racecode, int id);
// The race's check list: id, name, colour; none when it is on none.
IBPP::Row readCheckRaceRow(const std::string& racecode);

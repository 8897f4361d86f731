// The program's clock. Everything that shows or stores "now" (the current
// year, the day of a special-entry list, the time of a fetch request, the
// year of a printed footer) reads it here, so tests and screenshots can fix
// the moment.
#pragma once

#include <wx/datetime.h>

namespace appclock {
// Local time: the fixed moment when one is set, else the system's. A fixed
// moment also comes from KVRO_TARLY_CLOCK ("YYYY-MM-DD HH:MM:SS" or
// "YYYY-MM-DD"), read at the first call, so a child process can share it.
wxDateTime now();
int currentYear();
// Fixes the clock (tests); reset() returns to the system clock.
void set(const wxDateTime& fixed);
void reset();
}  // namespace appclock

// Event handlers run their database work through here: an engine error is
// shown to the user (caption "Message") and goes no further.
#pragma once

#include <functional>

// Runs `body`; true when it ended normally, false when a database error
// stopped it (its text has been shown).
bool runReportingDbError(const std::function<void()>& body);

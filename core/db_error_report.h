// Event handlers run their database work through here: an engine error is
// shown to the user (caption "Message") and goes no further.
#pragma once

#include <functional>
#include <string>

namespace IBPP {
class Exception;
}

// What a user reads of a database error: the engine's text (or the lead a
// setting or folder to mend put before it), never the name of the call that
// failed; a connection to the server that broke is said in words, with what
// to do.
std::string dbErrorText(const IBPP::Exception& e);
// That first line for a connection to `server` that broke.
std::string dbConnectionLostText(const std::string& server);

// Runs `body`; true when it ended normally, false when a database error
// stopped it (its text has been shown).
bool runReportingDbError(const std::function<void()>& body);

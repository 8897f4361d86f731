/*
 * Turns IBPP exceptions into text for the user, preferring the engine's message over what().
 * runReportingDbError shows that text.
 */
#include "db_error_report.h"

#include "dbaccess.h"
#include "firebird_env.h"
#include "ibpp.h"
#include "message_service.h"

std::string dbConnectionLostText(const std::string& server)
{
    // A sentence a line: a box does not wrap.
    return dbServerWords(server)
           + " との接続が切れました。サーバーが止まったか、再起動されました。\n"
             "サーバーが動いていることを確かめてから、もう一度やり直してください。";
}

std::string dbErrorText(const IBPP::Exception& e)
{
    const std::string text = e.ErrorMessage().empty() ? e.what() : e.ErrorMessage();
    // For a lost connection, the explanatory lines naming the configured server come first, then
    // the engine's own text.
    if (e.IsConnectionLost()) return dbConnectionLostText(dbServerName()) + "\n" + text;
    return text;
}

bool runReportingDbError(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const IBPP::Exception& e) {
        // Exceptions other than IBPP::Exception are not caught here and go on to the caller.
        showMessage(wxString::FromUTF8(dbErrorText(e)));
        return false;
    }
}

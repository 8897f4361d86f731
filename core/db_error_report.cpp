#include "db_error_report.h"

#include "ibpp.h"
#include "message_service.h"

bool runReportingDbError(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const IBPP::Exception& e) {
        showMessage(wxString::FromUTF8(e.what()));
        return false;
    }
}

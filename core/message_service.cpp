#include "message_service.h"

#include "debug_report.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <atomic>
#include <cstdio>

namespace {

class DefaultMessageService : public MessageService {
public:
    void Notice(const wxString& text, const wxString& caption) override
    {
        if (hasGui()) {
            wxMessageBox(text, caption, wxOK | wxCENTRE);
            return;
        }
        std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    }
    bool AskYesNo(const wxString& text, const wxString& caption) override
    {
        if (hasGui()) return wxMessageBox(text, caption, wxYES_NO | wxCENTRE) == wxYES;
        std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
        return false;  // nobody to ask
    }

private:
    static bool hasGui()
    {
        return wxTheApp && wxTheApp->IsGUI();
    }
};

DefaultMessageService defaultService;
std::atomic<MessageService*> current{nullptr};

}  // namespace

MessageService& messageService()
{
    MessageService* s = current.load();
    return s ? *s : defaultService;
}

void setMessageService(MessageService* service) { current.store(service); }

void debugReport(const char* function, const char* condition, const char* message)
{
    // The texts are UTF-8 (engine messages are often Japanese).
    wxLogDebug("%s: assertion \"%s\" failed%s%s", wxString::FromUTF8(function), wxString::FromUTF8(condition),
               message ? ": " : "", message ? wxString::FromUTF8(message) : wxString());
}

/*
 * Routes user-facing notices and questions to a service. The service set by setMessageService is
 * used; while none is set, the fallback is used, which is the console service unless replaced. The
 * console service prints to standard error, answers every question negatively and remembers its
 * last text for inspection. Base-class defaults turn unsupported questions into a notice plus a
 * negative answer. debugReport sends internal reports to the wx debug log.
 */
#include "message_service.h"

#include "debug_report.h"

#include <wx/log.h>

#include <atomic>
#include <cstdio>

namespace {

// Without a display nobody can answer: notices and questions go to standard
// error, and a question is answered No.
class ConsoleMessageService : public MessageService {
public:
    void Notice(const wxString& text, const wxString&) override
    {
        // utf8_str prints the text as UTF-8 whatever the locale.
        std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
        last = text;
    }
    bool AskYesNo(const wxString& text, const wxString& caption) override
    {
        Notice(text, caption);
        return false;
    }
    bool AskText(const wxString& prompt, const wxString& caption, wxString&) override
    {
        Notice(prompt, caption);
        return false;
    }
    wxString last;
};

ConsoleMessageService consoleService;
// Atomic pointers let one thread switch services while another reads them; a null current means
// the fallback is used.
std::atomic<MessageService*> fallback{&consoleService};
std::atomic<MessageService*> current{nullptr};

}  // namespace

// A service that does not override AskText declines without showing anything.
bool MessageService::AskText(const wxString&, const wxString&, wxString&) { return false; }

// A service without its own three-way question shows the text as a notice and answers Cancel.
Answer MessageService::AskYesNoCancel(const wxString& text, const wxString& caption)
{
    Notice(text, caption);
    return Answer::Cancel;
}

bool MessageService::AskOkCancel(const wxString& text, const wxString& caption)
{
    Notice(text, caption);
    return false;
}

MessageService& messageService()
{
    // The pointer is read once, so the null check and its use see the same value.
    MessageService* s = current.load();
    return s ? *s : *fallback.load();
}

void setMessageService(MessageService* service) { current.store(service); }

MessageService& consoleMessageService() { return consoleService; }

wxString lastConsoleMessage() { return consoleService.last; }

// Passing null restores the console service as the fallback.
void setDefaultMessageService(MessageService* service) { fallback.store(service ? service : &consoleService); }

void debugReport(const char* function, const char* condition, const char* message)
{
    // The texts are UTF-8 (engine messages are often Japanese).
    wxLogDebug("%s: assertion \"%s\" failed%s%s", wxString::FromUTF8(function), wxString::FromUTF8(condition),
               message ? ": " : "", message ? wxString::FromUTF8(message) : wxString());
}

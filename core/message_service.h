// Every message box and Yes/No question of the program goes through here, so
// that tests can answer them.
#pragma once

#include <wx/string.h>

// The answer to a question with Yes, No and Cancel buttons.
enum class Answer { Yes, No, Cancel };

class MessageService {
public:
    virtual ~MessageService() = default;
    // A notice with an OK button.
    virtual void Notice(const wxString& text, const wxString& caption) = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const wxString& text, const wxString& caption) = 0;
    // A one-line text entry (OK and Cancel) showing `value` at first; true
    // for OK, with `value` the entered text. A service that cannot ask
    // answers Cancel and leaves `value` alone.
    virtual bool AskText(const wxString& prompt, const wxString& caption, wxString& value);
    // A question with Yes, No and Cancel; closing the box is Cancel. A
    // service that cannot ask shows the text and answers Cancel.
    virtual Answer AskYesNoCancel(const wxString& text, const wxString& caption);
    // A notice with OK and Cancel; true for OK. A service that cannot ask
    // shows the text and answers Cancel.
    virtual bool AskOkCancel(const wxString& text, const wxString& caption);
};

// The service in use: the default unless one was set; setting nullptr
// restores the default. Not owned.
MessageService& messageService();
void setMessageService(MessageService* service);
// The default: standard error (questions answered No) until the windows
// install their boxes (installMessageBoxes in gui/); nullptr restores that.
void setDefaultMessageService(MessageService* service);

// Standard error, every question answered No and every text entry
// cancelled; it keeps the last text it wrote.
MessageService& consoleMessageService();
wxString lastConsoleMessage();

inline void showMessage(const wxString& text, const wxString& caption = wxS("Message"))
{
    messageService().Notice(text, caption);
}
inline bool askYesNo(const wxString& text, const wxString& caption = wxS("Message"))
{
    return messageService().AskYesNo(text, caption);
}
inline Answer askYesNoCancel(const wxString& text, const wxString& caption = wxS("Message"))
{
    return messageService().AskYesNoCancel(text, caption);
}
inline bool askOkCancel(const wxString& text, const wxString& caption = wxS("Message"))
{
    return messageService().AskOkCancel(text, caption);
}
inline bool askText(const wxString& prompt, const wxString& caption, wxString& value)
{
    return messageService().AskText(prompt, caption, value);
}

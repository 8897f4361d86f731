#include "message_boxes.h"

#include "message_service.h"
#include "text_convert.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include <exception>
#include <typeinfo>

namespace {

class MessageBoxes : public MessageService {
public:
    void Notice(const wxString& text, const wxString& caption) override
    {
        wxMessageBox(text, caption, wxOK | wxCENTRE);
    }
    bool AskYesNo(const wxString& text, const wxString& caption) override
    {
        return wxMessageBox(text, caption, wxYES_NO | wxCENTRE) == wxYES;
    }
};

}  // namespace

void installMessageBoxes()
{
    static MessageBoxes boxes;
    // A console application object has no display to show a box on.
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (app && app->IsGUI()) setDefaultMessageService(&boxes);
}

void reportEscapedException()
{
    wxString text;
    try {
        throw;
    } catch (const std::exception& e) {
        text = wxString::FromUTF8(e.what());
        if (text.empty()) text = wxString::FromUTF8(typeid(e).name());
    } catch (...) {
        text = u8("不明なエラーが発生しました。");
    }
    showMessage(text);
}

bool GuardedApp::OnExceptionInMainLoop()
{
    reportEscapedException();
    return true;
}

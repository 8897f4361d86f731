#include "message_boxes.h"

#include "dialog_layout.h"
#include "message_service.h"
#include "stop_signal.h"
#include "text_convert.h"

#include <wx/app.h>
#include <wx/window.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/generic/msgdlgg.h>


#include <exception>
#include <typeinfo>

namespace {

// A box stands centred on the window the user works in.
wxWindow* boxParent()
{
    if (wxWindow* active = wxGetActiveWindow()) return wxGetTopLevelParent(active);
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// The generic box lays itself out as it is shown; laid out here first, it is
// kept centred where the window manager would map it at the screen's corner.
// Its own ShowModal would lay it out a second time.
class CentredBox : public wxGenericMessageDialog {
public:
    using wxGenericMessageDialog::wxGenericMessageDialog;
    int ShowCentred()
    {
        DoCreateMsgdialog();
        centreOnParent(this);
        return wxDialog::ShowModal();
    }
};

// A stop signal closes the open box (a question answered No) and keeps the
// later ones from waiting: they go to standard error. The box is the generic
// one, which can be ended from outside.
class MessageBoxes : public MessageService {
public:
    void Notice(const wxString& text, const wxString& caption) override { show(text, caption, wxOK); }
    bool AskYesNo(const wxString& text, const wxString& caption) override
    {
        return show(text, caption, wxYES_NO) == wxID_YES;
    }
    Answer AskYesNoCancel(const wxString& text, const wxString& caption) override
    {
        const int id = show(text, caption, wxYES_NO | wxCANCEL);
        return id == wxID_YES ? Answer::Yes : id == wxID_NO ? Answer::No : Answer::Cancel;
    }
    bool AskOkCancel(const wxString& text, const wxString& caption) override
    {
        return show(text, caption, wxOK | wxCANCEL) == wxID_OK;
    }
    bool AskText(const wxString& prompt, const wxString& caption, wxString& value) override
    {
        if (stopsignal::requested()) {
            consoleMessageService().Notice(prompt, caption);
            return false;
        }
        wxTextEntryDialog box(boxParent(), prompt, caption, value, wxOK | wxCANCEL | wxCENTRE);
        centreOnParent(&box);
        const stopsignal::Reaction close([&box] {
            if (box.IsModal()) box.EndModal(wxID_CANCEL);
        });
        if (box.ShowModal() != wxID_OK) return false;
        value = box.GetValue();
        return true;
    }

private:
    static int show(const wxString& text, const wxString& caption, long buttons)
    {
        if (stopsignal::requested()) {
            consoleMessageService().Notice(text, caption);
            return wxID_CANCEL;
        }
        CentredBox box(boxParent(), text, caption, buttons | wxCENTRE);
        // Without a Cancel button the toolkit takes Escape for the affirmative
        // answer: a question escaped is answered "No".
        if ((buttons & wxYES_NO) && !(buttons & wxCANCEL)) box.SetEscapeId(wxID_NO);
        const stopsignal::Reaction close([&box] {
            if (box.IsModal()) box.EndModal(wxID_CANCEL);
        });
        return box.ShowCentred();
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

GuardedApp::GuardedApp()
{
    // Made before the toolkit starts.
    keepScrollBarsShown();
    AddFilter(&sidewaysWheel_);
}

GuardedApp::~GuardedApp() { RemoveFilter(&sidewaysWheel_); }

bool GuardedApp::OnExceptionInMainLoop()
{
    reportEscapedException();
    return true;
}

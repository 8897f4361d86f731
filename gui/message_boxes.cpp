#include "message_boxes.h"

#include "db_error_report.h"
#include "dialog_layout.h"
#include "ibpp.h"
#include "message_service.h"
#include "stop_signal.h"
#include "text_convert.h"
#include "text_wrap.h"
#include "ui_style.h"

#include <wx/app.h>
#include <wx/dcscreen.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/textdlg.h>
#include <wx/window.h>
#include <wx/generic/msgdlgg.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <typeinfo>

namespace {

// A box stands centred on the window the user works in.
wxWindow* boxParent()
{
    if (wxWindow* active = wxGetActiveWindow()) return wxGetTopLevelParent(active);
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// A box's text is the interface font's, measured as the box will draw it.
TextMeasure boxTextMeasure(wxWindow* parent)
{
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (parent)
        return [parent, font](const wxString& line) {
            int width = 0, height = 0;
            parent->GetTextExtent(line, &width, &height, nullptr, nullptr, &font);
            return width;
        };
    auto dc = std::make_shared<wxScreenDC>();
    dc->SetFont(font);
    return [dc](const wxString& line) { return dc->GetTextExtent(line).x; };
}

// The room around a box's lines: the box's margins beside the text and the
// window manager's frame.
int boxSides() { return 2 * 10 + dpiScaled(16); }

int readableBoxWidth(const wxRect& workArea) { return workArea.width * 3 / 4; }

// The generic box lays itself out as it is shown; laid out here first, it is
// kept centred where the window manager would map it at the screen's corner.
// Its own ShowModal would lay it out a second time.
class CentredBox : public wxGenericMessageDialog {
public:
    using wxGenericMessageDialog::wxGenericMessageDialog;
    // Lays the box out no wider than `width`, its lines broken to fit.
    void Build(int width, const TextMeasure& measure)
    {
        const wxString text = GetMessage();
        SetMessage(wrapText(text, width - boxSides(), measure));
        DoCreateMsgdialog();
        SetMessage(text);  // the text as it was given, for whoever reads it back
        // The box widens itself to half again its height; a tall one keeps to the width.
        if (GetSize().x > width) SetSize(std::max(width, GetMinSize().x), GetSize().y);
    }
    int ShowCentred()
    {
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
        wxWindow* parent = boxParent();
        const wxString lines = wrapText(prompt, readableBoxWidth(displayWorkArea(parent)) - boxSides(),
                                        boxTextMeasure(parent));
        wxTextEntryDialog box(parent, lines, caption, value, wxOK | wxCANCEL | wxCENTRE);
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
        wxWindow* parent = boxParent();
        const wxRect area = displayWorkArea(parent);
        const TextMeasure measure = boxTextMeasure(parent);
        // Three quarters of the screen's width keep the lines readable; a
        // text too long for that height takes the screen's whole width.
        std::unique_ptr<CentredBox> box;
        for (const int width : {readableBoxWidth(area), area.width - 2 * dpiScaled(10)}) {
            box = std::make_unique<CentredBox>(parent, text, caption, buttons | wxCENTRE);
            box->Build(width, measure);
            if (box->GetSize().y <= area.height) break;
        }
        // Without a Cancel button the toolkit takes Escape for the affirmative
        // answer: a question escaped is answered "No".
        if ((buttons & wxYES_NO) && !(buttons & wxCANCEL)) box->SetEscapeId(wxID_NO);
        const stopsignal::Reaction close([&box] {
            if (box->IsModal()) box->EndModal(wxID_CANCEL);
        });
        return box->ShowCentred();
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
    } catch (const IBPP::Exception& e) {
        text = wxString::FromUTF8(dbErrorText(e));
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

#include "mdi_child.h"

#include "gtk_calls.h"
#include "tool_row.h"
#include "ui_style.h"

#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <vector>

MDIParentEx::MDIParentEx(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style, const wxString& name)
    : wxAuiMDIParentFrame(parent, id, title, pos, size, style, name)
{
    // Plain tabs: closing goes through the frame's close-tab command, and
    // tabs are not split into panes.
    GetTabs()->SetWindowStyleFlag(wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS);
}

MDIParentEx::~MDIParentEx()
{
    // The children go while this part of the object still exists; the tab
    // count does not matter any more.
    destroying_ = true;
    SendDestroyEvent();
    wxDELETE(m_pClientWindow);
}

bool MDIParentEx::Show(bool show)
{
    // wx shows a window the first time while the toolkit still has it at two
    // pixels by one, before the window manager gives it its size: menu and
    // tool bars laid out in that make GTK warn. The toolkit keeps them out of
    // its layout until the window is on the screen; for wx they stay shown.
    // (Giving the toolkit the size beforehand instead changes the size the
    // window first comes at, which the window manager keeps as its normal.)
    const gtkcall::Table& g = gtkcall::gtk();
    if (show && !IsShown() && !barsHeld_ && g.ok) {
        barsHeld_ = true;
        std::vector<void*> held;
        for (wxWindow* bar : {static_cast<wxWindow*>(GetMenuBar()), static_cast<wxWindow*>(GetToolBar())})
            if (bar && bar->IsShown() && bar->GetHandle() && g.visible(bar->GetHandle())) {
                g.hide(bar->GetHandle());
                held.push_back(bar->GetHandle());
            }
        if (!held.empty())
            Bind(wxEVT_SHOW, [this, held](wxShowEvent& event) {
                event.Skip();
                if (!event.IsShown() || event.GetEventObject() != this || barsBack_) return;
                barsBack_ = true;
                CallAfter([this, held] {
                    // Only bars still the frame's: one put in place since is
                    // the toolkit's own.
                    const gtkcall::Table& t = gtkcall::gtk();
                    for (void* widget : held)
                        if ((GetMenuBar() && GetMenuBar()->GetHandle() == widget) ||
                            (GetToolBar() && GetToolBar()->GetHandle() == widget))
                            t.show(widget);
                    SendSizeEvent();
                });
            });
    }
    return wxAuiMDIParentFrame::Show(show);
}

void MDIParentEx::SetMenuBar(wxMenuBar*) {}

void MDIParentEx::InstallMenuBar(wxMenuBar* menuBar)
{
    wxFrame::SetMenuBar(menuBar);
    SetWindowMenu(nullptr);
}

wxAuiNotebook* MDIParentEx::GetTabs() const { return GetClientWindow(); }

wxWindow* MDIParentEx::GetCurrentPage() const
{
    wxAuiNotebook* tabs = GetTabs();
    if (!tabs || tabs->GetPageCount() == 0) return nullptr;
    const int sel = tabs->GetSelection();
    return sel >= 0 ? tabs->GetPage(static_cast<size_t>(sel)) : nullptr;
}

void MDIParentEx::NotifyChildrenChanged()
{
    if (IsClosingDown()) return;
    OnChildrenChanged();
}

MDIChildEx::MDIChildEx(MDIParentEx* parent, const wxString& title, const wxString& name)
    : MDIChildEx(parent, wxID_ANY, title, name)
{
}

MDIChildEx::MDIChildEx(MDIParentEx* parent, wxWindowID id, const wxString& title, const wxString& name)
    : parent_(parent)
{
    // Created here, not by the base's constructor, so that the realize step
    // that creation may run already reaches this class's override.
    Create(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, name);
    SetFont(createDefaultFont(false));
    Bind(wxEVT_SIZE, &MDIChildEx::OnSize, this);
    Bind(wxEVT_MAXIMIZE, &MDIChildEx::OnMaximize, this);
    parent_->NotifyChildrenChanged();
}

MDIChildEx::~MDIChildEx()
{
    wxAuiNotebook* tabs = parent_->GetTabs();
    if (!tabs || tabs->IsBeingDeleted() || parent_->IsClosingDown()) {
        // The whole frame goes: the notebook is no longer asked about pages.
        SetMDIParentFrame(nullptr);
        return;
    }
    // Out of the notebook first, so that the frame counts the tabs without us.
    const int index = tabs->GetPageIndex(this);
    if (index != wxNOT_FOUND) tabs->RemovePage(static_cast<size_t>(index));
    parent_->NotifyChildrenChanged();
}

wxPoint MDIChildEx::GetClientAreaOrigin() const
{
    return toolbar_ ? wxPoint(0, toolbar_->GetSize().y) : wxPoint(0, 0);
}

void MDIChildEx::DoGetClientSize(int* width, int* height) const
{
    // From the window's own size (a tab has no border): the toolkit caches
    // what this very function gave when the window was last resized, so the
    // base's answer may already lack the toolbar.
    int w = 0, h = 0;
    DoGetSize(&w, &h);
    h -= GetClientAreaOrigin().y;
    if (width) *width = w;
    if (height) *height = h < 0 ? 0 : h;
}

bool MDIChildEx::IsActive()
{
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == this) return true;
    return parent_->GetCurrentPage() == this;
}

#ifdef __WXGTK__
void MDIChildEx::GTKHandleRealized() { wxWindow::GTKHandleRealized(); }
#endif

void MDIChildEx::SetToolBar(wxToolBar* toolbar)
{
    toolbar_ = toolbar;
    keepOverflowArrowRoom(toolbar);
}

bool MDIChildEx::Layout()
{
    wxSizer* sizer = GetSizer();
    if (!sizer) return wxAuiMDIChildFrame::Layout();
    // A notebook that fills the client area keeps what the toolkit can draw
    // it in when the window is dragged small; the rest is cut at the edge.
    wxSize size = GetClientSize();
    for (wxSizerItem* item : sizer->GetChildren())
        if (auto* notebook = dynamic_cast<wxNotebook*>(item->GetWindow()); notebook && item->IsShown())
            size.y = notebookHeight(notebook, size.y);
    sizer->SetDimension(GetClientAreaOrigin(), size);
    return true;
}

void MDIChildEx::LayoutToolBar()
{
    if (GetSizer()) Layout();
    if (!toolbar_) return;
    const wxSize client = GetClientSize();
    // GTK knows a new toolbar's height only from its best size.
    const int height = std::max(toolbar_->GetSize().y, toolbar_->GetBestSize().y);
    toolbar_->SetSize(wxDefaultCoord, wxDefaultCoord, client.x, height);
}

void MDIChildEx::OnSize(wxSizeEvent& event)
{
    event.Skip();
    LayoutToolBar();
}

void MDIChildEx::OnMaximize(wxMaximizeEvent& event)
{
    event.Skip();
    LayoutToolBar();
}

int notebookHeight(wxNotebook* notebook, int room)
{
    // The toolkit's least: the tab strip over the least height of the page
    // that needs most (a grid's scroll bars, a size wx set).
    const gtkcall::Table& g = gtkcall::gtk();
    int page = 0;
    for (size_t i = 0; g.ok && i < notebook->GetPageCount(); ++i) {
        int least = 0, natural = 0;
        if (void* widget = notebook->GetPage(i)->GetHandle()) g.preferredHeight(widget, &least, &natural);
        page = std::max(page, least);
    }
    return std::max(room, notebook->CalcSizeFromPage(wxSize(0, page)).y);
}

bool findMDIChildByName(wxWindow* mainWindow, const std::string& name)
{
    if (!mainWindow) return false;
    wxWindow* found = wxWindow::FindWindowByName(wxString(name.c_str(), wxConvUTF8), mainWindow);
    auto* child = dynamic_cast<MDIChildEx*>(found);
    if (!child) return false;
    child->Activate();
    return true;
}

MDIParentEx* findMDIParentFrame(wxWindow* window)
{
    for (wxWindow* w = window; w; w = w->GetParent())
        if (auto* frame = dynamic_cast<MDIParentEx*>(w)) return frame;
    return nullptr;
}

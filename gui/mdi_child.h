// The tabbed main-window base and the base of every child window (one tab
// each), with the look-ups that open-or-activate operations rest on.
#pragma once

#include <string>

#include <wx/frame.h>
#include <wx/aui/auibook.h>
#include <wx/aui/tabmdi.h>

class wxNotebook;
class wxToolBar;

class MDIParentEx : public wxAuiMDIParentFrame {
public:
    MDIParentEx(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style, const wxString& name);
    ~MDIParentEx() override;

    // Creating or activating a child never replaces the main menu bar, and no
    // window-list menu is added: the bar is installed with InstallMenuBar.
    void SetMenuBar(wxMenuBar* menuBar) override;
    void InstallMenuBar(wxMenuBar* menuBar);

    // Every child calls this after it was created and after it was destroyed.
    virtual void OnChildrenChanged() = 0;

    // Shown the first time with its bars out of the toolkit's layout until
    // on the screen: see the definition.
    bool Show(bool show = true) override;

    // The tab notebook (the client window).
    wxAuiNotebook* GetTabs() const;
    // The child shown in front, or nullptr.
    wxWindow* GetCurrentPage() const;

    // Called by MDIChildEx; does nothing while this frame is being destroyed.
    void NotifyChildrenChanged();
    bool IsClosingDown() const { return destroying_ || IsBeingDeleted(); }

private:
    bool destroying_ = false;
    bool barsHeld_ = false;  // hidden for the first show
    bool barsBack_ = false;
};

class MDIChildEx : public wxAuiMDIChildFrame {
public:
    MDIChildEx(MDIParentEx* parent, const wxString& title, const wxString& name);
    MDIChildEx(MDIParentEx* parent, wxWindowID id, const wxString& title, const wxString& name);
    ~MDIChildEx() override;

    MDIParentEx* GetMDIParent() const { return parent_; }

    // Children placed in the client area go below the child's own toolbar.
    wxPoint GetClientAreaOrigin() const override;
    // True when the focus is inside this child, else when it is the front tab.
    bool IsActive() override;
    wxToolBar* GetToolBar() const override { return toolbar_; }
    // Only remembers the toolbar; call LayoutToolBar once it is realised.
    void SetToolBar(wxToolBar* toolbar) override;
    // Lays out the sizer and stretches the toolbar over the client width.
    // Runs on every size and maximise event; subclasses may extend it.
    virtual void LayoutToolBar();
    // The sizer fills the client area below the toolbar. Windows placed by
    // hand are not moved by the toolbar on every platform: place them at
    // GetClientAreaOrigin().
    bool Layout() override;

#ifdef __WXGTK__
    // A tab is no top-level window: only the plain window's part applies.
    void GTKHandleRealized() override;
#endif

protected:
    void DoGetClientSize(int* width, int* height) const override;

private:
    void OnSize(wxSizeEvent& event);
    void OnMaximize(wxMaximizeEvent& event);

    MDIParentEx* parent_;
    wxToolBar* toolbar_ = nullptr;
};

// The height to give a notebook that fills the `room` left in a child's
// client area: never less than the toolkit can lay it out in, its tab strip
// over its pages' least height. A window smaller than that shows the rest
// beyond its edge.
int notebookHeight(wxNotebook* notebook, int room);

// Activates the child window of that name and returns true; false when no
// child of that name exists (a non-child window of that name counts as none).
bool findMDIChildByName(wxWindow* mainWindow, const std::string& name);

// The first MDI parent frame on the chain from `window` up, or nullptr.
MDIParentEx* findMDIParentFrame(wxWindow* window);

// The options dialog "オプション設定": a tree of nine pages beside a property
// grid whose pages are built the first time they are selected, with the
// save of every changed property.
#pragma once

#include "user_setting_model.h"

#include <set>
#include <string>
#include <vector>

#include <wx/dialog.h>

class wxPGProperty;
class wxPropertyGridEvent;
class wxPropertyGridManager;
class wxPropertyGridPage;
class wxTreeCtrl;
class wxTreeEvent;
class wxKeyEvent;

enum UserSettingDialogId {
    ID_UserSettingTree = 500,
    ID_UserSettingManager = 501,
    ID_UserSettingSave = 5100,
    ID_UserSettingCancel = 5101,
};

class UserSettingDialog : public wxDialog {
public:
    explicit UserSettingDialog(wxWindow* parent);
    ~UserSettingDialog() override;

    // Fills the page of that name once; "スピード指数" is made while the main
    // page is built.
    void BuildPage(const wxString& pageName);
    // Builds the page and shows it (what selecting its tree item does).
    void SelectPage(const wxString& pageName);
    void LoadPropertyValue(wxPGProperty* property);
    // What the changing event decides for a pending value: the message
    // refusing it, or empty when it is accepted.
    wxString ValidateValue(const wxString& name, long value) const;
    // Marks a property as changed (what an accepted edit does).
    void MarkChanged(wxPGProperty* property);
    // The save button: the restart question for the font page, the writes,
    // the item, the end of the dialog; false when it stays open.
    bool Save();
    // The marked properties of every page in tree order.
    std::vector<wxPGProperty*> MarkedProperties() const;
    // Escape outside a value editor: ends the dialog as キャンセル does, after
    // asking when edits would be dropped; false when it stays open.
    bool EscapeDialog();

    bool restartRequired = false;

    wxPropertyGridManager* Manager() const { return manager_; }
    wxTreeCtrl* Tree() const { return tree_; }
    const std::set<wxString>& BuiltPages() const { return builtPages_; }

private:
    // The names' column a page's longest label needs.
    int NameColumnWidth(const std::string& page) const;
    void OnPropertyChanging(wxPropertyGridEvent& event);
    void OnPropertyChanged(wxPropertyGridEvent& event);
    void OnTreeSelChanged(wxTreeEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    bool InEditor(const wxWindow* window) const;
    void AppendSettingRows(wxPropertyGridPage* page, const std::string& pageName);
    void AppendMasterSlots(wxPropertyGridPage* page, const std::string& pageName);
    bool PageHasMark(const wxString& pageName) const;

    wxTreeCtrl* tree_ = nullptr;
    wxPropertyGridManager* manager_ = nullptr;
    std::set<wxString> builtPages_;

    wxDECLARE_EVENT_TABLE();
};

// Shows the dialog modally; true when the program is to restart.
bool showUserSettingDialog(wxWindow* parent);

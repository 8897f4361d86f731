/*
 * Shows the options dialog: the tree of page names on the left selects a page of the property grid
 * manager on the right. The constructor creates the pages empty. BuildPage fills a page the first
 * time it is selected, with setting rows from the option table (loaded with stored values) or
 * slots read from a master table; the speed-index page is made and filled together with the main
 * page. OnPropertyChanging refuses integer values outside the table's ranges, and
 * OnPropertyChanged marks each accepted edit. Save collects the marked properties, hands them to
 * saveOptionValues and clears the marks of what was written. Escape and Cancel close without
 * saving, asking first while marks remain; saving a change on the font page asks first and sets
 * restartRequired, which showUserSettingDialog returns.
 */
#include "user_setting_dialog.h"

#include "db_error_report.h"
#include "dialog_layout.h"
#include "message_service.h"
#include "option_rows.h"
#include "setting_colours.h"
#include "text_convert.h"
#include "ui_style.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

namespace {

// The mark of a property the user changed: saved, shown in bold.
constexpr wxPGPropertyFlags kChanged = wxPG_PROP_MODIFIED;

wxString utf8(const std::string& s) { return wxString::FromUTF8(s); }

// A colour shown as its red, green and blue, with a button that opens the
// colour chooser: no list of English colour names.
class RgbColourProperty : public wxColourProperty {
public:
    RgbColourProperty(const wxString& label, const wxString& name, const wxColour& colour)
        : wxColourProperty(label, name, colour)
    {
    }
    // Shows, for example, "(255,0,0)" instead of a colour name; the argument flags are ignored.
    wxString ValueToString(wxVariant& value, int) const override
    {
        wxColour c;
        c << value;
        return wxString::Format("(%d,%d,%d)", c.Red(), c.Green(), c.Blue());
    }
    // A text box with a button instead of the choice list the base class uses.
    const wxPGEditor* DoGetEditorClass() const override { return wxPGEditor_TextCtrlAndButton; }
};

// The grid tells a refused value in the program's own box, not in the
// toolkit's one titled in English.
class OptionsGrid : public wxPropertyGrid {
protected:
    // The property argument is unused; only the message is shown.
    void DoShowPropertyError(wxPGProperty*, const wxString& message) override { showMessage(message); }
};

class OptionsGridManager : public wxPropertyGridManager {
protected:
    // The manager calls this during Create, which is why the constructor creates the manager in
    // two steps.
    wxPropertyGrid* CreatePropertyGrid() const override { return new OptionsGrid(); }
};

}  // namespace

// Both grid events come from the manager's id: "changing" arrives before the value is stored and
// can be vetoed, "changed" arrives after.
wxBEGIN_EVENT_TABLE(UserSettingDialog, wxDialog)
    EVT_PG_CHANGING(ID_UserSettingManager, UserSettingDialog::OnPropertyChanging)
    EVT_PG_CHANGED(ID_UserSettingManager, UserSettingDialog::OnPropertyChanged)
    EVT_TREE_SEL_CHANGED(ID_UserSettingTree, UserSettingDialog::OnTreeSelChanged)
    EVT_BUTTON(ID_UserSettingSave, UserSettingDialog::OnSave)
    EVT_BUTTON(ID_UserSettingCancel, UserSettingDialog::OnCancel)
    EVT_CHAR_HOOK(UserSettingDialog::OnCharHook)
wxEND_EVENT_TABLE()

UserSettingDialog::UserSettingDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, u8("オプション設定"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
               "dialog")
{
    // Registers the extra editors, among them the spin control used for integer rows, once per
    // process: the first time a dialog is built.
    static const bool editors = [] {
        wxPropertyGrid::RegisterAdditionalEditors();
        return true;
    }();
    (void)editors;

    const int m = dpiScaled(6);
    tree_ = new wxTreeCtrl(this, ID_UserSettingTree, wxDefaultPosition, wxSize(dpiScaled(200), -1),
                           wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT, wxDefaultValidator, "treeCtrl");
    // wxTR_HIDE_ROOT hides this root, so the page names show as top-level items.
    const wxTreeItemId root = tree_->AddRoot("Properties");
    int widest = 0;
    for (const std::string& name : optionPageNames()) {
        tree_->AppendItem(root, utf8(name));
        widest = std::max(widest, tree_->GetTextExtent(utf8(name)).x);
    }
    // Room for the longest page name beside the tree's indent, in any font.
    tree_->SetMinSize(wxSize(std::max(dpiScaled(200), widest + static_cast<int>(tree_->GetIndent()) + dpiScaled(24)), -1));

    // Made in two steps, so that the manager makes the grid of its own class.
    manager_ = new OptionsGridManager();
    manager_->Create(this, ID_UserSettingManager, wxDefaultPosition, wxDefaultSize,
                     wxPG_BOLD_MODIFIED | wxPG_SPLITTER_AUTO_CENTER | wxPG_TOOLTIPS, "wxPropertyGridManager");
    for (const std::string& name : optionPageNames())
        if (name != kSpeedIdxPageName) manager_->AddPage(utf8(name));
    // Defaults only; SelectPage sets each page's own proportions.
    manager_->SetColumnProportion(0, 70);
    manager_->SetColumnProportion(1, 30);

    auto* save = new wxButton(this, ID_UserSettingSave, u8("保存"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "button");
    auto* cancel = new wxButton(this, ID_UserSettingCancel, u8("キャンセル"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    setScaledMinSize(save, 70, 26);
    setScaledMinSize(cancel, 70, 26);

    auto* panes = new wxBoxSizer(wxHORIZONTAL);
    panes->Add(tree_, 0, wxEXPAND | wxRIGHT, m);
    panes->Add(manager_, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(save, 0, wxRIGHT, m);
    buttons->Add(cancel, 0);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(panes, 1, wxEXPAND | wxALL, m);
    top->Add(buttons, 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, m);
    SetSizer(top);
    // 900 x 500 at 96 dpi, wider where the longest label needs it (names
    // take 70 of the grid's 100), but never beyond the screen: on a small
    // one every control stays reachable and a cut label shows whole as its
    // tooltip.
    int names = 0;
    // A page with no rows, such as a master page, still gives the 48-pixel margin from
    // NameColumnWidth.
    for (const std::string& page : optionPageNames()) names = std::max(names, NameColumnWidth(page));
    const wxSize least = top->CalcMin();
    // names * 10 / 7 is the grid width at which names fit in 70 parts of 100. Example: names of
    // 350 give 500 pixels added to the minimum width and the margins.
    const int wanted = least.x + 2 * m + names * 10 / 7;
    const wxRect screen = displayWorkArea(parent ? parent : this);
    // Width is at least 900 scaled pixels, more if wanted, but never beyond the work area. Height
    // is 500 scaled pixels, at most the work-area height less 32 scaled pixels.
    const wxSize size(std::min(std::max(dpiScaled(900), wanted), screen.width),
                      std::min(dpiScaled(500), screen.height - dpiScaled(32)));
    // The minimum never exceeds the chosen size, so a small screen does not force the dialog past
    // its edges.
    SetMinSize(wxSize(std::min(least.x, size.x), std::min(least.y, size.y)));
    SetSize(size);
    centreOnParent(this);
}

UserSettingDialog::~UserSettingDialog() = default;

void UserSettingDialog::LoadPropertyValue(wxPGProperty* property)
{
    // The property's current value, the table's default, is passed along with the name.
    const wxVariant value = loadSettingValue(property->GetName(), property->GetValue());
    // A stored choice that names no label keeps the default shown.
    // Colour properties are enum properties too, with a colour for a value.
    auto* e = dynamic_cast<wxEnumProperty*>(property);
    // Only long values are checked. Colour properties derive from wxEnumProperty but hold a
    // colour, so they skip this check. Example: for a two-label choice, a stored 2 leaves position
    // 0 shown.
    if (e && value.GetType() == "long") {
        const long index = value.GetLong();
        if (index < 0 || index >= static_cast<long>(e->GetChoices().GetCount())) return;
    }
    property->SetValue(value);
}

void UserSettingDialog::AppendSettingRows(wxPropertyGridPage* page, const std::string& pageName)
{
    for (const OptionRow& row : optionRows(pageName)) {
        const wxString label = utf8(row.label), key = utf8(row.key);
        wxPGProperty* p = nullptr;
        switch (row.kind) {
        // continue skips the Append, the load and the editor steps below, which are for setting
        // rows only.
        case OptionKind::Category: page->Append(new wxPropertyCategory(label)); continue;
        case OptionKind::Flag: p = new wxBoolProperty(label, key, row.def != 0); break;
        case OptionKind::Integer: p = new wxIntProperty(label, key, row.def); break;
        case OptionKind::Choice: {
            wxArrayString labels;
            for (const std::string& c : row.choices) labels.Add(utf8(c));
            // An empty value array makes the label positions the values; 0 selects the first
            // label.
            p = new wxEnumProperty(label, key, labels, wxArrayInt(), 0);
            break;
        }
        case OptionKind::Colour: p = new RgbColourProperty(label, key, colourFromSetting(row.def)); break;
        }
        page->Append(p);
        // Shows a check box instead of a choice of true and false.
        if (row.kind == OptionKind::Flag) p->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
        // Loaded after the property is in the grid. A value set by code does not send a changed
        // event, so loaded values are never marked.
        LoadPropertyValue(p);
        // The spin editor needs the extra editors registered in the constructor.
        if (row.kind == OptionKind::Integer) page->SetPropertyEditor(p, wxPGEditor_SpinCtrl);
    }
}

void UserSettingDialog::AppendMasterSlots(wxPropertyGridPage* page, const std::string& pageName)
{
    const MasterPage* master = findMasterPage(pageName);
    // BuildPage calls this for every page; setting pages have no master entry and stop here.
    if (!master) return;
    const std::vector<IBPP::Row> rows = readMasterRows(master->query);
    // Slots are numbered from 1. Example: the check-horse page gets categories "チェック馬1" to
    // "チェック馬10", each with CHECK_UMA_NAME n and CHECK_UMA_COLOUR n filled from the row whose id is
    // n.
    for (int n = 1; n <= master->slots; ++n) {
        const wxString number = wxString::Format("%d", n);
        page->Append(new wxPropertyCategory(utf8(master->category) + number));
        page->Append(new wxStringProperty(utf8(master->nameLabel), utf8(master->namePrefix) + number,
                                          masterRowName(rows, n)));
        if (!master->colourPrefix.empty())
            page->Append(new RgbColourProperty(u8("色"), utf8(master->colourPrefix) + number, masterRowColour(rows, n)));
    }
}

void UserSettingDialog::BuildPage(const wxString& pageName)
{
    // Each name is built at most once, including a build that failed or found no page.
    if (builtPages_.count(pageName)) return;
    // The cursor is captured before the wait cursor is set, so it can be put back afterwards.
    const wxCursor kept = GetCursor();
    SetCursor(wxCursor(wxCURSOR_WAIT));
    const std::string name = pageName.utf8_string();
    const int index = manager_->GetPageByName(pageName);
    if (index != wxNOT_FOUND) {
        wxPropertyGridPage* page = manager_->GetPage(static_cast<unsigned>(index));
        // A failed read leaves the page as far as it came; it is not built again.
        runReportingDbError([&] {
            AppendSettingRows(page, name);
            AppendMasterSlots(page, name);
            // The speed-index page is built with the main page and recorded, so selecting it later
            // only shows it.
            if (name == kMainPageName) {
                wxPropertyGridPage* speed = manager_->AddPage(utf8(kSpeedIdxPageName));
                AppendSettingRows(speed, kSpeedIdxPageName);
                builtPages_.insert(utf8(kSpeedIdxPageName));
            }
        });
    }
    // Recorded even when no page has this name.
    builtPages_.insert(pageName);
    SetCursor(kept);
}

int UserSettingDialog::NameColumnWidth(const std::string& page) const
{
    int widest = 0;
    for (const OptionRow& row : optionRows(page))
        widest = std::max(widest, manager_->GetGrid()->GetTextExtent(utf8(row.label)).x);
    // The 48 scaled pixels leave room for the indent and the splitter beside the longest label.
    return widest + dpiScaled(48);
}

void UserSettingDialog::SelectPage(const wxString& pageName)
{
    BuildPage(pageName);
    const int index = manager_->GetPageByName(pageName);
    if (index == wxNOT_FOUND) return;
    manager_->SelectPage(index);
    wxPropertyGridPage* page = manager_->GetPage(static_cast<unsigned>(index));
    // Names 70 to values 30; where that would cut the page's longest label,
    // the names get what it needs and the values the rest (a value needs
    // less than a long label).
    const int names = NameColumnWidth(pageName.utf8_string()), grid = manager_->GetGrid()->GetClientSize().x;
    // Integer form of names / grid <= 0.7.
    const bool room = names * 10 <= grid * 7;
    page->SetColumnProportion(0, room ? 70 : names);
    page->SetColumnProportion(1, room ? 30 : std::max(dpiScaled(140), grid - names));
    manager_->GetGrid()->ResetColumnSizes(true);
}

void UserSettingDialog::OnTreeSelChanged(wxTreeEvent& event)
{
    // Selection events can carry an invalid item; those are ignored.
    if (event.GetItem().IsOk()) SelectPage(tree_->GetItemText(event.GetItem()));
}

wxString UserSettingDialog::ValidateValue(const wxString& name, long value) const
{
    // An empty string means the value is accepted.
    return optionValidationMessage(name, value).value_or(wxString());
}

void UserSettingDialog::OnPropertyChanging(wxPropertyGridEvent& event)
{
    const wxVariant value = event.GetValue();
    wxString message;
    if (value.GetType() == "long")
        message = ValidateValue(event.GetPropertyName(), value.GetLong());
    else if (value.GetType() == "wxLongLong")  // beyond what a setting holds
        message = optionRangeMessage(event.GetPropertyName());
    // Values of other types (bool, string, colour, choice) are never refused here.
    if (message.empty()) return;
    event.Veto();
    // The message goes through the grid's own error display, which this
    // dialog's grid shows in the program's box.
    event.SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_BEEP | wxPG_VFB_SHOW_MESSAGE);
    event.SetValidationFailureMessage(message);
}

void UserSettingDialog::MarkChanged(wxPGProperty* property)
{
    // Categories are never marked, so MarkedProperties and PageHasMark can rely on the mark alone.
    if (!property || property->IsCategory()) return;
    // Sets both the flag that Save and the page checks read and the grid's own modified state;
    // Save clears both together.
    property->ChangeFlag(kChanged, true);
    property->SetWasModified(true);
}

void UserSettingDialog::OnPropertyChanged(wxPropertyGridEvent& event) { MarkChanged(event.GetProperty()); }

std::vector<wxPGProperty*> UserSettingDialog::MarkedProperties() const
{
    std::vector<wxPGProperty*> marked;
    for (const std::string& name : optionPageNames()) {
        const int index = manager_->GetPageByName(utf8(name));
        if (index == wxNOT_FOUND) continue;
        wxPropertyGridPage* page = manager_->GetPage(static_cast<unsigned>(index));
        // Walks every property, those inside categories too. A page not yet built has none, so
        // only edited, built pages give marks.
        for (wxPropertyGridIterator it = page->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
            if (!(*it)->IsCategory() && (*it)->HasFlag(kChanged)) marked.push_back(*it);
    }
    return marked;
}

bool UserSettingDialog::PageHasMark(const wxString& pageName) const
{
    const int index = manager_->GetPageByName(pageName);
    if (index == wxNOT_FOUND) return false;
    wxPropertyGridPage* page = manager_->GetPage(static_cast<unsigned>(index));
    for (wxPropertyGridIterator it = page->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
        if (!(*it)->IsCategory() && (*it)->HasFlag(kChanged)) return true;
    return false;
}

bool UserSettingDialog::Save()
{
    // Checked before anything is written: declining returns with nothing saved and every mark
    // kept.
    if (PageHasMark(utf8(kFontPageName))) {
        if (!askYesNo(u8("設定変更を反映するには、アプリケーションを閉じる必要があります。よろしいですか？"))) return false;
        // Stays set even if the save below does not complete.
        restartRequired = true;
    }
    const std::vector<wxPGProperty*> marked = MarkedProperties();
    std::vector<OptionValue> values;
    for (wxPGProperty* p : marked) {
        OptionValue v{p->GetName(), p->GetValue(), std::nullopt};
        // A check-list name is sent with the shown colour of the same slot, changed or not.
        // Example: CHECK_UMA_NAME3 takes the value of CHECK_UMA_COLOUR3.
        if (p->GetName().StartsWith("CHECK_UMA_NAME") || p->GetName().StartsWith("CHECK_RACE_NAME")) {
            wxString colourName = p->GetName();
            colourName.Replace("NAME", "COLOUR");
            if (wxPGProperty* c = manager_->GetPropertyByName(colourName)) {
                wxColour shown;
                shown << c->GetValue();
                v.slotColour = shown;
            }
        }
        values.push_back(std::move(v));
    }
    // values matches marked one to one, so the indexes in result.written also index marked.
    const OptionSaveResult result = saveOptionValues(values);
    // What was written is no longer a change; the rest keeps its mark.
    for (size_t i : result.written) {
        marked[i]->ChangeFlag(kChanged, false);
        marked[i]->SetWasModified(false);
    }
    if (!result.completed) {
        // Redraws the grid so the values written lose their bold while the rest keep it.
        manager_->Refresh();
        return false;
    }
    // The modal return value is not read; showUserSettingDialog reads restartRequired.
    if (IsModal()) EndModal(0);
    return true;
}

void UserSettingDialog::OnSave(wxCommandEvent&) { Save(); }

bool UserSettingDialog::InEditor(const wxWindow* window) const
{
    const wxPropertyGrid* grid = manager_->GetGrid();
    // Either editor control may be null; the secondary one is, for example, the button beside a
    // text box.
    for (const wxWindow* editor : {grid->GetEditorControl(), grid->GetEditorControlSecondary()})
        for (const wxWindow* w = window; editor && w; w = w->GetParent())
            if (w == editor) return true;
    return false;
}

// Escape in a value editor ends that edit only; elsewhere it would end the dialog, which drops every
// edit of every page: not without a question.
void UserSettingDialog::OnCharHook(wxKeyEvent& event)
{
    // Other keys, and Escape with a modifier, go on to normal handling.
    if (event.GetKeyCode() != WXK_ESCAPE || event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    // The event object is the window the key went to.
    if (InEditor(dynamic_cast<wxWindow*>(event.GetEventObject()))) {
        // The shown value goes back to the property's, with nothing to commit.
        wxPropertyGrid* grid = manager_->GetGrid();
        // The value is marked unmodified first, so unfocusing does not commit it. RefreshEditor
        // then shows the property's value again.
        grid->EditorsValueWasNotModified();
        grid->RefreshEditor();
        grid->UnfocusEditor();
        return;
    }
    // No Skip here, so the default Escape handling, which would close the dialog, does not run.
    EscapeDialog();
}

bool UserSettingDialog::EscapeDialog()
{
    // Declining returns false and leaves the dialog open with every mark kept.
    if (!MarkedProperties().empty() && !askYesNo(u8("変更した設定は保存されていません。変更を破棄して閉じますか？")))
        return false;
    // The event exists only to reuse OnCancel, which does not read it.
    wxCommandEvent cancel(wxEVT_BUTTON, ID_UserSettingCancel);
    OnCancel(cancel);
    return true;
}

void UserSettingDialog::OnCancel(wxCommandEvent&)
{
    // EndModal when shown through showUserSettingDialog; otherwise Close.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Close();
}

bool showUserSettingDialog(wxWindow* parent)
{
    // No page is built until the tree selects one. restartRequired becomes true only when a
    // font-page change was confirmed for saving.
    UserSettingDialog dialog(parent);
    dialog.ShowModal();
    return dialog.restartRequired;
}

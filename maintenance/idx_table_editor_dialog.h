// The modal editors of the class, level, slow-pace, distance-index and
// pace-standard tables: one dialog over a table description; 保存 publishes
// the copy and writes its file (ending with 4), キャンセル drops it.
#pragma once

#include "idx_table_editor_model.h"

#include <wx/dialog.h>

class wxButton;
class wxFont;
class wxGrid;
class wxGridEvent;
class wxRadioBox;

// The end code of a saved table.
inline constexpr int kIdxEditorSaved = 4;
// The editors' popups end with 4 on their OK button (id 5102); any other end
// is a cancel.
inline constexpr int kIdxPopupOkId = 5102;
inline constexpr int kIdxPopupAccepted = 4;

// What every editor grid shares: its font with bold labels, nothing dragged,
// a label click only clears the selection.
void setupIdxEditorGrid(wxGrid* grid, const wxFont& font);
// Column `col` at its width at 96 dpi (scaled), or wider for its label and
// its widest cell texts in the grid's fonts.
void sizeIdxEditorColumn(wxGrid* grid, int col, const wxString& label, int width, const std::vector<wxString>& widest);
// The radio box "競馬場" of the courses in their list order (kIdxCourses), two columns.
wxRadioBox* makeIdxCourseBox(wxWindow* parent, int id);
// A saved editor ends with kIdxEditorSaved; when its file was not written it
// shows `failed` and stays (the table is published all the same). True when written.
bool finishIdxEditorSave(wxDialog* editor, bool written, const wxString& failed);
// The OK button of a popup, ending it with kIdxPopupAccepted.
wxButton* makeIdxPopupOk(wxDialog* popup, const wxString& label);

class IdxTableEditorDialog : public wxDialog {
public:
    IdxTableEditorDialog(wxWindow* parent, IdxEditorTable table);

    const IdxTableEditorModel& Model() const { return model_; }
    wxGrid* Grid() const { return grid_; }
    wxRadioBox* Sections() const { return sections_; }
    // The section shown (as a 区分 choice would).
    void ShowSection(int section);
    // An entry typed into a cell: refused with the table's message, else stored.
    bool EnterCell(int row, int col, const wxString& text);
    // True when written (the dialog then ends); else the message shows and it stays.
    bool Save();

private:
    void Fill();
    void OnCellChanging(wxGridEvent& event);
    void OnCellChanged(wxGridEvent& event);

    IdxTableEditorModel model_;
    wxGrid* grid_ = nullptr;
    wxRadioBox* sections_ = nullptr;
};

class ClassIdxInputDialog : public IdxTableEditorDialog {
public:
    explicit ClassIdxInputDialog(wxWindow* parent) : IdxTableEditorDialog(parent, classIdxEditorTable()) {}
};
class LevelIdxInputDialog : public IdxTableEditorDialog {
public:
    explicit LevelIdxInputDialog(wxWindow* parent) : IdxTableEditorDialog(parent, levelIdxEditorTable()) {}
};
class SlowPaceCheckInputDialog : public IdxTableEditorDialog {
public:
    explicit SlowPaceCheckInputDialog(wxWindow* parent) : IdxTableEditorDialog(parent, slowPaceEditorTable()) {}
};
class KyoriIdxInputDialog : public IdxTableEditorDialog {
public:
    explicit KyoriIdxInputDialog(wxWindow* parent) : IdxTableEditorDialog(parent, kyoriIdxEditorTable()) {}
};
class StdPaceIdxInputDialog : public IdxTableEditorDialog {
public:
    explicit StdPaceIdxInputDialog(wxWindow* parent) : IdxTableEditorDialog(parent, stdPaceEditorTable()) {}
};

// Shows the editor modally.
template <class Dialog>
void showIdxTableEditor(wxWindow* parent)
{
    Dialog dialog(parent);
    dialog.ShowModal();
}

// The modal editors of the class, level, slow-pace, distance-index and
// pace-standard tables: one dialog over a table description; 保存 publishes
// the copy and writes its file (ending with 4), キャンセル drops it.
#pragma once

#include "idx_table_editor_model.h"

#include <wx/dialog.h>

class wxGrid;
class wxGridEvent;
class wxRadioBox;

// The end code of a saved table.
inline constexpr int kIdxEditorSaved = 4;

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

/*
 * Edits one index table given as a description, in a dialog with an optional section radio box, a
 * grid and save/cancel buttons. Every entry is checked twice: OnCellChanging vetoes a text the
 * table refuses, then OnCellChanged passes it to the model. After any accepted edit or section
 * change the whole grid is filled again from the model's cell texts. Save hands the model's result
 * to finishIdxEditorSave. The free functions set up grids, columns, course boxes, save endings and
 * OK buttons for this and the other index editors.
 */
#include "idx_table_editor_dialog.h"

#include "baba_idx_select_model.h"
#include "message_service.h"
#include "text_convert.h"
#include "ui_style.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

IdxTableEditorDialog::IdxTableEditorDialog(wxWindow* parent, IdxEditorTable table)
    : wxDialog(parent, wxID_ANY, table.title), model_(std::move(table))
{
    const wxFont font = createDefaultFont(false);
    SetFont(font);
    const double scale = getDpiScale();
    const IdxEditorTable& t = model_.Table();

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The radio box is made only when the table has sections; sections_ stays null otherwise.
    if (!t.sections.empty()) {
        sections_ = new wxRadioBox(this, wxID_ANY, u8("区分"), wxDefaultPosition, wxDefaultSize,
                                   static_cast<int>(t.sections.size()), t.sections.data(), 1, wxRA_SPECIFY_COLS);
        // The event's int is the index of the chosen section.
        sections_->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent& e) { ShowSection(e.GetInt()); });
        row->Add(sections_, 0, wxALL, 5);
    }
    grid_ = new wxGrid(this, wxID_ANY);
    grid_->CreateGrid(model_.Rows(), model_.Cols());
    setupIdxEditorGrid(grid_, font);
    grid_->SetDefaultCellBackgroundColour(GetBackgroundColour());
    // No label is cut, whatever the font: a width grows to its text.
    wxClientDC dc(grid_);
    dc.SetFont(font.Bold());
    const int pad = static_cast<int>(10 * scale);
    // At a scale of 1.25 the label column is at least 100 pixels, or wider when the longest bold
    // label plus padding needs more.
    int rowLabelWidth = static_cast<int>(80 * scale);
    for (int r = 0; r < model_.Rows(); ++r) {
        grid_->SetRowLabelValue(r, t.rowLabels[static_cast<size_t>(r)]);
        rowLabelWidth = std::max(rowLabelWidth, dc.GetTextExtent(t.rowLabels[static_cast<size_t>(r)]).x + pad);
    }
    grid_->SetRowLabelSize(rowLabelWidth);
    for (int c = 0; c < model_.Cols(); ++c)
        sizeIdxEditorColumn(grid_, c, t.colLabels[static_cast<size_t>(c)], t.colWidth, t.widestTexts);
    // CHANGING runs before the cell takes the text, and a veto keeps the old value; CHANGED then
    // stores the text through EnterCell.
    grid_->Bind(wxEVT_GRID_CELL_CHANGING, &IdxTableEditorDialog::OnCellChanging, this);
    grid_->Bind(wxEVT_GRID_CELL_CHANGED, &IdxTableEditorDialog::OnCellChanged, this);
    // Long distance lists scroll.
    grid_->SetMaxSize(wxSize(-1, static_cast<int>(520 * scale)));
    row->Add(grid_, 1, wxALL | wxEXPAND, 5);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* save = new wxButton(this, wxID_SAVE, u8("保存(&S)"));
    auto* cancel = new wxButton(this, wxID_CANCEL, u8("キャンセル(&C)"));
    const int width = static_cast<int>(80 * scale);
    for (wxButton* b : {save, cancel}) b->SetMinSize(wxSize(std::max(width, b->GetBestSize().x), -1));
    buttons->Add(save, 0, wxBOTTOM, 6);
    buttons->Add(cancel);
    row->Add(buttons, 0, wxALL, 5);
    save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); });

    // Filled before SetSizerAndFit, so the dialog fits its final contents.
    Fill();
    SetSizerAndFit(row);
}

void IdxTableEditorDialog::Fill()
{
    for (int r = 0; r < model_.Rows(); ++r)
        for (int c = 0; c < model_.Cols(); ++c) {
            grid_->SetCellBackgroundColour(r, c, *wxWHITE);
            grid_->SetCellAlignment(r, c, wxALIGN_RIGHT, wxALIGN_CENTER);
            // Each cell shows the model's text, not what was typed.
            grid_->SetCellValue(r, c, model_.CellText(r, c));
        }
    grid_->ForceRefresh();
}

void IdxTableEditorDialog::ShowSection(int section)
{
    model_.SetSection(section);
    // Keeps the radio box in step when a section is chosen from code, and leaves it alone when the
    // box itself raised the change.
    if (sections_ && sections_->GetSelection() != section) sections_->SetSelection(section);
    Fill();
}

bool IdxTableEditorDialog::EnterCell(int row, int col, const wxString& text)
{
    // The model can refuse a text that passed the accept check; the cell is not refilled then.
    if (!model_.Edit(row, col, text)) {
        showMessage(model_.Table().rejection);
        return false;
    }
    // Refilling the whole grid shows the model's value in place of the typed text.
    Fill();
    return true;
}

void IdxTableEditorDialog::OnCellChanging(wxGridEvent& event)
{
    // A text accepted here goes on to CHANGED; a refused one shows the table's message and is
    // vetoed.
    if (model_.Table().accept(event.GetString())) return;
    showMessage(model_.Table().rejection);
    event.Veto();
}

void IdxTableEditorDialog::OnCellChanged(wxGridEvent& event)
{
    EnterCell(event.GetRow(), event.GetCol(), grid_->GetCellValue(event.GetRow(), event.GetCol()));
}

bool IdxTableEditorDialog::Save() { return finishIdxEditorSave(this, model_.Save(), model_.Table().saveFailed); }

void setupIdxEditorGrid(wxGrid* grid, const wxFont& font)
{
    grid->SetLabelFont(font.Bold());
    grid->SetDefaultCellFont(font);
    grid->DisableDragColSize();
    grid->DisableDragRowSize();
    grid->DisableDragGridSize();
    grid->DisableDragColMove();
    // A label click selects nothing.
    grid->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [grid](wxGridEvent&) { grid->ClearSelection(); });
}

void sizeIdxEditorColumn(wxGrid* grid, int col, const wxString& label, int width, const std::vector<wxString>& widest)
{
    const double scale = getDpiScale();
    const int pad = static_cast<int>(10 * scale);
    wxClientDC dc(grid);
    dc.SetFont(grid->GetLabelFont());
    // A width of 50 at scale 1.5 gives 75 pixels, unless the label in the label font or a widest
    // text in the cell font, plus padding, needs more.
    int w = std::max(static_cast<int>(width * scale), dc.GetTextExtent(label).x + pad);
    dc.SetFont(grid->GetDefaultCellFont());
    for (const wxString& text : widest) w = std::max(w, dc.GetTextExtent(text).x + pad);
    grid->SetColLabelValue(col, label);
    grid->SetColSize(col, w);
}

wxRadioBox* makeIdxCourseBox(wxWindow* parent, int id)
{
    // The array's size comes from kIdxCourses, so the names always match the course list.
    wxString names[std::size(kIdxCourses)];
    for (size_t i = 0; i < std::size(kIdxCourses); ++i) names[i] = u8(kIdxCourses[i].name);
    return new wxRadioBox(parent, id, u8("競馬場"), wxDefaultPosition, wxDefaultSize,
                          static_cast<int>(std::size(kIdxCourses)), names, 2, wxRA_SPECIFY_COLS);
}

bool finishIdxEditorSave(wxDialog* editor, bool written, const wxString& failed)
{
    if (!written) {
        // The table is published; the file stays as it was until a later save.
        showMessage(failed);
        return false;
    }
    // A modal editor ends with kIdxEditorSaved for its caller; a modeless one just closes.
    if (editor->IsModal())
        editor->EndModal(kIdxEditorSaved);
    else
        editor->Close();
    return true;
}

wxButton* makeIdxPopupOk(wxDialog* popup, const wxString& label)
{
    auto* ok = new wxButton(popup, kIdxPopupOkId, label);
    ok->Bind(wxEVT_BUTTON, [popup](wxCommandEvent&) {
        // A popup shown without ShowModal does nothing on this button.
        if (popup->IsModal()) popup->EndModal(kIdxPopupAccepted);
    });
    return ok;
}

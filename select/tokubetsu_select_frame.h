// The special-entry race list "特別登録馬": one column per course, one card
// per coming special race; a double click opens the race's special-entry
// card. Read once when opened; at most one exists ("TokubetsuSelectFrame").
#pragma once

#include "mdi_child.h"
#include "tokubetsu_select_model.h"

#include <wx/grid.h>

class wxToolBar;

enum TokubetsuSelectId { ID_TokubetsuIkkatsu = 600 };

class TokubetsuSelectFrame : public MDIChildEx {
public:
    TokubetsuSelectFrame(MDIParentEx* parent, TokubetsuRaces races);

    // What a double click on the cell does.
    void OpenCell(int row, int col);
    // The grid fills the window below the toolbar; its columns share its width.
    void LayoutToolBar() override;
    // The narrowest column whose cards all show whole.
    int LeastColumnWidth() const { return leastColumn_; }

    wxGrid* Grid() const { return grid_; }
    wxToolBar* Toolbar() const { return toolbar_; }
    const TokubetsuRaces& Races() const { return races_; }

    class RaceSelectGridCellRenderer;

private:
    void OnGridLeftDblClick(wxGridEvent& event);
    // The columns share the width the cells have without a sideways bar.
    void ShareColumns();

    wxToolBar* toolbar_ = nullptr;
    wxGrid* grid_ = nullptr;
    TokubetsuRaces races_;
    int leastColumn_ = 0;

    wxDECLARE_EVENT_TABLE();
};

// One race drawn as a small card.
class TokubetsuSelectFrame::RaceSelectGridCellRenderer : public wxGridCellStringRenderer {
public:
    RaceSelectGridCellRenderer(IBPP::Row row, double scale) : row_(std::move(row)), scale_(scale) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxSize GetPreferredSize() const;
    // The narrowest cell that shows the card whole in the dc's font: the
    // name clear of the distance box, the nominations inside the cell.
    int LeastWidth(wxDC& dc) const;
    wxGridCellRenderer* Clone() const override { return new RaceSelectGridCellRenderer(row_, scale_); }

private:
    IBPP::Row row_;
    double scale_;
};

// The cell background of column c: three pale colours in turn.
wxColour tokubetsuColumnColour(int col);

// Activates the list, or reads it and creates it; nullptr when the list
// could not be read (the error has been shown).
TokubetsuSelectFrame* openTokubetsuSelectFrame(MDIParentEx* parent);

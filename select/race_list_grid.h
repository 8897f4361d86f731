// The two race lists of a meeting day: the grid of race numbers by course,
// whose race cells are small cards drawn by RaceSelectGridCellRenderer, and
// the table by post time.
#pragma once

#include "race_select_model.h"

#include <memory>
#include <vector>

#include <wx/grid.h>

// The scale of every size on the race lists: the screen's, times 1.36 with
// the large font setting ("FontDenmaSelect").
double raceListScale();

// Draws one race as a card in the race column of a course.
class RaceSelectGridCellRenderer : public wxGridCellStringRenderer {
public:
    RaceSelectGridCellRenderer(std::shared_ptr<const RaceSelectRace> race, double scale)
        : race_(std::move(race)), scale_(scale)
    {
    }
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxGridCellRenderer* Clone() const override { return new RaceSelectGridCellRenderer(race_, scale_); }
    // The card's size before scaling.
    wxSize GetPreferredSize() const { return {240, 36}; }
    const RaceSelectRace& Race() const { return *race_; }

private:
    std::shared_ptr<const RaceSelectRace> race_;
    double scale_;
};

// Background colours of the race columns of the first three courses, of the
// results column, and of a changed post time.
wxColour raceColumnColour(size_t placeIndex);
extern const wxColour kResultColumnColour;
extern const wxColour kChangedPostTimeColour;

// A grid of the race lists: read-only, nothing dragged, white cells, bold
// labels, a click on a column label only clears the selection.
void setupRaceListGrid(wxGrid& grid, int rowLabelWidth);

// Page 0: three columns per course ("印", the course's card column, "結果"),
// 12 rows by race number; courses after the third keep empty columns.
void fillRaceGrid(wxGrid& grid, const RaceDay& day, const std::vector<DayCheckRace>& checks, double scale);
// Page 1: one row per race in the order given.
void fillTimeGrid(wxGrid& grid, const std::vector<RaceSelectRace>& races, const std::vector<DayCheckRace>& checks,
                  double scale);

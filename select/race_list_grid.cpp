/*
 * Fills the two race lists of a meeting day and draws their race cards. setupRaceListGrid prepares
 * an empty read-only grid once. fillRaceGrid lays races out as three columns per course by race
 * number, giving each race cell a RaceSelectGridCellRenderer that holds its own copy of the race.
 * fillTimeGrid rebuilds an eight-column table with one row per race. Both mark checked races
 * through markCheck, scale every size by the caller's factor, and end by widening columns to their
 * texts and refreshing.
 */
#include "race_list_grid.h"

#include "font_lookup.h"
#include "grid_text_fit.h"
#include "jvcode.h"
#include "setting_colours.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <cmath>

#include <wx/dc.h>
#include <wx/pen.h>

// Pink is the background of a course's "結果" cell wherever that course has a race; yellow marks a
// post time flagged as changed in the time table.
const wxColour kResultColumnColour(255, 192, 192);
const wxColour kChangedPostTimeColour(255, 255, 0);

namespace {

// One row per race number 1 to 12, so race r+1 sits in row r.
constexpr int kRaceRows = 12;

// Truncates toward zero, so scaled sizes round down: 34 at scale 1.36 is 46.24, giving 46 pixels.
int px(double v) { return static_cast<int>(v); }

// Only track categories 1, 2 and 10 get a badge brush of their own. Any other keeps the black
// brush and pen left from the race number square, so its badge is drawn black.
bool hasSurfaceColour(const JVCodeTrackRecord& t)
{
    return t.track_category == 1 || t.track_category == 2 || t.track_category == 10;
}

// A null check leaves the cell untouched; otherwise the cell takes the list's colour and its name,
// centred.
void markCheck(wxGrid& grid, int row, int col, const DayCheckRace* check)
{
    if (!check) return;
    grid.SetCellBackgroundColour(row, col, colourFromSetting(check->colour));
    grid.SetCellAlignment(row, col, wxALIGN_CENTRE, wxALIGN_CENTRE);
    grid.SetCellValue(row, col, check->name);
}

}  // namespace

double raceListScale() { return getUiScale(getUserSettingLong("FontDenmaSelect", 0) != 0); }

// Courses past the third get white, matching fillRaceGrid, which fills rows only for the first
// three.
wxColour raceColumnColour(size_t placeIndex)
{
    static const wxColour colours[] = {{192, 255, 255}, {192, 255, 192}, {192, 192, 255}};
    return placeIndex < 3 ? colours[placeIndex] : *wxWHITE;
}

void RaceSelectGridCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row,
                                      int col, bool isSelected)
{
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    if (col % 3 != 1) return;
    const RaceSelectRace& race = *race_;
    const double s = scale_;
    const wxFont f0 = dc.GetFont();
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(rect.x + 1, rect.y + 1, px(34 * s), px(34 * s));

    // Race number, white on the black square.
    const double p1 = std::lround(f0.GetFractionalPointSize() * 1.2);
    const double p2 = std::lround(p1 * 1.2);
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(lookupFont(u8("ＭＳ ゴシック"), p2, true));
    const wxString number = wxString::Format("%d", race.racenum);
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(number, &w, &h);
    dc.DrawText(number, px((34 * s - w) * 0.5 + rect.x), px((34 * s - h) * 0.5 + rect.y + 2));

    // Race name with its grade.
    const double x = 38 * s + rect.x;
    dc.SetFont(f0);
    dc.SetTextForeground(*wxBLACK);
    const wxString name = u8(race.rn10) + gradeSuffix(race.grade);
    // Graded races show bold, red for grade "A" and dark blue for any other graded code. Font and
    // colour are reset right after, so later texts start from the cell font in black.
    if (isJuushouGrade(race.grade)) {
        dc.SetFont(f0.Bold());
        dc.SetTextForeground(race.grade == "A" ? wxColour(255, 0, 0) : wxColour(0, 0, 216));
    }
    dc.DrawText(name, px(x), rect.y + 2);
    dc.SetFont(f0);
    dc.SetTextForeground(*wxBLACK);

    // Surface badge with track and distance.
    const JVCodeTrackRecord track = getJVCodeTrack(race.track);
    if (hasSurfaceColour(track)) {
        dc.SetBrush(wxBrush(getTrackBackColour(track)));
        dc.SetPen(*wxTRANSPARENT_PEN);
    }
    // The badge is 49 scaled pixels wide and ends one pixel inside the cell's right edge; its text
    // is centred in the right 46 of them.
    const double right = rect.x + rect.width - 1;
    dc.DrawRectangle(px(right - 49 * s), rect.y + 1, px(49 * s), px(18 * s));
    const wxString trackLabel = trackText(race);
    dc.GetTextExtent(trackLabel, &w, &h);
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText(trackLabel, px(right - 46 * s + (46 * s - w) * 0.5), rect.y + 2);
    dc.SetTextForeground(*wxBLACK);

    // Second line: condition, field size, post time.
    const double y2 = 20 * s + rect.y;
    dc.DrawText(conditionText(race), px(x), px(y2));
    const wxString field = wxString::Format(u8("%d頭"), race.tourokuTousuu);
    dc.GetTextExtent(field, &w, &h);
    // The field size ends 146 scaled pixels right of the name's start, and the post time ends 3
    // pixels inside the cell edge, so both read right-aligned.
    dc.DrawText(field, px(146 * s + x - w), px(y2));
    const wxString post = postTimeText(race.hassou);
    dc.GetTextExtent(post, &w, &h);
    dc.DrawText(post, rect.x + rect.width - w - 3, px(y2));
}

void setupRaceListGrid(wxGrid& grid, int rowLabelWidth)
{
    grid.SetTable(new wxGridStringTable(0, 0), true, wxGrid::wxGridSelectCells);
    grid.SetLabelFont(grid.GetFont().Bold());
    grid.EnableEditing(false);
    grid.DisableDragColSize();
    grid.DisableDragRowSize();
    grid.DisableDragColMove();
    grid.DisableDragGridSize();
    grid.SetRowLabelSize(rowLabelWidth);
    grid.SetDefaultCellBackgroundColour(*wxWHITE);
    // A click on a column label or the corner (row -1) only clears the selection and is not passed
    // on, so a whole column is never selected. Row label clicks keep the default handling.
    grid.Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [&grid](wxGridEvent& event) {
        if (event.GetRow() < 0) grid.ClearSelection();
        else event.Skip();
    });
}

void fillRaceGrid(wxGrid& grid, const RaceDay& day, const std::vector<DayCheckRace>& checks, double s)
{
    // ClearGrid empties values, but the column count only ever grows here, so columns left from a
    // day with more courses stay.
    grid.ClearGrid();
    const int cols = static_cast<int>(3 * day.places.size());
    if (grid.GetNumberCols() < cols) grid.AppendCols(cols - grid.GetNumberCols());
    for (size_t k = 0; k < day.places.size(); ++k) {
        const int c = static_cast<int>(3 * k);
        // at() throws when a listed course has no race vector.
        const auto& races = day.placeRaces.at(day.places[k]);
        grid.SetColLabelValue(c, u8("印"));
        grid.SetColLabelValue(c + 1, races.empty() ? wxString() : courseColumnLabel(races.front()));
        grid.SetColLabelValue(c + 2, u8("結果"));
        grid.SetColSize(c, px(40 * s));
        grid.SetColSize(c + 1, px(240 * s));
        grid.SetColSize(c + 2, px(40 * s));
    }
    if (grid.GetNumberRows() < kRaceRows) grid.AppendRows(kRaceRows - grid.GetNumberRows());
    for (int r = 0; r < kRaceRows; ++r) grid.SetRowSize(r, px(36 * s));
    for (int r = 0; r < kRaceRows; ++r) {
        // Columns are sized for every course, but rows are filled only for the first three. The
        // mark cell is reset to white first, so a race no longer checked loses its old colour.
        for (size_t k = 0; k < day.places.size() && k < 3; ++k) {
            const int c = static_cast<int>(3 * k);
            const RaceSelectRace* race = raceOfNumber(day, k, r + 1);
            grid.SetCellBackgroundColour(r, c, *wxWHITE);
            if (race) markCheck(grid, r, c, checkRaceOf(checks, race->racecode));
            // The first course's card column is coloured on every row; the others are coloured
            // only where a race exists.
            if (k == 0 || race) grid.SetCellBackgroundColour(r, c + 1, raceColumnColour(k));
            if (race)
                grid.SetCellRenderer(
                    r, c + 1, new RaceSelectGridCellRenderer(std::make_shared<const RaceSelectRace>(*race), s));
            if (!race) continue;
            grid.SetCellBackgroundColour(r, c + 2, kResultColumnColour);
            if (hasResults(*race)) {
                grid.SetCellAlignment(r, c + 2, wxALIGN_CENTRE, wxALIGN_CENTRE);
                grid.SetCellValue(r, c + 2, u8("結果"));
            }
        }
    }
    // A check list's name is as wide as the user made it.
    widenColumnsToTexts(grid);
    grid.ForceRefresh();
}

void fillTimeGrid(wxGrid& grid, const std::vector<RaceSelectRace>& races, const std::vector<DayCheckRace>& checks,
                  double s)
{
    // Unlike fillRaceGrid, everything is removed first, so the table has exactly eight columns and
    // one row per race, with row r being races[r].
    if (grid.GetNumberRows() > 0) grid.DeleteRows(0, grid.GetNumberRows());
    if (grid.GetNumberCols() > 0) grid.DeleteCols(0, grid.GetNumberCols());
    grid.AppendCols(8);
    struct Column {
        const char* label;
        int width;
    };
    static const Column columns[8] = {{"印", 40},        {"発走", 40},       {"場所", 40}, {"R", 20},
                                      {"レース名", 130}, {"条件", 130},      {"距離", 60}, {"頭数", 40}};
    for (int c = 0; c < 8; ++c) {
        grid.SetColLabelValue(c, u8(columns[c].label));
        grid.SetColSize(c, px(columns[c].width * s));
    }
    for (const RaceSelectRace& race : races) {
        const int r = grid.GetNumberRows();
        grid.AppendRows(1);
        markCheck(grid, r, 0, checkRaceOf(checks, race.racecode));
        grid.SetCellValue(r, 1, postTimeText(race.hassou));
        grid.SetCellAlignment(r, 1, wxALIGN_RIGHT, wxALIGN_CENTRE);
        if (race.bcHassou) grid.SetCellBackgroundColour(r, 1, kChangedPostTimeColour);
        grid.SetCellValue(r, 2, placeName(race.place));
        grid.SetCellAlignment(r, 2, wxALIGN_CENTRE, wxALIGN_CENTRE);
        grid.SetCellValue(r, 3, wxString::Format("%d", race.racenum));
        grid.SetCellAlignment(r, 3, wxALIGN_RIGHT, wxALIGN_CENTRE);
        grid.SetCellValue(r, 4, u8(race.rn10));
        grid.SetCellValue(r, 5, conditionText(race));
        const JVCodeTrackRecord track = getJVCodeTrack(race.track);
        grid.SetCellValue(r, 6, trackText(race) + "m");
        grid.SetCellAlignment(r, 6, wxALIGN_CENTRE, wxALIGN_CENTRE);
        // A surface without its own colour keeps black on white.
        grid.SetCellTextColour(r, 6, getTrackTextColour(track));
        grid.SetCellBackgroundColour(r, 6, getTrackBackColour(track));
        grid.SetCellValue(r, 7, wxString::Format(u8("%d頭"), race.tourokuTousuu));
        grid.SetCellAlignment(r, 7, wxALIGN_RIGHT, wxALIGN_CENTRE);
    }
    widenColumnsToTexts(grid);
    grid.ForceRefresh();
}

// The standard-time editor without a display: a private copy of the
// standard-time table, the periods of the chosen course as the period list
// shows them (newest first), the two grids' rows and every command of the
// editor with its input as arguments. A command that is refused returns its
// message; an empty text means done (or nothing to do).
#pragma once

#include "idx_tables.h"

#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

// The grids' fixed number of rows per surface.
inline constexpr int kKijunGridRows = 15;

// The entry form of a time: minutes x 1000 + tenths within the minute.
// Accepted: a whole decimal number v, 0 <= v <= 9999, v mod 1000 < 600.
bool acceptKijunTimeText(const wxString& text);
inline constexpr const char* kKijunTimeRefused =
    "基準タイム・上がり基準タイムの入力値が不正です。\n正しい入力例:  2.12.1 (2分12秒1) → 2121";
// Tenths of a second of an accepted entry.
int32_t parseKijunTimeText(const wxString& text);
// "%01d%03d" of the entry form (341 tenths: "0341").
wxString formatKijunTime(int32_t tenths);
// "%dm" and "外" for the outer course.
wxString kijunDistanceText(const KijunTimeRecord& record);

// One grid row: 距離, 基準, 上がり.
struct KijunTimeGridRow {
    wxString distance, time, last3f;
};

class KijunTimeInputModel {
public:
    // A copy of the published table.
    KijunTimeInputModel();
    explicit KijunTimeInputModel(KijunTimeTable copy);

    const KijunTimeTable& Copy() const { return copy_; }
    const std::string& Place() const { return place_; }
    // The course chosen: its periods listed newest first, the newest selected.
    void SelectPlace(const std::string& code);
    const std::vector<wxString>& PeriodEntries() const { return entries_; }
    // -1: none.
    int SelectedEntry() const { return selected_; }
    void SelectEntry(int entry);
    // The period of the selected entry; nullptr when none.
    const KijunTimePeriod* SelectedPeriod() const;

    // Up to 15 rows of the surface (0 turf, 1 dirt) of the selected period;
    // empty without a selected period.
    std::vector<KijunTimeGridRow> GridRows(int surface) const;
    // Whether grid cell (row, col) of the surface may be edited: a time column
    // of a row that shows a distance.
    bool Editable(int surface, int row, int col) const;
    // A time typed into column 1 (基準) or 2 (上がり); false when refused.
    bool EditTime(int surface, int row, int col, const wxString& text);

    wxString AddPeriod(const IBPP::Date& start);
    // Whether the selected period's start may be changed (refusal text, or empty).
    wxString ChangePeriodRefusal() const;
    // Moves the selected period to `start`, to its place in date order; it stays selected.
    wxString ChangePeriod(const IBPP::Date& start);
    wxString DeletePeriodRefusal() const;
    // Removes the selected period (the newest is selected afterwards).
    void DeletePeriod();
    wxString AddDistance(int surface, int distance, int course);
    wxString DeleteDistance(int surface, int distance, int course);

    // Publishes the copy and writes QelKijun.dat; false when not written
    // (the published table keeps the edits).
    bool Save() const;

private:
    std::vector<KijunTimePeriod>& Periods() { return copy_[place_]; }
    const std::vector<KijunTimePeriod>* PeriodsOf() const;
    // The row of the selected period that grid row `row` of the surface shows.
    KijunTimeRecord* RowAt(int surface, int row);
    void Rebuild(std::optional<size_t> select);

    KijunTimeTable copy_;
    std::string place_;
    std::vector<wxString> entries_;
    int selected_ = -1;
};

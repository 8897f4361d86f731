// The track-index editor without a display: a private copy of the
// track-index table, the days of one course and year that the grid shows, and
// the editor's commands with their input as arguments.
#pragma once

#include "idx_tables.h"

#include <string>
#include <vector>

#include <wx/string.h>

// The first year of the year lists.
inline constexpr int kIdxFirstYear = 1986;

// A day value typed: a whole number from -999 to 9999 other than 999 is kept
// (the file holds that); anything else (999, empty, out of range) is 999, a
// provisional track.
int32_t parseBabaDayValueText(const wxString& text);

// One grid row: 日付, 芝, ダート, 仮馬場.
struct BabaIdxGridRow {
    wxString date, siba, dirt, kari;
};

class BabaIdxInputModel {
public:
    // A copy of the published table.
    BabaIdxInputModel();
    explicit BabaIdxInputModel(BabaIdxTable copy);

    const BabaIdxTable& Copy() const { return copy_; }
    // The days of a course and year, in date order.
    void Select(const std::string& place, int year);
    const std::string& Place() const { return place_; }
    int Year() const { return year_; }
    int Rows() const { return static_cast<int>(shown_.size()); }
    const BabaIdxRecord& Record(int row) const { return copy_[shown_.at(static_cast<size_t>(row))]; }
    BabaIdxGridRow GridRow(int row) const;

    // Column 1 (芝) or 2 (ダート) of a shown row.
    void SetDayValue(int row, int col, const wxString& text);
    void SetRaceValues(int row, const std::array<int32_t, 12>& values);
    // A new day of the shown course (0 on both surfaces, every race 999);
    // the refusal text when the day is there already.
    wxString AddMeeting(const IBPP::Date& day);
    // "%04d年%d月%d日%sの馬場指数を削除してもよろしいですか？"
    wxString DeleteQuestion(int row) const;
    void DeleteMeeting(int row);

    // Publishes the copy and writes QelBaba.dat; false when not written.
    bool Save() const;

private:
    BabaIdxTable copy_;
    std::string place_;
    int year_ = 0;
    std::vector<size_t> shown_;  // positions in copy_
};

// The index table editors without a display: one description per table
// (class, level, slow pace, distance index, pace standard) over a private
// copy of it, and the model the editor dialog drives. A cell takes text; the
// accept rule refuses it with the table's message, or it is stored.
#pragma once

#include "idx_tables.h"

#include <functional>
#include <vector>

#include <wx/string.h>

// The values the cells of an index table hold, 999 being the blank: the
// four-character fields of the track-index, class, level and slow-pace
// files hold -999 to 9999 ("%4d" writes -999 to -100 and 1000 to 9999
// without the blank before them), the pace standard's three-character ones
// -99 to 999.
struct IdxCellRange {
    int32_t min = 0;
    int32_t max = 0;
};
inline constexpr IdxCellRange kIdxFourCharCells{-999, 9999};
inline constexpr IdxCellRange kIdxThreeCharCells{-99, 999};

struct IdxEditorTable {
    wxString title;
    std::vector<wxString> sections;  // the 区分 choices; empty: one table
    std::vector<wxString> rowLabels;
    std::vector<wxString> colLabels;
    int colWidth = 60;  // 96 dpi
    std::vector<wxString> widestTexts;  // a column is never narrower than these
    wxString rejection;   // an entry refused
    wxString saveFailed;  // the file could not be written
    std::function<bool(const wxString&)> accept;
    std::function<int32_t(const wxString&)> parse;
    std::function<wxString(int32_t)> format;
    std::function<int32_t(int section, int row, int col)> get;
    std::function<void(int section, int row, int col, int32_t value)> set;
    // Publishes the copy and writes its file; false when the file was not written.
    std::function<bool()> save;
};

// Each copies its table from the published set.
IdxEditorTable classIdxEditorTable();
IdxEditorTable levelIdxEditorTable();
IdxEditorTable slowPaceEditorTable();
IdxEditorTable kyoriIdxEditorTable();
IdxEditorTable stdPaceEditorTable();

// A value of its own: in the range and not the blank 999.
bool idxOwnValue(int32_t value, IdxCellRange range = kIdxFourCharCells);
// "%d" of a value of its own, else `blank`.
wxString idxValueText(int32_t value, IdxCellRange range = kIdxFourCharCells, const wxString& blank = wxString());
// Empty, or a whole decimal integer of the range.
bool acceptIdxCellText(const wxString& text, IdxCellRange range = kIdxFourCharCells);
// Empty or no integer: 999.
int32_t parseIdxCellText(const wxString& text);
// "<what>は<min>から<max>までの数値、または空白を入力してください"
wxString idxCellRejection(const wxString& what, IdxCellRange range = kIdxFourCharCells);
// The widest texts of the range's values.
std::vector<wxString> idxCellWidestTexts(IdxCellRange range = kIdxFourCharCells);
// A whole decimal number from 0.1 to 10.0.
bool acceptKyoriIdxText(const wxString& text);
// Tenths, cut toward zero.
int32_t parseKyoriIdxText(const wxString& text);

class IdxTableEditorModel {
public:
    explicit IdxTableEditorModel(IdxEditorTable table) : table_(std::move(table)) {}

    const IdxEditorTable& Table() const { return table_; }
    int Rows() const { return static_cast<int>(table_.rowLabels.size()); }
    int Cols() const { return static_cast<int>(table_.colLabels.size()); }
    int Section() const { return section_; }
    void SetSection(int section) { section_ = section; }
    wxString CellText(int row, int col) const;
    int32_t Value(int row, int col) const { return table_.get(section_, row, col); }
    // False (nothing changes) when the text is refused.
    bool Edit(int row, int col, const wxString& text);
    bool Save() const { return table_.save(); }

private:
    IdxEditorTable table_;
    int section_ = 0;
};

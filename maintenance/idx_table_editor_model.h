// The index table editors without a display: one description per table
// (class, level, slow pace, distance index, pace standard) over a private
// copy of it, and the model the editor dialog drives. A cell takes text; the
// accept rule refuses it with the table's message, or it is stored.
#pragma once

#include "idx_tables.h"

#include <functional>
#include <vector>

#include <wx/string.h>

struct IdxEditorTable {
    wxString title;
    std::vector<wxString> sections;  // the 区分 choices; empty: one table
    std::vector<wxString> rowLabels;
    std::vector<wxString> colLabels;
    int colWidth = 60;  // 96 dpi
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

// "%d" of a value of its own (-99 to 998), else `blank`.
wxString idxValueText(int32_t value, const wxString& blank = wxString());
// Empty, or a whole decimal integer from -99 to 999.
bool acceptIdxCellText(const wxString& text);
// Empty or no integer: 999.
int32_t parseIdxCellText(const wxString& text);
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

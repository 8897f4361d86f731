/*
 * Holds an editable copy of the whole track-index table and, for one year and course, the list of
 * matching positions in it, in table order. The dialog's grid rows index into that list. Each edit
 * writes into the copy. AddMeeting and DeleteMeeting change the copy and rebuild the list through
 * Select, because positions in the copy shift. Nothing reaches the published table until Save
 * replaces it and writes the file.
 */
#include "baba_idx_input_model.h"

#include "idx_files.h"
#include "idx_table_editor_model.h"
#include "jvcode.h"
#include "text_convert.h"

#include <algorithm>

namespace {

// std::stoi throws when the slice starts with no digits, so keys must be in
// date-digits-plus-course form.
int keyNumber(const std::string& key, size_t pos, size_t len) { return std::stoi(key.substr(pos, len)); }

}  // namespace

int32_t parseBabaDayValueText(const wxString& text)
{
    long v = 0;
    // Text that is not a whole base-10 number, does not fit int32_t or fails idxOwnValue becomes
    // the blank cell value.
    if (!text.ToLong(&v, 10) || v != static_cast<int32_t>(v) || !idxOwnValue(static_cast<int32_t>(v))) return kBlankIdxCell;
    return static_cast<int32_t>(v);
}

BabaIdxInputModel::BabaIdxInputModel() : BabaIdxInputModel(*currentIdxTables().baba) {}

BabaIdxInputModel::BabaIdxInputModel(BabaIdxTable copy) : copy_(std::move(copy)) {}

void BabaIdxInputModel::Select(const std::string& place, int year)
{
    place_ = place;
    year_ = year;
    shown_.clear();
    const std::string prefix = wxString::Format("%04d", year).ToStdString();
    for (size_t i = 0; i < copy_.size(); ++i) {
        const std::string& key = copy_[i].key;
        // A key matches when it has at least ten characters, starts with the four-digit year and
        // holds the place code from position 8. Year 987, for example, needs keys starting with
        // "0987".
        if (key.size() >= 10 && key.compare(0, 4, prefix) == 0 && key.compare(8, 2, place) == 0) shown_.push_back(i);
    }
}

BabaIdxGridRow BabaIdxInputModel::GridRow(int row) const
{
    const BabaIdxRecord& r = Record(row);
    BabaIdxGridRow out;
    out.date = wxString::Format(u8("%d月%d日"), keyNumber(r.key, 4, 2), keyNumber(r.key, 6, 2));
    out.siba = idxValueText(r.siba, kIdxFourCharCells, "*");
    out.dirt = idxValueText(r.dirt, kIdxFourCharCells, "*");
    // The mark shows when any race slot holds a value that idxOwnValue accepts.
    const bool provisional = std::any_of(r.race.begin(), r.race.end(), [](int32_t v) { return idxOwnValue(v); });
    out.kari = provisional ? u8("○") : wxString();
    return out;
}

void BabaIdxInputModel::SetDayValue(int row, int col, const wxString& text)
{
    // Column 1 writes the turf value, and any other column writes the dirt value.
    BabaIdxRecord& r = copy_[shown_.at(static_cast<size_t>(row))];
    (col == 1 ? r.siba : r.dirt) = parseBabaDayValueText(text);
}

void BabaIdxInputModel::SetRaceValues(int row, const std::array<int32_t, 12>& values)
{
    copy_[shown_.at(static_cast<size_t>(row))].race = values;
}

wxString BabaIdxInputModel::AddMeeting(const IBPP::Date& day)
{
    BabaIdxRecord r;
    r.key = wxString::Format("%04d%02d%02d", day.Year(), day.Month(), day.Day()).ToStdString() + place_;
    BabaIdxRecord existing;
    // A key already in the copy refuses the add and changes nothing.
    if (findBabaIdxRecord(copy_, r.key, existing)) return u8("指定された開催の馬場指数は既に存在しています");
    // The day values start at 0 rather than blank, while the race values keep the record's
    // defaults.
    r.siba = 0;
    r.dirt = 0;
    putBabaIdxRecord(copy_, r);
    Select(place_, year_);
    return {};
}

wxString BabaIdxInputModel::DeleteQuestion(int row) const
{
    const std::string& key = Record(row).key;
    const wxString place(getJVCodePlace(key.substr(8, 2)).name3);
    return wxString::Format(u8("%04d年%d月%d日%sの馬場指数を削除してもよろしいですか？"), keyNumber(key, 0, 4),
                            keyNumber(key, 4, 2), keyNumber(key, 6, 2), place);
}

void BabaIdxInputModel::DeleteMeeting(int row)
{
    if (row < 0 || row >= Rows()) return;
    const std::string key = Record(row).key;
    // Every record with that key is removed, and then the shown list is rebuilt because positions
    // have shifted.
    std::erase_if(copy_, [&](const BabaIdxRecord& r) { return r.key == key; });
    Select(place_, year_);
}

bool BabaIdxInputModel::Save() const
{
    // The table is replaced before the file is written, so a failed write still leaves the edits
    // in the table.
    replaceBabaIdxTable(copy_);
    return writeQelBabaFile();
}

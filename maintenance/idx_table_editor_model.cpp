/*
 * Builds editor descriptions for the index tables and the model a dialog drives over them. Each
 * description holds a private copy of one published table, shared by callbacks that read, write,
 * check, format and save its cells. IdxTableEditorModel sends a dialog's cell reads and edits
 * through those callbacks for the chosen section. Edits change only the copy; save publishes the
 * copy through the matching replace function and then writes its file. The integer tables share
 * one text rule bounded by an IdxCellRange, while the distance index is kept in tenths.
 */
#include "idx_table_editor_model.h"

#include "idx_files.h"
#include "text_convert.h"

#include <cmath>
#include <memory>

namespace {

// Row labels of the class tables. The level table starts one entry later, so it has one row fewer.
const char* const kClasses[] = {"未勝利", "500万下", "1000万下", "1600万下", "オープン", "ＧⅡＧⅢ", "ＧⅠ"};
// Each section has exactly four columns, and sectionCells relies on that count when it turns a
// section and a column into a row of the stored table.
const char* const kColumns[] = {"芝", "芝(牝)", "ダート", "ダ(牝)"};

std::vector<wxString> labels(const char* const* first, const char* const* last)
{
    std::vector<wxString> out;
    for (auto it = first; it != last; ++it) out.push_back(u8(*it));
    return out;
}

// The integer tables share their entry rule over the range their file holds.
void integerCells(IdxEditorTable& t, const char* name, IdxCellRange range)
{
    // The refusal message, the widest texts and the accept rule all come from the same range, so
    // the message quotes exactly the bounds that accept enforces.
    t.rejection = idxCellRejection(u8(name), range);
    t.saveFailed = u8(name) + u8("の保存に失敗しました");
    t.widestTexts = idxCellWidestTexts(range);
    t.accept = [range](const wxString& text) { return acceptIdxCellText(text, range); };
    t.parse = parseIdxCellText;
    t.format = [range](int32_t v) { return idxValueText(v, range); };
}

// Row of the table = section x 4 + column; the grid's rows are its classes.
template <class Table>
void sectionCells(IdxEditorTable& t, const std::shared_ptr<Table>& copy)
{
    // Worked example: section 1, grid row 3 and column 2 read stored row 1*4+2 = 6 at index 3.
    t.get = [copy](int s, int r, int c) { return (*copy)[static_cast<size_t>(s * 4 + c)][static_cast<size_t>(r)]; };
    t.set = [copy](int s, int r, int c, int32_t v) { (*copy)[static_cast<size_t>(s * 4 + c)][static_cast<size_t>(r)] = v; };
}

std::vector<wxString> distanceLabels(const std::vector<int32_t>& distances)
{
    std::vector<wxString> out;
    for (int32_t d : distances) out.push_back(wxString::Format("%4dm", d));
    return out;
}

}  // namespace

// kBlankIdxCell is tested apart from the bounds, because a blank that lies inside the range would
// otherwise print as a number.
bool idxOwnValue(int32_t value, IdxCellRange range)
{
    return value >= range.min && value <= range.max && value != kBlankIdxCell;
}

wxString idxValueText(int32_t value, IdxCellRange range, const wxString& blank)
{
    return idxOwnValue(value, range) ? wxString::Format("%d", value) : blank;
}

bool acceptIdxCellText(const wxString& text, IdxCellRange range)
{
    // Empty text is accepted because it stands for a blank cell; parseIdxCellText turns it into
    // kBlankIdxCell.
    if (text.empty()) return true;
    long v = 0;
    // ToLong in base 10 fails unless the whole text is an integer, so text such as "1.5" is
    // refused before the range test runs.
    return text.ToLong(&v, 10) && v >= range.min && v <= range.max;
}

wxString idxCellRejection(const wxString& what, IdxCellRange range)
{
    return what + wxString::Format(u8("は%dから%dまでの数値、または空白を入力してください"), range.min, range.max);
}

std::vector<wxString> idxCellWidestTexts(IdxCellRange range)
{
    return {wxString::Format("%d", range.min), wxString::Format("%d", range.max)};
}

int32_t parseIdxCellText(const wxString& text)
{
    long v = 0;
    // Text that passed acceptIdxCellText is either empty or an in-range integer, so in normal use
    // this fallback only handles the empty case.
    if (text.empty() || !text.ToLong(&v, 10)) return kBlankIdxCell;
    return static_cast<int32_t>(v);
}

bool acceptKyoriIdxText(const wxString& text)
{
    double v = 0;
    // ToCDouble reads a dot as the decimal point in any locale. After parsing, the accepted 0.1 to
    // 10.0 becomes 1 to 100 tenths, and the format shows 100 as "10.0".
    return text.ToCDouble(&v) && std::isfinite(v) && v >= 0.1 && v <= 10.0;
}

int32_t parseKyoriIdxText(const wxString& text)
{
    double v = 0;
    if (!text.ToCDouble(&v) || !std::isfinite(v)) return 0;
    // A tenth typed is a tenth stored: 2.3 x 10 must not become 22.
    return static_cast<int32_t>(std::trunc(v * 10 + (v >= 0 ? 1e-9 : -1e-9)));
}

IdxEditorTable classIdxEditorTable()
{
    // The get, set and save callbacks all share this copy. Edits build up in it, and the published
    // table stays unchanged until save runs.
    auto copy = std::make_shared<ClassIdxTable>(*currentIdxTables().classIdx);
    IdxEditorTable t;
    t.title = u8("クラス指数");
    t.sections = {u8("表開催"), u8("ローカル開催"), u8("３歳限定")};
    t.rowLabels = labels(std::begin(kClasses), std::end(kClasses));
    t.colLabels = labels(std::begin(kColumns), std::end(kColumns));
    t.colWidth = 53;
    integerCells(t, "クラス指数", kIdxFourCharCells);
    sectionCells(t, copy);
    t.save = [copy] {
        // Publishes first, so if the write then fails, the published table already holds the
        // edits.
        replaceClassIdxTable(*copy);
        return writeQelClassFile();
    };
    return t;
}

IdxEditorTable levelIdxEditorTable()
{
    auto copy = std::make_shared<LevelIdxTable>(*currentIdxTables().level);
    IdxEditorTable t;
    t.title = u8("レベル指数");
    t.sections = {u8("表開催"), u8("ローカル開催")};
    // The first class label is skipped, so grid row r here is entry r+1 of kClasses.
    t.rowLabels = labels(std::begin(kClasses) + 1, std::end(kClasses));
    t.colLabels = labels(std::begin(kColumns), std::end(kColumns));
    t.colWidth = 53;
    integerCells(t, "レベル指数", kIdxFourCharCells);
    sectionCells(t, copy);
    t.save = [copy] {
        replaceLevelIdxTable(*copy);
        return writeQelLevelFile();
    };
    return t;
}

IdxEditorTable slowPaceEditorTable()
{
    auto copy = std::make_shared<SlowPaceTable>(*currentIdxTables().slowPace);
    IdxEditorTable t;
    t.title = u8("スローペースチェック");
    t.rowLabels = labels(std::begin(kClasses), std::end(kClasses));
    t.colLabels = {u8("芝"), u8("ダート")};
    integerCells(t, "スローペースチェック", kIdxFourCharCells);
    // With no sections, the stored index is the column alone (0 turf, 1 dirt), and each column
    // holds one value per class row.
    t.get = [copy](int, int r, int c) { return (*copy)[static_cast<size_t>(c)][static_cast<size_t>(r)]; };
    t.set = [copy](int, int r, int c, int32_t v) { (*copy)[static_cast<size_t>(c)][static_cast<size_t>(r)] = v; };
    t.save = [copy] {
        replaceSlowPaceTable(*copy);
        return writeQelSlowFile();
    };
    return t;
}

IdxEditorTable kyoriIdxEditorTable()
{
    auto copy = std::make_shared<KyoriIdxTable>(*currentIdxTables().kyori);
    auto distances = std::make_shared<std::vector<int32_t>>();
    // The keys are captured once, in the table's iteration order. The list is shared by get and
    // set, so each grid row keeps pointing at the same distance.
    for (const auto& [d, k] : *copy) distances->push_back(d);
    IdxEditorTable t;
    t.title = u8("距離指数");
    t.rowLabels = distanceLabels(*distances);
    t.colLabels = {u8("指数")};
    t.rejection = u8("距離指数は0.1から10.0までの数値を入力してください");
    t.saveFailed = u8("距離指数の保存に失敗しました");
    t.accept = acceptKyoriIdxText;
    t.parse = parseKyoriIdxText;
    t.format = [](int32_t k) { return wxString::Format("%1.1f", k / 10.0); };
    t.widestTexts = {"10.0"};
    // Every key in the distances list came from the copy itself, so each lookup finds an existing
    // row.
    t.get = [copy, distances](int, int r, int) { return copy->at((*distances)[static_cast<size_t>(r)]); };
    t.set = [copy, distances](int, int r, int, int32_t v) { (*copy)[(*distances)[static_cast<size_t>(r)]] = v; };
    t.save = [copy] {
        replaceKyoriIdxTable(*copy);
        return writeQelKyoriFile();
    };
    return t;
}

IdxEditorTable stdPaceEditorTable()
{
    auto copy = std::make_shared<StdPaceTable>(*currentIdxTables().stdPace);
    auto distances = std::make_shared<std::vector<int32_t>>();
    for (const auto& [d, p] : *copy) distances->push_back(d);
    IdxEditorTable t;
    t.title = u8("標準ペース指数");
    t.rowLabels = distanceLabels(*distances);
    t.colLabels = {u8("芝"), u8("ダート")};
    integerCells(t, "標準ペース指数", kIdxThreeCharCells);
    t.get = [copy, distances](int, int r, int c) {
        const StdPaceRecord& p = copy->at((*distances)[static_cast<size_t>(r)]);
        return c == 0 ? p.siba : p.dirt;
    };
    t.set = [copy, distances](int, int r, int c, int32_t v) {
        StdPaceRecord& p = (*copy)[(*distances)[static_cast<size_t>(r)]];
        (c == 0 ? p.siba : p.dirt) = v;
    };
    t.save = [copy] {
        replaceStdPaceTable(*copy);
        return writeQelPaceFile();
    };
    return t;
}

wxString IdxTableEditorModel::CellText(int row, int col) const { return table_.format(Value(row, col)); }

bool IdxTableEditorModel::Edit(int row, int col, const wxString& text)
{
    // Refused text leaves the copy untouched. Accepted text is parsed and stored in the current
    // section, and nothing reaches the file until Save.
    if (!table_.accept(text)) return false;
    table_.set(section_, row, col, table_.parse(text));
    return true;
}

/*
 * Shows the day's runners whose horse is on one of the user's check lists. LoadCheckUma reads the
 * runners from the JV database and asks the user database which horse codes are checked. It then
 * reads one check row and one race row per checked runner into entries_. LoadRows draws entries_,
 * and OnCellAction opens the race card, a profile or the memo editor. A memo edit updates both
 * entries_ and the cell.
 */
#include "kaisai_check_uma_grid.h"

#include "db_error_report.h"
#include "dbaccess.h"
#include "grid_text_fit.h"
#include "jvcode.h"
#include "kaisai_check_uma_model.h"
#include "mdi_child.h"
#include "memo_edit.h"
#include "openers.h"
#include "sql_list.h"
#include "text_convert.h"
#include "ui_style.h"

#include <cstdlib>

namespace {

// Only runners with data_kubun 1 to 7 are read. They come in race code order, which the page
// keeps.
const char* const kRunnersSql =
    "SELECT racecode,umacode FROM raceuma WHERE kaisaibi=? AND data_kubun BETWEEN '1' AND '7' ORDER BY racecode";
const char* const kCheckedSql = "SELECT umacode FROM check_uma WHERE umacode IN( ?... )";
// Takes two parameters: the race code for the mark, then the horse code. Mark and memo are
// subqueries, so a runner with neither still gives a row.
const char* const kCheckRowSql =
    "SELECT umacode,color,(SELECT ysm.sirusi FROM yosou_sirusi ys INNER JOIN yosou_sirusi_master ysm ON "
    "ysm.id=ys.id WHERE ys.racecode=? AND ys.umacode=cu.umacode ) AS sirusi,(SELECT memo FROM uma_memo um WHERE "
    "um.umacode=cu.umacode ) memo FROM check_uma cu INNER JOIN check_uma_master cum ON cu.id=cum.id WHERE umacode=?";
const char* const kRaceRowSql =
    "SELECT r.racecode,umacode,rn_3,jouken,shubetsu,track,kyori,wakuban,umaban,umaname,tanshou_ninkijun,kakutei,sex,"
    "barei,uma_kigou,jockey_minarai,futan,keiro,jockey_code,jockey_name,touzai,trainer_code,trainer_name,owner_name "
    "FROM race r INNER JOIN raceuma ru ON r.racecode=ru.racecode WHERE ru.racecode=? AND ru.umacode=?";

struct Column {
    const char* label;
    int width;
};
// One label and base width per column, indexed by column number; SetupGrid scales each width.
const Column kColumns[GridKaisaiCheckUmaList::kColumnCount] = {
    {"R番号", 60}, {"R名称", 44}, {"条件", 44},  {"距離", 60},   {"枠", 20},   {"馬", 20},   {"印", 20},
    {"馬名", 100}, {"人", 20},    {"着", 20},    {"性齢", 36},   {"馬記号", 60}, {"習", 20},  {"斤量", 40},
    {"毛色", 42},  {"騎手", 64},  {"所属", 36},  {"調教師", 64}, {"馬主", 150}, {"メモ", 150},
};

std::string text(const IBPP::Row& row, int col) { return ibppGet<std::string>(row, col); }
int number(const IBPP::Row& row, int col) { return ibppGet<int>(row, col); }
wxString wide(const std::wstring& s) { return wxString(s); }

// A list colour: red in the low byte, then green, then blue.
wxColour listColour(int value) { return wxColour(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff); }

}  // namespace

void GridKaisaiCheckUmaList::SetupGrid()
{
    GridHelper::SetupGrid();
    grid->AppendCols(kColumnCount);
    for (int c = 0; c < kColumnCount; ++c) {
        grid->SetColLabelValue(c, u8(kColumns[c].label));
        grid->SetColSize(c, ScaleWidth(kColumns[c].width));
    }
    grid->ForceRefresh();
}

bool GridKaisaiCheckUmaList::LoadCheckUma(const IBPP::Date& kaisaibi)
{
    // entries_ is replaced only after every read succeeds, so an error part way through leaves the
    // earlier rows in place.
    return runReportingDbError([&] {
        std::vector<KaisaiRunner> runners;
        for (const IBPP::Row& r : sqlExecute<DbId::JV>(kRunnersSql, kaisaibi)) runners.push_back({text(r, 1), text(r, 2)});
        std::set<std::string> checked;
        // Bound, a hundred codes to a read.
        for (const auto& group : checkUmaCodeGroups(runners))
            for (const IBPP::Row& r : sqlExecuteList<DbId::User>(kCheckedSql, group)) checked.insert(text(r, 1));
        std::vector<Entry> entries;
        for (const KaisaiRunner& runner : checkedRunners(runners, checked)) {
            const auto check = sqlExecute<DbId::User>(kCheckRowSql, runner.racecode, runner.umacode);
            if (check.empty()) continue;  // its list is gone
            const auto race = sqlExecute<DbId::JV>(kRaceRowSql, runner.racecode, runner.umacode);
            // A runner whose race row is not found is dropped as well.
            if (race.empty()) continue;
            // Column 4 of the check row is the memo. It is kept apart so that a memo edit can
            // replace it.
            entries.push_back({race.front(), check.front(), ibppGetWxString(check.front(), 4)});
        }
        entries_ = std::move(entries);
    });
}

void GridKaisaiCheckUmaList::Widen(int col, const wxString& value, int margin)
{
    int width = 0, height = 0;
    const wxFont font = grid->GetDefaultCellFont();
    // Measured in the default cell font, so the width fits cells drawn in that font.
    grid->GetTextExtent(value, &width, &height, nullptr, nullptr, &font);
    if (grid->GetColSize(col) < width + margin) grid->SetColSize(col, width + margin);
}

void GridKaisaiCheckUmaList::LoadRows()
{
    if (!grid || !table) return;
    grid->BeginBatch();
    ClearRows();
    // All rows are appended in one call, then each is filled column by column. R holds the race
    // row's columns and C the check row's.
    table->AppendRows(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        const IBPP::Row& R = entries_[i].race;
        const IBPP::Row& C = entries_[i].check;
        const int r = static_cast<int>(i);
        const std::string racecode = text(R, 1);
        auto put = [&](int col, const wxString& value, bool centred) {
            table->SetValue(r, col, value);
            if (centred) grid->SetCellAlignment(r, col, wxALIGN_CENTRE, wxALIGN_CENTRE);
        };
        // Race codes shorter than 12 characters give no place and race number 0 instead of reading
        // past the end.
        const std::string course = racecode.size() >= 12 ? racecode.substr(8, 2) : std::string();
        const int raceNumber = racecode.size() >= 12 ? std::atoi(racecode.substr(10, 2).c_str()) : 0;
        put(0, wxString::Format("%s%dR", wide(getJVCodePlace(course).name3), raceNumber), true);
        put(1, u8(text(R, 3)), false);
        put(2, wide(getJVCodeJouken(text(R, 4), racecode.substr(0, 8)).name3), true);
        const JVCodeTrackRecord track = getJVCodeTrack(text(R, 6));
        put(3, wxString::Format("%s%dm", wide(track.name4), number(R, 7)), true);
        SetCellColours(r, 3, getTrackBackColour(track), getTrackTextColour(track));
        const int waku = number(R, 8);
        put(4, positiveNumberText(waku), true);
        SetCellColours(r, 4, getWakuColour(static_cast<uint32_t>(waku)), getWakuTextColour(static_cast<uint32_t>(waku)));
        put(5, positiveNumberText(number(R, 9)), true);
        put(6, ibppGetWxString(C, 3), true);
        put(7, u8(text(R, 10)), false);
        // The horse name cell takes its check list's colour as background; the text colour is left
        // as a default wxColour.
        SetCellColours(r, 7, listColour(number(C, 2)), wxColour());
        put(8, positiveNumberText(number(R, 11)), true);
        const int kakutei = number(R, 12);
        put(9, positiveNumberText(kakutei), true);
        // Places 1 to 3 get red, blue and green with white text. Any other value, including 0
        // before the result, gets white with black text.
        const wxColour placeBack = kakutei == 1   ? *wxRED
                                   : kakutei == 2 ? *wxBLUE
                                   : kakutei == 3 ? wxColour(0, 128, 0)
                                                  : *wxWHITE;
        SetCellColours(r, 9, placeBack, kakutei >= 1 && kakutei <= 3 ? *wxWHITE : *wxBLACK);
        put(10, wxString::Format("%s%d", wide(getJVCodeHorseSex(text(R, 13)).name2), number(R, 14)), true);
        const wxString kigou = wide(getJVCodeUmaKigou(text(R, 15)).name1);
        put(11, kigou, false);
        Widen(11, kigou, 6);
        put(12, wide(getJVCodeMinarai(number(R, 16)).name1), true);
        // The weight is in 0.1 kg, so 550 is shown as "55.0".
        put(13, wxString::Format("%2.1f", number(R, 17) / 10.0), true);
        put(14, wide(getJVCodeKeiro(text(R, 18)).name1), false);
        put(15, u8(text(R, 20)), false);
        put(16, wide(getJVCodeTouzai(text(R, 21)).name1), true);
        put(17, u8(text(R, 23)), false);
        const wxString owner = u8(text(R, 24));
        put(18, owner, false);
        Widen(18, owner, 16);
        // Horse mark, owner and memo widen their columns by their own text. Widen never narrows,
        // so each column ends at the width of its longest text.
        put(kMemoColumn, entries_[i].memo, false);
        Widen(kMemoColumn, entries_[i].memo, 16);
    }
    // The set widths hold the usual texts; a longer one ("オープン" under
    // 条件) widens its column.
    widenColumnsToTexts(*grid);
    grid->EndBatch();
    grid->ForceRefresh();
}

void GridKaisaiCheckUmaList::OnCellAction(int row, int col)
{
    // Rows outside entries_ are ignored, and so are grids without an MDI parent frame.
    if (!grid || row < 0 || row >= static_cast<int>(entries_.size())) return;
    MDIParentEx* parent = findMDIParentFrame(grid);
    if (!parent) return;
    const IBPP::Row race = entries_[static_cast<size_t>(row)].race;
    runReportingDbError([&] {
        // Columns 0 to 3 open the race card, 7 the horse, 15 the jockey and 17 the trainer. Their
        // codes come from race row columns 1, 2, 19 and 22.
        if (col >= 0 && col <= 3)
            opener::openShutsubahyouFrame(parent, text(race, 1), 0, false);
        else if (col == 7)
            opener::openUmaProfile(parent, text(race, 2));
        else if (col == 15)
            opener::openJockeyProfile(parent, text(race, 19));
        else if (col == 17)
            opener::openTrainerProfile(parent, text(race, 22));
        else if (col == kMemoColumn)
            EditMemo(row);
    });
}

void GridKaisaiCheckUmaList::EditMemo(int row)
{
    const std::string umacode = text(entries_[static_cast<size_t>(row)].race, 2);
    const MemoEdit edit = editMemo(umaMemoTarget(umacode), table->GetValue(row, kMemoColumn));
    // Any other result leaves the page unchanged.
    if (edit.result != MemoEditResult::Stored && edit.result != MemoEditResult::Deleted) return;
    // The item sent may have made a window reload this page meanwhile.
    if (row >= static_cast<int>(entries_.size()) || text(entries_[static_cast<size_t>(row)].race, 2) != umacode) return;
    // entries_ and the cell are updated together, so a later LoadRows shows the same memo.
    entries_[static_cast<size_t>(row)].memo = edit.text;
    table->SetValue(row, kMemoColumn, edit.text);
    Widen(kMemoColumn, edit.text, 16);
    grid->ForceRefresh();
}

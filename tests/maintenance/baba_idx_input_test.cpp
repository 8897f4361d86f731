/*
 * Tests the track-index editor at three levels: the rule that turns typed day values into stored
 * numbers, BabaIdxInputModel's choice of course and year with its key order, and the
 * BabaIdxInputDialog and KariBabaInputPopup windows. Each dialog test starts from fixtureTable,
 * which SetUp installs as the current table. The dialog then reads it, edits grid cells or race
 * values, and on Save writes QelBaba.dat. The tests read that file back with parseQelBabaData. The
 * popup writes into the array it is given, and SetRaceValues hands that array back to a row.
 */
#include "baba_idx_input_dialog.h"
#include "idx_files.h"
#include "idx_table_editor_dialog.h"
#include "ipc_items.h"
#include "kijun_time_input_dialog.h"
#include "layout_check.h"
#include "maintenance_gui.h"
#include "text_convert.h"
#include "text_fit.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include "idx_date_picker.h"
#include <wx/grid.h>
#include <wx/radiobox.h>

#include <filesystem>

namespace {

// Builds one record of the table. race defaults to twelve 999s, and with those the grid shows no ○
// mark in the kari column.
BabaIdxRecord day(const char* key, int siba, int dirt, std::array<int32_t, 12> race = {999, 999, 999, 999, 999, 999,
                                                                                       999, 999, 999, 999, 999, 999})
{
    BabaIdxRecord r;
    r.key = key;
    r.siba = siba;
    r.dirt = dirt;
    r.race = race;
    return r;
}

// Tokyo: two days of 2024 (one provisional on turf with a race value), one of
// 2023; Hanshin one day of 2024.
BabaIdxTable fixtureTable()
{
    // Keys are kept in ascending order here, as the model expects. 2024060205 shows 999 on turf as
    // "*" and gets its ○ from race[2] = 7. 2024060209 holds the edge values -99 and 998.
    return {day("2023111205", 3, 1), day("2024060105", 5, -3),
            day("2024060205", 999, 12, {999, 999, 7, 999, 999, 999, 999, 999, 999, 999, 999, 999}),
            day("2024060209", -99, 998)};
}

// Reads every column of row r as text, for comparing whole rows at once.
std::vector<wxString> row(wxGrid* grid, int r)
{
    std::vector<wxString> cells;
    for (int c = 0; c < grid->GetNumberCols(); ++c) cells.push_back(grid->GetCellValue(r, c));
    return cells;
}

// Text from -999 to 9999 parses to itself. -1000, 10000, an empty string and a number too large
// for int32 all come back as 999.
TEST(BabaIdxInputRules, ADayValueOutsideItsRangeIsAProvisionalTrack)
{
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"-99", -99},   {"998", 998},     {"0", 0},         {"999", 999},  {"-100", -100},
                 {"1500", 1500}, {"-999", -999},   {"9999", 9999},   {"-1000", 999}, {"10000", 999},
                 {"", 999},      {"99999999999", 999}};
    // Streams the input text into the message, so a failure names the case.
    for (const auto& c : cases) EXPECT_EQ(parseBabaDayValueText(c.text), c.value) << c.text;
}

// Selecting course "05" and 2024 shows the two Tokyo days of 2024 in key order. A 999 value shows
// as "*", and any race value other than 999 shows ○.
TEST(BabaIdxInputModel, ShowsOneCourseAndYearAndKeepsKeyOrder)
{
    BabaIdxInputModel m(fixtureTable());
    m.Select("05", 2024);
    ASSERT_EQ(m.Rows(), 2);
    const BabaIdxGridRow first = m.GridRow(0), second = m.GridRow(1);
    EXPECT_EQ(first.date, u8("6月1日"));
    EXPECT_EQ(first.siba, "5");
    EXPECT_EQ(first.dirt, "-3");
    EXPECT_EQ(first.kari, "");
    EXPECT_EQ(second.siba, "*");
    EXPECT_EQ(second.kari, u8("○"));

    // AddMeeting returns an empty string on success and the message text when it refuses.
    EXPECT_EQ(m.AddMeeting(IBPP::Date(2024, 5, 26)), "");
    ASSERT_EQ(m.Rows(), 3);
    // The key is the date as yyyymmdd followed by the selected course. "2024052605" sorts before
    // "2024060105", so the new day lands at index 0.
    EXPECT_EQ(m.Record(0).key, "2024052605");
    EXPECT_EQ(m.GridRow(0).siba, "0");
    EXPECT_EQ(m.GridRow(0).dirt, "0");
    EXPECT_EQ(m.GridRow(0).kari, "");
    EXPECT_EQ(m.AddMeeting(IBPP::Date(2024, 5, 26)), u8("指定された開催の馬場指数は既に存在しています"));
    EXPECT_TRUE(std::is_sorted(m.Copy().begin(), m.Copy().end(),
                               [](const BabaIdxRecord& a, const BabaIdxRecord& b) { return a.key < b.key; }));
    // Switching the year re-filters the same records: 2023 holds only the 2023111205 day.
    m.Select("05", 2023);
    EXPECT_EQ(m.Rows(), 1);
}

// ------------------------------------------------------------ dialog

class BabaIdxInputDialogTest : public MaintenanceWindowTest {
protected:
    // The base SetUp runs first so the table is replaced inside the test's own environment.
    void SetUp() override
    {
        MaintenanceWindowTest::SetUp();
        replaceBabaIdxTable(fixtureTable());
    }
};

// The year list counts down from 2024 to 1986, which makes 2024 − 1986 + 1 = 39 entries. Entry 0
// is the current year.
TEST_F(BabaIdxInputDialogTest, OpensOnTokyoThisYearWithTheFirstDateSelected)
{
    BabaIdxInputDialog d(parent);
    d.Show();
    EXPECT_EQ(d.GetTitle(), u8("馬場指数"));
    EXPECT_EQ(d.GetSelectedPlace(), "05");
    ASSERT_EQ(d.YearList()->GetCount(), 2024u - 1986u + 1u);
    EXPECT_EQ(d.YearList()->GetString(0), u8("2024年"));
    EXPECT_EQ(d.YearList()->GetString(d.YearList()->GetCount() - 1), u8("1986年"));
    EXPECT_EQ(d.Grid()->GetNumberRows(), 2);
    EXPECT_EQ(row(d.Grid(), 1), (std::vector<wxString>{u8("6月2日"), "*", "12", u8("○")}));
    // The cursor starts on the first date, and that is why delete is enabled.
    EXPECT_EQ(d.Grid()->GetGridCursorCoords(), wxGridCellCoords(0, 0));
    EXPECT_TRUE(d.DeleteButton()->IsEnabled());
    // A turf cell makes the delete unavailable until a date is selected again.
    d.SelectCell(1, 1);
    // A value cell turns editing on and disables delete. A date cell does the reverse.
    EXPECT_FALSE(d.DeleteButton()->IsEnabled());
    EXPECT_TRUE(d.Grid()->IsEditable());
    d.SelectCell(1, 0);
    EXPECT_TRUE(d.DeleteButton()->IsEnabled());
    EXPECT_FALSE(d.Grid()->IsEditable());

    // Hanshin's only 2024 day shows -99 and 998 as stored, with no mark because its races are all
    // 999.
    d.SelectPlace(3);  // 阪神
    EXPECT_EQ(row(d.Grid(), 0), (std::vector<wxString>{u8("6月2日"), "-99", "998", ""}));
    // Entry 1 is 2023, and Hanshin has no day there. With no rows, delete stays disabled.
    d.SelectYearEntry(1);
    EXPECT_EQ(d.Grid()->GetNumberRows(), 0);
    EXPECT_FALSE(d.DeleteButton()->IsEnabled());
    const std::vector<std::string> faults = layoutFaults(&d);
    // gtest evaluates the streamed front() only when the expectation fails, so an empty vector is
    // never read.
    EXPECT_TRUE(faults.empty()) << faults.front();
}

// Each case types into the dirt column of row 0 (6月1日). Values up to four characters are kept.
// Out-of-range and empty text store 999 and show "*".
TEST_F(BabaIdxInputDialogTest, DayValuesOutsideTheirRangeStore999)
{
    BabaIdxInputDialog d(parent);
    const struct {
        const char* text;
        const char* shown;
        int32_t stored;
    } cases[] = {{"-99", "-99", -99},    {"998", "998", 998},   {"999", "*", 999},      {"-100", "-100", -100},
                 {"1500", "1500", 1500}, {"-999", "-999", -999}, {"9999", "9999", 9999}, {"-1000", "*", 999},
                 {"10000", "*", 999},    {"", "*", 999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(d.EnterCell(0, 2, c.text));
        EXPECT_EQ(d.Grid()->GetCellValue(0, 2), c.shown);
        EXPECT_EQ(d.Model().Record(0).dirt, c.stored);
    }
    // The date column and the mark column refuse typing, and the refusal posts no notice.
    EXPECT_FALSE(d.EnterCell(0, 0, "5"));
    EXPECT_FALSE(d.EnterCell(0, 3, "5"));
    EXPECT_TRUE(testMessages().notices.empty());
}

// Values of four characters (-999 to -100, 1000 to 9999), which the file
// holds without the blank before them, show as stored: a day's values in
// the grid, a day's race values in the popup and as its 仮馬場 mark. Typed,
// they are taken, and the file reads back what was typed.
TEST_F(BabaIdxInputDialogTest, FourCharacterValuesShowAsStoredAndSaveAsTyped)
{
    // Replaces the fixture with values of four characters, so both grid columns and the popup's
    // race cells get the widest texts.
    replaceBabaIdxTable({day("2024060105", -150, 1200),
                         day("2024060205", -999, 9999, {1000, -100, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999})});
    BabaIdxInputDialog d(parent);
    d.Show();
    // Lets pending layout and paint events run, so the rendered image matches the laid-out grid.
    pumpEvents();
    const struct {
        const char* siba;
        const char* dirt;
        const char* kari;
    } shown[] = {{"-150", "1200", ""}, {"-999", "9999", "○"}};
    ASSERT_EQ(d.Grid()->GetNumberRows(), 2);
    // Renders the grid once. cellShowsWhole then checks each value's pixels against its cell.
    wxImage image = renderGridCells(*d.Grid());
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        const BabaIdxGridRow model = d.Model().GridRow(r);
        EXPECT_EQ(model.siba, shown[r].siba);
        EXPECT_EQ(model.dirt, shown[r].dirt);
        EXPECT_EQ(model.kari, u8(shown[r].kari));
        EXPECT_EQ(row(d.Grid(), r), (std::vector<wxString>{d.Grid()->GetCellValue(r, 0), shown[r].siba, shown[r].dirt,
                                                          u8(shown[r].kari)}));
        EXPECT_TRUE(cellShowsWhole(*d.Grid(), image, r, 1, shown[r].siba));
        EXPECT_TRUE(cellShowsWhole(*d.Grid(), image, r, 2, shown[r].dirt));
    }
    std::vector<std::string> cut = textFitFaults(*d.Grid());
    EXPECT_TRUE(cut.empty()) << cut.front();

    // Copies row 1's race values. The popup edits this copy, and that is how the typed values
    // later reach the record.
    std::array<int32_t, 12> races = d.Model().Record(1).race;
    {
        // The popup lives in this block only, so it is destroyed before SetRaceValues uses the
        // edited array.
        KariBabaInputPopup popup(parent, races);
        popup.Show();
        pumpEvents();
        image = renderGridCells(*popup.Grid());
        EXPECT_EQ(popup.Grid()->GetCellValue(0, 0), "1000");
        EXPECT_EQ(popup.Grid()->GetCellValue(1, 0), "-100");
        EXPECT_TRUE(cellShowsWhole(*popup.Grid(), image, 0, 0, "1000"));
        EXPECT_TRUE(cellShowsWhole(*popup.Grid(), image, 1, 0, "-100"));
        // Fills races[2] and races[3], which the saved file must later hold as -999 and 9999.
        ASSERT_TRUE(popup.EnterCell(2, "-999"));
        ASSERT_TRUE(popup.EnterCell(3, "9999"));
        EXPECT_EQ(popup.Grid()->GetCellValue(3, 0), "9999");
        cut = textFitFaults(*popup.Grid());
        EXPECT_TRUE(cut.empty()) << cut.front();
    }
    // Hands the popup's edits back to row 1, the same way a confirmed popup would.
    d.SetRaceValues(1, races);
    ASSERT_TRUE(d.EnterCell(0, 1, "-500"));
    ASSERT_TRUE(d.EnterCell(0, 2, "5000"));
    EXPECT_EQ(row(d.Grid(), 0)[1], "-500");
    EXPECT_EQ(row(d.Grid(), 0)[2], "5000");
    EXPECT_TRUE(testMessages().notices.empty());

    // Save writes QelBaba.dat in getDatFolder(). The checks below read that file, not the model.
    ASSERT_TRUE(d.Save());
    BabaIdxTable read;
    parseQelBabaData(readFile(getDatFolder() + "/QelBaba.dat"), read);
    BabaIdxRecord r;
    ASSERT_TRUE(findBabaIdxRecord(read, "2024060105", r));
    EXPECT_EQ(r.siba, -500);
    EXPECT_EQ(r.dirt, 5000);
    ASSERT_TRUE(findBabaIdxRecord(read, "2024060205", r));
    EXPECT_EQ(r.siba, -999);
    EXPECT_EQ(r.dirt, 9999);
    EXPECT_EQ(r.race, (std::array<int32_t, 12>{1000, -100, -999, 9999, 999, 999, 999, 999, 999, 999, 999, 999}));
}

// The fixture's third day has 7 only in race[2], so row 2 shows "7" and the 999 rows show blank.
// Row labels run 1R to 12R.
TEST_F(BabaIdxInputDialogTest, ThePopupEditsTheDaysRaceValues)
{
    std::array<int32_t, 12> values = fixtureTable()[2].race;
    KariBabaInputPopup popup(parent, values);
    EXPECT_EQ(popup.GetTitle(), u8("仮馬場指数入力"));
    EXPECT_EQ(popup.Grid()->GetRowLabelValue(11), "12R");
    EXPECT_EQ(popup.Grid()->GetCellValue(2, 0), "7");
    EXPECT_EQ(popup.Grid()->GetCellValue(0, 0), "");
    const struct {
        const char* text;
        bool accepted;
        const char* shown;
        int32_t stored;
    } cases[] = {{"-99", true, "-99", -99},    {"998", true, "998", 998},       {"999", true, "", 999},
                 {"", true, "", 999},          {"1000", true, "1000", 1000},    {"-100", true, "-100", -100},
                 {"9999", true, "9999", 9999}, {"-999", true, "-999", -999},    {"10000", false, "-999", -999},
                 {"-1000", false, "-999", -999}, {"abc", false, "-999", -999}};
    // All cases type into row 4 in order. A rejected text leaves the cell and values[4] at the
    // -999 the case before left there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Clears notices so each case counts only its own message.
        testMessages().clear();
        EXPECT_EQ(popup.EnterCell(4, c.text), c.accepted);
        EXPECT_EQ(popup.Grid()->GetCellValue(4, 0), c.shown);
        EXPECT_EQ(values[4], c.stored);
        EXPECT_EQ(testMessages().notices.size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(testMessages().notices[0], u8("仮馬場指数は-999から9999までの数値、または空白を入力してください"));
        }
    }
    const std::vector<std::string> faults = layoutFaults(&popup);
    EXPECT_TRUE(faults.empty()) << faults.front();
}

// Double-clicking the mark column opens the popup, and OK or cancel decides whether its values are
// kept.
TEST_F(BabaIdxInputDialogTest, ADoubleClickOnTheProvisionalColumnOpensThePopup)
{
    BabaIdxInputDialog d(parent);
    d.Show();
    // Sends the grid's own double-click event, so the dialog's handler runs without any mouse
    // input.
    auto dclick = [&](int r, int c) {
        wxGridEvent event(d.Grid()->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, d.Grid(), r, c);
        d.Grid()->GetEventHandler()->ProcessEvent(event);
    };
    // OK takes what was typed.
    answerPopup<KariBabaInputPopup>(kIdxPopupOkId, [](KariBabaInputPopup* p) { p->EnterCell(0, "4"); });
    // The queued answer types 4 into 1R and presses OK. race[0] becomes 4 and row 0 gains ○.
    dclick(0, 3);
    EXPECT_EQ(d.Model().Record(0).race[0], 4);
    EXPECT_EQ(d.Grid()->GetCellValue(0, 3), u8("○"));
    // Cancel keeps the former values.
    answerPopup<KariBabaInputPopup>(wxID_CANCEL, [](KariBabaInputPopup* p) { p->EnterCell(2, ""); });
    // Row 1 keeps race[2] = 7 because the popup was cancelled, even though its cell was cleared.
    dclick(1, 3);
    EXPECT_EQ(d.Model().Record(1).race[2], 7);
    // Elsewhere nothing happens, and no editing starts.
    dclick(0, 1);
    pumpEvents();
    EXPECT_FALSE(d.Grid()->IsCellEditControlShown());
    // Values back to 999 leave no provisional mark.
    d.SetRaceValues(0, fixtureTable()[0].race);
    EXPECT_EQ(d.Grid()->GetCellValue(0, 3), "");
}

// The date picker only allows days of the shown year. For 2023 it starts on 31 December, because
// the test clock's today lies later.
TEST_F(BabaIdxInputDialogTest, AddsAndDeletesDaysOfTheShownYear)
{
    BabaIdxInputDialog d(parent);
    d.Show();
    std::unique_ptr<DatePickerPopup> picker = d.MakeMeetingDatePicker();
    EXPECT_EQ(picker->GetTitle(), u8("開催日入力"));
    wxDateTime first, last;
    ASSERT_TRUE(picker->Picker()->GetRange(&first, &last));
    EXPECT_EQ(first.FormatISODate(), "2024-01-01");
    EXPECT_EQ(last.FormatISODate(), "2024-12-31");
    d.SelectYearEntry(1);
    picker = d.MakeMeetingDatePicker();
    ASSERT_TRUE(picker->Picker()->GetRange(&first, &last));
    EXPECT_EQ(first.FormatISODate(), "2023-01-01");
    EXPECT_EQ(picker->GetDate(), IBPP::Date(2023, 12, 31));  // today lies after it
    picker.reset();
    d.SelectYearEntry(0);

    // The add button opens the picker. The queued answer picks 2024-06-08, whose key sorts after
    // 0602, so it becomes row 2.
    wxCommandEvent add(wxEVT_BUTTON, ID_BabaInputAdd);
    answerPopup<DatePickerPopup>(kIdxPopupOkId, [](DatePickerPopup* p) { p->SetDate(IBPP::Date(2024, 6, 8)); });
    d.GetEventHandler()->ProcessEvent(add);
    ASSERT_EQ(d.Grid()->GetNumberRows(), 3);
    EXPECT_EQ(row(d.Grid(), 2), (std::vector<wxString>{u8("6月8日"), "0", "0", ""}));
    // A second add of the same day only posts the duplicate notice.
    d.AddMeeting(IBPP::Date(2024, 6, 8));
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], u8("指定された開催の馬場指数は既に存在しています"));

    // No on the question keeps the day; Yes removes it.
    d.SelectCell(2, 0);
    // No answer is queued in testMessages().answers, so the question gets no and the day stays.
    d.DeleteMeeting();
    ASSERT_EQ(testMessages().notices.size(), 2u);
    EXPECT_EQ(testMessages().notices[1], u8("2024年6月8日東京の馬場指数を削除してもよろしいですか？"));
    EXPECT_EQ(d.Grid()->GetNumberRows(), 3);
    // Each pass queues a yes and deletes row 0, which leaves 2, then 1, then 0 rows.
    for (int left = 2; left >= 0; --left) {
        testMessages().answers.push_back(true);
        d.SelectCell(0, 0);
        d.DeleteMeeting();
        EXPECT_EQ(d.Grid()->GetNumberRows(), left);
    }
    // With no rows left, DeleteMeeting asks nothing.
    const size_t asked = testMessages().notices.size();
    d.DeleteMeeting();
    EXPECT_EQ(testMessages().notices.size(), asked);
    EXPECT_FALSE(d.DeleteButton()->IsEnabled());
}

// A directory at the file's path makes the write fail. The table is still published, but no IPC
// item is sent. Once the directory is removed, Save succeeds and sends exactly one kBabaIdxCalc
// item.
TEST_F(BabaIdxInputDialogTest, SavesWhatIsReadBackAndSaysSoWhenItCannot)
{
    BabaIdxInputDialog d(parent);
    d.Show();
    ASSERT_TRUE(d.EnterCell(0, 1, "-7"));
    // The added 1 January day is the fifth record, which is why 4 becomes 5 after the save.
    d.AddMeeting(IBPP::Date(2024, 1, 1));
    // Nothing is published before 保存.
    EXPECT_EQ(currentIdxTables().baba->size(), 4u);

    const std::string path = getDatFolder() + "/QelBaba.dat";
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    // log.items collects the IPC items sent during the test. It must stay empty after the failed
    // save.
    ItemLog log;
    EXPECT_FALSE(d.Save());
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], u8("馬場指数の保存に失敗しました"));
    EXPECT_TRUE(d.IsShown());
    EXPECT_EQ(currentIdxTables().baba->size(), 5u);  // published all the same
    EXPECT_TRUE(log.items.empty()) << "a save that did not reach the file is told to nobody";
    std::filesystem::remove_all(path);

    ASSERT_TRUE(d.Save());
    ASSERT_EQ(log.items.size(), 1u);
    EXPECT_EQ(log.items[0].first, ipcitem::kBabaIdxCalc);
    BabaIdxTable read;
    parseQelBabaData(readFile(path), read);
    // Formatting both tables compares the whole file's content against the model.
    EXPECT_EQ(formatQelBabaData(read), formatQelBabaData(d.Model().Copy()));
    BabaIdxRecord r;
    ASSERT_TRUE(findBabaIdxRecord(read, "2024060105", r));
    EXPECT_EQ(r.siba, -7);
    ASSERT_TRUE(findBabaIdxRecord(read, "2024010105", r));
    // A newly added day starts with 999 for all twelve races.
    EXPECT_EQ(r.race[11], 999);
}

TEST_F(BabaIdxInputDialogTest, Screenshot)
{
    BabaIdxTable t = fixtureTable();
    // Each entry is month, day, turf, dirt. For example {1, 27, 4, -2} becomes key "2024012705".
    // The 999 of 5月4日 shows "*".
    const int days[][4] = {{1, 27, 4, -2}, {1, 28, 6, 0}, {2, 3, -5, 8}, {2, 4, -12, 10},
                           {2, 10, 0, -4}, {4, 27, 15, 3}, {5, 4, 21, 999}, {5, 5, 18, 6}};
    for (const auto& v : days) {
        char key[16];
        std::snprintf(key, sizeof key, "2024%02d%02d05", v[0], v[1]);
        t.push_back(day(key, v[2], v[3]));
    }
    // Sorted by key, because the model shows records in the order it is given.
    std::sort(t.begin(), t.end(), [](const BabaIdxRecord& a, const BabaIdxRecord& b) { return a.key < b.key; });
    replaceBabaIdxTable(t);
    parent->Hide();
    BabaIdxInputDialog d(parent);
    d.Move(0, 0);
    d.Show();
    EXPECT_TRUE(shoot(&d, "baba_idx_input.png"));
    const std::vector<std::string> faults = layoutFaults(&d);
    EXPECT_TRUE(faults.empty()) << faults.front();
    const std::vector<std::string> cells = textFitFaults(*d.Grid());
    EXPECT_TRUE(cells.empty()) << cells.front();
}

TEST_F(BabaIdxInputDialogTest, PopupScreenshot)
{
    // Race values for the picture: the 999 entries show as blank cells.
    std::array<int32_t, 12> values{5, -3, 999, 12, 0, 999, 999, -8, 20, 999, 7, 999};
    parent->Hide();
    KariBabaInputPopup popup(parent, values);
    popup.Move(0, 0);
    popup.Show();
    EXPECT_TRUE(shoot(&popup, "kari_baba_popup.png", 100));
    const std::vector<std::string> faults = layoutFaults(&popup);
    EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace

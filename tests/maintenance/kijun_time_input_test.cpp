/*
 * Tests the standard-time editor. It covers the text form of a time and the KijunTimeInputModel,
 * which holds a copy of a place-to-periods table whose periods begin at split dates. SelectPlace
 * and SelectEntry choose the period, GridRows(surface) gives its shown rows, and Copy() returns
 * the edited table that replaceKijunTimeTable publishes. The dialog tests press buttons through
 * events and queue answerPopup before the event that opens a modal popup. They then check save, a
 * failed write and screenshots.
 */
#include "grid_render.h"
#include "idx_files.h"
#include "idx_table_editor_dialog.h"
#include "kijun_time_fixture.h"
#include "kijun_time_input_dialog.h"
#include "layout_check.h"
#include "maintenance_gui.h"
#include "sample_index_files.h"
#include "text_convert.h"
#include "text_fit.h"

#include <wx/calctrl.h>
#include <wx/combobox.h>
#include "idx_date_picker.h"
#include <wx/grid.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>

#include <filesystem>

namespace {

// The open start: the first period, which the model lists as "…以前", the day before the next split
// date, and which can be neither changed nor deleted.
const IBPP::Date kOpen(1900, 1, 1);

// Tokyo turf 1600 in three periods with times 1000, 1010 and 1020.
KijunTimeTable threePeriods()
{
    // Place "05", surface 0, 1600 m, course 0 in periods starting at the open start, 2020-01-01
    // and 2022-01-01.
    KijunTimeTable t;
    putKijunTime(t, kOpen, "05", 0, 1600, 0, 1000);
    putKijunTime(t, IBPP::Date(2020, 1, 1), "05", 0, 1600, 0, 1010);
    putKijunTime(t, IBPP::Date(2022, 1, 1), "05", 0, 1600, 0, 1020);
    return t;
}

// The selected place's period starts in stored order, oldest first. The model's entries list them
// newest first.
std::vector<IBPP::Date> starts(const KijunTimeInputModel& m)
{
    std::vector<IBPP::Date> out;
    for (const KijunTimePeriod& p : m.Copy().at(m.Place())) out.push_back(p.start);
    return out;
}

// A time is typed as minutes, seconds and tenths in one number. For example, "2121" is 2:12.1,
// which is 2 * 600 + 12 * 10 + 1 = 1321 tenths, and "341" is 341 tenths, shown padded as "0341".
// "2600" is refused because it has 60 seconds, and "10000" has too many digits.
TEST(KijunTimeRules, TheEntryFormOfATime)
{
    const struct {
        const char* text;
        bool accepted;
        int32_t tenths;
        const char* shown;
    } cases[] = {
        {"2121", true, 1321, "2121"}, {"341", true, 341, "0341"},  {"0", true, 0, "0000"},
        {"9599", true, 5999, "9599"}, {"2600", false, 0, ""},      {"10000", false, 0, ""},
        {"-1", false, 0, ""},         {"", false, 0, ""},          {"2.12.1", false, 0, ""},
        {"12a", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(acceptKijunTimeText(c.text), c.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(parseKijunTimeText(c.text), c.tenths);
        EXPECT_EQ(formatKijunTime(parseKijunTimeText(c.text)), c.shown);
    }
}

// A place holding only the open start shows no entries, no selected period and no rows.
TEST(KijunTimeModel, AnOpenStartAloneListsNothingUntilASplitDate)
{
    KijunTimeTable t;
    putKijunTime(t, kOpen, "08", 0, 1600, 0, 960);
    putKijunTime(t, kOpen, "08", 1, 1200, 0, 720);
    KijunTimeInputModel m(t);
    m.SelectPlace("08");
    EXPECT_TRUE(m.PeriodEntries().empty());
    EXPECT_EQ(m.SelectedPeriod(), nullptr);
    EXPECT_TRUE(m.GridRows(0).empty());

    EXPECT_EQ(m.AddPeriod(IBPP::Date(2021, 1, 5)), "");
    // A split date adds its own entry first and relabels the open start as the day before,
    // 2021-01-04.
    EXPECT_EQ(m.PeriodEntries(), (std::vector<wxString>{u8("2021年01月05日以降"), u8("2021年01月04日以前")}));
    ASSERT_EQ(m.SelectedEntry(), 0);
    EXPECT_EQ(m.SelectedPeriod()->start, IBPP::Date(2021, 1, 5));
    // The copied records take the split date as validFrom.
    for (const KijunTimeRecord& r : m.SelectedPeriod()->records) EXPECT_EQ(r.validFrom, IBPP::Date(2021, 1, 5));
    const std::vector<KijunTimeGridRow> turf = m.GridRows(0), dirt = m.GridRows(1);
    ASSERT_EQ(turf.size(), 1u);
    EXPECT_EQ(turf[0].distance, "1600m");
    // 960 tenths shows as "1360" (1:36.0), and the dirt row's 720 shows as "1120".
    EXPECT_EQ(turf[0].time, "1360");
    EXPECT_EQ(turf[0].last3f, "0350");
    ASSERT_EQ(dirt.size(), 1u);
    EXPECT_EQ(dirt[0].time, "1120");

    // Refusals change nothing.
    EXPECT_EQ(m.AddPeriod(IBPP::Date(2021, 1, 5)), u8("指定された区切り日付は、すでに存在しています。"));
    EXPECT_EQ(m.ChangePeriod(IBPP::Date(2021, 1, 5)), u8("指定された区切り日付は、すでに存在しています。"));
    EXPECT_EQ(m.PeriodEntries().size(), 2u);
    // Entry 1 is the open start, so change and delete are refused, and DeletePeriod leaves both
    // starts in place.
    m.SelectEntry(1);
    EXPECT_EQ(m.ChangePeriodRefusal(), u8("この区切り日付を変更することはできません"));
    EXPECT_EQ(m.ChangePeriod(IBPP::Date(2019, 1, 1)), u8("この区切り日付を変更することはできません"));
    EXPECT_EQ(m.DeletePeriodRefusal(), u8("この区切り日付を削除することはできません"));
    m.DeletePeriod();
    EXPECT_EQ(starts(m), (std::vector<IBPP::Date>{kOpen, IBPP::Date(2021, 1, 5)}));
}

// The sample world a person starts with: its standard-time file, read as the
// program reads it, shows in the editor for every course it holds, 東京 and
// 京都 among them, with the times the file holds.
TEST(KijunTimeModel, TheSampleWorldsStandardTimesShowForEveryCourse)
{
    // The sample table goes through format and parse, so the model sees exactly what the program
    // reads from the file.
    const jvgen::World world(jvgen::WorldOptions::sample(jvgen::dayNumber("20261216")));
    KijunTimeTable read;
    parseQelKijunData(formatQelKijunData(*jvgen::sampleIdxTables(world).kijun), read);
    ASSERT_TRUE(read.count("05") && read.count("08"));
    KijunTimeInputModel m(read);
    for (const auto& [place, periods] : read) {
        SCOPED_TRACE(place);
        m.SelectPlace(place);
        // Every period has an entry here, because the sample places hold dated periods beside the
        // open start.
        ASSERT_EQ(m.PeriodEntries().size(), periods.size());
        ASSERT_NE(m.SelectedPeriod(), nullptr);
        for (int surface : {0, 1}) {
            std::vector<KijunTimeRecord> held;
            // After SelectPlace, the selected period is the last stored one, the newest, so its
            // rows are compared with periods.back().
            for (const KijunTimeRecord& r : periods.back().records)
                if (r.surface == surface) held.push_back(r);
            ASSERT_FALSE(held.empty());
            const std::vector<KijunTimeGridRow> shown = m.GridRows(surface);
            // Shown and held rows are paired in order up to the shorter list; each time must be
            // positive and formatted the way the grid shows it.
            for (size_t i = 0; i < held.size() && i < shown.size(); ++i) {
                ASSERT_GT(held[i].time, 0);
                EXPECT_EQ(shown[i].distance, kijunDistanceText(held[i]));
                EXPECT_EQ(shown[i].time, formatKijunTime(held[i].time));
                EXPECT_EQ(shown[i].last3f, formatKijunTime(held[i].last3f));
            }
        }
    }
}

TEST(KijunTimeModel, SplitDatesCopyTheLaterPeriodAndKeepTheirDateOrder)
{
    // A new split date copies the rows of the period that follows it.
    KijunTimeInputModel m(threePeriods());
    m.SelectPlace("05");
    // Between two periods: the later one's rows.
    ASSERT_EQ(m.AddPeriod(IBPP::Date(2021, 6, 1)), "");
    // 2021-06-01 falls between 2020 and 2022, so it copies 2022's 1020 and sits at entry 1, after
    // 2022.
    EXPECT_EQ(m.SelectedEntry(), 1);
    EXPECT_EQ(m.SelectedPeriod()->start, IBPP::Date(2021, 6, 1));
    EXPECT_EQ(m.SelectedPeriod()->records.at(0).time, 1020);
    // After the newest: the newest's rows.
    ASSERT_EQ(m.AddPeriod(IBPP::Date(2023, 1, 1)), "");
    // A date after the newest copies the newest, 2022's 1020, and becomes entry 0.
    EXPECT_EQ(m.SelectedEntry(), 0);
    EXPECT_EQ(m.SelectedPeriod()->records.at(0).time, 1020);

    // 2020-01-01 moved past two neighbours goes to its place and stays selected.
    m.SelectEntry(3);
    ASSERT_EQ(m.SelectedPeriod()->start, IBPP::Date(2020, 1, 1));
    ASSERT_EQ(m.ChangePeriod(IBPP::Date(2022, 6, 1)), "");
    EXPECT_EQ(starts(m), (std::vector<IBPP::Date>{kOpen, IBPP::Date(2021, 6, 1), IBPP::Date(2022, 1, 1),
                                                  IBPP::Date(2022, 6, 1), IBPP::Date(2023, 1, 1)}));
    // Moved to 2022-06-01, the period keeps its 1010 rows, takes the new validFrom, and is entry 1
    // behind 2023.
    EXPECT_EQ(m.SelectedEntry(), 1);
    EXPECT_EQ(m.SelectedPeriod()->start, IBPP::Date(2022, 6, 1));
    EXPECT_EQ(m.SelectedPeriod()->records.at(0).time, 1010);
    EXPECT_EQ(m.SelectedPeriod()->records.at(0).validFrom, IBPP::Date(2022, 6, 1));
    // The open-start entry is recomputed from its new neighbour.
    EXPECT_EQ(m.PeriodEntries().back(), u8("2021年05月31日以前"));
    EXPECT_EQ(m.ChangePeriod(IBPP::Date(2022, 6, 1)), u8("指定された区切り日付は、すでに存在しています。"));

    // The lookup of a race's date finds the moved period.
    replaceKijunTimeTable(m.Copy());
    EXPECT_EQ(getKijunTime("202207010511", true, 1600, false).time, 1010);
    EXPECT_EQ(getKijunTime("202112010511", true, 1600, false).time, 1020);
    EXPECT_EQ(getKijunTime("201912010511", true, 1600, false).time, 1000);

    // The newest, 2023, may be deleted, and selection falls to the next one, 2022-06-01.
    m.SelectEntry(0);
    EXPECT_EQ(m.DeletePeriodRefusal(), "");
    m.DeletePeriod();
    EXPECT_EQ(m.SelectedPeriod()->start, IBPP::Date(2022, 6, 1));
}

TEST(KijunTimeModel, DistancesComeAndGoInEveryPeriod)
{
    KijunTimeInputModel m(threePeriods());
    m.SelectPlace("05");
    // AddDistance takes surface, distance and course, and adds the row to every period of the
    // place.
    ASSERT_EQ(m.AddDistance(1, 1700, 0), "");
    ASSERT_EQ(m.AddDistance(0, 2400, 1), "");
    for (const KijunTimePeriod& p : m.Copy().at("05")) {
        // Each period now holds three records: turf records come before dirt, so the course-1 2400
        // is index 1 and the dirt 1700 is index 2. The new records carry the period's start and
        // the place.
        ASSERT_EQ(p.records.size(), 3u);
        EXPECT_EQ(p.records[1].distance, 2400);
        EXPECT_EQ(p.records[2].distance, 1700);
        EXPECT_EQ(p.records[2].validFrom, p.start);
        EXPECT_EQ(p.records[2].place, "05");
    }
    for (int entry : {0, 1, 2}) {
        m.SelectEntry(entry);
        ASSERT_EQ(m.GridRows(1).size(), 1u);
        // A new row starts with zero times, "0000", and course 1 shows with "外" after the
        // distance.
        EXPECT_EQ(m.GridRows(1)[0].distance, "1700m");
        EXPECT_EQ(m.GridRows(1)[0].time, "0000");
        EXPECT_EQ(m.GridRows(1)[0].last3f, "0000");
        EXPECT_EQ(m.GridRows(0).at(1).distance, u8("2400m外"));
    }
    // A duplicate distance is refused. A deleted one goes from every period, and deleting it again
    // is refused.
    EXPECT_EQ(m.AddDistance(1, 1700, 0), u8("入力された距離は既に存在しています"));
    ASSERT_EQ(m.DeleteDistance(1, 1700, 0), "");
    for (const KijunTimePeriod& p : m.Copy().at("05")) EXPECT_EQ(p.records.size(), 2u);
    EXPECT_EQ(m.DeleteDistance(1, 1700, 0), u8("入力された距離が存在しません"));

    // A course without periods gets nothing.
    m.SelectPlace("02");
    EXPECT_EQ(m.AddDistance(0, 1200, 0), "");
    EXPECT_EQ(m.Copy().count("02"), 0u);
    EXPECT_EQ(m.DeleteDistance(0, 1200, 0), u8("入力された距離が存在しません"));
}

TEST(KijunTimeModel, SixteenTurfRowsShowFifteenAndTheDirtRowsStill)
{
    KijunTimeTable t;
    // Sixteen turf distances and two dirt ones go into the open start, plus a 2020 period, so that
    // SelectEntry(1) selects the open start.
    for (int i = 0; i < 16; ++i) putKijunTime(t, kOpen, "05", 0, 1000 + 100 * i, 0, 600 + i);
    putKijunTime(t, kOpen, "05", 1, 1200, 0, 700);
    putKijunTime(t, kOpen, "05", 1, 1400, 0, 800);
    putKijunTime(t, IBPP::Date(2020, 1, 1), "05", 0, 1000, 0, 600);
    KijunTimeInputModel m(t);
    m.SelectPlace("05");
    m.SelectEntry(1);
    // The turf grid stops at 15 rows, while dirt still shows both of its rows.
    EXPECT_EQ(m.GridRows(0).size(), 15u);
    ASSERT_EQ(m.GridRows(1).size(), 2u);
    EXPECT_EQ(m.GridRows(1)[0].distance, "1200m");
    // Column 0 holds the distance and takes no edits; dirt row 2 does not exist.
    EXPECT_FALSE(m.Editable(0, 0, 0));
    EXPECT_FALSE(m.Editable(1, 2, 1));
    ASSERT_TRUE(m.Editable(1, 1, 2));
    ASSERT_TRUE(m.EditTime(1, 1, 2, "0341"));
    // Dirt row 1 is record 17, after the 16 turf records; its last-3F cell takes "0341" as 341.
    EXPECT_EQ(m.SelectedPeriod()->records[17].last3f, 341);
    EXPECT_FALSE(m.EditTime(0, 14, 1, "2600"));
}

// ------------------------------------------------------------ dialog

class KijunTimeDialogTest : public MaintenanceWindowTest {};

// The date popup starts at the clock's today, 2024-06-10, set by the fixture.
TEST_F(KijunTimeDialogTest, PopupsStartAtTheirDefaultsAndEndWithFourOnOK)
{
    DatePickerPopup date(parent, u8("区切り日付選択"));
    EXPECT_EQ(date.GetTitle(), u8("区切り日付選択"));
    EXPECT_EQ(date.GetDate(), IBPP::Date(2024, 6, 10));  // the clock's today
    // Japanese order, four-digit year first, whatever the locale.
    EXPECT_EQ(date.Picker()->GetValue(), "2024/06/10");
    date.SetDate(IBPP::Date(2021, 1, 5));
    EXPECT_EQ(date.Picker()->GetValue(), "2021/01/05");
    // The answer is queued before ShowModal, so it runs inside the modal loop and presses OK.
    answerPopup<DatePickerPopup>(kIdxPopupOkId);
    EXPECT_EQ(date.ShowModal(), kIdxPopupAccepted);
    EXPECT_EQ(date.GetDate(), IBPP::Date(2021, 1, 5));

    // The distance popup starts at surface 0, 1600 m and course 0; cancelling it must not return
    // kIdxPopupAccepted.
    KyoriSpecifyPopup kyori(parent, u8("距離追加"));
    EXPECT_EQ(kyori.Surface(), 0);
    EXPECT_EQ(kyori.Distance(), 1600);
    EXPECT_EQ(kyori.Course(), 0);
    EXPECT_EQ(kyori.CourseBox()->GetString(1), u8("外回り"));
    answerPopup<KyoriSpecifyPopup>(wxID_CANCEL);
    EXPECT_NE(kyori.ShowModal(), kIdxPopupAccepted);
    for (wxDialog* d : std::initializer_list<wxDialog*>{&date, &kyori}) {
        const std::vector<std::string> faults = layoutFaults(d);
        EXPECT_TRUE(faults.empty()) << faults.front();
    }
}

// The calendar drops down at the picker's date; a day taken there (Enter, as
// a click on it) becomes the picker's date and closes the calendar. A range
// keeps the date inside it.
TEST_F(KijunTimeDialogTest, TheDatePickersCalendarTakesTheDayWithinItsRange)
{
    DatePickerPopup date(parent, u8("開催日入力"));
    date.Show();
    IdxDatePicker* picker = date.Picker();
    // Today lies after the 2023 range, so the picker's date is held at the range's end, 31
    // December 2023.
    picker->SetRange(wxDateTime(1, wxDateTime::Jan, 2023), wxDateTime(31, wxDateTime::Dec, 2023));
    EXPECT_EQ(picker->GetValue(), "2023/12/31");  // today lies after the range
    picker->Popup();
    pumpEvents();
    auto* calendar = dynamic_cast<wxCalendarCtrlBase*>(picker->GetPopupControl()->GetControl());
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(picker->IsPopupShown());
    EXPECT_EQ(calendar->GetDate(), wxDateTime(31, wxDateTime::Dec, 2023));
    wxDateTime lower, upper;
    ASSERT_TRUE(calendar->GetDateRange(&lower, &upper));
    EXPECT_EQ(lower, wxDateTime(1, wxDateTime::Jan, 2023));
    calendar->SetDate(wxDateTime(8, wxDateTime::Jun, 2023));
    // Enter sent to the calendar stands in for a click on the day: it takes 8 June and closes the
    // popup.
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(calendar);
    calendar->GetEventHandler()->ProcessEvent(enter);
    pumpEvents();
    EXPECT_FALSE(picker->IsPopupShown());
    EXPECT_EQ(picker->GetValue(), "2023/06/08");
    EXPECT_EQ(date.GetDate(), IBPP::Date(2023, 6, 8));
    // A date set past the range leaves the popup's date at the range's end.
    picker->SetDate(wxDateTime(5, wxDateTime::Feb, 2024));
    EXPECT_EQ(date.GetDate(), IBPP::Date(2023, 12, 31));
}

TEST_F(KijunTimeDialogTest, EditsThroughItsButtonsAndSavesWhatIsReadBack)
{
    KijunTimeInputDialog d(parent);
    d.Show();
    EXPECT_EQ(d.GetTitle(), u8("基準タイム"));
    EXPECT_EQ(d.GetSelectedPlace(), "05");
    // Tokyo has the open-start period only.
    EXPECT_EQ(d.PeriodList()->GetCount(), 0u);
    EXPECT_EQ(d.Grid(0)->GetCellValue(0, 0), "");

    wxCommandEvent press(wxEVT_BUTTON, ID_KijunAddPeriod);
    // The queued answer sets the date and presses OK in the popup that the add-period button
    // opens.
    answerPopup<DatePickerPopup>(kIdxPopupOkId, [](DatePickerPopup* p) { p->SetDate(IBPP::Date(2021, 1, 5)); });
    d.GetEventHandler()->ProcessEvent(press);
    ASSERT_EQ(d.PeriodList()->GetCount(), 2u);
    EXPECT_EQ(d.PeriodList()->GetValue(), u8("2021年01月05日以降"));
    EXPECT_EQ(d.Grid(0)->GetCellValue(0, 0), "1600m");
    // The new period copies the open start's rows, so the dirt time shows at once.
    EXPECT_EQ(d.Grid(1)->GetCellValue(0, 1), "1250");

    press.SetId(ID_KijunAddDistance);
    // 1800 m on course 1 is added and shows as "1800m外" with a zero time.
    answerPopup<KyoriSpecifyPopup>(kIdxPopupOkId, [](KyoriSpecifyPopup* p) {
        p->DistanceSpin()->SetValue(1800);
        p->CourseBox()->SetSelection(1);
    });
    d.GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(d.Grid(0)->GetCellValue(1, 0), u8("1800m外"));
    EXPECT_EQ(d.Grid(0)->GetCellValue(1, 1), "0000");

    // EnterCell takes surface, row, column and text; "341" shows padded as "0341".
    ASSERT_TRUE(d.EnterCell(0, 1, 1, "2121"));
    ASSERT_TRUE(d.EnterCell(0, 1, 2, "341"));
    EXPECT_EQ(d.Grid(0)->GetCellValue(1, 1), "2121");
    EXPECT_EQ(d.Grid(0)->GetCellValue(1, 2), "0341");
    // Each refused text gives exactly one notice and leaves the cell at "2121".
    for (const char* refused : {"2600", "10000", "-1", ""}) {
        testMessages().clear();
        EXPECT_FALSE(d.EnterCell(0, 1, 1, refused)) << refused;
        ASSERT_EQ(testMessages().notices.size(), 1u);
        EXPECT_EQ(testMessages().notices[0],
                  u8("基準タイム・上がり基準タイムの入力値が不正です。\n正しい入力例:  2.12.1 (2分12秒1) → 2121"));
        EXPECT_EQ(d.Grid(0)->GetCellValue(1, 1), "2121");
    }
    // The distance column and empty rows take nothing.
    EXPECT_FALSE(d.EnterCell(0, 0, 0, "1700"));
    EXPECT_FALSE(d.EnterCell(0, 5, 1, "1000"));

    // The open-start period's rows are not the new period's.
    d.SelectPeriodEntry(1);
    EXPECT_EQ(d.Grid(0)->GetCellValue(1, 1), "0000");
    testMessages().clear();
    // The queued answer says yes to the delete question, so the newest period goes and the list is
    // empty again.
    testMessages().answers.push_back(true);
    d.SelectPeriodEntry(0);
    d.DeletePeriod();  // the newest; asked first
    EXPECT_EQ(testMessages().notices, (std::vector<wxString>{u8("この区切り日付を削除してもよろしいですか？")}));
    EXPECT_EQ(d.PeriodList()->GetCount(), 0u);
    d.AddPeriod(IBPP::Date(2021, 1, 5));
    // "1361" is 1:36.1, stored as 961 tenths.
    ASSERT_TRUE(d.EnterCell(0, 0, 1, "1361"));

    // Nothing is published before 保存; then the file holds the edited table.
    EXPECT_EQ(currentIdxTables().kijun->at("05").size(), 1u);
    ASSERT_TRUE(d.Save());
    EXPECT_EQ(formatQelKijunData(*currentIdxTables().kijun), formatQelKijunData(d.Model().Copy()));
    KijunTimeTable read;
    parseQelKijunData(readFile(getDatFolder() + "/QelKijun.dat"), read);
    EXPECT_EQ(formatQelKijunData(read), formatQelKijunData(d.Model().Copy()));
    ASSERT_EQ(read.at("05").size(), 2u);
    EXPECT_EQ(read.at("05")[1].start, IBPP::Date(2021, 1, 5));
    EXPECT_EQ(read.at("05")[1].records.at(0).time, 961);
    // The open start keeps its own 996 beside the new period's 961.
    EXPECT_EQ(read.at("05")[0].records.at(0).time, 996);
}

TEST_F(KijunTimeDialogTest, AFailedWriteSaysSoAndStaysOpen)
{
    // A directory put in the file's place makes the write fail.
    const std::string path = getDatFolder() + "/QelKijun.dat";
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    KijunTimeInputDialog d(parent);
    d.Show();
    d.AddPeriod(IBPP::Date(2023, 4, 1));
    EXPECT_FALSE(d.Save());
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], u8("基準タイムの保存に失敗しました"));
    // The dialog stays open after the refusal notice.
    EXPECT_TRUE(d.IsShown());
    // The published table holds the edits all the same.
    EXPECT_EQ(currentIdxTables().kijun->at("05").size(), 2u);
    // Removes the directory so later tests can write the file.
    std::filesystem::remove_all(path);
}

TEST_F(KijunTimeDialogTest, Screenshot)
{
    // Both periods of place "05" get the same distances. The split period's times are 2 tenths
    // lower and its last-3F times 2 higher.
    KijunTimeTable t = *currentIdxTables().kijun;
    const IBPP::Date split(2023, 10, 7);
    for (const IBPP::Date& start : {kOpen, split}) {
        const int later = start == split ? 2 : 0;
        const int turf[][3] = {{1400, 0, 806}, {1600, 0, 932}, {1800, 0, 1062}, {2000, 0, 1190},
                               {2300, 0, 1390}, {2400, 0, 1442}, {3400, 0, 2110}};
        for (const auto& r : turf) putKijunTime(t, start, "05", 0, r[0], r[1], r[2] - later, 345 + later);
        putKijunTime(t, start, "05", 0, 2000, 1, 1195 - later, 343);
        const int dirt[][2] = {{1300, 787}, {1400, 845}, {1600, 962}, {2100, 1305}};
        for (const auto& r : dirt) putKijunTime(t, start, "05", 1, r[0], 0, r[1] - later, 365 + later);
    }
    replaceKijunTimeTable(t);
    parent->Hide();
    KijunTimeInputDialog d(parent);
    d.Move(0, 0);
    d.Show();
    // The same capture then gets layout and text-fit checks on both surfaces' grids.
    EXPECT_TRUE(shoot(&d, "kijun_time_input.png"));
    const std::vector<std::string> faults = layoutFaults(&d);
    EXPECT_TRUE(faults.empty()) << faults.front();
    for (int surface : {0, 1}) {
        const std::vector<std::string> cells = textFitFaults(*d.Grid(surface));
        EXPECT_TRUE(cells.empty()) << cells.front();
    }
}

TEST_F(KijunTimeDialogTest, DistancePopupScreenshot)
{
    parent->Hide();
    KyoriSpecifyPopup popup(parent, u8("距離追加"));
    popup.Move(0, 0);
    popup.Show();
    // The popup is narrower than the default 300 px, so its placement wait uses 100 px.
    EXPECT_TRUE(shoot(&popup, "kyori_specify_popup.png", 100));
    const std::vector<std::string> faults = layoutFaults(&popup);
    EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace

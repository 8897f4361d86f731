/*
 * Tests the index-table editors: first the text rules for four-character, three-character and
 * distance cells, then each editor dialog made from the fixture's parent. Each dialog is edited
 * through EnterCell and published by Save, which fills currentIdxTables() and writes a .dat file
 * under getDatFolder(); notices land in testMessages(). The tests cover refusals, saves and failed
 * writes, four-character values round-tripping through the files, class sections, cancel by
 * destruction, the distance index and a screenshot.
 */
#include "idx_files.h"
#include "idx_table_editor_dialog.h"
#include "layout_check.h"
#include "maintenance_gui.h"
#include "screenshot.h"
#include "text_fit.h"
#include "text_convert.h"

#include <wx/grid.h>

#include <filesystem>

namespace {

// Each text is checked against all three rules. Width decides the integer kinds: "-100" and "1000"
// fit four characters but not three, and "-1000" fits neither. The distance rule takes decimals
// from 0.1 to 10.0 with one digit after the point, so "0.09" and "10.05" are refused. Its
// expectation is the table's flag except for "999", which the distance rule refuses even though
// the flag is set.
TEST(IdxTableEditorRules, AcceptedAndRefusedTexts)
{
    const struct {
        const char* text;
        bool fourChar;   // class, level, slow pace (and the track index)
        bool threeChar;  // pace standard
        bool kyori;
    } cases[] = {
        {"", true, true, false},          {"0", true, true, false},        {"-99", true, true, false},
        {"999", true, true, true},        {"-100", true, false, false},    {"1000", true, false, false},
        {"-999", true, false, false},     {"9999", true, false, false},    {"-1000", false, false, false},
        {"10000", false, false, false},   {"1.5", false, false, true},     {"abc", false, false, false},
        {"12a", false, false, false},     {"0.1", false, false, true},     {"10.0", false, false, true},
        {"10", true, true, true},         {"0.09", false, false, false},   {"10.05", false, false, false},
        {"inf", false, false, false},     {"nan", false, false, false},    {"1.25", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(acceptIdxCellText(c.text, kIdxFourCharCells), c.fourChar);
        EXPECT_EQ(acceptIdxCellText(c.text, kIdxThreeCharCells), c.threeChar);
        EXPECT_EQ(acceptKyoriIdxText(c.text), c.kyori && std::string(c.text) != "999");
    }
    // A blank cell parses to 999, the stored value that the editors show as blank again.
    EXPECT_EQ(parseIdxCellText(""), 999);
    EXPECT_EQ(parseIdxCellText("-5"), -5);
    // Distance texts are kept in tenths: "1.25" gives 12 and "10.0" gives 100.
    EXPECT_EQ(parseKyoriIdxText("1.25"), 12);
    EXPECT_EQ(parseKyoriIdxText("2.3"), 23);
    EXPECT_EQ(parseKyoriIdxText("10.0"), 100);
}

// Supplies the shown main window, its parent and the recorded messages that the dialog tests use.
class IdxTableEditorTest : public MaintenanceWindowTest {};

using EditorMaker = IdxTableEditorDialog* (*)(wxWindow*);

// One editor under test: name labels the trace and picks the distance display, rejection and
// saveFailed are the exact notices expected, and file is the .dat name under getDatFolder().
struct EditorCase {
    const char* name;
    EditorMaker make;
    const char* rejection;
    const char* saveFailed;
    const char* file;
};

// The order matters: the four-character test takes the class, level and slow makers by index 0, 1
// and 2.
const EditorCase kEditors[] = {
    {"class", [](wxWindow* p) -> IdxTableEditorDialog* { return new ClassIdxInputDialog(p); },
     "クラス指数は-999から9999までの数値、または空白を入力してください", "クラス指数の保存に失敗しました", "QelClass.dat"},
    {"level", [](wxWindow* p) -> IdxTableEditorDialog* { return new LevelIdxInputDialog(p); },
     "レベル指数は-999から9999までの数値、または空白を入力してください", "レベル指数の保存に失敗しました", "QelLevel.dat"},
    {"slow", [](wxWindow* p) -> IdxTableEditorDialog* { return new SlowPaceCheckInputDialog(p); },
     "スローペースチェックは-999から9999までの数値、または空白を入力してください", "スローペースチェックの保存に失敗しました",
     "QelSlow.dat"},
    {"kyori", [](wxWindow* p) -> IdxTableEditorDialog* { return new KyoriIdxInputDialog(p); },
     "距離指数は0.1から10.0までの数値を入力してください", "距離指数の保存に失敗しました", "QelKyori.dat"},
    {"pace", [](wxWindow* p) -> IdxTableEditorDialog* { return new StdPaceIdxInputDialog(p); },
     "標準ペース指数は-99から999までの数値、または空白を入力してください", "標準ペース指数の保存に失敗しました",
     "QelPace.dat"},
};

// The pace table gets two rows first, so row 0 of the pace editor is 800. That lets the end check
// that only that row's first value became 5.
TEST_F(IdxTableEditorTest, RefusalsSavesAndFailedWrites)
{
    replaceStdPaceTable({{800, {800, 30, 40}}, {1600, {1600, 35, 45}}});
    for (const EditorCase& e : kEditors) {
        SCOPED_TRACE(e.name);
        testMessages().clear();
        // The dialog is destroyed at the end of each pass, so every editor starts from the
        // published tables.
        std::unique_ptr<IdxTableEditorDialog> d(e.make(parent));
        std::vector<std::string> faults = layoutFaults(d.get());
        EXPECT_TRUE(faults.empty()) << faults.front();
        EXPECT_FALSE(d->EnterCell(0, 0, "abc"));
        ASSERT_EQ(testMessages().notices.size(), 1u);
        EXPECT_EQ(testMessages().notices[0], u8(e.rejection));

        ASSERT_TRUE(d->EnterCell(0, 0, "5"));
        // The distance editor shows one decimal, so "5" reads back as "5.0"; the other editors
        // show the integer as typed.
        EXPECT_EQ(d->Grid()->GetCellValue(0, 0), std::string(e.name) == "kyori" ? "5.0" : "5");
        // A failed write keeps the dialog and says so.
        const std::string path = getDatFolder() + "/" + e.file;
        // A directory put where the file goes makes the write fail, so Save must return false and
        // add the save-failed notice as the second message.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        EXPECT_FALSE(d->Save());
        ASSERT_EQ(testMessages().notices.size(), 2u);
        EXPECT_EQ(testMessages().notices[1], u8(e.saveFailed));
        // With the directory gone, the same dialog saves and creates a regular file.
        std::filesystem::remove_all(path);
        EXPECT_TRUE(d->Save());
        EXPECT_TRUE(std::filesystem::is_regular_file(path));
    }
    // Tables are indexed [column][row], so [0][0] is the cell (0, 0) that each pass set to 5.
    EXPECT_EQ((*currentIdxTables().classIdx)[0][0], 5);
    EXPECT_EQ((*currentIdxTables().slowPace)[0][0], 5);
    EXPECT_EQ(currentIdxTables().stdPace->at(800).siba, 5);
    EXPECT_EQ(currentIdxTables().stdPace->at(800).dirt, 40);  // the other value of the pair stays
}

// Values of four characters (-999 to -100, 1000 to 9999), which the class,
// level and slow-pace files hold without the blank before them, show as
// stored in their editors; typed, they are taken, and the file reads back
// what was typed.
TEST_F(IdxTableEditorTest, FourCharacterValuesShowAsStoredAndSaveAsTyped)
{
    // The grid's cell (row, column) in the first section, in a table's rows.
    ClassIdxTable classes = *currentIdxTables().classIdx;
    // Copies of the published tables get four-character values and are published again, so each
    // editor opens showing them.
    LevelIdxTable levels = *currentIdxTables().level;
    SlowPaceTable slow = *currentIdxTables().slowPace;
    const struct {
        int row, col;
        int32_t value;
    } stored[] = {{0, 0, -150}, {1, 1, 1200}, {2, 0, -999}, {3, 1, 9999}};
    // The cell (row, column) is written at [column][row]; for example, {1, 1, 1200} sets
    // classes[1][1].
    for (const auto& c : stored) {
        classes[static_cast<size_t>(c.col)][static_cast<size_t>(c.row)] = c.value;
        levels[static_cast<size_t>(c.col)][static_cast<size_t>(c.row)] = c.value;
        slow[static_cast<size_t>(c.col)][static_cast<size_t>(c.row)] = c.value;
    }
    replaceClassIdxTable(classes);
    replaceLevelIdxTable(levels);
    replaceSlowPaceTable(slow);
    using FileCell = int32_t (*)(const std::string& text, int row, int col);
    // Each editor is paired with a reader that parses the saved file's text and picks the cell at
    // [column][row].
    const struct {
        const char* name;
        EditorMaker make;
        const char* file;
        FileCell read;
    } editors[] = {
        {"class", kEditors[0].make, "QelClass.dat",
         [](const std::string& t, int r, int c) { return parseQelClassData(t)[static_cast<size_t>(c)][static_cast<size_t>(r)]; }},
        {"level", kEditors[1].make, "QelLevel.dat",
         [](const std::string& t, int r, int c) { return parseQelLevelData(t)[static_cast<size_t>(c)][static_cast<size_t>(r)]; }},
        {"slow", kEditors[2].make, "QelSlow.dat",
         [](const std::string& t, int r, int c) { return parseQelSlowData(t)[static_cast<size_t>(c)][static_cast<size_t>(r)]; }},
    };
    for (const auto& e : editors) {
        SCOPED_TRACE(e.name);
        std::unique_ptr<IdxTableEditorDialog> d(e.make(parent));
        // Shown and pumped so the grid is laid out before its cells are rendered into an image.
        d->Show();
        pumpEvents();
        const wxImage image = renderGridCells(*d->Grid());
        for (const auto& c : stored) {
            const wxString text = wxString::Format("%d", c.value);
            EXPECT_EQ(d->Model().CellText(c.row, c.col), text);
            EXPECT_EQ(d->Grid()->GetCellValue(c.row, c.col), text);
            // The rendered ink must be as wide as the text, which catches a value drawn cut short.
            EXPECT_TRUE(cellShowsWhole(*d->Grid(), image, c.row, c.col, text));
        }
        const std::vector<std::string> cut = textFitFaults(*d->Grid());
        EXPECT_TRUE(cut.empty()) << cut.front();

        // Rows 4 and 5 hold none of the stored values, so these are fresh four-character entries,
        // and neither may raise a notice.
        ASSERT_TRUE(d->EnterCell(4, 0, "-500"));
        ASSERT_TRUE(d->EnterCell(5, 1, "5000"));
        EXPECT_EQ(d->Grid()->GetCellValue(4, 0), "-500");
        EXPECT_EQ(d->Grid()->GetCellValue(5, 1), "5000");
        EXPECT_TRUE(testMessages().notices.empty());
        ASSERT_TRUE(d->Save());
        const std::string text = readFile(getDatFolder() + "/" + e.file);
        // After the save, both the stored values and the typed ones must parse back from the file
        // unchanged.
        for (const auto& c : stored) EXPECT_EQ(e.read(text, c.row, c.col), c.value) << c.row << "," << c.col;
        EXPECT_EQ(e.read(text, 4, 0), -500);
        EXPECT_EQ(e.read(text, 5, 1), 5000);
    }
}

// The class editor shows one section at a time. A grid cell (row, column) of section s is table
// column s * 4 + column, as the checks after Save show.
TEST_F(IdxTableEditorTest, ClassSectionsKeepTheirEditsAndBlanksStore999)
{
    ClassIdxInputDialog d(parent);
    ASSERT_TRUE(d.Sections());
    d.ShowSection(2);
    ASSERT_TRUE(d.EnterCell(6, 3, "-99"));
    ASSERT_TRUE(d.EnterCell(0, 0, "999"));
    // Entering "999" shows a blank cell, the same way a blank entry stores 999.
    EXPECT_EQ(d.Grid()->GetCellValue(0, 0), "");
    d.ShowSection(0);
    // Section 0 still shows its own value at (6, 3), so the section 2 edit did not leak across
    // sections.
    EXPECT_EQ(d.Grid()->GetCellValue(6, 3), "3");
    ASSERT_TRUE(d.EnterCell(1, 1, ""));
    d.ShowSection(2);
    EXPECT_EQ(d.Grid()->GetCellValue(6, 3), "-99");
    // Nothing is published before 保存.
    EXPECT_EQ((*currentIdxTables().classIdx)[2 * 4 + 3][6], 3);
    ASSERT_TRUE(d.Save());
    const ClassIdxTable& t = *currentIdxTables().classIdx;
    EXPECT_EQ(t[2 * 4 + 3][6], -99);
    EXPECT_EQ(t[2 * 4 + 0][0], 999);
    EXPECT_EQ(t[0 * 4 + 1][1], 999);
    EXPECT_EQ(parseQelClassData(readFile(getDatFolder() + "/QelClass.dat")), t);
}

// The braces destroy the dialog without Save, which is how cancel is tested.
TEST_F(IdxTableEditorTest, CancelChangesNothing)
{
    {
        LevelIdxInputDialog d(parent);
        ASSERT_TRUE(d.EnterCell(0, 0, "77"));
    }
    EXPECT_EQ((*currentIdxTables().level)[0][0], 0);
    LevelIdxInputDialog again(parent);
    EXPECT_EQ(again.Grid()->GetCellValue(0, 0), "0");
}

// Rows are labelled by distance with "m"; row 0 is 1200.
TEST_F(IdxTableEditorTest, DistanceIndexTenSurvivesSaveAndReload)
{
    KyoriIdxInputDialog d(parent);
    EXPECT_EQ(d.Grid()->GetRowLabelValue(0), "1200m");
    // 1200, 1400, 1600, 1650, 2000, 3000
    ASSERT_TRUE(d.EnterCell(0, 0, "10.0"));
    ASSERT_TRUE(d.EnterCell(1, 0, "1.25"));
    // "1.25" is kept as 12 tenths and shown as "1.2".
    EXPECT_EQ(d.Grid()->GetCellValue(1, 0), "1.2");
    ASSERT_TRUE(d.Save());
    KyoriIdxTable read;
    parseQelKyoriData(readFile(getDatFolder() + "/QelKyori.dat"), read);
    EXPECT_EQ(read.at(1200), 100);
    EXPECT_EQ(read.at(1400), 12);
    // The untouched 1600 row reads back its 10.
    EXPECT_EQ(read.at(1600), 10);
}

// The parent is hidden so it does not cover the dialog. The capture waits until the window manager
// has made the dialog wider than 200 px, then pumps events for about a second so painting can
// finish.
TEST_F(IdxTableEditorTest, Screenshot)
{
    parent->Hide();
    ClassIdxInputDialog d(parent);
    d.Move(0, 0);
    d.Show();
    ASSERT_TRUE(waitFor([&] { return d.GetScreenRect().width > 200; }, 10));
    for (int i = 0; i < 10; ++i) {
        pumpEvents(5);
        wxMilliSleep(100);
    }
    EXPECT_TRUE(saveScreenshot(&d, "class_idx_editor.png"));
}

}  // namespace

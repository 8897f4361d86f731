#include "idx_files.h"
#include "idx_table_editor_dialog.h"
#include "layout_check.h"
#include "maintenance_gui.h"
#include "screenshot.h"
#include "text_convert.h"

#include <wx/grid.h>

#include <filesystem>

namespace {

TEST(IdxTableEditorRules, AcceptedAndRefusedTexts)
{
    const struct {
        const char* text;
        bool integer;  // class, level, slow pace, pace standard
        bool kyori;
    } cases[] = {
        {"", true, false},     {"0", true, false},    {"-99", true, false},  {"999", true, true},
        {"-100", false, false}, {"1000", false, false}, {"1.5", false, true}, {"abc", false, false},
        {"12a", false, false}, {"0.1", false, true},  {"10.0", false, true}, {"10", true, true},
        {"0.09", false, false}, {"10.05", false, false}, {"inf", false, false}, {"nan", false, false},
        {"1.25", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(acceptIdxCellText(c.text), c.integer);
        EXPECT_EQ(acceptKyoriIdxText(c.text), c.kyori && std::string(c.text) != "999");
    }
    EXPECT_EQ(parseIdxCellText(""), 999);
    EXPECT_EQ(parseIdxCellText("-5"), -5);
    EXPECT_EQ(parseKyoriIdxText("1.25"), 12);
    EXPECT_EQ(parseKyoriIdxText("2.3"), 23);
    EXPECT_EQ(parseKyoriIdxText("10.0"), 100);
}

class IdxTableEditorTest : public MaintenanceWindowTest {};

using EditorMaker = IdxTableEditorDialog* (*)(wxWindow*);

struct EditorCase {
    const char* name;
    EditorMaker make;
    const char* rejection;
    const char* saveFailed;
    const char* file;
};

const EditorCase kEditors[] = {
    {"class", [](wxWindow* p) -> IdxTableEditorDialog* { return new ClassIdxInputDialog(p); },
     "クラス指数は-99から999までの数値、または空白を入力してください", "クラス指数の保存に失敗しました", "QelClass.dat"},
    {"level", [](wxWindow* p) -> IdxTableEditorDialog* { return new LevelIdxInputDialog(p); },
     "レベル指数は-99から999までの数値、または空白を入力してください", "レベル指数の保存に失敗しました", "QelLevel.dat"},
    {"slow", [](wxWindow* p) -> IdxTableEditorDialog* { return new SlowPaceCheckInputDialog(p); },
     "スローペースチェックは-99から999までの数値、または空白を入力してください", "スローペースチェックの保存に失敗しました",
     "QelSlow.dat"},
    {"kyori", [](wxWindow* p) -> IdxTableEditorDialog* { return new KyoriIdxInputDialog(p); },
     "距離指数は0.1から10.0までの数値を入力してください", "距離指数の保存に失敗しました", "QelKyori.dat"},
    {"pace", [](wxWindow* p) -> IdxTableEditorDialog* { return new StdPaceIdxInputDialog(p); },
     "標準ペース指数は-99から999までの数値、または空白を入力してください", "標準ペース指数の保存に失敗しました",
     "QelPace.dat"},
};

TEST_F(IdxTableEditorTest, RefusalsSavesAndFailedWrites)
{
    replaceStdPaceTable({{800, {800, 30, 40}}, {1600, {1600, 35, 45}}});
    for (const EditorCase& e : kEditors) {
        SCOPED_TRACE(e.name);
        testMessages().clear();
        std::unique_ptr<IdxTableEditorDialog> d(e.make(parent));
        std::vector<std::string> faults = layoutFaults(d.get());
        EXPECT_TRUE(faults.empty()) << faults.front();
        EXPECT_FALSE(d->EnterCell(0, 0, "abc"));
        ASSERT_EQ(testMessages().notices.size(), 1u);
        EXPECT_EQ(testMessages().notices[0], u8(e.rejection));

        ASSERT_TRUE(d->EnterCell(0, 0, "5"));
        EXPECT_EQ(d->Grid()->GetCellValue(0, 0), std::string(e.name) == "kyori" ? "5.0" : "5");
        // A failed write keeps the dialog and says so.
        const std::string path = getDatFolder() + "/" + e.file;
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        EXPECT_FALSE(d->Save());
        ASSERT_EQ(testMessages().notices.size(), 2u);
        EXPECT_EQ(testMessages().notices[1], u8(e.saveFailed));
        std::filesystem::remove_all(path);
        EXPECT_TRUE(d->Save());
        EXPECT_TRUE(std::filesystem::is_regular_file(path));
    }
    EXPECT_EQ((*currentIdxTables().classIdx)[0][0], 5);
    EXPECT_EQ((*currentIdxTables().slowPace)[0][0], 5);
    EXPECT_EQ(currentIdxTables().stdPace->at(800).siba, 5);
    EXPECT_EQ(currentIdxTables().stdPace->at(800).dirt, 40);  // the other value of the pair stays
}

TEST_F(IdxTableEditorTest, ClassSectionsKeepTheirEditsAndBlanksStore999)
{
    ClassIdxInputDialog d(parent);
    ASSERT_TRUE(d.Sections());
    d.ShowSection(2);
    ASSERT_TRUE(d.EnterCell(6, 3, "-99"));
    ASSERT_TRUE(d.EnterCell(0, 0, "999"));
    EXPECT_EQ(d.Grid()->GetCellValue(0, 0), "");
    d.ShowSection(0);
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

TEST_F(IdxTableEditorTest, DistanceIndexTenSurvivesSaveAndReload)
{
    KyoriIdxInputDialog d(parent);
    EXPECT_EQ(d.Grid()->GetRowLabelValue(0), "1200m");
    // 1200, 1400, 1600, 1650, 2000, 3000
    ASSERT_TRUE(d.EnterCell(0, 0, "10.0"));
    ASSERT_TRUE(d.EnterCell(1, 0, "1.25"));
    EXPECT_EQ(d.Grid()->GetCellValue(1, 0), "1.2");
    ASSERT_TRUE(d.Save());
    KyoriIdxTable read;
    parseQelKyoriData(readFile(getDatFolder() + "/QelKyori.dat"), read);
    EXPECT_EQ(read.at(1200), 100);
    EXPECT_EQ(read.at(1400), 12);
    EXPECT_EQ(read.at(1600), 10);
}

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

// The comment-archive import over the fixture archives (make_vux_fixtures.sh):
// which files are archives, what their records store, the two steps per
// archive without an event loop, damaged archives, a failing write, and the
// dialog's labels, completion text and cancel.
// With KT_SHOT_DIR set, the dialog between two archives is saved there as
// <KT_SHOT_NAME, else vux_import>.png.
#include "db_setup.h"
#include "dbaccess.h"
#include "gui_test.h"
#include "layout_check.h"
#include "predecessor_fixture.h"
#include "screenshot.h"
#include "test_support.h"
#include "text_convert.h"
#include "ui_style.h"
#include "vux_import_dialog.h"
#include "vux_import_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = KT_VUX_FIXTURES;

// The three archives of the fixture under their names in the folder's order:
// the second in capitals, the first with an older copy in BACKUP.
const char* const kFirst = "vx3_lb230105.lzh";
const char* const kSecond = "VX3_LB230106.LZH";
const char* const kThird = "vx3_mb230107.lzh";

// Every row of vux_comment as "racecode umaban [comment] [memo] [zenkai]".
const char* const kThreeArchivesRows =
    "202301050111 3 [後の書庫が勝つ] [] []\n"
    "202301050502 7 [長い行の記録] [長い行のメモ] []\n"
    "202301050801 5 [] [メモ] []\n"
    "202301050912 9 [最後の行] [改行なし] []\n"
    "202301060203 1 [二つ目の書庫] [] []\n"
    "202301070705 12 [三つ目の書庫] [] []\n";
const char* const kFirstArchiveRows =
    "202301050111 3 [先行して粘る] [] [前走は出遅れ]\n"
    "202301050502 7 [長い行の記録] [長い行のメモ] []\n"
    "202301050801 5 [] [メモ] []\n"
    "202301050912 9 [最後の行] [改行なし] []\n";

void vuxExecute(const std::vector<std::string>& statements)
{
    IBPP::Database db = openVuxDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    for (const std::string& sql : statements) IBPP::StatementFactory(db, tr)->Execute(sql);
    tr->Commit();
    db->Disconnect();
}

class VuxImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(openOrCreateVuxDb());
        vuxExecute({"DELETE FROM vux_comment"});
        folder = makeTempDir("vxdata");
        fs::create_directories(fs::path(folder) / "BACKUP");
        testMessages().clear();
    }
    void TearDown() override { dbaccess::closeCachedAttachments(); }

    void put(const std::string& fixture, const std::string& name) const
    {
        fs::copy_file(kFixtures / fixture, fs::path(folder) / name, fs::copy_options::overwrite_existing);
    }
    void putThree() const
    {
        put("a.lzh", kFirst);
        put("b.lzh", kSecond);
        put("c.lzh", kThird);
    }
    bool inFolder(const std::string& name) const { return fs::exists(fs::path(folder) / name); }
    bool inBackup(const std::string& name) const { return fs::exists(fs::path(folder) / "BACKUP" / name); }

    static std::string rows()
    {
        std::string text;
        for (const IBPP::Row& row : sqlExecute<DbId::Vux>(
                 "SELECT racecode, umaban, comment, memo, zenkai_comment FROM vux_comment ORDER BY racecode, umaban")) {
            // NULL would read as empty too: the texts must be stored as empty texts.
            for (int col : {3, 4, 5}) EXPECT_FALSE(row->IsNull(col)) << ibppGet<std::string>(row, 1);
            text += ibppGet<std::string>(row, 1) + " " + std::to_string(ibppGet<int>(row, 2)) + " ["
                    + ibppGet<std::string>(row, 3) + "] [" + ibppGet<std::string>(row, 4) + "] ["
                    + ibppGet<std::string>(row, 5) + "]\n";
        }
        return text;
    }

    // Both steps of every archive, as the timer would run them.
    static void runAll(VuxImport& import)
    {
        while (!import.done())
            if (import.extractVuxArchive()) ASSERT_TRUE(import.storeVuxArchive());
    }

    std::string folder;
};

TEST_F(VuxImportTest, ArchivesAreTheFolderOwnFilesOfTheNamePatternInAnyCaseSortedByName)
{
    putThree();
    for (const char* other : {"vx3_xb123456.lzh", "vx3_lb12345.lzh", "vx3_lb1234567.lzh", "vx3_lb123456.lzh.txt",
                              "vx3_lb123456.lha", "xvx3_lb123456.lzh"})
        put("a.lzh", other);
    fs::create_directories(fs::path(folder) / "vx3_lb222222.lzh");  // a folder of that name
    fs::copy_file(kFixtures / "a.lzh", fs::path(folder) / "BACKUP" / "vx3_lb111111.lzh");
    put("a.lzh", "Vx3_Mb000001.lZh");
    EXPECT_EQ(listVuxArchives(folder),
              (std::vector<std::string>{kFirst, kSecond, "Vx3_Mb000001.lZh", kThird}));
}

// Records shorter than the last field are skipped, never read past their end.
TEST(VuxCommentLine, FieldsComeFromTheirOffsetsAndShortOrForeignLinesAreSkipped)
{
    auto line = [](const std::string& start, size_t length) {
        std::string s = start + std::string(3008 - start.size(), ' ');
        s.replace(70, 2, "04");
        s.replace(91, 4, "ABCD");
        s.replace(2011, 2, "\x82\xa0");  // あ in code page 932
        return s.substr(0, length);
    };
    struct Case {
        std::string text;
        bool record;
        const char* racecode;
    } cases[] = {
        {line("08000000001120230105", 3008), true, "202301050111"},
        {line("09000000000120221231", 2971), true, "202212310201"},
        {line("00000000000120221231", 2970), false, ""},  // one byte short of the last field
        {line("10000000001120230105", 3008), false, ""},  // course number above 9
        {line("0800000000112023010A", 3008), false, ""},  // not 20 digits
        {line("08000000001120230105", 20), false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        VuxComment out;
        EXPECT_EQ(parseVuxCommentLine(c.text, out), c.record) << c.text.substr(0, 20) << " " << c.text.size();
        if (!c.record) continue;
        EXPECT_EQ(out.racecode, c.racecode);
        EXPECT_EQ(out.umaban, 4);
        EXPECT_EQ(out.comment, "ABCD");
        EXPECT_EQ(out.memo, "");
        EXPECT_EQ(out.zenkaiComment, "あ");
    }
}

TEST(VuxCommentLine, LinesSplitAtLineFeedsWhateverTheirLength)
{
    const std::string longLine(70000, 'x');
    std::vector<std::string> lines;
    forEachLine("a\r\n\r\n" + longLine + "\nlast", [&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "", longLine, "last"}));
}

// Course 08 under 01, course 10 skipped, blank fields empty, the later archive
// wins, a long line and a last line without line end read; every archive in
// BACKUP, the older copy there replaced.
TEST_F(VuxImportTest, ThreeArchivesStoreTheirRecordsAndMoveToBackup)
{
    putThree();
    {
        std::ofstream old(fs::path(folder) / "BACKUP" / kFirst);
        old << "an older copy";
    }
    VuxImport import(folder, listVuxArchives(folder));
    runAll(import);
    EXPECT_EQ(rows(), kThreeArchivesRows);
    EXPECT_TRUE(import.damaged().empty());
    for (const char* name : {kFirst, kSecond, kThird}) {
        EXPECT_FALSE(inFolder(name)) << name;
        EXPECT_TRUE(inBackup(name)) << name;
    }
    EXPECT_EQ(readFile((fs::path(folder) / "BACKUP" / kFirst).string()), readFile((kFixtures / "a.lzh").string()));
}

// A flipped byte, a cut archive, one without the comment file and one whose
// comment file declares 2,000,000,000 bytes (holding 16) store nothing, go
// to BACKUP and are named with the reason after the completion text.
TEST_F(VuxImportTest, DamagedArchivesStoreNothingAndAreNamed)
{
    put("a.lzh", "vx3_lb000001.lzh");
    put("flipped.lzh", "vx3_lb000002.lzh");
    put("truncated.lzh", "vx3_lb000003.lzh");
    put("no_member.lzh", "vx3_mb000004.lzh");
    put("declares_huge.lzh", "vx3_mb000005.lzh");
    VuxImport import(folder, listVuxArchives(folder));
    runAll(import);
    EXPECT_EQ(rows(), kFirstArchiveRows);
    const std::string huge = "vux_com1.vx3 が大きすぎます: 2,000,000,000バイト";
    EXPECT_EQ(import.damaged(), (std::vector<UnreadArchive>{{"vx3_lb000002.lzh", "壊れています"},
                                                            {"vx3_lb000003.lzh", "壊れています"},
                                                            {"vx3_mb000004.lzh", "vux_com1.vx3 がありません"},
                                                            {"vx3_mb000005.lzh", huge}}));
    for (const char* name :
         {"vx3_lb000001.lzh", "vx3_lb000002.lzh", "vx3_lb000003.lzh", "vx3_mb000004.lzh", "vx3_mb000005.lzh"})
        EXPECT_TRUE(inBackup(name)) << name;
    EXPECT_EQ(vuxCompletionText(import.damaged()),
              u8("VUXコメントファイルの読み込みを完了しました\n\n読み込めずにBACKUPフォルダへ移したファイル:\n"
                 "vx3_lb000002.lzh (壊れています)\nvx3_lb000003.lzh (壊れています)\n"
                 "vx3_mb000004.lzh (vux_com1.vx3 がありません)\nvx3_mb000005.lzh (" + huge + ")"));
    EXPECT_EQ(vuxCompletionText({}), u8("VUXコメントファイルの読み込みを完了しました"));
}

// A named pipe or a device of an archive's name is refused unopened, never
// waited on: each is named with the reason in words and goes to BACKUP with
// nothing stored, and the archive beside them is read.
TEST_F(VuxImportTest, ArchivesThatAreNoFilesAreRefusedWithoutWaitingAndNamed)
{
    put("a.lzh", kFirst);
    const std::string pipe = (fs::path(folder) / "vx3_lb000002.lzh").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("/dev/null", fs::path(folder) / "vx3_lb000003.lzh");
    VuxImport import(folder, listVuxArchives(folder));
    EXPECT_TRUE(endsWithoutWaitingOn(pipe, [&] { runAll(import); }));
    EXPECT_EQ(rows(), kFirstArchiveRows);
    EXPECT_EQ(import.damaged(), (std::vector<UnreadArchive>{{"vx3_lb000002.lzh", "ファイルではなく名前付きパイプです"},
                                                            {"vx3_lb000003.lzh", "ファイルではなくデバイスです"}}));
    for (const char* name : {kFirst, "vx3_lb000002.lzh", "vx3_lb000003.lzh"}) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(folder) / name))) << name;
        EXPECT_TRUE(fs::exists(fs::symlink_status(fs::path(folder) / "BACKUP" / name))) << name;
    }
}

// An unread archive that cannot go to BACKUP (a folder of its name stands
// there) stays where it was, and the completion text says so.
TEST_F(VuxImportTest, AnUnreadArchiveThatCannotBeMovedSaysItStayed)
{
    put("flipped.lzh", "vx3_lb000002.lzh");
    fs::create_directories(fs::path(folder) / "BACKUP" / "vx3_lb000002.lzh" / "in the way");
    VuxImport import(folder, listVuxArchives(folder));
    runAll(import);
    EXPECT_TRUE(inFolder("vx3_lb000002.lzh"));
    EXPECT_EQ(import.damaged(),
              (std::vector<UnreadArchive>{
                  {"vx3_lb000002.lzh", "壊れています。BACKUPフォルダへ移せず、元のフォルダに残っています"}}));
}

// However many archives could not be read, the text names the first ten and
// counts the rest, so that its box keeps to the screen.
TEST(VuxCompletionText, NamesTheFirstTenAndCountsTheRest)
{
    const auto unread = [](int n) {
        std::vector<UnreadArchive> archives;
        for (int i = 1; i <= n; ++i)
            archives.push_back({wxString::Format("vx3_lb%06d.lzh", i).ToStdString(), "壊れています"});
        return archives;
    };
    struct Case {
        int archives;
        size_t lines;
        const char* last;
    };
    const Case cases[] = {
        {1, 4, "vx3_lb000001.lzh (壊れています)"},
        {10, 13, "vx3_lb000010.lzh (壊れています)"},
        {11, 14, "ほか 1 件"},
        {50, 14, "ほか 40 件"},
        {5000, 14, "ほか 4990 件"},
    };
    for (const Case& c : cases) {
        const wxArrayString lines = wxSplit(vuxCompletionText(unread(c.archives)), '\n', 0);
        EXPECT_EQ(lines.size(), c.lines) << c.archives;
        EXPECT_EQ(lines.Last(), u8(c.last)) << c.archives;
    }
}

// The dialog steps through the timer without an event loop: each Notify is
// one step, its event handled at once.
class VuxImportDialogTest : public VuxImportTest {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        VuxImportTest::SetUp();
    }
    void step(VuxImportDialog& dialog)
    {
        dialog.timer()->Stop();
        dialog.timer()->Notify();
        wxTheApp->ProcessPendingEvents();
    }
    void cancel(VuxImportDialog& dialog)
    {
        wxCommandEvent e(wxEVT_BUTTON, 400);
        dialog.ProcessWindowEvent(e);
    }
};

TEST_F(VuxImportDialogTest, LabelsCountTheArchivesUpToTheCompletion)
{
    putThree();
    VuxImportDialog dialog(folder);
    EXPECT_EQ(dialog.GetTitle(), u8("VUXデータ読込"));
    std::vector<wxString> labels{dialog.progressText()};
    for (int i = 0; i < 6; ++i) {
        step(dialog);
        if (labels.back() != dialog.progressText()) labels.push_back(dialog.progressText());
    }
    EXPECT_EQ(labels, (std::vector<wxString>{u8("0/3 ファイルを読み込み中・・・"), u8("1/3 ファイルを読み込み中・・・"),
                                             u8("2/3 ファイルを読み込み中・・・"),
                                             u8("3/3 ファイルを読み込みを完了！")}));
    EXPECT_EQ(testMessages().notices, (std::vector<wxString>{u8("VUXコメントファイルの読み込みを完了しました")}));
    EXPECT_EQ(dialog.outcome(), VuxImportOutcome::Completed);
    EXPECT_EQ(dialog.GetReturnCode(), kVuxImportEnd);
    EXPECT_EQ(rows(), kThreeArchivesRows);
}

// No goes on with the next step; Yes ends with the finished archive kept and
// the opened one neither committed nor moved.
TEST_F(VuxImportDialogTest, CancelAsksNoGoesOnYesEndsKeepingWhatWasFinished)
{
    putThree();
    VuxImportDialog dialog(folder);
    step(dialog);  // the first archive opened
    step(dialog);  // and stored
    step(dialog);  // the second opened
    testMessages().answers = {false};
    cancel(dialog);
    EXPECT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices.back(), u8("VUXデータ読込をキャンセルしてもよろしいですか？"));
    EXPECT_FALSE(dialog.paused());
    EXPECT_EQ(dialog.outcome(), VuxImportOutcome::Running);
    step(dialog);  // the second stored
    step(dialog);  // the third opened
    testMessages().answers = {true};
    cancel(dialog);
    EXPECT_EQ(dialog.outcome(), VuxImportOutcome::Cancelled);
    EXPECT_EQ(dialog.GetReturnCode(), kVuxImportEnd);
    step(dialog);  // a tick after the cancel does nothing
    EXPECT_TRUE(inBackup(kFirst));
    EXPECT_TRUE(inBackup(kSecond));
    EXPECT_TRUE(inFolder(kThird));
    EXPECT_EQ(rows().find("202301070705"), std::string::npos);
    EXPECT_NE(rows().find("202301060203"), std::string::npos);
}

// The engine refuses one record of the second archive: that archive is
// rolled back and stays, the engine's text is shown and the import ends.
TEST_F(VuxImportDialogTest, AFailingWriteRollsItsArchiveBackAndEndsTheImport)
{
    putThree();
    dbaccess::closeCachedAttachments();
    vuxExecute({"ALTER TABLE vux_comment ADD CONSTRAINT vux_test_refuse CHECK (umaban <> 1)"});
    {
        VuxImportDialog dialog(folder);
        for (int i = 0; i < 6 && dialog.outcome() == VuxImportOutcome::Running; ++i) step(dialog);
        EXPECT_EQ(dialog.outcome(), VuxImportOutcome::DatabaseError);
        ASSERT_EQ(testMessages().notices.size(), 1u);
        EXPECT_NE(testMessages().notices[0].Find("VUX_TEST_REFUSE"), wxNOT_FOUND) << testMessages().notices[0];
    }
    EXPECT_EQ(rows(), kFirstArchiveRows);
    EXPECT_TRUE(inBackup(kFirst));
    EXPECT_TRUE(inFolder(kSecond));
    EXPECT_TRUE(inFolder(kThird));
    dbaccess::closeCachedAttachments();
    vuxExecute({"ALTER TABLE vux_comment DROP CONSTRAINT vux_test_refuse"});
}

TEST_F(VuxImportDialogTest, ADamagedArchiveIsNamedAfterTheCompletionText)
{
    put("a.lzh", kFirst);
    put("flipped.lzh", kSecond);
    VuxImportDialog dialog(folder);
    for (int i = 0; i < 4; ++i) step(dialog);
    EXPECT_EQ(dialog.outcome(), VuxImportOutcome::Damaged);
    EXPECT_EQ(testMessages().notices,
              (std::vector<wxString>{u8("VUXコメントファイルの読み込みを完了しました\n\n読み込めずにBACKUPフォルダへ移したファイル:\n")
                                     + kSecond + u8(" (壊れています)")}));
}

// Shown between two archives: nothing clipped or overlapping.
TEST_F(VuxImportDialogTest, BetweenTwoArchivesNothingIsClipped)
{
    putThree();
    VuxImportDialog dialog(folder);
    dialog.Show();
    step(dialog);
    step(dialog);
    ASSERT_EQ(dialog.progressText(), u8("1/3 ファイルを読み込み中・・・"));
    dialog.timer()->Stop();
    pumpEvents();
    EXPECT_EQ(layoutFaults(&dialog), std::vector<std::string>{});
    EXPECT_GE(dialog.GetSize().x, static_cast<int>(210 * getDpiScale()));
    if (std::getenv("KT_SHOT_DIR")) {
        const char* name = std::getenv("KT_SHOT_NAME");
        waitFor([] { return false; }, 1);
        EXPECT_TRUE(saveScreenshot(&dialog, std::string(name && *name ? name : "vux_import") + ".png"));
    }
    dialog.Hide();
}

// The completion box of an import that could not read 50 archives, each
// with the longest reason, keeps to a screen of 800 x 600, OK included.
TEST_F(VuxImportDialogTest, TheCompletionBoxOfManyUnreadArchivesFitsTheScreen)
{
    struct Box : wxGenericMessageDialog {
        using wxGenericMessageDialog::wxGenericMessageDialog;
        using wxGenericMessageDialog::DoCreateMsgdialog;
    };
    std::vector<UnreadArchive> unread;
    for (int i = 1; i <= 50; ++i)
        unread.push_back({wxString::Format("vx3_mb%06d.lzh", i).ToStdString(),
                          "vux_com1.vx3 が大きすぎます: 2,000,000,000バイト"});
    Box box(nullptr, vuxCompletionText(unread), "Message", wxOK | wxCENTRE);
    box.DoCreateMsgdialog();
    EXPECT_LE(box.GetSize().x, 800);
    EXPECT_LE(box.GetSize().y, 600);
    if (std::getenv("KT_SHOT_DIR")) {
        box.Show();
        pumpEvents();
        waitFor([] { return false; }, 1);
        const char* name = std::getenv("KT_SHOT_NAME");
        EXPECT_TRUE(saveScreenshot(&box, std::string(name && *name ? name : "vux_unread") + ".png"));
        box.Hide();
    }
}

TEST_F(VuxImportDialogTest, WithoutArchivesNoStepRuns)
{
    VuxImportDialog dialog(folder);
    EXPECT_TRUE(dialog.archives().empty());
    EXPECT_EQ(dialog.timer(), nullptr);
}

}  // namespace

// The search for the predecessor's folder: the Wine prefix's default, the
// questions, and the folder dialog through its test seam.
#include "message_service.h"
#include "migration_folder.h"
#include "migration_model.h"
#include "predecessor_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The closing sentence shared by the default-folder notice and the refusal notice, so tests build
// each expected text from it.
const std::string kChoose = "ケルヴォ2005がインストールされているフォルダを選択してください";

// Each test starts with its own HOME, no WINEPREFIX, and a folder chooser that counts its openings
// and returns the queued folders in order.
class PredecessorFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testMessages().clear();
        home = makeTempDir("home");
        // Without WINEPREFIX the default folder comes from HOME, as the first test expects: home +
        // "/.wine/drive_c/KVRO2005".
        setenv("HOME", home.c_str(), 1);
        // An inherited prefix would otherwise change the default path.
        unsetenv("WINEPREFIX");
        // Stands in for the folder dialog. An empty queue returns "", which counts as a cancelled
        // dialog: "No, then the dialog cancelled" expects one dialog and false.
        setPredecessorFolderChooser([this](wxWindow*) {
            ++dialogs;
            if (chosen.empty()) return std::string();
            const std::string next = chosen.front();
            chosen.pop_front();
            return next;
        });
    }
    void TearDown() override
    {
        // The lambda captures this fixture, so it is cleared before the fixture is destroyed.
        setPredecessorFolderChooser(nullptr);
        unsetenv("WINEPREFIX");
    }
    std::string home;
    std::deque<std::string> chosen;
    // How often the dialog opened, which each test compares.
    int dialogs = 0;
};

}  // namespace

TEST_F(PredecessorFolderTest, WithoutAWinePrefixTheNotFoundTextNamesTheDefaultPath)
{
    const std::string expected = home + "/.wine/drive_c/KVRO2005";
    EXPECT_EQ(defaultPredecessorFolder(), expected);
    std::string folder;
    // A single false answer to the not-found question declines the dialog, so the search fails
    // with no dialog.
    testMessages().answers = {false};
    EXPECT_FALSE(findPredecessorFolder(nullptr, folder));
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0],
              wxString::FromUTF8("既定のフォルダ( " + expected + " )にケルヴォ2005が見つかりませんでした。\n" + kChoose));
    EXPECT_EQ(dialogs, 0);
}

TEST_F(PredecessorFolderTest, TheDefaultFolderIsFoundInAnyCaseAndYesTakesIt)
{
    const std::string prefix = makeTempDir("prefix");
    predecessor::writeFile(prefix, "Drive_C/kvro2005/kvro.exe", "MZ");
    setenv("WINEPREFIX", prefix.c_str(), 1);
    // The expected path keeps the on-disk spelling "Drive_C/kvro2005", so finding the default
    // ignores case.
    const std::string found = prefix + "/Drive_C/kvro2005";
    EXPECT_EQ(defaultPredecessorFolder(), found);
    std::string folder;
    testMessages().choices = {Answer::Yes};
    EXPECT_TRUE(findPredecessorFolder(nullptr, folder));
    EXPECT_EQ(folder, found);
    EXPECT_EQ(testMessages().notices,
              std::vector<wxString>{wxString::FromUTF8(
                  "既定のフォルダ( " + found
                  + " )にあるケルヴォ2005が見つかりました。\nここからデータを移行しますか？\n"
                    "※他のフォルダにあるケルヴォ2005からデータを移行したい場合は、いいえを選択してください。")});
    // Cancel gives up.
    testMessages().choices = {Answer::Cancel};
    // Together with the Yes above, neither run opens the dialog.
    EXPECT_FALSE(findPredecessorFolder(nullptr, folder));
    EXPECT_EQ(dialogs, 0);
}

TEST_F(PredecessorFolderTest, AFolderWithoutKvroExeIsRefusedAndTheDialogOpensAgain)
{
    const std::string prefix = makeTempDir("prefix");
    predecessor::writeFile(prefix, "drive_c/KVRO2005/KVRO.EXE", "MZ");
    setenv("WINEPREFIX", prefix.c_str(), 1);
    const std::string empty = makeTempDir("empty");
    const std::string other = makeTempDir("other");
    predecessor::writeFile(other, "KvRo.ExE", "MZ");
    // A folder named KVRO.EXE must not pass the check; only the program file does.
    fs::create_directories(fs::path(empty) / "KVRO.EXE");  // a folder, no program

    struct Case {
        const char* name;
        Answer first;
        std::deque<std::string> chosen;
        bool found;
        int dialogs;
        int refusals;
    };
    // Case 1 traced: No opens the dialog, the empty folder is refused with one notice, the dialog
    // opens again, and other is taken, giving 2 dialogs and 1 refusal.
    const std::vector<Case> cases = {
        {"No, a folder without KVRO.EXE, then one with it in other case", Answer::No, {empty, other}, true, 2, 1},
        {"No, then the dialog cancelled", Answer::No, {}, false, 1, 0},
        {"No, refused, then cancelled", Answer::No, {empty}, false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages and counters are reset here because SetUp runs once for the whole loop.
        testMessages().clear();
        testMessages().choices = {c.first};
        chosen = c.chosen;
        dialogs = 0;
        std::string folder;
        EXPECT_EQ(findPredecessorFolder(nullptr, folder), c.found);
        // Other holds "KvRo.ExE", so a chosen folder's check also ignores case.
        if (c.found) EXPECT_EQ(folder, other);
        EXPECT_EQ(dialogs, c.dialogs);
        const wxString refusal =
            wxString::FromUTF8("選択されたフォルダにケルヴォ2005が見つかりませんでした。\n" + kChoose);
        EXPECT_EQ(std::count(testMessages().notices.begin(), testMessages().notices.end(), refusal), c.refusals);
    }
}

TEST_F(PredecessorFolderTest, ADefaultFolderWithoutKvroExeLeadsToTheDialogAfterOk)
{
    const std::string prefix = makeTempDir("prefix");
    // The folder exists without KVRO.EXE, which gives the same not-found notice; the true answer
    // then opens the dialog once.
    fs::create_directories(fs::path(prefix) / "drive_c/KVRO2005");
    setenv("WINEPREFIX", prefix.c_str(), 1);
    const std::string other = makeTempDir("other");
    predecessor::writeFile(other, "KVRO.EXE", "MZ");
    chosen = {other};
    testMessages().answers = {true};
    std::string folder;
    EXPECT_TRUE(findPredecessorFolder(nullptr, folder));
    EXPECT_EQ(folder, other);
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(testMessages().notices.size(), 1u);
    // Only the start is checked, since the rest is kChoose.
    EXPECT_TRUE(testMessages().notices[0].StartsWith(wxString::FromUTF8("既定のフォルダ( " + prefix + "/drive_c/KVRO2005 )にケルヴォ2005が見つかりませんでした。")));
}

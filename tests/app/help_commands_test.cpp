// The help menu's two pages: the help that the build puts beside the
// program, and the home page that does not exist, told so.
#include "folders.h"
#include "main_frame_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(HelpCommands, TheHelpIsBesideTheProgramInJapanese)
{
    const std::string path = helpFilePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(getExecutableFolder()));
    const std::string text = readFile(path);
    EXPECT_NE(text.find("<title>ケルヴォ タリー ヘルプ</title>"), std::string::npos);
    EXPECT_NE(text.find("オプション設定"), std::string::npos);
    EXPECT_EQ(text.find(".example"), std::string::npos);
}

TEST(HelpCommands, TheHomePageCommandSaysThereIsNoneAndWhereTheHelpIs)
{
    REQUIRE_GUI();
    MyFrame* frame = newMainFrame({true, false, false});
    if (!frame) return;
    testMessages().clear();
    wxCommandEvent e(wxEVT_MENU, ID_HomePage);
    frame->HandleWindowEvent(e);
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0],
              wxString::FromUTF8("ノーヴェインのホームページはありません。使い方は「ヘルプ」の「オンラインヘルプ」をご覧ください。"));
    closeMainFrame(frame);
}

}  // namespace

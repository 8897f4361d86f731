// Commands 16 and 18 of the main window: the check-horse list and the
// options dialog reached through their openers, and the restart the options
// ask for: the window closes as usual (its placement saved), then the
// running executable starts again without arguments.
#include "db_setup.h"
#include "dbaccess.h"
#include "gui_test.h"
#include "main_frame.h"
#include "openers.h"
#include "task_process.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <wx/weakref.h>

namespace {

class UserCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        resetTestDatabases();
        ASSERT_TRUE(openOrCreateUserDb());
        opener::registerCheckUmaList([this](MDIParentEx*) { ++listOpened; });
        opener::registerUserSettingDialog([this](wxWindow*) {
            ++dialogShown;
            return restart;
        });
        setTaskStarter([this](const std::vector<wxString>& args) {
            started.push_back(args);
            return 1L;
        });
    }
    void TearDown() override
    {
        if (frame) frame->Destroy();
        pumpEvents();
        opener::registerCheckUmaList(nullptr);
        opener::registerUserSettingDialog(nullptr);
        setTaskStarter(nullptr);
    }
    void command(int id)
    {
        wxCommandEvent e(wxEVT_MENU, id);
        frame->HandleWindowEvent(e);
        pumpEvents();
    }

    wxWeakRef<MyFrame> frame;
    int listOpened = 0;
    int dialogShown = 0;
    bool restart = false;
    std::vector<std::vector<wxString>> started;
};

TEST_F(UserCommandsTest, TheCheckHorseListAndTheOptionsOpenThroughTheirOpeners)
{
    frame = new MyFrame();
    frame->Show();
    wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_TRUE(bar->IsEnabled(ID_OpenCheckUmaList));
    EXPECT_TRUE(bar->IsEnabled(ID_Options));
    command(ID_OpenCheckUmaList);
    EXPECT_EQ(listOpened, 1);
    // Closed without a change that needs a restart: the instance goes on.
    command(ID_Options);
    EXPECT_EQ(dialogShown, 1);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(frame);
    EXPECT_TRUE(frame->IsShown());
}

TEST_F(UserCommandsTest, ARestartClosesTheWindowAsUsualThenStartsTheProgramAgain)
{
    frame = new MyFrame();
    frame->SetSize(140, 150, 900, 640);
    frame->Show();
    pumpEvents();
    restart = true;
    command(ID_Options);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].empty());
    EXPECT_TRUE(waitFor([&] { return !frame; }, 10));
    const auto rows = sqlExecute<DbId::User>("SELECT val FROM user_setting WHERE id='DisplayWidth'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(ibppGet<std::string>(rows.front(), 1), std::to_string(900));
}

}  // namespace

// Command 17 starts the comment import as a task process of its own.
TEST_F(UserCommandsTest, TheCommentImportStartsItsTaskProcess)
{
    frame = new MyFrame();
    frame->Show();
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(ID_VuxImport));
    command(ID_VuxImport);
    EXPECT_EQ(started, (std::vector<std::vector<wxString>>{{"--vximport"}}));
}

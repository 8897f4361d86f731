// Commands 16 and 18 of the main window: the check-horse list and the
// options dialog reached through their openers, and the restart the options
// ask for: the window closes as usual (its placement saved), then the
// running executable starts again without arguments, as a real process.
#include "db_setup.h"
#include "dbaccess.h"
#include "gui_test.h"
#include "main_frame_fixture.h"
#include "openers.h"
#include "option_rows.h"
#include "task_process.h"
#include "test_support.h"
#include "user_setting.h"
#include "user_setting_dialog.h"

#include <gtest/gtest.h>

#include <wx/propgrid/manager.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// With KT_RESTARTED_LOG set, this binary was started as the new instance of
// a restart: it writes its arguments and the font setting it reads to the
// log, then ends.
class RestartedInstance : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* log = std::getenv("KT_RESTARTED_LOG");
        if (!log || !*log) return;
        std::ofstream(log) << "arguments " << (wxTheApp ? wxTheApp->argc - 1 : -1) << " FontUma "
                           << getUserSettingLong("FontUma", 0) << "\n";
        std::exit(0);
    }
};
const auto* const restartedInstance = ::testing::AddGlobalTestEnvironment(new RestartedInstance);

class UserCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        ASSERT_TRUE(freshTestDatabases());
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
        closeMainFrame(frame);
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
    frame = newMainFrame();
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

TEST_F(UserCommandsTest, AFontChangeSavedInTheOptionsStartsANewProcessWithTheNewSetting)
{
    opener::registerUserSettingDialog(showUserSettingDialog);
    setTaskStarter(nullptr);
    const std::string log = (std::filesystem::path(testHome()) / "restarted.log").string();
    std::filesystem::remove(log);
    // The new process inherits these: it runs in this program folder and
    // reports instead of running the tests.
    setenv("KT_KEEP_HOME", "1", 1);
    setenv("KT_RESTARTED_LOG", log.c_str(), 1);
    frame = newMainFrame();
    pumpEvents();
    // The dialog as a user edits it: the font page, a size, 保存, Yes.
    bool saved = false;
    frame->CallAfter([&] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<UserSettingDialog*>(w)) {
                dialog->SelectPage(wxString::FromUTF8(kFontPageName));
                wxPGProperty* p = dialog->Manager()->GetPropertyByName("FontUma");
                if (!p) break;
                p->SetValue(wxVariant(1L));
                dialog->MarkChanged(p);
                testMessages().answers = {true};
                saved = dialog->Save();
            }
    });
    command(ID_Options);
    unsetenv("KT_RESTARTED_LOG");
    unsetenv("KT_KEEP_HOME");
    EXPECT_TRUE(saved);
    EXPECT_TRUE(waitFor([&] { return !frame; }, 10));
    ASSERT_TRUE(waitFor([&] { return readFile(log).find('\n') != std::string::npos; }, 60)) << "no new instance";
    EXPECT_EQ(readFile(log), "arguments 0 FontUma 1\n");
    setUserSettingLong("FontUma", 0);
}

}  // namespace

// Command 17 starts the comment import as a task process of its own.
TEST_F(UserCommandsTest, TheCommentImportStartsItsTaskProcess)
{
    frame = newMainFrame();
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(ID_VuxImport));
    command(ID_VuxImport);
    EXPECT_EQ(started, (std::vector<std::vector<wxString>>{{"--vximport"}}));
}

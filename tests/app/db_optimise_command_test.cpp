// Command 35 of the main window: its place in the database menu, enabled
// with its opener (disabled without), and its refusal while an acquisition
// runs.
#include "acquisition_lock.h"
#include "db_optimise_dialog.h"
#include "db_setup.h"
#include "gui_test.h"
#include "main_frame_fixture.h"
#include "openers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <wx/menu.h>

namespace {

TEST(DbOptimiseCommand, FollowsTheInitialisationSubmenuAndRefusesDuringAnAcquisition)
{
    REQUIRE_GUI();
    ASSERT_TRUE(freshTestDatabases());
    {
        // Without a registered opener, the command starts disabled.
        auto* unregistered = new MyFrame();
        EXPECT_FALSE(unregistered->GetMenuBar()->IsEnabled(ID_DbOptimise));
        unregistered->Destroy();
    }
    // Only this command's opener, and only for this test.
    opener::registerDbOptimiseDialog(showDbOptimiseDialog);
    auto* frame = new MyFrame();
    wxMenuBar* bar = frame->GetMenuBar();
    wxMenu* database = bar->GetMenu(bar->FindMenu(wxString::FromUTF8("データベース(&D)")));
    ASSERT_NE(database, nullptr);
    size_t at = 0;
    ASSERT_NE(database->FindChildItem(ID_DbOptimise, &at), nullptr);
    // A position above 0 ensures there is an item before the command to check.
    ASSERT_GT(at, 0u);
    const wxMenuItem* before = database->FindItemByPosition(at - 1);
    EXPECT_TRUE(before->IsSubMenu());
    EXPECT_EQ(before->GetItemLabel(), wxString::FromUTF8("データベース初期化(&I)"));
    EXPECT_EQ(database->FindItemByPosition(at)->GetItemLabel(), wxString::FromUTF8("データベース最適化(&O)"));
    EXPECT_TRUE(bar->IsEnabled(ID_DbOptimise));

    // Holding the acquisition lock stands in for a running acquisition. TryLock(0) must succeed,
    // so nothing else holds it.
    AcquisitionLock acquisition;
    ASSERT_TRUE(acquisition.TryLock(0));
    testMessages().clear();
    // A yes answer is queued so that any question would be answered. A single notice and no backup
    // file then show the command refused before asking anything.
    testMessages().answers = {true};
    wxCommandEvent e(wxEVT_MENU, ID_DbOptimise);
    frame->HandleWindowEvent(e);
    pumpEvents();
    ASSERT_EQ(testMessages().notices.size(), 1u);  // no question came
    EXPECT_EQ(testMessages().notices[0],
              wxString::FromUTF8("データ取得中はデータベースの最適化を行うことができません。"
                                 "データ取得画面を閉じてから再度お試しください。"));
    // No ".back" copy of the JV database was made.
    EXPECT_FALSE(std::filesystem::exists(dbFilePath(DbId::JV) + ".back"));
    closeMainFrame(frame);
    // Unregistering leaves the opener unset for later tests.
    opener::registerDbOptimiseDialog(nullptr);
}

}  // namespace

// Screenshots of the jockey profile, the breeder profile and the jockey
// list with real rows, with the small and the large font (one per test:
// GTK gives the screen as it is only to a process's first capture). Run
// under an Xvfb of 96 and of 144 dpi.
#include "catalog.h"
#include "people_world.h"
#include "person_profile.h"
#include "screenshot.h"
#include "ui_style.h"
#include "user_setting.h"
#include "window_test.h"

#include <wx/notebook.h>
#include <wx/toolbar.h>

namespace {

struct Shot {
    const char* name;
    const char* fontKey;
    bool large;
};

class PeopleScreenshot : public MainWindowTest, public ::testing::WithParamInterface<Shot> {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        people::peopleWorld();
        people::resetPeopleMemos();
        setUserSettingLong(GetParam().fontKey, GetParam().large ? 1 : 0);
        ShowMainWindow(wxDateTime(1, wxDateTime::Jun, 2024, 12, 0, 0));
        parent->SetSize(0, 0, 1260, 760);
    }
};

TEST_P(PeopleScreenshot, OfTheWindowWithRows)
{
    const std::string name = GetParam().name;
    if (name == "jockey") openJockeyProfile(parent, people::kJockey);
    else if (name == "breeder") openBreederProfile(parent, people::kBreeder);
    else openJockeyCatalog(parent);
    ASSERT_EQ(parent->GetTabs()->GetPageCount(), 1u);
    ASSERT_TRUE(waitFor([&] { return parent->GetScreenRect().width >= 1000 && parent->IsShownOnScreen(); }));
    // The list's toolbar knows its height once it is shown.
    auto* child = dynamic_cast<MDIChildEx*>(parent->GetCurrentPage());
    ASSERT_TRUE(child);
    if (child->GetToolBar() && child->GetToolBar()->GetToolsCount() > 0)
        ASSERT_TRUE(waitFor([&] { return child->GetToolBar()->GetSize().y > 0; }, 10));
    child->LayoutToolBar();
    // The server paints in its own time: give it a second of rounds.
    parent->Raise();
    parent->Refresh();
    for (int i = 0; i < 20; ++i) {
        pumpEvents();
        parent->Update();
        wxMilliSleep(50);
    }
    const std::string dpi = std::to_string(static_cast<int>(getDpiScale() * 96 + 0.5));
    EXPECT_TRUE(saveScreenshot(parent, name + "_" + dpi + "dpi" + (GetParam().large ? "_large" : "") + ".png"));
}

INSTANTIATE_TEST_SUITE_P(People, PeopleScreenshot,
                         ::testing::Values(Shot{"jockey", "FontJockeyTrainer", false},
                                           Shot{"jockey", "FontJockeyTrainer", true},
                                           Shot{"breeder", "FontOtherWindow", false},
                                           Shot{"breeder", "FontOtherWindow", true},
                                           Shot{"list", "FontJockeyTrainerList", false},
                                           Shot{"list", "FontJockeyTrainerList", true}),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                             return std::string(info.param.name) + (info.param.large ? "Large" : "Small");
                         });

}  // namespace

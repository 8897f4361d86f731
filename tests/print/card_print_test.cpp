// The race card's printing and navigraph page with the output library's
// drawers and panel registered as the program registers them.
#include "ipc.h"
#include "mdi_child.h"
#include "navigraph_panel.h"
#include "print_test_support.h"
#include "race_card_frame.h"
#include "race_card_frame_fixture.h"
#include "race_card_page_parts.h"
#include "screenshot.h"
#include "shutsubahyou_drawer.h"
#include "user_setting.h"
#include "window_openers.h"

#include <wx/utils.h>


using namespace print_test;

namespace {

// The race card tests' main window, with the output library's openers registered.
class CardPrintTest : public RaceCardFrameTest {
protected:
    void SetUp() override
    {
        RaceCardFrameTest::SetUp();
        registerWindowOpeners();
    }
};

}  // namespace

TEST_F(CardPrintTest, NavigraphPageHighlightsPrintsAndOpensThePastRace)
{
    ShutsubahyouFrame* card = open(raceCardWorld().fixtureRace, kPageNavigraph);
    ASSERT_TRUE(card && card->IsBuilt());
    card->SetSize(wxSize(1200, 900));
    card->LayoutToolBar();
    pumpEvents(5);
    auto* panel = dynamic_cast<NavigraphDrawingPanel*>(card->Navigraph());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->Drawer().model.loaded);
    EXPECT_EQ(card->NavigraphGrid()->GetNumberRows(), static_cast<int>(card->Model().Runners().size()));
    // The chart right of the grid, under the line toolbar.
    EXPECT_EQ(panel->GetPosition().x, card->NavigraphGrid()->GetRect().GetRight() + 1);
    EXPECT_EQ(panel->GetPosition().y, card->NavigraphLines()->strip->GetRect().GetBottom() + 1);

    // The mouse over the grid's third row highlights its horse; leaving empties it.
    wxWindow* cells = card->NavigraphGrid()->GetGridWindow();
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(wxPoint(5, card->NavigraphGrid()->GetRowSize(0) * 2 + 2));
    motion.SetEventObject(cells);
    cells->GetEventHandler()->ProcessEvent(motion);
    EXPECT_EQ(panel->Drawer().highlightUmacode, ibppGet<std::string>(card->Model().Runners()[2], runner_col::kUmacode));
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(cells);
    cells->GetEventHandler()->ProcessEvent(leave);
    EXPECT_TRUE(panel->Drawer().highlightUmacode.empty());

    // The navigraph page prints the navigraph.
    EXPECT_TRUE(card->CanPrint());
    MyPrintout printout;
    ASSERT_TRUE(card->CreateDrawer(&printout));
    ASSERT_EQ(printout.DrawerCount(), 1u);
    int local = 0;
    EXPECT_EQ(printout.FindDrawer(1, local)->GetPageSize(), wxSize(1000, 1400));
    bool ok = false;
    renderPage(printout, 1, kA4, &ok);
    EXPECT_TRUE(ok);

    // A double click on a label opens that past race's results.
    panel->SetSize(wxSize(800, 600));  // the test's main window does not keep its tabs' sizes
    panel->PastRaceAt(wxPoint(0, 0));  // lays the drawer out at the panel's size
    std::vector<NaviHorseLine> list;
    panel->Drawer().ReadLineSwitches(list);
    ASSERT_FALSE(list.empty());
    NaviHorseLine target = list.front();
    const wxRect box = panel->Drawer().CellRegionFor(list, target).GetBox();
    wxPoint hit;
    bool found = false;
    for (int y = box.GetTop(); y <= box.GetBottom() && !found; ++y)
        for (int x = box.GetLeft(); x <= box.GetRight() && !found; ++x)
            if (panel->PastRaceAt(wxPoint(x, y)) == target.pastRacecode) hit = wxPoint(x, y), found = true;
    ASSERT_TRUE(found);
    card->OnNavigraphDClick(hit);
    pumpEvents(5);
    auto* opened = dynamic_cast<ShutsubahyouFrame*>(
        wxWindow::FindWindowByName(shutsubahyouWindowName(target.pastRacecode, false)));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->CurrentPage(), kPageSeiseki);
}

TEST_F(CardPrintTest, OtherPagesPrintTheRaceCard)
{
    ShutsubahyouFrame* card = open(raceCardWorld().fixtureRace, kPageStandard);
    ASSERT_TRUE(card && card->IsBuilt());
    EXPECT_TRUE(card->CanPrint());
    MyPrintout printout;
    ASSERT_TRUE(card->CreateDrawer(&printout));
    int local = 0;
    EXPECT_NE(dynamic_cast<ShutsubahyouDrawer*>(printout.FindDrawer(1, local)), nullptr);
    bool ok = false;
    renderPage(printout, 1, kA4, &ok);
    EXPECT_TRUE(ok);
}

// The navigraph page as the user sees it, with its line toolbar; one capture per test.
class CardNavigraphShot : public CardPrintTest, public ::testing::WithParamInterface<long> {};

TEST_P(CardNavigraphShot, PageWithItsToolbar)
{
    setUserSettingLong("FontDenma", GetParam());
    setUserSettingLong("DenmaNavigraphZensou3", 1);
    ShutsubahyouFrame* card = open(raceCardWorld().fixtureRace, kPageNavigraph);
    ASSERT_TRUE(card && card->IsBuilt() && card->NavigraphLines());
    for (int i = 0; i < 20; ++i) {
        pumpEvents(2);
        parent->Update();
        wxMilliSleep(50);
    }
    EXPECT_TRUE(card->NavigraphLines()->ToolState(187));
    EXPECT_TRUE(saveClientAreaShot(parent, GetParam() ? "racecard_navigraph_large.png" : "racecard_navigraph.png"));
    setUserSettingLong("DenmaNavigraphZensou3", 0);
    setUserSettingLong("FontDenma", 0);
}

INSTANTIATE_TEST_SUITE_P(FontSizes, CardNavigraphShot, ::testing::Values(0L, 1L));

// The odds page of the race card: its bet-type tools and horse toolbar drive
// the odds grid; images of views 3, 7 around horse 5, and 13.
#include "odds_grid.h"
#include "race_card_frame_fixture.h"
#include "text_convert.h"
#include "text_fit.h"
#include "user_setting.h"

#include <algorithm>

#include <wx/notebook.h>
#include <wx/toolbar.h>

namespace {

class OddsPageTest : public RaceCardFrameTest {
protected:
    // Later tests of the process see the normal font however this one ends.
    void TearDown() override
    {
        RaceCardFrameTest::TearDown();
        setUserSettingLong("FontDenma", 0);
    }
    // A new card of the fixture race on its odds page.
    ShutsubahyouFrame* openOdds()
    {
        ShutsubahyouFrame* card = reopen(world->fixtureRace);
        if (!card || !card->IsBuilt() || !card->Model().Odds()) return nullptr;
        card->Notebook()->SetSelection(3);
        pump();
        return card;
    }
    static void pickView(ShutsubahyouFrame* card, int tool)
    {
        card->OddsBetTypeToolBar()->ToggleTool(tool, true);
        wxCommandEvent event(wxEVT_TOOL, tool);
        card->OnOddsPage(event);
    }
    // Presses the horse tool of the runner with that number.
    static void pickAxis(ShutsubahyouFrame* card, int umaban)
    {
        const auto& runners = card->Model().Runners();
        for (size_t i = 0; i < runners.size(); ++i)
            if (ibppGet<int>(runners[i], runner_col::kUmaban) == umaban) {
                const int id = 155 + static_cast<int>(i);
                card->OddsHorseToolBar()->ToggleTool(id, true);
                wxCommandEvent event(wxEVT_TOOL, id);
                card->OnOddsAxis(event);
            }
    }
};

TEST_F(OddsPageTest, ToolsChooseTheViewAndTheAxisIsAHorseNumber)
{
    ShutsubahyouFrame* card = openOdds();
    ASSERT_TRUE(card);
    GridOddsHelper* h = card->OddsHelper();
    ASSERT_TRUE(h);
    wxGrid* g = h->GetGrid();
    const int n = std::min(18, static_cast<int>(card->Model().Odds()->runnerCount));
    pickView(card, 143);
    EXPECT_EQ(h->ViewType(), 3);
    EXPECT_EQ(g->GetNumberCols(), (n - 1) / 2 * 2 + 2);
    EXPECT_EQ(g->GetCellValue(1, 0), "1-2");
    pickView(card, 147);
    pickAxis(card, 5);
    EXPECT_EQ(card->OddsView(), std::make_pair(7, 5));
    EXPECT_EQ(h->ViewValue(), 5);
    EXPECT_EQ(g->GetCellValue(1, 0), u8("5→1→2"));
    pickView(card, 153);
    EXPECT_EQ(g->GetNumberRows(), 25);
    EXPECT_EQ(g->GetCellValue(0, 0), "1");
}

// The horse names heading the matrix blocks, the combinations and the prices
// show whole in every view with either font.
TEST_F(OddsPageTest, EveryViewShowsItsTextsWholeWithEitherFont)
{
    for (const long large : {0L, 1L}) {
        setUserSettingLong("FontDenma", large);
        ShutsubahyouFrame* card = openOdds();
        ASSERT_TRUE(card);
        for (int tool = 143; tool <= 153; ++tool) {
            pickView(card, tool);
            ASSERT_GT(card->OddsHelper()->GetGrid()->GetNumberRows(), 0) << tool;
            const std::string name = "font " + std::to_string(large) + " view " + std::to_string(tool - 140);
            for (const std::string& fault : textFitFaults(*card->OddsHelper()->GetGrid(), name)) ADD_FAILURE() << fault;
        }
    }
}

TEST_F(OddsPageTest, ScreenshotQuinellaMatrix)
{
    ShutsubahyouFrame* card = openOdds();
    ASSERT_TRUE(card);
    pickView(card, 143);
    shot("odds_view3.png");
}

TEST_F(OddsPageTest, ScreenshotTrifectaMatrixAroundHorseFive)
{
    ShutsubahyouFrame* card = openOdds();
    ASSERT_TRUE(card);
    pickView(card, 147);
    pickAxis(card, 5);
    shot("odds_view7_axis5.png");
}

TEST_F(OddsPageTest, ScreenshotTrifectaPopularity)
{
    ShutsubahyouFrame* card = openOdds();
    ASSERT_TRUE(card);
    pickView(card, 153);
    shot("odds_view13.png");
}

}  // namespace

// Screenshots for a person to look at, taken only with KT_SHOT_DIR set: the
// main window maximised on the screen it runs on (start it on a 1280x800 and
// on an 800x600 screen under a window manager), in either font, showing the
// 対戦 page, the 対戦 or 適性 page scrolled to its right end, the results page
// as it opens and with its information panel, the results grid back from
// 成績メモ, a newly opened card with the program's print tool, or the
// 簡易出馬表 page with its item tools.
#include "kani_pages.h"
#include "openers.h"
#include "race_card_frame_fixture.h"
#include "race_card_page_parts.h"
#include "user_setting.h"

#include <algorithm>
#include <cstdlib>

#include <wx/artprov.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>

namespace {

enum class Subject { HeadToHead, RightEnd, Results, ResultsTop, ResultsMemoAndBack, NewCard, Page };

struct ShotCase {
    Subject subject;
    const char* name;
    int page = 0;  // of a page scrolled to its right end
};

class RaceCardFitShot : public RaceCardFrameTest, public ::testing::WithParamInterface<std::tuple<ShotCase, long>> {
protected:
    void SetUp() override
    {
        RaceCardFrameTest::SetUp();
        // The program's drawers are there, so the card can print as in the program.
        opener::registerShutsubahyouDrawer([](const std::string&, bool) { return nullptr; });
        opener::registerNavigraphDrawer([](const NavigraphSource&, bool) { return nullptr; });
    }
    void TearDown() override
    {
        RaceCardFrameTest::TearDown();
        opener::registerShutsubahyouDrawer({});
        opener::registerNavigraphDrawer({});
        setUserSettingLong("FontDenma", 0);
    }
};

TEST_P(RaceCardFitShot, Shot)
{
    if (!std::getenv("KT_SHOT_DIR")) GTEST_SKIP() << "screenshots only with KT_SHOT_DIR";
    const auto& [c, large] = GetParam();
    setUserSettingLong("FontDenma", large);
    wxToolBar* tools = parent->GetToolBar();
    tools->AddTool(wxID_PRINT, "print", wxArtProvider::GetBitmap(wxART_PRINT, wxART_TOOLBAR));
    tools->Realize();
    parent->Maximize();
    settle(parent);
    ShutsubahyouFrame* card = nullptr;
    switch (c.subject) {
    case Subject::HeadToHead:
        card = open(world->fixtureRace);
        ASSERT_TRUE(card && card->IsBuilt());
        card->Notebook()->SetSelection(7);
        pump();
        // The longest labels, of the open races, in sight.
        if (GridKaniPageBase* h = card->KaniHelper(7)) {
            wxGrid* g = h->GetGrid();
            for (int col = g->GetNumberCols() - 1; col >= 4; --col)
                if (g->GetColLabelValue(col).Contains(wxString::FromUTF8("オープン"))) {
                    g->MakeCellVisible(0, col);
                    break;
                }
        }
        break;
    case Subject::RightEnd:
        card = open(world->fixtureRace);
        ASSERT_TRUE(card && card->IsBuilt());
        card->Notebook()->SetSelection(static_cast<size_t>(c.page));
        settle(parent);
        if (GridKaniPageBase* h = card->KaniHelper(c.page)) h->GetGrid()->Scroll(h->GetGrid()->GetScrollRange(wxHORIZONTAL), 0);
        break;
    case Subject::Results:
    case Subject::ResultsTop:
    case Subject::ResultsMemoAndBack:
        writeSomePayouts(world->fixtureRace);
        card = open(world->fixtureRace, kPageSeiseki);
        ASSERT_TRUE(card && card->IsBuilt() && card->SeisekiToolBar());
        if (c.subject == Subject::ResultsMemoAndBack)
            for (const int tool : {194, 193}) {
                card->SeisekiToolBar()->ToggleTool(tool, true);
                wxCommandEvent event(wxEVT_TOOL, tool);
                card->OnSeisekiMode(event);
            }
        // A small card scrolls the page to the information panel, as a user would.
        if (c.subject == Subject::Results) {
            settle(parent);
            auto* page = dynamic_cast<wxScrolledWindow*>(card->Seiseki()->panel);
            wxWindow* info = card->Seiseki()->info;
            if (page && info && info->GetRect().GetBottom() > page->GetClientSize().y) {
                int unitX = 1, unitY = 1;
                page->GetScrollPixelsPerUnit(&unitX, &unitY);
                const wxPoint at = page->CalcUnscrolledPosition(info->GetPosition());
                page->Scroll(-1, std::max(0, at.y + info->GetSize().y - page->GetClientSize().y) / std::max(unitY, 1) + 1);
            }
        }
        break;
    case Subject::NewCard:
        card = open(world->fixtureRace);
        ASSERT_TRUE(card && card->IsBuilt());
        break;
    case Subject::Page:
        card = open(world->fixtureRace);
        ASSERT_TRUE(card && card->IsBuilt());
        card->Notebook()->SetSelection(static_cast<size_t>(c.page));
        break;
    }
    pump();
    const wxSize screen = wxDisplay(0u).GetGeometry().GetSize();
    const std::string name = std::string("racecard_") + c.name + "_" + std::to_string(screen.x) + "x" +
                             std::to_string(screen.y) + (large ? "_large" : "") + ".png";
    settle(parent);
    EXPECT_TRUE(saveScreenshot(parent, name));
}

void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

const ShotCase kShots[] = {
    {Subject::HeadToHead, "taisen"},
    {Subject::RightEnd, "taisen_right_end", 7},
    {Subject::RightEnd, "tekisei_right_end", 8},
    {Subject::Results, "results"},
    {Subject::ResultsTop, "results_top"},
    {Subject::ResultsMemoAndBack, "results_memo_and_back"},
    {Subject::NewCard, "new_card"},
    {Subject::Page, "kani", 1},
};

INSTANTIATE_TEST_SUITE_P(Pages, RaceCardFitShot, ::testing::Combine(::testing::ValuesIn(kShots), ::testing::Values(0L, 1L)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_large" : "");
                         });

}  // namespace

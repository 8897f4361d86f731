// The horse profile among the other windows: opened from a race card and
// from a results list through the program's openers, and its ranks the same letters as the race card's.
#include "race_card_frame.h"
#include "race_card_model.h"
#include "seiseki_ichiran_page.h"
#include "uma_profile_frame.h"
#include "uma_profile_world.h"
#include "uma_rank_model.h"
#include "window_openers.h"

#include "openers.h"
#include "printing.h"
#include "text_convert.h"
#include "user_setting.h"
#include "window_test.h"

#include <wx/aui/auibook.h>
#include <wx/grid.h>
#include <wx/toolbar.h>

namespace {

// Reads the two characters after the eight-digit date as the course code and keeps "01" to "10".
// The comparison is between strings, so "0A" falls inside that range ('A' sorts after '9' and
// before "10") and must be excluded explicitly. A code shorter than eight characters makes substr
// throw.
bool isJraCourse(const std::string& racecode)
{
    const std::string course = racecode.substr(8, 2);
    return course >= "01" && course <= "10" && course != "0A";
}

TEST(UmaProfileRanks, EveryJraRaceGivesTheLettersOfTheRaceCard)
{
    const UmaProfileWorld& w = umaProfileWorld();
    clearUserMarks();
    UmaProfileData data;
    ASSERT_TRUE(loadUmaProfile(w.worldUmacode, data));
    // The ranks come from the profile's own race history. Each JRA race in that history is then
    // checked against a race card loaded separately.
    const UmaRankMap ranks = computeUmaRanks(w.worldUmacode, data.senreki);
    const IdxSettings settings = IdxSettings::fromUserSettings();
    bool compared = false, lettered = false;
    for (const IBPP::Row& r : data.senreki) {
        const std::string race = rowText(r, 1);
        if (!isJraCourse(race)) continue;
        // Only races on JRA courses are compared. For each one the card is loaded, has
        // ApplyKesiUma applied, and then gives the horse's summary.
        RaceCardModel card(race, false);
        ASSERT_TRUE(card.Load()) << race;
        card.ApplyKesiUma();
        const UmaIdxSummary s = card.SummaryOf(w.worldUmacode);
        // The first letter pair is the ABCD letter followed by the XYZ letter. The second is the
        // average letter, and both use the same settings the user has.
        const std::pair<wxString, wxString> expected{abcdRankLetter(s) + xyzRankLetter(s, settings),
                                                     averageRankLetter(s, settings)};
        // at() throws if the profile gave no rank for a race in its own history.
        EXPECT_EQ(ranks.at(race), expected) << race;
        compared = true;
        // This guards against a pass where every race gives empty letters, which would make the
        // equality checks vacuous.
        lettered = lettered || !expected.first.empty() || !expected.second.empty();
    }
    EXPECT_TRUE(compared);
    EXPECT_TRUE(lettered);
}

class UmaProfileOpenTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        world = &umaProfileWorld();
        clearUserMarks();
        registerWindowOpeners();
        // The main window opens on a fixed date, so the fixture race's card and results do not
        // depend on today.
        ShowMainWindow(wxDateTime(1, wxDateTime::Jan, 2024));
        // The card finds the program's toolbar by its name.
        parent->SetToolBar(new wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT,
                                         kApplicationToolBarName));
    }
    const UmaProfileWorld* world = nullptr;
};

TEST_F(UmaProfileOpenTest, TheCardsHorseNameOpensTheProfile)
{
    ShutsubahyouFrame* card = openShutsubahyouFrame(parent, world->cards->fixtureRace, 0, false);
    pumpEvents();
    ASSERT_TRUE(card && card->IsBuilt());
    GridStandardDenmaHelper* h = card->StandardHelper();
    wxGrid* grid = h->GetGrid();
    int row = -1, col = -1;
    // Finds the card row whose column 1 holds the fixture horse's code.
    for (int r = 0; r < h->RunnerCount(); ++r)
        if (rowText(h->Runner(r), 1) == world->worldUmacode) row = r;
    // The name column is found by its renderer's kind, not by its position. GetCellRenderer hands
    // back a counted reference, which DecRef releases.
    for (int c = 0; c < grid->GetNumberCols() && row >= 0; ++c) {
        wxGridCellRenderer* renderer = grid->GetCellRenderer(row, c);
        auto* denma = dynamic_cast<GridDenmaHelperBase::DenmaColRendererBase*>(renderer);
        if (denma && denma->Kind() == DenmaColumn::UmaName) col = c;
        if (renderer) renderer->DecRef();
    }
    ASSERT_GE(row, 0);
    ASSERT_GE(col, 0);
    // Performs the name cell's action directly, without a mouse event.
    h->OnCellAction(row, col);
    pumpEvents();
    auto* profile = dynamic_cast<UmaProfileFrame*>(wxWindow::FindWindowByName("UmaProfile_" + world->worldUmacode, parent));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->Umacode(), world->worldUmacode);
    EXPECT_GT(profile->SenrekiGrid()->GetNumberRows(), 0);
    EXPECT_TRUE(testMessages().notices.empty());
    // Again: the same window comes to the front.
    const size_t tabs = parent->GetTabs()->GetPageCount();
    h->OnCellAction(row, col);
    pumpEvents();
    EXPECT_EQ(parent->GetTabs()->GetPageCount(), tabs);
    EXPECT_EQ(parent->GetCurrentPage(), profile);
}

TEST_F(UmaProfileOpenTest, AHorseNameInAResultsListOpensTheProfile)
{
    const std::string race = world->cards->fixtureRace;
    // Race codes begin with YYYYMMDD; characters 8 and 9 are the course, which selects the results
    // page.
    const IBPP::Date day(std::stoi(race.substr(0, 4)), std::stoi(race.substr(4, 2)), std::stoi(race.substr(6, 2)));
    auto* page = new SeisekiIchiranPage(parent, day, race.substr(8, 2));
    page->ShowSeisekiIchiranPage(false);
    // The page fills its grids from workers, so they must finish before the search.
    waitForSeisekiIchiranWorkers(false);
    pumpEvents();
    const auto names = sqlExecute<DbId::JV>("SELECT umaname FROM uma WHERE umacode=?", world->worldUmacode);
    ASSERT_EQ(names.size(), 1u);
    const wxString name = wxString::FromUTF8(ibppGet<std::string>(names.front(), 1)).Trim();
    // The horse's name cell among the race panels' grids.
    wxGrid* grid = nullptr;
    int row = -1;
    // Searches each grid one level inside the race panels. Column 4 is compared with the horse's
    // trimmed name, and once a row is found, no later grid is scanned.
    for (wxWindow* panel : page->GetChildren())
        for (wxWindow* w : panel->GetChildren())
            if (auto* g = dynamic_cast<wxGrid*>(w))
                for (int r = 0; r < g->GetNumberRows() && row < 0; ++r)
                    if (g->GetCellValue(r, 4).Trim() == name) {
                        grid = g;
                        row = r;
                    }
    ASSERT_TRUE(grid) << name.utf8_string();
    // A synthesized double click on that cell, handed to the grid's own handler.
    wxGridEvent dclick(grid->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, grid, row, 4);
    grid->GetEventHandler()->ProcessEvent(dclick);
    pumpEvents();
    auto* profile = dynamic_cast<UmaProfileFrame*>(wxWindow::FindWindowByName("UmaProfile_" + world->worldUmacode, parent));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->Umacode(), world->worldUmacode);
    EXPECT_EQ(parent->GetCurrentPage(), profile);
    EXPECT_GT(profile->SenrekiGrid()->GetNumberRows(), 0);
    EXPECT_TRUE(testMessages().notices.empty());
    page->Destroy();
}

}  // namespace

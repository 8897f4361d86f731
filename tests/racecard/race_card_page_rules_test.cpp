// The rules of the card's page changes: a page without data refuses and the
// card stays where it was, the program's print tool follows the page, the
// head-to-head page keeps runner order, and every page shows without a wx
// assertion or a toolkit warning (in a process of its own, whose standard
// error is read).
#include "kani_pages.h"
#include "openers.h"
#include "race_card_frame_fixture.h"
#include "text_convert.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <wx/artprov.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>

namespace {

class PageRulesTest : public RaceCardFrameTest {
protected:
    void SetUp() override
    {
        RaceCardFrameTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        wxToolBar* tools = parent->GetToolBar();
        if (!tools->FindById(wxID_PRINT)) {
            tools->AddTool(wxID_PRINT, "print", wxArtProvider::GetBitmap(wxART_PRINT, wxART_TOOLBAR));
            tools->Realize();
        }
    }
    static void show(ShutsubahyouFrame* card, int index)
    {
        card->Notebook()->SetSelection(static_cast<size_t>(index));
        pump();
    }
    // The texts of the column labelled `label`, top to bottom.
    static std::vector<wxString> column(wxGrid* grid, const char* label, int rows)
    {
        std::vector<wxString> out;
        for (int c = 0; c < grid->GetNumberCols(); ++c)
            if (grid->GetColLabelValue(c) == wxString::FromUTF8(label)) {
                for (int r = 0; r < rows; ++r) out.push_back(grid->GetCellValue(r, c));
                break;
            }
        return out;
    }
};

TEST_F(PageRulesTest, TheOddsPageOfARaceWithoutOddsRefusesAndTheCardStays)
{
    ShutsubahyouFrame* card = open(world->stageRaces.at('1'));
    ASSERT_TRUE(card && card->IsBuilt());
    ASSERT_FALSE(card->Model().Odds());
    show(card, 1);
    testMessages().clear();
    show(card, 3);
    EXPECT_EQ(testMessages().notices, std::vector<wxString>{u8("オッズデータが取得されていません。")});
    EXPECT_EQ(card->Notebook()->GetSelection(), 1);
    EXPECT_EQ(card->CurrentPage(), 1);
}

TEST_F(PageRulesTest, ThePrintToolIsOnOnlyOnTheCardAndTheNavigraph)
{
    opener::registerShutsubahyouDrawer([](const std::string&, bool) { return nullptr; });
    opener::registerNavigraphDrawer([](const NavigraphSource&, bool) { return nullptr; });
    ShutsubahyouFrame* card = open(world->fixtureRace);
    ASSERT_TRUE(card && card->IsBuilt());
    wxToolBar* tools = parent->GetToolBar();
    for (int index = 0; index < static_cast<int>(card->Notebook()->GetPageCount()); ++index) {
        show(card, index);
        ASSERT_EQ(card->Notebook()->GetSelection(), index);
        const bool printable = index == 0 || index == 2;
        EXPECT_EQ(tools->GetToolEnabled(wxID_PRINT), printable) << index;
        EXPECT_EQ(card->CanPrint(), printable) << index;
    }
    // A refused page leaves the tool as the page that stays wants it.
    ShutsubahyouFrame* noOdds = open(world->stageRaces.at('1'));
    ASSERT_TRUE(noOdds && noOdds->IsBuilt());
    show(noOdds, 0);
    show(noOdds, 3);
    EXPECT_EQ(noOdds->Notebook()->GetSelection(), 0);
    EXPECT_TRUE(tools->GetToolEnabled(wxID_PRINT));
    opener::registerShutsubahyouDrawer({});
    opener::registerNavigraphDrawer({});
}

// The main window sets its print tool as a tab comes, before the card in it
// can print; the new card's tool then stands as the print command does, on
// every page a card opens at.
TEST_F(PageRulesTest, ANewCardsPrintToolIsOnWhenThePrintCommandIs)
{
    opener::registerShutsubahyouDrawer([](const std::string&, bool) { return nullptr; });
    opener::registerNavigraphDrawer([](const NavigraphSource&, bool) { return nullptr; });
    wxToolBar* tools = parent->GetToolBar();
    const struct {
        int page;
        bool printable;
    } cases[] = {{kPageStandard, true}, {1, false}, {kPageNavigraph, true}, {kPageOdds, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ShutsubahyouFrame* card = reopenAt(world->fixtureRace, c.page);
        ASSERT_TRUE(card && card->IsBuilt());
        ASSERT_EQ(card->CurrentPage(), c.page);
        ASSERT_EQ(parent->GetCurrentPage(), card);
        // What the menu's 印刷 and 印刷プレビュー ask.
        EXPECT_EQ(pageCanPrint(parent->GetCurrentPage()), c.printable);
        EXPECT_EQ(tools->GetToolEnabled(wxID_PRINT), c.printable);
    }
    opener::registerShutsubahyouDrawer({});
    opener::registerNavigraphDrawer({});
}

TEST_F(PageRulesTest, TheHeadToHeadPageKeepsRunnerOrderAfterASort)
{
    ShutsubahyouFrame* card = open(world->fixtureRace);
    ASSERT_TRUE(card && card->IsBuilt() && card->StandardHelper());
    const auto& runners = card->Model().Runners();
    const int n = static_cast<int>(runners.size());
    std::vector<wxString> runnerOrder;
    for (const IBPP::Row& r : runners) runnerOrder.push_back(wxString::Format("%d", card->Model().DisplayUmaban(r)));

    // Horse names sort the runners out of their number order.
    wxGrid* standard = card->StandardHelper()->GetGrid();
    int nameCol = -1;
    for (int c = 0; c < standard->GetNumberCols() && nameCol < 0; ++c)
        if (standard->GetColLabelValue(c).Contains(u8("馬名")) && !card->StandardHelper()->GetSortKey(c).empty())
            nameCol = c;
    ASSERT_GE(nameCol, 0);
    ASSERT_TRUE(card->Sorter().SortByColumn(standard, nameCol));

    show(card, 4);  // 情報: sorted as the card is
    const std::vector<wxString> info = column(card->KaniHelper(4)->GetGrid(), "番", n);
    ASSERT_EQ(info.size(), runnerOrder.size());
    EXPECT_NE(info, runnerOrder);
    show(card, 7);  // 対戦: runner order
    EXPECT_EQ(column(card->KaniHelper(7)->GetGrid(), "番", n), runnerOrder);
}

// Run in a process of its own by the test below, whose standard error it fills.
TEST_F(PageRulesTest, ShowEveryPageChild)
{
    if (!std::getenv("KT_PAGES_CHILD")) GTEST_SKIP() << "run by EveryPageShowsWithoutAssertionOrToolkitWarning";
    ShutsubahyouFrame* card = open(world->fixtureRace);
    ASSERT_TRUE(card && card->IsBuilt());
    ASSERT_EQ(card->Notebook()->GetPageCount(), 14u);
    for (int index = 0; index < 14; ++index) {
        show(card, index);
        EXPECT_EQ(card->Notebook()->GetSelection(), index);
    }
    card->Close(true);
    pump();
}

TEST_F(PageRulesTest, EveryPageShowsWithoutAssertionOrToolkitWarning)
{
    const std::string dir = makeTempDir("pages");
    const std::string out = dir + "/out.txt", err = dir + "/err.txt";
    const int pid = startProcessToFiles({binPath("racecard_tests"), "--gtest_filter=PageRulesTest.ShowEveryPageChild"},
                                        {"KT_PAGES_CHILD=1"}, out, err);
    ASSERT_GT(pid, 0);
    const int status = waitProcess(pid);
    const std::string output = readFile(out), errors = readFile(err);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_EQ(output.find("wx assertion"), std::string::npos) << output;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) {
        const bool toolkit = line.find("Gtk-") != std::string::npos || line.find("GLib-") != std::string::npos
                             || line.find("GLib-GObject-") != std::string::npos;
        // GTK's own scroll bars complain while a grid is smaller than its bars; nothing of ours.
        const bool scrollBarNoise = line.find("gtk_box_gadget_distribute") != std::string::npos;
        EXPECT_FALSE(toolkit && !scrollBarNoise) << line;
    }
}

}  // namespace

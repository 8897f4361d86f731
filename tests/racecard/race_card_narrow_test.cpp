// The card in a main window of 800x600, in either font: the results grid
// lies within the part of its page in sight, with its scroll bars, shows
// every row or reaches the bottom of that part, and hands the wheel on to the
// page at its last row; and the columns that say which runner a row is stay
// in sight when a page's grid scrolls to its right end. The 簡易出馬表 page's
// item tools show their captions whole on a small and a wide screen.
#include "grid_render.h"
#include "kani_pages.h"
#include "race_card_frame_fixture.h"
#include "race_card_page_parts.h"
#include "screen_pixels.h"
#include "seiseki_senreki_grid.h"
#include "user_setting.h"

#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/toolbar.h>

namespace {

class NarrowCardTest : public RaceCardFrameTest {
protected:
    void SetUp() override
    {
        RaceCardFrameTest::SetUp();
        parent->SetSize(800, 600);
        pump();
    }
    void TearDown() override
    {
        RaceCardFrameTest::TearDown();
        setUserSettingLong("FontDenma", 0);
    }
};

// What a window shows of its inside, in screen coordinates.
wxRect screenClientRect(wxWindow* window) { return {window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()}; }

std::string rectText(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
}

class ResultsGridInSight : public NarrowCardTest, public ::testing::WithParamInterface<long> {};

TEST_P(ResultsGridInSight, WithItsBarsAndEveryRowOrAsManyAsThePageShows)
{
    setUserSettingLong("FontDenma", GetParam());
    writeSomePayouts(world->fixtureRace);
    ShutsubahyouFrame* card = open(world->fixtureRace, kPageSeiseki);
    ASSERT_TRUE(card && card->IsBuilt() && card->SeisekiHelper() && card->Seiseki());
    settle(parent);
    auto* page = dynamic_cast<wxScrolledWindow*>(card->Seiseki()->panel);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->GetViewStart(), wxPoint(0, 0));
    wxGrid* grid = card->SeisekiHelper()->GetGrid();
    ASSERT_EQ(grid->GetNumberRows(), world->fixtureRunners);

    // The whole grid, its scroll bars with it, lies in the page's view.
    const wxRect view = screenClientRect(page), shown = grid->GetScreenRect();
    EXPECT_TRUE(view.Contains(shown)) << rectText(shown) << " in " << rectText(view);
    EXPECT_LT(grid->GetClientSize().x, grid->GetSize().x) << "no vertical bar";
    EXPECT_LT(grid->GetClientSize().y, grid->GetSize().y) << "no horizontal bar";

    // Every row in the grid, or the grid down to the bottom of the view.
    int rows = 0;
    for (int r = 0; r < grid->GetNumberRows(); ++r) rows += grid->GetRowSize(r);
    const int cells = grid->GetGridWindow()->GetClientSize().y;
    if (rows > cells) EXPECT_GE(shown.GetBottom(), view.GetBottom() - 2) << rectText(shown) << " in " << rectText(view);

    // Once its last row is in sight, the wheel over it goes on to the payouts below.
    grid->Scroll(0, grid->GetScrollRange(wxVERTICAL));
    pump();
    turnWheel(grid->GetGridWindow(), -120);
    EXPECT_GT(page->GetViewStart().y, 0);
}

INSTANTIATE_TEST_SUITE_P(Fonts, ResultsGridInSight, ::testing::Values(0L, 1L),
                         [](const auto& info) { return info.param ? std::string("large") : std::string("normal"); });

struct PageCase {
    int page;
    const char* name;
};

class NamingColumnsInSight : public NarrowCardTest, public ::testing::WithParamInterface<std::tuple<PageCase, long>> {};

// Scrolled to its right end, the grid still shows 番, 印 and 馬名 (着順 to
// 馬名 on the results page) whole beside its last column; a header click
// still sorts it and they stay.
TEST_P(NamingColumnsInSight, WhenTheGridIsScrolledToItsRightEnd)
{
    const auto& [c, large] = GetParam();
    setUserSettingLong("FontDenma", large);
    if (c.page == kPageSeiseki) writeSomePayouts(world->fixtureRace);
    ShutsubahyouFrame* card = open(world->fixtureRace, c.page == kPageSeiseki ? kPageSeiseki : 0);
    ASSERT_TRUE(card && card->IsBuilt());
    if (c.page != kPageSeiseki) card->Notebook()->SetSelection(static_cast<size_t>(c.page));
    settle(parent);
    wxGrid* grid = nullptr;
    int nameCol = 2;
    if (c.page == kPageSeiseki) {
        ASSERT_TRUE(card->SeisekiHelper());
        grid = card->SeisekiHelper()->GetGrid();
        nameCol = GridSeisekiSenrekiHelper::kUmaName;
    } else {
        ASSERT_TRUE(card->KaniHelper(c.page));
        grid = card->KaniHelper(c.page)->GetGrid();
    }
    ASSERT_GT(grid->GetNumberRows(), 0);
    int width = 0;
    for (int col = 0; col < grid->GetNumberCols(); ++col) width += grid->GetColSize(col);
    ASSERT_GT(width, grid->GetClientSize().x) << "the grid has nothing to scroll sideways";

    grid->Scroll(grid->GetScrollRange(wxHORIZONTAL), 0);
    pump();
    ASSERT_GT(grid->GetViewStart().x, 0);
    int last = grid->GetNumberCols() - 1;
    while (last > 0 && grid->GetColSize(last) == 0) --last;
    EXPECT_TRUE(grid->IsVisible(0, last, true)) << "not at the right end";
    for (int col = 0; col <= nameCol; ++col) EXPECT_TRUE(grid->IsVisible(0, col, true)) << "column " << col;
    // Drawn for a test as it is frozen, the grid has the name in its cell.
    const wxImage cells = renderGridCells(*grid);
    const wxPoint at = cellOrigin(*grid, 0, nameCol);
    int ink = 0;
    for (int x = at.x + 1; x < at.x + grid->GetColSize(nameCol) - 1; ++x)
        for (int y = at.y + 1; y < at.y + grid->GetRowSize(0) - 1; ++y)
            if (cells.GetRed(x, y) + cells.GetGreen(x, y) + cells.GetBlue(x, y) < 3 * 100) ++ink;
    EXPECT_GT(ink, 10) << "no name drawn";

    // Sorted by the name, the columns stay.
    const int frozen = grid->GetNumberFrozenCols();
    EXPECT_TRUE(card->Sorter().SortByColumn(grid, nameCol));
    pump();
    EXPECT_EQ(grid->GetNumberFrozenCols(), frozen);
    for (int col = 0; col <= nameCol; ++col) EXPECT_TRUE(grid->IsVisible(0, col, true)) << "sorted, column " << col;
}

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

const PageCase kPages[] = {
    {1, "kani"},          {4, "info"},       {5, "kettou"},       {6, "jockey_trainer"}, {7, "taisen"},
    {8, "tekisei"},       {9, "uma_memo"},   {10, "yosou_memo"},  {11, "zensou_memo"},   {kPageSeiseki, "results"},
};

INSTANTIATE_TEST_SUITE_P(Pages, NamingColumnsInSight, ::testing::Combine(::testing::ValuesIn(kPages), ::testing::Values(0L, 1L)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_large" : "");
                         });

// The rows of `image` in which the tools' pictures draw their frames' top or
// bottom edge across every tool: bluish dark ink (the frame's and the
// caption's colour, also where the frame's edge is blended with the bar's
// background) over at least `tools` times 20 pixels.
std::vector<int> frameEdgeRows(const wxImage& image, int tools)
{
    std::vector<int> rows;
    for (int y = 0; y < image.GetHeight(); ++y) {
        int ink = 0;
        for (int x = 0; x < image.GetWidth(); ++x)
            ink += image.GetBlue(x, y) >= image.GetRed(x, y) + 20 && image.GetRed(x, y) < 200;
        if (ink >= tools * 20) rows.push_back(y);
    }
    return rows;
}

class KaniItemTools : public RaceCardFrameTest, public ::testing::WithParamInterface<std::tuple<wxSize, long>> {
protected:
    void TearDown() override
    {
        RaceCardFrameTest::TearDown();
        setUserSettingLong("FontDenma", 0);
    }
};

// Each of the twelve pictures (a caption in a frame 24 pixels high) shows
// whole: the top and the bottom edge of every frame are on the screen, as
// far apart as the picture draws them. A bar lower than the toolkit draws
// its tools cut their captions at the top and the bottom (着 read as 看).
TEST_P(KaniItemTools, ShowTheirCaptionsWhole)
{
    const auto& [screen, large] = GetParam();
    setUserSettingLong("FontDenma", large);
    // The main window maximised on the screen.
    parent->SetSize(screen);
    pump();
    ShutsubahyouFrame* card = open(world->fixtureRace, 1);
    ASSERT_TRUE(card && card->IsBuilt());
    settle(parent);
    GridKaniPageBase* kani = card->KaniHelper(1);
    ASSERT_TRUE(kani);
    auto* bar = dynamic_cast<wxToolBar*>(kani->GetGrid()->GetParent()->FindWindow("toolbar"));
    ASSERT_TRUE(bar);
    const int tools = static_cast<int>(bar->GetToolsCount());
    ASSERT_EQ(tools, 12);
    const wxRect page(kani->GetGrid()->GetParent()->GetClientSize());
    EXPECT_TRUE(page.Contains(bar->GetRect())) << rectText(bar->GetRect()) << " in " << rectText(page);
    EXPECT_LE(bar->GetRect().GetBottom(), kani->GetGrid()->GetRect().y) << "the grid lies over the bar";

    // The bar as its page shows it (the toolkit draws a bar into its parent's window).
    const wxImage shown = screenPixels(kani->GetGrid()->GetParent());
    ASSERT_TRUE(shown.IsOk());
    const wxImage seen = shown.GetSubImage(bar->GetRect().Intersect(wxRect(shown.GetSize())));
    const std::vector<int> edges = frameEdgeRows(seen, tools);
    ASSERT_FALSE(edges.empty()) << "no frame's edge in sight";
    EXPECT_GE(edges.back() - edges.front(), 20) << "from row " << edges.front() << " to " << edges.back() << " of "
                                                << seen.GetHeight();
}

INSTANTIATE_TEST_SUITE_P(ScreensAndFonts, KaniItemTools,
                         ::testing::Combine(::testing::Values(wxSize(800, 600), wxSize(1280, 800)), ::testing::Values(0L, 1L)),
                         [](const auto& info) {
                             const wxSize screen = std::get<0>(info.param);
                             return std::to_string(screen.x) + "x" + std::to_string(screen.y) +
                                    (std::get<1>(info.param) ? "_large" : "");
                         });

}  // namespace

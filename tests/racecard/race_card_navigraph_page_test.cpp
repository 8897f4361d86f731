// The race card's navigraph page: its line toolbar and the switches it
// stores, and where the page puts its filter panel, grid, toolbar and chart.
// A stand-in panel counts the repaints the card asks for.
#include "dbaccess.h"
#include "grid_render.h"
#include "ipc_item_log.h"
#include "layout_check.h"
#include "navigraph_source.h"
#include "openers.h"
#include "race_card_frame_fixture.h"
#include "race_card_page_parts.h"
#include "screenshot.h"
#include "ui_style.h"
#include "user_setting.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/toolbar.h>

namespace {

// Implements NavigraphView with fill, highlight, filter and hit-test methods that do nothing, and
// counts each Refresh the card asks of the chart. The static `last` lets a test reach the panel
// the card built without a handle from the card.
class CountingNavigraph : public wxPanel, public NavigraphView {
public:
    // Each new panel becomes `last`, so after a card is reopened the tests read the newest chart's
    // count.
    explicit CountingNavigraph(wxWindow* parent) : wxPanel(parent, wxID_ANY) { last = this; }
    ~CountingNavigraph() override
    {
        // Clears `last` only if it still points here, so destroying an older panel after a newer
        // one was made keeps the newer one reachable.
        if (last == this) last = nullptr;
    }
    wxWindow* Window() override { return this; }
    void Fill(const NavigraphSource&) override {}
    void SetHighlight(const std::string&) override {}
    void SetFilteredRuns(const std::set<std::string>*) override {}
    std::string PastRaceAt(const wxPoint&) override { return {}; }
    // Counts every repaint request, then forwards to wxPanel so the panel still repaints as usual.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override
    {
        ++repaints;
        wxPanel::Refresh(eraseBackground, rect);
    }
    int repaints = 0;
    // One pointer shared by every instance; it is null when no counting panel is alive.
    static inline CountingNavigraph* last = nullptr;
};

// The seven line switches in tool order: key i belongs to tool id 185 + i, so 188 is Zensou4 and
// 190 is PaceTop5.
const char* const kLineKeys[7] = {"DenmaNavigraphZensou1", "DenmaNavigraphZensou2", "DenmaNavigraphZensou3",
                                  "DenmaNavigraphZensou4", "DenmaNavigraphZensou5", "DenmaNavigraphPaceTop5",
                                  "DenmaNavigraphAgariTop5"};

class NavigraphPageTest : public RaceCardFrameTest {
protected:
    void SetUp() override
    {
        RaceCardFrameTest::SetUp();
        // Makes the card build a CountingNavigraph for its chart; the factory's bool argument is
        // ignored.
        opener::registerNavigraphPanel([](wxWindow* p, bool) { return new CountingNavigraph(p); });
    }
    void TearDown() override
    {
        setUserSettingLong("FontDenma", 0);
        // Puts the switches back as the defaults case expects them: the first two at 1, the other
        // five at 0.
        for (int i = 0; i < 7; ++i) setUserSettingLong(kLineKeys[i], i < 2 ? 1 : 0);
        RaceCardFrameTest::TearDown();
    }
    // Closes a card already open for the race under its window name, so `open` builds a new one
    // that reads the current settings; the new card is sized to 1200x800.
    ShutsubahyouFrame* openNavigraph(const std::string& race, bool tokubetsu = false)
    {
        if (auto* old = dynamic_cast<ShutsubahyouFrame*>(
                wxWindow::FindWindowByName(shutsubahyouWindowName(race, tokubetsu), parent))) {
            old->Close(true);
            // Lets the closed card finish going away before a card with the same window name is
            // opened.
            pump();
        }
        ShutsubahyouFrame* card = open(race, kPageNavigraph, tokubetsu);
        if (card) card->SetSize(wxSize(1200, 800));
        pump();
        return card;
    }
};

TEST_F(NavigraphPageTest, LineToolsShowTheSwitchesAndStoreAllSeven)
{
    struct Case {
        const char* name;
        // -100 is never stored; it marks keys whose row is deleted so the card falls back to its
        // default.
        long values[7];  // -100: no row, the default counts
        bool toggled[7];
    };
    // In the second case 2 and -1 both read as off, so only a stored 1 turns a switch on.
    const Case cases[] = {
        {"defaults", {-100, -100, -100, -100, -100, -100, -100}, {true, true, false, false, false, false, false}},
        {"only exactly 1 is on", {2, 1, 1, 0, -1, 1, 1}, {false, true, true, false, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 7; ++i) {
            if (c.values[i] == -100) sqlSubmit("DELETE FROM user_setting WHERE id=?", std::string(kLineKeys[i]));
            else setUserSettingLong(kLineKeys[i], c.values[i]);
        }
        // Drops cached values so the card reads the rows just deleted or written.
        clearUserSettingCache();
        ShutsubahyouFrame* card = openNavigraph(world->fixtureRace);
        ASSERT_TRUE(card && card->NavigraphLines());
        ShutsubahyouFrame::ToolStrip* tools = card->NavigraphLines();
        size_t count = 0;
        // The tools may be spread over several bars; together they must hold exactly the seven
        // switches.
        for (wxToolBar* bar : tools->bars) count += bar->GetToolsCount();
        ASSERT_EQ(count, 7u);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(tools->ToolState(185 + i), c.toggled[i]) << 185 + i;
        // Tool 190 is index 5 in kLineKeys, the PaceTop5 switch.
        ASSERT_TRUE(tools->BarOf(190));
        EXPECT_EQ(tools->BarOf(190)->FindById(190)->GetLabel(), wxString::FromUTF8("前3-5走 ペーストップ5"));

        // One change stores every switch as 1 or 0 and repaints; nothing is sent.
        ASSERT_NE(CountingNavigraph::last, nullptr);
        const int repaints = CountingNavigraph::last->repaints;
        // Records items sent while it lives; the change below must send none.
        ItemLog log;
        // Turns tool 188 (index 3, Zensou4) on and calls the handler directly with a matching tool
        // event, as a click would.
        tools->ToggleTool(188, true);
        wxCommandEvent event(wxEVT_TOOL, 188);
        card->OnNavigraphOption(event);
        pump();
        // Every key is written as 1 or 0; the -5 default would show a key left without a row.
        // Index 3 is on now, alongside those already on.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(getUserSettingLong(kLineKeys[i], -5), i == 3 || c.toggled[i] ? 1 : 0) << kLineKeys[i];
        EXPECT_GT(CountingNavigraph::last->repaints, repaints);
        EXPECT_TRUE(log.items.empty());
    }
}

TEST_F(NavigraphPageTest, GridBesideToolbarAndChartBelowTheFilterAtEitherFontSize)
{
    struct Case {
        long fontDenma;
        bool tokubetsu;
        // Base width in pixels, multiplied by the UI scale for the font.
        int gridWidth;  // at 96 dpi
    };
    const Case cases[] = {{0, false, 525}, {1, false, 525}, {0, true, 435}};
    for (const Case& c : cases) {
        // Traces 0, 10 and 1 for the three cases.
        SCOPED_TRACE(c.fontDenma * 10 + c.tokubetsu);
        setUserSettingLong("FontDenma", c.fontDenma);
        ShutsubahyouFrame* card =
            openNavigraph(c.tokubetsu ? world->tokubetsuRace : world->fixtureRace, c.tokubetsu);
        ASSERT_TRUE(card && card->NavigraphPagePanel() && card->Filter());
        const double scale = getUiScale(c.fontDenma != 0);
        // The filter strip takes two rows in the test's window.
        const int h = static_cast<int>(26 * scale), f = 2 * h, g = static_cast<int>(c.gridWidth * scale);
        wxWindow* page = card->NavigraphPagePanel();
        const wxSize client = page->GetClientSize();
        ASSERT_GT(client.x, g);
        EXPECT_EQ(card->Filter()->strip->GetParent(), page);
        EXPECT_EQ(card->Filter()->strip->GetRect(), wxRect(0, 0, client.x, f));
        // The grid sits at the left under the filter and runs down to the page's bottom.
        EXPECT_EQ(card->NavigraphGrid()->GetRect(), wxRect(0, f, g, client.y - f));
        // The line tools take one row or more, whole rows.
        const int lines = card->NavigraphLines()->strip->GetSize().y;
        EXPECT_EQ(lines % h, 0);
        EXPECT_GE(lines, h);
        // The line tools sit right of the grid, under the filter, across the rest of the width.
        EXPECT_EQ(card->NavigraphLines()->strip->GetRect(), wxRect(g, f, client.x - g, lines));
        // The chart takes everything right of the grid below the line tools.
        EXPECT_EQ(card->Navigraph()->Window()->GetRect(),
                  wxRect(g, f + lines, client.x - g, client.y - f - lines));

        // The page follows its size, the strip wrapped into whole rows; back
        // on the standard card the filter strip goes with it.
        card->SetSize(wxSize(1100, 700));
        pump();
        const wxSize smaller = page->GetClientSize();
        const int rows = card->Filter()->strip->GetSize().y;
        EXPECT_EQ(rows % h, 0);
        EXPECT_GE(rows, f);
        const int fewer = card->NavigraphLines()->strip->GetSize().y;
        EXPECT_EQ(fewer % h, 0);
        // The chart's top follows the wrapped strips, at rows + fewer.
        EXPECT_EQ(card->Navigraph()->Window()->GetRect(),
                  wxRect(g, rows + fewer, smaller.x - g, smaller.y - rows - fewer));
        // Page 0 takes the filter strip away from this page; selecting index 2 hands it back.
        card->Notebook()->SetSelection(0);
        pump();
        EXPECT_NE(card->Filter()->strip->GetParent(), page);
        card->Notebook()->SetSelection(2);
        pump();
        EXPECT_EQ(card->Filter()->strip->GetParent(), page);
    }
}

// In a 1260-pixel window every line tool shows at either font size: each
// bar as wide as its tools (narrower, GTK hides the rest behind its overflow
// arrow), the bars inside the page, the chart under them.
TEST_F(NavigraphPageTest, EveryLineToolShowsInA1260PixelWindowAtEitherFontSize)
{
    // The main window, which holds the card, is 1260 pixels wide.
    parent->SetSize(1260, 760);
    for (const long large : {0L, 1L}) {
        SCOPED_TRACE(large);
        setUserSettingLong("FontDenma", large);
        // Closes an existing card so the next one is built at the font size just set.
        if (auto* old = wxWindow::FindWindowByName(shutsubahyouWindowName(world->fixtureRace, false), parent)) {
            old->Close(true);
            pump();
        }
        ShutsubahyouFrame* card = open(world->fixtureRace, kPageNavigraph);
        ASSERT_TRUE(card && card->NavigraphLines() && card->Navigraph());
        pump();
        ShutsubahyouFrame::ToolStrip* lines = card->NavigraphLines();
        wxWindow* page = card->NavigraphPagePanel();
        EXPECT_LE(page->GetScreenRect().GetRight(), parent->GetScreenRect().GetRight());
        EXPECT_TRUE(wxRect(page->GetClientSize()).Contains(lines->strip->GetRect()))
            << layout_check::sizeText(lines->strip->GetSize()) << " in " << layout_check::sizeText(page->GetClientSize());
        for (wxToolBar* bar : lines->bars) {
            // Recomputes the best size for the current font before it is compared with the width
            // the bar got.
            bar->InvalidateBestSize();
            EXPECT_GE(bar->GetSize().x, bar->GetBestSize().x) << "behind the overflow arrow";
            EXPECT_TRUE(wxRect(lines->strip->GetClientSize()).Contains(bar->GetRect()))
                << layout_check::sizeText(bar->GetSize()) << " at " << bar->GetPosition().x << ","
                << bar->GetPosition().y << " in " << layout_check::sizeText(lines->strip->GetClientSize());
        }
        // Only overlaps and windows reaching outside the strip fail the test; other faults
        // layoutFaults reports are ignored.
        for (const std::string& fault : layoutFaults(lines->strip))
            if (fault.find("overlaps") != std::string::npos || fault.find("reaches out") != std::string::npos)
                ADD_FAILURE() << fault;
        // The chart starts on the pixel row just below the line tools.
        EXPECT_EQ(card->Navigraph()->Window()->GetPosition().y, lines->strip->GetRect().GetBottom() + 1);
    }
}

TEST_F(NavigraphPageTest, TheGridHasTheCardsColumnsSortsHidesRuledOutAndSharesMarks)
{
    const std::string race = world->fixtureRace;
    ShutsubahyouFrame* card = openNavigraph(race);
    ASSERT_TRUE(card && card->NavigraphHelper());
    GridNaviGraphGridDenmaHelper* h = card->NavigraphHelper();
    wxGrid* grid = h->GetGrid();
    ASSERT_EQ(grid, card->NavigraphGrid());
    EXPECT_EQ(grid->GetNumberRows(), world->fixtureRunners);
    // The default settings: every optional column of this grid.
    const struct {
        const char* label;
        const char* key;
    } columns[] = {{"馬\n番", "Umaban"},         {"予\n想", "Sirusi"},        {"馬名", "UmaName"},
                   {"性齢\n馬記号", "Nenrei"},   {"単勝\n複勝", "TanshouOdds"}, {"騎手名\n斤量", "Futan"},
                   {"展開\n指標", "TenkaiSihyou"}, {"調整\nランク", "AdjABCD"},   {"平均\nランク", "Average"},
                   {"着\n順", "Chakujun"}};
    ASSERT_EQ(grid->GetNumberCols(), static_cast<int>(std::size(columns)));
    for (int c = 0; c < grid->GetNumberCols(); ++c) {
        EXPECT_EQ(grid->GetColLabelValue(c), wxString::FromUTF8(columns[c].label)) << c;
        EXPECT_EQ(h->GetSortKey(c), columns[c].key) << c;
    }
    // Drawn by the card's renderers: the frame colour and the name column's.
    const wxImage image = renderGridCells(*grid);
    // Column 0 of the first row is drawn in frame 1's colour, and the name column in pale yellow.
    EXPECT_EQ(cellPixel(*grid, image, 0, 0), getWakuColour(1));
    EXPECT_EQ(cellPixel(*grid, image, 0, 2), wxColour(255, 255, 192));

    // A header click sorts through the card's sorter; the chart highlight follows the sorted rows.
    ASSERT_TRUE(card->Sorter().SortByColumn(grid, 2));
    for (int r = 1; r < h->RunnerCount(); ++r)
        EXPECT_LE(ibppGetWxString(h->Runner(r - 1), 4), ibppGetWxString(h->Runner(r), 4));

    // A mark chosen for a runner shows on both card grids; a ruled-out one is hidden when so set.
    ASSERT_TRUE(h->onSirusiMenu);
    const std::string marked = ibppGet<std::string>(h->Runner(0), runner_col::kUmacode);
    const std::string ruledOut = ibppGet<std::string>(h->Runner(1), runner_col::kUmacode);
    // Runs the first item of the mark menu built for the first runner.
    RaceCardMenu menu = BuildSirusiMenu(race, marked);
    ASSERT_TRUE(menu.Run(menu.menu->GetMenuItems().front()->GetId()));
    setUserSettingLong("DenmaKesiUmaInvisible", 1);
    // Gives the second runner a mark row with id -9999, which the checks below expect to be hidden
    // once DenmaKesiUmaInvisible is 1.
    sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES(?,?,-9999)", race, ruledOut);
    card->ApplyKesiUma();
    // Redraws the page so the hidden rows and the new mark are applied to the grid.
    card->ShowCurrentPage();
    pump();
    EXPECT_TRUE(h->SirusiOf(marked));
    // A hidden row has height 0, and only the ruled-out runner's row may have it.
    for (int r = 0; r < h->RunnerCount(); ++r)
        EXPECT_EQ(grid->GetRowSize(r) == 0, ibppGet<std::string>(h->Runner(r), runner_col::kUmacode) == ruledOut) << r;
    card->Notebook()->SetSelection(0);
    pump();
    ASSERT_TRUE(card->StandardHelper());
    // The standard page's grid shows the mark set through the menu as well.
    EXPECT_TRUE(card->StandardHelper()->SirusiOf(marked));
    setUserSettingLong("DenmaKesiUmaInvisible", 0);
    // Resets the setting and the marks so later tests start with none.
    clearUserMarks();
}

TEST_F(NavigraphPageTest, TheGridOfASpecialEntryCardDropsOddsAndFinishAndNamesThePreviousJockey)
{
    ShutsubahyouFrame* card = openNavigraph(world->tokubetsuRace, true);
    ASSERT_TRUE(card && card->NavigraphHelper());
    wxGrid* grid = card->NavigraphHelper()->GetGrid();
    // The special entry card keeps all ten columns, giving odds and finishing position zero width
    // instead of dropping them.
    ASSERT_EQ(grid->GetNumberCols(), 10);
    EXPECT_EQ(grid->GetColSize(4), 0);  // odds
    EXPECT_EQ(grid->GetColSize(9), 0);  // finishing position
    EXPECT_EQ(grid->GetColLabelValue(5), wxString::FromUTF8("前走騎手\n斤量"));
}

// One screenshot per process (see screenshot.h): one test per font size.
class NavigraphShotTest : public NavigraphPageTest, public ::testing::WithParamInterface<long> {};

// Takes one screenshot for each font size, at the navigraph page.
TEST_P(NavigraphShotTest, Screenshot)
{
    setUserSettingLong("FontDenma", GetParam());
    ShutsubahyouFrame* card = openNavigraph(world->fixtureRace);
    ASSERT_TRUE(card && card->NavigraphHelper());
    // The large font's image gets its own file name.
    shot(GetParam() ? "racecard_navigraph_large.png" : "racecard_navigraph.png");
}

// One instance per font size, so each process takes a single shot.
INSTANTIATE_TEST_SUITE_P(Fonts, NavigraphShotTest, ::testing::Values(0L, 1L));

}  // namespace

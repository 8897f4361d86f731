// The race card window: one card per race and mode, the standard card grid
// drawn by its renderers, marks and check races from the menus, and a
// screenshot of the card of the world's largest field.
#include "dbaccess.h"
#include "grid_render.h"
#include "gui_test.h"
#include "ipc.h"
#include "ipc_items.h"
#include "jv_test_support.h"
#include "layout_check.h"
#include "race_card_frame.h"
#include "race_card_frame_fixture.h"
#include "race_card_page_parts.h"
#include "race_card_world.h"
#include "screenshot.h"
#include "test_support.h"
#include "text_fit.h"
#include "ui_style.h"
#include "user_setting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

namespace {

// Opening the same race again, even at another page, gives back the card already open; the 特別登録
// mode of a race is a separate card with its own window name and two fewer pages.
TEST_F(RaceCardFrameTest, OneCardPerRaceAndMode)
{
    ShutsubahyouFrame* card = open(world->fixtureRace);
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->IsBuilt());
    EXPECT_TRUE(card->GetTitle().StartsWith(wxString::FromUTF8("出馬表－")));
    EXPECT_EQ(card->GetName(), "Shutsubahyou" + world->fixtureRace);
    // The second open asks for page 13 and must return the existing card rather than a second
    // window.
    EXPECT_EQ(open(world->fixtureRace, 13), card);
    EXPECT_EQ(card->Notebook()->GetPageCount(), 14u);
    // Stage 7: tool 106 off; the race number decides 101 and 102.
    ASSERT_TRUE(card->CommandBar(106) && card->CommandBar(101));
    EXPECT_FALSE(card->CommandBar(106)->GetToolEnabled(106));
    EXPECT_TRUE(card->CommandBar(103));
    EXPECT_TRUE(card->CommandBar(104));
    // The last two characters of the race code are the race number: a code ending in "01" is the
    // first race, so tool 101 is off there; one ending in "12" enables it and the header shows
    // "12R".
    EXPECT_EQ(card->CommandBar(101)->GetToolEnabled(101), world->fixtureRace.substr(10) != "01");
    EXPECT_EQ(card->HeaderText(1)->GetLabel(), wxString::Format("%dR", std::stoi(world->fixtureRace.substr(10))));

    ASSERT_FALSE(world->tokubetsuRace.empty());
    // Page 13 lies past the 12 pages of this mode, and the checks below show the card opening at
    // page 0 instead.
    ShutsubahyouFrame* toku = open(world->tokubetsuRace, 13, true);
    ASSERT_TRUE(toku);
    EXPECT_NE(toku, card);
    EXPECT_EQ(toku->GetName(), "TokubetsuTouroku" + world->tokubetsuRace);
    EXPECT_EQ(toku->CurrentPage(), 0);
    EXPECT_EQ(toku->Notebook()->GetPageCount(), 12u);
    EXPECT_FALSE(toku->CommandBar(105));
    EXPECT_TRUE(toku->HeaderText(4)->GetLabel().StartsWith(wxString::FromUTF8("【特別登録馬】")));
}

// A card that is not the front tab keeps incoming items and applies them only when asked, as the
// main window does when the tab is about to show.
TEST_F(RaceCardFrameTest, AHiddenCardKeepsItsItemsUntilItIsShown)
{
    const std::string race = world->fixtureRace;
    ShutsubahyouFrame* hidden = open(race);
    ASSERT_TRUE(hidden && hidden->IsBuilt());
    ShutsubahyouFrame* front = open(world->tokubetsuRace, 0, true);
    ASSERT_TRUE(front);
    ASSERT_NE(parent->GetCurrentPage(), hidden);
    // Column 1 of a runner row is its horse code, used as the key of marks here and in the tests
    // below.
    const std::string umacode = ibppGet<std::string>(hidden->StandardHelper()->Runner(0), 1);
    setYosouSirusi(race, umacode, 1);
    // Two marks on the same horse: the pending list must hold the item name once, and applying it
    // must leave the later mark, id 2.
    setYosouSirusi(race, umacode, 2);
    // Kept once, not applied yet.
    EXPECT_EQ(hidden->PendingItems(), std::vector<wxString>{"yosousirusi"});
    EXPECT_FALSE(hidden->StandardHelper()->SirusiOf(umacode));
    hidden->ApplyPendingIPCEvents();
    EXPECT_TRUE(hidden->PendingItems().empty());
    const IBPP::Row mark = hidden->StandardHelper()->SirusiOf(umacode);
    ASSERT_TRUE(mark);
    EXPECT_EQ(ibppGet<int>(mark, 1), 2);
}

// A race code with no header row: the card window comes back but unbuilt, with one notice and no
// pending items afterwards.
TEST_F(RaceCardFrameTest, NoHeaderRowShowsTheMessageAndLoadsNothing)
{
    ShutsubahyouFrame* card = open("202312319912");
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->IsBuilt());
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], wxString::FromUTF8("該当するレースを取得することができませんでした"));
    ItemLog log;
    const std::string data = yosouSirusiData("202312319912", "2020100001");
    // Items are broadcast through the client side of IPC, so an unbuilt card would see them like
    // any other window.
    ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kYosouSirusi, data.data(), data.size());
    EXPECT_TRUE(card->PendingItems().empty());
}

// The open fails with nullptr, and after one pump no window of that name remains under the main
// window.
TEST_F(RaceCardFrameTest, ADatabaseErrorShowsItsTextAndLeavesNoCard)
{
    // A race code longer than its column: the engine refuses the read.
    const std::string bad = world->fixtureRace + "0";
    EXPECT_EQ(open(bad), nullptr);
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_FALSE(testMessages().notices[0].empty());
    pump();
    EXPECT_EQ(wxWindow::FindWindowByName("Shutsubahyou" + bad, parent), nullptr);
}

// With the default of 5 past runs the standard grid has 12 fixed columns plus 5 past-run columns,
// 17 in all.
TEST_F(RaceCardFrameTest, StandardCardColumnsAndSortKeys)
{
    ShutsubahyouFrame* card = open(world->fixtureRace);
    ASSERT_TRUE(card && card->StandardHelper());
    GridStandardDenmaHelper* h = card->StandardHelper();
    wxGrid* grid = h->GetGrid();
    ASSERT_EQ(grid->GetNumberCols(), 17);
    EXPECT_EQ(grid->GetNumberRows(), world->fixtureRunners);
    std::vector<wxString> keys;
    for (int c = 0; c < 17; ++c) keys.push_back(h->GetSortKey(c));
    // Columns 6 and 8 to 12 have an empty sort key; columns 8 to 12 are the past runs.
    const std::vector<wxString> expected = {"Umaban", "Sirusi", "UmaName", "Nenrei", "TanshouOdds", "Futan", "",
                                            "TenkaiSihyou", "", "", "", "", "", "AdjABCD", "Average", "Bataiju",
                                            "Chakujun"};
    EXPECT_EQ(keys, expected);
    // Past runs count down from the left: column 8 is the fifth run back and column 12 the latest.
    EXPECT_EQ(grid->GetColLabelValue(8), wxString::FromUTF8("5前走"));
    EXPECT_EQ(grid->GetColLabelValue(12), wxString::FromUTF8("1前走"));

    // A header click sorts through the card's one sorter; the order survives a page change.
    ASSERT_TRUE(card->Sorter().SortByColumn(grid, 2));
    // The sorter reorders the rows behind the helper; LoadRows refills the grid so that Runner(r)
    // follows the new order.
    h->LoadRows();
    // Field 4 of each runner must be in ascending order: each row's value is at most that of the
    // row after it.
    for (int r = 1; r < h->RunnerCount(); ++r)
        EXPECT_LE(ibppGetWxString(h->Runner(r - 1), 4), ibppGetWxString(h->Runner(r), 4));
    // Showing another page and coming back must not reload the runners in their old order.
    card->Notebook()->SetSelection(4);
    card->Notebook()->SetSelection(0);
    pump();
    for (int r = 1; r < h->RunnerCount(); ++r)
        EXPECT_LE(ibppGetWxString(h->Runner(r - 1), 4), ibppGetWxString(h->Runner(r), 4));
}

TEST_F(RaceCardFrameTest, PastRunColumnsFollowTheSetting)
{
    // Each pair is the setting and the past-run columns it should give: 0 and 1 both give 2, and
    // 12 gives 10.
    const std::vector<std::pair<long, int>> cases = {{0, 2}, {1, 2}, {12, 10}};
    for (const auto& [count, columns] : cases) {
        setUserSettingLong("DisplayKakosouCount", count);
        std::set<std::string> keys;
        OddsRowPtr odds;
        // A helper on its own grid, outside any card, so that only the setting decides the column
        // count.
        GridStandardDenmaHelper h(keys, odds);
        wxFrame frame(nullptr, wxID_ANY, "grid");
        auto* grid = new wxGrid(&frame, wxID_ANY);
        h.AttachGrid(grid);
        EXPECT_EQ(grid->GetNumberCols(), 12 + columns) << count;
        EXPECT_EQ(grid->GetColLabelValue(8), wxString::Format(wxString::FromUTF8("%d前走"), columns)) << count;
    }
    // Back to 5, the count that gives the 17 columns expected by the column test.
    setUserSettingLong("DisplayKakosouCount", 5);
}

// Three runners are changed in the databases, then the card reloads its model and redraws before
// the grid is rendered to an image.
TEST_F(RaceCardFrameTest, RenderedCellsShowScratchedRuledOutAndCheckedHorses)
{
    const std::string race = world->fixtureRace;
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->StandardHelper());
    GridStandardDenmaHelper* h = card->StandardHelper();
    const std::string scratched = ibppGet<std::string>(h->Runner(2), 1);
    const std::string ruledOut = ibppGet<std::string>(h->Runner(3), 1);
    const std::string checked = ibppGet<std::string>(h->Runner(4), 1);
    jvExecute("UPDATE raceuma SET ijou='1' WHERE racecode=? AND umacode=?", {race, scratched});
    // Mark id -9999 is the one the card draws as ruled out.
    sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES(?,?,-9999)", race, ruledOut);
    sqlSubmit("UPDATE OR INSERT INTO check_uma(umacode,id) VALUES(?,1)", checked);  // colour 255: red
    // The card reads the databases only on Reload; ShowCurrentPage then redraws the grid from the
    // new model.
    card->Model().Reload();
    card->ShowCurrentPage();
    wxGrid* grid = h->GetGrid();
    const wxImage image = renderGridCells(*grid);
    struct Case {
        const char* name;
        int row, col;
        wxColour colour;
    };
    const Case cases[] = {
        {"name of a plain runner", 0, 2, wxColour(255, 255, 192)},
        {"scratched: grey in every column", 2, 2, wxColour(192, 192, 192)},
        {"scratched age column", 2, 3, wxColour(192, 192, 192)},
        {"ruled out: white", 3, 2, *wxWHITE},
        {"checked horse: the list colour", 4, 2, wxColour(255, 0, 0)},
        {"age column: pink", 0, 3, wxColour(255, 192, 192)},
        {"frame 1: white", 0, 0, getWakuColour(1)},
    };
    // Each case compares one pixel of the rendered cell with the colour the renderer should give
    // that row and column.
    for (const Case& c : cases) EXPECT_EQ(cellPixel(*grid, image, c.row, c.col), c.colour) << c.name;
    // Puts the scratched runner back so that later tests in the process see it running.
    jvExecute("UPDATE raceuma SET ijou='0' WHERE racecode=? AND umacode=?", {race, scratched});
}

// A mark goes to the database and out as a single IPC item, and a failing write sends nothing.
TEST_F(RaceCardFrameTest, AMarkIsWrittenAndAnnouncedOnce)
{
    const std::string race = world->fixtureRace;
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->StandardHelper());
    const std::string umacode = ibppGet<std::string>(card->StandardHelper()->Runner(0), 1);
    // The log catches the items this process sends, from here to the end of the test.
    ItemLog log;

    // An all-zero horse code is refused with a notice, before any row is written or item sent.
    setYosouSirusi(race, "0000000000", 1);
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0],
              wxString::FromUTF8("この馬は血統登録番号が設定されていないため、印を設定することができません"));
    EXPECT_TRUE(log.items.empty());
    EXPECT_TRUE(readSirusiRows(race).empty());

    // The menu item of ◎ (the first mark) runs without a popup.
    RaceCardMenu menu = BuildSirusiMenu(race, umacode);
    const wxMenuItemList& items = menu.menu->GetMenuItems();
    ASSERT_FALSE(items.empty());
    EXPECT_TRUE(menu.Run(items.front()->GetId()));
    ASSERT_EQ(log.items.size(), 1u);
    EXPECT_EQ(log.items[0].first, ipcitem::kYosouSirusi);
    EXPECT_EQ(log.items[0].second, race + ";" + umacode);
    // 23 characters: 12 of the race code, the separator, and the 10 of the horse code.
    EXPECT_EQ(log.items[0].second.size(), 23u) << "the whole horse code goes out";
    EXPECT_EQ(readSirusiRows(race).size(), 1u);
    // The card of this instance took the mark in: the mark column shows it.
    EXPECT_TRUE(card->StandardHelper()->SirusiOf(umacode));

    // A database error shows its text and sends nothing.
    testMessages().clear();
    // The overlong race code makes the database write fail, so there is a notice but no second
    // item.
    setYosouSirusi(race + "X", umacode, 1);
    EXPECT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(log.items.size(), 1u);
}

// The first tool's label follows the race's check list: the list name when set, 「チェック」 when
// cleared.
TEST_F(RaceCardFrameTest, CheckRaceToolFollowsTheList)
{
    const std::string race = world->fixtureRace;
    sqlSubmit("UPDATE OR INSERT INTO check_race_master(id,name,color) VALUES(1,?,255)", std::string("注目"));
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card);
    wxToolBar* tb = card->CommandBar(100);
    ASSERT_TRUE(tb);
    EXPECT_EQ(tb->FindById(100)->GetLabel(), wxString::FromUTF8("チェック"));
    RaceCardMenu menu = BuildCheckRaceMenu(race);
    // The first menu item sets the list made above; the last clears it and deletes the race's
    // check_race row.
    EXPECT_TRUE(menu.Run(menu.menu->GetMenuItems().front()->GetId()));
    EXPECT_EQ(tb->FindById(100)->GetLabel(), wxString::FromUTF8("注目"));
    EXPECT_TRUE(menu.Run(menu.menu->GetMenuItems().back()->GetId()));
    EXPECT_EQ(tb->FindById(100)->GetLabel(), wxString::FromUTF8("チェック"));
    EXPECT_TRUE(sqlExecute<DbId::User>("SELECT id FROM check_race WHERE racecode=?", race).empty());
}

// At 800 pixels, in either font, every command stands whole on the card:
// the groups of the command rows wrap instead of running out at the right.
TEST_F(RaceCardFrameTest, EveryCommandStandsOnTheCardAt800Pixels)
{
    // The main window is made 800 wide before each card is opened, so the card lays out its
    // command rows for that width.
    parent->SetSize(800, 600);
    for (const long large : {0L, 1L}) {
        SCOPED_TRACE(large);
        setUserSettingLong("FontDenma", large);
        // Reopening makes a new card so that it is built in the font just set.
        ShutsubahyouFrame* card = reopen(world->fixtureRace);
        ASSERT_TRUE(card && card->IsBuilt() && card->Commands());
        settle(parent);
        const wxRect client(card->GetScreenPosition(), card->GetClientSize());
        const wxRect strip = card->Commands()->strip->GetScreenRect();
        EXPECT_LE(strip.GetRight(), client.GetRight());
        std::vector<int> ids{100, 101, 102, 105, 106, 107, 108};
        // Tools 103 and 104 exist only for as many other-course races as the model has, at most
        // two.
        for (size_t i = 0; i < card->Model().OtherCourseRaces().size() && i < 2; ++i)
            ids.push_back(103 + static_cast<int>(i));
        for (const int id : ids) {
            wxToolBar* bar = card->CommandBar(id);
            ASSERT_TRUE(bar) << id;
            const wxRect r = bar->GetScreenRect();
            EXPECT_TRUE(bar->IsShownOnScreen()) << id;
            EXPECT_TRUE(strip.Contains(r)) << id;
            // A bar narrower than its best size would hide some of its tools.
            EXPECT_GE(r.width, bar->GetBestSize().x) << "tools cut on the bar of " << id;
        }
        // The header starts below the command strip, so wrapped rows push it down instead of
        // covering it.
        EXPECT_GT(card->HeaderText(0)->GetScreenRect().GetTop(), strip.GetBottom());
        shot(large ? "racecard_800_large.png" : "racecard_800.png");
    }
    setUserSettingLong("FontDenma", 0);
}

using PageFaults = std::function<std::vector<std::string>(wxWindow& page, const std::string& name)>;

// What `faultsOf` finds on each page of the card, shown in turn.
std::vector<std::string> faultsOnEveryPage(ShutsubahyouFrame& card, const PageFaults& faultsOf)
{
    // Each page is selected and events are pumped before it is checked, so the page has been shown
    // when faultsOf measures it.
    std::vector<std::string> out;
    for (size_t page = 0; page < card.Notebook()->GetPageCount(); ++page) {
        card.Notebook()->SetSelection(page);
        pump();
        for (std::string& fault : faultsOf(*card.Notebook()->GetPage(page), "page " + std::to_string(page)))
            out.push_back(std::move(fault));
    }
    return out;
}

// Every grid of every page of the card, with either font size.
TEST_F(RaceCardFrameTest, TextsFitTheirCellsWithEitherFont)
{
    // Each font gets a freshly opened card, and every page of it is checked for text that does not
    // fit its cell.
    for (const long large : {0L, 1L}) {
        SCOPED_TRACE(large);
        setUserSettingLong("FontDenma", large);
        ShutsubahyouFrame* card = reopen(world->fixtureRace);
        ASSERT_TRUE(card && card->IsBuilt());
        for (const std::string& fault : faultsOnEveryPage(*card, [](wxWindow& page, const std::string& name) {
                 return textFitFaultsUnder(page, name);
             }))
            ADD_FAILURE() << fault;
    }
    setUserSettingLong("FontDenma", 0);
}

// The column labels of every grid under the window that do not stand whole
// in their columns: each line of a label, measured in the label font as the
// label row draws it, with the row's margin of 2 pixels and a border line
// each side, and the lines within the row's height.
std::vector<std::string> labelFitFaults(wxWindow& window, const std::string& name)
{
    // A depth-first walk: windows that are not grids add their children, while a grid is checked
    // and its own children are not visited.
    std::vector<std::string> out;
    std::vector<wxWindow*> todo{&window};
    while (!todo.empty()) {
        wxWindow* w = todo.back();
        todo.pop_back();
        auto* grid = dynamic_cast<wxGrid*>(w);
        if (!grid) {
            for (wxWindow* child : w->GetChildren()) todo.push_back(child);
            continue;
        }
        // Grids with no column label row and hidden columns of width 0 are skipped.
        if (grid->GetColLabelSize() <= 0) continue;
        wxClientDC dc(grid->GetGridColLabelWindow());
        dc.SetFont(grid->GetLabelFont());
        for (int c = 0; c < grid->GetNumberCols(); ++c) {
            if (grid->GetColSize(c) <= 0) continue;
            const wxString label = grid->GetColLabelValue(c);
            int height = 0;
            // A '\0' escape means no escape character: the label is split at every newline.
            for (const wxString& line : wxSplit(label, '\n', '\0')) {
                // An empty line is measured as a space, so that it still adds a line's height.
                const wxSize e = dc.GetTextExtent(line.empty() ? wxString(" ") : line);
                height += e.y;
                // 6 pixels: a 2-pixel margin and a 1-pixel border on each side; a 40-pixel line
                // needs a column of at least 46.
                if (e.x + 6 > grid->GetColSize(c))
                    out.push_back(name + " col " + std::to_string(c) + " \"" + std::string(line.utf8_str()) + "\" needs " +
                                  std::to_string(e.x + 6) + " of " + std::to_string(grid->GetColSize(c)));
            }
            // All lines stacked plus 4 must fit the label row: two 14-pixel lines need a row of
            // 32.
            if (height + 4 > grid->GetColLabelSize())
                out.push_back(name + " col " + std::to_string(c) + " \"" + std::string(label.utf8_str()) + "\" needs " +
                              std::to_string(height + 4) + " high of " + std::to_string(grid->GetColLabelSize()));
        }
    }
    return out;
}

// Every column label of every page of the card stands whole, with either
// font, on a 1280x800 and an 800x600 main window.
TEST_F(RaceCardFrameTest, ColumnLabelsStandWholeWithEitherFont)
{
    // The window is resized before each reopen, so that every card is built and laid out at that
    // size.
    for (const wxSize screen : {wxSize(1280, 800), wxSize(800, 600)})
        for (const long large : {0L, 1L}) {
            SCOPED_TRACE(std::to_string(screen.x) + (large ? " large" : ""));
            setUserSettingLong("FontDenma", large);
            parent->SetSize(screen);
            ShutsubahyouFrame* card = reopen(world->fixtureRace);
            ASSERT_TRUE(card && card->IsBuilt());
            for (const std::string& fault : faultsOnEveryPage(*card, labelFitFaults)) ADD_FAILURE() << fault;
        }
    setUserSettingLong("FontDenma", 0);
}

// A past run of the widest figures (two-digit negative indices, a two-digit
// place) is drawn whole, its parts apart, in both layouts and either font.
TEST_F(RaceCardFrameTest, WidestPastRunFiguresFitTheirCells)
{
    // Every past-run index is replaced by -99 and every flag set, and this is tried for both
    // DenmaMode settings in each font.
    for (const long mode : {0L, 1L})
        for (const long large : {0L, 1L}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " large " + std::to_string(large));
            setUserSettingLong("DenmaMode", mode);
            setUserSettingLong("FontDenma", large);
            ShutsubahyouFrame* card = reopen(world->fixtureRace);
            ASSERT_TRUE(card && card->StandardHelper());
            GridStandardDenmaHelper* h = card->StandardHelper();
            const RaceCardModel& m = card->Model();
            // A copy of the model's indices; the model itself is left as it is.
            KakosouIdxMap indices = m.Indices();
            for (const auto& [umacode, runs] : m.PastRuns()) {
                auto& list = indices[umacode];
                // Each horse gets at least one index entry per past run, so every run cell draws
                // the widest figures.
                list.resize(std::max(list.size(), runs.size()));
                for (KakosouIdx& x : list) {
                    x.result.speedIdx = x.result.adjSpeedIdx = -99;
                    x.result.paceIdx = x.result.senkoIdx = -99;
                    x.result.agariIdx = x.result.adjAgariIdx = -99;
                    x.slowPace = x.senkoTop3 = x.agariTop3 = true;
                }
            }
            // The other data comes unchanged from the model; only the indices are replaced.
            h->SetData(m.Header(), m.Runners(), m.PastRuns(), indices, m.Summaries(), false, m.ProvisionalNumbers());
            h->LoadRows();
            for (const std::string& fault : textFitFaults(*h->GetGrid())) ADD_FAILURE() << fault;
            // Without KT_SHOT_DIR only the fit is checked; with it, the top-left of the rendered
            // cells, at most 1280 by 480, is also saved.
            if (std::getenv("KT_SHOT_DIR")) {
                const wxImage cells = renderGridCells(*h->GetGrid());
                saveShotFile(wxBitmap(cells.GetSubImage(wxRect(0, 0, std::min(cells.GetWidth(), 1280),
                                                               std::min(cells.GetHeight(), 480)))),
                             "racecard_widest_past_runs_mode" + std::to_string(mode) + (large ? "_large" : "") + ".png");
            }
        }
    // Both settings go back to 0 for later tests; an ASSERT failure above would return before
    // this.
    setUserSettingLong("DenmaMode", 0);
    setUserSettingLong("FontDenma", 0);
}

// Either font; the setting goes back to the normal font however the test
// ends, so that later tests of the same process see the card they expect.
class CardHeaderAt800By600 : public RaceCardFrameTest, public ::testing::WithParamInterface<long> {
protected:
    // The base teardown closes the window first, then the font setting goes back to normal.
    void TearDown() override
    {
        RaceCardFrameTest::TearDown();
        setUserSettingLong("FontDenma", 0);
    }
};

// The main window is set to 800 by 600 before the card opens, and each of the 11 header texts must
// fit above the pages.
TEST_P(CardHeaderAt800By600, TheWholeHeaderIsInsideTheCard)
{
    setUserSettingLong("FontDenma", GetParam());
    parent->SetSize(800, 600);
    pump();
    ShutsubahyouFrame* card = reopen(world->fixtureRace);
    ASSERT_TRUE(card && card->IsBuilt());
    settle(parent);
    // The tab's area: the card's own rectangle is reported below its toolbar.
    const wxRect window = parent->GetTabs()->GetScreenRect();
    ASSERT_LE(window.width, 800);
    const wxRect pages = card->Notebook()->GetScreenRect();
    ASSERT_TRUE(window.Contains(pages));
    for (int i = 0; i < 11; ++i) {
        const wxRect text = card->HeaderText(i)->GetScreenRect();
        EXPECT_TRUE(window.Contains(text)) << i;
        // Above the pages, not under them.
        EXPECT_LE(text.GetBottom(), pages.GetTop()) << i;
        // Its whole text, not cut.
        EXPECT_GE(text.width, card->HeaderText(i)->GetBestSize().x) << i;
    }
    // The client area is saved after the checks, named by the font in use.
    EXPECT_TRUE(saveClientAreaShot(parent, GetParam() ? "racecard_800x600_large.png" : "racecard_800x600.png"));
}

// Runs the header test once with the normal font (0) and once with the large one (1).
INSTANTIATE_TEST_SUITE_P(Fonts, CardHeaderAt800By600, ::testing::Values(0L, 1L));

// A check list set from the menu puts its name and colour on the first tool:
// the toolbar grows with it, and no tool goes behind an overflow arrow.
TEST_F(RaceCardFrameTest, EveryToolStaysOnTheToolbarAfterACheckListIsSet)
{
    // A long list name widens the first tool; the toolbar must grow rather than put tools behind
    // an overflow arrow.
    const std::string race = world->fixtureRace;
    sqlSubmit("UPDATE OR INSERT INTO check_race_master(id,name,color) VALUES(1,?,255)", std::string("重賞チェック"));
    parent->SetSize(1600, 1000);
    for (const long large : {0L, 1L}) {
        SCOPED_TRACE(large);
        setUserSettingLong("FontDenma", large);
        ShutsubahyouFrame* card = reopen(race);
        ASSERT_TRUE(card && card->IsBuilt());
        RaceCardMenu menu = BuildCheckRaceMenu(race);
        ASSERT_TRUE(menu.Run(menu.menu->GetMenuItems().front()->GetId()));
        settle(parent);
        wxToolBar* tb = card->CommandBar(100);
        ASSERT_TRUE(tb);
        ASSERT_EQ(tb->FindById(100)->GetLabel(), wxString::FromUTF8("重賞チェック"));
        // Only layout faults reported for toolbars count here.
        for (const std::string& fault : layoutFaults(card))
            EXPECT_FALSE(fault.starts_with("wxToolBar")) << fault;
        // Below the command rows, not under them.
        EXPECT_GT(card->HeaderText(0)->GetScreenRect().GetTop(), card->Commands()->strip->GetScreenRect().GetBottom());
        if (large == 0) {
            EXPECT_TRUE(saveClientAreaShot(parent, "racecard_checklist_1600.png"));
        }
        // Clearing the list at the end of each round lets the next font start from the plain
        // label.
        EXPECT_TRUE(menu.Run(menu.menu->GetMenuItems().back()->GetId()));
    }
    setUserSettingLong("FontDenma", 0);
}

// Two cards are opened in turn; the second must be the front tab before its shot is taken.
TEST_F(RaceCardFrameTest, Screenshots)
{
    ShutsubahyouFrame* toku = open(world->tokubetsuRace, 0, true);
    ASSERT_TRUE(toku && toku->IsBuilt());
    shot("racecard_tokubetsu.png");
    ShutsubahyouFrame* card = open(world->fixtureRace);
    ASSERT_TRUE(card && card->IsBuilt());
    ASSERT_EQ(parent->GetCurrentPage(), card);
    shot("racecard_18.png");
}

}  // namespace

// The race card's past-run filter over the 18-runner race, the ruled-out
// toggle, the layouts of the first pages and the comment tooltip.
#include "dbaccess.h"
#include "grid_render.h"
#include "ipc_item_log.h"
#include "ipc_items.h"
#include "jv_test_support.h"
#include "jvcode.h"
#include "kani_pages.h"
#include "layout_check.h"
#include "race_card_filter_model.h"
#include "race_card_frame_fixture.h"
#include "race_card_page_parts.h"
#include "race_helpers.h"
#include "screenshot.h"
#include "ui_style.h"
#include "user_setting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>

namespace {

// Only an optional minus sign followed by one to three digits parses. Every other text returns
// -9999.
TEST(RaceCardFilter, ThresholdsAreIntegersOfOneToThreeDigits)
{
    // The rejected cases are "1000" (four digits), letters, an empty string, a full-width
    // character, a lone minus sign and a leading space.
    const std::pair<const char*, int> cases[] = {{"80", 80},    {"-5", -5},      {"100", 100}, {"0", 0},
                                                 {"1000", -9999}, {"ab", -9999}, {"", -9999},  {"全", -9999},
                                                 {"-", -9999},  {" 5", -9999}};
    // The literals are UTF-8 and include non-ASCII text, so they are converted with FromUTF8.
    for (const auto& [text, expected] : cases) EXPECT_EQ(kakosouFilterThreshold(wxString::FromUTF8(text)), expected) << text;
}

// One past run as the filter sees it.
struct PastRun {
    // This is the run's position in its horse's past runs. Only positions below 10 can be dimmed.
    int i;
    int surface, mawari;
    int distance;
    // place is the two-character course code taken from the run's racecode. going is the code
    // returned by getBabaJoutai.
    std::string place, going;
    int days;  // before the race shown
    // These are the index figures that the speed, pace and closing thresholds compare against.
    SpeedIdxResult idx;
};

class RaceCardFilterTest : public RaceCardFrameTest {
protected:
    void SetUp() override
    {
        RaceCardFrameTest::SetUp();
        card = open(world->fixtureRace);
        // An assertion failing in SetUp ends the test before its body runs.
        ASSERT_TRUE(card && card->IsBuilt() && card->Filter());
    }
    // Every past run of every runner with what the conditions read.
    std::map<std::string, PastRun> runs() const
    {
        // Each key is the horse code followed by the two-digit past index, for example code + "03"
        // for the fourth run. This is the same format as the card's KakosouFilterKeys.
        std::map<std::string, PastRun> out;
        const RaceCardModel& m = card->Model();
        // Dates are taken as day numbers, so days is the count of days between the run and the
        // race shown.
        const int raceDay = ibppGet<IBPP::Date>(m.Header(), header_col::kKaisaibi).GetDate();
        for (const IBPP::Row& r : m.Runners()) {
            const std::string code = ibppGet<std::string>(r, 1);
            const auto& past = m.PastRuns().at(code);
            for (size_t i = 0; i < past.size(); ++i) {
                const IBPP::Row& p = past[i];
                // This reads the run's columns: 7 holds the track code, 8 the distance, 1 the
                // racecode, 2 the date, and 10 and 11 feed the going.
                const JVCodeTrackRecord track = getJVCodeTrack(ibppGet<std::string>(p, 7));
                PastRun run{static_cast<int>(i), track.track_category, track.mawari, ibppGet<int>(p, 8),
                        ibppGet<std::string>(p, 1).substr(8, 2),
                        getBabaJoutai(track, ibppGet<std::string>(p, 10), ibppGet<std::string>(p, 11)).code,
                        raceDay - ibppGet<IBPP::Date>(p, 2).GetDate(), m.Indices().at(code)[i].result};
                out[wxString::Format("%s%02d", code, static_cast<int>(i)).utf8_string()] = run;
            }
        }
        return out;
    }
    ShutsubahyouFrame* card = nullptr;
};

TEST_F(RaceCardFilterTest, ControlValuesGiveTheDimmedRuns)
{
    // raceDistance is the centre for the 同 and ±20 distance cases.
    const int raceDistance = ibppGet<int>(card->Model().Header(), header_col::kKyori);
    const auto jra = [](const std::string& p) { return p >= "01" && p <= "10"; };
    struct Case {
        const char* name;
        std::function<void(KakosouFilterValues&)> set;
        std::function<bool(const PastRun&)> dimmed;
    };
    // Each case starts from default values, where everything is 全, and sets one or two fields. For
    // example, if raceDistance is 1600, ±20 dims distances below 1400 or above 1800. distanceIndex
    // 11 selects 2000 whatever the radio says. Combined conditions dim the union of their runs.
    const Case cases[] = {
        {"all at 全", [](KakosouFilterValues&) {}, [](const PastRun&) { return false; }},
        {"芝", [](KakosouFilterValues& v) { v.surface = 1; }, [](const PastRun& r) { return r.surface != 1; }},
        {"ダ", [](KakosouFilterValues& v) { v.surface = 2; }, [](const PastRun& r) { return r.surface != 2; }},
        {"speed 80", [](KakosouFilterValues& v) { v.speed = "80"; },
         [](const PastRun& r) { return selectSpeedIdx(r.idx) < 80; }},
        {"pace -5", [](KakosouFilterValues& v) { v.senko = "-5"; }, [](const PastRun& r) { return r.idx.senkoIdx < -5; }},
        {"agari 100", [](KakosouFilterValues& v) { v.agari = "100"; },
         [](const PastRun& r) { return selectAgariIdx(r.idx) < 100; }},
        {"a four-digit agari", [](KakosouFilterValues& v) { v.agari = "1000"; }, [](const PastRun&) { return false; }},
        {"同", [](KakosouFilterValues& v) { v.distanceRadio = 1; },
         [&](const PastRun& r) { return r.distance != raceDistance; }},
        {"±20", [](KakosouFilterValues& v) { v.distanceRadio = 2; },
         [&](const PastRun& r) { return r.distance < raceDistance - 200 || r.distance > raceDistance + 200; }},
        {"2000 whatever the radio", [](KakosouFilterValues& v) { v.distanceRadio = 2; v.distanceIndex = 11; },
         [](const PastRun& r) { return r.distance != 2000; }},
        {"ローカル", [](KakosouFilterValues& v) { v.place = 17; },
         [&](const PastRun& r) { return !jra(r.place) || r.place == "05" || r.place == "06" || r.place == "08" || r.place == "09"; }},
        {"東京", [](KakosouFilterValues& v) { v.place = 1; }, [](const PastRun& r) { return r.place != "05"; }},
        {"左回り", [](KakosouFilterValues& v) { v.place = 18; }, [](const PastRun& r) { return r.mawari != 1; }},
        {"重・不良", [](KakosouFilterValues& v) { v.going = 5; },
         [](const PastRun& r) { return r.going != "3" && r.going != "4"; }},
        {"良以外", [](KakosouFilterValues& v) { v.going = 6; },
         [](const PastRun& r) { return r.going == "0" || r.going == "1"; }},
        {"1ヶ月", [](KakosouFilterValues& v) { v.period = 4; }, [](const PastRun& r) { return r.days > 30; }},
        {"芝 and 1ヶ月", [](KakosouFilterValues& v) { v.surface = 1; v.period = 4; },
         [](const PastRun& r) { return r.surface != 1 || r.days > 30; }},
    };
    const auto all = runs();
    const RaceCardModel& m = card->Model();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KakosouFilterValues v;
        c.set(v);
        std::set<std::string> expected;
        // Only the ten latest runs of each horse go into the expected set.
        for (const auto& [key, run] : all)
            if (run.i < 10 && c.dimmed(run)) expected.insert(key);
        // Through the panel's controls, as a user sets them.
        card->Filter()->Set(v);
        card->OnKakosouFilter();
        EXPECT_EQ(card->Model().KakosouFilterKeys(), expected);
        EXPECT_EQ(kakosouFilterKeys(v, m.Header(), m.Runners(), m.PastRuns(), m.Indices()), expected);
    }
    // Every horse has 20 runs: only the 10 latest can be dimmed.
    KakosouFilterValues everything;
    everything.speed = "999";
    const auto keys = kakosouFilterKeys(everything, m.Header(), m.Runners(), m.PastRuns(), m.Indices());
    // A speed threshold of "999" dims every eligible run. That is ten per runner, because every
    // horse has at least ten runs.
    EXPECT_EQ(keys.size(), m.Runners().size() * 10);
}

TEST_F(RaceCardFilterTest, DimmedRunsRenderWhiteWithLightGreyText)
{
    KakosouFilterValues v;
    v.surface = 1;
    card->Filter()->Set(v);
    card->OnKakosouFilter();
    const auto& keys = card->Model().KakosouFilterKeys();
    ASSERT_FALSE(keys.empty());
    GridStandardDenmaHelper* h = card->StandardHelper();
    wxGrid* grid = h->GetGrid();
    const wxImage image = renderGridCells(*grid);
    int dimmed = 0, kept = 0;
    for (int row = 0; row < h->RunnerCount(); ++row) {
        const std::string code = ibppGet<std::string>(h->Runner(row), 1);
        // Only the first two past-run columns are checked, with keys built the same way as in
        // runs().
        for (int k = 0; k < 2; ++k) {
            const int col = h->ColumnOf(DenmaColumn::Zensou, k);
            ASSERT_GE(col, 0);
            const bool dim = keys.count(wxString::Format("%s%02d", code, k).utf8_string()) > 0;
            if (dim) {
                ++dimmed;
                // A red background is proposed, but the dimmed cell still returns white. Dimming
                // overrides the cell's own background.
                EXPECT_EQ(h->GetCellBackColour(row, wxColour(255, 0, 0), wxNullColour, k), *wxWHITE);
                EXPECT_EQ(h->GetCellTextColour(row, *wxBLACK, k), wxColour(192, 192, 192));
                // Pixel (2, 2) lies inside the cell, away from its grid lines.
                EXPECT_EQ(cellPixel(*grid, image, row, col, 2, 2), *wxWHITE) << row << " " << k;
            } else {
                ++kept;
                EXPECT_EQ(h->GetCellTextColour(row, *wxBLACK, k), *wxBLACK);
            }
        }
    }
    EXPECT_GT(dimmed, 0);
    EXPECT_GT(kept, 0);
    // Back to 全: nothing dimmed.
    card->Filter()->Set(KakosouFilterValues{});
    card->OnKakosouFilter();
    EXPECT_TRUE(card->Model().KakosouFilterKeys().empty());
}

TEST_F(RaceCardFilterTest, RuledOutToggleStoresSendsAndRedrawsOnItsOwnItem)
{
    GridStandardDenmaHelper* h = card->StandardHelper();
    const std::string race = world->fixtureRace;
    const std::string kesi = ibppGet<std::string>(h->Runner(3), 1);
    // Setting id -9999 in yosou_sirusi marks runner 3 as ruled out. The page is then redrawn so
    // the mark is read.
    sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES(?,?,-9999)", race, kesi);
    card->ShowCurrentPage();
    // rowOf finds the row by horse code each time it is called.
    const auto rowOf = [&] {
        for (int r = 0; r < h->RunnerCount(); ++r)
            if (ibppGet<std::string>(h->Runner(r), 1) == kesi) return r;
        return -1;
    };
    ASSERT_GT(h->GetGrid()->GetRowSize(rowOf()), 0);
    ShutsubahyouFrame::FilterPanel* filter = card->Filter();
    // Tool 126 is the ruled-out toggle, and it starts off.
    EXPECT_FALSE(filter->ToolState(126));

    ItemLog log;
    // ToggleTool only sets the tool's state, so the handler is called directly with a matching
    // tool event.
    filter->ToggleTool(126, true);
    wxCommandEvent event(wxEVT_TOOL, 126);
    card->OnToggleKesiUma(event);
    EXPECT_EQ(getUserSettingLong("DenmaKesiUmaInvisible", 0), 1);
    pump();
    // Exactly one user-setting item with an empty payload is expected among the items logged after
    // the pump.
    ASSERT_EQ(log.items.size(), 1u);
    EXPECT_EQ(log.items[0].first, ipcitem::kUserSetting);
    EXPECT_TRUE(log.items[0].second.empty());
    EXPECT_EQ(h->GetGrid()->GetRowSize(rowOf()), 0);

    // Another window switches it off: the tool follows the setting.
    setUserSettingLong("DenmaKesiUmaInvisible", 0);
    // Poking kUserSetting tells open windows to reread the setting. The tool and the row then
    // follow the stored 0.
    ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kUserSetting, "", 0);
    pump();
    EXPECT_FALSE(filter->ToolState(126));
    EXPECT_GT(h->GetGrid()->GetRowSize(rowOf()), 0);
}

TEST(RaceCardLayout, PagesShareTheirClientArea)
{
    struct Case {
        int page, strip, filter;
        CardPageRects expected;
    };
    // Example trace for page 1 with strip 35 and filter 70: the toolbar takes rows 0–35, a 4-pixel
    // gap leads to the filter at y 39, and the grid starts at 109 with 600 − 109 = 491 pixels of
    // height.
    const wxSize client(1000, 600);
    // Page 2 splits at x = 525. The grid takes the left 525 pixels below the filter. The option
    // bar, strip high, sits at the right from y 52, and the drawing fills from y 78 down: 600 − 78
    // = 522.
    const Case cases[] = {
        {0, 26, 26, {wxRect(0, 0, 1000, 26), wxRect(), wxRect(0, 26, 1000, 574), wxRect(), wxRect()}},
        {0, 35, 70, {wxRect(0, 0, 1000, 70), wxRect(), wxRect(0, 70, 1000, 530), wxRect(), wxRect()}},
        {1, 26, 26, {wxRect(0, 30, 1000, 26), wxRect(0, 0, 1000, 26), wxRect(0, 56, 1000, 544), wxRect(), wxRect()}},
        {1, 35, 70, {wxRect(0, 39, 1000, 70), wxRect(0, 0, 1000, 35), wxRect(0, 109, 1000, 491), wxRect(), wxRect()}},
        {2, 26, 52,
         {wxRect(0, 0, 1000, 52), wxRect(), wxRect(0, 52, 525, 548), wxRect(525, 52, 475, 26),
          wxRect(525, 78, 475, 522)}},
    };
    for (const Case& c : cases) {
        const CardPageRects r = cardPageRects(c.page, client, c.strip, c.filter, c.page == 2 ? 525 : 0);
        // The trace value combines page and strip, for example 135 for page 1 with strip 35.
        SCOPED_TRACE(c.page * 100 + c.strip);
        EXPECT_EQ(r.filter, c.expected.filter);
        EXPECT_EQ(r.toolbar, c.expected.toolbar);
        EXPECT_EQ(r.grid, c.expected.grid);
        EXPECT_EQ(r.optionBar, c.expected.optionBar);
        EXPECT_EQ(r.drawing, c.expected.drawing);
    }
}

// In the test's 1260-pixel window the filter strip takes two rows at either
// font size; it goes with the page shown, on the simple card below the item
// tools.
TEST_F(RaceCardFrameTest, FilterPanelMovesBetweenTheCardPagesAtEitherFontSize)
{
    for (const long large : {0L, 1L}) {
        SCOPED_TRACE(large);
        setUserSettingLong("FontDenma", large);
        ShutsubahyouFrame* card = reopen(world->fixtureRace);
        ASSERT_TRUE(card && card->Filter());
        // The strip height is 26 pixels scaled for the font size, and the filter takes two strips.
        const int strip = static_cast<int>(26 * getUiScale(large != 0)), filter = 2 * strip;
        wxPanel* panel = card->Filter()->strip;
        wxGrid* grid = card->StandardHelper()->GetGrid();
        // On the standard page the filter panel shares the grid's parent and sits above the grid.
        EXPECT_EQ(panel->GetParent(), grid->GetParent());
        EXPECT_EQ(panel->GetRect(), wxRect(0, 0, grid->GetParent()->GetClientSize().x, filter));
        EXPECT_EQ(grid->GetPosition(), wxPoint(0, filter));
        EXPECT_EQ(grid->GetSize().y, grid->GetParent()->GetClientSize().y - filter);

        card->Notebook()->SetSelection(1);
        pump();
        ASSERT_TRUE(card->KaniHelper(1));
        wxGrid* kani = card->KaniHelper(1)->GetGrid();
        EXPECT_EQ(panel->GetParent(), kani->GetParent());
        // Above it the item tools, as high as the toolkit draws their pictures.
        wxWindow* items = kani->GetParent()->FindWindow("toolbar");
        ASSERT_TRUE(items);
        // The item tools row is the taller of one strip and the toolbar's best height.
        const int row = std::max(strip, items->GetBestSize().y);
        EXPECT_EQ(items->GetRect(), wxRect(0, 0, kani->GetParent()->GetClientSize().x, row));
        // A 4-pixel gap separates the tools from the filter, and the grid starts below the filter.
        EXPECT_EQ(panel->GetPosition(), wxPoint(0, row + 4));
        EXPECT_EQ(kani->GetPosition(), wxPoint(0, row + 4 + filter));
        // After the panel moves to page 1, the standard page's parent holds only its grid.
        EXPECT_EQ(grid->GetParent()->GetChildren().size(), 1u);  // the standard card keeps its grid

        card->Notebook()->SetSelection(0);
        pump();
        EXPECT_EQ(panel->GetParent(), grid->GetParent());
    }
    setUserSettingLong("FontDenma", 0);
}

// Every control of the filter strip of pages 0 to 2 shows whole in a
// 1260-pixel window at either font size: each bar is as wide as its tools
// (narrower, GTK would hide the rest behind its overflow arrow), its boxes
// and labels lie inside it and show their widest text, and the bars lie
// inside the page side by side.
TEST_F(RaceCardFrameTest, FilterStripShowsEveryControlInA1260PixelWindowAtEitherFontSize)
{
    // The window is sized to 1260 × 760 so the strip is checked at the width it is designed for.
    parent->SetSize(1260, 760);
    for (const long large : {0L, 1L}) {
        SCOPED_TRACE(large);
        setUserSettingLong("FontDenma", large);
        ShutsubahyouFrame* card = reopen(world->fixtureRace);
        ASSERT_TRUE(card && card->Filter());
        ShutsubahyouFrame::FilterPanel* filter = card->Filter();
        EXPECT_EQ(filter->boxes.size(), 7u);
        // Page 0 is visited again last, to check the panel after it has moved back.
        for (int page : {0, 1, 2, 0}) {
            SCOPED_TRACE(page);
            card->Notebook()->SetSelection(page);
            pump();
            wxWindow* holder = filter->strip->GetParent();
            ASSERT_TRUE(holder->IsShownOnScreen());
            EXPECT_LE(holder->GetScreenRect().GetRight(), parent->GetScreenRect().GetRight());
            EXPECT_TRUE(wxRect(holder->GetClientSize()).Contains(filter->strip->GetRect()))
                << layout_check::sizeText(filter->strip->GetSize()) << " in "
                << layout_check::sizeText(holder->GetClientSize());
            // Only faults that mention overlap or reaching out fail the test. Other layout faults
            // are ignored.
            for (const std::string& fault : layoutFaults(filter->strip))
                if (fault.find("overlaps") != std::string::npos || fault.find("reaches out") != std::string::npos)
                    ADD_FAILURE() << fault;
            for (wxToolBar* bar : filter->bars) {
                // The best size is invalidated first, so it is recomputed for the current font.
                bar->InvalidateBestSize();
                EXPECT_GE(bar->GetSize().x, bar->GetBestSize().x) << "behind the overflow arrow";
                for (wxWindow* control : bar->GetChildren()) {
                    const wxString what = layout_check::describe(control);
                    EXPECT_GE(control->GetPosition().x, 0) << what;
                    // GetRight is inclusive, so the last allowed pixel is the client width minus
                    // 1.
                    EXPECT_LE(control->GetRect().GetRight(), bar->GetClientSize().x - 1) << what;
                    control->InvalidateBestSize();
                    EXPECT_GE(control->GetSize().x, control->GetBestSize().x)
                        << what << " " << layout_check::sizeText(control->GetSize()) << " for "
                        << layout_check::sizeText(control->GetBestSize());
                }
            }
        }
    }
    setUserSettingLong("FontDenma", 0);
}

// The standard card with its filter strip in two rows, for a person to look
// at; one screenshot per process (see screenshot.h): one test per font size.
class StandardPageShotTest : public RaceCardFrameTest, public ::testing::WithParamInterface<long> {};

TEST_P(StandardPageShotTest, Screenshot)
{
    setUserSettingLong("FontDenma", GetParam());
    parent->SetSize(1260, 760);
    ShutsubahyouFrame* card = open(world->fixtureRace);
    ASSERT_TRUE(card && card->StandardHelper());
    // Each font size writes its own file, because each process takes one screenshot.
    shot(GetParam() ? "racecard_standard_large.png" : "racecard_standard.png");
    setUserSettingLong("FontDenma", 0);
}

INSTANTIATE_TEST_SUITE_P(Fonts, StandardPageShotTest, ::testing::Values(0L, 1L));

// ---------------------------------------------------------------- tooltip

void writeVuxComment(const std::string& racecode, int umaban, const std::string& comment, const std::string& memo)
{
    IBPP::Database db = openVuxDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    // UPDATE OR INSERT is keyed on (racecode, umaban), so writing again for the same run replaces
    // its comment and memo.
    IBPP::Statement st = IBPP::StatementFactory(
        db, tr, "UPDATE OR INSERT INTO vux_comment(racecode, umaban, comment, memo) VALUES(?, ?, ?, ?)");
    st->Set(1, racecode);
    st->Set(2, umaban);
    st->Set(3, comment);
    st->Set(4, memo);
    st->Execute();
    // The transaction is committed so the card's own read sees the row.
    tr->Commit();
}

TEST_F(RaceCardFrameTest, CommentTooltipRemembersItsCellPerGrid)
{
    // The comment table is created only when the database file does not yet exist.
    if (!std::filesystem::exists(dbFilePath(DbId::Vux)))
        createTestDb(DbId::Vux, {"CREATE TABLE vux_comment(racecode char(12) not null, umaban integer not null, comment "
                                 "varchar(1000) character set UTF8, memo varchar(1000) character set UTF8, "
                                 "zenkai_comment varchar(1000) character set UTF8, primary key(racecode, umaban))"});
    ShutsubahyouFrame* a = open(world->fixtureRace);
    ShutsubahyouFrame* b = open(world->stageRaces.at('7'));
    ASSERT_TRUE(a && b && a->StandardHelper() && b->StandardHelper());
    const auto latestRun = [](ShutsubahyouFrame* card, int row) {
        const GridStandardDenmaHelper* h = card->StandardHelper();
        // The runner's latest past run gives the racecode in column 1 and the horse number in
        // column 13, which key the comment row.
        return h->PastRunsOf(ibppGet<std::string>(h->Runner(row), 1)).at(0);
    };
    const auto tip = [](ShutsubahyouFrame* card) { return card->StandardHelper()->GetGrid()->GetGridWindow()->GetToolTipText(); };
    const IBPP::Row runA = latestRun(a, 0), runB = latestRun(b, 0);
    writeVuxComment(ibppGet<std::string>(runA, 1), ibppGet<int>(runA, 13), "出遅れ", "内を回った");
    writeVuxComment(ibppGet<std::string>(runB, 1), ibppGet<int>(runB, 13), "", "b memo");
    const int colA = a->StandardHelper()->ColumnOf(DenmaColumn::Zensou, 0);
    const int colB = b->StandardHelper()->ColumnOf(DenmaColumn::Zensou, 0);
    // Both cards must have the latest run at the same column, so the same cell coordinates are
    // probed on each grid.
    ASSERT_EQ(colA, colB);

    a->UpdateVuxPopup(wxGridCellCoords(0, colA));
    // The tooltip shows the comment, a blank line, then the memo.
    EXPECT_EQ(tip(a), wxString::FromUTF8("出遅れ\n\n内を回った"));
    // The other card's grid at the same cell shows its own comment.
    b->UpdateVuxPopup(wxGridCellCoords(0, colB));
    // With an empty comment, the memo stands alone.
    EXPECT_EQ(tip(b), "b memo");
    // Inside the same cell nothing is read again.
    writeVuxComment(ibppGet<std::string>(runA, 1), ibppGet<int>(runA, 13), "changed", "");
    a->UpdateVuxPopup(wxGridCellCoords(0, colA));
    EXPECT_EQ(tip(a), wxString::FromUTF8("出遅れ\n\n内を回った"));
    // A run without comment row, a column that is no past run, outside the cells.
    const struct {
        wxGridCellCoords cell;
    } empties[] = {{wxGridCellCoords(1, colA)}, {wxGridCellCoords(0, 0)}, {wxGridCellCoords(-1, -1)}};
    for (const auto& e : empties) {
        // Moving to the comment cell first makes each empty case a change of cell.
        a->UpdateVuxPopup(wxGridCellCoords(0, colA));
        a->UpdateVuxPopup(e.cell);
        EXPECT_EQ(tip(a), "") << e.cell.GetRow() << "," << e.cell.GetCol();
    }
    a->UpdateVuxPopup(wxGridCellCoords(0, colA));
    // Leaving the cell and returning rereads the row, so the tooltip now shows the changed
    // comment.
    EXPECT_EQ(tip(a), "changed\n\n");  // a comment is followed by the blank line, memo or not
    setUserSettingLong("DenmaShowVUXPopup", 0);
    a->UpdateVuxPopup(wxGridCellCoords(0, colA));
    EXPECT_EQ(tip(a), "");
    // Restores the setting to 1.
    setUserSettingLong("DenmaShowVUXPopup", 1);
}

}  // namespace

// Cases of the world's last day on the card: the index figures of past runs,
// the notices announced over a published card, a small field and a special
// race with ruled-out nominations.
#include "dbaccess.h"
#include "grid_render.h"
#include "idx_rows.h"
#include "jv_test_support.h"
#include "kani_pages.h"
#include "race_card_frame_fixture.h"
#include "ui_style.h"
#include "user_setting.h"

#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/stattext.h>

namespace {

using RaceCardDayCasesTest = RaceCardFrameTest;

// The pixels of a cell, row by row.
std::vector<wxColour> cellPixels(const wxGrid& grid, const wxImage& image, int row, int col)
{
    // Pixels are collected row-major, with dy outer and dx inner, so the vector holds
    // GetRowSize(row) × GetColSize(col) colours. Two cells compare equal only when every pixel
    // matches in the same order.
    std::vector<wxColour> out;
    for (int dy = 0; dy < grid.GetRowSize(row); ++dy)
        for (int dx = 0; dx < grid.GetColSize(col); ++dx) out.push_back(cellPixel(grid, image, row, col, dx, dy));
    return out;
}

TEST_F(RaceCardDayCasesTest, PastRunsOfTheWorldHaveTheirIndices)
{
    // A run has figures exactly when it has a time and the index files a
    // standard for it: JRA flat races; jump, local and overseas runs and
    // runs without a time read "---".
    for (const auto& [race, tokubetsu] : {std::pair{world->fixtureRace, false}, {world->tokubetsuRace, true}}) {
        // Each race is loaded and ApplyKesiUma is applied before PastRuns and Indices are read.
        // The fixture race is loaded as a normal card and the special race as a tokubetsu card.
        RaceCardModel m(race, tokubetsu);
        ASSERT_TRUE(m.Load());
        m.ApplyKesiUma();
        int withFigures = 0;
        for (const auto& [code, rows] : m.PastRuns()) {
            // at() throws if a runner with past runs has no index list. The list must also hold
            // one entry per past run, in the same order as rows.
            const std::vector<KakosouIdx>& list = m.Indices().at(code);
            ASSERT_EQ(list.size(), rows.size());
            for (size_t k = 0; k < rows.size(); ++k) {
                const PastRun run = readPastRun(rows[k], idx_layout::kRaceCard);
                // The two characters at offset 8 of the run's racecode are the course code. Both
                // sides of the comparison are zero-padded two-character strings, so "01" to "10"
                // compares correctly as text.
                const std::string course = run.racecode.substr(8, 2);
                // value_or(0) treats a missing time like a zero time, so neither gets figures. For
                // example, a run at course "05" with a time and a last-3F value and a track
                // category other than 10 expects a speed figure. The same run at course "30"
                // expects none.
                const bool expected = run.souhaTime.value_or(0) > 0 && run.last3f && course >= "01"
                                      && course <= "10" && run.trackCategory != 10;
                EXPECT_EQ(list[k].result.speedIdx > kNoIdx, expected) << run.racecode << " " << code;
                // The bool adds 1 or 0, so this counts the runs that should carry figures.
                withFigures += expected;
            }
        }
        // This stops the test passing vacuously when no run of the race has figures.
        EXPECT_GT(withFigures, 0) << race;
        EXPECT_NE(m.Measures().raceLevel, kNoIdx) << race;
    }
    RaceCardModel m(world->fixtureRace, false);
    ASSERT_TRUE(m.Load());

    // The card's past-run cell draws the figures: without them it reads "---".
    ShutsubahyouFrame* card = open(world->fixtureRace);
    ASSERT_TRUE(card && card->StandardHelper());
    GridStandardDenmaHelper* h = card->StandardHelper();
    // Past-run index 0 picks the card's column for each runner's latest run.
    const int col = h->ColumnOf(DenmaColumn::Zensou, 0);
    ASSERT_GE(col, 0);
    int row = -1;
    // The loop stops at the first runner whose latest run has a speed figure, because row becomes
    // non-negative.
    for (int r = 0; r < h->RunnerCount() && row < 0; ++r) {
        const auto& list = h->IndicesOf(ibppGet<std::string>(h->Runner(r), 1));
        if (!list.empty() && list.front().result.speedIdx > kNoIdx) row = r;
    }
    ASSERT_GE(row, 0) << "no runner's latest run has a speed figure";
    wxGrid* grid = h->GetGrid();
    const std::vector<wxColour> shown = cellPixels(*grid, renderGridCells(*grid), row, col);
    // The same header, runners, past runs and summaries are fed back with an empty KakosouIdxMap.
    // If the cell changes, its drawing depended on the index figures.
    h->SetData(h->Header(), h->Runners(), m.PastRuns(), KakosouIdxMap{}, h->Summaries(), false, {});
    EXPECT_NE(cellPixels(*grid, renderGridCells(*grid), row, col), shown);
}

TEST_F(RaceCardDayCasesTest, NoticesOverAPublishedCardShowInRed)
{
    ASSERT_FALSE(world->cardChangesRace.empty());
    ASSERT_GT(world->cardChangesUmaban, 0);
    // data_kubun and bc_hassou_zikoku come from the race row. The messages give their meaning: the
    // card stage, and the start-time notice.
    const auto rows = jvQuery("SELECT data_kubun, bc_hassou_zikoku FROM race WHERE racecode=?", {world->cardChangesRace});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "2") << "the race is at the card stage";
    EXPECT_FALSE(rows[0][1].empty()) << "the start-time notice reached the race";

    ShutsubahyouFrame* card = open(world->cardChangesRace);
    ASSERT_TRUE(card && card->StandardHelper());
    EXPECT_EQ(card->HeaderText(2)->GetForegroundColour(), *wxRED);
    const jvgen::World& w = world->world;
    for (const jvgen::Race& r : w.races()) {
        if (r.code() != world->cardChangesRace) continue;
        // hassou is read as HHMM. For example, "0935" becomes the label "9:35": stoi drops the
        // hour's leading zero, and the minutes keep both digits.
        const std::string now = r.hassou;
        EXPECT_EQ(card->HeaderText(2)->GetLabel(),
                  wxString::Format("%d:%s", std::stoi(now.substr(0, 2)), now.substr(2, 2)));
    }

    GridStandardDenmaHelper* h = card->StandardHelper();
    const int col = h->ColumnOf(DenmaColumn::Jockey);
    ASSERT_GE(col, 0);
    wxGrid* grid = h->GetGrid();
    const wxImage image = renderGridCells(*grid);
    // The upper half of the jockey cell holds the jockey's name and the lower half holds the
    // weight. Red pixels are counted separately in each half.
    auto redPixels = [&](int row, bool upper) {
        int n = 0;
        // Integer division gives the lower half the extra pixel when the row height is odd.
        const int half = grid->GetRowSize(row) / 2;
        for (int dy = upper ? 0 : half; dy < (upper ? half : grid->GetRowSize(row)); ++dy)
            for (int dx = 0; dx < grid->GetColSize(col); ++dx) {
                const wxColour p = cellPixel(*grid, image, row, col, dx, dy);
                // The thresholds accept smoothed red text. For example, (200, 100, 120) counts as
                // red, but (200, 150, 120) fails the green margin.
                n += p.Red() > 150 && p.Red() > p.Green() + 80 && p.Red() > p.Blue() + 40;  // red text, smoothed
            }
        return n;
    };
    for (int r = 0; r < h->RunnerCount(); ++r) {
        const IBPP::Row& runner = h->Runner(r);
        // Only the runner with the notice's horse number counts as changed.
        const bool changed = ibppGet<int>(runner, runner_col::kUmaban) == world->cardChangesUmaban;
        SCOPED_TRACE(r);
        EXPECT_EQ(!runner->IsNull(runner_col::kBcJockeyCode), changed) << "the jockey notice reached that runner only";
        // The jockey named in red; the weight too when the new rider's allowance changed it.
        EXPECT_EQ(redPixels(r, true) > 0, changed);
        // The weight half should be red only when the announced weight differs from the card's
        // weight.
        const bool weightChanged = changed && ibppGet<int>(runner, runner_col::kBcFutan) != ibppGet<int>(runner, runner_col::kFutan);
        EXPECT_EQ(redPixels(r, false) > 0, weightChanged);
    }
}

TEST_F(RaceCardDayCasesTest, ASmallFieldHasAFramePerRunner)
{
    ShutsubahyouFrame* card = open(world->sevenRunnerRace);
    ASSERT_TRUE(card && card->StandardHelper());
    GridStandardDenmaHelper* h = card->StandardHelper();
    ASSERT_EQ(h->RunnerCount(), 7);
    EXPECT_EQ(h->GetGrid()->GetNumberRows(), 7);
    wxGrid* grid = h->GetGrid();
    const wxImage image = renderGridCells(*grid);
    for (int r = 0; r < 7; ++r) {
        // With seven runners each frame number equals its row plus one, so every runner has a
        // frame of its own.
        EXPECT_EQ(ibppGet<int>(h->Runner(r), runner_col::kWakuban), r + 1);
        // The first pixel of column 0 must carry that frame's colour.
        EXPECT_EQ(cellPixel(*grid, image, r, 0), getWakuColour(static_cast<uint32_t>(r + 1))) << r;
    }
    // The simplified page is built when it is selected, so events are pumped before KaniHelper(1)
    // is read.
    card->Notebook()->SetSelection(1);
    pump();
    GridKaniPageBase* kani = card->KaniHelper(1);
    ASSERT_TRUE(kani);
    EXPECT_EQ(kani->GetGrid()->GetNumberRows(), 7);
}

TEST_F(RaceCardDayCasesTest, RuledOutNominationsOfASpecialRace)
{
    ASSERT_FALSE(world->tokubetsu20Race.empty());
    RaceCardModel m(world->tokubetsu20Race, true);
    ASSERT_TRUE(m.Load());
    ASSERT_EQ(m.Runners().size(), 20u);
    std::vector<std::string> out;
    // Runners at positions 2, 9 and 17 are ruled out by their code in column 1. These are three of
    // the twenty.
    for (size_t i : {2u, 9u, 17u}) out.push_back(ibppGet<std::string>(m.Runners()[i], 1));
    ruleOut(world->tokubetsu20Race, out);

    // The card is reopened under each setting value, first hidden and then shown.
    for (const long hide : {1L, 0L}) {
        SCOPED_TRACE(hide);
        setUserSettingLong("TokubetsuKesiUmaInvisible", hide);
        ShutsubahyouFrame* card = reopen(world->tokubetsu20Race, true);
        ASSERT_TRUE(card && card->StandardHelper());
        // Hiding leaves 17 = 20 − 3 runners taken into account, and the ruled-out runners get no
        // summary.
        EXPECT_EQ(card->Model().RunnersTakenIntoAccount().size(), hide ? 17u : 20u);
        for (const std::string& u : out) EXPECT_EQ(card->Model().Summaries().count(u), hide ? 0u : 1u);
        card->Notebook()->SetSelection(1);
        pump();
        GridKaniPageBase* kani = card->KaniHelper(1);
        ASSERT_TRUE(kani);
        // The simplified grid keeps all 20 rows. Hidden runners appear as rows of height 0.
        ASSERT_EQ(kani->GetGrid()->GetNumberRows(), 20);
        int hidden = 0;
        for (int r = 0; r < 20; ++r) hidden += kani->GetGrid()->GetRowSize(r) == 0;
        EXPECT_EQ(hidden, hide ? 3 : 0);
    }
    // The loop ends with the setting at 0, so it is set back to 1 for later tests.
    setUserSettingLong("TokubetsuKesiUmaInvisible", 1);
}

}  // namespace

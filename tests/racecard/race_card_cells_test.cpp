// The card's column renderers as drawn: result, weight, odds and tenkai
// colours, the boxes and backgrounds of past runs and the rest bar, read
// from the rendered grid of the world's largest field.
#include "dbaccess.h"
#include "grid_render.h"
#include "jv_test_support.h"
#include "race_card_frame_fixture.h"
#include "race_helpers.h"
#include "user_setting.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>

namespace {

// Pixels of exactly `colour` in a part of a cell (fractions of its height).
int countPixels(const wxGrid& grid, const wxImage& image, int row, int col, const wxColour& colour, double fromY = 0.0,
                double toY = 1.0)
{
    // Scans the rows from fromY to toY of the cell's height, both truncated to whole pixels,
    // across the column's full width. It counts pixels whose red, green and blue all equal the
    // colour's. For a 40-pixel row, 0.25 to 0.75 covers rows 10 to 29 below the cell's top.
    const auto [x0, y0] = cellOrigin(grid, row, col);
    const int w = grid.GetColSize(col), h = grid.GetRowSize(row);
    int n = 0;
    for (int y = y0 + static_cast<int>(h * fromY); y < y0 + static_cast<int>(h * toY); ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green()
                && image.GetBlue(x, y) == colour.Blue())
                ++n;
    return n;
}

// Whether one of the cell's three rightmost pixel columns is black from top to bottom.
bool hasRestBar(const wxGrid& grid, const wxImage& image, int row, int col)
{
    // The cell's right edge.
    const auto [x0, y0] = cellOrigin(grid, row, col + 1);
    // The row's top two and bottom two pixels are left out, so a column needs h - 4 black pixels:
    // with h = 40 that is rows 2 to 37, 36 pixels. Each of the three columns left of the next
    // column's origin is tried on its own, and one fully black column is enough.
    const int h = grid.GetRowSize(row);
    for (int x = x0 - 3; x < x0; ++x) {
        int black = 0;
        for (int y = y0 + 2; y < y0 + h - 2; ++y)
            if (image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0) ++black;
        if (black == h - 4) return true;
    }
    return false;
}

// Column 1 of a runner row, used by these tests as the horse's key for its past runs, summaries,
// flags and the raceuma updates.
std::string code(const GridDenmaHelperBase& h, int row) { return ibppGet<std::string>(h.Runner(row), 1); }

using RaceCardCellsTest = RaceCardFrameTest;

TEST_F(RaceCardCellsTest, ResultOddsWeightAndTenkaiCells)
{
    const std::string race = world->fixtureRace;
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->StandardHelper());
    GridStandardDenmaHelper* h = card->StandardHelper();
    ASSERT_GE(h->RunnerCount(), 8);
    // The four columns as they stand, read before any change so that the loop at the end can write
    // each horse's values back.
    const auto saved = jvQuery("SELECT umacode,kakutei,ijou,tanshou_ninkijun FROM raceuma WHERE racecode=?", {race});
    struct Prep {
        int row;
        const char* kakutei;
        const char* ijou;
        const char* ninki;
    };
    // Row 3 finishes fifth with ijou code 6. Row 4 carries ijou code 1 with no finish or
    // popularity, which the cases read as scratched. Row 5 finishes fourth with popularity 0.
    const Prep preps[] = {{0, "1", "0", "1"}, {1, "2", "0", "3"}, {2, "3", "0", "4"},
                          {3, "5", "6", "9"}, {4, "0", "1", "0"}, {5, "4", "0", "0"}};
    // Rows are turned into horse codes on the card opened before the changes, so the cases below
    // expect the reopened card to list the runners in the same row order.
    for (const Prep& p : preps)
        jvExecute("UPDATE raceuma SET kakutei=?, ijou=?, tanshou_ninkijun=? WHERE racecode=? AND umacode=?",
                  {p.kakutei, p.ijou, p.ninki, race, code(*h, p.row)});
    // The card's model was loaded before the updates, so the card is reopened to draw the new
    // results, abnormalities and popularities.
    card = reopen(world->fixtureRace);
    ASSERT_TRUE(card && card->StandardHelper());
    h = card->StandardHelper();
    wxGrid* grid = h->GetGrid();
    const wxImage image = renderGridCells(*grid);
    const int result = h->ColumnOf(DenmaColumn::Chakujun), weight = h->ColumnOf(DenmaColumn::Bataiju);
    const int odds = h->ColumnOf(DenmaColumn::Odds), tenkai = h->ColumnOf(DenmaColumn::TenkaiSihyou);
    ASSERT_TRUE(result >= 0 && weight >= 0 && odds >= 0 && tenkai >= 0);
    // Popularity 1 and 3 are expected pink only when the card has odds; without odds those cells
    // are expected yellow, like popularity 4.
    const bool hasOdds = static_cast<bool>(card->Model().Odds());
    const wxColour pink(255, 192, 192), yellow(255, 255, 192), grey(192, 192, 192);
    struct Case {
        const char* name;
        int row, col;
        wxColour colour;
    };
    const Case cases[] = {
        {"winner: red", 0, result, wxColour(255, 0, 0)},
        {"second: dark blue", 1, result, wxColour(0, 0, 192)},
        {"third: green", 2, result, wxColour(0, 128, 0)},
        {"fifth with code 6: white", 3, result, *wxWHITE},
        {"scratched: grey result", 4, result, grey},
        {"scratched: grey weight", 4, weight, grey},
        {"weight: green", 0, weight, wxColour(192, 255, 192)},
        {"popularity 1: pink", 0, odds, hasOdds ? pink : yellow},
        {"popularity 3: pink", 1, odds, hasOdds ? pink : yellow},
        {"popularity 4: yellow", 2, odds, yellow},
        {"scratched odds: grey", 4, odds, grey},
    };
    // The cell's corner, which no text reaches.
    for (const Case& c : cases) EXPECT_EQ(cellPixel(*grid, image, c.row, c.col, 1, 1), c.colour) << c.name;
    // The winner's white figure in the large bold font stands in the middle of its red cell.
    EXPECT_GT(countPixels(*grid, image, 0, result, *wxWHITE, 0.25, 0.75), 3);
    // For a 40-pixel row the middle band is rows 10 to 29 and the top tenth is rows 0 to 3. White
    // must appear in the first band and not in the second.
    EXPECT_EQ(countPixels(*grid, image, 0, result, *wxWHITE, 0.0, 0.1), 0);
    // Tenkai sihyou: the three lowest are pink, equal values sharing a place.
    for (int r = 0; r < h->RunnerCount(); ++r) {
        // Scratched runners take no part in the tenkai check.
        if (isTorikesiJogai(ibppGet<std::string>(h->Runner(r), runner_col::kIjou))) continue;
        const float v = h->SummaryOf(code(*h, r)).tenkaiSihyou;
        EXPECT_EQ(cellPixel(*grid, image, r, tenkai), amongThreeLowestTenkai(v, h->Summaries()) ? pink : yellow)
            << "row " << r << " value " << v;
    }
    // Writes the saved kakutei, ijou and tanshou_ninkijun back by umacode, row[0], so the fixture
    // race is as it was for later tests.
    for (const auto& row : saved)
        jvExecute("UPDATE raceuma SET kakutei=?, ijou=?, tanshou_ninkijun=? WHERE racecode=? AND umacode=?",
                  {row[1], row[2], row[3], race, row[0]});
}

// A final race of the world where at least five runners ran their last two
// races on its surface and one ran on the other surface lately.
std::string raceWithSurfaceRuns()
{
    // Final races (data_kubun '7'), newest first, at most the 60 that Firebird's ROWS clause
    // returns.
    for (const auto& r : jvQuery("SELECT racecode FROM race WHERE data_kubun='7' ORDER BY racecode DESC ROWS 60")) {
        RaceCardModel m(r.front(), false);
        if (!m.Load()) continue;
        const int own = getJVCodeTrack(ibppGet<std::string>(m.Header(), header_col::kTrack)).track_category;
        int same = 0;
        bool other = false;
        for (const IBPP::Row& u : m.Runners()) {
            if (isTorikesiJogai(ibppGet<std::string>(u, runner_col::kIjou))) continue;
            const auto it = m.PastRuns().find(ibppGet<std::string>(u, runner_col::kUmacode));
            if (it == m.PastRuns().end()) continue;
            const auto& runs = it->second;
            // Column 7 of a past run is read as its track code. Only the track category is
            // compared, so two tracks of the same category count as the same surface.
            const auto surface = [&](size_t k) { return getJVCodeTrack(ibppGet<std::string>(runs[k], 7)).track_category; };
            // Needs at least two past runs, so a runner with a single run cannot count toward the
            // five.
            if (runs.size() >= 2 && surface(0) == own && surface(1) == own) ++same;
            // Only the first five past runs are looked at for the other surface, and one such run
            // in any runner is enough.
            for (size_t k = 0; k < runs.size() && k < 5; ++k) other = other || surface(k) != own;
        }
        if (same >= 5 && other) return r.front();
    }
    // An empty code when none of the 60 races qualifies; the test asserts on it before opening a
    // card.
    return {};
}

TEST_F(RaceCardCellsTest, PastRunBoxesAndBackgroundsFollowTheFlags)
{
    const std::string race = raceWithSurfaceRuns();
    ASSERT_FALSE(race.empty());
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->StandardHelper());
    GridStandardDenmaHelper* h = card->StandardHelper();
    const RaceCardModel& m = card->Model();
    const JVCodeTrackRecord own = getJVCodeTrack(ibppGet<std::string>(m.Header(), header_col::kTrack));
    // Runners with two runs on this race's surface, and one run on the other.
    std::vector<int> rows;
    // The first runner and run index found on the other surface; -1 means none. The inner loop
    // stops looking once one is set.
    int otherRow = -1, otherK = -1;
    for (int r = 0; r < h->RunnerCount(); ++r) {
        if (isTorikesiJogai(ibppGet<std::string>(h->Runner(r), runner_col::kIjou))) continue;
        const auto& runs = h->PastRunsOf(code(*h, r));
        const auto surface = [&](size_t k) { return getJVCodeTrack(ibppGet<std::string>(runs[k], 7)).track_category; };
        // The same condition as raceWithSurfaceRuns, so the chosen race yields at least five such
        // rows.
        if (runs.size() >= 2 && surface(0) == own.track_category && surface(1) == own.track_category) rows.push_back(r);
        for (size_t k = 0; k < runs.size() && k < 5 && otherRow < 0; ++k)
            if (surface(k) != own.track_category) otherRow = r, otherK = static_cast<int>(k);
    }
    // The cases use rows[0] to rows[4].
    ASSERT_GE(rows.size(), 5u);
    ASSERT_GE(otherRow, 0);
    // The flags as the card's evaluation would set them, one case per cell.
    KakosouIdxMap indices = m.Indices();
    // operator[] makes an empty list for a runner that has none. The list is then grown, never
    // shrunk, to the number of past runs, so index k exists for every run shown.
    const auto flags = [&](int row, int k) -> KakosouIdx& {
        auto& list = indices[code(*h, row)];
        list.resize(std::max(list.size(), h->PastRunsOf(code(*h, row)).size()));
        return list[static_cast<size_t>(k)];
    };
    struct Case {
        const char* name;
        int row, k;
        bool slow, senkoTop3, agariTop3, xyz, top4;
        bool yellowBox, redBox, blueBox;
        wxColour back;
    };
    const wxColour white = *wxWHITE, pinkXyz(255, 192, 255), green(192, 255, 192), grey(192, 192, 192);
    // rows[4] carries two cases, run 0 as top-4 and run 1 as plain. The other-surface case sets
    // every flag and expects all three boxes, yet a grey background.
    const Case cases[] = {
        {"slow pace: yellow box", rows[0], 0, true, false, false, false, false, true, false, false, white},
        {"pace top 3: red box", rows[1], 1, false, true, false, false, false, false, true, false, white},
        {"agari top 3: blue box", rows[2], 0, false, false, true, false, false, false, false, true, white},
        {"xyz race", rows[3], 1, false, false, false, true, true, false, false, false, pinkXyz},
        {"speed top 4", rows[4], 0, false, false, false, false, true, false, false, false, green},
        {"plain", rows[4], 1, false, false, false, false, false, false, false, false, white},
        {"other surface wins", otherRow, otherK, true, true, true, true, true, true, true, true, grey},
    };
    for (const Case& c : cases) {
        KakosouIdx& x = flags(c.row, c.k);
        x.slowPace = c.slow;
        x.senkoTop3 = c.senkoTop3;
        x.agariTop3 = c.agariTop3;
        x.xyzRace = c.xyz;
        x.speedIdxTop4 = c.top4;
    }
    // The helper is fed the changed indices and its rows are loaded again.
    h->SetData(m.Header(), m.Runners(), m.PastRuns(), indices, m.Summaries(), false, m.ProvisionalNumbers());
    h->LoadRows();
    wxGrid* grid = h->GetGrid();
    // The grid is drawn again on every call, since the settings change between calls. A box counts
    // when more than 10 pixels of its colour lie in the cell's lower half, and the background is
    // sampled at pixel (1, 3).
    const auto check = [&](const Case& c, bool top3Boxes) {
        SCOPED_TRACE(c.name);
        const wxImage image = renderGridCells(*grid);
        const int col = h->ColumnOf(DenmaColumn::Zensou, c.k);
        // The boxes stand on line 2.
        EXPECT_EQ(countPixels(*grid, image, c.row, col, wxColour(255, 255, 0), 0.5) > 10, c.yellowBox);
        EXPECT_EQ(countPixels(*grid, image, c.row, col, wxColour(255, 0, 0), 0.5) > 10, c.redBox && top3Boxes);
        EXPECT_EQ(countPixels(*grid, image, c.row, col, wxColour(0, 0, 255), 0.5) > 10, c.blueBox && top3Boxes);
        EXPECT_EQ(cellPixel(*grid, image, c.row, col, 1, 3), c.back);
    };
    for (const Case& c : cases) check(c, true);
    // Without the top-3 setting no red or blue box; without the XYZ colour a top-4 run shows green.
    setUserSettingLong("DisplaySenkoAgariTop3", 0);
    setUserSettingLong("DisplayXYZRaceColor", 0);
    check(cases[1], false);
    check(cases[2], false);
    // The XYZ run that is also top 4, drawn pink above, is expected green once the XYZ colour is
    // off.
    Case xyzAndTop4 = cases[3];
    xyzAndTop4.back = green;
    check(xyzAndTop4, false);
    // Both settings are turned back on, so later tests of the process see them set.
    setUserSettingLong("DisplaySenkoAgariTop3", 1);
    setUserSettingLong("DisplayXYZRaceColor", 1);
}

// "111" then "10着" on a past run's second line: drawn as they are on the
// screen, a figure's width of blank stands between the two numbers, so that
// they read as two, in either font.
TEST_F(RaceCardCellsTest, PastRunFiguresStandClearlyApart)
{
    const std::string race = world->fixtureRace;
    // Each font setting is tried, and the card is reopened after the setting is made.
    for (const long large : {0L, 1L}) {
        SCOPED_TRACE(large);
        setUserSettingLong("FontDenma", large);
        ShutsubahyouFrame* card = reopen(race);
        ASSERT_TRUE(card && card->StandardHelper());
        GridStandardDenmaHelper* h = card->StandardHelper();
        const RaceCardModel& m = card->Model();
        KakosouIdxMap indices = m.Indices();
        struct Run {
            int row, k, kakutei;
        };
        std::vector<Run> runs;
        for (int r = 0; r < h->RunnerCount(); ++r) {
            const auto& past = h->PastRunsOf(code(*h, r));
            auto& list = indices[code(*h, r)];
            list.resize(std::max(list.size(), past.size()));
            for (size_t k = 0; k < past.size(); ++k) {
                // Column 14 of a past run is read as its finishing position. Only two-digit
                // positions in a shown past-run column are tested.
                const int kakutei = ibppGet<int>(past[k], 14);
                if (kakutei < 10 || h->ColumnOf(DenmaColumn::Zensou, static_cast<int>(k)) < 0) continue;
                // The widest figures before it and a short first line: the
                // cell is no wider than its second line needs.
                list[k].result.paceIdx = list[k].result.senkoIdx = -99;
                list[k].result.agariIdx = list[k].result.adjAgariIdx = 111;
                list[k].result.speedIdx = list[k].result.adjSpeedIdx = 1;
                // A blue agari box would be dark enough to count as ink on the second line, so it
                // is turned off.
                list[k].agariTop3 = false;
                runs.push_back({r, static_cast<int>(k), kakutei});
            }
        }
        ASSERT_FALSE(runs.empty());
        h->SetData(m.Header(), m.Runners(), m.PastRuns(), indices, m.Summaries(), false, m.ProvisionalNumbers());
        h->LoadRows();
        wxGrid& grid = *h->GetGrid();
        const wxImage image = renderGridCells(grid);
        // Text is measured on a 1x1 24-bit bitmap in the cell font. figure is the width of one
        // '0', the gap the test demands.
        wxBitmap scratch(1, 1, 24);
        wxMemoryDC measure(scratch);
        measure.SetFont(h->CellFont());
        const int figure = measure.GetTextExtent("0").x;
        // A pixel column is ink when any of its pixels has a red, green and blue sum under 420, an
        // average under 140 per channel. Black text counts and white does not.
        const auto ink = [&](int x, int top, int height) {
            for (int y = top; y < top + height; ++y)
                if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 140) return true;
            return false;
        };
        for (const Run& run : runs) {
            const int col = h->ColumnOf(DenmaColumn::Zensou, run.k);
            int x0 = 0, y0 = 0;
            // The cell's origin is the sum of the widths and heights before it, so the image's (0,
            // 0) is taken as the first cell's top-left corner.
            for (int c = 0; c < col; ++c) x0 += grid.GetColSize(c);
            for (int r = 0; r < run.row; ++r) y0 += grid.GetRowSize(r);
            // The renderer's rectangle leaves the grid line out.
            const int width = grid.GetColSize(col) - 1, height = grid.GetRowSize(run.row) - 1;
            // For a 39-pixel inner height, line2 is y0 + 20 and band is 19 rows, reaching y0 + 38.
            const int line2 = y0 + height / 2 + 1, band = y0 + height - line2;  // the second line, inside the cell
            // The position text is right-aligned, so its left edge is the cell's inner right edge
            // less the width of the formatted text, e.g. "10着".
            const int left = x0 + width - measure.GetTextExtent(wxString::Format(wxString::FromUTF8("%2d着"), run.kakutei)).x;
            int x = left;
            while (x < x0 + width && !ink(x, line2, band)) ++x;  // the position's first figure
            int blank = 0;
            // Then moves leftward from the column before it, counting blank columns until it meets
            // ink (the last figure of "111") or the cell's left edge.
            for (--x; x > x0 && !ink(x, line2, band); --x) ++blank;
            // For a figure 7 pixels wide, at least 6 blank columns are needed.
            EXPECT_GE(blank, figure - 1) << "row " << run.row << " run " << run.k << " " << run.kakutei << "着";
        }
    }
    setUserSettingLong("FontDenma", 0);
}

TEST_F(RaceCardCellsTest, RestBarFromSixtyDays)
{
    const std::string race = world->fixtureRace;
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->StandardHelper());
    GridStandardDenmaHelper* h = card->StandardHelper();
    // The first runner that is not scratched and has at least two past runs.
    int row = -1;
    for (int r = 0; r < h->RunnerCount() && row < 0; ++r)
        if (!isTorikesiJogai(ibppGet<std::string>(h->Runner(r), runner_col::kIjou))
            && h->PastRunsOf(code(*h, r)).size() >= 2)
            row = r;
    ASSERT_GE(row, 0);
    const std::string horse = code(*h, row);
    const IBPP::Row latest = h->PastRunsOf(horse).front();
    const std::string past = ibppGet<std::string>(latest, 1);
    // Days between the card's date and that run's date, used at the end to put the past race's
    // date back.
    const int before = ibppGet<IBPP::Date>(h->Header(), header_col::kKaisaibi).GetDate()
                       - ibppGet<IBPP::Date>(latest, 2).GetDate();
    // Sets the past race's kaisaibi to the card race's kaisaibi less days, so that run lies
    // exactly that many days before the card.
    const auto moveTo = [&](int days) {
        jvExecute("UPDATE race SET kaisaibi=(SELECT kaisaibi FROM race WHERE racecode=?)-" + std::to_string(days)
                      + " WHERE racecode=?",
                  {race, past});
    };
    // 60 days must show the bar and 59 must not.
    for (const auto& [days, bar] : std::vector<std::pair<int, bool>>{{60, true}, {59, false}}) {
        moveTo(days);
        card = reopen(world->fixtureRace);
        ASSERT_TRUE(card && card->StandardHelper());
        h = card->StandardHelper();
        int r = 0;
        while (r < h->RunnerCount() && code(*h, r) != horse) ++r;
        ASSERT_LT(r, h->RunnerCount());
        const wxImage image = renderGridCells(*h->GetGrid());
        // The bar is looked for in the cell of the first past-run column.
        EXPECT_EQ(hasRestBar(*h->GetGrid(), image, r, h->ColumnOf(DenmaColumn::Zensou, 0)), bar) << days << " days";
    }
    moveTo(before);
}

}  // namespace

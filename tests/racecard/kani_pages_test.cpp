// The compact pages on plain frames: the colour rule chain on every page, the
// common columns, the simple card's past-run cells, the placing counts, the
// head-to-head and aptitude figures, sorting and database errors.
#include "grid_render.h"
#include "gui_test.h"
#include "kani_test_fixture.h"
#include "race_helpers.h"
#include "setting_colours.h"
#include "test_support.h"
#include "ui_style.h"
#include "user_setting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

using namespace kanitest;

namespace {

// Reference colours that the expectations compare against exactly. cellPixel and cellBackground
// must therefore return the drawn RGB unchanged, with no tolerance.
const wxColour kGrey(192, 192, 192), kDarkGrey(108, 108, 108), kLightBlue(192, 192, 255), kLightCyan(192, 255, 255);

// Whether some pixel of the cell has that colour (text is smoothed: near it).
bool cellHasColour(const wxGrid& grid, const wxImage& image, int row, int col, const wxColour& c)
{
    // The loops stop one pixel short of every edge, so grid lines and cell borders never count as
    // the cell's colour. A cell two pixels high or wide is never scanned and so never matches.
    for (int dy = 1; dy < grid.GetRowSize(row) - 1; ++dy)
        for (int dx = 1; dx < grid.GetColSize(col) - 1; ++dx) {
            const wxColour p = cellPixel(grid, image, row, col, dx, dy);
            // A tolerance below 48 on each channel lets smoothed text edges match the colour the
            // text is drawn in. A pixel such as (160,160,160) still counts as kGrey (192,192,192).
            if (std::abs(p.Red() - c.Red()) < 48 && std::abs(p.Green() - c.Green()) < 48
                && std::abs(p.Blue() - c.Blue()) < 48)
                return true;
        }
    // Reached only when no inner pixel is near the colour. This is what the EXPECT_FALSE checks
    // for "draws nothing" rely on.
    return false;
}

// The colour most pixels of the cell have: its background.
wxColour cellBackground(const wxGrid& grid, const wxImage& image, int row, int col)
{
    // Counts each inner pixel by its packed RGB value, so the most frequent value is taken as the
    // background.
    std::map<unsigned long, int> seen;
    for (int dy = 1; dy < grid.GetRowSize(row) - 1; ++dy)
        for (int dx = 1; dx < grid.GetColSize(col) - 1; ++dx) ++seen[cellPixel(grid, image, row, col, dx, dy).GetRGB()];
    unsigned long best = 0;
    int count = -1;
    // std::map iterates in ascending key order and only a strictly larger count replaces best. On
    // a tie, the smaller packed value wins.
    for (const auto& [rgb, n] : seen)
        if (n > count) {
            best = rgb;
            count = n;
        }
    // A cell with no inner pixels leaves best at 0, and the colour is built from that value.
    wxColour c;
    c.SetRGB(static_cast<wxUint32>(best));
    return c;
}

// Each test gets a fresh fixture. Shared database rows, marks and messages are reset in SetUp, not
// in a destructor.
class KaniPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before any window is touched, because every test below builds grids and renders
        // them.
        REQUIRE_GUI();
        world = &kaniWorld();
        registrations.emplace(world->tokubetsu);
        // User marks and collected messages are cleared so that a test starts from none. The error
        // test counts notices from exactly one onwards.
        clearUserMarks();
        testMessages().clear();
    }
    // The shared race data, with its race codes, horse codes and the horse that has no horse row.
    const KaniWorld* world = nullptr;
    // Held in an optional so that it is built only in SetUp, from the special-entry race code.
    std::optional<KaniRegistrations> registrations;
};

// Builds the model the way a card is shown: rows are loaded first, then ApplyKesiUma runs on them.
// Pages filled from it therefore already see the ruled-out state.
RaceCardModel loadModel(const std::string& race, bool tokubetsu)
{
    RaceCardModel m(race, tokubetsu);
    // EXPECT rather than ASSERT, so a failed load is reported and the half-filled model is still
    // returned to the caller.
    EXPECT_TRUE(m.Load());
    m.ApplyKesiUma();
    return m;
}

// The rule chain on one page: a scratched runner grey in every column (the
// frame column too), a ruled-out horse white with light grey text while
// hiding is off and gone (height 0) while it is on.
template <class Page>
void checkColourChain(const std::string& race, const std::string& scratched, const std::string& ruledOut,
                      const std::vector<int>& columns)
{
    // Names the page type in every failure, because the same checks run for six page types.
    SCOPED_TRACE(typeid(Page).name());
    PageOn<Page> p;
    // Hiding must be off before Fill, or the ruled-out row would already have height 0 and its
    // colours could not be read.
    setUserSettingLong("DenmaKesiUmaInvisible", 0);
    p.Fill(loadModel(race, false));
    // Rows are located by the horse code in runner field 1, not by index. The page may order
    // runners differently from the database.
    int sRow = -1, kRow = -1;
    for (int i = 0; i < p.page->RunnerCount(); ++i) {
        const std::string code = ibppGet<std::string>(p.page->Runner(i), 1);
        if (code == scratched) sRow = i;
        if (code == ruledOut) kRow = i;
    }
    ASSERT_GE(sRow, 0);
    ASSERT_GE(kRow, 0);
    // One render serves every column check. Backgrounds come from the drawn pixels, so columns
    // painted by custom renderers are covered too.
    const wxImage image = renderGridCells(*p.grid);
    for (int col : columns) {
        EXPECT_EQ(cellBackground(*p.grid, image, sRow, col), kGrey) << "scratched, column " << col;
        EXPECT_EQ(cellBackground(*p.grid, image, kRow, col), *wxWHITE) << "ruled out, column " << col;
    }
    // Checks text colours through the grid attributes rather than pixels: dark grey for the
    // scratched row's frame column and light grey for the ruled-out row's column 2.
    EXPECT_EQ(p.grid->GetCellTextColour(sRow, 0), kDarkGrey);
    EXPECT_EQ(p.grid->GetCellTextColour(kRow, 2), kGrey);
    EXPECT_GT(p.grid->GetRowSize(kRow), 0);
    // Changing the setting alone does nothing visible. LoadRows must run again for the ruled-out
    // row to collapse.
    setUserSettingLong("DenmaKesiUmaInvisible", 1);
    p.page->LoadRows();
    EXPECT_EQ(p.grid->GetRowSize(kRow), 0);
    // Hiding applies only to ruled-out horses; the scratched row keeps its height.
    EXPECT_GT(p.grid->GetRowSize(sRow), 0);
    // Restored so that the next page checked in the same test starts with hiding off again.
    setUserSettingLong("DenmaKesiUmaInvisible", 0);
}

TEST_F(KaniPagesTest, EveryPageFollowsTheColourRuleChain)
{
    const std::string race = world->race;
    const std::string scratched = world->horses[2], ruledOut = world->horses[3];
    // ijou '1' in the race table marks the scratched runner.
    jvExecute("UPDATE raceuma SET ijou='1' WHERE racecode=? AND umacode=?", {race, scratched});
    // A mark with id -9999 is what rules the horse out.
    sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES(?,?,-9999)", race, ruledOut);
    // The number of past-run columns on the simple card. Its later columns shift by this count, so
    // with 10 the list ends 20, 21, 25.
    const int n = static_cast<int>(getUserSettingLong("DisplayKaniKakosouCount", 10));
    // Frame, name, age and the page's own columns (drawn ones included).
    checkColourChain<GridKaniDenmaHelper>(race, scratched, ruledOut, {0, 2, 4, 6, 10 + n, 11 + n, 15 + n});
    // Each list names columns specific to that page type, beside the frame column 0 and the name
    // column 2 that they share.
    checkColourChain<GridInformationHelper>(race, scratched, ruledOut, {0, 2, 11, 15, 16});
    checkColourChain<GridKettouHelper>(race, scratched, ruledOut, {0, 2, 11, 12, 13, 14});
    checkColourChain<GridJockeyTrainerHelper>(race, scratched, ruledOut, {0, 9, 10, 14, 15});
    checkColourChain<GridTaisenHelper>(race, scratched, ruledOut, {0, 2});
    checkColourChain<GridTekiseiHelper>(race, scratched, ruledOut, {0, 2, 11, 12, 13, 14, 15});
    // Undoes the scratch so that later tests see the runner as normal. The mark is left in place,
    // and SetUp clears marks.
    jvExecute("UPDATE raceuma SET ijou='0' WHERE racecode=? AND umacode=?", {race, scratched});
}

TEST_F(KaniPagesTest, SpecialEntryCardsHideRuledOutHorsesOddsAndResults)
{
    // The special-entry model: the second argument true selects that kind of card.
    RaceCardModel m = loadModel(world->tokubetsu, true);
    ASSERT_GE(m.Runners().size(), 10u);
    // The second runner gets ruled out, so row 1 is the row expected to vanish.
    const std::string ruledOut = ibppGet<std::string>(m.Runners()[1], 1);
    sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES(?,?,-9999)", world->tokubetsu,
              ruledOut);
    PageOn<GridInformationHelper> p;
    p.Fill(m);
    // No setting is set here, so the row disappears by the default of the special-entry setting.
    EXPECT_EQ(p.grid->GetRowSize(1), 0);  // "TokubetsuKesiUmaInvisible" defaults to 1
    // On a special-entry card these columns get width 0 while column 11 keeps a width.
    for (int col : {9, 12, 17}) EXPECT_EQ(p.grid->GetColSize(col), 0) << col;
    EXPECT_GT(p.grid->GetColSize(11), 0);
}

TEST_F(KaniPagesTest, NumberFrameAndAgeBeforeTheDraw)
{
    RaceCardModel m = loadModel(world->tokubetsu, true);
    const std::string rc = world->tokubetsu;
    struct Case {
        int tousuu, order, frame;
    };
    // Each case lists the field size, the provisional order and the expected frame. The list
    // includes the first and last of 18, an oversized field of 38 and a small field of 8.
    const Case cases[] = {{18, 10, 5}, {18, 1, 1}, {18, 18, 8}, {38, 10, 3}, {8, 5, 5}};
    for (const Case& c : cases) {
        PageOn<GridKettouHelper> p;
        // The header's field size changes per case while the runners stay the same. Only the
        // number and frame cells vary.
        p.page->SetData(headerRow(rc, "11", 1600, c.tousuu), m.Runners(), m.PastRuns(), m.Indices(), m.Summaries(),
                        true, m.ProvisionalNumbers());
        p.page->LoadRows();
        const int row = c.order - 1;
        // Before the draw, column 0 shows the provisional order as the horse number.
        EXPECT_EQ(p.Cell(row, 0), wxString::Format("%d", c.order)) << c.tousuu;
        const wxImage image = renderGridCells(*p.grid);
        // The frame is checked by the colour drawn at the cell's default pixel, compared with the
        // frame colour for the expected frame.
        EXPECT_EQ(cellPixel(*p.grid, image, row, 0), getWakuColour(static_cast<uint32_t>(c.frame)))
            << c.tousuu << " " << c.order;
    }
    // The age: barei, else the race year less the birth year of the code.
    struct AgeCase {
        const char* umacode;
        int barei;
        const char* age;
    };
    // With a race year of 2023: code 2019… gives 4 and code 2020… with barei 3 gives 3, both shown
    // as full-width digits. Barei 12 stays "12" in half-width digits, and the all-zero code yields
    // "－".
    const AgeCase ages[] = {{"2019105555", 0, "４"}, {"0000000000", 0, "－"}, {"2012100001", 12, "12"},
                            {"2020100001", 3, "３"}};
    std::vector<IBPP::Row> runners;
    for (const AgeCase& a : ages) runners.push_back(runnerRow(a.umacode, 0, {{8, a.barei}}));
    PageOn<GridKettouHelper> p;
    // Empty past runs, indices and summaries, so only the age logic decides column 4.
    p.page->SetData(headerRow("202301010511", "11", 1600, 4), runners, {}, {}, {}, true, {});
    p.page->LoadRows();
    for (size_t i = 0; i < std::size(ages); ++i)
        EXPECT_TRUE(p.Cell(static_cast<int>(i), 4).EndsWith(wxString::FromUTF8(ages[i].age))) << ages[i].umacode;
}

TEST_F(KaniPagesTest, JockeyChangeAgainstTheLatestRun)
{
    const std::string rc = "202301010511";
    const IBPP::Row header = headerRow(rc, "11", 1600, 2);
    // The runner row carries jockey code 01001 with the name 騎手一. Each past run is compared with
    // this.
    const IBPP::Row runner = runnerRow("2019100001", 1);  // jockey 01001 騎手一
    const IBPP::Row other = runnerRow("2019100002", 2);
    auto run = [&](const char* code, const char* name) {
        // Every past run is a single dated run of horse 2019100001, with the jockey code in field
        // 20 and the name in field 21.
        return pastRunRow("202212250511", "2019100001", {{20, std::string(code)}, {21, std::string(name)}});
    };
    struct Case {
        const char* name;
        PastRunRows runs;
        wxColour back;
    };
    // Light cyan means unchanged and light blue means changed. The code 00000 falls back to
    // comparing names, and a horse with no run while others have runs counts as changed.
    const Case cases[] = {
        {"no past runs at all: unchanged", {}, kLightCyan},
        {"this horse without a run while others have one", {{"2019100002", {run("01001", "騎手一")}}}, kLightBlue},
        {"same jockey", {{"2019100001", {run("01001", "騎手一")}}}, kLightCyan},
        {"another jockey", {{"2019100001", {run("01002", "騎手二")}}}, kLightBlue},
        {"00000 with the same name", {{"2019100001", {run("00000", "騎手一")}}}, kLightCyan},
        {"00000 with another name", {{"2019100001", {run("00000", "騎手二")}}}, kLightBlue},
    };
    for (const Case& c : cases) {
        PageOn<GridKettouHelper> p;
        // Runner "other" is always present, so the second case can give it a run while runner 1
        // has none.
        p.page->SetData(header, {runner, other}, c.runs, {}, {}, false, {});
        p.page->LoadRows();
        // Column 6 is the jockey cell; only its background colour is checked.
        EXPECT_EQ(p.grid->GetCellBackgroundColour(0, 6), c.back) << c.name;
    }
}

// ---------------------------------------------------------------- simple card

TEST_F(KaniPagesTest, SimpleCardColumnsAndPastRunCells)
{
    // Set explicitly, because the column count and label positions below depend on it.
    setUserSettingLong("DisplayKaniKakosouCount", 10);
    const std::string rc = "202301010511";
    const IBPP::Row header = headerRow(rc, "11", 1600, 2);
    const IBPP::Row two = runnerRow("2019100001", 1), none = runnerRow("2019100002", 2);
    PastRunRows runs = {{"2019100001",
                         {pastRunRow("202212250511", "2019100001"), pastRunRow("202211200511", "2019100001")}}};
    KakosouIdxMap indices = {{"2019100001", {KakosouIdx{}, KakosouIdx{}}}};
    PageOn<GridKaniDenmaHelper> p;
    // 28 columns with 10 past runs: the past runs fill columns 11 to 20, and the page columns
    // follow from 21.
    ASSERT_EQ(p.grid->GetNumberCols(), 28);
    // Labels run from the oldest run, 10 back in column 11, to the latest in column 20.
    EXPECT_EQ(p.grid->GetColLabelValue(11), wxString::FromUTF8("10走前"));
    EXPECT_EQ(p.grid->GetColLabelValue(20), wxString::FromUTF8("1走前"));
    // The columns after the runs carry named sort keys. Column 15, inside the past runs, is not
    // sortable and returns an empty key.
    EXPECT_EQ(p.page->GetSortKey(21), "AdjABCD");
    EXPECT_EQ(p.page->GetSortKey(23), "Average");
    EXPECT_EQ(p.page->GetSortKey(27), "Chakujun");
    EXPECT_EQ(p.page->GetSortKey(15), "");
    p.page->SetData(header, {two, none}, runs, indices, {}, false, {});
    p.page->LoadRows();
    // Item 9 gives any drawn run a light blue background, which makes drawn cells easy to tell
    // from empty white ones.
    p.page->SetKaniItem(9);  // jockey: a coloured background wherever a run is drawn
    const wxImage image = renderGridCells(*p.grid);
    // The first runner has two runs. They land in the last two run columns, 19 and 20, so columns
    // 11 to 18 stay white, as does every column of the runner with none.
    for (int col = 11; col <= 20; ++col) {
        const bool drawn = col >= 19;
        EXPECT_EQ(cellPixel(*p.grid, image, 0, col), drawn ? kLightBlue : *wxWHITE) << col;
        EXPECT_EQ(cellPixel(*p.grid, image, 1, col), *wxWHITE) << col;
    }
    // A run the card's filter hides: white with light grey text.
    p.filter.insert("201910000100");
    const wxImage filtered = renderGridCells(*p.grid);
    EXPECT_EQ(cellPixel(*p.grid, filtered, 0, 20), *wxWHITE);
    EXPECT_TRUE(cellHasColour(*p.grid, filtered, 0, 20, kGrey));
    EXPECT_EQ(cellPixel(*p.grid, filtered, 0, 19), kLightBlue);
}

TEST_F(KaniPagesTest, EveryItemDrawsItsTextsAndColours)
{
    setUserSettingLong("DisplayKaniKakosouCount", 10);
    setUserSettingLong("UseAdjSpeedIdx", 0);
    const std::string rc = "202301010511";  // course 05
    const IBPP::Row header = headerRow(rc, "11", 1600, 1);
    const IBPP::Row runner = runnerRow("2019100001", 1);
    // Latest run: first, second favourite, 33.5, a margin of -0.6, same
    // distance and course, same jockey, corners 3 and 12.
    const IBPP::Row run = pastRunRow("202212250511", "2019100001",
                                     {{14, 1}, {16, 950}, {17, 335}, {28, 2}, {29, -6}, {22, std::string("00000312")}});
    KakosouIdx idx;
    idx.result.speedIdx = 62;
    idx.result.senkoIdx = 5;
    idx.result.paceIdx = -3;
    idx.result.agariIdx = 12;
    idx.result.adjAgariIdx = 12;
    PageOn<GridKaniDenmaHelper> p;
    // One runner and one run with its index, so row 0, column 20 is the only drawn run cell.
    p.page->SetData(header, {runner}, {{"2019100001", {run}}}, {{"2019100001", {idx}}}, {}, false, {});
    p.page->LoadRows();
    // The latest-run column when 10 runs are shown.
    const int col = 20;
    struct Case {
        int item;
        wxColour back;
        wxColour text;  // a colour some pixel of the text has
    };
    // For each item, the background expected at pixel (2,2) and a colour some text pixel must
    // have. Colour lookups come from the same helpers the page uses, such as the speed colour for
    // index 62.
    const Case cases[] = {
        {0, *wxWHITE, getSpeedIdxColour(62)},
        {1, *wxWHITE, getAgariIdxColour(5)},
        {2, *wxWHITE, getAgariIdxColour(12)},
        {3, *wxWHITE, getAgariIdxColour(-3)},
        {4, *wxWHITE, *wxRED},
        {5, *wxRED, *wxWHITE},
        {6, wxColour(0, 255, 255), *wxBLACK},
        {7, kLightCyan, *wxBLACK},
        {8, *wxWHITE, *wxRED},
        {9, kLightBlue, *wxBLACK},
        {10, *wxWHITE, *wxBLUE},
        {11, wxColour(0, 255, 255), *wxBLACK},
        {12, *wxWHITE, *wxRED},
        {13, *wxWHITE, *wxBLACK},
    };
    for (const Case& c : cases) {
        // Only the drawing changes: the rows are not read again.
        p.page->SetKaniItem(c.item);
        // A render without LoadRows: the item only changes how the stored cells are drawn.
        const wxImage image = renderGridCells(*p.grid);
        EXPECT_EQ(cellPixel(*p.grid, image, 0, col, 2, 2), c.back) << "item " << c.item;
        EXPECT_TRUE(cellHasColour(*p.grid, image, 0, col, c.text)) << "item " << c.item;
    }
    // The passing order: circled 3 in blue, circled 12 in black at the right edge.
    p.page->SetKaniItem(10);
    const wxImage image = renderGridCells(*p.grid);
    // Records the rightmost x of a strong blue pixel and of a near-black pixel in the cell,
    // scanning every row at each x.
    int lastBlue = -1, lastDark = -1;
    for (int dx = 0; dx < p.grid->GetColSize(col); ++dx)
        for (int dy = 0; dy < p.grid->GetRowSize(0); ++dy) {
            const wxColour c = cellPixel(*p.grid, image, 0, col, dx, dy);
            if (c.Blue() > 180 && c.Red() < 100 && c.Green() < 100) lastBlue = dx;
            if (c.Red() < 80 && c.Green() < 80 && c.Blue() < 80) lastDark = dx;
        }
    // The blue circled 3 exists, and some black lies to its right.
    EXPECT_GT(lastBlue, 0);
    EXPECT_GT(lastDark, lastBlue);
    // The black circled 12 ends within 10 pixels of the cell's right side.
    EXPECT_GE(lastDark, p.grid->GetColSize(col) - 10);
}

// ---------------------------------------------------------------- jockey and trainer

TEST_F(KaniPagesTest, PlacingCountsRatesAndTheirSort)
{
    const std::string rc = "202301010511";
    struct Case {
        const char* code;
        const char* counts;  // nullptr: no row
        const char* rates[3];
        wxColour colours[3];
    };
    const wxColour k = *wxBLACK;
    // Counts are six-digit fields in order. For 90001 the fields 12, 10, 8, 7, 5 and 58 sum to
    // 100, giving rates of 12%, 22% and 30%. For 90004 the fields are 3 and 2, giving 60% and then
    // 100%. All-zero fields show "---", and a code without a row shows empty text.
    const Case cases[] = {
        {"90001", "000012000010000008000007000005000058", {"12.0%", "22.0%", "30.0%"}, {k, *wxBLUE, *wxBLUE}},
        {"90002", "000031000000000000000000000000000069", {"31.0%", "31.0%", "31.0%"}, {*wxRED, *wxRED, *wxRED}},
        {"90003", "000000000000000000000000000000000000", {"---", "---", "---"}, {k, k, k}},
        {"90004", "000003000002", {"60.0%", "100.0%", "100.0%"}, {*wxRED, *wxRED, *wxRED}},
        {"90005", nullptr, {"", "", ""}, {k, k, k}},
    };
    std::vector<IBPP::Row> runners;
    int umaban = 0;
    for (const Case& c : cases) {
        // Only codes with counts get a row. 90005 is left without one to test the missing case.
        if (c.counts)
            jvExecute("UPDATE OR INSERT INTO jockey(jockey_code,honnen_chakukaisuu) VALUES(?,?) MATCHING(jockey_code)",
                      {c.code, c.counts});
        // Row order follows this counter, so row i holds cases[i].
        ++umaban;
        // Both field 18 and field 10 carry the code, and horse codes are made unique from the
        // counter.
        runners.push_back(runnerRow("20191000" + std::to_string(10 + umaban), umaban,
                                    {{18, std::string(c.code)}, {10, std::string(c.code)}}));
    }
    PageOn<GridJockeyTrainerHelper> p;
    p.page->SetData(headerRow(rc, "11", 1600, umaban), runners, {}, {}, {}, false, {});
    p.page->LoadRows();
    for (size_t i = 0; i < std::size(cases); ++i)
        for (int j = 0; j < 3; ++j) {
            // Columns 11 to 13 hold the three rates, as text and as a text colour.
            EXPECT_EQ(p.Cell(static_cast<int>(i), 11 + j), wxString::FromUTF8(cases[i].rates[j])) << cases[i].code;
            EXPECT_EQ(p.grid->GetCellTextColour(static_cast<int>(i), 11 + j), cases[i].colours[j]) << cases[i].code;
        }
    // The counts drawn: 12-10-8-7-5-58 has dark pixels; a person without a row draws nothing.
    const wxImage image = renderGridCells(*p.grid);
    // Column 10 is drawn rather than stored as text, so the check is on pixels.
    EXPECT_TRUE(cellHasColour(*p.grid, image, 0, 10, *wxBLACK));
    EXPECT_FALSE(cellHasColour(*p.grid, image, 4, 10, *wxBLACK));

    // "TextDESC": most wins first, then seconds, thirds; the same on every click.
    GridSorter sorter;
    sorter.AddGridHelper(p.page);
    // Ordered by wins (31, 12, 3, 0), with the code that has no row last.
    const std::vector<std::string> expected = {"90002", "90001", "90004", "90003", "90005"};
    // Clicking twice checks that this key keeps descending rather than toggling direction.
    for (int click = 0; click < 2; ++click) {
        ASSERT_TRUE(sorter.SortByColumn(p.grid, 10));
        for (int i = 0; i < p.page->RunnerCount(); ++i) {
            const std::string code = ibppGet<std::string>(p.page->Runner(i), 18);
            EXPECT_EQ(code, expected[static_cast<size_t>(i)]) << "click " << click << " row " << i;
            // No row keeps the counts of the runner that stood there before.
            const auto it = std::find_if(std::begin(cases), std::end(cases),
                                         [&](const Case& c) { return code == c.code; });
            // GetCellRenderer hands back a reference the caller owns, hence the DecRef below.
            wxGridCellRenderer* r = p.grid->GetCellRenderer(i, 10);
            const bool drawn = dynamic_cast<KaniCellRenderer*>(r) != nullptr;
            r->DecRef();
            // Only rows whose code has counts get the drawing renderer. After the sort this must
            // follow the runner, not the row position.
            EXPECT_EQ(drawn, it->counts != nullptr) << code;
            EXPECT_EQ(p.Cell(i, 11), wxString::FromUTF8(it->rates[0])) << code;
        }
    }
    // "NumericDESC" on the win rate: highest first, "---" and empty ones first of all.
    ASSERT_TRUE(sorter.SortByColumn(p.grid, 11));
    // Rows 0 and 1 hold the "---" and empty rates in an order not checked; the real rates follow
    // in descending order.
    EXPECT_EQ(p.Cell(2, 11), wxString::FromUTF8("60.0%"));
    EXPECT_EQ(p.Cell(3, 11), wxString::FromUTF8("31.0%"));
    EXPECT_EQ(p.Cell(4, 11), wxString::FromUTF8("12.0%"));
}

// ---------------------------------------------------------------- head-to-head and aptitude

TEST_F(KaniPagesTest, HeadToHeadRacesAndCells)
{
    const std::string rc = "202301010511";
    const IBPP::Row header = headerRow(rc, "11", 1600, 3);
    const std::vector<IBPP::Row> runners = {runnerRow("2019100001", 1), runnerRow("2019100002", 2),
                                            runnerRow("2019100003", 3)};
    // Horses 1 and 2 met in both the newer and the older race, and horse 3 met them only in the
    // newer one. Race "alone" has horse 3 only, so it never becomes a column.
    const std::string older = "202211200511", newer = "202212250509", alone = "202212010501";
    PastRunRows runs = {
        {"2019100001", {pastRunRow(newer, "2019100001", {{14, 1}}), pastRunRow(older, "2019100001", {{14, 12}})}},
        {"2019100002", {pastRunRow(newer, "2019100002", {{14, 5}}), pastRunRow(older, "2019100002", {{14, 0}})}},
        {"2019100003", {pastRunRow(newer, "2019100003", {{14, 0}, {18, std::string("1")}}),
                        pastRunRow(alone, "2019100003")}},
    };
    {
        // With no past runs, only the page's 4 fixed columns exist.
        PageOn<GridTaisenHelper> p;
        p.page->SetData(header, runners, {}, {}, {}, false, {});
        p.page->LoadRows();
        EXPECT_EQ(p.grid->GetNumberCols(), 4) << "no meetings";
    }
    PageOn<GridTaisenHelper> p;
    p.page->SetData(header, runners, runs, {}, {}, false, {});
    p.page->LoadRows();
    // 4 fixed columns plus two shared races.
    ASSERT_EQ(p.grid->GetNumberCols(), 6);  // the race run alone is not shown
    // The newest shared race comes first. Each label starts with its date and continues on further
    // lines.
    EXPECT_TRUE(p.grid->GetColLabelValue(4).StartsWith("2022.12.25\n"));
    EXPECT_TRUE(p.grid->GetColLabelValue(5).StartsWith("2022.11.20\n"));
    // The label row is 60 pixels high, room for the three lines of each race label.
    EXPECT_EQ(p.grid->GetColLabelSize(), 60);
    EXPECT_EQ(p.page->GetSortKey(4), "");
    const wxImage image = renderGridCells(*p.grid);
    // A winner's cell starts in red at its default pixel; other placings keep the cell colour.
    EXPECT_EQ(cellPixel(*p.grid, image, 0, 4), *wxRED);     // won: red left part
    EXPECT_EQ(cellPixel(*p.grid, image, 1, 4), kLightCyan);  // fifth: the cell's colour
    // Horse 3 did not run the older race: the cell is plain colour with no text.
    EXPECT_EQ(cellPixel(*p.grid, image, 2, 5), kLightCyan);  // not in that race
    EXPECT_FALSE(cellHasColour(*p.grid, image, 2, 5, *wxBLACK));
    EXPECT_TRUE(cellHasColour(*p.grid, image, 0, 5, *wxBLACK));

    struct Chaku {
        int kakutei;
        const char* ijou;
        wxString text;
    };
    // Single-digit places use full-width digits and 12 stays half-width. Place 0 shows "－－" unless
    // ijou gives a code, whose name2 is shown.
    const Chaku chaku[] = {{1, "0", wxString::FromUTF8("１着")},
                           {5, "0", wxString::FromUTF8("５着")},
                           {12, "0", wxString::FromUTF8("12着")},
                           {0, "0", wxString::FromUTF8("－－")},
                           {0, "4", wxString(getJVCodeIjou("4").name2)}};
    for (const Chaku& c : chaku)
        EXPECT_EQ(taisenChakuText(pastRunRow(older, "2019100001", {{14, c.kakutei}, {18, std::string(c.ijou)}})),
                  c.text)
            << c.kakutei << " " << c.ijou;
}

// A race's label keeps its three lines whole in its column, in either font:
// measured as the grid draws labels, and seen in the drawn heading, whose
// text never reaches the column's sides or the row's bottom.
TEST_F(KaniPagesTest, HeadToHeadLabelsAreWhole)
{
    const std::string rc = "202301010511";
    const IBPP::Row header = headerRow(rc, "11", 1600, 2);
    const std::vector<IBPP::Row> runners = {runnerRow("2019100001", 1), runnerRow("2019100002", 2)};
    const std::string met = "202212250509";
    // Field 4 is a long race name and field 5 a condition code. The label must end with both, and
    // must fit.
    const std::map<int, Cell> longName{{4, std::string("北斗賞ステークス")}, {5, std::string("999")}};
    const PastRunRows runs = {{"2019100001", {pastRunRow(met, "2019100001", longName)}},
                              {"2019100002", {pastRunRow(met, "2019100002", longName)}}};
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large);
        PageOn<GridTaisenHelper> p;
        // The font is set before SetData and LoadRows, so column widths and label height are
        // computed for it.
        p.page->SetLargeFont(large);
        p.page->SetData(header, runners, runs, {}, {}, false, {});
        p.page->LoadRows();
        wxGrid& grid = *p.grid;
        // 4 fixed columns plus the one race both horses ran.
        ASSERT_EQ(grid.GetNumberCols(), 5);
        const wxString label = grid.GetColLabelValue(4);
        ASSERT_TRUE(label.EndsWith(wxString::FromUTF8("北斗賞ステークス") + wxString(getJVCodeJouken("999", "20221225").name4)))
            << label;
        // Measured with the label font on a client DC, as the grid draws labels. A 6-pixel margin
        // must remain in width for every line and in height for the whole label.
        wxClientDC measure(&grid);
        measure.SetFont(grid.GetLabelFont());
        // The label splits at each newline with no escape character; each line is checked against
        // the column width.
        for (const wxString& line : wxSplit(label, '\n', '\0'))
            EXPECT_LE(measure.GetTextExtent(line).x + 6, grid.GetColSize(4)) << line;
        wxCoord w = 0, h = 0;
        measure.GetMultiLineTextExtent(label, &w, &h);
        EXPECT_LE(h + 6, grid.GetColLabelSize());
        // The label height is only pinned for the small font; the large font may grow it.
        if (!large) EXPECT_EQ(grid.GetColLabelSize(), 60);  // room enough for the three lines

        // The x where column 4 starts. The bitmap spans from 0 to that column's right edge.
        const int left = cellOrigin(grid, 0, 4).x;
        const int width = left + grid.GetColSize(4), height = grid.GetColLabelSize() + grid.GetRowSize(0);
        wxBitmap bitmap(width, height, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            // Draws only the column header from column 0 to 4 onto white, so dark pixels in column
            // 4's area are label text.
            grid.Render(dc, wxPoint(0, 0), wxSize(width, height), wxGridCellCoords(0, 0),
                        wxGridCellCoords(0, 4), wxGRID_DRAW_COLS_HEADER);
        }
        const wxImage image = bitmap.ConvertToImage();
        // A pixel counts as ink when its channels average below 128.
        const auto ink = [&](int x, int y) {
            return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128;
        };
        // The checks look one or two pixels inside the column's right edge and the label row's
        // bottom, keeping clear of grid lines.
        const int right = width - 1, bottom = grid.GetColLabelSize() - 1;
        for (int y = 1; y < bottom - 1; ++y) {
            EXPECT_FALSE(ink(left + 1, y)) << "text at the left side, row " << y;
            EXPECT_FALSE(ink(right - 2, y)) << "text at the right side, row " << y;
        }
        // No text may reach the line just above the label row's bottom.
        for (int x = left + 1; x < right - 1; ++x) EXPECT_FALSE(ink(x, bottom - 1)) << "text at the bottom, x " << x;
    }
}

TEST_F(KaniPagesTest, AptitudeCountsUnderEachCondition)
{
    const IBPP::Row header = headerRow("202301010511", "11", 1600, 1);  // turf 1600 at course 05
    struct Run {
        const char* racecode;
        const char* track;
        int kyori;
        const char* going;
        int kakutei;
        const char* ijou;
    };
    // Expected in the five columns: same distance, within 200 m, same course, the surface, heavy or bad.
    struct Case {
        const char* name;
        Run run;
        std::array<int, 5> counted;
    };
    // The header is turf 1600 at course 05. A distance 200 m away still counts within 200, and 201
    // m does not. A racecode with 06 in place of 05 is another course. Goings 3 and 4 count as
    // heavy or bad, and 2 does not. Dirt counts nowhere on a turf race, ijou 1 counts nowhere, and
    // ijou 4 with no place counts everywhere except going.
    const Case cases[] = {
        {"same distance and course", {"202212250511", "11", 1600, "1", 1, "0"}, {1, 1, 1, 1, 0}},
        {"d - 200", {"202212250611", "11", 1400, "1", 2, "0"}, {0, 1, 0, 1, 0}},
        {"d + 200", {"202212250611", "11", 1800, "1", 2, "0"}, {0, 1, 0, 1, 0}},
        {"d - 201", {"202212250611", "11", 1399, "1", 2, "0"}, {0, 0, 0, 1, 0}},
        {"going 3", {"202212250611", "11", 2400, "3", 4, "0"}, {0, 0, 0, 1, 1}},
        {"going 4", {"202212250611", "11", 2400, "4", 4, "0"}, {0, 0, 0, 1, 1}},
        {"going 2", {"202212250611", "11", 2400, "2", 4, "0"}, {0, 0, 0, 1, 0}},
        {"dirt on a turf race", {"202212250511", "23", 1600, "1", 1, "0"}, {0, 0, 0, 0, 0}},
        {"scratched", {"202212250511", "11", 1600, "1", 0, "1"}, {0, 0, 0, 0, 0}},
        {"no position: an other", {"202212250511", "11", 1600, "1", 0, "4"}, {1, 1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        // The going string goes into both fields 10 and 11.
        const IBPP::Row run = pastRunRow(c.run.racecode, "2019100001",
                                         {{7, std::string(c.run.track)}, {8, c.run.kyori},
                                          {10, std::string(c.run.going)}, {11, std::string(c.run.going)},
                                          {14, c.run.kakutei}, {18, std::string(c.run.ijou)}});
        KakosouIdx idx;
        idx.result.speedIdx = 55;
        // Built directly from the header, the single run and its index, without a page.
        const TekiseiStats s = buildTekiseiStats(header, {run}, {idx});
        // Total() per column must be 0 or 1, and a counted column also takes the run's speed
        // index, 55, as its best.
        for (size_t col = 0; col < 5; ++col) {
            EXPECT_EQ(s[col].Total(), c.counted[col]) << c.name << " column " << col;
            if (c.counted[col]) {
                EXPECT_EQ(s[col].bestIdx, 55) << c.name;
            }
        }
        // A counted run with no finishing position lands in the fourth bucket of counts.
        if (c.counted[0] && c.run.kakutei == 0) {
            EXPECT_EQ(s[0].counts[3], 1) << c.name;
        }
    }
}

TEST_F(KaniPagesTest, AptitudeCellsAndCaptions)
{
    const IBPP::Row header = headerRow("202301010511", "11", 1600, 3);
    const std::vector<IBPP::Row> runners = {runnerRow("2019100001", 1), runnerRow("2019100002", 2),
                                            runnerRow("2019100003", 3)};
    // Builds one run per position, with distinct racecodes that share course 05. Every run matches
    // the header's course, distance and surface.
    auto runsOf = [](const std::string& umacode, const std::vector<int>& positions) {
        std::vector<IBPP::Row> rows;
        for (size_t i = 0; i < positions.size(); ++i)
            rows.push_back(pastRunRow("202210" + std::to_string(10 + i) + "0511", umacode,
                                      {{14, positions[i]}}));
        return rows;
    };
    // Horse 1 gets 2 wins, 1 second, no third and 3 others, so 3 of 6 runs are in the first two:
    // 50.00. Horse 2 gets 1-1-0-8, 2 of 10: 20.00. Horse 3 has no runs and shows -100.00.
    PastRunRows runs = {{"2019100001", runsOf("2019100001", {1, 1, 2, 5, 6, 7})},
                        {"2019100002", runsOf("2019100002", {1, 2, 4, 4, 4, 4, 4, 4, 4, 4})}};
    KakosouIdxMap indices;
    // Default indices, one per run, so every run has an index to read.
    for (const auto& [code, rows] : runs) indices[code].resize(rows.size());
    PageOn<GridTekiseiHelper> p;
    p.page->SetData(header, runners, runs, indices, {}, false, {});
    p.page->LoadRows();
    const JVCodeTrackRecord turf = getJVCodeTrack("11");
    EXPECT_EQ(p.grid->GetColLabelValue(11), wxString(turf.name3) + wxString::FromUTF8("・1600m"));
    EXPECT_EQ(p.grid->GetColLabelValue(12), wxString(turf.name3) + wxString::FromUTF8("・1400m～1800m"));
    // Two decimals, without a percent sign.
    EXPECT_EQ(p.Cell(0, 11), "50.00");
    EXPECT_EQ(p.Cell(1, 11), "20.00");
    EXPECT_EQ(p.Cell(2, 11), "-100.00");
    const wxImage image = renderGridCells(*p.grid);
    // 50% gives a light blue background with red text, and 20% gives white with blue text.
    EXPECT_EQ(cellPixel(*p.grid, image, 0, 11), kLightBlue);  // 2-1-0-3: 50.0 %
    EXPECT_TRUE(cellHasColour(*p.grid, image, 0, 11, *wxRED));
    EXPECT_EQ(cellPixel(*p.grid, image, 1, 11), *wxWHITE);  // 1-1-0-8: 20.0 % in blue
    EXPECT_TRUE(cellHasColour(*p.grid, image, 1, 11, *wxBLUE));
    EXPECT_FALSE(cellHasColour(*p.grid, image, 2, 11, *wxBLACK));  // no runs: background only
    // "NumericDESC": the horse without runs last.
    GridSorter sorter;
    sorter.AddGridHelper(p.page);
    // Highest first; the -100.00 of the horse without runs sorts it last.
    ASSERT_TRUE(sorter.SortByColumn(p.grid, 11));
    EXPECT_EQ(ibppGet<std::string>(p.page->Runner(0), 1), "2019100001");
    EXPECT_EQ(ibppGet<std::string>(p.page->Runner(2), 1), "2019100003");
}

// ---------------------------------------------------------------- sorting and errors

// A pedigree page whose sire column sorts as numbers (and its dam column descending).
class NumericPage : public GridKettouHelper {
public:
    using GridKettouHelper::GridKettouHelper;
    wxString GetSortKey(int col) const override
    {
        // Columns 11 and 12 get numeric sort keys; all others keep the base page's keys.
        return col == 11 ? "Numeric" : col == 12 ? "NumericDESC" : GridKettouHelper::GetSortKey(col);
    }
};

TEST_F(KaniPagesTest, NumericKeysAndTextsWithoutANumber)
{
    // Numbers with a decimal, a negative and two texts with no number. Each goes into fields 36
    // and 37, shown in columns 11 and 12.
    const std::vector<std::string> names = {"3.5", "取消", "12", "---", "-1"};
    std::vector<IBPP::Row> runners;
    for (size_t i = 0; i < names.size(); ++i)
        runners.push_back(runnerRow("201910000" + std::to_string(i), static_cast<int>(i) + 1,
                                    {{36, names[i]}, {37, names[i]}}));
    PageOn<NumericPage> p;
    p.page->SetData(headerRow("202301010511", "11", 1600, 5), runners, {}, {}, {}, false, {});
    p.page->LoadRows();
    GridSorter sorter;
    sorter.AddGridHelper(p.page);
    // Reads the shown column top to bottom after a sort.
    auto column = [&](int col) {
        std::vector<wxString> out;
        for (int i = 0; i < p.page->RunnerCount(); ++i) out.push_back(p.Cell(i, col));
        return out;
    };
    // Drops the two texts without a number, leaving only the numeric values in their shown order.
    auto numbers = [](const std::vector<wxString>& texts) {
        std::vector<wxString> out;
        for (const wxString& t : texts)
            if (t != wxString::FromUTF8("取消") && t != "---") out.push_back(t);
        return out;
    };
    // The first click sorts ascending: -1, 3.5, 12.
    ASSERT_TRUE(sorter.SortByColumn(p.grid, 11));
    std::vector<wxString> asc = column(11);
    EXPECT_EQ(numbers(asc), (std::vector<wxString>{"-1", "3.5", "12"}));
    // All of the first three shown rows are numbers, so both texts sort after them.
    EXPECT_EQ(numbers({asc.begin(), asc.begin() + 3}).size(), 3u) << "texts without a number come last";
    // A second click on "Numeric" reverses the order.
    ASSERT_TRUE(sorter.SortByColumn(p.grid, 11));
    EXPECT_EQ(numbers(column(11)), (std::vector<wxString>{"12", "3.5", "-1"}));
    // "NumericDESC" gives the same descending order on each click.
    for (int click = 0; click < 2; ++click) {
        ASSERT_TRUE(sorter.SortByColumn(p.grid, 12));
        EXPECT_EQ(numbers(column(12)), (std::vector<wxString>{"12", "3.5", "-1"})) << click;
    }
    // "Text": the pedigree names in text order.
    EXPECT_EQ(GridKettouHelper(nullptr, nullptr).GetSortKey(11), "Text");
}

TEST_F(KaniPagesTest, DatabaseErrorsShowTheirTextAndKeepCompleteRows)
{
    const std::string rc = "202301010511";
    // A valid row for 90001: one win from one race, so the rate is 100.0%.
    jvExecute("UPDATE OR INSERT INTO jockey(jockey_code,honnen_chakukaisuu) VALUES('90001','000001') "
              "MATCHING(jockey_code)",
              {});
    std::vector<IBPP::Row> runners = {runnerRow("2019100001", 1, {{18, std::string("90001")}}),
                                      runnerRow("2019100002", 2, {{18, std::string("90001")}})};
    PageOn<GridJockeyTrainerHelper> p;
    p.page->SetData(headerRow(rc, "11", 1600, 2), runners, {}, {}, {}, false, {});
    p.page->LoadRows();
    ASSERT_EQ(p.grid->GetNumberRows(), 2);
    // Row 1 uses the same jockey and shows the same rate.
    EXPECT_EQ(p.Cell(1, 11), "100.0%");
    // A jockey code longer than its column: the engine refuses the read.
    runners.push_back(runnerRow("2019100003", 3, {{18, std::string("900011")}}));
    // The third runner's jockey code has six characters; the test comment says it is too long for
    // the column.
    p.page->SetData(headerRow(rc, "11", 1600, 3), runners, {}, {}, {}, false, {});
    // The failed read is turned into a single notice, not an exception.
    EXPECT_NO_THROW(p.page->LoadRows());
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_FALSE(testMessages().notices[0].empty());
    EXPECT_EQ(testMessages().captions[0], "Message");
    // The page is left empty rather than with rows in some other order.
    EXPECT_EQ(p.grid->GetNumberRows(), 0) << "no row of another order stays";
    // A sort refills: the same report, no exception.
    GridSorter sorter;
    sorter.AddGridHelper(p.page);
    // Sorting reloads the rows, so the same failure posts a second notice.
    EXPECT_NO_THROW(sorter.SortByColumn(p.grid, 10));
    EXPECT_EQ(testMessages().notices.size(), 2u);

    // A race code longer than its column: the marks cannot be read; the rows stay.
    testMessages().clear();
    // A separate pedigree page, loaded once with a valid race code so it holds one row.
    PageOn<GridKettouHelper> k;
    k.page->SetData(headerRow(rc, "11", 1600, 1), {runners[0]}, {}, {}, {}, false, {});
    k.page->LoadRows();
    ASSERT_EQ(k.grid->GetNumberRows(), 1);
    // The same runners with a racecode one character too long, so reading the marks fails.
    k.page->SetData(headerRow(rc + "X", "11", 1600, 1), {runners[0], runners[1]}, {}, {}, {}, false, {});
    EXPECT_NO_THROW(k.page->LoadRows());
    // Both the reload and the mark refresh report one notice each, 2 in total, and neither throws.
    EXPECT_NO_THROW(k.page->RefreshMarks());
    EXPECT_EQ(testMessages().notices.size(), 2u);
    // The row from the good load stays; the failed loads add none.
    EXPECT_EQ(k.grid->GetNumberRows(), 1);
}

TEST_F(KaniPagesTest, InformationAndPedigreeColumns)
{
    // A real race loaded from the shared data, with both pages filled from the same model.
    RaceCardModel m = loadModel(world->race, false);
    PageOn<GridInformationHelper> info;
    info.Fill(m);
    PageOn<GridKettouHelper> kettou;
    kettou.Fill(m);
    for (int i = 0; i < info.page->RunnerCount(); ++i) {
        const IBPP::Row& r = info.page->Runner(i);
        const std::string code = ibppGet<std::string>(r, 1);
        // The index of the horse in the shared list. The expected texts are built from it plus
        // one.
        const size_t n = static_cast<size_t>(std::find(world->horses.begin(), world->horses.end(), code)
                                             - world->horses.begin());
        const wxString num = wxString::Format("%zu", n + 1);
        SCOPED_TRACE(code);
        EXPECT_EQ(info.Cell(i, 11), ibppGetWxString(r, 13));
        EXPECT_EQ(info.Cell(i, 15), wxString(getJVCodeKeiro(ibppGet<std::string>(r, 7)).name1).Left(2));
        // The horse with no horse row leaves the columns built from that row empty on both pages.
        if (code == world->noUmaRow) {
            for (int col : {13, 16}) EXPECT_EQ(info.Cell(i, col), "") << col;
            for (int col = 11; col <= 14; ++col) EXPECT_EQ(kettou.Cell(i, col), "") << col;
        } else {
            EXPECT_EQ(info.Cell(i, 13), wxString::FromUTF8("生産者") + num);
            // The data gives a name origin to horses whose index is not a multiple of 3, and
            // column 16 is empty only for index 2.
            EXPECT_EQ(info.Cell(i, 14), n % 3 ? wxString::FromUTF8("名の由来") + num : wxString());
            EXPECT_EQ(info.Cell(i, 16).empty(), n == 2);
            EXPECT_EQ(kettou.Cell(i, 11), wxString::FromUTF8("父") + num);
            EXPECT_EQ(kettou.Cell(i, 14), wxString::FromUTF8("母母") + num);
        }
        // Empty or not, the own columns keep their colours.
        EXPECT_EQ(info.grid->GetCellBackgroundColour(i, 14), wxColour(255, 255, 192));
        // These column colours are set whether or not the cell has text.
        EXPECT_EQ(kettou.grid->GetCellBackgroundColour(i, 12), wxColour(255, 192, 255));
    }
    // 5 March 2015: month and day padded with a blank.
    PageOn<GridInformationHelper> one;
    // A runner whose field 29 holds a date; the other fields take the helper's defaults.
    one.page->SetData(headerRow("202301010511", "11", 1600, 1),
                      {runnerRow("2015100001", 1, {{29, Date{"2015-03-05"}}})}, {}, {}, {}, false, {});
    one.page->LoadRows();
    // Single-digit month and day are padded with a blank: 2015-03-05 shows as "2015年 3月 5日".
    EXPECT_EQ(one.Cell(0, 16), wxString::FromUTF8("2015年 3月 5日"));
}

}  // namespace

// The odds grid on a plain frame: the matrices' fold, the popularity lists
// and their ranks, absent arrays, and fields and axes outside the arrays.
#include "gui_test.h"
#include "odds_grid_fixture.h"
#include "odds_text.h"
#include "text_convert.h"
#include "text_fit.h"
#include "ui_style.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <wx/frame.h>
#include <wx/grid.h>

using namespace oddstest;

namespace {

class OddsGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        frame = new wxFrame(nullptr, wxID_ANY, "odds", wxDefaultPosition, wxSize(1000, 600));
        grid = new wxGrid(frame, wxID_ANY);
        helper = new GridOddsHelper;
        helper->AttachGrid(grid);
        helper->BindGridDestroy();
    }
    void TearDown() override
    {
        if (frame) frame->Destroy();
        pumpEvents(2);
    }
    // The view built from an odds row of n horses (and a field of n runners).
    void Show(int view, int value, const std::shared_ptr<OddsRow>& odds, int runners = -1)
    {
        odds_ = odds;
        helper->SetOddsRow(odds.get());
        helper->SetRunners(makeRunners(runners < 0 ? odds->runnerCount : runners));
        helper->SetView(view, value);
        helper->LoadRows();
    }
    wxString Cell(int row, int col) const { return grid->GetCellValue(row, col); }

    wxFrame* frame = nullptr;
    wxGrid* grid = nullptr;
    GridOddsHelper* helper = nullptr;
    std::shared_ptr<OddsRow> odds_;
};

TEST_F(OddsGridTest, QuinellaMatrixFoldsTheLaterBlocksUnderTheEarlierOnes)
{
    const auto odds = makeOdds(18);
    Show(3, 1, odds);
    EXPECT_EQ(grid->GetNumberCols(), 18);
    EXPECT_EQ(grid->GetNumberRows(), 19);
    EXPECT_EQ(grid->GetColLabelSize(), 0);
    EXPECT_EQ(Cell(0, 0), u8("1.ホース1"));
    EXPECT_EQ(Cell(1, 0), "1-2");
    EXPECT_EQ(Cell(1, 1), oddsText(odds->GetUmarenOdds(1, 2), ""));
    // Horse 9 tops the last column pair, horse 10 stands under it, 17 under horse 2.
    EXPECT_EQ(Cell(0, 16), u8("9.ホース9"));
    EXPECT_EQ(Cell(9, 16), "9-18");
    EXPECT_EQ(Cell(10, 16), u8("10.ホース10"));
    EXPECT_EQ(Cell(17, 2), u8("17.ホース17"));
    EXPECT_EQ(Cell(18, 2), "17-18");
    EXPECT_EQ(Cell(18, 3), oddsText(odds->GetUmarenOdds(17, 18), ""));
    int rows = 0, cols = 0;
    grid->GetCellSize(17, 2, &rows, &cols);
    EXPECT_EQ(cols, 2);
    EXPECT_EQ(grid->GetCellBackgroundColour(17, 2), getWakuColour(8));
    EXPECT_EQ(grid->GetCellTextColour(17, 2), getWakuTextColour(8));
    EXPECT_EQ(grid->GetCellTextColour(18, 3), oddsColour(odds->GetUmarenOdds(17, 18)));

    Show(3, 1, makeOdds(17));
    EXPECT_EQ(grid->GetNumberCols(), 18);
    EXPECT_EQ(grid->GetNumberRows(), 17);
    EXPECT_EQ(Cell(15, 4), u8("16.ホース16"));
    EXPECT_EQ(Cell(16, 4), "16-17");
}

TEST_F(OddsGridTest, TrioAndTrifectaMatricesAroundAnAxisHorse)
{
    const auto odds = makeOdds(18);
    Show(6, 5, odds);
    EXPECT_EQ(grid->GetNumberCols(), 18);
    EXPECT_EQ(grid->GetNumberRows(), 17);
    // Block 3 lists 4, 6, 7, ...: its third row is the trio 3-5-7; horse 5 has no block.
    EXPECT_EQ(Cell(0, 4), u8("3.ホース3"));
    EXPECT_EQ(Cell(3, 4), "3-5-7");
    EXPECT_EQ(Cell(3, 5), oddsText(odds->SanrenpukuIndex(3, 5, 7), ""));
    EXPECT_EQ(Cell(0, 6), u8("4.ホース4"));
    EXPECT_EQ(Cell(0, 8), u8("6.ホース6"));

    Show(7, 5, odds);
    EXPECT_EQ(grid->GetNumberCols(), 18);
    EXPECT_EQ(grid->GetNumberRows(), 34);
    EXPECT_EQ(Cell(0, 0), u8("1.ホース1"));
    EXPECT_EQ(Cell(1, 0), u8("5→1→2"));
    EXPECT_EQ(Cell(1, 1), oddsText(odds->GetSanrentanOdds(5, 1, 2), ""));
    // Blocks that miss the top band go left to right from row n - 1.
    EXPECT_EQ(Cell(17, 0), u8("11.ホース11"));
    EXPECT_EQ(Cell(17, 14), u8("18.ホース18"));
}

TEST_F(OddsGridTest, PopularityListRunsDownTwentyFiveRowsPerGroup)
{
    Show(13, 1, makeOdds(18));
    EXPECT_EQ(grid->GetNumberCols(), 588);
    EXPECT_EQ(grid->GetNumberRows(), 25);
    // 195 full groups, the last holding 21.
    EXPECT_FALSE(Cell(20, 585).IsEmpty());
    EXPECT_FALSE(Cell(20, 586).IsEmpty());
    EXPECT_TRUE(Cell(21, 586).IsEmpty());
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(grid->GetCellBackgroundColour(0, 0), wxColour(128, 128, 128));
    // Ranks never fall: the list is sorted by its odds.
    long prev = 0;
    for (int f = 0; f < 4896; ++f) {
        long rank = 0;
        ASSERT_TRUE(Cell(f % 25, f / 25 * 3).ToLong(&rank)) << f;
        ASSERT_GE(rank, prev);
        prev = rank;
    }
    EXPECT_EQ(buildNinkiEntries(13, makeOdds(18).get()).size(), 4896u);
}

TEST_F(OddsGridTest, EqualKeysShareTheirRank)
{
    std::vector<NinkiEntry> entries = {{"a", "", 31}, {"b", "", 20}, {"c", "", 15}, {"d", "", 20}};
    EXPECT_EQ(rankNinkiEntries(entries), (std::vector<int>{1, 2, 2, 4}));
    EXPECT_EQ(entries[1].label, "b");
    EXPECT_EQ(entries[2].label, "d");
    helper->ShowNinkiList(entries, 30, 45, 65);
    EXPECT_EQ(Cell(2, 0), "2");
    EXPECT_EQ(Cell(3, 0), "4");
}

// Widths narrower than the texts give way to them, and a text wider than the
// rest of its kind, met only in the last group (no price sorts last),
// widens that kind's column in every group alike.
TEST_F(OddsGridTest, PopularityListColumnsAreAsWideAsTheirWidestText)
{
    std::vector<NinkiEntry> entries;
    for (int i = 0; i < 60; ++i) entries.push_back({wxString::Format("%d-%d", i / 17 + 1, i % 17 + 2), "1.5", 15 + i});
    entries.push_back({"17-18", u8("無投票"), kNinkiNoOddsKey});
    helper->ShowNinkiList(entries, 4, 4, 4);
    ASSERT_EQ(grid->GetNumberCols(), 9);
    for (const std::string& fault : textFitFaults(*grid)) ADD_FAILURE() << fault;
    for (int c = 3; c < 9; ++c) EXPECT_EQ(grid->GetColSize(c), grid->GetColSize(c % 3)) << c;
}

TEST_F(OddsGridTest, AbsentOrNegativeValuesInTheLists)
{
    // A bracket pair stored negative is left out.
    auto odds = makeOdds(18);
    std::vector<int32_t> waku(36, 100);
    waku[static_cast<size_t>(wakurenIndex(1, 1))] = -1;
    odds->SetArray(BetType::Wakuren, waku);
    const auto bracket = buildNinkiEntries(8, odds.get());
    EXPECT_EQ(bracket.size(), 35u);
    EXPECT_NE(bracket.front().label, "1-1");
    EXPECT_TRUE(buildNinkiEntries(8, makeOdds(18, {BetType::Wakuren}).get()).empty());

    // Without umaren every pair shares rank 1 and shows no odds.
    Show(9, 1, makeOdds(18, {BetType::Umaren}));
    EXPECT_EQ(grid->GetNumberCols(), 21);  // 153 pairs
    for (int f = 0; f < 153; ++f) {
        ASSERT_EQ(Cell(f % 25, f / 25 * 3), "1") << f;
        ASSERT_TRUE(Cell(f % 25, f / 25 * 3 + 2).IsEmpty()) << f;
    }
    // The quinella matrix shows empty black texts.
    Show(3, 1, makeOdds(18, {BetType::Umaren}));
    EXPECT_TRUE(Cell(1, 1).IsEmpty());
    EXPECT_EQ(grid->GetCellTextColour(1, 1), *wxBLACK);
}

TEST_F(OddsGridTest, UnknownViewsAreNotImplemented)
{
    const auto odds = makeOdds(18);
    for (int view : {2, 14}) {
        helper->SetOddsRow(odds.get());
        helper->SetView(view, 1);
        try {
            helper->LoadRows();
            ADD_FAILURE() << view;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Not implemented.") << view;
        }
    }
}

// Fields too small for a combination, larger than the arrays, or an axis
// outside the field: no crash, no read outside an array, empty where
// nothing can be shown.
TEST_F(OddsGridTest, FieldsAndAxesOutsideTheArrays)
{
    struct Case {
        int runners, view, axis;
        int cols;  // -1: not checked
    };
    const Case cases[] = {
        {0, 3, 1, 0},   {0, 6, 1, 0},  {0, 7, 1, 0},   {0, 13, 1, 0},   {1, 3, 1, 0},   {1, 5, 1, 0},
        {1, 9, 1, 0},   {2, 6, 1, 0},  {2, 7, 2, 0},   {2, 3, 1, 2},    {2, 5, 1, 2},   {2, 11, 1, 3},
        {19, 3, 1, 18}, {19, 7, 19, 0}, {19, 13, 1, 588}, {19, 12, 1, 99}, {18, 6, 0, 0}, {18, 7, 19, 0},
        {18, 6, 18, 18}, {3, 6, 3, 2},  {-4, 9, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.runners << " horses, view " << c.view << ", axis " << c.axis);
        Show(c.view, c.axis, makeOdds(c.runners), std::max(0, c.runners));
        if (c.cols >= 0) {
            EXPECT_EQ(grid->GetNumberCols(), c.cols);
        }
        if (c.cols == 0) {
            EXPECT_EQ(grid->GetNumberRows(), 0);
        }
    }
    // Without an odds row: an empty grid.
    Show(13, 1, makeOdds(18));
    helper->SetOddsRow(nullptr);
    for (int view : {3, 7, 8, 13}) {
        helper->SetView(view, 1);
        helper->LoadRows();
        EXPECT_EQ(grid->GetNumberCols(), 0) << view;
    }
}

}  // namespace

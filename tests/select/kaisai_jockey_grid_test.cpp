// The jockeys page over the fixture day: rows, cells and colours as drawn,
// sorting that survives a reload, the final day that is read no more, the
// double clicks, and a database error that leaves the page as it was.
#include "grid_render.h"
#include "gui_test.h"
#include "jv_test_support.h"
#include "kaisai_day_fixture.h"
#include "kaisai_jockey_grid.h"
#include "kaisai_page_host.h"
#include "openers.h"
#include "test_support.h"
#include "text_convert.h"

#include <gtest/gtest.h>

using namespace kaisaiday;

namespace {

class KaisaiJockeyGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        kaisaiday::setUp();
        testMessages().clear();
        host = std::make_unique<PageHost>();
        helper = new GridKaisaiJockeyHelper(kDay);
        helper->AttachGrid(host->grid);
        helper->BindGridDestroy();
    }
    void TearDown() override { host.reset(); }

    void load()
    {
        ASSERT_TRUE(helper->Reload());
        helper->LoadRows();
    }
    int rowOf(const std::string& code) const
    {
        for (size_t i = 0; i < helper->Rows().size(); ++i)
            if (helper->Rows()[i].code == code) return static_cast<int>(i);
        return -1;
    }
    wxString cell(int row, int col) const { return host->grid->GetCellValue(row, col); }
    std::vector<std::string> order() const
    {
        std::vector<std::string> codes;
        for (const auto& j : helper->Rows()) codes.push_back(j.code);
        return codes;
    }

    std::unique_ptr<PageHost> host;
    GridKaisaiJockeyHelper* helper = nullptr;  // deleted with its grid
};

TEST_F(KaisaiJockeyGridTest, TheDaysJockeysByCourseThenRides)
{
    load();
    wxGrid& g = *host->grid;
    ASSERT_EQ(g.GetNumberCols(), 20);
    EXPECT_EQ(g.GetColLabelValue(3), u8("本年着度数"));
    EXPECT_EQ(g.GetColLabelValue(19), "12");
    // 11 + 5 jockeys, S and N; the jockey of another day is not listed.
    ASSERT_EQ(g.GetNumberRows(), 18);
    EXPECT_EQ(rowOf("09999"), -1);
    // Tokyo's eleven first (each 10 or 11 rides), then Hanshin, N last.
    for (int r = 0; r < 11; ++r) EXPECT_EQ(cell(r, 7), u8("東京")) << r;
    for (int r = 11; r < 17; ++r) EXPECT_EQ(cell(r, 7), u8("阪神")) << r;
    EXPECT_EQ(helper->Rows()[16].code, kJockeyS);
    EXPECT_EQ(helper->Rows()[17].code, kJockeyN);
    EXPECT_EQ(cell(17, 1), "0");
    for (int c = 7; c < 20; ++c) EXPECT_EQ(cell(17, c), "") << c;
    EXPECT_FALSE(helper->AllRidesFinal());

    // A0 rides Tokyo's races 1 to 10 and 12: tenth in race 1, winner of
    // race 10, "失" in race 12, nothing in race 11.
    const int a0 = rowOf(jockeyA(0));
    ASSERT_GE(a0, 0);
    EXPECT_EQ(cell(a0, 0), u8("東騎手0"));
    EXPECT_EQ(cell(a0, 1), "11");
    EXPECT_EQ(cell(a0, 2), u8("関東"));
    EXPECT_EQ(cell(a0, 8), "10");
    EXPECT_EQ(cell(a0, 17), u8("１"));
    EXPECT_EQ(cell(a0, 18), "");
    EXPECT_EQ(cell(a0, 19), u8("失"));
    // S: races 2 and 7 only, booked.
    const int s = rowOf(kJockeyS);
    for (int race = 1; race <= 12; ++race)
        EXPECT_EQ(cell(s, 7 + race), race == 2 || race == 7 ? u8("★") : wxString()) << race;
    // Hanshin before the race: booked, scratched and cancelled.
    const int b3 = rowOf(jockeyB(3));  // (3 + 5) % 5 == 3: number 5 of race 3
    EXPECT_EQ(cell(b3, 10), u8("消"));
    const int b1 = rowOf(jockeyB(1));
    EXPECT_EQ(cell(b1, 18), u8("中"));

    // Rates and their colours.
    EXPECT_EQ(cell(rowOf(jockeyA(0)), 4), "30.0%");
    EXPECT_EQ(g.GetCellTextColour(rowOf(jockeyA(0)), 4), wxColour(0, 0, 255));
    EXPECT_EQ(cell(rowOf(jockeyA(1)), 4), "30.1%");
    EXPECT_EQ(g.GetCellTextColour(rowOf(jockeyA(1)), 4), wxColour(255, 0, 0));
    EXPECT_EQ(cell(rowOf(jockeyA(2)), 4), "20.0%");
    EXPECT_EQ(g.GetCellTextColour(rowOf(jockeyA(2)), 4), g.GetDefaultCellTextColour());
    for (int c = 4; c <= 6; ++c) EXPECT_EQ(cell(rowOf(jockeyB(4)), c), "---");

    // As drawn: the first three on red, blue and green, other cells white,
    // and the counts on white.
    const wxImage image = renderGridCells(g);
    const int a1 = rowOf(jockeyA(1));  // number 1 of race 11
    const int a9 = rowOf(jockeyA(9));  // number 2 of race 7
    const int a8 = rowOf(jockeyA(8));  // number 3 of race 5
    EXPECT_EQ(cellPixel(g, image, a0, 17), wxColour(255, 0, 0));
    EXPECT_EQ(cellPixel(g, image, a1, 7 + 11), wxColour(255, 0, 0));
    EXPECT_EQ(cellPixel(g, image, a9, 7 + 7), wxColour(0, 0, 255));
    EXPECT_EQ(cellPixel(g, image, a8, 7 + 5), wxColour(0, 128, 0));
    EXPECT_EQ(g.GetCellTextColour(a8, 7 + 5), *wxWHITE);
    EXPECT_EQ(cellPixel(g, image, a0, 7 + 1), wxColour(255, 255, 255));
    EXPECT_EQ(cellPixel(g, image, s, 7 + 2), wxColour(255, 255, 255));
    EXPECT_EQ(cellPixel(g, image, a0, 3), wxColour(255, 255, 255));
}

TEST_F(KaisaiJockeyGridTest, AReloadKeepsTheUsersOrder)
{
    load();
    wxGrid* g = host->grid;
    // 勝率: largest first; B4 (no runs this year) last.
    ASSERT_TRUE(helper->Sorter().SortByColumn(g, 4));
    std::vector<std::string> byRate = order();
    EXPECT_EQ(byRate[0], jockeyA(1));
    EXPECT_EQ(byRate[1], jockeyA(0));
    EXPECT_EQ(byRate.back(), jockeyB(4));
    load();
    EXPECT_EQ(order(), byRate);
    // The second click turns it round, and a reload (real-time data) keeps that.
    ASSERT_TRUE(helper->Sorter().SortByColumn(g, 4));
    EXPECT_EQ(order().front(), jockeyB(4));
    const std::vector<std::string> reversed = order();
    load();
    EXPECT_EQ(order(), reversed);
    EXPECT_EQ(cell(0, 0), u8("西騎手4"));

    // The default place order also survives reloads.
    ASSERT_TRUE(helper->Sorter().SortByColumn(g, 7));
    ASSERT_TRUE(helper->Sorter().SortByColumn(g, 7));
    ASSERT_TRUE(helper->Sorter().SortByColumn(g, 7));  // back to its default
    const std::vector<std::string> byPlace = order();
    EXPECT_EQ(byPlace.back(), kJockeyN);
    load();
    load();
    EXPECT_EQ(order(), byPlace);

    // The other keys; 所属 and the race columns do not sort.
    ASSERT_TRUE(helper->Sorter().SortByColumn(g, 1));
    EXPECT_EQ(helper->Rows().front().rides.size(), 12u);  // most rides first: Hanshin's
    EXPECT_EQ(helper->Rows().back().code, kJockeyN);
    struct Case {
        int col;
        std::string first;
    } cases[] = {{0, jockeyA(0)}, {3, jockeyA(1)}, {5, jockeyA(1)}, {6, jockeyA(10)}};
    for (const Case& c : cases) {
        ASSERT_TRUE(helper->Sorter().SortByColumn(g, c.col)) << c.col;
        EXPECT_EQ(order().front(), c.first) << c.col;
    }
    EXPECT_FALSE(helper->Sorter().SortByColumn(g, 2));
    EXPECT_FALSE(helper->Sorter().SortByColumn(g, 10));
}

TEST_F(KaisaiJockeyGridTest, AFinalDayIsReadNoMore)
{
    load();
    EXPECT_FALSE(helper->AllRidesFinal());
    jvExecute({"UPDATE raceuma SET data_kubun='7' WHERE data_kubun IN ('2','9')"});
    load();
    EXPECT_TRUE(helper->AllRidesFinal());
    jvExecute({"UPDATE jockey SET name_ryaku='改名' WHERE jockey_code='" + jockeyA(0) + "'"});
    load();
    EXPECT_EQ(cell(rowOf(jockeyA(0)), 0), u8("東騎手0"));

    // A day without runners: an empty list that is final at once.
    auto* other = new wxGrid(host->child, wxID_ANY);
    auto* empty = new GridKaisaiJockeyHelper(IBPP::Date(2024, 6, 9));
    empty->AttachGrid(other);
    empty->BindGridDestroy();
    ASSERT_TRUE(empty->Reload());
    empty->LoadRows();
    EXPECT_EQ(other->GetNumberRows(), 0);
    EXPECT_TRUE(empty->AllRidesFinal());
}

TEST_F(KaisaiJockeyGridTest, DoubleClicksOpenTheProfileOrTheRace)
{
    load();
    std::vector<std::string> opened;
    opener::registerJockeyProfile([&](MDIParentEx* p, const std::string& code) {
        EXPECT_EQ(p, host->parent);
        opened.push_back("jockey " + code);
    });
    opener::registerShutsubahyouFrame([&](MDIParentEx*, const std::string& race, int page, bool toku) {
        opened.push_back("card " + race + " " + std::to_string(page) + (toku ? " toku" : ""));
    });
    const int s = rowOf(kJockeyS);
    struct Case {
        int col;
        std::string opened;
    } cases[] = {{0, "jockey 03000"}, {1, ""}, {3, ""}, {7, ""}, {7 + 7, "card 202406020907 0"},
                 {7 + 2, "card 202406020902 0"}, {7 + 3, ""}};
    for (const Case& c : cases) {
        opened.clear();
        helper->OnCellAction(s, c.col);
        EXPECT_EQ(opened.empty() ? std::string() : opened.front(), c.opened) << c.col;
    }
    opened.clear();
    helper->OnCellAction(rowOf(kJockeyN), 7 + 12);
    EXPECT_TRUE(opened.empty());
    opener::registerJockeyProfile({});
    opener::registerShutsubahyouFrame({});
}

TEST_F(KaisaiJockeyGridTest, ADatabaseErrorIsShownAndThePageStays)
{
    load();
    const std::vector<std::string> before = order();
    jvExecute({"DROP TABLE jockey"});
    EXPECT_FALSE(helper->Reload());
    helper->LoadRows();
    ASSERT_FALSE(testMessages().notices.empty());
    EXPECT_EQ(order(), before);
    EXPECT_EQ(host->grid->GetNumberRows(), 18);
}

TEST_F(KaisaiJockeyGridTest, Screenshot)
{
    load();
    EXPECT_TRUE(host->Screenshot("kaisai_jockey.png"));
}

}  // namespace

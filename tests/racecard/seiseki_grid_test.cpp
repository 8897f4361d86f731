// The results page of the race card over the fixture race given results: a
// dead heat, a scratched horse, margins of one to three codes; the modes and
// their widths, the comment columns, the results memo, sorting, profiles.
#include "dbaccess.h"
#include "grid_render.h"
#include "db_setup.h"
#include "jv_test_support.h"
#include "openers.h"
#include "race_card_frame_fixture.h"
#include "seiseki_senreki_grid.h"
#include "text_convert.h"
#include "text_fit.h"
#include "user_setting.h"

#include <wx/dcclient.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>

namespace {

void vuxExecute(const std::string& sql, const std::string& racecode, int umaban, const std::string& value)
{
    IBPP::Database db = openVuxDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr);
    st->Prepare(sql);
    st->Set(1, racecode);
    st->Set(2, static_cast<int32_t>(umaban));
    st->Set(3, value);
    st->Execute();
    tr->Commit();
}

class SeisekiGridTest : public RaceCardFrameTest {
protected:
    void SetUp() override
    {
        RaceCardFrameTest::SetUp();
        race = world->fixtureRace;
        ASSERT_TRUE(openOrCreateVuxDb());
        // Results: horse u finishes u-th, 2 and 3 in a dead heat, the last one scratched.
        const std::string where = " WHERE racecode='" + race + "'";
        jvExecute({"UPDATE race SET data_kubun='7'" + where,
                   "UPDATE raceuma SET kakutei=umaban, ijou='0', chakusa='1        ', souha_time=950+umaban, "
                   "timesa=umaban-1, tanshou_ninkijun=19-umaban" + where,
                   "UPDATE raceuma SET kakutei=2" + where + " AND umaban=3",
                   "UPDATE raceuma SET kakutei=0, ijou='1', souha_time=0, chakusa=NULL" + where
                       + " AND umaban=" + std::to_string(world->fixtureRunners)});
        sqlSubmit("DELETE FROM race_uma_memo");
    }
    GridSeisekiSenrekiHelper* page(ShutsubahyouFrame* card)
    {
        card->Notebook()->SetSelection(13);
        pump();
        return card->SeisekiHelper();
    }
    // The race's card opened again in the font, on its results page; null
    // when the card or the page's rows are missing.
    GridSeisekiSenrekiHelper* reopenedPage(long large, ShutsubahyouFrame*& card)
    {
        setUserSettingLong("FontDenma", large);
        card = reopen(race);
        GridSeisekiSenrekiHelper* h = card && card->IsBuilt() ? page(card) : nullptr;
        return h && h->GetGrid()->GetNumberRows() > 0 ? h : nullptr;
    }
    void mode(ShutsubahyouFrame* card, int m)
    {
        card->SeisekiToolBar()->ToggleTool(192 + m, true);
        wxCommandEvent tool(wxEVT_TOOL, 192 + m);
        card->OnSeisekiMode(tool);
    }
    std::string race;
};

TEST_F(SeisekiGridTest, RunnersInFinishingOrderWithTheirMarginsWidth)
{
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->IsBuilt());
    GridSeisekiSenrekiHelper* h = page(card);
    ASSERT_TRUE(h);
    wxGrid* g = h->GetGrid();
    const int n = world->fixtureRunners;
    ASSERT_EQ(g->GetNumberRows(), n);
    EXPECT_EQ(g->GetNumberCols(), 25);
    EXPECT_EQ(g->GetCellValue(0, 0), u8("1着"));
    EXPECT_EQ(g->GetCellBackgroundColour(0, 0), wxColour(255, 0, 0));
    EXPECT_EQ(g->GetCellValue(1, 0), u8("2着"));
    EXPECT_EQ(g->GetCellValue(2, 0), u8("2着"));
    EXPECT_EQ(g->GetCellBackgroundColour(2, 0), wxColour(0, 0, 255));
    // The scratched horse comes last, grey, with its abnormality's name.
    EXPECT_EQ(g->GetCellValue(n - 1, 0), u8("取消"));
    EXPECT_EQ(g->GetCellBackgroundColour(n - 1, 0), wxColour(216, 216, 216));
    EXPECT_EQ(g->GetCellValue(n - 1, 2), wxString::Format("%d", n));
    EXPECT_EQ(g->GetCellValue(3, 11), u8("１"));
    EXPECT_EQ(g->GetColSize(22), 0);

    struct Case {
        const char* what;
        const char* margins;  // of horse 5
        const char* other;    // of horse 6
        int k;
    };
    const Case cases[] = {
        {"first codes only", "1        ", "2        ", 1},
        {"a second code", "1  1  ", "2        ", 2},
        {"a second and, elsewhere, a third", "1  1      ", "2  2   12", 3},
        {"a third without a second", "1        ", "2      12", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        jvExecute("UPDATE raceuma SET chakusa=? WHERE racecode=? AND umaban=5", {c.margins, race});
        jvExecute("UPDATE raceuma SET chakusa=? WHERE racecode=? AND umaban=6", {c.other, race});
        card->ReloadRaceData();
        EXPECT_EQ(g->GetColSize(11), h->ScaleWidth(46 * c.k));
        // Back from a text mode the column takes back its set width, as far
        // as the margins it holds allow.
        mode(card, 2);
        mode(card, 1);
        EXPECT_GE(g->GetColSize(11), h->ScaleWidth(46));
        EXPECT_LE(g->GetColSize(11), h->ScaleWidth(46 * c.k));
        EXPECT_TRUE(gridTextFaults(*g, 11).empty());
        if (c.k == 1) EXPECT_EQ(g->GetColSize(11), h->ScaleWidth(46));
        card->ReloadRaceData();
    }
}

TEST_F(SeisekiGridTest, TimeDifferenceOnlyOnceTheResultIsFinal)
{
    struct Case {
        const char* stage;
        const char* shown;  // 差 of the second horse (timesa 1)
    };
    const Case cases[] = {{"3", "--"}, {"4", "--"}, {"5", "--"}, {"6", "0.1"}, {"7", "0.1"}};
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->IsBuilt());
    GridSeisekiSenrekiHelper* h = page(card);
    ASSERT_TRUE(h);
    for (const Case& c : cases) {
        jvExecute("UPDATE race SET data_kubun=? WHERE racecode=?", {c.stage, race});
        card->ReloadRaceData();
        EXPECT_EQ(h->GetGrid()->GetCellValue(1, 10), c.shown) << c.stage;
        // A runner without a time shows "--" at every stage.
        EXPECT_EQ(h->GetGrid()->GetCellValue(world->fixtureRunners - 1, 10), "--") << c.stage;
    }
}

TEST_F(SeisekiGridTest, CommentColumnsGrowToTheirLongestText)
{
    const std::string longText(300, 'W');
    vuxExecute("UPDATE OR INSERT INTO vux_comment(racecode,umaban,comment) VALUES(?,?,?) MATCHING(racecode,umaban)",
               race, 1, "short");
    vuxExecute("UPDATE OR INSERT INTO vux_comment(racecode,umaban,comment) VALUES(?,?,?) MATCHING(racecode,umaban)",
               race, 2, longText);
    vuxExecute("UPDATE OR INSERT INTO vux_comment(racecode,umaban,memo) VALUES(?,?,?) MATCHING(racecode,umaban)",
               race, 3, "memo");
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->IsBuilt());
    GridSeisekiSenrekiHelper* h = page(card);
    ASSERT_TRUE(h);
    wxGrid* g = h->GetGrid();
    mode(card, 3);
    wxClientDC dc(g->GetGridWindow());
    dc.SetFont(g->GetDefaultCellFont());
    const int longWidth = dc.GetTextExtent(longText).x + 10;
    ASSERT_GT(longWidth, h->ScaleWidth(500));
    EXPECT_EQ(g->GetColSize(23), longWidth);
    EXPECT_EQ(g->GetColSize(5), 0);
    EXPECT_EQ(g->GetCellValue(0, 23), "short");
    EXPECT_EQ(g->GetCellValue(1, 23), wxString(longText));
    EXPECT_TRUE(g->GetCellValue(4, 23).empty());
    mode(card, 4);
    EXPECT_EQ(g->GetColSize(24), h->ScaleWidth(500));
    EXPECT_EQ(g->GetColSize(23), 0);
    EXPECT_EQ(g->GetCellValue(2, 24), "memo");
    // The comment cells are not edited.
    testMessages().clear();
    h->OnCellAction(1, 24);
    EXPECT_TRUE(testMessages().textsAsked.empty());
}

// A comment read that fails shows the database's text and leaves no row
// half filled: the rows it could not finish are emptied whole.
TEST_F(SeisekiGridTest, AFailedCommentReadLeavesNoHalfRow)
{
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->IsBuilt());
    GridSeisekiSenrekiHelper* h = page(card);
    ASSERT_TRUE(h);
    {
        IBPP::Database db = openVuxDb();
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr);
        st->Execute("DROP TABLE vux_comment");
        tr->Commit();
    }
    testMessages().clear();
    mode(card, 3);
    EXPECT_FALSE(testMessages().notices.empty());
    wxGrid* g = h->GetGrid();
    for (int r = 0; r < g->GetNumberRows(); ++r)
        for (int c = 0; c < g->GetNumberCols(); ++c) EXPECT_TRUE(g->GetCellValue(r, c).empty()) << r << "," << c;
    // The results memo mode reads and fills the page again.
    mode(card, 2);
    EXPECT_EQ(g->GetCellValue(0, 0), u8("1着"));
}

TEST_F(SeisekiGridTest, ProfilesSortingAndTheResultsMemo)
{
    std::vector<std::string> opened;
    opener::registerUmaProfile([&](MDIParentEx*, const std::string& code) { opened.push_back(code); });
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && card->IsBuilt());
    GridSeisekiSenrekiHelper* h = page(card);
    ASSERT_TRUE(h);
    wxGrid* g = h->GetGrid();
    const std::string first = ibppGet<std::string>(h->rows.front(), 1);
    for (int m = 1; m <= 4; ++m) {
        mode(card, m);
        opened.clear();
        h->OnCellAction(0, 4);
        EXPECT_EQ(opened, std::vector<std::string>{first}) << m;
    }
    opener::registerUmaProfile({});

    // 人 sorts through the card's win-odds order: by popularity here.
    mode(card, 1);
    ASSERT_TRUE(card->Sorter().SortByColumn(g, 15));
    for (int r = 1; r < g->GetNumberRows(); ++r) {
        long a = 0, b = 0;
        if (!g->GetCellValue(r - 1, 15).ToLong(&a) || !g->GetCellValue(r, 15).ToLong(&b)) continue;
        EXPECT_LE(a, b) << r;
    }

    // The results memo: edited in mode 2, shown after the item comes back.
    mode(card, 2);
    const std::string umacode = ibppGet<std::string>(h->rows.front(), 1);
    testMessages().clear();
    testMessages().texts.push_back(u8("よく伸びた"));
    wxGridEvent dclick(g->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, g, 0, 22);
    g->ProcessWindowEvent(dclick);
    ASSERT_EQ(testMessages().textsAsked.size(), 1u);
    EXPECT_EQ(testMessages().textsAsked[0].caption, u8("成績メモ入力"));
    EXPECT_EQ(testMessages().textsAsked[0].prompt, u8("成績メモを入力してください。"));
    pump();
    EXPECT_EQ(g->GetCellValue(0, 22), u8("よく伸びた"));
    const auto stored = sqlExecute<DbId::User>("SELECT seiseki_memo FROM race_uma_memo WHERE racecode=? AND umacode=?",
                                               race, umacode);
    ASSERT_EQ(stored.size(), 1u);
}

// A column is never narrower than its texts after a switch of the text
// mode or of the card's page and back: the list's columns take back their
// set widths only as far as the texts they still hold allow, in either font.
TEST_F(SeisekiGridTest, NoColumnNarrowerThanItsTextsAfterASwitchAndBack)
{
    struct Switch {
        const char* what;
        int mode;  // the text mode shown in between, or 0
        int page;  // the card's page shown in between, or -1
    };
    const Switch switches[] = {
        {"成績メモ and back", 2, -1},
        {"VUXコメント and back", 3, -1},
        {"VUXメモ and back", 4, -1},
        {"出馬表 and back", 0, kPageStandard},
    };
    for (const long large : {0L, 1L}) {
        SCOPED_TRACE(large);
        ShutsubahyouFrame* card = nullptr;
        GridSeisekiSenrekiHelper* h = reopenedPage(large, card);
        ASSERT_TRUE(h);
        wxGrid* g = h->GetGrid();
        const int filled = g->GetColSize(GridSeisekiSenrekiHelper::kUmaName);
        wxClientDC dc(g->GetGridWindow());
        dc.SetFont(g->GetDefaultCellFont());
        int widestName = 0;
        for (int r = 0; r < g->GetNumberRows(); ++r)
            widestName = std::max(widestName, dc.GetTextExtent(g->GetCellValue(r, GridSeisekiSenrekiHelper::kUmaName)).x);
        // The large font widens the set widths, not the grid's font.
        if (!large) ASSERT_GT(widestName, h->ScaleWidth(92)) << "the world's names must outgrow the set width";
        for (const std::string& fault : textFitFaults(*g, "filled")) ADD_FAILURE() << fault;
        for (const Switch& s : switches) {
            SCOPED_TRACE(s.what);
            if (s.mode) mode(card, s.mode);
            for (const std::string& fault : textFitFaults(*g, "between")) ADD_FAILURE() << fault;
            if (s.page >= 0) {
                card->Notebook()->SetSelection(static_cast<size_t>(s.page));
                pump();
                page(card);
            }
            if (s.mode) mode(card, 1);
            EXPECT_GE(g->GetColSize(GridSeisekiSenrekiHelper::kUmaName), filled);
            EXPECT_GT(g->GetColSize(GridSeisekiSenrekiHelper::kUmaName), widestName);
            for (const std::string& fault : textFitFaults(*g, "back")) ADD_FAILURE() << fault;
        }
    }
    setUserSettingLong("FontDenma", 0);
}

// In the large font the rows are taller than a line of the cells' font: the
// names, jockeys and trainers (no alignment of their own) stand in the
// middle of their rows as the centred texts beside them do.
TEST_F(SeisekiGridTest, TextsWithoutAnAlignmentOfTheirOwnStandInTheMiddleOfTheRow)
{
    ShutsubahyouFrame* card = nullptr;
    GridSeisekiSenrekiHelper* h = reopenedPage(1, card);
    ASSERT_TRUE(h);
    wxGrid* g = h->GetGrid();
    ASSERT_GE(g->GetRowSize(0), g->GetCharHeight() + 6) << "rows no taller than a line: nothing to see";
    const wxImage image = renderGridCells(*g);
    for (int r = 0; r < g->GetNumberRows(); ++r) {
        const int centred = inkOffCentre(*g, image, r, 6);  // 性齢
        for (const int col : {+GridSeisekiSenrekiHelper::kUmaName, +GridSeisekiSenrekiHelper::kJockey,
                              +GridSeisekiSenrekiHelper::kTrainer}) {
            int h = wxALIGN_LEFT, v = wxALIGN_TOP;
            g->GetCellAlignment(r, col, &h, &v);
            EXPECT_EQ(v, wxALIGN_CENTRE) << "row " << r << " col " << col;
            EXPECT_NEAR(inkOffCentre(*g, image, r, col), centred, 1) << "row " << r << " col " << col;
        }
    }
    setUserSettingLong("FontDenma", 0);
}

TEST_F(SeisekiGridTest, ScreenshotResults)
{
    ShutsubahyouFrame* card = open(race);
    ASSERT_TRUE(card && page(card));
    shot("results_mode1.png");
}

TEST_F(SeisekiGridTest, ScreenshotResultsMemo)
{
    ShutsubahyouFrame* card = open(race);
    GridSeisekiSenrekiHelper* h = card ? page(card) : nullptr;
    ASSERT_TRUE(h);
    sqlSubmit("UPDATE OR INSERT INTO race_uma_memo(racecode,umacode,seiseki_memo) VALUES(?,?,?)", race,
              ibppGet<std::string>(h->rows.front(), 1), std::string("直線で不利、次走注意"));
    mode(card, 2);
    shot("results_mode2.png");
}

}  // namespace


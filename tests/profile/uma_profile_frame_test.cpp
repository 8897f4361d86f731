// The horse profile window over the fixture horse: opening (once per horse,
// unknown horses, failed reads), its header, its three pages, sorting, the
// cell actions and tools, ランク取得, the memo and the check-list colour.
#include "uma_profile_frame.h"
#include "uma_profile_world.h"

#include "dbaccess.h"
#include "grid_render.h"
#include "header_fit.h"
#include "idx_tables.h"
#include "jv_test_support.h"
#include "layout_check.h"
#include "memo_edit.h"
#include "openers.h"
#include "screenshot.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"
#include "window_test.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdlib>

namespace {

class UmaProfileFrameTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        world = &umaProfileWorld();
        // The function-local static makes startIPCServer run only once per process, while every
        // test still asserts its result. The memo, check-list and track-index tests below depend
        // on items reaching the window.
        static const bool server = startIPCServer();
        ASSERT_TRUE(server);
        // FontUma is reset before the window opens, so each test starts in the normal font even if
        // an earlier test stopped before restoring it.
        setUserSettingLong("FontUma", 0);
        // Emptying uma_memo keeps a memo left by MemoEditsComeBackThroughTheirItem out of every
        // later test's memo label.
        sqlSubmit("DELETE FROM uma_memo");
        // The window opens at a fixed time, 1 January 2019 10:00. The header's age 牡1歳 in the
        // first test depends on that year: the fixture horse, born 2018, is one in 2019.
        ShowMainWindow(wxDateTime(1, wxDateTime::Jan, 2019, 10, 0, 0));
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        // FontUma is restored after the base teardown, because HeaderPositionsOfBothFontSizes, the
        // narrow-window test and the large-font screenshots leave it at 1.
        setUserSettingLong("FontUma", 0);
    }
    UmaProfileFrame* open(const std::string& umacode)
    {
        UmaProfileFrame* frame = openUmaProfile(parent, umacode);
        pumpEvents();
        return frame;
    }
    // The open tests compare this count of main-window tabs before and after an open, to show that
    // a window was or was not added.
    int tabs() const { return static_cast<int>(parent->GetTabs()->GetPageCount()); }
    const UmaProfileWorld* world = nullptr;
};

TEST_F(UmaProfileFrameTest, OpensWithItsHeaderAndThreePages)
{
    UmaProfileFrame* f = open(world->umacode);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetTitle(), u8("競走馬－フィクスチャー"));
    EXPECT_EQ(f->GetName(), "UmaProfile_" + world->umacode);
    // The name is padded with eight ideographic spaces (U+3000), the same text makeUmaHeaderTexts
    // gives in the model test.
    EXPECT_EQ(f->NameLabel()->GetLabel(), u8("フィクスチャー") + wxString(8, wxUniChar(0x3000)));
    // This background is the fixture horse's check-list colour, the value the model test finds in
    // data.checkColour.
    EXPECT_EQ(f->NameLabel()->GetBackgroundColour(), wxColour(255, 160, 0));
    EXPECT_EQ(f->ValueOf("")->GetLabel(), u8("牡1歳 鹿毛 "));
    EXPECT_EQ(f->ValueOf(u8("　総賞金:"))->GetLabel(), u8("123万円"));
    EXPECT_EQ(f->ValueOf(u8("総合着度数:"))->GetLabel(),
              u8(" 1- 2- 3- 0- 0- 4　 勝率: 10.0　連対率: 30.0　３着内率: 60.0"));
    EXPECT_EQ(f->ValueOf(u8("中央着度数:"))->GetLabel(), u8("出走なし"));
    EXPECT_EQ(f->ValueOf(u8("馬主:"))->GetLabel(), u8("馬主＆商事"));  // the ampersand as it is

    wxNotebook* book = f->Notebook();
    ASSERT_EQ(book->GetPageCount(), 3u);
    EXPECT_EQ(book->GetPageText(0) + book->GetPageText(1) + book->GetPageText(2), u8("成績分析調教"));
    EXPECT_EQ(book->GetSelection(), 0);
    // The grid has one history row per world race code and 26 columns. Rows are newest first, so
    // row 0 is the latest race, 21.12.26.
    EXPECT_EQ(f->SenrekiGrid()->GetNumberRows(), static_cast<int>(world->racecodes.size()));
    EXPECT_EQ(f->SenrekiGrid()->GetNumberCols(), 26);
    EXPECT_EQ(f->SenrekiGrid()->GetCellValue(0, 0), "21.12.26");
    // The analysis page holds the 11 aggregation grids that buildAnalysisGrids builds for the
    // history.
    EXPECT_EQ(f->AnalysisHelpers().size(), 11u);
    EXPECT_EQ(f->SlopeGrid()->GetNumberRows(), 3);
    // Row 0 is the newest slope day; its missing lap times show as 計不.
    EXPECT_EQ(f->SlopeGrid()->GetCellValue(0, 4), u8("計不-計不-25.0-12.1"));
    // The notebook starts 15 pixels below the memo line and fills the width.
    const wxRect memo = f->MemoLabel()->GetRect();
    EXPECT_EQ(book->GetPosition().y, f->GetClientAreaOrigin().y + memo.GetBottom() + 15);
    EXPECT_EQ(book->GetSize().x, f->GetClientSize().x);

    // Nothing cut or overlapping.
    for (const std::string& fault : layoutFaults(f->Header())) ADD_FAILURE() << fault;
}

TEST_F(UmaProfileFrameTest, HeaderPositionsOfBothFontSizes)
{
    // The expected pixels are umaHeaderLayout's unscaled values, so they hold only at a DPI scale
    // of 1.
    if (getDpiScale() != 1.0) GTEST_SKIP() << "the positions are those of 96 dpi";
    for (const bool large : {false, true}) {
        setUserSettingLong("FontUma", large ? 1 : 0);
        UmaProfileFrame* f = open(world->umacode);
        ASSERT_TRUE(f);
        // Worked numbers for the normal font: Y1 = N + H + 10 = 28 + 18 + 10 = 56. 収得賞金 then sits
        // two rows lower, at 56 + 2 × (18 + 2) = 96.
        const UmaHeaderLayout L = umaHeaderLayout(large);
        const auto captionAt = [&](const char* caption) {
            return f->ValueOf(u8(caption))->GetPosition().y;
        };
        EXPECT_EQ(f->NameLabel()->GetPosition(), wxPoint(10, 4));
        EXPECT_GE(f->NameLabel()->GetSize().x, L.W);
        EXPECT_GE(f->NameLabel()->GetSize().y, L.N);
        // The profile line goes 8 pixels under the name's designed height: 28 + 8 = 36 in the
        // normal font, 38 + 8 = 46 in the large one.
        EXPECT_EQ(f->ValueOf("")->GetPosition(), wxPoint(10, L.N + 8));
        EXPECT_EQ(captionAt("生年月日:"), L.Y1);
        EXPECT_EQ(captionAt("収得賞金:"), L.Y1 + 2 * (L.H + 2));
        // 調教師 and 父 open their columns at y 4, level with the name. The rows below are multiples
        // of H, e.g. 産地 at 3 × 18 + 12 = 66 in the normal font.
        EXPECT_EQ(captionAt("調教師:"), 4);
        EXPECT_EQ(captionAt("産地:"), 3 * L.H + 12);
        EXPECT_EQ(captionAt("馬名の由来:"), 6 * L.H + 18);
        EXPECT_EQ(captionAt("母母:"), 3 * L.H + 10);
        // The x checks find the caption texts among the header's children by their label, rather
        // than through ValueOf.
        for (wxWindow* w : f->Header()->GetChildren()) {
            const wxString label = w->GetLabel();
            if (label == u8("調教師:") || label == u8("中央着度数:")) {
                EXPECT_EQ(w->GetPosition().x, L.X2);
            }
            if (label == u8("父:")) {
                EXPECT_EQ(w->GetPosition(), wxPoint(L.X3, 4));
            }
        }
        const wxStaticText* yurai = f->ValueOf(u8("馬名の由来:"));
        // B is the last pixel row of the 馬名の由来 value. The memo button sits 10 below it and the
        // memo label 12 below it.
        const int B = yurai->GetPosition().y + yurai->GetSize().y - 1;
        EXPECT_EQ(f->MemoButton()->GetPosition(), wxPoint(10, B + 10));
        EXPECT_EQ(f->MemoLabel()->GetPosition().y, B + 12);
        EXPECT_EQ(f->MemoLabel()->GetSize().x, L.memoWidth);
        // The frame is closed before the next font, because a second open of the same horse would
        // only activate this window instead of building a new one.
        f->Close(true);
        pumpEvents();
    }
}

// In a main window of 800 x 600, and of 640 x 480, the header fits the
// window without a sideways bar in either font: where the designed columns
// are too wide, its blocks go one after the other in lines (the finish
// counts below the trainer's block while they fit there), each text whole,
// none over another, the memo line below them all.
TEST_F(UmaProfileFrameTest, TheHeaderFitsANarrowWindowInEitherFont)
{
    for (const wxSize window : {wxSize(800, 600), wxSize(640, 480)})
        for (const bool large : {false, true}) {
            SCOPED_TRACE(std::to_string(window.x) + (large ? " large" : " normal"));
            // The main window is resized before the frame opens, so the frame lays out its header
            // for that width from the start.
            parent->SetSize(window);
            pumpEvents();
            setUserSettingLong("FontUma", large ? 1 : 0);
            UmaProfileFrame* f = open(world->umacode);
            ASSERT_TRUE(f);
            // expectHeaderFits takes the main window's width as the width the header, memo line
            // and notebook must stay within.
            expectHeaderFits(f, f->Header(), f->MemoButton(), f->MemoLabel(), f->Notebook(), window.x);
            for (const std::string& fault : layoutFaults(f->Header())) ADD_FAILURE() << fault;
            f->Close(true);
            pumpEvents();
        }
}

TEST_F(UmaProfileFrameTest, ASecondOpenActivatesTheWindowWithoutReading)
{
    UmaProfileFrame* f = open(world->umacode);
    ASSERT_TRUE(f);
    const int before = tabs();
    // With the horse's row gone, a read would end in the not-found message.
    jvExecute("UPDATE uma SET umacode='1999109999' WHERE umacode=?", {world->umacode});
    // The same pointer comes back and the tab count is unchanged, so the existing window was
    // activated. The row is renamed back at once so that later tests find the horse.
    EXPECT_EQ(open(world->umacode), f);
    jvExecute("UPDATE uma SET umacode=? WHERE umacode='1999109999'", {world->umacode});
    EXPECT_EQ(tabs(), before);
    // No notice means no read took place, since a read with the row renamed ends in the not-found
    // message.
    EXPECT_TRUE(testMessages().notices.empty());
}

TEST_F(UmaProfileFrameTest, AnUnknownHorseShowsTheMessageAndLeavesNoWindow)
{
    const int before = tabs();
    // A code with no uma row: open returns null after exactly one notice, with the caption
    // "Message".
    EXPECT_EQ(open("1999199999"), nullptr);
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], u8("該当する競走馬データが存在しません"));
    EXPECT_EQ(testMessages().captions[0], "Message");
    EXPECT_EQ(tabs(), before);
    // No window named after the code is left under the main window.
    EXPECT_FALSE(wxWindow::FindWindowByName("UmaProfile_1999199999", parent));
}

TEST_F(UmaProfileFrameTest, AFailedReadShowsTheEngineTextAndLeavesNoWindow)
{
    const int before = tabs();
    dbaccess::closeCachedAttachments();
    jvExecute({"DROP TABLE slope"});
    dbaccess::closeCachedAttachments();
    EXPECT_EQ(open(world->umacode), nullptr);
    // The slope table is recreated before any ASSERT, so the following tests have it even if an
    // assertion below stops this one.
    createFixtureSlope();
    ASSERT_EQ(testMessages().notices.size(), 1u);
    // The notice carries the database engine's own error text. It is checked only for the table
    // name, in lower case.
    EXPECT_NE(testMessages().notices[0].Lower().find("slope"), wxString::npos) << testMessages().notices[0];
    EXPECT_EQ(tabs(), before);
    // Nothing was registered: the horse opens normally afterwards.
    testMessages().clear();
    UmaProfileFrame* f = open(world->umacode);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->SlopeGrid()->GetNumberRows(), 3);
}

TEST_F(UmaProfileFrameTest, EveryHeaderSortsAndSpeedIdxStartsHighest)
{
    // The world horse is used because it has more than five runs, and speed indices to sort by.
    UmaProfileFrame* f = open(world->worldUmacode);
    ASSERT_TRUE(f);
    wxGrid* grid = f->SenrekiGrid();
    GridUmaSenrekiHelper* h = f->SenrekiHelper();
    ASSERT_GT(h->rows.size(), 5u);
    grid->SetFocus();
    pumpEvents();
    // For each of the 26 columns, sorting succeeds, installs a comparer named by the helper's sort
    // key, and leaves no helper row strictly before its predecessor.
    for (int col = 0; col < 26; ++col) {
        EXPECT_TRUE(f->Sorter()->SortByColumn(grid, col)) << col;
        const auto* cmp = dynamic_cast<const GridRowComparer<IBPP::Row>*>(f->Sorter()->GetCurrentComparer());
        ASSERT_TRUE(cmp);
        EXPECT_EQ(cmp->GetName(), h->GetSortKey(col));
        for (size_t i = 1; i < h->rows.size(); ++i) EXPECT_FALSE(cmp->Before(h->rows[i], h->rows[i - 1])) << col;
    }
    // Column 26 is one past the last column, so the sorter refuses it.
    EXPECT_FALSE(f->Sorter()->SortByColumn(grid, 26));

    // Column 16 is first brought to ascending, with a second click if it came out descending. A
    // click on column 0 follows, so the next click on 16 must start again at its default,
    // descending, rather than toggling.
    ASSERT_TRUE(f->Sorter()->SortByColumn(grid, 16));
    if (f->Sorter()->GetCurrentComparer()->descending) {
        ASSERT_TRUE(f->Sorter()->SortByColumn(grid, 16));
    }
    ASSERT_TRUE(f->Sorter()->SortByColumn(grid, 0));
    ASSERT_TRUE(f->Sorter()->SortByColumn(grid, 16));  // a first click on 指数: highest first
    // Each row's speed index is recomputed with calcSenrekiSpeedIdx. The values are checked
    // non-increasing by reading the vector backwards, and the top row must hold a real index, not
    // kNoIdx.
    std::vector<int> speeds;
    for (const IBPP::Row& r : h->rows) {
        SpeedIdxResult idx;
        calcSenrekiSpeedIdx(idx, r);
        speeds.push_back(idx.speedIdx);
    }
    EXPECT_TRUE(std::is_sorted(speeds.rbegin(), speeds.rend()));
    EXPECT_NE(speeds.front(), kNoIdx);
    // The grid shows the rows in their new order.
    EXPECT_EQ(grid->GetCellValue(0, 0), makeUmaSenrekiCells(h->rows[0], {}).text[0]);
}

TEST_F(UmaProfileFrameTest, DoubleClicksAndToolsReachTheOpeners)
{
    std::vector<std::string> calls;
    // Each opener is replaced by a lambda that records its arguments as one line of text. The
    // expected list therefore shows both which window would open and with what.
    opener::registerRaceSelectFrame([&](MDIParentEx* p, const IBPP::Date& d) {
        calls.push_back(std::string(p ? "main " : "none ") + "day " + std::to_string(d.Year()) + "-" +
                        std::to_string(d.Month()) + "-" + std::to_string(d.Day()));
    });
    opener::registerShutsubahyouFrame([&](MDIParentEx*, const std::string& code, int page, bool tokubetsu) {
        calls.push_back("card " + code + " " + std::to_string(page) + (tokubetsu ? " toku" : ""));
    });
    opener::registerJockeyProfile([&](MDIParentEx*, const std::string& code) { calls.push_back("jockey " + code); });
    opener::registerOwnerProfile([&](MDIParentEx*, const std::string& code) { calls.push_back("owner " + code); });
    opener::registerBreederProfile([&](MDIParentEx*, const std::string& code) { calls.push_back("breeder " + code); });
    opener::registerUmaProfile([&](MDIParentEx*, const std::string& code) { calls.push_back("uma " + code); });

    UmaProfileFrame* f = open(world->umacode);
    ASSERT_TRUE(f);
    wxGrid* grid = f->SenrekiGrid();
    // rowOf matches a date prefix against world->racecodes by grid row, relying on the grid
    // keeping that order, which the first test checks.
    const auto rowOf = [&](const std::string& day) {
        for (int r = 0; r < grid->GetNumberRows(); ++r)
            if (world->racecodes[static_cast<size_t>(r)].rfind(day, 0) == 0) return r;
        return -1;
    };
    const auto click = [&](int row, int col) {
        // The handler is called directly with a built double-click event, so no mouse input is
        // involved.
        wxGridEvent event(grid->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, grid, row, col);
        f->OnGridCellDClick(event);
    };
    // For the 2021-01-05 race: column 0 opens race selection for that day, and columns 2 and 3
    // each open its card at page 13 without tokubetsu. Column 9 opens jockey 01001, column 23
    // horse 2017100001, and column 16 records nothing.
    click(rowOf("20210105"), 0);
    click(rowOf("20210105"), 2);
    click(rowOf("20210105"), 3);
    click(rowOf("20210105"), 9);
    click(rowOf("20210105"), 23);
    click(rowOf("20210105"), 16);
    click(rowOf("20210623"), 0);  // a local race: nothing
    click(rowOf("20210910"), 2);  // an overseas race: nothing
    // A double-click on the slope grid reaches the same handler but opens nothing.
    wxGridEvent slope(f->SlopeGrid()->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, f->SlopeGrid(), 0, 0);
    f->OnGridCellDClick(slope);  // nothing
    wxCommandEvent tool;
    // The two tools add the fixture horse's owner, 445566, and breeder, 00112233, at the end of
    // the list.
    f->OnOwnerTool(tool);
    f->OnBreederTool(tool);
    EXPECT_EQ(calls, (std::vector<std::string>{"main day 2021-1-5", "card 202101050511 13", "card 202101050511 13",
                                               "jockey 01001", "uma 2017100001", "owner 445566", "breeder 00112233"}));
}

TEST_F(UmaProfileFrameTest, RanksFillTheirColumnsAndAFailedFetchKeepsThem)
{
    UmaProfileFrame* f = open(world->worldUmacode);
    ASSERT_TRUE(f);
    wxGrid* grid = f->SenrekiGrid();
    // Columns 24 and 25 of each row are joined with a slash, so "/" means both are empty. Before
    // FetchRanks every row reads "/".
    const auto rankTexts = [&] {
        std::vector<wxString> t;
        for (int r = 0; r < grid->GetNumberRows(); ++r) t.push_back(grid->GetCellValue(r, 24) + "/" + grid->GetCellValue(r, 25));
        return t;
    };
    for (const wxString& t : rankTexts()) EXPECT_EQ(t, "/");
    wxCommandEvent tool;
    f->FetchRanks(tool);
    const std::vector<wxString> ranked = rankTexts();
    EXPECT_TRUE(std::any_of(ranked.begin(), ranked.end(), [](const wxString& t) { return t != "/"; }));
    // A rank text in column 24 turns its cell pink (255, 192, 192); an empty one leaves it white.
    for (int r = 0; r < grid->GetNumberRows(); ++r)
        EXPECT_EQ(grid->GetCellBackgroundColour(r, 24),
                  grid->GetCellValue(r, 24).empty() ? *wxWHITE : wxColour(255, 192, 192));
    // The helper keeps one rank entry per history row.
    EXPECT_EQ(f->SenrekiHelper()->Ranks().size(), f->SenrekiHelper()->rows.size());
    EXPECT_TRUE(testMessages().notices.empty());

    // Only the rank pass reads the column: the window stays, its ranks too.
    dbaccess::closeCachedAttachments();
    jvExecute({"ALTER TABLE race DROP karisaku"});
    dbaccess::closeCachedAttachments();
    f->FetchRanks(tool);
    // The column is re-added before any ASSERT, so later tests keep it even if this one stops.
    jvExecute({"ALTER TABLE race ADD karisaku varchar(2)"});
    ASSERT_EQ(testMessages().notices.size(), 1u);
    // The notice holds the engine's error, which names the column. The comparison is upper-cased.
    EXPECT_NE(testMessages().notices[0].Upper().find("KARISAKU"), wxString::npos) << testMessages().notices[0];
    EXPECT_EQ(rankTexts(), ranked);
    EXPECT_EQ(f->GetCursor().IsOk(), wxCursor().IsOk());  // the wait cursor is gone
}

TEST_F(UmaProfileFrameTest, MemoEditsComeBackThroughTheirItem)
{
    UmaProfileFrame* f = open(world->umacode);
    ASSERT_TRUE(f);
    // received collects the items that arrive during the test. Each memo change that is saved must
    // show up as one ("UmaMemo", horse code) item.
    ReceivedItems received;
    wxCommandEvent button;
    // The text queued here is what the memo input asks for and gets on the next EditMemo.
    testMessages().texts.push_back(u8("よく走る"));
    f->EditMemo(button);
    // The label is only checked through waitFor, which allows for the time the change takes to
    // come back as an item.
    ASSERT_TRUE(waitFor([&] { return f->MemoLabel()->GetLabel() == u8("よく走る"); }));
    EXPECT_EQ(f->MemoLabel()->GetToolTipText(), u8("よく走る"));
    ASSERT_EQ(testMessages().textsAsked.size(), 1u);
    EXPECT_EQ(testMessages().textsAsked[0].caption, u8("馬メモ入力"));
    EXPECT_EQ(testMessages().textsAsked[0].prompt, u8("馬メモを入力してください。"));
    ASSERT_EQ(received.items.size(), 1u);
    EXPECT_EQ(received.items[0], std::make_pair(wxString("UmaMemo"), world->umacode));

    // The same text again: nothing written, nothing sent.
    testMessages().texts.push_back(u8("よく走る"));
    f->EditMemo(button);
    pumpEvents();
    EXPECT_EQ(received.items.size(), 1u);

    // Too long: the message, and the first 1200 characters stored.
    testMessages().texts.push_back(wxString(1300, wxUniChar(0x99AC)));
    f->EditMemo(button);
    ASSERT_TRUE(waitFor([&] { return f->MemoLabel()->GetLabel().length() == kMemoMaxLength; }));
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_NE(testMessages().notices[0].find("1200"), wxString::npos);
    EXPECT_EQ(readMemo(umaMemoTarget(world->umacode)).length(), kMemoMaxLength);

    // Emptied: the row goes, the label and its tooltip empty.
    testMessages().texts.push_back(wxString());
    f->EditMemo(button);
    ASSERT_TRUE(waitFor([&] { return f->MemoLabel()->GetLabel().empty(); }));
    EXPECT_TRUE(f->MemoLabel()->GetToolTipText().empty());

    // Another horse's item, or a short one, leaves the label alone.
    sqlSubmit("UPDATE OR INSERT INTO uma_memo(umacode,memo) VALUES(?,?)", world->umacode, std::string("x"));
    // The length argument 10 matches a horse code's length. Another horse's code, or this horse's
    // code with length 9, leaves the label empty. The upper-case UMAMEMO below still reloads, so
    // the item name is matched regardless of case.
    f->OnIPCEvent("umamemo", "1999100002", 10, wxIPC_PRIVATE);
    f->OnIPCEvent("umamemo", world->umacode.data(), 9, wxIPC_PRIVATE);
    EXPECT_TRUE(f->MemoLabel()->GetLabel().empty());
    f->OnIPCEvent("UMAMEMO", world->umacode.data(), 10, wxIPC_PRIVATE);
    EXPECT_EQ(f->MemoLabel()->GetLabel(), "x");
}

TEST_F(UmaProfileFrameTest, ASavedTrackIndexReachesTheHistory)
{
    UmaProfileFrame* f = open(world->worldUmacode);
    ASSERT_TRUE(f);
    wxGrid* grid = f->SenrekiGrid();
    GridUmaSenrekiHelper* h = f->SenrekiHelper();
    int column = -1;
    // The 馬場 column is found by its label rather than a fixed index.
    for (int c = 0; c < grid->GetNumberCols(); ++c)
        if (grid->GetColLabelValue(c) == u8("馬場")) column = c;
    ASSERT_GE(column, 0);
    // The first history row that has a track index is used. The first ten characters of its race
    // code key the track-index record.
    const auto row = std::find_if(h->rows.begin(), h->rows.end(),
                                  [](const IBPP::Row& r) { return senrekiBabaIdx(r) != kNoIdx; });
    ASSERT_NE(row, h->rows.end());
    const int at = static_cast<int>(row - h->rows.begin());
    const std::string day = rowText(*row, senreki_col::kRacecode).substr(0, 10);
    BabaIdxRecord before;
    ASSERT_TRUE(findBabaIdxRecord(day, before));
    BabaIdxRecord saved = before;
    // Turf and dirt are both set to -150, and every race entry to 999, so the cell must read -150
    // whichever surface the run was on.
    saved.siba = saved.dirt = -150;
    saved.race.fill(999);
    putBabaIdxRecord(saved);
    // The BabaIdxCalc item makes the window reread the indices. The original record is written
    // back afterwards for later tests.
    f->OnIPCEvent("BabaIdxCalc", "", 0, wxIPC_PRIVATE);
    EXPECT_EQ(grid->GetCellValue(at, column), "-150");
    putBabaIdxRecord(before);
}

TEST_F(UmaProfileFrameTest, CheckListItemRecoloursTheName)
{
    UmaProfileFrame* f = open(world->umacode);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->NameLabel()->GetBackgroundColour(), wxColour(255, 160, 0));
    // With the check row deleted, another horse's item changes nothing. This horse's item, under
    // any letter case, clears the name to white, and re-inserting the row with the world's
    // check-list id brings the colour back.
    sqlSubmit("DELETE FROM check_uma WHERE umacode=?", world->umacode);
    f->OnIPCEvent("checkuma", "1999100002", 10, wxIPC_PRIVATE);
    EXPECT_EQ(f->NameLabel()->GetBackgroundColour(), wxColour(255, 160, 0));
    f->OnIPCEvent("CheckUma", world->umacode.data(), 10, wxIPC_PRIVATE);
    EXPECT_EQ(f->NameLabel()->GetBackgroundColour(), *wxWHITE);
    sqlSubmit("UPDATE OR INSERT INTO check_uma(umacode,id) VALUES(?,?)", world->umacode, world->checkListId);
    f->OnIPCEvent("checkuma", world->umacode.data(), 10, wxIPC_PRIVATE);
    EXPECT_EQ(f->NameLabel()->GetBackgroundColour(), wxColour(255, 160, 0));
}

TEST_F(UmaProfileFrameTest, AnEmptyHorseHasEmptyPagesAndAJockeyGridOfNoHeight)
{
    UmaProfileFrame* f = open(world->emptyUmacode);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->SenrekiGrid()->GetNumberRows(), 0);
    EXPECT_EQ(f->SlopeGrid()->GetNumberRows(), 0);
    EXPECT_EQ(f->SlopeGrid()->GetNumberCols(), 9);
    // The last analysis helper is the jockey grid. With no runs it has no rows, and its height
    // shrinks to 0.
    const GridSenrekiAggregationHelper* jockeys = f->AnalysisHelpers().back().get();
    EXPECT_EQ(jockeys->GetGrid()->GetNumberRows(), 0);
    EXPECT_EQ(jockeys->GetGrid()->GetSize().y, 0);
    // The turf distance grid still lists its buckets. Row 0's columns 1 to 3 give "---", " 0- 0-
    // 0- 0" and "---": the best index, counts and rate of an empty bucket.
    const GridSenrekiAggregationHelper* turf = f->AnalysisHelpers().front().get();
    EXPECT_EQ(turf->GetGrid()->GetCellValue(0, 1) + turf->GetGrid()->GetCellValue(0, 2) +
                  turf->GetGrid()->GetCellValue(0, 3),
              "--- 0- 0- 0- 0---");
}

}  // namespace

namespace {

// Screenshots of the world horse's pages for a person to look at (run with
// KT_SHOT_DIR set; one capture per process). KT_SHOT_TAG names the run
// ("96", "144"), a "large" test uses the large font.
class UmaProfileShot : public UmaProfileFrameTest {
protected:
    // A test is skipped unless KT_SHOT_DIR is set. The clock (1 June 2024), window size (1260 ×
    // 900) and font are fixed so shots of different runs compare. Ranks are fetched so the rank
    // columns are filled, and events are pumped around a 300 ms sleep so drawing finishes before
    // the save. The file is uma_profile_<name>_<tag>.png, with the tag defaulting to 96.
    void Shoot(int page, bool large, const std::string& name)
    {
        if (!std::getenv("KT_SHOT_DIR")) GTEST_SKIP() << "KT_SHOT_DIR not set";
        setUserSettingLong("FontUma", large ? 1 : 0);
        appclock::set(wxDateTime(1, wxDateTime::Jun, 2024));
        parent->SetSize(wxSize(1260, 900));
        UmaProfileFrame* f = open(world->worldUmacode);
        ASSERT_TRUE(f);
        wxCommandEvent tool;
        f->FetchRanks(tool);
        f->Notebook()->SetSelection(static_cast<size_t>(page));
        for (const std::string& fault : layoutFaults(f->Header())) ADD_FAILURE() << fault;
        pumpEvents(10);
        wxMilliSleep(300);
        pumpEvents(10);
        const char* tag = std::getenv("KT_SHOT_TAG");
        EXPECT_TRUE(saveScreenshot(parent, "uma_profile_" + name + "_" + (tag ? tag : "96") + ".png"));
    }
};

// Page 0 is the history page and page 1 the analysis page, each shot in both fonts.
TEST_F(UmaProfileShot, Seiseki) { Shoot(0, false, "seiseki"); }
TEST_F(UmaProfileShot, Bunseki) { Shoot(1, false, "bunseki"); }
TEST_F(UmaProfileShot, SeisekiLargeFont) { Shoot(0, true, "seiseki_large"); }
TEST_F(UmaProfileShot, BunsekiLargeFont) { Shoot(1, true, "bunseki_large"); }

}  // namespace

// The check-horse list window over the fixture: its tabs, the rows filled as
// they come into view, the coloured names, the commands, the memo edit, the
// check-list menu, the profiles a double click opens and a database error.
// With KT_SHOT_DIR set, the window is saved there as <KT_SHOT_NAME>.png, or in
// the large font as <KT_SHOT_NAME>_large.png with KT_SHOT_LARGE set.
#include "check_uma_fixture.h"
#include "check_uma_list_frame.h"
#include "check_uma_send.h"
#include "dbaccess.h"
#include "grid_render.h"
#include "ipc.h"
#include "ipc_items.h"
#include "memo_edit.h"
#include "openers.h"
#include "screenshot.h"
#include "text_convert.h"
#include "user_setting.h"
#include "window_test.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/notebook.h>
#include <wx/toolbar.h>

namespace {

class CheckUmaListFrameTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        checkuma::setUp();
        static const bool server = startIPCServer();
        ASSERT_TRUE(server);
        ShowMainWindow(wxDateTime(1, wxDateTime::Jun, 2025, 12, 0, 0));
        opener::registerUmaProfile([this](MDIParentEx*, const std::string& code) { opened.push_back("uma " + code); });
        opener::registerTrainerProfile(
            [this](MDIParentEx*, const std::string& code) { opened.push_back("trainer " + code); });
        openCheckUmaListFrame(parent);
        frame = dynamic_cast<CheckUmaListFrame*>(wxWindow::FindWindowByName(kCheckUmaListName, parent));
        ASSERT_TRUE(frame);
        pumpEvents();
        frame->LoadPage(0);  // once laid out: the rows in view at the window's size
    }
    void TearDown() override
    {
        opener::registerUmaProfile({});
        opener::registerTrainerProfile({});
        MainWindowTest::TearDown();
    }
    wxGrid& grid() const { return *frame->Grid(); }
    wxString cell(int row, int col) const { return grid().GetCellValue(row, col); }
    int row(int horse) const
    {
        const auto& entries = frame->Helper()->Entries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].umacode == checkuma::code(horse)) return static_cast<int>(i);
        return -1;
    }
    void tool(int id)
    {
        wxCommandEvent click(wxEVT_TOOL, id);
        frame->ProcessWindowEvent(click);
    }
    static int count(const std::string& sql) { return ibppGet<int>(sqlExecute<DbId::User>(sql).front(), 1); }

    CheckUmaListFrame* frame = nullptr;
    std::vector<std::string> opened;
    ReceivedItems items;
};

TEST_F(CheckUmaListFrameTest, OneTabPerListAndOnlyTheRowsInViewAreRead)
{
    const wxNotebook* book = frame->Notebook();
    ASSERT_EQ(book->GetPageCount(), 4u);
    EXPECT_EQ(book->GetPageText(0), u8("全"));
    EXPECT_EQ(book->GetPageText(1), u8("本命"));
    EXPECT_EQ(book->GetPageText(2), "");
    EXPECT_EQ(book->GetPageText(3), u8("穴"));
    ASSERT_EQ(grid().GetNumberRows(), checkuma::kHorses);
    const auto [first, end] = frame->Helper()->RowsInView();
    EXPECT_EQ(first, 0);
    ASSERT_GT(end, 5);
    ASSERT_LT(end, 100);
    EXPECT_EQ(frame->Helper()->Cache().Reads(), static_cast<size_t>(end));
    EXPECT_NE(cell(end - 1, 0), "");
    EXPECT_EQ(cell(end + 1, 0), "");

    const int r = row(1);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, end);
    const wxString expected[] = {u8(checkuma::nameOf(1)), u8("牡"), "6", u8("関東"), u8("調教師1"), u8("メモ1")};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(cell(r, c), expected[c]) << c;

    // Scrolled down: the new rows are read, the ones read before are not.
    grid().MakeCellVisible(grid().GetNumberRows() - 1, 0);
    frame->Helper()->LoadRows();
    const auto [first2, end2] = frame->Helper()->RowsInView();
    EXPECT_GT(first2, end);
    EXPECT_EQ(end2, checkuma::kHorses);
    EXPECT_EQ(frame->Helper()->Cache().Reads(), static_cast<size_t>(end + end2 - first2));
    EXPECT_NE(cell(first2, 0), "");

    // The second list, without a name of its own.
    frame->Notebook()->SetSelection(2);
    pumpEvents();
    EXPECT_EQ(grid().GetNumberRows(), 84);
    EXPECT_EQ(cell(row(1), 0), u8(checkuma::nameOf(1)));

    // Command 16 again activates the one window.
    openCheckUmaListFrame(parent);
    int windows = 0;
    for (wxWindow* w : parent->GetTabs()->GetChildren()) windows += w->GetName() == kCheckUmaListName;
    EXPECT_LE(windows, 1);
    EXPECT_EQ(wxWindow::FindWindowByName(kCheckUmaListName, parent), frame);
}

TEST_F(CheckUmaListFrameTest, NamesInTheListsColourAndAMenuChoiceRecoloursAtOnce)
{
    const int r = row(1);  // list 2: blue
    const int noRow = row(250);
    ASSERT_GE(noRow, 0);
    grid().Scroll(0, 0);
    const wxImage before = renderGridCells(grid());
    EXPECT_EQ(cellPixel(grid(), before, r, 0), *wxBLUE);
    EXPECT_EQ(cellPixel(grid(), before, row(3), 0), *wxRED);

    // Put on list 5 through the menu as the right click shows it.
    WindowUtil::CheckUmaMenu menu = WindowUtil::BuildCheckUmaMenu(checkuma::code(1), frame->Helper()->MenuCallback(r));
    for (const auto& [id, handler] : menu.handlers)
        if (handler.ListId() == 5) handler.Run();
    EXPECT_EQ(count("SELECT count(*) FROM check_uma WHERE id=5 AND umacode='" + checkuma::code(1) + "'"), 1);
    const wxImage after = renderGridCells(grid());
    EXPECT_EQ(cellPixel(grid(), after, r, 0), wxColour(0x12, 0x34, 0x56));
    // Taken off every list: the grid's own background.
    for (const auto& [id, handler] : menu.handlers)
        if (handler.ListId() == -1) handler.Run();
    EXPECT_EQ(cellPixel(grid(), renderGridCells(grid()), r, 0), grid().GetDefaultCellBackgroundColour());
    EXPECT_EQ(frame->Helper()->Entries()[static_cast<size_t>(r)].listId, -1);
    EXPECT_EQ(grid().GetNumberRows(), checkuma::kHorses);  // stays until the next load

}

// A horse checked on a race card or in another instance, and a memo written
// in a horse's profile, show in the open list at once, where it was
// scrolled to; the list's own menu choice leaves its row until the next load.
TEST_F(CheckUmaListFrameTest, ListsAndMemosChangedElsewhereShowAtOnce)
{
    installCheckUmaSender();  // as the main window does at start
    // What the race card's menu does: no callback, then the item to everyone.
    const auto fromACard = [](int horse, int list) {
        const wxColour colour = list < 0 ? wxColour() : wxColour(0x12, 0x34, 0x56);
        WindowUtil::CheckUmaRightMenuHandler(checkuma::code(horse), list, colour, {}).Run();
    };
    fromACard(1, -1);
    EXPECT_EQ(grid().GetNumberRows(), checkuma::kHorses - 1);
    EXPECT_EQ(row(1), -1);
    fromACard(1, 5);
    ASSERT_GE(row(1), 0);
    EXPECT_EQ(frame->Helper()->Entries()[static_cast<size_t>(row(1))].listId, 5);

    // On the tab of list 5, scrolled down: a horse put on it comes in, the
    // view stays.
    frame->Notebook()->SetSelection(3);
    pumpEvents();
    const int before = grid().GetNumberRows();
    grid().Scroll(0, 10);
    const wxPoint view = grid().GetViewStart();
    ASSERT_GT(view.y, 0);
    fromACard(3, 5);
    EXPECT_EQ(grid().GetNumberRows(), before + 1);
    EXPECT_GE(row(3), 0);
    EXPECT_EQ(grid().GetViewStart(), view);
    const auto [first, end] = frame->Helper()->RowsInView();
    EXPECT_NE(cell(first, GridCheckUmaListHelper::kName), "");

    // A memo written in the horse's profile.
    sqlSubmit("UPDATE OR INSERT INTO uma_memo( umacode , memo ) VALUES( ? , ? )", checkuma::code(1),
              std::string("プロフィールのメモ"));
    const std::string horse = checkuma::code(1);
    ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kUmaMemo, horse.data(), horse.size());
    grid().MakeCellVisible(row(1), 0);
    frame->Helper()->LoadRows();
    EXPECT_EQ(cell(row(1), GridCheckUmaListHelper::kMemo), u8("プロフィールのメモ"));

    // The list's own menu: the row stays, recoloured, until the next load.
    const int r = row(3);
    WindowUtil::CheckUmaMenu menu = WindowUtil::BuildCheckUmaMenu(checkuma::code(3), frame->Helper()->MenuCallback(r));
    for (const auto& [id, handler] : menu.handlers)
        if (handler.ListId() == 1) handler.Run();
    EXPECT_EQ(row(3), r);
    EXPECT_EQ(frame->Helper()->Entries()[static_cast<size_t>(r)].listId, 1);
    setCheckUmaNotifier({});
}

TEST_F(CheckUmaListFrameTest, DoubleClicksOpenTheProfilesAndEditTheMemo)
{
    const int r = row(1);
    frame->Helper()->OnCellAction(r, GridCheckUmaListHelper::kName);
    frame->Helper()->OnCellAction(r, GridCheckUmaListHelper::kTrainer);
    frame->Helper()->OnCellAction(r, GridCheckUmaListHelper::kSex);
    EXPECT_EQ(opened, (std::vector<std::string>{"uma " + checkuma::code(1), "trainer 10001"}));
    // A horse without a uma row: nothing.
    frame->Helper()->OnCellAction(row(250), GridCheckUmaListHelper::kName);
    EXPECT_EQ(opened.size(), 2u);

    const std::string memoOf1 = "SELECT count(*) FROM uma_memo WHERE umacode='" + checkuma::code(1) + "'";
    auto edit = [&](const wxString& text) {
        testMessages().texts.push_back(text);
        frame->Helper()->OnCellAction(r, GridCheckUmaListHelper::kMemo);
    };
    // Unchanged: nothing written, nothing sent.
    edit(u8("メモ1"));
    EXPECT_TRUE(items.items.empty());
    edit(u8("新しいメモ"));
    EXPECT_EQ(cell(r, GridCheckUmaListHelper::kMemo), u8("新しいメモ"));
    ASSERT_EQ(items.items.size(), 1u);
    EXPECT_EQ(items.items[0].first, ipcitem::kUmaMemo);
    EXPECT_EQ(items.items[0].second, checkuma::code(1));
    EXPECT_EQ(readMemo(umaMemoTarget(checkuma::code(1))), u8("新しいメモ"));
    // Too long: cut after the message.
    edit(wxString(1201, wxUniChar(0x3042)));
    ASSERT_FALSE(testMessages().notices.empty());
    EXPECT_EQ(testMessages().notices.back(),
              u8("メモの最大文字数(1200)を超えています。最大文字数を超えている分は保存されませんでした。"));
    EXPECT_EQ(readMemo(umaMemoTarget(checkuma::code(1))).length(), 1200u);
    // Emptied: the row goes.
    edit("");
    EXPECT_EQ(count(memoOf1), 0);
    EXPECT_EQ(cell(r, GridCheckUmaListHelper::kMemo), "");
    // Scrolled away and back, the row shows the memo as it is now.
    grid().MakeCellVisible(grid().GetNumberRows() - 1, 0);
    frame->Helper()->LoadRows();
    grid().Scroll(0, 0);
    frame->Helper()->LoadRows();
    EXPECT_EQ(cell(r, GridCheckUmaListHelper::kMemo), "");
}

TEST_F(CheckUmaListFrameTest, TheClearingCommandsAskThenReloadTheTab)
{
    // No: nothing.
    tool(ID_CheckUmaClearAll);
    EXPECT_EQ(count("SELECT count(*) FROM check_uma"), checkuma::kHorses);
    testMessages().clear();
    testMessages().answers = {true};
    tool(ID_CheckUmaClearMasshou);
    ASSERT_EQ(testMessages().notices.size(), 2u);
    EXPECT_EQ(testMessages().notices[1], u8("24頭の抹消馬をチェック馬から削除しました。"));
    EXPECT_EQ(grid().GetNumberRows(), checkuma::kHorses - checkuma::kRetired);
    testMessages().answers = {true};
    tool(ID_CheckUmaClearMasshou);
    EXPECT_EQ(testMessages().notices.back(), u8("0頭の抹消馬をチェック馬から削除しました。"));

    frame->Notebook()->SetSelection(3);
    pumpEvents();
    testMessages().answers = {true};
    tool(ID_CheckUmaClearTab);
    EXPECT_EQ(count("SELECT count(*) FROM check_uma WHERE id=5"), 0);
    EXPECT_GT(count("SELECT count(*) FROM check_uma"), 0);
    EXPECT_EQ(grid().GetNumberRows(), 0);
    // On "全" the tab's command takes every horse.
    frame->Notebook()->SetSelection(0);
    pumpEvents();
    testMessages().answers = {true};
    tool(ID_CheckUmaClearTab);
    EXPECT_EQ(count("SELECT count(*) FROM check_uma"), 0);
    EXPECT_EQ(grid().GetNumberRows(), 0);
}

TEST_F(CheckUmaListFrameTest, NoTextIsCutInEitherFont)
{
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large);
        setUserSettingLong("FontDenmaSelect", large ? 1 : 0);
        frame->Destroy();
        pumpEvents();
        openCheckUmaListFrame(parent);
        frame = dynamic_cast<CheckUmaListFrame*>(wxWindow::FindWindowByName(kCheckUmaListName, parent));
        ASSERT_TRUE(frame);
        pumpEvents();
        frame->LoadPage(0);
        pumpEvents(5);
        const wxFont font = grid().GetDefaultCellFont();
        EXPECT_EQ(font.GetPointSize(), large ? 12 : 9);
        const auto [first, end] = frame->Helper()->RowsInView();
        for (int r = first; r < end; ++r)
            for (int c = 0; c < GridCheckUmaListHelper::kColumnCount; ++c) {
                int w = 0, h = 0;
                grid().GetTextExtent(cell(r, c), &w, &h, nullptr, nullptr, &font);
                EXPECT_LE(w + 4, grid().GetColSize(c)) << r << " " << c;
                EXPECT_LE(h, grid().GetRowSize(r)) << r;
            }
        for (int c = 0; c < GridCheckUmaListHelper::kColumnCount; ++c) {
            int w = 0, h = 0;
            grid().GetTextExtent(grid().GetColLabelValue(c), &w, &h, nullptr, nullptr, &font);
            EXPECT_LE(w, grid().GetColSize(c)) << c;
        }
        // One shot per process (the screen is read once): KT_SHOT_LARGE picks the font.
        const bool shotLarge = std::getenv("KT_SHOT_LARGE") != nullptr;
        if (std::getenv("KT_SHOT_DIR") && large == shotLarge) {
            for (int i = 0; i < 30; ++i) {
                parent->Update();
                pumpEvents(1);
                wxMilliSleep(20);
            }
            const std::string name = std::getenv("KT_SHOT_NAME") ? std::getenv("KT_SHOT_NAME") : "check_uma_list";
            EXPECT_TRUE(saveScreenshot(parent, name + (large ? "_large" : "") + ".png"));
        }
    }
    setUserSettingLong("FontDenmaSelect", 0);
}

TEST_F(CheckUmaListFrameTest, ADatabaseErrorIsShownAndTheWindowStays)
{
    testMessages().clear();
    resetTestDatabases();  // both database files are gone
    frame->Notebook()->SetSelection(1);
    pumpEvents();
    EXPECT_FALSE(testMessages().notices.empty());
    EXPECT_EQ(grid().GetNumberRows(), 0);
    testMessages().answers = {true};
    tool(ID_CheckUmaClearMasshou);
    EXPECT_EQ(wxWindow::FindWindowByName(kCheckUmaListName, parent), frame);
}

}  // namespace

// The people's windows under a display: the jockey and trainer profiles,
// the owner and breeder profiles and the two lists, opened in a main
// window from the fixture people.
#include "catalog.h"
#include "grid_render.h"
#include "header_fit.h"
#include "ipc_item_log.h"
#include "ipc_items.h"
#include "layout_check.h"
#include "openers.h"
#include "people_world.h"
#include "person_profile.h"
#include "screenshot.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"
#include "window_test.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

namespace {

// The static texts of a window (its header's too) by their label.
wxStaticText* findText(wxWindow* w, const wxString& label)
{
    // Searches depth-first in child order and returns the first static text whose label matches
    // exactly. It descends only into wxScrolledWindow children, since the header is one, so texts
    // inside other containers are not found; nullptr when nothing matches.
    for (wxWindow* c : w->GetChildren()) {
        if (auto* t = dynamic_cast<wxStaticText*>(c); t && t->GetLabelText() == label) return t;
        if (auto* header = dynamic_cast<wxScrolledWindow*>(c))
            if (wxStaticText* t = findText(header, label)) return t;
    }
    return nullptr;
}

// Where a control of the window, or of its header, stands in the client area
// below the toolbar (the header not scrolled).
wxRect clientRect(wxWindow* frame, wxWindow* w)
{
    // The rect starts relative to the control's own parent. Each ancestor below the frame adds its
    // offset, and the frame's client-area origin, moved down by the toolbar, is then taken away.
    // For example, a text at (6, 6) in a header at (0, 40), in a frame whose client origin is (0,
    // 40), gives (6, 46) and then (6, 6).
    wxRect r = w->GetRect();
    for (wxWindow* p = w->GetParent(); p && p != frame; p = p->GetParent()) r.Offset(p->GetPosition());
    r.Offset(-frame->GetClientAreaOrigin());
    return r;
}

// The texts and controls cut by their own box (the header places its texts
// by computed positions, where empty parts of boxes may touch; the notebook
// scrolls its pages, the header scrolls sideways).
std::vector<std::string> clippedControls(wxWindow* w)
{
    // rfind(prefix, 0) == 0 is a prefix test, so faults reported against the notebook or a
    // scrolled window are dropped. Only faults that say a control "is clipped" are kept.
    std::vector<std::string> out;
    for (const std::string& fault : layoutFaults(w))
        if (fault.find("is clipped") != std::string::npos && fault.rfind("wxNotebook", 0) != 0 &&
            fault.rfind("wxScrolledWindow", 0) != 0)
            out.push_back(fault);
    // Recurses into scrolled children, so the header's own texts are checked against the header's
    // boxes.
    for (wxWindow* c : w->GetChildren())
        if (auto* header = dynamic_cast<wxScrolledWindow*>(c))
            for (const std::string& fault : clippedControls(header)) out.push_back(fault);
    return out;
}

// Counts the main window's tabs whose page name matches. Tests use it to prove that a second
// opening reuses the window instead of adding a tab.
int childrenNamed(wxWindow* parent, const wxString& name)
{
    int n = 0;
    for (size_t i = 0; i < dynamic_cast<MDIParentEx*>(parent)->GetTabs()->GetPageCount(); ++i)
        if (dynamic_cast<MDIParentEx*>(parent)->GetTabs()->GetPage(i)->GetName() == name) ++n;
    return n;
}

class PeopleWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        people::peopleWorld();
        // The static runs startIPCServer once per process. Later tests in the same run reuse its
        // first result and never start a second server.
        static bool server = startIPCServer();
        ASSERT_TRUE(server);
        people::resetPeopleMemos();
        // Each test starts in the small font for all three window kinds. A test that wants the
        // large font sets it after SetUp and before opening its window.
        for (const char* key : {"FontJockeyTrainer", "FontOtherWindow", "FontJockeyTrainerList"})
            setUserSettingLong(key, 0);
        ShowMainWindow(wxDateTime(1, wxDateTime::Jun, 2024, 12, 0, 0));
    }
    template <class Frame>
    Frame* Find(const std::string& name)
    {
        // Looks the window up by name under the main window. The cast yields null if a window of
        // that name has another type, which the callers' ASSERT_TRUE then reports.
        return dynamic_cast<Frame*>(wxWindow::FindWindowByName(name, parent));
    }
};

TEST_F(PeopleWindowTest, JockeyProfileShowsHeaderPagesAndMemo)
{
    openJockeyProfile(parent, people::kJockey);
    pumpEvents();
    auto* f = Find<PersonProfileFrame>("JockeyProfile_" + people::kJockey);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetTitle(), u8("騎手－武豊"));
    wxStaticText* name = findText(f, u8("武　豊"));
    ASSERT_TRUE(name);
    EXPECT_EQ(clientRect(f, name).GetPosition(), wxPoint(6, 6));
    EXPECT_TRUE(name->GetFont().GetWeight() == wxFONTWEIGHT_BOLD);
    // The name's pixel height must be about two and a half times the frame font's, within 1.5
    // pixels for rounding.
    EXPECT_NEAR(name->GetFont().GetPixelSize().y, f->GetFont().GetPixelSize().y * 2.5, 1.5);
    for (const char* text : {"2024年 6月 1日", "2010年 4月 1日", "1969年 3月15日", "55歳 現役(15年目)",
                             "     123万円", "      -1万円", "30000000万円", "2024年平地本賞金:", "通算障害付加賞金:"})
        EXPECT_TRUE(findText(f, u8(text))) << text;
    // The affiliation text is built from the code table's entry for "2", so the check follows that
    // table rather than a fixed string.
    const wxString affiliation = u8("所属: ") + wxString(getJVCodeTouzai("2").name1) + u8(" (フリー)");
    EXPECT_TRUE(findText(f, affiliation));

    // Header positions at 96 dpi: the date labels 80 wide at x 6, values 1 right of them.
    const int h = f->GetCharHeight() + 4;
    wxStaticText* dateLabel = findText(f, u8("データ作成日:"));
    ASSERT_TRUE(dateLabel);
    const wxRect n = clientRect(f, name);
    // The date label sits 7 pixels below the name's box, at x 6 with width 80. Its value is
    // expected at 87 = 6 + 80 + 1.
    EXPECT_EQ(clientRect(f, dateLabel), wxRect(6, n.y + n.height + 7, 80, h));
    EXPECT_EQ(clientRect(f, findText(f, u8("2024年 6月 1日"))).x, 87);
    wxStaticText* firstPrize = findText(f, u8("2024年平地本賞金:"));
    // The prize label is 130 wide and on the same row as the date label.
    EXPECT_EQ(clientRect(f, firstPrize).GetSize(), wxSize(130, h));
    EXPECT_EQ(clientRect(f, firstPrize).y, n.y + n.height + 7);

    // The memo label carries the whole memo as its tooltip too.
    EXPECT_EQ(f->MemoLabel()->GetLabelText(), u8(people::kJockeyMemo));
    EXPECT_EQ(f->MemoLabel()->GetToolTipText(), u8(people::kJockeyMemo));
    EXPECT_EQ(f->MemoButton()->GetId(), 401);

    // Three grids side by side from (6, 6), 10 pixels apart.
    const auto grids = f->Grids();
    for (wxGrid* g : grids) ASSERT_TRUE(g);
    EXPECT_EQ(grids[0]->GetPosition(), wxPoint(6, 6));
    // Each grid starts 10 pixels after the previous grid's right edge; GetRight is inclusive.
    for (int i = 1; i < 3; ++i) EXPECT_EQ(grids[i]->GetPosition().x, grids[i - 1]->GetRect().GetRight() + 10);
    EXPECT_EQ(grids[0]->GetColLabelValue(0), u8("2024年"));
    EXPECT_EQ(grids[1]->GetColLabelValue(0), u8("2023年"));
    EXPECT_EQ(grids[2]->GetColLabelValue(0), u8("通算"));
    EXPECT_EQ(grids[0]->GetCellValue(0, 1), "3");
    EXPECT_EQ(grids[0]->GetCellValue(0, 7), "30.0%");
    EXPECT_EQ(grids[0]->GetCellValue(8, 0), u8("東京平地"));
    EXPECT_EQ(grids[0]->GetCellValue(8, 7), "10.0%");
    EXPECT_EQ(grids[0]->GetCellValue(8, 9), "20.0%");
    EXPECT_EQ(grids[0]->GetCellValue(1, 7), "---");
    EXPECT_EQ(grids[0]->GetColSize(1), 50);
    // 529 pixels: six columns of 50, one of 90, three of 46 and 1 more.
    EXPECT_EQ(grids[0]->GetSize().x, 50 * 6 + 90 + 46 * 3 + 1);
    // The cells are rendered to an image so their background colours can be sampled at two cells.
    const wxImage cells = renderGridCells(*grids[0]);
    EXPECT_EQ(cellPixel(*grids[0], cells, 2, 0), wxColour(192, 255, 192));
    EXPECT_EQ(cellPixel(*grids[0], cells, 20, 3), wxColour(192, 192, 255));

    wxNotebook* nb = f->Notebook();
    ASSERT_EQ(nb->GetPageCount(), 2u);
    EXPECT_EQ(nb->GetPageText(0), u8("成績"));
    EXPECT_EQ(nb->GetPageText(1), u8("重賞・初勝利・初騎乗"));
    // No text or control in the frame or its header may be cut by its own box.
    EXPECT_EQ(clippedControls(f), std::vector<std::string>{});

    // A second opening activates the first window.
    openJockeyProfile(parent, people::kJockey);
    pumpEvents();
    EXPECT_EQ(childrenNamed(parent, "JockeyProfile_" + people::kJockey), 1);
    EXPECT_EQ(parent->GetCurrentPage(), f);
}

TEST_F(PeopleWindowTest, RetiredJockeyAndUnknownCodes)
{
    openJockeyProfile(parent, people::kRetiredJockey);
    pumpEvents();
    auto* f = Find<PersonProfileFrame>("JockeyProfile_" + people::kRetiredJockey);
    ASSERT_TRUE(f);
    // A retired jockey's header still shows its prize label, with year 0 in it.
    EXPECT_TRUE(findText(f, u8("抹消")));
    EXPECT_TRUE(findText(f, u8("0年平地本賞金:")));
    // Grids the person has no data for are null. The remaining grid then takes the first grid's
    // position (6, 6).
    EXPECT_FALSE(f->Grids()[0]);
    EXPECT_FALSE(f->Grids()[1]);
    ASSERT_TRUE(f->Grids()[2]);
    EXPECT_EQ(f->Grids()[2]->GetPosition(), wxPoint(6, 6));
    // Opening a known person, even a retired one, posts no notice.
    EXPECT_TRUE(testMessages().notices.empty());

    struct Unknown {
        std::function<void()> open;
        const char* name;
        const char* message;
    };
    const Unknown unknowns[] = {
        {[&] { openJockeyProfile(parent, "99999"); }, "JockeyProfile_99999", "該当する騎手データが存在しません"},
        {[&] { openTrainerProfile(parent, "99999"); }, "TrainerProfile_99999", "該当する調教師データが存在しません"},
        {[&] { openOwnerProfile(parent, "999999"); }, "OwnerProfile_999999", "指定された馬主データが存在しません"},
        {[&] { openBreederProfile(parent, "99999999"); }, "BreederProfile_99999999", "指定された生産者データが存在しません"},
    };
    // Each opener is tried twice with a code missing from the fixture. Every try must post exactly
    // its one notice and leave no window, so a failed first opening must not change the second.
    for (const Unknown& u : unknowns) {
        SCOPED_TRACE(u.name);
        for (int time = 0; time < 2; ++time) {
            // Notices accumulate across calls, so they are cleared before each try.
            testMessages().clear();
            u.open();
            pumpEvents();
            EXPECT_EQ(testMessages().notices, std::vector<wxString>{u8(u.message)});
            EXPECT_FALSE(wxWindow::FindWindowByName(u.name, parent));
        }
    }
}

TEST_F(PeopleWindowTest, TrainerProfileHasNoLicenceAndFollowsItsMemoItemOnly)
{
    openTrainerProfile(parent, people::kTrainer);
    pumpEvents();
    auto* f = Find<PersonProfileFrame>("TrainerProfile_" + people::kTrainer);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetTitle(), u8("調教師－調教一"));
    // The trainer's header must have no licence or affiliation line; the prefix test catches
    // labels with values appended.
    for (wxWindow* c : f->Header()->GetChildren())
        if (auto* t = dynamic_cast<wxStaticText*>(c)) {
            EXPECT_FALSE(t->GetLabelText().StartsWith(u8("騎乗資格"))) << t->GetLabelText();
            EXPECT_FALSE(t->GetLabelText().StartsWith(u8("所属"))) << t->GetLabelText();
        }
    EXPECT_EQ(f->Notebook()->GetPageText(1), u8("最近の重賞勝利"));
    EXPECT_EQ(f->MemoButton()->GetId(), 551);
    // The trainer's memo button has its own id and stands at x 10, unlike the jockey's 401.
    EXPECT_EQ(clientRect(f, f->MemoButton()).x, 10);
    EXPECT_EQ(f->MemoLabel()->GetLabelText(), u8(people::kTrainerMemo));

    f->SetSize(900, 700);
    pumpEvents();
    const wxSize client = f->GetClientSize();
    // After a resize the notebook fills the client width. Its height is the client height less
    // NotebookTop, the toolbar's height and 8.
    EXPECT_EQ(f->Notebook()->GetSize(),
              wxSize(client.x, client.y - f->NotebookTop() - f->GetToolBar()->GetSize().y - 8));

    // Another trainer's item or a jockey's changes nothing; its own reloads.
    sqlSubmit("UPDATE trainer_memo SET memo=? WHERE trainer_code=?", std::string("新しいメモ"), people::kTrainer);
    // The size 5 matches the five characters of each code. An item for another trainer's code, or
    // a jockey item for this code, must leave the label alone.
    f->OnIPCEvent("TrainerMemo", "91002", 5, wxIPC_TEXT);
    f->OnIPCEvent("JockeyMemo", people::kTrainer.data(), 5, wxIPC_TEXT);
    EXPECT_EQ(f->MemoLabel()->GetLabelText(), u8(people::kTrainerMemo));
    // The item name in upper case still reloads, so the name match ignores case while the code
    // must match exactly.
    f->OnIPCEvent("TRAINERMEMO", people::kTrainer.data(), 5, wxIPC_TEXT);
    EXPECT_EQ(f->MemoLabel()->GetLabelText(), u8("新しいメモ"));
}

TEST_F(PeopleWindowTest, JockeyMemoEditGoesThroughTheItemBackToTheWindow)
{
    openJockeyProfile(parent, people::kJockey);
    pumpEvents();
    auto* f = Find<PersonProfileFrame>("JockeyProfile_" + people::kJockey);
    ASSERT_TRUE(f);
    // ItemLog records the IPC items sent while it lives. The queued text is the answer the text
    // prompt will return.
    ItemLog log;
    testMessages().texts.push_back(u8("書き換え"));
    wxCommandEvent click(wxEVT_BUTTON, 401);
    // The click is delivered straight to the button's handler with the button's id, as a real
    // click would be.
    f->MemoButton()->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(testMessages().textsAsked.size(), 1u);
    EXPECT_EQ(testMessages().textsAsked[0].caption, u8("騎手メモ入力"));
    // The prompt asks once and offers the current memo as its default value.
    EXPECT_EQ(testMessages().textsAsked[0].value, u8(people::kJockeyMemo));
    // The label changes only when the sent item comes back, hence the wait instead of an immediate
    // check.
    EXPECT_TRUE(waitFor([&] { return f->MemoLabel()->GetLabelText() == u8("書き換え"); }, 20));
    EXPECT_EQ(log.items, (std::vector<std::pair<wxString, std::string>>{{"JockeyMemo", people::kJockey}}));
}

TEST_F(PeopleWindowTest, LargeFontWidensGridsAndHeaderWidths)
{
    setUserSettingLong("FontJockeyTrainer", 1);
    openJockeyProfile(parent, people::kJockey);
    pumpEvents();
    auto* f = Find<PersonProfileFrame>("JockeyProfile_" + people::kJockey);
    ASSERT_TRUE(f);
    // The large font scales designed sizes by 1.36, truncated: 50 → 68, 90 → 122, 80 × 26 → 108 ×
    // 35.
    EXPECT_EQ(f->Grids()[0]->GetColSize(1), static_cast<int>(50 * 1.36));
    EXPECT_EQ(f->Grids()[0]->GetColSize(0), static_cast<int>(90 * 1.36));
    EXPECT_EQ(f->MemoButton()->GetSize(), wxSize(static_cast<int>(80 * 1.36), static_cast<int>(26 * 1.36)));
    EXPECT_EQ(findText(f, u8("データ作成日:"))->GetSize().x, static_cast<int>(80 * 1.36));
    // The wider boxes must still hold their texts.
    EXPECT_EQ(clippedControls(f), std::vector<std::string>{});
}

// In a main window of 800 x 600, and of 640 x 480, the jockey's and the
// trainer's headers fit the window without a sideways bar: where the designed
// columns are too wide, the name, the licence and affiliation, the dates and
// the two prize columns go one after the other in lines, each text whole
// inside the window, none over another, the memo line below them all and the
// notebook below the header. Lines that would leave the notebook less than a
// quarter of the window (the jockey at 640 x 480 in the large font) give way
// to the designed header with its bar.
TEST_F(PeopleWindowTest, HeadersFitANarrowWindowInEitherFont)
{
    struct Case {
        bool jockey;
        wxSize window;
        bool large;
        bool fits;
    };
    // Only the jockey at 640 x 480 in the large font is expected not to fit and to keep the
    // designed header.
    const Case cases[] = {
        {true, wxSize(800, 600), false, true},  {true, wxSize(800, 600), true, true},
        {true, wxSize(640, 480), false, true},  {true, wxSize(640, 480), true, false},
        {false, wxSize(800, 600), false, true}, {false, wxSize(800, 600), true, true},
        {false, wxSize(640, 480), false, true}, {false, wxSize(640, 480), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.jockey ? "jockey " : "trainer ") + std::to_string(c.window.x)
                     + (c.large ? " large" : " normal"));
        // The main window is sized and the font set before opening, so the profile is laid out for
        // that case from the start.
        parent->SetSize(c.window);
        pumpEvents();
        setUserSettingLong("FontJockeyTrainer", c.large ? 1 : 0);
        const std::string code = c.jockey ? people::kJockey : people::kTrainer;
        if (c.jockey) openJockeyProfile(parent, code);
        else openTrainerProfile(parent, code);
        pumpEvents();
        auto* f = Find<PersonProfileFrame>((c.jockey ? "JockeyProfile_" : "TrainerProfile_") + code);
        ASSERT_TRUE(f);
        if (c.fits) {
            expectHeaderFits(f, f->Header(), f->MemoButton(), f->MemoLabel(), f->Notebook(), c.window.x);
        } else {
            // The header's sizes are known only once it is shown on screen.
            ASSERT_TRUE(waitFor([&] { return f->Header()->IsShownOnScreen(); }, 10));
            pumpEvents();
            // In the designed header the date label stays at its designed x 6.
            EXPECT_EQ(clientRect(f, findText(f, u8("データ作成日:"))).x, 6);
            // A client height smaller than the header's full height means a horizontal scroll bar
            // takes room at the bottom.
            EXPECT_LT(f->Header()->GetClientSize().y, f->Header()->GetSize().y) << "no sideways bar";
        }
        // In every case, fitting or not, the notebook keeps at least a quarter of the client
        // height.
        EXPECT_GE(f->Notebook()->GetSize().y, f->GetClientSize().y / 4);
        EXPECT_EQ(clippedControls(f), std::vector<std::string>{});
        // The frame is closed so the next case builds a new window. Otherwise a second opening
        // would only activate this one with its old size and font.
        f->Close(true);
        pumpEvents();
    }
}

TEST_F(PeopleWindowTest, OwnerAndBreederHeadersAndHorseLists)
{
    setUserSettingLong("FontOtherWindow", 1);
    openBreederProfile(parent, people::kBreeder);
    openOwnerProfile(parent, people::kOwner);
    pumpEvents();
    auto* breeder = Find<OwnerBreederProfileFrame>("BreederProfile_" + people::kBreeder);
    auto* owner = Find<OwnerBreederProfileFrame>("OwnerProfile_" + people::kOwner);
    ASSERT_TRUE(breeder && owner);
    EXPECT_EQ(breeder->GetTitle(), u8("生産者－生産　牧場"));
    EXPECT_EQ(owner->GetTitle(), u8("馬主－馬主　太郎"));
    struct Boxes {
        OwnerBreederProfileFrame* frame;
        int w100, w40, w50;
    };
    // Both frames open after the large font is set. The breeder's boxes are expected at their
    // designed widths 100, 40 and 50. The owner's are expected at the 1.36 scale: 136, 54 (from
    // 54.4) and 68.
    for (const Boxes& b : {Boxes{breeder, 100, 40, 50}, Boxes{owner, 136, 54, 68}}) {
        SCOPED_TRACE(b.frame->GetName());
        wxStaticText* money = findText(b.frame, u8("0万円"));
        ASSERT_TRUE(money);
        // In both frames the money value starts at x 136.
        EXPECT_EQ(clientRect(b.frame, money).x, 136);
        EXPECT_EQ(money->GetSize().x, b.w100);
        EXPECT_TRUE(findText(b.frame, u8("1234万円")));
        wxStaticText* twelve = findText(b.frame, "12");
        ASSERT_TRUE(twelve);
        EXPECT_EQ(twelve->GetSize().x, b.w40);
        wxStaticText* rate = findText(b.frame, "31.6%");
        ASSERT_TRUE(rate);
        EXPECT_EQ(rate->GetSize().x, b.w50);
        EXPECT_TRUE(findText(b.frame, "39.5%") && findText(b.frame, "42.1%"));
        EXPECT_TRUE(findText(b.frame, u8("出走なし")));
        wxStaticText* name = findText(b.frame, b.frame == owner ? u8("馬主　太郎") : u8("生産　牧場"));
        ASSERT_TRUE(name);
        // Both names are at 17 points here; the small font gives 13, as a later test checks.
        EXPECT_EQ(name->GetFont().GetPointSize(), 17);
        wxGrid* grid = b.frame->Grid();
        ASSERT_EQ(grid->GetNumberRows(), 2);
        EXPECT_EQ(grid->GetNumberCols(), 23);
        EXPECT_EQ(grid->GetColSize(0), 163);
        EXPECT_EQ(grid->GetColSize(18), 204);
        // Row 1's column 13 shows its status in red, and row 0 leaves the cell empty.
        EXPECT_EQ(grid->GetCellValue(1, 13), u8("抹消"));
        EXPECT_EQ(grid->GetCellTextColour(1, 13), wxColour(255, 0, 0));
        EXPECT_EQ(grid->GetCellValue(0, 13), "");
        EXPECT_EQ(b.frame->ListLabel()->GetLabelText(), b.frame == owner ? u8("所有馬") : u8("生産馬"));
        b.frame->SetSize(1000, 700);
        pumpEvents();
        const wxSize client = b.frame->GetClientSize();
        EXPECT_EQ(clientRect(b.frame, b.frame->ListLabel()).GetPosition(), wxPoint(6, b.frame->ListTop()));
        // GetBottom is inclusive, so client.y - 1 means the grid reaches the bottom of the client
        // area.
        EXPECT_EQ(clientRect(b.frame, grid).GetBottom(), client.y - 1);
    }
}

// In the large font the rows are taller than a line of the cells' font: the
// owner's and breeder's horse names and trainers and the statistics' line
// names (no alignment of their own) stand in the middle of their rows as the
// centred and right-aligned texts beside them do.
TEST_F(PeopleWindowTest, TextsWithoutAnAlignmentOfTheirOwnStandInTheMiddleOfTheRow)
{
    setUserSettingLong("FontOtherWindow", 1);
    setUserSettingLong("FontJockeyTrainer", 1);
    openOwnerProfile(parent, people::kOwner);
    openBreederProfile(parent, people::kBreeder);
    openJockeyProfile(parent, people::kJockey);
    pumpEvents();
    struct Case {
        const char* name;
        wxGrid* grid;
        int centred;  // a column aligned by the window
        std::vector<int> columns;
    };
    auto* owner = Find<OwnerBreederProfileFrame>("OwnerProfile_" + people::kOwner);
    auto* breeder = Find<OwnerBreederProfileFrame>("BreederProfile_" + people::kBreeder);
    auto* jockey = Find<PersonProfileFrame>("JockeyProfile_" + people::kJockey);
    ASSERT_TRUE(owner && breeder && jockey);
    // Column 1 is the reference: its alignment is set by the window. The listed columns are those
    // with no alignment of their own.
    const Case cases[] = {{"owner", owner->Grid(), 1, {0, 15, 18, 21}},
                          {"breeder", breeder->Grid(), 1, {0, 15, 18, 22}},
                          {"jockey", jockey->Grids()[0], 1, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxGrid* g = c.grid;
        ASSERT_TRUE(g);
        ASSERT_GT(g->GetNumberRows(), 0);
        // If rows were only a line tall, any vertical alignment would look the same and the test
        // would prove nothing.
        ASSERT_GE(g->GetRowSize(0), g->GetCharHeight() + 6) << "rows no taller than a line: nothing to see";
        const wxImage image = renderGridCells(*g);
        for (int r = 0; r < g->GetNumberRows(); ++r) {
            // The ink offset of the reference column in this row is the position every listed
            // column must match.
            const int centred = inkOffCentre(*g, image, r, c.centred);
            for (const int col : c.columns) {
                // Defaults are set before GetCellAlignment so the checks start from known values
                // for both outputs.
                int h = wxALIGN_LEFT, v = wxALIGN_TOP;
                g->GetCellAlignment(r, col, &h, &v);
                EXPECT_EQ(h, wxALIGN_LEFT) << "row " << r << " col " << col;
                EXPECT_EQ(v, wxALIGN_CENTRE) << "row " << r << " col " << col;
                // The text must sit within 1 pixel of the reference's offset from the row's
                // middle.
                EXPECT_NEAR(inkOffCentre(*g, image, r, col), centred, 1) << "row " << r << " col " << col;
            }
        }
    }
}

TEST_F(PeopleWindowTest, OwnerNameIsThirteenPointsWithTheSmallFont)
{
    openOwnerProfile(parent, people::kOwner);
    pumpEvents();
    auto* owner = Find<OwnerBreederProfileFrame>("OwnerProfile_" + people::kOwner);
    ASSERT_TRUE(owner);
    EXPECT_EQ(findText(owner, u8("馬主　太郎"))->GetFont().GetPointSize(), 13);
    openOwnerProfile(parent, people::kOwner);
    // No pumpEvents here: the second opening must find the existing window immediately rather than
    // add a tab.
    EXPECT_EQ(childrenNamed(parent, "OwnerProfile_" + people::kOwner), 1);
}

TEST_F(PeopleWindowTest, JockeyListFiltersSortsEditsMemosAndOpensProfiles)
{
    openJockeyCatalog(parent);
    pumpEvents();
    auto* f = Find<CatalogFrame>("JockeyCatalog");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetTitle(), u8("騎手一覧"));
    // The toolbar opens on 全部, 現役 and 全部.
    ASSERT_TRUE(waitFor([&] { return f->GetToolBar()->GetSize().y > 0; }, 10));
    EXPECT_TRUE(f->GetToolBar()->GetToolState(100) && f->GetToolBar()->GetToolState(113) &&
                f->GetToolBar()->GetToolState(115));
    GridJockeyTrainerCatalogHelper* helper = f->Helper();
    wxGrid* grid = f->Grid();
    // Linear search over the helper's rows by code, giving -1 when absent. Grid rows are taken to
    // follow the helper's row order.
    auto rowOf = [&](const std::string& code) {
        for (size_t i = 0; i < helper->Rows().size(); ++i)
            if (helper->Rows()[i].code == code) return static_cast<int>(i);
        return -1;
    };
    // At opening: active persons only.
    EXPECT_EQ(rowOf(people::kRetiredJockey), -1);
    const int take = rowOf(people::kJockey);
    ASSERT_GE(take, 0);
    EXPECT_EQ(grid->GetCellValue(take, 1), u8("タケ　ユタカ"));
    EXPECT_EQ(grid->GetCellValue(take, 3), u8("55歳"));
    EXPECT_EQ(grid->GetCellValue(take, 4), u8("2024年"));
    EXPECT_EQ(grid->GetCellValue(take, 6), "30.0%");
    // The rate colour depends on the row: this row is blue, the next checked row red, and a third
    // shows "---" as its rate.
    EXPECT_EQ(grid->GetCellTextColour(take, 6), wxColour(0, 0, 255));
    EXPECT_EQ(grid->GetCellValue(take, 9), u8(people::kJockeyMemo));
    const int wo = rowOf(people::kWoJockey);
    EXPECT_EQ(grid->GetCellTextColour(wo, 6), wxColour(255, 0, 0));
    EXPECT_EQ(grid->GetCellValue(rowOf(people::kNJockey), 6), "---");
    // GetCellRenderer returns the renderer with an added reference, so it is released with DecRef.
    EXPECT_TRUE(dynamic_cast<GridJockeyTrainerCatalogHelper::ChakuKaisuuRenderer*>(grid->GetCellRenderer(take, 5)));
    grid->GetCellRenderer(take, 5)->DecRef();

    // A memo changed elsewhere shows after a tool click; 全部 brings the retired.
    sqlSubmit("DELETE FROM jockey_memo");
    // ToggleTool changes the state but sends no event, so the tool event is processed by hand to
    // make the list reload.
    f->GetToolBar()->ToggleTool(112, true);
    wxCommandEvent tool(wxEVT_TOOL, 112);
    f->GetEventHandler()->ProcessEvent(tool);
    EXPECT_GE(rowOf(people::kRetiredJockey), 0);
    // The retired row has "--" in place of an age.
    EXPECT_EQ(grid->GetCellValue(rowOf(people::kRetiredJockey), 3), u8("--歳"));
    EXPECT_EQ(grid->GetCellValue(rowOf(people::kJockey), 9), "");

    // The memo cell edits; the list shows it at once and sends the item.
    ItemLog log;
    testMessages().texts.push_back(u8("一覧から"));
    const int row = rowOf(people::kJockey);
    // Acting on the memo column prompts for the text, takes the queued answer and writes it into
    // the cell at once. The item follows asynchronously, hence the wait.
    helper->OnCellAction(row, GridJockeyTrainerCatalogHelper::kMemoColumn);
    EXPECT_EQ(grid->GetCellValue(row, 9), u8("一覧から"));
    EXPECT_TRUE(waitFor([&] { return !log.items.empty(); }, 20));
    EXPECT_EQ(log.items, (std::vector<std::pair<wxString, std::string>>{{"JockeyMemo", people::kJockey}}));

    // Name and reading open the profile through the opener; other cells nothing.
    std::vector<std::string> opened;
    // The opener is replaced with a recorder so profile openings can be counted without new
    // windows. It is reset afterwards so later tests use the real opener.
    opener::registerJockeyProfile([&](MDIParentEx*, const std::string& code) { opened.push_back(code); });
    // Only two of the nine columns open the profile, so exactly two codes are recorded.
    for (int col = 0; col < 9; ++col) helper->OnCellAction(row, col);
    opener::registerJockeyProfile(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{people::kJockey, people::kJockey}));

    // A second opening activates the list.
    openJockeyCatalog(parent);
    EXPECT_EQ(childrenNamed(parent, "JockeyCatalog"), 1);
}

}  // namespace

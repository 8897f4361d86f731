// Child windows as tabs of the main window: one tab per window name, closing
// the front tab, the tab area, the child's own toolbar.
#include "gui_test.h"
#include "main_frame_fixture.h"
#include "mdi_child.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/toolbar.h>
#include <wx/sizer.h>

namespace {


// Child window under the test's main frame, named by the given string. With withToolBar it gets a
// flat horizontal toolbar with one tool; AChildToolBarSitsAboveTheClientArea checks where that
// toolbar and the client area end up.
class TestChild : public MDIChildEx {
public:
    TestChild(MDIParentEx* parent, const std::string& name, bool withToolBar = false)
        : MDIChildEx(parent, "Test", wxString::FromUTF8(name))
    {
        // Without a toolbar nothing more is set up, so the client area starts at (0, 0) and covers
        // the whole height.
        if (!withToolBar) return;
        auto* tb = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL,
                                 "toolbar");
        // A blank 16×16 bitmap is enough; the toolbar test only needs the bar to be taller than 16
        // pixels.
        tb->AddTool(1, "tool", wxBitmap(16, 16));
        // Realize comes before SetToolBar and LayoutToolBar so the bar already has its real height
        // when the child lays itself out around it.
        tb->Realize();
        SetToolBar(tb);
        LayoutToolBar();
    }
};

// The open-or-activate every opener of a child window does.
TestChild* openTestChild(MDIParentEx* frame, const std::string& name)
{
    // findMDIChildByName also brings a child it finds to the front, as the first test shows. A
    // nullptr return therefore means the open tab was activated and no second one was made.
    if (findMDIChildByName(frame, name)) return nullptr;
    return new TestChild(frame, name);
}

class MdiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // REQUIRE_GUI runs before the frame is made, so no frame is created without a display.
        REQUIRE_GUI();
        frame = newMainFrame();
        // Lets the events queued while the frame was built run before any test reads its state.
        pumpEvents();
    }
    void TearDown() override
    {
        closeMainFrame(frame);
    }
    // Counts the pages of the frame's tab area, one per open child.
    size_t pages() const { return frame->GetTabs()->GetPageCount(); }
    void closeTab()
    {
        // The command goes straight to the frame's handler. Whether Ctrl+W produces it is checked
        // on its own in CtrlWSendsTheCloseTabCommand.
        wxCommandEvent ev(wxEVT_MENU, ID_CloseTab);  // what Ctrl+W sends
        frame->ProcessWindowEvent(ev);
        // Runs whatever the close leaves to the event loop, so the page count read next is final.
        pumpEvents();
    }
    MyFrame* frame = nullptr;
};

TEST_F(MdiTest, OpeningTheSameWindowTwiceGivesOneTab)
{
    // With no child the tab area is hidden and the close button disabled; both change with the
    // first tab.
    EXPECT_FALSE(frame->GetTabs()->IsShown());
    EXPECT_FALSE(frame->GetCloseTabButton()->IsEnabled());

    TestChild* first = openTestChild(frame, "TestChild_1");
    ASSERT_NE(first, nullptr);
    // A second open of the same name gives nullptr and the count stays at 1.
    EXPECT_EQ(openTestChild(frame, "TestChild_1"), nullptr);
    EXPECT_EQ(pages(), 1u);
    EXPECT_TRUE(frame->GetTabs()->IsShown());
    EXPECT_TRUE(frame->GetCloseTabButton()->IsEnabled());

    TestChild* second = openTestChild(frame, "TestChild_2");
    ASSERT_NE(second, nullptr);
    // A newly made child becomes the front page.
    EXPECT_EQ(frame->GetCurrentPage(), second);
    // A second request only brings the open window to the front.
    EXPECT_EQ(openTestChild(frame, "TestChild_1"), nullptr);
    EXPECT_EQ(pages(), 2u);
    EXPECT_EQ(frame->GetCurrentPage(), first);
    EXPECT_TRUE(first->IsActive());
    EXPECT_FALSE(second->IsActive());
}

// Closing takes the current tab, which is the one opened last. After the last tab closes, the tab
// area and the close button return to their empty state.
TEST_F(MdiTest, CloseTabClosesTheFrontTabAndTheLastOneHidesTheTabs)
{
    closeTab();  // nothing open: nothing happens
    EXPECT_EQ(pages(), 0u);

    openTestChild(frame, "TestChild_1");
    TestChild* second = openTestChild(frame, "TestChild_2");
    ASSERT_EQ(frame->GetCurrentPage(), second);
    closeTab();
    EXPECT_EQ(pages(), 1u);
    EXPECT_FALSE(findMDIChildByName(frame, "TestChild_2"));
    EXPECT_TRUE(frame->GetCloseTabButton()->IsEnabled());
    EXPECT_TRUE(frame->GetTabs()->IsShown());

    closeTab();
    EXPECT_EQ(pages(), 0u);
    EXPECT_FALSE(frame->GetCloseTabButton()->IsEnabled());
    EXPECT_FALSE(frame->GetTabs()->IsShown());
}

TEST_F(MdiTest, CtrlWSendsTheCloseTabCommand)
{
    // The frame must have a valid accelerator table; the key event is built by hand with Ctrl held
    // and looked up in it.
    const wxAcceleratorTable* table = frame->GetAcceleratorTable();
    ASSERT_TRUE(table && table->IsOk());
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'W';
    key.SetControlDown(true);
    EXPECT_EQ(table->GetCommand(key), ID_CloseTab);
}

TEST_F(MdiTest, AChildToolBarSitsAboveTheClientArea)
{
    auto* plain = new TestChild(frame, "Plain");
    pumpEvents();
    EXPECT_EQ(plain->GetClientAreaOrigin(), wxPoint(0, 0));
    EXPECT_EQ(plain->GetClientSize().y, plain->GetSize().y);

    // The child gets a toolbar and a panel that fills a vertical sizer, then events run so layout
    // happens.
    auto* child = new TestChild(frame, "WithToolBar", true);
    auto* content = new wxPanel(child);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(content, 1, wxEXPAND);
    child->SetSizer(sizer);
    pumpEvents();
    wxToolBar* tb = child->GetToolBar();
    ASSERT_NE(tb, nullptr);
    const int tbHeight = tb->GetSize().y;
    EXPECT_GT(tbHeight, 16);
    // The client area now starts just below the toolbar.
    EXPECT_EQ(child->GetClientAreaOrigin(), wxPoint(0, tbHeight));

    // At two sizes the toolbar spans the client width at (0, 0) and keeps its height. The client
    // height is the window height minus tbHeight, e.g. 300 − tbHeight for the first size.
    for (const wxSize& size : {wxSize(500, 300), wxSize(640, 420)}) {
        child->SetSize(size);
        pumpEvents();
        EXPECT_EQ(tb->GetSize(), wxSize(child->GetClientSize().x, tbHeight));
        EXPECT_EQ(tb->GetPosition(), wxPoint(0, 0));
        EXPECT_EQ(child->GetClientSize().y, child->GetSize().y - tbHeight);
        // The sizer lays the client area out below the toolbar.
        EXPECT_EQ(content->GetRect(), wxRect(wxPoint(0, tbHeight), child->GetClientSize()));
    }
}

TEST_F(MdiTest, OnlyChildWindowsAreFoundByName)
{
    TestChild* child = openTestChild(frame, "TestChild_1");
    openTestChild(frame, "TestChild_2");
    // Gives a plain control inside a child the name looked up next.
    new wxButton(child, wxID_ANY, "b", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "NotAChild");
    // A control of that name is not a child window: nothing is activated.
    EXPECT_FALSE(findMDIChildByName(frame, "NotAChild"));
    EXPECT_FALSE(findMDIChildByName(frame, "TopLeveApplicationToolBar"));
    EXPECT_FALSE(findMDIChildByName(frame, "NoSuchWindow"));
    // TestChild_2, opened last, stays in front, so no lookup above activated child.
    EXPECT_NE(frame->GetCurrentPage(), child);
}

TEST_F(MdiTest, TheMainWindowIsFoundFromInsideOnly)
{
    TestChild* child = openTestChild(frame, "TestChild_1");
    auto* button = new wxButton(child, wxID_ANY, "b");
    // The lookup climbs from a control inside a child to the main frame. The frame finds itself; a
    // parentless dialog and nullptr give nullptr.
    EXPECT_EQ(findMDIParentFrame(button), frame);
    EXPECT_EQ(findMDIParentFrame(frame), frame);
    wxDialog dialog(nullptr, wxID_ANY, "d");
    EXPECT_EQ(findMDIParentFrame(&dialog), nullptr);
    EXPECT_EQ(findMDIParentFrame(nullptr), nullptr);
}

// Opening and closing children leaves the same menu bar with the same number of menus, and no
// window menu.
TEST_F(MdiTest, ChildrenNeverChangeTheMenuBar)
{
    wxMenuBar* bar = frame->GetMenuBar();
    const size_t menus = bar->GetMenuCount();
    openTestChild(frame, "TestChild_1");
    openTestChild(frame, "TestChild_2");
    closeTab();
    EXPECT_EQ(frame->GetMenuBar(), bar);
    EXPECT_EQ(bar->GetMenuCount(), menus);
    EXPECT_EQ(frame->GetWindowMenu(), nullptr);
    // Only the frame's own installation replaces the bar.
    auto* other = new wxMenuBar;
    // The frame keeps its own bar, so the test still owns other and deletes it.
    frame->SetMenuBar(other);
    EXPECT_EQ(frame->GetMenuBar(), bar);
    delete other;
}

}  // namespace

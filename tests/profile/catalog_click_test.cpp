// The jockey list's tools clicked with the mouse, as the X server delivers a
// real click to the toolkit: a click on the tool already selected reloads the
// list (a memo changed in a profile shows), a click on another tool selects
// it alone in its group, and each group keeps one tool selected.
#include "catalog.h"
#include "dbaccess.h"
#include "people_world.h"
#include "text_convert.h"
#include "user_setting.h"
#include "window_test.h"

#include <map>

#include <wx/toolbar.h>
#include <wx/uiaction.h>

namespace {

class CatalogClickTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        people::peopleWorld();
        people::resetPeopleMemos();
        setUserSettingLong("FontJockeyTrainerList", 0);
        ShowMainWindow(wxDateTime(1, wxDateTime::Jun, 2024, 12, 0, 0));
        openJockeyCatalog(parent);
        frame = dynamic_cast<CatalogFrame*>(wxWindow::FindWindowByName("JockeyCatalog", parent));
        ASSERT_TRUE(frame);
        parent->Raise();
        ASSERT_TRUE(waitFor([&] { return frame->ToolBar()->IsShownOnScreen() && frame->ToolBar()->GetSize().y > 0; }));
        frame->ToolBar()->Bind(wxEVT_TOOL_ENTER, [this](wxCommandEvent& event) { over = event.GetInt(); });
        pumpEvents();
    }
    void TearDown() override
    {
        people::resetPeopleMemos();
        MainWindowTest::TearDown();
    }

    // The middle of every tool on the screen. GTK tells no tool's place: the
    // mouse goes once along the toolbar's middle line and the toolbar says
    // which tool it enters where.
    std::map<int, wxPoint> ToolCentres()
    {
        wxToolBar* bar = frame->ToolBar();
        wxUIActionSimulator mouse;
        const int y = bar->GetClientSize().y / 2;
        std::map<int, std::pair<int, int>> spans;
        for (int x = 0; x < bar->GetClientSize().x; x += 8) {
            mouse.MouseMove(bar->ClientToScreen(wxPoint(x, y)));
            pumpEvents(1);
            if (over < 0) continue;
            auto [span, added] = spans.try_emplace(over, x, x);
            span->second.second = x;
        }
        std::map<int, wxPoint> centres;
        for (const auto& [id, span] : spans)
            centres[id] = bar->ClientToScreen(wxPoint((span.first + span.second) / 2, y));
        return centres;
    }
    // A click of the left button on the tool, through the X server.
    void Click(int id)
    {
        if (centres.empty()) centres = ToolCentres();
        ASSERT_TRUE(centres.count(id)) << "tool " << id << " is not on the toolbar";
        wxUIActionSimulator mouse;
        mouse.MouseMove(centres[id]);
        ASSERT_TRUE(waitFor([&] { return over == id; }, 10)) << "the mouse is not over tool " << id;
        mouse.MouseClick();
        pumpEvents();
    }
    std::string MemoOf(const std::string& code) const
    {
        const auto& rows = frame->Helper()->Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].code == code)
                return std::string(frame->Grid()->GetCellValue(static_cast<int>(i), 9).utf8_str());
        return "(no row)";
    }
    bool Listed(const std::string& code) const { return MemoOf(code) != "(no row)"; }
    // The selected tools, each group's in order.
    std::vector<int> Selected() const
    {
        std::vector<int> on;
        for (int id = CatalogFrame::kFirstTool; id <= CatalogFrame::kLastTool; ++id)
            if (frame->ToolBar()->FindById(id) && frame->ToolBar()->GetToolState(id)) on.push_back(id);
        return on;
    }

    CatalogFrame* frame = nullptr;
    std::map<int, wxPoint> centres;
    int over = -1;  // the tool the mouse is over, as the toolbar says
};

TEST_F(CatalogClickTest, AClickOnTheSelectedToolReloadsTheList)
{
    ASSERT_EQ(Selected(), (std::vector<int>{100, 113, 115}));
    ASSERT_EQ(MemoOf(people::kJockey), people::kJockeyMemo);

    // A memo changed in a profile: the selected 全部 of the kana row reloads.
    sqlSubmit("UPDATE OR INSERT INTO jockey_memo( jockey_code , memo ) VALUES( ? , ? )", people::kJockey,
              std::string("プロフィールから"));
    Click(100);
    EXPECT_TRUE(waitFor([&] { return MemoOf(people::kJockey) == "プロフィールから"; }, 10))
        << MemoOf(people::kJockey);
    EXPECT_EQ(Selected(), (std::vector<int>{100, 113, 115}));

    // Another tool of a group is selected alone; clicked again it stays.
    EXPECT_FALSE(Listed(people::kRetiredJockey));
    Click(112);
    EXPECT_TRUE(waitFor([&] { return Listed(people::kRetiredJockey); }, 10));
    EXPECT_EQ(Selected(), (std::vector<int>{100, 112, 115}));
    sqlSubmit("DELETE FROM jockey_memo");
    Click(112);
    EXPECT_TRUE(waitFor([&] { return MemoOf(people::kJockey).empty(); }, 10)) << MemoOf(people::kJockey);
    EXPECT_EQ(Selected(), (std::vector<int>{100, 112, 115}));
    EXPECT_TRUE(Listed(people::kRetiredJockey));
}

}  // namespace

// The search dialogs after a first search of many rows, at both font sizes
// and on the screen the test runs on (1280x800 and 800x600 under a window
// manager among them): 閉じる and the whole grid stay inside the dialog, the
// dialog inside the screen, and the text box as high as the row's button.
// With KT_SHOT_DIR set, the dialog is saved there as
// <KT_SHOT_NAME, else search_layout>_<case>.png.
#include "layout_check.h"
#include "screenshot.h"
#include "search_font_test.h"

#include <cstdlib>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/textctrl.h>

namespace {

std::string s(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

struct Case {
    const char* name;
    SearchKind kind;
    const char* text;
    int rows;  // at least
    bool large;
};

class SearchLayout : public SearchFontTest<Case> {};

TEST_P(SearchLayout, AFirstSearchOfManyRowsKeepsCloseAndTheWholeGridInside)
{
    auto dialog = OpenShown();
    wxGrid* grid = dialog->GetGrid();
    EXPECT_GE(grid->GetNumberRows(), GetParam().rows);
    wxWindow* panel = wxWindow::FindWindowByName("panel", dialog.get());
    auto* close = dynamic_cast<wxButton*>(panel->FindWindow(wxID_OK));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->GetLabel(), u8("閉じる"));

    const wxRect inside(panel->GetClientSize());
    EXPECT_TRUE(inside.Contains(close->GetRect())) << s(close->GetRect()) << " in " << s(inside);
    EXPECT_TRUE(inside.Contains(grid->GetRect())) << s(grid->GetRect()) << " in " << s(inside);
    EXPECT_LT(grid->GetRect().GetBottom(), close->GetRect().GetTop());
    const wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(screen.Contains(dialog->GetScreenRect())) << s(dialog->GetScreenRect()) << " on " << s(screen);
    // The grid scrolls what it cannot show; every other control is whole.
    for (const std::string& fault : layoutFaults(panel))
        if (fault.rfind("wxGrid", 0) != 0) ADD_FAILURE() << fault;
    // The text box stands as high as the 検索 button beside it.
    wxWindow* button = panel->FindWindow(SearchDialog::kSearchButtonId);
    EXPECT_EQ(dialog->GetTextBox()->GetSize().y, button->GetSize().y);

    if (std::getenv("KT_SHOT_DIR")) {
        const char* name = std::getenv("KT_SHOT_NAME");
        EXPECT_TRUE(saveScreenshot(dialog.get(), std::string(name ? name : "search_layout") + "_" +
                                                     GetParam().name + (GetParam().large ? "_large" : "") + ".png"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Search, SearchLayout,
    ::testing::Values(Case{"race", SearchKind::Race, searchworld::kManyRacesName, 200, false},
                      Case{"race", SearchKind::Race, searchworld::kManyRacesName, 200, true},
                      Case{"horse", SearchKind::Uma, "%", 3, false}, Case{"horse", SearchKind::Uma, "%", 3, true},
                      Case{"jockey", SearchKind::Jockey, "%", 10, false},
                      Case{"jockey", SearchKind::Jockey, "%", 10, true}),
    [](const ::testing::TestParamInfo<Case>& info) {
        return std::string(info.param.name) + (info.param.large ? "Large" : "Small");
    });

}  // namespace

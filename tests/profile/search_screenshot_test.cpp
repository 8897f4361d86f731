// Screenshots of a horse search typed in hiragana and of a race search,
// with the small and the large font (one per test: GTK gives the screen as
// it is only to a process's first capture), checked for clipped controls
// and cut cells. Run under an Xvfb of 96 and of 144 dpi.
#include "grid_text_fit.h"
#include "layout_check.h"
#include "screenshot.h"
#include "search_font_test.h"
#include "ui_style.h"

namespace {

struct Shot {
    const char* name;
    SearchKind kind;
    const char* text;
    bool large;
};

class SearchScreenshot : public SearchFontTest<Shot> {};

TEST_P(SearchScreenshot, OfTheDialogWithRows)
{
    auto dialog = OpenShown();
    EXPECT_GT(dialog->GetGrid()->GetNumberRows(), 0);
    // The grid scrolls what it cannot show (its columns at 144 dpi).
    for (const std::string& fault : layoutFaults(wxWindow::FindWindowByName("panel", dialog.get())))
        if (fault.rfind("wxGrid", 0) != 0) ADD_FAILURE() << fault;
    for (const GridTextFault& f : gridTextFaults(*dialog->GetGrid()))
        ADD_FAILURE() << f.row << "," << f.col << " " << f.text << " lacks " << f.need;
    const std::string dpi = std::to_string(static_cast<int>(getDpiScale() * 96 + 0.5));
    EXPECT_TRUE(saveScreenshot(dialog.get(), std::string(GetParam().name) + "_search_" + dpi + "dpi" +
                                                 (GetParam().large ? "_large" : "") + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Search, SearchScreenshot,
                         ::testing::Values(Shot{"uma", SearchKind::Uma, "けるさーち", false},
                                           Shot{"uma", SearchKind::Uma, "けるさーち", true},
                                           Shot{"race", SearchKind::Race, "ケルサーチ", false},
                                           Shot{"race", SearchKind::Race, "ケルサーチ", true}),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                             return std::string(info.param.name) + (info.param.large ? "Large" : "Small");
                         });

}  // namespace

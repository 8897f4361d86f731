// The joined report of the takeover as its box shows it: every line whole
// on the screen. With KT_SHOT_DIR set, the box is saved there as
// <KT_SHOT_NAME>.png (default migration_report.png).
#include "gui_test.h"
#include "layout_check.h"
#include "predecessor_fixture.h"
#include "screenshot.h"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/stattext.h>
#include <wx/timer.h>

TEST(MigrationReport, TheJoinedReportFitsItsBox)
{
    REQUIRE_GUI();
    const wxString text = wxString::FromUTF8(std::string("ユーザーデータの移行時にいくつかのエラーを検出しました。\n\n")
                                             + predecessor::kJoinedReport);
    // The box the message service shows.
    wxGenericMessageDialog box(nullptr, text, "Message", wxOK | wxCENTRE);
    std::vector<std::string> faults;
    bool wholeText = false, onScreen = false, saved = true;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (int i = 0; i < 20; ++i) {
            box.Update();
            wxYield();
            wxMilliSleep(20);
        }
        faults = layoutFaults(&box);
        onScreen = wxDisplay(0u).GetGeometry().Contains(box.GetScreenRect());
        // Each line of the report stands on a text of its own, unwrapped.
        wxString shown;
        for (wxWindow* w : box.GetChildren())
            if (auto* t = dynamic_cast<wxStaticText*>(w)) shown += t->GetLabel() + "\n";
        wholeText = shown.Contains(wxString::FromUTF8("予想印: 4個の印設定(1個は移行に失敗)、3レース中 2レースの印移行に成功、"
                                                      "1レースの印移行に失敗しました。"));
        if (std::getenv("KT_SHOT_DIR")) {
            const char* name = std::getenv("KT_SHOT_NAME");
            saved = saveScreenshot(&box, std::string(name ? name : "migration_report") + ".png");
        }
        box.EndModal(wxID_OK);
    });
    timer.StartOnce(300);
    box.ShowModal();
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_TRUE(onScreen);
    EXPECT_TRUE(wholeText);
    EXPECT_TRUE(saved);
}

// The reports of the takeover as their boxes show them: every line whole
// on the screen. With KT_SHOT_DIR set, the boxes are saved there as
// <KT_SHOT_NAME>.png (default migration_report.png), speed_idx_report.png
// and speed_idx_unwritable.png.
#include "folders.h"
#include "gui_test.h"
#include "idx_files.h"
#include "layout_check.h"
#include "migration_model.h"
#include "predecessor_fixture.h"
#include "screenshot.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/stattext.h>
#include <wx/timer.h>

namespace {

// The box the message service shows with `text` keeps to a screen of
// 800 x 600; with KT_SHOT_DIR set it is saved there as `shot`.
void expectBoxFitsASmallScreen(const std::string& text, const char* shot)
{
    struct Box : wxGenericMessageDialog {
        using wxGenericMessageDialog::wxGenericMessageDialog;
        using wxGenericMessageDialog::DoCreateMsgdialog;
    };
    Box box(nullptr, wxString::FromUTF8(text), "Message", wxOK | wxCENTRE);
    box.DoCreateMsgdialog();
    EXPECT_LE(box.GetSize().x, 800) << text;
    EXPECT_LE(box.GetSize().y, 600) << text;
    if (std::getenv("KT_SHOT_DIR")) {
        box.Show();
        pumpEvents();
        waitFor([] { return false; }, 1);
        EXPECT_TRUE(saveScreenshot(&box, shot));
        box.Hide();
    }
}

}  // namespace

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

// The index-file takeover's longest report: four files taken with lines
// their reader skips and less than they replace, three the same, and the
// kept folder; its box keeps to a screen of 800 x 600, OK included.
TEST(MigrationReport, TheLongestIndexFileReportFitsTheScreen)
{
    REQUIRE_GUI();
    namespace fs = std::filesystem;
    fs::remove_all(getDatFolder());
    installIndexFiles(getProgramFolder());
    const std::string folder = makeTempDir("kvro2005");
    const auto put = [&](const char* name, const std::string& bytes) {
        predecessor::writeFile(folder, std::string("DAT/") + name, bytes);
    };
    const auto skipped = [](const std::string& line) {
        std::string lines;
        for (int i = 0; i < 12; ++i) lines += line + "\r\n";
        return lines;
    };
    put("QelKijun.dat",
        "@0520190601\r\n01600013400345\r\n" + skipped("0160001340034513500350135003501350035013500350"));
    put("QelBaba.dat", "2019060805  -5   30 999 999 999 999 999 999 999 999 999 999 999 999\r\n" +
                           skipped("2019060705  -5   30 999 999 999 999 999 999 999 999 999 999 999 99x"));
    put("QelKyori.dat", "120011\r\n" + skipped("16001"));
    put("QelPace.dat", "1400 -3 -1\r\n" + skipped("1600 -4 -2 -1"));
    for (const char* name : {"QelClass.dat", "QelLevel.dat", "QelSlow.dat"})
        put(name, readFile((fs::path(getDatFolder()) / name).string()));
    const SpeedIdxTakeover takeover = migrateSpeedIdxFiles(folder);
    ASSERT_EQ(takeover.replaced.size(), 4u);
    ASSERT_EQ(takeover.identical.size(), 3u);

    expectBoxFitsASmallScreen(takeover.message(), "speed_idx_report.png");
}

// The report of a DAT folder in which nothing can be made (immutable): the
// folder stands once, on a line of its own, and the box keeps to a screen
// of 800 x 600.
TEST(MigrationReport, TheReportOfAnUnwritableDatFolderFitsTheScreen)
{
    REQUIRE_GUI();
    namespace fs = std::filesystem;
    fs::remove_all(getDatFolder());
    installIndexFiles(getProgramFolder());
    const std::string folder = makeTempDir("kvro2005");
    predecessor::writeInstallation(folder);
    SpeedIdxTakeover takeover;
    {
        const Immutable dat(getDatFolder());
        if (!dat.set()) GTEST_SKIP() << "the immutable attribute cannot be set here";
        takeover = migrateSpeedIdxFiles(folder);
    }
    ASSERT_FALSE(takeover.changed()) << takeover.message();
    expectBoxFitsASmallScreen(takeover.message(), "speed_idx_unwritable.png");
}

// The printed card and navigraph as a PDF file, through the page drawing the
// printer uses: page counts and texts read back by poppler's tools; and the
// print preview window with its first page.
#include "navigraph_drawer.h"
#include "print_test_support.h"
#include "screenshot.h"
#include "shutsubahyou_drawer.h"

#include <cstdio>
#include <memory>

#include <wx/app.h>
#include <wx/print.h>

using namespace print_test;

namespace {

// What a poppler tool prints for the file.
std::string popplerOutput(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
    return out;
}

int pdfPages(const std::string& path)
{
    const std::string info = popplerOutput("pdfinfo '" + path + "'");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string pdfText(const std::string& path) { return popplerOutput("pdftotext -enc UTF-8 '" + path + "' -"); }

// The text without blanks, as pdftotext may break or space a title.
std::string squeezed(std::string s)
{
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\n' && c != '\f') out += c;
    return out;
}

}  // namespace

TEST(PrintPdf, CardsAndNavigraphGoToAFileWithTheirPagesAndTexts)
{
    REQUIRE_GUI();
    const SpecialRaces& s = specialRaces();
    clearUserMarks();
    const std::string dir = makeTempDir("pdf");
    struct Case {
        const char* name;
        std::string race;
        bool tokubetsu;
        bool navigraph;
        int pages;
    };
    const Case cases[] = {
        {"card", raceCardWorld().fixtureRace, false, false, 1},
        {"special38", s.byCount.at(38), true, false, 3},
        {"navigraph", raceCardWorld().fixtureRace, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The texts to find: the race's title and its first horse, as the card reads them.
        ShutsubahyouDrawer rows(c.race, c.tokubetsu);
        ASSERT_TRUE(rows.Load());
        const std::string title = ibppGet<std::string>(rows.Rows().race, print_race_col::kHondai);
        const std::string horse = ibppGet<std::string>(rows.Rows().runners.front(), print_runner_col::kUmaname);
        ASSERT_FALSE(title.empty());

        MyPrintout printout;
        if (c.navigraph) {
            auto d = std::make_unique<NavigraphDrawer>(false, true);
            d->racecode = c.race;
            d->Layout(wxSize(1000, 1400));
            printout.AddDrawer(std::move(d));
        } else {
            addCard(printout, c.race, c.tokubetsu);
        }
        const std::string path = dir + "/" + c.name + ".pdf";
        ASSERT_TRUE(writePrintoutPdf(printout, path));
        EXPECT_EQ(pdfPages(path), c.pages);
        const std::string text = squeezed(pdfText(path));
        EXPECT_NE(text.find(squeezed(horse)), std::string::npos) << horse << "\n" << text.substr(0, 400);
        if (!c.navigraph) {
            EXPECT_NE(text.find(squeezed(title)), std::string::npos) << title;
        }
    }
    // A printout without pages writes no file.
    MyPrintout empty;
    EXPECT_FALSE(writePrintoutPdf(empty, dir + "/empty.pdf"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/empty.pdf"));
}

TEST(PrintPdf, ThePreviewWindowShowsTheFirstPage)
{
    REQUIRE_GUI();
    raceCardWorld();
    clearUserMarks();
    auto* shown = new MyPrintout;
    auto* forPrint = new MyPrintout;
    addCard(*shown, raceCardWorld().fixtureRace, false);
    addCard(*forPrint, raceCardWorld().fixtureRace, false);
    auto* preview = new wxPrintPreview(shown, forPrint);
    ASSERT_TRUE(preview->IsOk());
    auto* frame = new wxPreviewFrame(preview, nullptr, wxString::FromUTF8("印刷プレビュー"), wxDefaultPosition,
                                     wxSize(700, 1000));
    frame->Initialize();
    frame->Show();
    for (int i = 0; i < 30; ++i) {
        wxTheApp->Yield(true);
        frame->Update();
        wxMilliSleep(50);
    }
    EXPECT_EQ(preview->GetCurrentPage(), 1);
    EXPECT_EQ(preview->GetMaxPage(), 1);
    EXPECT_TRUE(saveScreenshot(frame, "print_preview.png"));
    frame->Destroy();
    wxTheApp->Yield(true);
}

// The interface font, the screen scale and bitmaps, which need a display.
#include "grid_sort.h"
#include "screen_pixels.h"
#include "screenshot.h"
#include "gui_test.h"
#include "test_support.h"
#include "ui_style.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

TEST(UiStyle, DefaultFontAndScale)
{
    REQUIRE_GUI();
    EXPECT_EQ(createDefaultFont(false).GetPointSize(), 9);
    EXPECT_EQ(createDefaultFont(true).GetPointSize(), 12);
    EXPECT_TRUE(createDefaultFont(false).IsOk());
    // The Japanese face this machine has (IPA Gothic at least).
    EXPECT_FALSE(defaultFontFace().empty());
    EXPECT_EQ(createDefaultFont(false).GetFaceName(), defaultFontFace());
    EXPECT_DOUBLE_EQ(getDpiScale(), 1.0);  // Xvfb's 96 dots per inch
    EXPECT_DOUBLE_EQ(getUiScale(true), 1.36);
}

// Whether "A_B", drawn at `at` in `image` in `font`, shows its underscore:
// a pixel clearly darker than the background below the baseline between A and B.
bool underscoreDrawn(const wxImage& image, wxPoint at, const wxFont& font, const wxColour& background)
{
    wxBitmap probe(1, 1, 24);
    wxMemoryDC dc(probe);
    dc.SetFont(font);
    wxCoord w = 0, h = 0, descent = 0;
    dc.GetTextExtent("A_B", &w, &h, &descent);
    const int from = at.x + dc.GetTextExtent("A").x, to = at.x + dc.GetTextExtent("A_").x;
    for (int y = at.y + h - descent; y < std::min(at.y + h + 2, image.GetHeight()); ++y)
        for (int x = from; x < to; ++x)
            if (image.GetRed(x, y) + 40 < background.Red()) return true;
    return false;
}

// IPAGothic's underscore sits on the very edge of its line box: labels and
// drawn texts of either size still show it.
TEST(UiStyle, UnderscoresAreDrawnInLabelsAndTexts)
{
    REQUIRE_GUI();
    // Drawn, clipped to the text's box as a cell clips.
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "drawn large" : "drawn");
        const wxFont font = createDefaultFont(large);
        wxBitmap bitmap(80, 40, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetFont(font);
            dc.SetTextForeground(*wxBLACK);
            const wxSize box = dc.GetTextExtent("A_B");
            dc.SetClippingRegion(wxPoint(4, 4), box);
            dc.DrawText("A_B", 4, 4);
        }
        EXPECT_TRUE(underscoreDrawn(bitmap.ConvertToImage(), wxPoint(4, 4), font, *wxWHITE));
    }
    // Labels, as the screen shows them.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "A_B");
    auto* panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxStaticText* labels[2];
    for (const bool large : {false, true}) {
        labels[large] = new wxStaticText(panel, wxID_ANY, "A_B");
        labels[large]->SetFont(createDefaultFont(large));
        sizer->Add(labels[large], wxSizerFlags().Border());
    }
    panel->SetSizer(sizer);
    frame->SetClientSize(200, 100);
    frame->Show();
    ASSERT_TRUE(waitFor([&] { return labels[1]->IsShownOnScreen() && labels[1]->GetScreenRect().y >= 0; }, 5));
    pumpEvents(10);
    wxMilliSleep(200);
    pumpEvents(10);
    // Read through the X server as the panel holds it, whatever windows of
    // tests beside this one lie over it.
    const wxImage image = screenPixels(panel);
    ASSERT_TRUE(image.IsOk());
    if (std::getenv("KT_SHOT_DIR")) saveShotFile(wxBitmap(image), "underscore_labels.png");
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "label large" : "label");
        const wxPoint at = labels[large]->GetPosition();
        EXPECT_TRUE(underscoreDrawn(image, at, labels[large]->GetFont(), panel->GetBackgroundColour()));
    }
    frame->Destroy();
}

// Run by the test below in a process of its own, whose text GTK draws at the
// scale that KT_DPI_EXPECTED names.
TEST(UiStyle, ScaleChild)
{
    const char* expected = std::getenv("KT_DPI_EXPECTED");
    if (!expected) GTEST_SKIP() << "run by TheScaleIsTheTextsWhateverTheServerSays";
    REQUIRE_GUI();
    const double scale = std::atof(expected);
    EXPECT_DOUBLE_EQ(getDpiScale(), scale);
    EXPECT_DOUBLE_EQ(fontDpiScale(createDefaultFont(true)), scale);
    EXPECT_DOUBLE_EQ(getUiScale(true), scale * kLargeFontScale);
    // A list's column given for 96 dots per inch widens with the text.
    struct List : GridHelper {
        void LoadRows() override {}
    } list;
    EXPECT_EQ(list.ScaleWidth(100), static_cast<int>(100 * scale));
    list.SetLargeFont(true);
    EXPECT_EQ(list.ScaleWidth(100), static_cast<int>(100 * scale * kLargeFontScale));
}

// GTK draws text larger by GDK_DPI_SCALE (as by Xft.dpi), while the server
// still reports 96 dots per inch: the scale is the text's.
TEST(UiStyle, TheScaleIsTheTextsWhateverTheServerSays)
{
    REQUIRE_GUI();
    const struct {
        const char* dpiScale;
        const char* expected;
    } cases[] = {{"1.5", "1.5"}, {"1", "1"}, {"2", "2"}};
    const std::string dir = makeTempDir("dpi");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpiScale);
        const std::string out = dir + "/out.txt", err = dir + "/err.txt";
        const int pid = startProcessToFiles({binPath("gui_tests"), "--gtest_filter=UiStyle.ScaleChild"},
                                            {std::string("GDK_DPI_SCALE=") + c.dpiScale,
                                             std::string("KT_DPI_EXPECTED=") + c.expected},
                                            out, err);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(waitProcess(pid), 0) << readFile(out);
        EXPECT_NE(readFile(out).find("[  PASSED  ] 1 test"), std::string::npos) << readFile(out);
    }
}

TEST(UiStyle, WeatherBitmaps)
{
    REQUIRE_GUI();
    EXPECT_EQ(getTenkouBitmap("6").GetSize(), wxSize(21, 24));
    EXPECT_EQ(getTenkouBitmap("1").GetSize(), wxSize(24, 24));
    for (const char* none : {"0", " 1", ""}) EXPECT_FALSE(getTenkouBitmap(none).IsOk()) << none;
    EXPECT_FALSE(loadResourceBitmap(99999).IsOk());
}

}  // namespace

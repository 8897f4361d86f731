// Labels of every kind the windows make show "J_j.jvd" whole with either
// font: nothing a glyph draws below its line is cut off by the label. Also
// in the Japanese session the program runs in, where the toolkit names the
// installed faces in Japanese.
#include "dialog_layout.h"
#include "font_lookup.h"
#include "gui_test.h"
#include "screen_pixels.h"
#include "screenshot.h"
#include "test_support.h"
#include "ui_style.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

const wxString kText = "J_j.jvd";
// A status that a fallback face may draw in part, as the optimisation's.
const wxString kStatus = wxString::FromUTF8("JRA-VAN用データベースの最適化を行っています...");

// The lowest row of `area` with a pixel darker than `background` (the faint
// edge of a glyph counts), or -1.
int lowestInk(const wxImage& image, const wxRect& area, const wxColour& background)
{
    const wxRect inside = area.Intersect(wxRect(image.GetSize()));
    for (int y = inside.GetBottom(); y >= inside.y; --y)
        for (int x = inside.x; x <= inside.GetRight(); ++x)
            if (image.GetRed(x, y) + 6 < background.Red()) return y;
    return -1;
}

struct LabelKind {
    const char* name;
    // Makes the label in the dialog, whose font is the interface font.
    std::function<wxStaticText*(wxWindow*)> make;
    // What the window does once it is laid out and shown (a changing text).
    std::function<void(wxStaticText*)> shown;
};

// A label in the interface font made bold and larger by `scale`.
std::function<wxStaticText*(wxWindow*)> boldLabel(float scale)
{
    return [scale](wxWindow* p) {
        auto* label = new wxStaticText(p, wxID_ANY, kText);
        label->SetFont(p->GetFont().Scaled(scale).Bold());
        return label;
    };
}

const std::vector<LabelKind>& labelKinds()
{
    static const std::vector<LabelKind> kinds = {
        {"plain", [](wxWindow* p) { return new wxStaticText(p, wxID_ANY, kText); }, nullptr},
        {"bold", boldLabel(1.0f), nullptr},
        // The title lines of pages and profiles.
        {"heading", boldLabel(1.44f), nullptr},
        {"subheading", boldLabel(1.2f), nullptr},
        // A status: made empty, room reserved for its texts, the text set later.
        {"status",
         [](wxWindow* p) {
             auto* label =
                 new wxStaticText(p, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
             reserveLabelWidth(label, {kText + " (12/345)"});
             return label;
         },
         [](wxStaticText* label) { label->SetLabel(kText); }},
        // A status of two lines, reserved before it is shown.
        {"two-line status",
         [](wxWindow* p) {
             auto* label =
                 new wxStaticText(p, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
             reserveLabelWidth(label, {kText + "\n" + kText});
             return label;
         },
         [](wxStaticText* label) { label->SetLabel(kText + "\n" + kText); }},
        // The same in the toolkit's own font, whose Japanese comes from
        // another face than its Latin, as the optimisation window's status.
        {"status in the toolkit's font",
         [](wxWindow* p) {
             auto* label =
                 new wxStaticText(p, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
             label->SetFont(wxNullFont);  // as the optimisation window's
             reserveLabelWidth(label, {kStatus});
             return label;
         },
         [](wxStaticText* label) { label->SetLabel(kStatus); }},
        // The acquisition window's file line: made empty, shortened in the
        // middle, the file's name set later.
        {"file line",
         [](wxWindow* p) {
             auto* label = new wxStaticText(p, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                            wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
             // As wide as the gauges above it.
             label->SetMinSize(wxSize(2 * label->GetTextExtent(kText + " (12/345)").x, -1));
             return label;
         },
         [](wxStaticText* label) { label->SetLabel(kText + " (12/345)"); }},
        // A status broken into lines within the width it was given.
        {"wrapped",
         [](wxWindow* p) {
             auto* label =
                 new wxStaticText(p, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
             // The width the layout gives it: two of the texts.
             label->SetMinSize(wxSize(label->GetTextExtent(kText + " " + kText + " ").x, -1));
             return label;
         },
         [](wxStaticText* label) {
             setWrappedLabel(label, kText + " " + kText + " " + kText + " " + kText + " " + kText);
             EXPECT_GT(label->GetLabel().Freq('\n'), 0);
         }},
    };
    return kinds;
}

// Every kind at either font, each in a window of its own beside the same
// label with room to spare below, laid out and shown as the window does it
// (for the text it is made with), then given the text it changes to: the
// screen shows both down to the same row, and that row lies inside the label.
void expectLabelsShowTheirInk()
{
    for (const bool large : {false, true})
        for (const LabelKind& kind : labelKinds()) {
            SCOPED_TRACE(std::string(kind.name) + (large ? " large" : ""));
            auto* dialog = new wxDialog(nullptr, wxID_ANY, "labels");
            dialog->SetFont(createDefaultFont(large));
            wxStaticText* label = kind.make(dialog);
            wxStaticText* roomy = kind.make(dialog);
            roomy->SetMinSize(wxSize(roomy->GetMinSize().x, roomy->GetBestSize().y + 4 * roomy->GetCharHeight()));
            auto* sizer = new wxBoxSizer(wxHORIZONTAL);
            sizer->Add(label, wxSizerFlags(1).Border(wxALL, 12));
            sizer->Add(roomy, wxSizerFlags(1).Border(wxALL, 12));
            dialog->SetSizerAndFit(sizer);
            // Shown, and once it has drawn itself the text changes.
            bool painted = false;
            dialog->Bind(wxEVT_PAINT, [&painted](wxPaintEvent& event) {
                painted = true;
                event.Skip();
            });
            dialog->Show();
            ASSERT_TRUE(waitFor([&] { return painted; }, 10));
            if (kind.shown) {
                const wxSize before = dialog->GetSize();
                painted = false;
                kind.shown(label);
                kind.shown(roomy);
                // A window that grew for the text draws itself again.
                if (dialog->GetSize() != before) {
                    ASSERT_TRUE(waitFor([&] { return painted; }, 10));
                }
                pumpEvents();
            }
            const wxImage screen = screenPixels(dialog);
            ASSERT_TRUE(screen.IsOk());
            if (std::getenv("KT_SHOT_DIR"))
                saveShotFile(wxBitmap(screen), std::string("label_") + kind.name + (large ? "_large" : "") + ".png");
            const wxColour background(screen.GetRed(1, 1), screen.GetGreen(1, 1), screen.GetBlue(1, 1));
            const wxRect r = label->GetRect(), room = roomy->GetRect();
            const int lowest = lowestInk(screen, r, background);
            const int lowestWithRoom = lowestInk(screen, room, background);
            ASSERT_GE(lowestWithRoom, 0) << "nothing drawn";
            EXPECT_EQ(lowest - r.y, lowestWithRoom - room.y) << "the label cuts off its text's lowest rows";
            EXPECT_LE(lowestWithRoom - room.y, r.height - 1) << "the text draws lower than the label reaches";
            dialog->Destroy();
            pumpEvents();
        }
}

TEST(LabelInk, EveryKindShowsItsTextWholeWithEitherFont)
{
    REQUIRE_GUI();
    expectLabelsShowTheirInk();
}

// The program chooses the Japanese locale before the toolkit starts: the
// same labels in a process started so.
TEST(LabelInk, EveryKindShowsItsTextWholeInTheJapaneseSession)
{
    REQUIRE_GUI();
    std::string output;
    const int status = runProcess({binPath("gui_tests"), "--gtest_filter=LabelInk.JapaneseSession"},
                                  {"LC_ALL=ja_JP.UTF-8", "LANGUAGE=ja", "KT_LABEL_INK_SESSION=ja"}, &output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// Run by the test above.
TEST(LabelInk, JapaneseSession)
{
    if (!std::getenv("KT_LABEL_INK_SESSION")) GTEST_SKIP() << "run by EveryKindShowsItsTextWholeInTheJapaneseSession";
    REQUIRE_GUI();
    // The Japanese face this machine has, whatever name the toolkit lists,
    // for the windows and for the drawings that ask for a Windows face.
    EXPECT_FALSE(defaultFontFace().empty());
    EXPECT_EQ(createDefaultFont(false).GetFaceName(), defaultFontFace());
    EXPECT_FALSE(lookupFontFace(wxString::FromUTF8("ＭＳ ゴシック")).empty());
    expectLabelsShowTheirInk();
}

}  // namespace

// The profile pages reach their whole content: the horse's 分析 page down to
// its lowest grid, analysis grids that end at their last row, the wheel over
// the grids of a page scrolling the page, scroll bars that stay on the
// screen, and the memo box's frame, empty memos included.
#include "memo_box.h"
#include "people_world.h"
#include "person_profile.h"
#include "real_wheel.h"
#include "screenshot.h"
#include "text_convert.h"
#include "uma_profile_frame.h"
#include "uma_profile_world.h"
#include "user_setting.h"
#include "window_test.h"

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <functional>
#include <ostream>

namespace {

const char* const kFontKeys[] = {"FontUma", "FontJockeyTrainer", "FontOtherWindow"};

class ProfileScrollTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        world = &umaProfileWorld();
        people::peopleWorld();
        static const bool server = startIPCServer();
        ASSERT_TRUE(server);
        people::resetPeopleMemos();
        for (const char* key : kFontKeys) setUserSettingLong(key, 0);
        ShowMainWindow(wxDateTime(1, wxDateTime::Jun, 2024, 12, 0, 0));
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        for (const char* key : kFontKeys) setUserSettingLong(key, 0);
        people::resetPeopleMemos();
    }
    UmaProfileFrame* OpenHorse(const std::string& umacode)
    {
        UmaProfileFrame* f = openUmaProfile(parent, umacode);
        pumpEvents();
        return f;
    }
    PersonProfileFrame* OpenPerson(bool jockey, const std::string& code)
    {
        if (jockey) openJockeyProfile(parent, code);
        else openTrainerProfile(parent, code);
        pumpEvents();
        return dynamic_cast<PersonProfileFrame*>(
            wxWindow::FindWindowByName((jockey ? "JockeyProfile_" : "TrainerProfile_") + code, parent));
    }
    // Shows the page of the notebook and waits until the screen has it.
    static void ShowPage(wxNotebook* book, wxWindow* page)
    {
        book->SetSelection(static_cast<size_t>(book->FindPage(page)));
        ASSERT_TRUE(waitFor([&] { return page->IsShownOnScreen() && page->GetClientSize().y > 0; }, 10));
        pumpEvents();
    }
    static wxScrolledWindow* AnalysisPage(UmaProfileFrame* f)
    {
        return dynamic_cast<wxScrolledWindow*>(f->Notebook()->GetPage(1));
    }
    static int Bottom(const wxRect& r) { return r.y + r.height - 1; }
    const UmaProfileWorld* world = nullptr;
};

TEST_F(ProfileScrollTest, TheAnalysisPageScrollsDownToItsLowestGrid)
{
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large font" : "normal font");
        setUserSettingLong("FontUma", large ? 1 : 0);
        UmaProfileFrame* f = OpenHorse(world->manyJockeysUmacode);
        ASSERT_TRUE(f);
        wxScrolledWindow* page = AnalysisPage(f);
        ASSERT_TRUE(page);
        const auto& helpers = f->AnalysisHelpers();
        ASSERT_EQ(helpers.size(), 11u);
        wxGrid* jockeys = helpers.back()->GetGrid();
        ASSERT_EQ(jockeys->GetNumberRows(), 30);
        // Thirty jockeys reach below 負担重量別, the lowest grid of a horse of few.
        const wxRect jockeyRect = jockeys->GetRect();
        EXPECT_GT(Bottom(jockeyRect), Bottom(helpers[6]->GetGrid()->GetRect()));
        int lowest = 0, right = 0;
        for (const auto& h : helpers) {
            lowest = std::max(lowest, Bottom(h->GetGrid()->GetRect()));
            right = std::max(right, h->GetGrid()->GetRect().GetRight());
        }
        // (A virtual size is never less than the page's room.)
        EXPECT_EQ(page->GetVirtualSize().y, lowest + 10);
        EXPECT_GE(page->GetVirtualSize().x, right + 10);

        // Scrolled to its end, the page shows the last 騎手別 row whole.
        ShowPage(f->Notebook(), page);
        page->Scroll(0, 1000);
        pumpEvents();
        const wxPoint shown = page->CalcScrolledPosition(wxPoint(jockeyRect.x, Bottom(jockeyRect)));
        EXPECT_GE(shown.y, 0);
        EXPECT_LT(shown.y, page->GetClientSize().y);
        f->Close(true);
        pumpEvents();
    }
}

TEST_F(ProfileScrollTest, AnalysisGridsEndAtTheirLastRowAndColumn)
{
    for (const std::string* horse : {&world->manyJockeysUmacode, &world->umacode, &world->emptyUmacode}) {
        SCOPED_TRACE(*horse);
        UmaProfileFrame* f = OpenHorse(*horse);
        ASSERT_TRUE(f);
        ShowPage(f->Notebook(), AnalysisPage(f));
        for (const auto& h : f->AnalysisHelpers()) {
            wxGrid* g = h->GetGrid();
            SCOPED_TRACE(g->GetNumberRows() ? g->GetCellValue(0, 0) : wxString("no rows"));
            int width = g->GetRowLabelSize(), height = g->GetColLabelSize();
            for (int c = 0; c < g->GetNumberCols(); ++c) width += g->GetColSize(c);
            for (int r = 0; r < g->GetNumberRows(); ++r) height += g->GetRowSize(r);
            // No blank strip under the last row, no label line past the last column.
            EXPECT_EQ(g->GetSize(), wxSize(width, g->GetNumberRows() ? height : 0));
            // Nothing of its own to scroll: the page does.
            EXPECT_LE(g->GetScrollRange(wxVERTICAL), g->GetScrollThumb(wxVERTICAL));
            EXPECT_LE(g->GetScrollRange(wxHORIZONTAL), g->GetScrollThumb(wxHORIZONTAL));
        }
        f->Close(true);
        pumpEvents();
    }
}

// A grid of a page, and the page it lies on.
struct WheelCase {
    const char* name;
    std::function<wxWindow*(wxWindow*)> open;  // the opened window, from the main window
    std::function<wxScrolledWindow*(wxWindow*)> page;
    std::function<wxGrid*(wxWindow*)> grid;
};

TEST_F(ProfileScrollTest, TheWheelOverAGridScrollsItsPage)
{
    const auto horse = [](wxWindow* w) { return dynamic_cast<UmaProfileFrame*>(w); };
    const auto person = [](wxWindow* w) { return dynamic_cast<PersonProfileFrame*>(w); };
    const auto analysis = [&](wxWindow* w) { return AnalysisPage(horse(w)); };
    const auto seiseki = [&](wxWindow* w) { return person(w)->SeisekiPanel(); };
    const WheelCase cases[] = {
        {"horse 距離別(芝)", [&](wxWindow*) -> wxWindow* { return OpenHorse(world->manyJockeysUmacode); }, analysis,
         [&](wxWindow* w) { return horse(w)->AnalysisHelpers().front()->GetGrid(); }},
        {"horse 騎手別", [&](wxWindow*) -> wxWindow* { return OpenHorse(world->manyJockeysUmacode); }, analysis,
         [&](wxWindow* w) { return horse(w)->AnalysisHelpers().back()->GetGrid(); }},
        {"jockey this year", [&](wxWindow*) -> wxWindow* { return OpenPerson(true, people::kJockey); }, seiseki,
         [&](wxWindow* w) { return person(w)->Grids()[0]; }},
        {"jockey last year", [&](wxWindow*) -> wxWindow* { return OpenPerson(true, people::kJockey); }, seiseki,
         [&](wxWindow* w) { return person(w)->Grids()[1]; }},
        {"trainer career", [&](wxWindow*) -> wxWindow* { return OpenPerson(false, people::kRetiredTrainer); },
         seiseki, [&](wxWindow* w) { return person(w)->Grids()[2]; }},
    };
    // Small enough that every page is taller than its room.
    parent->SetSize(0, 0, 1000, 700);
    pumpEvents();
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        wxWindow* frame = c.open(parent);
        ASSERT_TRUE(frame);
        wxScrolledWindow* page = c.page(frame);
        wxGrid* grid = c.grid(frame);
        ASSERT_TRUE(page && grid);
        ShowPage(dynamic_cast<wxNotebook*>(page->GetParent()), page);
        ASSERT_GT(page->GetVirtualSize().y, page->GetClientSize().y);
        int x = 0, y = 0;
        page->GetViewStart(&x, &y);
        ASSERT_EQ(y, 0);
        // A point of the grid's cells that the page shows.
        wxWindow* cells = grid->GetGridWindow();
        const wxRect shown = wxRect(cells->GetScreenPosition(), cells->GetSize())
                                 .Intersect(wxRect(page->GetScreenPosition(), page->GetClientSize()));
        ASSERT_FALSE(shown.IsEmpty());
        const wxPoint screenPoint = shown.GetTopLeft() + wxPoint(8, 8);
        EXPECT_TRUE(turnWheelUntil(parent, screenPoint, Wheel::Down, [&] { return page->GetViewStart().y > 0; }));
        EXPECT_EQ(page->GetViewStart().x, 0);
        // Back up, the pointer where it was: over the page's cells again.
        const int down = page->GetViewStart().y;
        EXPECT_TRUE(turnWheelUntil(parent, screenPoint, Wheel::Up, [&] { return page->GetViewStart().y < down; }));
        // A sideways turn scrolls the page sideways, where it is wider than its room.
        if (page->GetVirtualSize().x > page->GetClientSize().x)
            EXPECT_TRUE(
                turnWheelUntil(parent, screenPoint, Wheel::Right, [&] { return page->GetViewStart().x > 0; }));
        frame->Close(true);
        pumpEvents();
    }
}

// A page that scrolls: a panel, or a grid of many rows and columns.
struct ScrollView {
    wxWindow* window = nullptr;
    wxSize content;  // what it scrolls over
};

ScrollView viewOf(wxScrolledWindow* page) { return {page, page ? page->GetVirtualSize() : wxSize()}; }

ScrollView viewOf(wxGrid* grid)
{
    wxSize content(grid->GetRowLabelSize(), grid->GetColLabelSize());
    for (int c = 0; c < grid->GetNumberCols(); ++c) content.x += grid->GetColSize(c);
    for (int r = 0; r < grid->GetNumberRows(); ++r) content.y += grid->GetRowSize(r);
    return {grid, content};
}

// A page whose content is larger than its room scrolls, and shows its
// scroll bars: they take room of their own (GTK's overlay bars take none and
// show only while the pointer moves over them).
void expectBarsForContent(const ScrollView& v)
{
    const wxSize room = v.window->GetClientSize(), size = v.window->GetSize();
    ASSERT_TRUE(v.content.y > room.y || v.content.x > room.x) << "the content fits: nothing to see";
    if (v.content.y > room.y) {
        EXPECT_GT(v.window->GetScrollRange(wxVERTICAL), v.window->GetScrollThumb(wxVERTICAL));
        EXPECT_LT(room.x, size.x) << "no vertical bar";
    }
    if (v.content.x > room.x) {
        EXPECT_GT(v.window->GetScrollRange(wxHORIZONTAL), v.window->GetScrollThumb(wxHORIZONTAL));
        EXPECT_LT(room.y, size.y) << "no horizontal bar";
    }
}

TEST_F(ProfileScrollTest, PagesLargerThanTheirRoomShowTheirBars)
{
    struct Opened {
        wxWindow* frame = nullptr;
        std::vector<std::function<ScrollView()>> pages;  // each outgrows a window of 800x600
    };
    struct Case {
        const char* name;
        const char* fontKey;
        std::function<Opened()> open;
    };
    const Case cases[] = {
        {"horse", "FontUma",
         [&] {
             UmaProfileFrame* f = OpenHorse(world->manyJockeysUmacode);
             return Opened{f,
                           {[f] { return viewOf(f->SenrekiGrid()); }, [f] { return viewOf(AnalysisPage(f)); }}};
         }},
        {"jockey", "FontJockeyTrainer",
         [&] {
             PersonProfileFrame* f = OpenPerson(true, people::kJockey);
             return Opened{f, {[f] { return viewOf(f->SeisekiPanel()); }}};
         }},
        {"trainer", "FontJockeyTrainer",
         [&] {
             PersonProfileFrame* f = OpenPerson(false, people::kTrainer);
             return Opened{f, {[f] { return viewOf(f->SeisekiPanel()); }}};
         }},
        {"owner", "FontOtherWindow",
         [&] {
             openOwnerProfile(parent, people::kOwner);
             pumpEvents();
             auto* f = dynamic_cast<OwnerBreederProfileFrame*>(
                 wxWindow::FindWindowByName("OwnerProfile_" + people::kOwner, parent));
             return Opened{f, {[f] { return viewOf(f->Grid()); }}};
         }},
    };
    parent->SetSize(0, 0, 800, 600);
    pumpEvents();
    for (const Case& c : cases)
        for (const bool large : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (large ? " large" : ""));
            setUserSettingLong(c.fontKey, large ? 1 : 0);
            const Opened opened = c.open();
            ASSERT_TRUE(opened.frame);
            for (const auto& pageOf : opened.pages) {
                wxWindow* page = pageOf().window;
                ASSERT_TRUE(page);
                if (auto* book = dynamic_cast<wxNotebook*>(page->GetParent())) ShowPage(book, page);
                ASSERT_TRUE(waitFor([&] { return page->IsShownOnScreen(); }, 10));
                pumpEvents();
                expectBarsForContent(pageOf());
            }
            opened.frame->Close(true);
            pumpEvents();
        }
}

TEST_F(ProfileScrollTest, HeadersScrollSidewaysInANarrowWindow)
{
    struct Case {
        const char* name;
        const char* fontKey;
        std::function<wxWindow*()> open;  // the window
        std::function<wxScrolledWindow*(wxWindow*)> header;
        std::function<wxWindow*(wxWindow*)> notebook;
        std::function<wxWindow*(wxWindow*)> memo;
        int narrow;  // a window narrower than the header can be made
    };
    const auto horse = [](wxWindow* w) { return dynamic_cast<UmaProfileFrame*>(w); };
    const auto person = [](wxWindow* w) { return dynamic_cast<PersonProfileFrame*>(w); };
    const Case cases[] = {
        {"horse", "FontUma", [&]() -> wxWindow* { return OpenHorse(world->umacode); },
         [&](wxWindow* w) { return horse(w)->Header(); }, [&](wxWindow* w) { return horse(w)->Notebook(); },
         [&](wxWindow* w) { return horse(w)->MemoLabel(); }, 480},
        {"jockey", "FontJockeyTrainer", [&]() -> wxWindow* { return OpenPerson(true, people::kJockey); },
         [&](wxWindow* w) { return person(w)->Header(); }, [&](wxWindow* w) { return person(w)->Notebook(); },
         [&](wxWindow* w) { return person(w)->MemoLabel(); }, 240},
        {"trainer", "FontJockeyTrainer", [&]() -> wxWindow* { return OpenPerson(false, people::kTrainer); },
         [&](wxWindow* w) { return person(w)->Header(); }, [&](wxWindow* w) { return person(w)->Notebook(); },
         [&](wxWindow* w) { return person(w)->MemoLabel(); }, 240},
    };
    // In a window as wide as 1280 dots, the memo box ends at the window's
    // edge instead of running past it: no bar under the header.
    parent->SetSize(0, 0, 1280, 800);
    pumpEvents();
    for (const Case& c : cases)
        for (const bool large : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + " at 1280" + (large ? " large" : ""));
            setUserSettingLong(c.fontKey, large ? 1 : 0);
            wxWindow* frame = c.open();
            ASSERT_TRUE(frame);
            wxScrolledWindow* header = c.header(frame);
            ASSERT_TRUE(waitFor([&] { return header->IsShownOnScreen() && header->GetClientSize().y > 0; }, 10));
            pumpEvents();
            EXPECT_EQ(header->GetClientSize(), header->GetSize());
            EXPECT_LT(c.memo(frame)->GetRect().GetRight(), header->GetClientSize().x);
            frame->Close(true);
            pumpEvents();
        }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // (The headers wrap their blocks to fit a window of 800.)
        parent->SetSize(0, 0, c.narrow, 600);
        pumpEvents();
        setUserSettingLong(c.fontKey, 1);
        wxWindow* frame = c.open();
        ASSERT_TRUE(frame);
        wxScrolledWindow* header = c.header(frame);
        ASSERT_TRUE(waitFor([&] { return header->IsShownOnScreen() && header->GetClientSize().y > 0; }, 10));
        // What the header shows: a text of a fixed box as far as its text
        // reaches (at least, when it is right-aligned).
        wxSize content;
        for (wxWindow* child : header->GetChildren()) {
            const wxRect r = child->GetRect();
            auto* text = dynamic_cast<wxStaticTextBase*>(child);
            const int ink = text ? child->GetTextExtent(text->GetLabelText()).x : r.width;
            content.IncTo(wxSize(r.x + std::min(r.width, ink), r.y + r.height));
        }
        ASSERT_GT(content.x, header->GetClientSize().x) << "the header fits: nothing to see";
        EXPECT_GE(header->GetVirtualSize().x, content.x);
        // The bar lies below the header's texts, and the notebook below the bar.
        EXPECT_TRUE(waitFor([&] { return header->GetClientSize().y < header->GetSize().y; }, 10));
        EXPECT_GE(header->GetClientSize().y, content.y);
        EXPECT_GT(c.notebook(frame)->GetPosition().y, header->GetRect().GetBottom());
        // Scrolled to its end, the header shows the memo box whole.
        const wxRect memo = c.memo(frame)->GetRect();
        header->Scroll(1000, 0);
        pumpEvents();
        EXPECT_LE(header->CalcScrolledPosition(memo.GetTopRight()).x, header->GetClientSize().x - 1);
        frame->Close(true);
        pumpEvents();
    }
}

TEST_F(ProfileScrollTest, TheJockeyTextPageReachesItsLastLine)
{
    setUserSettingLong("FontJockeyTrainer", 1);
    PersonProfileFrame* f = OpenPerson(true, people::kJockey);
    ASSERT_TRUE(f);
    wxScrolledWindow* page = f->TextPage();
    ASSERT_TRUE(page);
    wxWindow* text = page->GetChildren().front();
    const wxRect r = text->GetRect();
    EXPECT_GE(page->GetVirtualSize().x, r.GetRight() + 1);
    EXPECT_GE(page->GetVirtualSize().y, r.GetBottom() + 1);
}

TEST_F(ProfileScrollTest, TheMemoBoxDrawsItsFrameEmptyOrNot)
{
    sqlSubmit("DELETE FROM uma_memo");
    sqlSubmit("DELETE FROM jockey_memo");
    sqlSubmit("DELETE FROM trainer_memo");
    struct Case {
        const char* name;
        const char* fontKey;
        std::function<MemoBox*()> open;
    };
    const Case cases[] = {
        {"horse", "FontUma", [&] { return OpenHorse(world->umacode)->MemoLabel(); }},
        {"jockey", "FontJockeyTrainer", [&] { return OpenPerson(true, people::kJockey)->MemoLabel(); }},
        {"trainer", "FontJockeyTrainer", [&] { return OpenPerson(false, people::kTrainer)->MemoLabel(); }},
    };
    for (const Case& c : cases)
        for (const bool large : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (large ? " large" : ""));
            setUserSettingLong(c.fontKey, large ? 1 : 0);
            MemoBox* box = c.open();
            ASSERT_TRUE(box);
            EXPECT_TRUE(box->GetLabelText().empty());
            EXPECT_TRUE(waitFor([&] { return box->IsShownOnScreen(); }, 10));
            const wxSize size = box->GetSize();
            EXPECT_GE(size.y, box->GetBestSize().y);  // one line of the font fits
            const auto draw = [&] {
                wxBitmap bitmap(size, 24);
                {
                    wxMemoryDC dc(bitmap);
                    box->Draw(dc);
                }
                return bitmap.ConvertToImage();
            };
            const auto grey = [](const wxImage& image, int x, int y) {
                return (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3;
            };
            const wxImage empty = draw();
            // Each side of the frame is drawn, darker than the white box.
            EXPECT_LE(grey(empty, size.x / 2, 0), 160);
            EXPECT_LE(grey(empty, 0, size.y / 2), 160);
            EXPECT_LE(grey(empty, size.x / 2, size.y - 1), 224);
            EXPECT_LE(grey(empty, size.x - 1, size.y / 2), 224);
            for (int x = 2; x < size.x - 2; x += 7) EXPECT_EQ(grey(empty, x, size.y / 2), 255) << x;

            // A memo is drawn inside the frame, an ampersand as it is.
            box->SetLabelText(u8("先行 & 差し"));
            EXPECT_GE(size.x, box->GetBestSize().x);
            const wxImage written = draw();
            int ink = 0;
            for (int x = MemoBox::kFrame; x < size.x - MemoBox::kFrame; ++x)
                for (int y = MemoBox::kFrame; y < size.y - MemoBox::kFrame; ++y) ink += grey(written, x, y) < 128;
            EXPECT_GT(ink, 20);
            parent->GetCurrentPage()->Close(true);
            pumpEvents();
        }
}

}  // namespace

namespace {

// Screenshots for a person to look at (run with KT_SHOT_DIR set, one test a
// process, under a window manager at the screen size to look at): the main
// window fills the screen.
struct Shot {
    const char* name;
    bool large;
};

// Named in the test list by what it shows (not by its bytes).
void PrintTo(const Shot& shot, std::ostream* out) { *out << shot.name << (shot.large ? " large" : ""); }

class ProfileScrollShot : public ProfileScrollTest, public ::testing::WithParamInterface<Shot> {};

TEST_P(ProfileScrollShot, OfThePage)
{
    if (!std::getenv("KT_SHOT_DIR")) GTEST_SKIP() << "KT_SHOT_DIR not set";
    const std::string name = GetParam().name;
    const bool large = GetParam().large;
    const wxRect screen = wxDisplay(0u).GetClientArea();
    parent->SetSize(screen);
    parent->Maximize();
    pumpEvents();
    if (name == "analysis_end") {
        setUserSettingLong("FontUma", large);
        UmaProfileFrame* f = OpenHorse(world->manyJockeysUmacode);
        ASSERT_TRUE(f);
        ShowPage(f->Notebook(), AnalysisPage(f));
        AnalysisPage(f)->Scroll(1000, 1000);
    } else if (name == "owner") {
        setUserSettingLong("FontOtherWindow", large);
        openOwnerProfile(parent, people::kOwner);
    } else {
        setUserSettingLong("FontJockeyTrainer", large);
        sqlSubmit("DELETE FROM jockey_memo");
        PersonProfileFrame* f = OpenPerson(true, people::kJockey);
        ASSERT_TRUE(f);
        ShowPage(f->Notebook(), f->SeisekiPanel());
        if (name == "jockey_career") f->SeisekiPanel()->Scroll(1000, 0);
    }
    parent->Raise();
    for (int i = 0; i < 20; ++i) {
        pumpEvents();
        parent->Update();
        wxMilliSleep(50);
    }
    const wxSize size = wxGetDisplaySize();
    EXPECT_TRUE(saveScreenshot(parent, name + "_" + std::to_string(size.x) + "x" + std::to_string(size.y) +
                                           (large ? "_large" : "") + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfileScrollShot,
                         ::testing::Values(Shot{"analysis_end", false}, Shot{"analysis_end", true},
                                           Shot{"jockey_memo", false}, Shot{"jockey_memo", true},
                                           Shot{"jockey_career", false}, Shot{"jockey_career", true},
                                           Shot{"owner", false}, Shot{"owner", true}),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                             return std::string(info.param.name) + (info.param.large ? "_large" : "_normal");
                         });

}  // namespace

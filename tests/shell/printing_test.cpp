// The printout that chains page drawers, drawn into bitmaps as the preview
// draws (the native print dialog is never opened here).
#include "gui_test.h"
#include "printing.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/toolbar.h>

namespace {

// Fills each page with black and records what it was asked to draw.
class TestDrawer : public Drawer {
public:
    // The log is held by reference, so the vector it names must outlive the drawer; with loads
    // false, Load logs and then reports failure.
    TestDrawer(std::string tag, int pages, wxSize size, std::vector<std::string>& log, bool loads = true)
        : tag_(std::move(tag)), pages_(pages), size_(size), log_(log), loads_(loads)
    {
    }
    bool Load() override
    {
        log_.push_back(tag_ + " load");
        return loads_;
    }
    bool DrawPage(wxGraphicsContext* gc, int page) override
    {
        log_.push_back(tag_ + " page " + std::to_string(page));
        gc->SetBrush(*wxBLACK_BRUSH);
        gc->SetPen(*wxTRANSPARENT_PEN);
        // Fills exactly the page's own size, so after scaling the black area shows where the page
        // landed in the bitmap and the rest stays background.
        gc->DrawRectangle(0, 0, size_.x, size_.y);
        return true;
    }
    wxSize GetPageSize() const override { return size_; }
    int GetPageCount() const override { return pages_; }

private:
    std::string tag_;
    int pages_;
    wxSize size_;
    std::vector<std::string>& log_;
    bool loads_;
};

class PrintoutTest : public ::testing::Test {
protected:
    void add(const std::string& tag, int pages, wxSize size = wxSize(100, 200), bool loads = true)
    {
        printout.AddDrawer(std::make_unique<TestDrawer>(tag, pages, size, log, loads));
    }
    std::vector<std::string> log;
    // Declared after log, so it is destroyed first, while the drawers it owns still refer to a
    // live log.
    MyPrintout printout;
};

TEST_F(PrintoutTest, PagesRunThroughTheDrawersInOrder)
{
    add("first", 1);
    add("empty", 0);
    add("second", 3);
    EXPECT_EQ(printout.GetTitle(), "KelvoTarly");
    // 1 + 0 + 3 = 4: a drawer with no pages adds nothing to the count.
    EXPECT_EQ(printout.TotalPages(), 4);
    const struct {
        int page;
        const char* drawer;
        int local;
    } cases[] = {{1, "first", 1}, {2, "second", 1}, {4, "second", 3}, {0, nullptr, 0}, {5, nullptr, 0}};
    for (const auto& c : cases) {
        int local = 0;
        Drawer* d = printout.FindDrawer(c.page, local);
        EXPECT_EQ(d != nullptr, c.drawer != nullptr) << c.page;
        EXPECT_EQ(printout.HasPage(c.page), c.drawer != nullptr) << c.page;
        if (d) {
            EXPECT_EQ(local, c.local) << c.page;
        }
    }
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    // The range runs from 1 to the total, and the whole of it is selected.
    EXPECT_EQ((std::vector<int>{minPage, maxPage, from, to}), (std::vector<int>{1, 4, 1, 4}));
}

TEST_F(PrintoutTest, WithoutDrawersThereIsNoPage)
{
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    // With no pages the maximum is 0, below the minimum of 1: an empty range.
    EXPECT_EQ((std::vector<int>{minPage, maxPage, from, to}), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_FALSE(printout.HasPage(1));
}

TEST(PageScale, TheSmallerRatioWins)
{
    const struct {
        wxSize page, area;
        double scale;
    } cases[] = {{{1000, 1400}, {2000, 2000}, 2000.0 / 1400},
                 {{1000, 1400}, {4000, 2000}, 2000.0 / 1400},
                 {{100, 200}, {200, 200}, 1.0},
                 {{0, 1400}, {2000, 2000}, 0.0},
                 {{1000, 0}, {2000, 2000}, 0.0},
                 {{1000, 1400}, {0, 0}, 0.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(fitPageScale(c.page, c.area), c.scale);
}

TEST_F(PrintoutTest, APageIsDrawnScaledIntoABitmap)
{
    REQUIRE_GUI();
    add("first", 1);
    add("second", 3, wxSize(200, 100));
    // A 100 x 200 page on 200 x 200 gives min(2, 1) = 1, so the page covers x 0..99.
    wxBitmap bitmap(200, 200);
    ASSERT_TRUE(renderPrintoutPage(printout, 1, bitmap));
    wxImage image = bitmap.ConvertToImage();
    // A 100 x 200 page on 200 x 200: scale 1, the left half black.
    EXPECT_EQ(image.GetRed(50, 100), 0);
    EXPECT_EQ(image.GetRed(150, 100), 255);

    // Cleared so that the next check sees one render alone: rendering page 4 loads both drawers
    // again, then draws only page 3 of "second".
    log.clear();
    ASSERT_TRUE(renderPrintoutPage(printout, 4, bitmap));
    image = bitmap.ConvertToImage();
    // A 200 x 100 page: scale 1, the top half black.
    EXPECT_EQ(image.GetRed(100, 50), 0);
    EXPECT_EQ(image.GetRed(100, 150), 255);
    EXPECT_EQ(log, (std::vector<std::string>{"first load", "second load", "second page 3"}));
}

TEST_F(PrintoutTest, APageWithoutSizeIsNotDrawn)
{
    REQUIRE_GUI();
    add("flat", 1, wxSize(100, 0));
    wxBitmap bitmap(100, 100);
    // A height of 0 gives scale 0; the drawer is still loaded, but no page is drawn.
    EXPECT_FALSE(renderPrintoutPage(printout, 1, bitmap));  // refused, not divided by
    EXPECT_EQ(log, std::vector<std::string>{"flat load"});
}

TEST_F(PrintoutTest, AFailingLoadEndsTheJobBeforeTheFirstPage)
{
    REQUIRE_GUI();
    add("good", 1);
    add("failing", 1, wxSize(100, 100), false);
    add("late", 1);
    wxBitmap bitmap(100, 100);
    EXPECT_FALSE(renderPrintoutPage(printout, 1, bitmap));
    // Loading stops at the first drawer that fails: "late" is never loaded and no page is drawn.
    EXPECT_EQ(log, (std::vector<std::string>{"good load", "failing load"}));
    EXPECT_FALSE(printout.OnBeginDocument(1, 3));  // no device context: nothing to begin
}

TEST(PageGraphics, OnlyPrinterAndPreviewContextsAreDrawnOn)
{
    REQUIRE_GUI();
    wxBitmap bitmap(10, 10);
    wxMemoryDC memory(bitmap);
    // A memory context, as the preview draws into, is accepted; a screen context throws, and the
    // exact message is checked.
    EXPECT_NE(makePageGraphicsContext(memory), nullptr);
    wxScreenDC screen;
    try {
        makePageGraphicsContext(screen);
        ADD_FAILURE() << "a screen is neither printer nor preview";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "印刷でもプレビューでもありません");
    }
}

class TestPage : public wxWindow, public PrintablePage {
public:
    // Building PrintablePage looks for the application toolbar from this window and throws when it
    // finds none, as the first half of the test shows.
    explicit TestPage(wxWindow* parent) : wxWindow(parent, wxID_ANY), PrintablePage(this) {}
    bool CanPrint() override { return printable; }
    bool CreateDrawer(MyPrintout*) override { return true; }
    bool printable = false;
};

TEST(PrintablePageTest, ThePageFindsTheApplicationToolBarOrRefuses)
{
    REQUIRE_GUI();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    auto* inner = new wxWindow(frame, wxID_ANY);
    try {
        TestPage page(inner);
        ADD_FAILURE() << "no application toolbar";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "正しい親を指定してください");
    }

    // Found by the name kApplicationToolBarName on the frame the page sits under, not by its own
    // parent.
    auto* tb = new wxToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT, kApplicationToolBarName);
    tb->AddTool(wxID_PRINT, "", wxBitmap(16, 16));
    tb->Realize();
    auto* page = new TestPage(inner);
    // The print tool follows CanPrint each time UpdatePrintTool is called, both to enabled and
    // back to disabled.
    page->UpdatePrintTool();
    EXPECT_FALSE(tb->GetToolEnabled(wxID_PRINT));
    page->printable = true;
    page->UpdatePrintTool();
    EXPECT_TRUE(tb->GetToolEnabled(wxID_PRINT));
    page->printable = false;
    page->UpdatePrintTool();
    EXPECT_FALSE(tb->GetToolEnabled(wxID_PRINT));
    // Destroying the frame takes its children with it, the toolbar and the heap-made page among
    // them.
    frame->Destroy();
}

}  // namespace

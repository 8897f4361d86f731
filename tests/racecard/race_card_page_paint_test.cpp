// Every page of the card shows whole as it comes to the front: the card keeps
// its full client area through the switch (the main window lays its tabs out
// again on every page change, and a card laid out a toolbar's height short
// resized every page twice), and the shown grid has its naming columns frozen
// and its cells drawn, as wxGrid::Render draws them.
#include "grid_render.h"
#include "kani_pages.h"
#include "race_card_frame_fixture.h"
#include "seiseki_senreki_grid.h"

#include <wx/notebook.h>

namespace {

struct PageGrid {
    wxGrid* grid = nullptr;
    int nameCol = -1;  // the column of the horse names
    int frozen = 0;    // the naming columns that stay in view
    bool fills = true; // down to the page's bottom; the results grid is as high as its rows
};

PageGrid pageGrid(ShutsubahyouFrame* card, int page)
{
    const auto denma = [](GridDenmaHelperBase* h) {
        return PageGrid{h ? h->GetGrid() : nullptr, h ? h->ColumnOf(DenmaColumn::UmaName) : -1, 0, true};
    };
    switch (page) {
    case kPageStandard: return denma(card->StandardHelper());
    case kPageNavigraph: return denma(card->NavigraphHelper());
    case kPageOdds:
    case kPageMemo: return {};
    case kPageSeiseki: {
        GridSeisekiSenrekiHelper* h = card->SeisekiHelper();
        return {h ? h->GetGrid() : nullptr, GridSeisekiSenrekiHelper::kUmaName, GridSeisekiSenrekiHelper::kUmaName + 1,
                false};
    }
    default: {
        GridKaniPageBase* h = card->KaniHelper(page);
        return {h ? h->GetGrid() : nullptr, 2, 3, true};  // 番, 印 and 馬名
    }
    }
}

// Pixels of the cell, as rendered, that are not its background: its text.
int inkIn(wxGrid& grid, const wxImage& image, int row, int col)
{
    const wxPoint at = cellOrigin(grid, row, col);
    const wxColour back = cellPixel(grid, image, row, col, 1, 1);
    int ink = 0;
    for (int y = at.y + 1; y < at.y + grid.GetRowSize(row) - 1; ++y)
        for (int x = at.x + 1; x < at.x + grid.GetColSize(col) - 1; ++x)
            if (wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) != back) ++ink;
    return ink;
}

// The sizes a window takes while it is watched. The watch ends with the
// test's body: the card lives on to the fixture's tear-down and is still laid
// out there, after the body's locals are gone.
class SizeWatch {
public:
    using Take = wxSize (*)(wxWindow*, wxSizeEvent&);
    SizeWatch(wxWindow* window, Take take) : window_(window), take_(take)
    {
        window_->Bind(wxEVT_SIZE, &SizeWatch::onSize, this);
    }
    ~SizeWatch() { window_->Unbind(wxEVT_SIZE, &SizeWatch::onSize, this); }
    SizeWatch(const SizeWatch&) = delete;
    SizeWatch& operator=(const SizeWatch&) = delete;
    std::vector<wxSize> sizes;

private:
    void onSize(wxSizeEvent& event)
    {
        event.Skip();
        sizes.push_back(take_(window_, event));
    }
    wxWindow* window_;
    Take take_;
};

class PagePaintTest : public RaceCardFrameTest {};

TEST_F(PagePaintTest, EveryPageShowsWholeInTheCardsFullClientArea)
{
    ShutsubahyouFrame* card = open(world->fixtureRace);
    ASSERT_TRUE(card && card->IsBuilt());
    pump();
    wxNotebook* book = card->Notebook();
    const wxSize client = card->GetClientSize();
    const wxRect full = book->GetRect();
    ASSERT_EQ(full.GetBottom(), card->GetClientAreaOrigin().y + client.y - 1);
    // Every size the notebook and the card's client area take while the pages change.
    SizeWatch bookSizes(book, [](wxWindow*, wxSizeEvent& event) { return event.GetSize(); });
    SizeWatch clientSizes(card, [](wxWindow* window, wxSizeEvent&) { return window->GetClientSize(); });
    for (int index = 0; index < static_cast<int>(book->GetPageCount()); ++index) {
        SCOPED_TRACE(testing::Message() << "page " << index);
        book->SetSelection(static_cast<size_t>(index));
        pump();
        ASSERT_EQ(book->GetSelection(), index);
        for (const wxSize& s : clientSizes.sizes) EXPECT_EQ(s.y, client.y) << "client area " << s.x << "x" << s.y;
        for (const wxSize& s : bookSizes.sizes) EXPECT_EQ(s.y, full.height) << "notebook " << s.x << "x" << s.y;
        EXPECT_EQ(book->GetRect(), full);
        clientSizes.sizes.clear();
        bookSizes.sizes.clear();

        const PageGrid shown = pageGrid(card, card->CurrentPage());
        if (!shown.grid) continue;
        wxGrid& grid = *shown.grid;
        ASSERT_TRUE(grid.IsShownOnScreen());
        ASSERT_GT(grid.GetNumberRows(), 0);
        EXPECT_EQ(grid.GetNumberFrozenCols(), shown.frozen);
        // The grid reaches its page's bottom, below whatever strips the page has.
        const int bottom = book->GetPage(static_cast<size_t>(index))->GetScreenRect().GetBottom();
        EXPECT_LE(grid.GetScreenRect().GetBottom(), bottom);
        if (shown.fills) {
            EXPECT_GE(grid.GetScreenRect().GetBottom(), bottom - 1);
        }
        const wxImage cells = renderGridCells(grid);
        for (int row = 0; row < grid.GetNumberRows(); ++row)
            if (grid.GetRowSize(row) > 0) {
                EXPECT_GT(inkIn(grid, cells, row, shown.nameCol), 0) << "row " << row;
            }
    }
}

}  // namespace

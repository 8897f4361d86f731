// The window tests of the maintenance library: the world, a shown main
// window at a fixed "now", this instance's messaging and recorded openers.
#pragma once

#include "grid_render.h"
#include "ipc.h"
#include "ipc_item_log.h"
#include "maintenance_world.h"
#include "openers.h"
#include "screenshot.h"
#include "window_test.h"

#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>

// The race cards asked for: (race code, page).
struct OpenedCard {
    std::string racecode;
    int page = 0;
    bool tokubetsu = false;
};

class MaintenanceWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        mworld::setUp();
        static bool server = startIPCServer();
        ASSERT_TRUE(server);
        opener::registerShutsubahyouFrame([this](MDIParentEx*, const std::string& racecode, int page, bool tokubetsu) {
            cards.push_back({racecode, page, tokubetsu});
        });
        ShowMainWindow(wxDateTime(10, wxDateTime::Jun, 2024, 12, 0, 0));
    }
    void TearDown() override
    {
        opener::registerShutsubahyouFrame(nullptr);
        MainWindowTest::TearDown();
    }
    std::vector<OpenedCard> cards;
};

// Waits until the window manager has placed the window at its size, then for
// its painting, and saves what the screen shows of it.
inline bool shoot(wxWindow* w, const std::string& name, int placedWidth = 300)
{
    w->Raise();
    if (!waitFor([&] { return w->GetScreenRect().width > placedWidth; }, 10)) return false;
    for (int i = 0; i < 10; ++i) {
        pumpEvents(5);
        wxMilliSleep(100);
    }
    w->Update();
    return saveScreenshot(w, name);
}

// How wide the ink of a cell is in an image made by renderGridCells: from
// its first to its last column of pixels off the cell's ground, inside the
// cell's lines; 0 for a blank cell.
inline int cellInkWidth(const wxGrid& grid, const wxImage& image, int row, int col)
{
    const wxPoint at = cellOrigin(grid, row, col);
    const wxColour ground = cellPixel(grid, image, row, col, 1, 1);
    int first = -1, last = -1;
    for (int x = 0; x < grid.GetColSize(col) - 1; ++x)
        for (int y = 0; y < grid.GetRowSize(row) - 1; ++y) {
            const wxPoint p = at + wxPoint(x, y);
            if (wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y)) == ground) continue;
            if (first < 0) first = x;
            last = x;
            break;
        }
    return first < 0 ? 0 : last - first + 1;
}

// Whether a cell of an image made by renderGridCells shows `text` whole: its
// ink as wide as the text in the cell's font, give or take the glyphs' sides.
inline ::testing::AssertionResult cellShowsWhole(wxGrid& grid, const wxImage& image, int row, int col,
                                                 const wxString& text)
{
    wxClientDC dc(&grid);
    dc.SetFont(grid.GetCellFont(row, col));
    const int width = dc.GetTextExtent(text).x, ink = cellInkWidth(grid, image, row, col);
    if (ink <= width && ink >= width - 4) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cell " << row << "," << col << " draws " << ink << " px of ink for \""
                                         << text.utf8_string() << "\", " << width << " px wide";
}

// Answers the next modal popup of type Popup once its loop runs: `fill` sets
// its controls, then the button `button` is pressed (a popup without it ends
// with that id).
template <class Popup>
void answerPopup(int button, std::function<void(Popup*)> fill = nullptr)
{
    wxTheApp->CallAfter([button, fill] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* popup = dynamic_cast<Popup*>(w);
            if (!popup || !popup->IsModal()) continue;
            if (fill) fill(popup);
            wxWindow* b = popup->FindWindow(button);
            if (!b) {
                popup->EndModal(button);
                return;
            }
            wxCommandEvent press(wxEVT_BUTTON, button);
            press.SetEventObject(b);
            b->GetEventHandler()->ProcessEvent(press);
            return;
        }
    });
}

// The widgets and state of the card's results page, race memo and past-run
// filter panel, held by the card.
#pragma once

#include "race_card_filter_model.h"
#include "race_card_frame.h"

#include <map>
#include <vector>

#include <wx/gdicmn.h>

class HaraimodosiView;
class wxBoxSizer;
class wxComboBox;
class wxFlexGridSizer;
class wxTextCtrl;

struct ShutsubahyouFrame::SeisekiPage {
    wxPanel* panel = nullptr;
    wxToolBar* toolbar = nullptr;
    wxFlexGridSizer* sizer = nullptr;
    wxWindow* grid = nullptr;  // the results grid's window
    wxBoxSizer* strip = nullptr;
    HaraimodosiView* payouts = nullptr;
    wxPanel* info = nullptr;  // the race information panel of the last build
    std::vector<IBPP::Row> rows;  // what the results grid was handed, by finishing position
    int mode = 1;                 // 成績一覧, 成績メモ, VUXコメント, VUXメモ
    int infoBuilds = 0;
    int payoutReads = 0;
};

struct ShutsubahyouFrame::RaceMemo {
    wxTextCtrl* text = nullptr;
    bool changed = false;
    int saves = 0;  // writes to the user database
};

struct ShutsubahyouFrame::FilterPanel {
    wxToolBar* bar = nullptr;
    std::map<int, wxComboBox*> boxes;  // 114 to 116, 122 to 125
    // What the controls hold now.
    KakosouFilterValues Values() const;
    // Sets the controls as a user would (tests and the reset).
    void Set(const KakosouFilterValues& values);
    // Widens boxes and labels narrower than their texts.
    void FitControls();
};

// The rectangles of a page's parts at client size (w, h) with strip height
// `strip`: filter panel, item toolbar, grid, navigraph toolbar and drawing.
struct CardPageRects {
    wxRect filter, toolbar, grid, optionBar, drawing;
};
CardPageRects cardPageRects(int page, const wxSize& client, int strip, int naviGridWidth);
// The strip height of pages 0 to 3 and the navigraph page's grid width, at the screen's and the card's font scale.
int cardStripHeight();
int navigraphGridWidth(bool tokubetsu);

// The widgets and state of the card's results page, race memo and past-run
// filter panel, held by the card.
#pragma once

#include "race_card_filter_model.h"
#include "race_card_frame.h"

#include <map>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/toolbar.h>

class HaraimodosiView;
class wxBoxSizer;
class wxComboBox;
class wxFlexGridSizer;
class wxPanel;
class wxStaticBox;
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
    wxStaticBox* box = nullptr;  // the frame and its label around the text
    wxTextCtrl* text = nullptr;
    bool changed = false;
    int saves = 0;  // writes to the user database
};

// Groups of tools, one toolbar each, that wrap into as many rows as the
// page's width needs, so that no tool goes behind a toolbar's overflow arrow.
struct ShutsubahyouFrame::ToolStrip {
    wxPanel* strip = nullptr;
    std::vector<wxToolBar*> bars;
    // Rows as high as the highest bar (tools with icons), else the card's strip height.
    bool barHeight = false;
    // The strip on `parent`, a new bar on it (text tools without icons
    // unless a style is given), and the bars put in rows.
    void Create(wxWindow* parent, const wxString& name);
    wxToolBar* AddBar(long style = kTextToolsStyle);
    // A new bar that starts a group: the bar before it ends in a separator.
    wxToolBar* AddGroup(long style = kTextToolsStyle);
    static constexpr long kTextToolsStyle =
        wxTB_FLAT | wxTB_TEXT | wxTB_NOICONS | wxTB_HORIZONTAL | wxTB_NODIVIDER;
    void Wrap();
    bool ToolState(int id) const;
    void ToggleTool(int id, bool on);
    wxToolBar* BarOf(int id) const;
    // Widens boxes and labels narrower than their texts (true when one
    // grew), and each bar to its tools, a row high.
    bool FitControls();
    // The strip's height at this width: rows of the card's strip height.
    int Height(int width) const;
    // Places the strip and wraps its bars in it.
    void Place(const wxRect& rect);
};

struct ShutsubahyouFrame::FilterPanel : ShutsubahyouFrame::ToolStrip {
    // The strip moves from page to page with the filter's controls.
    std::map<int, wxComboBox*> boxes;  // 114 to 116, 122 to 125
    // What the controls hold now.
    KakosouFilterValues Values() const;
    // Sets the controls as a user would (tests and the reset).
    void Set(const KakosouFilterValues& values);
};

// The rectangles of a page's parts at client size (w, h) with toolbar height
// `strip` and filter strip height `filterHeight`: filter strip, item toolbar,
// grid, navigraph toolbar and drawing.
struct CardPageRects {
    wxRect filter, toolbar, grid, optionBar, drawing;
};
CardPageRects cardPageRects(int page, const wxSize& client, int strip, int filterHeight, int naviGridWidth);
// The strip height of pages 0 to 3 and the navigraph page's grid width, at the screen's and the card's font scale.
int cardStripHeight();
int navigraphGridWidth(bool tokubetsu);

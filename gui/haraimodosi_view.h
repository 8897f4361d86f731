// The payouts of one race painted as coloured blocks, one per bet type: each
// paid combination with its amount and popularity, or "不成立" / "発売なし".
// The race card's results page shows one column, the results lists two.
#pragma once

#include "ibpp.h"

#include <cstdint>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

class wxDC;

// The name of a bet type by its payout code 1 to 8; empty otherwise.
wxString haraimodosiSikibetsuName(int sikibetsu);

struct HaraimodosiEntry {
    int32_t sikibetsu = 0;
    int32_t umaban1 = 0;  // frame numbers for 枠連
    int32_t umaban2 = 0;
    int32_t umaban3 = 0;
    int32_t haraimodosi = 0;  // yen
    int32_t ninkijun = 0;     // 0 when unknown
};

// An entry from its bet type, combination text, amount and popularity.
HaraimodosiEntry makeHaraimodosiEntry(int sikibetsu, const std::string& combination, int haraimodosi, int ninkijun);
// The combination as drawn ("%2d-%2d", "%2d→%2d" ...).
wxString haraimodosiCombinationText(const HaraimodosiEntry& e);

// One step of the painting: a filled rectangle, or a text at its top left.
struct HaraimodosiPaintItem {
    bool fill = false;
    wxRect rect;  // fill: the area; text: position and extent
    wxColour colour;
    wxString text;
};

class HaraimodosiView : public wxWindow {
public:
    HaraimodosiView(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);

    void SetLargeFont(bool large) { largeFont = large ? 1 : 0; }
    // The info row's first column holds the flags of bets not established;
    // without an info row (a null handle) no bet counts as not established.
    // The payout rows: sikibetsu, umaban, haraimodosi, ninkijun, ... ordered
    // by sikibetsu and sort_order.
    void SetData(const IBPP::Row& info, const std::vector<IBPP::Row>& rows, bool showNinki);
    // The same from plain values.
    void SetEntries(const std::string& flags, std::vector<HaraimodosiEntry> entries, bool showNinki);

    bool IsLoaded() const { return loaded; }
    const std::string& FuseiritsuFlags() const { return fuseiritsuFlags; }
    const std::vector<HaraimodosiEntry>& Entries() const { return haraimodosiRows; }
    // Whether bet type t (1 to 8) was not established.
    bool IsFuseiritsu(int sikibetsu) const;
    // The flag position of a bet type: t - 1 up to 5, t from 6 on.
    static int FlagPosition(int sikibetsu);

    // What a paint of a `width` x `height` client area draws, measured on `dc`.
    std::vector<HaraimodosiPaintItem> PaintItems(wxDC& dc, int width) const;
    // Paints into `dc` as the paint handler does.
    void Draw(wxDC& dc, int width) const;

    int columnCount = 1;  // 1, or 2 for the results lists
    int largeFont = 0;

private:
    void OnPaint(wxPaintEvent& event);
    double Scale() const;
    int DrawPayoutBlock(wxDC& dc, std::vector<HaraimodosiPaintItem>& out, int x, int y, int cw,
                        const std::vector<HaraimodosiEntry>& entries, int sikibetsu) const;
    int DrawMessageBlock(wxDC& dc, std::vector<HaraimodosiPaintItem>& out, int x, int y, int cw, int sikibetsu,
                         const wxString& message) const;

    std::string fuseiritsuFlags;
    std::vector<HaraimodosiEntry> haraimodosiRows;
    bool showNinki = false;
    bool loaded = false;

    wxDECLARE_EVENT_TABLE();
};

/*
 * Lays out and paints a race's payouts as one coloured block per bet type code 1 to 8. SetData
 * turns database rows into entries, and SetEntries stores them with the flags and sizes the window
 * from the entry counts, the scale, columnCount and whether popularity is shown. PaintItems lays
 * the blocks out again from the stored entries at each paint, as a list of filled rectangles and
 * measured texts. Draw renders that list, and OnPaint clears the window and calls Draw once data
 * is loaded. columnCount and largeFont must be set before SetEntries, because the size is fixed
 * there.
 */
#include "haraimodosi_view.h"

#include "dbaccess.h"
#include "text_convert.h"
#include "ui_style.h"

#include <algorithm>
#include <cctype>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

namespace {

struct BlockColours {
    wxColour back;
    wxColour text;
};

// Codes outside 1 to 8 get white with black text.
BlockColours blockColours(int sikibetsu)
{
    switch (sikibetsu) {
    case 1: return {wxColour(0, 0, 255), *wxWHITE};
    case 2: return {wxColour(255, 0, 0), *wxWHITE};
    case 3: return {wxColour(0, 128, 0), *wxWHITE};
    case 4: return {wxColour(255, 0, 255), *wxWHITE};
    case 5: return {wxColour(255, 255, 0), *wxBLACK};
    case 6: return {wxColour(144, 238, 144), *wxBLACK};
    case 7: return {wxColour(107, 142, 35), *wxWHITE};
    case 8: return {wxColour(128, 0, 128), *wxWHITE};
    default: return {*wxWHITE, *wxBLACK};
    }
}

// A field of the combination text: blanks first, then digits; anything else,
// or nothing, is 0.
int32_t readField(const std::string& text, size_t from, size_t length)
{
    // A start past the end reads as 0, so a short combination text leaves the later numbers at 0.
    if (from >= text.size()) return 0;
    const std::string piece = text.substr(from, length);
    size_t i = 0;
    while (i < piece.size() && piece[i] == ' ') ++i;
    int32_t value = 0;
    bool any = false;
    // Digits are read up to the first non-digit: " 7" and "07" give 7, and a field of blanks gives
    // 0 because no digit was seen.
    for (; i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i])); ++i) {
        value = value * 10 + (piece[i] - '0');
        any = true;
    }
    return any ? value : 0;
}

// Order of the blocks, top to bottom, in the two-column layout; one column shows codes 1 to 8 in
// order.
const int kLeftColumn[] = {1, 2, 4, 7};
const int kRightColumn[] = {3, 5, 6, 8};

}  // namespace

wxString haraimodosiSikibetsuName(int sikibetsu)
{
    switch (sikibetsu) {
    case 1: return u8("単勝");
    case 2: return u8("複勝");
    case 3: return u8("枠連");
    case 4: return u8("馬連");
    case 5: return u8("ワイド");
    case 6: return u8("馬単");
    case 7: return u8("３連複");
    case 8: return u8("３連単");
    default: return {};
    }
}

HaraimodosiEntry makeHaraimodosiEntry(int sikibetsu, const std::string& combination, int haraimodosi, int ninkijun)
{
    HaraimodosiEntry e;
    e.sikibetsu = sikibetsu;
    // Code 3 packs each number in one character, the others in two: code 3 "12" gives 1 and 2,
    // while code 4 "0512" gives 5 and 12.
    const size_t width = sikibetsu == 3 ? 1 : 2;
    e.umaban1 = readField(combination, 0, width);
    e.umaban2 = readField(combination, width, width);
    e.umaban3 = readField(combination, 2 * width, width);
    e.haraimodosi = haraimodosi;
    e.ninkijun = ninkijun;
    return e;
}

wxString haraimodosiCombinationText(const HaraimodosiEntry& e)
{
    // Codes 1 and 2 show one number, 3 to 5 two joined by '-', 6 two with an arrow, 7 three with
    // '-', and 8 three with arrows.
    switch (e.sikibetsu) {
    case 1:
    case 2: return wxString::Format("%2d", e.umaban1);
    case 6: return wxString::Format(u8("%2d→%2d"), e.umaban1, e.umaban2);
    case 7: return wxString::Format("%2d-%2d-%2d", e.umaban1, e.umaban2, e.umaban3);
    case 8: return wxString::Format(u8("%2d→%2d→%2d"), e.umaban1, e.umaban2, e.umaban3);
    case 3:
    case 4:
    case 5: return wxString::Format("%2d-%2d", e.umaban1, e.umaban2);
    default: return {};
    }
}

wxBEGIN_EVENT_TABLE(HaraimodosiView, wxWindow)
    EVT_PAINT(HaraimodosiView::OnPaint)
wxEND_EVENT_TABLE()

HaraimodosiView::HaraimodosiView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, 0, "panel")
{
    // wxAutoBufferedPaintDC needs this style; OnPaint clears the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

double HaraimodosiView::Scale() const { return getUiScale(largeFont != 0); }

// Codes up to 5 map to 0 to 4, and codes from 6 on map to 6 to 8, so position 5 is never read. A
// code of 0 gives -1, which as a size_t fails the bounds check in IsFuseiritsu.
int HaraimodosiView::FlagPosition(int sikibetsu) { return sikibetsu <= 5 ? sikibetsu - 1 : sikibetsu; }

bool HaraimodosiView::IsFuseiritsu(int sikibetsu) const
{
    const size_t at = static_cast<size_t>(FlagPosition(sikibetsu));
    // A flag string too short for the position counts as established; only '1' marks a bet type
    // not established.
    return at < fuseiritsuFlags.size() && fuseiritsuFlags[at] == '1';
}

void HaraimodosiView::SetData(const IBPP::Row& info, const std::vector<IBPP::Row>& rows, bool ninki)
{
    // A null info handle gives empty flags.
    const std::string flags = info ? ibppGet<std::string>(info, 1) : std::string();
    std::vector<HaraimodosiEntry> entries;
    entries.reserve(rows.size());
    for (const IBPP::Row& r : rows)
        entries.push_back(makeHaraimodosiEntry(ibppGet<int>(r, 1), ibppGet<std::string>(r, 2), ibppGet<int>(r, 3),
                                               ibppGet<int>(r, 4)));
    SetEntries(flags, std::move(entries), ninki);
}

void HaraimodosiView::SetEntries(const std::string& flags, std::vector<HaraimodosiEntry> entries, bool ninki)
{
    fuseiritsuFlags = flags;
    haraimodosiRows = std::move(entries);
    const double s = Scale();
    // With s = 1 and popularity shown, w1 = 191 + 4 + 65 = 260; without it, 195.
    const int w1 = static_cast<int>(191 * s + 4) + (ninki ? static_cast<int>(65 * s) : 0);
    auto blockHeight = [&](int t) {
        const long n = std::count_if(haraimodosiRows.begin(), haraimodosiRows.end(),
                                     [t](const HaraimodosiEntry& e) { return e.sikibetsu == t; });
        // At least one row, because an empty type still draws a message block: with s = 1, three
        // entries give 3 * 16 + 4 = 52, and none gives 20.
        return static_cast<int>(static_cast<double>(std::max<long>(1, n)) * 16 * s + 4);
    };
    int width = w1, height = 0;
    // Each column's height is the sum of its four blocks; the taller column sets the height, and
    // the width doubles.
    if (columnCount == 2) {
        int left = 0, right = 0;
        for (int t : kLeftColumn) left += blockHeight(t);
        for (int t : kRightColumn) right += blockHeight(t);
        height = std::max(left, right);
        width = 2 * w1;
    } else {
        for (int t = 1; t <= 8; ++t) height += blockHeight(t);
    }
    SetSize(wxSize(width, height));
    // The min size keeps a sizer from shrinking the view below its blocks.
    SetMinSize(wxSize(width, height));
    showNinki = ninki;
    loaded = true;
}

int HaraimodosiView::DrawPayoutBlock(wxDC& dc, std::vector<HaraimodosiPaintItem>& out, int x, int y, int cw,
                                     const std::vector<HaraimodosiEntry>& entries, int sikibetsu) const
{
    const double s = Scale();
    const BlockColours colours = blockColours(sikibetsu);
    const int k = static_cast<int>(entries.size());
    const int xn = x + 2 + static_cast<int>(46 * s);
    // The background's height equals the advance this function returns, so blocks stack without
    // gaps.
    out.push_back({true, wxRect(x, y, cw, static_cast<int>(k * 16 * s + 4)), colours.back, {}});
    auto text = [&](const wxString& t, int tx, int top) {
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(t, &w, &h);
        // Centres the text in a row 16 * s high: with s = 1 and h = 12, it starts 2 pixels below
        // the row's top.
        out.push_back({false, wxRect(tx, top + static_cast<int>((16 * s - h) / 2), w, h), colours.text, t});
        return w;
    };
    auto rightAligned = [&](const wxString& t, int right, int top) {
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(t, &w, &h);
        text(t, right - w, top);
    };
    for (int i = 0; i < k; ++i) {
        const HaraimodosiEntry& e = entries[static_cast<size_t>(i)];
        const int top = y + 2 + static_cast<int>(i * 16 * s);
        // The type name appears only on the block's first row, right-aligned 2 pixels left of xn.
        if (i == 0) rightAligned(haraimodosiSikibetsuName(sikibetsu), xn - 2, top);
        // A combination without a second number is indented 5 pixels further.
        text(haraimodosiCombinationText(e), e.umaban2 == 0 ? xn + 8 : xn + 3, top);
        rightAligned(wxString::Format(u8("%d円"), e.haraimodosi), xn + static_cast<int>(145 * s) - 3, top);
        // A popularity of 0 is left out.
        if (showNinki && e.ninkijun != 0)
            rightAligned(wxString::Format(u8("(%d人気)"), e.ninkijun), x + cw - 5, top);
    }
    return y + 4 + static_cast<int>(k * 16 * s);
}

int HaraimodosiView::DrawMessageBlock(wxDC& dc, std::vector<HaraimodosiPaintItem>& out, int x, int y, int cw,
                                      int sikibetsu, const wxString& message) const
{
    const double s = Scale();
    const BlockColours colours = blockColours(sikibetsu);
    const int xn = x + 2 + static_cast<int>(46 * s);
    out.push_back({true, wxRect(x, y, cw, static_cast<int>(16 * s + 4)), colours.back, {}});
    wxCoord nw = 0, nh = 0, mw = 0, mh = 0;
    const wxString name = haraimodosiSikibetsuName(sikibetsu);
    dc.GetTextExtent(name, &nw, &nh);
    dc.GetTextExtent(message, &mw, &mh);
    const int top = y + 2;
    out.push_back({false, wxRect(xn - 2 - nw, top + static_cast<int>((16 * s - nh) / 2), nw, nh), colours.text, name});
    const int c = xn + static_cast<int>(80 * s);
    // Centred between c and 2 pixels inside the right edge: with x = 0, cw = 260, s = 1 and mw =
    // 40, c = 128 and the message starts at 128 + 45 = 173.
    out.push_back({false, wxRect(c + (x + cw - mw - c - 2) / 2, top + static_cast<int>((16 * s - mh) / 2), mw, mh),
                   colours.text, message});
    return y + 4 + static_cast<int>(16 * s);
}

std::vector<HaraimodosiPaintItem> HaraimodosiView::PaintItems(wxDC& dc, int width) const
{
    std::vector<HaraimodosiPaintItem> out;
    // Before SetEntries or SetData, nothing is drawn.
    if (!loaded) return out;
    // The font stays on dc, so Draw's texts use the font they were measured in.
    dc.SetFont(GetFont());
    const int columns = columnCount == 2 ? 2 : 1;
    // With an odd width, the right column starts at width / 2 and both columns are cw wide.
    const int cw = width / columns;
    auto column = [&](int x, const int* types, int count) {
        int y = 0;
        for (int i = 0; i < count; ++i) {
            const int t = types[i];
            std::vector<HaraimodosiEntry> mine;
            for (const HaraimodosiEntry& e : haraimodosiRows)
                if (e.sikibetsu == t) mine.push_back(e);
            if (!mine.empty())
                y = DrawPayoutBlock(dc, out, x, y, cw, mine, t);
            else
                y = DrawMessageBlock(dc, out, x, y, cw, t, IsFuseiritsu(t) ? u8("不成立") : u8("発売なし"));
        }
    };
    if (columns == 2) {
        column(0, kLeftColumn, 4);
        column(width / 2, kRightColumn, 4);
    } else {
        const int all[] = {1, 2, 3, 4, 5, 6, 7, 8};
        column(0, all, 8);
    }
    return out;
}

void HaraimodosiView::Draw(wxDC& dc, int width) const
{
    const std::vector<HaraimodosiPaintItem> items = PaintItems(dc, width);
    // No outline on the rectangles, and no background box behind the texts.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Items are drawn in list order, so each block's fill comes before its texts and stays beneath
    // them.
    for (const HaraimodosiPaintItem& item : items) {
        if (item.fill) {
            dc.SetBrush(wxBrush(item.colour));
            dc.DrawRectangle(item.rect);
        } else {
            dc.SetTextForeground(item.colour);
            dc.DrawText(item.text, item.rect.GetTopLeft());
        }
    }
}

void HaraimodosiView::OnPaint(wxPaintEvent&)
{
    // Validates the region even when nothing is drawn.
    wxAutoBufferedPaintDC dc(this);
    // Uses the parent's colour so the area around the blocks matches its surroundings.
    dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour()));
    dc.Clear();
    // The client width is passed, so a view wider than its computed size stretches its blocks.
    if (loaded) Draw(dc, GetClientSize().GetWidth());
}

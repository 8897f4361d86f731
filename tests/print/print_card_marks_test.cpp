// The printed card's marks that turn on settings and dates: the closing
// block's missing figures, the thick rule after a long rest, the slow-pace
// "▼" with and without the struck-out index, and colour switched off.
#include "idx_tables.h"
#include "print_test_support.h"
#include "shutsubahyou_drawer.h"
#include "text_convert.h"
#include "ui_style.h"

#include "page_text.h"

#include <wx/datetime.h>
#include <wx/dcmemory.h>

using namespace print_test;

namespace {

// Where the card's parts sit on the page (page units, no mark column).
struct CardGeometry {
    double s = getDpiScale();
    double rowTop() const { return 5 + static_cast<int>(56 * s) + static_cast<int>(62 * s); }
    double rowHeight() const { return static_cast<int>(63 * s); }
    // Left edge of past run k (0 the previous run, the rightmost).
    double run(int k) const { return 4 + 16 * s + 150 * s + 46 * s + (4 - k) * 131 * s; }
    double runWidth() const { return 131 * s; }
};

bool dark(const wxImage& img, int x, int y, int limit = 160)
{
    return img.GetRed(x, y) < limit && img.GetGreen(x, y) < limit && img.GetBlue(x, y) < limit;
}

// The fewest dark pixels across the band [x1, x2] on any line of [y1, y2]:
// texts only add ink, so this is the width of a vertical rule there.
int ruleWidth(const wxImage& img, int x1, int x2, int y1, int y2)
{
    int fewest = x2 - x1 + 1;
    for (int y = y1; y <= y2; ++y) {
        int n = 0;
        for (int x = x1; x <= x2; ++x) n += dark(img, x, y, 200) ? 1 : 0;
        fewest = std::min(fewest, n);
    }
    return fewest;
}

// A special-entry race of one world horse, `days` after its last run.
struct RestRace {
    std::string code, horse;
};

RestRace restRace(int days)
{
    raceCardWorld();
    RestRace r{{}, worldHorses(1).front()};
    const auto last = jvQuery("SELECT max(r.kaisaibi) FROM raceuma ru INNER JOIN race r ON r.racecode=ru.racecode "
                              "WHERE ru.umacode=?",
                              {r.horse});
    wxDateTime previous;
    if (last.empty() || !previous.ParseISODate(wxString(last.front().front().substr(0, 10)))) return r;
    const wxDateTime day = previous + wxDateSpan::Days(days);
    const int racenum = 30 + days;
    r.code = day.Format("%Y%m%d").ToStdString() + "05" + std::to_string(racenum);
    if (jvCount("tokubetsu", "racecode=?", {r.code}) == 0)
        jvExecute(specialRaceSql(r.code, day.FormatISODate().ToStdString(), racenum, {r.horse}, 1));
    return r;
}

// Page 1 of a card alone; the printout keeps the drawer.
wxImage cardPage(MyPrintout& printout, const std::string& code, bool tokubetsu, const std::string& shot,
                 ShutsubahyouDrawer** drawer = nullptr)
{
    ShutsubahyouDrawer* d = addCard(printout, code, tokubetsu);
    bool ok = false;
    const wxBitmap page = renderPage(printout, 1, kA4, &ok);
    EXPECT_TRUE(ok) << code;
    if (!shot.empty()) savePng(page, shot);
    if (drawer) *drawer = d;
    return page.ConvertToImage();
}

// Height of a line of the runs' small text, in page units.
double runLineHeight()
{
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC dc(bitmap);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    gc->SetFont(pageFont(gc.get(), u8("ＭＳ ゴシック"), 7 * 96.0 * getDpiScale() / 72, *wxBLACK));
    return pageTextExtent(gc.get(), u8("馬")).y;
}

// The widest stretch of dark pixels on one line of the last glyph in the
// box (the glyph: the dark columns left of the rightmost one up to a blank
// column).
int lastGlyphWidestRun(const wxImage& img, int x1, int x2, int y1, int y2)
{
    auto columnDark = [&](int x) {
        for (int y = y1; y <= y2; ++y)
            if (dark(img, x, y)) return true;
        return false;
    };
    int right = x2;
    while (right >= x1 && !columnDark(right)) --right;
    int left = right;
    while (left > x1 && columnDark(left - 1)) --left;
    int widest = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = left, run = 0; x <= right; ++x) {
            run = dark(img, x, y) ? run + 1 : 0;
            widest = std::max(widest, run);
        }
    return widest;
}

}  // namespace

TEST(PrintCardMarks, ClosingBlockWithMissingFigures)
{
    struct Level {
        int level, standard;
        const char* text;
    };
    for (const Level c : {Level{120, 110, "120 / 110 ( 10)"}, {95, 100, " 95 / 100 ( -5)"},
                          {120, kNoIdx, "120 / --- (---)"}, {kNoIdx, 110, "--- / 110 (---)"},
                          {kNoIdx, kNoIdx, "--- / --- (---)"}})
        EXPECT_EQ(ShutsubahyouDrawer::levelText(c.level, c.standard), c.text) << c.level << " " << c.standard;
    struct Slow {
        int siba, dirt;
        const char* text;
    };
    for (const Slow c : {Slow{40, 35, " 40 /  35"}, {40, kNoIdx, "--- / ---"}, {kNoIdx, 35, "--- / ---"},
                         {kNoIdx, kNoIdx, "--- / ---"}})
        EXPECT_EQ(ShutsubahyouDrawer::slowPaceText(c.siba, c.dirt), c.text) << c.siba << " " << c.dirt;
    struct Senko {
        float average, classIdx;
        const char* text;
    };
    for (const Senko c : {Senko{1.5f, 1.25f, "1.50 (1.25) = 0.25"}, {0.5f, 1.0f, "0.50 (1.00) = -0.50"},
                          {1.5f, -9999.0f, "1.50 (--.--) = --.--"}, {-9999.0f, 1.25f, "--.-- (1.25) = --.--"},
                          {-9999.0f, -9999.0f, "--.-- (--.--) = --.--"}})
        EXPECT_EQ(ShutsubahyouDrawer::senkoText(c.average, c.classIdx), c.text) << c.average << " " << c.classIdx;
}

// A horse's previous run 60 days before the card's race day ends with a
// rule twice as wide; 59 days before, with the ordinary one.
TEST(PrintCardMarks, ThickRuleAfterSixtyDaysRest)
{
    REQUIRE_GUI();
    raceCardWorld();
    clearUserMarks();
    std::map<int, int> widths;
    for (const int days : {60, 59}) {
        const RestRace race = restRace(days);
        ASSERT_FALSE(race.code.empty());
        MyPrintout printout;
        ShutsubahyouDrawer* d = nullptr;
        const wxImage img = cardPage(printout, race.code, true, "print_card_rest_" + std::to_string(days) + "days.png", &d);
        ASSERT_FALSE(d->Rows().pastRuns.at(race.horse).empty());
        const CardGeometry g;
        const double k = fitPageScale(d->GetPageSize(), kA4);
        const int x = static_cast<int>((g.run(0) + g.runWidth()) * k);
        const int top = static_cast<int>((g.rowTop() + 3) * k), bottom = static_cast<int>((g.rowTop() + g.rowHeight() - 3) * k);
        widths[days] = ruleWidth(img, x - 3, x + 3, top, bottom);
    }
    EXPECT_GE(widths[60], 3);
    EXPECT_GE(widths[59], 1);
    EXPECT_LE(widths[59], 2);
}

// With "PrintingSlowPaceStrikeout" 0 the slow-pace run's speed index is no
// longer struck out; its "▼" stays. Nothing else on the page changes.
TEST(PrintCardMarks, SlowPaceTriangleWithoutStrikeOut)
{
    REQUIRE_GUI();
    raceCardWorld();
    clearUserMarks();
    const RestRace race = restRace(60);
    ASSERT_FALSE(race.code.empty());
    MyPrintout printout, second;
    ShutsubahyouDrawer* d = nullptr;
    const wxImage struck = cardPage(printout, race.code, true, "print_card_slowpace_strikeout.png", &d);
    setUserSettingLong("PrintingSlowPaceStrikeout", 0);
    const wxImage plain = cardPage(second, race.code, true, "print_card_slowpace_no_strikeout.png");
    setUserSettingLong("PrintingSlowPaceStrikeout", 1);

    const auto& runs = d->Rows().pastRuns.at(race.horse);
    const auto& idx = d->Rows().eval.indices.at(race.horse);
    const CardGeometry g;
    const double k = fitPageScale(d->GetPageSize(), kA4);
    const double lh = runLineHeight();
    const double y = g.rowTop();
    std::vector<wxRect> slowCells;
    int slow = 0, other = 0;
    for (size_t r = 0; r < runs.size() && r < 5 && r < idx.size(); ++r) {
        const int run = static_cast<int>(r);
        const wxRect cell(static_cast<int>(g.run(run) * k), static_cast<int>(y * k), static_cast<int>(g.runWidth() * k),
                          static_cast<int>(g.rowHeight() * k));
        if (idx[r].slowPace) slowCells.push_back(cell);
        // Line 4 holds the "▼" last, after the track index in brackets.
        const double line4 = y + 2 + 2 * (lh + 2) + lh;
        for (const wxImage* img : {&struck, &plain}) {
            const int widest = lastGlyphWidestRun(*img, cell.GetLeft() + 2, cell.GetRight() - 4,
                                                  static_cast<int>(line4 * k) + 1, static_cast<int>((line4 + lh) * k) - 1);
            if (idx[r].slowPace) EXPECT_GE(widest, 6) << "run " << r << ": a filled triangle";
            else EXPECT_LE(widest, 3) << "run " << r << ": a closing bracket";
        }
        (idx[r].slowPace ? slow : other) += 1;
    }
    ASSERT_GT(slow, 0) << "the fixture horse has a slow-pace run";
    EXPECT_GT(other, 0);

    // The two pages differ only inside the slow-pace runs' cells: the strike-out line.
    int differing = 0, outside = 0;
    for (int py = 0; py < struck.GetHeight(); ++py)
        for (int px = 0; px < struck.GetWidth(); ++px) {
            if (struck.GetRed(px, py) == plain.GetRed(px, py) && struck.GetGreen(px, py) == plain.GetGreen(px, py)
                && struck.GetBlue(px, py) == plain.GetBlue(px, py))
                continue;
            ++differing;
            bool inside = false;
            for (const wxRect& c : slowCells) inside = inside || c.Contains(px, py);
            if (!inside) ++outside;
        }
    EXPECT_GT(differing, 0);
    EXPECT_EQ(outside, 0);
}

// The navigraph: its centre, top fives and frames, the geometry of the chart
// and its labels, the colours of the run texts, the drawer's load-once and
// the pages it draws (pixels at the places the chart puts them).
#include "navigraph_drawer.h"
#include "navigraph_panel.h"
#include "page_text.h"
#include "print_test_support.h"
#include "text_convert.h"
#include "ui_style.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <memory>

using namespace print_test;

namespace {

NaviHorseLine point(int pace, int agari, int umaban = 1, int runIndex = 0, bool scratched = false)
{
    NaviHorseLine p;
    p.pace = pace;
    p.agari = agari;
    p.umaban = umaban;
    p.wakuban = (umaban + 1) / 2;
    p.umacode = "20200000" + std::to_string(10 + umaban);
    p.runIndex = runIndex;
    p.scratchedToday = scratched;
    return p;
}

struct SettingGuard {
    explicit SettingGuard(const char* k, long v) : key(k), old(getUserSettingLong(k, -12345))
    {
        setUserSettingLong(key, v);
    }
    ~SettingGuard() { setUserSettingLong(key, old == -12345 ? 0 : old); }
    const char* key;
    long old;
};

}  // namespace

TEST(NavigraphBase, CentreOfThePreviousRuns)
{
    struct Case {
        const char* name;
        std::vector<NaviHorseLine> runs;
        bool exclude;
        int pace, agari;
        double paceAverage, agariAverage;
    };
    const Case cases[] = {
        // The others average 0 (pace) and 0 (agari).
        {"exactly 50 under is left out", {point(-50, 0), point(0, 0), point(0, 0)}, true, 0, 0, 0.0, 0.0},
        {"49 under counts", {point(-49, 0), point(0, 0), point(0, 0)}, true, -16, 0, -49.0 / 3, 0.0},
        {"without the switch every run counts", {point(-50, 0), point(0, 0), point(0, 0)}, false, -17, 0, -50.0 / 3, 0.0},
        {"-150 counts as -99", {point(-150, 10), point(1, 20)}, false, -49, 15, -49.0, 15.0},
        {"a single runner is its own average", {point(-60, -70)}, true, -60, -70, -60.0, -70.0},
        {"no valid run", {}, true, 0, 0, 0.0, 0.0},
        {"a runner scratched today does not count", {point(10, 10, 1, 0, true), point(20, 30)}, false, 20, 30, 20.0, 30.0},
    };
    for (const Case& c : cases) {
        const NaviBase b = navigraphBase(c.runs, c.exclude);
        EXPECT_EQ(b.pace, c.pace) << c.name;
        EXPECT_EQ(b.agari, c.agari) << c.name;
        EXPECT_NEAR(b.paceAverage, c.paceAverage, 1e-9) << c.name;
        EXPECT_NEAR(b.agariAverage, c.agariAverage, 1e-9) << c.name;
    }
}

TEST(NavigraphTop5, TiesLetMoreIn)
{
    auto paces = [](std::vector<int> values) {
        std::vector<NaviHorseLine> pool;
        int n = 1;
        for (int v : values) pool.push_back(point(v, -v, n++));
        std::vector<int> out;
        for (const auto& p : navigraphTop5(pool, false)) out.push_back(p.pace);
        return out;
    };
    EXPECT_EQ(paces({20, 20, 19, 18, 17, 16}), (std::vector<int>{20, 20, 19, 18, 17}));
    EXPECT_EQ(paces({20, 19, 18, 17, 16, 16}), (std::vector<int>{20, 19, 18, 17, 16, 16}));
}

TEST(NavigraphWakuban, FramesOfEntriesWithoutThem)
{
    EXPECT_EQ(navigraphWakuban(10, 18), 5);  // six frames of two, then two of three
    EXPECT_EQ(navigraphWakuban(12, 18), 6);
    EXPECT_EQ(navigraphWakuban(13, 18), 7);
    EXPECT_EQ(navigraphWakuban(7, 8), 7);    // under nine: the number itself
}

TEST(NavigraphGeometry, UnitsOffsetsAndCells)
{
    REQUIRE_GUI();
    NavigraphDrawer screen(false, false);
    screen.Layout(wxSize(400, 300));
    EXPECT_NEAR(screen.Unit(), 260.0 / 60, 1e-9);
    EXPECT_EQ(screen.CellSide(), 12);
    EXPECT_EQ(screen.PrintOffset(), 0);

    NavigraphDrawer paper(false, true);
    paper.Layout(wxSize(1000, 1400));
    EXPECT_NEAR(paper.Unit(), 880.0 / 60, 1e-9);
    EXPECT_EQ(paper.PrintOffset(), 78);
    EXPECT_NEAR(paper.PointCentre(100, 100).m_y, 98, 1e-9);  // row 0
    EXPECT_NEAR(paper.PointCentre(0, -100).m_y, 978, 1e-9);  // row 60
    EXPECT_NEAR(paper.RunnerTableTop(), 998, 1e-9);
}

TEST(NavigraphGeometry, EdgesAndSharedCells)
{
    REQUIRE_GUI();
    NavigraphDrawer d(false, false);
    d.model.basePace = 10;
    d.model.baseAgari = -5;
    d.Layout(wxSize(400, 300));
    EXPECT_EQ(d.ChartCol(55), 60);  // 45 above the base sits on the edge
    EXPECT_EQ(d.ChartCol(45), 60);

    // 35 and 45 above: one cell; the smaller umaban x 100 + run index keeps the upper-left half.
    std::vector<NaviHorseLine> list{point(45, 0, 3, 1), point(55, 0, 2, 4)};
    NaviHorseLine first = list[0], second = list[1];
    const wxRegion upper = d.CellRegionFor(list, second);  // key 204 < 301
    const wxRegion lower = d.CellRegionFor(list, first);
    EXPECT_EQ(second.labelHalf, 1);
    EXPECT_EQ(first.labelHalf, 2);
    const wxPoint2DDouble c = d.PointCentre(45, 0);
    const int off = static_cast<int>(d.Unit());
    EXPECT_EQ(upper.Contains(wxPoint(static_cast<int>(c.m_x) - off, static_cast<int>(c.m_y) - off)), wxInRegion);
    EXPECT_NE(upper.Contains(wxPoint(static_cast<int>(c.m_x) + off, static_cast<int>(c.m_y) + off)), wxInRegion);
    EXPECT_EQ(lower.Contains(wxPoint(static_cast<int>(c.m_x) + off, static_cast<int>(c.m_y) + off)), wxInRegion);

    // A point alone keeps its whole cell; a neighbour above takes its upper quarter.
    std::vector<NaviHorseLine> pair{point(0, 0, 1), point(0, 1, 2)};
    NaviHorseLine alone = point(-20, 0, 5);
    std::vector<NaviHorseLine> single{alone};
    EXPECT_EQ(d.CellRegionFor(single, alone).GetBox().GetWidth(), 12);
    NaviHorseLine below = pair[0];
    const wxRect box = d.CellRegionFor(pair, below).GetBox();
    EXPECT_EQ(box.GetHeight(), 12 - 3);
    EXPECT_EQ(below.labelHalf, 0);
}

TEST(NavigraphColours, RunTextsByTheirPlace)
{
    NavigraphDrawer d(false, true);
    d.model.basePace = 0;
    d.model.baseAgari = 0;
    auto at = [&](int pace, int agari) {
        d.model.allPoints = {point(pace, agari, 1, 2)};
        return d.IndexColourFor(d.model.allPoints[0].umacode, 2);
    };
    EXPECT_EQ(at(0, 5), *wxRED);                       // sum + 5
    EXPECT_EQ(at(-11, 16), *wxBLUE);                   // sum + 5 from far behind
    EXPECT_EQ(at(-20, 15), *wxBLUE);                   // agari 15
    EXPECT_EQ(at(2, -2), *wxBLACK);                    // the sum
    EXPECT_EQ(at(-1, 0), wxColour(128, 128, 128));     // under it
    EXPECT_EQ(d.IndexColourFor("none", 0), wxColour(128, 128, 128));
}

TEST(FitTextToWidth, CutsAtTheWidthItself)
{
    REQUIRE_GUI();
    wxBitmap bitmap(100, 100, 24);
    wxMemoryDC dc(bitmap);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    gc->SetFont(pageFont(gc.get(), u8("ＭＳ ゴシック"), 14, *wxBLACK));
    const wxString text = u8("ナビグラフ");
    const double full = pageTextExtent(gc.get(), text).x;
    EXPECT_EQ(fitTextToWidth(text, gc.get(), full + 0.5), text);
    EXPECT_EQ(fitTextToWidth(text, gc.get(), full), u8("ナビグラ"));  // exactly as wide: cut
    EXPECT_EQ(fitTextToWidth(text, gc.get(), 0), wxString());
    EXPECT_EQ(fitTextToWidth(wxString(), gc.get(), 100), wxString());
}

namespace {

// A laid-out print drawer of the world's fixture race, loaded by itself.
std::unique_ptr<NavigraphDrawer> fixtureNavigraph()
{
    raceCardWorld();
    auto d = std::make_unique<NavigraphDrawer>(false, true);
    d->racecode = raceCardWorld().fixtureRace;
    d->Layout(wxSize(1000, 1400));
    return d;
}

}  // namespace

TEST(NavigraphData, FromTheDatabaseOnceAndAsBuilt)
{
    REQUIRE_GUI();
    raceCardWorld();
    clearUserMarks();
    auto d = fixtureNavigraph();
    ASSERT_TRUE(d->Load());
    EXPECT_EQ(static_cast<int>(d->model.runners.size()), raceCardWorld().fixtureRunners);
    EXPECT_FALSE(d->model.allPoints.empty());
    EXPECT_TRUE(d->model.dateLine.Contains(u8("発走")));
    // The conditions line names its codes in Japanese, as the printed card does.
    wxString conditions = d->model.conditionsLine;
    conditions.Replace("Level", "");
    EXPECT_FALSE(conditions.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != wxString::npos) << conditions;
    EXPECT_TRUE(conditions.Contains(u8("ハンデ")) || conditions.Contains(u8("別定")) || conditions.Contains(u8("馬齢")) ||
                conditions.Contains(u8("定量")))
        << conditions;
    size_t plotted = 0;
    for (const auto& l : d->model.runLists) plotted += l.size();
    EXPECT_EQ(plotted, d->model.allPoints.size());

    // Building again from the same rows gives the same lists.
    const NavigraphModel first = d->model;
    d->model.loaded = false;
    ASSERT_TRUE(d->Load());
    EXPECT_EQ(d->model.allPoints.size(), first.allPoints.size());
    EXPECT_EQ(d->model.basePace, first.basePace);
    EXPECT_EQ(d->model.baseAgari, first.baseAgari);
    for (size_t i = 0; i < first.runners.size(); ++i)
        for (size_t j = 0; j < 5; ++j) EXPECT_EQ(d->model.runners[i].runTexts[j], first.runners[i].runTexts[j]);

    // Loaded: a later Load reads nothing (an unknown race would fail).
    d->racecode = "209901010101";
    EXPECT_TRUE(d->Load());
}

TEST(NavigraphData, RunTextsOfAbnormalRuns)
{
    raceCardWorld();  // the settings the figures read
    JVCodeTrackRecord turf;
    turf.track_category = 1;
    turf.name4 = L"芝";
    JVCodeTrackRecord jump = turf;
    jump.track_category = 10;
    SpeedIdxResult figures;
    figures.paceIdx = -12;
    figures.adjAgariIdx = 7;
    figures.speedIdx = 95;
    const SpeedIdxResult none;
    struct Case {
        const JVCodeTrackRecord* track;
        const SpeedIdxResult* result;
        const char* ijou;
        const char* text;
    };
    const Case cases[] = {
        {&turf, &figures, "0", "芝16 (-12,  7) 95"},
        {&turf, &figures, "5", "芝16   失格"},
        {&turf, &figures, "4", "芝16   中止"},
        {&turf, &figures, "1", "芝16   取消"},
        {&turf, &none, "1", "芝16 (---,---)---"},  // scratched without figures
        {&jump, &figures, "0", "芝16 (---,---)---"},
        {&turf, &figures, "8", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(navigraphRunText(*c.track, 1600, *c.result, c.ijou), u8(c.text)) << c.ijou;
}

TEST(NavigraphPage, ChartPixelsAtTheirDesignedPlaces)
{
    REQUIRE_GUI();
    raceCardWorld();
    clearUserMarks();
    MyPrintout printout;
    auto owned = fixtureNavigraph();
    NavigraphDrawer* d = owned.get();
    printout.AddDrawer(std::move(owned));
    bool ok = false;
    const wxBitmap page = renderPage(printout, 1, kA4, &ok);
    ASSERT_TRUE(ok);
    savePng(page, "navigraph_print.png");
    const wxImage img = page.ConvertToImage();
    const double k = fitPageScale(d->GetPageSize(), kA4);
    const double u = d->Unit(), m = d->Margin(), y0 = d->Top() + d->PrintOffset();
    auto px = [&](double col, double row) { return wxPoint(static_cast<int>((m + col * u) * k), static_cast<int>((y0 + row * u) * k)); };
    // The grey centre line at row 30, between two grid lines.
    const wxPoint centre = px(2.5, 30);
    EXPECT_TRUE(segmentHas(img, centre.x - 1, centre.x + 1, centre.y, wxColour(128, 128, 128), 30));
    // The red +5 line from (5, 0) to (60, 55): at col 40, row 35.
    const wxPoint red = px(40, 35);
    bool redFound = false;
    for (int dy = -2; dy <= 2 && !redFound; ++dy) redFound = segmentHas(img, red.x - 2, red.x + 2, red.y + dy, *wxRED, 60);
    EXPECT_TRUE(redFound);
    // A white cell of the chart away from every line.
    const wxPoint white = px(1.5, 3.5);
    EXPECT_EQ(pixel(img, white.x, white.y), *wxWHITE);
}

TEST(NavigraphPage, BlueLineAndItsCaptionNoGreenWithoutThreshold)
{
    REQUIRE_GUI();
    struct Case {
        int baseAgari;
        int row;
    };
    raceCardWorld();  // the settings the chart reads
    for (const Case c : {Case{5, 20}, Case{-5, 15}}) {
        NavigraphDrawer d(false, false);
        d.model.baseAgari = c.baseAgari;
        d.model.loaded = true;
        d.model.slowPaceThreshold = kNoIdx;
        d.Layout(wxSize(800, 600));
        bool ok = false;
        const wxBitmap bitmap = drawPageOnWhite(d, wxSize(800, 600), ok);
        ASSERT_TRUE(ok);
        const wxImage img = bitmap.ConvertToImage();
        const int y = static_cast<int>(d.Top() + c.row * d.Unit());
        const int x = static_cast<int>(d.Margin() + 2.5 * d.Unit());
        bool blue = false;
        for (int dy = -1; dy <= 1; ++dy) blue = blue || segmentHas(img, x, x, y + dy, *wxBLUE, 40);
        EXPECT_TRUE(blue) << c.baseAgari;
        // No green anywhere on the chart's middle row.
        EXPECT_FALSE(segmentHas(img, 0, 799, static_cast<int>(d.Top() + 10 * d.Unit()), wxColour(0, 255, 0), 20));
    }
}

namespace {

// The rows of the box that hold pixels of the colour family `is` (ink of
// one colour, antialiased on white): the height from the first to the last.
template <class Is>
int inkHeight(const wxImage& img, const wxRect& box, Is is)
{
    int first = -1, last = -1;
    for (int y = std::max(0, box.y); y < std::min(img.GetHeight(), box.GetBottom() + 1); ++y)
        for (int x = std::max(0, box.x); x < std::min(img.GetWidth(), box.GetRight() + 1); ++x)
            if (is(pixel(img, x, y))) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

bool darkInk(const wxColour& c) { return c.Red() + c.Green() + c.Blue() < 3 * 160; }
// The chart's magenta (255, 64, 255), faded towards white at the edges.
bool magentaInk(const wxColour& c) { return c.Red() > 200 && c.Blue() > 200 && c.Green() < 200; }

// How high a text stands in the card's own font on the screen.
int interfaceInkHeight(const wxString& text, bool large)
{
    wxBitmap bitmap(400, 100, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(createDefaultFont(large));
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(text, 10, 10);
    }
    return inkHeight(bitmap.ConvertToImage(), wxRect(0, 0, 400, 100), darkInk);
}

}  // namespace

// On a chart the size of the card's panel the captions and figures read as
// large as the card's own texts, in either font; on paper they keep the chart's sizes.
TEST(NavigraphPanel, TextsOnTheChartAreAsLargeAsTheCardsFont)
{
    REQUIRE_GUI();
    raceCardWorld();
    for (const long large : {0L, 1L}) {
        SCOPED_TRACE(large);
        NavigraphDrawer d(false, false);
        d.SetLargeFont(large);
        d.model.loaded = true;
        d.model.baseAgari = 0;
        d.model.slowPaceThreshold = kNoIdx;
        const wxSize size(460, 460);  // a card's navigraph at 1280 pixels
        d.Layout(size);
        bool ok = false;
        const wxImage img = drawPageOnWhite(d, size, ok).ConvertToImage();
        ASSERT_TRUE(ok);
        savePng(wxBitmap(img), large ? "navigraph_panel_460_large.png" : "navigraph_panel_460.png");
        const auto X = [&](double col) { return static_cast<int>(d.Margin() + col * d.Unit()); };
        const auto Y = [&](double row) { return static_cast<int>(d.Top() + row * d.Unit()); };
        // "上がり指数" centred on the chart's top middle.
        const int caption = inkHeight(img, wxRect(X(30) - 80, 0, 160, Y(2)), magentaInk);
        EXPECT_GE(caption, interfaceInkHeight(wxString::FromUTF8("上がり指数"), large) - 1);
        // The agari figure of row 10 ("20"), just right of the centre line, in
        // the chart's own face: its figures stand more than half its size high.
        const int figure = inkHeight(img, wxRect(X(30) + 2, Y(10) - 30, 40, 30), magentaInk);
        const double cardPixels = createDefaultFont(large).GetFractionalPointSize() * 96 / 72 * getDpiScale();
        EXPECT_GE(figure, 0.55 * cardPixels);

        // A chart a few captions wide shows its lines without texts over them.
        NavigraphDrawer thumb(false, false);
        thumb.SetLargeFont(large);
        thumb.model = d.model;
        thumb.Layout(wxSize(150, 150));
        const wxImage small = drawPageOnWhite(thumb, wxSize(150, 150), ok).ConvertToImage();
        ASSERT_TRUE(ok);
        EXPECT_EQ(inkHeight(small, wxRect(0, 0, 150, 150), magentaInk), 0);
        EXPECT_GT(inkHeight(small, wxRect(0, 0, 150, 150), [](const wxColour& c) { return c == *wxBLUE; }), 0);
    }
}

TEST(NavigraphPanel, SmallerThanItsMarginsDrawsNothing)
{
    REQUIRE_GUI();
    NavigraphDrawer d(false, false);
    d.model.loaded = true;
    d.Layout(wxSize(30, 30));
    wxBitmap bitmap(30, 30, 24);
    wxMemoryDC dc(bitmap);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    EXPECT_FALSE(d.DrawPage(gc.get(), 1));
}

TEST(NavigraphPanel, ScreenImagesWithHighlightAndFilter)
{
    REQUIRE_GUI();
    raceCardWorld();
    clearUserMarks();
    auto loaded = fixtureNavigraph();
    ASSERT_TRUE(loaded->Load());
    ASSERT_FALSE(loaded->model.runners.empty());
    const std::string horse = loaded->model.runners[2].umacode;
    std::set<std::string> filtered;
    for (const auto& p : loaded->model.allPoints)
        if (p.runIndex == 0 && p.umacode != horse) {
            filtered.insert(p.umacode + "00");
            break;
        }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "navigraph");
    auto* panel = new NavigraphDrawingPanel(frame, wxID_ANY, false);
    struct Shot {
        wxSize size;
        bool highlight;
        bool filter;
        const char* name;
    };
    for (const Shot s : {Shot{{400, 300}, true, false, "navigraph_panel_400x300_highlight.png"},
                         Shot{{800, 600}, false, true, "navigraph_panel_800x600_filtered.png"},
                         Shot{{800, 600}, true, true, "navigraph_panel_800x600_highlight.png"}}) {
        panel->Drawer().model = loaded->model;
        panel->SetHighlight(s.highlight ? horse : std::string());
        panel->SetFilteredRuns(s.filter ? &filtered : nullptr);
        panel->SetSize(s.size);
        wxSizeEvent ev(s.size);
        panel->OnSize(ev);
        wxBitmap bitmap(s.size.x, s.size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            ASSERT_TRUE(panel->Drawer().DrawPage(gc.get(), 1));
        }
        EXPECT_TRUE(savePng(bitmap, s.name));
        // A visible point's label leads to its past race.
        std::vector<NaviHorseLine> list;
        panel->Drawer().ReadLineSwitches(list);
        ASSERT_FALSE(list.empty());
        const wxPoint2DDouble c = panel->Drawer().PointCentre(list.back().pace, list.back().agari);
        EXPECT_FALSE(panel->PastRaceAt(wxPoint(static_cast<int>(c.m_x), static_cast<int>(c.m_y))).empty());
    }
    frame->Destroy();
}

#include "gui_test.h"
#include "haraimodosi_view.h"
#include "text_convert.h"
#include "ui_style.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <memory>

namespace {

void savePng(const wxImage& image, const wxString& path)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

// A view on a frame of its own, fed plain entries.
struct ViewFixture {
    explicit ViewFixture(int columns)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "payouts");
        view = new HaraimodosiView(frame, wxID_ANY);
        view->SetFont(createDefaultFont(false));
        view->columnCount = columns;
    }
    ~ViewFixture() { frame->Destroy(); }

    std::vector<HaraimodosiPaintItem> items()
    {
        wxBitmap bitmap(view->GetSize().GetWidth(), view->GetSize().GetHeight());
        wxMemoryDC dc(bitmap);
        return view->PaintItems(dc, view->GetSize().GetWidth());
    }
    // Texts drawn, in order.
    std::vector<wxString> texts()
    {
        std::vector<wxString> out;
        for (const auto& i : items())
            if (!i.fill) out.push_back(i.text);
        return out;
    }
    // The text's place, or an empty rectangle.
    wxRect find(const wxString& text)
    {
        for (const auto& i : items())
            if (!i.fill && i.text == text) return i.rect;
        return {};
    }

    wxFrame* frame;
    HaraimodosiView* view;
};

std::vector<HaraimodosiEntry> entries(std::initializer_list<std::tuple<int, const char*, int, int>> list)
{
    std::vector<HaraimodosiEntry> out;
    for (const auto& [t, comb, yen, ninki] : list) out.push_back(makeHaraimodosiEntry(t, comb, yen, ninki));
    return out;
}

}  // namespace

TEST(HaraimodosiView, CombinationFieldsAndTexts)
{
    struct Case {
        int sikibetsu;
        const char* comb;
        int u1, u2, u3;
        const char* text;
    } cases[] = {
        {1, "01", 1, 0, 0, " 1"},
        {3, "36", 3, 6, 0, " 3- 6"},
        {4, "0306", 3, 6, 0, " 3- 6"},
        {6, "1203", 12, 3, 0, "12→ 3"},
        {7, "010305", 1, 3, 5, " 1- 3- 5"},
        {8, "0103", 1, 3, 0, " 1→ 3→ 0"},   // fields past the end read 0
        {5, "xx12", 0, 12, 0, " 0-12"},     // not a number reads 0
        {9, "0102", 1, 2, 0, ""},           // an unknown bet type draws nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comb);
        const HaraimodosiEntry e = makeHaraimodosiEntry(c.sikibetsu, c.comb, 100, 1);
        EXPECT_EQ(e.umaban1, c.u1);
        EXPECT_EQ(e.umaban2, c.u2);
        EXPECT_EQ(e.umaban3, c.u3);
        EXPECT_EQ(haraimodosiCombinationText(e), u8(c.text));
    }
}

TEST(HaraimodosiView, SizeAt96DpiByColumnsAndPopularity)
{
    REQUIRE_GUI();
    ASSERT_DOUBLE_EQ(getDpiScale(), 1.0);
    struct Case {
        int columns;
        bool ninki;
        int width;
        int height;
    } cases[] = {
        // One row per bet type, a dead heat's 単勝 two: 9 x 16 + 8 x 4.
        {1, true, 260, 9 * 16 + 8 * 4},
        {1, false, 195, 9 * 16 + 8 * 4},
        // Left column 単勝 (2 rows), 複勝, 馬連, ３連複; right 枠連, ワイド, 馬単, ３連単.
        {2, true, 520, 5 * 16 + 4 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns * 10 + c.ninki);
        ViewFixture f(c.columns);
        EXPECT_FALSE(f.view->IsLoaded());
        f.view->SetEntries("", entries({{1, "03", 450, 2}, {1, "05", 990, 4}}), c.ninki);
        EXPECT_TRUE(f.view->IsLoaded());
        EXPECT_EQ(f.view->GetSize(), wxSize(c.width, c.height));
        EXPECT_EQ(f.view->GetMinSize(), wxSize(c.width, c.height));
    }
}

TEST(HaraimodosiView, FlagPositionsChooseNotEstablishedOrNotSold)
{
    REQUIRE_GUI();
    struct Case {
        const char* flags;
        int sikibetsu;
        const char* message;
    } cases[] = {
        {"010000000", 2, "不成立"},   // 複勝: position 1
        {"000010000", 5, "不成立"},   // ワイド: position 4
        {"000001000", 5, "発売なし"},  // position 5 belongs to no bet type
        {"000001000", 6, "発売なし"},
        {"000000100", 6, "不成立"},   // 馬単: position 6
        {"000000001", 8, "不成立"},   // ３連単: position 8
        {"00000000", 8, "発売なし"},   // too short to hold it
        {"", 1, "発売なし"},          // no information row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flags) + " " + std::to_string(c.sikibetsu));
        ViewFixture f(1);
        f.view->SetEntries(c.flags, {}, true);
        const std::vector<wxString> t = f.texts();
        // Per block: the name, then its message.
        const auto name = std::find(t.begin(), t.end(), haraimodosiSikibetsuName(c.sikibetsu));
        ASSERT_NE(name, t.end());
        ASSERT_NE(name + 1, t.end());
        EXPECT_EQ(*(name + 1), u8(c.message));
    }
}

TEST(HaraimodosiView, RowsOfAPayoutBlock)
{
    REQUIRE_GUI();
    ViewFixture f(1);
    // A dead heat: two 単勝 entries, the name once.
    f.view->SetEntries("000000000", entries({{1, "01", 9990, 1}, {1, "12", 880, 3}, {4, "0112", 5000, 0}}), true);
    const std::vector<wxString> t = f.texts();
    EXPECT_EQ(std::count(t.begin(), t.end(), u8("単勝")), 1);
    const std::vector<wxString> first(t.begin(), t.begin() + 8);
    EXPECT_EQ(first, (std::vector<wxString>{u8("単勝"), " 1", u8("9990円"), u8("(1人気)"), "12", u8("880円"),
                                             u8("(3人気)"), u8("複勝")}));
    // No popularity text for an unknown popularity.
    EXPECT_EQ(std::count(t.begin(), t.end(), u8("(0人気)")), 0);

    const auto items = f.items();
    auto at = [&](const wxString& text) {
        for (const auto& i : items)
            if (!i.fill && i.text == text) return i.rect;
        return wxRect();
    };
    const int xn = 2 + 46;
    // One number starts 5 pixels right of a two-number combination.
    EXPECT_EQ(at(" 1").x, xn + 8);
    EXPECT_EQ(at(" 1-12").x, xn + 3);
    EXPECT_EQ(at(u8("9990円")).GetRight() + 1, xn + 145 - 3);
    EXPECT_EQ(at(u8("(1人気)")).GetRight() + 1, 260 - 5);
    EXPECT_EQ(at(u8("単勝")).GetRight() + 1, xn - 2);
    // The second row is 16 pixels below the first.
    EXPECT_EQ(at(u8("880円")).y - at(u8("9990円")).y, 16);
    // The block's fill covers both rows.
    EXPECT_EQ(items.front().rect, wxRect(0, 0, 260, 2 * 16 + 4));
}

TEST(HaraimodosiView, TwoColumnsKeepTheirBlocksApart)
{
    REQUIRE_GUI();
    ViewFixture f(2);
    f.view->SetEntries("010000000", entries({{1, "01", 200, 1}}), true);
    const int half = 260;
    for (const auto& i : f.items()) {
        if (!i.fill) continue;
        EXPECT_EQ(i.rect.width, half);
        EXPECT_TRUE(i.rect.x == 0 || i.rect.x == half);
    }
    // "不成立" of 複勝 (left column) ends inside it; 枠連 sits on the right.
    const wxRect fuseiritsu = f.find(u8("不成立"));
    ASSERT_FALSE(fuseiritsu.IsEmpty());
    EXPECT_GT(fuseiritsu.x, 2 + 46 + 80);
    EXPECT_LT(fuseiritsu.GetRight(), half);
    const wxRect waku = f.find(u8("枠連"));
    ASSERT_FALSE(waku.IsEmpty());
    EXPECT_GT(waku.x, half);
    EXPECT_EQ(waku.y, f.find(u8("単勝")).y);
}

TEST(HaraimodosiView, PaintsNothingBeforeItsData)
{
    REQUIRE_GUI();
    ViewFixture f(1);
    f.view->SetSize(100, 100);
    EXPECT_TRUE(f.items().empty());
}

TEST(HaraimodosiView, RendersBlockColours)
{
    REQUIRE_GUI();
    ViewFixture f(1);
    f.view->SetEntries("000010000", entries({{1, "01", 200, 1}, {2, "01", 110, 1}}), true);
    const wxSize size = f.view->GetSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        f.view->Draw(dc, size.x);
    }
    const wxImage image = bitmap.ConvertToImage();
    auto pixel = [&](int y) { return wxColour(image.GetRed(1, y), image.GetGreen(1, y), image.GetBlue(1, y)); };
    EXPECT_EQ(pixel(1), wxColour(0, 0, 255));         // 単勝
    EXPECT_EQ(pixel(20 + 1), wxColour(255, 0, 0));    // 複勝
    EXPECT_EQ(pixel(40 + 1), wxColour(0, 128, 0));    // 枠連
    EXPECT_EQ(pixel(80 + 1), wxColour(255, 255, 0));  // ワイド
    EXPECT_EQ(pixel(size.y - 1), wxColour(128, 0, 128));  // ３連単
    if (const char* dir = std::getenv("KT_SCREENSHOT_DIR")) savePng(image, wxString(dir) + "/haraimodosi_view.png");
}

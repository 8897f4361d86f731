// The printed race card: page counts without loading, what Load keeps,
// load-once under a preview, the texts of the runner block, database errors
// answered once, and the page images with pixels at the frame fills.
#include "app_clock.h"
#include "format.h"
#include "ui_style.h"
#include "print_test_support.h"
#include "shutsubahyou_drawer.h"
#include "text_convert.h"

#include <wx/dcmemory.h>

using namespace print_test;

// With "TokubetsuKesiUmaInvisible" on, horses marked with id -9999 in yosou_sirusi leave the
// printed card, and the page count follows the horses actually printed. Every case fits a first
// page of 18 runners and 19 on each later page: 37 = 18 + 19 gives 2 pages, 38 gives 3, and 58 >
// 18 + 19 + 19 gives 4.
TEST(PrintCard, PageCountsFromTheNominationsPrinted)
{
    const SpecialRaces& s = specialRaces();
    clearUserMarks();
    // The first three nominations by renban are ruled out, so 20 nominations print as 17 on one
    // page. The loop below needs at least three rows here.
    const auto& out = jvQuery("SELECT umacode FROM tokubetsuuma WHERE racecode=? ORDER BY renban", {s.twentyWithThreeOut});
    for (int i = 0; i < 3; ++i)
        sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES( ? , ? , ? )", s.twentyWithThreeOut,
                  out[static_cast<size_t>(i)].front(), -9999);
    // A ruled-out horse that is no longer nominated does not shorten the card.
    sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES( ? , ? , ? )", s.twentyWithThreeOut,
              std::string("2099000099"), -9999);
    // printed is the runner count Load keeps; pages must agree before Load, after Load, and on a
    // fresh drawer that loads before it is asked.
    struct Case {
        std::string race;
        bool tokubetsu;
        int pages;
        size_t printed;
    };
    const Case cases[] = {
        {s.byCount.at(18), true, 1, 18},
        {s.byCount.at(19), true, 2, 19},
        {s.byCount.at(37), true, 2, 37},
        {s.byCount.at(38), true, 3, 38},
        {s.byCount.at(58), true, 4, 58},
        {s.twentyWithThreeOut, true, 1, 17},
        {s.shortTouroku, true, 2, 20},  // touroku_tousuu says 18: the rows say 20
        {raceCardWorld().fixtureRace, false, 1, static_cast<size_t>(raceCardWorld().fixtureRunners)},
    };
    for (const Case& c : cases) {
        ShutsubahyouDrawer d(c.race, c.tokubetsu);
        // Asked before any Load, so the count cannot come from rows the drawer has already read.
        EXPECT_EQ(d.GetPageCount(), c.pages) << c.race;  // before Load
        ASSERT_TRUE(d.Load()) << c.race;
        EXPECT_EQ(d.Rows().runners.size(), c.printed) << c.race;
        EXPECT_EQ(d.GetPageCount(), c.pages) << c.race;
        // The count is asked only after Load this time, so the answer cannot depend on having been
        // asked before loading.
        ShutsubahyouDrawer after(c.race, c.tokubetsu);
        ASSERT_TRUE(after.Load());
        EXPECT_EQ(after.GetPageCount(), c.pages) << c.race << " counted after Load";
    }
    // Shown when the setting is off: all twenty.
    setUserSettingLong("TokubetsuKesiUmaInvisible", 0);
    // All twenty nominations print when the setting is off, which takes two pages. The setting
    // then goes back to 1, the value the cases above depend on.
    ShutsubahyouDrawer all(s.twentyWithThreeOut, true);
    EXPECT_EQ(all.GetPageCount(), 2);
    setUserSettingLong("TokubetsuKesiUmaInvisible", 1);
}

// The withUnregistered race keeps all 38 nominations. The first has umacode "0000000000" and no
// jockey, the second carries kUnknownUma, and no past runs are read for the zero code.
TEST(PrintCard, NominationsKeptWithoutUmaRowAndWithoutBorrowedJockey)
{
    const SpecialRaces& s = specialRaces();
    clearUserMarks();
    ShutsubahyouDrawer d(s.withUnregistered, true);
    ASSERT_TRUE(d.Load());
    ASSERT_EQ(d.Rows().runners.size(), 38u);
    const IBPP::Row& unregistered = d.Rows().runners[0];
    EXPECT_EQ(ibppGet<std::string>(unregistered, print_runner_col::kUmacode), "0000000000");
    EXPECT_TRUE(ibppGetWxString(unregistered, print_runner_col::kJockeyName).empty());
    EXPECT_EQ(ibppGet<std::string>(d.Rows().runners[1], print_runner_col::kUmacode), kUnknownUma);
    EXPECT_EQ(d.Rows().pastRuns.count("0000000000"), 0u);  // no past runs read by the shared code
    // A registered horse with a previous race takes its jockey.
    bool jockey = false;
    // Runners from index 2 on are registered horses; at least one must have a jockey taken from
    // its previous race.
    for (size_t i = 2; i < d.Rows().runners.size(); ++i)
        jockey = jockey || !ibppGetWxString(d.Rows().runners[i], print_runner_col::kJockeyName).empty();
    EXPECT_TRUE(jockey);
}

TEST(PrintCard, RunnerBlockTexts)
{
    struct Chakujun {
        int kakutei;
        const char* text;
    };
    // Places 1 to 9 print as full-width digits and 10 as two ASCII digits; 0 and negative places
    // print "--".
    for (const Chakujun c : {Chakujun{1, "１"}, {9, "９"}, {10, "10"}, {0, "--"}, {-1, "--"}})
        EXPECT_EQ(ShutsubahyouDrawer::chakujunText(c.kakutei), u8(c.text)) << c.kakutei;
    struct Tsuukajun {
        const char* code;
        const char* text;
    };
    // The code holds four two-digit corners. Leading "00" corners are skipped, a zero after the
    // first placed corner prints as "－", and an all-zero or empty code prints one full-width
    // space.
    for (const Tsuukajun t : {Tsuukajun{"00020303", "②③③"}, {"03000000", "③－－－"}, {"00000000", "　"}, {"", "　"}})
        EXPECT_EQ(ShutsubahyouDrawer::tsuukajunText(t.code), u8(t.text)) << t.code;
    struct Zougen {
        int bataiju, zougen;
        bool null;
        const char* text;
    };
    // The change prints as "±0", or signed in a width of three such as "( +4)". A weight of 0 or
    // 998, a change of ±999, or a null change all print blank brackets.
    for (const Zougen z : {Zougen{480, 0, false, "(±0)"}, {480, 4, false, "( +4)"}, {480, -12, false, "(-12)"},
                           {0, 4, false, "(   )"}, {998, 0, false, "(   )"}, {480, 999, false, "(   )"},
                           {480, -999, false, "(   )"}, {480, 0, true, "(   )"}})
        EXPECT_EQ(ShutsubahyouDrawer::zougenText(z.bataiju, z.zougen, z.null), u8(z.text)) << z.zougen;
    struct Age {
        int barei;
        const char* umacode;
        const char* racecode;
        int age;
    };
    // With barei 0 the age comes from the years in umacode and racecode: 2021 and 2024 give 3, and
    // the zero umacode gives 0. A nonzero barei is printed as it is.
    for (const Age a : {Age{0, "2021100001", "202401130501", 3}, {0, "2021100001", "202412280501", 3},
                        {0, "0000000000", "202401130501", 0}, {5, "2018100001", "202401130501", 5}})
        EXPECT_EQ(ShutsubahyouDrawer::printedAge(a.barei, a.umacode, a.racecode), a.age) << a.umacode;
    // A January race keeps its own year whatever the clock says.
    appclock::set(wxDateTime(31, wxDateTime::Dec, 2024, 12, 0, 0));
    EXPECT_EQ(ShutsubahyouDrawer::printedAge(0, "2021100001", "202401060501"), 3);
    appclock::reset();
}

// After page 1 is rendered, the race's nominations are deleted. Page 2 must still render from the
// first read, with the same runners and 2 pages for 37 runners.
TEST(PrintCard, ThePreviewLoadsEachDrawerOnce)
{
    REQUIRE_GUI();
    const SpecialRaces& s = specialRaces();
    clearUserMarks();
    MyPrintout printout;
    ShutsubahyouDrawer* d = addCard(printout, s.byCount.at(37), true);
    bool ok = false;
    const wxBitmap first = renderPage(printout, 1, kA4, &ok);
    ASSERT_TRUE(ok);
    const size_t runners = d->Rows().runners.size();
    // The race leaves the database: later pages still come from the first read.
    jvExecute({"DELETE FROM tokubetsuuma WHERE racecode='" + s.byCount.at(37) + "'"});
    for (int page = 2; page <= 2; ++page) {
        renderPage(printout, page, kA4, &ok);
        EXPECT_TRUE(ok) << page;
    }
    EXPECT_EQ(d->Rows().runners.size(), runners);
    EXPECT_EQ(d->GetPageCount(), 2);
}

// Appending "99999" makes the racecode longer than its column, so the read fails. GetPageCount
// still answers 1, and two Load calls raise only one message, captioned "Message".
TEST(PrintCard, DatabaseErrorsAnsweredOnceAndFalse)
{
    REQUIRE_GUI();
    raceCardWorld();
    RecordedMessages messages;
    ShutsubahyouDrawer d(std::string(raceCardWorld().fixtureRace) + "99999", true);  // longer than the column
    EXPECT_EQ(d.GetPageCount(), 1);
    EXPECT_FALSE(d.Load());
    EXPECT_FALSE(d.Load());
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.captions.front(), "Message");
    MyPrintout printout;
    // A second drawer for the same bad race, inside a printout: rendering fails and adds exactly
    // one more message.
    printout.AddDrawer(std::make_unique<ShutsubahyouDrawer>(std::string(raceCardWorld().fixtureRace) + "99999", false));
    bool ok = true;
    renderPage(printout, 1, kA4, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(messages.texts.size(), 2u);  // the second drawer's one message
}

TEST(PrintCard, FixtureRacePageImage)
{
    REQUIRE_GUI();
    raceCardWorld();
    clearUserMarks();
    MyPrintout printout;
    ShutsubahyouDrawer* d = addCard(printout, raceCardWorld().fixtureRace, false);
    bool ok = false;
    const wxBitmap page = renderPage(printout, 1, kA4, &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(savePng(page, "print_card_fixture_p1.png"));
    // The number column of each runner is filled with its frame colour below the two white boxes.
    const wxImage img = page.ConvertToImage();
    // k scales page units to the A4 bitmap. The sample point is the centre of the 16-unit number
    // column, five sixths of the way down each row, below the white boxes.
    const double k = fitPageScale(d->GetPageSize(), kA4);
    // Heading 56 + 5, title row 62: the first row starts at 123.
    const double rowTop = 5 + static_cast<int>(56 * getDpiScale()) + static_cast<int>(62 * getDpiScale());
    const double R = static_cast<int>(63 * getDpiScale());
    for (size_t i = 0; i < 3; ++i) {
        const int waku = ibppGet<int>(d->Rows().runners[i], print_runner_col::kWakuban);
        const wxColour expected = getWakuColour(static_cast<uint32_t>(waku));
        const wxColour got = pixel(img, (4 + 8 * getDpiScale()) * k, (rowTop + R * i + R * 5 / 6) * k);
        EXPECT_EQ(got, expected) << "runner " << i;
    }
}

TEST(PrintCard, NothingColouredWithoutColour)
{
    REQUIRE_GUI();
    raceCardWorld();
    clearUserMarks();
    // The same page in colour has its frame fills, tinted indices and odds: the count below sees them.
    struct Case {
        long useColour;
        const char* shot;
    };
    // The same page is drawn with colour on and then with it off. "PrintingUseColour" is set back
    // to 1 before the ASSERT, so a failed render still restores it.
    for (const Case c : {Case{1, "print_card_colour.png"}, Case{0, "print_card_no_colour.png"}}) {
        setUserSettingLong("PrintingUseColour", c.useColour);
        MyPrintout printout;
        addCard(printout, raceCardWorld().fixtureRace, false);
        bool ok = false;
        const wxBitmap page = renderPage(printout, 1, kA4, &ok);
        setUserSettingLong("PrintingUseColour", 1);
        ASSERT_TRUE(ok);
        savePng(page, c.shot);
        const wxImage img = page.ConvertToImage();
        int coloured = 0;
        // Every second pixel in each direction is sampled, and a pixel counts as coloured when its
        // channels spread by more than 40. Grey and black ink never count.
        for (int y = 0; y < img.GetHeight(); y += 2)
            for (int x = 0; x < img.GetWidth(); x += 2) {
                const int r = img.GetRed(x, y), g = img.GetGreen(x, y), b = img.GetBlue(x, y);
                if (std::max({r, g, b}) - std::min({r, g, b}) > 40) ++coloured;
            }
        if (c.useColour) EXPECT_GT(coloured, 1000);
        else EXPECT_EQ(coloured, 0);
    }
}

// A card of 38 nominations takes three pages; each page must render and be saved.
TEST(PrintCard, SpecialEntryPagesImages)
{
    REQUIRE_GUI();
    const SpecialRaces& s = specialRaces();
    clearUserMarks();
    MyPrintout printout;
    ShutsubahyouDrawer* d = addCard(printout, s.byCount.at(38), true);
    for (int page = 1; page <= 3; ++page) {
        bool ok = false;
        const wxBitmap bitmap = renderPage(printout, page, kA4, &ok);
        ASSERT_TRUE(ok) << page;
        EXPECT_TRUE(savePng(bitmap, "print_card_special38_p" + std::to_string(page) + ".png"));
        if (page == 3) {
            // Only the race line and the closing block: the lower half of the page is empty.
            const wxImage img = bitmap.ConvertToImage();
            // The third page holds only the race line and the closing block, so the row at half
            // the page height must show no black.
            EXPECT_FALSE(segmentHas(img, 0, img.GetWidth() - 1, img.GetHeight() / 2, *wxBLACK, 100));
        }
    }
    EXPECT_EQ(d->GetPageCount(), 3);
}

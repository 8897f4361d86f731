/*
 * Tests the results list page: per-course race panels with their header, grid and payouts,
 * race-name and post-time text, dead-heat and scratched rows, rank letters, text fitting with
 * either font, and rebuilding. It also tests what the background past-run workers do when the page
 * closes, when the program ends and when a query fails. ResultsPageTest gives each test a frame
 * that owns its pages. settle waits for the workers and pumps events, so their hand-overs reach
 * the grids before the checks. SetPastRunReader replaces the past-run query with hooks that hold
 * or fail workers, and TearDown puts the reader back and resets UseAdjSpeedIdx. The last test
 * checks ReadPastRuns against the tables without any window.
 */
#include "dbaccess.h"
#include "grid_render.h"
#include "gui_test.h"
#include "haraimodosi_view.h"
#include "idx_rows.h"
#include "index_test_util.h"
#include "jv_test_support.h"
#include "jvcode.h"
#include "race_card_world.h"
#include "seiseki_ichiran_grid.h"
#include "seiseki_ichiran_page.h"
#include "seiseki_world.h"
#include "test_support.h"
#include "text_convert.h"
#include "text_fit.h"
#include "user_setting.h"
#include "world_home.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>

using idxtest::FakeRow;

namespace {

// A results page on a frame of its own.
class ResultsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        world = &seisekiWorld();
        frame = new wxFrame(nullptr, wxID_ANY, "results", wxDefaultPosition, wxSize(1100, 900));
    }
    void TearDown() override
    {
        // frame is null when a test has already deleted it; settle then lets any late worker
        // results and pending destroys run before the next test.
        if (frame) frame->Destroy();
        settle();
        // Clears any holding or throwing reader so it does not reach the next test.
        SeisekiIchiranRaceItemCreater::KakosouGetter::SetPastRunReader(nullptr);
        setUserSettingLong("UseAdjSpeedIdx", 0);
    }

    SeisekiIchiranPage* page(const std::string& place)
    {
        auto* p = new SeisekiIchiranPage(frame, world->day, place);
        // Without forcing, a second call reuses the built page; the rebuild test below relies on
        // this.
        p->ShowSeisekiIchiranPage(false);
        return p;
    }
    // Every worker done and its hand-over run.
    static void settle()
    {
        // Passing false here, where the program-end test uses the default, leaves the workers free
        // to finish normally.
        waitForSeisekiIchiranWorkers(false);
        pumpEvents();
    }
    static std::vector<wxPanel*> panels(wxWindow* page)
    {
        std::vector<wxPanel*> out;
        // Only direct children count, one panel per race.
        for (wxWindow* w : page->GetChildren())
            if (auto* p = dynamic_cast<wxPanel*>(w)) out.push_back(p);
        return out;
    }
    template <class T>
    static T* child(wxWindow* parent)
    {
        // Returns the first direct child of type T, or nullptr; grandchildren are not searched.
        for (wxWindow* w : parent->GetChildren())
            if (auto* t = dynamic_cast<T*>(w)) return t;
        return nullptr;
    }
    static std::vector<wxString> texts(wxWindow* parent)
    {
        std::vector<wxString> out;
        // Labels come in child order, so the index checks in the tests depend on the order the
        // header creates its texts.
        for (wxWindow* w : parent->GetChildren())
            if (auto* t = dynamic_cast<wxStaticText*>(w)) out.push_back(t->GetLabel());
        return out;
    }

    const SeisekiWorld* world = nullptr;
    wxFrame* frame = nullptr;
};

}  // namespace

TEST_F(ResultsPageTest, CoursesBuildTheirRacePanels)
{
    struct Case {
        std::string place;
        size_t races;
        bool babaIdxButton;
    } cases[] = {{world->place, 12, true}, {world->provisionalPlace, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        SeisekiIchiranPage* p = page(c.place);
        EXPECT_EQ(panels(p).size(), c.races);
        EXPECT_EQ(p->FindWindow(kBabaIdxCalcButtonId) != nullptr, c.babaIdxButton);
        const wxString title = SeisekiIchiranPage::TitleText(world->day, c.place);
        // The page's first text is its title, which starts with the date and ends with the
        // results-list heading.
        EXPECT_EQ(texts(p).front(), title);
        EXPECT_TRUE(title.StartsWith(u8("2019年6月8日 "))) << title;
        EXPECT_TRUE(title.EndsWith(u8(" 成績一覧")));
        // Every panel: its header, a grid and payouts.
        for (wxPanel* panel : panels(p)) {
            EXPECT_NE(child<wxGrid>(panel), nullptr);
            HaraimodosiView* view = child<HaraimodosiView>(panel);
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(view->IsLoaded());
            // Every payout view is laid out in two columns.
            EXPECT_EQ(view->columnCount, 2);
        }
    }
}

TEST_F(ResultsPageTest, HeaderAndPayoutsOfARace)
{
    SeisekiIchiranPage* p = page(world->place);
    wxPanel* first = panels(p).front();
    const std::vector<wxString> t = texts(first);
    ASSERT_GE(t.size(), 8u);
    EXPECT_EQ(t[0], "2019/06/08");
    EXPECT_EQ(t[2], "1R");
    EXPECT_EQ(t[4], u8("芝1600"));
    EXPECT_EQ(t[6], u8("8頭"));
    EXPECT_EQ(t[7], "9:50");

    HaraimodosiView* view = child<HaraimodosiView>(first);
    // The flags are indexed from zero: in "000011001" indexes 4, 5 and 8 are set, so 5 and 8 are
    // true and 6 is false.
    EXPECT_EQ(view->FuseiritsuFlags(), "000011001");
    EXPECT_TRUE(view->IsFuseiritsu(5));
    EXPECT_FALSE(view->IsFuseiritsu(6));
    EXPECT_TRUE(view->IsFuseiritsu(8));
    // This first race is also the dead-heat race of the render test below.
    EXPECT_EQ(std::count_if(view->Entries().begin(), view->Entries().end(),
                            [](const HaraimodosiEntry& e) { return e.sikibetsu == 1; }),
              2);
    // No information row: every bet type without payouts reads "発売なし".
    SeisekiIchiranPage* provisional = page(world->provisionalPlace);
    // The provisional course's first race has no payout rows: its view is loaded, with empty flags
    // and no entries.
    HaraimodosiView* none = child<HaraimodosiView>(panels(provisional).front());
    EXPECT_TRUE(none->IsLoaded());
    EXPECT_EQ(none->FuseiritsuFlags(), "");
    EXPECT_TRUE(none->Entries().empty());
}

TEST_F(ResultsPageTest, RaceNamesAndPostTimes)
{
    seisekiWorld();
    auto race = [](const char* rn6, const char* grade) {
        // Only the fields the name function reads are filled; the other indexes stay empty.
        std::vector<FakeRow::Value> v(17);
        v[0] = std::string("201906080511");
        v[5] = std::string(rn6);
        v[6] = std::string("13");
        v[7] = std::string("005");
        v[8] = std::string(grade);
        v[9] = std::string("3");
        return FakeRow::make(std::move(v));
    };
    const wxString grade = u8("GIII"), jouken3 = wxString(getJVCodeJouken("005", "20190608").name3),
                   jouken2 = wxString(getJVCodeJouken("005", "20190608").name2),
                   shubetsu = wxString(getJVCodeShubetsu("13").name2), juryou = u8("馬齢");
    struct Case {
        const char* rn6;
        const char* grade;
        wxString name;
    } cases[] = {
        {"テスト特別", "C", u8("テスト特別") + " (" + grade + " " + juryou + ")"},
        {"テスト特別", "L", u8("テスト特別") + " (" + jouken3 + " " + juryou + ")"},
        {"", "C", shubetsu + jouken2 + " (" + juryou + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        EXPECT_EQ(seisekiIchiranRaceName(race(c.rn6, c.grade)), c.name);
    }
    // Hours are not padded and minutes are, so 15:05 keeps its zero.
    EXPECT_EQ(seisekiIchiranPostTime(IBPP::Timestamp(2019, 6, 8, 9, 50)), "9:50");
    EXPECT_EQ(seisekiIchiranPostTime(IBPP::Timestamp(2019, 6, 8, 15, 5)), "15:05");
}

TEST_F(ResultsPageTest, DeadHeatAndScratchedRowsRender)
{
    // A mark and a check list on the dead heat's winners.
    sqlSubmit("DELETE FROM yosou_sirusi");
    sqlSubmit("DELETE FROM check_uma");
    sqlSubmit("INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES(?,?,1)", world->deadHeatRace, seisekiHorse(1, 4));
    sqlSubmit("INSERT INTO check_uma(umacode,id) VALUES(?,1)", seisekiHorse(1, 2));
    SeisekiIchiranPage* p = page(world->place);
    wxGrid* grid = child<wxGrid>(panels(p).front());
    // Seven finishers and the scratched horse.
    ASSERT_EQ(grid->GetNumberRows(), 8);
    // Positions 1, 1, 3, 4, 5, 6, 7, then the scratched horse; the dead heat in horse-number order.
    const char* positions[] = {"1着", "1着", "3着", "4着", "5着", "6着", "7着", "取消"};
    const char* numbers[] = {"3", "5", "1", "4", "2", "6", "7", "8"};
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(grid->GetCellValue(r, 0), u8(positions[r])) << r;
        EXPECT_EQ(grid->GetCellValue(r, 2), numbers[r]) << r;
    }
    // The marked horse is in row 1 and the first row has no mark.
    EXPECT_EQ(grid->GetCellValue(1, 3), u8("◎"));
    EXPECT_EQ(grid->GetCellValue(0, 3), "");
    EXPECT_EQ(grid->GetCellValue(0, 1), u8("③"));
    // The scratched row shows dashes in place of time, figures and odds.
    EXPECT_EQ(grid->GetCellValue(7, 8), "-.--.-");
    EXPECT_EQ(grid->GetCellValue(7, 11), "--.-");
    EXPECT_EQ(grid->GetCellValue(7, 12), "--");
    EXPECT_EQ(grid->GetCellValue(0, 7), "56.0");

    const wxImage image = renderGridCells(*grid);
    // Both dead-heat winners get the same first-place colour, third place green and the scratched
    // row grey.
    EXPECT_EQ(cellPixel(*grid, image, 0, 0), wxColour(255, 0, 0));
    EXPECT_EQ(cellPixel(*grid, image, 1, 0), wxColour(255, 0, 0));
    EXPECT_EQ(cellPixel(*grid, image, 2, 0), wxColour(0, 128, 0));
    EXPECT_EQ(cellPixel(*grid, image, 7, 0), wxColour(216, 216, 216));
    EXPECT_EQ(cellPixel(*grid, image, 0, 4), wxColour(255, 0, 0));  // check list 1: colour 255 is red
    EXPECT_EQ(cellPixel(*grid, image, 1, 4), grid->GetDefaultCellBackgroundColour());
    settle();
}

TEST_F(ResultsPageTest, RankLettersEqualTheEvaluationOnTheGuiThread)
{
    for (int adj : {0, 1}) {
        SCOPED_TRACE(adj);
        // Both settings are tried because the middle rank letter depends on this one (see
        // RankLetterRules).
        setUserSettingLong("UseAdjSpeedIdx", adj);
        SeisekiIchiranPage* p = page(world->place);
        // Letters arrive from the workers, so they must be finished and handed over before cells
        // are read.
        settle();
        int lettered = 0;
        const std::vector<wxPanel*> all = panels(p);
        const SeisekiIchiranPageData* data = p->Data();
        // Panels are in the same order as the page data's races, so one index serves both.
        ASSERT_EQ(all.size(), data->races.size());
        for (size_t index = 0; index < all.size(); ++index) {
            wxGrid* grid = child<wxGrid>(all[index]);
            // The same race evaluated here, from the same rows.
            const IBPP::Row race = data->races[index];
            const std::string code = ibppGet<std::string>(race, 1);
            std::vector<IBPP::Row> runners;
            for (const IBPP::Row& u : data->runners)
                if (ibppGet<std::string>(u, 1) == code) runners.push_back(u);
            std::vector<std::string> codes;
            for (const IBPP::Row& u : runners) codes.push_back(ibppGet<std::string>(u, 2));
            std::map<std::string, std::vector<IBPP::Row>> past;
            // The real reader is called directly with all stages, and its rows are grouped by
            // horse code in column 6.
            for (const IBPP::Row& r : SeisekiIchiranRaceItemCreater::KakosouGetter::ReadPastRuns(code, codes, false))
                past[ibppGet<std::string>(r, 6)].push_back(r);
            const RaceEvaluation ev = evaluateRace(race, runners, past, idx_layout::kResultsList);
            // Grid rows run in finishing order, so the runners are sorted the same way before row
            // r is compared.
            sortByChakujun(runners.begin(), runners.end());
            for (size_t r = 0; r < runners.size(); ++r) {
                const auto s = ev.summaries.find(ibppGet<std::string>(runners[r], 2));
                // A horse with no summary expects an empty cell.
                const wxString expected = s == ev.summaries.end() ? wxString()
                                                                  : GridSeisekiIchiranSenrekiHelper::RankLetters(
                                                                        s->second, IdxSettings::fromUserSettings());
                EXPECT_EQ(grid->GetCellValue(static_cast<int>(r), GridSeisekiIchiranSenrekiHelper::kRankCol), expected)
                    << code << " row " << r;
                if (!expected.empty()) ++lettered;
            }
        }
        EXPECT_GT(lettered, 12);  // the past runs give most horses letters
        // Destroyed so the next setting builds a new page.
        p->Destroy();
    }
}

// Names as long as the data has them, rank letters (as they arrive) and
// headings with either font.
TEST_F(ResultsPageTest, TextsFitTheirCellsWithEitherFont)
{
    // Race 1 of the main course.
    const std::string race = "20190608" + world->place + "01";
    const auto names = [&](const std::string& uma, const std::string& jockey, const std::string& trainer) {
        jvExecute("UPDATE raceuma SET umaname=?,jockey_name=?,trainer_name=? WHERE racecode=? AND umaban=1",
                  {uma, jockey, trainer, race});
    };
    // The original names are read first and written back at the end, so later tests see the
    // fixture's names.
    const auto before = jvQuery("SELECT umaname,jockey_name,trainer_name FROM raceuma WHERE racecode=? AND umaban=1",
                                {race});
    ASSERT_EQ(before.size(), 1u);
    names("タリーノサクラマス", "ケルヴォ太郎", "ケルヴォ次郎");
    for (const long large : {0L, 1L}) {
        SCOPED_TRACE(large);
        setUserSettingLong("FontDenmaSelect", large);
        SeisekiIchiranPage* p = page(world->place);
        settle();
        // Every text that does not fit its cell becomes a separate failure.
        for (const std::string& fault : textFitFaultsUnder(*p)) ADD_FAILURE() << fault;
        for (wxPanel* panel : panels(p)) {
            wxGrid* grid = child<wxGrid>(panel);
            ASSERT_TRUE(grid);
            // The grid is shown whole in its panel, rank column too.
            EXPECT_GE(grid->GetSize().x, grid->GetBestSize().x);
            const wxFont font = grid->GetLabelFont();
            for (int c = 0; c < grid->GetNumberCols(); ++c) {
                int w = 0, h = 0;
                // Each heading is measured in the label font against its column's width.
                grid->GetTextExtent(grid->GetColLabelValue(c), &w, &h, nullptr, nullptr, &font);
                EXPECT_LE(w, grid->GetColSize(c)) << grid->GetColLabelValue(c);
            }
        }
        p->Destroy();
    }
    names(before[0][0], before[0][1], before[0][2]);
    // The font setting is not reset in TearDown, so it is restored here.
    setUserSettingLong("FontDenmaSelect", 0);
}

// In the large font the rows are taller than a line of the cells' font: the
// names, jockeys and trainers (no alignment of their own) stand in the
// middle of their rows as the centred texts beside them do.
TEST_F(ResultsPageTest, TextsWithoutAnAlignmentOfTheirOwnStandInTheMiddleOfTheRow)
{
    setUserSettingLong("FontDenmaSelect", 1);
    SeisekiIchiranPage* p = page(world->place);
    settle();
    wxGrid* g = child<wxGrid>(panels(p).front());
    ASSERT_TRUE(g);
    ASSERT_GT(g->GetNumberRows(), 0);
    // Unless a row is at least six pixels taller than a line, centred and top-aligned text would
    // look the same.
    ASSERT_GE(g->GetRowSize(0), g->GetCharHeight() + 6) << "rows no taller than a line: nothing to see";
    const wxImage image = renderGridCells(*g);
    for (int r = 0; r < g->GetNumberRows(); ++r) {
        // The ink offset of the centred sex-and-age column is the reference that the other columns
        // must match within one pixel.
        const int centred = inkOffCentre(*g, image, r, 5);  // 性齢
        for (const int col : {4, 6, 13, 14}) {  // 馬名, 騎手, 調教師, 所属
            int h = wxALIGN_LEFT, v = wxALIGN_TOP;
            g->GetCellAlignment(r, col, &h, &v);
            EXPECT_EQ(v, wxALIGN_CENTRE) << "row " << r << " col " << col;
            EXPECT_NEAR(inkOffCentre(*g, image, r, col), centred, 1) << "row " << r << " col " << col;
        }
    }
    // Put back by hand, as TearDown leaves this setting alone.
    setUserSettingLong("FontDenmaSelect", 0);
}

TEST_F(ResultsPageTest, RankLetterRules)
{
    UmaIdxSummary s;
    IdxSettings raw, adjusted;
    adjusted.useAdjSpeedIdx = 1;
    // An empty summary gives no letters at all.
    EXPECT_EQ(GridSeisekiIchiranSenrekiHelper::RankLetters(s, raw), "");
    s.abcdRank = 3;
    s.recentBestRank = 0;
    s.recentBestAdjRank = 2;
    s.aveRank = 1;
    s.aveAdjRank = 3;
    // The raw setting uses recentBestRank 0 and the adjusted one recentBestAdjRank 2; the third
    // letter comes from aveRank in both.
    EXPECT_EQ(GridSeisekiIchiranSenrekiHelper::RankLetters(s, raw), "DXb");
    EXPECT_EQ(GridSeisekiIchiranSenrekiHelper::RankLetters(s, adjusted), "DZb");  // only the middle letter changes
    s.abcdRank = 4;
    s.recentBestRank = 3;
    s.aveRank = 4;
    // With ranks 4, 3 and 4 under the raw setting, no letters are shown.
    EXPECT_EQ(GridSeisekiIchiranSenrekiHelper::RankLetters(s, raw), "");
}

TEST_F(ResultsPageTest, ShownAgainWithoutReadingAndRebuiltWhenForced)
{
    SeisekiIchiranPage* p = page(world->place);
    const SeisekiIchiranPageData* first = p->Data();
    std::vector<wxWeakRef<wxPanel>> old;
    for (wxPanel* panel : panels(p)) old.emplace_back(panel);
    // A second unforced show keeps the same data object and the same panels.
    p->ShowSeisekiIchiranPage(false);
    EXPECT_EQ(p->Data(), first);
    EXPECT_EQ(panels(p).front(), old.front().get());

    p->ShowSeisekiIchiranPage(true);
    // A forced show destroys every old panel before building twelve new ones.
    for (const auto& w : old) EXPECT_EQ(w.get(), nullptr);  // none of the previous build is alive
    EXPECT_EQ(panels(p).size(), 12u);
    // Invalidate drops the built state without building again.
    p->Invalidate();
    EXPECT_FALSE(p->IsBuilt());
    settle();
}

TEST_F(ResultsPageTest, ClosingWhileWorkersRunWritesIntoNoGrid)
{
    // Workers held at their query until the page is gone.
    std::atomic<bool> release{false};
    std::atomic<int> queried{0};
    // Each worker counts its query and then spins until released, before running the real read.
    SeisekiIchiranRaceItemCreater::KakosouGetter::SetPastRunReader(
        [&](const std::string& racecode, const std::vector<std::string>& codes, bool remove) {
            ++queried;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return SeisekiIchiranRaceItemCreater::KakosouGetter::ReadPastRuns(racecode, codes, remove);
        });
    SeisekiIchiranPage* p = page(world->place);
    std::vector<wxWeakRef<wxGrid>> grids;
    for (wxPanel* panel : panels(p)) grids.emplace_back(child<wxGrid>(panel));
    while (queried < 12) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(runningSeisekiIchiranWorkers(), 12);
    // Deleting the frame at once, rather than with Destroy, clears the weak references now; the
    // null pointer keeps TearDown from touching it.
    delete frame;
    frame = nullptr;
    for (const auto& g : grids) EXPECT_EQ(g.get(), nullptr);
    release = true;
    settle();  // the results arrive for grids that are gone, and are dropped
    EXPECT_EQ(runningSeisekiIchiranWorkers(), 0);
}

TEST_F(ResultsPageTest, ProgramEndWaitsForWorkersAndStopsTheRest)
{
    // Workers held at their query until the program's end has begun.
    std::atomic<int> queried{0};
    SeisekiIchiranRaceItemCreater::KakosouGetter::SetPastRunReader(
        [&](const std::string& racecode, const std::vector<std::string>& codes, bool remove) {
            ++queried;
            while (!seisekiIchiranWorkersStopping()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return SeisekiIchiranRaceItemCreater::KakosouGetter::ReadPastRuns(racecode, codes, remove);
        });
    SeisekiIchiranPage* p = page(world->place);
    while (queried < 12) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The default call begins the stop and waits for every worker; afterwards the stopping flag is
    // clear again.
    waitForSeisekiIchiranWorkers();
    EXPECT_EQ(runningSeisekiIchiranWorkers(), 0);
    EXPECT_FALSE(seisekiIchiranWorkersStopping());
    pumpEvents();
    // They finished their queries; none handed a result over once the end began.
    for (wxPanel* panel : panels(p)) {
        wxGrid* grid = child<wxGrid>(panel);
        // Column 15 stays empty in every row because no result was handed over.
        for (int r = 0; r < grid->GetNumberRows(); ++r) EXPECT_TRUE(grid->GetCellValue(r, 15).empty());
    }
}

TEST_F(ResultsPageTest, AFailedQueryEndsTheWorkerWithoutResult)
{
    SeisekiIchiranRaceItemCreater::KakosouGetter::SetPastRunReader(
        [](const std::string&, const std::vector<std::string>&, bool) -> std::vector<IBPP::Row> {
            // Every worker's query throws; the page must still build, and its workers must end.
            throw IBPP::Exception("test", "the engine went away");
        });
    SeisekiIchiranPage* p = page(world->place);
    settle();
    for (wxPanel* panel : panels(p)) {
        wxGrid* grid = child<wxGrid>(panel);
        for (int r = 0; r < grid->GetNumberRows(); ++r) EXPECT_TRUE(grid->GetCellValue(r, 15).empty());
    }
}

TEST_F(ResultsPageTest, PastRunsBindTheirHorseCodes)
{
    // The unregistered race's runners include the placeholder horse code.
    const std::string race = world->unregisteredRace;
    struct Case {
        std::vector<std::string> codes;
        size_t rows;
    } cases[] = {
        {{"0000000000"}, 0},                       // unregistered horses have no past runs of their own
        {{seisekiHorse(12, 1)}, 3},
        {{seisekiHorse(12, 1), "0000000000", seisekiHorse(12, 1)}, 3},
        {{"0' OR 'x'="}, 0},                       // a code is a value, never a piece of the statement
        {{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes.empty() ? "none" : c.codes.front());
        const auto rows = SeisekiIchiranRaceItemCreater::KakosouGetter::ReadPastRuns(race, c.codes, false);
        EXPECT_EQ(rows.size(), c.rows);
        // Every row returned belongs to a race earlier than the given one.
        for (const IBPP::Row& r : rows) EXPECT_LT(ibppGet<std::string>(r, 1), race);
    }
    // The placeholder code does have earlier rows in the table, so the first case's zero comes
    // from leaving that code out, not from missing data.
    ASSERT_GT(std::atoi(jvQuery("SELECT count(*) FROM raceuma WHERE umacode='0000000000' AND racecode<?", {race})
                            .front()
                            .front()
                            .c_str()),
              0);
}

// Over the generated world's two years: every run of the field's horses
// before the race, at home and abroad or at home only, by horse and then
// latest first, as the tables hold them.
TEST(ResultsPastRuns, EveryEarlierRunOfTheFieldByHorseLatestFirst)
{
    const RaceCardWorld& card = cardWorld();
    std::vector<std::string> horses;
    // This test uses only the database, without the GUI fixture.
    for (const auto& r : jvQuery("SELECT umacode FROM raceuma WHERE racecode=? ORDER BY umaban", {card.fixtureRace}))
        horses.push_back(r[0]);
    ASSERT_EQ(horses.size(), static_cast<size_t>(card.fixtureRunners));
    // Each horse's runs with a race row, read one horse at a time.
    std::map<std::string, std::vector<std::vector<std::string>>> runs;
    for (const std::string& h : horses)
        runs[h] = jvQuery("SELECT ru.racecode,ru.data_kubun,ru.kakutei FROM raceuma ru JOIN race r ON "
                          "r.racecode=ru.racecode WHERE ru.umacode=? ORDER BY ru.racecode DESC",
                          {h});
    // The fixture race, and a race in the middle of the first horse's runs.
    const auto& first = runs[horses[0]];
    ASSERT_GT(first.size(), 10u);
    // A bound halfway through the first horse's runs, so some of its runs fall after the bound.
    const std::string middle = first[first.size() / 2][0];
    size_t away = 0, later = 0;  // runs the filters leave out
    for (const std::string& bound : {card.fixtureRace, middle})
        for (bool homeOnly : {false, true}) {
            SCOPED_TRACE(bound + (homeOnly ? " home only" : " all"));
            std::vector<std::string> expected;
            // Horses taken in ascending code with each horse's runs latest first, the order
            // ReadPastRuns is expected to return.
            for (const std::string& h : std::set<std::string>(horses.begin(), horses.end()))
                for (const auto& r : runs[h]) {
                    // Stage "7" runs always count; "A" and "B" runs count only when all runs are
                    // asked for.
                    const bool stage = r[1] == "7" || (!homeOnly && (r[1] == "A" || r[1] == "B"));
                    if (r[0] < bound && stage) expected.push_back(h + " " + r[0] + " " + r[2]);
                    // away counts the "A" and "B" runs that the home-only read leaves out, and
                    // later counts the runs between the middle bound and the fixture race.
                    if (r[0] < bound && homeOnly && (r[1] == "A" || r[1] == "B")) ++away;
                    if (r[0] >= bound && r[0] < card.fixtureRace) ++later;
                }
            std::vector<std::string> got;
            for (const IBPP::Row& r : SeisekiIchiranRaceItemCreater::KakosouGetter::ReadPastRuns(bound, horses, homeOnly))
                got.push_back(ibppGet<std::string>(r, 6) + " " + ibppGet<std::string>(r, 1) + " "
                              + std::to_string(ibppGet<int>(r, 10)));
            EXPECT_EQ(got, expected);
        }
    EXPECT_GT(away, 0u) << "the field has runs outside the JRA";
    EXPECT_GT(later, 0u) << "the middle race leaves later runs out";
}

TEST_F(ResultsPageTest, Screenshot)
{
    const char* dir = std::getenv("KT_SCREENSHOT_DIR");
    // Skipped unless a folder for the picture is given.
    if (!dir) GTEST_SKIP() << "KT_SCREENSHOT_DIR not set";
    SeisekiIchiranPage* p = page(world->place);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(p, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    settle();
    // About 400 milliseconds of event pumping so that painting finishes before the capture.
    for (int i = 0; i < 20; ++i) {
        pumpEvents(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // ImageMagick's import captures the whole root window into the given folder.
    const std::string cmd = std::string("import -window root ") + dir + "/seiseki_ichiran_page.png";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

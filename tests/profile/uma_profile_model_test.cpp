// The horse profile's models over the fixture horse: the header's texts and
// positions, the history's cells, sort keys and cell actions, the analysis
// buckets, the slope texts and the rank pass.
#include "uma_analysis_model.h"
#include "uma_profile_model.h"
#include "uma_profile_world.h"
#include "uma_rank_model.h"
#include "uma_senreki_model.h"
#include "uma_slope_model.h"

#include "app_clock.h"
#include "idx_tables.h"
#include "setting_colours.h"
#include "dbaccess.h"
#include "text_convert.h"
#include "user_setting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Each test starts with the fixture horse loaded into data. TearDown resets the clock and the two
// settings that the rank tests change, so no test sees another's values.
class UmaProfileModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = &umaProfileWorld();
        // loadUmaProfile returns false for a code with no horse, as HeaderTextsOfTheFixtureHorse
        // checks, and the ASSERT stops the test then.
        ASSERT_TRUE(loadUmaProfile(world->umacode, data));
    }
    void TearDown() override
    {
        appclock::reset();
        setUserSettingLong("RemoveChihouKaigaiSenreki", 0);
        setUserSettingLong("UseAdjSpeedIdx", 0);
    }
    // The history row of a race.
    IBPP::Row run(const std::string& day) const
    {
        // run matches the race code in column 1 by its date prefix. With no match it records a
        // failure and returns the first row, so the caller still gets a row to read.
        for (const IBPP::Row& r : data.senreki)
            if (rowText(r, 1).rfind(day, 0) == 0) return r;
        ADD_FAILURE() << "no run on " << day;
        return data.senreki.front();
    }
    const UmaProfileWorld* world = nullptr;
    UmaProfileData data;
};

TEST_F(UmaProfileModelTest, HeaderTextsOfTheFixtureHorse)
{
    // The age comes from the year passed in: born in 2018, the horse is 2019 − 2018 = 1.
    appclock::set(wxDateTime(1, wxDateTime::Jan, 2019));
    const UmaHeaderTexts t = makeUmaHeaderTexts(data.uma, appclock::currentYear());
    EXPECT_EQ(t.title, u8("競走馬－フィクスチャー"));
    EXPECT_EQ(t.name, u8("フィクスチャー") + wxString(8, wxUniChar(0x3000)));
    // Born on 31 December: one year old on the next day.
    EXPECT_EQ(t.profile, u8("牡1歳 鹿毛 "));
    EXPECT_EQ(t.birthday, u8("2018年12月31日"));
    EXPECT_EQ(t.totalPrize, u8("123万円"));
    EXPECT_EQ(t.earningsPrize, u8("55万円"));
    EXPECT_EQ(t.totalChaku, u8(" 1- 2- 3- 0- 0- 4　 勝率: 10.0　連対率: 30.0　３着内率: 60.0"));
    EXPECT_EQ(t.jraChaku, u8("出走なし"));
    EXPECT_EQ(t.trainer, u8("調教師甲 (関東)"));
    EXPECT_EQ(t.owner, u8("馬主＆商事"));
    EXPECT_EQ(t.yurai, u8("試験のための馬"));
    // The four pedigree names are checked joined, in the order sire, dam, dam's sire, dam's dam.
    EXPECT_EQ(t.sire + t.dam + t.damSire + t.damDam, u8("チチウマハハウマハハチチハハハハ"));

    UmaProfileData empty;
    ASSERT_TRUE(loadUmaProfile(world->emptyUmacode, empty));
    // The empty horse is read with a later year, so its age of 4 shows that the year passed in
    // drives the age.
    appclock::set(wxDateTime(1, wxDateTime::Jun, 2023));
    const UmaHeaderTexts e = makeUmaHeaderTexts(empty.uma, appclock::currentYear());
    EXPECT_EQ(e.profile, u8("牡4歳 鹿毛 "));
    EXPECT_EQ(e.trainer, u8("調教師甲 ()"));  // an east/west code outside the table
    EXPECT_EQ(e.totalChaku, u8("出走なし"));
    EXPECT_TRUE(e.yurai.empty());
    EXPECT_TRUE(empty.senreki.empty() && empty.slope.empty() && empty.memo.empty());
    // A horse with no check-list entry gets an invalid colour, while the fixture horse's is (255,
    // 160, 0).
    EXPECT_FALSE(empty.checkColour.IsOk());
    EXPECT_EQ(data.checkColour, wxColour(255, 160, 0));

    UmaProfileData none;
    EXPECT_FALSE(loadUmaProfile("1999199999", none));
}

TEST_F(UmaProfileModelTest, FinishCountsOfShortAndFullTexts)
{
    // Counts are read three digits each, in order. A short text leaves the rest at zero, and an
    // empty one gives all zeros. For 1-2-3-0-0-4 (10 runs) the rates are 1/10 = 10.0, 3/10 = 30.0
    // and 6/10 = 60.0.
    EXPECT_EQ(parseChakukaisuu("001002003000000004"), (ChakuKaisuu{1, 2, 3, 0, 0, 4}));
    EXPECT_EQ(parseChakukaisuu("001002"), (ChakuKaisuu{1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(parseChakukaisuu(""), (ChakuKaisuu{}));
    // Twelve wins of twelve runs: every rate is 100.0, and the count fills the two-character
    // field.
    EXPECT_EQ(formatChakukaisuu({12, 0, 0, 0, 0, 0}), u8("12- 0- 0- 0- 0- 0　 勝率: 100.0　連対率: 100.0　３着内率: 100.0"));
}

TEST_F(UmaProfileModelTest, HeaderLayoutForBothFontSizes)
{
    struct Case {
        bool large;
        int H, W, N, C1, C2, C3, C4, X2, X3, memo;
    };
    for (const Case& c : {Case{false, 18, 250, 28, 60, 50, 70, 40, 264, 516, 750},
                          Case{true, 24, 340, 38, 81, 68, 95, 54, 354, 696, 1020}}) {
        const UmaHeaderLayout l = umaHeaderLayout(c.large);
        EXPECT_EQ((std::vector<int>{l.H, l.W, l.N, l.C1, l.C2, l.C3, l.C4, l.X2, l.X3, l.memoWidth}),
                  (std::vector<int>{c.H, c.W, c.N, c.C1, c.C2, c.C3, c.C4, c.X2, c.X3, c.memo}))
            << "large " << c.large;
        // Y1 follows from N and H: 28 + 18 + 10 = 56 in the normal font, 38 + 24 + 10 = 72 in the
        // large one.
        EXPECT_EQ(l.Y1, l.N + l.H + 10);
    }
}

TEST_F(UmaProfileModelTest, HistoryNewestFirstWithTheCellsOfEachCase)
{
    ASSERT_EQ(data.senreki.size(), world->racecodes.size());
    // Rows come newest first, in world->racecodes order, compared on the race code in column 1.
    for (size_t i = 0; i < data.senreki.size(); ++i) EXPECT_EQ(rowText(data.senreki[i], 1), world->racecodes[i]);

    struct Case {
        const char* day;
        int col;
        const char* text;
    };
    // Each case names a run by its day, a column and the text expected there. The 20210612 run,
    // shown as 取消, gives dashes for its gate, order and times.
    const Case cases[] = {
        {"20210105", 0, "21.01.05"},     {"20210105", 1, "1東京1"},        {"20210105", 2, "新馬戦"},
        {"20210105", 3, "新馬"},         {"20210105", 4, "16"},            {"20210105", 8, "１着"},
        {"20210105", 9, "騎手一"},       {"20210105", 10, "B"},            {"20210105", 11, "55.0"},
        {"20210105", 12, "芝1600"},      {"20210105", 13, "良"},           {"20210105", 14, "1:36.0"},
        {"20210105", 15, "-0.3"},        {"20210105", 17, "--"},           {"20210105", 19, "34.5"},
        {"20210105", 20, "480"},         {"20210105", 21, "0"},            {"20210105", 22, "700"},
        {"20210105", 23, "アイテウマイチ"}, {"20210116", 1, "中山"},        {"20210116", 8, "２着"},
        {"20210116", 10, ""},            {"20210116", 12, "ダ1200"},       {"20210116", 13, "稍"},
        {"20210116", 23, "ウィナー|ドウチャ"}, {"20210128", 8, "３着"},   {"20210405", 3, "GI"},
        {"20210405", 8, "12着"},         {"20210405", 20, ""},             {"20210405", 21, "4"},
        {"20210612", 5, "-"},            {"20210612", 6, "--"},            {"20210612", 7, "--"},
        {"20210612", 8, "取消"},         {"20210612", 14, "-.--.-"},      {"20210612", 15, "--"},
        {"20210612", 19, "--.-"},        {"20210623", 1, ""},              {"20210623", 8, "中止"},
        {"20210705", 12, "障3000"},      {"20211117", 22, "1003"},         {"20211212", 3, "GII"},
        {"20211212", 24, ""},            {"20211212", 25, ""},
    };
    for (const Case& c : cases) {
        const UmaSenrekiCells cells = makeUmaSenrekiCells(run(c.day), {});
        EXPECT_EQ(cells.text[static_cast<size_t>(c.col)], u8(c.text)) << c.day << " column " << c.col;
    }
    const auto colours = [&](const char* day, int col) {
        const UmaSenrekiCells cells = makeUmaSenrekiCells(run(day), {});
        return std::make_pair(cells.fore[static_cast<size_t>(col)], cells.back[static_cast<size_t>(col)]);
    };
    const wxColour white(255, 255, 255);
    // The finish cell has white text on red for 1st, blue for 2nd and green for 3rd. The course
    // cell is green for 芝, (128, 64, 0) for ダ and blue for 障.
    EXPECT_EQ(colours("20210105", 8), std::make_pair(white, wxColour(255, 0, 0)));
    EXPECT_EQ(colours("20210116", 8), std::make_pair(white, wxColour(0, 0, 255)));
    EXPECT_EQ(colours("20210128", 8), std::make_pair(white, wxColour(0, 128, 0)));
    EXPECT_FALSE(colours("20210405", 8).second.IsOk());  // 12th: the grid's colours
    EXPECT_EQ(colours("20210105", 12), std::make_pair(white, wxColour(0, 128, 0)));
    EXPECT_EQ(colours("20210116", 12), std::make_pair(white, wxColour(128, 64, 0)));
    EXPECT_EQ(colours("20210705", 12), std::make_pair(white, wxColour(0, 0, 255)));
    // An empty rank cell is white, unlike the pink of a filled one below.
    EXPECT_EQ(colours("20210105", 24).second, white);

    // The rank texts of the map, pink when there is one.
    const UmaRankMap ranks{{rowText(run("20211212"), 1), {"AX", "b"}}};
    const UmaSenrekiCells ranked = makeUmaSenrekiCells(run("20211212"), ranks);
    EXPECT_EQ(ranked.text[24] + ranked.text[25], "AXb");
    EXPECT_EQ(ranked.back[24], wxColour(255, 192, 192));
    EXPECT_EQ(makeUmaSenrekiCells(run("20210105"), {}).tsuukajun, "00000305");
}

TEST_F(UmaProfileModelTest, CellActionsOpenTheRightWindowsForJraCoursesOnly)
{
    struct Case {
        const char* day;
        int col;
        UmaSenrekiAction::Kind kind;
        std::string code;
    };
    const std::string race0105 = rowText(run("20210105"), 1);
    // The 20210612 run on course "10" still opens race selection. The local course "0A" and
    // overseas "C0" give None for race columns, but the jockey in column 9 still opens.
    const Case cases[] = {
        {"20210105", 0, UmaSenrekiAction::RaceSelect, ""},
        {"20210105", 2, UmaSenrekiAction::RaceCard, race0105},
        {"20210105", 3, UmaSenrekiAction::RaceCard, race0105},
        {"20210105", 9, UmaSenrekiAction::Jockey, "01001"},
        {"20210105", 23, UmaSenrekiAction::Uma, "2017100001"},
        {"20210105", 1, UmaSenrekiAction::None, ""},
        {"20210105", 16, UmaSenrekiAction::None, ""},
        {"20210612", 0, UmaSenrekiAction::RaceSelect, ""},  // course "10"
        {"20210623", 0, UmaSenrekiAction::None, ""},        // course "0A"
        {"20210623", 2, UmaSenrekiAction::None, ""},
        {"20210910", 3, UmaSenrekiAction::None, ""},        // course "C0"
        {"20210910", 9, UmaSenrekiAction::Jockey, "01002"},
    };
    for (const Case& c : cases) {
        const UmaSenrekiAction a = umaSenrekiAction(run(c.day), c.col);
        EXPECT_EQ(a.kind, c.kind) << c.day << " column " << c.col;
        EXPECT_EQ(a.code, c.code) << c.day << " column " << c.col;
    }
    // The race-selection action carries the run's day as kaisaibi.
    EXPECT_EQ(umaSenrekiAction(run("20210105"), 0).kaisaibi, IBPP::Date(2021, 1, 5));
}

TEST_F(UmaProfileModelTest, EveryComparerIsAStrictWeakOrderOverMixedRows)
{
    // The fixture's missing and odd values beside the world horse's real runs.
    std::vector<IBPP::Row> rows = data.senreki;
    UmaProfileData other;
    ASSERT_TRUE(loadUmaProfile(world->worldUmacode, other));
    ASSERT_FALSE(other.senreki.empty());
    rows.insert(rows.end(), other.senreki.begin(), other.senreki.end());
    // Three rows get ranks: one with both letters, one with only the first and one with only the
    // second. The rank comparers thus meet full, half-empty and missing entries.
    UmaRankMap ranks{{rowText(rows[0], 1), {"A", "a"}}, {rowText(rows[3], 1), {"Y", ""}},
                     {rowText(rows[5], 1), {"", "c"}}};
    const auto comparers = makeUmaSenrekiComparers(ranks);
    ASSERT_EQ(comparers.size(), 26u);
    for (int col = 0; col < uma_senreki::kColumnCount; ++col)
        EXPECT_EQ(comparers[static_cast<size_t>(col)]->GetName(), uma_senreki::kColumns[col].sortKey);
    for (const auto& c : comparers) {
        const auto* cmp = dynamic_cast<const GridRowComparer<IBPP::Row>*>(c.get());
        ASSERT_TRUE(cmp);
        const auto less = [&](size_t a, size_t b) { return cmp->Compare(rows[a], rows[b]); };
        const auto equiv = [&](size_t a, size_t b) { return !less(a, b) && !less(b, a); };
        // Every comparer is checked over all pairs and triples: never less than itself, with
        // transitive less and transitive equivalence. That is n³ calls per comparer.
        for (size_t a = 0; a < rows.size(); ++a) {
            EXPECT_FALSE(less(a, a)) << c->GetName();
            for (size_t b = 0; b < rows.size(); ++b)
                for (size_t k = 0; k < rows.size(); ++k) {
                    if (less(a, b) && less(b, k)) {
                        EXPECT_TRUE(less(a, k)) << c->GetName();
                    }
                    if (equiv(a, b) && equiv(b, k)) {
                        EXPECT_TRUE(equiv(a, k)) << c->GetName();
                    }
                }
        }
    }
    // Only SpeedIdx, Class and KakutokuShoukin sort descending on their first click.
    const std::map<wxString, bool> descendingFirst{{"SpeedIdx", true}, {"Class", true}, {"KakutokuShoukin", true}};
    for (const auto& c : comparers) EXPECT_EQ(c->GetDefaultDescending(), descendingFirst.count(c->GetName()) != 0);
}

TEST_F(UmaProfileModelTest, PlaceOrderPutsCodesOutsideTheListAroundIt)
{
    const auto comparers = makeUmaSenrekiComparers({});
    std::vector<IBPP::Row> rows = data.senreki;
    // comparers[1] is the place column. Course codes 05 to 10 come in order, and 0A and C0 follow
    // after them.
    ASSERT_TRUE(sortGridRows(rows, comparers[1].get()));
    std::vector<std::string> places;
    for (const IBPP::Row& r : rows)
        if (places.empty() || places.back() != rowText(r, 3)) places.push_back(rowText(r, 3));
    EXPECT_EQ(places, (std::vector<std::string>{"05", "06", "08", "09", "10", "0A", "C0"}));
}

TEST_F(UmaProfileModelTest, AnalysisBucketsOfTheFixtureHorse)
{
    const std::vector<AnalysisGrid> grids = buildAnalysisGrids(data.senreki);
    ASSERT_EQ(grids.size(), 11u);
    const char* const titles[] = {"距離別(芝)", "距離別(ダート)", "馬場状態別", "クラス別", "枠番別", "人気別",
                                  "負担重量別", "競馬場別", "月別", "出走間隔別", "騎手別"};
    // Bucket counts per grid, in title order: e.g. 20 place-and-surface buckets and 12 months.
    const size_t sizes[] = {10, 8, 8, 9, 8, 6, 10, 20, 12, 10, 6};
    for (size_t i = 0; i < grids.size(); ++i) {
        EXPECT_EQ(grids[i].title, u8(titles[i]));
        EXPECT_EQ(grids[i].buckets.size(), sizes[i]) << titles[i];
    }
    struct Case {
        const char* grid;
        const char* label;
        const char* counts;
        const char* rate;
        wxColour rateColour;
    };
    // The rate is the share of 1st and 2nd over all runs in the bucket. For 騎手一, 2-0-2-1 gives 2/5
    // = 40.0%, blue. In these cases 50% and over is red, 25% to 40% is blue, and 0% has no colour.
    const wxColour red(255, 0, 0), blue(0, 0, 255), none;
    const Case cases[] = {
        {"距離別(芝)", "芝1000", " 0- 0- 1- 0", "0.0%", none},
        {"距離別(芝)", "～芝1600", " 1- 0- 1- 0", "50.0%", red},
        {"距離別(芝)", "～芝2400", " 0- 0- 0- 1", "0.0%", none},
        {"距離別(ダート)", "～ダ1400", " 0- 0- 0- 1", "0.0%", none},
        {"距離別(ダート)", "～ダ1800", " 0- 0- 0- 1", "0.0%", none},  // the scratched run is in none
        {"馬場状態別", "芝・良", " 1- 1- 1- 1", "50.0%", red},
        {"馬場状態別", "ダ・重", " 0- 0- 0- 0", "---", none},
        {"クラス別", "未勝利", " 0- 1- 0- 1", "50.0%", red},
        {"クラス別", "OPEN", " 1- 0- 0- 0", "100.0%", red},
        {"クラス別", "Ｇ３", " 0- 0- 0- 0", "---", none},
        {"クラス別", "Ｇ１", " 0- 0- 0- 1", "0.0%", none},
        {"枠番別", "2枠", " 0- 2- 0- 0", "100.0%", red},
        {"人気別", "4～6人気", " 0- 0- 1- 2", "0.0%", none},
        {"人気別", "10人気", " 0- 1- 0- 1", "50.0%", red},
        {"負担重量別", "～51kg", " 0- 1- 1- 0", "50.0%", red},  // 510 and 0
        {"負担重量別", "～59kg", " 0- 0- 0- 0", "---", none},   // 591 lies in none
        {"負担重量別", "59.5kg～", " 0- 0- 0- 2", "0.0%", none},
        {"競馬場別", "東京・芝", " 2- 0- 0- 0", "100.0%", red},  // not the jump race
        {"競馬場別", "小倉・ダ", " 0- 0- 0- 0", "---", none},
        {"月別", "１月", " 1- 1- 1- 0", "66.7%", red},
        {"月別", "12月", " 0- 1- 1- 0", "50.0%", red},
        {"出走間隔別", "連闘", " 0- 1- 0- 2", "33.3%", blue},  // 11 days, after a scratched run too
        {"出走間隔別", "中1週", " 0- 1- 2- 1", "25.0%", blue},  // 12 and 14 days
        {"出走間隔別", "中8週", " 1- 0- 0- 1", "50.0%", red},   // 67 days
        {"出走間隔別", "中9週～", " 1- 0- 0- 0", "100.0%", red}, // 68 days
        {"騎手別", "騎手一", " 2- 0- 2- 1", "40.0%", blue},
    };
    for (const Case& c : cases) {
        const auto grid = std::find_if(grids.begin(), grids.end(), [&](const AnalysisGrid& g) { return g.title == u8(c.grid); });
        ASSERT_NE(grid, grids.end());
        const auto b = std::find_if(grid->buckets.begin(), grid->buckets.end(),
                                    [&](const AggregationBucket& x) { return x.label == u8(c.label); });
        ASSERT_NE(b, grid->buckets.end()) << c.label;
        const AggregationRowTexts t = makeAggregationRowTexts(*b);
        EXPECT_EQ(t.counts, c.counts) << c.grid << " " << c.label;
        EXPECT_EQ(t.rate, c.rate) << c.grid << " " << c.label;
        EXPECT_EQ(t.rateColour, c.rateColour) << c.grid << " " << c.label;
        EXPECT_EQ(t.best, "---");  // no track index for these days
    }
    // By count, then by code; a jockey of scratched runs only comes last.
    std::vector<wxString> jockeys;
    for (const AggregationBucket& b : grids[10].buckets) jockeys.push_back(b.label);
    EXPECT_EQ(jockeys, (std::vector<wxString>{u8("騎手一"), u8("騎手二"), u8("騎手三"), u8("騎手四"), u8("騎手五"),
                                               u8("騎手六")}));
    // The last jockey bucket holds no rows, since its jockey rode only scratched runs.
    EXPECT_TRUE(grids[10].buckets.back().rows.empty());

    // An empty history: no runs anywhere, no jockeys.
    const std::vector<AnalysisGrid> empty = buildAnalysisGrids({});
    // An empty history gives the jockey grid no buckets, while the other grids keep theirs, empty.
    // The first bucket shows "---", zero counts and "---".
    EXPECT_TRUE(empty[10].buckets.empty());
    const AggregationRowTexts t = makeAggregationRowTexts(empty[0].buckets[0]);
    EXPECT_EQ(t.best + t.counts + t.rate, "--- 0- 0- 0- 0---");
}

TEST_F(UmaProfileModelTest, BestIndexOfABucketInItsColour)
{
    UmaProfileData other;
    ASSERT_TRUE(loadUmaProfile(world->worldUmacode, other));
    // best is the highest calcSenrekiSpeedIdx over the world horse's runs. A bucket of all those
    // runs must show it through formatIdxValue, in getSpeedIdxColour's colour.
    int best = kNoIdx;
    for (const IBPP::Row& r : other.senreki) {
        SpeedIdxResult idx;
        calcSenrekiSpeedIdx(idx, r);
        best = std::max(best, idx.speedIdx);
    }
    ASSERT_NE(best, kNoIdx) << "the world's runs have indices";
    const AggregationRowTexts t = makeAggregationRowTexts({"x", other.senreki});
    EXPECT_EQ(t.best, formatIdxValue(best));
    EXPECT_EQ(t.bestColour, getSpeedIdxColour(best));
}

TEST_F(UmaProfileModelTest, SlopeRowsNewestDayFirstEarliestTimeFirst)
{
    ASSERT_EQ(data.slope.size(), 3u);
    // On the same day the earlier time comes first: 23.09.13 06:00 before 07:30. Each missing
    // value reads 計不.
    const std::vector<std::vector<const char*>> expected = {
        {"美浦", "23.09.20", "水", "06:05", "計不-計不-25.0-12.1", "計不", "計不", "12.9", "12.1"},
        {"栗東", "23.09.13", "水", "06:00", "53.2-38.9-25.1-12.2", "14.3", "13.8", "12.9", "12.2"},
        {"栗東", "23.09.13", "水", "07:30", "計不-計不-計不-計不", "計不", "計不", "計不", "計不"},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto texts = makeSlopeTexts(data.slope[i]);
        for (size_t c = 0; c < texts.size(); ++c) EXPECT_EQ(texts[c], u8(expected[i][c])) << i << "," << c;
    }
}

// ---------------------------------------------------------------- ranks

TEST_F(UmaProfileModelTest, AnUnregisteredRunnerHasNoPastRuns)
{
    RaceRankRows rows;
    ASSERT_TRUE(readRaceRankRows(world->zeroRunnerRace, rows));
    ASSERT_EQ(rows.runners.size(), 2u);
    // The runner with code 0000000000 gets no past-run entry at all. The fixture horse gets eight.
    EXPECT_EQ(rows.pastRuns.count("0000000000"), 0u);
    ASSERT_EQ(rows.pastRuns.count(world->umacode), 1u);
    EXPECT_EQ(rows.pastRuns.at(world->umacode).size(), 8u);  // the runs before the race, every stage
    wxString adj = "?", avg = "?";
    // For a race that doesn't exist, both texts keep the "?" they were given.
    ComputeRaceRank(world->umacode, "209901010511", adj, avg);  // no such race: left as given
    EXPECT_EQ(adj + avg, "??");
}

TEST_F(UmaProfileModelTest, LocalAndOverseasRunsLeftOutOnRequest)
{
    // A past run counts when characters 8 and 9 of its race code fall outside "01" to "10" as
    // strings.
    const auto otherStages = [](const RaceRankRows& rows) {
        int n = 0;
        for (const auto& [code, list] : rows.pastRuns)
            for (const IBPP::Row& r : list) {
                const std::string course = rowText(r, 1).substr(8, 2);
                n += course < "01" || course > "10";
            }
        return n;
    };
    RaceRankRows all, jra;
    ASSERT_TRUE(readRaceRankRows(world->cards->fixtureRace, all));
    EXPECT_GT(otherStages(all), 0);
    // With RemoveChihouKaigaiSenreki at 1, readRaceRankRows leaves those runs out. TearDown resets
    // the setting.
    setUserSettingLong("RemoveChihouKaigaiSenreki", 1);
    ASSERT_TRUE(readRaceRankRows(world->cards->fixtureRace, jra));
    EXPECT_EQ(otherStages(jra), 0);
}

TEST_F(UmaProfileModelTest, TheAdjustedSettingChangesOnlyTheRecentAndAverageLetters)
{
    RaceRankRows rows;
    ASSERT_TRUE(readRaceRankRows(world->cards->fixtureRace, rows));
    std::map<std::string, std::pair<wxString, wxString>> raw, adjusted;
    for (const IBPP::Row& r : rows.runners) {
        const std::string code = rowText(r, 1);
        // Each runner is evaluated with the raw indices first and again after UseAdjSpeedIdx is
        // set, over the same rows.
        evaluateRaceRank(rows, code, raw[code].first, raw[code].second);
    }
    setUserSettingLong("UseAdjSpeedIdx", 1);
    bool changed = false, anyLetter = false;
    for (const IBPP::Row& r : rows.runners) {
        const std::string code = rowText(r, 1);
        evaluateRaceRank(rows, code, adjusted[code].first, adjusted[code].second);
        // abcd keeps a first text's leading letter only when it is A to D. That letter must match
        // between the two passes, while at least one runner's pair must differ.
        const auto abcd = [](const wxString& s) { return !s.empty() && s[0] >= 'A' && s[0] <= 'D' ? s.Left(1) : wxString(); };
        EXPECT_EQ(abcd(raw[code].first), abcd(adjusted[code].first)) << code;
        changed = changed || raw[code] != adjusted[code];
        anyLetter = anyLetter || !raw[code].first.empty();
    }
    EXPECT_TRUE(anyLetter);
    EXPECT_TRUE(changed);
}

TEST_F(UmaProfileModelTest, AScratchedRunnerGetsTwoEmptyTexts)
{
    const std::string race = world->cards->scratchedRace;
    // The scratched runner's horse code is looked up by race and umaban. Both of its rank texts,
    // given as "x", come back empty.
    const auto scratched = sqlExecute<DbId::JV>("SELECT umacode FROM raceuma WHERE racecode=? AND umaban=?", race,
                                                world->cards->scratchedUmaban);
    ASSERT_EQ(scratched.size(), 1u);
    wxString adj = "x", avg = "x";
    ComputeRaceRank(rowText(scratched.front(), 1), race, adj, avg);
    EXPECT_EQ(adj, "");
    EXPECT_EQ(avg, "");
}

TEST_F(UmaProfileModelTest, RankMapCoversEveryHistoryRace)
{
    const UmaRankMap ranks = computeUmaRanks(world->umacode, data.senreki);
    // The rank map has one entry per history race, and is empty for an empty history.
    EXPECT_EQ(ranks.size(), data.senreki.size());
    EXPECT_TRUE(computeUmaRanks(world->umacode, {}).empty());
}

}  // namespace

// The race card's model over a generated world: its row sets, the evaluation
// of the runners taken into account, the orders of the sort keys, header
// texts and the mark writes.
#include "dbaccess.h"
#include "idx_rows.h"
#include "jv_test_support.h"
#include "race_card_model.h"
#include "race_card_world.h"
#include "test_support.h"
#include "user_setting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Each test starts from the same generated world with no user marks and the
// RemoveChihouKaigaiSenreki setting at 0, so a mark or setting left by one test never changes the
// rows another test loads.
class RaceCardModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = &raceCardWorld();
        // Tests such as the evaluation and mark tests write yosou_sirusi rows; clearing them here
        // keeps those rows from reaching the next test's ApplyKesiUma or sort orders.
        clearUserMarks();
        // LocalAndOverseasRunsAreLeftOutWhenTheUserAsks sets this to 1, and a model loaded with 1
        // drops runs from its past-run lists, so it is reset before every test.
        setUserSettingLong("RemoveChihouKaigaiSenreki", 0);
    }
    // A race of the last day other than the fixture race, by position.
    std::string spareRace(size_t n) const
    {
        // Collects the codes of the last meeting day's races, in the world's order, skipping the
        // fixture race; each test that alters rows asks for its own position (0 to 4), so no two
        // tests alter the same race.
        std::vector<std::string> codes;
        for (int i : world->world.racesOf(world->world.meetingDays().back())) {
            const std::string c = world->world.races()[static_cast<size_t>(i)].code();
            if (c != world->fixtureRace) codes.push_back(c);
        }
        // at() throws std::out_of_range when the day has fewer spare races than the position asked
        // for, failing the test rather than reading past the list.
        return codes.at(n);
    }
    // Set in SetUp; the world is shared, so tests read it through this pointer and never own it.
    const RaceCardWorld* world = nullptr;
};

// Maps rows to their column-1 horse codes in the same order, so two row lists can be compared for
// both membership and order with one EXPECT_EQ.
std::vector<std::string> umacodes(const std::vector<IBPP::Row>& rows)
{
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(ibppGet<std::string>(r, 1));
    return out;
}

TEST_F(RaceCardModelTest, LoadsHeaderRunnersAndPastRunsOfEachHorse)
{
    RaceCardModel m(world->fixtureRace, false);
    ASSERT_TRUE(m.Load());
    EXPECT_EQ(ibppGet<std::string>(m.Header(), 1), world->fixtureRace);
    EXPECT_EQ(static_cast<int>(m.Runners().size()), world->fixtureRunners);
    // Three courses a day: the same race number at the two others, 24 characters cut in two.
    ASSERT_EQ(m.OtherCourseRaces().size(), 2u);
    for (const std::string& other : m.OtherCourseRaces()) {
        // Race codes split as 8 leading characters, then two for the place (see the substr(8, 2)
        // check below), then the race number from position 10; only the place may differ between
        // the card and its sibling races.
        EXPECT_EQ(other.substr(0, 8), world->fixtureRace.substr(0, 8));
        EXPECT_EQ(other.substr(10), world->fixtureRace.substr(10));
    }
    EXPECT_FALSE(m.IsUmabanUndecided());
    size_t total = 0;
    // PastRuns maps a horse code to that horse's earlier runs; each list must be strictly
    // descending by race code and start below the fixture race, so a run on the card's own race or
    // later would fail.
    for (const auto& [code, runs] : m.PastRuns()) {
        total += runs.size();
        std::string previous = world->fixtureRace;
        for (const IBPP::Row& r : runs) {
            const std::string rc = ibppGet<std::string>(r, 1);
            EXPECT_LT(rc, previous) << code;  // newest first, all before the race
            // Column 3 of each past-run row must equal the map key, so a run filed under the wrong
            // horse is caught.
            EXPECT_EQ(ibppGet<std::string>(r, 3), code);
            previous = rc;
        }
    }
    EXPECT_GT(total, 0u);
    // The rows are those of the runners' own runs in the world.
    size_t expected = 0;
    // Recounts from the generated world every run of every fixture runner whose race code sorts
    // before the fixture race; equality with the model's total shows no run is dropped or read
    // twice.
    for (const jvgen::Race& r : world->world.races())
        if (r.code() == world->fixtureRace)
            for (const jvgen::Runner& u : r.runners)
                for (const jvgen::RunRef& ref : world->world.horses()[static_cast<size_t>(u.horse)].runs)
                    if (world->world.races()[static_cast<size_t>(ref.race)].code() < world->fixtureRace) ++expected;
    EXPECT_EQ(total, expected);
}

// The world holds every case the card's tests lean on, as the import left it.
TEST_F(RaceCardModelTest, TheWorldHoldsEveryCase)
{
    RaceCardModel fixture(world->fixtureRace, false);
    ASSERT_TRUE(fixture.Load());
    ASSERT_EQ(fixture.Runners().size(), 18u);
    ASSERT_EQ(fixture.PastRuns().size(), 18u);
    // Every horse on the fixture card must carry exactly fixturePastRuns rows, which the later
    // tests rely on when they count removed or compared runs.
    for (const auto& [code, runs] : fixture.PastRuns()) EXPECT_EQ(static_cast<int>(runs.size()), world->fixturePastRuns) << code;
    // Among them runs abroad and at home, on the other surface, in a dead heat and after a long rest.
    const std::string fixtureHorses = "ru.umacode IN (SELECT umacode FROM raceuma WHERE racecode=?) AND ru.racecode<?";
    // Both data_kubun values 'A' and 'B' must occur among the fixture horses' earlier runs; the
    // two binds fill the racecode placeholders of the shared condition.
    for (const char* kubun : {"A", "B"})
        EXPECT_GT(jvCount("raceuma ru", fixtureHorses + " AND ru.data_kubun='" + kubun + "'",
                          {world->fixtureRace, world->fixtureRace}), 0) << kubun;
    // A dead heat is another runner in the same race with the same nonzero kakutei; at least one
    // must exist among the fixture horses' runs.
    EXPECT_GT(jvCount("raceuma ru", fixtureHorses + " AND ru.kakutei>0 AND EXISTS (SELECT 1 FROM raceuma o WHERE "
                      "o.racecode=ru.racecode AND o.umacode<>ru.umacode AND o.kakutei=ru.kakutei)",
                      {world->fixtureRace, world->fixtureRace}), 0);
    // The card's surface class is whether its track code sorts below "23"; each past run's column
    // 7 is classed by the same threshold, and a differing class counts as a run on the other
    // surface.
    const bool turf = ibppGet<std::string>(fixture.Header(), header_col::kTrack) < "23";
    int otherSurface = 0, longRests = 0;
    for (const auto& [code, runs] : fixture.PastRuns())
        for (size_t i = 0; i < runs.size(); ++i) {
            otherSurface += (ibppGet<std::string>(runs[i], 7) < "23") != turf;
            // Runs are newest first, so the day number of run i minus that of run i+1 is the rest
            // before run i; a gap of 60 days or more counts as a long rest.
            if (i + 1 < runs.size())
                longRests += ibppGet<IBPP::Date>(runs[i], 2).GetDate() - ibppGet<IBPP::Date>(runs[i + 1], 2).GetDate() >= 60;
        }
    EXPECT_GT(otherSurface, 0);
    EXPECT_GT(longRests, 0);

    // Stages of the races as set up, and the odds of each.
    const std::map<char, std::string> oddsStage = {{'2', "1"}, {'5', "3"}, {'7', "4"}};
    for (const char stage : {'1', '2', '5', '7', '9'}) {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(world->stageRaces.count(stage));
        const std::string race = world->stageRaces.at(stage);
        EXPECT_EQ(jvQuery("SELECT data_kubun FROM race WHERE racecode=?", {race}),
                  (std::vector<std::vector<std::string>>{{std::string(1, stage)}}));
        const auto odds = jvQuery("SELECT data_kubun FROM odds WHERE racecode=?", {race});
        if (oddsStage.count(stage)) {
            ASSERT_EQ(odds.size(), 1u);
            EXPECT_EQ(odds[0][0], oddsStage.at(stage));
        } else {
            EXPECT_TRUE(odds.empty());
        }
    }
    // The stage '1' race must have every runner still at umaban 0, the state the card treats as
    // before the draw.
    EXPECT_EQ(jvCount("raceuma", "racecode=? AND umaban<>0", {world->stageRaces.at('1')}), 0);
    // Unsold bet types leave their arrays empty.
    EXPECT_EQ(jvQuery("SELECT hatsubai_fukushou, hatsubai_wakuren, CASE WHEN fukushou IS NULL THEN 1 ELSE 0 END, CASE WHEN "
                      "wakuren IS NULL THEN 1 ELSE 0 END, CASE WHEN tanshou IS NULL THEN 1 ELSE 0 END FROM odds WHERE "
                      "racecode=?",
                      {world->smallFieldRace}),
              (std::vector<std::vector<std::string>>{{"0", "0", "1", "1", "0"}}));

    // Scratched, excluded, jockey and weight, start time.
    EXPECT_EQ(jvCount("raceuma", "racecode=? AND umaban=? AND ijou='1'",
                      {world->scratchedRace, std::to_string(world->scratchedUmaban)}), 1);
    EXPECT_EQ(jvCount("raceuma", "racecode=? AND umaban=? AND ijou='3'",
                      {world->excludedRace, std::to_string(world->excludedUmaban)}), 1);
    // A change shows as bc_ columns that hold the earlier jockey and weight and differ from the
    // current ones; the post-time change is checked the same way on the race row.
    EXPECT_EQ(jvCount("raceuma", "racecode=? AND umaban=? AND bc_jockey_code IS NOT NULL AND bc_jockey_code<>jockey_code "
                      "AND bc_futan<>futan",
                      {world->jockeyChangeRace, std::to_string(world->jockeyChangeUmaban)}), 1);
    EXPECT_EQ(jvCount("race", "racecode=? AND bc_hassou_zikoku IS NOT NULL AND bc_hassou_zikoku<>hassou_zikoku",
                      {world->postTimeChangeRace}), 1);

    // The special race: 30 nominations, one unregistered, one without its weight.
    EXPECT_EQ(jvCount("tokubetsuuma", "racecode=?", {world->tokubetsuRace}), 30);
    // The unregistered nomination uses the all-zero horse code; exactly one nomination has futan
    // 0, and it belongs to unweighedUmacode.
    EXPECT_EQ(jvCount("tokubetsuuma", "racecode=? AND umacode='0000000000'", {world->tokubetsuRace}), 1);
    EXPECT_EQ(jvQuery("SELECT futan FROM tokubetsuuma WHERE racecode=? AND futan=0", {world->tokubetsuRace}).size(), 1u);
    EXPECT_EQ(jvCount("tokubetsuuma", "racecode=? AND umacode=? AND futan=0",
                      {world->tokubetsuRace, world->unweighedUmacode}), 1);
}

TEST_F(RaceCardModelTest, EdgeCasesOfTheRowSets)
{
    // prepare holds SQL run before the model is built; loads is what Load must return, and check
    // runs either way.
    struct Case {
        const char* name;
        std::string racecode;
        std::vector<std::string> prepare;
        std::function<void(const RaceCardModel&)> check;
        bool loads = true;
    };
    // Three different spare races, so the deleted runners, zeroed frame numbers and renamed horses
    // of one case never show in another.
    const std::string noRunners = spareRace(0), undecided = spareRace(1), unregistered = spareRace(2);
    // The world's first race is earlier than the spare race; giving its number 1 the all-zero code
    // too creates an unregistered past run that a lookup by horse code alone would match.
    const std::string earlier = world->world.races().front().code();
    const std::vector<Case> cases = {
        {"no header row", "000000000000", {}, [](const RaceCardModel& m) { EXPECT_TRUE(m.Runners().empty()); }, false},
        {"no runner rows: no past runs",
         noRunners,
         {"DELETE FROM raceuma WHERE racecode='" + noRunners + "'"},
         [](const RaceCardModel& m) {
             EXPECT_TRUE(m.Runners().empty());
             EXPECT_TRUE(m.PastRuns().empty());
         }},
        {"before the draw every runner has a provisional number",
         undecided,
         {"UPDATE raceuma SET wakuban=0 WHERE racecode='" + undecided + "'"},
         [](const RaceCardModel& m) {
             EXPECT_TRUE(m.IsUmabanUndecided());
             ASSERT_EQ(m.ProvisionalNumbers().size(), m.Runners().size());
             for (size_t i = 0; i < m.Runners().size(); ++i)
                 EXPECT_EQ(m.ProvisionalNumbers().at(ibppGetWxString(m.Runners()[i], 4)), static_cast<int>(i) + 1);
             EXPECT_TRUE(m.HeaderTexts().raceName.StartsWith(wxString::FromUTF8("【馬番決定前】")));
         }},
        {"an unregistered horse reads no past runs, not even those of other unregistered horses",
         unregistered,
         {"UPDATE raceuma SET umacode='0000000000' WHERE racecode='" + unregistered + "' AND umaban=1",
          "UPDATE raceuma SET umacode='0000000000' WHERE racecode='" + earlier + "' AND umaban=1"},
         [](const RaceCardModel& m) {
             EXPECT_EQ(ibppGet<std::string>(m.Runners().front(), 1), "0000000000");
             EXPECT_EQ(m.PastRuns().count("0000000000"), 0u);
             EXPECT_EQ(m.PastRuns().count(""), 0u);
         }},
    };
    // Cases run in order against the shared database; jvExecute applies a case's statements before
    // its model is constructed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.prepare.empty()) jvExecute(c.prepare);
        RaceCardModel m(c.racecode, false);
        // Load's result is compared rather than asserted, so the "no header row" case still
        // reaches its check, which expects no runners.
        EXPECT_EQ(m.Load(), c.loads);
        c.check(m);
    }
}

TEST_F(RaceCardModelTest, LocalAndOverseasRunsAreLeftOutWhenTheUserAsks)
{
    // The fixture's horses ran at home and abroad: their runs outside the JRA by horse.
    const jvgen::World& w = world->world;
    std::map<std::string, size_t> foreign;
    size_t foreignRuns = 0;
    // For each fixture runner, counts its horse's runs in races whose foreign flag is nonzero; the
    // bool adds as 0 or 1, and a horse with none still gets a zero entry for the at() below.
    for (const jvgen::Runner& u : w.races()[static_cast<size_t>(w.fixtureRace())].runners) {
        const jvgen::Horse& h = w.horses()[static_cast<size_t>(u.horse)];
        for (const jvgen::RunRef& ref : h.runs) foreign[h.code] += w.races()[static_cast<size_t>(ref.race)].foreign != 0;
        foreignRuns += foreign[h.code];
    }
    // Without any foreign run the comparison below would hold trivially, so the world must provide
    // some.
    ASSERT_GT(foreignRuns, 0u);
    RaceCardModel with(world->fixtureRace, false);
    ASSERT_TRUE(with.Load());
    // The setting is read when a model loads, so two models loaded either side of the change give
    // the lists with and without those runs.
    setUserSettingLong("RemoveChihouKaigaiSenreki", 1);
    RaceCardModel without(world->fixtureRace, false);
    ASSERT_TRUE(without.Load());
    ASSERT_EQ(with.PastRuns().size(), without.PastRuns().size());
    for (const auto& [code, runs] : with.PastRuns()) {
        // Each horse must lose exactly its own foreign count, neither more nor fewer.
        EXPECT_EQ(without.PastRuns().at(code).size(), runs.size() - foreign.at(code)) << code;
        for (const IBPP::Row& r : without.PastRuns().at(code)) {
            // Characters 8 and 9 of a race code give the place; both strings have two digits, so
            // the string comparison is the numeric range 01 to 10.
            const std::string place = ibppGet<std::string>(r, 1).substr(8, 2);
            EXPECT_TRUE(place >= "01" && place <= "10") << place;
        }
    }
}

TEST_F(RaceCardModelTest, EvaluationIsThatOfTheRunnersTakenIntoAccount)
{
    RaceCardModel m(world->fixtureRace, false);
    ASSERT_TRUE(m.Load());
    // The second runner's horse gets mark id -9999; under DenmaKesiUmaInvisible 1 the test expects
    // that horse left out of RunnersTakenIntoAccount, under 0 kept.
    const std::string kesi = ibppGet<std::string>(m.Runners()[1], 1);
    sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES(?,?,?)", world->fixtureRace, kesi, -9999);

    for (const long hide : {0L, 1L}) {
        SCOPED_TRACE(hide);
        setUserSettingLong("DenmaKesiUmaInvisible", hide);
        // ApplyKesiUma is called again after each setting change, so the model recomputes its
        // taken runners and evaluation from the current setting.
        m.ApplyKesiUma();
        std::vector<IBPP::Row> taken = m.Runners();
        if (hide) std::erase_if(taken, [&](const IBPP::Row& r) { return ibppGet<std::string>(r, 1) == kesi; });
        EXPECT_EQ(umacodes(m.RunnersTakenIntoAccount()), umacodes(taken));
        // The reference result is evaluateRace run directly on the expected runner list; the
        // model's measures, per-horse summaries and per-run indices must match it field by field.
        const RaceEvaluation ev = evaluateRace(m.Header(), taken, m.PastRuns(), idx_layout::kRaceCard);
        EXPECT_EQ(m.Measures().raceLevel, ev.measures.raceLevel);
        EXPECT_EQ(m.Measures().senkoAve, ev.measures.senkoAve);
        ASSERT_EQ(m.Summaries().size(), ev.summaries.size());
        for (const auto& [code, s] : ev.summaries) {
            const UmaIdxSummary& mine = m.Summaries().at(code);
            EXPECT_EQ(mine.abcdRank, s.abcdRank) << code;
            EXPECT_EQ(mine.aveSpeedIdx, s.aveSpeedIdx) << code;
            EXPECT_EQ(mine.tenkaiSihyou, s.tenkaiSihyou) << code;
        }
        for (const auto& [code, list] : ev.indices) {
            ASSERT_EQ(m.Indices().at(code).size(), list.size());
            for (size_t i = 0; i < list.size(); ++i) {
                EXPECT_EQ(m.Indices().at(code)[i].result.adjSpeedIdx, list[i].result.adjSpeedIdx);
                EXPECT_EQ(m.Indices().at(code)[i].senkoTop3, list[i].senkoTop3);
                EXPECT_EQ(m.Indices().at(code)[i].slowPace, list[i].slowPace);
            }
        }
        // The marked horse has a summary only while it is taken into account, showing the hidden
        // horse is left out of the evaluation, not only of the list.
        EXPECT_EQ(m.Summaries().count(kesi), hide ? 0u : 1u);
    }
}

// A field with ties, missing values and runners with and without numbers.
class RunnerOrderTest : public RaceCardModelTest {};

TEST_F(RunnerOrderTest, EveryOrderIsAStrictWeakOrder)
{
    const std::string race = spareRace(3);
    // Sets up ties and gaps: three runners without a number, missing weights, equal passing orders
    // ("0102"), an empty passing order, equal weights with zero results, and zero popularity. As
    // listed, horse 9 already has umaban 0 when "umaban>8" runs, so that statement reaches numbers
    // 10 and up.
    jvExecute({"UPDATE raceuma SET umaban=0 WHERE racecode='" + race + "' AND umaban IN (2,5,9)",
               "UPDATE raceuma SET bataiju=NULL, zougen=NULL WHERE racecode='" + race + "' AND umaban IN (3,4)",
               "UPDATE raceuma SET tsuukajun='0102' WHERE racecode='" + race + "' AND umaban IN (6,7)",
               "UPDATE raceuma SET tsuukajun='' WHERE racecode='" + race + "' AND umaban=8",
               "UPDATE raceuma SET futan=550, kakutei=0, souha_time=0, last_3f=0 WHERE racecode='" + race
                   + "' AND umaban>8",
               "UPDATE raceuma SET tanshou_ninkijun=0 WHERE racecode='" + race + "' AND umaban IN (1,10,11)"});
    RaceCardModel m(race, false);
    ASSERT_TRUE(m.Load());
    m.ApplyKesiUma();
    m.LoadOdds();
    const auto rows = m.Runners();
    ASSERT_GE(rows.size(), 10u);
    // A mark with id 1 goes on the fifth row's horse after the model loaded, so orders that read
    // marks see one marked runner among unmarked ones.
    sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES(?,?,1)", race, ibppGet<std::string>(rows[4], 1));
    auto orders = makeRunnerOrders(m);
    // makeRunnerOrders yields one order per sort key; the index-based checks below rely on this
    // count and on the positions of orders 0 and 15.
    ASSERT_EQ(orders.size(), 18u);
    for (auto& order : orders) {
        SCOPED_TRACE(order->Key());
        order->Prepare();
        const auto lt = [&](size_t a, size_t b) { return order->Compare(rows[a], rows[b]); };
        const size_t n = rows.size();
        // Checks, over every pair and triple of rows, irreflexivity, asymmetry, transitivity, and
        // transitivity of equivalence: the strict weak order std::sort requires of its comparator,
        // without which sorting is undefined behaviour.
        for (size_t a = 0; a < n; ++a) {
            ASSERT_FALSE(lt(a, a));
            for (size_t b = 0; b < n; ++b) {
                if (lt(a, b)) {
                    ASSERT_FALSE(lt(b, a));
                }
                for (size_t c = 0; c < n; ++c) {
                    if (lt(a, b) && lt(b, c)) {
                        ASSERT_TRUE(lt(a, c)) << a << b << c;
                    }
                    const bool eqAB = !lt(a, b) && !lt(b, a), eqBC = !lt(b, c) && !lt(c, b);
                    if (eqAB && eqBC) {
                        ASSERT_TRUE(!lt(a, c) && !lt(c, a)) << a << b << c;
                    }
                }
            }
        }
    }
    // Numbered runners first by number, then the others by name.
    auto sorted = rows;
    // Order 0 must place numbered runners first, in ascending number, and then runners with umaban
    // 0, ascending by column 4.
    orders[0]->Prepare();
    std::sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) { return orders[0]->Compare(a, b); });
    bool seenZero = false;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const int u = ibppGet<int>(sorted[i], 2);
        if (u == 0) {
            // Only consecutive unnumbered runners are compared, which covers the whole unnumbered
            // tail since it is contiguous.
            if (seenZero) {
                EXPECT_LE(ibppGetWxString(sorted[i - 1], 4), ibppGetWxString(sorted[i], 4));
            }
            seenZero = true;
        } else {
            // A numbered runner after an unnumbered one fails here, so any interleaving is caught.
            EXPECT_FALSE(seenZero);
            if (i) {
                EXPECT_LT(ibppGet<int>(sorted[i - 1], 2), u);
            }
        }
    }
    // A passing order under eight characters ranks last.
    auto* tsuukajun = orders[15].get();
    ASSERT_STREQ(tsuukajun->Key(), "Tsuukajun");
    // Every runner whose column-44 passing order is shorter than 8 characters, such as the "0102"
    // and empty rows set up above, must sort after every runner with a full one.
    for (const IBPP::Row& r : rows)
        if (ibppGet<std::string>(r, 44).size() < 8)
            for (const IBPP::Row& other : rows)
                if (ibppGet<std::string>(other, 44).size() >= 8) {
                    EXPECT_TRUE(tsuukajun->Compare(other, r));
                }
}

IBPP::Row runnerRow(const std::string& umacode, int barei)
{
    // Builds a one-row result from RDB$DATABASE with the horse code in column 1 and the age in
    // column 8; columns are 1-based, and the columns between are constants.
    return sqlExecute<DbId::User>("SELECT CAST(? AS CHAR(10)), 0, 0, '', '', '', '', CAST(? AS INTEGER) FROM RDB$DATABASE",
                                  umacode, barei)
        .front();
}

TEST_F(RaceCardModelTest, AgeFromTheRaceYearWhenTheAgeIsUnknown)
{
    struct Case {
        const char* umacode;
        int barei;
        const char* racecode;
        int age;
    };
    // A nonzero stored age is returned as is. With age 0 the expected values match the race code's
    // year minus the horse code's leading year (2024 − 2020 = 4, 2023 − 2020 = 3), and the
    // all-zero code gives 0.
    const Case cases[] = {
        {"2020100001", 3, "202301050611", 3},   // the stored age
        {"2020100001", 0, "202401060611", 4},   // a January race: the race's year, not the clock's
        {"2020100001", 0, "202312280611", 3},
        {"0000000000", 0, "202312280611", 0},   // no birth year
    };
    for (const Case& c : cases) EXPECT_EQ(runnerAge(runnerRow(c.umacode, c.barei), c.racecode), c.age) << c.racecode;
}

TEST_F(RaceCardModelTest, FieldAverageDifferenceIsTakenBetweenRoundedValues)
{
    // The difference uses the printed values: 12.34 − 10.01 = 2.33, whereas the raw 12.344 −
    // 10.006 = 2.338 would print 2.34. A field value of -9999 prints dashes both for itself and
    // for the difference.
    EXPECT_EQ(formatFieldAverage(12.344f, 10.006f), wxString::FromUTF8("先行指数平均 : 12.34 ( 10.01 ) 2.33"));
    EXPECT_EQ(formatFieldAverage(-9999.0f, 10.0f), wxString::FromUTF8("先行指数平均 : --- ( 10.00 ) ---"));
}

TEST_F(RaceCardModelTest, HeaderTextsOfPostTimeAndCancelledRaces)
{
    const std::string race = spareRace(4);
    struct Case {
        const char* name;
        std::vector<std::string> prepare;
        const char* postTime;
        RaceHeaderTexts::PostTimeColour colour;
        bool fetchOff;
    };
    // Cases alter the same race in turn, so "changed" keeps the data_kubun '2' set by "morning",
    // and "cancelled" keeps the changed times. The hour has no leading zero, and a post time
    // differing from bc_hassou_zikoku turns red.
    const Case cases[] = {
        {"morning", {"UPDATE race SET data_kubun='2', hassou_zikoku='2023-12-28 09:50:00', bc_hassou_zikoku=NULL WHERE racecode='" + race + "'"}, "9:50", RaceHeaderTexts::PostTimeColour::Black, false},
        {"changed", {"UPDATE race SET hassou_zikoku='2023-12-28 15:05:00', bc_hassou_zikoku='2023-12-28 15:00:00' WHERE racecode='" + race + "'"}, "15:05", RaceHeaderTexts::PostTimeColour::Red, false},
        {"cancelled", {"UPDATE race SET data_kubun='9' WHERE racecode='" + race + "'"}, "中止", RaceHeaderTexts::PostTimeColour::Red, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        jvExecute(c.prepare);
        RaceCardModel m(race, false);
        ASSERT_TRUE(m.Load());
        const RaceHeaderTexts t = m.HeaderTexts();
        EXPECT_EQ(t.postTime, wxString::FromUTF8(c.postTime));
        EXPECT_EQ(t.postTimeColour, c.colour);
        EXPECT_EQ(t.disableResultFetch, c.fetchOff);
        // stoi drops a leading zero in the race number taken from characters 10 and 11, so "06"
        // becomes "6R".
        EXPECT_EQ(t.raceNumber, wxString::Format("%dR", std::stoi(race.substr(10, 2))));
        EXPECT_TRUE(t.level.StartsWith("LEVEL : "));
    }
}

TEST_F(RaceCardModelTest, MarksOfUnregisteredHorsesAreRefused)
{
    const std::string race = world->fixtureRace;
    // An all-zero or empty horse code is refused, and nothing reaches the table, as the empty read
    // below shows.
    for (const char* code : {"0000000000", ""})
        EXPECT_EQ(writeYosouSirusi(race, code, 1), MarkWrite::Refused) << code;
    EXPECT_TRUE(readSirusiRows(race).empty());
    EXPECT_EQ(writeYosouSirusi(race, "2020100001", 2), MarkWrite::Written);
    EXPECT_EQ(writeYosouSirusi(race, "2020100002", -9999), MarkWrite::Written);
    auto rows = readSirusiRows(race);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(ibppGet<int>(rows.at("2020100001"), 1), 2);
    // Writing -1 still reports Written but removes the horse's row, so the next read has no entry
    // for it.
    EXPECT_EQ(writeYosouSirusi(race, "2020100002", -1), MarkWrite::Written);
    EXPECT_EQ(readSirusiRows(race).count("2020100002"), 0u);
    // The data string is the 12-character race code, a semicolon and the 10-character horse code:
    // 12 + 1 + 10 = 23.
    EXPECT_EQ(yosouSirusiData(race, "2020100001"), race + ";2020100001");  // 23 bytes: the whole horse code
}

}  // namespace

namespace {

// A race header row with the stage and post time (columns 1, 2 and 21).
IBPP::Row headerRow(const std::string& racecode, const std::string& stage, const std::string& post)
{
    // The header row is built column by column: the race code as CHAR(12) in column 1, the stage
    // in column 2, 18 NULLs for columns 3 to 20, and the post time as a timestamp in column 21.
    std::string sql = "SELECT CAST(? AS CHAR(12)), CAST(? AS CHAR(1))";
    for (int c = 3; c <= 20; ++c) sql += ", NULL";
    sql += ", CAST(? AS TIMESTAMP) FROM RDB$DATABASE";
    return sqlExecute<DbId::User>(sql, racecode, stage, post).front();
}

wxDateTime at(const char* text)
{
    // Parses "YYYY-MM-DD HH:MM:SS" with a space between date and time; if parsing fails, the
    // default-constructed, invalid wxDateTime is returned.
    wxDateTime t;
    t.ParseISOCombined(text, ' ');
    return t;
}

}  // namespace

TEST_F(RaceCardModelTest, WeightAndResultFetchAsksForWhatTheMomentAllows)
{
    const std::string race = "202312280611";
    struct Case {
        const char* name;
        const char* stage;
        const char* now;
        std::vector<SokuhouPair> pairs;
    };
    // The day key is the race code's first 8 characters; the weight and result pairs are keyed by
    // the whole race code.
    const SokuhouPair day{"0B14", "20231228"}, weight{"0B11", race}, result{"0B12", race};
    // Post time is 15:00. The day pair is asked for at every stage except 7, 9 and 1. The weight
    // pair starts at 99 minutes before (13:21), not 100 (13:20), and stops between 29 and 40
    // minutes after. The result pair is asked for from the cases after the post time onward,
    // including the next day.
    const Case cases[] = {
        {"the day before", "2", "2023-12-27 15:00:00", {day}},
        {"100 minutes before", "4", "2023-12-28 13:20:00", {day}},
        {"99 minutes before", "4", "2023-12-28 13:21:00", {day, weight}},
        {"60 minutes before", "4", "2023-12-28 14:00:00", {day, weight}},
        {"10 minutes after", "5", "2023-12-28 15:10:00", {day, weight, result}},
        {"29 minutes after", "3", "2023-12-28 15:29:00", {day, weight, result}},
        {"40 minutes after", "4", "2023-12-28 15:40:00", {day, result}},
        {"the day after", "4", "2023-12-29 09:00:00", {day, result}},
        {"final", "7", "2023-12-28 15:10:00", {}},
        {"cancelled", "9", "2023-12-28 15:10:00", {}},
        {"entries", "1", "2023-12-28 15:10:00", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bataijuSeisekiFetchPairs(headerRow(race, c.stage, "2023-12-28 15:00:00"), at(c.now)), c.pairs)
            << c.name;
    // The task arguments are the flag followed by each pair's spec and key, in the pairs' order.
    EXPECT_EQ(sokuhouTaskArgs({day, result}),
              (std::vector<wxString>{"--jvsokuhou", "0B14", "20231228", "0B12", race}));
}

TEST(RaceCardRealTime, TheFetchsEndIsToldInWords)
{
    const std::string race = "202312280611";
    const std::vector<SokuhouPair> odds{{"0B30", race}};
    // Three specs in one fetch give one joined name in the message, in spec order; odds alone give
    // its own name.
    const std::vector<SokuhouPair> weightAndResult{{"0B14", race.substr(0, 8)}, {"0B11", race}, {"0B12", race}};
    struct Case {
        const std::vector<SokuhouPair>* pairs;
        const char* line;
        const char* told;
    };
    // Plain "completed" and "no data" become fixed sentences. Text after "records left out: " is
    // appended on a new line. "stopped" and "failed" have their own sentences, and an empty line,
    // as from a killed task, reads as failed. Any other line is shown unchanged.
    const Case cases[] = {
        {&odds, "completed", "速報オッズデータの取得が完了しました。"},
        {&odds, "no data", "速報オッズデータ: 取得対象となるデータがありませんでした"},
        {&weightAndResult, "completed", "速報開催情報・速報馬体重・速報成績データの取得が完了しました。"},
        {&weightAndResult, "no data", "速報開催情報・速報馬体重・速報成績データ: 取得対象となるデータがありませんでした"},
        {&odds, "completed, records left out: ファイル「a.jvd」の2件目", "速報オッズデータの取得が完了しました。\nファイル「a.jvd」の2件目"},
        {&odds, "stopped", "データ取得をキャンセルしました。"},
        {&odds, "failed", "データ取得が完了しませんでした。"},
        {&odds, "", "データ取得が完了しませんでした。"},  // killed or crashed: no line
        // an error's own text, as the task wrote it
        {&odds, "他のデータ取得を実行中です", "他のデータ取得を実行中です"},
        {&weightAndResult, "以下のエラーにより終了しました。 JV-Linkエラー: サーバーエラー",
         "以下のエラーにより終了しました。 JV-Linkエラー: サーバーエラー"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sokuhouOutcomeText(*c.pairs, wxString::FromUTF8(c.line)), wxString::FromUTF8(c.told)) << c.line;
}

TEST(RaceCardRealTime, SokuhouConcernsTheRacesOfItsKeys)
{
    const std::string race = "202312280611";
    struct Case {
        const char* data;
        bool concerns;
    };
    // The expected results: a real-time spec matches when its key is a prefix of the race code. A
    // key longer than the code, a spec outside the real-time set, a spec with no key, and empty
    // data give false.
    const Case cases[] = {
        {"0B14 20231228", true},                     // a date: every card of the day
        {"0B30 202312280611", true},
        {"0B30 202312280612", false},                // another race
        {"0B11 20231228 0B14 20231228", true},
        {"0B12 2023122806110", false},               // longer than a race code
        {"0B15 202312280611", false},                // not a real-time spec
        {"0B14", false},                             // no key
        {"", false},
        {"0B14  0B30", true},                        // two spaces: an empty key starts every code
        {"X 0B30 202312280611", true},
    };
    for (const Case& c : cases) EXPECT_EQ(sokuhouConcernsRace(c.data, race), c.concerns) << c.data;
}

TEST(RaceCardCells, PopularityCountStopsAtTheArraysEnd)
{
    // The odds row starts from an empty IBPP row, and only the win array is set, so
    // runnerPopularity reads odds from it alone.
    OddsRow odds{IBPP::Row()};
    std::vector<int32_t> win(kMaxOddsUmaban, 0);
    win[0] = 35;   // horse 1: 3.5
    win[1] = 12;   // horse 2: 1.2
    win[2] = 0;    // horse 3: no votes
    win[3] = 12;   // horse 4: equal to horse 2
    win[27] = 11;  // horse 28: the array's last entry
    odds.SetArray(BetType::Tanshou, win);
    struct Case {
        int ninki, umaban, field;
        int popularity;
    };
    // Horse 1's value 35 is beaten by 12, 12 and, within the field, 11. With field 18 only horses
    // 2 and 4 count, giving 3. With field 28, horse 28's 11 is also lower, giving 4. Field 40
    // reads no more entries than the array holds, and a stored nonzero popularity wins over the
    // odds.
    const Case cases[] = {
        {5, 1, 18, 5},   // the stored popularity stands
        {0, 1, 18, 3},   // horses 2 and 4 lower
        {0, 2, 18, 1},   // equal odds share a place
        {0, 3, 18, 0},   // no votes: none
        {0, 1, 28, 4},   // horse 28 counts: the array's last entry
        {0, 1, 40, 4},   // a field size past it reads no further
        {0, 29, 18, 0},  // a horse outside the array has no odds
    };
    for (const Case& c : cases)
        EXPECT_EQ(runnerPopularity(c.ninki, &odds, c.umaban, c.field), c.popularity) << c.umaban << " " << c.field;
    // Without an odds row, a zero stored popularity stays 0.
    EXPECT_EQ(runnerPopularity(0, nullptr, 1, 18), 0);
}

TEST(RaceCardCells, TenkaiSihyouTiesShareAPlace)
{
    const auto summaries = [](std::vector<float> values) {
        UmaIdxSummaryMap m;
        for (size_t i = 0; i < values.size(); ++i) m[std::to_string(i)].tenkaiSihyou = values[i];
        return m;
    };
    // Sorted, the valid values are 0.5, 1.0, 1.0, 1.5, 2.0; the three lowest places hold 0.5 and
    // both 1.0s, so 1.5 is fourth, and -9999 is never among the lowest.
    const UmaIdxSummaryMap field = summaries({1.0f, 1.0f, 1.5f, 2.0f, -9999.0f, 0.5f});
    struct Case {
        float value;
        bool low;
    };
    const Case cases[] = {{0.5f, true}, {1.0f, true}, {1.5f, false}, {-9999.0f, false}};
    for (const Case& c : cases) EXPECT_EQ(amongThreeLowestTenkai(c.value, field), c.low) << c.value;
    // Two equal lowest and one just above: all three; a fourth above them not.
    const UmaIdxSummaryMap tie = summaries({1.0f, 1.0f, 1.2f, 1.4f});
    EXPECT_TRUE(amongThreeLowestTenkai(1.2f, tie));
    EXPECT_FALSE(amongThreeLowestTenkai(1.4f, tie));
}

TEST_F(RaceCardModelTest, WeightTexts)
{
    struct Case {
        const char* funou;
        const char* weight;  // NULL when empty
        const char* change;
        const char* upper;
        const char* lower;
    };
    // Each case is funou, weight, change, and the expected upper and lower texts. Change 0 shows
    // as ±0 and positive changes get a plus sign. Change 999 or funou '1' shows the not-weighed
    // text. Weight 999, -1 or empty blanks both texts, and an empty change blanks only the lower
    // one.
    const Case cases[] = {
        {"", "480", "0", "480", "±0"}, {"", "480", "-6", "480", "-6"}, {"", "480", "12", "480", "+12"},
        {"", "480", "999", "480", "計不"}, {"1", "480", "2", "計不", ""}, {"", "999", "2", "", ""},
        {"", "-1", "2", "", ""}, {"", "", "2", "", ""}, {"", "480", "", "480", ""},
    };
    for (const Case& c : cases) {
        std::string sql = "SELECT NULL";
        // The 23 NULLs after the first column fill columns 2 to 24, so the three bound values land
        // in columns 25 to 27; NULLIF turns an empty case string into a NULL integer.
        for (int col = 2; col <= 24; ++col) sql += ", NULL";
        sql += ", CAST(? AS VARCHAR(1)), CAST(NULLIF(CAST(? AS VARCHAR(9)), '') AS INTEGER), "
               "CAST(NULLIF(CAST(? AS VARCHAR(9)), '') AS INTEGER) FROM RDB$DATABASE";
        const IBPP::Row r =
            sqlExecute<DbId::User>(sql, std::string(c.funou), std::string(c.weight), std::string(c.change)).front();
        const auto [upper, lower] = bataijuTexts(r);
        EXPECT_EQ(upper, wxString::FromUTF8(c.upper)) << c.weight << " " << c.change;
        EXPECT_EQ(lower, wxString::FromUTF8(c.lower)) << c.weight << " " << c.change;
    }
}

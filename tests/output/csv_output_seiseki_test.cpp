// The results CSV: the cells of the tables over a result of the test's own
// (dead heat, a scratched horse, all eight bet types), the stages that count
// as missing, failures, and the golden file of the world's fixture race.
#include "output_test_support.h"

#include "jvcode.h"
#include "race_helpers.h"

using namespace output_test;

namespace {

// Builds an expected quoted cell from a wide string taken from the code tables, converted to code
// page 932 bytes through wxString in the same way as the output.
CsvCell quotedWx(const std::wstring& text) { return {toCp932(wxString(text)), true}; }

// Builds the result fixture, then reads the written CSV of kResultRace into rows.
std::vector<CsvRow> resultRows()
{
    resultFixture();
    return readCsv(seisekiCsv(kResultRace));
}

}  // namespace

TEST(SeisekiCSVOutputTest, RaceLapSectionAndPayoutRows)
{
    const auto rows = resultRows();
    // Four rows (race, laps, sections, payouts) come before the four runner rows that the next
    // test reads as rows 4 to 7.
    ASSERT_EQ(rows.size(), 4u + 4u);
    const JVCodeTrackRecord track = getJVCodeTrack("11");
    // The expected race row is built from the same code lookups, so the test does not copy any
    // table text.
    CsvRow race{quoted("20240106"),
                quotedWx(getJVCodeYoubi("6").name2),
                bare("02"),
                quoted("東京"),
                bare("08"),
                quotedWx(getJVCodeWeather("1").name1),
                quotedWx(getBabaJoutai(track, "1", "1").name2),
                bare("12"),
                quoted("テスト記念"),
                quotedWx(getJVCodeShubetsu("13").name3 + getJVCodeJouken("005", "20240106").name2 + L" "
                         + getJVCodeJuryou("4").name1 + L" " + getJVCodeRaceKigou("A01").name1),
                quotedWx(track.name2),
                bare("1600")};
    // Twelve bare prize cells follow the distance; the last seven are zero in this fixture.
    for (const char* prize : {"500", "200", "130", "75", "50", "0", "0", "0", "0", "0", "0", "0"})
        race.push_back(bare(prize));
    EXPECT_EQ(rows[0], race);
    // Laps 120, 110, 115, then 000 ends the row.
    EXPECT_EQ(rows[1], (CsvRow{bare("12.0"), bare("11.0"), bare("11.5")}));
    // The section row has four bare cells with one decimal.
    EXPECT_EQ(rows[2], (CsvRow{bare("35.1"), bare("47.3"), bare("46.5"), bare("34.5")}));
    // The exacta between the quinella and the quinella place, whatever the sort orders say.
    EXPECT_EQ(rows[3], (CsvRow{bare("=\"7\""),         bare("350"),  bare("=\"7\""),        bare("150"),
                               bare("=\"3\""),         bare("210"),  bare("=\"12\""),       bare("180"),
                               bare("=\"2-6\""),       bare("640"),  bare("=\"3-12\""),     bare("910"),
                               bare("=\"7→ 3\""),      bare("2130"), bare("=\"3-12\""),     bare("300"),
                               bare("=\"3- 5\""),      bare("250"),  bare("=\"3- 7-12\""),  bare("1520"),
                               bare("=\"7→ 3→12\""),  bare("8870"), bare("")}));
}

TEST(SeisekiCSVOutputTest, RunnerRowsInFinishingOrderWithTheirCells)
{
    const auto rows = resultRows();
    ASSERT_EQ(rows.size(), 8u);
    for (size_t r = 4; r < 8; ++r) {
        // 25 cells and the empty bare cell that the trailing comma leaves behind.
        EXPECT_EQ(rows[r].size(), 26u) << r;  // 25 cells and the closing comma
        EXPECT_EQ(rows[r].back(), bare(""));
    }
    // Dead heat by horse number, the scratched horse last.
    std::vector<std::string> umaban;
    // Cell 2 of a runner row holds the horse number, which shows the order of the rows.
    for (size_t r = 4; r < 8; ++r) umaban.push_back(rows[r][2].text);
    EXPECT_EQ(umaban, (std::vector<std::string>{"7", "3", "12", "1"}));

    // Each case addresses one cell by row and column and gives its exact text and whether it is
    // quoted.
    const struct {
        size_t row;
        size_t cell;
        CsvCell expected;
    } cases[] = {
        {4, 0, bare("1")},     {4, 1, bare("④")},      {4, 3, quoted("イチ")},  {4, 4, quoted("牡")},
        {4, 5, bare("4")},     {4, 7, bare("57")},     {4, 8, quoted("1:34.5")}, {4, 9, quoted("")},
        {4, 14, bare("③")},    {4, 15, bare("③")},     {4, 16, bare("②")},     {4, 17, bare("①")},
        {4, 18, bare("34.5")}, {4, 19, bare("1")},     {4, 20, bare("998")},    {4, 21, bare("")},  // 998: weight, no change
        {4, 22, quoted("関東")}, {4, 23, quoted("調教一")}, {4, 24, bare("50000")},
        {5, 0, bare("2")},     {5, 7, bare("57.5")},   {5, 20, bare("462")},    {5, 21, bare(" -6")},
        {6, 0, bare("2")},     {6, 21, bare("±0")},
        {7, 0, bare("取消")},  {7, 1, bare("①")},      {7, 8, quoted("-.--.-")}, {7, 14, bare("")},
        {7, 18, bare("--.-")}, {7, 24, bare("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " cell " << c.cell);
        EXPECT_EQ(rows[c.row].at(c.cell), c.expected);
    }
}

TEST(SeisekiCSVOutputTest, StageFiveCountsAsMissingSixAndSevenDoNot)
{
    resultFixture();
    // For each stage, the race's data_kubun is overwritten and the race is loaded again. Only
    // stage 5 must report the results as missing.
    for (const auto& [stage, missing] : {std::pair{"5", true}, std::pair{"6", false}, std::pair{"7", false}}) {
        SCOPED_TRACE(stage);
        jvExecute("UPDATE race SET data_kubun=? WHERE racecode=?", {stage, kResultRace});
        std::ostringstream out;
        SeisekiCSVOutput w(kResultRace, &out);
        ASSERT_TRUE(w.Load());
        EXPECT_EQ(w.IsSeisekiMissing(), missing);
    }
}

TEST(SeisekiCSVOutputTest, AFailedLoadCountsAsMissingAndWritesNothing)
{
    resultFixture();
    // The race row is inserted only when it is absent, so the test can run again on the same
    // database. No runner rows are added for it.
    const std::string noRunners = "202401060502";
    if (jvCount("race", "racecode=?", {noRunners}) == 0)
        jvExecute("INSERT INTO race(racecode,data_kubun,kaisaibi,place) VALUES(?,'7','2024-01-06','05')", {noRunners});
    const struct {
        const char* name;
        std::string racecode;
        size_t messages;
    } cases[] = {
        {"no such race", "209912310112", 0},
        {"a race without runners", noRunners, 0},
        {"a database error", std::string(kResultRace) + "99999", 1},  // longer than the column
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testMessages().clear();
        std::ostringstream out;
        SeisekiCSVOutput w(c.racecode.c_str(), &out);
        EXPECT_FALSE(w.Load());
        // A failed load also counts as missing, whatever the cause.
        EXPECT_TRUE(w.IsSeisekiMissing());
        w.Write();
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(testMessages().notices.size(), c.messages);
    }
    // Clears the messages so that later tests start without this test's notices.
    testMessages().clear();
}

TEST(SeisekiCSVOutputTest, GoldenFileOfTheWorldsFixtureRace)
{
    expectGolden("seiseki_fixture.csv", seisekiCsv(raceCardWorld().fixtureRace));
}

TEST(SeisekiCSVOutputTest, GoldenFileOfTheDeadHeatScratchAndEveryBetType)
{
    resultFixture();
    // The fixture is built again before the golden comparison, so the file reflects the fixture's
    // own stage.
    expectGolden("seiseki_result_race.csv", seisekiCsv(kResultRace));
}

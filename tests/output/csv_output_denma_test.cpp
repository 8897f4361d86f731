// The race card CSV: cells of the tables over a race of the test's own after
// the world, cell counts under the switches, failures, and golden files of
// the world's races.
#include "output_test_support.h"

#include "csv_file_writer.h"
#include "jvcode.h"

using namespace output_test;

namespace {

constexpr size_t kLeading = 9, kBlock = 26, kTrailing = 22;
// Quoted fields of a past-run block with the default switches, in order.
constexpr bool kBlockQuoted[kBlock] = {true,  true,  true,  false, false, true,  false, false, false,
                                       true,  true,  true,  false, false, false, true,  false, true,
                                       false, true,  false, true,  false, false, false, true};

std::vector<CsvRow> cardRows()
{
    cardFixture();
    return readCsv(denmaCsv(kCardRace, false));
}

// The runner rows: after the two race rows, by horse number.
const CsvRow& runner(const std::vector<CsvRow>& rows, int umaban) { return rows.at(static_cast<size_t>(umaban) + 1); }

const CsvCell& trailing(const CsvRow& row, size_t i) { return row.at(row.size() - kTrailing + i); }

}  // namespace

TEST(DenmaCSVOutputTest, WithTheDefaultsAHorseWithTwoPastRunsFillsTheLastTwoOfFiveBlocks)
{
    const auto rows = cardRows();
    ASSERT_EQ(rows.size(), 2u + 4u);  // the runner without a uma row is kept
    for (int umaban = 1; umaban <= 4; ++umaban) {
        SCOPED_TRACE(umaban);
        ASSERT_EQ(runner(rows, umaban).size(), kLeading + 5 * kBlock + kTrailing);
    }
    const CsvRow& row = runner(rows, 1);
    for (size_t b = 0; b < 5; ++b) {
        for (size_t f = 0; f < kBlock; ++f) {
            SCOPED_TRACE(testing::Message() << "block " << b << " field " << f);
            const CsvCell& cell = row[kLeading + b * kBlock + f];
            EXPECT_EQ(cell.quoted, kBlockQuoted[f]);
            if (b < 3) {
                EXPECT_EQ(cell.text, "");
            }
        }
    }
    // The later block is the previous run: its date is the later one.
    EXPECT_GT(row[kLeading + 4 * kBlock].text, row[kLeading + 3 * kBlock].text);
    EXPECT_FALSE(row[kLeading + 3 * kBlock].text.empty());
    // "0000000000" reads no past run, though an earlier race holds one by that code.
    const CsvRow& unregistered = runner(rows, 3);
    for (size_t i = kLeading; i < kLeading + 5 * kBlock; ++i) EXPECT_EQ(unregistered[i].text, "") << i;
}

TEST(DenmaCSVOutputTest, BlockCountAndSwitchesGiveEveryRunnerRowTheSameCells)
{
    cardFixture();
    const struct {
        long count;
        bool runnerSwitchesOff;
        size_t cells;
    } cases[] = {{5, false, 161}, {2, false, 9 + 52 + 22}, {0, false, 31}, {-1, false, 31}, {2, true, 52}, {0, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << (c.runnerSwitchesOff ? ", runner switches off" : ""));
        ScopedSettings switches(cardSwitches(c.count, c.runnerSwitchesOff));
        const auto rows = readCsv(denmaCsv(kCardRace, false));
        ASSERT_EQ(rows.size(), 6u);
        for (size_t r = 2; r < rows.size(); ++r) EXPECT_EQ(rows[r].size(), std::max<size_t>(c.cells, 1)) << r;
    }
}

TEST(DenmaCSVOutputTest, RunnerCellsFollowTheTables)
{
    const auto rows = cardRows();
    const struct {
        int umaban;
        size_t cell;  // leading cells from 0, then trailing ones from 100
        CsvCell expected;
    } cases[] = {
        {1, 1, bare("1")},
        {1, 2, quoted("アイウエオカキクケ")},  // cut to nine
        {1, 3, quoted("B")},
        {1, 4, bare("57.5")},
        {1, 5, quoted("☆")},
        {1, 8, quoted("関東")},
        {1, 105, bare("2")},      // popularity
        {1, 106, bare("3.5")},    // win odds
        {1, 107, bare("")},       // no finishing position yet
        {1, 108, bare("480")},
        {1, 109, quoted(" -6")},
        {1, 110, quoted("牡")},
        {1, 111, quoted("４")},
        {2, 2, {"Quo\"te  B", true}},  // the quote doubled, the line break a space, cut to nine
        {2, 4, bare("55")},
        {2, 5, quoted("\u3000")},
        {2, 106, bare("12.0")},
        {2, 109, quoted("±0")},
        {3, 2, quoted("ミ\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000")},  // padded to nine
        {3, 4, bare("54")},
        {3, 105, bare("")},  // no popularity and no odds
        {3, 106, bare("")},
        {3, 108, bare("")},  // 998 is no weight
        {3, 109, quoted("   ")},
        {3, 111, quoted("10")},
        {4, 4, bare("56")},
        {4, 106, bare("取消")},
        {4, 107, bare("取消")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "umaban " << c.umaban << " cell " << c.cell);
        const CsvRow& row = runner(rows, c.umaban);
        const CsvCell& cell = c.cell >= 100 ? trailing(row, c.cell - 100) : row.at(c.cell);
        EXPECT_EQ(cell, c.expected);
    }
}

TEST(DenmaCSVOutputTest, TheRaceRowsDescribeTheRace)
{
    const auto rows = cardRows();
    EXPECT_EQ(rows[0], (CsvRow{quoted("2024年"), quoted("02回"), quoted("東京"), quoted("08日"), quoted("11R"),
                               quoted("15:45"), quoted("テスト特別"), quoted(""), quoted("24.01.06")}));
    ASSERT_EQ(rows[1].size(), 3u + 3u + 2u + 2u);
    EXPECT_EQ(rows[1][0], (CsvCell{toCp932(wxString(getJVCodeTrack("11").name2)), true}));
    EXPECT_EQ(rows[1][1], quoted("1600"));
    EXPECT_FALSE(rows[1][5].quoted);
    EXPECT_EQ(rows[1][5].text.front(), '(');

    ScopedSettings off({{"CSVDenmaHTime", 0}, {"CSVDenmaAveSenkouIdx", 0}, {"CSVDenmaSlowPaceCheck", 0}});
    const auto fewer = readCsv(denmaCsv(kCardRace, false));
    EXPECT_EQ(fewer[0].size(), 8u);
    EXPECT_EQ(fewer[1].size(), 6u);
}

TEST(DenmaCSVOutputTest, AMissingRaceOrADatabaseErrorLoadsNothingAndWritesNothing)
{
    cardFixture();
    const struct {
        const char* name;
        std::string racecode;
        bool tokubetsu;
        size_t messages;
    } cases[] = {
        {"no such race", "209912310112", false, 0},
        {"not a special-entry race", kCardRace, true, 0},
        {"a database error", std::string(kCardRace) + "99999", false, 1},  // longer than the column
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testMessages().clear();
        std::ostringstream out;
        DenmaCSVOutput w(c.racecode.c_str(), &out, c.tokubetsu);
        EXPECT_FALSE(w.Load());
        w.Write();
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(testMessages().notices.size(), c.messages);
    }
    testMessages().clear();
}

TEST(DenmaCSVOutputTest, GoldenFilesOfTheWorldsRaces)
{
    const RaceCardWorld& w = raceCardWorld();
    expectGolden("denma_fixture.csv", denmaCsv(w.fixtureRace, false));
    {
        ScopedSettings switches(cardSwitches(2, true));
        expectGolden("denma_fixture_kako2_no_runner_fields.csv", denmaCsv(w.fixtureRace, false));
    }
    ASSERT_FALSE(w.tokubetsuRace.empty());
    expectGolden("denma_tokubetsu.csv", denmaCsv(w.tokubetsuRace, true));
}

TEST(DenmaCSVOutputTest, TheFileInTheCsvFolderHoldsTheWrittenBytes)
{
    const RaceCardWorld& w = raceCardWorld();
    const auto path = csvOutputPath("D" + w.fixtureRace + ".csv");
    ASSERT_TRUE(writeCsvFile(path, [&](std::ostream& out) {
        DenmaCSVOutput csv(w.fixtureRace.c_str(), &out, false);
        if (!csv.Load()) return false;
        csv.Write();
        return true;
    }));
    EXPECT_EQ(readFile(path.string()), denmaCsv(w.fixtureRace, false));
}

TEST(DenmaCSVOutputTest, ASpecialEntryRaceHasNoPostTimeFrameOddsOrPopularity)
{
    // The world's special race shares its code with a race that has odds:
    // those go by horse number, which an entry number is not.
    const RaceCardWorld& w = raceCardWorld();
    ASSERT_FALSE(jvQuery("SELECT racecode FROM odds WHERE racecode=?", {w.tokubetsuRace}).empty());
    const auto rows = readCsv(denmaCsv(w.tokubetsuRace, true));
    ASSERT_GT(rows.size(), 2u);
    EXPECT_EQ(rows[0][5], quoted(""));
    for (size_t r = 2; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows[r][0], bare("0"));
        EXPECT_EQ(rows[r][1], bare(std::to_string(r - 1).c_str()));
        EXPECT_EQ(trailing(rows[r], 5), bare(""));
        EXPECT_EQ(trailing(rows[r], 6), bare(""));
    }
}

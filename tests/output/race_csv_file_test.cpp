// The CSV file of one race, as the race card writes it: the file it reports
// is the one it wrote, and a race that does not load reports none.
#include "output_test_support.h"

#include "csv_file_writer.h"
#include "race_csv_file.h"

using namespace output_test;
using opener::RaceCsvKind;

TEST(RaceCsvFileTest, TheFileWrittenIsTheOneReportedAndAFailureReportsNone)
{
    cardFixture();
    const std::filesystem::path card = csvOutputPath("D2024010605020811.csv");
    std::error_code ignored;
    std::filesystem::remove(card, ignored);
    const auto written = writeRaceCsvFile(RaceCsvKind::Denma, kCardRace, 2, 8, false);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, card);
    EXPECT_EQ(readFile(written->string()), denmaCsv(kCardRace, false));

    // No such race: nothing reported, and the earlier file of that name stays.
    const std::string missing = "209912310512";
    const std::filesystem::path earlier = csvOutputPath(raceCsvFileName(RaceCsvKind::Denma, missing, 1, 1));
    writeCsvFile(earlier, [](std::ostream& out) { return static_cast<bool>(out << "earlier"); });
    EXPECT_FALSE(writeRaceCsvFile(RaceCsvKind::Denma, missing, 1, 1, false));
    EXPECT_EQ(readFile(earlier.string()), "earlier");
}

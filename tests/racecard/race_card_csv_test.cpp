// The race card writes the race card CSV from its card page and the results
// CSV from its results page, through the writer registered for it, with the
// meeting and day of its header for the file name.
#include "dbaccess.h"
#include "jv_test_support.h"
#include "openers.h"
#include "race_card_frame_fixture.h"

#include <wx/notebook.h>

namespace {

struct CsvCall {
    opener::RaceCsvKind kind;
    std::string racecode;
    int kai = 0, nichi = 0;
    bool tokubetsu = false;
};

class RaceCardCsvTest : public RaceCardFrameTest {
protected:
    void SetUp() override
    {
        RaceCardFrameTest::SetUp();
        opener::registerRaceCsvWriter([this](opener::RaceCsvKind kind, const std::string& racecode, int kai,
                                             int nichi, bool tokubetsu) {
            calls.push_back({kind, racecode, kai, nichi, tokubetsu});
            return answer;
        });
    }
    void TearDown() override
    {
        opener::registerRaceCsvWriter({});
        RaceCardFrameTest::TearDown();
    }
    static void showPage(ShutsubahyouFrame* card, int index)
    {
        card->Notebook()->SetSelection(static_cast<size_t>(index));
        pump();
    }
    std::vector<CsvCall> calls;
    // The file the writer reports.
    std::optional<std::filesystem::path> answer = std::filesystem::path("/out/csv/D2024010605020811.csv");
};

}  // namespace

TEST_F(RaceCardCsvTest, TheCardPageWritesTheCardAndTheResultsPageTheResults)
{
    ShutsubahyouFrame* card = open(world->fixtureRace);
    ASSERT_TRUE(card && card->IsBuilt());
    const auto header = jvQuery("SELECT kai,nichi FROM race WHERE racecode=?", {world->fixtureRace}).at(0);
    ASSERT_TRUE(card->CanWriteCSV());
    EXPECT_EQ(card->WriteCSV(), answer);  // the card tells which file it wrote
    showPage(card, kPageSeiseki);
    ASSERT_EQ(card->CurrentPage(), kPageSeiseki);
    ASSERT_TRUE(card->CanWriteCSV());
    answer.reset();  // a file not written
    EXPECT_FALSE(card->WriteCSV());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, opener::RaceCsvKind::Denma);
    EXPECT_EQ(calls[1].kind, opener::RaceCsvKind::Seiseki);
    for (const CsvCall& call : calls) {
        EXPECT_EQ(call.racecode, world->fixtureRace);
        EXPECT_EQ(call.kai, std::stoi(header[0]));
        EXPECT_EQ(call.nichi, std::stoi(header[1]));
        EXPECT_FALSE(call.tokubetsu);
    }
    showPage(card, 2);
    EXPECT_FALSE(card->CanWriteCSV());
    EXPECT_FALSE(card->WriteCSV());
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(RaceCardCsvTest, ASpecialEntryCardWritesFromItsCardPageOnly)
{
    ShutsubahyouFrame* card = open(world->tokubetsuRace, 0, true);
    ASSERT_TRUE(card && card->IsBuilt());
    EXPECT_TRUE(card->CanWriteCSV());
    EXPECT_TRUE(card->WriteCSV());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].tokubetsu);
    for (size_t page = 1; page < card->Notebook()->GetPageCount(); ++page) {
        showPage(card, static_cast<int>(page));
        EXPECT_FALSE(card->CanWriteCSV()) << page;
    }
    opener::registerRaceCsvWriter({});  // no writer: nothing to offer
    showPage(card, 0);
    EXPECT_FALSE(card->CanWriteCSV());
}

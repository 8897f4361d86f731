// The check-horse list without a display over the fixture: the lists, a
// tab's horses, the horse rows read once per row, and the clearing commands.
#include "check_uma_fixture.h"
#include "check_uma_list_model.h"
#include "dbaccess.h"
#include "gui_test.h"
#include "jv_test_support.h"
#include "test_support.h"
#include "text_convert.h"

#include <gtest/gtest.h>

#include <wx/gdicmn.h>

namespace {

// where is appended as is, so it must begin with a space.
int checkHorses(const std::string& where = "")
{
    return ibppGet<int>(sqlExecute<DbId::User>("SELECT count(*) FROM check_uma" + where).front(), 1);
}

class CheckUmaListModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        checkuma::setUp();
    }
};

TEST_F(CheckUmaListModelTest, ListsAndTheHorsesOfATab)
{
    const auto masters = loadCheckUmaMasters();
    ASSERT_EQ(masters.size(), 3u);
    EXPECT_EQ(masters[0].name, u8("本命"));
    EXPECT_EQ(masters[1].name, "");
    EXPECT_EQ(masters[2].id, 5);
    // -1 selects the horses of every list.
    EXPECT_EQ(loadCheckUmaEntries(-1).size(), static_cast<size_t>(checkuma::kHorses));
    const auto second = loadCheckUmaEntries(2);
    // The horses with i % 3 == 1.
    ASSERT_EQ(second.size(), 84u);
    for (const CheckUmaEntry& e : second) {
        EXPECT_EQ(e.listId, 2);
        // List 2's colour, 16711680 (0xFF0000), reads as blue because wxColour takes red from the
        // low byte.
        EXPECT_EQ(e.colour, *wxBLUE);
    }
    const auto first = loadCheckUmaEntries(1);
    bool memo = false;
    // Horse 51 is on list 1 (51 % 3 == 0) and is one of the horses with a memo.
    for (const CheckUmaEntry& e : first) memo |= e.umacode == checkuma::code(51) && e.memo == u8("メモ51");
    EXPECT_TRUE(memo);
    // Born in 2019, the horse is 6 in 2025.
    EXPECT_EQ(checkUmaAge(checkuma::code(1), 2025), "6");
}

TEST_F(CheckUmaListModelTest, AHorseRowIsReadOnceUnlessThereIsNone)
{
    CheckUmaHorseCache cache;
    // Two slots; Get reads the uma row for a slot and keeps it.
    cache.Reset(2);
    const CheckUmaHorse* horse = cache.Get(0, checkuma::code(7));
    ASSERT_TRUE(horse);
    EXPECT_EQ(horse->umaname, u8(checkuma::nameOf(7)));
    EXPECT_EQ(horse->trainerCode, "10007");
    cache.Get(0, checkuma::code(7));
    EXPECT_EQ(cache.Reads(), 1u);
    // Horse 250 has no uma row, so nothing is kept and each Get reads again: 1 + 2 = 3 reads, and
    // Peek finds nothing.
    EXPECT_FALSE(cache.Get(1, checkuma::code(250)));
    EXPECT_FALSE(cache.Get(1, checkuma::code(250)));
    EXPECT_EQ(cache.Reads(), 3u);
    EXPECT_FALSE(cache.Peek(1));
}

TEST_F(CheckUmaListModelTest, RetiredHorsesGoInBoundBatchesOfAHundred)
{
    std::vector<size_t> reads;
    EXPECT_EQ(clearMasshouCheckUma([&](size_t n) { reads.push_back(n); }), checkuma::kRetired);
    // The 250 check horses are looked up in batches of 100, 100 and 50.
    EXPECT_EQ(reads, (std::vector<size_t>{100, 100, 50}));
    EXPECT_EQ(checkHorses(), checkuma::kHorses - checkuma::kRetired);
    // The horse without a uma row stays.
    EXPECT_EQ(checkHorses(" WHERE umacode='" + checkuma::code(250) + "'"), 1);
    EXPECT_EQ(checkHorses(" WHERE umacode='" + checkuma::code(10) + "'"), 0);
    // A code that would end the statement's text were it pasted in.
    sqlSubmit("INSERT INTO check_uma(umacode,id) VALUES(?,1)", std::string("20') OR ("));
    jvExecute({"INSERT INTO uma(umacode,masshou_flag) VALUES('20'') OR (','1')"});
    EXPECT_EQ(clearMasshouCheckUma(), 1);
    EXPECT_EQ(checkHorses(), checkuma::kHorses - checkuma::kRetired);
}

TEST_F(CheckUmaListModelTest, ClearingAListOrAll)
{
    clearCheckUmaList(5);
    EXPECT_EQ(checkHorses(" WHERE id=5"), 0);
    // List 5 held 83 horses.
    EXPECT_EQ(checkHorses(), checkuma::kHorses - 83);
    clearCheckUmaList(-1);
    EXPECT_EQ(checkHorses(), 0);
}

}  // namespace

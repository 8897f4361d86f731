// Hand-checked reference records: every byte written out with its offset
// (offsets and widths from the race and runner layouts, code page 932 bytes
// checked with an independent converter).
#include "record.h"
#include "render.h"

#include <gtest/gtest.h>

using namespace jvgen;

namespace {

// Builds the expected bytes; each part must start at the offset given.
class Bytes {
public:
    // Appends one expected field. The check that the bytes built so far end exactly at offset
    // catches both a gap and an overlap between neighbouring fields. It is non-fatal, so every
    // misplaced part in a chain gets reported, and it returns itself so the parts chain.
    Bytes& at(size_t offset, std::string_view part)
    {
        EXPECT_EQ(s_.size(), offset) << "part \"" << part << "\"";
        s_ += part;
        return *this;
    }
    const std::string& str() const { return s_; }

private:
    std::string s_;
};

std::string sp(int n) { return std::string(n, ' '); }
std::string zeros(int n) { return std::string(n, '0'); }
// Builds n full-width spaces of two bytes each, the padding that Japanese text fields take after
// their content; fw(27) fills 54 bytes.
std::string fw(int n)  // full-width spaces
{
    std::string s;
    for (int i = 0; i < n; ++i) s += "\x81\x40";
    return s;
}

// Compares in 50-byte slices, so that a failure shows where.
void expectSameBytes(const std::string& got, const std::string& want)
{
    // The size check is fatal, so the slicing below only runs when both strings have the same
    // length and a slice of got never falls short.
    ASSERT_EQ(got.size(), want.size());
    // A mismatch shows only the 50-byte slice that holds it, with its start offset, rather than a
    // whole record of over a thousand bytes.
    for (size_t i = 0; i < want.size(); i += 50) EXPECT_EQ(got.substr(i, 50), want.substr(i, 50)) << "at offset " << i;
}

TEST(JVGenReference, RaceResultOfAGradedRace)
{
    // Fields are set by name on an RA record; every field left unset must still come out as its
    // default fill, which the expected bytes below check.
    Record rec("RA");
    rec.set("data_kubun", "7").set("make_date", "20230925").set("year", "2023").set("monthday", "0924");
    rec.set("place", "09").set("kai", 4).set("nichi", 7).set("racenum", 11).set("youbi", "2").set("tokubetsu_num", 123);
    rec.set("hondai", "白梅賞").set("fukudai", "第６１回").set("hondai_eng", "Shiraume Sho");
    rec.set("ryakusho10", "白梅賞").set("ryakusho6", "白梅賞").set("ryakusho3", "白梅賞");
    rec.set("kaizi", 61).set("grade", "C").set("shubetsu", "13").set("kigou", "A00").set("juuryou", "2");
    // jouken takes a slot index: slot 0 gets 000 and slots 1 to 4 get 016, which appear packed as
    // five three-digit groups at offset 622.
    rec.set("jouken", "000", 0);
    for (int i = 1; i < 5; ++i) rec.set("jouken", "016", i);
    rec.set("kyori", 2000).set("track", "17").set("course_kubun", "B");
    const long long prize[] = {380000, 150000, 95000, 57000, 38000};
    // Each prize goes into its own honshoukin slot and is written as eight digits, so 380000
    // becomes 00380000.
    for (int i = 0; i < 5; ++i) rec.set("honshoukin", prize[i], i);
    rec.set("hassou", "1535").set("touroku_tousuu", 12).set("shusso_tousuu", 12).set("nyusen_tousuu", 11);
    rec.set("tenkou", 1).set("siba_joutai", 1).set("dirt_joutai", 2);
    const int laps[] = {125, 108, 115, 124, 122, 121, 119, 117, 114, 115};
    for (int i = 0; i < 10; ++i) rec.set("lap", laps[i], i);
    rec.set("first3f", 348).set("first4f", 472).set("last3f", 346).set("last4f", 460);
    rec.set("corner1", 1).set("shuukai1", 1).set("tsuukajun1", "3,5,1,(2,4),6,7,8,9,10,12");
    rec.set("corner4", 4).set("shuukai4", 1).set("tsuukajun4", "3,5-1,2,4,6,7,8,9,10,12");

    Bytes want;
    want.at(0, "RA7").at(3, "20230925").at(11, "2023").at(15, "0924").at(19, "09").at(21, "04").at(23, "07");
    want.at(25, "11").at(27, "2").at(28, "0123");
    // Three two-byte characters take 6 bytes and fw(27) the other 54, filling the 60-byte field
    // from 32 to 92.
    want.at(32, "\x94\x92\x94\x7e\x8f\xdc" + fw(27));          // 白梅賞
    want.at(92, "\x91\xe6\x82\x55\x82\x50\x89\xf1" + fw(26));  // 第６１回
    want.at(152, fw(30));
    // The English title is padded with ASCII spaces instead: 12 characters plus 108 spaces fill
    // 120 bytes, and the two unset 120-byte fields after it are all spaces.
    want.at(212, "Shiraume Sho" + sp(108)).at(332, sp(120)).at(452, sp(120));
    // The abbreviations repeat the title: 20 bytes at 572 and 12 at 592, padded with full-width
    // spaces, and 6 at 604, where the title fills the field exactly.
    want.at(572, "\x94\x92\x94\x7e\x8f\xdc" + fw(7)).at(592, "\x94\x92\x94\x7e\x8f\xdc" + fw(3));
    want.at(604, "\x94\x92\x94\x7e\x8f\xdc");
    // Numbers are right-aligned and zero-filled (kaizi 61 becomes 061), while the unset one-byte
    // field at 615 is a space, not a zero.
    want.at(610, "0").at(611, "061").at(614, "C").at(615, " ").at(616, "13").at(618, "A00").at(621, "2");
    want.at(622, "000016016016016").at(637, fw(30));
    // Unset numeric fields come out as zeros (701, 707) and unset text fields as spaces (711);
    // course_kubun B is padded to its two bytes.
    want.at(697, "2000").at(701, "0000").at(705, "17").at(707, "00").at(709, "B ").at(711, "  ");
    // Seven eight-digit prize slots: the five set above and two unset ones; the 40, 40 and 24
    // zeros after them are further unset eight-digit groups.
    want.at(713, "00380000001500000009500000057000000380000000000000000000");
    want.at(769, zeros(40)).at(809, zeros(40)).at(849, zeros(24));
    want.at(873, "1535").at(877, "0000").at(881, "12").at(883, "12").at(885, "11");
    want.at(887, "1").at(888, "1").at(889, "2");
    // Ten three-digit laps, then 45 zeros for the 15 unset slots of the 25 that the lap field
    // holds.
    want.at(890, "125108115124122121119117114115" + zeros(45));
    want.at(965, "0000").at(969, "348").at(972, "472").at(975, "346").at(978, "460");
    // Corner 1 and shuukai 1 share offset 981 as 11; the 25-byte passing order is padded with 45
    // spaces to 70.
    want.at(981, "11").at(983, "3,5,1,(2,4),6,7,8,9,10,12" + sp(45));
    // Corners 2 and 3 were never set, so each keeps a 00 header and 70 spaces, the same 72-byte
    // block every corner takes.
    want.at(1053, "00").at(1055, sp(70)).at(1125, "00").at(1127, sp(70));
    want.at(1197, "41").at(1199, "3,5-1,2,4,6,7,8,9,10,12" + sp(47));
    // A one-byte field and CR LF close the record, making 1272 bytes for an RA record.
    want.at(1269, "0").at(1270, "\r\n");
    expectSameBytes(rec.bytes(), want.str());
}

TEST(JVGenReference, RaceCardOfAGeneralRaceLeavesTheResultsEmpty)
{
    const World world({});
    Race race;
    race.date = "20210110";
    race.dayNumber = dayNumber(2021, 1, 10);
    race.youbi = 2;
    race.place = "06";
    race.kai = 1;
    race.nichi = 4;
    race.racenum = 1;
    race.shubetsu = "12";
    race.kigou = "000";
    race.juuryou = 3;
    race.jouken[0] = race.jouken[2] = race.jouken[3] = "000";
    race.jouken[1] = race.jouken[4] = "703";
    race.kyori = 1800;
    race.track = "24";
    race.honshoukin[0] = 54000;
    race.hassou = "1010";
    race.runners.resize(16);
    race.laps = {123, 110};  // results are not part of a card
    race.tenkou = 2;

    Bytes want;
    // At stage 2 the type reads RA2, and the make date 20210108 precedes the race date 20210110.
    want.at(0, "RA2").at(3, "20210108").at(11, "2021").at(15, "0110").at(19, "06").at(21, "01").at(23, "04");
    // No titles were set, so those fields hold only padding: 90 full-width spaces cover the three
    // 60-byte fields from 32 to 212, and 19 cover the abbreviations' 38 bytes from 572.
    want.at(25, "01").at(27, "2").at(28, "0000").at(32, fw(90)).at(212, sp(360)).at(572, fw(19));
    want.at(610, "0").at(611, "000").at(614, " ").at(615, " ").at(616, "12").at(618, "000").at(621, "3");
    want.at(622, "000703000000703").at(637, fw(30)).at(697, "1800").at(701, "0000").at(705, "24").at(707, "00");
    want.at(709, "    ").at(713, "00054000" + zeros(48)).at(769, zeros(104));
    // touroku_tousuu 16 comes from the sixteen resized runners, while shusso and nyusen stay 00
    // and the three bytes at 887 stay 000 although tenkou was set to 2.
    want.at(873, "1010").at(877, "0000").at(881, "16").at(883, "00").at(885, "00").at(887, "000");
    // The two laps set on the race are not written: all 25 lap slots and the 16 bytes of furlong
    // times stay zero.
    want.at(890, zeros(75)).at(965, zeros(16));
    // Each corner block is 72 bytes, so the four start at 981, 1053, 1125 and 1197.
    for (int c = 0; c < 4; ++c) want.at(981 + 72 * c, "00" + sp(70));
    want.at(1269, "0\r\n");
    // raRecord renders straight from the Race fields, with the stage character as its last
    // argument.
    expectSameBytes(raRecord(world, race, '2').bytes(), want.str());
}

TEST(JVGenReference, RunnerResultWithWeightLossAndRival)
{
    Record rec("SE");
    rec.set("data_kubun", "7").set("make_date", "20230925").set("year", "2023").set("monthday", "0924");
    rec.set("place", "09").set("kai", 4).set("nichi", 7).set("racenum", 11);
    rec.set("wakuban", 3).set("umaban", 5).set("umacode", "2019104321").set("umaname", "ウメノハナ");
    rec.set("sex", 2).set("hinshu", 1).set("keiro", "03").set("barei", 4).set("touzai", 2);
    rec.set("trainer_code", "01123").set("trainer_name", "佐藤一").set("owner_code", "100234");
    rec.set("owner_name", "株式会社テスト").set("fukuiro", "黒，白袖");
    rec.set("futan", 540).set("blinker", 1).set("jockey_code", "01045").set("jockey_name", "武　豊");
    // tenthsField(1199) is written as 1599 at 338: 1199 tenths is 1 minute 59.9 seconds, written
    // as minutes, seconds and tenths.
    rec.set("bataiju", 468).set("zougen", -4).set("nyusen", 2).set("kakutei", 2).set("time", tenthsField(1199));
    rec.set("chakusa", "K", 0);
    // Corner placings 3, 3, 3, 2 appear as four two-digit groups, 03030302, at 351.
    for (int c = 0; c < 4; ++c) rec.set("corner_juni", c < 3 ? 3 : 2, c);
    rec.set("tan_odds", 64).set("tan_ninki", 3).set("honshoukin", 150000).set("last4f", 470).set("last3f", 350);
    rec.set("aite1_code", "2019100077").set("aite1_name", "カゼノコ").set("timesa", 1);

    Bytes want;
    want.at(0, "SE7").at(3, "20230925").at(11, "2023").at(15, "0924").at(19, "09").at(21, "04").at(23, "07");
    want.at(25, "11").at(27, "3").at(28, "05").at(30, "2019104321");
    want.at(40, "\x83\x45\x83\x81\x83\x6d\x83\x6e\x83\x69" + fw(13));  // ウメノハナ
    want.at(76, "00").at(78, "2").at(79, "1").at(80, "03").at(82, "04").at(84, "2").at(85, "01123");
    want.at(90, "\x8d\xb2\x93\xa1\x88\xea" + fw(1));  // 佐藤一
    want.at(98, "100234");
    // Seven two-byte characters take 14 bytes and fw(25) the other 50 of the 64-byte owner field.
    want.at(104, "\x8a\x94\x8e\xae\x89\xef\x8e\xd0\x83\x65\x83\x58\x83\x67" + fw(25));  // 株式会社テスト
    want.at(168, "\x8d\x95\x81\x43\x94\x92\x91\xb3" + fw(26));                          // 黒，白袖
    want.at(228, sp(60)).at(288, "540").at(291, "000").at(294, "1").at(295, " ").at(296, "01045").at(301, "00000");
    want.at(306, "\x95\x90\x81\x40\x96\x4c" + fw(1)).at(314, fw(4));  // 武　豊
    // zougen -4 is written as a sign and three digits, -004; the positive difference at 531 gets a
    // plus sign, +001.
    want.at(322, "00").at(324, "468").at(327, "-004").at(331, "0").at(332, "02").at(334, "02").at(336, "00");
    // The nine chakusa bytes hold K padded with spaces, then six more spaces for the unset slots.
    want.at(338, "1599").at(342, "K  " + sp(6)).at(351, "03030302").at(359, "0064").at(363, "03");
    want.at(365, "00150000").at(373, "00000000").at(381, "000000").at(387, "470").at(390, "350");
    want.at(393, "2019100077").at(403, "\x83\x4a\x83\x5b\x83\x6d\x83\x52" + fw(14));  // カゼノコ
    want.at(439, zeros(10)).at(449, fw(18)).at(485, zeros(10)).at(495, fw(18));
    want.at(531, "+001").at(535, "0").at(536, sp(17)).at(553, "\r\n");
    expectSameBytes(rec.bytes(), want.str());
}

TEST(JVGenReference, ScratchedRunnerOnItsFirstRun)
{
    Record rec("SE");
    rec.set("data_kubun", "7").set("make_date", "20210111").set("year", "2021").set("monthday", "0110");
    rec.set("place", "06").set("kai", 1).set("nichi", 4).set("racenum", 1);
    rec.set("wakuban", 8).set("umaban", 16).set("umacode", "2018100001").set("umaname", "アカイホシ");
    rec.set("owner_name", "Kファーム");  // odd length: an ASCII space before the full-width ones
    rec.set("ijou", 1).set("time", tenthsField(0));

    Bytes want;
    want.at(0, "SE7").at(3, "20210111").at(11, "2021").at(15, "0110").at(19, "06").at(21, "01").at(23, "04");
    want.at(25, "01").at(27, "8").at(28, "16").at(30, "2018100001");
    want.at(40, "\x83\x41\x83\x4a\x83\x43\x83\x7a\x83\x56" + fw(13));  // アカイホシ
    want.at(76, zeros(9)).at(85, zeros(5)).at(90, fw(4)).at(98, zeros(6));
    // Kファーム is 1 + 8 bytes; one ASCII space brings it to an even 10, so 27 full-width spaces fill
    // the other 54 of 64.
    want.at(104, "K\x83\x74\x83\x40\x81\x5b\x83\x80 " + fw(27));  // Kファーム
    want.at(168, fw(30)).at(228, sp(60)).at(288, zeros(7)).at(295, " ").at(296, zeros(10)).at(306, fw(8));
    // With no weight set, the change at 327 is four spaces rather than a signed zero; ijou 1 shows
    // at 331.
    want.at(322, zeros(5)).at(327, "    ").at(331, "1").at(332, zeros(10)).at(342, sp(9)).at(351, zeros(8));
    want.at(359, zeros(34)).at(393, zeros(10)).at(403, fw(18)).at(439, zeros(10)).at(449, fw(18));
    // An unset timesa is also four spaces rather than a signed zero.
    want.at(485, zeros(10)).at(495, fw(18)).at(531, "    ").at(535, "0").at(536, sp(17)).at(553, "\r\n");
    expectSameBytes(rec.bytes(), want.str());
}

TEST(JVGenReference, FieldValuesThatDoNotFitAreRefused)
{
    Record rec("SE");
    const struct {
        const char* field;
        const char* value;
    } cases[] = {
        {"umaban", "123"},
        {"umaban", "1a"},
        {"umaban", ""},
        {"zougen", "12"},
        {"zougen", "x012"},
        {"place", "123"},
        {"place", "東"},
        {"umaname", "アイウエオカキクケコサシスセソタチツテ"},
        {"umaname", "\xF0\x9F\x90\x8E"},
        {"nothing", "1"},
    };
    for (const auto& c : cases) {
        // Each case runs under its own trace, so a value that gets accepted is named in the
        // failure.
        SCOPED_TRACE(std::string(c.field) + "=" + c.value);
        EXPECT_THROW(rec.set(c.field, c.value), std::invalid_argument);
    }
    // Index 3 is beyond the slots of chakusa and is refused.
    EXPECT_THROW(rec.set("chakusa", "1", 3), std::invalid_argument);
    // A negative futan is refused, and 1000 does not fit the three digits after zougen's sign.
    EXPECT_THROW(rec.set("futan", -5), std::invalid_argument);
    EXPECT_THROW(rec.set("zougen", 1000), std::invalid_argument);
    // An unknown record type is refused when the record is built.
    EXPECT_THROW(Record("ZZ"), std::invalid_argument);
}

}  // namespace

// Hand-checked reference records of payouts, schedules, special entries,
// WIN5 and the masters: every byte written out with its offset (offsets and
// widths from the importers' offset tables, code page 932 bytes checked with
// an independent converter).
#include "reference.h"

#include <set>

#include <gtest/gtest.h>

using namespace jvgen;

namespace {

// Builds the expected bytes; each part must start at the offset given.
class Bytes {
public:
    // A failed offset check still appends the part, so later parts also report their offsets
    // shifted by the same amount.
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

std::string sp(int n) { return std::string(static_cast<size_t>(n), ' '); }
std::string zeros(int n) { return std::string(static_cast<size_t>(n), '0'); }
// Each full-width space is the two code page 932 bytes "\x81\x40".
std::string fw(int n)  // full-width spaces
{
    std::string s;
    for (int i = 0; i < n; ++i) s += "\x81\x40";
    return s;
}
std::string times(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}
// Text fields: the code page 932 bytes, then full-width (kanji) or ASCII spaces.
std::string kanji(std::string_view cp932, int width)
{
    // The width is in bytes. kShiraumeSho is 6 bytes, so width 60 adds 27 full-width spaces (54
    // bytes).
    return std::string(cp932) + fw((width - static_cast<int>(cp932.size())) / 2);
}
std::string half(std::string_view bytes, int width)
{
    // Half-width text is padded with ASCII spaces: 5 bytes at width 36 gets 31 spaces.
    return std::string(bytes) + sp(width - static_cast<int>(bytes.size()));
}
// The bytes with a part put in at an offset.
std::string with(std::string s, size_t offset, std::string_view part)
{
    // s is taken by value, so the caller's string is unchanged. replace with the part's own length
    // keeps the size, and the check makes sure the part fits inside.
    EXPECT_LE(offset + part.size(), s.size());
    s.replace(offset, part.size(), part);
    return s;
}

// Compares in 50-byte slices, so that a failure shows where.
void expectSameBytes(const std::string& got, const std::string& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i += 50) EXPECT_EQ(got.substr(i, 50), want.substr(i, 50)) << "at offset " << i;
}
void expectReference(const char* name, const std::string& want)
{
    SCOPED_TRACE(name);
    expectSameBytes(referenceRecord(name).bytes, want);
}

const char* const kRace = "2023092406040711";  // year, month-day, course, meeting, day, race
const char* const kUmeNoHana = "\x83\x45\x83\x81\x83\x6d\x83\x6e\x83\x69";
const char* const kKazeNoKo = "\x83\x4a\x83\x5b\x83\x6d\x83\x52";
const char* const kShiraumeSho = "\x94\x92\x94\x7e\x8f\xdc";                                     // 白梅賞
const char* const kShiraumeStakes = "\x94\x92\x94\x7e\x83\x58\x83\x65\x81\x5b\x83\x4e\x83\x58";  // 白梅ステークス
const char* const kSatoIchi = "\x8d\xb2\x93\xa1\x88\xea";                                        // 佐藤一
const char* const kTakeYutaka = "\x95\x90\x81\x40\x96\x4c";                                      // 武　豊

// --- payouts ---------------------------------------------------------------------

// A payout record without entries: head, counts, flags all 0, entries blank.
std::string blankHR(char stage, const char* entered, const char* started)
{
    // Entered and started sit at 27 and 29, then three 9-digit flag fields and 28 + 8 + 8 flag
    // digits.
    Bytes b;
    b.at(0, std::string("HR") + stage).at(3, "20230925").at(11, kRace).at(27, entered).at(29, started);
    b.at(31, zeros(9)).at(40, zeros(9)).at(49, zeros(9)).at(58, zeros(28)).at(86, zeros(8)).at(94, zeros(8));
    // The payout blocks use entries of 13, 13, 13, 16, 16 and 16 bytes (with 48 spaces before the
    // last 16-byte block), then 18 and 19.
    b.at(102, sp(3 * 13)).at(141, sp(5 * 13)).at(206, sp(3 * 13)).at(245, sp(3 * 16)).at(293, sp(7 * 16));
    // The CRLF at 717 makes every payout record 719 bytes.
    b.at(405, sp(48)).at(453, sp(6 * 16)).at(549, sp(3 * 18)).at(603, sp(6 * 19)).at(717, "\r\n");
    return b.str();
}

TEST(JVGenReferencePayout, PayoutRecords)
{
    std::string single = blankHR('2', "12", "12");
    // A 13-byte entry holds horse 2, payout 9 and popularity 3: horse 03, 250 yen, popularity 1.
    single = with(single, 102, "0300000025001");
    single = with(single, 141,
                  "0300000012001"
                  "0700000021004"
                  "1100000033006");
    // A 16-byte entry holds a 4-digit pair, 9-digit payout and 3-digit popularity.
    single = with(single, 245, "0307000001150005");
    expectReference("HR.single_win", single);

    // The second win entry (offset 115) is the kind's dead-heat test.
    std::string deadHeat = blankHR('2', "14", "14");
    // The second entry starts at 102 + 13 = 115.
    deadHeat = with(deadHeat, 102,
                    "0300000018001"
                    "0700000024002");
    deadHeat = with(deadHeat, 453,
                    "0307000000760002"
                    "0703000000900003");
    expectReference("HR.win_dead_heat", deadHeat);

    const std::string places = with(blankHR('2', "12", "12"), 141,
                                    "0500000015002"
                                    "0900000023004");
    expectReference("HR.place_third_blank", places);
    // The third place entry, at 141 + 2 × 13 = 167, is set to all zeros, which is horse 00.
    expectReference("HR.place_00", with(places, 167, "0000000000000"));

    std::string refund = blankHR('2', "16", "15");
    // The sixth of the nine refund digits is 0.
    refund = with(refund, 49, "111110111");
    // Zero-based index 15 is horse 16, the one entered but not started (16 entered against 15
    // started).
    refund = with(refund, 58, zeros(15) + "1" + zeros(12));
    refund = with(refund, 102, "0100000034002");
    expectReference("HR.refund_16_entered", refund);

    std::string over28 = blankHR('2', "99", "18");
    // The 28 per-horse digits alternate 0 and 1, marking horses 2, 4, … 28; even with 99 entered
    // there are no digits past 28.
    over28 = with(over28, 58, times("01", 14));
    over28 = with(over28, 102, "0100000034002");
    expectReference("HR.entered_over_28", over28);

    // Bracket quinella not established; trifecta paid 70 yen without popularity.
    std::string special = blankHR('2', "10", "10");
    // The third of the nine digits at 31 is set.
    special = with(special, 31, "001000000");
    special = with(special, 40, "000000001");
    special = with(special, 102, "0100000123006");
    // A 19-byte entry holds a 6-digit trio, 9-digit payout and 4-digit popularity, left as spaces
    // here.
    special = with(special, 603, "010203000000070    ");
    expectReference("HR.special_payout", special);

    // The delete record keeps a filled win entry, so stage 0 carries the full body.
    expectReference("HR.delete", with(blankHR('0', "12", "12"), 102, "0300000025001"));
}

// --- schedule ----------------------------------------------------------------------

TEST(JVGenReferencePayout, ScheduleRecords)
{
    const std::string shion = "\x8e\x87\x89\x91";  // 紫苑
    const std::string shionStakes = "\x8e\x87\x89\x91\x83\x58\x83\x65\x81\x5b\x83\x4e\x83\x58";
    const std::string shionS = "\x8e\x87\x89\x91\x82\x72";  // 紫苑Ｓ
    // Both stages expect identical bytes apart from the stage.
    for (const char stage : {'1', '0'}) {
        Bytes b;
        b.at(0, std::string("YS") + stage).at(3, "20230914").at(11, "2023").at(15, "0924").at(19, "06").at(21, "04");
        b.at(23, "07").at(25, "2");
        // Each featured-race block is 118 bytes (26–144, 144–262, 262–380): number 4, names of 60,
        // 20 and 12, abbreviation 6, then 16 bytes of codes.
        b.at(26, "0123")
            .at(30, kanji(kShiraumeSho, 60))
            .at(90, kanji(kShiraumeSho, 20))
            .at(110, kanji(kShiraumeSho, 12));
        // kShiraumeSho is exactly 6 bytes, so it needs no padding at 122.
        b.at(122, kShiraumeSho).at(128, "061").at(131, "C").at(132, "13").at(134, "A00").at(137, "2").at(138, "2200");
        b.at(142, "17");
        b.at(144, "0456").at(148, kanji(shionStakes, 60)).at(208, kanji(shionStakes, 20)).at(228, kanji(shionS, 12));
        // The 4-byte name gets one full-width space to make 6.
        b.at(240, kanji(shion, 6))
            .at(246, "008")
            .at(249, "B")
            .at(250, "12")
            .at(252, "A02")
            .at(255, "3")
            .at(256, "2000");
        b.at(260, "18");
        // The third featured race is not there: blank.
        b.at(262, sp(4)).at(266, fw(30)).at(326, fw(10)).at(346, fw(6)).at(358, fw(3)).at(364, sp(16)).at(380, "\r\n");
        expectReference(stage == '1' ? "YS.two_featured" : "YS.delete", b.str());
    }
}

// --- special entries -----------------------------------------------------------------

std::string tkHead(char stage, const char* made, const char* handicapDate, const char* count)
{
    Bytes b;
    // The head ends at 655 with the 3-digit count at 652; the nominee slots start there.
    b.at(0, std::string("TK") + stage).at(3, made).at(11, kRace).at(27, "2").at(28, "0123");
    b.at(32, kanji(kShiraumeStakes, 60)).at(92, fw(30)).at(152, fw(30));
    // 15 bytes plus 105 spaces make a 120-byte field.
    b.at(212, "Shiraume Stakes" + sp(105)).at(332, sp(240));
    b.at(572, kanji(kShiraumeStakes, 20)).at(592, kanji("\x94\x92\x94\x7e\x82\x72", 12));
    b.at(604, "\x94\x92\x94\x7e\x82\x72");  // 白梅Ｓ
    b.at(610, "0").at(611, "000").at(614, "L").at(615, "14").at(617, "A00").at(620, "1");
    b.at(621, "000000999999999").at(636, "1600").at(640, "17").at(642, "A ").at(644, handicapDate).at(652, count);
    return b.str();
}
// 13 + 36 + 9 + 8 + 4 = 70, the width of a filled nominee: serial 3 and code 10, name 36, nine
// bytes of mark, sex, centre and trainer code, name 8, then weight and kind 4.
const std::string kBlankNominee = sp(13) + fw(18) + sp(9) + fw(4) + sp(4);

TEST(JVGenReferencePayout, SpecialEntryRecords)
{
    // 300 slots × 70 + 2 = 21002 bytes follow the head.
    const std::string blank = times(kBlankNominee, 300) + "\r\n";
    expectReference("TK.no_nominees", tkHead('1', "20230911", "00000000", "000") + blank);
    expectReference("TK.delete", tkHead('0', "20230923", "00000000", "000") + blank);

    // Entry k at 655 + 70k: serial, horse code, name, mark, sex, centre,
    // trainer code and name, weight carried (000 not yet known), exchange kind.
    const std::string nominees =
        "001"
        "2019104321" +
        kanji(kUmeNoHana, 36) +
        "00"
        "2"
        "2"
        "01123" +
        kanji(kSatoIchi, 8) +
        "540"
        "0" +
        "002"
        "2020100077" +
        kanji(kKazeNoKo, 36) +
        "00"
        "1"
        "1"
        "01101" +
        kanji("\x93\x63\x92\x86\x8c\x92", 8) +
        "560"
        "0" +  // 田中健
        "003"
        "0000000000" +
        kanji("\x83\x88\x83\x5c\x83\x6d\x83\x45\x83\x7d", 36) +  // ヨソノウマ
        "00"
        "1"
        "2"
        "01123" +
        kanji(kSatoIchi, 8) +
        "000"
        "0";
    ASSERT_EQ(nominees.size(), 210u);
    // 3 filled plus 297 blank make the 300 slots.
    expectReference("TK.nominees",
                    tkHead('2', "20230920", "20230919", "003") + nominees + times(kBlankNominee, 297) + "\r\n");

    // Count 999 with the 300 entries the record holds.
    const std::string& over = referenceRecord("TK.count_over_300").bytes;
    // 655 + 300 × 70 + 2 = 21657. The count says 999, but the slots stop at 300.
    ASSERT_EQ(over.size(), 21657u);
    expectSameBytes(over.substr(0, 655), tkHead('1', "20230911", "00000000", "999"));
    const std::string uma = kanji("\x83\x45\x83\x7d", 36);
    EXPECT_EQ(over.substr(655, 70),
              "001"
              "2020100001" +
                  uma +
                  "00"
                  "1"
                  "1"
                  "01101" +
                  kanji("\x93\x63\x92\x86\x8c\x92", 8) +
                  "560"
                  "0");
    // Zero-based slot 299, at 655 + 20930 = 21585, holds serial 300.
    EXPECT_EQ(over.substr(655 + 70 * 299, 70),
              "300"
              "2020100300" +
                  uma +
                  "00"
                  "1"
                  "1"
                  "01101" +
                  kanji("\x93\x63\x92\x86\x8c\x92", 8) +
                  "560"
                  "0");
    // 21655 is the record size minus the two CRLF bytes.
    EXPECT_EQ(over.substr(21655), "\r\n");
}

// --- WIN5 ------------------------------------------------------------------------------

// Legs: course, meeting, day and race number each.
std::string wfHead(char stage, const char* made)
{
    Bytes b;
    // Two spaces sit at 19, five 8-digit legs run from 21 to 61, and six spaces follow, so the
    // head is 67 bytes.
    b.at(0, std::string("WF") + stage).at(3, made).at(11, "2023").at(15, "0924").at(19, sp(2));
    b.at(21,
         "06040709"
         "09040710"
         "06040710"
         "09040711"
         "06040711")
        .at(61, sp(6));
    return b.str();
}

TEST(JVGenReferencePayout, Win5Records)
{
    // There are 243 combination slots of 29 bytes: 10 digits of horse numbers, a 9-digit payout
    // and 10 digits of tickets.
    const std::string noCombinations = sp(29 * 243) + "\r\n";
    // Before the races: no tickets, valid-ticket fields blank, no combinations.
    const std::string before = zeros(11) + sp(55) + "000" + zeros(15) + zeros(15);
    expectReference("WF.stage1", wfHead('1', "20230922") + before + noCombinations);
    expectReference("WF.delete", wfHead('0', "20230926") + before + noCombinations);

    // Tickets, valid tickets after each leg, flags, carry-over, then the
    // combinations: horse numbers, payout, winning tickets.
    const std::string after = std::string("00004123456") +
                              "00001234567"
                              "00000456789"
                              "00000123456"
                              "00000023456" +
                              "00000000005" + "000" + zeros(30);
    std::string combos;
    for (const char* k : {"0305070911", "0305070912", "0305071011", "0305071012", "0306070911"})
        combos += std::string(k) + "057726910" + "0000000001";
    expectReference("WF.stage7_five_combinations", wfHead('7', "20230925") + after + combos + sp(29 * 238) + "\r\n");

    // After three legs: the last two valid-ticket fields blank.
    const std::string partial = std::string("00004123456") +
                                "00001234567"
                                "00000456789"
                                "00000123456" +
                                sp(22) + "000" + zeros(30);
    // The 22 spaces are two 11-byte valid-ticket fields left blank after three legs.
    expectReference("WF.valid_tickets_blank", wfHead('3', "20230924") + partial + noCombinations);

    // With no winner, the last valid-ticket field is zero, the flags are "001", both 15-digit
    // fields are filled and every combination slot is blank.
    const std::string noWinner = std::string("00003000000") +
                                 "00000900000"
                                 "00000200000"
                                 "00000030000"
                                 "00000001000" +
                                 "00000000000" + "001" + "000000012345600" + "000000222345600";
    expectReference("WF.no_winner", wfHead('7', "20230925") + noWinner + noCombinations);
}

// --- masters ----------------------------------------------------------------------------

std::string umRecord(char stage, const char* flag, const char* deregistered, const char* stabled)
{
    Bytes b;
    // The stage, horse code at 11, flag at 21, then three dates and the name at 46.
    b.at(0, std::string("UM") + stage).at(3, "20230925").at(11, "2019104321").at(21, flag).at(22, "20210615");
    b.at(30, deregistered).at(38, "20190412").at(46, kanji(kUmeNoHana, 36));
    b.at(82, half("\xb3\xd2\xc9\xca\xc5", 36)).at(118, "Ume No Hana" + sp(49)).at(178, stabled).at(179, sp(19));
    b.at(198, "00").at(200, "2").at(201, "1").at(202, "03");
    // Father, mother, father's parents (unknown), mother's parents, great-grandparents.
    b.at(204, "1100000001" + kanji("\x83\x60\x83\x60\x83\x45\x83\x7d", 36));  // チチウマ
    b.at(250, "1100000002" + kanji("\x83\x6e\x83\x6e\x83\x45\x83\x7d", 36));  // ハハウマ
    // Each ancestor takes 46 bytes (code 10 + name 36), and unknown ones are zeros and full-width
    // spaces. Fourteen ancestors run from 204 to 848.
    b.at(296, times(zeros(10) + fw(18), 2));
    b.at(388, "1100000005" + kanji("\x83\x6e\x83\x6e\x83\x6d\x83\x60\x83\x60", 36));  // ハハノチチ
    b.at(434, "1100000006" + kanji("\x83\x6e\x83\x6e\x83\x6d\x83\x6e\x83\x6e", 36));  // ハハノハハ
    // 480 + 8 × 46 = 848.
    b.at(480, times(zeros(10) + fw(18), 8));
    b.at(848, "2").at(849, "01123").at(854, kanji(kSatoIchi, 8)).at(862, fw(10)).at(882, "03000001");
    b.at(890, kanji("\x97\x4c\x8c\xc0\x89\xef\x8e\xd0\x8d\xb2\x93\xa1\x96\x71\x8f\xea", 72));  // 有限会社佐藤牧場
    b.at(962, kanji("\x93\xfa\x8d\x82\x92\xac", 20)).at(982, "100234");                        // 日高町
    b.at(988, kanji("\x8a\x94\x8e\xae\x89\xef\x8e\xd0\x83\x65\x83\x58\x83\x67", 64));          // 株式会社テスト
    // Six 9-digit money fields make 54 bytes, ending at 1106.
    b.at(1052, "000150000" + zeros(27) + "000075000" + zeros(9));
    // 27 blocks of 18 digits (six 3-digit counts each) make 486 bytes, ending at 1592.
    b.at(1106,
         "003002001000000004"
         "003002001000000004" +
             zeros(18 * 25));
    // The CRLF at 1607 makes a horse record 1609 bytes, the size the delete record is checked
    // against.
    b.at(1592, "001002003004").at(1604, "010").at(1607, "\r\n");
    return b.str();
}

TEST(JVGenReferencePayout, HorseRecords)
{
    expectReference("UM.registered", umRecord('1', "0", "00000000", "1"));
    expectReference("UM.deregistered", umRecord('2', "1", "20230301", "0"));
    // Stage 0 needs only the horse code.
    const std::string& del = referenceRecord("UM.delete").bytes;
    // For the delete record only the head up to the horse code is compared.
    ASSERT_EQ(del.size(), 1609u);
    EXPECT_EQ(del.substr(0, 21),
              "UM020230925"
              "2019104321");

    Bytes hn;
    // After the code come 8 spaces, a 10-digit zero field and one space before the name at 40.
    hn.at(0, "HN1").at(3, "20230925").at(11, "1100000001").at(21, sp(8)).at(29, "0000000000").at(39, " ");
    hn.at(40, kanji("\x83\x60\x83\x60\x83\x45\x83\x7d", 36)).at(76, half("\xc1\xc1\xb3\xcf", 40));
    hn.at(116, "Chichiuma" + sp(71)).at(196, "2005").at(200, "1").at(201, "1").at(202, "01").at(204, "3");
    hn.at(205, "2009").at(209, kanji("\x83\x41\x83\x81\x83\x8a\x83\x4a", 20));  // アメリカ
    hn.at(229, "1100000010").at(239, "1100000011").at(249, "\r\n");
    expectReference("HN.imported", hn.str());

    for (const bool zeroDays : {false, true}) {
        Bytes hs;
        hs.at(0, "HS1").at(3, "20230925").at(11, "2019104321").at(21, "1100000001").at(31, "1100000002");
        hs.at(41, "2019").at(45, "110001");
        hs.at(51, kanji("\x93\xfa\x96\x7b\x8b\xa3\x91\x96\x94\x6e\x8b\xa6\x89\xef", 40));  // 日本競走馬協会
        hs.at(91, kanji("\x83\x5a\x83\x8c\x83\x4e\x83\x67\x83\x5a\x81\x5b\x83\x8b", 80));  // セレクトセール
        // The same record with both dates "00000000" is checked as its own reference.
        hs.at(171, zeroDays ? "00000000" : "20200710").at(179, zeroDays ? "00000000" : "20200711").at(187, "1");
        hs.at(188, "0045000000").at(198, "\r\n");
        expectReference(zeroDays ? "HS.zero_days" : "HS.sale", hs.str());
    }

    Bytes hy;
    hy.at(0, "HY1").at(3, "20230925").at(11, "2019104321").at(21, kanji(kUmeNoHana, 36));
    hy.at(57, kanji("\x94\x7e\x82\xcc\x89\xd4", 64)).at(121, "\r\n");  // 梅の花
    expectReference("HY.meaning", hy.str());
}

// A year block of 1,052 bytes: the year, four money fields, placing counts
// flat and jump, ten courses flat and jump, six distance groups.
std::string yearBlock(const char* year, const std::string& prize = zeros(10), const std::string& counts = zeros(36))
{
    // 4 + 10 + 30 + 36 + 36 + 720 + 216 = 1052. 720 = 20 × 36 (ten courses, flat and jump) and 216
    // = 6 × 36, and only the first money field and the flat counts can be set.
    return std::string(year) + prize + zeros(30) + counts + zeros(36) + zeros(720) + zeros(216);
}
const std::string kBlankFirstRide = sp(28) + fw(18) + sp(3);  // race, starters, horse code, name, placing, abnormality
// 28 + 36 = 64: a first win has no placing or abnormality bytes.
const std::string kBlankFirstWin = sp(28) + fw(18);
// 16 + 60 + 20 + 12 + 6 + 13 + 36 = 163, the width of one graded-win slot.
const std::string kBlankGradedWin = sp(16) + fw(30) + fw(10) + fw(6) + fw(3) + sp(13) + fw(18);

std::string ksHead(char stage)
{
    Bytes b;
    // The head runs through code, dates, names, flags and 20 + 5 + 8 bytes, and ends at 264.
    b.at(0, std::string("KS") + stage).at(3, "20230925").at(11, "01045").at(16, "0").at(17, "19870301");
    b.at(25, "00000000").at(33, "19690315").at(41, kanji(kTakeYutaka, 34)).at(75, sp(34));
    b.at(109, half("\xc0\xb9\x20\xd5\xc0\xb6", 30)).at(139, kanji("\x95\x90\x96\x4c", 8));  // ﾀｹ ﾕﾀｶ, 武豊
    b.at(147, "Yutaka Take" + sp(69)).at(227, "1").at(228, "1").at(229, "0").at(230, "2").at(231, fw(10));
    b.at(251, "00000").at(256, fw(4));
    return b.str();
}

TEST(JVGenReferencePayout, JockeyAndTrainerRecords)
{
    const std::string years =
        yearBlock("2023", "0000123456", "000010000008000007000006000005000050") + yearBlock("2022") + yearBlock("0000");
    // Three year blocks of 1052 bytes each.
    ASSERT_EQ(years.size(), 3156u);
    // After the head come the flat and jump first rides, flat and jump first wins, three
    // graded-win slots, the year blocks and CRLF.
    expectReference("KS.blank_first_ride", ksHead('1') + kBlankFirstRide + kBlankFirstRide + kBlankFirstWin +
                                               kBlankFirstWin + times(kBlankGradedWin, 3) + years + "\r\n");

    const std::string hajimete = "\x83\x6e\x83\x57\x83\x81\x83\x65", kachiuma = "\x83\x4a\x83\x60\x83\x45\x83\x7d";
    const std::string tokyoYushun = "\x93\x8c\x8b\x9e\x97\x44\x8f\x78", arimaKinen = "\x97\x4c\x94\x6e\x8b\x4c\x94\x4f";
    const std::string akaiHoshi = "\x83\x41\x83\x4a\x83\x43\x83\x7a\x83\x56";
    const std::string firsts =
        "1987030107010103"
        "12"
        "1984100001" +
        kanji(hajimete, 36) +
        "04"
        "0" +
        kBlankFirstRide +
        "1987030807010305"
        "10"
        "1984100002" +
        kanji(kachiuma, 36) + kBlankFirstWin;
    const std::string graded = "2023092406040711" + kanji(kShiraumeSho, 60) + kanji(kShiraumeSho, 20) +
                               kanji(kShiraumeSho, 12) + kanji("\x94\x92\x94\x7e", 6) +
                               "C"
                               "12"
                               "2019104321" +
                               kanji(kUmeNoHana, 36) + "2023052805021211" + kanji(tokyoYushun, 60) +
                               kanji(tokyoYushun, 20) + kanji(tokyoYushun, 12) + kanji("\x93\x8c\x8b\x9e", 6) +
                               "A"
                               "18"
                               "2020100077" +
                               kanji(kKazeNoKo, 36) + "2022122506050811" + kanji(arimaKinen, 60) +
                               kanji(arimaKinen, 20) + kanji(arimaKinen, 12) + kanji("\x97\x4c\x94\x6e", 6) +
                               "A"
                               "16"
                               "2018100001" +
                               kanji(akaiHoshi, 36);
    // 67 + 67 + 64 + 64 = 262.
    ASSERT_EQ(firsts.size(), 262u);
    // 3 × 163 = 489.
    ASSERT_EQ(graded.size(), 489u);
    expectReference("KS.graded_wins", ksHead('1') + firsts + graded + years + "\r\n");
    // For the delete record only the head up to the jockey code is compared.
    const std::string& del = referenceRecord("KS.delete").bytes;
    EXPECT_EQ(del.substr(0, 16),
              "KS020230925"
              "01045");

    Bytes ch;
    // The trainer head ends at 215, before the three graded-win slots.
    ch.at(0, "CH1").at(3, "20230925").at(11, "01123").at(16, "0").at(17, "19950301").at(25, "00000000");
    ch.at(33, "19650720").at(41, kanji("\x8d\xb2\x93\xa1\x81\x40\x88\xea\x98\x59", 34));   // 佐藤　一郎
    ch.at(75, half("\xbb\xc4\xb3\x20\xb2\xc1\xdb\xb3", 30)).at(105, kanji(kSatoIchi, 8));  // ｻﾄｳ ｲﾁﾛｳ
    ch.at(113, "Ichirou Satou" + sp(67)).at(193, "1").at(194, "2").at(195, fw(10));
    const std::string chYears = yearBlock("2023") + yearBlock("2022") + yearBlock("0000");
    expectReference("CH.graded_blank", ch.str() + times(kBlankGradedWin, 3) + chYears + "\r\n");
    // One graded win; this year's turf 1,601 to 2,200 m: one win in one run.
    const std::string win = "2023092406040711" + kanji(kShiraumeSho, 60) + kanji(kShiraumeSho, 20) +
                            kanji(kShiraumeSho, 12) + kShiraumeSho +
                            "C"
                            "12"
                            "2019104321" +
                            kanji(kUmeNoHana, 36);
    // 836 = 4 + 40 + 36 + 36 + 720 is where the six distance groups start in the first year block;
    // adding 36 reaches the second group.
    const std::string withDistance = with(chYears, 836 + 36, "000001000000000000000000000000000001");
    expectReference("CH.graded_win", ch.str() + win + times(kBlankGradedWin, 2) + withDistance + "\r\n");
}

TEST(JVGenReferencePayout, BreederAndOwnerRecords)
{
    Bytes br;
    br.at(0, "BR1").at(3, "20230925").at(11, "03000001");
    br.at(19, kanji("\x97\x4c\x8c\xc0\x89\xef\x8e\xd0\x8d\xb2\x93\xa1\x96\x71\x8f\xea", 72));  // 有限会社佐藤牧場
    br.at(91, kanji("\x8d\xb2\x93\xa1\x96\x71\x8f\xea", 72));                                  // 佐藤牧場
    br.at(163, half("\xd5\xb3\xb9\xde\xdd\xb6\xde\xb2\xbc\xac\xbb\xc4\xb3\xce\xde\xb8\xbc\xde\xae\xb3", 72));
    br.at(235, "Satou Bokujo Ltd." + sp(151)).at(403, kanji("\x93\xfa\x8d\x82\x92\xac", 20));
    // Each 60-byte year block holds the year, two 10-digit money fields and six 6-digit counts;
    // the second block's year is "0000".
    br.at(423, "2023").at(427, "0000123450").at(437, zeros(10)).at(447, "000001000002000003000004000005000006");
    br.at(483, "0000").at(487, "0000987650").at(497, zeros(10)).at(507, "000011000012000013000014000015000016");
    br.at(543, "\r\n");
    expectReference("BR.basic", br.str());

    // Ten digits of money beyond the 32-bit range.
    Bytes bn;
    bn.at(0, "BN1").at(3, "20230925").at(11, "100234");
    bn.at(17, kanji("\x8a\x94\x8e\xae\x89\xef\x8e\xd0\x83\x65\x83\x58\x83\x67", 64));  // 株式会社テスト
    bn.at(81, kanji("\x83\x65\x83\x58\x83\x67", 64))
        .at(145, half("\xb6\xcc\xde\xbc\xb7\xb6\xde\xb2\xbc\xac\xc3\xbd\xc4", 50));
    bn.at(195, "Test Co., Ltd." + sp(86)).at(295, kanji("\x8d\x95\x81\x43\x94\x92\x91\xb3", 60));  // 黒，白袖
    // 9999999999 is the largest ten-digit value, 2147483647 is the largest int32 and 2147483648 is
    // one past it.
    bn.at(355, "2023").at(359, "9999999999").at(369, "2147483647").at(379, zeros(36));
    bn.at(415, "0000").at(419, "2147483648").at(429, zeros(10)).at(439, zeros(36)).at(475, "\r\n");
    expectReference("BN.money_over_int32", bn.str());
}

TEST(JVGenReferencePayout, EveryReferenceRecordIsWholeAndNamedByItsType)
{
    std::set<std::string> names;
    for (const ReferenceRecord& r : referenceRecords()) {
        SCOPED_TRACE(r.name);
        // insert().second is false for a name already seen, so a duplicate name fails here.
        EXPECT_TRUE(names.insert(r.name).second);
        // A name such as "HR.x" must begin with the record's first two bytes and a dot.
        EXPECT_EQ(r.name.substr(0, 3), r.bytes.substr(0, 2) + ".");
        EXPECT_FALSE(r.what.empty());
        EXPECT_EQ(r.bytes.substr(r.bytes.size() - 2), "\r\n");
    }
    // An unknown name throws std::invalid_argument and never returns an empty record.
    EXPECT_THROW(referenceRecord("HR.nothing"), std::invalid_argument);
}

}  // namespace

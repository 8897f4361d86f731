// Hand-checked reference records of odds, votes, weights, slope training,
// records and the race-day notices: every byte written out with its offset
// (offsets and widths from the importers' offset tables, code page 932 bytes
// checked with an independent converter).
#include "reference.h"

#include <cstdio>

#include <gtest/gtest.h>

using namespace jvgen;

namespace {

// Each at() appends its part even when the offset check fails. A missing or wrongly sized part
// therefore makes every later at() fail as well, so the first failure is the one to read.
class Bytes {
public:
    Bytes& at(size_t offset, std::string_view part)
    {
        // The size built so far must equal the offset given, which ties each hand-written part to
        // the offset table; the part text is printed so a failure names the field.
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
// "\x81\x40" is the code page 932 full-width space, two bytes each, so fw(18) is 36 bytes.
std::string fw(int n)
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
// The width is in bytes, and the rest is filled with full-width spaces, one per two missing bytes.
// kUmeNoHana is 10 bytes, so kanji(kUmeNoHana, 36) adds 13 spaces (26 bytes) to make 36.
std::string kanji(std::string_view cp932, int width)
{
    return std::string(cp932) + fw((width - static_cast<int>(cp932.size())) / 2);
}
// Zero-filled digits.
std::string d(long long v, int width)
{
    char buf[32];
    // "%0*lld" pads with leading zeros up to width, so d(12 + 10 * 3, 4) gives "0042". A wider
    // value is not cut: d(123, 2) gives "123" and shifts every later offset.
    std::snprintf(buf, sizeof buf, "%0*lld", width, v);
    return buf;
}

void expectSameBytes(const std::string& got, const std::string& want)
{
    // ASSERT returns at once on a length mismatch, so the slices below always compare strings of
    // equal length.
    ASSERT_EQ(got.size(), want.size());
    // Slices of 50 bytes name the offset of a mismatch; the last slice is shorter when the size is
    // not a multiple of 50, as substr clips it.
    for (size_t i = 0; i < want.size(); i += 50) EXPECT_EQ(got.substr(i, 50), want.substr(i, 50)) << "at offset " << i;
}
void expectReference(const char* name, const std::string& want)
{
    // The trace adds the record name to every failure raised inside, including those from
    // expectSameBytes.
    SCOPED_TRACE(name);
    expectSameBytes(referenceRecord(name).bytes, want);
}

// The 16-digit race key follows the 8-digit made date in each race record below.
const char* const kRace = "2023092406040711";
const char* const kUmeNoHana = "\x83\x45\x83\x81\x83\x6d\x83\x6e\x83\x69";
const char* const kTakeYutaka = "\x95\x90\x81\x40\x96\x4c";

// Head of the odds records up to the sale flags.
std::string oddsHead(const char* type, char stage, const char* happyou, const char* entered, const char* started)
{
    // Type 2 + stage 1 + date 8 + race 16 + announcement 8 + entered 2 + started 2 = 39 bytes,
    // which is why the sale flags start at offset 39.
    return std::string(type) + stage + "20230924" + kRace + happyou + entered + started;
}

TEST(JVGenReferenceOdds, WinPlaceAndBracketOdds)
{
    // Win not sold: its entries blank; place and bracket on sale, 3 places paid.
    Bytes notSold;
    // The win block holds 28 entries of 8 bytes (horse 2, odds 4, popularity 2) from 43 to 267. It
    // is all spaces here because the first sale flag is 0.
    notSold.at(0, oddsHead("O1", '4', "09241535", "08", "08")).at(39, "0773").at(43, sp(8 * 28));
    // Place entries are 12 bytes: horse, two 4-digit odds and popularity. For i = 2 that is "03"
    // "0032" "0048" "03". Eight filled entries end at 363, and 20 blank ones reach 603.
    for (int i = 0; i < 8; ++i)
        notSold.at(static_cast<size_t>(267 + 12 * i),
                   d(i + 1, 2) + d(12 + 10 * i, 4) + d(18 + 15 * i, 4) + d(i + 1, 2));
    // Bracket entries are 9 bytes: a two-digit pair, 5-digit odds and popularity. The first entry
    // is blank, two are filled, and 33 blank ones reach 927.
    notSold.at(363, sp(12 * 20))
        .at(603, sp(9))
        .at(612,
            "12"
            "00045"
            "01")
        .at(621,
            "13"
            "00123"
            "02");
    // Three 11-digit totals sit at 927, 938 and 949, with the first all zeros as win is not sold.
    // The CRLF at 960 makes the record 962 bytes.
    notSold.at(630, sp(9 * 33)).at(927, zeros(11)).at(938, "00000123456").at(949, "00000023456").at(960, "\r\n");
    expectReference("O1.win_not_sold", notSold.str());

    // Win odds 0123, no odds, scratched before the sale, after it, no votes.
    Bytes marks;
    // Sale flags "7000" leave place and bracket unsold, so those blocks are spaces up to 927.
    marks.at(0, oddsHead("O1", '4', "09241535", "05", "05")).at(39, "7000");
    // Each mark fills the whole 4-byte odds field. Popularity is filled only for horse 1 and for
    // horse 5, whose "0000" means no votes yet still ranks 02.
    marks
        .at(43,
            "01"
            "0123"
            "01")
        .at(51,
            "02"
            "    "
            "  ")
        .at(59,
            "03"
            "----"
            "  ")
        .at(67,
            "04"
            "****"
            "  ");
    // 5 filled and 23 blank entries bring the win block to 267; 12 × 28 + 9 × 36 blank bytes cover
    // place and bracket up to 927.
    marks
        .at(75,
            "05"
            "0000"
            "02")
        .at(83, sp(8 * 23))
        .at(267, sp(12 * 28 + 9 * 36));
    // Only the first total is set; the other two make up zeros(22).
    marks.at(927, "00000034567").at(938, zeros(22)).at(960, "\r\n");
    expectReference("O1.odds_marks", marks.str());

    // Announcement month and day 00.
    const std::string zeroDay = oddsHead("O1", '1', "00001230", "02", "02") + "7000" +
                                "01"
                                "0015"
                                "01" +
                                "02"
                                "0026"
                                "02" +
                                sp(8 * 26 + 12 * 28 + 9 * 36) + zeros(33) + "\r\n";
    // Stage '1' with "0000" for month and day in the announcement field. The 26 blank win entries
    // make 28 with the two filled, and the totals are 33 zeros.
    expectReference("O1.announcement_zero", zeroDay);

    // Horses entered 40: the record holds 28 win and place entries.
    std::string over = oddsHead("O1", '4', "09241535", "40", "18") + "7703";
    // With 40 entered, all 28 win slots from 43 to 267 are filled and there is no space for horses
    // 29 to 40.
    for (int i = 0; i < 28; ++i) over += d(i + 1, 2) + d(100 + i, 4) + d(i + 1, 2);
    // All 28 place slots are filled as well, up to 603, so only the bracket block is blank.
    for (int i = 0; i < 28; ++i) over += d(i + 1, 2) + d(20 + i, 4) + d(40 + i, 4) + d(i + 1, 2);
    over += sp(9 * 36) + zeros(33) + "\r\n";
    expectReference("O1.entered_over_28", over);

    // The delete record keeps the full 962-byte layout, with sale flags "0000", every entry blank
    // and zero totals.
    expectReference("O1.delete", oddsHead("O1", '0', "09241535", "08", "08") + "0000" + sp(8 * 28 + 12 * 28 + 9 * 36) +
                                     zeros(33) + "\r\n");
}

TEST(JVGenReferenceOdds, CombinationOdds)
{
    // After the 39-byte head come one sale flag at 39 and 13-byte entries (combination 4, odds 6,
    // popularity 3). That gives 3 + 150 = 153 entries, then an 11-digit total and CRLF.
    expectReference("O2.three_horses", oddsHead("O2", '4', "09241535", "03", "03") + "7" +
                                           "0102"
                                           "000052"
                                           "001" +
                                           "0103"
                                           "000118"
                                           "002" +
                                           "0203"
                                           "000340"
                                           "003" +
                                           sp(13 * 150) + "00000098765" + "\r\n");
    // Wide: minimum and maximum of each pair.
    expectReference("O3.min_max", oddsHead("O3", '4', "09241535", "03", "03") + "7" +
                                      "0102"
                                      "00021"
                                      "00035"
                                      "001" +
                                      "0103"
                                      "00104"
                                      "00160"
                                      "002" +
                                      "0203"
                                      "-----"
                                      "-----"
                                      "   " +
                                      sp(17 * 150) + "00000045678" + "\r\n");
    // Exacta: 1-2 and 1-3, then 1-4 to 1-18 (no such horses), 2-1 and 2-3 as entries 17 and 18.
    expectReference("O4.three_horses", oddsHead("O4", '4', "09241535", "03", "03") + "7" +
                                           "0102"
                                           "000064"
                                           "001" +
                                           "0103"
                                           "000231"
                                           "003" +
                                           sp(13 * 15) +
                                           "0201"
                                           "000097"
                                           "002" +
                                           "0203"
                                           "000000"
                                           "004" +
                                           sp(13 * 287) + "00000076543" + "\r\n");
    // Entries are 15 bytes (6-byte trio, 6-digit odds, 3-digit popularity); 1 + 815 = 816 entries.
    expectReference("O5.three_horses", oddsHead("O5", '4', "09241535", "03", "03") + "7" +
                                           "010203"
                                           "000123"
                                           "001" +
                                           sp(15 * 815) + "00000087654" + "\r\n");
    // Trifecta: odds, after-sale "*", before-sale "-", spaces, no votes.
    expectReference("O6.odds_marks", oddsHead("O6", '4', "09241535", "04", "04") + "7" +
                                         "010203"
                                         "0012345"
                                         "0001" +
                                         "010204"
                                         "*******"
                                         "    " +
                                         "010302"
                                         "-------"
                                         "    " +
                                         "010304"
                                         "       "
                                         "    " +
                                         "010402"
                                         "0000000"
                                         "0002" +
                                         sp(17 * 4891) + "00000345678" + "\r\n");
    // With 17-byte entries (6 + 7 + 4), the trifecta block is 4896 entries, as in O6.odds_marks (5
    // + 4891). Here all are blank and the total is zeros.
    expectReference("O6.delete",
                    oddsHead("O6", '0', "09241535", "04", "04") + "0" + sp(17 * 4896) + zeros(11) + "\r\n");
}

TEST(JVGenReferenceOdds, VoteCounts)
{
    // Ten horses entered: the first ten win and place entries hold votes.
    std::string h1 = std::string("H14") + "20230924" + kRace +
                     "10"
                     "10"
                     "7777777"
                     "3" +
                     zeros(28 + 8 + 8);
    // Win vote entries are 15 bytes: horse 2, votes 11, popularity 2. Horse 1 has 1000 votes and
    // popularity 10, horse 10 has 10000 and 01, and 10 filled plus 18 blank make 28.
    for (int i = 0; i < 10; ++i) h1 += d(i + 1, 2) + d(1000 * (i + 1), 11) + d(10 - i, 2);
    h1 += sp(15 * 18);
    // The place block has the same layout with twice the votes, so its total below is 110000.
    for (int i = 0; i < 10; ++i) h1 += d(i + 1, 2) + d(2000 * (i + 1), 11) + d(10 - i, 2);
    h1 += sp(15 * 18);
    // Bracket entries are also 15 bytes. Pair 1-1 has zero votes and blank popularity, and 2 + 34
    // make 36 entries.
    h1 += "11" + zeros(11) + "  " +
          "12"
          "00000000777"
          "01" +
          sp(15 * 34);  // bracket 1-1: no popularity
    // The next blocks use 18-byte entries (4 + 11 + 3): two of 153 entries and one of 306, each
    // with only its first entry filled.
    h1 +=
        "0102"
        "00000004321"
        "001" +
        sp(18 * 152);
    h1 +=
        "0102"
        "00000005432"
        "001" +
        sp(18 * 152);
    h1 +=
        "0102"
        "00000006543"
        "001" +
        sp(18 * 305);
    // Entries here are 20 bytes (6 + 11 + 3); 1 + 815 = 816 entries.
    h1 +=
        "010203"
        "00000007654"
        "001" +
        sp(20 * 815);
    // The vote totals start at 28799. The record ends at 28799 + 77 + 77 + 2 = 28955 bytes.
    ASSERT_EQ(h1.size(), 28799u);
    // There are seven totals in block order. 55000 = 1000 × (1 + … + 10), 110000 is double that,
    // and the rest equal each block's single entry.
    for (long long t : {55000, 110000, 777, 4321, 5432, 6543, 7654}) h1 += d(t, 11);
    // The 77 zeros are seven further 11-digit totals.
    h1 += zeros(77) + "\r\n";
    expectReference("H1.ten_entered", h1);

    std::string over = std::string("H14") + "20230924" + kRace +
                       "40"
                       "18"
                       "7000000"
                       "0" +
                       zeros(44);
    // Only the 28 win slots are filled, even with 40 entered; horses 29 to 40 have no slot.
    for (int i = 0; i < 28; ++i) over += d(i + 1, 2) + d(100 + i, 11) + d(i + 1, 2);
    // Spaces run up to the totals at 28799, then come 14 zero totals (154 = 14 × 11).
    over += sp(28799 - static_cast<int>(over.size())) + zeros(154) + "\r\n";
    expectReference("H1.entered_over_28", over);

    // Trifecta votes: horse 3 refunded, 1-3-2 (entry 16) "*".
    std::string h6 = std::string("H64") + "20230924" + kRace +
                     "03"
                     "03"
                     "7" +
                     "001" + zeros(15);
    // The flags before this are 18 per-horse digits with horse 3 set. Entries are 21 bytes (6 + 11
    // + 4): 1-2-3, then 15 blank slots for 1-2-4 to 1-2-18, then 1-3-2 with eleven '*' and blank
    // popularity; 1 + 15 + 1 + 4879 = 4896.
    h6 +=
        "010203"
        "00000001500"
        "0001" +
        sp(21 * 15) + "010302" + std::string(11, '*') + "    " + sp(21 * 4879);
    // Two 11-digit totals end the record.
    h6 +=
        "00000001500"
        "00000000800"
        "\r\n";
    expectReference("H6.refund", h6);
}

TEST(JVGenReferenceOdds, WeightsTrainingAndRecords)
{
    // A blank entry is 45 bytes (horse 2, name 36, weight 3, change 4), the same width as a filled
    // one, so 5 filled plus 13 blank make 18 entries.
    const std::string blankEntry = "00" + fw(18) + "000" + "    ";
    // 480 +4; horse number 00 with other fields filled; 999 +12; scratched; " 999".
    expectReference("WH.skip_and_999", std::string("WH1") + "20230924" + kRace + "09241425" + "01" +
                                           kanji("\x83\x4a\x83\x5b\x83\x6d\x83\x52", 36) +
                                           "480"
                                           "+004" +  // カゼノコ
                                           "00" +
                                           kanji("\x83\x5f\x83\x8c\x83\x66\x83\x82\x83\x69\x83\x43", 36) +
                                           "470"
                                           "-002" +  // ダレデモナイ
                                           "03" +
                                           kanji(kUmeNoHana, 36) +
                                           "999"
                                           "+012" +
                                           "04" + kanji("\x83\x41\x83\x4a\x83\x43\x83\x7a\x83\x56", 36) +
                                           "000"
                                           "    " +  // アカイホシ
                                           "05" +
                                           kanji("\x83\x63\x83\x4c\x83\x6d\x83\x8f", 36) +
                                           "466"
                                           " 999" +  // ツキノワ
                                           times(blankEntry, 13) +
                                           "\r\n");

    // The same bytes are expected for stage '1' and stage '0', so the delete record carries the
    // full body and not only a key.
    for (const char stage : {'1', '0'}) {
        // After the stage come the made date, one digit, a date, a time, the 10-digit horse code
        // and seven numeric fields with no padding. The body is 58 bytes plus CRLF.
        const std::string hc = std::string("HC") + stage + "20230921" + "0" +
                               "20230920"
                               "0615" +
                               "2019104321" +
                               "0521"
                               "128"
                               "0393"
                               "131"
                               "0262"
                               "133"
                               "129" +
                               "\r\n";
        expectReference(stage == '1' ? "HC.workout" : "HC.delete", hc);

        // The race fields start one byte later, after the record kind.
        const std::string holder = std::string("2019104321") + kanji(kUmeNoHana, 36) +
                                   "00"
                                   "2"
                                   "01123" +
                                   kanji("\x8d\xb2\x93\xa1\x81\x40\x88\xea\x98\x59", 34) +
                                   "540"
                                   "01045" +  // 佐藤　一郎
                                   kanji(kTakeYutaka, 34);
        // 10 + 36 + 8 + 34 + 8 + 34 = 130, the same width as holder (10 + 36 + 2 + 1 + 5 + 34 + 3
        // + 5 + 34), so the record has three holder slots of equal size.
        const std::string noHolder = sp(10) + fw(18) + sp(8) + fw(17) + sp(8) + fw(17);
        ASSERT_EQ(noHolder.size(), 130u);
        // One kind byte comes after the made date, and the race key is written in its parts after
        // it.
        const std::string rc = std::string("RC") + stage + "20230925" + "1" +
                               "2023"
                               "0924"
                               "06"
                               "04"
                               "07"
                               "11" +
                               "0123" + kanji("\x94\x92\x94\x7e\x8f\xdc", 60) +
                               "C"
                               "13"
                               "2200"
                               "17"
                               "1"
                               "2104"
                               "110" +
                               holder + noHolder + noHolder + "\r\n";
        expectReference(stage == '1' ? "RC.course_record" : "RC.delete", rc);
    }

    // A runner that could not be weighed: 999 and the change as sent.
    const std::string& se = referenceRecord("SE.weight_999").bytes;
    // The record has a fixed size of 555 bytes. Only three spans are checked: the head up to the
    // horse code, weight and change at 324, and ten bytes at 332.
    ASSERT_EQ(se.size(), 555u);
    EXPECT_EQ(se.substr(0, 40), std::string("SE720230925") + kRace +
                                    "305"
                                    "2019104321");
    EXPECT_EQ(se.substr(324, 7), "999+012");
    EXPECT_EQ(se.substr(332, 10),
              "0202"
              "00"
              "2104");
}

TEST(JVGenReferenceOdds, ChangeNotices)
{
    // The key here stops at the day, with no race number. It is followed by month-day, time and
    // seven state bytes, so each notice is 42 bytes with CRLF.
    auto we = [](const char* time, const char* kindAndState) {
        return std::string("WE1") + "20230924" +
               "2023"
               "0924"
               "06"
               "04"
               "07" +
               "0924" + time + kindAndState + "\r\n";
    };
    // Kind, weather, turf and dirt going, then the state before.
    expectReference("WE.first_state", we("0830", "1112000"));
    expectReference("WE.weather_after_1405", we("1405", "2312112"));
    expectReference("WE.going_change", we("1235", "3123112"));
    expectReference("WE.kind_4", we("1500", "4222112"));

    // The three stages share the same body, so the stage byte alone tells the three notices apart.
    for (const char stage : {'1', '2', '0'}) {
        const std::string av =
            std::string("AV") + stage + "20230924" + kRace + "09240915" + "05" + kanji(kUmeNoHana, 36) + "001" + "\r\n";
        expectReference(stage == '1' ? "AV.scratched" : stage == '2' ? "AV.excluded" : "AV.cleared", av);
    }

    // Each call varies only the 5-digit code and the 34-byte name after "550". The second weight,
    // code and name and the final digit stay fixed.
    auto jc = [](const std::string& code, const std::string& name) {
        return std::string("JC1") + "20230924" + kRace + "09240930" + "05" + kanji(kUmeNoHana, 36) + "550" + code +
               kanji(name, 34) + "0" +
               "560"
               "01101" +
               kanji("\x93\x63\x92\x86\x81\x40\x8c\x92", 34) + "1" + "\r\n";
    };
    expectReference("JC.change", jc("01045", kTakeYutaka));
    // A 4-byte name is padded to 34 bytes with 15 full-width spaces.
    expectReference("JC.unknown_jockey", jc("09999", "\x95\x73\x96\xbe"));  // 不明

    expectReference("TC.change", std::string("TC1") + "20230924" + kRace + "09241430" +
                                     "1545"
                                     "1535" +
                                     "\r\n");
    // The second time field may be "0000".
    expectReference("TC.earlier_0000", std::string("TC1") + "20230924" + kRace + "09241430" +
                                           "1545"
                                           "0000" +
                                           "\r\n");
    expectReference("CC.change", std::string("CC1") + "20230924" + kRace + "09240800" +
                                     "1800"
                                     "24"
                                     "2000"
                                     "17"
                                     "1" +
                                     "\r\n");
}

}  // namespace

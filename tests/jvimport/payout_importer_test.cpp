// Payout (HR), schedule (YS), special-entry (TK) and WIN5 (WF) importers,
// fed with hand-built fixed-width records.
#include "jv_data_row_import.h"
#include "jv_test_support.h"
#include "row_importer_payout.h"
#include "test_support.h"
#include "dbaccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Creation date at 3, race key (year, month-day, course, kai, nichi, race) at 11.
void putRaceKey(std::string& r, const RaceKey& k)
{
    // Creation date from the race year and month-day, e.g. 2021 * 10000 + 1003 = 20211003, read
    // back as "2021-10-03".
    putNum(r, 3, 8, static_cast<long long>(k.year) * 10000 + k.monthDay);
    putNum(r, 11, 4, k.year);
    putNum(r, 15, 4, k.monthDay);
    put(r, 19, k.place);
    putNum(r, 21, 2, k.kai);
    putNum(r, 23, 2, k.nichi);
    // The race number sits at 25; ysRecord overwrites that byte with the weekday.
    putNum(r, 25, 2, k.raceNum);
}

// ---------------------------------------------------------------------------
// HR

struct PayoutLayout {
    // first is entry 0's offset and entryWidth the distance between entries. The 9-digit amount
    // follows the combination, and popularity follows the amount, with popularityWidth digits.
    int first, entryWidth, comboWidth, popularityWidth;
};
// Bet kinds 1 to 8.
const PayoutLayout kPayout[] = {
    {102, 13, 2, 2}, {141, 13, 2, 2}, {206, 13, 2, 2}, {245, 16, 4, 3},
    {293, 16, 4, 3}, {453, 16, 4, 3}, {549, 18, 6, 3}, {603, 19, 6, 4},
};

std::string hrRecord(const RaceKey& k, char stage = '2', int horses = 16)
{
    // The fields from 31 are the 9 failure flags, 9 special-payout flags, 9 refund flags, 28
    // per-horse refund flags, 8 bracket refund flags and 8 same-bracket flags. The test expects
    // them in that order.
    std::string r = blankRecord("HR", 719, stage);
    putRaceKey(r, k);
    putNum(r, 27, 2, horses);
    putNum(r, 29, 2, horses);
    put(r, 31, "000000000");
    put(r, 40, "000001000");
    put(r, 49, "100000000");
    put(r, 58, "0000100000000000000000000001");  // horse 5 and horse 28 refunded
    put(r, 86, "00100000");
    put(r, 94, "00000000");
    return r;
}

// kind is 1 to 8 and entry counts from 0. For example, kind 2 entry 1 puts the combination at 141
// + 13 = 154, the amount at 156 and the popularity at 165.
void putPayout(std::string& r, int kind, int entry, const std::string& combo, const std::string& amount,
               const std::string& popularity)
{
    const PayoutLayout& l = kPayout[kind - 1];
    const int e = l.first + entry * l.entryWidth;
    put(r, e, combo);
    put(r, e + l.comboWidth, amount);
    put(r, e + l.comboWidth + 9, popularity);
}

// ---------------------------------------------------------------------------
// YS, TK, WF

std::string ysRecord(const RaceKey& k, char stage = '1')
{
    // 382 bytes with CR LF; the tests expect a minimum length of 380.
    std::string r = blankRecord("YS", 382, stage);
    putRaceKey(r, k);
    put(r, 25, "1");  // weekday code at 25 (no race number in this record)
    // The third featured race is left empty and comes back as race code "0000", an empty name and
    // grade " ".
    const char* names[] = {"天皇賞", "京都大賞典", ""};
    for (int j = 0; j < 3; ++j) {
        // Three featured races of 118 bytes each, starting at 26.
        const int e = 26 + 118 * j;
        putNum(r, e, 4, j < 2 ? 1001 + j : 0);
        putKanji(r, e + 4, 60, names[j]);
        putKanji(r, e + 64, 20, names[j]);
        putKanji(r, e + 84, 12, "");
        putKanji(r, e + 96, 6, "");
        putNum(r, e + 102, 3, j < 2 ? 150 + j : 0);
        put(r, e + 105, j == 0 ? "A" : j == 1 ? "B" : " ");
        put(r, e + 106, "13");
        put(r, e + 108, "N21");
        put(r, e + 111, "3");
        // Distances 3200 and 2400 for the two filled races.
        putNum(r, e + 112, 4, j < 2 ? 3200 - 800 * j : 0);
        put(r, e + 116, j < 2 ? "11" : "00");
    }
    return r;
}

std::string tkRecord(const RaceKey& k, char stage, int count, int filled = -1)
{
    // filled defaults to count, so the negative-count and clamping cases can fill a different
    // number of entries than the count field says.
    std::string r = blankRecord("TK", 21657, stage);
    putRaceKey(r, k);
    put(r, 27, "7");
    put(r, 28, "0456");
    putKanji(r, 32, 60, "有馬記念");
    putKanji(r, 92, 60, "");
    putKanji(r, 152, 60, "");
    put(r, 212, "Arima Kinen");
    putKanji(r, 572, 20, "有馬記念");
    putKanji(r, 592, 12, "有馬記念");
    putKanji(r, 604, 6, "有馬");
    put(r, 610, "0");
    putNum(r, 611, 3, 68);
    put(r, 614, "A");
    put(r, 615, "13");
    put(r, 617, "N11");
    put(r, 620, "4");
    // Condition codes, read back whole as jouken_codes and as jouken "999".
    put(r, 621, "000000000000999");
    put(r, 636, "2500");
    put(r, 640, "17");
    put(r, 642, "A ");
    // All-zero date, stored as NULL handicap_happyoubi.
    put(r, 644, "00000000");
    putNum(r, 652, 3, count);
    for (int i = 0; i < (filled < 0 ? count : filled); ++i) {
        // Nominated horses are 70 bytes each from 655; 300 of them end at 21655, the record length
        // minus CR LF.
        const int e = 655 + 70 * i;
        putNum(r, e, 3, i + 1);
        // Horse 2 gets an all-zero code, and the others "20180" plus the first five digits of
        // 10000 + i, e.g. "2018010002" for i = 2.
        put(r, e + 3, i == 1 ? "0000000000" : "20180" + std::to_string(10000 + i).substr(0, 5));
        putKanji(r, e + 13, 36, "イクイノックス" + std::to_string(i + 1));
        put(r, e + 49, "00");
        put(r, e + 51, "1");
        put(r, e + 52, "1");
        put(r, e + 53, "01160");
        putKanji(r, e + 58, 8, "木村");
        // Only the first horse carries a weight, 570.
        putNum(r, e + 66, 3, i == 0 ? 570 : 0);
        put(r, e + 69, "0");
    }
    return r;
}

std::string wfRecord(const RaceKey& day, char stage, int combinations)
{
    // 7215 bytes; 243 combinations of 29 bytes from 166 end at 7213, just before CR LF.
    std::string r = blankRecord("WF", 7215, stage);
    putNum(r, 3, 8, static_cast<long long>(day.year) * 10000 + day.monthDay);
    putNum(r, 11, 4, day.year);
    putNum(r, 15, 4, day.monthDay);
    const char* places[] = {"05", "09", "05", "09", "05"};
    for (int j = 0; j < 5; ++j) {
        // Each of the five legs is 8 bytes from 21: course, kai, nichi and race number.
        const int l = 21 + 8 * j;
        put(r, l, places[j]);
        put(r, l + 2, "04");
        put(r, l + 4, "09");
        // Race numbers 9, 10, 10, 11, 11, so leg 1 is "202110030509", leg 2 "202110030910" and leg
        // 5 "202110030511".
        putNum(r, l + 6, 2, 9 + j / 2 + j % 2);
        // Valid-ticket counts per leg, from 5000000 for leg 1 down to 1000000 for leg 5.
        putNum(r, 78 + 11 * j, 11, 5000000 - 1000000 * j);
    }
    putNum(r, 67, 11, 8765432);
    put(r, 133, "0");
    put(r, 134, "0");
    // The third flag is '1' only for a record without combinations.
    put(r, 135, combinations ? "0" : "1");
    // Initial carry-over, followed by a carry-over of 0.
    putNum(r, 136, 15, 123456789012LL);
    putNum(r, 151, 15, 0);
    for (int k = 0; k < combinations; ++k) {
        // Each combination holds a 10-digit combination, a 9-digit payout and a 10-digit
        // winning-ticket count.
        const int e = 166 + 29 * k;
        putNum(r, e, 10, 1020304050LL + k);
        putNum(r, e + 10, 9, 12345670 + k);
        putNum(r, e + 19, 10, 3 + k);
    }
    return r;
}

}  // namespace

class PayoutImporterTest : public ImporterTest {
protected:
};

TEST_F(PayoutImporterTest, ShippedScriptsTakeTheParametersOfTheirRecordTypes)
{
    // The child scripts HRO, TKU and WFH have their own insert parameter counts. The YS delete is
    // keyed by several fields rather than by the race code alone.
    struct Case {
        const char* key;
        int inserts, deletes;
    } cases[] = {{"HR", jvFieldsParams(RowImporterHR::fields), 1},
                 {"HRO", 7, 1},
                 {"YS", jvFieldsParams(RowImporterYS::fields), jvFieldsParams(RowImporterYS::keyFields)},
                 {"TK", jvFieldsParams(RowImporterTK::fields), 1},
                 {"TKU", jvFieldsParams(RowImporterTK::entryFields), 1},
                 {"WF", jvFieldsParams(RowImporterWF::fields), 1},
                 {"WFH", jvFieldsParams(RowImporterWF::entryFields), 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(IBPP::StatementFactory(db, tr, jvImportInsertScript(c.key))->Parameters(), c.inserts) << c.key;
        EXPECT_EQ(IBPP::StatementFactory(db, tr, jvImportDeleteScript(c.key))->Parameters(), c.deletes) << c.key;
    }
}

TEST_F(PayoutImporterTest, PayoutHeadFillsItsColumnsWithOneRefundFlagPerHorseEntered)
{
    struct Case {
        // The stored refund flags stop at the horse count, capped at the 28 flags the field holds;
        // "00", "-5" and blank store an empty string.
        std::string horses;  // the 2-byte field at 27
        std::string refunds;
    } cases[] = {
        {"16", "0000100000000000"},
        {"28", "0000100000000000000000000001"},
        {"99", "0000100000000000000000000001"},  // no more flags than the field holds
        {"00", ""},
        {"-5", ""},
        {"  ", ""},
    };
    std::vector<std::string> records;
    RaceKey k;
    for (const Case& c : cases) {
        std::string r = hrRecord(k);
        put(r, 27, c.horses);
        records.push_back(r);
        // Each case gets its own race number, so the rows sort in case order.
        ++k.raceNum;
    }
    importAll<RowImporterHR>(records);
    const Rows rows = jvQuery("SELECT henkan_umaban FROM haraimodosiinfo ORDER BY racecode");
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][0], cases[i].refunds) << cases[i].horses;

    // Race 11 is the first case, with 16 horses.
    EXPECT_EQ(jvQuery("SELECT racecode,data_kubun,touroku_tousuu,fuseiritsu_flags,tokubarai_flags,henkan_flags,"
                      "henkan_wakuban,henkan_douwaku,sakusei_bi FROM haraimodosiinfo WHERE racecode='202110030511'"),
              (Rows{{"202110030511", "2", "16", "000000000", "000001000", "100000000", "00100000", "00000000",
                     "2021-10-03"}}));
}

TEST_F(PayoutImporterTest, PayoutRowsOfEveryBetKind)
{
    RaceKey k;
    std::string r = hrRecord(k);
    // sort_order below is the entry index plus one, and leading zeros of amounts and popularity
    // are dropped.
    putPayout(r, 1, 0, "05", "000000350", "01");
    putPayout(r, 2, 0, "05", "000000130", "01");
    putPayout(r, 2, 1, "11", "000000420", "07");
    // Blank entries and all-zero entries produce no row.
    putPayout(r, 2, 2, "  ", "         ", "  ");  // blank
    putPayout(r, 2, 3, "00", "000000000", "00");  // "00" is as blank
    putPayout(r, 3, 0, "36", "000001020", "04");
    putPayout(r, 4, 0, "0511", "000002670", "010");
    putPayout(r, 5, 0, "0511", "00000    ", "   ");  // spaces in the numbers read 0
    putPayout(r, 6, 0, "0511", "000005210", "018");
    putPayout(r, 7, 0, "030511", "000012340", "035");
    putPayout(r, 8, 0, "051103", "000098760", "0211");
    importAll<RowImporterHR>({r});
    EXPECT_EQ(jvQuery("SELECT sikibetsu,umaban,haraimodosi,ninkijun,is_douchaku,sort_order FROM haraimodosi "
                      "WHERE racecode='202110030511' ORDER BY sikibetsu,sort_order"),
              (Rows{{"1", "05", "350", "1", "0", "1"},
                    {"2", "05", "130", "1", "0", "1"},
                    {"2", "11", "420", "7", "0", "2"},
                    {"3", "36", "1020", "4", "0", "1"},
                    {"4", "0511", "2670", "10", "0", "1"},
                    {"5", "0511", "0", "0", "0", "1"},
                    {"6", "0511", "5210", "18", "0", "1"},
                    {"7", "030511", "12340", "35", "0", "1"},
                    {"8", "051103", "98760", "211", "0", "1"}}));
}

// Every row of a kind is flagged as a dead heat once the kind has more entries than it normally
// pays: more than one win or trifecta, or more than three places or wide pairs. A trailing zero
// entry does not count, and a gap keeps the later entry's sort_order.
TEST_F(PayoutImporterTest, DeadHeatIsFlaggedOnEveryRowOfItsKind)
{
    struct Case {
        const char* name;
        int kind;
        std::vector<std::string> combos;  // entries 0, 1, ... ("" leaves blank)
        std::string rows;                 // combination:is_douchaku:sort_order
    } cases[] = {
        {"one win", 1, {"05"}, "05:0:1"},
        {"dead heat for the win", 1, {"05", "08"}, "05:1:1 08:1:2"},
        {"three places", 2, {"05", "11", "03"}, "05:0:1 11:0:2 03:0:3"},
        {"fourth place payout", 2, {"05", "11", "03", "07"}, "05:1:1 11:1:2 03:1:3 07:1:4"},
        {"unused entry of zeros is no dead heat", 2, {"05", "11", "03", "00"}, "05:0:1 11:0:2 03:0:3"},
        {"gap in the entries", 2, {"05", "", "03"}, "05:0:1 03:0:3"},
        {"fourth quinella-place payout", 5, {"0102", "0103", "0203", "0104"},
         "0102:1:1 0103:1:2 0203:1:3 0104:1:4"},
        {"dead heat in the trifecta", 8, {"010203", "010204"}, "010203:1:1 010204:1:2"},
    };
    std::vector<std::string> records;
    RaceKey k;
    for (const Case& c : cases) {
        // Incremented before use, so the first case uses race 12.
        ++k.raceNum;
        std::string r = hrRecord(k);
        for (size_t i = 0; i < c.combos.size(); ++i)
            if (!c.combos[i].empty())
                putPayout(r, c.kind, static_cast<int>(i), c.combos[i], "000000100",
                          std::string(static_cast<size_t>(kPayout[c.kind - 1].popularityWidth), '1'));
        records.push_back(r);
    }
    importAll<RowImporterHR>(records);
    // Resets the key to walk the same race numbers again.
    k = RaceKey{};
    for (const Case& c : cases) {
        ++k.raceNum;
        std::string got;
        for (const auto& row : jvQuery("SELECT umaban,is_douchaku,sort_order FROM haraimodosi WHERE racecode='"
                                       + k.raceCode() + "' ORDER BY sort_order"))
            got += (got.empty() ? "" : " ") + row[0] + ":" + row[1] + ":" + row[2];
        EXPECT_EQ(got, c.rows) << c.name;
    }
}

TEST_F(PayoutImporterTest, ACorrectedPayoutReplacesItsRowsAndStageZeroRemovesThem)
{
    RaceKey k;
    RaceKey other;
    other.raceNum = 12;
    std::string first = hrRecord(k, '1');
    putPayout(first, 2, 0, "05", "000000130", "01");
    putPayout(first, 2, 1, "11", "000000420", "07");
    putPayout(first, 2, 2, "03", "000000250", "04");
    putPayout(first, 2, 3, "07", "000000990", "09");  // reported as a dead heat
    std::string corrected = hrRecord(k, '2');
    putPayout(corrected, 2, 0, "05", "000000140", "01");
    putPayout(corrected, 2, 1, "11", "000000430", "07");
    std::string kept = hrRecord(other, '2');
    putPayout(kept, 1, 0, "01", "000000200", "01");
    // The corrected record for k replaces all of k's rows, including the third and fourth places
    // and their dead-heat flags; the record for the other race comes between them and is left
    // alone.
    importAll<RowImporterHR>({first, kept, corrected});
    EXPECT_EQ(jvQuery("SELECT umaban,haraimodosi,is_douchaku FROM haraimodosi WHERE racecode='" + k.raceCode()
                      + "' ORDER BY sort_order"),
              (Rows{{"05", "140", "0"}, {"11", "430", "0"}}));
    EXPECT_EQ(jvQuery("SELECT data_kubun FROM haraimodosiinfo WHERE racecode='" + k.raceCode() + "'"), (Rows{{"2"}}));

    // importAll committed, so the transaction is started again.
    tr->Start();
    // Stage 0 removes the info row and every payout of this race, and only this race.
    importAll<RowImporterHR>({hrRecord(k, '0')});
    EXPECT_EQ(jvCount("haraimodosiinfo", "racecode='" + k.raceCode() + "'"), 0);
    EXPECT_EQ(jvCount("haraimodosi", "racecode='" + k.raceCode() + "'"), 0);
    EXPECT_EQ(jvCount("haraimodosi", "racecode='" + other.raceCode() + "'"), 1);
}

TEST_F(PayoutImporterTest, ScheduleRowWithItsFeaturedRaces)
{
    RaceKey k;
    RaceKey other;
    other.place = "09";
    importAll<RowImporterYS>({ysRecord(k), ysRecord(other, '2')});
    // The third featured race is the empty one from ysRecord.
    EXPECT_EQ(jvQuery("SELECT kaisaibi,place,kai,nichi,data_kubun,youbi,main1_gracecode,main1_rn_hondai,main1_rn_10,"
                      "main1_kaizi,main1_grade,main1_shubetsu,main1_kigou,main1_juuryou_shubetsu,main1_kyori,"
                      "main1_track,main2_gracecode,main2_rn_10,main2_grade,main2_kyori,main3_gracecode,main3_rn_10,"
                      "main3_grade,sakusei_bi FROM schedule WHERE place='05'"),
              (Rows{{"2021-10-03", "05", "4", "9", "1", "1", "1001", "天皇賞", "天皇賞", "150", "A", "13", "N21", "3",
                     "3200", "11", "1002", "京都大賞典", "B", "2400", "0000", "", " ", "2021-10-03"}}));

    // Stage 0 withdraws that day and course only.
    tr->Start();
    // Stage 0 removes only the schedule row for k's day and course, leaving course 09.
    importAll<RowImporterYS>({ysRecord(k, '0')});
    EXPECT_EQ(jvQuery("SELECT place,data_kubun FROM schedule"), (Rows{{"09", "2"}}));
}

TEST_F(PayoutImporterTest, SpecialEntryRaceAndItsNominatedHorses)
{
    RaceKey k;
    importAll<RowImporterTK>({tkRecord(k, '1', 3)});
    EXPECT_EQ(jvQuery("SELECT racecode,data_kubun,kaisaibi,place,kai,nichi,racenum,youbi,gracecode,rn_hondai,"
                      "rn_hondai_eng,rn_10,rn_3,kaizi,grade,shubetsu,kigou,juuryou_shubetsu,jouken,jouken_codes,"
                      "kyori,track,karisaku,touroku_tousuu,handicap_happyoubi,sakusei_bi FROM tokubetsu"),
              (Rows{{"202110030511", "1", "2021-10-03", "05", "4", "9", "11", "7", "0456", "有馬記念", "Arima Kinen",
                     "有馬記念", "有馬", "68", "A", "13", "N11", "4", "999", "000000000000999", "2500", "17", "A", "3",
                     "<null>", "2021-10-03"}}));
    EXPECT_EQ(jvQuery("SELECT racecode,renban,umacode,umaname,kigou,sex,touzai,trainer_code,trainer_name,futan,"
                      "kouryuu_kubun FROM tokubetsuuma ORDER BY renban"),
              (Rows{{"202110030511", "1", "2018010000", "イクイノックス1", "00", "1", "1", "01160", "木村", "570", "0"},
                    {"202110030511", "2", "0000000000", "イクイノックス2", "00", "1", "1", "01160", "木村", "0", "0"},
                    {"202110030511", "3", "2018010002", "イクイノックス3", "00", "1", "1", "01160", "木村", "0",
                     "0"}}));
}

// Each case starts from a fresh database. A later record's count replaces the horses, a count of 0
// keeps only the race, and a negative count stores no horse. A count of 999 stores only the 300
// entries the record holds.
TEST_F(PayoutImporterTest, NominatedHorsesFollowTheLatestRecordWithTheCountClamped)
{
    struct Case {
        const char* name;
        std::vector<std::string> records;
        int races;
        int horses;
    };
    RaceKey k;
    const std::vector<Case> cases = {
        {"five nominated", {tkRecord(k, '1', 5)}, 1, 5},
        {"fewer in a later record", {tkRecord(k, '1', 5), tkRecord(k, '2', 2)}, 1, 2},
        {"count 0 keeps the race and drops the horses", {tkRecord(k, '1', 5), tkRecord(k, '2', 0)}, 1, 0},
        {"stage 0 removes race and horses", {tkRecord(k, '1', 5), tkRecord(k, '0', 5)}, 0, 0},
        {"negative count writes no horse", {tkRecord(k, '1', -1, 3)}, 1, 0},
        {"count beyond the record's 300 entries", {tkRecord(k, '1', 999, 300)}, 1, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        importAll<RowImporterTK>(c.records);
        EXPECT_EQ(jvCount("tokubetsu"), c.races);
        EXPECT_EQ(jvCount("tokubetsuuma"), c.horses);
    }
}

// A blank valid-ticket count for leg 3 stores NULL while the other legs keep theirs.
TEST_F(PayoutImporterTest, Win5DayWithItsLegsAndWinningCombinations)
{
    RaceKey day;
    std::string r = wfRecord(day, '7', 5);
    put(r, 78 + 11 * 2, std::string(11, ' '));  // leg 3 without a valid-ticket count
    importAll<RowImporterWF>({r});
    EXPECT_EQ(jvQuery("SELECT kaisaibi,data_kubun,win1_racecode,win1_place,win1_kai,win1_nichi,win1_racenum,"
                      "win1_yuukou_hyousuu,win2_racecode,win3_yuukou_hyousuu,win5_racecode,win5_yuukou_hyousuu,"
                      "hyousuu,henkan_flag,fuseiritsu_flag,tekichuunasi_flag,carry_over_shoki,carry_over,"
                      "jravan_sakuseibi FROM win5"),
              (Rows{{"2021-10-03", "7", "202110030509", "05", "4", "9", "9", "5000000", "202110030910", "<null>",
                     "202110030511", "1000000", "8765432", "0", "0", "0", "123456789012", "0", "2021-10-03"}}));
    EXPECT_EQ(jvQuery("SELECT kaisaibi,umaban,haraimodosi,tekichuu_hyousuu FROM win5_haraimodosi ORDER BY umaban"),
              (Rows{{"2021-10-03", "1020304050", "12345670", "3"},
                    {"2021-10-03", "1020304051", "12345671", "4"},
                    {"2021-10-03", "1020304052", "12345672", "5"},
                    {"2021-10-03", "1020304053", "12345673", "6"},
                    {"2021-10-03", "1020304054", "12345674", "7"}}));
}

// At stage 1 the day row is written without combinations, while stages 3 and 7 write them. A later
// record replaces all earlier combinations, and stage 0 removes the day together with its
// combinations.
TEST_F(PayoutImporterTest, Win5CombinationsFollowTheStageAndTheLatestRecord)
{
    struct Case {
        const char* name;
        std::vector<std::string> records;
        int days;
        int combinations;
    };
    RaceKey day;
    std::string blankLeg = wfRecord(day, '3', 3);
    const std::vector<Case> cases = {
        {"stage 1 writes no combination", {wfRecord(day, '1', 4)}, 1, 0},
        {"stage 3 writes them", {wfRecord(day, '3', 3)}, 1, 3},
        {"stage 7 writes them", {wfRecord(day, '7', 5)}, 1, 5},
        {"a correction with fewer leaves no stale rows", {wfRecord(day, '3', 5), wfRecord(day, '7', 2)}, 1, 2},
        {"stage 0 removes day and combinations", {wfRecord(day, '7', 5), wfRecord(day, '0', 0)}, 0, 0},
        {"all 243 entries", {wfRecord(day, '7', 243)}, 1, 243},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        importAll<RowImporterWF>(c.records);
        EXPECT_EQ(jvCount("win5"), c.days);
        EXPECT_EQ(jvCount("win5_haraimodosi"), c.combinations);
    }
}

TEST_F(PayoutImporterTest, ShortOrForeignRecordsAreRefusedBeforeAnythingIsWritten)
{
    RaceKey k;
    using Make = std::function<std::unique_ptr<JVRowImporter>()>;
    struct Case {
        const char* type;
        Make make;
        std::string record;
        size_t minLength;
        const char* table;
    };
    const Case cases[] = {
        {"HR", [&] { return std::make_unique<RowImporterHR>(db, tr); }, hrRecord(k), 717, "haraimodosiinfo"},
        {"YS", [&] { return std::make_unique<RowImporterYS>(db, tr); }, ysRecord(k), 380, "schedule"},
        {"TK", [&] { return std::make_unique<RowImporterTK>(db, tr); }, tkRecord(k, '1', 2), 21655, "tokubetsu"},
        {"WF", [&] { return std::make_unique<RowImporterWF>(db, tr); }, wfRecord(k, '7', 2), 7213, "win5"},
    };
    const std::string foreign = seRecord(k, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto imp = c.make();
        // The minimum is each record's length minus CR LF.
        EXPECT_EQ(imp->minRecordLength(), c.minLength);
        // A record one byte short, a 30-byte stub, one with type code "SE" and an SE record cut to
        // at most the minimum must all throw JVRecordError.
        EXPECT_THROW(imp->import(c.record.substr(0, c.minLength - 1)), JVRecordError);
        EXPECT_THROW(imp->import(c.record.substr(0, 30)), JVRecordError);
        std::string other = c.record;
        put(other, 0, "SE");
        EXPECT_THROW(imp->import(other), JVRecordError);
        EXPECT_THROW(imp->import(foreign.substr(0, std::min(foreign.size(), c.minLength))), JVRecordError);
    }
    // Committing shows that the refused records wrote no row to any table.
    tr->Commit();
    for (const char* table : {"haraimodosiinfo", "haraimodosi", "schedule", "tokubetsu", "tokubetsuuma", "win5",
                              "win5_haraimodosi"})
        EXPECT_EQ(jvCount(table), 0) << table;

    // Exactly the furthest field is enough.
    tr->Start();
    // Records cut to exactly the minimum length are accepted, one row per main table.
    for (const Case& c : cases) c.make()->import(c.record.substr(0, c.minLength));
    tr->Commit();
    for (const Case& c : cases) EXPECT_EQ(jvCount(c.table), 1) << c.type;
}

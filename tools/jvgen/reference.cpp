/*
 * Builds a fixed catalogue of named test records, each made by a small factory function that
 * starts from a Record of one type code and sets its fields one by one through chained set and
 * fill calls, the trailing integer choosing the entry of a repeated field as the loops over it
 * show. Two base builders, race and master, give every record its stage character and creation
 * date, and race also writes the shared race key. Per-type helpers such as hr, odds, votes, wf and
 * tkHead add the counts and keys common to their cases. build pairs each factory with a name and a
 * description, runs it once and keeps the resulting bytes; referenceRecords caches that list on
 * first use and referenceRecord finds an entry by name.
 */
#include "reference.h"

#include "record.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace jvgen {

namespace {

// The shared race: 2023-09-24, course 06, meeting 4, day 7, race 11.
Record race(const char* type, char stage, const char* made = "20230925")
{
    // Creates the record and writes the shared race key; the stage character becomes a
    // one-character data_kubun string, so race("HR", '2') stores "2". Every race-keyed factory
    // below starts here, so changing a value here moves all of them off the shared race at once.
    Record r(type);
    r.set("data_kubun", std::string(1, stage)).set("make_date", made).set("year", "2023").set("monthday", "0924");
    r.set("place", "06").set("kai", 4).set("nichi", 7).set("racenum", 11);
    return r;
}

// Like race but writes no race key, for records keyed by a code or a date of their own; each
// caller sets those key fields itself after this returns.
Record master(const char* type, char stage, const char* made = "20230925")
{
    Record r(type);
    r.set("data_kubun", std::string(1, stage)).set("make_date", made);
    return r;
}

// --- payouts ------------------------------------------------------------------

Record hr(char stage, int entered)
{
    // Base for the payout cases: touroku_tousuu takes the entered count and shusso_tousuu is
    // capped at 18, so hr('2', 12) stores 12 and 12 while hr('2', 99) stores 99 and 18.
    Record r = race("HR", stage);
    r.set("touroku_tousuu", entered).set("shusso_tousuu", std::min(entered, 18));
    return r;
}

Record hrSingleWin()
{
    // Three place entries fill indices 0 to 2, while the win and quinella fields are set without
    // an index argument.
    Record r = hr('2', 12);
    r.set("tan_umaban", "03").set("tan_pay", 250).set("tan_ninki", 1);
    r.set("fuku_umaban", "03", 0).set("fuku_pay", 120, 0).set("fuku_ninki", 1, 0);
    r.set("fuku_umaban", "07", 1).set("fuku_pay", 210, 1).set("fuku_ninki", 4, 1);
    r.set("fuku_umaban", "11", 2).set("fuku_pay", 330, 2).set("fuku_ninki", 6, 2);
    r.set("umaren_kumi", "0307").set("umaren_pay", 1150).set("umaren_ninki", 5);
    return r;
}

Record hrWinDeadHeat()
{
    // The dead heat is expressed as two win entries, for horses 03 and 07, and both exacta orders,
    // 0307 and 0703, each with its own payout and popularity.
    Record r = hr('2', 14);
    r.set("tan_umaban", "03", 0).set("tan_pay", 180, 0).set("tan_ninki", 1, 0);
    r.set("tan_umaban", "07", 1).set("tan_pay", 240, 1).set("tan_ninki", 2, 1);
    r.set("umatan_kumi", "0307", 0).set("umatan_pay", 760, 0).set("umatan_ninki", 2, 0);
    r.set("umatan_kumi", "0703", 1).set("umatan_pay", 900, 1).set("umatan_ninki", 3, 1);
    return r;
}

Record hrPlaces(bool third00)
{
    // With third00 false the third place entry, index 2, is never set; with true it is written as
    // horse 00 with payout and popularity 0, so the two cases differ only in that entry.
    Record r = hr('2', 12);
    r.set("fuku_umaban", "05", 0).set("fuku_pay", 150, 0).set("fuku_ninki", 2, 0);
    r.set("fuku_umaban", "09", 1).set("fuku_pay", 230, 1).set("fuku_ninki", 4, 1);
    if (third00) r.set("fuku_umaban", "00", 2).set("fuku_pay", 0, 2).set("fuku_ninki", 0, 2);
    return r;
}

Record hrRefund16()
{
    // hr leaves shusso_tousuu at 16; it is then lowered to 15, one below the entered count,
    // matching the one refunded horse of the case.
    Record r = hr('2', 16);
    r.set("shusso_tousuu", 15);
    // The flag goes to indices 0 to 4 and 6 to 8; index 5 is not in the list.
    for (int k : {0, 1, 2, 3, 4, 6, 7, 8}) r.set("henkan_flag", "1", k);
    // Index 15 is the sixteenth horse-number slot, so this marks horse 16.
    r.set("henkan_umaban", "1", 15);
    r.set("tan_umaban", "01").set("tan_pay", 340).set("tan_ninki", 2);
    return r;
}

Record hrEnteredOver28()
{
    // touroku_tousuu stays 99, far past the 28 refund slots, while the starter count is set to the
    // same 18 that hr already stored.
    Record r = hr('2', 99);
    r.set("shusso_tousuu", 18);
    // Odd k gets "1": slots 1, 3, ..., 27, that is horses 2, 4, ..., 28, are flagged and the even
    // slots hold "0", so all 28 slots are written.
    for (int k = 0; k < 28; ++k) r.set("henkan_umaban", k % 2 ? "1" : "0", k);
    r.set("tan_umaban", "01").set("tan_pay", 340).set("tan_ninki", 2);
    return r;
}

Record hrSpecialPayout()
{
    Record r = hr('2', 10);
    // Each flag is set at a single index, 2 and 8, leaving the other positions of both flag arrays
    // unset.
    r.set("fuseiritsu_flag", "1", 2).set("tokubarai_flag", "1", 8);
    r.set("tan_umaban", "01").set("tan_pay", 1230).set("tan_ninki", 6);
    r.set("sanrentan_kumi", "010203").set("sanrentan_pay", 70);  // nobody backed it: no popularity
    return r;
}

Record hrDelete()
{
    // Stage '0' makes this the deletion case, yet a win payout is still filled in, so the record
    // carries body fields alongside the deletion stage.
    Record r = hr('0', 12);
    r.set("tan_umaban", "03").set("tan_pay", 250).set("tan_ninki", 1);
    return r;
}

// --- schedule, special entries, WIN5 --------------------------------------------

Record ysTwoFeatured(char stage)
{
    // Schedule record with its own make_date; it carries the race day's key but no race number,
    // and fills featured-race entries 0 and 1 while entry 2 is never set, the blank third place of
    // its case.
    Record r = master("YS", stage, "20230914");
    r.set("year", "2023").set("monthday", "0924").set("place", "06").set("kai", 4).set("nichi", 7).set("youbi", "2");
    r.set("jyuushou_tokubetsu_num", 123, 0).set("jyuushou_hondai", "白梅賞", 0).set("jyuushou_ryakusho10", "白梅賞", 0);
    r.set("jyuushou_ryakusho6", "白梅賞", 0).set("jyuushou_ryakusho3", "白梅賞", 0).set("jyuushou_kaizi", 61, 0);
    r.set("jyuushou_grade", "C", 0).set("jyuushou_shubetsu", "13", 0).set("jyuushou_kigou", "A00", 0);
    r.set("jyuushou_juuryou", "2", 0).set("jyuushou_kyori", 2200, 0).set("jyuushou_track", "17", 0);
    r.set("jyuushou_tokubetsu_num", 456, 1).set("jyuushou_hondai", "紫苑ステークス", 1);
    r.set("jyuushou_ryakusho10", "紫苑ステークス", 1).set("jyuushou_ryakusho6", "紫苑Ｓ", 1);
    r.set("jyuushou_ryakusho3", "紫苑", 1).set("jyuushou_kaizi", 8, 1).set("jyuushou_grade", "B", 1);
    r.set("jyuushou_shubetsu", "12", 1).set("jyuushou_kigou", "A02", 1).set("jyuushou_juuryou", "3", 1);
    r.set("jyuushou_kyori", 2000, 1).set("jyuushou_track", "18", 1);
    return r;
}

Record tkHead(char stage, const char* made)
{
    // Common head of the special-entry cases; made is passed through to race as the creation date,
    // so each case can carry its own make_date while keeping the shared race key.
    Record r = race("TK", stage, made);
    r.set("youbi", "2").set("tokubetsu_num", 123).set("hondai", "白梅ステークス").set("hondai_eng", "Shiraume Stakes");
    r.set("ryakusho10", "白梅ステークス").set("ryakusho6", "白梅Ｓ").set("ryakusho3", "白梅Ｓ");
    r.set("grade", "L").set("shubetsu", "14").set("kigou", "A00").set("juuryou", "1");
    const char* jouken[] = {"000", "000", "999", "999", "999"};
    // The five jouken entries come from the array in order, indices 0 to 4.
    for (int i = 0; i < 5; ++i) r.set("jouken", jouken[i], i);
    r.set("kyori", 1600).set("track", "17").set("course_kubun", "A");
    return r;
}

void nominee(Record& r, int i, const char* code, const char* name, int sex, int touzai, const char* trainer,
             const char* trainerName, int futan)
{
    // Fills nominee slot i; tk_renban is written as i + 1, so slot 0 gets serial 1, and the mark
    // and tk_kouryu are the same "00" and 0 for every nominee.
    r.set("tk_renban", i + 1, i).set("tk_umacode", code, i).set("tk_umaname", name, i).set("tk_uma_kigou", "00", i);
    r.set("tk_sex", sex, i).set("tk_touzai", touzai, i).set("tk_trainer_code", trainer, i);
    r.set("tk_trainer_name", trainerName, i).set("tk_futan", futan, i).set("tk_kouryu", 0, i);
}

Record tkNoNominees()
{
    Record r = tkHead('1', "20230911");
    // Only the count is set to 0; no nominee slot is written.
    r.set("touroku_tousuu", 0);
    return r;
}

Record tkNominees()
{
    Record r = tkHead('2', "20230920");
    // The count of 3 matches the three nominee slots written below, indices 0 to 2.
    r.set("handicap_date", "20230919").set("touroku_tousuu", 3);
    nominee(r, 0, "2019104321", "ウメノハナ", 2, 2, "01123", "佐藤一", 540);
    nominee(r, 1, "2020100077", "カゼノコ", 1, 1, "01101", "田中健", 560);
    nominee(r, 2, "0000000000", "ヨソノウマ", 1, 2, "01123", "佐藤一", 0);
    return r;
}

Record tkCountOver300()
{
    Record r = tkHead('1', "20230911");
    // The count claims 999 nominees while the loop writes only 300 slots, indices 0 to 299, the
    // number the case says the record holds.
    r.set("touroku_tousuu", 999);
    for (int i = 0; i < 300; ++i) {
        char code[16];
        // Codes run from "2020100001" at i = 0 to "2020100300" at i = 299; each is ten characters,
        // which fits the 16-byte buffer with its terminator.
        std::snprintf(code, sizeof code, "2020%06d", 100001 + i);
        nominee(r, i, code, "ウマ", 1, 1, "01101", "田中健", 560);
    }
    return r;
}

Record tkDelete()
{
    Record r = tkHead('0', "20230923");
    // Like tkNoNominees, a zero count and no nominee slots, but with stage '0' and a later
    // make_date.
    r.set("touroku_tousuu", 0);
    return r;
}

Record wf(char stage, const char* made)
{
    // Base for the five-leg cases: leg j gets its course and race number from the arrays, all on
    // meeting 4, day 7; for example j = 3 gives course "09", race 11.
    Record r = master("WF", stage, made);
    r.set("year", "2023").set("monthday", "0924");
    const char* places[] = {"06", "09", "06", "09", "06"};
    const int races[] = {9, 10, 10, 11, 11};
    for (int j = 0; j < 5; ++j)
        r.set("leg_place", places[j], j).set("leg_kai", 4, j).set("leg_nichi", 7, j).set("leg_racenum", races[j], j);
    return r;
}

Record wfStage1() { return wf('1', "20230922"); }

Record wfStage7Five()
{
    // Stage 7 with all five valid-ticket counts, falling from 1234567 to 5; each winning
    // combination has ten digits, two per leg, and the same payout with one winning ticket.
    Record r = wf('7', "20230925");
    r.set("hyousuu", 4123456);
    const long long alive[] = {1234567, 456789, 123456, 23456, 5};
    for (int j = 0; j < 5; ++j) r.set("yuukou_hyousuu", alive[j], j);
    const char* kumi[] = {"0305070911", "0305070912", "0305071011", "0305071012", "0306070911"};
    for (int k = 0; k < 5; ++k)
        r.set("wf_kumiban", kumi[k], k).set("wf_pay", 57726910, k).set("wf_tekichuu_hyousuu", 1, k);
    return r;
}

Record wfValidTicketsBlank()
{
    // Stage 3 sets yuukou_hyousuu entries 0 to 2 only; entries 3 and 4 stay unset, which is the
    // blank the case name refers to.
    Record r = wf('3', "20230924");
    r.set("hyousuu", 4123456);
    const long long alive[] = {1234567, 456789, 123456};
    for (int j = 0; j < 3; ++j) r.set("yuukou_hyousuu", alive[j], j);
    return r;
}

Record wfNoWinner()
{
    // The fifth valid-ticket count is 0, the no-winner flag is 1, and the two carry-over fields
    // are filled in place of any winning combination.
    Record r = wf('7', "20230925");
    r.set("hyousuu", 3000000);
    const long long alive[] = {900000, 200000, 30000, 1000, 0};
    for (int j = 0; j < 5; ++j) r.set("yuukou_hyousuu", alive[j], j);
    r.set("tekichuunasi_flag", 1).set("carry_over_shoki", 12345600).set("carry_over", 222345600);
    return r;
}

Record wfDelete() { return wf('0', "20230926"); }

// --- masters ------------------------------------------------------------------

Record umBase(char stage)
{
    // Horse body shared by the registered and deregistered cases; only the stage differs between
    // callers.
    Record r = master("UM", stage);
    r.set("umacode", "2019104321").set("touroku_date", "20210615").set("birthday", "20190412");
    r.set("umaname", "ウメノハナ").set("umaname_kana", "ｳﾒﾉﾊﾅ").set("umaname_eng", "Ume No Hana");
    r.set("uma_kigou", "00").set("sex", 2).set("hinshu", 1).set("keiro", "03");
    // Pedigree entries are set at indices 0, 1, 4 and 5; indices 2 and 3 stay unset.
    r.set("ketto_hanshoku", "1100000001", 0).set("ketto_name", "チチウマ", 0);
    r.set("ketto_hanshoku", "1100000002", 1).set("ketto_name", "ハハウマ", 1);
    r.set("ketto_hanshoku", "1100000005", 4).set("ketto_name", "ハハノチチ", 4);
    r.set("ketto_hanshoku", "1100000006", 5).set("ketto_name", "ハハノハハ", 5);
    r.set("touzai", 2).set("trainer_code", "01123").set("trainer_name", "佐藤一");
    r.set("breeder_code", "03000001").set("breeder_name", "有限会社佐藤牧場").set("sanchi", "日高町");
    r.set("owner_code", "100234").set("owner_name", "株式会社テスト");
    r.set("honshoukin", 150000).set("shuutokushoukin", 75000);
    r.set("chakukaisuu", "003002001000000004", 0).set("chakukaisuu", "003002001000000004", 1);
    // kyakusitsu entries 0 to 3 receive 1 to 4.
    for (int k = 0; k < 4; ++k) r.set("kyakusitsu", k + 1, k);
    r.set("shussou_count", 10);
    return r;
}

Record umRegistered()
{
    Record r = umBase('1');
    // masshou_date is never set here; the case description expects it to read as zeros.
    r.set("masshou_flag", 0).set("zaikyuu_flag", 1);
    return r;
}

Record umDeregistered()
{
    Record r = umBase('2');
    // The opposite of umRegistered on both flags, plus a deregistration date.
    r.set("masshou_flag", 1).set("masshou_date", "20230301").set("zaikyuu_flag", 0);
    return r;
}

Record umDelete()
{
    Record r = master("UM", '0');
    // Only type, stage, make_date and the horse code are set, so the deletion record carries its
    // key and nothing else.
    r.set("umacode", "2019104321");
    return r;
}

Record ksBase(char stage)
{
    Record r = master("KS", stage);
    r.set("jockey_code", "01045").set("menkyo_date", "19870301").set("birthday", "19690315").set("name", "武　豊");
    r.set("name_kana", "ﾀｹ ﾕﾀｶ").set("name_ryaku", "武豊").set("name_eng", "Yutaka Take");
    r.set("sex", 1).set("kijou_sikaku", 1).set("touzai", 2);
    r.set("honnen_year", 2023).set("honnen_honshoukin", 123456);
    // A single 36-character string, six groups of six digits, written to the field as a whole.
    r.set("honnen_chakukaisuu", "000010000008000007000006000005000050");
    r.set("zennen_year", 2022);
    return r;
}

void raceKey(Record& r, const std::string& prefix, const char* date, const char* place, int kai, int nichi, int num,
             int index = 0)
{
    // Splits an eight-digit date into year and month-day and writes the race key under prefix at
    // entry index; "20230924" with prefix "grade_win_" gives grade_win_year "2023" and
    // grade_win_monthday "0924".
    const std::string d = date;
    r.set(prefix + "year", d.substr(0, 4), index).set(prefix + "monthday", d.substr(4, 4), index);
    r.set(prefix + "place", place, index).set(prefix + "kai", kai, index).set(prefix + "nichi", nichi, index);
    r.set(prefix + "racenum", num, index);
}

Record ksGradedWins()
{
    Record r = ksBase('1');
    // First ride and first win are single entries at index 0; first_ride_kakutei and
    // first_ride_ijou have no first_win counterpart set here.
    raceKey(r, "first_ride_", "19870301", "07", 1, 1, 3);
    r.set("first_ride_shusso_tousuu", 12).set("first_ride_umacode", "1984100001").set("first_ride_umaname", "ハジメテ");
    r.set("first_ride_kakutei", 4).set("first_ride_ijou", 0);
    raceKey(r, "first_win_", "19870308", "07", 1, 3, 5);
    r.set("first_win_shusso_tousuu", 10).set("first_win_umacode", "1984100002").set("first_win_umaname", "カチウマ");
    // Row type so that the three graded wins can be written by one loop, each row at its own index
    // j.
    struct Win {
        const char* date;
        const char* place;
        int kai, nichi, num;
        const char* name;
        const char* grade;
        int field;
        const char* code;
        const char* horse;
    };
    const Win wins[] = {
        {"20230924", "06", 4, 7, 11, "白梅賞", "C", 12, "2019104321", "ウメノハナ"},
        {"20230528", "05", 2, 12, 11, "東京優駿", "A", 18, "2020100077", "カゼノコ"},
        {"20221225", "06", 5, 8, 11, "有馬記念", "A", 16, "2018100001", "アカイホシ"},
    };
    for (int j = 0; j < 3; ++j) {
        const Win& w = wins[j];
        raceKey(r, "grade_win_", w.date, w.place, w.kai, w.nichi, w.num, j);
        r.set("grade_win_hondai", w.name, j).set("grade_win_ryakusho10", w.name, j);
        // substr(0, 6) keeps the first six bytes of the name, not six characters, so with a
        // multibyte encoding the cut falls by byte count.
        r.set("grade_win_ryakusho6", w.name, j).set("grade_win_ryakusho3", std::string(w.name).substr(0, 6), j);
        r.set("grade_win_grade", w.grade, j).set("grade_win_shusso_tousuu", w.field, j);
        r.set("grade_win_umacode", w.code, j).set("grade_win_umaname", w.horse, j);
    }
    return r;
}

// ksBase sets no first-ride, first-win or graded-win field, which is exactly the blank case.
Record ksBlankFirstRide() { return ksBase('1'); }

Record ksDelete()
{
    Record r = master("KS", '0');
    r.set("jockey_code", "01045");
    return r;
}

Record chBase()
{
    // Stage is fixed at '1', and the same record also serves unchanged as the no-graded-win case.
    Record r = master("CH", '1');
    r.set("trainer_code", "01123").set("menkyo_date", "19950301").set("birthday", "19650720");
    r.set("name", "佐藤　一郎")
        .set("name_kana", "ｻﾄｳ ｲﾁﾛｳ")
        .set("name_ryaku", "佐藤一")
        .set("name_eng", "Ichirou Satou");
    r.set("sex", 1).set("touzai", 2).set("honnen_year", 2023).set("zennen_year", 2022);
    return r;
}

Record chGradedWin()
{
    Record r = chBase();
    raceKey(r, "grade_win_", "20230924", "06", 4, 7, 11);
    r.set("grade_win_hondai", "白梅賞").set("grade_win_ryakusho10", "白梅賞").set("grade_win_ryakusho6", "白梅賞");
    r.set("grade_win_ryakusho3", "白梅賞").set("grade_win_grade", "C").set("grade_win_shusso_tousuu", 12);
    r.set("grade_win_umacode", "2019104321").set("grade_win_umaname", "ウメノハナ");
    // Only entry 1 of honnen_kyori is set; its first and last six-digit groups each end in 1.
    r.set("honnen_kyori", "000001000000000000000000000000000001", 1);
    return r;
}

Record brBasic()
{
    Record r = master("BR", '1');
    r.set("breeder_code", "03000001").set("name", "有限会社佐藤牧場").set("name_short", "佐藤牧場");
    r.set("name_kana", "ﾕｳｹﾞﾝｶﾞｲｼｬｻﾄｳﾎﾞｸｼﾞｮｳ").set("name_eng", "Satou Bokujo Ltd.").set("location", "日高町");
    r.set("honnen_year", 2023)
        .set("honnen_honshoukin", 123450)
        .set("honnen_chakukaisuu", "000001000002000003000004000005000006");
    // Both current-year and cumulative totals are set, placings again as six six-digit groups.
    r.set("ruikei_honshoukin", 987650).set("ruikei_chakukaisuu", "000011000012000013000014000015000016");
    return r;
}

Record bnMoneyOverInt32()
{
    Record r = master("BN", '1');
    r.set("owner_code", "100234").set("name", "株式会社テスト").set("name_short", "テスト");
    r.set("name_kana", "ｶﾌﾞｼｷｶﾞｲｼｬﾃｽﾄ").set("name_eng", "Test Co., Ltd.").set("fukuiro", "黒，白袖");
    // 9999999999 needs more than 32 bits, 2147483647 is the largest signed 32-bit value and
    // 2147483648 is one past it, so the money fields sit on both sides of that limit; the LL
    // suffix keeps each literal a long long.
    r.set("honnen_year", 2023).set("honnen_honshoukin", 9999999999LL).set("honnen_fukashoukin", 2147483647LL);
    r.set("ruikei_honshoukin", 2147483648LL);
    return r;
}

Record hnImported()
{
    Record r = master("HN", '1');
    r.set("hanshoku_code", "1100000001").set("umacode", "0000000000").set("name", "チチウマ");
    r.set("name_kana", "ﾁﾁｳﾏ").set("name_eng", "Chichiuma").set("birth_year", 2005).set("sex", 1).set("hinshu", 1);
    r.set("keiro", "01").set("mochikomi", 3).set("import_year", 2009).set("sanchi", "アメリカ");
    r.set("father_code", "1100000010").set("mother_code", "1100000011");
    return r;
}

Record hs(bool zeroDays)
{
    // With zeroDays true, first_day and last_day are never set; the matching case description
    // expects them as zeros.
    Record r = master("HS", '1');
    r.set("umacode", "2019104321").set("father_code", "1100000001").set("mother_code", "1100000002");
    r.set("birth_year", 2019).set("market_code", "110001").set("organiser", "日本競走馬協会");
    r.set("market_name", "セレクトセール").set("age", 1).set("price", 45000000);
    if (!zeroDays) r.set("first_day", "20200710").set("last_day", "20200711");
    return r;
}

Record hyMeaning()
{
    Record r = master("HY", '1');
    r.set("umacode", "2019104321").set("umaname", "ウメノハナ").set("yurai", "梅の花");
    return r;
}

// --- odds and votes -------------------------------------------------------------

Record odds(const char* type, char stage, int entered, const char* happyou = "09241535")
{
    // Base for the odds cases with a fixed make_date and a default announcement time;
    // shusso_tousuu is capped as in hr, so odds("O1", '4', 40) stores 40 entered and 18 starters.
    Record r = race(type, stage, "20230924");
    r.set("happyou", happyou).set("touroku_tousuu", entered).set("shusso_tousuu", std::min(entered, 18));
    return r;
}

Record votes(const char* type, int entered)
{
    // Same as odds but without an announcement time, and the stage is always '4'.
    Record r = race(type, '4', "20230924");
    r.set("touroku_tousuu", entered).set("shusso_tousuu", std::min(entered, 18));
    return r;
}

Record o1WinNotSold()
{
    Record r = odds("O1", '4', 8);
    // The win sale flag is "0" while place and bracket are "7"; place odds cover all eight horses
    // and bracket entries only indices 1 and 2.
    r.set("hatsubai_tan", "0").set("hatsubai_fuku", "7").set("hatsubai_waku", "7").set("fuku_chakubarai_key", 3);
    for (int i = 0; i < 8; ++i) {
        // Min and max grow with i: horse 1 gets 12 and 18, horse 8 (i = 7) gets 82 and 123, and
        // popularity follows horse number.
        r.set("fuku_umaban", i + 1, i).set("fuku_odds_min", 12 + 10 * i, i).set("fuku_odds_max", 18 + 15 * i, i);
        r.set("fuku_ninki", i + 1, i);
    }
    r.set("waku_kumi", "12", 1).set("waku_odds", 45, 1).set("waku_ninki", 1, 1);
    r.set("waku_kumi", "13", 2).set("waku_odds", 123, 2).set("waku_ninki", 2, 2);
    r.set("fuku_hyousuu", 123456).set("waku_hyousuu", 23456);
    return r;
}

Record o1Marks()
{
    Record r = odds("O1", '4', 5);
    // Only entry 0 has a numeric string; entries 1 to 3 are filled with a single repeated mark
    // character through fill instead of a number.
    r.set("hatsubai_tan", "7");
    for (int i = 0; i < 5; ++i) r.set("tan_umaban", i + 1, i);
    r.set("tan_odds", "0123", 0).set("tan_ninki", 1, 0);
    r.fill("tan_odds", ' ', 1);                      // no odds
    r.fill("tan_odds", '-', 2);                      // scratched before the sale
    r.fill("tan_odds", '*', 3);                      // scratched after it
    r.set("tan_odds", 0, 4).set("tan_ninki", 2, 4);  // nobody backed it
    r.set("tan_hyousuu", 34567);
    return r;
}

Record o1AnnouncementZero()
{
    // The announcement passed is "00001230", so its month and day digits are zero, the point of
    // this case.
    Record r = odds("O1", '1', 2, "00001230");
    r.set("hatsubai_tan", "7").set("tan_umaban", 1, 0).set("tan_odds", 15, 0).set("tan_ninki", 1, 0);
    r.set("tan_umaban", 2, 1).set("tan_odds", 26, 1).set("tan_ninki", 2, 1);
    return r;
}

Record o1EnteredOver28()
{
    Record r = odds("O1", '4', 40);
    r.set("hatsubai_tan", "7").set("hatsubai_fuku", "7").set("fuku_chakubarai_key", 3);
    for (int i = 0; i < 28; ++i) {
        // Win odds are 100 + i, so horse 28 (i = 27) gets 127; all 28 slots are written although
        // only 18 start.
        r.set("tan_umaban", i + 1, i).set("tan_odds", 100 + i, i).set("tan_ninki", i + 1, i);
        r.set("fuku_umaban", i + 1, i).set("fuku_odds_min", 20 + i, i).set("fuku_odds_max", 40 + i, i);
        r.set("fuku_ninki", i + 1, i);
    }
    return r;
}

Record o1Delete() { return odds("O1", '0', 8); }

Record o2Basic()
{
    Record r = odds("O2", '4', 3);
    r.set("hatsubai", "7");
    const long long v[] = {52, 118, 340};
    const char* k[] = {"0102", "0103", "0203"};
    // Pair i gets odds v[i] and popularity i + 1, so "0203" has 340 and popularity 3.
    for (int i = 0; i < 3; ++i) r.set("kumi", k[i], i).set("odds", v[i], i).set("ninki", i + 1, i);
    r.set("hyousuu", 98765);
    return r;
}

Record o3MinMax()
{
    Record r = odds("O3", '4', 3);
    r.set("hatsubai", "7");
    r.set("kumi", "0102", 0).set("odds_min", 21, 0).set("odds_max", 35, 0).set("ninki", 1, 0);
    r.set("kumi", "0103", 1).set("odds_min", 104, 1).set("odds_max", 160, 1).set("ninki", 2, 1);
    // Entry 2 names a pair, but both odds are filled with '-' and no popularity is set.
    r.set("kumi", "0203", 2).fill("odds_min", '-', 2).fill("odds_max", '-', 2);
    r.set("hyousuu", 45678);
    return r;
}

Record o4Basic()
{
    Record r = odds("O4", '4', 3);
    r.set("hatsubai", "7");
    // 1-2, 1-3, then 1-4 to 1-18 of no horse, then 2-1, 2-3 (entries 17 and 18).
    r.set("kumi", "0102", 0).set("odds", 64, 0).set("ninki", 1, 0);
    r.set("kumi", "0103", 1).set("odds", 231, 1).set("ninki", 3, 1);
    r.set("kumi", "0201", 17).set("odds", 97, 17).set("ninki", 2, 17);
    // Entry 18 has odds 0 yet a popularity of 4, the pair with no votes in the case description.
    r.set("kumi", "0203", 18).set("odds", 0, 18).set("ninki", 4, 18);
    r.set("hyousuu", 76543);
    return r;
}

Record o5Basic()
{
    Record r = odds("O5", '4', 3);
    r.set("hatsubai", "7").set("kumi", "010203", 0).set("odds", 123, 0).set("ninki", 1, 0).set("hyousuu", 87654);
    return r;
}

Record o6Marks()
{
    Record r = odds("O6", '4', 4);
    r.set("hatsubai", "7");
    r.set("kumi", "010203", 0).set("odds", 12345, 0).set("ninki", 1, 0);
    // Entries 1 and 2 get '*' and '-' by fill and have no popularity set.
    r.set("kumi", "010204", 1).fill("odds", '*', 1);
    r.set("kumi", "010302", 2).fill("odds", '-', 2);
    r.set("kumi", "010304", 3);  // odds of spaces: no sale
    r.set("kumi", "010402", 4).set("odds", 0, 4).set("ninki", 2, 4);
    r.set("hyousuu", 345678);
    return r;
}

Record o6Delete() { return odds("O6", '0', 4); }

Record h1TenEntered()
{
    Record r = votes("H1", 10);
    // All seven sale flags are "7", one per bet type, matching the seven totals below.
    for (int k = 0; k < 7; ++k) r.set("hatsubai", "7", k);
    r.set("fuku_chakubarai_key", 3);
    for (int i = 0; i < 10; ++i) {
        // Popularity runs opposite to horse number: horse 1 has 1000 votes and popularity 10,
        // horse 10 has 10000 votes and popularity 1.
        r.set("tan_umaban", i + 1, i).set("tan_hyousuu", 1000 * (i + 1), i).set("tan_ninki", 10 - i, i);
        r.set("fuku_umaban", i + 1, i).set("fuku_hyousuu", 2000 * (i + 1), i).set("fuku_ninki", 10 - i, i);
    }
    // Bracket 1-1 has 0 votes and its popularity filled with spaces, the bracket without
    // popularity of the case.
    r.set("waku_kumi", "11", 0).set("waku_hyousuu", 0, 0).fill("waku_ninki", ' ', 0);
    r.set("waku_kumi", "12", 1).set("waku_hyousuu", 777, 1).set("waku_ninki", 1, 1);
    r.set("umaren_kumi", "0102", 0).set("umaren_hyousuu", 4321, 0).set("umaren_ninki", 1, 0);
    r.set("wide_kumi", "0102", 0).set("wide_hyousuu", 5432, 0).set("wide_ninki", 1, 0);
    r.set("umatan_kumi", "0102", 0).set("umatan_hyousuu", 6543, 0).set("umatan_ninki", 1, 0);
    r.set("sanrenpuku_kumi", "010203", 0).set("sanrenpuku_hyousuu", 7654, 0).set("sanrenpuku_ninki", 1, 0);
    // Each total matches its entries: win 1000 × (1 + ... + 10) = 55000, place 2000 × 55 = 110000,
    // and the other five equal their one entry, from 777 to 7654.
    const long long totals[] = {55000, 110000, 777, 4321, 5432, 6543, 7654};
    for (int k = 0; k < 7; ++k) r.set("hyousuu_total", totals[k], k);
    return r;
}

Record h1EnteredOver28()
{
    Record r = votes("H1", 40);
    // Only the first sale flag is set; the 28 win entries fill every slot even though 18 start.
    r.set("hatsubai", "7", 0);
    for (int i = 0; i < 28; ++i)
        r.set("tan_umaban", i + 1, i).set("tan_hyousuu", 100 + i, i).set("tan_ninki", i + 1, i);
    return r;
}

Record h6Basic()
{
    Record r = votes("H6", 3);
    // henkan_umaban index 2 is horse 3, the refunded horse whose combination is marked below.
    r.set("hatsubai", "7").set("henkan_umaban", "1", 2);
    // 1-2-3, then 1-2-4 to 1-2-18 of no horse; 1-3-2 is entry 16.
    r.set("sanrentan_kumi", "010203", 0).set("sanrentan_hyousuu", 1500, 0).set("sanrentan_ninki", 1, 0);
    r.set("sanrentan_kumi", "010302", 16).fill("sanrentan_hyousuu", '*', 16);
    r.set("hyousuu_total", 1500).set("henkan_hyousuu_total", 800);
    return r;
}

// --- training, records, weights, notices ----------------------------------------

Record hc(char stage)
{
    // Each total equals the laps after it: total_2f 262 = 133 + 129, total_3f 393 = 131 + 262,
    // total_4f 521 = 128 + 393.
    Record r = master("HC", stage, "20230921");
    r.set("tc_kubun", 0).set("chokyo_date", "20230920").set("chokyo_time", "0615").set("umacode", "2019104321");
    r.set("total_4f", 521).set("lap_800_600", 128).set("total_3f", 393).set("lap_600_400", 131);
    r.set("total_2f", 262).set("lap_400_200", 133).set("lap_200_0", 129);
    return r;
}

Record rc(char stage)
{
    Record r = master("RC", stage);
    // Built on master rather than race, so the race key fields are written here by hand next to
    // the record fields.
    r.set("record_kind", 1).set("year", "2023").set("monthday", "0924").set("place", "06").set("kai", 4);
    r.set("nichi", 7).set("racenum", 11).set("tokubetsu_num", 123).set("hondai", "白梅賞").set("grade", "C");
    r.set("shubetsu", "13").set("kyori", 2200).set("track", "17").set("record_kubun", 1).set("record_time", "2104");
    r.set("tenkou", 1).set("siba_joutai", 1);
    r.set("holder_umacode", "2019104321").set("holder_umaname", "ウメノハナ").set("holder_uma_kigou", "00");
    r.set("holder_sex", 2).set("holder_trainer_code", "01123").set("holder_trainer_name", "佐藤　一郎");
    r.set("holder_futan", 540).set("holder_jockey_code", "01045").set("holder_jockey_name", "武　豊");
    return r;
}

Record whSkipAnd999()
{
    // Five weight entries at indices 0 to 4, each exercising a different combination of horse
    // number, weight and change.
    Record r = race("WH", '1', "20230924");
    r.set("happyou", "09241425");
    r.set("wh_umaban", 1, 0).set("wh_umaname", "カゼノコ", 0).set("wh_bataiju", 480, 0).set("wh_zougen", 4, 0);
    // Horse number 00: not a horse, though the other fields hold something.
    r.set("wh_umaname", "ダレデモナイ", 1).set("wh_bataiju", 470, 1).set("wh_zougen", -2, 1);
    r.set("wh_umaban", 3, 2).set("wh_umaname", "ウメノハナ", 2).set("wh_bataiju", 999, 2).set("wh_zougen", 12, 2);
    r.set("wh_umaban", 4, 3).set("wh_umaname", "アカイホシ", 3);  // scratched: 000 and no change
    // The change is given as the string " 999", with a leading space, rather than as a number.
    r.set("wh_umaban", 5, 4).set("wh_umaname", "ツキノワ", 4).set("wh_bataiju", 466, 4).set("wh_zougen", " 999", 4);
    return r;
}

Record we(int kind, const char* time, int tenkou, int siba, int dirt, int bcTenkou, int bcSiba, int bcDirt)
{
    // Race-day notice without a race number; happyou is "0924" followed by time, so we(2, "1405",
    // ...) gives "09241405", and the last three arguments go to the bc_ fields.
    Record r = master("WE", '1', "20230924");
    r.set("year", "2023").set("monthday", "0924").set("place", "06").set("kai", 4).set("nichi", 7);
    r.set("happyou", std::string("0924") + time).set("henkou_id", kind);
    r.set("tenkou", tenkou).set("siba_joutai", siba).set("dirt_joutai", dirt);
    r.set("bc_tenkou", bcTenkou).set("bc_siba_joutai", bcSiba).set("bc_dirt_joutai", bcDirt);
    return r;
}

Record av(char stage)
{
    // The stage is the only input, giving the scratched, excluded and withdrawn cases from '1',
    // '2' and '0'.
    Record r = race("AV", stage, "20230924");
    r.set("happyou", "09240915").set("umaban", 5).set("umaname", "ウメノハナ").set("jiyuu", "001");
    return r;
}

Record jc(const char* code, const char* name, int minarai)
{
    Record r = race("JC", '1', "20230924");
    r.set("happyou", "09240930").set("umaban", 5).set("umaname", "ウメノハナ");
    // The new values go to the plain fields and the old ones to bc_: futan 550 against bc_futan
    // 560, which the case describes as 55.0 against 56.0.
    r.set("futan", 550).set("jockey_code", code).set("jockey_name", name).set("minarai", minarai);
    r.set("bc_futan", 560).set("bc_jockey_code", "01101").set("bc_jockey_name", "田中　健").set("bc_minarai", 1);
    return r;
}

Record tc(const char* before)
{
    Record r = race("TC", '1', "20230924");
    // hassou is fixed at "1545"; before fills bc_hassou, "1535" or "0000" in the two cases.
    r.set("happyou", "09241430").set("hassou", "1545").set("bc_hassou", before);
    return r;
}

Record cc()
{
    Record r = race("CC", '1', "20230924");
    // The current distance and track go to kyori and track, the previous ones to bc_kyori and
    // bc_track.
    r.set("happyou", "09240800").set("kyori", 1800).set("track", "24").set("bc_kyori", 2000).set("bc_track", "17");
    r.set("jiyuu", "1");
    return r;
}

Record seWeight999()
{
    // Uses race's default make_date; the weight is 999 and the change is written as the signed
    // string "+012".
    Record r = race("SE", '7');
    r.set("wakuban", 3).set("umaban", 5).set("umacode", "2019104321").set("umaname", "ウメノハナ");
    r.set("bataiju", 999).set("zougen", "+012").set("kakutei", 2).set("nyusen", 2).set("time", "2104");
    return r;
}

// make is a std::function so that both plain factories and lambdas binding arguments, such as
// rc('0'), fit in one table.
struct Case {
    const char* name;
    const char* what;
    std::function<Record()> make;
};

std::vector<ReferenceRecord> build()
{
    // The order here fixes the order of the returned list; a duplicate name would be hidden by the
    // earlier entry when looked up in referenceRecord.
    const Case cases[] = {
        {"TK.no_nominees", "special entry with 0 nominated horses", tkNoNominees},
        {"TK.nominees", "three nominated horses after the handicaps, one not yet registered", tkNominees},
        {"TK.count_over_300", "nominated horses field 999 with the 300 entries the record holds", tkCountOver300},
        {"TK.delete", "stage 0", tkDelete},
        {"SE.weight_999", "result of a horse that could not be weighed, change +012", seWeight999},
        {"HR.single_win", "one win payout", hrSingleWin},
        {"HR.win_dead_heat", "two win payouts and two exacta payouts: a dead heat for first", hrWinDeadHeat},
        {"HR.place_third_blank", "place entries 1 and 2, the third blank", [] { return hrPlaces(false); }},
        {"HR.place_00", "place entries 1 and 2, the third 00", [] { return hrPlaces(true); }},
        {"HR.refund_16_entered", "16 entered, horse 16 refunded, refund flags on every kind", hrRefund16},
        {"HR.entered_over_28", "horses entered 99, refund flags of all 28 horse numbers", hrEnteredOver28},
        {"HR.special_payout", "trifecta special payout (70 yen, no popularity), bracket not established",
         hrSpecialPayout},
        {"HR.delete", "stage 0", hrDelete},
        {"H1.ten_entered", "10 horses entered, votes of every bet type, bracket 1-1 without popularity", h1TenEntered},
        {"H1.entered_over_28", "horses entered 40, 28 win vote entries", h1EnteredOver28},
        {"H6.refund", "3 entered, horse 3 refunded: 1-3-2 votes \"*\"", h6Basic},
        {"O1.win_not_sold", "win not sold, place and bracket on sale", o1WinNotSold},
        {"O1.odds_marks", "win odds 0123, spaces, \"-\", \"*\" and 0000", o1Marks},
        {"O1.announcement_zero", "announcement month and day 00", o1AnnouncementZero},
        {"O1.entered_over_28", "horses entered 40, 28 win and place entries", o1EnteredOver28},
        {"O1.delete", "stage 0", o1Delete},
        {"O2.three_horses", "quinella odds of 3 horses", o2Basic},
        {"O3.min_max", "wide minimum and maximum, one pair \"-\"", o3MinMax},
        {"O4.three_horses", "exacta odds of 3 horses, one with no votes", o4Basic},
        {"O5.three_horses", "trio odds of 3 horses", o5Basic},
        {"O6.odds_marks", "trifecta odds, \"*\", \"-\", spaces and 0", o6Marks},
        {"O6.delete", "stage 0", o6Delete},
        {"UM.registered", "registered horse, deregistration date zeros", umRegistered},
        {"UM.deregistered", "deregistered horse", umDeregistered},
        {"UM.delete", "stage 0", umDelete},
        {"KS.graded_wins", "first ride, first win and three graded wins", ksGradedWins},
        {"KS.blank_first_ride", "first rides, first wins and graded wins blank", ksBlankFirstRide},
        {"KS.delete", "stage 0", ksDelete},
        {"CH.graded_blank", "no graded win", chBase},
        {"CH.graded_win", "one graded win", chGradedWin},
        {"BR.basic", "breeder with this year's and all years' totals", brBasic},
        {"BN.money_over_int32", "prize money of 10 digits beyond the 32-bit range", bnMoneyOverInt32},
        {"HN.imported", "imported sire", hnImported},
        {"RC.course_record", "course record with one holder", [] { return rc('1'); }},
        {"RC.delete", "stage 0", [] { return rc('0'); }},
        {"HC.workout", "slope workout", [] { return hc('1'); }},
        {"HC.delete", "stage 0", [] { return hc('0'); }},
        {"HS.sale", "yearling sale", [] { return hs(false); }},
        {"HS.zero_days", "first and last market day zeros", [] { return hs(true); }},
        {"HY.meaning", "meaning of a name", hyMeaning},
        {"YS.two_featured", "two featured races, the third place blank", [] { return ysTwoFeatured('1'); }},
        {"YS.delete", "stage 0", [] { return ysTwoFeatured('0'); }},
        {"WF.stage1", "before the races: legs only", wfStage1},
        {"WF.stage7_five_combinations", "final with 5 winning combinations", wfStage7Five},
        {"WF.valid_tickets_blank", "stage 3 after three legs: the last two valid-ticket fields blank",
         wfValidTicketsBlank},
        {"WF.no_winner", "final without a winning ticket: carry-over", wfNoWinner},
        {"WF.delete", "stage 0", wfDelete},
        {"WH.skip_and_999", "weights: 480 +4; an entry of horse number 00; 999 +12; scratched 000; \" 999\"",
         whSkipAnd999},
        {"WE.first_state", "kind 1 at 08:30", [] { return we(1, "0830", 1, 1, 2, 0, 0, 0); }},
        {"WE.weather_after_1405", "kind 2 at 14:05: rain", [] { return we(2, "1405", 3, 1, 2, 1, 1, 2); }},
        {"WE.going_change", "kind 3 at 12:35", [] { return we(3, "1235", 1, 2, 3, 1, 1, 2); }},
        {"WE.kind_4", "kind 4: not a change the importer knows", [] { return we(4, "1500", 2, 2, 2, 1, 1, 2); }},
        {"AV.scratched", "stage 1: scratched", [] { return av('1'); }},
        {"AV.excluded", "stage 2: excluded from the race", [] { return av('2'); }},
        {"AV.cleared", "stage 0: the abnormality withdrawn", [] { return av('0'); }},
        {"JC.change", "jockey change 01101 to 01045, weight 56.0 to 55.0", [] { return jc("01045", "武　豊", 0); }},
        {"JC.unknown_jockey", "new jockey 09999, in no jockey master", [] { return jc("09999", "不明", 0); }},
        {"TC.change", "start time 15:35 to 15:45", [] { return tc("1535"); }},
        {"TC.earlier_0000", "earlier start time 0000", [] { return tc("0000"); }},
        {"CC.change", "turf 2000 m to dirt 1800 m", cc},
    };
    std::vector<ReferenceRecord> out;
    // Each factory runs exactly once here, and only its bytes are kept, with the name and
    // description.
    for (const Case& c : cases) out.push_back({c.name, c.what, c.make().bytes()});
    return out;
}

}  // namespace

const std::vector<ReferenceRecord>& referenceRecords()
{
    // Function-local static: built on the first call, with initialization made thread-safe by
    // C++11, then reused; the returned reference stays valid for the rest of the program.
    static const std::vector<ReferenceRecord> all = build();
    return all;
}

const ReferenceRecord& referenceRecord(std::string_view name)
{
    // Linear scan that returns the first match; the exception message carries the requested name.
    for (const ReferenceRecord& r : referenceRecords())
        if (r.name == name) return r;
    throw std::invalid_argument("no reference record " + std::string(name));
}

}  // namespace jvgen

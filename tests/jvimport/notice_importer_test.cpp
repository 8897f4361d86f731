// Slope training (HC), record (RC), weight (WH) and change-notice (WE, AV,
// JC, TC, CC) importers, fed with hand-built fixed-width records.
#include "jv_data_row_import.h"
#include "jv_test_support.h"
#include "row_importer_notice.h"
#include "test_support.h"
#include "dbaccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Creation date at 3 and the race key at `at` (year, month-day, course, kai, nichi, race).
void putRaceKey(std::string& r, const RaceKey& k, int at = 11)
{
    // The creation date takes the race date's eight digits: year 2021 with monthDay 1003 gives
    // 2021 * 10000 + 1003 = 20211003.
    putNum(r, 3, 8, static_cast<long long>(k.year) * 10000 + k.monthDay);
    // The key fills sixteen bytes from `at`: year 4, month-day 4, course 2, kai 2, nichi 2, race
    // 2. At the default 11 it ends at offset 26, just before the time the notice builders put at
    // 27.
    putNum(r, at, 4, k.year);
    putNum(r, at + 4, 4, k.monthDay);
    put(r, at + 8, k.place);
    putNum(r, at + 10, 2, k.kai);
    putNum(r, at + 12, 2, k.nichi);
    putNum(r, at + 14, 2, k.raceNum);
}

// Only the course and race number are set. Every other part keeps the RaceKey default, so these
// races share the day, kai and nichi of a default key.
RaceKey race(const std::string& place, int raceNum)
{
    RaceKey k;
    k.place = place;
    k.raceNum = raceNum;
    return k;
}

// Builds a 60-byte slope training record. `stage` is the data-kind byte, and '0' makes the import
// withdraw the row with the same key.
std::string hcRecord(const std::string& horse, const std::string& time, char stage = '1')
{
    std::string r = blankRecord("HC", 60, stage);
    put(r, 3, "20211004");
    put(r, 11, "1");
    put(r, 12, "20211003");
    // The HHMM time joins the training date at 12, so "0615" with "20211003" is expected back as
    // 2021-10-03 06:15.
    put(r, 20, time);
    put(r, 24, horse);
    // Laps and totals are zero-padded text, so "0512" is expected back as the number 512.
    put(r, 34, "0512");
    put(r, 38, "130");
    put(r, 41, "0382");
    put(r, 45, "125");
    put(r, 48, "0257");
    put(r, 52, "128");
    put(r, 55, "129");
    return r;
}

// Builds a 501-byte record row: the race key, names and conditions, then the first holder's block
// from offset 109. The second holder's block stays blank, which the test expects as an empty
// holder2_umaname.
std::string rcRecord(const RaceKey& k, int distance, char stage = '1')
{
    std::string r = blankRecord("RC", 501, stage);
    put(r, 11, "1");
    // The key starts at 12 here because offset 11 holds the record kind. putRaceKey also writes
    // the race date at 3, so the creation date has to be put after it.
    putRaceKey(r, k, 12);
    // Put after putRaceKey, which would otherwise leave 20211003 here; the test expects sakusei_bi
    // 2021-10-04.
    put(r, 3, "20211004");
    put(r, 28, "0123");
    putKanji(r, 32, 60, "東京優駿");
    put(r, 92, "A");
    put(r, 93, "13");
    putNum(r, 95, 4, distance);
    put(r, 99, "11");
    put(r, 101, "1");
    // Read as minutes, seconds and tenths: the test expects 1403, that is 2 min 20.3 s held as
    // 140.3 seconds in tenths.
    put(r, 102, "2203");
    put(r, 106, "1");
    put(r, 107, "1");
    put(r, 108, "0");
    const int e = 109;
    put(r, e, "2018105027");
    putKanji(r, e + 10, 36, "ドウデュース");
    put(r, e + 46, "00");
    put(r, e + 48, "1");
    put(r, e + 49, "01061");
    putKanji(r, e + 54, 34, "友道康夫");
    putNum(r, e + 88, 3, 570);
    put(r, e + 91, "00666");
    putKanji(r, e + 96, 34, "武豊");
    return r;
}

// One runner's entry for whRecord. All parts are raw text, so blank or out-of-range values can be
// fed as they are.
struct Weight {
    std::string horse, weight, change;
};

std::string whRecord(const RaceKey& k, const std::vector<Weight>& weights)
{
    std::string r = blankRecord("WH", 847, '1');
    putRaceKey(r, k);
    put(r, 27, "10031420");
    for (size_t i = 0; i < weights.size(); ++i) {
        // Entries are 45 bytes apiece from offset 35: horse 2, name 36, weight 3, change 4. The
        // third entry (i = 2) starts at 35 + 90 = 125.
        const int e = 35 + 45 * static_cast<int>(i);
        put(r, e, weights[i].horse);
        putKanji(r, e + 2, 36, "ディープ");
        put(r, e + 38, weights[i].weight);
        put(r, e + 41, weights[i].change);
    }
    return r;
}

// Weather and going: kind at 33, announcement month-day and time at 25.
std::string weRecord(const RaceKey& k, char kind, const std::string& time, const std::string& state)
{
    std::string r = blankRecord("WE", 42, '1');
    putRaceKey(r, k);
    putNum(r, 25, 4, k.monthDay);
    put(r, 29, time);
    // Kind '1' sets weather, turf and dirt together, '2' only the weather and '3' only the two
    // goings, as the weather test expects. Kind '4' changes nothing.
    r[33] = kind;
    // Three bytes: weather, turf, dirt. The expected results show a blank byte leaving that column
    // as stored.
    put(r, 34, state);
    // The WE minimum length is 37, so this field is not required by the importer.
    put(r, 37, "111");
    return r;
}

// Builds a 78-byte scratch notice for one horse. Stage '1' marks a scratch, '2' an exclusion and
// '0' clears the mark, as the scratch test expects.
std::string avRecord(const RaceKey& k, char stage, int horse)
{
    std::string r = blankRecord("AV", 78, stage);
    putRaceKey(r, k);
    put(r, 27, "10031000");
    putNum(r, 35, 2, horse);
    putKanji(r, 37, 36, "ディープ");
    put(r, 73, "001");
    return r;
}

std::string jcRecord(const RaceKey& k, int horse, const std::string& newJockey, const std::string& oldJockey)
{
    std::string r = blankRecord("JC", 161, '1');
    putRaceKey(r, k);
    put(r, 27, "10031000");
    putNum(r, 35, 2, horse);
    putKanji(r, 37, 36, "ディープ");
    // The new jockey's impost and code, with their apprentice flag at 115. The earlier jockey's
    // impost, code and flag follow from 116.
    put(r, 73, "560");
    put(r, 76, newJockey);
    putKanji(r, 81, 34, "記録の名");  // not read: names come from the jockey master
    put(r, 115, "1");
    put(r, 116, "570");
    put(r, 119, oldJockey);
    putKanji(r, 124, 34, "記録の名");
    put(r, 158, "0");
    return r;
}

std::string tcRecord(const RaceKey& k, const std::string& newTime, const std::string& oldTime)
{
    std::string r = blankRecord("TC", 45, '1');
    putRaceKey(r, k);
    put(r, 27, "10031000");
    put(r, 35, newTime);
    put(r, 39, oldTime);
    return r;
}

// Course change: the new distance and track at 35 and 39, the earlier ones at 41 and 45, then one
// byte at 47.
std::string ccRecord(const RaceKey& k, const std::string& newTrack, int newDistance, const std::string& oldTrack,
                     int oldDistance)
{
    std::string r = blankRecord("CC", 50, '1');
    putRaceKey(r, k);
    put(r, 27, "10031000");
    putNum(r, 35, 4, newDistance);
    put(r, 39, newTrack);
    putNum(r, 41, 4, oldDistance);
    put(r, 45, oldTrack);
    // The CC minimum length is 47, so this last byte before the line end is not required.
    put(r, 47, "1");
    return r;
}

// Joins a row's values with '|', so {"01126","武豊"} becomes "01126|武豊". This lets a whole runner be
// compared as one string.
std::string joined(const std::vector<std::string>& row)
{
    std::string s;
    for (const auto& v : row) s += (s.empty() ? "" : "|") + v;
    return s;
}

}  // namespace

// Notices only update race and runner rows that already exist. Tests therefore seed those rows
// first and then read update_timestamp to tell which rows a notice touched.
class NoticeImporterTest : public ImporterTest {
protected:
    // Races and runners through their own importers, then every stamp cleared
    // so that a notice's stamp shows.
    void seed(const std::vector<std::string>& records)
    {
        // createRowImporter picks the importer from each record, so RA and SE records can be mixed
        // in one list.
        for (const std::string& r : records) createRowImporter(r, db, tr)->import(r);
        // The seeded rows are committed before the stamps are cleared, and a transaction is then
        // started again for the importer under test.
        tr->Commit();
        jvExecute({"UPDATE race SET update_timestamp=NULL", "UPDATE raceuma SET update_timestamp=NULL"});
        tr->Start();
    }
    // A race at `stage` starting at `start`, with runners 1 to `runners` of the same stage.
    std::vector<std::string> raceWithRunners(const RaceKey& k, char stage, const std::string& start, int runners)
    {
        // Offset 873 of the RA record takes the start time, which the weather test compares with a
        // notice's announcement time.
        std::string ra = raRecord(k, stage);
        put(ra, 873, start);
        std::vector<std::string> records{ra};
        for (int h = 1; h <= runners; ++h) records.push_back(seRecord(k, h, stage));
        return records;
    }
};

TEST_F(NoticeImporterTest, ShippedScriptsTakeTheParametersOfTheirRecordTypes)
{
    struct Case {
        const char* key;
        int inserts, deletes;
    } cases[] = {{"HC", jvFieldsParams(RowImporterHC::fields), jvFieldsParams(RowImporterHC::keyFields)},
                 {"RC", jvFieldsParams(RowImporterRC::fields), jvFieldsParams(RowImporterRC::keyFields)},
                 {"WH", jvFieldsParams(RowImporterWH::entryFields), 2}};
    for (const Case& c : cases) {
        // Parameters() counts the placeholders of the prepared script. A script and its field list
        // that drift apart fail here; the WH delete takes two.
        EXPECT_EQ(IBPP::StatementFactory(db, tr, jvImportInsertScript(c.key))->Parameters(), c.inserts) << c.key;
        EXPECT_EQ(IBPP::StatementFactory(db, tr, jvImportDeleteScript(c.key))->Parameters(), c.deletes) << c.key;
    }
}

TEST_F(NoticeImporterTest, SlopeTrainingRowAndItsWithdrawal)
{
    // Two horses share the same training date, so withdrawing one later shows that the other is
    // kept.
    importAll<RowImporterHC>({hcRecord("2018105027", "0615"), hcRecord("2018105028", "0615")});
    EXPECT_EQ(jvQuery("SELECT choukyou_datetime,tc_kubun,umacode,data_kubun,total_4f,lap_800_600,total_3f,"
                      "lap_600_400,total_2f,lap_400_200,lap_200_0,sakusei_bi FROM slope WHERE umacode='2018105027'"),
              (Rows{{"2021-10-03 06:15", "1", "2018105027", "1", "512", "130", "382", "125", "257", "128", "129",
                     "2021-10-04"}}));
    tr->Start();
    // Only the first withdrawal matches a stored key. The second names 06:16, so 2018105028's
    // 06:15 row stays.
    importAll<RowImporterHC>({hcRecord("2018105027", "0615", '0'), hcRecord("2018105028", "0616", '0')});
    EXPECT_EQ(jvQuery("SELECT umacode FROM slope"), (Rows{{"2018105028"}}));
}

TEST_F(NoticeImporterTest, RecordRowAndItsWithdrawalByTheWholeKey)
{
    RaceKey k;
    // Same race key with two distances. Both rows are stored, so the distance is part of the key.
    importAll<RowImporterRC>({rcRecord(k, 2400), rcRecord(k, 2000)});
    EXPECT_EQ(jvQuery("SELECT racecode,data_kubun,rec_kind,kaisaibi,place,kai,nichi,racenum,gracecode,rn_hondai,"
                      "grade,shubetsu,kyori,track,record_kubun,record_time,tenkou,siba_joutai,dirt_joutai,"
                      "holder1_umacode,holder1_umaname,holder1_uma_kigou,holder1_sex,holder1_trainer_code,"
                      "holder1_trainer_name,holder1_futan,holder1_jockey_code,holder1_jockey_name,holder2_umaname,"
                      "sakusei_bi FROM record_master WHERE kyori=2400"),
              (Rows{{"202110030511", "1", "1", "2021-10-03", "05", "4", "9", "11", "0123", "東京優駿", "A", "13",
                     "2400", "11", "1", "1403", "1", "1", "0", "2018105027", "ドウデュース", "00", "1", "01061",
                     "友道康夫", "570", "00666", "武豊", "", "2021-10-04"}}));
    tr->Start();
    // Withdrawing the 2400 m record removes that row only, and the 2000 m one remains.
    importAll<RowImporterRC>({rcRecord(k, 2400, '0')});
    EXPECT_EQ(jvQuery("SELECT kyori FROM record_master"), (Rows{{"2000"}}));
}

TEST_F(NoticeImporterTest, WeightsUpdateTheRunnersTheyNameOneByOne)
{
    const RaceKey k;
    const RaceKey other = race("05", 12);
    // Four runners of race 11 and one of race 12, so the test can see that weights reach only the
    // runners they name.
    auto records = raceWithRunners(k, '2', "1540", 4);
    const auto more = raceWithRunners(other, '2', "1620", 1);
    records.insert(records.end(), more.begin(), more.end());
    seed(records);
    // Expected: weight 999 gives keiryou_funou 1 with a null weight, and blanks give nulls. Horse
    // 2 is named by no entry, so it keeps its seeded 480 and 4 and stays unstamped.
    importAll<RowImporterWH>({whRecord(k, {{"01", "502", "+004"},
                                           {"00", "470", "-010"},  // no horse number: skipped
                                           {"03", "999", "-002"},
                                           {"04", "   ", "    "}})});
    // TRIM drops the blank padding a CASE over literals of unequal length gets, so 'kept' compares
    // without trailing blanks.
    EXPECT_EQ(jvQuery("SELECT r.racenum,umaban,keiryou_funou,bataiju,zougen,"
                      "TRIM(CASE WHEN ru.update_timestamp IS NULL THEN 'kept' ELSE 'stamped' END) "
                      "FROM raceuma ru JOIN race r ON r.racecode=ru.racecode ORDER BY r.racenum,umaban"),
              (Rows{{"11", "1", "0", "502", "4", "stamped"},
                    {"11", "2", "0", "480", "4", "kept"},
                    {"11", "3", "1", "<null>", "-2", "stamped"},
                    {"11", "4", "0", "<null>", "<null>", "stamped"},
                    {"12", "1", "0", "480", "4", "kept"}}));
}

// Seeds four races: card races on course 05 at 10:00 and 15:40, a final-result race (stage '7') on
// 05, and a card race on course 09.
TEST_F(NoticeImporterTest, WeatherAndGoingReachOnlyTheCardRacesOfTheirDayAndCourse)
{
    struct Case {
        const char* name;
        char kind;
        std::string time, state;
        std::string expected;  // race: weather turf dirt, then * stamped or . kept
    } cases[] = {
        {"initial state", '1', "0830", "323", "05/1:323* 05/11:323* 05/12:110. 09/11:110."},
        {"weather changed at 14:05", '2', "1405", "2  ", "05/1:110. 05/11:210* 05/12:110. 09/11:110."},
        {"going changed at 14:05", '3', "1405", " 34", "05/1:110. 05/11:134* 05/12:110. 09/11:110."},
        {"unknown kind", '4', "1405", "234", "05/1:110. 05/11:110. 05/12:110. 09/11:110."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case seeds its own races after fresh(), so one case's changes do not show in the
        // next.
        fresh();
        std::vector<std::string> records;
        const struct {
            RaceKey key;
            char stage;
            const char* start;
        } races[] = {{race("05", 1), '2', "1000"}, {race("05", 11), '2', "1540"}, {race("05", 12), '7', "1620"},
                     {race("09", 11), '2', "1545"}};
        for (const auto& r : races) {
            std::string ra = raRecord(r.key, r.stage);
            put(ra, 873, r.start);
            records.push_back(ra);
        }
        seed(records);
        // Race number 0, since the notice names a day and course. Expected: the 08:30 initial
        // state reaches both card races on 05. The 14:05 changes reach only the 15:40 race, not
        // the 10:00 one, and no case reaches the final race or course 09.
        importAll<RowImporterWE>({weRecord(race("05", 0), c.kind, c.time, c.state)});
        std::string got;
        for (const auto& row : jvQuery("SELECT place,racenum,tenkou||siba_joutai||dirt_joutai,"
                                       "CASE WHEN update_timestamp IS NULL THEN '.' ELSE '*' END FROM race "
                                       "ORDER BY place,racenum"))
            got += (got.empty() ? "" : " ") + row[0] + "/" + row[1] + ":" + row[2] + row[3];
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(NoticeImporterTest, ScratchesMarkEntryAndCardRunnersOnly)
{
    struct Case {
        const char* name;
        char stage;          // of the notice
        char runnerStage;    // of the stored race and runners
        std::string expected;  // ijou of horses 1 to 3, then * stamped or . kept
    } cases[] = {
        {"scratched", '1', '2', "0. 1* 0."},
        {"excluded", '2', '2', "0. 3* 0."},
        {"withdrawn notice clears the code", '0', '2', "0. <null>* 0."},
        {"entry-stage runner", '1', '1', "0. 1* 0."},
        {"final result is left alone", '2', '7', "0. 0. 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        const RaceKey k;
        seed(raceWithRunners(k, c.runnerStage, "1540", 3));
        // Only horse 2 is named, so horses 1 and 3 show that no other runner is touched.
        importAll<RowImporterAV>({avRecord(k, c.stage, 2)});
        std::string got;
        for (const auto& row : jvQuery("SELECT ijou,CASE WHEN update_timestamp IS NULL THEN '.' ELSE '*' END "
                                       "FROM raceuma ORDER BY umaban"))
            got += (got.empty() ? "" : " ") + row[0] + row[1];
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(NoticeImporterTest, JockeyChangeTakesTheNamesFromTheJockeyMaster)
{
    // Only these two jockeys are in the master; 09999 is not.
    jvExecute({"INSERT INTO jockey(jockey_code,name_ryaku) VALUES('01126','武豊')",
               "INSERT INTO jockey(jockey_code,name_ryaku) VALUES('00666','ルメール')"});
    const RaceKey card;
    const RaceKey final = race("09", 11);
    auto records = raceWithRunners(card, '2', "1540", 3);
    const auto more = raceWithRunners(final, '7', "1545", 2);
    records.insert(records.end(), more.begin(), more.end());
    seed(records);
    // Horse 3's new jockey is absent from the master. The third notice targets a final-result
    // race, which is expected to stay as stored.
    importAll<RowImporterJC>({jcRecord(card, 2, "00666", "01126"), jcRecord(card, 3, "09999", "01126"),
                              jcRecord(final, 2, "00666", "01126")});
    const std::string columns = "jockey_code,jockey_name,jockey_minarai,futan,bc_jockey_code,bc_jockey_name,"
                                "bc_jockey_minarai,bc_futan,TRIM(CASE WHEN update_timestamp IS NULL THEN 'kept' "
                                "ELSE 'stamped' END)";
    // Reads one runner's columns as a '|'-joined line; at(0) throws if no such runner exists.
    auto runner = [&](const RaceKey& k, int horse) {
        return joined(jvQuery("SELECT " + columns + " FROM raceuma WHERE racecode='" + k.raceCode()
                              + "' AND umaban=" + std::to_string(horse))
                          .at(0));
    };
    EXPECT_EQ(runner(card, 1), "01126|武豊|0|570|<null>||0|0|kept");
    // The earlier jockey, impost and flag move to the bc_ columns, and the names come from the
    // master rather than the record.
    EXPECT_EQ(runner(card, 2), "00666|ルメール|1|560|01126|武豊|0|570|stamped");
    EXPECT_EQ(runner(card, 3), "09999|<null>|1|560|01126|武豊|0|570|stamped");  // not in the master
    EXPECT_EQ(runner(final, 2), "01126|武豊|0|570|<null>||0|0|kept");
}

TEST_F(NoticeImporterTest, StartTimeAndCourseChangesReachOnlyTheCardRace)
{
    const RaceKey card;
    const RaceKey final = race("09", 11);
    seed({raRecord(card, '2'), raRecord(final, '7')});
    // The same change sent to a final-result race leaves that race untouched and unstamped.
    importAll<RowImporterTC>({tcRecord(card, "1610", "1540"), tcRecord(final, "1610", "1540")});
    const std::string stamped = "TRIM(CASE WHEN update_timestamp IS NULL THEN 'kept' ELSE 'stamped' END)";
    const std::string times = "SELECT hassou_zikoku,bc_hassou_zikoku," + stamped + " FROM race ORDER BY place";
    EXPECT_EQ(jvQuery(times), (Rows{{"2021-10-03 16:10", "2021-10-03 15:40", "stamped"},
                                    {"2021-10-03 15:40", "<null>", "kept"}}));
    tr->Start();
    importAll<RowImporterTC>({tcRecord(card, "1625", "0000")});  // no earlier time: the race date at midnight
    EXPECT_EQ(jvQuery(times)[0], (std::vector<std::string>{"2021-10-03 16:25", "2021-10-03 00:00", "stamped"}));

    // Stamps are cleared so that the course change's stamp is not mistaken for the time change's.
    jvExecute({"UPDATE race SET update_timestamp=NULL"});
    tr->Start();
    // Expected: the card race takes track 24 at 1800 m and keeps 11 at 2400 m in the bc_ columns.
    importAll<RowImporterCC>({ccRecord(card, "24", 1800, "11", 2400), ccRecord(final, "24", 1800, "11", 2400)});
    EXPECT_EQ(jvQuery("SELECT track,kyori,bc_track,bc_kyori," + stamped + " FROM race ORDER BY place"),
              (Rows{{"24", "1800", "11", "2400", "stamped"}, {"11", "2400", "<null>", "<null>", "kept"}}));
}

TEST_F(NoticeImporterTest, ShortOrForeignRecordsAreRefusedBeforeAnythingIsWritten)
{
    const RaceKey k;
    // Rows are seeded so a bad record that got through would have race and runner rows to change.
    seed(raceWithRunners(k, '2', "1540", 2));
    using Make = std::function<std::unique_ptr<JVRowImporter>()>;
    struct Case {
        const char* type;
        Make make;
        std::string record;
        size_t minLength;
    };
    // Each minimum is the record's length less its two-byte line end, except for WE, AV and CC.
    // For those three it stops short of trailing fields.
    const Case cases[] = {
        {"HC", [&] { return std::make_unique<RowImporterHC>(db, tr); }, hcRecord("2018105027", "0615"), 58},
        {"RC", [&] { return std::make_unique<RowImporterRC>(db, tr); }, rcRecord(k, 2400), 499},
        {"WH", [&] { return std::make_unique<RowImporterWH>(db, tr); }, whRecord(k, {{"01", "999", "    "}}), 845},
        {"WE", [&] { return std::make_unique<RowImporterWE>(db, tr); }, weRecord(k, '1', "0830", "333"), 37},
        {"AV", [&] { return std::make_unique<RowImporterAV>(db, tr); }, avRecord(k, '1', 1), 37},
        {"JC", [&] { return std::make_unique<RowImporterJC>(db, tr); }, jcRecord(k, 1, "00666", "01126"), 159},
        {"TC", [&] { return std::make_unique<RowImporterTC>(db, tr); }, tcRecord(k, "1610", "1540"), 43},
        {"CC", [&] { return std::make_unique<RowImporterCC>(db, tr); }, ccRecord(k, "24", 1800, "11", 2400), 47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto imp = c.make();
        EXPECT_EQ(imp->minRecordLength(), c.minLength);
        // A record one byte short of the minimum and one cut to 20 bytes are both refused.
        EXPECT_THROW(imp->import(c.record.substr(0, c.minLength - 1)), JVRecordError);
        EXPECT_THROW(imp->import(c.record.substr(0, 20)), JVRecordError);
        const std::string body = c.record.substr(0, c.record.size() - 2);
        // body ends where the line end began. One blank plus "\r\n" makes the record a byte longer
        // than its type.
        EXPECT_THROW(imp->import(body + " \r\n"), JVRecordError);  // a byte longer than its type
        // For WE, AV and CC the body is longer than the minimum. Cut to exactly the minimum, the
        // record is still refused, so meeting minRecordLength alone is not enough.
        if (c.minLength < body.size()) {
            EXPECT_THROW(imp->import(body.substr(0, c.minLength)), JVRecordError);
        }
        std::string other = c.record;
        // The header is swapped for another known type, TC for the W records and WE for the rest,
        // and the record is refused.
        put(other, 0, c.type[0] == 'W' ? "TC" : "WE");
        EXPECT_THROW(imp->import(other), JVRecordError);
    }
    // Committing and then counting shows that no refused record left a row or a stamp behind.
    tr->Commit();
    EXPECT_EQ(jvCount("slope"), 0);
    EXPECT_EQ(jvCount("record_master"), 0);
    EXPECT_EQ(jvCount("race", "update_timestamp IS NOT NULL"), 0);
    EXPECT_EQ(jvCount("raceuma", "update_timestamp IS NOT NULL"), 0);

    // The whole record is enough, its line end aside.
    tr->Start();
    // Every notice names runner 1 or the whole race k, so exactly one race and one runner are
    // expected stamped.
    for (const Case& c : cases) c.make()->import(c.record.substr(0, c.record.size() - 2));
    tr->Commit();
    EXPECT_EQ(jvCount("slope"), 1);
    EXPECT_EQ(jvCount("record_master"), 1);
    EXPECT_EQ(jvCount("race", "update_timestamp IS NOT NULL"), 1);
    EXPECT_EQ(jvCount("raceuma", "update_timestamp IS NOT NULL"), 1);
}

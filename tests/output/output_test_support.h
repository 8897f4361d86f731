// Shared pieces of the CSV output tests: the world with two races of its own
// after it (a race card and a result with the cases the tables name), golden
// files, and switches set for one test.
#pragma once

#include "cp932_encode.h"
#include "csv_output_denma.h"
#include "csv_output_seiseki.h"
#include "csv_reader.h"
#include "ikkatsu_model.h"
#include "jv_test_support.h"
#include "race_card_world.h"
#include "test_support.h"
#include "text_convert.h"
#include "user_setting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace output_test {

// Races after the world's last day, so that they are no past run of its races.
inline constexpr const char* kCardRace = "202401060511";
// Same day, course, meeting and day as kCardRace, but race 1 and already at stage 7.
inline constexpr const char* kEarlierRace = "202401060501";  // holds a past run of "0000000000"
inline constexpr const char* kResultRace = "202401060512";
inline constexpr const char* kUnknownUma = "2099000001";     // no uma row

// Two horses taken from the world's stage-7 races, filled in by cardFixture.
struct CardHorses {
    std::string twoRuns;    // umaban 1: a horse of the world with exactly two past runs
    std::string scratched;  // umaban 4: a horse of the world with past runs, scratched
};

// The static lambda runs once per process and returns the same horses to every caller, so the rows
// are inserted only once. raceCardWorld is called first so that the world exists before it is
// queried.
inline const CardHorses& cardFixture()
{
    static const CardHorses horses = [] {
        raceCardWorld();
        CardHorses h;
        // The first umacode in order among horses with exactly two runs at stage 7. "0000000000"
        // is left out.
        const auto two = jvQuery(
            "SELECT ru.umacode FROM raceuma ru JOIN race r ON r.racecode=ru.racecode WHERE r.data_kubun='7' AND "
            "ru.umacode<>'0000000000' GROUP BY ru.umacode HAVING count(*)=2 ORDER BY ru.umacode ROWS 1");
        const auto many = jvQuery(
            "SELECT ru.umacode FROM raceuma ru JOIN race r ON r.racecode=ru.racecode WHERE r.data_kubun='7' AND "
            "ru.umacode<>'0000000000' GROUP BY ru.umacode HAVING count(*)>=3 ORDER BY ru.umacode ROWS 1");
        // Both horses are needed for the card, so an empty world stops every test that uses it.
        if (two.empty() || many.empty()) throw std::runtime_error("the world has no horse with two past runs");
        h.twoRuns = two.front().front();
        h.scratched = many.front().front();
        // The card race is at stage 2 and the earlier race at stage 7, both at course 05, meeting
        // 2, day 8.
        jvExecute({
            std::string("INSERT INTO race(racecode,data_kubun,kaisaibi,place,kai,nichi,racenum,rn_10,rn_3,jouken,"
                        "grade,track,kyori,shubetsu,race_kigou,juuryou_shubetsu,hassou_zikoku) VALUES('")
                + kCardRace + "','2','2024-01-06','05',2,8,11,'テスト特別','テス','005',' ','11',1600,'13','A01','4',"
                              "'2024-01-06 15:45:00')",
            std::string("INSERT INTO race(racecode,data_kubun,kaisaibi,place,kai,nichi,racenum,rn_3,jouken,grade,"
                        "track,kyori) VALUES('")
                + kEarlierRace + "','7','2024-01-06','05',2,8,1,'前走','005',' ','11',1600)",
            std::string("INSERT INTO raceuma(racecode,umacode,umaban,wakuban,umaname,futan,kakutei,ijou,souha_time,"
                        "last_3f) VALUES('")
                + kEarlierRace + "','0000000000',1,1,'他馬',550,1,'0',960,350)",
        });
        // Shared column list for the four runners of the card race.
        const std::string columns =
            "INSERT INTO raceuma(racecode,umacode,wakuban,umaban,umaname,blinker,futan,jockey_minarai,jockey_name,"
            "trainer_name,touzai,tanshou_odds,tanshou_ninkijun,kakutei,ijou,bataiju,zougen,sex,barei,keiro,"
            "owner_name) VALUES(";
        const std::string race = std::string("'") + kCardRace + "',";
        // Runner 2 has no uma row and a name holding a quote and a CRLF. Runner 3 uses
        // "0000000000", the horse with the past run in kEarlierRace.
        jvExecute({
            columns + race + "'" + h.twoRuns
                + "',1,1,'アイウエオカキクケコサ','1',575,1,'騎手一','調教一','1',35,2,0,'0',480,-6,'1',4,'01','馬主一')",
            columns + race + "'" + kUnknownUma
                + "',2,2,'Quo\"te\r\nBreak','0',550,0,'騎手二','調教二','2',120,3,0,'0',0,0,'2',3,'02','馬主二')",
            columns + race
                + "'0000000000',3,3,'ミ','0',540,0,'騎手三','調教三','1',0,0,0,'0',998,4,'3',10,'03','馬主三')",
            columns + race + "'" + h.scratched
                + "',4,4,'トリケシ','0',560,0,'騎手四','調教四','2',0,0,0,'1',0,0,'1',5,'01','馬主四')",
        });
        return h;
    }();
    return horses;
}

inline void resultFixture()
{
    // Set once, so the result rows are inserted only on the first call.
    static const bool done = [] {
        raceCardWorld();
        // The lap field is 75 characters: 9 digits followed by 66 zeros.
        const std::string lap = "120110115" + std::string(66, '0');
        // Seven 8-digit prize fields make 56 characters.
        const std::string honshoukin = std::string("00050000") + "00020000" + "00013000" + "00007500" + "00005000"
                                       + "00000000" + "00000000";
        jvExecute({std::string("INSERT INTO race(racecode,data_kubun,kaisaibi,place,kai,nichi,racenum,youbi,tenkou,"
                               "siba_joutai,dirt_joutai,rn_hondai,shubetsu,jouken,grade,juuryou_shubetsu,race_kigou,"
                               "track,kyori,honshoukin,fukashoukin,race_first3f,race_first4f,race_last3f,race_last4f,"
                               "lap) VALUES('")
                       + kResultRace + "','7','2024-01-06','05',2,8,12,'6','1','1','1','テスト記念','13','005',' ',"
                                       "'4','A01','11',1600,'" + honshoukin + "','" + std::string(40, '0')
                       + "',351,473,345,465,'" + lap + "')"});
        const std::string columns =
            "INSERT INTO raceuma(racecode,umacode,wakuban,umaban,umaname,jockey_name,touzai,sex,barei,futan,"
            "souha_time,chakusa,tsuukajun,last_3f,kakutei,ijou,tanshou_ninkijun,tanshou_odds,bataiju,zougen,"
            "trainer_name,kakutoku_honshoukin) VALUES(";
        const std::string race = std::string("'") + kResultRace + "',";
        // Four runners. The fourth has zero time, zero order, and ijou '1'.
        jvExecute({
            columns + race + "'2099000011',4,7,'イチ','騎手一','1','1',4,570,945,'   ','03030201',345,1,'0',1,35,998,4,'調教一',5000000)",
            columns + race + "'2099000012',6,12,'ニ','騎手二','2','2',3,550,947,'D  ','05050403',341,2,'0',2,52,480,0,'調教二',1000000)",
            columns + race + "'2099000013',2,3,'サン','騎手三','1','1',5,575,947,'D  ','02020202',350,2,'0',3,70,462,-6,'調教三',1000000)",
            columns + race + "'2099000014',1,1,'トリ','騎手四','2','2',4,560,0,'   ','00000000',0,0,'1',0,0,0,0,'調教四',0)",
        });
        const std::string pay = "INSERT INTO haraimodosi(racecode,sikibetsu,umaban,haraimodosi,sort_order) VALUES(";
        // Sort orders across bet types in the order of the rows, the exacta first.
        const char* rows[][4] = {
            {"6", "0703", "2130", "0"}, {"1", "07", "350", "1"}, {"2", "07", "150", "2"}, {"2", "03", "210", "3"},
            {"2", "12", "180", "4"},   {"3", "26", "640", "5"},  {"4", "0312", "910", "6"}, {"5", "0312", "300", "7"},
            {"5", "0305", "250", "8"}, {"7", "030712", "1520", "9"}, {"8", "070312", "8870", "10"},
        };
        // One INSERT per payout row, all passed to jvExecute in one call.
        std::vector<std::string> statements;
        for (const auto& r : rows)
            statements.push_back(pay + "'" + kResultRace + "'," + r[0] + ",'" + r[1] + "'," + r[2] + "," + r[3] + ")");
        jvExecute(statements);
        return true;
    }();
    (void)done;
}

// The bytes the single-race card writer gives for a race, used as the expected block in the batch
// tests. A Load failure is reported with the racecode, but Write still runs.
inline std::string denmaCsv(const std::string& racecode, bool tokubetsu)
{
    std::ostringstream out;
    DenmaCSVOutput w(racecode.c_str(), &out, tokubetsu);
    EXPECT_TRUE(w.Load()) << racecode;
    w.Write();
    return out.str();
}

// The same for the result writer, with no tokubetsu argument.
inline std::string seisekiCsv(const std::string& racecode)
{
    std::ostringstream out;
    SeisekiCSVOutput w(racecode.c_str(), &out);
    EXPECT_TRUE(w.Load()) << racecode;
    w.Write();
    return out.str();
}

// A cell as the file holds it: the text in code page 932.
inline CsvCell quoted(const char* utf8) { return {toCp932(std::string(utf8)), true}; }
// Like quoted, but for a cell written without quotes.
inline CsvCell bare(const char* utf8) { return {toCp932(std::string(utf8)), false}; }

// Compares with the golden file; KT_UPDATE_GOLDEN=1 writes it instead.
inline void expectGolden(const std::string& name, const std::string& bytes)
{
    // KT_OUTPUT_GOLDEN is the folder of the golden files, given at build time.
    const std::string path = std::string(KT_OUTPUT_GOLDEN) + "/" + name;
    // Any value, even "0", makes the call write the file and pass.
    if (std::getenv("KT_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << bytes;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing; make it with KT_UPDATE_GOLDEN=1";
    const std::string golden = readFile(path);
    if (golden == bytes) return;
    size_t at = 0;
    while (at < golden.size() && at < bytes.size() && golden[at] == bytes[at]) ++at;
    // Starts the quoted golden line after the last newline at or before that byte, or at the start
    // of the file.
    const size_t lineStart = golden.rfind('\n', at) == std::string::npos ? 0 : golden.rfind('\n', at) + 1;
    // At most 200 bytes of the golden line are shown.
    ADD_FAILURE() << name << " differs from byte " << at << " (" << golden.size() << " golden, " << bytes.size()
                  << " written); golden line: " << golden.substr(lineStart, 200);
}

// The default of a race card switch.
inline long switchDefault(const std::string& key)
{
    // Example: the past-run count defaults to 5, the two switches below to 0, and every other
    // switch to 1.
    if (key == "CSVDenmaKakoOutputCount") return 5;
    if (key == "CSVDenmaKakoTanshouNinkijun" || key == "CSVDenmaKakoKakutokuShoukin") return 0;
    return 1;
}

// Switches set for one test; their defaults come back at its end.
class ScopedSettings {
public:
    // Each key's default is recorded, not its current value, so the destructor sets defaults back
    // whatever was there before.
    explicit ScopedSettings(const std::vector<std::pair<std::string, long>>& values)
    {
        for (const auto& [key, value] : values) {
            restore_.emplace_back(key, switchDefault(key));
            setUserSettingLong(key, value);
        }
    }
    ~ScopedSettings()
    {
        for (const auto& [key, value] : restore_) setUserSettingLong(key, value);
    }
    // Not copyable, so one set of defaults is restored only once.
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    std::vector<std::pair<std::string, long>> restore_;
};

// Every switch of a runner row's own cells (not the past-run blocks).
inline const std::vector<std::string>& runnerSwitches()
{
    static const std::vector<std::string> keys = {
        "CSVDenmaWakuban", "CSVDenmaUmaban", "CSVDenmaUmaName", "CSVDenmaBlinker", "CSVDenmaFutan",
        "CSVDenmaMinarai", "CSVDenmaJockey", "CSVDenmaTrainer", "CSVDenmaTouzai", "CSVDenmaAdjSpeedIdx",
        "CSVDenmaABCDRank", "CSVDenmaAverageSpeedIdx", "CSVDenmaAverageRank", "CSVDenmaTankaiSihyou",
        "CSVDenmaTanshouNinkijun", "CSVDenmaTanshouOdds", "CSVDenmaChakujun", "CSVDenmaBataiju", "CSVDenmaZougan",
        "CSVDenmaSex", "CSVDenmaBarei", "CSVDenmaKeiro", "CSVDenmaOwner", "CSVDenmaBreeder", "CSVDenmaSanchi",
        "CSVDenmaShuutokuShoukin", "CSVDenmaTotalShoukin", "CSVDenmaFName", "CSVDenmaMName", "CSVDenmaMFName",
        "CSVDenmaMMName"};
    return keys;
}

// The block count and, when asked, every runner switch off.
inline std::vector<std::pair<std::string, long>> cardSwitches(long count, bool runnerSwitchesOff)
{
    // The block count always comes first, so it is set before the runner switches.
    std::vector<std::pair<std::string, long>> v{{"CSVDenmaKakoOutputCount", count}};
    if (runnerSwitchesOff)
        for (const std::string& key : runnerSwitches()) v.emplace_back(key, 0);
    return v;
}

// The races of some courses as a race list hands them to the batch output.
struct Day {
    // Course codes in the order they were first added.
    std::vector<std::string> places;
    IkkatsuRaces races;
    void Add(const std::string& racecode, const std::string& stage)
    {
        // Characters 8–9 of the racecode are the course code.
        const std::string place = racecode.substr(8, 2);
        if (!races.count(place)) places.push_back(place);
        // A race goes under its course in the order added, with its stage, which decides whether
        // results can be written.
        races[place].push_back({racecode, stage});
    }
};

}  // namespace output_test

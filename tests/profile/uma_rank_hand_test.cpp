// The rank tool over three small races whose letters were worked out by hand,
// with the fixture index tables (tests/index/fixtures/DAT) in place of the
// world's; and the tool reading all races at once gives what it gives race by
// race.
#include "uma_profile_model.h"
#include "uma_profile_world.h"
#include "uma_rank_model.h"

#include "dbaccess.h"
#include "idx_files.h"
#include "idx_tables.h"
#include "jv_test_support.h"
#include "user_setting.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

std::string fixtureText(const char* file)
{
    std::ifstream in(std::string(KT_INDEX_FIXTURES) + "/DAT/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

IdxTables fixtureTables()
{
    IdxTables t;
    KijunTimeTable kijun;
    parseQelKijunData(fixtureText("QelKijun.dat"), kijun);
    BabaIdxTable baba;
    parseQelBabaData(fixtureText("QelBaba.dat"), baba);
    KyoriIdxTable kyori;
    parseQelKyoriData(fixtureText("QelKyori.dat"), kyori);
    StdPaceTable pace;
    parseQelPaceData(fixtureText("QelPace.dat"), pace);
    t.kijun = std::make_shared<const KijunTimeTable>(std::move(kijun));
    t.baba = std::make_shared<const BabaIdxTable>(std::move(baba));
    t.kyori = std::make_shared<const KyoriIdxTable>(std::move(kyori));
    t.stdPace = std::make_shared<const StdPaceTable>(std::move(pace));
    t.classIdx = std::make_shared<const ClassIdxTable>(parseQelClassData(fixtureText("QelClass.dat")));
    t.level = std::make_shared<const LevelIdxTable>(parseQelLevelData(fixtureText("QelLevel.dat")));
    t.slowPace = std::make_shared<const SlowPaceTable>(parseQelSlowData(fixtureText("QelSlow.dat")));
    return t;
}

// Course 05, 1,600 m, every weight 55.0 kg and every last three furlongs 0
// (so no pace, senko or agari index, and no slow-pace run). Speed index =
// round(((standard - time) x 12 + track index x 10 + 800) / 10), k = 12 at
// 1,600 m:
//   P1 201905310505 turf, standard 1:34.0 (940), track index -8:
//      H1 940 -> 72, H2 935 -> 78, H3 945 -> 66, H7 942 -> 69.6 = 70
//   P3 201905310506 dirt, standard 1:37.0 (970), track index 4: H7 970 -> 84
//   P2 201906080511 turf, standard 1:36.0 (960), track index -5:
//      H1 955 -> 81, H2 960 -> 75, H3 970 -> 63, H6 950 -> 87,
//      "0000000000" 945 -> 93
// The three races, turf, 15 June 2019, cards without results (weight carried
// adds 2 x (550 - futan) / 10 to a past run's index):
//   R1: H1, H2, H3 at 55.0 kg, H4 without runs.
//      latest 81 / 75 / 63 -> A B C; best of runs 2 to 4 (P1) 72 / 78 / 66
//      -> Y X Z; averages 76 / 76 / 64 -> a a c (equal values share a rank).
//   R2: H1 at 57.0 (-4), H2 at 54.0 (+2), H3 at 55.0, H6 scratched, the
//      unregistered runner. Latest adjusted 77 / 77 / 63 -> A A C (H6 and
//      the unregistered runs would have been ahead of all); best 72 / 78 /
//      66 -> Y X Z; averages 76 / 76 / 64 -> a a c.
//   R3: H1, H7, H3 at 55.0. H7's latest run is on dirt: no A to D for it,
//      and it is not counted in the others'; latest 81 / 63 -> A B; best
//      72 / 70 / 66 -> X Y Z; averages over turf runs 76 / 70 / 64 -> a b c.
struct HandRun {
    const char* race;
    const char* horse;
    const char* track;
    int souha;
};
const HandRun kPastRuns[] = {
    {"201905310505", "2019900001", "11", 940}, {"201905310505", "2019900002", "11", 935},
    {"201905310505", "2019900003", "11", 945}, {"201905310505", "2019900007", "11", 942},
    {"201905310506", "2019900007", "23", 970}, {"201906080511", "2019900001", "11", 955},
    {"201906080511", "2019900002", "11", 960}, {"201906080511", "2019900003", "11", 970},
    {"201906080511", "2019900006", "11", 950}, {"201906080511", "0000000000", "11", 945},
};

struct HandRunner {
    const char* race;
    const char* horse;
    int futan;
    const char* ijou;
    const char* adj;  // the expected texts
    const char* avg;
};
const HandRunner kRunners[] = {
    {"201906150501", "2019900001", 550, "0", "AY", "a"}, {"201906150501", "2019900002", 550, "0", "BX", "a"},
    {"201906150501", "2019900003", 550, "0", "CZ", "c"}, {"201906150501", "2019900004", 550, "0", "", ""},
    {"201906150502", "2019900001", 570, "0", "AY", "a"}, {"201906150502", "2019900002", 540, "0", "AX", "a"},
    {"201906150502", "2019900003", 550, "0", "CZ", "c"}, {"201906150502", "2019900006", 550, "1", "", ""},
    {"201906150502", "0000000000", 550, "0", "", ""},    {"201906150503", "2019900001", 550, "0", "AX", "a"},
    {"201906150503", "2019900007", 550, "0", "Y", "b"},  {"201906150503", "2019900003", 550, "0", "BZ", "c"},
};

void insertRace(const std::string& code, const std::string& track, const std::string& stage)
{
    const std::string day = code.substr(0, 4) + "-" + code.substr(4, 2) + "-" + code.substr(6, 2);
    jvExecute("UPDATE OR INSERT INTO race(racecode,data_kubun,kaisaibi,place,kai,nichi,racenum,rn_6,rn_3,jouken,grade,"
              "shubetsu,track,kyori,touroku_tousuu,siba_joutai,dirt_joutai) VALUES(?,?,?,'05',1,1,?,'試験','試験',"
              "'703',' ','13',?,1600,16,'1','1')",
              {code, stage, day, code.substr(10, 2), track});
}

void insertRunner(const std::string& race, const std::string& stage, const std::string& horse, int umaban, int futan,
                  const std::string& ijou, int souha)
{
    const std::string day = race.substr(0, 4) + "-" + race.substr(4, 2) + "-" + race.substr(6, 2);
    jvExecute("INSERT INTO raceuma(racecode,umacode,data_kubun,kaisaibi,place,wakuban,umaban,umaname,sex,barei,futan,"
              "ijou,kakutei,souha_time,last_3f,tsuukajun) VALUES(?,?,?,?,'05',1,?,?,'1',3,?,?,1,?,0,'')",
              {race, horse, stage, day, std::to_string(umaban), "テヅクリ" + horse.substr(8), std::to_string(futan), ijou,
               std::to_string(souha)});
}

class UmaRankHandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        umaProfileWorld();
        insertRace("201905310505", "11", "7");
        insertRace("201905310506", "23", "7");
        insertRace("201906080511", "11", "7");
        // Cards without results: no race of the three is a past run of another.
        for (const char* r : {"201906150501", "201906150502", "201906150503"}) insertRace(r, "11", "2");
        int umaban = 0;
        for (const HandRun& p : kPastRuns) insertRunner(p.race, "7", p.horse, ++umaban, 550, "0", p.souha);
        for (const HandRunner& r : kRunners) insertRunner(r.race, "2", r.horse, ++umaban, r.futan, r.ijou, 0);
    }
    static void TearDownTestSuite()
    {
        jvExecute({"DELETE FROM raceuma WHERE racecode STARTING WITH '2019'",
                   "DELETE FROM race WHERE racecode STARTING WITH '2019'"});
    }
    void SetUp() override
    {
        saved_ = currentIdxTables();
        replaceIdxTables(fixtureTables());
    }
    void TearDown() override { replaceIdxTables(saved_); }

private:
    IdxTables saved_;
};

TEST_F(UmaRankHandTest, TheHandWorkedLettersOfThreeRaces)
{
    for (const HandRunner& r : kRunners) {
        wxString adj, avg;
        ComputeRaceRank(r.horse, r.race, adj, avg);
        EXPECT_EQ(adj.ToStdString() + "/" + avg.ToStdString(), std::string(r.adj) + "/" + r.avg)
            << r.race << " " << r.horse;
    }
}

TEST_F(UmaRankHandTest, AllRacesAtOnceGiveTheLettersOfEachRaceAlone)
{
    // The hand races, and every race of a world horse with a long history.
    std::vector<std::string> races{"201906150501", "201906150502", "201906150503"};
    UmaProfileData data;
    ASSERT_TRUE(loadUmaProfile(umaProfileWorld().worldUmacode, data));
    for (const IBPP::Row& r : data.senreki) races.push_back(rowText(r, 1));
    const std::map<std::string, RaceRankRows> all = readRaceRankRows(races);
    ASSERT_GT(all.size(), 10u);
    int letters = 0;
    for (const auto& [race, rows] : all) {
        RaceRankRows alone;
        ASSERT_TRUE(readRaceRankRows(race, alone));
        ASSERT_EQ(rows.runners.size(), alone.runners.size()) << race;
        ASSERT_EQ(rows.pastRuns.size(), alone.pastRuns.size()) << race;
        for (const auto& [horse, runs] : alone.pastRuns) {
            ASSERT_EQ(rows.pastRuns.count(horse), 1u) << race << " " << horse;
            const std::vector<IBPP::Row>& batched = rows.pastRuns.at(horse);
            ASSERT_EQ(batched.size(), runs.size()) << race << " " << horse;
            for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(rowText(batched[i], 1), rowText(runs[i], 1));
        }
        for (const IBPP::Row& runner : alone.runners) {
            const std::string horse = rowText(runner, 1);
            wxString adj, avg, adjAlone, avgAlone;
            evaluateRaceRank(rows, horse, adj, avg);
            evaluateRaceRank(alone, horse, adjAlone, avgAlone);
            EXPECT_EQ(adj + "/" + avg, adjAlone + "/" + avgAlone) << race << " " << horse;
            letters += !adj.empty();
        }
    }
    EXPECT_GT(letters, 0);
}

}  // namespace

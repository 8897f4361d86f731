/*
 * Builds the search tests' rows of horses, jockeys, trainers and races on top of the people world.
 * Each add helper only queues an INSERT with its bound values in the file-scope list. build fills
 * that list, passes it to jvExecuteAll in a single call, then empties it. searchWorld reaches
 * build through a function-local static, so the first call in a process writes the rows and every
 * later call returns without touching the database.
 */
#include "search_world.h"

#include "jv_test_support.h"
#include "people_world.h"

#include <wx/datetime.h>

namespace searchworld {
namespace {

// The world's rows, written in one transaction at the end of the build.
std::vector<JVStatement> rows;

// Only the code, retired flag, birthday, name and sex vary. The trainer, the prizes and the three
// pedigree names are the same for every horse.
void addHorse(const std::string& code, const std::string& birthday, const std::string& name, const std::string& sex,
              const std::string& masshou)
{
    rows.push_back({"INSERT INTO uma(umacode,data_kubun,masshou_flag,birthday,umaname,sex,trainer_name,honshoukin,"
              "fukashoukin,shuutokushoukin,f_hanshoku_name,m_hanshoku_name,mf_hanshoku_name) "
              "VALUES(?,'1',?,?,?,?,'調教師甲',12000,340,5500,'チチウマ','ハハウマ','ハハチチ')",
              {code, masshou, birthday, name, sex}});
}

// v holds twelve values in placeholder order, from the code to the stable name. An empty birthday
// or stable name becomes NULL through NULLIF, and the stable code is fixed.
void addJockey(const std::vector<std::string>& v)
{
    rows.push_back({"INSERT INTO jockey(jockey_code,data_kubun,masshou_flag,birthday,name,name_kana,name_ryaku,name_eng,"
              "minarai,sex,touzai,shoutai_area,shozoku_trainer_code,shozoku_trainer_name) "
              "VALUES(?,'1',?,NULLIF(?,''),?,?,?,?,?,?,?,?,'00000',NULLIF(?,''))",
              v});
}

// v holds nine values in placeholder order, from the code to the invited area. An empty birthday
// is stored as NULL.
void addTrainer(const std::vector<std::string>& v)
{
    rows.push_back({"INSERT INTO trainer(trainer_code,data_kubun,masshou_flag,birthday,name,name_kana,name_ryaku,name_eng,"
              "touzai,shoutai_area) VALUES(?,'1',?,NULLIF(?,''),?,?,?,?,?,?)",
              v});
}

// The race day is the code's first eight digits.
void addRace(const std::string& code, const std::string& hondai, const std::string& fukudai,
             const std::string& kakko, const std::string& grade, const std::string& track, const std::string& kyori)
{
    // For 199504050511 the day is 1995-04-05, the course 05 and the race number 11.
    const std::string day = code.substr(0, 4) + "-" + code.substr(4, 2) + "-" + code.substr(6, 2);
    rows.push_back({"INSERT INTO race(racecode,data_kubun,kaisaibi,place,racenum,rn_hondai,rn_fukudai,rn_kakkonai,grade,"
              "shubetsu,jouken,track,kyori) VALUES(?,'7',?,?,?,?,?,?,?,'11','999',?,?)",
              {code, day, code.substr(8, 2), code.substr(10, 2), hondai, fukudai, kakko, grade, track, kyori}});
}

// Sundays from 7 January 2001 on.
void addManyRaces()
{
    // Each code is the date plus 0509, so these races differ only by day. The first is 2001-01-07
    // and the last, 229 weeks on, is 2005-05-29.
    wxDateTime day(7, wxDateTime::Jan, 2001);
    for (int i = 0; i < kManyRaces; ++i, day += wxDateSpan::Week())
        addRace(std::string(day.Format("%Y%m%d").utf8_str()) + "0509", std::string(kManyRacesName) + "特別", "", "",
                "", "23", "1600");
}

void build()
{
    people::peopleWorld();
    addHorse(kHorse2000, "2000-01-01", "ケルサーチガーデン", "1", "0");
    addHorse(kHorse1999, "1999-12-31", "ケルサーチバード", "2", "1");
    addHorse(kHorse2003, "2003-05-05", "ケルサーチジョーカー", "3", "0");
    addJockey({kJockey, "0", "1990-05-20", "検索　太郎", "ｹﾙｻｰﾁ ﾀﾛｳ", "検索太", "KeruSearch Taro", "1", "1", "1", "",
               "調教師乙"});
    addJockey({kRetiredJockey, "1", "", "検索　花子", "ｹﾙｻｰﾁ ﾊﾅｺ", "検索花", "KeruSearch Hanako", "0", "2", "3",
               "香港  ", ""});
    addJockey({kOtherJockey, "0", "1985-01-10", "検索　次郎", "ｹﾙｻｰﾁ ｼﾞﾛｳ", "検索次", "KeruSearch Jiro", "0", "0",
               "2", "", "  "});
    addJockey({kTakahashiJockey, "0", "1980-02-02", "高橋　進", "ﾀｶﾊｼ ｽｽﾑ", "高橋進", "Susumu Takahashi", "0", "1", "1", "",
               ""});
    addTrainer({kTrainer, "0", "1960-05-20", "検索　一郎", "ｹﾙｻｰﾁ ｲﾁﾛｳ", "検索一", "KeruSearch Ichiro", "2", ""});
    addTrainer({kRetiredTrainer, "1", "", "検索　三郎", "ｹﾙｻｰﾁ ｻﾌﾞﾛｳ", "検索三", "KeruSearch Saburo", "1", ""});
    addRace(kGradedRace, "ケルサーチ記念", "", "", "A", "11", "2400");
    addRace(kUngradedRace, "ケルサーチ特別", "", "", "E", "23", "1600");
    addRace(kSubtitleRace, "春風ステークス", "ケルサーチ副題カップ", "", " ", "11", "1800");
    addRace(kBracketRace, "皐月賞前哨戦", "", "ケルサーチ記念競走", "", "11", "2000");
    addRace(kTrialRace, "桜花賞前哨戦", "", "ケルサーチトライアル", "", "11", "1600");
    addRace(kShiteiRace, "若葉賞前哨戦", "", "ケルサーチ指定オープン", "", "11", "2000");
    addRace(kLocalRace, "ケルサーチ地方", "", "", "", "23", "1400");
    addRace(kLatinRace, "ケルＮＨＫ杯２歳", "", "", "", "11", "1600");
    // The names pair with kShionRaces by index.
    const char* const shion[] = {"シオン賞", "シオン特別", "シオンステークス", "シオンカップ"};
    for (size_t i = 0; i < kShionRaces.size(); ++i) addRace(kShionRaces[i], shion[i], "", "", "", "11", "1800");
    addManyRaces();
    jvExecuteAll(rows);
    rows.clear();
}

}  // namespace

void searchWorld()
{
    // Initialising the static calls build. The language runs that once, even across threads, and
    // if build throws, the next call tries again.
    static const bool built = (build(), true);
    (void)built;
}

}  // namespace searchworld

/*
 * Seeds the test database with the jockeys, trainers, owner, breeder and horses that the profile
 * and list tests read, and with one memo each for a jockey and a trainer. Jockey and trainer rows
 * are built by putPerson from the column list of the profile's own SELECT statement, so each
 * column the profile reads gets either a given literal or a default. peopleWorld builds on
 * raceCardWorld once per process and then sets the memos. resetPeopleMemos can be called again
 * later to put the memo tables back.
 */
#include "people_world.h"

#include "dbaccess.h"
#include "jv_test_support.h"
#include "person_profile_model.h"

#include <map>
#include <sstream>

namespace people {
namespace {

// Thirty-six zeros are six six-digit counts in the layout that counts() produces. This is the "no
// runs" value for the honnen_, zennen_ and ruikei_ count columns.
const std::string kZeros(36, '0');

// The column names of a profile statement.
std::vector<std::string> columnsOf(const std::string& sql)
{
    // The statement must hold "SELECT " before " FROM ", with a plain comma-separated column list
    // between them. The 7 skips the length of "SELECT ".
    const size_t from = sql.find("SELECT ") + 7, to = sql.find(" FROM ");
    std::vector<std::string> names;
    std::stringstream in(sql.substr(from, to - from));
    std::string name;
    // Each piece between commas is trimmed of spaces on both sides, so " name_kana " becomes
    // "name_kana".
    while (std::getline(in, name, ',')) {
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
    }
    return names;
}

// "NULL" passes through bare so SQL reads it as null. Any other value is wrapped in single quotes
// as it stands, so it must not contain a quote itself.
std::string quoted(const std::string& v) { return v == "NULL" ? v : "'" + v + "'"; }

// One row with every statement column: counts zero, money and years 0,
// the rest NULL; `values` (SQL literals) replace them.
void putPerson(const std::string& table, const std::string& sql, std::map<std::string, std::string> values)
{
    // The column names and their literals grow in step, so the Nth name lines up with the Nth
    // value.
    std::string columns, literals;
    for (const std::string& c : columnsOf(sql)) {
        // update_timestamp gets no value in the statement, which leaves it to the table.
        if (c == "update_timestamp") continue;
        // The order of the checks decides the default. For honnen_year, the "year" test wins and
        // gives 0, not kZeros. For honnen_honshoukin, the "shoukin" test gives 0. For
        // honnen_chakukaisuu, only the prefix test matches, giving the zero counts. Other columns,
        // such as race codes and names, stay NULL.
        std::string v = "NULL";
        const auto it = values.find(c);
        if (it != values.end()) v = it->second;
        else if (c.find("year") != std::string::npos || c.find("shoukin") != std::string::npos) v = "0";
        else if (c.rfind("honnen_", 0) == 0 || c.rfind("zennen_", 0) == 0 || c.rfind("ruikei_", 0) == 0)
            v = quoted(kZeros);
        // A comma is added only before the second and later items.
        columns += (columns.empty() ? "" : ",") + c;
        literals += (literals.empty() ? "" : ",") + v;
    }
    // The row is matched on the statement's first column, which must be the person's code. Running
    // this again updates the row instead of adding a second one.
    jvExecute({"UPDATE OR INSERT INTO " + table + "(" + columns + ") VALUES(" + literals + ") MATCHING(" +
               columnsOf(sql).front() + ")"});
}

// Each count is zero-padded to six digits and the six are joined. counts(3, 0, 0, 0, 0, 7) gives
// '000003000000000000000000000000000007'. The 40-byte buffer holds the 36 digits and the
// terminator.
std::string counts(int a, int b, int c, int d, int e, int f)
{
    char buf[40];
    snprintf(buf, sizeof buf, "%06d%06d%06d%06d%06d%06d", a, b, c, d, e, f);
    return quoted(buf);
}

// There is one reading for each of the ten kana rows. The loop below takes entry row - 1.
const char* const kRowReadings[10] = {"ｱｵｲ ｲﾁﾛｳ", "ｷｸﾁ ｼﾞﾛｳ", "ｽｽﾞｷ ｻﾌﾞﾛｳ", "ﾃﾗﾀﾞ ｼﾛｳ", "ﾉﾉﾑﾗ ｺﾞﾛｳ",
                                      "ﾍﾝﾐ ﾛｸﾛｳ", "ﾐﾔｻﾞｷ ﾅﾅﾛｳ", "ﾖｼﾀﾞ ﾊﾁﾛｳ",  "ﾙｲｽ ｸﾛｳ",    "ﾜﾀﾞ ｼﾞｭｳﾛｳ"};

void addPeople()
{
    // Both statements are fetched once and reused for every putPerson call of their table.
    const std::string jockeySql = jockeyProfileSql(), trainerSql = trainerProfileSql();
    putPerson("jockey", jockeySql,
              {{"jockey_code", quoted(kJockey)}, {"data_kubun", "'1'"}, {"masshou_flag", "'0'"},
               {"menkyo_date", "'2010-04-01'"}, {"birthday", "'1969-03-15'"}, {"name", "'武　豊'"},
               {"name_kana", "'ﾀｹ  ﾕﾀｶ'"}, {"name_ryaku", "'武豊'"}, {"name_eng", "'Take Yutaka'"},
               {"kijou_sikaku", "'1'"}, {"touzai", "'2'"}, {"shozoku_trainer_code", "'00000'"},
               {"shozoku_trainer_name", "NULL"},
               {"first_ride_racecode", "'201003060501'"}, {"first_ride_umaname", "'ファーストラン'"},
               {"first_ride_kakutei", "3"}, {"first_ride_ijou", "'0'"},
               {"first_ride_jump_racecode", "'201104170902'"}, {"first_ride_jump_umaname", "'ジャンパー'"},
               {"first_ride_jump_kakutei", "0"}, {"first_ride_jump_ijou", "'4'"},
               {"first_win_racecode", "'201004100611'"}, {"first_win_umaname", "'ウイナー'"},
               {"first_win_jump_racecode", "'000000000000'"},
               {"grade_win1_racecode", "'202305280511'"}, {"grade_win1_rn_10", "'東京優駿'"},
               {"grade_win1_grade", "'A'"}, {"grade_win1_umaname", "'ダービーホース'"},
               {"grade_win3_racecode", "'000000000000'"},
               {"honnen_year", "2024"}, {"honnen_honshoukin", "12345"}, {"honnen_fukashoukin", "-150"},
               {"honnen_chakukaisuu", counts(3, 0, 0, 0, 0, 7)}, {"honnen_tokyo", counts(1, 0, 1, 0, 0, 8)},
               {"zennen_year", "2023"}, {"zennen_chakukaisuu", counts(50, 40, 30, 20, 10, 300)},
               {"ruikei_honshoukin", "3000000000"}, {"ruikei_chakukaisuu", counts(4000, 3000, 2500, 2000, 1800, 9000)},
               {"jravan_sakuseibi", "'2024-06-01'"}});
    // Only the listed columns are set here. By putPerson's defaults, both years and the prizes are
    // 0 and the race codes and birthday are NULL.
    putPerson("jockey", jockeySql,
              {{"jockey_code", quoted(kRetiredJockey)}, {"masshou_flag", "'1'"}, {"menkyo_date", "'1990-03-01'"},
               {"name", "'岳　真一'"}, {"name_kana", "'ｶﾞｸ ｼﾝｲﾁ'"}, {"name_ryaku", "'岳真一'"},
               {"kijou_sikaku", "'1'"}, {"touzai", "'3'"}, {"shozoku_trainer_code", "'01234'"},
               {"shozoku_trainer_name", "'岳厩舎'"}, {"honnen_chakukaisuu", counts(1, 0, 0, 0, 0, 4)},
               {"jravan_sakuseibi", "'2024-06-01'"}});
    putPerson("jockey", jockeySql,
              {{"jockey_code", quoted(kWoJockey)}, {"masshou_flag", "'0'"}, {"birthday", "'2000-03-01'"},
               {"menkyo_date", "'2019-03-01'"}, {"name", "'遠上　太郎'"}, {"name_kana", "'ｦｶﾞﾐ ﾀﾛｳ'"},
               {"name_ryaku", "'遠上'"}, {"touzai", "'1'"}, {"zennen_year", "2023"},
               {"honnen_chakukaisuu", counts(1, 0, 0, 0, 0, 2)}, {"jravan_sakuseibi", "'2024-06-01'"}});
    putPerson("jockey", jockeySql,
              {{"jockey_code", quoted(kNJockey)}, {"masshou_flag", "'0'"}, {"birthday", "'2001-03-01'"},
               {"name", "'ン条　次郎'"}, {"name_kana", "'ﾝｼﾞｮｳ ｼﾞﾛｳ'"}, {"name_ryaku", "'ン条'"},
               {"touzai", "'2'"}, {"jravan_sakuseibi", "'2024-06-01'"}});
    // Rows 1 to 10 give codes 90011 to 90020. Odd rows get touzai '1' and even rows '2'. The
    // second count equals the row number, so row 3 has counts 0, 3, 0, 0, 0, 10.
    for (int row = 1; row <= 10; ++row)
        putPerson("jockey", jockeySql,
                  {{"jockey_code", quoted(kanaRowJockey(row))}, {"masshou_flag", "'0'"},
                   {"name", "'列" + std::to_string(row) + "'"}, {"name_kana", quoted(kRowReadings[row - 1])},
                   {"touzai", row % 2 ? "'1'" : "'2'"}, {"birthday", "'1990-01-01'"},
                   {"honnen_chakukaisuu", counts(0, row, 0, 0, 0, 10)}});

    // The trainer table goes through the same column-driven builder, using the trainer statement.
    putPerson("trainer", trainerSql,
              {{"trainer_code", quoted(kTrainer)}, {"masshou_flag", "'0'"}, {"menkyo_date", "'1996-03-01'"},
               {"birthday", "'1960-05-15'"}, {"name", "'調教　一郎'"}, {"name_kana", "'ﾁｮｳｷｮｳ ｲﾁﾛｳ'"},
               {"name_ryaku", "'調教一'"}, {"name_eng", "'Chokyo Ichiro'"}, {"touzai", "'1'"},
               {"grade_win2_racecode", "'202312240511'"}, {"grade_win2_rn_10", "'有馬記念'"},
               {"grade_win2_grade", "'A'"}, {"grade_win2_umaname", "'グランプリ'"},
               {"honnen_year", "2024"}, {"zennen_year", "2023"}, {"ruikei_honshoukin", "2500000000"},
               {"honnen_chakukaisuu", counts(2, 1, 1, 0, 0, 6)}, {"jravan_sakuseibi", "'2024-06-01'"}});
    putPerson("trainer", trainerSql,
              {{"trainer_code", quoted(kRetiredTrainer)}, {"masshou_flag", "'1'"}, {"menkyo_date", "'1980-03-01'"},
               {"birthday", "'1940-02-29'"}, {"name", "'引退　師'"}, {"name_kana", "'ｲﾝﾀｲ ｼ'"},
               {"name_ryaku", "'引退'"}, {"touzai", "'2'"}, {"jravan_sakuseibi", "'2024-06-01'"}});

    // The owner and the breeder share one set of career counts.
    const std::string career = counts(12, 3, 1, 2, 0, 20);
    // Owner and breeder rows are written directly, not through putPerson. kZeros is raw here, so
    // it is wrapped in quotes by hand for honnen_chakukaisuu.
    jvExecute({"UPDATE OR INSERT INTO owner(owner_code,name,name_eng,fukuiro,honnen_year,honnen_honshoukin,"
               "honnen_fukashoukin,honnen_chakukaisuu,ruikei_honshoukin,ruikei_fukashoukin,ruikei_chakukaisuu) "
               "VALUES('" + kOwner + "','馬主　太郎','Owner Taro','青，白星散らし',2024,0,0,'" + kZeros +
                   "',99,123456," + career + ") MATCHING(owner_code)",
               "UPDATE OR INSERT INTO breeder(breeder_code,name,name_eng,location,honnen_year,honnen_honshoukin,"
               "honnen_fukashoukin,honnen_chakukaisuu,ruikei_honshoukin,ruikei_fukashoukin,ruikei_chakukaisuu) "
               "VALUES('" + kBreeder + "','生産　牧場','Seisan Farm','日高町',2024,0,0,'" + kZeros +
                   "',99,123456," + career + ") MATCHING(breeder_code)"});
    // Each horse's fields are code, masshou_flag, name, birthday, sex and prize. The VALUES list
    // takes h[3] before h[2] to match the column order birthday, umaname.
    const char* const horses[2][6] = {{"9900000001", "1", "ヒキタイバ", "2018-04-01", "1", "100000"},
                                      {"9900000002", "0", "ゲンエキバ", "2020-05-01", "2", "200000"}};
    for (const auto& h : horses)
        jvExecute({std::string("UPDATE OR INSERT INTO uma(umacode,masshou_flag,birthday,umaname,sex,keiro,touzai,"
                               "trainer_name,owner_code,owner_name,breeder_code,breeder_name,honshoukin,"
                               "jump_honshoukin,fukashoukin,jump_fukashoukin,shuutokushoukin,jump_shuutokushoukin,"
                               "total_chakukaisuu,f_hanshoku_name,m_hanshoku_name,mf_hanshoku_name) VALUES('") +
                   h[0] + "','" + h[1] + "','" + h[3] + "','" + h[2] + "','" + h[4] + "','01','1','調教一','" +
                   kOwner + "','馬主　太郎','" + kBreeder + "','生産　牧場'," + h[5] +
                   ",0,99,0,123456,0,'003002001000000010','チチ','ハハ','ハハチチ') MATCHING(umacode)"});
}

}  // namespace

// Row 1 gives "90011" and row 10 gives "90020".
std::string kanaRowJockey(int row) { return std::to_string(90010 + row); }

const RaceCardWorld& peopleWorld()
{
    // The function-local static makes this lambda run once per process. raceCardWorld comes first
    // so the people are added to its database, and the memos are set afterwards.
    static const RaceCardWorld* world = [] {
        const RaceCardWorld* w = &raceCardWorld();
        addPeople();
        resetPeopleMemos();
        return w;
    }();
    return *world;
}

// The tables are emptied before inserting, so only kJockey and kTrainer end up with one memo each,
// whatever earlier tests wrote.
void resetPeopleMemos()
{
    sqlSubmit("DELETE FROM jockey_memo");
    sqlSubmit("DELETE FROM trainer_memo");
    sqlSubmit("INSERT INTO jockey_memo(jockey_code,memo) VALUES(?,?)", kJockey, std::string(kJockeyMemo));
    sqlSubmit("INSERT INTO trainer_memo(trainer_code,memo) VALUES(?,?)", kTrainer, std::string(kTrainerMemo));
}

}  // namespace people

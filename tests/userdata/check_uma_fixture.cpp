/*
 * Builds the check-horse fixture. setUp recreates the JV database, gives horses 1 to 249 uma rows
 * and loads the code tables from it. Then, in one user-database transaction, it replaces the
 * lists, puts all 250 horses on them and writes the memos. The helpers give each horse's code,
 * list, memo and name, so tests can work out expected values from the same rules.
 */
#include "check_uma_fixture.h"

#include "db_setup.h"
#include "dbaccess.h"
#include "jv_test_support.h"
#include "test_support.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace checkuma {

std::string code(int i)
{
    char s[16];
    // Horse 7 gives "2019100007".
    std::snprintf(s, sizeof s, "2019%06d", 100000 + i);
    return s;
}

// Lists rotate 2, 5, 1 for horses 1, 2, 3, so list 2 gets 84 of the 250 horses and lists 5 and 1
// get 83 each.
int listOf(int i) { return i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 5; }

// Horses 1, 51, 101, 151 and 201 have memos.
std::string memoOf(int i) { return i % 50 == 1 ? "メモ" + std::to_string(i) : std::string(); }

std::string nameOf(int i) { return "チェックホース" + std::to_string(i); }

void setUp()
{
    freshJVDatabase();
    std::vector<std::string> jv;
    // Horse 250 gets no uma row. Every tenth horse (10 to 240, 24 in all) is retired. Odd horses
    // get '1' for sex and touzai, and the trainer code is 10000 + i.
    for (int i = 1; i < kHorses; ++i)
        jv.push_back("INSERT INTO uma(umacode,umaname,sex,touzai,trainer_code,trainer_name,masshou_flag) VALUES('" + code(i)
                     + "','" + nameOf(i) + "','" + (i % 2 ? "1" : "2") + "','" + (i % 2 ? "1" : "2") + "','"
                     + std::to_string(10000 + i) + "','調教師" + std::to_string(i) + "','" + (i % 10 == 0 ? "1" : "0")
                     + "')");
    jvExecute(jv);
    loadCodeTablesFromJVDb();
    if (!openOrCreateUserDb()) throw std::runtime_error("the user database was not created");
    IBPP::Database db = openUserDb();
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    auto run = [&](const std::string& sql) { IBPP::StatementFactory(db, tr)->Execute(sql); };
    run("DELETE FROM check_uma_master");
    run("INSERT INTO check_uma_master(id,name,color) VALUES(1,'本命',255)");
    run("INSERT INTO check_uma_master(id,name,color) VALUES(2,'',16711680)");
    run("INSERT INTO check_uma_master(id,name,color) VALUES(5,'穴',5649426)");
    for (int i = 1; i <= kHorses; ++i) {
        run("INSERT INTO check_uma(umacode,id) VALUES('" + code(i) + "'," + std::to_string(listOf(i)) + ")");
        if (!memoOf(i).empty()) run("INSERT INTO uma_memo(umacode,memo) VALUES('" + code(i) + "','" + memoOf(i) + "')");
    }
    tr->Commit();
    db->Disconnect();
    dbaccess::closeCachedAttachments();
}

}  // namespace checkuma

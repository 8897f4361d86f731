// A second process for the concurrency tests: writes through the same
// functions the program uses, or holds a long write transaction.
//   db_writer submit <key> <count>      count increments of one counter row
//   db_writer hold <key> <millis>       one increment inside a transaction held open
#include "firebird_env.h"
#include "dbaccess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 4) return 2;
    setupFirebirdEnvironment();
    const std::string mode = argv[1];
    const std::string key = argv[2];
    const int n = std::atoi(argv[3]);
    const char* increment = "UPDATE counters SET n=n+1 WHERE id=?";
    try {
        if (mode == "submit") {
            for (int i = 0; i < n; ++i) sqlSubmit(increment, key);
        } else if (mode == "hold") {
            IBPP::Database db = openUserDb();
            IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amWrite, IBPP::ilConcurrency, IBPP::lrWait);
            tr->Start();
            IBPP::Statement st = IBPP::StatementFactory(db, tr, increment);
            st->Set(1, key);
            st->Execute();
            std::puts("holding");
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(n));
            tr->Commit();
        } else {
            return 2;
        }
    } catch (const IBPP::Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    dbaccess::closeCachedAttachments();
    return 0;
}

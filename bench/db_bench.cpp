// What one sqlExecute costs: every window pays it for each of its reads.
#include "bench_home.h"
#include "dbaccess.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string home;  // removed at the end

// Builds the User database once per process in the bench home, holding 1000 rows; the static flag
// makes every later benchmark's call return at once.
void prepareDatabase()
{
    static bool done = false;
    if (done) return;
    done = true;
    benchHome();
    IBPP::Database db = makeDbHandle(dbFilePath(DbId::User));
    db->Create(3);
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    IBPP::StatementFactory(db, tr)->Execute(
        "CREATE TABLE rows1000(id integer not null primary key, racecode char(12), name varchar(40))");
    tr->Commit();
    // The CREATE TABLE is committed before the INSERT is prepared against the new table; the same
    // transaction object is then started again for the rows.
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr, "INSERT INTO rows1000 VALUES(?, ?, ?)");
    for (int32_t i = 0; i < 1000; ++i) {
        st->Set(1, i);
        st->Set(2, std::string("202412140501"));
        st->Set(3, std::string("ホース") + std::to_string(i));
        st->Execute();
    }
    tr->Commit();
    // After the disconnect, this function leaves no attachment of its own open while sqlExecute is
    // timed.
    db->Disconnect();
}

void run(benchmark::State& state, const char* sql, bool reuse)
{
    prepareDatabase();
    // The fresh and reused variants differ only in this setting. Reuse is switched back on after
    // the loop, so whatever runs next starts with it enabled.
    dbaccess::setAttachmentReuse(reuse);
    size_t rows = 0;
    for (auto _ : state) {
        auto result = sqlExecute<DbId::User>(sql);
        // Only the last iteration's count feeds the rows counter: 1 for the id=500 query, 1000 for
        // the whole table.
        rows = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = static_cast<double>(rows);
    dbaccess::setAttachmentReuse(true);
}

void BM_OneRow_FreshAttachment(benchmark::State& s) { run(s, "SELECT name FROM rows1000 WHERE id=500", false); }
void BM_OneRow_ReusedAttachment(benchmark::State& s) { run(s, "SELECT name FROM rows1000 WHERE id=500", true); }
void BM_1000Rows_FreshAttachment(benchmark::State& s) { run(s, "SELECT id, racecode, name FROM rows1000", false); }
void BM_1000Rows_ReusedAttachment(benchmark::State& s) { run(s, "SELECT id, racecode, name FROM rows1000", true); }

BENCHMARK(BM_OneRow_FreshAttachment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneRow_ReusedAttachment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_1000Rows_FreshAttachment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_1000Rows_ReusedAttachment)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchMain(argc, argv); }

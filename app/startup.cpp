#include "startup.h"

#include "db_setup.h"
#include "firebird_env.h"
#include "message_service.h"
#include "util.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

const char* const kVersionText = "1.3.1";

wxString mainFrameTitle() { return wxString::FromUTF8("ケルヴォ タリー - ") + kVersionText; }

CommandLine parseCommandLine(const std::vector<wxString>& args)
{
    CommandLine cl;
    cl.args = args;
    if (args.size() < 2) return cl;
    const wxString& opt = args[1];
    if (opt == "--jvimport") {
        cl.mode = TaskMode::JVImport;
        if (args.size() > 2 && std::regex_match(args[2].ToStdString(), std::regex("^\\d{4}$")))
            cl.setupStartYear = std::atoi(args[2].ToStdString().c_str());
    } else if (opt == "--jvsokuhou") {
        cl.mode = TaskMode::JVSokuhou;
    } else if (opt == "--jvsokuhou_with_notification") {
        cl.mode = TaskMode::JVSokuhouWithNotification;
    } else if (opt == "--vximport") {
        cl.mode = TaskMode::VuxImport;
    } else if (opt == "--extractdb") {
        cl.mode = TaskMode::ExtractDb;
    } else if (opt == "--testdb") {
        cl.mode = TaskMode::TestDb;
    }
    // "--vercheck" and anything else: interactive.
    return cl;
}

bool openDatabases()
{
    return openOrCreateJVDb() && openOrCreateVuxDb() && openOrCreateUserDb();
}

int runTaskMode(const CommandLine& cl)
{
    switch (cl.mode) {
    case TaskMode::ExtractDb: return extractJVDbArchive() ? 0 : -1;
    case TaskMode::TestDb: return runTestDb();
    default:
        // The acquisition, real-time and comment-import jobs end here until
        // they are built; a task process ends with -1.
        return -1;
    }
}

namespace {
std::string envOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}
}  // namespace

int runTestDb()
{
    // Path and account are settings: KVRO_TARLY_TESTDB, KVRO_TARLY_TESTDB_USER
    // and the usual ISC_PASSWORD.
    const std::string path = envOr("KVRO_TARLY_TESTDB", (std::filesystem::path(getDbFolder()) / "fukatest.fdb").string());
    const std::string user = envOr("KVRO_TARLY_TESTDB_USER", dbUserName());
    try {
        setupFirebirdEnvironment();
        IBPP::Database db = IBPP::DatabaseFactory(dbServerName(), path, user, dbPassword());
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            db->Create(3);
            IBPP::Transaction tr = IBPP::TransactionFactory(db);
            tr->Start();
            IBPP::StatementFactory(db, tr)->Execute(
                "CREATE TABLE test1(id integer not null primary key, col1 varchar(4096), col2 varchar(4096))");
            tr->Commit();
        } else {
            db->Connect();
        }
        IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amWrite, IBPP::ilConcurrency, IBPP::lrWait);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr, "INSERT INTO test1(id,col1,col2) VALUES(?,?,?)");
        const std::string text(4096, 'a');
        for (int32_t n = 0;; ++n) {
            st->Set(1, n);
            st->Set(2, text);
            st->Set(3, text);
            st->Execute();
            if ((n + 1) % 1001 == 0) {
                tr->Commit();
                tr->Start();
                std::printf("commit %d\n", n + 1);
                std::fflush(stdout);
            }
        }
    } catch (const IBPP::Exception& e) {
        showMessage(wxString::FromUTF8(e.ErrorMessage().c_str()), "Message");
    }
    return -1;
}

#include "startup.h"

#include "acquisition_end.h"
#include "acquisition_lock.h"
#include "db_setup.h"
#include "firebird_env.h"
#include "ipc.h"
#include "ipc_items.h"
#include "jvimport_dialog.h"
#include "jvsokuhou_dialog.h"
#include "message_service.h"
#include "text_convert.h"
#include "dbaccess.h"
#include "version.h"
#include "folders.h"
#include "text_convert.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

const char* const kVersionText = KT_VERSION_TEXT;

wxString mainFrameTitle() { return u8("ケルヴォ タリー - ") + kVersionText; }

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

bool programFolderWritable()
{
    const std::string folder = unwritableProgramFolder();
    if (folder.empty()) return true;
    showMessage(wxString::Format(u8("プログラムフォルダー「%s」を作成できないか、書き込みができません。\n"
                                    "書き込めるフォルダーを環境変数 KVRO_TARLY_HOME で指定してください。"),
                                 u8(folder)));
    return false;
}

bool openDatabases()
{
    return programFolderWritable() && openOrCreateJVDb() && openOrCreateVuxDb() && openOrCreateUserDb();
}

namespace {

// For runs without a person (scheduled updates, tests): no box waits for an
// answer, and the acquisition window closes itself when it is done.
bool unattended()
{
    const char* v = std::getenv("KVRO_TARLY_UNATTENDED");
    return v && *v && std::string(v) != "0";
}

class ConsoleMessages : public MessageService {
public:
    void Notice(const wxString& text, const wxString&) override
    {
        std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    }
    bool AskYesNo(const wxString& text, const wxString& caption) override
    {
        Notice(text, caption);
        return false;
    }
};

void pokeAll(const wxString& item, const std::string& data)
{
    ClientSideIPC ipc;
    ipc.PokeAll(ipcitem::kTopic, item, data.empty() ? nullptr : data.data(), data.size());
}

int runJVImport(const CommandLine& cl)
{
    AcquisitionLock lock;
    if (!lock.TryLock(100)) return -1;  // another acquisition runs
    bool setupFinished = false;
    try {
        setupFinished = isSetupFinished();
    } catch (const IBPP::Exception& e) {
        showMessage(wxString::FromUTF8(e.ErrorMessage().c_str()));
        return -1;
    }
    int end;
    {
        JVImportDialog dialog(setupFinished, cl.setupStartYear);
        dialog.setCloseWhenFinished(unattended());
        end = dialog.ShowModal();
        lock.Unlock();
    }
    if (end == AcquisitionEnd::Completed) pokeAll(ipcitem::kJVImport, {});
    return -1;
}

int runJVSokuhou(const CommandLine& cl)
{
    const bool withNotification = cl.mode == TaskMode::JVSokuhouWithNotification;
    const auto& args = cl.args;
    if (args.size() < 4) return -1;  // not even one spec and key
    AcquisitionLock lock;
    if (!lock.TryLock(100)) return -1;

    JVSokuhouJobs jobs;
    std::string pairText;
    const size_t n = args.size() - (withNotification ? 1 : 0);
    for (size_t i = 3; i < n; i += 2) {
        const std::string spec = args[i - 1].utf8_string();
        const std::string key = args[i].utf8_string();
        jobs.push_back({spec, key});
        if (!pairText.empty()) pairText += ' ';
        pairText += spec + ' ' + key;
    }
    if (withNotification) pairText += ' ' + args.back().utf8_string();

    int end;
    {
        JVSokuhouDialog dialog(jobs);
        dialog.setCloseWhenFinished(unattended());
        end = dialog.ShowModal();
    }
    if (end == AcquisitionEnd::Completed)
        pokeAll(withNotification ? ipcitem::kSokuhouWithNotification : ipcitem::kSokuhou, pairText);
    else if (end == AcquisitionEnd::NotCompleted && withNotification)
        pokeAll(ipcitem::kSokuhouWithNotification, pairText);
    lock.Unlock();
    return -1;
}

}  // namespace

int runTaskMode(const CommandLine& cl)
{
    static ConsoleMessages console;
    if (unattended()) setMessageService(&console);
    switch (cl.mode) {
    case TaskMode::ExtractDb: return extractJVDbArchive() ? 0 : -1;
    case TaskMode::TestDb: return runTestDb();
    case TaskMode::JVImport: return runJVImport(cl);
    case TaskMode::JVSokuhou:
    case TaskMode::JVSokuhouWithNotification: return runJVSokuhou(cl);
    default:
        // The comment import comes with its window; a task process ends with -1.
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
            attachDb(db, DbAttach::Create);
            IBPP::Transaction tr = IBPP::TransactionFactory(db);
            tr->Start();
            IBPP::StatementFactory(db, tr)->Execute(
                "CREATE TABLE test1(id integer not null primary key, col1 varchar(4096), col2 varchar(4096))");
            tr->Commit();
        } else {
            attachDb(db);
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

/*
 * Carries out the start-up steps every process shares and runs the command-line task modes.
 * parseCommandLine turns the arguments into a CommandLine. beginStartup takes the stop signals and
 * sends messages to the console for an unattended task. chooseJapaneseLocale runs before the
 * toolkit starts and loadJapaneseTexts after it. openDatabases has to succeed before runTaskMode,
 * which picks an acquisition dialog, the Vux import, the archive extraction or the load test, then
 * reports one line through reportTaskResult. The acquisitions hold an AcquisitionLock while their
 * dialog runs, and on success they send an IPC item through ClientSideIPC::PokeAll.
 */
#include "startup.h"
#include "db_error_report.h"

#include "acquisition_end.h"
#include "acquisition_lock.h"
#include "db_optimise_lock.h"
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
#include "stop_signal.h"
#include "task_process.h"
#include "vux_import_dialog.h"

#include <wx/translation.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

const char* const kVersionText = KT_VERSION_TEXT;

wxString appDisplayName() { return u8("ケルヴォ タリー"); }

wxString mainFrameTitle() { return appDisplayName() + " - " + kVersionText; }

CommandLine parseCommandLine(const std::vector<wxString>& args)
{
    CommandLine cl;
    cl.args = args;
    // With no option the run is interactive, and setupStartYear keeps the struct's default of
    // 1986.
    if (args.size() < 2) return cl;
    const wxString& opt = args[1];
    if (opt == "--jvimport") {
        cl.mode = TaskMode::JVImport;
        // The year is taken only when it is exactly four digits: "--jvimport 2005" gives 2005,
        // while "--jvimport 05" or a missing year keeps 1986. Four digits cannot overflow atoi.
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
    // An empty name from unwritableProgramFolder means the folder can be used.
    if (folder.empty()) return true;
    showMessage(wxString::Format(u8("プログラムフォルダー「%s」を作成できないか、書き込みができません。\n"
                                    "書き込めるフォルダーを環境変数 KVRO_TARLY_HOME で指定してください。"),
                                 u8(folder)));
    return false;
}

bool openDatabases()
{
    if (!programFolderWritable()) return false;
    // When the optimisation lock refuses the attachment, the message is shown and no database is
    // opened or created.
    if (!dboptimise::admitAttachment()) {
        showMessage(u8(kDbOptimisingMessage));
        return false;
    }
    removeCreationLeftovers();
    // The && chain opens JV, then Vux, then User, and stops at the first failure, so the later
    // databases are not touched.
    return openOrCreateJVDb() && openOrCreateVuxDb() && openOrCreateUserDb();
}

bool unattended()
{
    const char* v = std::getenv(taskreport::kUnattendedVariable);
    // An unset, empty or "0" value counts as attended; any other value, such as "1" or "yes",
    // counts as unattended.
    return v && *v && std::string(v) != "0";
}

void beginStartup(int argc, char** argv)
{
    stopsignal::install();
    // Only argv[1] matters for the mode, so a two-element vector with an empty program path is
    // enough. The year check of "--jvimport" is never reached here.
    const bool task = argc > 1 && parseCommandLine({wxString(), wxString::FromUTF8(argv[1])}).mode != TaskMode::Interactive;
    // Unattended, nobody can answer: every box goes to standard error.
    if (task && unattended()) setMessageService(&consoleMessageService());
}

bool chooseJapaneseLocale()
{
    for (const char* name : {"ja_JP.UTF-8", "ja_JP.utf8"}) {
        // setlocale returns null when the system lacks that locale, so the next spelling is tried;
        // false only when both fail.
        if (!std::setlocale(LC_ALL, name)) continue;
        // GTK reads the environment as it starts; the task processes inherit it.
        setenv("LC_ALL", name, 1);
        setenv("LANGUAGE", "ja", 1);
        return true;
    }
    return false;
}

void loadJapaneseTexts()
{
    auto* translations = new wxTranslations;
    translations->SetLanguage(wxLANGUAGE_JAPANESE);
    translations->AddStdCatalog();
    // wxTranslations::Set takes ownership of the object, so the new is not leaked.
    wxTranslations::Set(translations);
    // Decimal points of shown figures and CSV cells stay as the C locale writes them.
    std::setlocale(LC_NUMERIC, "C");
}

void reportTaskResult(TaskResult result, const wxString& errorText)
{
    // Interactive runs print nothing; a task shows its result through the message boxes instead.
    if (!unattended()) return;
    wxString line;
    switch (result) {
    case TaskResult::Completed: line = taskreport::kCompleted; break;
    case TaskResult::CompletedWithRecordsLeftOut:
        line = wxString(taskreport::kCompleted) + taskreport::kRecordsLeftOut + errorText;
        break;
    case TaskResult::NoData: line = taskreport::kNoData; break;
    case TaskResult::Stopped: line = taskreport::kStopped; break;
    case TaskResult::Failed:
        // Failed prefers the explicit error, then the last message sent to the console, then the
        // generic failure text.
        line = !errorText.empty()                ? errorText
               : !lastConsoleMessage().empty() ? lastConsoleMessage()
                                               : wxString(taskreport::kFailed);
        // One line, whatever the message held.
        line.Replace("\r", "");
        line.Replace("\n", " ");
        line.Trim();
        break;
    }
    // utf8_str writes UTF-8 bytes whatever the C locale is.
    std::printf("%s\n", static_cast<const char*>(line.utf8_str()));
    std::fflush(stdout);
}

namespace {

struct TaskOutcome {
    TaskOutcome(TaskResult r, const wxString& e = {}) : result(r), error(e) {}
    TaskResult result;
    wxString error;  // empty: the last message shown
};

const char* const kLockBusyText = "他のデータ取得を実行中です";
const char* const kNoPairText = "データ種別とキーが指定されていません";

void pokeAll(const wxString& item, const std::string& data)
{
    ClientSideIPC ipc;
    // Empty data is sent as a null pointer with size 0.
    ipc.PokeAll(ipcitem::kTopic, item, data.empty() ? nullptr : data.data(), data.size());
}

// Runs the dialog modally; a stop signal stops its run as the stop button
// would and closes it. Returns the end code, or wxID_ABORT when a signal came
// before the dialog could start.
int runAcquisitionDialog(JVAcquisitionDialog& dialog)
{
    dialog.setCloseWhenFinished(unattended());
    // The reaction is installed before requested() is checked. A signal that came earlier is seen
    // by the check, and one that comes later reaches requestStop, so neither is missed.
    const stopsignal::Reaction stop([&dialog] { dialog.requestStop(); });
    if (stopsignal::requested()) return wxID_ABORT;
    return dialog.ShowModal();
}

TaskOutcome runJVImport(const CommandLine& cl)
{
    AcquisitionLock lock;
    if (!lock.TryLock(100)) return {TaskResult::Failed, wxString::FromUTF8(kLockBusyText)};  // another acquisition runs
    bool setupFinished = false;
    try {
        // isSetupFinished can throw a database exception; its text is shown and the task fails
        // without opening the dialog.
        setupFinished = isSetupFinished();
    } catch (const IBPP::Exception& e) {
        showMessage(wxString::FromUTF8(dbErrorText(e)));
        return {TaskResult::Failed};
    }
    int end;
    int kind;
    bool stopped;
    wxString leftOut;
    {
        JVImportDialog dialog(setupFinished, cl.setupStartYear);
        // The results are copied out inside this scope because the dialog is destroyed at the
        // closing brace.
        end = runAcquisitionDialog(dialog);
        kind = dialog.outcomeKind();
        stopped = end == wxID_ABORT || dialog.stoppedFromOutside();
        // For example, 3 records left out in places "X" give "3 (X)", which reportTaskResult
        // appends after the records-left-out text.
        leftOut = wxString::Format("%d (%s)", dialog.outcome().recordsLeftOut, dialog.outcome().leftOutPlaces);
        lock.Unlock();
    }
    if (stopped) return {TaskResult::Stopped};
    // Both completed codes send kJVImport with no data; only the second carries the left-out
    // count.
    if (end == AcquisitionEnd::Completed || end == AcquisitionEnd::CompletedWithRecordsLeftOut) {
        pokeAll(ipcitem::kJVImport, {});
        if (end == AcquisitionEnd::CompletedWithRecordsLeftOut) return {TaskResult::CompletedWithRecordsLeftOut, leftOut};
        return {TaskResult::Completed};
    }
    // An up-to-date result is checked before a cancel, so it reports NoData and not Stopped.
    if (kind == JVImportKind::UpToDate) return {TaskResult::NoData};
    if (kind == JVImportKind::Cancelled || end == wxID_CANCEL) return {TaskResult::Stopped};
    return {TaskResult::Failed};
}

TaskOutcome runJVSokuhou(const CommandLine& cl)
{
    const bool withNotification = cl.mode == TaskMode::JVSokuhouWithNotification;
    const auto& args = cl.args;
    // The arguments are the program, the option, then spec/key pairs, so at least four are needed
    // for one pair.
    if (args.size() < 4) return {TaskResult::Failed, wxString::FromUTF8(kNoPairText)};  // not even one spec and key
    AcquisitionLock lock;
    if (!lock.TryLock(100)) return {TaskResult::Failed, wxString::FromUTF8(kLockBusyText)};

    JVSokuhouJobs jobs;
    std::string pairText;
    // Arguments are paired from index 2. With [prog, opt, A, 1, B, 2, N] and notification, n = 6
    // gives (A,1) and (B,2), and N is appended, so pairText is "A 1 B 2 N". Without notification,
    // [prog, opt, A, 1, B] gives only (A,1), and the unpaired B is dropped.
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
    bool stopped;
    int leftOut;
    wxString leftOutText;
    {
        JVSokuhouDialog dialog(jobs);
        end = runAcquisitionDialog(dialog);
        // A cancel counts as stopped only when a person pressed it; any other cancel ends as
        // Failed.
        stopped = end == wxID_ABORT || dialog.stoppedFromOutside() ||
                  (end == wxID_CANCEL && dialog.cancelledByPerson());
        leftOut = dialog.recordsLeftOut();
        leftOutText = wxString::Format("%d (%s)", leftOut, dialog.leftOutPlaces());
    }
    TaskOutcome outcome{TaskResult::Failed};
    if (stopped) {
        outcome.result = TaskResult::Stopped;
    } else if (end == AcquisitionEnd::Completed) {
        pokeAll(withNotification ? ipcitem::kSokuhouWithNotification : ipcitem::kSokuhou, pairText);
        outcome = leftOut > 0 ? TaskOutcome{TaskResult::CompletedWithRecordsLeftOut, leftOutText}
                              : TaskOutcome{TaskResult::Completed};
    } else if (end == AcquisitionEnd::NotCompleted) {
        // A not-completed run is NoData, and only the notification variant still sends its item.
        if (withNotification) pokeAll(ipcitem::kSokuhouWithNotification, pairText);
        outcome.result = TaskResult::NoData;
    }
    // The lock is held until after the IPC item has been sent.
    lock.Unlock();
    return outcome;
}

TaskOutcome runVuxImportTask()
{
    switch (runVuxImport()) {
    case VuxImportOutcome::Completed: return {TaskResult::Completed};
    case VuxImportOutcome::NoArchive: return {TaskResult::NoData};
    case VuxImportOutcome::Cancelled:
    case VuxImportOutcome::Stopped: return {TaskResult::Stopped};
    // The error stays empty, so reportTaskResult falls back to the last console message.
    default: return {TaskResult::Failed};  // the message shown says what
    }
}

}  // namespace

int runTaskMode(const CommandLine& cl)
{
    if (cl.mode == TaskMode::Interactive) return -1;
    // A stop signal that arrives before any work is reported as Stopped without touching the
    // databases.
    if (stopsignal::requested()) {
        reportTaskResult(TaskResult::Stopped);
        return -1;
    }
    TaskOutcome outcome{TaskResult::NoData};
    int code = -1;
    switch (cl.mode) {
    case TaskMode::ExtractDb:
        // Only ExtractDb sets the code to 0; every other mode returns -1 whatever its result.
        code = extractJVDbArchive() ? 0 : -1;
        outcome.result = code == 0 ? TaskResult::Completed : TaskResult::Failed;
        break;
    case TaskMode::TestDb: outcome.result = runTestDb(); break;
    case TaskMode::JVImport: outcome = runJVImport(cl); break;
    case TaskMode::JVSokuhou:
    case TaskMode::JVSokuhouWithNotification: outcome = runJVSokuhou(cl); break;
    case TaskMode::VuxImport: outcome = runVuxImportTask(); break;
    default:
        // Interactive: not a task.
        break;
    }
    reportTaskResult(outcome.result, outcome.error);
    return code;
}

namespace {
std::string envOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    // An empty value falls back the same way as an unset one.
    return v && *v ? std::string(v) : fallback;
}
}  // namespace

TaskResult runTestDb()
{
    // Path and account are settings: KVRO_TARLY_TESTDB, KVRO_TARLY_TESTDB_USER
    // and the usual ISC_PASSWORD.
    const std::string path = envOr("KVRO_TARLY_TESTDB", (std::filesystem::path(getDbFolder()) / "fukatest.fdb").string());
    const std::string user = envOr("KVRO_TARLY_TESTDB_USER", dbUserName());
    try {
        setupFirebirdEnvironment();
        IBPP::Database db = IBPP::DatabaseFactory(dbServerName(), path, user, dbPassword());
        std::error_code ec;
        // The error_code overload does not throw; any error reads as "not there", and creation is
        // tried.
        if (!std::filesystem::exists(path, ec)) {
            // The table is created only when the file was just made.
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
        // Each value fills its varchar(4096) column exactly.
        const std::string text(4096, 'a');
        for (int32_t n = 0; !stopsignal::requested(); ++n) {
            st->Set(1, n);
            st->Set(2, text);
            st->Set(3, text);
            st->Execute();
            // Commits every 1001 rows: at n = 1000 it commits, prints "commit 1001" and starts a
            // new transaction, then again at 2002, and so on.
            if ((n + 1) % 1001 == 0) {
                tr->Commit();
                tr->Start();
                std::printf("commit %d\n", n + 1);
                std::fflush(stdout);
            }
        }
        tr->Commit();
        // The loop ends only on a stop signal, so a run with no error reports Stopped; any
        // database exception reports Failed.
        return TaskResult::Stopped;
    } catch (const IBPP::Exception& e) {
        showMessage(wxString::FromUTF8(dbErrorText(e)), "Message");
    }
    return TaskResult::Failed;
}

#include "task_process.h"

#include "acquisition_lock.h"
#include "jvsokuhou_thread.h"
#include "text_convert.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>

#include <unistd.h>

#include <wx/app.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <cstdio>
#include <filesystem>
#include <memory>

std::string currentExecutablePath()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

namespace {

std::string& namedTaskExecutable()
{
    static std::string path;
    return path;
}

// Starts the executable asynchronously with an argument vector: paths with
// blanks need no quoting. 0 when it cannot be run.
long execute(const std::vector<wxString>& args, const std::string& executable, wxProcess* process,
             const wxExecuteEnv* env)
{
    std::string exe = executable;
    if (exe.empty()) exe = namedTaskExecutable().empty() ? currentExecutablePath() : namedTaskExecutable();
    if (exe.empty() || ::access(exe.c_str(), X_OK) != 0) return 0;
    std::vector<wxString> argv;
    argv.push_back(wxString::FromUTF8(exe));
    argv.insert(argv.end(), args.begin(), args.end());
    auto raw = std::make_unique<const wxChar*[]>(argv.size() + 1);
    for (size_t i = 0; i < argv.size(); ++i) raw[i] = argv[i].wc_str();
    raw[argv.size()] = nullptr;
    return wxExecute(raw.get(), wxEXEC_ASYNC, process, env);
}

// Reads a reporting task's output while it runs, so that a full pipe never
// holds it, and hands its last line over once it has ended. Owns itself:
// it lives until the task ends, also when its starter has gone.
class ReportingProcess : public wxProcess {
public:
    explicit ReportingProcess(TaskEndHandler onEnd) : onEnd_(std::move(onEnd))
    {
        Redirect();
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { drain(); });
    }
    void watch() { poll_.Start(kPollMs); }

    void OnTerminate(int, int) override
    {
        poll_.Stop();
        drain();
        // After this event: the handler may show a box, and this goes now.
        if (wxTheApp) wxTheApp->CallAfter([onEnd = std::move(onEnd_), line = lastLine()] { onEnd(line); });
        delete this;
    }

private:
    static constexpr int kPollMs = 100;

    // What can be read without waiting.
    static std::string readAvailable(wxInputStream* in)
    {
        std::string text;
        char buffer[4096];
        while (in && in->CanRead()) {
            in->Read(buffer, sizeof buffer);
            const size_t got = in->LastRead();
            if (got == 0) break;
            text.append(buffer, got);
        }
        return text;
    }
    void drain()
    {
        out_ += readAvailable(GetInputStream());
        const std::string err = readAvailable(GetErrorStream());
        if (!err.empty()) std::fwrite(err.data(), 1, err.size(), stderr);
    }
    wxString lastLine() const
    {
        std::string s = out_;
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        const auto nl = s.rfind('\n');
        return wxString::FromUTF8(nl == std::string::npos ? s : s.substr(nl + 1));
    }

    TaskEndHandler onEnd_;
    wxTimer poll_{this};
    std::string out_;
};

}  // namespace

void setTaskExecutable(const std::string& path) { namedTaskExecutable() = path; }

long startTaskProcess(const std::vector<wxString>& args, const std::string& executable)
{
    return execute(args, executable, nullptr, nullptr);
}

long startReportingTaskProcess(const std::vector<wxString>& args, TaskEndHandler onEnd,
                               const std::string& executable)
{
    wxExecuteEnv env;
    wxGetEnvMap(&env.env);
    env.env[taskreport::kUnattendedVariable] = "1";
    auto* process = new ReportingProcess(std::move(onEnd));
    // Watched before it starts: a task that ends at once is told, and the
    // process deleted, within wxExecute, so nothing may touch it afterwards.
    process->watch();
    const long pid = execute(args, executable, process, &env);
    if (pid == 0) delete process;
    return pid;
}

std::vector<wxString> sokuhouTaskArgs(const std::vector<SokuhouPair>& pairs)
{
    std::vector<wxString> args{"--jvsokuhou"};
    for (const auto& [spec, key] : pairs) {
        args.push_back(wxString::FromUTF8(spec));
        args.push_back(wxString::FromUTF8(key));
    }
    return args;
}

wxString sokuhouOutcomeText(const std::vector<SokuhouPair>& pairs, const wxString& line)
{
    const wxString leftOut = wxString(taskreport::kCompleted) + taskreport::kRecordsLeftOut;
    if (line.StartsWith(leftOut))
        return sokuhouOutcomeText(pairs, taskreport::kCompleted) + "\n" + line.Mid(leftOut.length());
    if (line == taskreport::kCompleted || line == taskreport::kNoData) {
        // "速報オッズ", or the names of every kind asked for.
        wxString names;
        for (const auto& pair : pairs) {
            const wxString name = sokuhouSpecName(pair.first);
            if (names.Find(name) != wxNOT_FOUND) continue;
            if (!names.empty()) names += u8("・");
            names += name;
        }
        if (names.empty()) names = sokuhouSpecName({});
        return line == taskreport::kCompleted ? sokuhouCompletedMessageOf(names)
                                              : sokuhouNoDataMessageOf(names);
    }
    if (line == taskreport::kStopped) return JVImportThreadBase::cancelledText();
    // Killed, crashed, or a failure without text of its own.
    if (line.empty() || line == taskreport::kFailed) return u8("データ取得が完了しませんでした。");
    return line;
}

namespace {
TaskStarter& taskStarter()
{
    static TaskStarter starter;
    return starter;
}
}  // namespace

void setTaskStarter(TaskStarter starter) { taskStarter() = std::move(starter); }

long startTask(const std::vector<wxString>& args)
{
    if (const TaskStarter& starter = taskStarter()) return starter(args);
    return startTaskProcess(args);
}

long startReportingTask(const std::vector<wxString>& args, TaskEndHandler onEnd)
{
    if (const TaskStarter& starter = taskStarter()) return starter(args);
    return startReportingTaskProcess(args, std::move(onEnd));
}

bool isProcessRunning(long pid)
{
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) return false;
    // "pid (name) S ...": the state follows the last ')'.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || (stat[close + 2] != 'Z' && stat[close + 2] != 'X');
}

AcquisitionStartCursor::AcquisitionStartCursor(long pid) : pid_(pid)
{
    wxBeginBusyCursor();
    Start(kPollMs);
}

AcquisitionStartCursor::~AcquisitionStartCursor() { finish(); }

void AcquisitionStartCursor::Notify()
{
    if (isAcquisitionRunning() || !isProcessRunning(pid_)) finish();
}

void AcquisitionStartCursor::finish()
{
    if (!busy_) return;
    busy_ = false;
    Stop();
    wxEndBusyCursor();
}

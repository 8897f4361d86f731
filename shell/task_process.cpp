#include "task_process.h"

#include "acquisition_lock.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>

#include <unistd.h>

#include <wx/utils.h>

#include <filesystem>
#include <memory>

std::string currentExecutablePath()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

long startTaskProcess(const std::vector<wxString>& args, const std::string& executable)
{
    const std::string exe = executable.empty() ? currentExecutablePath() : executable;
    if (exe.empty() || ::access(exe.c_str(), X_OK) != 0) return 0;
    // An argument vector: paths with blanks need no quoting.
    std::vector<wxString> argv;
    argv.push_back(wxString::FromUTF8(exe));
    argv.insert(argv.end(), args.begin(), args.end());
    auto raw = std::make_unique<const wxChar*[]>(argv.size() + 1);
    for (size_t i = 0; i < argv.size(); ++i) raw[i] = argv[i].wc_str();
    raw[argv.size()] = nullptr;
    return wxExecute(raw.get(), wxEXEC_ASYNC);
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

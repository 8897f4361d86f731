#include "task_process.h"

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

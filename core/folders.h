// The program folder and the working folders below it. Paths are UTF-8
// without a trailing separator.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Folder of the running executable, or KVRO_TARLY_HOME when set.
std::string getProgramFolder();
// Folder holding the executable itself (shipped resources live there).
std::string getExecutableFolder();
// The program folder, or its db folder, when it cannot be created or written
// (tried by creating it and a file in it); empty when both are usable.
std::string unwritableProgramFolder();
// <program folder>/db, created when missing.
std::string getDbFolder();
// A shipped resource: the program folder's copy when there is one, else the
// one beside the executable. Empty when neither exists.
std::string findResourceFile(const std::string& name);

// <program folder>/VXDATA, created with its subfolder BACKUP when missing.
// Creation failures are ignored; the path is returned anyway.
std::string getVxdataFolder();
// <program folder>/Output, or its subfolder `name` (one level) when the name
// is not empty; created when missing, failures ignored.
std::string getOutputFolder(const std::string& name);

// True when no process of that id runs (one of another user does run); an
// id below 1 names none.
bool processGone(long pid);
// The name <base><marker><pid> of a file this process writes (a temporary
// file, a mark); filesOfGoneProcesses finds it once the process is gone.
std::string nameOfThisProcess(const std::string& base, std::string_view marker);
// The files of `folder` named <base><marker><pid> (nameOfThisProcess), the
// pid in at most nine digits after the last marker, whose process is gone
// and whose base `fits` takes (any base when it is not given).
std::vector<std::filesystem::path> filesOfGoneProcesses(
    const std::filesystem::path& folder, std::string_view marker,
    const std::function<bool(std::string_view base)>& fits = {});

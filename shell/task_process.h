// Starting task processes of the running executable (data acquisition,
// comment import, a plain restart) without waiting for them.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

// The running executable.
std::string currentExecutablePath();

// Starts `executable` (the running one when empty) with the arguments, no
// shell, the environment passed on. Returns the process id, 0 on failure.
long startTaskProcess(const std::vector<wxString>& args, const std::string& executable = {});

// The program folder and the working folders below it. Paths are UTF-8
// without a trailing separator.
#pragma once

#include <string>

// Folder of the running executable, or KVRO_TARLY_HOME when set.
std::string getProgramFolder();
// Folder holding the executable itself (shipped resources live there).
std::string getExecutableFolder();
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

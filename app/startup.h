// Command-line modes and the start-up steps shared by every process.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

enum class TaskMode { Interactive, JVImport, JVSokuhou, JVSokuhouWithNotification, VuxImport, ExtractDb, TestDb };

struct CommandLine {
    TaskMode mode = TaskMode::Interactive;
    int setupStartYear = 1986;  // "--jvimport" [year]
    std::vector<wxString> args;  // every argument, the program path first
};

constexpr int kDefaultSetupStartYear = 1986;
extern const char* const kVersionText;
wxString mainFrameTitle();

// Only the first argument selects a mode, compared exactly.
CommandLine parseCommandLine(const std::vector<wxString>& args);

// A program folder (or its db folder) that cannot be created or written is
// told by name, with KVRO_TARLY_HOME as the way to choose another; false then.
bool programFolderWritable();

// Opens or creates the three databases in order, after the check above; false when one failed (it
// has shown its message).
bool openDatabases();

// Runs a task mode after the databases are open; returns the exit code.
// "--testdb" does not return unless it fails.
int runTaskMode(const CommandLine& cl);

// The "--testdb" load test.
int runTestDb();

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

// Opens or creates the three databases in order; false when one failed (it
// has shown its message).
bool openDatabases();

// Runs a task mode after the databases are open; returns the exit code.
// "--testdb" does not return unless it fails.
int runTaskMode(const CommandLine& cl);

// The "--testdb" load test.
int runTestDb();

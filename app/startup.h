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
// The program's name as its windows and the toolkit's own boxes show it.
wxString appDisplayName();
wxString mainFrameTitle();

// Only the first argument selects a mode, compared exactly.
CommandLine parseCommandLine(const std::vector<wxString>& args);

// A program folder (or its db folder) that cannot be created or written is
// told by name, with KVRO_TARLY_HOME as the way to choose another; false then.
bool programFolderWritable();

// Whether the run is without a person: KVRO_TARLY_UNATTENDED set and not "0".
bool unattended();

// The first lines of every start: the stop signals taken, and for an
// unattended task every box sent to standard error (nothing waits for a person).
void beginStartup(int argc, char** argv);

// The program speaks Japanese whatever the session's language. Before the
// toolkit starts: a Japanese UTF-8 locale for GTK's own texts (buttons,
// choosers, the print dialog) when the system has one; false when it has
// none. After: the Japanese catalogue of wxWidgets' own texts, numbers
// written with the C locale's decimal point.
bool chooseJapaneseLocale();
void loadJapaneseTexts();

// How a task ended. Unattended, it prints one line on standard output:
// "completed", "no data", "stopped", or the error's text (`errorText`, else
// the last message shown); for an acquisition that left records out
// "completed, records left out: " and how many and where (`errorText`).
enum class TaskResult { Completed, CompletedWithRecordsLeftOut, NoData, Stopped, Failed };
void reportTaskResult(TaskResult result, const wxString& errorText = {});

// Removes what killed creations left behind, then opens or creates the three
// databases in order; false when one failed (it has shown its message).
bool openDatabases();

// Runs a task mode after the databases are open and tells how it ended;
// returns the exit code. A stop signal stops it as its stop button would.
int runTaskMode(const CommandLine& cl);

// The "--testdb" load test: runs until it fails or a stop signal comes.
TaskResult runTestDb();

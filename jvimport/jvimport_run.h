// Running an acquisition without its dialog: for the command-line tool and
// the tests.
#pragma once

#include "jvimport_thread.h"

#include <functional>
#include <vector>

// Runs the machine's steps until it ends; returns its last step (Finished or
// Stopped). `onStep` (when given) is called after every step.
int runJVImportToEnd(JVImportThreadBase& machine, const std::function<void()>& onStep = {});

// A user interface that keeps every report, and can pass each on at once.
class JVImportProgressLog : public JVImportUserInterface {
public:
    void queueProgress(const JVImportProgressState& state) override;
    std::vector<int> kinds() const;
    // The last report of a kind, or nullptr.
    const JVImportProgressState* last(int kind) const;

    // Answers and keeps the questions whether to go on without owed files.
    JVGoOnAnswer askToGoOnWithout(const wxString& question) override;

    std::vector<JVImportProgressState> reports;
    std::function<void(const JVImportProgressState&)> echo;
    JVGoOnAnswer goOnAnswer = JVGoOnAnswer::NobodyToAsk;
    std::vector<wxString> questions;
};

// One line for a report: the kind, the file and the texts.
std::string describeJVImportProgress(const JVImportProgressState& state);

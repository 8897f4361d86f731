// The set-up acquisition: fills the JV database with the whole history of
// every data spec, one spec after another, resumable file by file.
#pragma once

#include "jvimport_thread.h"

#include <chrono>

// Files are committed in groups, each with the resume point of its last file
// in the same transaction: a kill loses at most the open group, and the next
// run reads it again. A stop or an error keeps every finished file. Master
// rows are held by key within a group and written once before its commit.
class JVSetupThread : public JVImportThreadBase {
public:
    // startYear: the first year of data (1986 unless the task was given another).
    JVSetupThread(JVImportUserInterface* userInterface, int startYear);
    ~JVSetupThread() override;

    // A group is committed at the end of the file that reaches either limit
    // since the last commit, and always at a spec's end or a stop. Every
    // commit writes each page its group changed through to the disk, the
    // indexes' pages each time again: larger groups write far fewer pages.
    // With the master rows held, 5 and 10 s groups wrote only 9 and 12% fewer
    // pages than 2 s over a generated year: not worth a larger loss on a kill.
    static constexpr int kGroupMs = 2000;
    static constexpr long long kGroupRecords = 20000;

protected:
    int jvInit() override;
    int fileStart() override;
    int fileEnd() override;
    int finish() override;
    void fileSkipped() override;
    void keepFinishedWork() override;

private:
    int startYear;
    std::string lastFileTimestamp;
    std::string resumeFile;  // files up to and including this one are passed over
    std::string specIds;
    int doneCount = 0;
    int totalCount = 0;
    // The statement that moves the resume point, prepared at the spec's first file.
    IBPP::Statement positionStatement;
    // Marks the start of a file inside an open group.
    IBPP::Statement savepointStatement;
    int groupFiles = 0;  // finished files not yet committed
    long long groupStartRecords = 0;
    std::chrono::steady_clock::time_point groupStart;
    bool fileInGroup = false;  // a file is being imported after a savepoint

    // The first spec of the run also looks at the specs done.
    bool firstSpec = true;
    // Puts the specs done with a file to read again back under way, resumed
    // before that file; the specs it reopened.
    std::vector<std::string> reopenDoneSpecs(const JVFileCheck& check, const std::vector<JVSpecPosition>& done);
    int resumeNotFound();
    void startFileTransaction();
    bool groupDue() const;
    void commitGroup();
};

// The set-up acquisition: fills the JV database with the whole history of
// every data spec, one spec after another, resumable file by file.
#pragma once

#include "jvimport_thread.h"

class JVSetupThread : public JVImportThreadBase {
public:
    // startYear: the first year of data (1986 unless the task was given another).
    JVSetupThread(JVImportUserInterface* userInterface, int startYear);

protected:
    int jvInit() override;
    int fileStart() override;
    int fileEnd() override;
    int finish() override;
    void fileSkipped() override;

private:
    int startYear;
    std::string lastFileTimestamp;
    std::string resumeFile;  // files up to and including this one are passed over
    std::string specIds;
    int doneCount = 0;
    int totalCount = 0;
    // The statement that moves the resume point, prepared at the spec's first file.
    IBPP::Statement positionStatement;

    int resumeNotFound();
    void startFileTransaction();
};

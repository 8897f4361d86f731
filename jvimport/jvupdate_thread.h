// The update acquisition: everything JV-Link holds beyond the stored
// positions of the finished data specs, in one transaction for the run.
#pragma once

#include "jvimport_thread.h"

#include <map>

class JVUpdateThread : public JVImportThreadBase {
public:
    explicit JVUpdateThread(JVImportUserInterface* userInterface);

protected:
    int jvInit() override;
    int fileStart() override;
    int fileEnd() override;
    int finish() override;

private:
    std::string lastFileTimestamp;
    // Per spec: the files at or before this stamp are not read in this run.
    std::map<std::string, std::string> specStart_;

    bool beforeItsStart() const;
};

// Moves the update position of every spec whose set-up is finished.
void setNextUpdateFromtime(const std::string& fromTime, IBPP::Database database, IBPP::Transaction transaction);

// Runs one acquisition without its dialog, as "--jvimport" would: the set-up
// (from the year given, else 1986) while it is not finished, else the update.
// Every report goes to standard output as one line.
//
// Exit status: 0 completed, 1 error, 2 cancelled, 3 nothing new, 4 completed
// with records left out (refused by the record check), 64 usage.
#include "db_setup.h"
#include "jvimport_run.h"
#include "jvsetup_thread.h"
#include "jvupdate_thread.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include <wx/init.h>

int main(int argc, char** argv)
{
    int year = 1986;
    if (argc > 2 || (argc == 2 && (std::strlen(argv[1]) != 4 || std::sscanf(argv[1], "%4d", &year) != 1))) {
        std::cerr << "usage: " << argv[0] << " [start year of the set-up]\n";
        return 64;
    }
    wxInitializer wx;
    if (!openOrCreateJVDb()) return 1;

    JVImportProgressLog log;
    log.echo = [](const JVImportProgressState& s) { std::cout << describeJVImportProgress(s) << std::endl; };
    if (isSetupFinished()) log.importThread = std::make_unique<JVUpdateThread>(&log);
    else log.importThread = std::make_unique<JVSetupThread>(&log, year);
    runJVImportToEnd(*log.importThread);

    const JVImportProgressState* end = log.reports.empty() ? nullptr : &log.reports.back();
    if (!end) return 1;
    switch (end->kind) {
    case JVImportKind::Completed: return end->recordsLeftOut > 0 ? 4 : 0;
    case JVImportKind::Cancelled: return 2;
    case JVImportKind::UpToDate: return 3;
    default: return 1;
    }
}

// The JV database of the import benchmarks: made once by the program's own
// creation, copied back before each run.
#pragma once

#include "bench_home.h"
#include "db_setup.h"
#include "jvimport_run.h"
#include "jvupdate_thread.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The JV database as the program creates it in the bench home, with
// `statements` run on it in one transaction, copied to `templ`. Empty, or
// what failed.
inline std::string makeJVTemplate(const std::string& templ, const std::vector<std::string>& statements)
{
    benchHome();
    if (!openOrCreateJVDb()) return "the JV database was not created";
    try {
        IBPP::Database db = openJVDb();
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        for (const std::string& sql : statements) IBPP::StatementFactory(db, tr)->Execute(sql);
        tr->Commit();
    } catch (const IBPP::Exception& e) {
        return e.ErrorMessage();
    }
    dbaccess::closeCachedAttachments();
    std::error_code ec;
    std::filesystem::copy_file(dbFilePath(DbId::JV), templ, std::filesystem::copy_options::overwrite_existing, ec);
    return ec ? "the template was not written: " + ec.message() : std::string();
}

// The JV database back as makeJVTemplate left it.
inline void restoreJVTemplate(const std::string& templ)
{
    dbaccess::closeCachedAttachments();
    std::filesystem::copy_file(templ, dbFilePath(DbId::JV), std::filesystem::copy_options::overwrite_existing);
}

// The update acquisition to its end; the kind of its last report (0: none).
inline int runJVUpdate()
{
    JVImportProgressLog log;
    log.importThread = std::make_unique<JVUpdateThread>(&log);
    runJVImportToEnd(*log.importThread);
    log.importThread.reset();
    return log.reports.empty() ? 0 : log.reports.back().kind;
}

// The JV database of the import benchmarks: made once by the program's own
// creation, copied back before each run.
#pragma once

#include "bench_home.h"
#include "db_setup.h"
#include "folders.h"
#include "jvimport_run.h"
#include "jvupdate_thread.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

// Runs the jvgen tool built beside the benchmark with `args`, its output
// dropped. Empty, or what failed.
inline std::string runJvgen(const std::vector<std::string>& args)
{
    const std::string jvgen = (std::filesystem::path(getExecutableFolder()) / "jvgen").string();
    if (!std::filesystem::exists(jvgen)) return "jvgen was not built beside the benchmark";
    std::vector<std::string> all = {jvgen};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return "jvgen did not start";
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return "jvgen was lost";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : "jvgen failed";
}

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

// A benchmark's own program folder: a temporary folder named after the
// benchmark that KVRO_TARLY_HOME points at, with the embedded engine set up
// for it. benchMain removes it before the benchmark ends; a year of records
// takes most of a gigabyte.
#pragma once

#include "dbaccess.h"
#include "firebird_env.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class BenchHome {
public:
    BenchHome()
    {
        const std::string name = std::string("kt_") + program_invocation_short_name + "_XXXXXX";
        path_ = (std::filesystem::temp_directory_path() / name).string();
        if (!mkdtemp(path_.data())) std::abort();
        setenv("KVRO_TARLY_HOME", path_.c_str(), 1);
        setupFirebirdEnvironment();
    }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;

    const std::string& path() const { return path_; }

    // Closes the attachments and removes the folder with all in it.
    void remove()
    {
        if (path_.empty()) return;
        dbaccess::closeCachedAttachments();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        path_.clear();
    }

private:
    std::string path_;
};

// The process's home, made at the first call.
inline BenchHome& benchHome()
{
    static BenchHome home;
    return home;
}

// Runs the benchmarks the command line names, then `report` (closing lines
// of the benchmark's own), and removes the home.
template <class Report>
int benchMain(int argc, char** argv, Report report)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    report();
    benchmark::Shutdown();
    benchHome().remove();
    return 0;
}

inline int benchMain(int argc, char** argv)
{
    return benchMain(argc, argv, [] {});
}

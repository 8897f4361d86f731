// kt_sqlpack: builds the SQL resource archive.
//
//   kt_sqlpack OUT [--codes NAME=CSV_DIR] [NAME=FILE ...]
//
// Writes one deflated entry per NAME, in argument order. --codes makes entry
// NAME from the code-table CSV files of CSV_DIR. Every entry that the program
// splits on ";" (all but "init/", "jvsearch/" and "vxinit/") must split cleanly, otherwise
// nothing is written and the exit code is 1: such a script would only fail
// at the user's first start, silently.
#include "code_inserts.h"
#include "sql_split.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The program refuses larger entries.
constexpr std::size_t kMaxEntrySize = 30000000;

struct Entry {
    std::string name;
    std::string source;  // for messages
    std::string data;
};

bool startsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

bool isSplitEntry(const std::string& name)
{
    return !startsWith(name, "init/") && !startsWith(name, "jvsearch/") && !startsWith(name, "vxinit/");
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::pair<std::string, std::string> splitAssignment(const std::string& arg)
{
    const auto eq = arg.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == arg.size())
        throw std::runtime_error("expected NAME=PATH, got \"" + arg + "\"");
    return {arg.substr(0, eq), arg.substr(eq + 1)};
}

void writeZip(const std::string& path, const std::vector<Entry>& entries)
{
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf)
        throw std::runtime_error(path + ": cannot be created");
    // A fixed time stamp keeps the archive identical from build to build.
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2000;
    info.tmz_date.tm_mon = 0;
    info.tmz_date.tm_mday = 1;
    bool ok = true;
    for (const auto& e : entries) {
        ok = zipOpenNewFileInZip64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, Z_BEST_COMPRESSION, 0) == ZIP_OK;
        if (ok && !e.data.empty())
            ok = zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size()))
                == ZIP_OK;
        if (ok)
            ok = zipCloseFileInZip(zf) == ZIP_OK;
        if (!ok) {
            zipClose(zf, nullptr);
            throw std::runtime_error(path + ": writing entry " + e.name + " failed");
        }
    }
    if (zipClose(zf, nullptr) != ZIP_OK)
        throw std::runtime_error(path + ": cannot be completed");
}

int usage()
{
    std::cerr << "usage: kt_sqlpack OUT [--codes NAME=CSV_DIR] [NAME=FILE ...]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string out = argv[1];
    std::vector<Entry> entries;
    std::vector<std::string> errors;

    try {
        for (int i = 2; i < argc; ++i) {
            std::string arg = argv[i];
            if (arg == "--codes") {
                if (++i == argc)
                    return usage();
                auto [name, dir] = splitAssignment(argv[i]);
                try {
                    entries.push_back({name, "generated from " + dir, codeTableInsertScript(dir)});
                } catch (const std::runtime_error& e) {
                    errors.push_back(e.what());
                }
                continue;
            }
            if (startsWith(arg, "--"))
                return usage();
            auto [name, file] = splitAssignment(arg);
            try {
                entries.push_back({name, file, readFile(file)});
            } catch (const std::runtime_error& e) {
                errors.push_back(file + ": " + e.what());
            }
        }
    } catch (const std::runtime_error& e) {
        std::cerr << "kt_sqlpack: " << e.what() << '\n';
        return usage();
    }

    std::set<std::string> seen;
    for (const auto& e : entries) {
        const std::string where = e.source + " (entry " + e.name + "): ";
        if (!seen.insert(e.name).second)
            errors.push_back(where + "entry name given twice");
        if (e.data.size() > kMaxEntrySize)
            errors.push_back(where + "larger than " + std::to_string(kMaxEntrySize) + " bytes");
        if (isSplitEntry(e.name)) {
            const std::string reason = checkSplitScript(e.data);
            if (!reason.empty())
                errors.push_back(where + reason);
        } else if (e.data.find('\0') != std::string::npos) {
            errors.push_back(where + "zero byte (the statement would end there)");
        }
    }
    if (!errors.empty()) {
        for (const auto& e : errors)
            std::cerr << "kt_sqlpack: " << e << '\n';
        return 1;
    }

    // Written aside and renamed, so a failed run never leaves a half archive
    // that the build would take as up to date.
    const std::string tmp = out + ".tmp";
    try {
        writeZip(tmp, entries);
        fs::rename(tmp, out);
    } catch (const std::exception& e) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        std::cerr << "kt_sqlpack: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

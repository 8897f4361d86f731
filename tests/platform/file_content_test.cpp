#include "file_content.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

long maxResidentKB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What a file holds is told from its bytes, read in pieces: NUL bytes past
// the first piece, and a byte that is not NUL far into the file, count;
// a gigabyte of NUL bytes is read without growing the process. What is no
// file is refused at once.
TEST(ScanFileContent, TellsEmptyNulBytesOnlyOrOtherWithoutHoldingTheFile)
{
    const fs::path folder = fs::temp_directory_path() / ("file_content_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    };
    write("empty", "");
    write("nul", std::string(10, '\0'));
    write("nul-pieces", std::string(300 * 1024, '\0'));
    write("late-byte", std::string(150 * 1024, '\0') + "R" + std::string(10, '\0'));
    write("text", "RA7 record\r\n");
    fs::create_symlink(folder / "text", folder / "link");
    {
        std::ofstream(folder / "gigabyte").close();
        fs::resize_file(folder / "gigabyte", 1LL << 30);  // sparse: no disk needed
    }
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        bool scanned;
        FileContent content;
        FileReadFault fault;
    };
    const Case cases[] = {
        {"empty", true, FileContent::Empty, {}},
        {"nul", true, FileContent::NulBytesOnly, {}},
        {"nul-pieces", true, FileContent::NulBytesOnly, {}},
        {"late-byte", true, FileContent::Other, {}},
        {"text", true, FileContent::Other, {}},
        {"link", true, FileContent::Other, {}},
        {"gigabyte", true, FileContent::NulBytesOnly, {}},
        {"pipe", false, FileContent::Empty, {0, NotAFile::Pipe}},
        {"absent", false, FileContent::Empty, {ENOENT, NotAFile::None}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long before = maxResidentKB();
        FileContent content = FileContent::Empty;
        FileReadFault fault;
        EXPECT_EQ(scanFileContent((folder / c.name).string(), content, fault), c.scanned);
        if (c.scanned) EXPECT_EQ(content, c.content);
        EXPECT_EQ(fault.error, c.fault.error);
        EXPECT_EQ(fault.kind, c.fault.kind);
        EXPECT_LT(maxResidentKB() - before, 64 * 1024);
    }
    fs::remove_all(folder);
}

}  // namespace

#include "file_fault.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Only a regular file (or a link to one) opens; anything else is refused
// with what it is, and nothing is waited on: a named pipe without a writer
// would make a plain open() wait for ever.
TEST(OpenRegularFile, OnlyARegularFileOpensAndTheRestSayWhatTheyAre)
{
    const fs::path folder = fs::temp_directory_path() / ("file_fault_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "file") << "text";
    fs::create_symlink(folder / "file", folder / "link");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", folder / "device");
    fs::create_symlink(folder / "gone", folder / "dangling");
    struct Case {
        const char* name;
        bool opens;
        FileReadFault fault;
        const char* text;
    };
    const Case cases[] = {
        {"file", true, {}, ""},
        {"link", true, {}, ""},
        {"pipe", false, {0, NotAFile::Pipe}, "ファイルではなく名前付きパイプです"},
        {"device", false, {0, NotAFile::Device}, "ファイルではなくデバイスです"},
        {".", false, {0, NotAFile::Folder}, "ファイルではなくフォルダです"},
        {"dangling", false, {ENOENT, NotAFile::None}, "ファイルがありません"},
        {"absent", false, {ENOENT, NotAFile::None}, "ファイルがありません"},
    };
    for (const Case& c : cases) {
        FileReadFault fault{EIO, NotAFile::Other};
        const int fd = openRegularFile((folder / c.name).string(), fault);
        EXPECT_EQ(fd >= 0, c.opens) << c.name;
        EXPECT_EQ(fault.error, c.fault.error) << c.name;
        EXPECT_EQ(fault.kind, c.fault.kind) << c.name;
        EXPECT_EQ(fault.any(), !c.opens) << c.name;
        if (!c.opens) {
            EXPECT_EQ(fileReadFaultText(fault), c.text) << c.name;
        }
        if (fd >= 0) {
            char text[8] = {};
            EXPECT_EQ(::read(fd, text, sizeof text), 4) << c.name;
            ::close(fd);
        }
    }
    fs::remove_all(folder);
}

// The reasons read as the acquisition words them; others name the system's error.
TEST(FileFaultText, ErrorsInWords)
{
    const std::pair<int, const char*> cases[] = {
        {EACCES, "読み取りの権限がありません"},
        {EPERM, "読み取りの権限がありません"},
        {ENOENT, "ファイルがありません"},
        {EIO, "ディスクの読み込みでエラーが発生しました"},
        {EISDIR, "ファイルではなくフォルダです"},
        {ENOSPC, "ディスクがいっぱいです"},
        {ENOMEM, "メモリが足りません"},
        {EXDEV, "システムエラー EXDEV (18)"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(fileErrorText(error), text) << error;
    EXPECT_EQ(fileReadFaultText({0, NotAFile::Socket}), "ファイルではなくソケットです");
}

}  // namespace

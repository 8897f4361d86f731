// A CSV file is written whole or not at all: every failure leaves the
// previous file of that name intact and no partial file beside it.
#include "csv_file_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Returns the sorted names of every entry in a folder, so a test can compare whole listings and
// notice a temporary file left beside the target.
std::vector<std::string> filesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Opens the file in binary mode so the "\r\n" line ends reach the file exactly as given.
void writeText(const fs::path& p, const std::string& text)
{
    std::ofstream f(p, std::ios::binary);
    f << text;
}

}  // namespace

// A successful write replaces "old\r\n" with exactly the bytes the callback streamed. Afterwards
// the folder holds only the target, with no temporary file beside it.
TEST(CsvFileWriterTest, WritesTheBytesAndReplacesThePreviousFile)
{
    const fs::path dir = makeTempDir("csvw");
    const fs::path target = dir / "D2023.csv";
    writeText(target, "old\r\n");
    std::string error;
    ASSERT_TRUE(writeCsvFile(target, [](std::ostream& out) {
        out << "a,\"b\"\r\n";
        return true;
    }, &error)) << error;
    EXPECT_EQ(readFile(target.string()), "a,\"b\"\r\n");
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"D2023.csv"});
    fs::remove_all(dir);
}

// csvOutputPath is expected to join the name onto Output/csv under the test home, and to have
// created that folder already.
TEST(CsvFileWriterTest, CsvFilesGoToTheCsvFolderOfTheOutputFolder)
{
    const fs::path p = csvOutputPath("R2023.csv");
    EXPECT_EQ(p, fs::path(testHome()) / "Output" / "csv" / "R2023.csv");
    EXPECT_TRUE(fs::is_directory(p.parent_path()));
}

// Each case sets up one way for writeCsvFile to fail: a stream that goes bad mid-write, a callback
// that returns false, a directory where the file should go, or a folder without write permission.
TEST(CsvFileWriterTest, EveryFailureKeepsThePreviousFileAndLeavesNoPartialFile)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir, const fs::path& target)> prepare;
        std::function<bool(std::ostream&)> write;
        bool needsNonRoot;
    };
    const auto halfThenFail = [](std::ostream& out) {
        out << "1,2,3\r\n4,";
        // Once badbit is set, the next insertion is ignored while the callback still returns true.
        // The case expects a failure anyway, so the stream's state counts, not only the callback's
        // result.
        out.setstate(std::ios::badbit);  // the disk fails midway
        out << "5,6\r\n";
        return true;
    };
    const auto good = [](std::ostream& out) {
        out << "new\r\n";
        return true;
    };
    const Case cases[] = {
        {"a write that fails midway", [](const fs::path&, const fs::path&) {}, halfThenFail, false},
        {"the writer gives up", [](const fs::path&, const fs::path&) {},
         [](std::ostream& out) {
             out << "partial";
             return false;
         },
         false},
        {"a directory in the target's place",
         [](const fs::path&, const fs::path& target) {
             fs::remove(target);
             fs::create_directory(target);
         },
         good, false},
        {"a read-only folder",
         [](const fs::path& dir, const fs::path&) {
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
         },
         good, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Skipping under root keeps the read-only case from failing for a user to whom permissions
        // do not apply.
        if (c.needsNonRoot && geteuid() == 0) continue;  // root writes into read-only folders
        const fs::path dir = makeTempDir("csvw");
        const fs::path target = dir / "D.csv";
        writeText(target, "old\r\n");
        c.prepare(dir, target);
        // The listing is taken after prepare, so the directory placed at the target in the third
        // case is part of the expected state.
        const auto before = filesIn(dir);
        std::string error;
        EXPECT_FALSE(writeCsvFile(target, c.write, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(filesIn(dir), before);
        // In the directory case the target is not a regular file, so only the other cases compare
        // its contents with the old text.
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(readFile(target.string()), "old\r\n");
        }
        // Write permission is restored before remove_all, which could not delete the entries of
        // the read-only folder otherwise.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
}

TEST(CsvFileWriterTest, AFileThatCannotBeCreatedIsAFailure)
{
    // A regular file where the folder should be: the open fails, for root too.
    const fs::path dir = makeTempDir("csvw");
    writeText(dir / "csv", "a file");
    std::string error;
    // The target's parent, csv, is a regular file, so creating anything inside it fails whatever
    // the user's rights; the existing file must stay unchanged.
    EXPECT_FALSE(writeCsvFile(dir / "csv" / "D.csv", [](std::ostream& out) {
        out << "new\r\n";
        return true;
    }, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"csv"});
    EXPECT_EQ(readFile((dir / "csv").string()), "a file");
    fs::remove_all(dir);
}

TEST(CsvFileWriterTest, AnExceptionFromTheWriterRemovesTheTemporaryFile)
{
    const fs::path dir = makeTempDir("csvw");
    const fs::path target = dir / "D.csv";
    // The callback's exception leaves writeCsvFile unchanged. Neither a temporary file nor the
    // target may remain afterwards.
    EXPECT_THROW(writeCsvFile(target, [](std::ostream& out) -> bool {
        out << "x";
        throw std::runtime_error("database gone");
    }), std::runtime_error);
    EXPECT_TRUE(filesIn(dir).empty());
    fs::remove_all(dir);
}

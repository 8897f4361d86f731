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

class ScanJVDataFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("file_content_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    void write(const char* name, const std::string& bytes) { std::ofstream(folder / name, std::ios::binary) << bytes; }
    fs::path folder;
};

// What a file holds is told from its bytes, read in pieces: NUL bytes past
// the first piece, and a byte that is not NUL far into the file, count;
// a gigabyte of NUL bytes is read without growing the process. What is no
// file is refused at once.
TEST_F(ScanJVDataFile, TellsEmptyNulBytesOnlyOrOtherWithoutHoldingTheFile)
{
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
        long long records;
        FileReadFault fault;
    };
    const Case cases[] = {
        {"empty", true, FileContent::Empty, 0, {}},
        {"nul", true, FileContent::NulBytesOnly, 0, {}},
        {"nul-pieces", true, FileContent::NulBytesOnly, 0, {}},
        {"late-byte", true, FileContent::Other, 0, {}},
        {"text", true, FileContent::Other, 1, {}},
        {"link", true, FileContent::Other, 1, {}},
        {"gigabyte", true, FileContent::NulBytesOnly, 0, {}},
        {"pipe", false, FileContent::Empty, 0, {0, NotAFile::Pipe}},
        {"absent", false, FileContent::Empty, 0, {ENOENT, NotAFile::None}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long before = maxResidentKB();
        JVFileScan scan;
        FileReadFault fault;
        EXPECT_EQ(scanJVDataFile((folder / c.name).string(), scan, fault), c.scanned);
        if (c.scanned) {
            EXPECT_EQ(scan.content(), c.content);
            EXPECT_EQ(scan.records, c.records);
        }
        EXPECT_EQ(fault.error, c.fault.error);
        EXPECT_EQ(fault.kind, c.fault.kind);
        EXPECT_LT(maxResidentKB() - before, 64 * 1024);
    }
}

// Beside its records, a file's bytes that are no record are told where they
// lie: after how many records, how many bytes, of what (NUL bytes, blank
// lines, a byte-order mark, other bytes and the NUL bytes among them), and
// whether they run to the file's end. Lines of no record that touch are one
// stretch; the first few stretches are kept, all are counted.
TEST_F(ScanJVDataFile, TellsTheRecordsAndWhereTheBytesThatAreNoRecordLie)
{
    const std::string ra = "RA7" + std::string(100, 'x') + "\r\n";  // 105 bytes
    std::string three;
    for (int i = 0; i < 3; ++i) three += ra;
    const std::string zeroed = std::string(300 * 1024, '\0');
    // A block zeroed in place: the rest of the record it began in, then
    // records, then the start of one after it (up to its line end) are gone.
    const std::string block = "RA7xx" + zeroed + "xxx\r\n";
    const std::string bom = "\xEF\xBB\xBF";
    struct Stretch {
        long long recordsBefore, bytes, nulBytes, lineEndBytes;
        bool bom, toTheEnd;
    };
    struct Case {
        const char* name;
        std::string bytes;
        long long records;
        long long count;
        std::vector<Stretch> stretches;
    };
    const Case cases[] = {
        {"whole", three, 3, 0, {}},
        {"NUL bytes after the records", three + std::string(5000, '\0'), 3, 1, {{3, 5000, 5000, 0, false, true}}},
        {"a long NUL tail", three + zeroed, 3, 1, {{3, 300 * 1024, 300 * 1024, 0, false, true}}},
        {"a block zeroed inside", three + block + three, 6, 1,
         {{3, static_cast<long long>(block.size()), 300 * 1024, 2, false, false}}},
        {"a short NUL run inside a line", three + "RA7" + std::string(3, '\0') + "xx\r\n" + ra, 4, 1, {{3, 10, 3, 2, false, false}}},
        {"blank lines first", "\r\n\r\n" + three, 3, 1, {{0, 4, 0, 4, false, false}}},
        {"a byte-order mark", bom + three, 3, 1, {{0, 3, 0, 0, true, false}}},
        {"NUL bytes first", std::string(7, '\0') + three, 2, 1,
         {{0, static_cast<long long>(7 + ra.size()), 7, 2, false, false}}},
        {"garbage without a line end at the end", three + "<html>", 3, 1, {{3, 6, 0, 0, false, true}}},
        {"four stretches", "\r\n" + ra + "\r\n" + ra + "\r\n" + ra + "\r\n" + ra, 4, 4,
         {{0, 2, 0, 2, false, false}, {1, 2, 0, 2, false, false}, {2, 2, 0, 2, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("f", c.bytes);
        JVFileScan scan;
        FileReadFault fault;
        ASSERT_TRUE(scanJVDataFile((folder / "f").string(), scan, fault));
        EXPECT_EQ(scan.size, static_cast<long long>(c.bytes.size()));
        EXPECT_EQ(scan.records, c.records);
        EXPECT_EQ(scan.stretchCount, c.count);
        ASSERT_EQ(scan.stretches.size(), c.stretches.size());
        long long offset = -1;
        for (size_t i = 0; i < c.stretches.size(); ++i) {
            SCOPED_TRACE(i);
            const JVByteStretch& got = scan.stretches[i];
            const Stretch& want = c.stretches[i];
            EXPECT_EQ(got.recordsBefore, want.recordsBefore);
            EXPECT_EQ(got.bytes, want.bytes);
            EXPECT_EQ(got.nulBytes, want.nulBytes);
            EXPECT_EQ(got.lineEndBytes, want.lineEndBytes);
            EXPECT_EQ(got.byteOrderMark, want.bom);
            EXPECT_EQ(got.toTheEnd, want.toTheEnd);
            EXPECT_GT(got.offset, offset);
            // Every record of these files is `ra`: the one before tells how many a stretch took the place of.
            EXPECT_EQ(got.recordBytesBefore, want.recordsBefore > 0 ? static_cast<long long>(ra.size()) : 0);
            offset = got.offset;
        }
        if (!c.stretches.empty()) {
            EXPECT_EQ(scan.stretches.front().offset,
                      c.stretches.front().recordsBefore * static_cast<long long>(ra.size()));
        }
    }
}

}  // namespace

#include "lha_member.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <lhasa.h>

namespace fs = std::filesystem;

namespace {

// liblhasa makes its stream and its reader with calloc, and gives nothing
// back when no memory can be had. These stand before its own functions and
// fail the next call when asked to.
bool streamFails = false, readerFails = false;

template <typename F>
F following(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" LHAInputStream* lha_input_stream_from_FILE(FILE* file)
{
    static const auto lhasa = following<LHAInputStream* (*)(FILE*)>("lha_input_stream_from_FILE");
    return std::exchange(streamFails, false) ? nullptr : lhasa(file);
}

extern "C" LHAReader* lha_reader_new(LHAInputStream* stream)
{
    static const auto lhasa = following<LHAReader* (*)(LHAInputStream*)>("lha_reader_new");
    return std::exchange(readerFails, false) ? nullptr : lhasa(stream);
}

namespace {

const fs::path kFixtures = fs::path(KT_PLATFORM_FIXTURES) / "lha";

std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Far more than any member of the fixtures.
constexpr size_t kNoLimit = 1 << 20;

struct LhaCase {
    const char* archive;
    const char* member;
    LhaStatus status;
    size_t maxLength = kNoLimit;
};

void PrintTo(const LhaCase& c, std::ostream* os) { *os << c.archive << " / " << c.member; }

class LhaMemberCases : public ::testing::TestWithParam<LhaCase> {};

TEST_P(LhaMemberCases, ReadsTheMemberOrSaysWhyNot)
{
    const LhaCase& c = GetParam();
    const LhaMember got = readLhaMember(kFixtures / c.archive, c.member, c.maxLength);
    EXPECT_EQ(got.status, c.status) << got.detail;
    if (c.status == LhaStatus::Ok) {
        EXPECT_EQ(got.data, fileBytes(kFixtures / "member.txt"));
        EXPECT_TRUE(got.detail.empty());
    } else {
        EXPECT_TRUE(got.data.empty());
        EXPECT_FALSE(got.detail.empty());
    }
    if (c.status == LhaStatus::TooLarge) {
        EXPECT_EQ(got.length, 7000u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, LhaMemberCases,
    ::testing::Values(
        // -lh5- at each header level; the member first, second, under a folder.
        LhaCase{"level0.lzh", "vux_com1.vx3", LhaStatus::Ok},
        LhaCase{"level1.lzh", "vux_com1.vx3", LhaStatus::Ok},
        // Stored as sub/VUX_COM1.VX3: the folder is ignored, the case too.
        LhaCase{"level2.lzh", "vux_com1.vx3", LhaStatus::Ok},
        LhaCase{"level0.lzh", "Vux_Com1.VX3", LhaStatus::Ok},
        // liblhasa hands out the damaged bytes without complaint.
        LhaCase{"flipped.lzh", "vux_com1.vx3", LhaStatus::BadCrc},
        LhaCase{"truncated.lzh", "vux_com1.vx3", LhaStatus::BadLength},
        LhaCase{"no_member.lzh", "vux_com1.vx3", LhaStatus::MemberMissing},
        LhaCase{"level2.lzh", "sub/vux_com1.vx3", LhaStatus::MemberMissing},
        LhaCase{"level0.lzh", "vux_com1.vx", LhaStatus::MemberMissing},
        LhaCase{"garbage.lzh", "vux_com1.vx3", LhaStatus::NotAnArchive},
        LhaCase{"member.txt", "vux_com1.vx3", LhaStatus::NotAnArchive},
        LhaCase{"absent.lzh", "vux_com1.vx3", LhaStatus::CannotOpen},
        LhaCase{".", "vux_com1.vx3", LhaStatus::CannotOpen},
        // The member of 7000 bytes at a limit of exactly its length, and one byte below.
        LhaCase{"level1.lzh", "vux_com1.vx3", LhaStatus::Ok, 7000},
        LhaCase{"level1.lzh", "vux_com1.vx3", LhaStatus::TooLarge, 6999},
        LhaCase{"level2.lzh", "vux_com1.vx3", LhaStatus::TooLarge, 100}));

// Every cut of a good archive before its end mark fails cleanly: never a crash, never a read past
// the end (the sanitizer run watches), never the bytes of a half member.
TEST(LhaMember, EveryTruncationOfAnArchiveFails)
{
    const std::string whole = fileBytes(kFixtures / "level1.lzh");
    const fs::path cut = fs::temp_directory_path() / ("lha_cut_" + std::to_string(::getpid()) + ".lzh");
    for (size_t size = 0; size + 1 < whole.size(); ++size) {
        std::ofstream(cut, std::ios::binary | std::ios::trunc).write(whole.data(), static_cast<std::streamsize>(size));
        const LhaMember got = readLhaMember(cut, "vux_com1.vx3", kNoLimit);
        EXPECT_NE(got.status, LhaStatus::Ok) << "cut at " << size;
        EXPECT_TRUE(got.data.empty()) << "cut at " << size;
    }
    fs::remove(cut);
}

// An archive name that is a named pipe or a device is refused unopened and
// says what it is: its open would wait for a writer, its reading might
// never end. A pipe that was waited on is let go before the test ends.
TEST(LhaMember, AnArchiveThatIsNoFileIsRefusedWithoutWaiting)
{
    const fs::path folder = fs::temp_directory_path() / ("lha_nofile_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path pipe = folder / "vx3_lb000001.lzh", device = folder / "vx3_lb000002.lzh";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("/dev/null", device);
    struct Case {
        fs::path archive;
        NotAFile kind;
    };
    for (const Case& c : {Case{pipe, NotAFile::Pipe}, Case{device, NotAFile::Device}, Case{folder, NotAFile::Folder}}) {
        auto reading = std::async(std::launch::async, [&] { return readLhaMember(c.archive, "vux_com1.vx3", kNoLimit); });
        // Far beyond what a refusal takes: the bound only turns a hang into a failure.
        const bool waited = reading.wait_for(std::chrono::seconds(60)) != std::future_status::ready;
        EXPECT_FALSE(waited) << c.archive;
        while (reading.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
        const LhaMember got = reading.get();
        EXPECT_EQ(got.status, LhaStatus::CannotOpen) << c.archive;
        EXPECT_EQ(got.fault.kind, c.kind) << c.archive;
    }
    fs::remove_all(folder);
}

// An archive whose stream or reader cannot be made, for want of memory,
// says so, rather than an error without a number.
TEST(LhaMember, NoMemoryForTheStreamOrTheReaderIsTheReason)
{
    for (bool* fails : {&streamFails, &readerFails}) {
        *fails = true;
        const LhaMember got = readLhaMember(kFixtures / "level1.lzh", "vux_com1.vx3", kNoLimit);
        EXPECT_FALSE(*fails);
        EXPECT_EQ(got.status, LhaStatus::CannotOpen);
        EXPECT_EQ(fileReadFaultText(got.fault), "メモリが足りません");
    }
    EXPECT_EQ(readLhaMember(kFixtures / "level1.lzh", "vux_com1.vx3", kNoLimit).status, LhaStatus::Ok);
}

TEST(LhaMember, Crc16MatchesTheKnownCheckValue)
{
    // CRC-16/ARC of "123456789".
    EXPECT_EQ(lhaCrc16("123456789", 9), 0xBB3D);
}

}  // namespace

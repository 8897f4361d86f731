/*
 * Pulls one named member out of an LHA archive into memory using lhasa, and checks its length and
 * CRC against the member's header. The FILE, stream and reader are owned by unique_ptrs so that
 * every early return frees them. Each failure comes back as an LhaMember with a status, a readable
 * detail naming the archive, and the header's length where one was seen.
 */
#include "lha_member.h"

#include "ascii_case.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>

#include <unistd.h>

#include <lhasa.h>

namespace {

// A failed member carries empty data, so callers must check status before using data.
LhaMember failure(LhaStatus status, std::string detail, uint64_t length = 0, FileReadFault fault = {})
{
    return LhaMember{status, {}, std::move(detail), length, fault};
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
struct StreamFree {
    void operator()(LHAInputStream* s) const { lha_input_stream_free(s); }
};
struct ReaderFree {
    void operator()(LHAReader* r) const { lha_reader_free(r); }
};

const std::array<unsigned short, 256>& crcTable()
{
    static const std::array<unsigned short, 256> table = [] {
        std::array<unsigned short, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            unsigned c = i;
            // A right-shifting, table-driven CRC-16, computed once per process, as the member
            // headers' crc field is checked against it.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
            t[i] = static_cast<unsigned short>(c);
        }
        return t;
    }();
    return table;
}

}  // namespace

// crc carries the running value, so a member can be checked chunk by chunk starting from 0.
unsigned short lhaCrc16(const void* data, size_t size, unsigned short crc)
{
    const auto& table = crcTable();
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) crc = static_cast<unsigned short>((crc >> 8) ^ table[(crc ^ p[i]) & 0xFF]);
    return crc;
}

LhaMember readLhaMember(const std::filesystem::path& archive, std::string_view name, size_t maxLength)
{
    const std::string where = archive.string();
    FileReadFault fault;
    const int fd = openRegularFile(where, fault);
    if (fd < 0)
        return failure(LhaStatus::CannotOpen,
                       "cannot open " + where + " (no regular file, or error " + std::to_string(fault.error) + ")", 0,
                       fault);
    std::unique_ptr<FILE, FileCloser> file(::fdopen(fd, "rb"));
    // fdopen did not take the descriptor, so it must be closed here or it leaks.
    if (!file) {
        const int error = errno;
        ::close(fd);
        return failure(LhaStatus::CannotOpen, "cannot open " + where, 0, {error, NotAFile::None});
    }
    // The stream does not close the FILE; the closer above does. Neither it
    // nor the reader fails but for memory that cannot be had.
    std::unique_ptr<LHAInputStream, StreamFree> stream(lha_input_stream_from_FILE(file.get()));
    const FileReadFault noMemory{ENOMEM, NotAFile::None};
    if (!stream) return failure(LhaStatus::CannotOpen, "no memory for a stream of " + where, 0, noMemory);
    std::unique_ptr<LHAReader, ReaderFree> reader(lha_reader_new(stream.get()));
    if (!reader) return failure(LhaStatus::CannotOpen, "no memory for a reader of " + where, 0, noMemory);
    lha_reader_set_dir_policy(reader.get(), LHA_READER_DIR_PLAIN);

    bool anyHeader = false;
    while (LHAFileHeader* header = lha_reader_next_file(reader.get())) {
        anyHeader = true;
        // Entries with no name and symbolic links are never returned, even when their name
        // matches.
        if (header->filename == nullptr || header->symlink_target != nullptr) continue;
        if (!equalsIgnoringAsciiCase(header->filename, name)) continue;

        const size_t expected = header->length;
        // Checked before anything is allocated: a header claiming 2 MB against a 1 MB limit
        // returns TooLarge without reading.
        if (expected > maxLength)
            return failure(LhaStatus::TooLarge, std::string(header->filename) + " in " + where + ": " +
                                                    std::to_string(expected) + " bytes, more than " +
                                                    std::to_string(maxLength), expected);
        LhaMember member{LhaStatus::Ok, {}, {}, expected, {}};
        // One byte beyond expected is reserved, so the overrun probe below never reallocates.
        member.data.reserve(expected + 1);
        std::array<char, 64 * 1024> chunk;
        unsigned short crc = 0;
        // Never more than one byte beyond what the header promises: a damaged
        // stream cannot make the buffer grow past it.
        while (member.data.size() <= expected) {
            // With expected = 100, the first request is 101. If 101 bytes arrive, the member is
            // too long; if 100 arrive, the loop asks for 1 more and stops when 0 comes back.
            const size_t want = std::min(chunk.size(), expected + 1 - member.data.size());
            const size_t n = lha_reader_read(reader.get(), chunk.data(), want);
            if (n == 0) break;
            crc = lhaCrc16(chunk.data(), n, crc);
            member.data.append(chunk.data(), n);
        }
        if (member.data.size() != expected)
            return failure(LhaStatus::BadLength, std::string(header->filename) + " in " + where + ": " +
                                                     std::to_string(member.data.size()) + " bytes instead of " +
                                                     std::to_string(expected), expected);
        if (crc != header->crc)
            return failure(LhaStatus::BadCrc, std::string(header->filename) + " in " + where + ": CRC mismatch", expected);
        return member;
    }
    // Only when not even one header could be read; an archive whose headers break after valid ones
    // reports MemberMissing instead.
    if (!anyHeader) return failure(LhaStatus::NotAnArchive, where + " is no LHA archive or is damaged");
    return failure(LhaStatus::MemberMissing, std::string(name) + " is not in " + where);
}

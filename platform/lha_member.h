// One member of an LHA archive, decompressed into memory and checked.
#pragma once

#include "file_fault.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

enum class LhaStatus {
    Ok,
    CannotOpen,     // the archive cannot be opened for reading, or is no file (see `fault`)
    NotAnArchive,   // no member header could be read at all
    MemberMissing,  // no member of that name
    BadLength,      // fewer or more bytes than the header promises (truncated, damaged)
    BadCrc,         // the bytes do not match the header's CRC-16
    TooLarge,       // the header promises more bytes than the caller takes
};

struct LhaMember {
    LhaStatus status = LhaStatus::CannotOpen;
    std::string data;    // the member's bytes; empty unless status is Ok
    std::string detail;  // what went wrong, in English, for logs
    uint64_t length = 0; // the length the header promises, when one was found
    FileReadFault fault; // why the archive could not be opened (CannotOpen)
};

// Finds the first member whose file name equals `name` without regard to
// (ASCII) case; the folder part stored in the archive plays no role and no
// file is written. The length and the CRC-16 of the header are checked here,
// since liblhasa checks neither. A member whose header promises more than
// `maxLength` bytes is refused before any of it is read, so that memory
// stays bounded whatever an archive declares or holds. A named pipe or a
// device of the archive's name is refused without waiting on it.
LhaMember readLhaMember(const std::filesystem::path& archive, std::string_view name, size_t maxLength);

// CRC-16 as LHA computes it (polynomial 0xA001, reflected, start 0).
unsigned short lhaCrc16(const void* data, size_t size, unsigned short crc = 0);

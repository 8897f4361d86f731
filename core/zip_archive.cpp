/*
 * Reads ZIP archives through minizip's unzip API. The constructor opens the archive and the
 * destructor closes it. forEach walks the central directory, fills current_ with each file entry's
 * name and uncompressed size and passes it to the visitor. readCurrent and streamCurrent, called
 * from inside that visitor, read the entry current_ describes. Damaged directories, read errors
 * and size mismatches throw ZipError with a stage and the library's code.
 */
#include "zip_archive.h"

#include <unzip.h>

#include <vector>

ZipReader::ZipReader(const std::string& path)
{
    zip_ = unzOpen64(path.c_str());
    if (!zip_) throw ZipError("Cannot open the archive " + path);
}

ZipReader::~ZipReader() { unzClose(zip_); }

void ZipReader::forEach(const std::function<bool(const Entry&)>& visit)
{
    int r = unzGoToFirstFile(zip_);
    if (r == UNZ_END_OF_LIST_OF_FILE) return;
    while (r == UNZ_OK) {
        unz_file_info64 info;
        char name[1024];
        r = unzGetCurrentFileInfo64(zip_, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        if (r != UNZ_OK) throw ZipError("Damaged archive directory", ZipError::Archive, r);
        current_.name = name;
        current_.size = info.uncompressed_size;
        // A folder entry ("zip -r" writes them) holds nothing to read.
        const bool folder = !current_.name.empty() && current_.name.back() == '/';
        if (!folder && !visit(current_)) return;
        r = unzGoToNextFile(zip_);
    }
    // Only the end-of-list result is a normal finish; any other result from unzGoToNextFile means
    // the directory could not be walked.
    if (r != UNZ_END_OF_LIST_OF_FILE) throw ZipError("Damaged archive directory", ZipError::Archive, r);
}

void ZipReader::streamCurrent(size_t chunkSize, const std::function<bool(const char*, size_t)>& sink)
{
    int r = unzOpenCurrentFile(zip_);
    if (r != UNZ_OK) throw ZipError("Cannot open the entry " + current_.name, ZipError::EntryOpen, r);
    std::vector<char> buf(chunkSize);
    uint64_t total = 0;
    for (;;) {
        // unzReadCurrentFile takes an unsigned count and returns an int, so each request is capped
        // at 1 GiB to keep the returned count representable.
        const unsigned ask = static_cast<unsigned>(std::min<size_t>(chunkSize, 1u << 30));
        const int got = unzReadCurrentFile(zip_, buf.data(), ask);
        if (got < 0) {
            unzCloseCurrentFile(zip_);
            throw ZipError("Cannot read the entry " + current_.name, ZipError::EntryRead, got);
        }
        if (got == 0) break;
        total += static_cast<uint64_t>(got);
        // A sink that stops early ends the read without the CRC and length checks below.
        if (!sink(buf.data(), static_cast<size_t>(got))) {
            unzCloseCurrentFile(zip_);
            return;
        }
    }
    // A CRC mismatch shows here.
    r = unzCloseCurrentFile(zip_);
    if (r != UNZ_OK) throw ZipError("Damaged entry " + current_.name, ZipError::EntryRead, r);
    // Catches data that ended before the size the directory records, e.g. 100 bytes read for an
    // entry listed as 120.
    if (total != current_.size) throw ZipError("Short entry " + current_.name, ZipError::EntryRead, -1);
}

std::string ZipReader::readCurrent(uint64_t maxSize)
{
    // The recorded size is checked before anything is reserved. The sink repeats the check against
    // the bytes actually read, in case the data runs past that size.
    if (current_.size > maxSize) throw ZipError("Entry too large: " + current_.name);
    std::string out;
    out.reserve(static_cast<size_t>(current_.size));
    streamCurrent(1 << 16, [&](const char* p, size_t n) {
        if (out.size() + n > maxSize) throw ZipError("Entry too large: " + current_.name);
        out.append(p, n);
        return true;
    });
    return out;
}

// Reading ZIP archives (the SQL resource archive, the zipped JV database,
// index input archives).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class ZipError : public std::runtime_error {
public:
    enum Stage { Archive, EntryOpen, EntryRead };
    ZipError(const std::string& what, Stage stage = Archive, int code = 0)
        : std::runtime_error(what), stage_(stage), code_(code) {}
    Stage stage() const { return stage_; }
    // The library's result code where there is one (negative zlib/minizip codes).
    int code() const { return code_; }

private:
    Stage stage_;
    int code_;
};

class ZipReader {
public:
    struct Entry {
        std::string name;  // raw bytes as stored
        uint64_t size = 0;  // uncompressed
    };

    // Throws ZipError when the file is missing or not a ZIP archive.
    explicit ZipReader(const std::string& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Visits the file entries in archive order (folder entries are passed
    // over); returning false stops.
    void forEach(const std::function<bool(const Entry&)>& visit);
    // Reads the current entry (inside forEach) whole; throws above maxSize,
    // on damaged data and on a short read.
    std::string readCurrent(uint64_t maxSize);
    // Streams the current entry in chunks of at most chunkSize bytes; the
    // sink returns false to stop. Throws ZipError on damaged data.
    void streamCurrent(size_t chunkSize, const std::function<bool(const char*, size_t)>& sink);

private:
    void* zip_;
    Entry current_;
};

// A JV data file read a piece at a time, record by record: what a reader
// holds does not grow with the size of the file.
//
// A whole data file is records, one a line, each starting with its record
// type and ending in a line end, none holding a NUL byte. Whatever else
// stands in a file (NUL bytes a copy cut short left after the records, a
// block zeroed in place, blank lines, a byte-order mark, bytes of no record)
// is no part of the data: the reader answers it as such, with where it lies,
// never as a record and never passed over unseen.
#pragma once

#include "jvlink.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <sys/stat.h>

// Whether `bytes` start with a record type: a capital letter, then a
// capital letter or a digit.
bool startsWithJVRecordType(std::string_view bytes);
// Whether `line` (line end included) can be a record: it starts with a
// record type, holds no NUL byte and is no longer than any record.
bool isJVRecordLine(std::string_view line);

// Bytes of a data file that are no record.
struct JVByteStretch {
    long long offset = 0;  // in the file
    long long bytes = 0;
    long long nulBytes = 0;
    long long lineEndBytes = 0;  // CR and LF
    long long recordsBefore = 0;
    long long recordBytesBefore = 0;  // the length of the record just before, 0 when none
    bool byteOrderMark = false;  // the three bytes of a UTF-8 byte-order mark at the file's start
    bool toTheEnd = false;       // up to the file's end without a line end
    bool onlyNulBytes() const { return nulBytes == bytes; }
    bool onlyLineEnds() const { return lineEndBytes == bytes; }
};

class JVFileReader {
public:
    // Room for the longest record and a read of a good size after it.
    static constexpr size_t kPiece = 1u << 20;
    static_assert(kPiece - kJVRecordLimit >= (256u << 10));

    enum Answer : int { ReadFailed = -1, End = 0, Record = 1, NotARecord = 2 };

    JVFileReader() = default;
    JVFileReader(const JVFileReader&) = delete;
    JVFileReader& operator=(const JVFileReader&) = delete;
    ~JVFileReader() { close(); }

    // What is no file (a pipe, a device) is refused without an open that
    // waits. False with what went wrong in `failure`; a link to nothing says
    // where it points.
    bool open(const std::filesystem::path& path, JVReadFailure& failure);
    void close();
    // Record: the next record, line end included, in `record`. NotARecord:
    // the next bytes that are no record, in `stretch` (a line, or a run too
    // long for one up to its line end); the reading goes on after them.
    // End at the file's end; ReadFailed with the errno in `error`.
    int next(std::string& record, int& error, JVByteStretch& stretch);
    long long size() const { return size_; }
    long long bytesRead() const { return read_; }
    size_t held() const { return buf_ ? kPiece : 0; }
    // The file's inode and change time when it was opened (see JVFileEntry::version).
    long long version() const { return version_; }

private:
    bool fill(int& error);
    long long offsetOf(size_t pos) const { return read_ - static_cast<long long>(end_ - pos); }
    void count(size_t from, size_t to, JVByteStretch& stretch) const;

    int fd_ = -1;
    std::unique_ptr<char[]> buf_;  // kept from file to file
    size_t begin_ = 0;             // unanswered bytes: [begin_, end_)
    size_t end_ = 0;
    size_t scanned_ = 0;  // no line end in [begin_, scanned_)
    long long size_ = 0;  // at the open; what is added later is not read
    long long read_ = 0;
    long long records_ = 0;
    long long lastRecordBytes_ = 0;
    long long version_ = 0;
    bool atStart_ = true;   // the first line is still to come
    bool passing_ = false;  // inside a run too long for a record
    JVByteStretch passed_;  // that run so far
};

// What tells one content under a file's name from another without reading
// it: its inode and its change time, which every write, and a copy put in
// its place, moves. 0 when not known.
long long jvFileVersion(const struct ::stat& st);

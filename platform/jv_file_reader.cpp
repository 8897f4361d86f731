/*
 * JVFileReader reads a file through one buffer of kPiece bytes, returning complete lines that look
 * like records and describing all other bytes as JVByteStretch values. open must succeed first;
 * next is then called until it returns End or ReadFailed. begin_, scanned_ and end_ mark, in that
 * order, the first unconsumed byte, how far LF has been searched, and the end of the buffered
 * data. fill slides the unconsumed bytes to the front before reading more. A line longer than
 * kJVRecordLimit is counted piece by piece into passed_ and is never held whole.
 */
#include "jv_file_reader.h"

#include "file_fault.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr size_t kByteOrderMarkBytes = 3;

bool upperLetter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

bool startsWithJVRecordType(std::string_view bytes)
{
    // A record type is an upper-case ASCII letter followed by an upper-case letter or a digit, for
    // example "RA" or "H1".
    return bytes.size() >= 2 && upperLetter(bytes[0]) && (upperLetter(bytes[1]) || (bytes[1] >= '0' && bytes[1] <= '9'));
}

bool isJVRecordLine(std::string_view line)
{
    // next passes each line with its LF and any CR included, so those bytes count toward
    // kJVRecordLimit.
    return line.size() <= kJVRecordLimit && startsWithJVRecordType(line)
           && std::memchr(line.data(), '\0', line.size()) == nullptr;
}

long long jvFileVersion(const struct ::stat& st)
{
    // Folded into one number; 0 stays free for "not known".
    unsigned long long v = static_cast<unsigned long long>(st.st_ino);
    // The inode and the change time are mixed into one value, so a replaced or rewritten file gets
    // a different number.
    v = v * 1000003ULL ^ static_cast<unsigned long long>(st.st_ctim.tv_sec);
    v = v * 1000003ULL ^ static_cast<unsigned long long>(st.st_ctim.tv_nsec);
    // Clearing the top bit keeps the value non-negative as a long long; a result of 0 is then
    // moved to 1.
    v &= 0x7fffffffffffffffULL;
    return v == 0 ? 1 : static_cast<long long>(v);
}

bool JVFileReader::open(const fs::path& path, JVReadFailure& failure)
{
    close();
    FileReadFault fault;
    fd_ = openRegularFile(path.string(), fault);
    if (fd_ < 0) {
        failure.error = fault.error;
        failure.kind = fault.kind;
        std::error_code ec;
        // For ENOENT on a symbolic link, the link's target is recorded, which tells a dangling
        // link apart from a missing name.
        if (fault.error == ENOENT && fs::is_symlink(fs::symlink_status(path, ec)))
            failure.linkTarget = fs::read_symlink(path, ec).string();
        return false;
    }
    struct ::stat st {};
    if (::fstat(fd_, &st) != 0) {
        failure.error = errno;
        close();
        return false;
    }
    // The size at open bounds all reading: fill never asks for bytes past it, so growth after the
    // open is not read.
    size_ = st.st_size;
    version_ = jvFileVersion(st);
    // The buffer is allocated once and kept across close and later opens.
    if (!buf_) buf_ = std::make_unique_for_overwrite<char[]>(kPiece);
    // A read that fails does so at the start, as for a file that cannot be opened.
    if (!fill(failure.error)) {
        close();
        return false;
    }
    return true;
}

void JVFileReader::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // close resets every position and counter, so the same reader can open another file.
    begin_ = end_ = scanned_ = 0;
    size_ = read_ = records_ = lastRecordBytes_ = version_ = 0;
    atStart_ = true;
    passing_ = false;
    passed_ = {};
}

bool JVFileReader::fill(int& error)
{
    if (begin_ > 0) {
        // The unconsumed tail moves to the front and every index shifts with it; for example,
        // begin_ 4000 and end_ 4096 leave 96 bytes starting at 0.
        std::memmove(buf_.get(), buf_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        scanned_ -= begin_;
        begin_ = 0;
    }
    // The read asks for the smaller of the free buffer space and the bytes left before the size
    // seen at open.
    const size_t want = static_cast<size_t>(std::min<long long>(static_cast<long long>(kPiece - end_), size_ - read_));
    for (;;) {
        const ssize_t n = ::read(fd_, buf_.get() + end_, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            return false;
        }
        // A zero read before size_ means the file shrank. Setting size_ to read_ lets next treat
        // the data as ended.
        if (n == 0) size_ = read_;  // shorter than it was at the open
        end_ += static_cast<size_t>(n);
        read_ += n;
        return true;
    }
}

void JVFileReader::count(size_t from, size_t to, JVByteStretch& stretch) const
{
    const char* p = buf_.get();
    // Every byte adds to bytes; NUL bytes and CR/LF bytes are also tallied separately.
    stretch.bytes += static_cast<long long>(to - from);
    for (size_t i = from; i < to; ++i) {
        if (p[i] == '\0') ++stretch.nulBytes;
        else if (p[i] == '\r' || p[i] == '\n') ++stretch.lineEndBytes;
    }
}

int JVFileReader::next(std::string& record, int& error, JVByteStretch& stretch)
{
    for (;;) {
        // The byte-order mark test waits until three bytes are buffered and is made only once.
        if (atStart_ && end_ - begin_ >= kByteOrderMarkBytes) {
            atStart_ = false;
            if (std::memcmp(buf_.get() + begin_, kByteOrderMark, kByteOrderMarkBytes) == 0) {
                stretch = {};
                stretch.offset = offsetOf(begin_);
                count(begin_, begin_ + kByteOrderMarkBytes, stretch);
                stretch.byteOrderMark = true;
                begin_ += kByteOrderMarkBytes;
                // scanned_ is kept at or after begin_, so the LF search never starts inside bytes
                // already consumed.
                scanned_ = std::max(scanned_, begin_);
                return NotARecord;
            }
        }
        // The search starts at scanned_, so bytes already known to hold no LF are not searched
        // again.
        if (const void* nl = std::memchr(buf_.get() + scanned_, '\n', end_ - scanned_)) {
            atStart_ = false;
            const size_t start = begin_;
            begin_ = scanned_ = static_cast<size_t>(static_cast<const char*>(nl) - buf_.get()) + 1;
            if (passing_) {
                // The line end of a run too long for a record.
                count(start, begin_, passed_);
                passing_ = false;
                stretch = passed_;
                return NotARecord;
            }
            if (!isJVRecordLine(std::string_view(buf_.get() + start, begin_ - start))) {
                stretch = {};
                stretch.offset = offsetOf(start);
                // recordsBefore and recordBytesBefore place the stretch: how many records came
                // before it, and the size of the record directly before, which is 0 when another
                // stretch came first.
                stretch.recordsBefore = records_;
                stretch.recordBytesBefore = lastRecordBytes_;
                count(start, begin_, stretch);
                lastRecordBytes_ = 0;
                return NotARecord;
            }
            record.assign(buf_.get() + start, begin_ - start);
            ++records_;
            lastRecordBytes_ = static_cast<long long>(record.size());
            return Record;
        }
        scanned_ = end_;
        // Buffered bytes beyond kJVRecordLimit with no LF cannot be a record. They are counted
        // into passed_ and the whole buffer is freed for the rest of the line.
        if (passing_ || end_ - begin_ > kJVRecordLimit) {
            // No record is this long: counted as it comes, up to its line end.
            if (!passing_) {
                passed_ = {};
                passed_.offset = offsetOf(begin_);
                passed_.recordsBefore = records_;
                passed_.recordBytesBefore = lastRecordBytes_;
                lastRecordBytes_ = 0;
                passing_ = true;
            }
            count(begin_, end_, passed_);
            begin_ = scanned_ = end_ = 0;
        }
        // Every byte up to size_ has been read, so the bytes still buffered, with no LF, end the
        // file.
        if (read_ == size_) {
            atStart_ = false;
            if (passing_) {
                passing_ = false;
                passed_.toTheEnd = true;
                stretch = passed_;
                return NotARecord;
            }
            if (begin_ == end_) return End;
            // The last bytes, without a line end.
            const size_t start = begin_;
            begin_ = scanned_ = end_;
            if (isJVRecordLine(std::string_view(buf_.get() + start, end_ - start))) {
                record.assign(buf_.get() + start, end_ - start);
                ++records_;
                lastRecordBytes_ = static_cast<long long>(record.size());
                return Record;
            }
            stretch = {};
            stretch.offset = offsetOf(start);
            stretch.recordsBefore = records_;
            stretch.recordBytesBefore = lastRecordBytes_;
            stretch.toTheEnd = true;
            count(start, end_, stretch);
            return NotARecord;
        }
        // No LF is buffered and bytes remain in the file, so more are read and the search runs
        // again.
        if (!fill(error)) return ReadFailed;
    }
}

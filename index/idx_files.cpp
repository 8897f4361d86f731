/*
 * Reads, checks, formats and writes the index data files kept in the program's DAT folder. Writes
 * go through IdxFileBatch. Each content is first staged in a temporary file beside its target and
 * flushed to disk. commit then renames the temporaries over their targets, keeping extra links to
 * the old files so that a failed rename can be undone; linkNew instead hard-links files that must
 * not exist yet. The parsers turn each file's fixed-width text into tables, while checkIdxFile
 * runs the same parsers with an Unread record to name a whole file's first fault. The formatters
 * write the layout the parsers read back, and loadSpeedIdxFiles reads all seven files at start-up.
 */
#include "idx_files.h"

#include "idx_text.h"
#include "message_service.h"
#include "dbaccess.h"
#include "folders.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using idxtext::allDigits;
using idxtext::cNumber;
using idxtext::fieldValue;
using idxtext::isDigit;
using idxtext::format;
using idxtext::isNumberField;
using idxtext::LineReader;
using idxtext::stripCR;

// ---------------------------------------------------------------- folders

std::string getDatFolder()
{
    // The DAT folder and its BACKUP subfolder are created on every call. A creation error is
    // swallowed in `ec`, so the path is returned even when the folder could not be made.
    const fs::path dat = fs::path(getProgramFolder()) / "DAT";
    std::error_code ec;
    fs::create_directories(dat / "BACKUP", ec);
    return dat.string();
}

// Goes through getDatFolder, so BACKUP has been created (or attempted) before its path is handed
// out.
std::string getDatBackupFolder() { return (fs::path(getDatFolder()) / "BACKUP").string(); }

// ---------------------------------------------------------------- reading and writing whole files

bool readWholeFile(const std::string& path, std::string& out, size_t maxBytes, FileReadFault* fault)
{
    // The fault is gathered in `why` and copied to the caller only when the read fails, so a
    // caller's FileReadFault is untouched on success.
    FileReadFault why;
    const bool ok = [&] {
        const int fd = openRegularFile(path, why);
        if (fd < 0) return false;
        struct stat st {};
        bool read = ::fstat(fd, &st) == 0;
        if (!read) why.error = errno;
        // The size is checked before anything is allocated. A file larger than maxBytes fails
        // without this code recording a read error of its own.
        if (read && static_cast<uint64_t>(st.st_size) > maxBytes) read = false;
        if (read) {
            // Exactly st_size bytes are read: a file that grows after fstat is read only up to its
            // size at that moment.
            out.assign(static_cast<size_t>(st.st_size), '\0');
            size_t done = 0;
            while (read && done < out.size()) {
                const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
                // A read interrupted by a signal is retried, not treated as a failure.
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    why.error = n < 0 ? errno : EIO;  // shorter than its size: changed while read
                    read = false;
                    break;
                }
                done += static_cast<size_t>(n);
            }
        }
        ::close(fd);
        return read;
    }();
    if (!ok && fault) *fault = why;
    return ok;
}

namespace {

// A temporary file of this process beside `target`:
// <target>.<n>-<m>.part.<pid>, a count within the process and a random number.
constexpr const char* kPartMark = ".part.";

// The atomic counter keeps names distinct between threads of one process, and each thread has its
// own generator seeded once. The random part is at most six digits (rng() % 1000000).
std::string tempNameFor(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 rng(std::random_device{}());
    return nameOfThisProcess(target + "." + std::to_string(counter++) + "-" + std::to_string(rng() % 1000000), kPartMark);
}

// Whether `base` is what tempNameFor put before the mark for `target`.
bool tempBaseOf(std::string_view base, std::string_view target)
{
    // Example: target "QelBaba.dat" and base "QelBaba.dat.12-345678" give unique "12-345678" with
    // the dash at 2, both parts digits, so true. Each part must have one to nine digits;
    // "QelBaba.dat.-5" or "QelBaba.dat.12-" give false.
    if (base.size() <= target.size() + 1 || base.substr(0, target.size()) != target || base[target.size()] != '.')
        return false;
    const std::string_view unique = base.substr(target.size() + 1);
    const size_t dash = unique.find('-');
    return dash != std::string_view::npos && dash > 0 && dash < unique.size() - 1 && dash <= 9
           && unique.size() - dash - 1 <= 9 && allDigits(unique.substr(0, dash)) && allDigits(unique.substr(dash + 1));
}

// Loops over partial writes until everything is written. On failure errno is left as write set it,
// for the caller's message.
bool writeAll(int fd, std::string_view content)
{
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// After commit staged_ is empty, so nothing happens here. After linkNew the temporaries are still
// listed and their names are removed here, leaving only the linked targets.
IdxFileBatch::~IdxFileBatch()
{
    for (const Staged& s : staged_) ::unlink(s.temp.c_str());
}

// With kind None the message ends in the text of `error`; otherwise it says the path is not a
// regular file. fault_ keeps the number, whether the source side failed, and the kind.
void IdxFileBatch::fail(std::string what, int error, bool source, NotAFile kind)
{
    error_ = std::move(what) + ": " + (kind == NotAFile::None ? std::strerror(error) : "not a regular file");
    fault_ = {error, source, kind};
}

// Stages one target: `write` fills a fresh temporary, which is then flushed and closed. On any
// failure the temporary is removed and nothing is staged.
bool IdxFileBatch::stageWith(const std::string& path, const std::function<bool(int fd)>& write)
{
    std::string temp;
    int fd = -1;
    // O_EXCL makes an existing file never be reused or truncated. Only EEXIST leads to another
    // name, at most sixteen tries; any other open error stops at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = tempNameFor(path);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        fail("Cannot create a temporary file for " + path, errno);
        return false;
    }
    // A stale fault from an earlier call is cleared before the writer runs, because the writer
    // reports its own failures through fail.
    fault_ = {};
    bool ok = write(fd);
    // The content must be on disk before a later rename can make it visible under the target's
    // name.
    if (ok && ::fsync(fd) != 0) {
        fail("Cannot write " + temp, errno);
        ok = false;
    }
    // A close error also fails the staging, but only its first failure's message is kept.
    if (::close(fd) != 0 && ok) {
        fail("Cannot write " + temp, errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Targets are committed in the order they were staged.
    staged_.push_back({temp, path});
    return true;
}

// errno from writeAll is read immediately, before anything else can change it.
bool IdxFileBatch::stage(const std::string& path, const std::string& content)
{
    return stageWith(path, [&](int fd) {
        if (writeAll(fd, content)) return true;
        fail("Cannot write a temporary file for " + path, errno);
        return false;
    });
}

// Copies `source` into a temporary for `path`. A read error is flagged as a source fault, so a
// caller can tell a bad source from a failing target.
bool IdxFileBatch::stageCopy(const std::string& path, const std::string& source)
{
    // A pipe or a device of the name is refused, never waited on.
    FileReadFault opening;
    const int in = openRegularFile(source, opening);
    if (in < 0) {
        fail("Cannot open " + source, opening.error, true, opening.kind);
        return false;
    }
    const bool ok = stageWith(path, [&](int fd) {
        // 65536-byte chunks, read until read returns 0 at end of file.
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                fail("Cannot read " + source, errno, true);
                return false;
            }
            if (n == 0) return true;
            if (!writeAll(fd, std::string_view(buffer.data(), static_cast<size_t>(n)))) {
                fail("Cannot write a temporary file for " + path, errno);
                return false;
            }
        }
    });
    ::close(in);
    return ok;
}

// Removes temporary files from processes no longer running, but only names tempBaseOf matches to
// one of `targets`. Each path is checked with symlink_status, so only regular files are removed
// and a link is never followed. Errors are swallowed, and the count tells how many went.
size_t removeLeftoverTempFiles(const std::string& folder, const std::vector<std::string>& targets)
{
    size_t removed = 0;
    const auto ofATarget = [&](std::string_view base) {
        return std::any_of(targets.begin(), targets.end(), [&](const std::string& t) { return tempBaseOf(base, t); });
    };
    for (const fs::path& left : filesOfGoneProcesses(folder, kPartMark, ofATarget)) {
        std::error_code gone;
        if (fs::is_regular_file(fs::symlink_status(left, gone)) && fs::remove(left, gone)) ++removed;
    }
    return removed;
}

// fsync on a directory makes the names created or renamed in it durable. An empty folder means the
// current directory, which is what parent_path gives for a bare file name.
bool syncFolder(const std::string& folder)
{
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    const bool ok = ::fsync(dfd) == 0;
    ::close(dfd);
    return ok;
}

namespace {

// Each folder once, in order.
void syncFolders(const std::vector<std::string>& folders)
{
    // The set drops repeated folders, so each is synced once. Sync failures are ignored.
    std::set<std::string> done;
    for (const std::string& f : folders)
        if (done.insert(f).second) syncFolder(f);
}

}  // namespace

// link fails with EEXIST when the target exists, so an existing file is never replaced. Every
// staged file is still attempted after a failure, but only the first error's message is kept.
bool IdxFileBatch::linkNew()
{
    bool ok = true;
    std::vector<std::string> folders;
    for (const Staged& s : staged_) {
        if (::link(s.temp.c_str(), s.target.c_str()) != 0) {
            if (ok) fail("Cannot create " + s.target, errno);
            ok = false;
            continue;
        }
        folders.push_back(fs::path(s.target).parent_path().string());
    }
    // The new names reach the disk before the caller goes on (to replace
    // what they keep a copy of); the batch then drops the temporary names.
    syncFolders(folders);
    return ok;
}

// Two phases. First every existing target is hard-linked under a new temporary name, and any
// failure there stops before a single rename. Then the temporaries are renamed over the targets in
// staging order.
bool IdxFileBatch::commit()
{
    // Each old file is kept under a name of its own until every new one
    // stands: after a rename that fails, the files replaced before it are
    // put back, and the batch leaves the folder as it found it.
    struct Kept {
        std::string old;  // empty: there was no file
    };
    std::vector<Kept> kept;
    std::vector<std::string> folders;
    const auto dropKept = [&] {
        for (const Kept& k : kept)
            if (!k.old.empty()) ::unlink(k.old.c_str());
    };
    for (const Staged& s : staged_) {
        folders.push_back(fs::path(s.target).parent_path().string());
        struct stat st {};
        // lstat looks at the name itself, so a symbolic link at the target is kept and replaced as
        // a link, not followed. A missing target records an empty Kept, so rolling back removes
        // the new file instead of restoring one.
        if (::lstat(s.target.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                fail("Cannot replace " + s.target, errno);
                break;
            }
            kept.push_back({});
            continue;
        }
        // Nothing is renamed over a folder.
        if (S_ISDIR(st.st_mode)) {
            fail("Cannot replace " + s.target, EISDIR);
            break;
        }
        // The old file keeps a second name; on success that name is dropped, and the replaced
        // content goes with it.
        const std::string old = tempNameFor(s.target);
        if (::link(s.target.c_str(), old.c_str()) != 0) {
            fail("Cannot keep " + s.target, errno);
            break;
        }
        kept.push_back({old});
    }
    size_t done = 0;
    // The sizes match only when every target was either kept or absent; otherwise `done` stays 0
    // and nothing is renamed.
    if (kept.size() == staged_.size()) {
        for (; done < staged_.size(); ++done) {
            if (::rename(staged_[done].temp.c_str(), staged_[done].target.c_str()) != 0) {
                fail("Cannot replace " + staged_[done].target, errno);
                break;
            }
        }
    }
    // Example with three files where the second rename fails: done is 1. Target 0 is restored from
    // kept[0], the temporaries of targets 1 and 2 are removed, and ok is false.
    const bool ok = done == staged_.size();
    if (!ok) {
        std::string left;
        for (size_t i = 0; i < done; ++i) {
            const Staged& s = staged_[i];
            // Rolls back only the targets renamed before the failure. A new file with no old one
            // is removed, and any other gets its kept file renamed back.
            const bool back = kept[i].old.empty() ? ::unlink(s.target.c_str()) == 0
                                                  : ::rename(kept[i].old.c_str(), s.target.c_str()) == 0;
            if (!back) left += (left.empty() ? "" : ", ") + s.target;
        }
        // Said only when the old ones could not all be put back.
        if (!left.empty()) error_ += "; replaced all the same: " + left;
        // Temporaries from the failed rename onward were never renamed and still exist.
        for (size_t i = done; i < staged_.size(); ++i) ::unlink(staged_[i].temp.c_str());
    }
    // Runs on success and failure alike. A kept name already renamed back no longer exists, and
    // unlinking it simply fails.
    dropKept();
    // Nothing staged remains for the destructor to unlink.
    staged_.clear();
    // The renames themselves reach the disk with the folder.
    syncFolders(folders);
    return ok;
}

namespace {

// Always returns false, so it can end an `||` chain while copying the batch's fault out.
bool failed(const IdxFileBatch& batch, FileWriteFault* fault)
{
    if (fault) *fault = batch.fault();
    return false;
}

}  // namespace

// Because `&&` short-circuits, commit runs only when staging succeeded, and the fault is copied
// only when either step failed.
bool writeFileReplacing(const std::string& path, const std::string& content, FileWriteFault* fault)
{
    IdxFileBatch batch;
    return (batch.stage(path, content) && batch.commit()) || failed(batch, fault);
}

bool copyFileReplacing(const std::string& from, const std::string& to, FileWriteFault* fault)
{
    IdxFileBatch batch;
    // stageCopy takes the target first and the source second, the reverse of this function's
    // parameters.
    return (batch.stageCopy(to, from) && batch.commit()) || failed(batch, fault);
}

bool writeNewFile(const std::string& path, const std::string& content, FileWriteFault* fault)
{
    std::error_code ec;
    // symlink_status makes a dangling link count as an existing name. The refusal reports EEXIST
    // as a target fault, not a source fault.
    if (fs::exists(fs::symlink_status(path, ec))) {
        if (fault) *fault = {EEXIST, false};
        return false;
    }
    IdxFileBatch batch;
    // A hard link never replaces its target, unlike a rename; the batch then
    // removes the temporary name.
    return (batch.stage(path, content) && batch.linkNew()) || failed(batch, fault);
}

// ---------------------------------------------------------------- parsers

namespace {

// Limits on a raw line's length, counted before its CR is stripped. A longer line is refused or
// skipped just as a malformed one is.
constexpr size_t kKijunLineLimit = 1023;
constexpr size_t kWideLineLimit = 99;   // QelBaba, QelClass, QelLevel, QelSlow
constexpr size_t kShortLineLimit = 49;  // QelKyori, QelPace

// What a reading found, for the check of a whole file: the lines the reader
// passed over or took only in part, the line that made it refuse the file,
// and the rows of a fixed table.
struct Unread {
    std::vector<IdxFileLine> skipped;  // the first kIdxSkippedNamed of them
    size_t skippedCount = 0;
    size_t refused = 0;  // the line (from 1) of a file the reader throws on
    bool missingRows = false;  // a file of fixed rows ended before its last row
    size_t extraRows = 0;      // lines beyond the rows of a fixed table
    size_t zeroed = 0;  // QelKijun.dat: the first line holding NULs that the reader does not take whole
    // Names at most kIdxSkippedNamed lines, each cut to kIdxLineKept characters, but counts every
    // skipped line.
    void skip(size_t n, std::string_view line)
    {
        if (skipped.size() < kIdxSkippedNamed)
            skipped.push_back({n, std::string(stripCR(line).substr(0, kIdxLineKept))});
        ++skippedCount;
    }
};

void noteSkipped(Unread* unread, size_t n, std::string_view line)
{
    if (unread) unread->skip(n, line);
}

void noteRefused(Unread* unread, size_t n)
{
    // Only the first refused line is kept; later calls leave it as it is.
    if (unread && unread->refused == 0) unread->refused = n;
}

bool blank(std::string_view line) { return stripCR(line).empty(); }

std::string_view upToNul(const std::string& text)
{
    // Readers other than QelKijun.dat see the text only up to its first NUL.
    const size_t nul = text.find('\0');
    return nul == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, nul);
}

// QelKijun.dat up to where only NULs follow: padding after the last line
// ends the text, as it does for the other files.
std::string_view withoutNulPadding(const std::string& text)
{
    // Example: "A\r\n\0\0" becomes "A\r\n". A text made only of NULs becomes empty.
    const size_t last = text.find_last_not_of('\0');
    return std::string_view(text).substr(0, last == std::string::npos ? 0 : last + 1);
}

// yyyymmdd -> date; false when the group is no valid calendar date.
bool groupDate(std::string_view g, IBPP::Date& out)
{
    // Example: "20190601" gives 2019-06-01, while "20190231" fails IsValid and the function
    // returns false without touching `out`.
    if (g.size() != 8 || !allDigits(g)) return false;
    const int y = cNumber(g.substr(0, 4)), m = cNumber(g.substr(4, 2)), d = cNumber(g.substr(6, 2));
    if (!IBPP::Date::IsValid(y, m, d)) return false;
    out = IBPP::Date(y, m, d);
    return true;
}

// One four-character field as "%4d" writes it: a blank and three characters
// of [ \-\d], or a value of four characters (-999 to -100, 1000 to 9999),
// which "%4d" writes without its blank.
bool slotValue(std::string_view f, int32_t& value)
{
    // Examples: "  -5" takes the blank form, and "-999" and "9999" take the full form. "12 3"
    // matches neither, so false. The value is read by cNumber from all four characters.
    if (f.size() != 4) return false;
    const bool withBlank = f[0] == ' ' && isNumberField(f.substr(1));
    const bool full = (f[0] == '-' || isDigit(f[0])) && allDigits(f.substr(1));
    if (!withBlank && !full) return false;
    value = cNumber(f);
    return true;
}

// A value for a four-character field: anything the readers cannot take
// back is written as 999, no value.
int32_t slotField(int32_t v) { return v < -999 || v > 9999 ? 999 : v; }

// Four-character fields, `fields` times: the whole line.
bool parseFieldRow(std::string_view line, int32_t* values, size_t fields)
{
    // No separators: twelve fields need a line of exactly 48 characters.
    if (line.size() != fields * 4) return false;
    for (size_t i = 0; i < fields; ++i)
        if (!slotValue(line.substr(i * 4, 4), values[i])) return false;
    return true;
}

template <size_t Rows, size_t Cols>
std::array<std::array<int32_t, Cols>, Rows> parseFixedTable(const std::string& text, const char* what, Unread* unread)
{
    // A fixed table must have exactly Rows matching lines from the top. A missing line or a bad
    // one throws IdxFileError, so a partial table is never returned. Extra lines are only counted,
    // and only when checking.
    std::array<std::array<int32_t, Cols>, Rows> table{};
    LineReader lines(upToNul(text));
    std::string_view line;
    for (size_t r = 0; r < Rows; ++r) {
        if (!lines.next(line)) {
            if (unread) unread->missingRows = true;
            throw IdxFileError(std::string(what) + ": fewer lines than rows");
        }
        if (line.size() > kWideLineLimit || !parseFieldRow(stripCR(line), table[r].data(), Cols)) {
            noteRefused(unread, r + 1);
            throw IdxFileError(std::string(what) + ": line " + std::to_string(r + 1) + " does not match");
        }
    }
    // Lines beyond the rows are ignored.
    while (unread && lines.next(line))
        if (!blank(line)) ++unread->extraRows;
    return table;
}

template <size_t Rows, size_t Cols>
std::string formatFixedTable(const std::array<std::array<int32_t, Cols>, Rows>& table)
{
    // Each row is Cols four-character fields and CRLF, so parseFixedTable reads it back.
    // Out-of-range values go out as 999.
    std::string out;
    for (const auto& row : table) {
        for (int32_t v : row) out += format("%4d", slotField(v));
        out += "\r\n";
    }
    return out;
}

}  // namespace

namespace {

// Trailing NUL padding is dropped, and every other NUL reads as the digit '0'. A header "@" plus a
// two-digit course and 8-digit dates sets the periods. Each entry line then gives one 8-character
// group per period: four for time, the rest for the last three furlongs. Malformed lines are
// skipped, but a bad date, an over-long line or a cut group throws.
void parseKijun(const std::string& text, KijunTimeTable& into, Unread* unread)
{
    const std::string_view file = withoutNulPadding(text);
    std::string data(file);
    for (char& c : data)
        if (c == '\0') c = '0';
    std::string course;
    std::vector<IBPP::Date> starts;
    bool inCourse = false;
    LineReader lines(data);
    std::string_view line;
    size_t lineNo = 0;
    // NULs read as zero digits where they stand for digits, and the line
    // still reads whole. A line they leave unreadable is a zeroed block, which
    // has taken line ends with it.
    const auto noteUnread = [&] {
        if (!unread || unread->zeroed != 0) return;
        // `data` is a same-length copy of `file`, so the line's offset into `data` finds the same
        // bytes in `file`, where the NULs are still visible.
        if (file.substr(static_cast<size_t>(line.data() - data.data()), line.size()).find('\0') != std::string_view::npos)
            unread->zeroed = lineNo;
    };
    const auto fail = [&](const std::string& why) {
        noteRefused(unread, lineNo);
        noteUnread();
        throw IdxFileError("QelKijun.dat: line " + std::to_string(lineNo) + why);
    };
    const auto skip = [&] {
        noteSkipped(unread, lineNo, line);
        noteUnread();
    };
    while (lines.next(line)) {
        ++lineNo;
        // Checked on the raw line, before the CR is stripped.
        if (line.size() > kKijunLineLimit) fail(" is too long");
        const std::string_view l = stripCR(line);
        // A header needs '@' followed only by digits. "@05" alone has no dates, which leaves the
        // single implicit 1900-01-01 period.
        if (l.size() >= 3 && l[0] == '@' && allDigits(l.substr(1))) {
            course = std::string(l.substr(1, 2));
            std::string_view dates = l.substr(3);
            starts.clear();
            // Example: "@0520190601" gives periods 1900-01-01 and 2019-06-01, while
            // "@050000000020190601" gives only 2019-06-01. A date part not a multiple of 8 long
            // ends in a short group, which groupDate rejects.
            if (dates.substr(0, 8) == "00000000")
                dates.remove_prefix(8);  // no 1900 period
            else
                starts.emplace_back(1900, 1, 1);
            for (size_t pos = 0; pos < dates.size(); pos += 8) {
                IBPP::Date d;
                if (!groupDate(dates.substr(pos, 8), d)) fail(" has an invalid date");
                starts.push_back(d);
            }
            inCourse = true;
            continue;
        }
        // An entry is a surface digit 0 or 1, a four-digit distance, a course digit 0 or 1, then
        // digits. Example: "112000" starts surface 1, distance 1200, course 0.
        const bool entry = l.size() >= 6 && (l[0] == '0' || l[0] == '1') && allDigits(l.substr(1, 4)) &&
                           (l[5] == '0' || l[5] == '1') && allDigits(l.substr(6));
        if (!entry) {
            if (!l.empty()) skip();
            continue;
        }
        const std::string_view groups = l.substr(6);
        size_t i = 0;
        bool partly = false;
        for (size_t pos = 0; pos < groups.size(); pos += 8, ++i) {
            const std::string_view g = groups.substr(pos, 8);
            // A final group of four to seven characters is still taken, with a shorter last part;
            // fewer than four throws.
            if (g.size() < 4) fail(" is cut short");
            // Entries before any header, and groups beyond the periods, have no period.
            if (!inCourse || i >= starts.size()) {
                // A line with groups that have no period is named as skipped once, however many of
                // its groups are dropped.
                if (!partly) skip();
                partly = true;
                continue;
            }
            addKijunTimeEntry(into, starts[i], course, std::string(l.substr(0, 1)), std::string(l.substr(1, 4)),
                              std::string(l.substr(5, 1)), std::string(g.substr(0, 4)), std::string(g.substr(4)));
        }
    }
}

// A line is 67 characters: a ten-digit key, turf and dirt fields, a 0/1 digit, and twelve race
// fields. The flag digit is checked but not stored, since the formatter derives it again. A bad
// line is skipped, never thrown on.
void parseBaba(const std::string& text, BabaIdxTable& into, Unread* unread)
{
    LineReader lines(upToNul(text));
    std::string_view line;
    for (size_t lineNo = 1; lines.next(line); ++lineNo) {
        const std::string_view l = stripCR(line);
        int32_t races[12];
        BabaIdxRecord r;
        if (line.size() > kWideLineLimit || l.size() != 67 || !allDigits(l.substr(0, 10)) ||
            !slotValue(l.substr(10, 4), r.siba) || !slotValue(l.substr(14, 4), r.dirt) ||
            (l[18] != '0' && l[18] != '1') || !parseFieldRow(l.substr(19), races, 12)) {
            if (!l.empty()) noteSkipped(unread, lineNo, line);
            continue;
        }
        r.key = std::string(l.substr(0, 10));
        std::copy(races, races + 12, r.race.begin());
        putBabaIdxRecord(into, r);
    }
}

// A line is a four-digit distance followed by a two- or three-digit index. Example: "120005" gives
// into[1200] = 5, and "2000100" gives into[2000] = 100. A later line for the same distance
// overwrites the earlier one.
void parseKyori(const std::string& text, KyoriIdxTable& into, Unread* unread)
{
    LineReader lines(upToNul(text));
    std::string_view line;
    for (size_t lineNo = 1; lines.next(line); ++lineNo) {
        const std::string_view l = stripCR(line);
        if (line.size() > kShortLineLimit || (l.size() != 6 && l.size() != 7) || !allDigits(l)) {
            if (!l.empty()) noteSkipped(unread, lineNo, line);
            continue;
        }
        into[cNumber(l.substr(0, 4))] = cNumber(l.substr(4));
    }
}

void parsePace(const std::string& text, StdPaceTable& into, Unread* unread)
{
    LineReader lines(upToNul(text));
    std::string_view line;
    for (size_t lineNo = 1; lines.next(line); ++lineNo) {
        const std::string_view l = stripCR(line);
        // A line is a four-digit distance and two three-character number fields, the same fields
        // formatQelPaceData writes from siba and dirt.
        if (line.size() > kShortLineLimit || l.size() != 10 || !allDigits(l.substr(0, 4)) ||
            !isNumberField(l.substr(4, 3)) || !isNumberField(l.substr(7, 3))) {
            if (!l.empty()) noteSkipped(unread, lineNo, line);
            continue;
        }
        const int32_t d = cNumber(l.substr(0, 4));
        into[d] = StdPaceRecord{d, cNumber(l.substr(4, 3)), cNumber(l.substr(7, 3))};
    }
}

}  // namespace

// With no Unread nothing is gathered. Only QelKijun.dat and the fixed tables can throw; the other
// readers skip bad lines silently.
void parseQelKijunData(const std::string& text, KijunTimeTable& into) { parseKijun(text, into, nullptr); }
void parseQelBabaData(const std::string& text, BabaIdxTable& into) { parseBaba(text, into, nullptr); }

ClassIdxTable parseQelClassData(const std::string& text) { return parseFixedTable<12, 7>(text, "QelClass.dat", nullptr); }
LevelIdxTable parseQelLevelData(const std::string& text) { return parseFixedTable<8, 6>(text, "QelLevel.dat", nullptr); }
SlowPaceTable parseQelSlowData(const std::string& text) { return parseFixedTable<2, 7>(text, "QelSlow.dat", nullptr); }

void parseQelKyoriData(const std::string& text, KyoriIdxTable& into) { parseKyori(text, into, nullptr); }
void parseQelPaceData(const std::string& text, StdPaceTable& into) { parsePace(text, into, nullptr); }

// ---------------------------------------------------------------- whole files

namespace {

enum class IdxFile { Kijun, Baba, Class, Level, Slow, Kyori, Pace, None };

// Matched without regard to case, so "QELBABA.DAT" is Baba. Any other name is None.
IdxFile idxFileKind(std::string_view name)
{
    static const std::pair<const char*, IdxFile> kinds[] = {
        {"qelkijun.dat", IdxFile::Kijun}, {"qelbaba.dat", IdxFile::Baba},   {"qelclass.dat", IdxFile::Class},
        {"qellevel.dat", IdxFile::Level}, {"qelslow.dat", IdxFile::Slow},   {"qelkyori.dat", IdxFile::Kyori},
        {"qelpace.dat", IdxFile::Pace},
    };
    const std::string lower = idxtext::asciiLower(name);
    for (const auto& [file, kind] : kinds)
        if (lower == file) return kind;
    return IdxFile::None;
}

// 0 for the files that have no fixed number of rows.
size_t fixedRows(IdxFile kind)
{
    switch (kind) {
        case IdxFile::Class: return 12;
        case IdxFile::Level: return 8;
        case IdxFile::Slow: return 2;
        default: return 0;
    }
}

// A file read into tables of its own.
struct Parsed {
    KijunTimeTable kijun;
    BabaIdxTable baba;
    KyoriIdxTable kyori;
    StdPaceTable pace;
    size_t entries = 0;  // records with a value, or the rows of a fixed table
};

// A record with time and last three furlongs both 0 holds no value; 0 is what timeGroup writes for
// a missing time.
bool hasValue(const KijunTimeRecord& r) { return r.time != 0 || r.last3f != 0; }

// Throws IdxFileError where the reader does.
Parsed parseFile(IdxFile kind, const std::string& text, Unread* unread)
{
    Parsed p;
    switch (kind) {
        case IdxFile::Kijun:
            parseKijun(text, p.kijun, unread);
            for (const auto& [course, periods] : p.kijun)
                for (const KijunTimePeriod& period : periods)
                    p.entries += static_cast<size_t>(
                        std::count_if(period.records.begin(), period.records.end(), hasValue));
            break;
        case IdxFile::Baba: parseBaba(text, p.baba, unread); p.entries = p.baba.size(); break;
        case IdxFile::Class: parseFixedTable<12, 7>(text, "QelClass.dat", unread); p.entries = 12; break;
        case IdxFile::Level: parseFixedTable<8, 6>(text, "QelLevel.dat", unread); p.entries = 8; break;
        case IdxFile::Slow: parseFixedTable<2, 7>(text, "QelSlow.dat", unread); p.entries = 2; break;
        case IdxFile::Kyori: parseKyori(text, p.kyori, unread); p.entries = p.kyori.size(); break;
        case IdxFile::Pace: parsePace(text, p.pace, unread); p.entries = p.pace.size(); break;
        case IdxFile::None: break;
    }
    return p;
}

// What the reader of the file looks at: QelKijun.dat reads NULs as "0" up to
// its padding, the others end at the first NUL.
std::string_view readerView(IdxFile kind, const std::string& text)
{
    return kind == IdxFile::Kijun ? withoutNulPadding(text) : upToNul(text);
}

// Counts lines as LineReader splits them, so a final line without an LF still counts.
size_t lineCount(std::string_view text)
{
    size_t lines = 0;
    LineReader reader(text);
    for (std::string_view line; reader.next(line);) ++lines;
    return lines;
}

// The line (from 1) holding the first byte that no writer writes (printable
// ASCII, CR and LF; NUL too where the reader takes it as "0"); 0 for none.
size_t foreignByteLine(std::string_view text, bool nul)
{
    const auto foreign = std::find_if(text.begin(), text.end(), [nul](char c) {
        const auto u = static_cast<unsigned char>(c);
        return !((u >= 0x20 && u <= 0x7e) || c == '\r' || c == '\n' || (nul && c == '\0'));
    });
    if (foreign == text.end()) return 0;
    return static_cast<size_t>(std::count(text.begin(), foreign, '\n')) + 1;
}

// The line (from 1) where a run of NUL bytes starts that more than NULs
// follow; 0 for none. The reader ends the text at its first NUL, so what
// follows would be dropped unseen: a block zeroed in the middle of a file.
size_t nulBlockLine(const std::string& text)
{
    const size_t nul = text.find('\0');
    if (nul == std::string::npos || text.find_first_not_of('\0', nul) == std::string::npos) return 0;
    return static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n')) + 1;
}

// yyyymmdd -> "2019年6月1日".
std::string dateWords(std::string_view digits)
{
    return format("%d年%d月%d日", cNumber(digits.substr(0, 4)), cNumber(digits.substr(4, 2)),
                  cNumber(digits.substr(6, 2)));
}

std::string rangeWords(const std::string& first, const std::string& last)
{
    // The same date on both sides gives a single date, not a range.
    return first == last ? first : first + "〜" + last;
}

// "1200〜2400m".
std::string distanceRange(int32_t shortest, int32_t longest)
{
    return (shortest == longest ? std::string() : format("%d〜", shortest)) + format("%dm", longest);
}

// What a file read into `p` holds.
IdxFileContent contentOf(IdxFile kind, const Parsed& p)
{
    IdxFileContent out;
    out.entries = p.entries;
    if (p.entries == 0) return out;
    switch (kind) {
        case IdxFile::Kijun: {
            // Its newest period's start, and the courses and distances that have a value.
            std::string newest = "19000101";
            std::set<std::string> courses;
            int32_t shortest = INT32_MAX, longest = INT32_MIN;
            for (const auto& [course, periods] : p.kijun)
                for (const KijunTimePeriod& period : periods)
                    for (const KijunTimeRecord& r : period.records) {
                        if (!hasValue(r)) continue;
                        courses.insert(course);
                        shortest = std::min(shortest, r.distance);
                        longest = std::max(longest, r.distance);
                        // yyyymmdd strings sort as the dates do, so the string maximum is the
                        // newest start among periods that hold a value.
                        newest = std::max(newest, format("%04d%02d%02d", period.start.Year(), period.start.Month(),
                                                         period.start.Day()));
                    }
            out.end = newest;
            out.words = format("%zu場・", courses.size()) + distanceRange(shortest, longest) +
                        format("の基準タイム%zu件", p.entries);
            // The newest start stays 19000101 when only the implicit first period holds values.
            if (newest != "19000101") {
                out.words += "(最新の期間は" + dateWords(newest) + "から)";
                out.beyondEnd = dateWords(newest) + "より後に始まる期間";
            } else {
                out.beyondEnd = "日付で区切られた期間";  // it has the first period alone
            }
            break;
        }
        case IdxFile::Baba: {
            // The range comes from the date part (the first eight characters) of the table's first
            // and last keys.
            const std::string first = p.baba.front().key.substr(0, 8), last = p.baba.back().key.substr(0, 8);
            out.end = last;
            out.words = rangeWords(dateWords(first), dateWords(last)) + format("の馬場指数%zu件", p.entries);
            out.beyondEnd = dateWords(last) + "より後の馬場指数";
            break;
        }
        case IdxFile::Kyori:
            // The key at rbegin, zero-padded to four digits, is `end`, so it compares with another
            // file's end as a string.
            out.end = format("%04d", p.kyori.rbegin()->first);
            out.words = distanceRange(p.kyori.begin()->first, p.kyori.rbegin()->first) +
                        format("の距離指数%zu件", p.entries);
            out.beyondEnd = format("%dmより長い距離の距離指数", p.kyori.rbegin()->first);
            break;
        case IdxFile::Pace:
            out.end = format("%04d", p.pace.rbegin()->first);
            out.words = distanceRange(p.pace.begin()->first, p.pace.rbegin()->first) +
                        format("のペース指数%zu件", p.entries);
            out.beyondEnd = format("%dmより長い距離のペース指数", p.pace.rbegin()->first);
            break;
        default: break;
    }
    return out;
}

}  // namespace

// Only the first fault in the order below is reported. Skipped lines and content are filled in
// only when there is no fault, and an unknown name stops before any parse.
IdxFileCheck checkIdxFile(std::string_view name, const std::string& text)
{
    IdxFileCheck out;
    const IdxFile kind = idxFileKind(name);
    if (kind == IdxFile::None) {
        out.fault = "指数ファイルの名前ではありません";
        return out;
    }
    Unread unread;
    Parsed parsed;
    // A throw is caught here so the checks below can still name the line or cause.
    bool threw = false;
    try {
        parsed = parseFile(kind, text, &unread);
    } catch (const IdxFileError&) {
        threw = true;
    }
    const std::string_view read = readerView(kind, text);
    // Lines are counted over what the reader sees, so text after a NUL, or QelKijun.dat's padding,
    // is not counted.
    const size_t lines = lineCount(read);
    const size_t rows = fixedRows(kind);
    // QelKijun.dat reads NULs as "0", so there a block shows as a line it leaves unreadable.
    const size_t nulBlock = kind == IdxFile::Kijun ? unread.zeroed : nulBlockLine(text);
    if (const size_t foreign = foreignByteLine(read, kind == IdxFile::Kijun))
        out.fault = format("%zu行目に指数ファイルでは使われない文字があります", foreign);
    else if (nulBlock != 0)
        out.fault = format("%zu行目からNULバイトで埋まった部分があり、その後ろにも続きがあります", nulBlock);
    else if (!read.empty() && read.back() != '\n')
        out.fault = format("%zu行目の途中で切れています", lines);  // every writer ends its last line
    else if (unread.refused != 0)
        out.fault = format("%zu行目を読み込めません", unread.refused);
    else if (unread.missingRows)
        out.fault = format("%zu行のうち%zu行しかありません", rows, lines);
    else if (unread.extraRows != 0)
        out.fault = format("%zu行のはずが%zu行あります", rows, rows + unread.extraRows);
    else if (threw)
        out.fault = "読み込めません";
    else if (parsed.entries == 0)
        out.fault = lines == 0 ? "中身がありません" : "読み込める行がありません";
    // With a fault, skipped and content stay empty, so a caller never sees a summary of a file it
    // must refuse.
    if (out.fault.empty()) {
        out.skipped = std::move(unread.skipped);
        out.skippedCount = unread.skippedCount;
        out.content = contentOf(kind, parsed);
    }
    return out;
}

std::string idxFileFault(std::string_view name, const std::string& text) { return checkIdxFile(name, text).fault; }

// An unknown name parses to zero entries and so an empty content; a file that throws also gives an
// empty content.
IdxFileContent idxFileContent(std::string_view name, const std::string& text)
{
    const IdxFile kind = idxFileKind(name);
    try {
        return contentOf(kind, parseFile(kind, text, nullptr));
    } catch (const IdxFileError&) {
        return {};
    }
}

bool IdxFileContent::endsBefore(const IdxFileContent& other) const
{
    // End strings compare as text. yyyymmdd dates and zero-padded four-digit distances compare as
    // their numbers do. A missing end on either side gives false.
    return !end.empty() && !other.end.empty() && end < other.end;
}

bool IdxFileContent::holdsLessThan(const IdxFileContent& other) const
{
    // Example: 10 entries against 12 gives true. With equal entries, end "20190601" against
    // "20200101" also gives true.
    return entries < other.entries || endsBefore(other);
}

// ---------------------------------------------------------------- file texts

namespace {

bool writableDate(const IBPP::Date& d)
{
    // The year must fit the four digits "%04d" writes.
    if (d.IsCleared()) return false;
    const int y = d.Year();
    return y >= 1 && y <= 9999;
}

bool writableRecord(const KijunTimeRecord& r)
{
    // Surface and course must be the single 0/1 digits and the distance four digits, the shape
    // parseKijun accepts for an entry.
    return (r.surface == 0 || r.surface == 1) && (r.course == 0 || r.course == 1) && r.distance >= 0 &&
           r.distance <= 9999;
}

std::string dateDigits(const IBPP::Date& d) { return format("%04d%02d%02d", d.Year(), d.Month(), d.Day()); }

// Minutes (one digit), seconds and tenths (three), last three furlongs (four);
// a value the group cannot hold is written as 0, no value.
std::string timeGroup(const KijunTimeRecord& r)
{
    // Example: time 1234 tenths and last3f 356 give 1234 / 600 = 2 and 1234 % 600 = 34, so "2"
    // "034" "0356". Times are kept below 6000, so the minutes fit one digit.
    const int32_t t = r.time >= 0 && r.time < 6000 ? r.time : 0;
    const int32_t l = r.last3f >= 0 && r.last3f <= 9999 ? r.last3f : 0;
    return format("%01d%03d%04d", t / 600, t % 600, l);
}

}  // namespace

// Writes one header per two-digit course, then one line per surface, distance and course, with one
// group per written period. Lines come out in the key order of the std::map.
std::string formatQelKijunData(const KijunTimeTable& table)
{
    std::string out;
    for (const auto& [place, allPeriods] : table) {
        if (place.size() != 2 || !allDigits(place)) continue;
        std::vector<const KijunTimePeriod*> periods;
        bool anyRecord = false;
        for (const KijunTimePeriod& p : allPeriods) {
            // Periods with a date that cannot be written are left out, and their records with
            // them.
            if (!writableDate(p.start)) continue;
            periods.push_back(&p);
            for (const KijunTimeRecord& r : p.records) anyRecord = anyRecord || writableRecord(r);
        }
        // A course without records reads back as no course at all.
        if (!anyRecord) continue;

        // The reader gives every course a 1900-01-01 period first; a course
        // that starts otherwise says so with an all-zero first group.
        const bool implicit1900 = periods.front()->start == IBPP::Date(1900, 1, 1);
        // periods is not empty here, because anyRecord was set only while a period was added.
        std::string header = "@" + place;
        // The all-zero group makes the reader drop its implicit 1900 period.
        if (!implicit1900) header += "00000000";
        std::map<std::string, std::string> lines;
        for (size_t i = 0; i < periods.size(); ++i) {
            // A first period starting on 1900-01-01 is not written, because the reader supplies
            // it.
            if (i > 0 || !implicit1900) header += dateDigits(periods[i]->start);
            for (const KijunTimeRecord& r : periods[i]->records) {
                if (!writableRecord(r)) continue;
                // Example: surface 1, distance 1200 and course 0 give the key "112000", which also
                // begins the line.
                const std::string key = format("%d%04d%d", r.surface, r.distance, r.course);
                auto [it, added] = lines.try_emplace(key, key);
                if (added)
                    for (size_t j = 0; j < i; ++j) it->second += "00000000";
                // Only the first record with a key in a period is written; a duplicate finds the
                // line already one group longer and is dropped.
                if (it->second.size() == 6 + 8 * i) it->second += timeGroup(r);
            }
            // A line with no record in this period is padded with an all-zero group, which
            // hasValue reads as no value.
            for (auto& [key, line] : lines)
                while (line.size() < 6 + 8 * (i + 1)) line += "00000000";
        }
        out += header + "\r\n";
        for (const auto& [key, line] : lines) out += line + "\r\n";
    }
    return out;
}

std::string formatQelBabaData(const BabaIdxTable& table)
{
    std::string out;
    // Records are written in the table's reverse order. A key that is not ten digits is left out.
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        const BabaIdxRecord& r = *it;
        if (r.key.size() != 10 || !allDigits(r.key)) continue;
        const int32_t siba = slotField(r.siba), dirt = slotField(r.dirt);
        // Each line has the 67 characters parseBaba expects. The flag digit is 1 when either day
        // value equals kBlankIdxCell after slotField.
        out += format("%s%4d%4d%d", r.key.c_str(), siba, dirt, siba == kBlankIdxCell || dirt == kBlankIdxCell ? 1 : 0);
        for (int32_t v : r.race) out += format("%4d", slotField(v));
        out += "\r\n";
    }
    return out;
}

std::string formatQelClassData(const ClassIdxTable& table) { return formatFixedTable(table); }
std::string formatQelLevelData(const LevelIdxTable& table) { return formatFixedTable(table); }
std::string formatQelSlowData(const SlowPaceTable& table) { return formatFixedTable(table); }

std::string formatQelKyoriData(const KyoriIdxTable& table)
{
    std::string out;
    for (const auto& [distance, k] : table) {
        // Distances outside four digits are left out, and an index outside 0 to 999 is written as
        // 00.
        if (distance < 0 || distance > 9999) continue;
        // k = 100 (an index of 10.0) needs a third digit; the reader takes both.
        if (k >= 0 && k <= 99)
            out += format("%04d%02d\r\n", distance, k);
        else if (k >= 100 && k <= 999)
            out += format("%04d%03d\r\n", distance, k);
        else
            out += format("%04d00\r\n", distance);
    }
    return out;
}

std::string formatQelPaceData(const StdPaceTable& table)
{
    std::string out;
    for (const auto& [distance, r] : table) {
        if (distance < 0 || distance > 9999) continue;
        // Each value goes through fieldValue and is written as a three-character field.
        out += format("%04d%3d%3d\r\n", distance, fieldValue(r.siba), fieldValue(r.dirt));
    }
    return out;
}

// ---------------------------------------------------------------- writers

namespace {
// Goes through getDatFolder, so the folder has been created (or attempted) first.
std::string datPath(const char* name) { return (fs::path(getDatFolder()) / name).string(); }
}  // namespace

// Each writer formats the table held by the current tables and replaces its file. The failure's
// reason is not passed back to the caller.
bool writeQelKijunFile() { return writeFileReplacing(datPath("QelKijun.dat"), formatQelKijunData(*currentIdxTables().kijun)); }
bool writeQelBabaFile() { return writeFileReplacing(datPath("QelBaba.dat"), formatQelBabaData(*currentIdxTables().baba)); }
bool writeQelClassFile() { return writeFileReplacing(datPath("QelClass.dat"), formatQelClassData(*currentIdxTables().classIdx)); }
bool writeQelLevelFile() { return writeFileReplacing(datPath("QelLevel.dat"), formatQelLevelData(*currentIdxTables().level)); }
bool writeQelKyoriFile() { return writeFileReplacing(datPath("QelKyori.dat"), formatQelKyoriData(*currentIdxTables().kyori)); }
bool writeQelPaceFile() { return writeFileReplacing(datPath("QelPace.dat"), formatQelPaceData(*currentIdxTables().stdPace)); }
bool writeQelSlowFile() { return writeFileReplacing(datPath("QelSlow.dat"), formatQelSlowData(*currentIdxTables().slowPace)); }

// ---------------------------------------------------------------- start-up load

bool loadSpeedIdxFiles()
{
    // One file's name, its two messages, and the parser that stores its table into an IdxTables.
    struct File {
        const char* name;
        const char* openFailure;
        const char* readFailure;
        std::function<void(const std::string&, IdxTables&)> parse;
    };
    const File files[] = {
        {"QelKijun.dat", "基準タイムファイルのオープンに失敗しました。", "基準タイムファイルの読み込みに失敗しました。",
         [](const std::string& t, IdxTables& x) {
             KijunTimeTable k;
             parseQelKijunData(t, k);
             x.kijun = std::make_shared<const KijunTimeTable>(std::move(k));
         }},
        {"QelBaba.dat", "馬場指数ファイルのオープンに失敗しました。", "馬場指数ファイルの読み込みに失敗しました。",
         [](const std::string& t, IdxTables& x) {
             BabaIdxTable b;
             parseQelBabaData(t, b);
             x.baba = std::make_shared<const BabaIdxTable>(std::move(b));
         }},
        {"QelClass.dat", "クラス指数ファイルのオープンに失敗しました。", "クラス指数ファイルの読み込みに失敗しました。",
         [](const std::string& t, IdxTables& x) { x.classIdx = std::make_shared<const ClassIdxTable>(parseQelClassData(t)); }},
        {"QelLevel.dat", "レベル指数ファイルのオープンに失敗しました。", "レベル指数ファイルの読み込みに失敗しました。",
         [](const std::string& t, IdxTables& x) { x.level = std::make_shared<const LevelIdxTable>(parseQelLevelData(t)); }},
        {"QelSlow.dat", "スローペースチェック定義ファイルのオープンに失敗しました。",
         "スローペースチェック定義ファイルの読み込みに失敗しました。",
         [](const std::string& t, IdxTables& x) { x.slowPace = std::make_shared<const SlowPaceTable>(parseQelSlowData(t)); }},
        {"QelKyori.dat", "距離指数ファイルのオープンに失敗しました。", "距離指数ファイルの読み込みに失敗しました。",
         [](const std::string& t, IdxTables& x) {
             KyoriIdxTable k;
             parseQelKyoriData(t, k);
             x.kyori = std::make_shared<const KyoriIdxTable>(std::move(k));
         }},
        {"QelPace.dat", "ペース指数ファイルのオープンに失敗しました。", "ペース指数ファイルの読み込みに失敗しました。",
         [](const std::string& t, IdxTables& x) {
             StdPaceTable p;
             parseQelPaceData(t, p);
             x.stdPace = std::make_shared<const StdPaceTable>(std::move(p));
         }},
    };

    // Starts from the current tables, so a file that fails to read or parse keeps its previous
    // table.
    const std::string dat = getDatFolder();
    IdxTables tables = currentIdxTables();
    wxString failures;
    for (const File& f : files) {
        std::string text;
        const char* failure = nullptr;
        const std::string path = (fs::path(dat) / f.name).string();
        // Any failure of readWholeFile gives the open message for that file.
        if (!readWholeFile(path, text)) {
            failure = f.openFailure;
        } else {
            try {
                // The parse works on a copy that is taken only when it returns, so a parse that
                // throws changes nothing.
                IdxTables next = tables;
                f.parse(text, next);
                tables = next;
            } catch (const std::exception&) {
                failure = f.readFailure;
            }
        }
        if (failure) {
            // Failures are joined one per line, each followed by its path.
            if (!failures.empty()) failures += wxS("\n");
            failures += wxString::FromUTF8(failure) + wxS(" (") + wxString::FromUTF8(path) + wxS(")");
        }
    }
    // The tables are replaced once, even when some files failed, and only then are the failures
    // shown.
    replaceIdxTables(tables);
    if (failures.empty()) return true;
    showMessage(failures);
    return false;
}

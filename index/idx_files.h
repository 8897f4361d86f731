// The seven index files of the DAT folder: QelKijun.dat, QelBaba.dat,
// QelClass.dat, QelLevel.dat, QelSlow.dat, QelKyori.dat, QelPace.dat.
//
// Each file is ASCII, one record per line, CR LF when written; a line is read
// up to its LF and may end in any number of CRs. What a writer writes, its
// parser reads back to the same table.
#pragma once

#include "file_fault.h"
#include "idx_tables.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// <program folder>/DAT, created with its subfolder BACKUP when missing
// (creation failures show at the first file access). UTF-8.
std::string getDatFolder();
std::string getDatBackupFolder();

// The start-up load of all seven files. Every file that can be read is
// loaded; one message names each file that failed (open or read), and the
// tables of those files stay as they were. True when all seven loaded.
bool loadSpeedIdxFiles();

// A malformed file.
class IdxFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parsers of a whole file's text. Kijun, Baba, Kyori and Pace insert into or
// overwrite entries of the given table; Class, Level and Slow return a whole
// new table. They throw IdxFileError on a malformed file; lines that merely
// do not match are skipped.
//
// QelKijun.dat: NUL bytes read as "0", but those after the last byte that
// is not NUL, padding, end the text as in the other files; a header "@cc" + dates (yyyymmdd) opens
// a course whose periods are 1900-01-01 and the dates, or exactly the dates
// when the first group is "00000000" (a course without a 1900 period). An
// invalid or incomplete date, a group shorter than four digits, or a line
// longer than 1,023 characters makes the file unreadable. Groups beyond the
// course's periods and entry lines before any header carry no value.
void parseQelKijunData(const std::string& text, KijunTimeTable& into);
// The other six end at the first NUL byte. The track-index, class, level
// and slow-pace files hold four-character fields as "%4d" writes them: a
// blank and three characters, or a value from -999 to -100 or from 1000 to
// 9999 without the blank.
void parseQelBabaData(const std::string& text, BabaIdxTable& into);
// Exactly 12, 8 and 2 matching lines first; further lines are ignored.
ClassIdxTable parseQelClassData(const std::string& text);
LevelIdxTable parseQelLevelData(const std::string& text);
SlowPaceTable parseQelSlowData(const std::string& text);
// Distance (4 digits) and k (2 digits, or 3 for k = 100 and above).
void parseQelKyoriData(const std::string& text, KyoriIdxTable& into);
void parseQelPaceData(const std::string& text, StdPaceTable& into);

// A line of an index file that its reader passes over, or takes only in
// part, and what it held: its first kIdxLineKept characters, without its
// line end.
struct IdxFileLine {
    size_t number = 0;  // from 1
    std::string text;
};
inline constexpr size_t kIdxLineKept = 100;

// How many skipped lines a check keeps with their text; the rest are counted.
inline constexpr size_t kIdxSkippedNamed = 10;

// What an index file holds, to tell a file that holds less than another.
struct IdxFileContent {
    size_t entries = 0;  // the entries with a value; the rows of a fixed table
    // Where its newest or longest entry stands, as text that sorts the same
    // way: the latest track-index day, the longest distance, the newest
    // standard-time period; empty for a fixed table or no entries.
    std::string end;
    // The entries in plain words for the user ("2019年5月1日〜2019年6月8日の
    // 馬場指数4件"); empty for a fixed table.
    std::string words;
    // What a file that ends later holds beyond this one's end, in plain
    // words: "2019年6月8日より後の馬場指数", "2400mより長い距離の距離指数",
    // "2019年6月1日より後に始まる期間"; empty for a fixed table.
    std::string beyondEnd;
    // An earlier end than `other`'s: it lacks what `other` holds beyond it.
    bool endsBefore(const IdxFileContent& other) const;
    // Fewer entries, or an earlier end.
    bool holdsLessThan(const IdxFileContent& other) const;
};

// How the text of an index file reads, for taking it in whole.
struct IdxFileCheck {
    // Why it is no file as the writers leave it, for the user; empty when it
    // reads: a byte that is no writer's text, NUL bytes with more than NULs
    // after them (a block zeroed by a crash; in QelKijun.dat, which reads
    // NULs as "0", NULs in a line they leave unreadable), a last line without
    // its line end, a line that makes the reader refuse the file, rows of a
    // fixed table missing or extra, or no entry that reads.
    std::string fault;
    // In a file that reads, the lines that its reader passes over: the first
    // kIdxSkippedNamed of them, and how many there are.
    std::vector<IdxFileLine> skipped;
    size_t skippedCount = 0;
    // In a file that reads, what it holds.
    IdxFileContent content;
};

// The check of the text of the index file `name` (QelKijun.dat and the
// others, in any case). A file cut just after a line end reads as a
// shorter whole file.
IdxFileCheck checkIdxFile(std::string_view name, const std::string& text);
// Its fault alone.
std::string idxFileFault(std::string_view name, const std::string& text);
// What the index file `name` holds; nothing for one that does not read.
IdxFileContent idxFileContent(std::string_view name, const std::string& text);

// The file texts. A value that its field cannot hold (outside -999 to 9999
// in the four-character fields, -99 to 999 in the pace standard's three)
// is written as 999, no value; a record that the format cannot
// hold at all (a distance outside 0-9999, a surface or course kind other
// than 0 and 1, a track-index key that is not ten digits) is left out.
std::string formatQelKijunData(const KijunTimeTable& table);
std::string formatQelBabaData(const BabaIdxTable& table);
std::string formatQelClassData(const ClassIdxTable& table);
std::string formatQelLevelData(const LevelIdxTable& table);
std::string formatQelSlowData(const SlowPaceTable& table);
std::string formatQelKyoriData(const KyoriIdxTable& table);
std::string formatQelPaceData(const StdPaceTable& table);

// Writers of the published tables; false when the file could not be
// written (the old file then stays as it was). They show no message.
bool writeQelKijunFile();
bool writeQelBabaFile();
bool writeQelClassFile();
bool writeQelLevelFile();
bool writeQelKyoriFile();
bool writeQelPaceFile();
bool writeQelSlowFile();

// Why a file could not be written: the error number of the call that
// failed, and whether it was the reading of the file copied (which may be
// no file at all: `kind`).
struct FileWriteFault {
    int error = 0;
    bool source = false;
    NotAFile kind = NotAFile::None;
};

// Files replaced whole: each is written to a uniquely named temporary file
// beside its target, flushed to disk, and renamed over the target at commit.
// Staging several and committing them together keeps a failure from leaving
// half of them written. What is not committed is removed.
class IdxFileBatch {
public:
    IdxFileBatch() = default;
    ~IdxFileBatch();
    IdxFileBatch(const IdxFileBatch&) = delete;
    IdxFileBatch& operator=(const IdxFileBatch&) = delete;

    // False (with error() and fault()) when the temporary file could not be
    // written.
    bool stage(const std::string& path, const std::string& content);
    // The same with the bytes of the file `source`, read a piece at a time;
    // a source that is no regular file is refused unopened (openRegularFile).
    bool stageCopy(const std::string& path, const std::string& source);
    // Renames every staged file over its target, in staging order, all or
    // none: when one cannot be replaced, those replaced before it are put
    // back (error() then names any that could not be) and false returned.
    bool commit();
    // Gives every staged file its target's name where that name is free,
    // and syncs the folders that got one; false when one was taken.
    // Existing targets are left as they are.
    bool linkNew();
    const std::string& error() const { return error_; }
    const FileWriteFault& fault() const { return fault_; }

private:
    struct Staged {
        std::string temp;
        std::string target;
    };
    bool stageWith(const std::string& path, const std::function<bool(int fd)>& write);
    void fail(std::string what, int error, bool source = false, NotAFile kind = NotAFile::None);
    std::vector<Staged> staged_;
    std::string error_;
    FileWriteFault fault_;
};

// Each false with the fault when given one.
bool writeFileReplacing(const std::string& path, const std::string& content, FileWriteFault* fault = nullptr);
// Writes a file that does not exist yet, whole or not at all: false when the
// path exists (it stays as it was) or the file could not be written.
bool writeNewFile(const std::string& path, const std::string& content, FileWriteFault* fault = nullptr);
// Copies a file of any size over `to` the same way.
bool copyFileReplacing(const std::string& from, const std::string& to, FileWriteFault* fault = nullptr);

// Reads a whole file of at most maxBytes; false when it cannot be opened or
// read (with the fault when given one), or is larger. What is no regular
// file is refused without waiting on it.
inline constexpr size_t kWholeFileLimit = 30000000;
bool readWholeFile(const std::string& path, std::string& out, size_t maxBytes = kWholeFileLimit,
                   FileReadFault* fault = nullptr);

// Removes from `folder` the temporary files and kept old files that writers
// killed before the end of their commit left for the files named `targets`
// (the batch's names of a process that is gone; those of running processes
// stay). How many went.
size_t removeLeftoverTempFiles(const std::string& folder, const std::vector<std::string>& targets);

// fsync of a folder, so that the names made in it last; false when it
// could not be opened or synced.
bool syncFolder(const std::string& folder);

// The seven index files of the DAT folder: QelKijun.dat, QelBaba.dat,
// QelClass.dat, QelLevel.dat, QelSlow.dat, QelKyori.dat, QelPace.dat.
//
// Each file is ASCII, one record per line, CR LF when written; a line is read
// up to its LF and may end in any number of CRs. What a writer writes, its
// parser reads back to the same table.
#pragma once

#include "idx_tables.h"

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
// QelKijun.dat: NUL bytes read as "0"; a header "@cc" + dates (yyyymmdd) opens
// a course whose periods are 1900-01-01 and the dates, or exactly the dates
// when the first group is "00000000" (a course without a 1900 period). An
// invalid or incomplete date, a group shorter than four digits, or a line
// longer than 1,023 characters makes the file unreadable. Groups beyond the
// course's periods and entry lines before any header carry no value.
void parseQelKijunData(const std::string& text, KijunTimeTable& into);
// The other six end at the first NUL byte.
void parseQelBabaData(const std::string& text, BabaIdxTable& into);
// Exactly 12, 8 and 2 matching lines first; further lines are ignored.
ClassIdxTable parseQelClassData(const std::string& text);
LevelIdxTable parseQelLevelData(const std::string& text);
SlowPaceTable parseQelSlowData(const std::string& text);
// Distance (4 digits) and k (2 digits, or 3 for k = 100 and above).
void parseQelKyoriData(const std::string& text, KyoriIdxTable& into);
void parseQelPaceData(const std::string& text, StdPaceTable& into);

// Why the text of the index file `name` (QelKijun.dat and the others, in
// any case) would not be read whole, for the user; empty when it would.
// Whole is what the writers leave: every line but blank ones taken by the
// reader with all its values, and the last line ended by its line end, so
// that a file cut inside a line is told apart. A file cut just after a line
// end reads as a shorter whole file.
std::string idxFileFault(std::string_view name, const std::string& text);
// Why the index file `text` seems cut just after a line end, for the user;
// empty when it does not. A whole file that stops where `current`, the
// program's own file of that name, goes on in its writer's order (the track
// indices newest day first, the standard times by course and entry, the
// distance tables by distance) lacks the end that a cut takes away. Files of
// fixed rows tell their cut by idxFileFault.
std::string idxFileEndsEarly(std::string_view name, const std::string& text, const std::string& current);

// The file texts. A value that a three-character field cannot hold (outside
// -99 to 999) is written as 999, no value; a record that the format cannot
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

    // False (with error()) when the temporary file could not be written.
    bool stage(const std::string& path, const std::string& content);
    // Renames every staged file over its target, in staging order.
    bool commit();
    // Gives every staged file its target's name where that name is free;
    // false when one was taken. Existing targets are left as they are.
    bool linkNew();
    const std::string& error() const { return error_; }

private:
    struct Staged {
        std::string temp;
        std::string target;
    };
    std::vector<Staged> staged_;
    std::string error_;
};

bool writeFileReplacing(const std::string& path, const std::string& content);
// Writes a file that does not exist yet, whole or not at all: false when the
// path exists (it stays as it was) or the file could not be written.
bool writeNewFile(const std::string& path, const std::string& content);

// Reads a whole file of at most maxBytes; false when it cannot be opened or
// read, or is larger.
bool readWholeFile(const std::string& path, std::string& out, size_t maxBytes = 30000000);

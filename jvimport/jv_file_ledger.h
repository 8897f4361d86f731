// The stored files the acquisitions have read, and those a run stopped on
// and still owes, kept in table jvfile beside the records they brought.
//
// The set-up's resume point and the update's from-time say only how far a
// data spec has read in the order of the files. A file that a run stopped on
// and that is later gone, or a file that shows up behind that point (a late
// copy, a link that now resolves, a copy that was read before it was whole),
// would be passed over for good by those alone. Against this record, a run
// reads an owed file in its place or asks before it goes on without it, and
// reads a file that showed up or changed behind the point in its place,
// again with every file after it, so that no older record stays over a
// newer one.
#pragma once

#include "ibpp.h"
#include "jvlink.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// How far a data spec has read.
struct JVSpecPosition {
    std::string spec;
    // The set-up's from-time: files at or before it are never read.
    std::string from;
    // A finished set-up: files up to this stamp have been read.
    std::string upTo;
    // A set-up under way: files up to and including this one have been read.
    std::string resumeFile;
};

// How far each spec whose set-up is done has read: its update position,
// from its set-up's start year.
std::vector<JVSpecPosition> loadDoneSpecPositions(IBPP::Database db, IBPP::Transaction tr);

// The states of a row of jvfile. A row of any other state (altered by hand)
// is owed: its file counts as not read, and as missing while it is away.
namespace JVLedgerState {
enum : int {
    Owed = 0,
    Read = 1,
    // Owed, but what stood under the file's name was no file (a folder, a
    // pipe, a device): once it is gone nothing is owed.
    OwedNotAFile = 2,
    // Read, but records of it were refused: a copy of another content in
    // its place (told by its size or its version) is read again.
    ReadLeavingOut = 3,
    // Owed, but read whole before (emptied, damaged or gone bad since):
    // once it is gone nothing is owed, its records being in the database.
    OwedReadBefore = 4,
    // Owed, deleted as damaged: a fresh copy in its place is read.
    OwedDeleted = 5,
};
}  // namespace JVLedgerState

// What the database holds of the files of some data specs.
class JVFileLedger {
public:
    JVFileLedger() = default;
    // `size`: the file's size when it was read, -1 when not known;
    // `leftOut`: records of it were refused, and `version` told the file then.
    void addRead(const std::string& spec, const std::string& stamp, const std::string& name, long long size = -1,
                 bool leftOut = false, long long version = 0);
    // A row of a state that owes the file (any but Read and ReadLeavingOut).
    void addOwed(const JVFileEntry& file, int state = JVLedgerState::Owed);
    // The spec had read files before the record was kept: the files behind
    // its position are taken as read at its next check.
    void addSeedMark(const std::string& spec) { seedMarks_.insert(spec); }

    bool hasRead(const JVFileEntry& file) const;
    // The size the file had when it was read; -1 when not known or not read.
    long long readSize(const JVFileEntry& file) const;
    // Read, with records of it refused: a copy of another content in its
    // place is read again.
    bool readInOtherContent(const JVFileEntry& file) const;
    bool owes(const JVFileEntry& file) const;
    bool seeds(const std::string& spec) const { return seedMarks_.count(spec) > 0; }
    // The files owed, each with the state of its row.
    const std::vector<std::pair<JVFileEntry, int>>& owed() const { return owed_; }

    // The rows and marks of `specs`.
    static JVFileLedger load(IBPP::Database db, IBPP::Transaction tr, const std::vector<std::string>& specs);
    // Whether any file has been read at all.
    static bool holdsAnyFile(IBPP::Database db, IBPP::Transaction tr);

private:
    struct ReadRow {
        long long size = -1;
        bool leftOut = false;
        long long version = 0;
    };
    std::map<std::string, std::map<std::pair<std::string, std::string>, ReadRow>> read_;  // spec -> (stamp, name)
    std::vector<std::pair<JVFileEntry, int>> owed_;
    std::set<std::string> seedMarks_;
};

// What a run settles before it opens.
struct JVFileCheck {
    // Owed files the listing lacks: those a run stopped on, and those it
    // deleted as damaged.
    std::vector<JVFileEntry> missing;
    std::vector<JVFileEntry> missingDeleted;
    // Owed entries gone from the listing that owe nothing once gone: what
    // was no file, and files read whole before.
    std::vector<JVFileEntry> gone;
    std::vector<JVFileEntry> goneReadBefore;
    // Files behind a spec's position that were never read, files read at
    // another size than they have now, and files read with records refused
    // whose content is another now, in the order of the listing.
    std::vector<JVFileEntry> late;
    std::vector<JVFileEntry> changed;
    std::vector<JVFileEntry> replaced;
    // Files behind the position of a spec marked to take them as read (a
    // database from before the record), and the specs whose mark goes.
    std::vector<JVFileEntry> seed;
    std::vector<std::string> seededSpecs;
    // Every stored file of the specs, in the order of a run.
    std::vector<JVFileEntry> listing;

    // The first file of `spec` to read again (late or changed), in the
    // order of the listing; nullptr when there is none.
    const JVFileEntry* firstToReadAgain(const std::string& spec) const;
};

// `listing`: every stored file of the specs in the order of a run.
JVFileCheck compareStoredFiles(const std::vector<JVFileEntry>& listing, const std::vector<JVSpecPosition>& positions,
                               const JVFileLedger& ledger);

// The set-up's new resume point that has `late` (a file of the listing) read
// next: the file of the same spec before it that the run is given (stamp
// after `from`), or empty to read the spec from its start.
std::string resumeFileBefore(const std::vector<JVFileEntry>& listing, const JVFileEntry& late, const std::string& from);
// The from-time that selects files from `stamp` on (one less, as 14 digits).
std::string fromTimeBefore(const std::string& stamp);

// Writes of the record. Each statement is prepared once for its transaction.
class JVFileLedgerWriter {
public:
    // A file whose records go into `tr`, with its size; `leftOut`: records
    // of it were refused (its version is kept).
    void noteRead(IBPP::Database db, IBPP::Transaction tr, const JVFileEntry& file, bool leftOut = false);
    // Forgets the statement (a new transaction follows).
    void reset()
    {
        statement_.clear();
        tr_ = nullptr;
    }

private:
    IBPP::Statement statement_;
    IBPP::ITransaction* tr_ = nullptr;
};
// A path as the record keeps it: one that is not UTF-8 (a folder named in
// another encoding) would make the database refuse the row.
std::string jvLedgerPath(const std::string& path);
// A file a run stopped on, in a transaction of its own, with the owed state
// `state` (Owed, OwedNotAFile, OwedDeleted); a file whose row says it was
// read becomes OwedReadBefore. Returns the state written (-1: no row, the
// component does not tell its files).
int noteOwedFile(IBPP::Database db, const JVFileEntry& file, int state = JVLedgerState::Owed);
// Owed files the user chose to go on without, or that were no file and are
// gone, in a transaction of its own.
void forgetOwedFiles(IBPP::Database db, const std::vector<JVFileEntry>& files);
// Files taken as read, and the marks of `specs` gone, in one transaction;
// a file that has a row (owed) keeps it.
void seedReadFiles(IBPP::Database db, const std::vector<JVFileEntry>& files, const std::vector<std::string>& specs);

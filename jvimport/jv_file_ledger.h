// The stored files the acquisitions have read, and those a run stopped on
// and still owes, kept in table jvfile beside the records they brought.
//
// The set-up's resume point and the update's from-time say only how far a
// data spec has read in the order of the files. A file that a run stopped on
// and that is later gone, or a file that shows up behind that point (a late
// copy, a link that now resolves), would be passed over for good by those
// alone. Against this record, a run reads an owed file in its place or asks
// before it goes on without it, and reads a file that showed up behind the
// point in its place, again with every file after it, so that no older
// record stays over a newer one.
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

// What the database holds of the files of some data specs.
class JVFileLedger {
public:
    JVFileLedger() = default;
    void addRead(const std::string& spec, const std::string& stamp, const std::string& name);
    void addOwed(const JVFileEntry& file);

    bool hasRead(const JVFileEntry& file) const;
    bool readsNothingOf(const std::string& spec) const;
    const std::vector<JVFileEntry>& owed() const { return owed_; }

    // The rows of `specs`.
    static JVFileLedger load(IBPP::Database db, IBPP::Transaction tr, const std::vector<std::string>& specs);
    // Whether any file has been read at all.
    static bool holdsAnyFile(IBPP::Database db, IBPP::Transaction tr);

private:
    std::map<std::string, std::set<std::pair<std::string, std::string>>> read_;  // spec -> (stamp, name)
    std::vector<JVFileEntry> owed_;
};

// What a run settles before it opens.
struct JVFileCheck {
    // Owed files the listing lacks.
    std::vector<JVFileEntry> missing;
    // Files behind a spec's position that were never read, in the order of
    // the listing.
    std::vector<JVFileEntry> late;
    // Files behind the position of a spec of which nothing is recorded (a
    // database from before the record): taken as read.
    std::vector<JVFileEntry> seed;
    // Every stored file of the specs, in the order of a run.
    std::vector<JVFileEntry> listing;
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
    // A file whose records go into `tr`.
    void noteRead(IBPP::Database db, IBPP::Transaction tr, const JVFileEntry& file);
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
// A file a run stopped on, in a transaction of its own.
void noteOwedFile(IBPP::Database db, const JVFileEntry& file);
// Owed files the user chose to go on without, and files taken as read, in
// a transaction of its own.
void forgetOwedFiles(IBPP::Database db, const std::vector<JVFileEntry>& files);
void seedReadFiles(IBPP::Database db, const std::vector<JVFileEntry>& files);

/*
 * Keeps the jvfile ledger of which stored files each data spec has read and which a run still
 * owes. load builds a JVFileLedger from the jvfile and jvfileseed rows of the given specs: read
 * rows go into a map keyed by spec and then by (stamp, name), and owed rows go into a list with
 * their state. compareStoredFiles sets the component's listing against that ledger and each spec's
 * position, and sorts files into the lists of a JVFileCheck. noteRead writes into the caller's
 * transaction, while noteOwedFile, forgetOwedFiles and seedReadFiles each commit in a transaction
 * of their own.
 */
#include "jv_file_ledger.h"

#include "text_convert.h"

#include <algorithm>
#include <cstdint>

// Only set-ups whose state column is 2 are joined to their update rows. upTo comes from the
// update's from-time and resumeFile stays empty, so compareStoredFiles takes every listed file
// with a stamp in (from, upTo] as read.
std::vector<JVSpecPosition> loadDoneSpecPositions(IBPP::Database db, IBPP::Transaction tr)
{
    std::vector<JVSpecPosition> positions;
    IBPP::Statement st = IBPP::StatementFactory(
        db, tr, "SELECT u.spec,u.fromtime,s.startyear FROM jvupdate u INNER JOIN jvsetup s ON s.spec=u.spec WHERE s.state=2");
    st->Execute();
    while (st->Fetch()) {
        JVSpecPosition p;
        int32_t year = 0;
        st->Get(1, p.spec);
        st->Get(2, p.upTo);
        // from stays empty when the start year is NULL or not above zero. Otherwise a year such as
        // 2015 becomes "20150000000000", 14 characters, which compares as a string before every
        // stamp of that year.
        if (!st->Get(3, year) && year > 0) p.from = std::to_string(year) + "0000000000";
        while (!p.spec.empty() && p.spec.back() == ' ') p.spec.pop_back();
        positions.push_back(std::move(p));
    }
    st->Close();
    return positions;
}

void JVFileLedger::addRead(const std::string& spec, const std::string& stamp, const std::string& name, long long size,
                           bool leftOut, long long version)
{
    // A second read of the same spec, stamp and name replaces the earlier size, flag and version.
    read_[spec][{stamp, name}] = {size, leftOut, version};
}

// Duplicates are kept; owes only asks whether any entry matches.
void JVFileLedger::addOwed(const JVFileEntry& file, int state) { owed_.emplace_back(file, state); }

bool JVFileLedger::owes(const JVFileEntry& file) const
{
    // This is a linear scan with sameFile, so each question costs one pass over every owed row.
    return std::any_of(owed_.begin(), owed_.end(), [&](const auto& o) { return o.first.sameFile(file); });
}

bool JVFileLedger::hasRead(const JVFileEntry& file) const
{
    const auto it = read_.find(file.spec);
    // An unknown spec counts as not read.
    return it != read_.end() && it->second.count({file.stamp, file.name}) > 0;
}

long long JVFileLedger::readSize(const JVFileEntry& file) const
{
    const auto it = read_.find(file.spec);
    if (it == read_.end()) return -1;
    const auto f = it->second.find({file.stamp, file.name});
    // Returns -1 both for a file never read and for one read with a NULL filesize, so callers
    // cannot tell these apart from the size alone.
    return f == it->second.end() ? -1 : f->second.size;
}

bool JVFileLedger::readInOtherContent(const JVFileEntry& file) const
{
    const auto it = read_.find(file.spec);
    if (it == read_.end()) return false;
    const auto f = it->second.find({file.stamp, file.name});
    // Nothing readable under its name now: nothing to read again yet.
    if (f == it->second.end() || !f->second.leftOut || file.size < 0) return false;
    // Only a ReadLeavingOut row with a known current size gets here. A different size, or a stored
    // nonzero version that differs from the listing's, means another content. Example: read at 500
    // bytes with version 7 and listed now at 500 bytes with version 8 gives true. A stored version
    // of 0 leaves the size as the only test.
    return f->second.size != file.size || (f->second.version != 0 && f->second.version != file.version);
}

namespace {

// Strips trailing blanks only; leading ones stay.
std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

// One statement per table is prepared once and reused for every spec: Set, Execute, fetch, Close.
// A row of state Read or ReadLeavingOut becomes a read entry. Any other state becomes an owed
// entry that carries its state and path, and that includes a state set by hand. A spec that has a
// jvfileseed row gets a seed mark.
JVFileLedger JVFileLedger::load(IBPP::Database db, IBPP::Transaction tr, const std::vector<std::string>& specs)
{
    JVFileLedger ledger;
    IBPP::Statement st =
        IBPP::StatementFactory(db, tr, "SELECT stamp,name,state,path,filesize,fileversion FROM jvfile WHERE spec=?");
    IBPP::Statement marks = IBPP::StatementFactory(db, tr, "SELECT spec FROM jvfileseed WHERE spec=?");
    for (const std::string& spec : specs) {
        st->Set(1, spec);
        st->Execute();
        while (st->Fetch()) {
            std::string stamp, name, path;
            // A NULL state leaves -1, which lands on the owed branch below.
            int32_t state = -1;
            int64_t size = -1;
            st->Get(1, stamp);
            st->Get(2, name);
            st->Get(3, state);
            // Stamp and name are trimmed so that they match the listing's entries under sameFile.
            // Size and path start empty; the size of a read row is kept in the map, and only owed
            // rows get a path.
            const JVFileEntry file{spec, trimmed(stamp), trimmed(name), {}, -1, {}, 0};
            if (state == JVLedgerState::Read || state == JVLedgerState::ReadLeavingOut) {
                int64_t version = 0;
                st->Get(5, size);  // NULL: not known
                // A NULL version stays 0, which readInOtherContent treats as no version at all.
                st->Get(6, version);
                ledger.addRead(spec, file.stamp, file.name, size, state == JVLedgerState::ReadLeavingOut, version);
            } else {
                JVFileEntry owed = file;
                st->Get(4, owed.path);
                ledger.addOwed(owed, state);
            }
        }
        st->Close();
        marks->Set(1, spec);
        marks->Execute();
        // Any row at all sets the mark; the value fetched is not read.
        if (marks->Fetch()) ledger.addSeedMark(spec);
        marks->Close();
    }
    return ledger;
}

bool JVFileLedger::holdsAnyFile(IBPP::Database db, IBPP::Transaction tr)
{
    // Only state 1 (Read) rows count. A database that holds only ReadLeavingOut or owed rows
    // answers false.
    IBPP::Statement st = IBPP::StatementFactory(db, tr, "SELECT FIRST 1 1 FROM jvfile WHERE state=1");
    st->Execute();
    const bool any = st->Fetch();
    st->Close();
    return any;
}

const JVFileEntry* JVFileCheck::firstToReadAgain(const std::string& spec) const
{
    // Walks the listing rather than the three lists, so the first file in run order wins even when
    // a later list holds it. The pointer points into listing and stays valid while the check is
    // unchanged.
    for (const JVFileEntry& f : listing) {
        if (f.spec != spec) continue;
        const auto same = [&](const JVFileEntry& o) { return o.sameFile(f); };
        if (std::any_of(late.begin(), late.end(), same) || std::any_of(changed.begin(), changed.end(), same)
            || std::any_of(replaced.begin(), replaced.end(), same))
            return &f;
    }
    return nullptr;
}

// Works in two passes. First, owed rows that the listing lacks are sorted by their state; owed
// rows still listed add nothing here. Then, for each position, the files behind it go into one
// list at most, tried in order: seed, late, replaced, changed.
JVFileCheck compareStoredFiles(const std::vector<JVFileEntry>& listing, const std::vector<JVSpecPosition>& positions,
                               const JVFileLedger& ledger)
{
    JVFileCheck check;
    check.listing = listing;
    const auto listed = [&](const JVFileEntry& owed) {
        return std::any_of(listing.begin(), listing.end(), [&](const JVFileEntry& f) { return f.sameFile(owed); });
    };
    for (const auto& [owed, state] : ledger.owed()) {
        if (listed(owed)) continue;
        switch (state) {
        case JVLedgerState::OwedNotAFile: check.gone.push_back(owed); break;
        case JVLedgerState::OwedReadBefore: check.goneReadBefore.push_back(owed); break;
        case JVLedgerState::OwedDeleted: check.missingDeleted.push_back(owed); break;
        // Owed and any unknown state land here and hold the run until the user answers.
        default: check.missing.push_back(owed); break;
        }
    }
    for (const JVSpecPosition& p : positions) {
        std::vector<JVFileEntry> behind;
        if (!p.resumeFile.empty()) {
            // Up to and including the resume file; without it nothing is
            // known to be read (the set-up reads the spec again).
            std::vector<JVFileEntry> upTo;
            bool met = false;
            for (const JVFileEntry& f : listing) {
                // Files at or before from are never read; stamps and from compare as strings of
                // equal length.
                if (f.spec != p.spec || f.stamp <= p.from) continue;
                upTo.push_back(f);
                if (f.name == p.resumeFile) {
                    met = true;
                    break;
                }
            }
            // Example: spec files A, B, C after from, with resumeFile B, give behind = {A, B}.
            // When B is not listed, behind stays empty and no file of the spec is checked.
            if (met) behind = std::move(upTo);
        } else if (!p.upTo.empty()) {
            // A finished set-up: files in (from, upTo]. When both resumeFile and upTo are empty,
            // behind stays empty.
            for (const JVFileEntry& f : listing)
                if (f.spec == p.spec && f.stamp > p.from && f.stamp <= p.upTo) behind.push_back(f);
        }
        const bool seeds = ledger.seeds(p.spec);
        // A seeded spec is listed even when nothing lies behind it, so its mark is still removed.
        if (seeds) check.seededSpecs.push_back(p.spec);
        for (const JVFileEntry& f : behind) {
            // A file a run owes stays owed, marked or not.
            if (seeds && !ledger.owes(f)) {
                // Seeding takes priority over late: on a marked spec, an unread file that nobody
                // owes is taken as read, not read again.
                check.seed.push_back(f);
                continue;
            }
            // A file behind the position that has no read row is late.
            if (!ledger.hasRead(f)) {
                check.late.push_back(f);
                continue;
            }
            if (ledger.readInOtherContent(f)) {
                check.replaced.push_back(f);
                continue;
            }
            // A copy read before it was whole, finished since.
            const long long was = ledger.readSize(f);
            // Example: read at 0 bytes while it was still being copied, and listed now at 4096
            // bytes, so it is changed. An unknown size on either side (-1) leaves the file as it
            // is.
            if (was >= 0 && f.size >= 0 && was != f.size) check.changed.push_back(f);
        }
    }
    return check;
}

// Keeps the last file of late's spec, with a stamp after from, that comes before late in the
// listing. Example: X, Y, then late Z gives "Y"; when Z is the spec's first such file, the result
// is empty. When late is not listed, the last qualifying file of the whole listing comes back.
std::string resumeFileBefore(const std::vector<JVFileEntry>& listing, const JVFileEntry& late, const std::string& from)
{
    std::string before;
    for (const JVFileEntry& f : listing) {
        if (f.sameFile(late)) break;
        if (f.spec == late.spec && f.stamp > from) before = f.name;
    }
    return before;
}

std::string fromTimeBefore(const std::string& stamp)
{
    // Digit strings of one length order as their numbers: one less is the
    // greatest from-time that still selects `stamp`.
    std::string t = stamp;
    // Decrements with a borrow from the right. Example: "20240101000000" becomes "20240100999999",
    // which is not a real time but is the greatest 14-digit string below the stamp.
    for (size_t i = t.size(); i-- > 0;) {
        if (t[i] > '0') {
            --t[i];
            return t;
        }
        t[i] = '9';
    }
    // An all-zero stamp has nothing below it and comes back as zeros of the same length; an empty
    // stamp gives an empty string.
    return std::string(stamp.size(), '0');
}

namespace {

void setSize(IBPP::Statement& st, int param, long long size)
{
    // A negative size is stored as NULL, which load reads back as -1.
    if (size < 0) st->SetNull(param);
    else st->Set(param, static_cast<int64_t>(size));
}

}  // namespace

void JVFileLedgerWriter::noteRead(IBPP::Database db, IBPP::Transaction tr, const JVFileEntry& file, bool leftOut)
{
    if (file.name.empty() || file.stamp.empty()) return;  // a component that does not tell its files
    // The statement is prepared again whenever tr is another transaction object. Otherwise the one
    // prepared earlier is reused, so the row commits or rolls back together with the file's
    // records.
    if (!statement_ || tr_ != tr.get()) {
        tr_ = tr.get();
        statement_ = IBPP::StatementFactory(db, tr,
                                            "UPDATE OR INSERT INTO jvfile(spec,stamp,name,state,path,filesize,fileversion) "
                                            "VALUES(?,?,?,?,NULL,?,?) MATCHING(spec,stamp,name)");
    }
    statement_->Set(1, file.spec);
    statement_->Set(2, file.stamp);
    statement_->Set(3, file.name);
    // The path column is written NULL; only owed rows keep a path.
    statement_->Set(4, static_cast<int16_t>(leftOut ? JVLedgerState::ReadLeavingOut : JVLedgerState::Read));
    setSize(statement_, 5, file.size);
    // The version is kept only for a left-out read with a nonzero version. Otherwise NULL is
    // stored, which load reads as 0, so readInOtherContent then compares sizes alone.
    if (leftOut && file.version != 0) statement_->Set(6, static_cast<int64_t>(file.version));
    else statement_->SetNull(6);
    statement_->Execute();
}

namespace {

template <typename Each>
void inOwnTransaction(IBPP::Database db, const char* sql, const std::vector<JVFileEntry>& files, Each each,
                      const std::vector<std::string>& seedMarksGone = {})
{
    // With nothing to do, no transaction is started.
    if (files.empty() && seedMarksGone.empty()) return;
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    try {
        // Parameters 1 to 3 are always spec, stamp and name; each callback binds any further
        // parameters before Execute.
        if (!files.empty()) {
            IBPP::Statement st = IBPP::StatementFactory(db, tr, sql);
            for (const JVFileEntry& f : files) {
                st->Set(1, f.spec);
                st->Set(2, f.stamp);
                st->Set(3, f.name);
                each(st, f);
                st->Execute();
            }
        }
        // The seed marks are deleted in the same transaction as the file rows, so either both
        // change or neither does.
        if (!seedMarksGone.empty()) {
            IBPP::Statement st = IBPP::StatementFactory(db, tr, "DELETE FROM jvfileseed WHERE spec=?");
            for (const std::string& spec : seedMarksGone) {
                st->Set(1, spec);
                st->Execute();
            }
        }
        tr->Commit();
    } catch (const IBPP::Exception&) {
        // On any database error nothing of the batch stays, and the caller sees the error.
        tr->Rollback();
        throw;
    }
}

}  // namespace

// noteOwedFile writes paths through this conversion and placeWhereLookedFor compares through it,
// so the same path compares equal.
std::string jvLedgerPath(const std::string& path) { return wstringToUtf8(utf8ToWstring(path)); }

// Reads the row's current state and writes the new one in the same transaction. A row that was
// Read, ReadLeavingOut or already OwedReadBefore becomes OwedReadBefore, whatever state was asked.
// Example: a damaged file read whole before is asked as OwedDeleted, written as OwedReadBefore,
// and 4 is returned. filesize and fileversion are not among the columns written, so an existing
// row keeps them.
int noteOwedFile(IBPP::Database db, const JVFileEntry& file, int state)
{
    if (file.name.empty() || file.stamp.empty()) return -1;
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    try {
        // A file whose records came in whole before owes nothing once gone.
        IBPP::Statement st =
            IBPP::StatementFactory(db, tr, "SELECT state FROM jvfile WHERE spec=? AND stamp=? AND name=?");
        st->Set(1, file.spec);
        st->Set(2, file.stamp);
        st->Set(3, file.name);
        st->Execute();
        int32_t was = -1;
        if (st->Fetch()) st->Get(1, was);
        st->Close();
        if (was == JVLedgerState::Read || was == JVLedgerState::ReadLeavingOut || was == JVLedgerState::OwedReadBefore)
            state = JVLedgerState::OwedReadBefore;
        // The same statement object is prepared again for the write.
        st->Prepare("UPDATE OR INSERT INTO jvfile(spec,stamp,name,state,path) VALUES(?,?,?,?,?) MATCHING(spec,stamp,name)");
        st->Set(1, file.spec);
        st->Set(2, file.stamp);
        st->Set(3, file.name);
        st->Set(4, static_cast<int16_t>(state));
        st->Set(5, jvLedgerPath(file.path));
        st->Execute();
        tr->Commit();
    } catch (const IBPP::Exception&) {
        tr->Rollback();
        throw;
    }
    return state;
}

void forgetOwedFiles(IBPP::Database db, const std::vector<JVFileEntry>& files)
{
    // The state filter leaves Read and ReadLeavingOut rows alone, so only owed rows are ever
    // deleted.
    inOwnTransaction(db, "DELETE FROM jvfile WHERE spec=? AND stamp=? AND name=? AND state NOT IN (1,3)", files,
                     [](IBPP::Statement&, const JVFileEntry&) {});
}

void seedReadFiles(IBPP::Database db, const std::vector<JVFileEntry>& files, const std::vector<std::string>& specs)
{
    // The MERGE inserts a Read row only where no row with that spec, stamp and name exists; a row
    // already there, owed or read, stays as it is. The casts give the parameters types for the
    // one-row select, and an unknown size goes in as NULL. The seed marks of specs are deleted
    // afterwards in the same transaction.
    inOwnTransaction(db,
                     "MERGE INTO jvfile f USING (SELECT CAST(? AS CHAR(4)) spec, CAST(? AS CHAR(14)) stamp, "
                     "CAST(? AS VARCHAR(255) CHARACTER SET ASCII) name, CAST(? AS BIGINT) filesize FROM RDB$DATABASE) n "
                     "ON f.spec=n.spec AND f.stamp=n.stamp AND f.name=n.name "
                     "WHEN NOT MATCHED THEN INSERT (spec,stamp,name,state,path,filesize) "
                     "VALUES (n.spec,n.stamp,n.name,1,NULL,n.filesize)",
                     files, [](IBPP::Statement& st, const JVFileEntry& f) { setSize(st, 4, f.size); }, specs);
}

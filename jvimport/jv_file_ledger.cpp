#include "jv_file_ledger.h"

#include "text_convert.h"

#include <algorithm>
#include <cstdint>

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
        if (!st->Get(3, year) && year > 0) p.from = std::to_string(year) + "0000000000";
        while (!p.spec.empty() && p.spec.back() == ' ') p.spec.pop_back();
        positions.push_back(std::move(p));
    }
    st->Close();
    return positions;
}

void JVFileLedger::addRead(const std::string& spec, const std::string& stamp, const std::string& name, long long size)
{
    read_[spec][{stamp, name}] = size;
}

void JVFileLedger::addOwed(const JVFileEntry& file, bool notAFile)
{
    (notAFile ? owedNotFiles_ : owed_).push_back(file);
}

bool JVFileLedger::hasRead(const JVFileEntry& file) const
{
    const auto it = read_.find(file.spec);
    return it != read_.end() && it->second.count({file.stamp, file.name}) > 0;
}

long long JVFileLedger::readSize(const JVFileEntry& file) const
{
    const auto it = read_.find(file.spec);
    if (it == read_.end()) return -1;
    const auto f = it->second.find({file.stamp, file.name});
    return f == it->second.end() ? -1 : f->second;
}

namespace {

std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

JVFileLedger JVFileLedger::load(IBPP::Database db, IBPP::Transaction tr, const std::vector<std::string>& specs)
{
    JVFileLedger ledger;
    IBPP::Statement st =
        IBPP::StatementFactory(db, tr, "SELECT stamp,name,state,path,filesize FROM jvfile WHERE spec=?");
    IBPP::Statement marks = IBPP::StatementFactory(db, tr, "SELECT spec FROM jvfileseed WHERE spec=?");
    for (const std::string& spec : specs) {
        st->Set(1, spec);
        st->Execute();
        while (st->Fetch()) {
            std::string stamp, name, path;
            int32_t state = -1;
            int64_t size = -1;
            st->Get(1, stamp);
            st->Get(2, name);
            st->Get(3, state);
            const JVFileEntry file{spec, trimmed(stamp), trimmed(name), {}, -1, {}};
            if (state == JVLedgerState::Read) {
                st->Get(5, size);  // NULL: not known
                ledger.addRead(spec, file.stamp, file.name, size);
            } else if (state == JVLedgerState::Owed || state == JVLedgerState::OwedNotAFile) {
                JVFileEntry owed = file;
                st->Get(4, owed.path);
                ledger.addOwed(owed, state == JVLedgerState::OwedNotAFile);
            }
        }
        st->Close();
        marks->Set(1, spec);
        marks->Execute();
        if (marks->Fetch()) ledger.addSeedMark(spec);
        marks->Close();
    }
    return ledger;
}

bool JVFileLedger::holdsAnyFile(IBPP::Database db, IBPP::Transaction tr)
{
    IBPP::Statement st = IBPP::StatementFactory(db, tr, "SELECT FIRST 1 1 FROM jvfile WHERE state=1");
    st->Execute();
    const bool any = st->Fetch();
    st->Close();
    return any;
}

const JVFileEntry* JVFileCheck::firstToReadAgain(const std::string& spec) const
{
    for (const JVFileEntry& f : listing) {
        if (f.spec != spec) continue;
        const auto same = [&](const JVFileEntry& o) { return o.sameFile(f); };
        if (std::any_of(late.begin(), late.end(), same) || std::any_of(changed.begin(), changed.end(), same)) return &f;
    }
    return nullptr;
}

JVFileCheck compareStoredFiles(const std::vector<JVFileEntry>& listing, const std::vector<JVSpecPosition>& positions,
                               const JVFileLedger& ledger)
{
    JVFileCheck check;
    check.listing = listing;
    const auto listed = [&](const JVFileEntry& owed) {
        return std::any_of(listing.begin(), listing.end(), [&](const JVFileEntry& f) { return f.sameFile(owed); });
    };
    for (const JVFileEntry& owed : ledger.owed())
        if (!listed(owed)) check.missing.push_back(owed);
    for (const JVFileEntry& owed : ledger.owedNotFiles())
        if (!listed(owed)) check.gone.push_back(owed);
    for (const JVSpecPosition& p : positions) {
        std::vector<JVFileEntry> behind;
        if (!p.resumeFile.empty()) {
            // Up to and including the resume file; without it nothing is
            // known to be read (the set-up reads the spec again).
            std::vector<JVFileEntry> upTo;
            bool met = false;
            for (const JVFileEntry& f : listing) {
                if (f.spec != p.spec || f.stamp <= p.from) continue;
                upTo.push_back(f);
                if (f.name == p.resumeFile) {
                    met = true;
                    break;
                }
            }
            if (met) behind = std::move(upTo);
        } else if (!p.upTo.empty()) {
            for (const JVFileEntry& f : listing)
                if (f.spec == p.spec && f.stamp > p.from && f.stamp <= p.upTo) behind.push_back(f);
        }
        if (ledger.seeds(p.spec)) {
            check.seed.insert(check.seed.end(), behind.begin(), behind.end());
            check.seededSpecs.push_back(p.spec);
            continue;
        }
        for (const JVFileEntry& f : behind) {
            if (!ledger.hasRead(f)) {
                check.late.push_back(f);
                continue;
            }
            // A copy read before it was whole, finished since.
            const long long was = ledger.readSize(f);
            if (was >= 0 && f.size >= 0 && was != f.size) check.changed.push_back(f);
        }
    }
    return check;
}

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
    for (size_t i = t.size(); i-- > 0;) {
        if (t[i] > '0') {
            --t[i];
            return t;
        }
        t[i] = '9';
    }
    return std::string(stamp.size(), '0');
}

namespace {

void setSize(IBPP::Statement& st, int param, long long size)
{
    if (size < 0) st->SetNull(param);
    else st->Set(param, static_cast<int64_t>(size));
}

}  // namespace

void JVFileLedgerWriter::noteRead(IBPP::Database db, IBPP::Transaction tr, const JVFileEntry& file)
{
    if (file.name.empty()) return;  // a component that does not tell its files
    if (!statement_ || tr_ != tr.get()) {
        tr_ = tr.get();
        statement_ = IBPP::StatementFactory(db, tr,
                                            "UPDATE OR INSERT INTO jvfile(spec,stamp,name,state,path,filesize) "
                                            "VALUES(?,?,?,1,NULL,?) MATCHING(spec,stamp,name)");
    }
    statement_->Set(1, file.spec);
    statement_->Set(2, file.stamp);
    statement_->Set(3, file.name);
    setSize(statement_, 4, file.size);
    statement_->Execute();
}

namespace {

template <typename Each>
void inOwnTransaction(IBPP::Database db, const char* sql, const std::vector<JVFileEntry>& files, Each each,
                      const std::vector<std::string>& seedMarksGone = {})
{
    if (files.empty() && seedMarksGone.empty()) return;
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    try {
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
        if (!seedMarksGone.empty()) {
            IBPP::Statement st = IBPP::StatementFactory(db, tr, "DELETE FROM jvfileseed WHERE spec=?");
            for (const std::string& spec : seedMarksGone) {
                st->Set(1, spec);
                st->Execute();
            }
        }
        tr->Commit();
    } catch (const IBPP::Exception&) {
        tr->Rollback();
        throw;
    }
}

}  // namespace

std::string jvLedgerPath(const std::string& path) { return wstringToUtf8(utf8ToWstring(path)); }

void noteOwedFile(IBPP::Database db, const JVFileEntry& file, bool notAFile)
{
    if (file.name.empty()) return;
    inOwnTransaction(db,
                     "UPDATE OR INSERT INTO jvfile(spec,stamp,name,state,path,filesize) VALUES(?,?,?,?,?,NULL) "
                     "MATCHING(spec,stamp,name)",
                     {file}, [notAFile](IBPP::Statement& st, const JVFileEntry& f) {
                         st->Set(4, static_cast<int16_t>(notAFile ? JVLedgerState::OwedNotAFile : JVLedgerState::Owed));
                         st->Set(5, jvLedgerPath(f.path));
                     });
}

void forgetOwedFiles(IBPP::Database db, const std::vector<JVFileEntry>& files)
{
    inOwnTransaction(db, "DELETE FROM jvfile WHERE spec=? AND stamp=? AND name=? AND state IN (0,2)", files,
                     [](IBPP::Statement&, const JVFileEntry&) {});
}

void seedReadFiles(IBPP::Database db, const std::vector<JVFileEntry>& files, const std::vector<std::string>& specs)
{
    inOwnTransaction(db,
                     "UPDATE OR INSERT INTO jvfile(spec,stamp,name,state,path,filesize) VALUES(?,?,?,1,NULL,?) "
                     "MATCHING(spec,stamp,name)",
                     files, [](IBPP::Statement& st, const JVFileEntry& f) { setSize(st, 4, f.size); }, specs);
}

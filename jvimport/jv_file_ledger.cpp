#include "jv_file_ledger.h"

#include <algorithm>
#include <cstdint>

void JVFileLedger::addRead(const std::string& spec, const std::string& stamp, const std::string& name)
{
    read_[spec].emplace(stamp, name);
}

void JVFileLedger::addOwed(const JVFileEntry& file) { owed_.push_back(file); }

bool JVFileLedger::hasRead(const JVFileEntry& file) const
{
    const auto it = read_.find(file.spec);
    return it != read_.end() && it->second.count({file.stamp, file.name}) > 0;
}

bool JVFileLedger::readsNothingOf(const std::string& spec) const
{
    const auto it = read_.find(spec);
    return it == read_.end() || it->second.empty();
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
    IBPP::Statement st = IBPP::StatementFactory(db, tr, "SELECT stamp,name,state,path FROM jvfile WHERE spec=?");
    for (const std::string& spec : specs) {
        st->Set(1, spec);
        st->Execute();
        while (st->Fetch()) {
            std::string stamp, name, path;
            int32_t state = 0;
            st->Get(1, stamp);
            st->Get(2, name);
            st->Get(3, state);
            if (state != 0) {
                ledger.addRead(spec, trimmed(stamp), trimmed(name));
                continue;
            }
            st->Get(4, path);
            ledger.addOwed({spec, trimmed(stamp), trimmed(name), path});
        }
        st->Close();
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

JVFileCheck compareStoredFiles(const std::vector<JVFileEntry>& listing, const std::vector<JVSpecPosition>& positions,
                               const JVFileLedger& ledger)
{
    JVFileCheck check;
    check.listing = listing;
    for (const JVFileEntry& owed : ledger.owed()) {
        const bool listed =
            std::any_of(listing.begin(), listing.end(), [&](const JVFileEntry& f) { return f.sameFile(owed); });
        if (!listed) check.missing.push_back(owed);
    }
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
        if (ledger.readsNothingOf(p.spec)) {
            check.seed.insert(check.seed.end(), behind.begin(), behind.end());
            continue;
        }
        for (const JVFileEntry& f : behind)
            if (!ledger.hasRead(f)) check.late.push_back(f);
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

void JVFileLedgerWriter::noteRead(IBPP::Database db, IBPP::Transaction tr, const JVFileEntry& file)
{
    if (file.name.empty()) return;  // a component that does not tell its files
    if (!statement_ || tr_ != tr.get()) {
        tr_ = tr.get();
        statement_ = IBPP::StatementFactory(
            db, tr, "UPDATE OR INSERT INTO jvfile(spec,stamp,name,state,path) VALUES(?,?,?,1,NULL) MATCHING(spec,stamp,name)");
    }
    statement_->Set(1, file.spec);
    statement_->Set(2, file.stamp);
    statement_->Set(3, file.name);
    statement_->Execute();
}

namespace {

template <typename Each>
void inOwnTransaction(IBPP::Database db, const char* sql, const std::vector<JVFileEntry>& files, Each each)
{
    if (files.empty()) return;
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    try {
        IBPP::Statement st = IBPP::StatementFactory(db, tr, sql);
        for (const JVFileEntry& f : files) {
            st->Set(1, f.spec);
            st->Set(2, f.stamp);
            st->Set(3, f.name);
            each(st, f);
            st->Execute();
        }
        st.clear();
        tr->Commit();
    } catch (const IBPP::Exception&) {
        tr->Rollback();
        throw;
    }
}

}  // namespace

void noteOwedFile(IBPP::Database db, const JVFileEntry& file)
{
    if (file.name.empty()) return;
    inOwnTransaction(
        db, "UPDATE OR INSERT INTO jvfile(spec,stamp,name,state,path) VALUES(?,?,?,0,?) MATCHING(spec,stamp,name)",
        {file}, [](IBPP::Statement& st, const JVFileEntry& f) { st->Set(4, f.path); });
}

void forgetOwedFiles(IBPP::Database db, const std::vector<JVFileEntry>& files)
{
    inOwnTransaction(db, "DELETE FROM jvfile WHERE spec=? AND stamp=? AND name=? AND state=0", files,
                     [](IBPP::Statement&, const JVFileEntry&) {});
}

void seedReadFiles(IBPP::Database db, const std::vector<JVFileEntry>& files)
{
    inOwnTransaction(db,
                     "UPDATE OR INSERT INTO jvfile(spec,stamp,name,state,path) VALUES(?,?,?,1,NULL) "
                     "MATCHING(spec,stamp,name)",
                     files, [](IBPP::Statement&, const JVFileEntry&) {});
}

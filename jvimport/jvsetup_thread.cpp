#include "jvsetup_thread.h"

#include "dbaccess.h"
#include "text_convert.h"

#include <functional>

namespace {

// The 4-character ids of a joined spec list.
std::vector<std::string> splitSpecIds(const std::string& ids)
{
    std::vector<std::string> out;
    for (size_t i = 0; i + 4 <= ids.size(); i += 4) out.push_back(ids.substr(i, 4));
    return out;
}

std::string trimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// One statement per id; false when one of them matched no row.
bool updateEachSpec(IBPP::Database db, IBPP::Transaction tr, const std::string& sql, const std::vector<std::string>& ids,
                    const std::function<void(IBPP::Statement&)>& bindFirst)
{
    IBPP::Statement st = IBPP::StatementFactory(db, tr, sql);
    bool all = true;
    for (const std::string& id : ids) {
        bindFirst(st);
        st->Set(st->Parameters(), id);
        st->Execute();
        if (st->AffectedRows() == 0) all = false;
    }
    return all;
}

}  // namespace

JVSetupThread::JVSetupThread(JVImportUserInterface* ui, int year) : JVImportThreadBase(ui), startYear(year)
{
    holdMasterRows = true;
    keepsFileLedger = true;
}

JVSetupThread::~JVSetupThread()
{
    // A window closed in the middle keeps the finished files too.
    if (ended()) return;
    try {
        keepFinishedWork();
    } catch (const std::exception&) {
        // The base rolls back what was not kept.
    }
}

int JVSetupThread::jvInit()
{
    loadJVImportScripts();
    jvLink.Init();
    resetImporters();
    positionStatement.clear();
    savepointStatement.clear();
    transaction.clear();
    groupFiles = 0;
    fileInGroup = false;
    specIds.clear();
    resumeFile.clear();
    std::vector<JVSpecPosition> done;
    try {
        database = openJVDbForImport();
        IBPP::Transaction tr = IBPP::TransactionFactory(database, IBPP::amRead);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(database, tr, "SELECT spec,startyear,resumefile FROM jvsetup WHERE state=1");
        st->Execute();
        if (st->Fetch()) {
            st->Get(1, specIds);
            int32_t year = 0;
            if (!st->Get(2, year) && year > 0) startYear = year;
            st->Get(3, resumeFile);
            st->Close();
        } else {
            st->Prepare(
                "SELECT spec FROM jvsetup up INNER JOIN jvspec sp ON up.spec=sp.id WHERE up.state=0 ORDER BY sp.sortkey;");
            st->Execute();
            if (st->Fetch()) st->Get(1, specIds);
            st->Close();
        }
        // A run looks for late files of the specs done too.
        if (firstSpec) done = loadDoneSpecPositions(database, tr);
        st->Prepare("SELECT count( CASE WHEN state=2 THEN 1 ELSE NULL END ) ,count(*) FROM jvsetup;");
        st->Execute();
        int32_t specsDone = 0, specs = 0;
        if (st->Fetch()) {
            st->Get(1, specsDone);
            st->Get(2, specs);
        }
        st->Close();
        doneCount = specsDone;
        totalCount = specs;
        tr->Commit();
    } catch (const IBPP::Exception& e) {
        return dbConnectFailed(e);
    }
    specIds = trimRight(specIds);
    resumeFile = trimRight(resumeFile);
    if (specIds.empty()) {
        // Every spec is done: nothing to fetch.
        postCompleted(completedText());
        return JVImportStep::Finished;
    }

    resetCounters();
    const std::string fromTime = wxString::Format("%04d0000000000", startYear).ToStdString();
    std::vector<JVSpecPosition> positions{{specIds, fromTime, {}, resumeFile}};
    std::string listed = specIds;
    for (const JVSpecPosition& p : done) {
        positions.push_back(p);
        listed += p.spec;
    }
    firstSpec = false;
    JVFileCheck check;
    if (const int next = checkStoredFiles(listed, positions, check)) return next;
    // Read in its place: from the file before it, with every file after it.
    if (const JVFileEntry* first = check.firstToReadAgain(specIds))
        resumeFile = resumeFileBefore(check.listing, *first, fromTime);
    std::vector<std::string> readAgain{specIds};
    try {
        const std::vector<std::string> reopened = reopenDoneSpecs(check, done);
        doneCount -= static_cast<int>(reopened.size());
        readAgain.insert(readAgain.end(), reopened.begin(), reopened.end());
    } catch (const IBPP::Exception& e) {
        postDbError(e);
        return JVImportStep::Stopped;
    }
    noteReadAgain(check);
    const int code = jvLink->Open(specIds, fromTime, 4, readCount, downloadCount, lastFileTimestamp);
    if (code == -2) {
        JVImportProgressState s(JVImportKind::Cancelled);
        s.code = code;
        postProgress(s);
        return JVImportStep::Stopped;
    }
    if (code < 0 && code != -1) {
        postProgress(openFailure(code));
        return JVImportStep::Stopped;
    }
    JVImportProgressState s(JVImportKind::Started);
    s.code = code;
    s.message = wxString::Format(u8("データ「%s」の取得中(%d/%d)"), wxString::FromUTF8(specIds.c_str()), doneCount + 1,
                                 totalCount);
    tellReadAgain(s, check, readAgain);
    postProgress(s);
    if (code == -1) {
        // No data for the spec: it is finished with nothing fetched, and the
        // update reads it from the set-up's own from-time.
        lastFileTimestamp = fromTime;
        return JVImportStep::AllRead;
    }
    totalSize = jvLink->TotalReadFileSize();
    return JVImportStep::NextFile;
}

std::vector<std::string> JVSetupThread::reopenDoneSpecs(const JVFileCheck& check,
                                                       const std::vector<JVSpecPosition>& done)
{
    std::vector<std::string> reopened;
    IBPP::Transaction tr;
    IBPP::Statement st;
    for (const JVSpecPosition& p : done) {
        const JVFileEntry* first = check.firstToReadAgain(p.spec);
        if (!first) continue;
        if (!tr) {
            tr = IBPP::TransactionFactory(database);
            tr->Start();
            st = IBPP::StatementFactory(database, tr, "UPDATE jvsetup SET state=1 ,resumefile=? WHERE spec=?");
        }
        // Under way again, resumed from the file before it by a later spec of this run.
        const std::string before = resumeFileBefore(check.listing, *first, p.from);
        if (before.empty()) st->SetNull(1);
        else st->Set(1, before);
        st->Set(2, p.spec);
        st->Execute();
        reopened.push_back(p.spec);
    }
    if (tr) tr->Commit();
    return reopened;
}

int JVSetupThread::fileStart()
{
    if (const int next = getsAtFileStart()) return next;
    if (stopRequested()) return stopAtFileStart();
    beginFile();
    if (!resumeFile.empty()) {
        if (fileName == resumeFile) resumeFile.clear();
        return passOverFile();
    }
    if (lastCode < 0) return readFailed();
    if (!looksLikeJVRecord(recordView()) && fileInLedger()) return noRecordFile();
    startFileTransaction();
    if (groupFiles > 0) {
        // A failure inside this file then keeps the files before it.
        if (!savepointStatement) savepointStatement = IBPP::StatementFactory(database, transaction, "SAVEPOINT kt_file");
        savepointStatement->Execute();
    }
    fileInGroup = true;
    return importFirstRecord();
}

// Nothing of the file was written; the group goes on.
void JVSetupThread::fileSkipped() { fileInGroup = false; }

void JVSetupThread::startFileTransaction()
{
    // One transaction object per spec, started anew for each group, so that
    // the importers prepared for the first file serve the later ones.
    if (!transaction) transaction = IBPP::TransactionFactory(database);
    if (transaction->Started()) return;
    transaction->Start();
    groupFiles = 0;
    groupStartRecords = recordsImported;
    groupStart = std::chrono::steady_clock::now();
}

bool JVSetupThread::groupDue() const
{
    return recordsImported - groupStartRecords >= kGroupRecords
           || std::chrono::steady_clock::now() - groupStart >= std::chrono::milliseconds(kGroupMs);
}

void JVSetupThread::commitGroup()
{
    if (transaction && transaction->Started()) {
        importer = nullptr;
        try {
            // The held master rows go into the group before it commits.
            writeHeldRows();
            keepFileRows();
        } catch (const IBPP::Exception&) {
            // Which file's row failed is not known here: the whole group
            // goes, and the next run reads it again from its resume point.
            rollbackTransaction();
            groupFiles = 0;
            fileInGroup = false;
            throw;
        }
        transaction->Commit();  // the next file starts the next group
    }
    groupFiles = 0;
    fileInGroup = false;
}

void JVSetupThread::keepFinishedWork()
{
    // After a failed write the group's own pages are in doubt: the whole
    // group goes, and the resume point stays at the last committed group.
    if (diskFull) return;
    if (!transaction || !transaction->Started() || groupFiles == 0) return;
    if (fileInGroup) {
        IBPP::StatementFactory(database, transaction)->Execute("ROLLBACK TO SAVEPOINT kt_file");
        dropFileRows();
        fileInGroup = false;
    }
    commitGroup();
}

int JVSetupThread::fileEnd()
{
    const bool empty = !fileOpen;
    endFile();
    if (empty && !resumeFile.empty()) {
        // An empty file before the resume point is passed over like the others.
        if (fileName == resumeFile) resumeFile.clear();
        postProgress(fullReport(JVImportKind::ResumeSkipped));
        return JVImportStep::NextFile;
    }
    if (empty && fileInLedger()) return noRecordFile();
    try {
        startFileTransaction();  // an empty file has none of its own yet
        if (!positionStatement)
            positionStatement = IBPP::StatementFactory(
                database, transaction, "UPDATE jvsetup SET startyear=? , state=1 ,resumefile=? WHERE spec=?");
        for (const std::string& id : splitSpecIds(specIds)) {
            positionStatement->Set(1, static_cast<int32_t>(startYear));
            positionStatement->Set(2, fileName);
            positionStatement->Set(3, id);
            positionStatement->Execute();
        }
        noteFileRead();
        // The file and its resume point belong to the group from here on.
        keepFileRows();
        fileInGroup = false;
        ++groupFiles;
        if (stopRequested() || groupDue()) commitGroup();
    } catch (const IBPP::Exception& e) {
        postDbError(e, lastCode);
        return JVImportStep::Stopped;
    }
    return reportFileDone();
}

int JVSetupThread::resumeNotFound()
{
    // The files were read past the resume point without meeting it: the
    // spec is not finished. Its next run reads it again from its start year.
    const std::string missing = resumeFile;
    try {
        IBPP::Transaction tr = IBPP::TransactionFactory(database);
        tr->Start();
        updateEachSpec(database, tr, "UPDATE jvsetup SET resumefile=NULL WHERE spec=?", splitSpecIds(specIds),
                       [](IBPP::Statement&) {});
        tr->Commit();
    } catch (const IBPP::Exception& e) {
        return endFailed(e);
    }
    jvLink->Close();
    JVImportProgressState s = fullReport(JVImportKind::Error);
    s.message = wxString::Format(
        u8("セットアップを再開するファイル「%s」がJV-Linkのファイル一覧にありませんでした。"
           "データ「%s」は次回の取得で%d年から取得し直します。"),
        wxString::FromUTF8(missing.c_str()), wxString::FromUTF8(specIds.c_str()), startYear);
    postProgress(s);
    return JVImportStep::Stopped;
}

int JVSetupThread::finish()
{
    if (!resumeFile.empty()) return resumeNotFound();
    const std::vector<std::string> ids = splitSpecIds(specIds);
    try {
        // The last group first, so that a failure below keeps its files.
        commitGroup();
    } catch (const IBPP::Exception& e) {
        return endFailed(e);
    }
    jvLink->Close();
    try {
        startFileTransaction();
        const bool marked = updateEachSpec(database, transaction, "UPDATE jvsetup SET state=2 ,resumefile=NULL WHERE spec=?",
                                           ids, [](IBPP::Statement&) {});
        if (!marked) throw IBPP::Exception("JVSetupThread::finish", "jvsetup has no row for " + specIds);
        const std::string stamp = lastFileTimestamp;
        updateEachSpec(database, transaction, "UPDATE jvupdate SET fromtime=? , lastupdate=CURRENT_TIMESTAMP WHERE spec=?",
                       ids, [&](IBPP::Statement& st) { st->Set(1, stamp); });
        transaction->Commit();
    } catch (const IBPP::Exception& e) {
        // Reported, never shown as completed; the spec stays under way.
        return endFailed(e);
    }
    if (doneCount + 1 < totalCount) {
        postCompleted({});
        return JVImportStep::NextJob;
    }
    postCompleted(completedText());
    return JVImportStep::Finished;
}

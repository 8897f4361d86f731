#include "jvupdate_thread.h"

#include "dbaccess.h"
#include "text_convert.h"

#include <algorithm>

void setNextUpdateFromtime(const std::string& fromTime, IBPP::Database db, IBPP::Transaction tr)
{
    IBPP::Statement st = IBPP::StatementFactory(
        db, tr,
        "UPDATE jvupdate SET fromtime=?,lastupdate=CURRENT_TIMESTAMP WHERE EXISTS ( SELECT * FROM jvsetup s WHERE "
        "s.spec=jvupdate.spec AND s.state=2 )");
    st->Set(1, fromTime);
    st->Execute();
}

JVUpdateThread::JVUpdateThread(JVImportUserInterface* ui) : JVImportThreadBase(ui)
{
    holdMasterRows = true;
    keepsFileLedger = true;
}

int JVUpdateThread::jvInit()
{
    loadJVImportScripts();
    jvLink.Init();
    std::string fromTime;
    std::string specIds;
    std::vector<JVSpecPosition> positions;
    try {
        database = openJVDbForImport();
        IBPP::Transaction tr = IBPP::TransactionFactory(database, IBPP::amRead);
        tr->Start();
        IBPP::Statement st =
            IBPP::StatementFactory(database, tr, "SELECT min( fromtime ) FROM jvupdate WHERE fromtime IS NOT NULL; ");
        st->Execute();
        if (st->Fetch()) st->Get(1, fromTime);
        st->Close();
        st->Prepare(
            "SELECT spec FROM jvupdate u WHERE EXISTS ( SELECT * FROM jvsetup s WHERE s.spec=u.spec AND state=2 );");
        st->Execute();
        while (st->Fetch()) {
            std::string id;
            st->Get(1, id);
            specIds += id;
        }
        st->Close();
        positions = loadDoneSpecPositions(database, tr);
        tr->Commit();
    } catch (const IBPP::Exception& e) {
        return dbConnectFailed(e);
    }

    resetCounters();
    JVFileCheck check;
    if (const int next = checkStoredFiles(specIds, positions, check)) return next;
    // Each spec reads from its own position, or again from a file of it that
    // showed up or changed behind it, with every file after that one: no
    // older record stays over a newer one, and no spec reads what lies
    // before its position (nor before its set-up's start year).
    specStart_.clear();
    std::vector<std::string> specs;
    // Only a spec that reads again opens from before the oldest position:
    // the files of the others there are neither opened nor read.
    std::map<std::string, std::string> readAgainFrom;
    for (const JVSpecPosition& p : positions) {
        std::string start = p.upTo;
        if (const JVFileEntry* first = check.firstToReadAgain(p.spec)) {
            start = fromTimeBefore(first->stamp);
            readAgainFrom[p.spec] = start;
        }
        if (start.empty()) continue;
        specStart_[p.spec] = start;
        specs.push_back(p.spec);
    }
    std::vector<JVSpecFrom> opens;
    for (size_t i = 0; i + 4 <= specIds.size(); i += 4) {
        JVSpecFrom open{specIds.substr(i, 4), fromTime};
        if (const auto again = readAgainFrom.find(open.spec); again != readAgainFrom.end())
            open.fromTime = std::min(open.fromTime, again->second);
        opens.push_back(open);
    }
    noteReadAgain(check);
    const int code = specIds.empty()
                         ? -1  // no spec is set up: nothing to fetch
                         : jvLink->OpenSpecs(opens, 1, readCount, downloadCount, lastFileTimestamp);
    if (code < 0) {
        JVImportProgressState s = openFailure(code);
        if (code == -2) s.kind = JVImportKind::Cancelled;
        if (code == -1) {
            s.kind = JVImportKind::UpToDate;
            s.detail = storedFilesNotes();  // owed files passed over
        }
        postProgress(s);
        return JVImportStep::Stopped;
    }
    JVImportProgressState s(JVImportKind::Started);
    s.code = code;
    s.message = u8("JRA-VANデータの取得中です");
    tellReadAgain(s, check, specs);
    postProgress(s);
    totalSize = jvLink->TotalReadFileSize();
    transaction = IBPP::TransactionFactory(database);
    transaction->Start();
    return JVImportStep::NextFile;
}

int JVUpdateThread::fileStart()
{
    if (const int next = getsAtFileStart()) return next;
    if (stopRequested()) return stopAtFileStart();
    beginFile();
    if (beforeItsStart()) return passOverFile();
    if (lastCode < 0) return readFailed();
    if (!looksLikeJVRecord(recordView()) && fileInLedger()) return noRecordFile();
    return importFirstRecord();
}

bool JVUpdateThread::beforeItsStart() const
{
    const JVFileEntry f = jvLink->CurrentFile();
    const auto start = specStart_.find(f.spec);
    return start != specStart_.end() && !f.stamp.empty() && f.stamp <= start->second;
}

int JVUpdateThread::fileEnd()
{
    const bool empty = !fileOpen;
    endFile();
    // An empty file that an earlier run read.
    if (empty && beforeItsStart()) return passOverFile();
    if (empty && fileInLedger()) return noRecordFile();
    // Nothing is committed before the run ends.
    noteFileRead();
    keepFileRows();
    return reportFileDone();
}

int JVUpdateThread::finish()
{
    try {
        writeHeldRows();
        setNextUpdateFromtime(lastFileTimestamp, database, transaction);
        resetImporters();
        transaction->Commit();
    } catch (const IBPP::Exception& e) {
        // The run's records and positions go together; reported, never as completed.
        return endFailed(e);
    }
    jvLink->Close();
    postCompleted(completedText());
    return JVImportStep::Finished;
}

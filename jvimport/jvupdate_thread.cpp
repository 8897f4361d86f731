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
        // How far each spec has read: its own position, from its set-up's start.
        st->Prepare("SELECT u.spec,u.fromtime,s.startyear FROM jvupdate u INNER JOIN jvsetup s ON s.spec=u.spec "
                    "WHERE s.state=2");
        st->Execute();
        while (st->Fetch()) {
            JVSpecPosition p;
            int32_t year = 0;
            st->Get(1, p.spec);
            st->Get(2, p.upTo);
            if (!st->Get(3, year) && year > 0) p.from = wxString::Format("%04d0000000000", year).ToStdString();
            positions.push_back(std::move(p));
        }
        st->Close();
        tr->Commit();
    } catch (const IBPP::Exception& e) {
        return dbConnectFailed(e);
    }

    resetCounters();
    JVFileCheck check;
    if (const int next = checkStoredFiles(specIds, positions, check)) return next;
    if (!check.late.empty()) {
        // Read in their place: from the earliest of them, with every file after it.
        for (const JVFileEntry& f : check.late) fromTime = std::min(fromTime, fromTimeBefore(f.stamp));
        noteReadAgain(check.late);
    }
    const int code = specIds.empty()
                         ? -1  // no spec is set up: nothing to fetch
                         : jvLink->Open(specIds, fromTime, 1, readCount, downloadCount, lastFileTimestamp);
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
    return importFirstRecord();
}

int JVUpdateThread::fileEnd()
{
    // Nothing is committed before the run ends.
    noteFileRead();
    keepFileRows();
    endFile();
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

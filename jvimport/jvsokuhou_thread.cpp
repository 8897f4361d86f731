#include "jvsokuhou_thread.h"

#include "dbaccess.h"
#include "text_convert.h"

#include <algorithm>
#include <cctype>

namespace {

bool allDigits(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string trimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

wxString sokuhouSpecName(const std::string& spec)
{
    if (spec == "0B11") return u8("速報馬体重");
    if (spec == "0B12") return u8("速報成績");
    if (spec == "0B14") return u8("速報開催情報");
    if (spec == "0B30") return u8("速報オッズ");
    if (spec == "0B51") return u8("速報WIN5");
    return u8("速報");
}

wxString sokuhouNoDataMessage(const std::string& spec) { return sokuhouNoDataMessageOf(sokuhouSpecName(spec)); }

wxString sokuhouNoDataMessageOf(const wxString& name) { return name + u8("データ: 取得対象となるデータがありませんでした"); }

wxString sokuhouCompletedMessageOf(const wxString& name) { return name + JVImportThreadBase::completedText(); }

JVSokuhouJobs expandSokuhouJobs(const JVSokuhouJobs& given)
{
    // Only a day of odds is widened; a key that is not a day goes to JV-Link
    // as it is (and is refused there), never into a LIKE pattern.
    if (given.size() != 1 || given.front().spec != "0B30" || given.front().key.size() != 8
        || !allDigits(given.front().key))
        return given;
    const std::vector<IBPP::Row> rows = sqlExecute<DbId::JV>(
        "SELECT racecode FROM race r WHERE racecode LIKE ? AND ( place BETWEEN '01' AND '10' ) AND EXISTS( SELECT * "
        "FROM raceuma ru WHERE ru.racecode=r.racecode AND ru.umaban<>0 ) AND NOT EXISTS( SELECT * FROM odds o WHERE "
        "o.racecode=r.racecode AND (data_kubun='4' OR data_kubun='5') ) ORDER BY racecode",
        given.front().key + "%");
    JVSokuhouJobs jobs;
    for (const IBPP::Row& row : rows) jobs.push_back({"0B30", trimRight(ibppGet<std::string>(row, 1))});
    return jobs;
}

JVSokuhouThread::JVSokuhouThread(JVImportUserInterface* ui, JVSokuhouJobs list)
    : JVImportThreadBase(ui), jobs(std::move(list))
{
}

int JVSokuhouThread::nextJob()
{
    jobs.pop_front();
    return jobs.empty() ? JVImportStep::Finished : JVImportStep::NextJob;
}

int JVSokuhouThread::jvInit()
{
    if (jobs.empty()) {
        // Nothing was asked for: told as a run without data.
        JVImportProgressState s(JVImportKind::UpToDate);
        s.message = sokuhouNoDataMessage({});
        postProgress(s);
        return JVImportStep::Finished;
    }
    if (!database) {
        loadJVImportScripts();
        jvLink.Init();
        try {
            database = openJVDbForImport();
        } catch (const IBPP::Exception& e) {
            return dbConnectFailed(e);
        }
    }
    resetCounters();
    const JVSokuhouJob& job = jobs.front();
    const int code = jvLink->RTOpen(job.spec, job.key);
    if (code == -1) {
        // A job without data does not stop the others.
        jvLink->Close();
        ++jobsWithoutData_;
        JVImportProgressState s(JVImportKind::UpToDate);
        s.code = code;
        s.message = sokuhouNoDataMessage(job.spec);
        postProgress(s);
        return nextJob();
    }
    if (code < 0) {
        jvLink->Close();
        JVImportProgressState s = openFailure(code);
        if (s.message.empty()) s.message = jvErrorText(code);
        postProgress(s);
        return JVImportStep::Stopped;
    }
    JVImportProgressState s(JVImportKind::Started);
    s.code = code;
    s.message = sokuhouSpecName(job.spec) + u8("データの取得を開始しました・・");
    postProgress(s);
    totalSize = jvLink->TotalReadFileSize();
    // One transaction object for the run, started anew per job, so that the
    // importers prepared for one job serve the next.
    if (!transaction) transaction = IBPP::TransactionFactory(database);
    if (!transaction->Started()) transaction->Start();
    return JVImportStep::NextFile;
}

int JVSokuhouThread::fileStart()
{
    if (const int next = getsAtFileStart()) return next;
    if (stopRequested()) return stopAtFileStart();
    beginFile();
    JVImportProgressState s = fullReport(JVImportKind::Reading);
    s.fileSize = fileSize;
    s.message = wxString::Format(u8("ファイル %s 読込中・・"), wxString::FromUTF8(fileName.c_str()));
    postProgress(s);
    // A file that brings no record ends the fetch naming it, never a fetch
    // completed without its data.
    if (lastCode < 0) return readFailed();
    if (!looksLikeJVRecord(recordView())) return noRecordFile();
    return importFirstRecord();
}

int JVSokuhouThread::fileEnd()
{
    if (!fileOpen) return noRecordFile();  // an empty file
    endFile();
    return reportFileDone();
}

int JVSokuhouThread::finish()
{
    jvLink->Close();
    const std::string spec = jobs.front().spec;
    try {
        importer = nullptr;
        transaction->Commit();
    } catch (const IBPP::Exception& e) {
        // A failed commit is an error, never a job without data.
        return endFailed(e);
    }
    ++committedJobs_;
    postCompleted(sokuhouCompletedMessageOf(sokuhouSpecName(spec)));
    return nextJob();
}

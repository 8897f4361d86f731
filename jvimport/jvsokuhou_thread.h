// The real-time acquisition: the data JV-Link publishes during a race day
// (weights, results, meeting changes, odds, WIN5) for a list of jobs, each a
// data spec and a key.
//
// Every job runs: a job without data is reported (211) and the next one
// starts. Each job with data has its own transaction, committed when its
// files are read (206). A JV-Link or database error ends the run (207).
#pragma once

#include "jvimport_thread.h"

#include <deque>
#include <string>

struct JVSokuhouJob {
    std::string spec;  // "0B11", "0B12", "0B14", "0B30", "0B51"
    std::string key;   // a day (yyyymmdd) or a race code (12 characters)
};
using JVSokuhouJobs = std::deque<JVSokuhouJob>;

// The display name of a real-time spec ("速報オッズ" for "0B30"; "速報" for
// one it does not know).
wxString sokuhouSpecName(const std::string& spec);

// "<name>データ: 取得対象となるデータがありませんでした"
wxString sokuhouNoDataMessage(const std::string& spec);
// The same after a name given (several specs' names joined).
wxString sokuhouNoDataMessageOf(const wxString& name);
// "<name>データの取得が完了しました。"
wxString sokuhouCompletedMessageOf(const wxString& name);

// The jobs to run for a given list. A list of exactly one "0B30" job for a
// day becomes one job per JRA race of that day that has horse numbers and no
// final odds, in race code order (possibly none); any other list is kept.
// Throws IBPP::Exception when the JV database cannot be read.
JVSokuhouJobs expandSokuhouJobs(const JVSokuhouJobs& given);

class JVSokuhouThread : public JVImportThreadBase {
public:
    JVSokuhouThread(JVImportUserInterface* userInterface, JVSokuhouJobs jobs);

    // Jobs whose data was committed, and jobs whose open found no data.
    int committedJobs() const { return committedJobs_; }
    int jobsWithoutData() const { return jobsWithoutData_; }
    // The jobs not yet finished; the front one is under way.
    const JVSokuhouJobs& pendingJobs() const { return jobs; }

protected:
    int jvInit() override;
    int fileStart() override;
    int fileEnd() override;
    int finish() override;

private:
    JVSokuhouJobs jobs;
    int committedJobs_ = 0;
    int jobsWithoutData_ = 0;

    // Drops the front job; Finished when none is left, else NextJob.
    int nextJob();
};

// The acquisition step machine shared by the set-up, update and real-time
// acquisitions, its progress reports and the JV-Link error texts.
//
// A step runs at each tick of a zero-delay one-shot timer (JVImportTimer in
// jvimport_timer.h) or, without an event loop, in runJVImportToEnd.
#pragma once

#include "file_content.h"
#include "ibpp.h"
#include "jv_data_row_import.h"
#include "jv_file_ledger.h"
#include "jvlink_holder.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

// Step results: the step the next tick runs.
namespace JVImportStep {
enum : int {
    NextJob = 1,          // jvInit
    NextFile = 2,         // fileStart
    ContinueReading = 3,  // readRecords
    FileEnded = 4,        // fileEnd
    AllRead = 5,          // finish
    Finished = 6,         // the machine has ended
    Stopped = 7,          // the machine has ended
};
}  // namespace JVImportStep

// Progress kinds.
namespace JVImportKind {
enum : int {
    Started = 200,
    FileStarted = 201,
    Reading = 202,
    FileDone = 203,
    FileSkipped = 204,
    ResumeSkipped = 205,
    Completed = 206,
    Error = 207,
    // A record the record check refused was left out, or a field of it was
    // stored with U+FFFD or empty; the run goes on.
    RecordFault = 208,
    Cancelled = 209,
    UpToDate = 211,
};
}  // namespace JVImportKind

struct JVImportProgressState {
    explicit JVImportProgressState(int kind = 0) : kind(kind) {}
    wxString message;  // shown by the dialogs when not empty
    int kind = 0;
    int readCount = 0;
    int downloadCount = 0;
    int downloadedCount = 0;
    int fileNumber = 0;
    long long totalSize = 0;    // units of 1024 bytes
    long long totalReadKB = 0;  // bytes read / 1024
    wxString fileName;
    long long fileSize = 0;
    long long fileBytesRead = 0;
    wxString detail;
    int code = 0;  // JV-Link result of the failed or finished call
    // 208: the record's number in its file, from 1, and whether it was left
    // out (else fields of it were not stored as they were).
    int recordNumber = 0;
    bool recordLeftOut = false;
    // 206 at the end of a run: the records left out and the fields not stored
    // as they were in the whole run; `detail` then says how many, where and
    // why (the first few of each), and `leftOutPlaces` where the records left
    // out were.
    int recordsLeftOut = 0;
    int fieldsAltered = 0;
    wxString leftOutPlaces;
    // 200: the stored files the run reads again from, one per data spec
    // (`detail` says why).
    std::vector<wxString> readAgainFrom;
};

// The message text of a JV-Link result code.
wxString jvErrorText(int code);
// What the user reads when an open (or a read) fails with `code`: for a
// service that is not set up, the JV data folder in use and how to choose
// another; else empty.
wxString jvOpenFailureText(int code);
// What the user reads when a file of the JV data folder could not be opened
// or read: the file, the system's reason and what to do; the file is kept.
// `fileName` stands in for a path the component did not give.
wxString jvUnreadableFileText(const JVReadFailure& failure, const std::string& fileName);

// Who keeps a data file that a run could not take as read, for its text.
enum class JVFileKeeping {
    Owed,        // the record of the stored files owes it
    ReadBefore,  // owed, but its records came in whole before: once gone, nothing is owed
    RealTime,    // a real-time file, which no record keeps
};
// What the user reads when a data file could not be taken as read (no
// record, or bytes that are no record): the file, what it holds (its
// records, and where the bytes that are no record lie), that none of its
// records were taken in, and what to do; the file is kept.
wxString jvNotWholeFileText(const JVFileScan& scan, const std::string& path, JVFileKeeping keeping);
// The same for an owed file without a record that is empty, NUL bytes alone or else.
wxString jvNoRecordFileText(FileContent content, const std::string& path);
// What the user reads of a file deleted as damaged: its name and place, and
// that a fresh copy put in the folder is read.
wxString jvDeletedFileText(const JVFileEntry& file, bool readBefore);

// A stored file in words: its name, data spec and time stamp.
wxString jvStoredFileName(const JVFileEntry& file);
// The stored files named in a text, a line each: the name, the data spec
// and the time stamp, and where the file is (`gone`: was, and where an
// earlier run found it when that was elsewhere) when that is known. The
// first kStoredFilesNamed are named, the rest counted.
constexpr size_t kStoredFilesNamed = 3;
wxString jvStoredFilesText(const std::vector<JVFileEntry>& files, bool gone);
// The question whether to go on without owed files that are gone (`deleted`:
// those a run deleted as damaged), and the end of a run that did not:
// `nobodyToAsk` for a run without a person.
wxString jvGoOnWithoutQuestion(const std::vector<JVFileEntry>& missing, const std::vector<JVFileEntry>& deleted = {});
wxString jvMissingFilesStopText(const std::vector<JVFileEntry>& missing, bool nobodyToAsk,
                                const std::vector<JVFileEntry>& deleted = {});

// Whether a record starts as a JV record does, with its type.
bool looksLikeJVRecord(std::string_view record);

// The wall clock of the read slices and the wait of a downloading answer.
class JVImportClock {
public:
    virtual ~JVImportClock() = default;
    virtual long long wallSeconds() = 0;
    virtual void sleepMs(int ms) = 0;
};
// The real clock: whole seconds of the system clock, sleeping on the thread.
JVImportClock& systemJVImportClock();

class JVImportThreadBase;

// The answer to whether a run goes on without files it owes.
enum class JVGoOnAnswer { GoOn, Stop, NobodyToAsk };

// The side of the owning window (the dialog) that the machine talks to.
class JVImportUserInterface {
public:
    virtual ~JVImportUserInterface();
    // Takes a report; the dialog queues it and shows it later, in order.
    virtual void queueProgress(const JVImportProgressState& state) = 0;
    // Asks whether the run goes on without the stored files that an earlier
    // run could not read and that are gone. Without a person: NobodyToAsk.
    virtual JVGoOnAnswer askToGoOnWithout(const wxString& question);

    std::unique_ptr<JVImportThreadBase> importThread;  // the acquisition, owned
    bool stopRequest = false;
};

class JVImportThreadBase {
public:
    // The dialog is not owned; without one the reports are dropped.
    explicit JVImportThreadBase(JVImportUserInterface* userInterface);
    virtual ~JVImportThreadBase();
    JVImportThreadBase(const JVImportThreadBase&) = delete;
    JVImportThreadBase& operator=(const JVImportThreadBase&) = delete;

    // Runs the step named by step() and stores its result. False when the
    // machine has ended (Finished or Stopped); it then holds no transaction.
    bool runStep();
    int step() const { return step_; }
    bool ended() const { return step_ == JVImportStep::Finished || step_ == JVImportStep::Stopped; }

    // Not owned; the system clock unless set.
    void setClock(JVImportClock* clock) { clock_ = clock ? clock : &systemJVImportClock(); }

    // The 1,000 ms wait of a downloading answer.
    static constexpr int kDownloadWaitMs = 1000;
    // The completion text of a whole run.
    static wxString completedText();
    // What a window says of a run its person cancelled.
    static wxString cancelledText();

protected:
    virtual int jvInit() = 0;
    virtual int fileStart() = 0;
    int readRecords();
    virtual int fileEnd() = 0;
    virtual int finish() = 0;

    void postProgress(const JVImportProgressState& state);
    // A report whose counts, sizes and file name come from the machine.
    JVImportProgressState fullReport(int kind) const;
    // Kind 207 for a database error, with the database library's text.
    void postDbError(const IBPP::Exception& e, int code = 0);
    bool stopRequested() const { return userInterface && userInterface->stopRequest; }
    void resetCounters();

    // The gets that opens fileStart. Returns 0 with a record in `record`, or
    // with lastCode NotRecords for a file whose first bytes are no record (the
    // caller passes it over, or ends with readFailed), else the step to
    // return (its reports posted): AllRead, FileEnded (an empty file),
    // NextFile after a downloading wait, Stopped.
    int getsAtFileStart();
    // A downloading answer: one wait of kDownloadWaitMs, then `resumeStep`
    // (back to the event loop), or 209 and Stopped on a stop request.
    int downloadingWait(int resumeStep);
    // A negative answer of gets other than -1 and -3: a damaged file is
    // deleted (a file that could not be read is not); kind 207; Stopped.
    int readFailed();
    // The record of the last gets, as long as the component said.
    std::string_view recordView() const;
    // Imports `rec` through the importer of its own type; a type that no
    // importer serves is passed over. False after a 207 report.
    bool importRecord(std::string_view rec);

    // Steps of fileStart and fileEnd shared by the acquisitions.
    // Counts the file and asks its size.
    void beginFile();
    // Picks the file's importer from its first record: without one the file
    // is passed over (fileSkipped, 204, NextFile); with one, 201, the record
    // is imported and ContinueReading returned (Stopped after a 207).
    int importFirstRecord();
    virtual void fileSkipped();
    // Passes over the file of the last gets, read by an earlier run: 205, NextFile.
    int passOverFile();
    // Closes the file's counts; an empty file counts as a finished file.
    void endFile();
    // Kind 203, then 209 and Stopped on a stop request, else NextFile.
    int reportFileDone();
    // A stop request seen at a file start: 209, Stopped.
    int stopAtFileStart();
    void postReading();

    // The record of the stored files (set-up and update): each file read
    // goes into it with its records, and a file the run stopped on is owed.
    bool keepsFileLedger = false;
    // Before a stored-data open: the listing of `specIds` against what the
    // database holds. Seeds a record made before it kept files, and asks
    // (through the dialog) before it goes on without owed files that are
    // gone. Returns 0 to go on, with the files to read again in
    // `check.late`, or the step to return, its report posted.
    int checkStoredFiles(const std::string& specIds, const std::vector<JVSpecPosition>& positions, JVFileCheck& check);
    // The file of the last gets is read: it goes into the record in
    // `transaction`, as read leaving records out when the record check
    // refused any of it.
    void noteFileRead();
    // The file of the last gets is owed (a JVLedgerState), in a transaction
    // of its own; false when the database refused the row. `written`: the
    // state of the row (OwedReadBefore for a file read whole before).
    bool noteOwed(int state, int* written = nullptr);
    static wxString owedNotKeptText(bool damaged);
    // Whether the file of the last gets goes into the record (the component
    // names its stored files).
    bool fileInLedger() const { return keepsFileLedger && !jvLink->CurrentFile().name.empty(); }
    // The file of the last gets could not be taken as read: it brought no
    // record (empty, NUL bytes alone, no record of the data) or holds bytes
    // that are no record (NUL bytes after its records, a block zeroed in
    // place, a blank line). Nothing of it is kept; a stored file is owed. It
    // is named with what it holds; 207, Stopped.
    int noRecordFile();
    // Files read again in their place, for the end report.
    void noteReadAgain(const JVFileCheck& check);
    // What the run says at its start (200) of the specs it reads again from a file.
    static void tellReadAgain(JVImportProgressState& started, const JVFileCheck& check,
                              const std::vector<std::string>& specs);
    // An owed file named where the component looks for it now.
    void placeWhereLookedFor(JVFileEntry& owed) const;
    // Kind 207 of an open that failed with `code`.
    JVImportProgressState openFailure(int code) const;
    // What the end reports add of the stored files passed over or read again.
    wxString storedFilesNotes() const;

    // The shared ends of a run. A database that cannot be opened or read at
    // the start: 207 with its detail, Stopped.
    int dbConnectFailed(const IBPP::Exception& e);
    // The data database with a page cache sized for bulk writing: with the
    // engine's default of 256 pages an acquisition read most index pages
    // back from the file again and again.
    // After a writer that was killed or failed to write, the database is
    // repaired first (IBPP::RecoverFromDeadWork); the run marks the file as
    // written until it closes its attachment without a database error.
    IBPP::Database openJVDbForImport();
    // A database error at the end: the uncommitted work is rolled back, the
    // component closed, 207, Stopped.
    int endFailed(const IBPP::Exception& e);
    // 206 with `message` (the dialogs show it when not empty). A run's end
    // (a message) also tells the records left out and the fields altered.
    void postCompleted(const wxString& message);
    // Runs once when the machine stops, before its open work is rolled back.
    virtual void keepFinishedWork() {}

    // The importer of a record's type on `database` and `transaction`,
    // prepared once and kept while both stay the same; nullptr for a type no
    // importer serves. Construction errors propagate.
    JVRowImporter* importerFor(std::string_view rec);
    // Drops every importer.
    void resetImporters();
    // The held rows of every importer (see JVRowImporter::holdRows).
    void writeHeldRows();
    void keepFileRows();
    void dropFileRows();
    void forgetHeldRows();
    // Rolls back the work of `transaction` when it runs; the object stays,
    // so that the prepared importers serve the next transaction started on it.
    void rollbackTransaction();
    void askStatus();

    JVLinkHolder jvLink;
    JVImportUserInterface* userInterface;
    int step_ = JVImportStep::NextJob;
    IBPP::Database database;
    IBPP::Transaction transaction;
    JVRowImporter* importer = nullptr;  // importer of the current file
    int lastCode = 0;
    std::string fileName;
    std::string record;  // the last record read
    int readCount = 0;
    int downloadCount = 0;
    int downloadedCount = 0;
    int fileNumber = 0;
    long long fileSize = 0;  // a file may pass 2 GB
    long long fileBytesRead = 0;
    long long totalSize = 0;
    long long totalBytesRead = 0;
    long long recordsImported = 0;  // records written in this run
    int fileRecordNumber = 0;       // of the last record read in the current file, from 1
    // True from the first record of a file to its end; false at an end of
    // file met before any record (an empty file).
    bool fileOpen = false;
    // The importers hold the master rows until the acquisition commits.
    bool holdMasterRows = false;
    // A database error reported because the disk is full: nothing more may
    // be committed.
    bool diskFull = false;
    JVImportClock* clock_;

private:
    // What the record check found in this run: the records left out and the
    // fields not stored as they were; of the first few where (and why).
    int recordsLeftOut_ = 0;
    int fileRecordsLeftOut_ = 0;  // of the current file
    int fieldsAltered_ = 0;
    int faultReports_ = 0;
    std::vector<wxString> leftOutPlaces_;
    std::vector<wxString> leftOutLines_;
    std::vector<wxString> alteredLines_;
    // "ファイル「...」のn件目": the record last read.
    wxString recordPlace() const;
    // The record last read and what was wrong with it, for the end report.
    wxString namedFault(const wxString& what) const;
    // Kind 208 of the record last read.
    void postRecordFault(const wxString& message, bool leftOut);
    // Statements are prepared once per run, not per file: a prepared
    // statement serves every transaction of its connection.
    std::vector<std::unique_ptr<JVRowImporter>> importers_;
    IBPP::IDatabase* importersDb_ = nullptr;
    IBPP::ITransaction* importersTr_ = nullptr;
    JVFileLedgerWriter ledgerWriter_;
    std::vector<JVFileEntry> passedOver_;        // owed files the user chose to go on without
    std::vector<JVFileEntry> goneNotFiles_;      // owed entries that were no file and are gone
    std::vector<JVFileEntry> goneReadBefore_;    // owed files read whole before and gone
    std::vector<JVFileEntry> readAgain_;         // files that showed up behind what was read
    std::vector<JVFileEntry> changedReadAgain_;  // files read at another size than they have now
    std::vector<JVFileEntry> replacedReadAgain_;  // files read leaving records out, another content now
    std::string writerMark_;  // this run's mark beside the database, once written
    bool dbFailed_ = false;    // a database error was met: the mark stays
    void endRun();
    // Detaches `database`; the mark goes when nothing failed.
    void closeWriterDb();
};

// The file-based JV-Link over a JV data folder, and the fault plan through
// which tests script its failures.
//
// Folder layout:
//   store/<SPEC>/<YYYYMMDDhhmmss>_<name>.jvd   stored data; gets names the file "<name>.jvd"
//   realtime/<SPEC>/<KEY>[_n].jvd              real-time data; a day key (8 digits) selects
//                                              every key that starts with it
//   video/race.txt, video/paddock.txt          race codes with a video, one per line
// One record per line, code page 932, the line end (CR LF) belonging to the record.
// A file is read a piece at a time (jv_file_reader.h); bytes of it that are
// no record stop its reading (NotRecords).
#pragma once

#include "jvlink.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Result codes of the stand-in besides those the callers know (-1, -2, -3,
// -402, -403). The callers treat every one of them as an error, and name the
// file and the reason of Unreadable.
namespace jvresult {
constexpr int NoData = -1;
constexpr int Cancelled = -2;
constexpr int Downloading = -3;
constexpr int SettingsFailed = -100;  // the chosen folder could not be stored
constexpr int NoSoftwareId = -101;
constexpr int SoftwareIdTooLong = -102;  // more than 64 characters
constexpr int BadSpec = -111;            // spec ids not 4 letters or digits each
constexpr int BadFromTime = -112;        // from-time not 14 digits
constexpr int BadKey = -114;             // real-time or video key not a race day or race code
constexpr int BadOption = -115;          // open option outside 1 to 4
constexpr int BadFileName = -116;        // file delete: a name that is no JV file name
// Also the answer of open and real-time open while the JV data folder is
// missing, is no folder or cannot be read: the service is not set up; and of
// gets when the folder went so during the run.
constexpr int NotInitialised = -201;
constexpr int AlreadyOpen = -202;
constexpr int NotOpen = -203;
constexpr int Damaged = -402;
constexpr int DamagedHeader = -403;
constexpr int Internal = -401;  // the folder could not be read
// Gets: the file could not be opened or read (ReadFailure names it and the
// reason). Not a damaged file: nothing is to be deleted, and the next gets
// tries the same file again. Open and the listings: a folder of the data
// could not be listed (ReadFailure names it).
constexpr int Unreadable = -404;
// Gets: the file holds bytes that are no record (NUL bytes after the
// records, a block zeroed in place, a blank line, bytes of no record). Not a
// damaged file of the service: nothing is to be deleted; the next gets
// reads the same file again from its start, and a skip passes over it.
constexpr int NotRecords = -405;
}  // namespace jvresult

// One scripted answer.
struct JVFault {
    enum class Call { Open, RTOpen, Gets, Close, Read, List };
    Call call = Call::Gets;
    // Only in a run whose spec ids (open) or spec (real-time open) hold this
    // 4-character id; empty: any run.
    std::string spec;
    // Gets and Read: the file, by its place in the run (from 1) or by its
    // name (when not empty); 0 and empty: every file.
    int file = 0;
    std::string fileName;
    // Gets: the record (from 1) in place of which the code is answered; one
    // past the last record is the file's end.
    int record = 1;
    // Read and List: the system's error number the file's open or the spec
    // folder's listing fails with.
    int code = 0;
    // Answers left before the fault is used up; below 0: never used up.
    int times = 1;
    // A pause point in place of a code: the call writes this file and waits
    // while it exists (a test kills the process or removes the file), then
    // answers as it would have.
    std::string pauseMarker;
};

// Faults and simulated downloads that every file-based component created
// with it consults. Thread-safe.
class JVFaultPlan {
public:
    // Open answers `code` (-1 no data, -2 cancelled, any error) in place of its result.
    JVFaultPlan& failOpen(int code, const std::string& spec = {}, int times = 1);
    JVFaultPlan& failRTOpen(int code, const std::string& spec = {}, int times = 1);
    // Gets answers `code` in place of record `record` of file `file` of the run.
    JVFaultPlan& failGets(int file, int record, int code, int times = 1, const std::string& spec = {});
    JVFaultPlan& failGetsInFile(const std::string& fileName, int record, int code, int times = 1);
    // The file's first gets answers -402 (or -403); a file delete then removes it.
    JVFaultPlan& damaged(int file, int code = jvresult::Damaged, const std::string& spec = {});
    // Reading the file named `fileName` fails with the system error `error`
    // (errno), as for a file this user may not read or a failing disk, even
    // for root; `times` reads (below 0: until the plan is cleared).
    JVFaultPlan& unreadable(const std::string& fileName, int error, int times = -1);
    // Listing the folder of `spec` (stored or real-time) fails with `error`,
    // as for a folder this user may not read, even for root.
    JVFaultPlan& unlistable(const std::string& spec, int error, int times = -1);
    // The first `files` files of the next opens are still to be downloaded:
    // open reports them as its download count, and the first gets of each
    // answers -3 `waitsPerFile` times before the file counts as downloaded
    // (status counts up by one then) and its first record comes.
    JVFaultPlan& downloading(int files, int waitsPerFile);
    // Pause points: gets before record `record` of file `file` (one past the
    // last record: the file's end), or close of a run of `spec`.
    JVFaultPlan& pauseGets(int file, int record, const std::string& marker, const std::string& spec = {});
    JVFaultPlan& pauseClose(const std::string& marker, const std::string& spec = {});
    JVFaultPlan& add(const JVFault& fault);

    // Reads faults from text, one per ';': "open=-2", "open:RACE=-1",
    // "rtopen=-1", "gets:4:1=-201" (file 4, record 1), "gets:RACE:4:1=-201",
    // "damaged:2", "downloading:3:2", "unlistable:RACE=13" (errno), and
    // pause points "pause:RACE:4:2=<marker
    // path>", "pause:RACE:close=<marker path>". Returns false (and adds
    // nothing) on a text it does not know.
    bool parse(const std::string& text);

    void clear();
    // Names given to file delete, in order.
    std::vector<std::string> deletedFiles() const;

    // Used by the component.
    bool takeOpenFault(JVFault::Call call, const std::string& specIds, int& code);
    bool takeGetsFault(const std::string& specIds, int file, const std::string& fileName, int record, int& code);
    bool takeReadFault(const std::string& specIds, int file, const std::string& fileName, int& error);
    bool takeListFault(const std::string& spec, int& error);
    // Waits at a pause point of close, if one is due.
    void pauseAtClose(const std::string& specIds);
    void downloadPlan(int& files, int& waitsPerFile) const;
    void noteDeleted(const std::string& fileName);

private:
    mutable std::mutex mutex_;
    std::vector<JVFault> faults_;
    int downloadFiles_ = 0;
    int downloadWaits_ = 0;
    std::vector<std::string> deleted_;
};

// The process-wide plan that the default component uses. When the variable
// KVRO_TARLY_JVFAULTS is set, its text (see JVFaultPlan::parse) is read into
// it when the plan is first used, so that a task process can be scripted too.
JVFaultPlan& jvFaultPlan();

// True for a 4-character data spec id (capital letters and digits).
bool isJVSpecId(const std::string& spec);
// True for spec ids joined without separator (one or more).
bool isJVSpecIdList(const std::string& specIds);
// True for a real-time key: a race day (8 digits) or a race code (12 or 16 digits).
bool isJVKey(const std::string& key);
// True for a file name the component hands out ("<name>.jvd", letters,
// digits, '_', '-', '.', not starting with '.').
bool isJVFileName(const std::string& name);

// Where the component finds its folder: whoever makes it says.
struct JVDataFolderAccess {
    std::function<std::string()> current;  // the folder to serve, read at Init
    std::function<int()> choose;           // the settings call: 0, or a negative code
};

class FileJVLink : public JVLink {
public:
    // plan null: jvFaultPlan().
    explicit FileJVLink(JVDataFolderAccess access, JVFaultPlan* plan = nullptr);
    // A fixed folder; the settings call changes nothing.
    explicit FileJVLink(std::string folder, JVFaultPlan* plan = nullptr);
    ~FileJVLink() override;

    int Init(const std::string& softwareId) override;
    int Close() override;
    int SetUIProperties() override;
    int Open(const std::string& specIds, const std::string& fromTime, int option, int& readCount, int& downloadCount,
             std::string& lastFileTimestamp) override;
    // Each spec's files after its own from-time: nothing of a spec behind
    // its from-time is opened or read.
    int OpenSpecs(const std::vector<JVSpecFrom>& specs, int option, int& readCount, int& downloadCount,
                  std::string& lastFileTimestamp) override;
    int Status() override;
    int RTOpen(const std::string& spec, const std::string& key) override;
    int FileDelete(const std::string& fileName) override;
    long long TotalReadFileSize() override;
    long long CurrentReadFileSize() override;
    int Skip() override;
    int Gets(std::string& record, std::string& fileName) override;
    JVReadFailure ReadFailure() const override { return readFailure_; }
    int StoredFiles(const std::string& specIds, std::vector<JVFileEntry>& files) override;
    JVFileEntry CurrentFile() const override;
    std::string StoredFilePath(const JVFileEntry& file) const override;
    int MVPlay(const std::string& key) override;
    int MVCheck(const std::string& key) override;
    int MVPlayWithType(const std::string& type, const std::string& key) override;
    int MVCheckWithType(const std::string& type, const std::string& key) override;

    const std::string& folder() const { return folder_; }
    // The most bytes of file data held at once so far: one piece, whatever
    // the size of the files.
    size_t heldBytesMost() const { return heldMost_; }

private:
    struct Run;
    int openFiles(std::unique_ptr<Run> run);
    int openStore(const std::string& specIds, const std::vector<JVSpecFrom>& specs, int option, int& readCount,
                  int& downloadCount, std::string& lastFileTimestamp);
    // The stored files of the specs, each later than its from-time (all when
    // empty), in the order of a run. 0, or -404 with readFailure_ naming a
    // folder that cannot be listed (also a missing store folder, with
    // `needStore`).
    int listStore(const std::vector<JVSpecFrom>& specs, bool needStore, std::vector<JVFileEntry>& files);
    // What stands in place of a file that could not be read: a folder of
    // the data gone meanwhile is named rather than the file.
    JVReadFailure failureOf(size_t index, JVReadFailure failure) const;
    // Opens the file and reads its first piece; false with what went wrong
    // in `failure`.
    bool startFile(size_t index, JVReadFailure& failure);
    int videoCheck(const char* list, const std::string& key);

    JVDataFolderAccess access_;
    std::string folder_;
    JVFaultPlan* plan_;
    bool initialised_ = false;
    std::unique_ptr<Run> run_;
    JVReadFailure readFailure_;
    size_t heldMost_ = 0;
};

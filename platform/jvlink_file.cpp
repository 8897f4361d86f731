/*
 * Serves the record-source interface from a data folder: a store folder with one subfolder per
 * spec of files named stamp_name.jvd, a realtime folder with one subfolder per spec of key-named
 * files, and a video folder of key lists. Open, OpenSpecs and RTOpen list the matching files, sort
 * them and keep them in a Run. Gets then walks that Run one file at a time through a JVFileReader,
 * answering records, file ends, bytes that are no records and read failures. Skip passes over a
 * file, and Close drops the run; Init must come first, and only one run may be open at a time. A
 * fault plan, passed in or built once from an environment variable, lets tests script result
 * codes, read and listing errors, download waits and pause points.
 */
#include "jvlink_file.h"

#include "jv_file_reader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// An empty string is not all digits, so "" fails every digit check below.
bool allDigits(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string upper(std::string s)
{
    // The cast to unsigned char keeps bytes above 127 valid for toupper; only ASCII letters
    // change.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The name must be longer than its suffix, so ".jvd" alone fails while "A.Jvd" passes, whatever
// its case.
bool endsWithJvd(const std::string& name) { return name.size() > 4 && upper(name.substr(name.size() - 4)) == ".JVD"; }

// The 4-character ids of a joined list, each once, in order.
std::vector<std::string> splitSpecIds(const std::string& specIds)
{
    std::vector<std::string> ids;
    // A tail shorter than four characters is dropped, and a repeated id is kept once: "RACERACEDI"
    // gives only "RACE".
    for (size_t i = 0; i + 4 <= specIds.size(); i += 4) {
        std::string id = specIds.substr(i, 4);
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
    }
    return ids;
}

bool holdsSpec(const std::string& specIds, const std::string& spec)
{
    // A fault with no spec matches every list of ids.
    if (spec.empty()) return true;
    const auto ids = splitSpecIds(specIds);
    return std::find(ids.begin(), ids.end(), spec) != ids.end();
}

// The subfolder of `parent` named `name` without regard to case (the
// canonical spelling first); empty when there is none.
fs::path findFolder(const fs::path& parent, const std::string& name)
{
    std::error_code ec;
    // The exact spelling is tried first, so the usual case needs no listing; a listing error just
    // ends the loop and gives an empty path.
    if (fs::is_directory(parent / name, ec)) return parent / name;
    const std::string wanted = upper(name);
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryEc;
        // An entry that cannot be examined is passed over, not reported.
        if (it->is_directory(entryEc) && upper(it->path().filename().string()) == wanted) return it->path();
    }
    return {};
}

// A JV data folder that is missing, is no folder or cannot be listed is a
// service that was never set up.
bool usableFolder(const std::string& folder)
{
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return false;
    // The iterator is opened only to learn whether the folder can be listed; a denied listing sets
    // `ec`.
    fs::directory_iterator probe(folder, ec);
    return !ec;
}

bool parseInt(const std::string& s, int& out)
{
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    // from_chars takes no leading '+', so it is stepped over here: "+3" gives 3.
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    // The whole text must be the number: "3x" fails, and so does a value that overflows int.
    return ec == std::errc() && p == e;
}

std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep)) parts.push_back(cur);
    // getline yields no field after a trailing separator, so one is added: "a;b;" gives "a", "b",
    // "". An empty string gives no fields.
    if (!s.empty() && s.back() == sep) parts.emplace_back();
    return parts;
}

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    // Text of whitespace only trims to empty.
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

bool isJVSpecId(const std::string& spec)
{
    // Only digits and capital letters count, so "race" is not a spec id.
    return spec.size() == 4 && std::all_of(spec.begin(), spec.end(),
                                           [](unsigned char c) { return std::isdigit(c) || (c >= 'A' && c <= 'Z'); });
}

bool isJVSpecIdList(const std::string& specIds)
{
    // The list must be non-empty and made of whole four-character ids.
    if (specIds.empty() || specIds.size() % 4 != 0) return false;
    for (size_t i = 0; i < specIds.size(); i += 4)
        if (!isJVSpecId(specIds.substr(i, 4))) return false;
    return true;
}

bool isJVKey(const std::string& key)
{
    // A key is 8, 12 or 16 digits.
    return allDigits(key) && (key.size() == 8 || key.size() == 12 || key.size() == 16);
}

bool isJVFileName(const std::string& name)
{
    // With only letters, digits, '_', '-' and '.' allowed, a file name holds no path separator and
    // names one entry in a folder; a leading dot is refused.
    if (name.size() > 200 || !endsWithJvd(name) || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.'; });
}

// ---- fault plan

namespace {

// Tells the test that the pause point is reached, then waits for it to kill
// the process or to let the call go on.
void waitAtPausePoint(const std::string& marker, const std::string& what)
{
    // The marker file holds `what` (a file name, or "close"); the test removes it to release the
    // call.
    std::ofstream(marker) << what << '\n';
    std::error_code ec;
    while (fs::exists(marker, ec)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

// Every change to the plan takes the mutex, since calls on other threads may be reading it;
// returning the plan lets calls chain.
JVFaultPlan& JVFaultPlan::add(const JVFault& fault)
{
    std::lock_guard lock(mutex_);
    faults_.push_back(fault);
    return *this;
}

JVFaultPlan& JVFaultPlan::failOpen(int code, const std::string& spec, int times)
{
    // Fields in order: call, spec, file number, file name, record number, code, times, pause
    // marker.
    return add({JVFault::Call::Open, spec, 0, {}, 0, code, times, {}});
}

JVFaultPlan& JVFaultPlan::failRTOpen(int code, const std::string& spec, int times)
{
    return add({JVFault::Call::RTOpen, spec, 0, {}, 0, code, times, {}});
}

JVFaultPlan& JVFaultPlan::failGets(int file, int record, int code, int times, const std::string& spec)
{
    return add({JVFault::Call::Gets, spec, file, {}, record, code, times, {}});
}

JVFaultPlan& JVFaultPlan::failGetsInFile(const std::string& fileName, int record, int code, int times)
{
    return add({JVFault::Call::Gets, {}, 0, fileName, record, code, times, {}});
}

JVFaultPlan& JVFaultPlan::damaged(int file, int code, const std::string& spec)
{
    // A damaged file fails on its first record, once.
    return failGets(file, 1, code, 1, spec);
}

JVFaultPlan& JVFaultPlan::unreadable(const std::string& fileName, int error, int times)
{
    return add({JVFault::Call::Read, {}, 0, fileName, 0, error, times, {}});
}

JVFaultPlan& JVFaultPlan::unlistable(const std::string& spec, int error, int times)
{
    return add({JVFault::Call::List, spec, 0, {}, 0, error, times, {}});
}

JVFaultPlan& JVFaultPlan::downloading(int files, int waitsPerFile)
{
    std::lock_guard lock(mutex_);
    // Negative counts are clamped to zero.
    downloadFiles_ = std::max(0, files);
    downloadWaits_ = std::max(0, waitsPerFile);
    return *this;
}

JVFaultPlan& JVFaultPlan::pauseGets(int file, int record, const std::string& marker, const std::string& spec)
{
    // A pause fault carries code 0 and fires once; the marker takes the place of a code.
    return add({JVFault::Call::Gets, spec, file, {}, record, 0, 1, marker});
}

JVFaultPlan& JVFaultPlan::pauseClose(const std::string& marker, const std::string& spec)
{
    return add({JVFault::Call::Close, spec, 0, {}, 0, 0, 1, marker});
}

void JVFaultPlan::clear()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
    downloadFiles_ = downloadWaits_ = 0;
    // Clearing also forgets the recorded deletions.
    deleted_.clear();
}

std::vector<std::string> JVFaultPlan::deletedFiles() const
{
    std::lock_guard lock(mutex_);
    return deleted_;
}

void JVFaultPlan::noteDeleted(const std::string& fileName)
{
    std::lock_guard lock(mutex_);
    deleted_.push_back(fileName);
}

void JVFaultPlan::downloadPlan(int& files, int& waitsPerFile) const
{
    std::lock_guard lock(mutex_);
    files = downloadFiles_;
    waitsPerFile = downloadWaits_;
}

// The first fault added that matches wins. `times` 0 means spent; a negative count never runs
// down, so the fault fires every time.
bool JVFaultPlan::takeOpenFault(JVFault::Call call, const std::string& specIds, int& code)
{
    std::lock_guard lock(mutex_);
    for (JVFault& f : faults_) {
        if (f.call != call || f.times == 0 || !holdsSpec(specIds, f.spec)) continue;
        if (f.times > 0) --f.times;
        code = f.code;
        return true;
    }
    return false;
}

bool JVFaultPlan::takeGetsFault(const std::string& specIds, int file, const std::string& fileName, int record,
                                int& code)
{
    std::string marker;
    {
        std::lock_guard lock(mutex_);
        for (JVFault& f : faults_) {
            if (f.call != JVFault::Call::Gets || f.times == 0 || f.record != record) continue;
            if (!holdsSpec(specIds, f.spec)) continue;
            // A named file matches by name alone; otherwise file 0 matches any file, and another
            // number matches that 1-based place in the run.
            if (!f.fileName.empty() ? f.fileName != fileName : (f.file != 0 && f.file != file)) continue;
            if (f.times > 0) --f.times;
            if (f.pauseMarker.empty()) {
                code = f.code;
                return true;
            }
            // A pause is a fault that returns no code: the marker is kept and the loop left, so
            // the gets goes on after the wait.
            marker = f.pauseMarker;
            break;
        }
    }
    // The wait happens outside the lock, so other threads can still use the plan while a call is
    // held.
    if (!marker.empty()) waitAtPausePoint(marker, fileName);
    return false;
}

bool JVFaultPlan::takeReadFault(const std::string& specIds, int file, const std::string& fileName, int& error)
{
    std::lock_guard lock(mutex_);
    for (JVFault& f : faults_) {
        if (f.call != JVFault::Call::Read || f.times == 0 || !holdsSpec(specIds, f.spec)) continue;
        if (!f.fileName.empty() ? f.fileName != fileName : (f.file != 0 && f.file != file)) continue;
        if (f.times > 0) --f.times;
        error = f.code;
        return true;
    }
    return false;
}

bool JVFaultPlan::takeListFault(const std::string& spec, int& error)
{
    std::lock_guard lock(mutex_);
    for (JVFault& f : faults_) {
        // A listing fault needs an exact spec, so one with no spec never matches here.
        if (f.call != JVFault::Call::List || f.times == 0 || f.spec != spec) continue;
        if (f.times > 0) --f.times;
        error = f.code;
        return true;
    }
    return false;
}

void JVFaultPlan::pauseAtClose(const std::string& specIds)
{
    std::string marker;
    {
        std::lock_guard lock(mutex_);
        for (JVFault& f : faults_) {
            if (f.call != JVFault::Call::Close || f.times == 0 || !holdsSpec(specIds, f.spec)) continue;
            if (f.times > 0) --f.times;
            marker = f.pauseMarker;
            break;
        }
    }
    // A close fault with no marker is spent but waits for nothing.
    if (!marker.empty()) waitAtPausePoint(marker, "close");
}

bool JVFaultPlan::parse(const std::string& text)
{
    // Faults are gathered locally and added only when the whole text parses, so a bad item leaves
    // the plan unchanged and returns false.
    std::vector<JVFault> faults;
    int dlFiles = -1, dlWaits = 0;
    // Items are "kind[:SPEC][:n...][=value]" separated by ';': "gets:2:5=-402*3" fails record 5 of
    // file 2 with -402 three times, and "downloading:3:2" makes the first three files wait two
    // gets each.
    for (const std::string& raw : split(text, ';')) {
        const std::string item = trim(raw);
        if (item.empty()) continue;
        std::string head = item, value;
        if (const auto eq = item.find('='); eq != std::string::npos) {
            head = item.substr(0, eq);
            value = item.substr(eq + 1);
        }
        std::vector<std::string> fields = split(head, ':');
        const std::string kind = fields.front();
        fields.erase(fields.begin());
        std::string spec;
        // A spec must have a letter, so a numeric field such as "0001" stays a number.
        if (!fields.empty() && isJVSpecId(fields.front()) && !allDigits(fields.front())) {
            spec = fields.front();
            fields.erase(fields.begin());
        }
        // "pause:close" is taken before number parsing, since "close" is no number; its value is
        // the marker's path.
        if (kind == "pause" && fields.size() == 1 && fields.front() == "close" && !value.empty()) {
            faults.push_back({JVFault::Call::Close, spec, 0, {}, 0, 0, 1, value});
            continue;
        }
        int code = 0, times = 1;
        // A value is "code" or "code*times", with times 1 when there is no '*'; a pause value is a
        // path and is not parsed.
        if (!value.empty() && kind != "pause") {
            const auto star = value.find('*');
            if (!parseInt(value.substr(0, star), code)) return false;
            if (star != std::string::npos && !parseInt(value.substr(star + 1), times)) return false;
        }
        std::vector<int> nums;
        for (const std::string& p : fields) {
            int n = 0;
            // Negative file or record numbers make the whole text invalid.
            if (!parseInt(p, n) || n < 0) return false;
            nums.push_back(n);
        }
        if (kind == "pause" && nums.size() == 2 && !value.empty()) {
            // The value is the marker's path.
            faults.push_back({JVFault::Call::Gets, spec, nums[0], {}, nums[1], 0, 1, value});
        } else if ((kind == "open" || kind == "rtopen") && nums.empty() && !value.empty()) {
            faults.push_back(
                {kind == "open" ? JVFault::Call::Open : JVFault::Call::RTOpen, spec, 0, {}, 0, code, times, {}});
        } else if (kind == "gets" && nums.size() == 2 && !value.empty()) {
            faults.push_back({JVFault::Call::Gets, spec, nums[0], {}, nums[1], code, times, {}});
        } else if (kind == "damaged" && nums.size() == 1) {
            // A damaged item with no value uses the damaged code; it always fires once, whatever
            // count follows '*'.
            faults.push_back({JVFault::Call::Gets, spec, nums[0], {}, 1, value.empty() ? jvresult::Damaged : code, 1, {}});
        } else if (kind == "unlistable" && nums.empty() && !spec.empty() && !value.empty()) {
            // An unlistable fault needs a spec and a code and fires at every listing, whatever
            // count follows '*'.
            faults.push_back({JVFault::Call::List, spec, 0, {}, 0, code, -1, {}});
        } else if (kind == "downloading" && nums.size() == 2 && value.empty() && spec.empty()) {
            dlFiles = nums[0];
            dlWaits = nums[1];
        } else {
            return false;
        }
    }
    for (const JVFault& f : faults) add(f);
    // -1 marks that no downloading item was given, so an earlier download plan is left as it is.
    if (dlFiles >= 0) downloading(dlFiles, dlWaits);
    return true;
}

JVFaultPlan& jvFaultPlan()
{
    // Built once on first use, with a thread-safe static initialisation; a text that fails to
    // parse leaves the plan empty.
    static JVFaultPlan* plan = [] {
        auto* p = new JVFaultPlan;  // lives to the end of the process
        if (const char* text = std::getenv("KVRO_TARLY_JVFAULTS"); text && *text) p->parse(text);
        return p;
    }();
    return *plan;
}

// ---- the component

struct FileJVLink::Run {
    // Spec and stamp stay empty for real-time files; size and version are refreshed from the
    // reader at each open, and size again at the file's end.
    struct File {
        fs::path path;
        std::string name;  // what gets returns
        long long size = 0;
        bool deleted = false;
        std::string spec;   // stored files only
        std::string stamp;
        long long version = 0;  // at its last open
    };
    // The ids the run was opened with, which scripted faults are matched against.
    std::string specIds;
    std::vector<File> files;
    // Moves on only at a file's end or a skip, so a file that failed is retried by the next gets.
    size_t next = 0;  // file to start at the next gets
    // True while the reader holds the current file open.
    bool inFile = false;
    bool notRecords = false;  // the current file answered NotRecords
    // The maximum marks that no file has started yet.
    size_t current = std::numeric_limits<size_t>::max();  // file being read
    // Set when a file is started, even one that then cannot be read, so CurrentFile can name it.
    size_t answered = std::numeric_limits<size_t>::max();  // file of the last answer
    JVFileReader reader;
    // Counts from zero at each file; the next record's 1-based number is this plus one.
    int record = 0;  // records answered of the current file
    // Only the first this many files of the run act out a download.
    int downloadFiles = 0;
    // Downloading answers left for each of those files; -1 once it counts as downloaded.
    std::vector<int> waitsLeft;
    int downloaded = 0;
};

// The folder is read from `access` at Init and after a successful choice; with no plan given, the
// process-wide plan is used.
FileJVLink::FileJVLink(JVDataFolderAccess access, JVFaultPlan* plan)
    : access_(std::move(access)), plan_(plan ? plan : &jvFaultPlan())
{}

// A fixed folder, used as given; Init leaves it unchanged when `access_` has no current.
FileJVLink::FileJVLink(std::string folder, JVFaultPlan* plan)
    : folder_(std::move(folder)), plan_(plan ? plan : &jvFaultPlan())
{}

FileJVLink::~FileJVLink() = default;

int FileJVLink::Init(const std::string& softwareId)
{
    // A software id must be 1 to 64 characters.
    if (softwareId.empty()) return jvresult::NoSoftwareId;
    if (softwareId.size() > 64) return jvresult::SoftwareIdTooLong;
    if (access_.current) folder_ = access_.current();
    initialised_ = true;
    return 0;
}

int FileJVLink::Close()
{
    // The pause comes before the run is dropped, so a test can end the process while the run is
    // still open.
    if (run_) plan_->pauseAtClose(run_->specIds);
    run_.reset();
    return 0;
}

int FileJVLink::SetUIProperties()
{
    // Without a choose function there is nothing to show, and 0 is answered.
    if (!access_.choose) return 0;
    const int rc = access_.choose();
    // The folder is taken from access after a successful choice only once Init has run; before
    // that, Init takes it.
    if (rc == 0 && initialised_ && access_.current) folder_ = access_.current();
    return rc;
}

int FileJVLink::Open(const std::string& specIds, const std::string& fromTime, int option, int& readCount,
                     int& downloadCount, std::string& lastFileTimestamp)
{
    std::vector<JVSpecFrom> specs;
    // A bad list leaves `specs` empty; openStore still refuses it as BadSpec.
    if (isJVSpecIdList(specIds))
        for (const std::string& id : splitSpecIds(specIds)) specs.push_back({id, fromTime});
    return openStore(specIds, specs, option, readCount, downloadCount, lastFileTimestamp);
}

int FileJVLink::OpenSpecs(const std::vector<JVSpecFrom>& specs, int option, int& readCount, int& downloadCount,
                          std::string& lastFileTimestamp)
{
    std::string specIds;
    // Duplicate specs are allowed here; listStore keeps each once at its earliest from-time.
    for (const JVSpecFrom& s : specs) specIds += s.spec;
    return openStore(specIds, specs, option, readCount, downloadCount, lastFileTimestamp);
}

int FileJVLink::openStore(const std::string& specIds, const std::vector<JVSpecFrom>& specs, int option,
                          int& readCount, int& downloadCount, std::string& lastFileTimestamp)
{
    // The outputs are cleared first, so every refusal leaves zero counts and an empty stamp.
    readCount = downloadCount = 0;
    lastFileTimestamp.clear();
    if (!initialised_) return jvresult::NotInitialised;
    if (run_) return jvresult::AlreadyOpen;
    if (!isJVSpecIdList(specIds)) return jvresult::BadSpec;
    for (const JVSpecFrom& s : specs)
        if (s.fromTime.size() != 14 || !allDigits(s.fromTime)) return jvresult::BadFromTime;
    if (option < 1 || option > 4) return jvresult::BadOption;
    // A scripted open fault is answered before the folder is checked, so it fires even with no
    // usable folder.
    if (int code = 0; plan_->takeOpenFault(JVFault::Call::Open, specIds, code)) return code;
    if (!usableFolder(folder_)) return jvresult::NotInitialised;

    std::vector<JVFileEntry> listed;
    // Without needStore, a missing store folder counts as no files, and the open answers NoData.
    if (const int rc = listStore(specs, false, listed); rc != 0) return rc;
    if (listed.empty()) return jvresult::NoData;

    auto run = std::make_unique<Run>();
    run->specIds = specIds;
    for (JVFileEntry& e : listed)
        run->files.push_back({e.path, e.name, std::max(e.size, 0LL), false, e.spec, e.stamp, e.version});
    readCount = static_cast<int>(run->files.size());
    // The list is sorted by stamp, so the last file has the latest one.
    lastFileTimestamp = listed.back().stamp;
    const int rc = openFiles(std::move(run));
    // openFiles always sets `run_`, so it is never null here.
    downloadCount = run_->downloadFiles;
    return rc;
}

int FileJVLink::StoredFiles(const std::string& specIds, std::vector<JVFileEntry>& files)
{
    files.clear();
    if (!isJVSpecIdList(specIds)) return jvresult::BadSpec;
    if (!usableFolder(folder_)) return jvresult::NotInitialised;
    std::vector<JVSpecFrom> specs;
    // An empty from-time turns off the from filter in listStore, so every stored file is listed.
    for (const std::string& id : splitSpecIds(specIds)) specs.push_back({id, {}});
    return listStore(specs, true, files);
}

JVFileEntry FileJVLink::CurrentFile() const
{
    // Before any file is started, `answered` is out of range and an empty entry is answered.
    if (!run_ || run_->answered >= run_->files.size()) return {};
    const Run::File& f = run_->files[run_->answered];
    return {f.spec, f.stamp, f.name, f.path.string(), f.size, {}, f.version};
}

std::string FileJVLink::StoredFilePath(const JVFileEntry& file) const
{
    // The stamp is not checked; the path is <folder>/store/<spec>/<stamp>_<name>.
    if (folder_.empty() || !isJVSpecId(file.spec) || !isJVFileName(file.name)) return {};
    // The folders as they are spelt there, else as the component makes them.
    fs::path store = findFolder(folder_, "store");
    if (store.empty()) store = fs::path(folder_) / "store";
    fs::path dir = findFolder(store, file.spec);
    if (dir.empty()) dir = store / file.spec;
    return (dir / (file.stamp + "_" + file.name)).string();
}

namespace {

// The subfolder of `parent` named `name` whatever its case; false with the
// system's error when `parent` cannot be looked into (not when it lacks it).
bool lookupFolder(const fs::path& parent, const std::string& name, fs::path& found, int& error)
{
    found.clear();
    std::error_code ec;
    if (fs::is_directory(parent / name, ec)) {
        found = parent / name;
        return true;
    }
    const std::string wanted = upper(name);
    fs::directory_iterator it(parent, ec);
    if (ec) {
        error = ec.value();
        return false;
    }
    // An increment error ends the loop at end, and the check after it reports the error.
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        std::error_code entryEc;
        if (it->is_directory(entryEc) && upper(it->path().filename().string()) == wanted) {
            found = it->path();
            return true;
        }
    }
    if (ec) {
        error = ec.value();
        return false;
    }
    return true;
}

}  // namespace

int FileJVLink::listStore(const std::vector<JVSpecFrom>& specs, bool needStore, std::vector<JVFileEntry>& files)
{
    struct Found {
        size_t specOrder;
        JVFileEntry entry;
    };
    std::vector<Found> found;
    // Each spec once, from the earliest from-time it is given.
    std::vector<std::string> ids;
    std::vector<std::string> froms;
    for (const JVSpecFrom& s : specs) {
        const auto at = std::find(ids.begin(), ids.end(), s.spec);
        if (at == ids.end()) {
            ids.push_back(s.spec);
            froms.push_back(s.fromTime);
        } else {
            // The 14-digit times compare as strings, so the earliest is the smallest; the empty
            // time of StoredFiles is smallest of all and means no from filter.
            std::string& from = froms[static_cast<size_t>(at - ids.begin())];
            from = std::min(from, s.fromTime);
        }
    }
    const auto unreadable = [this](const fs::path& path, int error) {
        // Listing failures always name a folder.
        readFailure_ = {path.string(), error, NotAFile::None, true, {}};
        return jvresult::Unreadable;
    };
    fs::path store;
    int error = 0;
    if (!lookupFolder(folder_, "store", store, error)) return unreadable(fs::path(folder_) / "store", error);
    // StoredFiles needs the store folder: with none, the folder is reported missing (ENOENT).
    if (store.empty()) return needStore ? unreadable(fs::path(folder_) / "store", ENOENT) : 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        fs::path dir;
        if (!lookupFolder(store, ids[i], dir, error)) return unreadable(store, error);
        // A spec with no folder has no files, and its listing fault is never taken.
        if (dir.empty()) continue;
        if (plan_->takeListFault(ids[i], error)) return unreadable(dir, error);
        std::error_code ec;
        fs::directory_iterator it(dir, ec);
        for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
            const std::string n = it->path().filename().string();
            // <YYYYMMDDhhmmss>_<name>.jvd; whatever stands there (a dangling
            // link, a pipe) is listed in its place, and gets says what it is.
            if (n.size() < 16 || n[14] != '_' || !allDigits(n.substr(0, 14))) continue;
            const std::string name = n.substr(15);
            if (!isJVFileName(name)) continue;
            const std::string stamp = n.substr(0, 14);
            // Only files stamped strictly after the from-time are opened; a file stamped with the
            // from-time itself is left out.
            if (!froms[i].empty() && stamp <= froms[i]) continue;
            long long size = -1, version = 0;
            struct ::stat st {};
            // stat follows links: a dangling link or a non-regular file keeps size -1 and version
            // 0 but stays listed, so gets can say what stands there.
            if (::stat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                size = st.st_size;
                version = jvFileVersion(st);
            }
            found.push_back({i, {ids[i], stamp, name, it->path().string(), size, {}, version}});
        }
        if (ec) return unreadable(dir, ec.value());
    }
    // Ordered by stamp, then by the spec's place in the request, then by name, so files of the
    // same stamp come in the order the specs were asked for.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.entry.stamp != b.entry.stamp) return a.entry.stamp < b.entry.stamp;
        if (a.specOrder != b.specOrder) return a.specOrder < b.specOrder;
        return a.entry.name < b.entry.name;
    });
    files.clear();
    for (Found& f : found) files.push_back(std::move(f.entry));
    return 0;
}

int FileJVLink::openFiles(std::unique_ptr<Run> run)
{
    int files = 0, waits = 0;
    plan_->downloadPlan(files, waits);
    // The download plan is capped at the number of files, and each of those files gets the same
    // number of waits.
    run->downloadFiles = std::min(files, static_cast<int>(run->files.size()));
    run->waitsLeft.assign(run->downloadFiles, waits);
    run_ = std::move(run);
    // A new run starts with no read failure standing.
    readFailure_ = {};
    return 0;
}

// The count of files whose simulated download has finished.
int FileJVLink::Status() { return run_ ? run_->downloaded : 0; }

int FileJVLink::RTOpen(const std::string& spec, const std::string& key)
{
    if (!initialised_) return jvresult::NotInitialised;
    if (run_) return jvresult::AlreadyOpen;
    if (!isJVSpecId(spec)) return jvresult::BadSpec;
    if (!isJVKey(key)) return jvresult::BadKey;
    if (int code = 0; plan_->takeOpenFault(JVFault::Call::RTOpen, spec, code)) return code;
    if (!usableFolder(folder_)) return jvresult::NotInitialised;

    struct Found {
        std::string key;
        long long n;
        Run::File file;
    };
    std::vector<Found> found;
    const auto unreadable = [this](const fs::path& path, int error) {
        readFailure_ = {path.string(), error, NotAFile::None, true, {}};
        return jvresult::Unreadable;
    };
    fs::path realtime, dir;
    int error = 0;
    if (!lookupFolder(folder_, "realtime", realtime, error)) return unreadable(fs::path(folder_) / "realtime", error);
    // With no realtime folder, `dir` stays empty and the open answers NoData.
    if (!realtime.empty() && !lookupFolder(realtime, spec, dir, error)) return unreadable(realtime, error);
    std::error_code ec;
    if (!dir.empty() && plan_->takeListFault(spec, error)) return unreadable(dir, error);
    if (!dir.empty()) {
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code entryEc;
            // Whatever stands under a data file's name is listed; gets says what it is.
            if (!isJVFileName(name)) continue;
            // <KEY>[_n].jvd
            std::string stem = name.substr(0, name.size() - 4);
            long long n = 0;
            // The first '_' splits off the suffix: "123456789012_2.jvd" gives key "123456789012"
            // and n 2, while a non-digit or over-nine-digit suffix skips the file, and nine digits
            // keep stoll in range.
            if (const auto us = stem.find('_'); us != std::string::npos) {
                const std::string suffix = stem.substr(us + 1);
                if (!allDigits(suffix) || suffix.size() > 9) continue;
                n = std::stoll(suffix);
                stem.resize(us);
            }
            if (!isJVKey(stem)) continue;
            // An 8-digit key matches every key starting with it: "12345678" matches
            // "123456789012.jvd" and "12345678.jvd"; a longer key must match exactly.
            const bool match = key.size() == 8 ? stem.compare(0, 8, key) == 0 : stem == key;
            if (!match) continue;
            const auto size = fs::file_size(it->path(), entryEc);
            // A size that cannot be read counts as 0; real-time files carry no spec, stamp or
            // version.
            found.push_back({stem, n, {it->path(), name, entryEc ? 0 : static_cast<long long>(size), false, {}, {}, 0}});
        }
        if (ec) return unreadable(dir, ec.value());
    }
    if (found.empty()) return jvresult::NoData;
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.key != b.key ? a.key < b.key : a.n < b.n; });
    auto run = std::make_unique<Run>();
    run->specIds = spec;
    for (Found& f : found) run->files.push_back(std::move(f.file));
    return openFiles(std::move(run));
}

int FileJVLink::FileDelete(const std::string& fileName)
{
    if (!initialised_) return jvresult::NotInitialised;
    if (!isJVFileName(fileName)) return jvresult::BadFileName;
    // Every request is recorded in the plan, even for a name no file has.
    plan_->noteDeleted(fileName);
    std::error_code ec;
    if (run_) {
        for (Run::File& f : run_->files) {
            if (f.name != fileName) continue;
            fs::remove(f.path, ec);
            // Marked deleted even when removal fails; removal errors are not reported.
            f.deleted = true;
        }
    }
    // Also a file of an earlier run: every stored file of that name.
    const fs::path store = findFolder(folder_, "store");
    if (store.empty()) return 0;
    for (fs::directory_iterator spec(store, ec), end; !ec && spec != end; spec.increment(ec)) {
        std::error_code ec2;
        if (!spec->is_directory(ec2)) continue;
        std::vector<fs::path> doomed;
        for (fs::directory_iterator it(spec->path(), ec2), e2; !ec2 && it != e2; it.increment(ec2)) {
            const std::string n = it->path().filename().string();
            if (n.size() > 15 && n[14] == '_' && allDigits(n.substr(0, 14)) && n.substr(15) == fileName)
                doomed.push_back(it->path());
        }
        for (const fs::path& p : doomed) fs::remove(p, ec2);
    }
    return 0;
}

long long FileJVLink::TotalReadFileSize()
{
    if (!run_) return 0;
    long long total = 0;
    for (const Run::File& f : run_->files) total += f.size;
    // Rounded down: two files of 1500 bytes give 2.
    return total / 1024;
}

long long FileJVLink::CurrentReadFileSize()
{
    // Before the first file starts, `current` is out of range and 0 is answered.
    if (!run_ || run_->current >= run_->files.size()) return 0;
    return run_->files[run_->current].size;
}

int FileJVLink::Skip()
{
    if (!run_) return jvresult::NotOpen;
    // Only a file that is open or answered NotRecords is passed over; after an Unreadable answer
    // nothing changes, and that file stays next.
    if (run_->inFile || run_->notRecords) {
        run_->inFile = run_->notRecords = false;
        run_->reader.close();
        ++run_->next;
    }
    return 0;
}

bool FileJVLink::startFile(size_t index, JVReadFailure& failure)
{
    Run& r = *run_;
    Run::File& f = r.files[index];
    r.reader.close();
    // A scripted read failure counts files from 1 and is taken before any open.
    if (plan_->takeReadFault(r.specIds, static_cast<int>(index) + 1, f.name, failure.error)) return false;
    const bool ok = r.reader.open(f.path, failure);
    // Records the largest buffer held so far, also when the open fails.
    heldMost_ = std::max(heldMost_, r.reader.held());
    if (!ok) return false;
    // Size and version are refreshed from what the open found.
    f.size = r.reader.size();
    f.version = r.reader.version();
    return true;
}

JVReadFailure FileJVLink::failureOf(size_t index, JVReadFailure failure) const
{
    const fs::path file = run_->files[index].path;
    failure.path = file.string();
    // Only a missing file that is not a dangling link is traced up its folders.
    if (failure.error != ENOENT || !failure.linkTarget.empty()) return failure;
    // The file is gone: with its folder (the spec's, or store), the folder is named.
    const fs::path root = fs::path(folder_).lexically_normal();
    fs::path gone;
    std::error_code ec;
    // Climbs toward the data folder and keeps the highest missing folder below it: with store/RACE
    // removed, store/RACE is named; with store also gone, store is named.
    for (fs::path dir = file.parent_path(); !dir.empty() && dir.lexically_normal() != root; dir = dir.parent_path()) {
        // Stops at a folder that exists or cannot be checked.
        if (fs::exists(dir, ec) || ec) break;  // there, or not to be looked at
        gone = dir;
        // Stops at the filesystem's root, whose parent is itself.
        if (dir == dir.parent_path()) break;
    }
    if (!gone.empty()) {
        failure.path = gone.string();
        failure.folder = true;
    }
    return failure;
}

int FileJVLink::Gets(std::string& record, std::string& fileName)
{
    if (!run_) return jvresult::NotOpen;
    Run& r = *run_;
    if (!r.inFile) {
        if (r.next >= r.files.size()) return 0;
        const size_t i = r.next;
        // Named before any wait, so a Downloading answer already tells which file it is waiting
        // on.
        fileName = r.files[i].name;
        // With two waits, the first two calls for the file answer Downloading and the third counts
        // it downloaded and opens it.
        if (static_cast<int>(i) < r.downloadFiles && r.waitsLeft[i] >= 0) {
            if (r.waitsLeft[i] > 0) {
                --r.waitsLeft[i];
                return jvresult::Downloading;
            }
            r.waitsLeft[i] = -1;  // downloaded
            ++r.downloaded;
        }
        r.answered = i;
        JVReadFailure failure;
        if (r.files[i].deleted || !startFile(i, failure)) {
            // A folder gone meanwhile is the service no longer set up, not a damaged file.
            if (!usableFolder(folder_)) return jvresult::NotInitialised;
            // A file deleted during the run answers Damaged and stays next.
            if (r.files[i].deleted) return jvresult::Damaged;
            // The file stays where it is: once it can be read, it is read.
            readFailure_ = failureOf(i, failure);
            return jvresult::Unreadable;
        }
        r.inFile = true;
        r.notRecords = false;
        r.current = i;
        r.record = 0;
    }
    Run::File& f = r.files[r.current];
    fileName = f.name;
    // A scripted fault comes before the read, so the record it stands on is still read by a later
    // gets.
    if (int code = 0; plan_->takeGetsFault(r.specIds, static_cast<int>(r.current) + 1, f.name, r.record + 1, code))
        return code;
    JVReadFailure failure;
    JVByteStretch stretch;
    const int got = r.reader.next(record, failure.error, stretch);
    heldMost_ = std::max(heldMost_, r.reader.held());
    // At the end, the size becomes the bytes actually read.
    if (got == JVFileReader::End) f.size = r.reader.bytesRead();
    if (got != JVFileReader::Record) {
        // Every answer but a record closes the file; since `next` has not moved, a later gets
        // starts the same file again from its start.
        r.inFile = false;
        r.reader.close();
    }
    // The file stays where it is: the next gets reads it again, a skip passes over it.
    if (got == JVFileReader::NotARecord) {
        r.notRecords = true;
        return jvresult::NotRecords;
    }
    if (got < 0) {
        // As at its start: the file stays, and the next gets reads it again.
        if (!usableFolder(folder_)) return jvresult::NotInitialised;
        readFailure_ = failureOf(r.current, failure);
        return jvresult::Unreadable;
    }
    if (got == 0) {
        // Only a clean end moves to the next file.
        ++r.next;
        return jvresult::NoData;
    }
    ++r.record;
    // The record's length includes its line end.
    return static_cast<int>(record.size());
}

int FileJVLink::videoCheck(const char* list, const std::string& key)
{
    if (!initialised_) return jvresult::NotInitialised;
    // Video keys are 12 or 16 digits.
    if (!allDigits(key) || (key.size() != 12 && key.size() != 16)) return jvresult::BadKey;
    const fs::path video = findFolder(folder_, "video");
    if (video.empty()) return -1;
    std::ifstream in(video / list);
    for (std::string line; std::getline(in, line);) {
        // Lines are trimmed, so lists with CR LF endings match; a missing or unopenable list gives
        // -1.
        if (trim(line) == key) return 1;
    }
    return -1;
}

int FileJVLink::MVCheck(const std::string& key) { return videoCheck("race.txt", key); }

int FileJVLink::MVCheckWithType(const std::string& type, const std::string& key)
{
    // Type 00 looks in the race list, and 01 in the paddock list.
    if (type == "00") return videoCheck("race.txt", key);
    if (type == "01") return videoCheck("paddock.txt", key);
    if (!initialised_) return jvresult::NotInitialised;
    // Any other two-digit type finds nothing (-1); a type that is not two digits answers BadKey.
    return type.size() == 2 && allDigits(type) ? -1 : jvresult::BadKey;
}

// There is no viewer on Linux: playing finds no video.
int FileJVLink::MVPlay(const std::string& key)
{
    const int rc = MVCheck(key);
    // A found video becomes -1, and errors pass through.
    return rc == 1 ? -1 : rc;
}

int FileJVLink::MVPlayWithType(const std::string& type, const std::string& key)
{
    const int rc = MVCheckWithType(type, key);
    // As with MVPlay, a video that is found still answers -1, and errors pass through.
    return rc == 1 ? -1 : rc;
}

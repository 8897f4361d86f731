// The service manager over isc_service_attach / start / query.
#include "ibpp_service.h"
#include "ibpp_status.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace IBPP {
namespace {

// Guards the one process-wide fault plan; every read and write of it takes this lock.
std::mutex planMutex;
// A function-local static, so the plan exists from its first use on, whatever the order in which
// the process starts up.
ServiceFaultPlan& plan()
{
    static ServiceFaultPlan p;
    return p;
}
// Returns a copy taken under the lock, so callers can use the plan, and call its `pause`, after
// the lock is gone.
ServiceFaultPlan currentPlan()
{
    std::lock_guard lock(planMutex);
    return plan();
}
// Calls the pause outside the lock: a test that holds a task here can still call
// SetServiceFaultPlan from another thread without a deadlock.
void pauseAt(ServicePoint point)
{
    const ServiceFaultPlan p = currentPlan();
    if (p.pause) p.pause(point);
}

// Parameter block of a service request: a tag, then its value.
class Spb {
public:
    Spb() = default;
    // The attach block opens with its version byte; a task block has none and starts directly with
    // its action tag.
    explicit Spb(char first) { bytes_.push_back(first); }
    void tag(char t) { bytes_.push_back(t); }
    // Values of the attach block have one length byte, those of a task two.
    void shortString(char t, const std::string& s)
    {
        // Attach values carry a single length byte, so 255 bytes is their limit.
        if (s.size() > 255) throw Exception("Service", "Service parameter too long");
        bytes_.push_back(t);
        bytes_.push_back(static_cast<char>(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
    }
    // Task values carry a two-byte length, low byte first: a 300-byte path writes 0x2C, then 0x01.
    void string(char t, const std::string& s)
    {
        if (s.size() > 65535) throw Exception("Service", "Service parameter too long");
        bytes_.push_back(t);
        bytes_.push_back(static_cast<char>(s.size() & 0xFF));
        bytes_.push_back(static_cast<char>((s.size() >> 8) & 0xFF));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
    }
    // Four bytes, low byte first: 4096 writes 00 10 00 00.
    void integer(char t, unsigned v)
    {
        bytes_.push_back(t);
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    const char* data() const { return bytes_.data(); }
    unsigned short size() const { return static_cast<unsigned short>(bytes_.size()); }

private:
    std::vector<char> bytes_;
};

enum class Task { None, Backup, Restore, Validate };

// The threads of this process, by id.
std::vector<std::string> processThreads()
{
    std::vector<std::string> ids;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task", ec)) ids.push_back(e.path().filename());
    // Sorted so that set_difference in start and binary_search in awaitTaskThreads can work on it.
    std::sort(ids.begin(), ids.end());
    return ids;
}

class ServiceImpl : public IService {
public:
    ServiceImpl(std::string server, std::string user, std::string password)
        : server_(std::move(server)), user_(std::move(user)), password_(std::move(password))
    {
    }
    // Detach errors are ignored here; the wait for task threads still runs so the engine code they
    // run stays loaded while they end.
    ~ServiceImpl() override
    {
        if (handle_) {
            ISC_STATUS_ARRAY st;
            isc_service_detach(st, &handle_);
        }
        awaitTaskThreads();
    }

    void Connect() override
    {
        // Connecting twice is a no-op while a handle is held.
        if (handle_) return;
        Spb spb(isc_spb_version);
        spb.tag(isc_spb_current_version);
        spb.shortString(isc_spb_user_name, user_);
        if (!password_.empty()) spb.shortString(isc_spb_password, password_);
        // An empty server name attaches to the embedded engine's own service manager; otherwise
        // the name is prefixed with "server:".
        const std::string name = server_.empty() ? "service_mgr" : server_ + ":service_mgr";
        ISC_STATUS_ARRAY st;
        isc_service_attach(st, 0, name.c_str(), &handle_, spb.size(), spb.data());
        // The engine's status vector signals an error with 1 followed by a nonzero code; the
        // handle is zeroed so Connected stays false and a later Connect tries again.
        if (st[0] == 1 && st[1] != 0) {
            handle_ = 0;
            throwStatus(st, "Service::Connect");
        }
    }

    bool Connected() const override { return handle_ != 0; }

    void Disconnect() override
    {
        if (!handle_) return;
        ISC_STATUS_ARRAY st;
        isc_service_detach(st, &handle_);
        // Handle and task are cleared before any error is thrown, so a failed detach still leaves
        // the object disconnected.
        handle_ = 0;
        task_ = Task::None;
        awaitTaskThreads();
        if (st[0] == 1 && st[1] != 0) throwStatus(st, "Service::Disconnect");
    }

    void StartBackup(const std::string& databaseFile, const std::string& backupFile) override
    {
        // The refusal comes before anything reaches the engine, so no task is started and task_
        // stays as it was.
        if (currentPlan().refuseBackup) throw Exception("Service::StartBackup", "Backup refused by the fault plan");
        Spb spb;
        spb.tag(isc_action_svc_backup);
        spb.string(isc_spb_dbname, databaseFile);
        spb.string(isc_spb_bkp_file, backupFile);
        spb.tag(isc_spb_verbose);
        start(spb, "Service::StartBackup");
        // The task and its files are recorded before the pause, so a test held at BackupStarted
        // can already call StopTask.
        task_ = Task::Backup;
        database_ = databaseFile;
        backup_ = backupFile;
        pauseAt(ServicePoint::BackupStarted);
    }

    void StartRestore(const std::string& backupFile, const std::string& databaseFile, int pageSize) override
    {
        if (currentPlan().refuseRestore) throw Exception("Service::StartRestore", "Restore refused by the fault plan");
        Spb spb;
        spb.tag(isc_action_svc_restore);
        spb.string(isc_spb_bkp_file, backupFile);
        spb.string(isc_spb_dbname, databaseFile);
        // Create mode fails on an existing file, and use-all-space fills each data page instead of
        // leaving room for updates.
        spb.integer(isc_spb_options, isc_spb_res_create | isc_spb_res_use_all_space);
        // A page size of zero or below is not sent, which keeps the backup's own.
        if (pageSize > 0) spb.integer(isc_spb_res_page_size, static_cast<unsigned>(pageSize));
        spb.tag(isc_spb_verbose);
        start(spb, "Service::StartRestore");
        task_ = Task::Restore;
        database_ = databaseFile;
        backup_ = backupFile;
        pauseAt(ServicePoint::RestoreStarted);
    }

    void StartValidate(const std::string& databaseFile) override
    {
        Spb spb;
        spb.tag(isc_action_svc_validate);
        spb.string(isc_spb_dbname, databaseFile);
        start(spb, "Service::StartValidate");
        task_ = Task::Validate;
        database_ = databaseFile;
    }

    ServiceLine NextLine(std::string& line, int waitSeconds) override
    {
        line.clear();
        if (!handle_) throw Exception("Service::NextLine", "Service is not connected");
        Spb send;
        // The engine counts in whole seconds; any wait below 1, zero included, is sent as 1.
        send.integer(isc_info_svc_timeout, static_cast<unsigned>(waitSeconds < 1 ? 1 : waitSeconds));
        const char request[] = {isc_info_svc_line};
        std::vector<char> buf(16384);
        ISC_STATUS_ARRAY st;
        isc_service_query(st, &handle_, nullptr, send.size(), send.data(), sizeof request, request,
                          static_cast<unsigned short>(buf.size()), buf.data());
        if (st[0] == 1 && st[1] != 0) {
            task_ = Task::None;
            throwStatus(st, "Service::NextLine");
        }
        bool waiting = false;
        bool gotLine = false;
        // Walks the reply item by item until the end tag: a line item brings a two-byte
        // little-endian length and its text; timeout or not-ready means the task still runs.
        for (const char* p = buf.data(); p < buf.data() + buf.size() && *p != isc_info_end;) {
            const char item = *p++;
            if (item == isc_info_svc_line) {
                const auto len = static_cast<unsigned short>(isc_vax_integer(p, 2));
                p += 2;
                line.assign(p, len);
                p += len;
                // A zero-length line is the engine's sign that the output is exhausted, so it does
                // not count as a line.
                gotLine = len > 0;
            } else if (item == isc_info_svc_timeout || item == isc_info_data_not_ready) {
                waiting = true;
            } else if (item == isc_info_truncated) {
                gotLine = true;  // the rest of a long line comes with the next call
                break;
            } else {
                break;
            }
        }
        // A line wins over waiting; a reply with neither means the task has ended, and finished
        // then clears it.
        if (gotLine) return ServiceLine::Line;
        if (waiting) return ServiceLine::Waiting;
        return finished();
    }

    bool StopTask() override
    {
        // Cutting the backup file to zero length makes the restore reach its end of input; the
        // result says only whether the cut worked.
        if (task_ == Task::Restore) {
            // The restore ends at the end of what it reads.
            std::error_code ec;
            std::filesystem::resize_file(backup_, 0, ec);
            return !ec;
        }
        if (task_ != Task::Backup) return false;
        // The task's attachment is the only other one on the database while
        // it runs (the run keeps every other attachment out).
        try {
            Database db = DatabaseFactory(server_, database_, user_, password_);
            db->Connect();
            Transaction tr = TransactionFactory(db);
            tr->Start();
            Statement st = StatementFactory(db, tr);
            // Ends every user attachment but this one; true only if at least one went, so false
            // while the backup has not yet attached.
            st->Execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0");
            const int ended = st->AffectedRows();
            tr->Commit();
            db->Disconnect();
            return ended > 0;
        } catch (const Exception&) {
            return false;
        }
    }

private:
    void start(const Spb& spb, const char* context)
    {
        if (!handle_) throw Exception(context, "Service is not connected");
        // Threads that exist only after the start belong to the task; they are recorded even when
        // the start fails, before the status is checked.
        const std::vector<std::string> before = processThreads();
        ISC_STATUS_ARRAY st;
        isc_service_start(st, &handle_, nullptr, spb.size(), spb.data());
        // The engine runs the task in a thread of its own, which goes on for a
        // moment after the task has told its end; the engine's shutdown does
        // not wait for it and unloads the code it runs.
        const std::vector<std::string> after = processThreads();
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                            std::back_inserter(taskThreads_));
        if (st[0] == 1 && st[1] != 0) throwStatus(st, context);
    }

    // Waits (5 s at most) until the threads the tasks started have ended.
    void awaitTaskThreads()
    {
        // 500 rounds of 10 ms give the 5 s limit; each round drops the ids that are gone from the
        // list of process threads.
        for (int i = 0; i < 500 && !taskThreads_.empty(); ++i) {
            const std::vector<std::string> now = processThreads();
            std::erase_if(taskThreads_, [&](const std::string& id) { return !std::binary_search(now.begin(), now.end(), id); });
            if (!taskThreads_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Threads still running after the limit are forgotten, not waited for again.
        taskThreads_.clear();
    }

    ServiceLine finished()
    {
        // Taking the task out first means a second call after the end sees None: the plan neither
        // fails it nor pauses it again.
        const Task task = std::exchange(task_, Task::None);
        const ServiceFaultPlan p = currentPlan();
        if (task == Task::Backup && p.failBackup) throw Exception("Service::NextLine", "Backup failed by the fault plan");
        if (task == Task::Restore && p.failRestore)
            throw Exception("Service::NextLine", "Restore failed by the fault plan");
        // The pause fires only when a recorded task actually ended, and only when the plan did not
        // fail it.
        if (task != Task::None) pauseAt(ServicePoint::TaskEnded);
        return ServiceLine::Finished;
    }

    std::string server_;
    std::string user_;
    std::string password_;
    isc_svc_handle handle_ = 0;
    Task task_ = Task::None;
    // Kept for StopTask: the restore's backup file to cut, the backup's database to attach to.
    std::string database_, backup_;  // the files of the running task
    std::vector<std::string> taskThreads_;  // started by the tasks, perhaps still running
};

}  // namespace

Service ServiceFactory(const std::string& serverName, const std::string& userName, const std::string& userPassword)
{
    return Service(std::make_shared<ServiceImpl>(serverName, userName, userPassword));
}

void SetServiceFaultPlan(ServiceFaultPlan p)
{
    std::lock_guard lock(planMutex);
    // Replaces the whole plan; running tasks see it at their next plan lookup.
    plan() = std::move(p);
}

}  // namespace IBPP

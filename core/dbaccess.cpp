// sqlExecute and sqlSubmit: one transaction per call on an attachment that
// the calling thread reuses.
//
// An attach costs 10 to 20 ms, so each thread keeps one attachment per
// database file for successive calls; a reaper closes any attachment idle for
// about a second, so no process stays attached to a file it is not using.
// An attachment is used by one thread at a time: the thread that made it, or
// the threads that in turn work for its AttachmentOwner, whose attachments
// stay until the owner goes.
#include "debug_report.h"
#include "dbaccess.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <functional>
#include <cstdio>
#include <map>
#include <set>
#include <mutex>
#include <thread>
#include <variant>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kIdleLimit = std::chrono::milliseconds(1000);
constexpr auto kReaperTick = std::chrono::milliseconds(200);

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

bool fileId(const std::string& path, FileId& id)
{
    struct stat sb;
    if (stat(path.c_str(), &sb) != 0) return false;
    id = {sb.st_dev, sb.st_ino};
    return true;
}

// The owner whose attachments this thread's calls use; 0: the thread's own.
thread_local std::uint64_t currentOwner = 0;

class AttachmentPool {
public:
    struct Slot {
        IBPP::Database db;
        FileId file;
        Clock::time_point lastUsed;
        bool inUse = false;
        std::string path;
        std::uint64_t owner = 0;
    };

    std::uint64_t addOwner()
    {
        std::lock_guard lock(mutex_);
        const std::uint64_t id = ++lastOwner_;
        owners_.insert(id);
        return id;
    }

    // Closes the owner's idle attachments; one still in use goes to the
    // reaper once it is idle.
    void removeOwner(std::uint64_t id)
    {
        {
            std::lock_guard lock(mutex_);
            owners_.erase(id);
        }
        closeWhere([id](const Slot& s) { return s.owner == id; });
    }

    // Stops the reaper and closes every idle attachment.
    void shutdown()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        if (reaper_.joinable()) reaper_.join();
        closeWhere([](const Slot&) { return true; });
    }

    // An attachment for this thread: the cached one when it is free and its
    // file is still the same file, else a new one.
    IBPP::Database acquire(const std::string& path, bool& pooled)
    {
        const Key key{user(), path};
        FileId now;
        const bool exists = fileId(path, now);
        IBPP::Database stale;
        {
            std::lock_guard lock(mutex_);
            auto it = slots_.find(key);
            if (it != slots_.end() && !it->second.inUse) {
                if (reuse_ && exists && it->second.file == now) {
                    it->second.inUse = true;
                    pooled = true;
                    return it->second.db;
                }
                stale = std::move(it->second.db);
                slots_.erase(it);
            }
        }
        disconnectQuietly(stale);

        IBPP::Database db = openDbFile(path);
        closeAtExit();
        FileId id;
        std::lock_guard lock(mutex_);
        pooled = reuse_ && fileId(path, id) && !slots_.count(key);
        if (pooled) {
            slots_[key] = Slot{db, id, Clock::now(), true, path, currentOwner};
            if (!reaper_.joinable()) reaper_ = std::thread([this] { reap(); });
        }
        return db;
    }

    void release(const std::string& path, IBPP::Database& db, bool pooled, bool healthy)
    {
        if (pooled) {
            std::unique_lock lock(mutex_);
            auto it = slots_.find(Key{user(), path});
            if (it != slots_.end()) {
                if (healthy && reuse_) {
                    it->second.inUse = false;
                    it->second.lastUsed = Clock::now();
                    db.clear();
                    return;
                }
                slots_.erase(it);
            }
        }
        disconnectQuietly(db);
    }

    void closeWhere(const std::function<bool(const Slot&)>& pred);

    void setReuse(bool on)
    {
        {
            std::lock_guard lock(mutex_);
            reuse_ = on;
        }
        if (!on) closeWhere([](const Slot&) { return true; });
    }

private:
    using User = std::variant<std::thread::id, std::uint64_t>;
    using Key = std::pair<User, std::string>;

    static User user()
    {
        if (currentOwner) return currentOwner;
        return std::this_thread::get_id();
    }

    // The engine's client library shuts down at exit through handlers it
    // registers at its first attachment; ours, registered after that one,
    // runs before them, while the attachments can still be closed.
    static void closeAtExit();

    static void disconnectQuietly(IBPP::Database& db)
    {
        if (!db) return;
        try {
            db->Disconnect();
        } catch (const IBPP::Exception&) {
        }
        db.clear();
    }

    void reap()
    {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            cv_.wait_for(lock, kReaperTick);
            if (stop_) break;
            std::vector<IBPP::Database> idle;
            const auto now = Clock::now();
            for (auto it = slots_.begin(); it != slots_.end();) {
                const Slot& s = it->second;
                if (!s.inUse && now - s.lastUsed >= kIdleLimit && (s.owner == 0 || !owners_.count(s.owner))) {
                    idle.push_back(std::move(it->second.db));
                    it = slots_.erase(it);
                } else {
                    ++it;
                }
            }
            lock.unlock();
            for (auto& db : idle) disconnectQuietly(db);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::map<Key, Slot> slots_;
    std::set<std::uint64_t> owners_;
    std::uint64_t lastOwner_ = 0;
    std::thread reaper_;
    bool stop_ = false;
    bool reuse_ = true;
};

void AttachmentPool::closeWhere(const std::function<bool(const Slot&)>& pred)
{
    std::vector<IBPP::Database> gone;
    {
        std::lock_guard lock(mutex_);
        for (auto it = slots_.begin(); it != slots_.end();) {
            Slot s = it->second;
            s.path = it->first.second;
            if (!it->second.inUse && pred(s)) {
                gone.push_back(std::move(it->second.db));
                it = slots_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& db : gone) disconnectQuietly(db);
}

AttachmentPool& pool()
{
    // Never destroyed: a static destructor would run after the engine is gone.
    static AttachmentPool* instance = new AttachmentPool;
    return *instance;
}

void AttachmentPool::closeAtExit()
{
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit([] { pool().shutdown(); }); });
}

// Holds an attachment for one call and hands it back at the end.
class Lease {
public:
    explicit Lease(const std::string& path) : path_(path) { db = pool().acquire(path_, pooled_); }
    ~Lease() { pool().release(path_, db, pooled_, healthy_); }
    void succeeded() { healthy_ = true; }
    IBPP::Database db;

private:
    std::string path_;
    bool pooled_ = false;
    bool healthy_ = false;
};

constexpr int kSubmitAttempts = 40;

// KVRO_TARLY_PLAN_LOG names a file that gets the engine's plan of each
// distinct statement read through sqlExecute, for checking query plans over
// a real database.
void logPlan(IBPP::Statement& st, const std::string& sql)
{
    static const char* const file = std::getenv("KVRO_TARLY_PLAN_LOG");
    if (!file || !*file) return;
    static std::mutex mutex;
    static std::set<std::string> seen;
    std::lock_guard<std::mutex> lock(mutex);
    if (!seen.insert(sql).second) return;
    if (FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%s\n%s\n\n", sql.c_str(), st->Plan().c_str());
        std::fclose(out);
    }
}

}  // namespace

namespace dbaccess {

std::vector<IBPP::Row> execute(DbId id, const std::string& sql, const std::function<void(IBPP::Statement&)>& bind)
{
    try {
        Lease lease(dbFilePath(id));
        std::vector<IBPP::Row> rows;
        {
            IBPP::Transaction tr = IBPP::TransactionFactory(lease.db, IBPP::amRead, IBPP::ilConcurrency, IBPP::lrWait);
            IBPP::Statement st = IBPP::StatementFactory(lease.db, tr);
            tr->Start();
            st->Prepare(sql);
            logPlan(st, sql);
            bind(st);
            st->Execute();
            IBPP::Row row;
            while (st->Fetch(row)) rows.push_back(row);
            st->Close();
            st.clear();
            tr->Commit();
        }
        lease.succeeded();
        return rows;
    } catch (const IBPP::Exception&) {
        debugReport("sqlExecute", "false");
        throw;
    }
}

void submit(const std::string& sql, const std::function<void(IBPP::Statement&)>& bind)
{
    for (int attempt = 1;; ++attempt) {
        try {
            Lease lease(dbFilePath(DbId::User));
            {
                IBPP::Transaction tr = IBPP::TransactionFactory(lease.db, IBPP::amWrite, IBPP::ilConcurrency, IBPP::lrWait);
                IBPP::Statement st = IBPP::StatementFactory(lease.db, tr);
                tr->Start();
                st->Prepare(sql);
                bind(st);
                st->Execute();
                st->Close();
                st.clear();
                tr->Commit();
            }
            lease.succeeded();
            return;
        } catch (const IBPP::Exception& e) {
            // With snapshot isolation a write that waited for another
            // transaction fails once that one commits: roll back (the lease
            // did) and write again on a fresh snapshot.
            if (e.IsConflict() && attempt < kSubmitAttempts) {
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min(5 * attempt, 100)));
                continue;
            }
            debugReport("sqlSubmit", "false");
            throw;
        }
    }
}

void closeCachedAttachments()
{
    pool().closeWhere([](const AttachmentPool::Slot&) { return true; });
}

void closeCachedAttachments(const std::string& path)
{
    pool().closeWhere([&](const AttachmentPool::Slot& s) { return s.path == path; });
}

void setAttachmentReuse(bool on) { pool().setReuse(on); }

AttachmentOwner::AttachmentOwner() : id_(pool().addOwner()) {}

AttachmentOwner::~AttachmentOwner() { pool().removeOwner(id_); }

AttachmentOwner::Use::Use(const AttachmentOwner& owner) : previous_(currentOwner) { currentOwner = owner.id_; }

AttachmentOwner::Use::~Use() { currentOwner = previous_; }

void shutdownEngine()
{
    pool().shutdown();
    IBPP::ShutdownEngine();
}

}  // namespace dbaccess

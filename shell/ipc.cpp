#include "ipc.h"
#include "ipc_items.h"

#include "dbaccess.h"
#include "folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/timer.h>

namespace fs = std::filesystem;

namespace {

constexpr size_t kRecordSize = 10;
const char* const kServicePrefix = "kvro_tarly";

// ------------------------------------------------------------------ ipc.dat

fs::path ipcDatPath() { return fs::path(getProgramFolder()) / "ipc.dat"; }

// Serialises every read and rewrite of ipc.dat between processes. The list
// itself is replaced by rename, so the lock lives in a file of its own.
class IpcDatLock {
public:
    IpcDatLock()
    {
        const fs::path path = fs::path(getProgramFolder()) / "ipc.dat.lock";
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~IpcDatLock()
    {
        if (fd_ >= 0) ::close(fd_);  // releases the lock
    }
    IpcDatLock(const IpcDatLock&) = delete;
    IpcDatLock& operator=(const IpcDatLock&) = delete;

private:
    int fd_ = -1;
};

bool isInstanceId(const std::string& s)
{
    return s.size() == kRecordSize && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Caller holds the lock.
std::vector<std::string> readIdsLocked()
{
    std::vector<std::string> ids;
    const fs::path path = ipcDatPath();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        std::ofstream create(path, std::ios::binary);  // the first reader creates it empty
        return ids;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return ids;
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t pos = 0; pos < all.size(); pos += kRecordSize) {
        std::string record = all.substr(pos, kRecordSize);
        record = record.substr(0, record.find('\0'));
        // A damaged record (a short tail, other bytes) names no service.
        if (isInstanceId(record)) ids.push_back(record);
    }
    return ids;
}

// Caller holds the lock. Written beside the list and renamed over it, so a
// reader sees the old list or the new one.
bool writeIdsLocked(const std::vector<std::string>& ids)
{
    const fs::path path = ipcDatPath();
    const fs::path tmp = path.string() + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        for (const auto& id : ids) out.write(id.data(), static_cast<std::streamsize>(id.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

// ------------------------------------------------------------------ handlers

std::vector<IPCEventHandler*>& handlerList()
{
    static std::vector<IPCEventHandler*> list;
    return list;
}

bool isRegistered(IPCEventHandler* h)
{
    const auto& list = handlerList();
    return std::find(list.begin(), list.end(), h) != list.end();
}

void dispatchToHandlers(const wxString& item, const void* data, size_t size, wxIPCFormat format)
{
    // The handlers registered when the item arrived; one that was removed
    // meanwhile (its window is gone) is passed over.
    const std::vector<IPCEventHandler*> snapshot = handlerList();
    for (IPCEventHandler* h : snapshot)
        if (isRegistered(h)) h->OnIPCEvent(item, data, size, format);
}

// ------------------------------------------------------------------ process

class ServerSideIPC;
ServerSideIPC* server = nullptr;
std::string ownId;

[[noreturn]] void endProcessForCloseAll()
{
    // Ends at once, as if the process had been stopped: no window closes and
    // no setting is saved; the engine's attachments are closed cleanly.
    dbaccess::closeCachedAttachments();
    if (!ownId.empty()) ::unlink(ipcSocketPath(ownId).c_str());
    std::fflush(nullptr);
    ::_exit(0);
}

class CloseAllTimer : public wxTimer {
public:
    void Notify() override { endProcessForCloseAll(); }
};

void scheduleCloseAll()
{
    // After the answer to the sender has gone out.
    static CloseAllTimer* timer = new CloseAllTimer;
    timer->StartOnce(1);
}

bool isCloseAll(const wxString& item) { return item == ipcitem::kCloseAll; }

// ------------------------------------------------------------------ wire form

// A delivery is one request whose item carries the name and the bytes:
// "<name>\n<bytes as lower-case hex>".
wxString encodeRequest(const wxString& item, const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return item + "\n" + wxString::FromAscii(hex.c_str());
}

int hexValue(wxUniChar c)
{
    const auto v = c.GetValue();
    if (v >= '0' && v <= '9') return static_cast<int>(v - '0');
    if (v >= 'a' && v <= 'f') return static_cast<int>(v - 'a' + 10);
    return -1;
}

bool validItemName(const wxString& name)
{
    if (name.empty() || name.length() > 64) return false;
    for (wxUniChar c : name)
        if (c.GetValue() < 0x21 || c.GetValue() > 0x7e) return false;
    return true;
}

// Checks the request: a plain name, then exactly size * 2 hex digits.
bool decodeRequest(const wxString& request, wxString& item, std::string& data)
{
    const int nl = request.Find('\n');
    if (nl == wxNOT_FOUND) return false;
    item = request.Left(static_cast<size_t>(nl));
    const wxString hex = request.Mid(static_cast<size_t>(nl) + 1);
    if (!validItemName(item) || hex.length() % 2 != 0 || hex.length() / 2 > kMaxIPCDataSize) return false;
    data.clear();
    data.reserve(hex.length() / 2);
    for (size_t i = 0; i < hex.length(); i += 2) {
        const int hi = hexValue(hex[i]), lo = hexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        data += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// ------------------------------------------------------------------ classes

int servedConversations = 0;

class ServerSideConnection : public wxConnection {
public:
    ServerSideConnection() { ++servedConversations; }
    ~ServerSideConnection() override { --servedConversations; }

    bool OnPoke(const wxString&, const wxString& item, const void* data, size_t size, wxIPCFormat format) override
    {
        if (size > kMaxIPCDataSize || (size > 0 && !data) || !validItemName(item)) return false;
        if (isCloseAll(item)) endProcessForCloseAll();
        const std::string copy(static_cast<const char*>(data), size);
        dispatchToHandlers(item, copy.data(), copy.size(), format);
        return true;
    }

    const void* OnRequest(const wxString&, const wxString& request, size_t* size, wxIPCFormat) override
    {
        wxString item;
        std::string data;
        if (!decodeRequest(request, item, data)) return nullptr;
        if (isCloseAll(item)) {
            scheduleCloseAll();
        } else {
            const Running running(*this);
            dispatchToHandlers(item, data.data(), data.size(), wxIPC_PRIVATE);
        }
        if (hungUp_) return nullptr;  // nobody listens
        reply_ = "ok";
        if (size) *size = reply_.size();
        return reply_.data();
    }

    // A handler may wait in a box longer than the sender waits for the
    // answer; the sender then hangs up, and the library would delete this
    // connection inside the box's event loop, under the request still running.
    bool OnDisconnect() override
    {
        if (running_ == 0) return wxConnection::OnDisconnect();  // deletes this
        hungUp_ = true;
        return true;
    }

private:
    // A request's handlers running, however they end (one may throw): a
    // connection whose sender hung up meanwhile goes once the last is over.
    // The library may still write the (failing) answer through it when the
    // request returns: it goes after that.
    class Running {
    public:
        explicit Running(ServerSideConnection& c) : c_(c) { ++c_.running_; }
        ~Running()
        {
            if (--c_.running_ == 0 && c_.hungUp_) wxTheApp->ScheduleForDestruction(&c_);
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        ServerSideConnection& c_;
    };

    std::string reply_;
    int running_ = 0;
    bool hungUp_ = false;
};

class ServerSideIPC : public wxServer {
public:
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override
    {
        const wxString t = topic.Lower();
        if (t == "ping") return new wxConnection;
        if (t == ipcitem::kTopic) return new ServerSideConnection;
        return nullptr;
    }
};

class ClientSideConnection : public wxConnection {
public:
    // The sender owns its conversations: a receiver that goes away must not
    // make the library delete this one under the sender's feet.
    bool OnDisconnect() override { return true; }
    // The request waits at most this long for the receiver's answer.
    void LimitWait(long seconds)
    {
        if (m_sock) m_sock->SetTimeout(seconds);
    }
};

bool instanceAnswers(const std::string& id)
{
    if (!ownId.empty() && id == ownId && server) return true;
    const std::string path = ipcSocketPath(id);
    if (path.empty()) return false;
    wxLogNull quiet;
    ClientSideIPC client;
    std::unique_ptr<wxConnectionBase> conn(client.MakeConnection("localhost", path, "ping"));
    return conn != nullptr;
}

std::string randomInstanceId()
{
    static std::random_device device;
    std::uniform_int_distribution<int> draw(0, INT_MAX);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%010d", draw(device));
    return buf;
}

}  // namespace

// ---------------------------------------------------------------------- API

void PendingIPCItems::Add(const wxString& item, const void* data, size_t size)
{
    items_.push_back({item, std::string(static_cast<const char*>(data), data ? size : 0)});
}

std::vector<PendingIPCItems::Item> PendingIPCItems::TakeAll()
{
    std::vector<Item> out;
    out.swap(items_);
    return out;
}

void registerIPCEventHandler(IPCEventHandler* handler) { handlerList().push_back(handler); }

void unregisterIPCEventHandler(IPCEventHandler* handler) { std::erase(handlerList(), handler); }

std::string ipcSocketFolder()
{
    fs::path dir;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/')
        dir = fs::path(runtime) / kServicePrefix;
    else
        dir = fs::temp_directory_path() / (std::string(kServicePrefix) + "-" + std::to_string(::getuid()));
    ::mkdir(dir.c_str(), 0700);
    // Only a folder of this user that nobody else can enter: another user
    // could otherwise put a socket of theirs in our place.
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return dir.string();
}

std::string ipcSocketPath(const std::string& instanceId)
{
    const std::string folder = ipcSocketFolder();
    if (folder.empty() || !isInstanceId(instanceId)) return {};
    return (fs::path(folder) / (kServicePrefix + instanceId)).string();
}

std::string ownIPCInstanceId() { return server ? ownId : std::string(); }

int ipcConversationsHeld() { return servedConversations; }

std::vector<std::string> readIPCInstanceIds()
{
    IpcDatLock lock;
    return readIdsLocked();
}

bool startIPCServer()
{
    if (server) return true;
    if (ipcSocketFolder().empty()) return false;
    std::string id;
    for (int attempt = 0; attempt < 16 && id.empty(); ++attempt) {
        const std::string candidate = randomInstanceId();
        // A number some instance still answers to is not taken over.
        if (!instanceAnswers(candidate)) id = candidate;
    }
    if (id.empty()) return false;
    auto srv = std::make_unique<ServerSideIPC>();
    {
        wxLogNull quiet;
        if (!srv->Create(ipcSocketPath(id))) return false;
    }
    server = srv.release();
    ownId = id;
    IpcDatLock lock;
    std::vector<std::string> ids = readIdsLocked();
    ids.push_back(id);
    writeIdsLocked(ids);
    return true;
}

void stopIPCServer()
{
    if (!server) return;
    delete server;
    server = nullptr;
    ::unlink(ipcSocketPath(ownId).c_str());
    ownId.clear();
}

void pruneIPCInstances()
{
    // Asked without the lock: an instance that answers may itself be waiting
    // for it.
    std::set<std::string> dead;
    for (const std::string& id : readIPCInstanceIds()) {
        if (instanceAnswers(id)) continue;
        dead.insert(id);
        // The socket an ended instance left behind.
        struct stat st {};
        const std::string path = ipcSocketPath(id);
        if (!path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
    }
    IpcDatLock lock;
    std::vector<std::string> keep;
    std::set<std::string> seen;
    for (const std::string& id : readIdsLocked())
        if (!dead.count(id) && seen.insert(id).second) keep.push_back(id);
    writeIdsLocked(keep);
}

wxConnectionBase* ClientSideIPC::OnMakeConnection() { return new ClientSideConnection; }

void ClientSideIPC::PokeAll(const wxString& topic, const wxString& item, const void* data, size_t size)
{
    if (size > kMaxIPCDataSize || (size > 0 && !data)) return;
    const std::string self = ownIPCInstanceId();
    const bool closeAll = isCloseAll(item);
    bool failure = false;
    bool endSelf = false;
    for (const std::string& id : readIPCInstanceIds()) {
        if (id == self) {
            // Our own turn: the handlers run here. "CloseAll" waits until
            // every other instance has it.
            if (item.empty())
                failure = true;
            else if (closeAll)
                endSelf = true;
            else
                dispatchToHandlers(item, data, size, wxIPC_PRIVATE);
            continue;
        }
        try {
            wxLogNull quiet;
            const std::string path = ipcSocketPath(id);
            std::unique_ptr<wxConnectionBase> conn(path.empty() ? nullptr
                                                                : MakeConnection("localhost", path, topic));
            if (!conn || item.empty()) {
                failure = true;
                continue;
            }
            static_cast<ClientSideConnection*>(conn.get())->LimitWait(kIPCRequestTimeoutSeconds);
            size_t replySize = 0;
            conn->Request(encodeRequest(item, data, size), &replySize, wxIPC_PRIVATE);
            conn->Disconnect();
        } catch (...) {
            failure = true;
        }
    }
    if (failure) pruneIPCInstances();
    if (endSelf) endProcessForCloseAll();
}

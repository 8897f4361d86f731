// Inter-process messages between the running instances of the program.
//
// Each interactive instance serves "kvro_tarly" + its 10-digit instance
// number as a Unix socket in a private folder of the user and lists the number
// in ipc.dat in the program folder. A sender delivers an item (and optional
// bytes) to every listed instance in the list's order; each delivery is a
// request that the receiver answers after its handlers ran. "CloseAll" ends
// the receiving process.
#pragma once

#include <string>
#include <vector>

#include <wx/ipc.h>

// A window that reacts to items. Registered in its constructor and removed
// in its destructor (before the window is gone).
class IPCEventHandler {
public:
    // `data` holds exactly `size` bytes (not terminated).
    virtual void OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat format) = 0;
    // The main window calls this on the window that has just become the
    // front tab, so that items kept while it was hidden are applied now.
    virtual void ApplyPendingIPCEvents() {}

protected:
    ~IPCEventHandler() = default;
};

// Items kept by a hidden window until it is shown again.
class PendingIPCItems {
public:
    struct Item {
        wxString item;
        std::string data;
    };
    void Add(const wxString& item, const void* data, size_t size);
    // Every kept item in arrival order; the store is empty afterwards.
    std::vector<Item> TakeAll();
    bool Empty() const { return items_.empty(); }

private:
    std::vector<Item> items_;
};

void registerIPCEventHandler(IPCEventHandler* handler);
// Removes every registration of the handler.
void unregisterIPCEventHandler(IPCEventHandler* handler);

// Makes this instance reachable: a fresh instance number that no running
// instance answers to, the service, and the number appended to ipc.dat.
// False when the service could not be created (nothing is listed then).
bool startIPCServer();
// Ends the service (MyApp::OnExit); the number stays listed until a prune.
void stopIPCServer();
// This instance's number ("" without a service).
std::string ownIPCInstanceId();
// The conversations of senders that this instance's service still holds: one
// that has ended is let go once its request is over.
int ipcConversationsHeld();

// The numbers listed in ipc.dat, in order (damaged records are left out).
std::vector<std::string> readIPCInstanceIds();
// Keeps in ipc.dat only the instances that answer.
void pruneIPCInstances();

// The folder holding the services' sockets, created private (0700) when
// missing; empty when it is not a private folder of this user.
std::string ipcSocketFolder();
// The socket of an instance number.
std::string ipcSocketPath(const std::string& instanceId);

// The sender: one object per send.
class ClientSideIPC : public wxClient {
public:
    wxConnectionBase* OnMakeConnection() override;
    // Delivers the item to every listed instance in the order of ipc.dat;
    // this instance's own handlers run at its turn, but "CloseAll" reaches
    // every other instance before it ends this one. Instances that do not
    // answer are dropped from ipc.dat.
    void PokeAll(const wxString& topic, const wxString& item, const void* data, size_t size);
};

// The longest data an item may carry.
constexpr size_t kMaxIPCDataSize = 64 * 1024;
// How long a sender waits for one instance to run its handlers.
constexpr int kIPCRequestTimeoutSeconds = 5;

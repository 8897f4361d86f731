// Messages between instances: the instance list, delivery in list order,
// pruning, and "CloseAll", in this process and between real processes.
#include "gui_test.h"
#include "ipc.h"
#include "test_support.h"
#include "folders.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

namespace fs = std::filesystem;

namespace {



// The exit code of a started process; one that has not ended within
// `seconds` is killed and counts as -2.
int waitExit(int pid, int seconds = 60)
{
    int status = 0;
    const bool ended = waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, seconds);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -2;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Points this process at another program folder for one test.
class HomeGuard {
public:
    explicit HomeGuard(const std::string& home) : old_(testHome()), home_(home) { setenv("KVRO_TARLY_HOME", home.c_str(), 1); }
    ~HomeGuard() { setenv("KVRO_TARLY_HOME", old_.c_str(), 1); }
    const std::string& path() const { return home_; }
    std::string file(const std::string& name) const { return (fs::path(home_) / name).string(); }

private:
    std::string old_;
    std::string home_;
};

std::uintmax_t listSize()
{
    std::error_code ec;
    const auto size = fs::file_size(fs::path(getProgramFolder()) / "ipc.dat", ec);
    return ec ? 0 : size;
}

void writeList(const std::string& content)
{
    std::ofstream(fs::path(getProgramFolder()) / "ipc.dat", std::ios::binary | std::ios::trunc) << content;
}

// Records what it receives, as "<tag> <item> <data>".
class Recorder : public IPCEventHandler {
public:
    Recorder(std::string tag, std::vector<std::string>& out) : tag_(std::move(tag)), out_(out) {}
    void OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat) override
    {
        out_.push_back(tag_ + " " + item.utf8_string() + " " + std::string(static_cast<const char*>(data), size));
        if (then) then();
    }
    std::function<void()> then;

private:
    std::string tag_;
    std::vector<std::string>& out_;
};

// ------------------------------------------------------------------ the peer

// With KT_IPC_PEER_LOG set, this test binary is a peer instance for the
// process tests: it serves, writes what its two handlers receive to the log,
// answers "Relay" by sending "CloseAll", and ends on "CloseAll".
class PeerLog : public IPCEventHandler {
public:
    PeerLog(std::string tag, std::string path) : tag_(std::move(tag)), path_(std::move(path)) {}
    void OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat) override
    {
        std::ofstream(path_, std::ios::binary | std::ios::app)
            << tag_ << ' ' << item.utf8_string() << ' ' << std::string(static_cast<const char*>(data), size) << '\n';
        if (item == "Relay" && tag_ == "first") ClientSideIPC().PokeAll("poke", "CloseAll", nullptr, 0);
    }

private:
    std::string tag_;
    std::string path_;
};

class PeerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // With KT_IPC_SEND set, this binary only sends that item to the
        // listed instances, as a task does, and ends.
        if (const char* item = std::getenv("KT_IPC_SEND"); item && *item) {
            ClientSideIPC().PokeAll("poke", item, nullptr, 0);
            std::exit(0);
        }
        const char* log = std::getenv("KT_IPC_PEER_LOG");
        if (!log || !*log) return;
        if (!startIPCServer()) std::exit(2);
        PeerLog first("first", log), second("second", log);
        registerIPCEventHandler(&first);
        registerIPCEventHandler(&second);
        wxEventLoop loop;
        wxTimer safety;  // a peer left behind ends by itself
        safety.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(3); });
        safety.StartOnce(120000);
        std::exit(loop.Run());
    }
};
const auto* const peerEnvironment = ::testing::AddGlobalTestEnvironment(new PeerEnvironment);

int startPeer(const HomeGuard& home, const std::string& log)
{
    return startProcess({binPath("shell_tests"), "--gtest_filter=IpcTest.InstanceListFormat"},
                        {"KVRO_TARLY_HOME=" + home.path(), "KT_KEEP_HOME=1", "KT_IPC_PEER_LOG=" + home.file(log)});
}

int startSender(const HomeGuard& home, const std::string& item)
{
    return startProcess({binPath("shell_tests"), "--gtest_filter=IpcTest.InstanceListFormat"},
                        {"KVRO_TARLY_HOME=" + home.path(), "KT_KEEP_HOME=1", "KT_IPC_SEND=" + item});
}

// The conversations this instance's service has open: the sockets of this
// process connected under its socket's name (the listening one is not).
int openConversations()
{
    const std::string path = ipcSocketPath(ownIPCInstanceId());
    std::set<std::string> inodes;
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::getline(table, line);  // the header
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string num, refs, protocol, flags, type, state, inode, name;
        fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> name;
        if (name == path && state == "03") inodes.insert("socket:[" + inode + "]");
    }
    int open = 0;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (inodes.count(fs::read_symlink(fd.path(), linkError).string())) ++open;
    }
    return open;
}

// waitFor, going on when a handler's exception comes out of the events;
// `thrown` counts those.
bool waitThroughThrows(const std::function<bool()>& done, int& thrown, int seconds = 60)
{
    for (;;) {
        try {
            return waitFor(done, seconds);
        } catch (const std::runtime_error&) {
            ++thrown;
        }
    }
}

// A box in a handler: an event loop until `done` (false when it had not come
// within a minute).
bool boxUntil(const std::function<bool()>& done)
{
    wxEventLoop loop;
    wxTimer poll, safety;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (done()) loop.Exit(0);
    });
    safety.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(1); });
    poll.Start(10);
    safety.StartOnce(60000);
    return loop.Run() == 0;
}

// ------------------------------------------------------------------ in-process

class IpcTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        stopIPCServer();
        for (auto* h : registered) unregisterIPCEventHandler(h);
    }
    void reg(IPCEventHandler* h)
    {
        registerIPCEventHandler(h);
        registered.push_back(h);
    }
    // A sender of "After" that comes next is answered: the handler `tag`
    // has had `first`, then it.
    void expectNextSenderAnswered(const std::string& tag, const std::string& first)
    {
        const int next = startSender(home, "After");
        ASSERT_GT(next, 0);
        EXPECT_TRUE(waitFor([&] { return got.size() == 2; }, 60));
        EXPECT_EQ(waitExit(next), 0);
        EXPECT_EQ(got, (std::vector<std::string>{tag + " " + first + " ", tag + " After "}));
    }
    // The end of a round with its own service and handler.
    void endRound(IPCEventHandler* h)
    {
        unregisterIPCEventHandler(h);
        registered.clear();
        got.clear();
        stopIPCServer();
        pruneIPCInstances();
    }
    HomeGuard home{makeTempDir("ipc")};
    std::vector<IPCEventHandler*> registered;
    std::vector<std::string> got;
};

TEST_F(IpcTest, InstanceListFormat)
{
    EXPECT_TRUE(readIPCInstanceIds().empty());
    EXPECT_TRUE(fs::exists(home.file("ipc.dat")));  // the first reader creates it
    EXPECT_EQ(listSize(), 0u);

    // Damaged records (other bytes, a short tail) name no instance.
    writeList(std::string("0000000042") + "12x4567890" + std::string("00000000\0\0", 10) + "1234567");
    EXPECT_EQ(readIPCInstanceIds(), std::vector<std::string>{"0000000042"});
    const std::string socket = ipcSocketPath("0000000042");
    EXPECT_EQ(fs::path(socket).filename(), "kvro_tarly0000000042");
    EXPECT_EQ(ipcSocketPath("../../x"), "");
}

TEST_F(IpcTest, TheSocketFolderIsPrivate)
{
    const std::string folder = ipcSocketFolder();
    ASSERT_FALSE(folder.empty());
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_LT(ipcSocketPath("0123456789").size(), 100u);  // within a socket address
}

TEST_F(IpcTest, AnInstanceListsItselfOnceAndLeavesAtThePrune)
{
    REQUIRE_GUI();
    ASSERT_TRUE(startIPCServer());
    const std::string own = ownIPCInstanceId();
    EXPECT_EQ(own.size(), 10u);
    EXPECT_EQ(listSize(), 10u);
    EXPECT_EQ(readIPCInstanceIds(), std::vector<std::string>{own});
    EXPECT_TRUE(fs::exists(ipcSocketPath(own)));
    EXPECT_TRUE(startIPCServer());
    EXPECT_EQ(listSize(), 10u);

    stopIPCServer();
    EXPECT_EQ(listSize(), 10u);  // until a prune
    pruneIPCInstances();
    EXPECT_EQ(listSize(), 0u);
}

TEST_F(IpcTest, PruneDropsDeadAndRepeatedNumbers)
{
    REQUIRE_GUI();
    ASSERT_TRUE(startIPCServer());
    const std::string own = ownIPCInstanceId();
    writeList("0000000001" + own + "0000000002" + own);
    pruneIPCInstances();
    EXPECT_EQ(readIPCInstanceIds(), std::vector<std::string>{own});
}

TEST_F(IpcTest, OwnHandlersRunInRegistrationOrder)
{
    REQUIRE_GUI();
    ASSERT_TRUE(startIPCServer());
    Recorder h1("h1", got), h2("h2", got);
    reg(&h1);
    reg(&h2);
    reg(&h1);  // twice: called twice
    const std::string data("1234567890");
    ClientSideIPC().PokeAll("poke", "YosouSirusi", data.data(), data.size());
    EXPECT_EQ(got, (std::vector<std::string>{"h1 YosouSirusi 1234567890", "h2 YosouSirusi 1234567890",
                                             "h1 YosouSirusi 1234567890"}));
    got.clear();
    unregisterIPCEventHandler(&h1);
    ClientSideIPC().PokeAll("poke", "UserSetting", nullptr, 0);
    EXPECT_EQ(got, std::vector<std::string>{"h2 UserSetting "});
}

TEST_F(IpcTest, AHandlerRemovedDuringDeliveryIsPassedOver)
{
    REQUIRE_GUI();
    ASSERT_TRUE(startIPCServer());
    Recorder h1("h1", got), h2("h2", got);
    h1.then = [&] { unregisterIPCEventHandler(&h2); };
    reg(&h1);
    reg(&h2);
    ClientSideIPC().PokeAll("poke", "CheckRace", "x", 1);
    EXPECT_EQ(got, std::vector<std::string>{"h1 CheckRace x"});
}

TEST_F(IpcTest, AnEmptyItemReachesNobodyAndPrunes)
{
    REQUIRE_GUI();
    ASSERT_TRUE(startIPCServer());
    const std::string own = ownIPCInstanceId();
    writeList(own + "0000000003");
    Recorder h1("h1", got);
    reg(&h1);
    ClientSideIPC().PokeAll("poke", "", nullptr, 0);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(readIPCInstanceIds(), std::vector<std::string>{own});
}

TEST_F(IpcTest, CloseAllInLowerCaseIsAnOrdinaryItem)
{
    REQUIRE_GUI();
    ASSERT_TRUE(startIPCServer());
    Recorder h1("h1", got);
    reg(&h1);
    ClientSideIPC().PokeAll("poke", "closeall", nullptr, 0);
    EXPECT_EQ(got, std::vector<std::string>{"h1 closeall "});
}

TEST(PendingIPCItemsTest, KeepsItemsAndBytesInArrivalOrder)
{
    PendingIPCItems pending;
    EXPECT_TRUE(pending.Empty());
    pending.Add("CheckUma", "2019100001", 10);
    pending.Add("UserSetting", nullptr, 0);
    pending.Add("UmaMemo", "a\0b", 3);
    const auto items = pending.TakeAll();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].item, "CheckUma");
    EXPECT_EQ(items[0].data, "2019100001");
    EXPECT_EQ(items[1].data, "");
    EXPECT_EQ(items[2].data, std::string("a\0b", 3));
    EXPECT_TRUE(pending.Empty());
}

// ------------------------------------------------------------------ processes

TEST_F(IpcTest, PokesReachEveryInstanceInOrderAndDeadOnesArePruned)
{
    REQUIRE_GUI();
    ASSERT_TRUE(startIPCServer());
    EXPECT_EQ(listSize(), 10u);
    Recorder h1("h1", got), h2("h2", got);
    reg(&h1);
    reg(&h2);

    const int peer = startPeer(home, "peer.log");
    ASSERT_GT(peer, 0);
    ASSERT_TRUE(waitFor([] { return listSize() == 20; }));
    const std::vector<std::string> ids = readIPCInstanceIds();

    const std::string data("1234567890");
    ClientSideIPC().PokeAll("poke", "CheckUma", data.data(), data.size());
    // Delivery waits for the receiver's handlers: its log is complete now.
    EXPECT_EQ(got, (std::vector<std::string>{"h1 CheckUma 1234567890", "h2 CheckUma 1234567890"}));
    EXPECT_EQ(readFile(home.file("peer.log")), "first CheckUma 1234567890\nsecond CheckUma 1234567890\n");

    // A receiver refuses a request that is not a name and whole bytes.
    {
        ClientSideIPC client;
        std::unique_ptr<wxConnectionBase> conn(client.MakeConnection("localhost", ipcSocketPath(ids[1]), "poke"));
        ASSERT_NE(conn, nullptr);
        for (const char* bad : {"CheckUma", "CheckUma\nabc", "CheckUma\nzz", "Check Uma\n00", "\n00"})
            EXPECT_EQ(conn->Request(bad, nullptr, wxIPC_PRIVATE), nullptr) << bad;
        // A plain poke, which waits for nobody, reaches the handlers as well.
        EXPECT_TRUE(conn->Poke("SlowPaceCheck", "ab", 2, wxIPC_PRIVATE));
        EXPECT_TRUE(waitFor([&] { return readFile(home.file("peer.log")).find("second SlowPaceCheck ab\n") != std::string::npos; }));
    }

    const int doomed = startPeer(home, "doomed.log");
    ASSERT_TRUE(waitFor([] { return listSize() == 30; }));
    const std::string doomedSocket = ipcSocketPath(readIPCInstanceIds().back());
    ::kill(doomed, SIGKILL);
    waitProcess(doomed);
    EXPECT_TRUE(fs::exists(doomedSocket));

    const std::string bytes("a\0\xff\n", 4);  // bytes, not text
    ClientSideIPC().PokeAll("Poke", "UmaMemo", bytes.data(), bytes.size());
    EXPECT_EQ(readIPCInstanceIds(), ids);
    EXPECT_EQ(listSize(), 20u);
    EXPECT_FALSE(fs::exists(doomedSocket));
    EXPECT_EQ(readFile(home.file("peer.log")),
              "first CheckUma 1234567890\nsecond CheckUma 1234567890\nfirst SlowPaceCheck ab\nsecond SlowPaceCheck ab\n"
              "first UmaMemo " + bytes + "\nsecond UmaMemo " + bytes + "\n");

    stopIPCServer();
    ClientSideIPC().PokeAll("poke", "CloseAll", nullptr, 0);
    EXPECT_EQ(waitExit(peer), 0);
}

// A handler that shows a box waits in its event loop while the sender waits
// for the answer; a sender that hangs up meanwhile (its wait ran out, or it
// ended) must leave the receiver whole, its service still answering.
TEST_F(IpcTest, ASenderThatHangsUpWhileAHandlerWaitsLeavesTheReceiverWhole)
{
    REQUIRE_GUI();
    struct Case {
        const char* name;
        bool killSender;  // otherwise its own wait for the answer runs out
    };
    for (const Case& c : {Case{"killed", true}, Case{"gave up", false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(startIPCServer());
        int sender = 0;
        bool hungUpInBox = false;
        Recorder box("box", got);
        box.then = [&] {
            if (got.back() != "box Slow ") return;
            const int before = openConversations();
            if (c.killSender) ::kill(sender, SIGKILL);
            hungUpInBox = before == 1 && boxUntil([&] { return openConversations() < before; });
        };
        reg(&box);

        sender = startSender(home, "Slow");
        ASSERT_GT(sender, 0);
        ASSERT_TRUE(waitFor([&] { return !got.empty(); }, 60));
        EXPECT_TRUE(hungUpInBox);
        // Events go on meanwhile: a sender that gave up asks whether we answer.
        EXPECT_EQ(waitExit(sender), c.killSender ? -1 : 0);

        expectNextSenderAnswered("box", "Slow");
        endRound(&box);
    }
}

// A handler that throws, while its sender waits for the answer or after the
// sender has hung up, leaves no conversation held: the service lets it go
// and answers the next sender.
TEST_F(IpcTest, AHandlerThatThrowsLetsItsConversationGo)
{
    REQUIRE_GUI();
    for (const bool killSender : {false, true}) {
        SCOPED_TRACE(killSender ? "sender killed first" : "sender waiting");
        ASSERT_TRUE(startIPCServer());
        int sender = 0;
        bool hungUp = false;
        Recorder thrower("thrower", got);
        thrower.then = [&] {
            if (got.back() != "thrower Throw ") return;
            if (killSender) {
                ::kill(sender, SIGKILL);
                hungUp = boxUntil([] { return openConversations() == 0; });
            }
            throw std::runtime_error("handler fault");
        };
        reg(&thrower);

        sender = startSender(home, "Throw");
        ASSERT_GT(sender, 0);
        int thrown = 0;
        ASSERT_TRUE(waitThroughThrows([&] { return !got.empty(); }, thrown));
        EXPECT_EQ(thrown, 1);
        EXPECT_EQ(hungUp, killSender);
        // Without an answer, a waiting sender gives up after its limit.
        EXPECT_EQ(waitExit(sender), killSender ? -1 : 0);
        EXPECT_TRUE(waitFor([] { return ipcConversationsHeld() == 0; }, 60)) << ipcConversationsHeld();

        expectNextSenderAnswered("thrower", "Throw");
        EXPECT_TRUE(waitFor([] { return ipcConversationsHeld() == 0; }, 60)) << ipcConversationsHeld();
        endRound(&thrower);
    }
}

TEST_F(IpcTest, AStoppedProgramLeavesTheList)
{
    REQUIRE_GUI();
    installIndexFiles(home.path());
    const int program = startProcess({binPath("kvro_tarly")}, {"KVRO_TARLY_HOME=" + home.path()});
    ASSERT_TRUE(waitFor([] { return listSize() == 10; }, 60));
    const std::string socket = ipcSocketPath(readIPCInstanceIds().front());
    EXPECT_TRUE(fs::exists(socket));
    // A stop request closes the window as the user would.
    ::kill(program, SIGTERM);
    EXPECT_EQ(waitExit(program), 0);
    EXPECT_EQ(listSize(), 0u);
    EXPECT_FALSE(fs::exists(socket));
}

TEST_F(IpcTest, CloseAllFromAnInstanceEndsEveryInstanceWithZero)
{
    REQUIRE_GUI();
    // The peer is listed first; it sends "CloseAll" and must not end before
    // the program instance listed after it has it.
    const int peer = startPeer(home, "peer.log");
    ASSERT_TRUE(waitFor([] { return listSize() == 10; }));
    installIndexFiles(home.path());
    const int program = startProcess({binPath("kvro_tarly")}, {"KVRO_TARLY_HOME=" + home.path()});
    ASSERT_TRUE(waitFor([] { return listSize() == 20; }, 60));

    ClientSideIPC().PokeAll("poke", "Relay", nullptr, 0);
    EXPECT_EQ(waitExit(peer), 0);
    EXPECT_EQ(waitExit(program), 0);
}

}  // namespace

// Memos and check lists between two running instances: this test process and
// a second process of this binary (the peer) with the same horse, jockey and
// trainer profiles open over the same program folder.
#include "check_uma.h"
#include "check_uma_send.h"
#include "idx_files.h"
#include "ipc.h"
#include "ipc_items.h"
#include "jv_test_support.h"
#include "memo_edit.h"
#include "people_world.h"
#include "person_profile.h"
#include "text_convert.h"
#include "uma_profile_frame.h"
#include "uma_profile_world.h"
#include "window_test.h"

#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The peer logs this item like any other, then leaves its event loop with exit code 0.
constexpr const char* kPeerEnd = "PeerEnd";  // ends the peer

// wx strings are compared to the log's UTF-8 text through this conversion.
std::string text(const wxString& s) { return s.utf8_string(); }

// One line of the peer's log: the item, then what its windows show after
// their own handlers ran.
struct PeerState {
    // The fields are in the order of the tab-separated columns written by PeerLog::OnIPCEvent.
    std::string item, umaMemo, umaTip, nameColour, jockeyMemo, jockeyTip, trainerMemo;
};

std::vector<PeerState> readPeerLog(const std::string& path)
{
    std::vector<PeerState> out;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        // Fields are split on tabs, one per column.
        for (std::string s; std::getline(fields, s, '\t');) f.push_back(s);
        // Trailing empty fields are not produced by the split, so a line ending in an empty
        // trainer memo yields only six. Padding to seven makes f[6] valid and empty.
        f.resize(7);
        out.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
    }
    return out;
}

// With KT_PROFILE_PEER set (the log's path), this binary is the peer: it
// opens the three profiles named by KT_PEER_UMA, KT_PEER_JOCKEY and
// KT_PEER_TRAINER, writes a line per item it receives, and ends on kPeerEnd.
class PeerLog : public IPCEventHandler {
public:
    // Each profile is found by its window name, for example "JockeyProfile_90001". A null pointer
    // is stored when it is absent or of another type.
    PeerLog(std::string path, MDIParentEx* parent, const std::string& uma, const std::string& jockey,
            const std::string& trainer)
        : path_(std::move(path)),
          uma_(dynamic_cast<UmaProfileFrame*>(wxWindow::FindWindowByName("UmaProfile_" + uma, parent))),
          jockey_(dynamic_cast<PersonProfileFrame*>(wxWindow::FindWindowByName("JockeyProfile_" + jockey, parent))),
          trainer_(dynamic_cast<PersonProfileFrame*>(wxWindow::FindWindowByName("TrainerProfile_" + trainer, parent)))
    {
    }
    // All three pointers must be non-null before OnIPCEvent can dereference them.
    bool Complete() const { return uma_ && jockey_ && trainer_; }
    void OnIPCEvent(const wxString& item, const void*, size_t, wxIPCFormat) override
    {
        // The file is opened in append mode and closed at the end of each event. Each line is
        // therefore on disk by the time the test process reads the log.
        std::ofstream(path_, std::ios::app)
            << text(item) << '\t' << text(uma_->MemoLabel()->GetLabel()) << '\t'
            << text(uma_->MemoLabel()->GetToolTipText()) << '\t'
            << text(uma_->NameLabel()->GetBackgroundColour().GetAsString(wxC2S_HTML_SYNTAX)) << '\t'
            << text(jockey_->MemoLabel()->GetLabelText()) << '\t' << text(jockey_->MemoLabel()->GetToolTipText())
            << '\t' << text(trainer_->MemoLabel()->GetLabelText()) << '\n';
        if (item == kPeerEnd) loop_.Exit(0);
    }
    // Blocks in the peer's own loop until kPeerEnd gives 0 or the safety timer gives 3.
    int Run()
    {
        wxTimer safety;  // a peer left behind ends by itself
        safety.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop_.Exit(3); });
        // 120000 ms is two minutes.
        safety.StartOnce(120000);
        return loop_.Run();
    }

private:
    std::string path_;
    UmaProfileFrame* uma_;
    PersonProfileFrame* jockey_;
    PersonProfileFrame* trainer_;
    // This loop is run by Run and exited by OnIPCEvent or the timer.
    wxEventLoop loop_;
};

class PeerEnvironment : public ::testing::Environment {
public:
    // This runs before any test. Without KT_PROFILE_PEER it does nothing. With it, it never
    // returns: each path ends in std::exit, so the peer runs no tests.
    void SetUp() override
    {
        const char* log = std::getenv("KT_PROFILE_PEER");
        if (!log || !*log) return;
        // Exit codes tell the starting test why the peer stopped: 4 for no display, 2 for no IPC
        // server, 5 for a profile not found, otherwise Run's result.
        if (!guiAvailable()) std::exit(4);
        loadCodeTablesFromJVDb();
        loadSpeedIdxFiles();
        if (!startIPCServer()) std::exit(2);
        auto* parent = new TestMainWindow();
        parent->Show();
        const std::string uma = std::getenv("KT_PEER_UMA"), jockey = std::getenv("KT_PEER_JOCKEY"),
                          trainer = std::getenv("KT_PEER_TRAINER");
        openUmaProfile(parent, uma);
        openJockeyProfile(parent, jockey);
        openTrainerProfile(parent, trainer);
        // The three frames must exist before PeerLog looks them up by name.
        pumpEvents();
        PeerLog peer(log, parent, uma, jockey, trainer);
        if (!peer.Complete()) std::exit(5);
        registerIPCEventHandler(&peer);
        // The ".ready" marker is written only after the handler is registered, so no item sent
        // after the test sees it is missed.
        std::ofstream(std::string(log) + ".ready") << "ready";
        const int rc = peer.Run();
        unregisterIPCEventHandler(&peer);
        stopIPCServer();
        std::exit(rc);
    }
};
// Registering at static initialisation makes gtest call SetUp before the first test in both
// processes.
const auto* const peerEnvironment = ::testing::AddGlobalTestEnvironment(new PeerEnvironment);

class ProfileInstancesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        world = &umaProfileWorld();
        people::peopleWorld();
        people::resetPeopleMemos();
        sqlSubmit("DELETE FROM uma_memo");
        // The static starts this process's IPC server once for all tests of the binary.
        static const bool server = startIPCServer();
        ASSERT_TRUE(server);
        ShowMainWindow(wxDateTime(1, wxDateTime::Jun, 2024, 12, 0, 0));
        log = (std::filesystem::path(testHome()) / "peer.log").string();
        // Clearing the old log and marker makes the ready wait below see only this peer, and makes
        // Lines() count only this test's items.
        std::filesystem::remove(log);
        std::filesystem::remove(log + ".ready");
        // The same binary is started with the same home folder and KT_PROFILE_PEER set, so it
        // becomes the peer for this test's horse, jockey and trainer.
        peer = startProcess({binPath("profile_tests"), "--gtest_filter=ProfileInstancesTest.*"},
                            {"KVRO_TARLY_HOME=" + testHome(), "KT_KEEP_HOME=1", "KT_PROFILE_PEER=" + log,
                             "KT_PEER_UMA=" + world->umacode, "KT_PEER_JOCKEY=" + people::kJockey,
                             "KT_PEER_TRAINER=" + people::kTrainer});
        ASSERT_GT(peer, 0);
        // Waits up to 90 for the peer to open its profiles and register.
        ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(log + ".ready"); }, 90));
    }
    void TearDown() override
    {
        if (peer > 0) {
            // Ending the peer with kPeerEnd makes it log a last line and exit with 0.
            ClientSideIPC().PokeAll("poke", kPeerEnd, nullptr, 0);
            int status = 0;
            // waitpid is polled with WNOHANG so a peer that does not end only fails the wait,
            // instead of hanging the test.
            const bool ended = waitFor([&] { return ::waitpid(peer, &status, WNOHANG) == peer; }, 30);
            EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        setCheckUmaNotifier({});
        sqlSubmit("DELETE FROM uma_memo");
        // Puts the horse back on its check list after the menu test took it off and on.
        sqlSubmit("UPDATE OR INSERT INTO check_uma(umacode,id) VALUES(?,?)", world->umacode, world->checkListId);
        people::resetPeopleMemos();
        MainWindowTest::TearDown();
    }
    // The peer's lines since the test started.
    std::vector<PeerState> Lines() const { return readPeerLog(log); }
    const UmaProfileWorld* world = nullptr;
    std::string log;
    int peer = -1;
};

TEST_F(ProfileInstancesTest, AHorseMemoAndCheckListReachTheProfileInBothInstances)
{
    UmaProfileFrame* f = openUmaProfile(parent, world->umacode);
    pumpEvents();
    ASSERT_TRUE(f);
    // The event is only passed through; EditMemo is called directly, not through a click.
    wxCommandEvent button;
    const wxString memo = u8("二頭目の窓にも");
    // Queued as the text the memo edit receives.
    testMessages().texts.push_back(memo);
    f->EditMemo(button);
    ASSERT_TRUE(waitFor([&] { return f->MemoLabel()->GetLabel() == memo; }));
    EXPECT_EQ(f->MemoLabel()->GetToolTipText(), memo);
    std::vector<PeerState> lines = Lines();
    // Exactly one line shows that the edit sent one kUmaMemo item, and that the peer's memo and
    // tip had both changed when it arrived.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].item, ipcitem::kUmaMemo);
    EXPECT_EQ(lines[0].umaMemo, text(memo));
    EXPECT_EQ(lines[0].umaTip, text(memo));

    // Unchanged: nothing written, nothing sent. Too long: the message, and
    // 1,200 characters stored and shown in both.
    testMessages().texts.push_back(memo);
    f->EditMemo(button);
    testMessages().texts.push_back(wxString(1300, wxUniChar(0x99AC)));
    f->EditMemo(button);
    ASSERT_TRUE(waitFor([&] { return f->MemoLabel()->GetLabel().length() == kMemoMaxLength; }));
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_NE(testMessages().notices[0].find("1200"), wxString::npos);
    EXPECT_EQ(readMemo(umaMemoTarget(world->umacode)).length(), kMemoMaxLength);
    lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].umaMemo, text(wxString(kMemoMaxLength, wxUniChar(0x99AC))));
    EXPECT_EQ(lines[1].umaTip, lines[1].umaMemo);

    // Off its list through the menu: the name turns white in both; back on,
    // the list's colour.
    installCheckUmaSender();
    // Runs the handler of the menu entry whose ListId matches. -1 takes the horse off its list.
    const auto runMenuItem = [&](int listId) {
        WindowUtil::CheckUmaMenu menu = WindowUtil::BuildCheckUmaMenu(world->umacode);
        for (const auto& [id, handler] : menu.handlers)
            if (handler.ListId() == listId) handler.Run();
    };
    runMenuItem(-1);
    ASSERT_TRUE(waitFor([&] { return f->NameLabel()->GetBackgroundColour() == *wxWHITE; }));
    lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].item, ipcitem::kCheckUma);
    EXPECT_EQ(lines[2].nameColour, "#FFFFFF");
    runMenuItem(world->checkListId);
    // The list's colour 255, 160, 0 is "#FFA000" in the peer's log.
    ASSERT_TRUE(waitFor([&] { return f->NameLabel()->GetBackgroundColour() == wxColour(255, 160, 0); }));
    lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].nameColour, "#FFA000");
}

TEST_F(ProfileInstancesTest, AJockeyMemoReachesBothInstancesAndTrainersFollowOnlyTheirOwnItem)
{
    openJockeyProfile(parent, people::kJockey);
    pumpEvents();
    // The frame is looked up by its window name, "JockeyProfile_90001".
    auto* f = dynamic_cast<PersonProfileFrame*>(wxWindow::FindWindowByName("JockeyProfile_" + people::kJockey, parent));
    ASSERT_TRUE(f);
    testMessages().texts.push_back(u8("外から来た"));
    // The click goes through the button's own event handler, so the frame's binding runs as it
    // would for a real press.
    wxCommandEvent click(wxEVT_BUTTON, f->MemoButton()->GetId());
    f->MemoButton()->GetEventHandler()->ProcessEvent(click);
    ASSERT_TRUE(waitFor([&] { return f->MemoLabel()->GetLabelText() == u8("外から来た"); }));
    std::vector<PeerState> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].item, ipcitem::kJockeyMemo);
    EXPECT_EQ(lines[0].jockeyMemo, text(u8("外から来た")));
    EXPECT_EQ(lines[0].jockeyTip, text(u8("外から来た")));
    // The trainer's memo must still be the seeded kTrainerMemo, showing the jockey item left the
    // trainer profile alone.
    EXPECT_EQ(lines[0].trainerMemo, people::kTrainerMemo);

    // The trainer's memo changes in the database: another trainer's item and
    // a jockey item of the same code leave the peer's trainer profile alone;
    // its own item shows the new text.
    sqlSubmit("UPDATE trainer_memo SET memo=? WHERE trainer_code=?", std::string(text(u8("新しいメモ"))),
              people::kTrainer);
    ClientSideIPC().PokeAll("poke", ipcitem::kTrainerMemo, people::kRetiredTrainer.data(), people::kRetiredTrainer.size());
    ClientSideIPC().PokeAll("poke", ipcitem::kJockeyMemo, people::kTrainer.data(), people::kTrainer.size());
    ClientSideIPC().PokeAll("poke", ipcitem::kTrainerMemo, people::kTrainer.data(), people::kTrainer.size());
    lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].trainerMemo, people::kTrainerMemo);
    EXPECT_EQ(lines[2].trainerMemo, people::kTrainerMemo);
    EXPECT_EQ(lines[3].trainerMemo, text(u8("新しいメモ")));
}

}  // namespace

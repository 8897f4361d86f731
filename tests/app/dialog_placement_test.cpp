// Under a window manager the print preview and the dialogs open centred on
// the main window every time, at the same size: wx shows a window whose kind
// of frame it does not know yet before GTK has moved it, and openbox then
// put it at the screen's corner (the second preview of a run on, the first
// search or options dialog now and then, a message box). The main window,
// started maximised, leaves that state at its normal placement.
#include "dialog_layout.h"
#include "main_frame_fixture.h"
#include "message_boxes.h"
#include "message_service.h"
#include "openers.h"
#include "own_display.h"
#include "text_convert.h"
#include "user_setting.h"

#include <wx/dialog.h>
#include <wx/print.h>

#include <cstdlib>
#include <sstream>

namespace {

// Whether the window manager has taken in this process's window titled `title`.
bool managed(Display* x, const wxString& title)
{
    for (Window w : topLevelWindows(x, DefaultRootWindow(x)))
        if (windowPid(x, w) == getpid() && windowTitle(x, w) == title.utf8_string()) return true;
    return false;
}

std::string rectText(const wxRect& r)
{
    std::ostringstream s;
    s << r.x << "," << r.y << " " << r.width << "x" << r.height;
    return s.str();
}

// Once the window manager has placed `window`: it stands where centring on
// its parent (else the screen) puts it, on the parent's whole frame as wx
// centres, but for the few pixels by which the frame the manager drew
// differs from wx's guess at the time of centring. The first window of a
// process is centred before wx knows any frame: by its client area. Its
// rectangle goes to `placed`.
void expectCentred(Display* x, wxTopLevelWindow* window, std::vector<wxRect>& placed)
{
    ASSERT_TRUE(waitFor([&] { return managed(x, window->GetTitle()); }, 60)) << "never shown";
    pumpEvents();
    const auto centred = [&] {
        const wxRect parent = window->GetParent() ? window->GetParent()->GetScreenRect() : displayWorkArea(window);
        const wxSize size = window->GetSize();
        const wxSize frame = size - window->GetClientSize();
        const wxPoint at = window->GetPosition();
        return std::abs(at.x - (parent.x + (parent.width - size.x) / 2)) <= 4 + frame.x / 2 &&
               std::abs(at.y - (parent.y + (parent.height - size.y) / 2)) <= 4 + frame.y / 2;
    };
    EXPECT_TRUE(waitFor(centred, 20))
        << rectText(window->GetRect()) << " on "
        << rectText(window->GetParent() ? window->GetParent()->GetScreenRect() : displayWorkArea(window));
    placed.push_back(window->GetRect());
}

// Checks the modal dialog `title` that the next call opens, then closes it.
void checkNextModal(Display* x, const wxString& title, std::vector<wxRect>& placed)
{
    wxTheApp->CallAfter([x, title, &placed] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(w);
            if (!dialog || !dialog->IsModal() || dialog->GetTitle() != title) continue;
            expectCentred(x, dialog, placed);
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        ADD_FAILURE() << title.utf8_string() << " is not open";
    });
}

// This process's window titled `title` as the window manager lists it; 0 when none.
Window clientWindow(Display* x, const wxString& title)
{
    for (Window w : topLevelWindows(x, DefaultRootWindow(x)))
        if (windowPid(x, w) == getpid() && windowTitle(x, w) == title.utf8_string()) return w;
    return 0;
}

// Until the window manager has handled every request this process made so
// far: what the toolkit asked of it (a move) has reached the manager before
// a request of the test's own, whose answer then comes after the manager's
// answer to the toolkit's.
void throughTheWindowManager(Display* x)
{
    XSync(toolkitDisplay(), False);
    const Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    const Atom extents = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = probe;
    ev.xclient.message_type = XInternAtom(x, "_NET_REQUEST_FRAME_EXTENTS", False);
    ev.xclient.format = 32;
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(x);
    EXPECT_TRUE(waitFor([&] { return !listProperty(x, probe, extents, XA_CARDINAL).empty(); }, 60));
    XDestroyWindow(x, probe);
    XSync(toolkitDisplay(), False);
    pumpEvents();
}

// Moves `w` as a person dragging its title bar does: the window manager
// moves its frame to `at`.
void moveAsTheUser(Display* x, Window w, const wxPoint& at)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(x, "_NET_MOVERESIZE_WINDOW", False);
    ev.xclient.format = 32;
    // North-west gravity (the frame's corner), x and y given, asked for by a person's tool.
    ev.xclient.data.l[0] = NorthWestGravity | (1 << 8) | (1 << 9) | (2 << 12);
    ev.xclient.data.l[1] = at.x;
    ev.xclient.data.l[2] = at.y;
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(x);
}

void expectSameSizes(const std::vector<wxRect>& placed, const char* what)
{
    for (size_t i = 1; i < placed.size(); ++i)
        EXPECT_EQ(placed[i].GetSize(), placed[0].GetSize()) << what << " opening " << i + 1;
}

// The children below run each in a process of its own on a display of its
// own under openbox, started by the last test; they show the real boxes.
class DialogPlacementChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("KT_PLACEMENT_CHILD")) GTEST_SKIP() << "run by OpenCentredOnTheMainWindowEveryTimeUnderOpenbox";
        REQUIRE_GUI();
        x = XOpenDisplay(nullptr);
        ASSERT_NE(x, nullptr);
        installMessageBoxes();
        setMessageService(nullptr);  // the boxes themselves, not the tests' recorder
    }
    void TearDown() override
    {
        if (x) XCloseDisplay(x);
    }
    // Maximises the shown `frame` and waits until the manager has it grown
    // to the screen: a window centred on a frame not yet grown would stand
    // at its corner.
    bool maximised(wxTopLevelWindow* frame) const
    {
        frame->Maximize();
        return waitFor(
            [&] {
                return managed(x, frame->GetTitle()) && frame->IsMaximized() &&
                       frame->GetSize().x >= displayWorkArea(frame).width - 4;
            },
            60);
    }
    Display* x = nullptr;
};

TEST_F(DialogPlacementChild, CentredEveryTimeChild)
{
    MyFrame* frame = newMainFrame({true, true, true});
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(maximised(frame));
    auto* printable = new PrintableChild(frame, "PrintableChild");
    printable->Activate();
    pumpEvents();

    std::vector<wxRect> previews;
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE("preview " + std::to_string(opening));
        wxCommandEvent command(wxEVT_MENU, ID_PrintPreview);
        frame->OnPrintPreview(command);
        wxPreviewFrame* preview = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* p = dynamic_cast<wxPreviewFrame*>(w)) preview = p;
        ASSERT_NE(preview, nullptr);
        expectCentred(x, preview, previews);
        preview->Close(true);
        pumpEvents();
    }
    expectSameSizes(previews, "preview");

    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        std::vector<wxRect> placed;
        checkNextModal(x, u8("オプション設定"), placed);
        opener::showUserSettingDialog(frame);
        checkNextModal(x, u8("競走馬検索"), placed);
        opener::openSearchDialog(frame, opener::SearchKind::Uma, L"テスト");
        checkNextModal(x, wxS("Message"), placed);
        showMessage(u8("メッセージ"));
        wxString value;
        checkNextModal(x, wxS("Message"), placed);
        askText(u8("入力"), wxS("Message"), value);
        EXPECT_EQ(placed.size(), 4u);
    }
    closeMainFrame(frame);
}

// The manager's placement is undone as the window is mapped, not for a time
// after: a dialog centred again before it was mapped (it grew) stands
// centred at its new size, and one moved by the user right after it came
// stays where it was put.
TEST_F(DialogPlacementChild, MovesAfterThePlacementStayChild)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "placement");
    frame->Show();
    ASSERT_TRUE(maximised(frame));
    std::vector<wxRect> placed;

    auto* grown = new wxDialog(frame, wxID_ANY, "grown", wxDefaultPosition, wxSize(300, 200));
    centreOnParent(grown);
    grown->Show();
    grown->SetSize(wxSize(500, 360));
    centreOnParent(grown);
    expectCentred(x, grown, placed);
    throughTheWindowManager(x);
    expectCentred(x, grown, placed);
    grown->Destroy();

    auto* moved = new wxDialog(frame, wxID_ANY, "moved", wxDefaultPosition, wxSize(300, 200));
    centreOnParent(moved);
    moved->Show();
    expectCentred(x, moved, placed);
    const wxPoint target = moved->GetPosition() + wxPoint(-90, 70);
    moveAsTheUser(x, clientWindow(x, moved->GetTitle()), target);
    EXPECT_TRUE(waitFor([&] { return moved->GetPosition() != placed.back().GetPosition(); }, 60));
    throughTheWindowManager(x);
    EXPECT_EQ(moved->GetPosition(), target);
    moved->Destroy();
    frame->Destroy();
    pumpEvents();
}

// A task process's box, the first window of its process with no window to
// stand on, stands centred on the screen.
TEST_F(DialogPlacementChild, BoxWithoutAWindowCentredChild)
{
    std::vector<wxRect> placed;
    checkNextModal(x, wxS("Message"), placed);
    showMessage(u8("メッセージ"));
    EXPECT_EQ(placed.size(), 1u);
}

// ------------------------------------------------ the main window restored

// What the title bar's middle button (or wmctrl) asks of the window manager:
// `w` maximised no longer.
void unmaximiseAsTheUser(Display* x, Window w)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(x, "_NET_WM_STATE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 0;  // remove
    ev.xclient.data.l[1] = static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    ev.xclient.data.l[2] = static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    ev.xclient.data.l[3] = 2;  // asked for by a person's tool
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(x);
}

// The main window started maximised and then taken out of that state comes
// back at its normal placement, the stored one or, with none stored, the
// default one centred on the screen; closed then, it stores that placement.
TEST_F(DialogPlacementChild, MainWindowRestoredToItsNormalPlacementChild)
{
    ASSERT_TRUE(freshTestDatabases());
    const struct {
        const char* name;
        bool stored;
    } cases[] = {{"nothing stored", false}, {"a placement stored", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowPlacement stored{wxPoint(120, 130), wxSize(700, 500), true};
        if (c.stored) {
            setUserSettingLong("DisplayX", stored.pos.x);
            setUserSettingLong("DisplayY", stored.pos.y);
            setUserSettingLong("DisplayWidth", stored.size.x);
            setUserSettingLong("DisplayHeight", stored.size.y);
        }
        auto* frame = new MyFrame();
        frame->RestorePlacement();
        frame->Show();
        ASSERT_TRUE(waitFor(
            [&] {
                return managed(x, frame->GetTitle()) && frame->IsMaximized() &&
                       frame->GetSize().x >= displayWorkArea(frame).width - 4;
            },
            60))
            << rectText(frame->GetRect());
        const WindowPlacement normal =
            c.stored ? fitPlacementToDisplays(stored, displayRects()) : defaultPlacement(displayWorkArea(frame));
        const wxRect want(normal.pos, normal.size);

        unmaximiseAsTheUser(x, clientWindow(x, frame->GetTitle()));
        EXPECT_TRUE(waitFor([&] { return !frame->IsMaximized() && frame->GetSize() == want.GetSize(); }, 60))
            << rectText(frame->GetRect()) << " for " << rectText(want);
        throughTheWindowManager(x);
        EXPECT_EQ(rectText(frame->GetRect()), rectText(want));
        EXPECT_FALSE(frame->IsMaximized());

        frame->Close();
        pumpEvents();
        EXPECT_EQ((std::vector<long>{getUserSettingLong("DisplayX", -1), getUserSettingLong("DisplayY", -1),
                                     getUserSettingLong("DisplayWidth", -1), getUserSettingLong("DisplayHeight", -1),
                                     getUserSettingLong("DisplayMaximize", -1)}),
                  (std::vector<long>{want.x, want.y, want.width, want.height, 0}));
        ASSERT_TRUE(freshTestDatabases());
    }
}

// Runs the child test `child` on `display`, in a process of its own.
void runPlacementChild(const own_display::OwnDisplay& display, const std::string& child)
{
    SCOPED_TRACE(child);
    const std::string dir = makeTempDir("placement");
    const std::string out = dir + "/out.txt", err = dir + "/err.txt";
    const int pid =
        startProcessToFiles({binPath("app_tests"), std::string("--gtest_filter=DialogPlacementChild.") + child},
                            {"KT_PLACEMENT_CHILD=1", "DISPLAY=" + display.name}, out, err);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitProcessFor(pid, 600), 0) << readFile(out) << readFile(err);
    const std::string output = readFile(out);
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    std::filesystem::remove_all(dir);
}

TEST(DialogPlacement, OpenCentredOnTheMainWindowEveryTimeUnderOpenbox)
{
    REQUIRE_GUI();
    own_display::OwnDisplay display(true);
    REQUIRE_DISPLAY(display);
    for (const char* child :
         {"CentredEveryTimeChild", "BoxWithoutAWindowCentredChild", "MovesAfterThePlacementStayChild"})
        runPlacementChild(display, child);
}

// Openbox gives a window that GTK first showed maximised its smallest size
// when it leaves that state, on a screen of any size.
TEST(DialogPlacement, TheMainWindowLeavesTheMaximisedStateAtItsNormalPlacementUnderOpenbox)
{
    REQUIRE_GUI();
    for (const wxSize screen : {wxSize(1280, 1024), wxSize(1280, 800), wxSize(800, 600)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        own_display::OwnDisplay display(true, screen.x, screen.y);
        REQUIRE_DISPLAY(display);
        runPlacementChild(display, "MainWindowRestoredToItsNormalPlacementChild");
    }
}

}  // namespace

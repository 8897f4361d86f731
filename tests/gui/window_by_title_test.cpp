// The window with a given title comes back from the task bar or from hiding,
// whether this process or another client of the display shows it.
#include "gui_test.h"
#include "test_support.h"
#include "window_by_title.h"

#include <wx/dialog.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

#include <unistd.h>

namespace {

const wxString kTitle = wxString::FromUTF8("ケルヴォタリー 窓探し");

TEST(WindowByTitle, OwnWindowIsShownRestoredAndRaised)
{
    REQUIRE_GUI();
    auto* other = new wxDialog(nullptr, wxID_ANY, "other");
    auto* dialog = new wxDialog(nullptr, wxID_ANY, kTitle);
    dialog->Show();
    pumpEvents();
    dialog->Iconize(true);
    pumpEvents();
    dialog->Hide();
    pumpEvents();
    ASSERT_FALSE(dialog->IsShown());

    EXPECT_TRUE(bringWindowToFront(kTitle));
    pumpEvents();
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsIconized());
    EXPECT_FALSE(other->IsShown());
    other->Destroy();
    dialog->Destroy();
    pumpEvents();
}

TEST(WindowByTitle, NoWindowOfThatTitleIsNothingFound)
{
    REQUIRE_GUI();
    EXPECT_FALSE(bringWindowToFront(wxString::FromUTF8("ケルヴォタリー 無い窓")));
}

// Another client of the display: a window of its own connection, titled the
// way toolkits title theirs, left unmapped as a minimised one is.
TEST(WindowByTitle, AnotherClientsWindowIsMapped)
{
    REQUIRE_GUI();
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window root = DefaultRootWindow(d);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* list = nullptr;
    XGetWindowProperty(d, root, XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 1, False, XA_WINDOW, &type, &format,
                       &count, &after, &list);
    if (list) XFree(list);
    if (type != None) {
        XCloseDisplay(d);
        GTEST_SKIP() << "a window manager lists only the windows it manages";
    }
    const Window w = XCreateSimpleWindow(d, root, 0, 0, 200, 100, 0, 0, 0);
    // A title of this process alone: other tests show their windows on the
    // same display, the first one of this file included.
    const wxString own = kTitle + wxString::Format(" %d", static_cast<int>(getpid()));
    const std::string title = own.ToStdString(wxConvUTF8);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XSync(d, False);

    EXPECT_TRUE(bringWindowToFront(own));
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(d, w, &attributes));
    EXPECT_NE(attributes.map_state, IsUnmapped);
    XDestroyWindow(d, w);
    XCloseDisplay(d);
}

}  // namespace

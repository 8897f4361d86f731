// A stop signal ends the box that is open and keeps later ones from waiting;
// Escape never answers a question "Yes".
#include "gui_test.h"
#include "message_boxes.h"
#include "message_service.h"
#include "stop_signal.h"
#include "test_support.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <csignal>

namespace {

TEST(MessageBoxesTest, StopSignalEndsTheOpenBoxAndTheLaterOnesDoNotWait)
{
    REQUIRE_GUI();
    stopsignal::install();
    stopsignal::watch();
    installMessageBoxes();
    setMessageService(nullptr);  // the boxes themselves
    // Once the question is on screen, the signal comes.
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [](wxTimerEvent&) { std::raise(SIGTERM); });
    timer.StartOnce(100);  // ticks only inside the box's own loop
    const bool yes = askYesNo("Stop?");
    timer.Stop();
    EXPECT_FALSE(yes);
    EXPECT_TRUE(stopsignal::requested());
    showMessage("after the stop");  // goes to standard error, returns at once
    setMessageService(&testMessages());
    setDefaultMessageService(nullptr);
    stopsignal::forget();
}

// Escape pressed in the open box, as the keyboard sends it.
void pressEscapeInTheBox()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* box = dynamic_cast<wxDialog*>(w); box && box->IsModal()) pressKey(box, WXK_ESCAPE);
}

TEST(MessageBoxesTest, EscapeAnswersNoOrCancel)
{
    REQUIRE_GUI();
    installMessageBoxes();
    setMessageService(nullptr);
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [](wxTimerEvent&) { pressEscapeInTheBox(); });
    timer.StartOnce(200);
    EXPECT_FALSE(askYesNo("Delete everything?"));
    timer.StartOnce(200);
    EXPECT_EQ(askYesNoCancel("Save first?"), Answer::Cancel);
    timer.Stop();
    setMessageService(&testMessages());
    setDefaultMessageService(nullptr);
}

}  // namespace

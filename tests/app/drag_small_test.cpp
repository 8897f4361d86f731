// Child windows with notebooks opened, then the main window dragged small:
// the notebooks keep what the toolkit can draw them in (the rest is cut at
// the window's edge), and the toolkit has nothing to warn of them.
#include "main_frame_fixture.h"
#include "openers.h"
#include "people_world.h"
#include "toolkit_messages.h"
#include "uma_profile_world.h"

#include <gtest/gtest.h>

namespace {

IBPP::Date dayOf(const std::string& racecode)
{
    return IBPP::Date(std::stoi(racecode.substr(0, 4)), std::stoi(racecode.substr(4, 2)),
                      std::stoi(racecode.substr(6, 2)));
}

TEST(MainWindowDraggedSmall, LeavesTheNotebooksRoomToBeDrawnIn)
{
    REQUIRE_GUI();
    const UmaProfileWorld& world = umaProfileWorld();
    people::peopleWorld();
    clearUserMarks();
    MyFrame* frame = newMainFrame(MainFrameSetup{false, true, true});
    frame->SetSize(0, 0, 800, 600);
    pumpEvents();
    ToolkitMessages toolkit;
    ASSERT_TRUE(toolkit.Watching());
    const std::string race = world.cards->fixtureRace;
    opener::openRaceSelectFrame(frame, dayOf(race));
    opener::openUmaProfile(frame, world.worldUmacode);
    opener::openShutsubahyouFrame(frame, race, 0, false);
    opener::openJockeyProfile(frame, people::kJockey);
    ASSERT_EQ(frame->GetTabs()->GetPageCount(), 4u);
    pumpEvents();
    // A drag passes through the sizes on its way; each tab is laid out at the
    // smallest when it is shown there.
    for (const wxSize& size : {wxSize(700, 500), wxSize(600, 400), wxSize(500, 300), wxSize(480, 200)}) {
        frame->SetSize(size);
        pumpEvents();
    }
    for (size_t page = 0; page < frame->GetTabs()->GetPageCount(); ++page) {
        frame->GetTabs()->SetSelection(page);
        pumpEvents();
    }
    frame->SetSize(wxSize(800, 600));
    pumpEvents();
    for (const std::string& message : toolkit.Naming("GtkNotebook")) ADD_FAILURE() << message;
    closeMainFrame(frame);
}

}  // namespace

// Every child window with a tool row, opened in a main window of 800 x 600
// in either font: its row is laid out for the room it has from the first
// opening on, and what does not fit goes behind an overflow arrow that has
// room of its own.
#include "main_frame_fixture.h"
#include "openers.h"
#include "tool_row_check.h"
#include "uma_profile_world.h"
#include "user_setting.h"

#include <gtest/gtest.h>

#include <ostream>

#include <wx/aui/auibook.h>
#include <wx/toolbar.h>

namespace {

struct RowWindow {
    const char* name;
    const char* fontKey;
};
void PrintTo(const RowWindow& window, std::ostream* out) { *out << window.name; }

IBPP::Date dayOf(const std::string& racecode)
{
    return IBPP::Date(std::stoi(racecode.substr(0, 4)), std::stoi(racecode.substr(4, 2)),
                      std::stoi(racecode.substr(6, 2)));
}

void openRowWindow(const std::string& name, MyFrame* frame, const UmaProfileWorld& world)
{
    const std::string race = world.cards->fixtureRace;
    if (name == "KaisaiSelect") opener::openKaisaiSelectFrame(frame);
    else if (name == "TokubetsuSelect") opener::openTokubetsuSelectFrame(frame);
    else if (name == "RaceSelect") opener::openRaceSelectFrame(frame, dayOf(race));
    else if (name == "RaceCard") opener::openShutsubahyouFrame(frame, race, 0, false);
    else if (name == "UmaProfile") opener::openUmaProfile(frame, world.worldUmacode);
    else if (name == "JockeyCatalog") opener::openJockeyCatalog(frame);
    else if (name == "TrainerCatalog") opener::openTrainerCatalog(frame);
    else if (name == "BabaIdxSelect") opener::openBabaIdxSelectFrame(frame);
    else if (name == "CheckUmaList") opener::openCheckUmaList(frame);
}

class ChildToolRow : public ::testing::TestWithParam<RowWindow> {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        world = &umaProfileWorld();
        clearUserMarks();
        frame = newMainFrame(MainFrameSetup{false, true, true});
        frame->SetSize(0, 0, 800, 600);
        pumpEvents();
    }
    void TearDown() override
    {
        setUserSettingLong(GetParam().fontKey, 0);
        closeMainFrame(frame);
    }
    const UmaProfileWorld* world = nullptr;
    MyFrame* frame = nullptr;
};

// The window's own row spans its width; rows of tool groups that wrap, and
// rows inside its pages, are as wide as the window lays them out.
std::vector<std::string> toolRowFaultsOf(MDIChildEx* child)
{
    std::vector<std::string> faults;
    std::vector<wxWindow*> todo{child};
    while (!todo.empty()) {
        wxWindow* w = todo.back();
        todo.pop_back();
        for (wxWindow* c : w->GetChildren()) todo.push_back(c);
        auto* bar = dynamic_cast<wxToolBar*>(w);
        if (!bar || !bar->IsShownOnScreen() || bar->GetToolsCount() == 0) continue;
        const int room = bar == child->GetToolBar() ? child->GetClientSize().x : bar->GetSize().x;
        for (const std::string& fault : toolRowFaults(bar, room)) faults.push_back(bar->GetName().utf8_string() + ": " + fault);
    }
    return faults;
}

TEST_P(ChildToolRow, IsLaidOutForItsRoomAtItsFirstOpening)
{
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large font" : "normal font");
        setUserSettingLong(GetParam().fontKey, large ? 1 : 0);
        openRowWindow(GetParam().name, frame, *world);
        auto* child = dynamic_cast<MDIChildEx*>(frame->GetCurrentPage());
        ASSERT_TRUE(child);
        // The toolkit lays the rows out at its own time.
        waitFor([&] { return toolRowFaultsOf(child).empty(); }, 5);
        for (const std::string& fault : toolRowFaultsOf(child)) ADD_FAILURE() << fault;
        child->Close(true);
        pumpEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ChildToolRow,
                         ::testing::Values(RowWindow{"KaisaiSelect", "FontOtherWindow"},
                                           RowWindow{"TokubetsuSelect", "FontDenmaSelect"},
                                           RowWindow{"RaceSelect", "FontDenmaSelect"},
                                           RowWindow{"RaceCard", "FontDenma"},
                                           RowWindow{"UmaProfile", "FontUma"},
                                           RowWindow{"JockeyCatalog", "FontJockeyTrainerList"},
                                           RowWindow{"TrainerCatalog", "FontJockeyTrainerList"},
                                           RowWindow{"BabaIdxSelect", "FontOtherWindow"},
                                           RowWindow{"CheckUmaList", "FontDenmaSelect"}),
                         [](const ::testing::TestParamInfo<RowWindow>& info) { return std::string(info.param.name); });

}  // namespace

// What the window tests of the selection lists share: openers that record their calls, screenshots and a second
// process that sends an item to this one.
#pragma once

#include "gui_test.h"
#include "ibpp.h"
#include "mdi_child.h"

#include <string>
#include <vector>

// Replaces the openers of the race selection window and the race card with
// recorders for the life of the object.
struct RecordedOpens {
    RecordedOpens();
    ~RecordedOpens();
    std::vector<IBPP::Date> days;
    struct Card {
        std::string racecode;
        int page;
        bool tokubetsu;
    };
    std::vector<Card> cards;
};

// Saves the window's screen area as a PNG in KT_SHOT_DIR (or <home>/shots);
// returns the path.
std::string saveSelectScreenshot(wxWindow* window, const std::string& name);

// Runs this test binary again as another instance of the same program
// folder, which sends `item` to every instance and ends; events are pumped
// meanwhile. True when it ended normally.
bool pokeFromAnotherProcess(const std::string& item);

// The horse profile's fixture: the race card test world, and on top of it,
// by SQL, a horse of twelve runs with the cases of its history and analysis
// (stages 7, A and B; finishes 0, 1, 2, 3 and 12; a scratched and a stopped
// run; meeting numbers 0; a negative margin; body weight 0; passing orders
// "00000305", "03000000", short and empty; courses "0A", "C0" and "10"), its
// slope workouts, its name's origin and a check list; and a horse ridden by
// thirty jockeys.
#pragma once

#include "race_card_world.h"

#include <string>
#include <vector>

struct UmaProfileWorld {
    const RaceCardWorld* cards = nullptr;
    std::string umacode;         // the fixture horse
    std::string umaname;         // "フィクスチャー"
    std::vector<std::string> racecodes;  // its races, newest first
    std::string zeroRunnerRace;  // one of them with a "0000000000" runner
    std::string emptyUmacode;    // a horse without runs, workouts or counts
    std::string worldUmacode;    // a runner of the card world's fixture race (20 runs with indices)
    std::string manyJockeysUmacode;  // 30 runs, each with a jockey of its own: 騎手別 is the lowest grid
    int checkListId = 7;         // the list the fixture horse is on
    long checkListColour = 0x00A0FF;  // its colour as stored (BGR)
};

// Built once per process.
const UmaProfileWorld& umaProfileWorld();
// The fixture horse's slope table with its rows (again, after a test took it away).
void createFixtureSlope();

// The generator's world as the race card tests see it: set up through the
// JV-Link stand-in into this test process's program folder, with the code
// tables and index tables loaded and a user database beside it.
#pragma once

#include "world.h"

#include <string>

struct RaceCardWorld {
    jvgen::World world;
    std::string fixtureRace;       // the race with the largest field, its horses with the most past runs
    std::string tokubetsuRace;     // a special-entry race with nominations
    int fixtureRunners = 0;
};

// Built once per process; later calls only give it back.
const RaceCardWorld& raceCardWorld();
// Empties the marks, check races and ruled-out settings of the user database.
void clearUserMarks();

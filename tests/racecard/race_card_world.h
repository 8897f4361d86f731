// The generator's world as the race card tests see it: set up through the
// JV-Link stand-in into this test process's program folder, with the world's
// own index files, the code tables and a user database beside it.
//
// Two years of three courses of twelve races. The last meeting day is the
// day of the fixture race; its third course stands at every stage of a race
// day (cancelled, results coming in, entries, cards, final results), with
// the odds of each; every other race has its final results.
#pragma once

#include "world.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct RaceCardWorld {
    explicit RaceCardWorld(jvgen::World w) : world(std::move(w)) {}
    jvgen::World world;
    std::string fixtureRace;    // 18 runners, each with 20 past runs (local, overseas, other surface, dead heat, long rest)
    std::string tokubetsuRace;  // a special race of 30 nominations: one "0000000000", one of weight 0
    int fixtureRunners = 0;

    int fixturePastRuns = 0;                // past runs of each fixture horse
    std::map<char, std::string> stageRaces;  // a race at each stage '1', '2', '5', '7', '9'
    std::string smallFieldRace;             // final odds, the place and bracket bets not sold
    std::string scratchedRace;              // a runner scratched after the sale opened
    int scratchedUmaban = 0;
    std::string excludedRace;               // a runner excluded by the stewards
    int excludedUmaban = 0;
    std::string jockeyChangeRace;           // a jockey change that changes the weight carried
    int jockeyChangeUmaban = 0;
    std::string postTimeChangeRace;         // start time changed
    std::string unweighedUmacode;           // the special race's nomination of weight 0

    // Cases of the compact pages, on the last day.
    std::string sevenRunnerRace;      // its last race: 7 runners, final results
    std::string tokubetsu20Race;      // a special race of 20 nominations, all registered
    std::string cardChangesRace;      // at the card stage, with a jockey change and a start-time change notice
    int cardChangesUmaban = 0;        // the runner whose jockey was changed
};

// Built once per process; later calls only give it back.
const RaceCardWorld& raceCardWorld();
// The options of that world, and a world of other options built the same
// way (longer histories, more years): a process has one world, the one its
// first call asks for.
jvgen::WorldOptions raceCardWorldOptions();
const RaceCardWorld& raceCardWorld(const jvgen::WorldOptions& options);
// Empties the marks, check races and ruled-out settings of the user database.
void clearUserMarks();
// Rules out the horses of the race (a mark of -9999 each).
void ruleOut(const std::string& racecode, const std::vector<std::string>& umacodes);
// Payouts of the race: win, place and a quinella; the wide bet not established.
void writeSomePayouts(const std::string& race);

// The test worlds of this binary take turns in the one test home: each is
// built once, its databases and index files are kept, and they are put back
// whenever a test asks for that world after another one took its place, so
// that the tests pass in any order in one process.
#pragma once

#include <functional>
#include <string>

struct RaceCardWorld;

// Makes the world `name` the one in the test home: built by `build` (which
// starts from whatever the home holds) the first time, put back as it was
// after its build every other time another world came between.
void enterWorld(const std::string& name, const std::function<void()>& build);

// The home's databases were replaced by a world that is not kept (one built
// afresh for each test): the next enterWorld puts its own back.
void worldReplaced();

// The generated race card world as it was built, before any rows of the
// selection worlds.
const RaceCardWorld& cardWorld();
